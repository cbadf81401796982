// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/u_key_hook.h"

#include "formats/u_base_key_service.h"
#include "platform/u_key_capture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QList>
#include <QWidget>
#include <QWindow>

namespace quillmap {

namespace {

// The hooks of the application's windows (the main window's; tests make their own).
QList<QPointer<TKeyHook>> ApplicationHooks()
{
    QList<TKeyHook*> found = qApp->findChildren<TKeyHook*>();
    // A window's children include those of the windows it parents, which are top-level too.
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        for (TKeyHook* hook : window->findChildren<TKeyHook*>()) {
            if (!found.contains(hook))
                found.append(hook);
        }
    }
    return QList<QPointer<TKeyHook>>(found.cbegin(), found.cend());
}

bool IsPrintScreen(int code)
{
    return code == KeyCodePrint || code == KeyCodePrintScreen;
}

// The window system's modifier flag of a modifier's catalogue code.
Qt::KeyboardModifier ModifierFlag(int code)
{
    switch (code) {
    case 16:
    case 160:
    case 161:
        return Qt::ShiftModifier;
    case 17:
    case 162:
    case 163:
        return Qt::ControlModifier;
    case 18:
    case 164:
    case 165:
        return Qt::AltModifier;
    default:
        return Qt::MetaModifier;
    }
}

} // namespace

TKeyHookSuspension::TKeyHookSuspension()
    : FHooks(ApplicationHooks())
{
    for (TKeyHook* hook : std::as_const(FHooks))
        hook->Suspend();
}

TKeyHookSuspension::~TKeyHookSuspension()
{
    for (TKeyHook* hook : std::as_const(FHooks)) {
        if (hook)
            hook->Resume();
    }
}

void TKeyHook::Suspend()
{
    ++FSuspensions;
    // The key that opened the dialog is released in the dialog, or never seen released at all.
    ReReadHeldKeys();
}

void TKeyHook::Resume()
{
    --FSuspensions;
    ReReadHeldKeys();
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
            FPressedModifiers.clear();
        }
        ReReadHeldKeys();
    });
}

TKeyHook::~TKeyHook() = default;

void TKeyHook::Install()
{
    qApp->installEventFilter(this);
}

void TKeyHook::ResetKeys()
{
    FLastKeyDown = 0;
    FPreviousKey = 0;
}

void TKeyHook::ReReadHeldKeys()
{
    // A key still down shows itself again: the window system repeats it, marked as a repeat or
    // paired with a release of the same time, and its release ends nothing that is not there.
    ResetKeys();
    FHeldElsewhere.clear();
    FReleasedCode = 0;
    FReleasedAt = 0;
    // Left and right cannot be told apart here: a modifier stays while either of its keys is down.
    const Qt::KeyboardModifiers down = QGuiApplication::queryKeyboardModifiers();
    const QVector<int> pressed = FPressedModifiers;
    for (const int code : pressed) {
        if (!down.testFlag(ModifierFlag(code))) {
            FService.ReleaseModifier(code);
            FPressedModifiers.removeAll(code);
        }
    }
}

void TKeyHook::RestoreHeldModifiers()
{
    for (const int code : std::as_const(FPressedModifiers))
        FService.PressModifier(code);
}

void TKeyHook::PressModifier(int code)
{
    FService.PressModifier(code);
    if (!FPressedModifiers.contains(code))
        FPressedModifiers.append(code);
}

void TKeyHook::EndHold(int code, bool modifier)
{
    if (code == FLastKeyDown)
        FLastKeyDown = 0;
    if (modifier) {
        FService.ReleaseModifier(code);
        FPressedModifiers.removeAll(code);
    }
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
    if (Suspended())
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
    if (code == 0)
        return false;
    const bool modifier = TBaseKeyService::IsModifierKey(code);
    const bool release = event.type() == QEvent::KeyRelease;
    if (!captures || IsSliderKey(event)) {
        // Released in a dialog or a field, the key is up all the same.
        if (release && !event.isAutoRepeat())
            EndHold(code, modifier);
        return false;
    }
    // Holding a key gives one capture: the window system's repeats are swallowed whole.
    if (event.isAutoRepeat())
        return !modifier;
    if (repeat) {
        // The release just before was no release: the key is still down.
        if (modifier)
            PressModifier(code);
        else
            FLastKeyDown = code;
        FPreviousKey = code;
        return !modifier;
    }
    // Everything about this key is noted before it is dispatched: a dialog it opens runs its own
    // loop inside the dispatch, takes the key's release, and has the hook read the keys afresh.
    const int previous = FPreviousKey;
    FPreviousKey = code;
    if (!release) {
        if (modifier) {
            PressModifier(code);
            return false;
        }
        const bool newPress = code != FLastKeyDown;
        FLastKeyDown = code;
        // Print Screen counts on its release, as the key-down never reaches the other platform's hook.
        if (newPress && !IsPrintScreen(code))
            Dispatch(code);
        return true;
    }
    EndHold(code, modifier);
    // A modifier pressed and released alone is an item of its own, not held with itself.
    if ((modifier && code == previous) || IsPrintScreen(code)) {
        Dispatch(code);
        return true;
    }
    return false;
}

bool TKeyHook::eventFilter(QObject* watched, QEvent* event)
{
    // Key events reach the window first and are then handed to the focused widget: taking them at
    // the window sees each event once.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched->isWindowType())
        return KeyboardHook(*static_cast<QKeyEvent*>(event));
    // The main window has the keyboard again: what was released meanwhile went elsewhere.
    if (FMainWindow && ((watched == FMainWindow && event->type() == QEvent::WindowActivate) ||
                        (watched == FMainWindow->windowHandle() && event->type() == QEvent::FocusIn)))
        ReReadHeldKeys();
    return QObject::eventFilter(watched, event);
}

} // namespace quillmap
