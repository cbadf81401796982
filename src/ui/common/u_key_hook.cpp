// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/u_key_hook.h"

#include "formats/u_base_key_service.h"
#include "platform/u_key_capture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace quillmap {

bool KeyHookSuspended = false;

namespace {

int SuspensionDepth = 0;

bool IsPrintScreen(int code)
{
    return code == KeyCodePrint || code == KeyCodePrintScreen;
}

} // namespace

TKeyHookSuspension::TKeyHookSuspension()
    : FWasSuspended(KeyHookSuspended)
{
    ++SuspensionDepth;
    KeyHookSuspended = true;
}

TKeyHookSuspension::~TKeyHookSuspension()
{
    --SuspensionDepth;
    KeyHookSuspended = FWasSuspended;
}

int TKeyHookSuspension::Depth()
{
    return SuspensionDepth;
}

TKeyHook::TKeyHook(TBaseKeyService& service, QWidget* mainWindow, QObject* parent)
    : QObject(parent)
    , FService(service)
    , FMainWindow(mainWindow)
{
    // A modifier released while another application has the keyboard must not stay held.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) {
            FService.ClearHeldModifiers();
            FHeldElsewhere.clear();
        }
    });
}

void TKeyHook::Install()
{
    qApp->installEventFilter(this);
}

void TKeyHook::ResetKeys()
{
    FLastKeyDown = 0;
    FPreviousKey = 0;
}

bool TKeyHook::IsTypingField(const QWidget* widget)
{
    static const QStringList names{
        QStringLiteral("eRed"),      QStringLiteral("eGreen"),    QStringLiteral("eBlue"),
        QStringLiteral("eHTML"),     QStringLiteral("eRedBase"),  QStringLiteral("eGreenBase"),
        QStringLiteral("eBlueBase"), QStringLiteral("eHTMLBase"), QStringLiteral("eTimingDelay")};
    return widget && names.contains(widget->objectName());
}

bool TKeyHook::CapturesNow() const
{
    if (KeyHookSuspended)
        return false;
    const QWidget* focus = QApplication::focusWidget();
    if (IsTypingField(focus))
        return false;
    if (FMainWindow && FMainWindow->isActiveWindow())
        return true;
    // The tap-and-hold dialog takes keys into its two action fields.
    return focus && focus->isActiveWindow() &&
           (focus->objectName() == u"eTapAction" || focus->objectName() == u"eHoldAction");
}

void TKeyHook::Dispatch(int code)
{
    if (FDispatch)
        FDispatch(code, FService.HeldModifierState());
}

namespace {

// A slider of the macro editor that has the focus moves with the arrow keys instead of recording them.
bool IsSliderKey(const QKeyEvent& event)
{
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || (focus->objectName() != u"sliderMacroSpeed" && focus->objectName() != u"sliderMultiplay"))
        return false;
    switch (event.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

} // namespace

bool TKeyHook::IsRepeatPress(const QKeyEvent& event, int code) const
{
    if (event.type() != QEvent::KeyPress)
        return false;
    if (event.isAutoRepeat() || FHeldElsewhere.contains(code))
        return true;
    // Events made up without a time (time 0) never pair.
    return code != 0 && code == FReleasedCode && event.timestamp() != 0 && event.timestamp() == FReleasedAt;
}

void TKeyHook::Follow(const QKeyEvent& event, int code, bool captures)
{
    if (code == 0)
        return;
    if (event.type() == QEvent::KeyRelease) {
        FReleasedCode = code;
        FReleasedAt = event.timestamp();
        FHeldElsewhere.remove(code);
    } else if (!captures && !event.isAutoRepeat()) {
        FHeldElsewhere.insert(code);
    }
}

bool TKeyHook::KeyboardHook(const QKeyEvent& event)
{
    const int code = CapturedKeyCode(event);
    const bool repeat = IsRepeatPress(event, code);
    const bool captures = CapturesNow();
    Follow(event, code, captures);
    if (!captures || IsSliderKey(event))
        return false;
    if (code == 0)
        return false;
    const bool modifier = TBaseKeyService::IsModifierKey(code);
    // Holding a key gives one capture: the window system's repeats are swallowed whole.
    if (event.isAutoRepeat())
        return !modifier;
    if (repeat) {
        // The release just before was no release: the key is still down.
        if (modifier)
            FService.PressModifier(code);
        else
            FLastKeyDown = code;
        FPreviousKey = code;
        return !modifier;
    }
    bool captured = false;
    if (event.type() == QEvent::KeyPress) {
        if (modifier) {
            FService.PressModifier(code);
        } else {
            // Print Screen counts on its release, as the key-down never reaches the other platform's hook.
            if (code != FLastKeyDown && !IsPrintScreen(code))
                Dispatch(code);
            FLastKeyDown = code;
            captured = true;
        }
    } else {
        if (code == FLastKeyDown)
            FLastKeyDown = 0;
        if ((modifier && code == FPreviousKey) || IsPrintScreen(code)) {
            // A modifier pressed and released alone is an item of its own: not held with itself.
            if (modifier)
                FService.ReleaseModifier(code);
            Dispatch(code);
            captured = true;
        }
        if (modifier)
            FService.ReleaseModifier(code);
    }
    FPreviousKey = code;
    return captured;
}

bool TKeyHook::eventFilter(QObject* watched, QEvent* event)
{
    // Key events reach the window first and are then handed to the focused widget: taking them at
    // the window sees each event once.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched->isWindowType())
        return KeyboardHook(*static_cast<QKeyEvent*>(event));
    return QObject::eventFilter(watched, event);
}

} // namespace quillmap
