// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/u_sheet_text_fit.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

#include <cmath>

namespace quillmap {

namespace {

// Measures text in points and fits it into boxes. Every measurement uses one shared 72 dpi image,
// so the widths used for wrapping and for placing agree. FitSheetText drives the helpers: LinesOf
// breaks the text, Fits tests one size, and Placed centres the result. The caller paints, with the
// font converted by SheetFontOnDevice.
constexpr qreal PointsPerInch = 72.0;
// Sizes shrink in these steps.
constexpr qreal SizeStep = 0.25;

// Metrics are taken on a 72 dpi image: one pixel is one point, on every platform and screen.
const QPaintDevice* MeasureDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        // 72 / 0.0254 is about 2834.6 and rounds to 2835 dots per metre, which Qt reads back as 72
        // dpi.
        const int dotsPerMeter = qRound(PointsPerInch / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

QFont WithPoints(const QFont& font, qreal points)
{
    QFont sized(font);
    sized.setPointSizeF(points);
    return sized;
}

// The lines of text at that width, or, with width 0, only at its line breaks.
QStringList LinesOf(const QString& text, const QFont& font, qreal width)
{
    const QStringList paragraphs = text.split(u'\n');
    if (width <= 0)
        return paragraphs;
    QStringList lines;
    for (const QString& paragraph : paragraphs) {
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, font, MeasureDevice());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // Trimming drops the blank at which a line was broken; it would otherwise count in the
            // width and shift the centred line.
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lines;
}

bool Fits(const QStringList& lines, const QFont& font, const QSizeF& size)
{
    // The 0.01 point allowance keeps rounding in the measurements from rejecting text that fills
    // the box exactly.
    if (lines.size() * SheetLineHeight(font) > size.height() + 0.01)
        return false;
    for (const QString& line : lines) {
        if (SheetTextWidth(font, line) > size.width() + 0.01)
            return false;
    }
    return true;
}

TFittedText Placed(const QStringList& lines, const QFont& font, const QRectF& box)
{
    TFittedText fitted;
    fitted.Font = font;
    fitted.Lines = lines;
    const qreal lineHeight = SheetLineHeight(font);
    // Two lines of 8 points in a box 20 high start 2 points below its top. Lines that together are
    // taller than the box start at its top, and those past its bottom get rectangles of height 0.
    qreal top = box.top() + std::max<qreal>(0, (box.height() - lines.size() * lineHeight) / 2);
    for (const QString& line : lines) {
        const qreal width = std::min(SheetTextWidth(font, line), box.width());
        const qreal height = std::min(lineHeight, box.bottom() - top);
        fitted.LineRects << QRectF(box.left() + (box.width() - width) / 2, top, width,
                                   std::max<qreal>(0, height));
        top += lineHeight;
    }
    return fitted;
}

} // namespace

QFont SheetFont(const QString& family, qreal points, bool bold)
{
    QFont font(family);
    font.setBold(bold);
    // Unhinted outlines scale evenly, so a legend measured in points keeps its width on any device.
    font.setHintingPreference(QFont::PreferNoHinting);
    // One glyph per letter: a ligature ("fi" in "Profile") reads back from a PDF as one odd character,
    // and a search for the word finds nothing.
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setPointSizeF(points);
    return font;
}

// For 300 dpi, 9 points become 9 * 72 / 300 = 2.16, which Qt turns into 9 units before the painter
// scales them. With no device, or one without a resolution, the size stays.
QFont SheetFontOnDevice(const QFont& font, const QPaintDevice* device)
{
    QFont scaled(font);
    if (device && device->logicalDpiY() > 0)
        scaled.setPointSizeF(font.pointSizeF() * PointsPerInch / device->logicalDpiY());
    return scaled;
}

qreal SheetTextWidth(const QFont& font, const QString& text)
{
    return QFontMetricsF(font, MeasureDevice()).horizontalAdvance(text);
}

qreal SheetLineHeight(const QFont& font)
{
    return QFontMetricsF(font, MeasureDevice()).height();
}

qreal SheetAscent(const QFont& font)
{
    return QFontMetricsF(font, MeasureDevice()).ascent();
}

// LinesOf takes a width of 0 or less to mean no wrapping, so the width is raised to at least 1.
QStringList WrapSheetText(const QString& text, const QFont& font, qreal width)
{
    return LinesOf(text, font, std::max<qreal>(width, 1));
}

TFittedText FitSheetText(const QString& text, const QFont& font, const QRectF& box, qreal minPoints)
{
    const qreal start = font.pointSizeF();
    // A font already smaller than minPoints is tried at its own size, not enlarged.
    const qreal floor = std::min(start, minPoints);
    const QSizeF size = box.size();
    const QStringList unwrapped = LinesOf(text, font, 0);
    for (qreal points = start; points >= floor - 0.001; points -= SizeStep) {
        const QFont sized = WithPoints(font, points);
        if (Fits(unwrapped, sized, size))
            return Placed(unwrapped, sized, box);
    }
    // Starts again at the full size, since wrapped lines may fit where the unwrapped ones were too
    // wide. Each size needs its own line breaks because the glyph widths change.
    for (qreal points = start; points >= floor - 0.001; points -= SizeStep) {
        const QFont sized = WithPoints(font, points);
        const QStringList lines = LinesOf(text, sized, size.width());
        if (Fits(lines, sized, size)) {
            TFittedText fitted = Placed(lines, sized, box);
            fitted.Wrapped = true;
            return fitted;
        }
    }
    const QFont smallest = WithPoints(font, floor);
    QStringList lines = LinesOf(text, smallest, size.width());
    // A box 20 high holds two lines of 9. A box lower than one line still gets one.
    const int room = std::max(1, static_cast<int>(std::floor(size.height() / SheetLineHeight(smallest))));
    const bool cut = lines.size() > room;
    while (lines.size() > room)
        lines.removeLast();
    const QFontMetricsF metrics(smallest, MeasureDevice());
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // The ellipsis is added before eliding, so that a short last line also shows that text was
        // dropped after it; elidedText then shortens what is too wide.
        if (cut && i == lines.size() - 1)
            line += QChar(0x2026);
        lines[i] = metrics.elidedText(line, Qt::ElideRight, size.width());
    }
    TFittedText fitted = Placed(lines, smallest, box);
    fitted.Wrapped = true;
    fitted.Elided = true;
    return fitted;
}

} // namespace quillmap
