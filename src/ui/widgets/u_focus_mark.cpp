// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/u_focus_mark.h"

#include "ui/widgets/u_ui_colours.h"
#include "ui/widgets/u_window_scale.h"

#include <QFocusEvent>
#include <QPainter>

namespace quillmap {

// Draws an outline over the window around whichever tracked control was reached by keyboard. Track
// installs the mark as an event filter on each control, and eventFilter turns their focus, mouse
// and geometry events into showing, hiding or moving it. FKeyboard remembers how focus was last
// gained, and FTarget the control last surrounded.
TFocusMark::TFocusMark(QWidget* window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("FocusMark"));
    // The mark covers its control as well as the border around it, so clicks have to pass through.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // It follows its control's actual place, whatever the window's scale.
    MarkPlacedByParent(this);
    hide();
}

void TFocusMark::Track(QWidget* control)
{
    control->installEventFilter(this);
}

// Only watches: the base class call at the end lets each event go on to its control.
bool TFocusMark::eventFilter(QObject* watched, QEvent* event)
{
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus that comes back with the window (a dialog over it closed) keeps how it was reached.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            FKeyboard = true;
        else if (reason != Qt::ActiveWindowFocusReason)
            FKeyboard = false;
        if (FKeyboard)
            ShowAround(control);
        break;
    }
    case QEvent::FocusOut:
    case QEvent::Hide:
        // Other tracked controls send these events too; only those of the surrounded control may
        // hide the mark.
        if (control == FTarget)
            hide();
        break;
    case QEvent::MouseButtonPress:
        // A click on a control that already has the focus brings no FocusIn, so the press itself
        // must end the keyboard state.
        FKeyboard = false;
        if (control == FTarget)
            hide();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (control == FTarget)
            Place();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TFocusMark::ShowAround(QWidget* control)
{
    FTarget = control;
    Place();
    // Siblings created after the mark would otherwise lie above it.
    raise();
    show();
}

void TFocusMark::Place()
{
    // FTarget is a QPointer and turns null when its control is destroyed.
    if (!FTarget || !parentWidget())
        return;
    // Gap and line together make 5 unscaled pixels, so at that margin a 100 by 20 control gets a
    // mark of 110 by 30.
    const int margin = ScaledPixels(this, Gap + LineWidth);
    const QPoint origin = FTarget->mapTo(parentWidget(), QPoint(0, 0));
    setGeometry(QRect(origin, FTarget->size()).adjusted(-margin, -margin, margin, margin));
    update();
}

void TFocusMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal line = ScaledPixels(this, LineWidth);
    painter.setPen(QPen(QColor(QString::fromLatin1(ColourHighlight)), line));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path; moving in by half its width keeps the whole line inside the
    // widget.
    const qreal half = line / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), 3, 3);
}

} // namespace quillmap
