// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/u_slider.h"

#include "ui/widgets/u_ui_colours.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace quillmap {

namespace {
// Maps a fractional position to a knob on a horizontal track and back again. Mouse and key input
// both end in SetPosition, which clamps, stores, repaints and emits Changed, while MouseUp
// separately marks the end of a user's move. The knob radius is also the margin at both ends of
// the track, so drawing and hit mapping must share it.
constexpr int KnobRadius = 8;
constexpr int TrackHeight = 4;
} // namespace

TSlider::TSlider(QWidget* parent)
    : QWidget(parent)
    , FAccent(QString::fromLatin1(ColourHighlight))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void TSlider::SetScale(int minimum, int maximum)
{
    FMinimum = minimum;
    // A maximum below the minimum collapses the scale to one value, which keeps the bounds valid
    // for the clamp in SetPosition.
    FMaximum = qMax(minimum, maximum);
    SetPosition(FPosition);
}

void TSlider::SetPosition(double position)
{
    position = qBound(double(FMinimum), position, double(FMaximum));
    // Stopping here when nothing moved avoids repeated Changed signals, for example while dragging
    // beyond an end.
    if (position == FPosition)
        return;
    FPosition = position;
    update();
    emit Changed();
}

void TSlider::SetAccentColor(const QColor& color)
{
    if (color == FAccent)
        return;
    FAccent = color;
    update();
}

void TSlider::SetHint(const QString& hint)
{
    setToolTip(hint);
    setAccessibleName(hint);
}

// At width 160 on a scale of 1 to 9, position 5 gives 8 + 144 * 4 / 8 = 80, the middle. An empty
// range puts the knob at the left end.
double TSlider::KnobCentre() const
{
    const double span = width() - 2.0 * KnobRadius;
    const int range = FMaximum - FMinimum;
    return KnobRadius + (range > 0 ? span * (FPosition - FMinimum) / range : 0.0);
}

// The inverse of KnobCentre: with the same numbers, x = 80 gives 1 + 72 / 144 * 8 = 5. The result
// may lie outside the scale, as SetPosition clamps it; the minimum span of 1 prevents division by
// zero.
double TSlider::PositionAt(double x) const
{
    const double span = qMax(1.0, width() - 2.0 * KnobRadius);
    return FMinimum + (x - KnobRadius) / span * (FMaximum - FMinimum);
}

void TSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    const double middle = height() / 2.0;
    const QRectF track(KnobRadius, middle - TrackHeight / 2.0, width() - 2.0 * KnobRadius, TrackHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QString::fromLatin1(ColourDimmed)).lighter(150));
    painter.drawRoundedRect(track, TrackHeight / 2.0, TrackHeight / 2.0);
    const double knob = KnobCentre();
    painter.setBrush(FAccent);
    painter.drawRoundedRect(QRectF(track.left(), track.top(), knob - track.left(), track.height()),
                            TrackHeight / 2.0, TrackHeight / 2.0);
    painter.setPen(QPen(hasFocus() ? QColor(Qt::white) : QColor(QString::fromLatin1(ColourText)), 1.5));
    painter.drawEllipse(QPointF(knob, middle), KnobRadius - 1, KnobRadius - 1);
}

void TSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    FDragging = true;
    SetPosition(PositionAt(event->position().x()));
}

void TSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (FDragging)
        SetPosition(PositionAt(event->position().x()));
}

void TSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !FDragging)
        return;
    FDragging = false;
    emit MouseUp();
}

void TSlider::keyPressEvent(QKeyEvent* event)
{
    // Steps start from the nearest mark: from 4.6, Left goes to 4 and Right to 6.
    const double whole = std::round(FPosition);
    double target = FPosition;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        target = whole - 1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        target = whole + 1;
        break;
    case Qt::Key_PageDown:
        target = whole - 3;
        break;
    case Qt::Key_PageUp:
        target = whole + 3;
        break;
    case Qt::Key_Home:
        target = FMinimum;
        break;
    case Qt::Key_End:
        target = FMaximum;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    SetPosition(target);
    // Sent even when the key could not move the knob, such as Right at the maximum.
    emit MouseUp();
}

} // namespace quillmap
