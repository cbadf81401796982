// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/u_sheet_export.h"

#include "render/u_sheet_renderer.h"
#include "session/u_file_io.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <cmath>

namespace quillmap {

namespace {

// Turns a sheet into PDF, SVG or PNG bytes and stores them under a path. WriteSheet picks the
// format from the path's suffix, and each format's writer hands Write a closure that draws the
// bytes. The byte functions lay the renderer out again for their own page size before they paint,
// so an export replaces the layout the renderer held before. Drawing goes to memory first, so a
// sheet that could not be drawn never reaches the file writing.
constexpr qreal PointsPerInch = 72.0;

QString ExistingProblem(const QString& path, bool force)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a link whose target is gone, so the link itself is
    // tested too; a dangling link also counts as an existing path.
    if (!force && (info.exists() || info.isSymLink()))
        return path + QStringLiteral(" already exists");
    return QString();
}

QString Write(const QString& path, bool force, const QString& vdriveRoot,
              const std::function<QByteArray()>& make)
{
    // Asked before make runs, so a refused path costs no drawing and leaves the renderer's layout
    // as it was.
    if (const QString problem = ExistingProblem(path, force); !problem.isEmpty())
        return problem;
    const QByteArray bytes = make();
    // The byte functions report failure only as an empty array; without this test an empty file
    // could replace a good one.
    if (bytes.isEmpty())
        return QStringLiteral("the sheet could not be drawn");
    return WriteFileAtomically(vdriveRoot, path, bytes);
}

} // namespace

TSheetFormat SheetFormatOf(const QString& path)
{
    // suffix() is the part after the last dot, so "layout.v2.PDF" gives "pdf" and a name without a
    // dot gives an empty string, which ends as None.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"pdf")
        return TSheetFormat::Pdf;
    if (suffix == u"svg")
        return TSheetFormat::Svg;
    if (suffix == u"png")
        return TSheetFormat::Png;
    return TSheetFormat::None;
}

QPageSize SheetPageSize(const QLocale& locale)
{
    // The measurement system decides first; the list below adds territories that get Letter even
    // when their locale counts as metric, such as Canada.
    if (locale.measurementSystem() == QLocale::ImperialUSSystem)
        return QPageSize(QPageSize::Letter);
    switch (locale.territory()) {
    case QLocale::UnitedStates:
    case QLocale::Canada:
    case QLocale::Mexico:
    case QLocale::Philippines:
    case QLocale::Chile:
    case QLocale::Colombia:
    case QLocale::CostaRica:
    case QLocale::DominicanRepublic:
    case QLocale::ElSalvador:
    case QLocale::Guatemala:
    case QLocale::Nicaragua:
    case QLocale::Panama:
    case QLocale::PuertoRico:
    case QLocale::Venezuela:
        return QPageSize(QPageSize::Letter);
    default:
        return QPageSize(QPageSize::A4);
    }
}

QSizeF SheetLandscapeSize(const QPageSize& pageSize)
{
    const QSizeF portrait = pageSize.size(QPageSize::Point);
    // Taking the larger side as the width works whichever way the size is given: A4, 595 by 842
    // points, becomes 842 by 595.
    return {std::max(portrait.width(), portrait.height()), std::min(portrait.width(), portrait.height())};
}

QByteArray SheetPdfBytes(TSheetRenderer& renderer, const QPageSize& pageSize)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the writer while the buffer it writes to still exists.
        QPdfWriter writer(&buffer);
        // No margins here, since the renderer paints from the page's corner and keeps its own
        // margin inside the page.
        writer.setPageLayout(QPageLayout(pageSize, QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
        // One device unit per point: the sheet's own unit.
        writer.setResolution(static_cast<int>(PointsPerInch));
        writer.setTitle(renderer.Content().Title);
        writer.setCreator(QStringLiteral("Quillmap App"));
        renderer.Paginate(SheetLandscapeSize(pageSize));
        QPainter painter;
        if (!painter.begin(&writer))
            return QByteArray();
        for (int page = 0; page < renderer.PageCount(); ++page) {
            // begin() has already opened the first page, so newPage() is called only between
            // pages: three pages need two calls.
            if (page > 0)
                writer.newPage();
            renderer.PaintPage(painter, page);
        }
        painter.end();
    }
    return bytes;
}

QByteArray SheetSvgBytes(TSheetRenderer& renderer, const QPageSize& pageSize)
{
    // Must come before PageSize(0), because the height of the single page is known only once the
    // tables are laid out.
    renderer.LayOutOnePage(SheetLandscapeSize(pageSize));
    const QSizeF size = renderer.PageSize(0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setResolution(static_cast<int>(PointsPerInch));
    // The outer size takes whole numbers, so a height of 900.4 is rounded up to 901; the view box
    // keeps the exact 900.4.
    generator.setSize(
        QSize(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height()))));
    generator.setViewBox(QRectF(QPointF(0, 0), size));
    generator.setTitle(renderer.Content().Title);
    QPainter painter;
    if (!painter.begin(&generator))
        return QByteArray();
    renderer.PaintPage(painter, 0);
    // The generator writes its document when painting ends, so bytes is complete only after this
    // call.
    painter.end();
    return bytes;
}

QImage SheetImage(TSheetRenderer& renderer, const QPageSize& pageSize, qreal dpi)
{
    renderer.LayOutOnePage(SheetLandscapeSize(pageSize));
    // Points to pixels: 792 points at 300 dpi give 792 * 300 / 72 = 3300.
    const QSizeF size = renderer.PageSize(0) * (dpi / PointsPerInch);
    // Whole pixels; a hair over a whole number from the page size's conversion is no extra column.
    QImage image(static_cast<int>(std::ceil(size.width() - 0.01)),
                 static_cast<int>(std::ceil(size.height() - 0.01)), QImage::Format_RGB32);
    // An image that could not be allocated is returned null, which SheetPngBytes turns into an
    // empty array.
    if (image.isNull())
        return image;
    const int dotsPerMeter = qRound(dpi / 0.0254);
    // Must be set before painting: PaintPage takes its scale from the device's logical dpi, which
    // an image derives from these values. 300 dpi is 11811 dots per metre.
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new image has undefined pixels, and the page's own white fill may cover the rounded-up
    // last row or column only in part.
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.PaintPage(painter, 0);
    return image;
}

QByteArray SheetPngBytes(TSheetRenderer& renderer, const QPageSize& pageSize, int dpi)
{
    const QImage image = SheetImage(renderer, pageSize, dpi);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG"))
        return QByteArray();
    return bytes;
}

QString WriteSheetPdf(const QString& path, TSheetRenderer& renderer, bool force, const QPageSize& pageSize,
                      const QString& vdriveRoot)
{
    // Capturing by reference is enough, as Write calls the closure before it returns.
    return Write(path, force, vdriveRoot, [&] { return SheetPdfBytes(renderer, pageSize); });
}

QString WriteSheetSvg(const QString& path, TSheetRenderer& renderer, bool force, const QPageSize& pageSize,
                      const QString& vdriveRoot)
{
    return Write(path, force, vdriveRoot, [&] { return SheetSvgBytes(renderer, pageSize); });
}

QString WriteSheetPng(const QString& path, TSheetRenderer& renderer, bool force, const QPageSize& pageSize,
                      const QString& vdriveRoot)
{
    return Write(path, force, vdriveRoot, [&] { return SheetPngBytes(renderer, pageSize); });
}

QString WriteSheet(const QString& path, TSheetRenderer& renderer, bool force, const QPageSize& pageSize,
                   const QString& vdriveRoot)
{
    switch (SheetFormatOf(path)) {
    case TSheetFormat::Pdf:
        return WriteSheetPdf(path, renderer, force, pageSize, vdriveRoot);
    case TSheetFormat::Svg:
        return WriteSheetSvg(path, renderer, force, pageSize, vdriveRoot);
    case TSheetFormat::Png:
        return WriteSheetPng(path, renderer, force, pageSize, vdriveRoot);
    case TSheetFormat::None:
        break;
    }
    return path + QStringLiteral(": the name must end in .pdf, .svg or .png");
}

} // namespace quillmap
