// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVector>

#include <functional>

class QKeyEvent;
class QWidget;

namespace quillmap {

class TBaseKeyService;
class TKeyHook;

// Keeps the keyboard hooks passing keys on for as long as it lives, so that a modal window gets the
// key presses instead of their turning into remaps or macro items. Suspensions nest: a window opened
// over another (a question over the settings window) must not let a hook loose while the one below
// is still open, and no window can stop a hook for good. It suspends the hooks of the application's
// windows (a hook is found through its parent); both its start and its end make each of them read
// the held keys afresh (TKeyHook::ReReadHeldKeys).
class TKeyHookSuspension {
public:
    TKeyHookSuspension();
    ~TKeyHookSuspension();
    TKeyHookSuspension(const TKeyHookSuspension&) = delete;
    TKeyHookSuspension& operator=(const TKeyHookSuspension&) = delete;

private:
    QList<QPointer<TKeyHook>> FHooks;
};

// The keyboard hook: an application-wide event filter that turns the window system's key events
// into catalogue codes for the editors while the main window is active. Modifier presses are
// tracked in the key service's held set and passed on; other keys are captured once per press.
class TKeyHook : public QObject {
    Q_OBJECT
public:
    using TDispatcher = std::function<void(int code, const QString& modifierState)>;

    TKeyHook(TBaseKeyService& service, QWidget* mainWindow, QObject* parent = nullptr);
    ~TKeyHook() override;

    // Starts filtering the application's key events; destroying the hook stops it.
    void Install();
    void SetDispatcher(TDispatcher dispatcher) { FDispatch = std::move(dispatcher); }

    // Set while a modal window is open (a TKeyHookSuspension lives): keys are passed on to it.
    bool Suspended() const { return FSuspensions > 0; }
    // How many suspensions of this hook are alive now.
    int SuspensionDepth() const { return FSuspensions; }

    // Handles one key event; true when it was captured (swallowed).
    bool KeyboardHook(const QKeyEvent& event);
    // Whether the focus and the active window let the hook capture at all.
    bool CapturesNow() const;
    // The macro editor resets both when it loads a key.
    void ResetKeys();
    // Forgets the keys it counts as held down and keeps only the modifiers the window system still
    // reports as down. Releases go where the keyboard is: to a dialog, which may close and take
    // them with it, or nowhere the hook can see. So this runs whenever a dialog takes the keyboard
    // or gives it back and whenever the main window gets the focus back.
    void ReReadHeldKeys();
    // Puts the modifiers still held back into the key service's held set, which reading a profile
    // (an undo) empties while the user holds them.
    void RestoreHeldModifiers();
    int LastKeyDown() const { return FLastKeyDown; }
    int PreviousKey() const { return FPreviousKey; }

    // Focused fields whose typing always reaches them: the colour fields and the tap-and-hold delay.
    static bool IsTypingField(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TKeyHookSuspension;
    void Suspend();
    void Resume();
    void Dispatch(int code);
    // Whether a press is the window system's repeat of a held key: marked as one, or, as an X
    // server sends it, a release and a press of the same key with one time stamp.
    bool IsRepeatPress(const QKeyEvent& event, int code) const;
    // Follows releases, and presses that went to another window, whether captured or not.
    void Follow(const QKeyEvent& event, int code, bool captures);
    // A key went up: it is held no longer, wherever its release went.
    void EndHold(int code, bool modifier);
    void PressModifier(int code);

    TBaseKeyService& FService;
    QWidget* FMainWindow;
    TDispatcher FDispatch;
    int FSuspensions = 0;
    int FLastKeyDown = 0;
    int FPreviousKey = 0;
    int FReleasedCode = 0;
    quint64 FReleasedAt = 0;
    // Keys pressed while the hook passed keys on (a dialog open): their repeats are no new presses.
    QSet<int> FHeldElsewhere;
    // Modifiers the hook put into the key service's held set, in the order they went down (others,
    // such as the Windows key of the macro editor's Windows-combination mode, are not the
    // keyboard's to take back).
    QVector<int> FPressedModifiers;
};

} // namespace quillmap
