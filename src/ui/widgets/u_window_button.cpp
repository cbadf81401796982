// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/u_window_button.h"

#include "ui/widgets/u_ui_colours.h"
#include "ui/widgets/u_window_scale.h"

#include <QPainter>

namespace quillmap {

// Paints a flat title-bar button whose icon is drawn with lines and rectangles. The glyph picks
// the shape, the hover flag kept by the enter and leave handlers picks the background and pen
// colour, and the window's scale factor sets the icon's size and line width. Changes of glyph or
// hover only schedule a repaint, and clicks are left to QAbstractButton.
TWindowButton::TWindowButton(TGlyph glyph, QWidget* parent)
    : QAbstractButton(parent)
    , FGlyph(glyph)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void TWindowButton::SetGlyph(TGlyph glyph)
{
    FGlyph = glyph;
    update();
}

void TWindowButton::enterEvent(QEnterEvent* event)
{
    FHovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TWindowButton::leaveEvent(QEvent* event)
{
    FHovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

namespace {
constexpr qreal DesignGlyphSize = 11;
} // namespace

qreal TWindowButton::GlyphSize() const
{
    return DesignGlyphSize * WindowScale(this);
}

void TWindowButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (FHovered)
        painter.fillRect(rect(), FGlyph == TGlyph::Close ? QColor(0xC4, 0x2B, 0x1C) : QColor(ColourDimmed));
    const qreal k = WindowScale(this);
    QPen pen(FHovered ? QColor(Qt::white) : QColor(ColourText));
    pen.setWidthF(1.4 * k);
    painter.setPen(pen);
    // QRectF gives the true middle: (23, 16) for a 46 by 32 button, where QRect's whole-number
    // centre would be (22, 15).
    const QPointF c = QRectF(rect()).center();
    const qreal s = GlyphSize() / 2;
    const qreal d = 3 * k; // the restore glyph's offset between its two squares
    switch (FGlyph) {
    case TGlyph::Minimize:
        painter.drawLine(QPointF(c.x() - s, c.y()), QPointF(c.x() + s, c.y()));
        break;
    case TGlyph::Maximize:
        painter.drawRect(QRectF(c.x() - s, c.y() - s, 2 * s, 2 * s));
        break;
    case TGlyph::Restore:
        // The front square sits at the lower left, and the polyline traces only the edges of the
        // back square that stick out. At factor 1, s is 5.5 and d is 3, so both squares are 8
        // wide.
        painter.drawRect(QRectF(c.x() - s, c.y() - s + d, 2 * s - d, 2 * s - d));
        painter.drawPolyline(
            QPolygonF({QPointF(c.x() - s + d, c.y() - s + d), QPointF(c.x() - s + d, c.y() - s),
                       QPointF(c.x() + s, c.y() - s), QPointF(c.x() + s, c.y() + s - d),
                       QPointF(c.x() + s - d, c.y() + s - d)}));
        break;
    case TGlyph::Close:
        painter.drawLine(QPointF(c.x() - s, c.y() - s), QPointF(c.x() + s, c.y() + s));
        painter.drawLine(QPointF(c.x() - s, c.y() + s), QPointF(c.x() + s, c.y() - s));
        break;
    }
}

} // namespace quillmap
