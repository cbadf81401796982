// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/u_speed_knob.h"

#include "ui/widgets/u_ui_colours.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quillmap {

namespace {

// The knob turns through 270 degrees, from lower left (minimum) to lower right (maximum).
constexpr double StartAngle = 225;
// Angles run counterclockwise from three o'clock, so the sweep ends at 225 - 270 = -45 degrees and
// leaves a 90-degree gap at the bottom.
constexpr double Sweep = 270;

} // namespace

TSpeedKnob::TSpeedKnob(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Speed"));
    // Sets the first description here, because SetPosition refreshes it only when the position
    // changes.
    UpdateAccessibleValue();
}

QSize TSpeedKnob::sizeHint() const
{
    return QSize(96, 96);
}

void TSpeedKnob::SetRange(int minimum, int maximum)
{
    FMinimum = minimum;
    // Keeps the maximum from falling below the minimum, since std::clamp requires ordered bounds.
    // Setting the position again then pulls it into the new range.
    FMaximum = std::max(minimum, maximum);
    SetPosition(FPosition);
}

int TSpeedKnob::RoundedPosition() const
{
    return int(std::lround(FPosition));
}

void TSpeedKnob::SetPosition(double position)
{
    position = std::clamp(position, double(FMinimum), double(FMaximum));
    if (position == FPosition)
        return;
    FPosition = position;
    // The stored position and its description are both current before Change is emitted, so a
    // listener reads the new values.
    UpdateAccessibleValue();
    update();
    emit Change();
}

void TSpeedKnob::UpdateAccessibleValue()
{
    setAccessibleDescription(QString::number(RoundedPosition()));
}

// Turns a point into a position by its direction from the centre; the distance does not matter.
// The y difference is reversed because widget coordinates grow downwards. A point straight above
// the centre has angle 90, so 225 - 90 = 135 degrees are turned, half the sweep, which gives the
// middle of the range.
double TSpeedKnob::PositionAt(const QPointF& point) const
{
    const QPointF centre(width() / 2.0, height() / 2.0);
    double angle = std::atan2(centre.y() - point.y(), point.x() - centre.x()) * 180.0 / M_PI;
    // Degrees turned clockwise from the start angle.
    double turned = StartAngle - angle;
    // atan2 yields -180 to 180, so the difference can exceed a full turn: an angle of -170 gives
    // 395, which wraps to 35.
    while (turned < 0)
        turned += 360;
    while (turned >= 360)
        turned -= 360;
    // Points in the bottom gap snap to the nearer end: 300 is 30 past the sweep, under 45, and
    // becomes the maximum, while 330 is 60 past it and becomes the minimum.
    if (turned > Sweep)
        turned = turned - Sweep < (360 - Sweep) / 2 ? Sweep : 0;
    return FMinimum + (FMaximum - FMinimum) * turned / Sweep;
}

void TSpeedKnob::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 4 pixels left on each side hold the outer half of the 5-pixel arc and the focus ring.
    const double side = std::min(width(), height()) - 8;
    const QRectF face((width() - side) / 2, (height() - side) / 2, side, side);
    // At least 1, so that an empty range does not divide by zero.
    const double range = std::max(1, FMaximum - FMinimum);
    const double turned = (FPosition - FMinimum) / range * Sweep;

    // The track and the part already turned, as arcs around the face.
    painter.setPen(QPen(QColor(ColourDimmed), 5, Qt::SolidLine, Qt::RoundCap));
    // Qt takes arc angles in sixteenths of a degree, and a negative span runs clockwise.
    painter.drawArc(face, int(StartAngle * 16), int(-Sweep * 16));
    painter.setPen(QPen(QColor(ColourHighlight), 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(face, int(StartAngle * 16), int(-turned * 16));

    const QRectF cap = face.adjusted(10, 10, -10, -10);
    QRadialGradient shade(cap.center() - QPointF(cap.width() / 5, cap.height() / 5), cap.width() * 0.8);
    shade.setColorAt(0, QColor(0x4A, 0x4A, 0x4A));
    shade.setColorAt(1, QColor(0x22, 0x22, 0x22));
    painter.setPen(QPen(QColor(0x14, 0x14, 0x14), 1));
    painter.setBrush(shade);
    painter.drawEllipse(cap);

    // Reverses the mapping in PositionAt; the sine is subtracted below because y grows downwards.
    const double angle = (StartAngle - turned) * M_PI / 180.0;
    const QPointF centre = cap.center();
    const double radius = cap.width() / 2 - 6;
    const QPointF tip(centre.x() + radius * std::cos(angle), centre.y() - radius * std::sin(angle));
    painter.setPen(QPen(QColor(ColourText), 3, Qt::SolidLine, Qt::RoundCap));
    // The pointer line covers the outer 55 percent of the way from the centre to the tip.
    painter.drawLine(centre + (tip - centre) * 0.45, tip);

    if (hasFocus()) {
        painter.setPen(QPen(QColor(ColourHighlight), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(face.adjusted(-3, -3, 3, 3));
    }
}

void TSpeedKnob::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    FPressed = true;
    SetPosition(PositionAt(event->position()));
}

void TSpeedKnob::mouseMoveEvent(QMouseEvent* event)
{
    if (FPressed)
        SetPosition(PositionAt(event->position()));
}

void TSpeedKnob::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !FPressed)
        return;
    FPressed = false;
    // Only a release over the knob commits.
    if (rect().contains(event->position().toPoint()))
        emit MouseUp();
}

void TSpeedKnob::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        // Arrow keys step from the nearest whole number and emit no MouseUp; Enter, Return or
        // Space commits instead.
        SetPosition(RoundedPosition() - 1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        SetPosition(RoundedPosition() + 1);
        break;
    case Qt::Key_Home:
        SetPosition(FMinimum);
        break;
    case Qt::Key_End:
        SetPosition(FMaximum);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit MouseUp();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TSpeedKnob::wheelEvent(QWheelEvent* event)
{
    // The wheel turns the knob like the arrow keys; it commits nothing.
    const int steps = event->angleDelta().y() / 120;
    // A vertical delta of 240 gives two steps; one smaller than 120 either way truncates to zero
    // and moves nothing.
    if (steps != 0)
        SetPosition(RoundedPosition() + steps);
    // Accepted even when the knob did not move, so the wheel does not also scroll a parent widget.
    event->accept();
}

} // namespace quillmap
