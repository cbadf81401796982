// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Real X11 key events for the tests: keysym and keycode filled as the window system fills them.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <utility>

namespace quillmap::testing {

struct TX11Key {
    const char* Name;
    quint32 Keysym;
    quint32 Keycode;
    int QtKey;
};

inline const TX11Key* FindX11Key(QStringView name)
{
    static const TX11Key keys[] = {
        {"a", 0x61, 38, Qt::Key_A},
        {"A", 0x41, 38, Qt::Key_A},
        {"b", 0x62, 56, Qt::Key_B},
        {"e", 0x65, 26, Qt::Key_E},
        {"k", 0x6b, 45, Qt::Key_K},
        {"s", 0x73, 39, Qt::Key_S},
        {"y", 0x79, 29, Qt::Key_Y},
        {"z", 0x7a, 52, Qt::Key_Z},
        {"Z", 0x5a, 52, Qt::Key_Z},
        {"Shift_L", 0xffe1, 50, Qt::Key_Shift},
        {"Shift_R", 0xffe2, 62, Qt::Key_Shift},
        {"Control_L", 0xffe3, 37, Qt::Key_Control},
        {"Control_R", 0xffe4, 105, Qt::Key_Control},
        {"Alt_L", 0xffe9, 64, Qt::Key_Alt},
        {"Escape", 0xff1b, 9, Qt::Key_Escape},
        {"Print", 0xff61, 107, Qt::Key_Print},
        {"KP_Enter", 0xff8d, 104, Qt::Key_Enter},
        {"Return", 0xff0d, 36, Qt::Key_Return},
        {"Caps_Lock", 0xffe5, 66, Qt::Key_CapsLock},
        {"Tab", 0xff09, 23, Qt::Key_Tab},
        {"dead_acute", 0xfe51, 48, Qt::Key_Dead_Acute},
        {"XF86Mail", 0x1008ff19, 163, Qt::Key_LaunchMail},
    };
    for (const TX11Key& key : keys)
        if (name == QLatin1String(key.Name))
            return &key;
    return nullptr;
}

// The modifier flag a key sets while it is down, or none.
inline Qt::KeyboardModifiers ModifierOfKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    default:
        return Qt::NoModifier;
    }
}

// Plays a script of key events: "+a" press, "-a" release, "*a" a repeated press and "~a" a
// repeated release, as auto-repeat delivers them when the window system marks them; "^a" a
// release and a press with one time stamp, neither marked, as an X server's auto-repeat reaches
// Qt when it cannot pair them. Time stamps grow by 40 ms a step. Each event carries the modifiers
// down after it, counted from what the application last heard (a mouse click says none), as the
// window system's events do. Each event goes to deliver.
template <typename TDeliver> void PlayKeys(const QString& script, TDeliver deliver)
{
    static quint64 clock = 1000;
    auto send = [&](const TX11Key* key, bool press, bool repeat) {
        Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
        if (press)
            modifiers |= ModifierOfKey(key->QtKey);
        else
            modifiers &= ~ModifierOfKey(key->QtKey);
        QKeyEvent event(
            press ? QEvent::KeyPress : QEvent::KeyRelease, key->QtKey, modifiers, key->Keycode, key->Keysym,
            0, key->Keysym >= 0x20 && key->Keysym < 0x7f ? QString(QChar(key->Keysym)) : QString(), repeat);
        event.setTimestamp(clock);
        deliver(event);
    };
    for (const QString& step : script.split(u' ', Qt::SkipEmptyParts)) {
        const QChar kind = step.front();
        const TX11Key* key = FindX11Key(QStringView(step).mid(1));
        if (!key)
            qFatal("unknown key in script: %s", qPrintable(step));
        clock += 40;
        if (kind == u'^') {
            send(key, false, false);
            send(key, true, false);
            continue;
        }
        const bool press = kind == u'+' || kind == u'*';
        const bool repeat = kind == u'*' || kind == u'~';
        send(key, press, repeat);
    }
}

// Delivers as the window system does: to the window, which hands it to the focused widget. The
// event comes from outside (spontaneous), so the application takes its modifiers as the state of
// the keyboard, which QGuiApplication::queryKeyboardModifiers() reports on this platform.
inline void PlayKeys(QWindow* window, const QString& script)
{
    PlayKeys(script, [window](QKeyEvent& event) {
        QSpontaneKeyEvent::setSpontaneous(&event);
        QCoreApplication::instance()->notify(window, &event);
    });
}

} // namespace quillmap::testing
