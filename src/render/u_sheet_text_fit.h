// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QRectF>
#include <QStringList>
#include <QVector>

class QPaintDevice;

namespace quillmap {

// The sheet is laid out in points (1/72 inch), and sheet fonts carry their size in points.
QFont SheetFont(const QString& family, qreal points, bool bold);
// The font to paint a sheet font with on device, once the painter maps points to the device's pixels:
// the device's resolution would otherwise scale it a second time.
QFont SheetFontOnDevice(const QFont& font, const QPaintDevice* device);

// Text measured in points, the same on every device.
qreal SheetTextWidth(const QFont& font, const QString& text);
qreal SheetLineHeight(const QFont& font);
qreal SheetAscent(const QFont& font);

// The lines text breaks into at that width: at its line breaks, then at word boundaries, inside a
// word only where a word alone is wider.
QStringList WrapSheetText(const QString& text, const QFont& font, qreal width);

// A legend placed in its box: the font it takes and each line with the rectangle it fills.
struct TFittedText {
    QFont Font;
    QStringList Lines;
    QVector<QRectF> LineRects;
    bool Wrapped = false;
    bool Elided = false;
};

// Fits text into box, centred: in font's size when it fits; else in the largest smaller size down to
// minPoints; else wrapped, in the largest size that then fits; else, at minPoints, as many wrapped
// lines as the box holds, the last one elided. Every line rectangle lies inside the box.
TFittedText FitSheetText(const QString& text, const QFont& font, const QRectF& box, qreal minPoints);

} // namespace quillmap
