// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/u_label_box.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace quillmap {

QColor ColourFromRgbInt(int colour)
{
    return QColor(colour & 255, (colour >> 8) & 255, (colour >> 16) & 255);
}

TLabelBox::TLabelBox(QWidget* parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    QFont captionFont(QStringLiteral("Arial Narrow"), 10);
    captionFont.setBold(true);
    setFont(captionFont);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    setCursor(Qt::PointingHandCursor);
}

void TLabelBox::SetBorderStyle(TBorderStyle style)
{
    FBorderStyle = style;
    update();
}

void TLabelBox::SetBorderColor(const QColor& colour)
{
    FBorderColor = colour;
    update();
}

void TLabelBox::SetBackColor(int colour)
{
    FBackColor = colour;
    update();
}

void TLabelBox::SetBorderWidth(int width)
{
    FBorderWidth = width;
    update();
}

void TLabelBox::SetOpaque(bool opaque)
{
    FOpaque = opaque;
    update();
}

void TLabelBox::SetTransparency(int alpha)
{
    FTransparency = qBound(0, alpha, 255);
    update();
}

void TLabelBox::SetMacroMark(int count)
{
    if (count == FMacroMark)
        return;
    FMacroMark = count;
    update();
}

void TLabelBox::paintEvent(QPaintEvent* event)
{
    // The text first: a visible background sits over the caption, as the lighting preview wants.
    QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (FBackColor != NoColour) {
        // The preview fades the same colour in and out many times a second: the rounded fill is drawn
        // once per colour and size, and blended at the wanted transparency.
        const qreal ratio = devicePixelRatioF();
        if (FFillCache.isNull() || FFillColour != FBackColor || FFillCache.size() != size() * ratio) {
            FFillCache = QPixmap(size() * ratio);
            FFillCache.setDevicePixelRatio(ratio);
            FFillCache.fill(Qt::transparent);
            QPainter fill(&FFillCache);
            fill.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), 10, 10);
            fill.fillPath(path, ColourFromRgbInt(FBackColor));
            FFillColour = FBackColor;
        }
        painter.setOpacity(FOpaque ? 1.0 : FTransparency / 255.0);
        painter.drawPixmap(0, 0, FFillCache);
        painter.setOpacity(1.0);
    }
    if (FBorderStyle == TBorderStyle::Single && FBorderWidth > 0) {
        QPen pen(FBorderColor);
        pen.setWidth(FBorderWidth);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const qreal half = FBorderWidth / 2.0;
        painter.drawRoundedRect(QRectF(half, half, width() - FBorderWidth, height() - FBorderWidth), 10, 10);
    }
    if (FMacroMark > 0) {
        // A key with macros stands out from an unassigned one without a word on its cap.
        const qreal dot = qMax(3.0, height() / 12.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(FBorderColor);
        for (int i = 0; i < FMacroMark; ++i)
            painter.drawEllipse(QRectF(width() - 6 - dot - i * (dot + 2), 5, dot, dot));
    }
}

void TLabelBox::mousePressEvent(QMouseEvent* event)
{
    // Taken here, so the click does not reach the window behind as a click on the background.
    if (event->button() == Qt::LeftButton) {
        event->accept();
        emit Clicked(FIndex);
        return;
    }
    QLabel::mousePressEvent(event);
}

} // namespace quillmap
