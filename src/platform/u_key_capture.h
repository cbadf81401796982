// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

class QKeyEvent;

namespace quillmap {

// Key codes of the catalogue that the key capture treats specially.
inline constexpr int KeyCodeEnter = 13;
inline constexpr int KeyCodeKeypadEnter = 10000;
inline constexpr int KeyCodePrint = 42;
inline constexpr int KeyCodePrintScreen = 44;

// The catalogue code of a key event of the window system, 0 when the catalogue holds no key for
// it. On X11 the event's native virtual key is the keysym and its native scan code the X keycode;
// on Windows the native virtual key is the virtual-key code; without native fields the Qt key and
// the keypad modifier decide.
int CapturedKeyCode(const QKeyEvent& event);

// The X11 rules: the keysym decides for letters, digits and named keys (left and right modifiers,
// keypad, Print, Enter); other characters are taken by the physical key (the X keycode), so that
// shifted and dead-free punctuation and other layouts' letters still name the US key; without a
// keycode the keysym's US character decides. Dead keys and unknown keysyms give 0.
int KeyCodeFromKeysym(quint32 keysym, quint32 keycode);

// Without native fields: the Qt key, with the keypad modifier for keypad keys.
int KeyCodeFromQtKey(int qtKey, bool keypad);

} // namespace quillmap
