// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/u_border_line.h"

#include "ui/widgets/u_ui_colours.h"

#include <QPainter>

namespace quillmap {

TBorderLine::TBorderLine(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , FOrientation(orientation)
    , FLineColor(QString::fromLatin1(ColourBorder))
{
    setAccessibleName(QStringLiteral("Border"));
    // A border never takes the pointer from what lies under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The line stretches along its length and keeps its thickness from sizeHint.
    setSizePolicy(orientation == Qt::Horizontal ? QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed)
                                                : QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding));
}

void TBorderLine::SetOrientation(Qt::Orientation orientation)
{
    if (FOrientation == orientation)
        return;
    FOrientation = orientation;
    // The size hints swap their sides with the orientation, so the layout has to ask for them
    // again.
    updateGeometry();
    update();
}

// Colour does not affect the size, so a repaint is enough.
void TBorderLine::SetLineColor(const QColor& color)
{
    if (FLineColor == color)
        return;
    FLineColor = color;
    update();
}

void TBorderLine::SetLineWidth(int width)
{
    // Zero and negative widths become 1 before the comparison, so asking for 0 on a line already 1
    // thick changes nothing.
    width = qMax(1, width);
    if (FLineWidth == width)
        return;
    FLineWidth = width;
    updateGeometry();
    update();
}

QSize TBorderLine::sizeHint() const
{
    // The length of 100 is only a preference, which the expanding policy lets the layout exceed.
    return FOrientation == Qt::Horizontal ? QSize(100, FLineWidth) : QSize(FLineWidth, 100);
}

QSize TBorderLine::minimumSizeHint() const
{
    return FOrientation == Qt::Horizontal ? QSize(1, FLineWidth) : QSize(FLineWidth, 1);
}

void TBorderLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The whole widget is filled, so the thickness seen is the widget's actual size.
    painter.fillRect(rect(), FLineColor);
}

} // namespace quillmap
