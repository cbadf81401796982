// The frameless main window's own title bar: moving, minimising, maximising and closing.
#include "ui/main/u_form_main.h"

#include "ui/main/u_user_dialog.h"
#include "ui/widgets/u_window_button.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>

namespace quillmap {

namespace {
constexpr int FormWidth = 1550;
constexpr int FormHeight = 850;
} // namespace

// Turns mouse events on the title panel into window moves and maximising. The events are only
// observed: each one still goes to the base filter afterwards.
bool TFormMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pnlTop) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                TopMouseDown(mouse->globalPosition().toPoint());
            // Any button counts as a click on the background, while only the left one starts a
            // drag.
            imgBackgroundClick();
            break;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->buttons() & Qt::LeftButton)
                TopMouseMove(mouse->globalPosition().toPoint());
            break;
        }
        case QEvent::MouseButtonRelease:
            FDragging = false;
            break;
        case QEvent::MouseButtonDblClick:
            btnMaximizeClick();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Stores where the pointer and the window were, in screen coordinates, for TopMouseMove to measure
// from.
void TFormMain::TopMouseDown(const QPoint& globalPos)
{
    FDragging = true;
    FDragStart = globalPos;
    FWindowStart = pos();
}

void TFormMain::TopMouseMove(const QPoint& globalPos)
{
    // The position is worked out from the start of the drag, so rounding cannot build up. A window
    // at (100, 50) pressed at (400, 60) and dragged to (430, 80) moves to (130, 70). A maximised
    // window stays put.
    if (FDragging && !Maximized)
        move(FWindowStart + globalPos - FDragStart);
}

void TFormMain::btnMinimizeClick()
{
    showMinimized();
}

// Maximising is done by geometry and the Maximized flag instead of Qt's window state. Restoring
// centres the standard size: in an area of 1920 by 1040 the window's corner lands 185 pixels from
// the left and 95 from the top. Updates are held back so that the change is painted once.
void TFormMain::btnMaximizeClick()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, FormWidth, FormHeight);
    setUpdatesEnabled(false);
    Maximized = !Maximized;
    if (Maximized)
        setGeometry(area);
    else
        setGeometry(
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(FormWidth, FormHeight), area));
    setUpdatesEnabled(true);
    RefreshMaximizeButton();
}

void TFormMain::RefreshMaximizeButton()
{
    btnMaximize->SetGlyph(Maximized ? TWindowButton::TGlyph::Restore : TWindowButton::TGlyph::Maximize);
    btnMaximize->setToolTip(Maximized ? QStringLiteral("Restore window") : QStringLiteral("Maximize"));
    // Screen readers announce what the next click will do, just as the tooltip does.
    btnMaximize->setAccessibleName(btnMaximize->toolTip());
}

void TFormMain::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange)
        RefreshMaximizeButton();
    QWidget::changeEvent(event);
}

void TFormMain::btnCloseClick()
{
    close();
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    bool accept = true;
    FormClose(accept);
    if (accept)
        event->accept();
    else
        event->ignore();
}

void TFormMain::FormClose(bool& accept)
{
    // A start-up that failed closes without a question: nothing was loaded.
    if (!StartupFailed && !ConfirmSaveChanges(false)) {
        accept = false;
        return;
    }
    // The flag and the timer change only when closing is certain, so a close the user cancels
    // leaves the connection checks running.
    accept = true;
    Closing = true;
    CheckVDriveTmr->stop();
}

} // namespace quillmap
