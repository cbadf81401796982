#include "ui/widgets/u_window_button.h"

#include "session/u_const.h"

#include <QPainter>

namespace quillmap {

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

void TWindowButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (FHovered)
        painter.fillRect(rect(), FGlyph == TGlyph::Close ? QColor(0xC4, 0x2B, 0x1C) : QColor(ColourDimmed));
    QPen pen(FHovered ? QColor(Qt::white) : QColor(ColourText));
    pen.setWidthF(1.4);
    painter.setPen(pen);
    const QPointF c = QRectF(rect()).center();
    const qreal s = 5.5;
    switch (FGlyph) {
    case TGlyph::Minimize:
        painter.drawLine(QPointF(c.x() - s, c.y()), QPointF(c.x() + s, c.y()));
        break;
    case TGlyph::Maximize:
        painter.drawRect(QRectF(c.x() - s, c.y() - s, 2 * s, 2 * s));
        break;
    case TGlyph::Restore:
        painter.drawRect(QRectF(c.x() - s, c.y() - s + 3, 2 * s - 3, 2 * s - 3));
        painter.drawPolyline(
            QPolygonF({QPointF(c.x() - s + 3, c.y() - s + 3), QPointF(c.x() - s + 3, c.y() - s),
                       QPointF(c.x() + s, c.y() - s), QPointF(c.x() + s, c.y() + s - 3),
                       QPointF(c.x() + s - 3, c.y() + s - 3)}));
        break;
    case TGlyph::Close:
        painter.drawLine(QPointF(c.x() - s, c.y() - s), QPointF(c.x() + s, c.y() + s));
        painter.drawLine(QPointF(c.x() - s, c.y() + s), QPointF(c.x() + s, c.y() - s));
        break;
    }
}

} // namespace quillmap
