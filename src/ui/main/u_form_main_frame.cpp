// SPDX-License-Identifier: GPL-3.0-or-later
// The frameless main window's own title bar: moving, minimising, maximising and closing.
#include "ui/main/u_form_main.h"

#include "ui/common/u_user_dialog.h"
#include "ui/lighting/u_effect_editor.h"
#include "ui/widgets/u_window_button.h"
#include "ui/widgets/u_window_scale.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace quillmap {

bool TFormMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pnlTop) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                TopMouseDown(mouse->globalPosition().toPoint());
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

void TFormMain::TopMouseDown(const QPoint& globalPos)
{
    FDragging = true;
    FDragStart = globalPos;
    FWindowStart = pos();
}

void TFormMain::TopMouseMove(const QPoint& globalPos)
{
    if (FDragging && !FMaximized)
        move(FWindowStart + globalPos - FDragStart);
}

void TFormMain::mouseMoveEvent(QMouseEvent* event)
{
    if (FDragging && (event->buttons() & Qt::LeftButton))
        TopMouseMove(event->globalPosition().toPoint());
    QWidget::mouseMoveEvent(event);
}

void TFormMain::mouseReleaseEvent(QMouseEvent* event)
{
    FDragging = false;
    QWidget::mouseReleaseEvent(event);
}

void TFormMain::btnMinimizeClick()
{
    showMinimized();
}

void TFormMain::btnMaximizeClick()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), DesignSize());
    setUpdatesEnabled(false);
    if (!FMaximized) {
        FNormalGeometry = geometry();
        PlaceOnScreen(area, area.topLeft(), true);
    } else {
        // Back to where it was, but never with the title bar off the work area.
        PlaceOnScreen(area, FNormalGeometry.isValid() ? FNormalGeometry.topLeft() : area.topLeft(), false);
    }
    setUpdatesEnabled(true);
    RefreshMaximizeButton();
}

void TFormMain::PlaceOnScreen(const QRect& area, const QPoint& topLeft, bool maximized)
{
    FMaximized = maximized;
    // Maximised, the window fills the work area and its design is scaled up to fit, centred;
    // otherwise the design is scaled down only as far as the work area needs.
    const QSize design = DesignSize();
    const double factor = ChooseWindowScale(design, area.size(), FMaximized);
    if (FMaximized) {
        const QSize content = (QSizeF(design) * factor).toSize();
        FScaler->SetScale(
            factor, QPoint((area.width() - content.width()) / 2, (area.height() - content.height()) / 2));
        setGeometry(area);
    } else {
        FScaler->SetScale(factor);
        setGeometry(KeepTitleBarOnScreen(QRect(topLeft, FScaler->ScaledSize()), area));
    }
    FBackground = QPixmap();
    update();
}

void TFormMain::FitToScreen()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen || !FScaler)
        return;
    PlaceOnScreen(screen->availableGeometry(), geometry().topLeft(), FMaximized);
}

void TFormMain::WatchScreen()
{
    // A laptop docked or undocked, a panel moved: the window is kept within the work area it now has.
    for (QScreen* screen : QGuiApplication::screens())
        connect(screen, &QScreen::availableGeometryChanged, this, &TFormMain::FitToScreen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        connect(screen, &QScreen::availableGeometryChanged, this, &TFormMain::FitToScreen);
    });
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, &TFormMain::FitToScreen);
}

void TFormMain::RefreshMaximizeButton()
{
    btnMaximize->SetGlyph(FMaximized ? TWindowButton::TGlyph::Restore : TWindowButton::TGlyph::Maximize);
    btnMaximize->setToolTip(FMaximized ? QStringLiteral("Restore window") : QStringLiteral("Maximize"));
    btnMaximize->setAccessibleName(btnMaximize->toolTip());
}

void TFormMain::showEvent(QShowEvent* event)
{
    // Dragged onto another monitor, or left on the remaining one when its own is unplugged: the
    // window takes the scale of the screen it is on now.
    if (windowHandle() && !FWatchingWindowScreen) {
        FWatchingWindowScreen = true;
        connect(windowHandle(), &QWindow::screenChanged, this, &TFormMain::FitToScreen);
    }
    QWidget::showEvent(event);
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
    // A colour typed and not applied yet counts before the question about unsaved changes.
    if (FLightingEditor)
        FLightingEditor->CommitColourEdits();
    // A start-up that failed closes without a question: nothing was loaded.
    if (!FStartupFailed && !ConfirmSaveChanges(false)) {
        accept = false;
        return;
    }
    accept = true;
    FClosing = true;
    CheckVDriveTmr->stop();
}

} // namespace quillmap
