// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/u_colour_swatch.h"

#include "session/u_const.h"
#include "ui/widgets/u_ui_colours.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace quillmap {

// Paints one colour as a small rounded swatch and moves colours between swatches by drag and drop.
// A colour is an integer with red in the low byte, and NoColour stands for an empty swatch.
// SetColor is the one place that changes it after construction, keeping accessible name, picture
// and signal in step. A press reports Pressed and may then start a drag carrying the colour as
// decimal text, which DroppedColor decodes on the receiving side. A drop is only reported through
// Dropped, so the receiver must call SetColor if the swatch is to take it.
QString ColourHex(int colour)
{
    // The low byte comes first: 0x0080FF has red FF, green 80 and blue 00 and gives "#FF8000".
    // Each part is padded to two digits, or a small value would shorten the text.
    return QStringLiteral("#%1%2%3")
        .arg(colour & 255, 2, 16, QLatin1Char('0'))
        .arg((colour >> 8) & 255, 2, 16, QLatin1Char('0'))
        .arg((colour >> 16) & 255, 2, 16, QLatin1Char('0'))
        .toUpper();
}

TColourSwatch::TColourSwatch(QWidget* parent)
    : QWidget(parent)
    , FColor(NoColour)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    UpdateName();
}

QSize TColourSwatch::sizeHint() const
{
    return QSize(22, 22);
}

void TColourSwatch::SetColor(int colour)
{
    // Setting the colour it already has stops here, so a slot that sets the same colour back
    // cannot start a loop.
    if (colour == FColor)
        return;
    FColor = colour;
    UpdateName();
    update();
    emit ColorChanged(colour);
}

void TColourSwatch::SetEmptyName(const QString& name)
{
    FEmptyName = name;
    UpdateName();
}

void TColourSwatch::UpdateName()
{
    setAccessibleName(FColor == NoColour ? FEmptyName : ColourHex(FColor));
}

QString TColourSwatch::MimeType()
{
    return QStringLiteral("application/x-quillmap-colour");
}

// Checks a drag's data on enter, move and drop alike. The text must be a whole number from 0 to
// 0xFFFFFF: "16711680" is accepted as blue, while "16777216" or text that is no number gives
// NoColour.
int TColourSwatch::DroppedColor(const QMimeData* data)
{
    if (!data || !data->hasFormat(MimeType()))
        return NoColour;
    bool ok = false;
    const int colour = data->data(MimeType()).toInt(&ok);
    return ok && colour >= 0 && colour <= 0xFFFFFF ? colour : NoColour;
}

void TColourSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the focus outline, whose 2-pixel pen reaches one pixel outside the
    // path.
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath path;
    path.addRoundedRect(area, 3, 3);
    if (FColor == NoColour) {
        painter.setPen(QPen(QColor(ColourBorder), 1, Qt::DashLine));
        painter.drawPath(path);
    } else {
        painter.fillPath(path, QColor(FColor & 255, (FColor >> 8) & 255, (FColor >> 16) & 255));
        painter.setPen(QPen(QColor(ColourDimmed), 1));
        painter.drawPath(path);
    }
    if (hasFocus()) {
        painter.setPen(QPen(QColor(ColourHighlight), 2));
        painter.drawPath(path);
    }
}

void TColourSwatch::mousePressEvent(QMouseEvent* event)
{
    // Sent before the drag, because exec below returns only when the drag has ended.
    emit Pressed(event->button());
    // A drag starts at the press itself, with no threshold to cross first.
    if (FDragSource && event->button() == Qt::LeftButton && FColor != NoColour) {
        auto* data = new QMimeData;
        data->setData(MimeType(), QByteArray::number(FColor));
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        QPixmap picture(16, 16);
        picture.fill(QColor(FColor & 255, (FColor >> 8) & 255, (FColor >> 16) & 255));
        drag->setPixmap(picture);
        drag->exec(Qt::CopyAction);
    }
}

void TColourSwatch::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit Pressed(Qt::LeftButton);
    else
        QWidget::keyPressEvent(event);
}

void TColourSwatch::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends the later move and drop events only to a widget that accepted the enter event.
    if (DroppedColor(event->mimeData()) != NoColour)
        event->acceptProposedAction();
}

void TColourSwatch::dragMoveEvent(QDragMoveEvent* event)
{
    if (DroppedColor(event->mimeData()) != NoColour)
        event->acceptProposedAction();
}

void TColourSwatch::dropEvent(QDropEvent* event)
{
    const int colour = DroppedColor(event->mimeData());
    if (colour == NoColour)
        return;
    event->acceptProposedAction();
    emit Dropped(colour);
}

} // namespace quillmap
