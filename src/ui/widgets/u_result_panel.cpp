// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/u_result_panel.h"

#include <QPainter>

namespace quillmap {

namespace {
// Draws a caption panel on top of QAbstractButton, which supplies the stored text, the pressed
// state and the click signals. The setters store a value and schedule a repaint; painting then
// layers the fill, the optional bevel and the caption in that order.
constexpr int BevelWidth = 2;
} // namespace

TResultPanel::TResultPanel(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

TResultPanel::~TResultPanel() = default;

void TResultPanel::SetCaption(const QString& caption)
{
    setText(caption);
    setAccessibleName(caption);
    update();
}

void TResultPanel::SetColor(const QColor& color)
{
    FColor = color;
    update();
}

void TResultPanel::SetFontColor(const QColor& color)
{
    FFontColor = color;
    update();
}

void TResultPanel::SetRaised(bool raised)
{
    FRaised = raised;
    update();
}

void TResultPanel::SetBevelColor(const QColor& color)
{
    FBevelColor = color;
    update();
}

QSize TResultPanel::sizeHint() const
{
    return QSize(200, 42);
}

void TResultPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect();
    if (FColor.isValid())
        painter.fillRect(area, FColor);
    if (FRaised) {
        // Light edges top and left, shaded edges bottom and right; pressed, the other way round.
        const QColor light = FBevelColor;
        // A factor of 250 divides the brightness by 2.5, so a grey of 192 becomes about 77.
        const QColor shade = FBevelColor.darker(250);
        const bool down = isDown();
        for (int i = 0; i < BevelWidth; ++i) {
            // Each pass draws a one-pixel ring: the first on the outer edge, the second one pixel
            // further in.
            const QRect edge = area.adjusted(i, i, -i, -i);
            painter.setPen(down ? shade : light);
            painter.drawLine(edge.topLeft(), edge.topRight());
            painter.drawLine(edge.topLeft(), edge.bottomLeft());
            // The second pair of lines is drawn last, so it owns the corners that both pairs
            // share.
            painter.setPen(down ? light : shade);
            painter.drawLine(edge.bottomLeft(), edge.bottomRight());
            painter.drawLine(edge.topRight(), edge.bottomRight());
        }
    }
    painter.setFont(font());
    painter.setPen(FFontColor);
    painter.drawText(area.adjusted(BevelWidth, 0, -BevelWidth, 0), Qt::AlignCenter | Qt::TextSingleLine,
                     text());
}

} // namespace quillmap
