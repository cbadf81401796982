// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/u_plain_look.h"

#include "ui/widgets/u_window_scale.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace quillmap {

namespace {

// Applies a look to widgets through their own font and palette, and paints a rounded backdrop
// through an event filter. The filter keeps no fields of its own: SetRoundedBackground stores the
// colour and the unscaled radius as dynamic properties on the panel under these two keys, and the
// filter reads them back at each paint.
constexpr char RoundedColourKey[] = "_quillmap_rounded_colour";
constexpr char RoundedRadiusKey[] = "_quillmap_rounded_radius";

// Paints the rounded background before the panel paints itself (a plain QWidget paints nothing).
class TRoundedBackground : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning false lets the paint event go on to the panel, so whatever the panel draws lands
    // on top of the background; returning true would suppress it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto* panel = static_cast<QWidget*>(watched);
        const int radius = ScaledPixels(panel, panel->property(RoundedRadiusKey).toInt());
        // This painter ends when the function returns, before the panel's own paint handler can
        // open another on the same widget.
        QPainter painter(panel);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(panel->property(RoundedColourKey).value<QColor>());
        painter.drawRoundedRect(panel->rect(), radius, radius);
        return false;
    }
};

} // namespace

void SetTextLook(QWidget* widget, const QColor& colour, int pixels, bool bold)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    widget->setFont(font);
    SetTextColour(widget, colour);
}

void SetTextColour(QWidget* widget, const QColor& colour)
{
    // Text too: a label on a field (a text box's viewport) writes in the field's text colour.
    QPalette palette = widget->palette();
    // Without a colour group, setColor covers the active, inactive and disabled states alike; the
    // other roles keep their values.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

void SetFieldLook(QFrame* frame, const QColor& background, const QColor& text, const QColor& border)
{
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Text, text);
    // A plain box frame is drawn in the window text colour.
    if (border.isValid())
        palette.setColor(QPalette::WindowText, border);
    frame->setPalette(palette);
    if (border.isValid()) {
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        frame->setLineWidth(1);
    } else {
        frame->setFrameStyle(QFrame::NoFrame);
    }
}

void SetRoundedBackground(QWidget* panel, const QColor& colour, int designRadius)
{
    panel->setProperty(RoundedColourKey, colour);
    panel->setProperty(RoundedRadiusKey, designRadius);
    // The panel is the filter's parent, so the filter is deleted along with it.
    panel->installEventFilter(new TRoundedBackground(panel));
}

} // namespace quillmap
