// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/u_colour_ring.h"

#include "session/u_const.h"
#include "ui/widgets/u_colour_swatch.h"
#include "ui/widgets/u_ui_colours.h"

#include <QConicalGradient>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillmap {

namespace {

// Colours are held as integers with red in the lowest byte, then green, then blue: 0x0080FF gives
// red 255, green 128 and blue 0.
QColor ColourOf(int colour)
{
    return QColor(colour & 255, (colour >> 8) & 255, (colour >> 16) & 255);
}

// The inverse of ColourOf; alpha is dropped.
int RgbIntOf(const QColor& colour)
{
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

} // namespace

TColourRing::TColourRing(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    // Starts at pure red: hue 0 with full saturation and value.
    SetSelectedColor(0x0000FF);
}

QSize TColourRing::sizeHint() const
{
    return QSize(132, 132);
}

QSize TColourRing::minimumSizeHint() const
{
    return QSize(64, 64);
}

qreal TColourRing::OuterRadius() const
{
    return std::min(width(), height()) / 2.0 - 1;
}

// The ring takes 18 percent of the radius but never less than 8 pixels. At the preferred size of
// 132 the radius is 65 and the ring 11.7 wide.
qreal TColourRing::RingWidth() const
{
    return std::max(8.0, OuterRadius() * 0.18);
}

// The square's corners lie on a circle 3 pixels inside the ring, hence the division by the root of
// 2. With a radius of 65 that circle measures 50.3, which makes the square about 71 pixels wide.
QRectF TColourRing::SquareRect() const
{
    const qreal inner = OuterRadius() - RingWidth() - 3;
    const qreal half = inner / std::sqrt(2.0);
    const QPointF centre(width() / 2.0, height() / 2.0);
    return QRectF(centre.x() - half, centre.y() - half, 2 * half, 2 * half);
}

// Hue 0 is at the right and angles run anticlockwise, so hue 90 is at the top. The sine is
// subtracted because y grows downwards; PickAt does the reverse.
QPointF TColourRing::RingPoint(int hue) const
{
    const qreal radius = OuterRadius() - RingWidth() / 2;
    const qreal angle = hue * M_PI / 180.0;
    return QPointF(width() / 2.0 + radius * std::cos(angle), height() / 2.0 - radius * std::sin(angle));
}

// Takes a colour from outside and derives the markers from it. NoColour is treated as black, and
// bits above the lowest 24 are dropped.
void TColourRing::SetSelectedColor(int colour)
{
    if (colour == NoColour)
        colour = 0;
    colour &= 0xFFFFFF;
    const QColor rgb = ColourOf(colour);
    int hue = rgb.hsvHue();
    // Grey has no hue of its own and black no saturation: keep what the ring showed.
    if (hue < 0)
        hue = FHue;
    const int saturation = rgb.value() == 0 ? FSaturation : rgb.hsvSaturation();
    FHue = hue;
    FSaturation = saturation;
    FValue = rgb.value();
    // Compared before the new colour is stored. Change is emitted last and only for a real
    // difference, so a handler that sets the same colour again does not cause a loop.
    const bool changed = colour != FSelectedColor;
    FSelectedColor = colour;
    UpdateAccessibleValue();
    update();
    if (changed)
        emit Change();
}

// The entry point for mouse and keys. Hue wraps, so -1 becomes 359, while saturation and value
// stop at 0 and 255. The three parts are stored as given and not read back from the colour, so
// darkening to black and brightening again keeps the hue. Turning the hue of black moves the
// marker without emitting Change, as the colour stays the same.
void TColourRing::SetHsv(int hue, int saturation, int value)
{
    FHue = (hue % 360 + 360) % 360;
    FSaturation = qBound(0, saturation, 255);
    FValue = qBound(0, value, 255);
    const int colour = RgbIntOf(QColor::fromHsv(FHue, FSaturation, FValue));
    const bool changed = colour != FSelectedColor;
    FSelectedColor = colour;
    UpdateAccessibleValue();
    update();
    if (changed)
        emit Change();
}

void TColourRing::UpdateAccessibleValue()
{
    setAccessibleDescription(ColourHex(FSelectedColor));
}

void TColourRing::resizeEvent(QResizeEvent* event)
{
    FRingCache = QImage();
    QWidget::resizeEvent(event);
}

void TColourRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    const qreal outer = OuterRadius();
    const qreal inner = outer - RingWidth();

    // The ring does not depend on the chosen colour, so it is drawn once and reused. Comparing
    // device pixels also catches a move to a screen with another scale, which need not resize the
    // widget.
    if (FRingCache.size() != size() * devicePixelRatioF()) {
        FRingCache = QImage(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        FRingCache.setDevicePixelRatio(devicePixelRatioF());
        FRingCache.fill(Qt::transparent);
        QPainter ring(&FRingCache);
        ring.setRenderHint(QPainter::Antialiasing);
        QConicalGradient hues(centre, 0);
        // Seven stops lie 60 degrees apart; the last wraps from 360 to 0, so the ring closes on
        // the red it began with.
        for (int step = 0; step <= 6; ++step)
            hues.setColorAt(step / 6.0, QColor::fromHsv((step * 60) % 360, 255, 255));
        // Under the path's default odd-even fill the inner ellipse cuts a hole, leaving just the
        // ring.
        QPainterPath path;
        path.addEllipse(centre, outer, outer);
        path.addEllipse(centre, inner, inner);
        ring.fillPath(path, hues);
    }
    painter.drawImage(QPointF(0, 0), FRingCache);

    // The square: white to the hue from left to right, darkened towards the bottom.
    const QRectF square = SquareRect();
    QLinearGradient across(square.topLeft(), square.topRight());
    across.setColorAt(0, Qt::white);
    across.setColorAt(1, QColor::fromHsv(FHue, 255, 255));
    painter.fillRect(square, across);
    QLinearGradient down(square.topLeft(), square.bottomLeft());
    down.setColorAt(0, QColor(0, 0, 0, 0));
    down.setColorAt(1, Qt::black);
    painter.fillRect(square, down);

    // Markers: a circle on the ring at the hue, a circle in the square at the colour.
    painter.setBrush(Qt::NoBrush);
    const QPointF ringMark = RingPoint(FHue);
    // A black circle with a white one just inside it stands out against any hue.
    painter.setPen(QPen(Qt::black, 2));
    painter.drawEllipse(ringMark, RingWidth() / 2 - 1, RingWidth() / 2 - 1);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawEllipse(ringMark, RingWidth() / 2 - 2, RingWidth() / 2 - 2);
    // Saturation runs from left to right and value from bottom to top, so full saturation and
    // value put the mark in the top right corner.
    const QPointF squareMark(square.left() + square.width() * FSaturation / 255.0,
                             square.bottom() - square.height() * FValue / 255.0);
    painter.setPen(QPen(FValue > 140 ? Qt::black : Qt::white, 1.5));
    painter.drawEllipse(squareMark, 4, 4);

    if (hasFocus()) {
        painter.setPen(QPen(QColor(ColourHighlight), 1, Qt::DotLine));
        painter.drawEllipse(centre, outer, outer);
    }
}

// Follows the part chosen at the press, wherever the pointer is now. A ring drag uses only the
// angle, and a square drag is held to the square's edges.
void TColourRing::PickAt(const QPointF& point)
{
    const QPointF centre(width() / 2.0, height() / 2.0);
    if (FDrag == TDragPart::Ring) {
        // The result lies between -180 and 180, and SetHsv wraps it: a point straight below the
        // centre gives -90, which becomes hue 270.
        const qreal angle = std::atan2(centre.y() - point.y(), point.x() - centre.x()) * 180.0 / M_PI;
        SetHsv(int(std::lround(angle)), FSaturation, FValue);
    } else if (FDrag == TDragPart::Square) {
        const QRectF square = SquareRect();
        const qreal x = qBound(square.left(), point.x(), square.right());
        const qreal y = qBound(square.top(), point.y(), square.bottom());
        SetHsv(FHue, int(std::lround((x - square.left()) / square.width() * 255)),
               int(std::lround((square.bottom() - y) / square.height() * 255)));
    }
}

void TColourRing::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPointF point = event->position();
    const QPointF centre(width() / 2.0, height() / 2.0);
    const qreal distance = std::hypot(point.x() - centre.x(), point.y() - centre.y());
    // The press decides which part the whole drag changes. The ring accepts 2 pixels of slack on
    // either side, which still stops short of the square's corners. A press elsewhere sets None,
    // so later moves do nothing either.
    if (SquareRect().contains(point))
        FDrag = TDragPart::Square;
    else if (distance >= OuterRadius() - RingWidth() - 2 && distance <= OuterRadius() + 2)
        FDrag = TDragPart::Ring;
    else
        FDrag = TDragPart::None;
    PickAt(point);
}

void TColourRing::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        PickAt(event->position());
}

void TColourRing::mouseReleaseEvent(QMouseEvent* event)
{
    FDrag = TDragPart::None;
    QWidget::mouseReleaseEvent(event);
}

void TColourRing::keyPressEvent(QKeyEvent* event)
{
    // Shift makes each key step ten times larger. No limits are checked here, since SetHsv wraps
    // or clamps the result.
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    switch (event->key()) {
    case Qt::Key_Left:
        // Left raises the hue, which moves the ring marker anticlockwise.
        SetHsv(FHue + step, FSaturation, FValue);
        break;
    case Qt::Key_Right:
        SetHsv(FHue - step, FSaturation, FValue);
        break;
    case Qt::Key_Up:
        SetHsv(FHue, FSaturation, FValue + step);
        break;
    case Qt::Key_Down:
        SetHsv(FHue, FSaturation, FValue - step);
        break;
    case Qt::Key_PageUp:
        SetHsv(FHue, FSaturation + step, FValue);
        break;
    case Qt::Key_PageDown:
        SetHsv(FHue, FSaturation - step, FValue);
        break;
    default:
        // Other keys go to the base class, which leaves them for the parent widget.
        QWidget::keyPressEvent(event);
    }
}

} // namespace quillmap
