// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/u_toggle_switch.h"

#include "ui/widgets/u_ui_colours.h"

#include <QPainter>
#include <QPainterPath>

namespace quillmap {

// Draws a two-state switch as a rounded track with a round knob and a caption for the current
// state. QAbstractButton keeps the state and toggles it on a click once the constructor has made
// the button checkable; the caption setters store the text and ask for a repaint. Painting derives
// the corner radius, the knob and the caption size from the widget's height.
TToggleSwitch::TToggleSwitch(QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void TToggleSwitch::SetCheckedText(const QString& text)
{
    FCheckedText = text;
    update();
}

void TToggleSwitch::SetUncheckedText(const QString& text)
{
    FUncheckedText = text;
    update();
}

void TToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = track.height() / 2;
    QPainterPath path;
    path.addRoundedRect(track, radius, radius);
    painter.fillPath(path, isChecked() ? QColor(ColourHighlight) : QColor(ColourDimmed));
    // The dark veil goes on before the knob and the caption, so only the track is dimmed.
    if (!isEnabled())
        painter.fillPath(path, QColor(0, 0, 0, 110));

    // At a height of 30 the track is 28 high and the knob 22 wide, with a gap of 3 around it.
    const qreal knob = track.height() - 6;
    const qreal knobX = isChecked() ? track.right() - knob - 3 : track.left() + 3;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(ColourText));
    painter.drawEllipse(QRectF(knobX, track.top() + 3, knob, knob));

    QFont font(QStringLiteral("Tahoma"));
    // The caption keeps its proportion to the switch at any window scale.
    font.setPixelSize(qMax(7, qRound(height() * 13.0 / DesignHeight)));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The caption is centred in what the knob leaves free, less the radius at the rounded far end.
    const QRectF textArea =
        isChecked() ? track.adjusted(radius, 0, -knob - 6, 0) : track.adjusted(knob + 6, 0, -radius, 0);
    painter.drawText(textArea, Qt::AlignCenter, isChecked() ? FCheckedText : FUncheckedText);
}

} // namespace quillmap
