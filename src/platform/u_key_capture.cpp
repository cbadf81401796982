// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/u_key_capture.h"

#include <QKeyEvent>

#include <algorithm>
#include <iterator>

namespace quillmap {

namespace {

struct TCodePair {
    quint32 From;
    int To;
};

// Named keysyms and the catalogue codes they stand for.
constexpr TCodePair KeysymCodes[] = {
    {0x0020, 32}, // space
    {0xff08, 8},  // BackSpace
    {0xff09, 9},  // Tab
    {0xfe20, 9},  // ISO_Left_Tab (Shift+Tab)
    {0xff0d, 13}, // Return
    {0xff13, 19}, // Pause
    {0xff6b, 19}, // Break (Ctrl+Pause)
    {0xffe5, 20}, // Caps_Lock
    {0xff1b, 27}, // Escape
    {0xff55, 33}, // Prior
    {0xff56, 34}, // Next
    {0xff57, 35}, // End
    {0xff50, 36}, // Home
    {0xff51, 37}, // Left
    {0xff52, 38}, // Up
    {0xff53, 39}, // Right
    {0xff54, 40}, // Down
    {0xff61, 44}, // Print
    {0xff15, 44}, // Sys_Req (Alt+Print)
    {0xff63, 45}, // Insert
    {0xffff, 46}, // Delete
    {0xffeb, 91}, // Super_L
    {0xffec, 92}, // Super_R
    {0xff67, 93}, // Menu
    {0xffb0, 96}, // KP_0 .. KP_9
    {0xffb1, 97},
    {0xffb2, 98},
    {0xffb3, 99},
    {0xffb4, 100},
    {0xffb5, 101},
    {0xffb6, 102},
    {0xffb7, 103},
    {0xffb8, 104},
    {0xffb9, 105},
    {0xffaa, 106}, // KP_Multiply
    {0xffab, 107}, // KP_Add
    {0xffad, 109}, // KP_Subtract
    {0xffae, 110}, // KP_Decimal
    {0xffaf, 111}, // KP_Divide
    {0xff8d, KeyCodeKeypadEnter},
    // The keypad without Num Lock sends the navigation keys, as Windows does.
    {0xff9e, 45},      // KP_Insert
    {0xff9f, 46},      // KP_Delete
    {0xff95, 36},      // KP_Home
    {0xff96, 37},      // KP_Left
    {0xff97, 38},      // KP_Up
    {0xff98, 39},      // KP_Right
    {0xff99, 40},      // KP_Down
    {0xff9a, 33},      // KP_Prior
    {0xff9b, 34},      // KP_Next
    {0xff9c, 35},      // KP_End
    {0xff7f, 144},     // Num_Lock
    {0xff14, 145},     // Scroll_Lock
    {0xffe1, 160},     // Shift_L
    {0xffe2, 161},     // Shift_R
    {0xffe3, 162},     // Control_L
    {0xffe4, 163},     // Control_R
    {0xffe9, 164},     // Alt_L
    {0xffe7, 164},     // Meta_L (Alt with Shift on some layouts)
    {0xffea, 165},     // Alt_R
    {0xffe8, 165},     // Meta_R
    {0xfe03, 165},     // ISO_Level3_Shift (AltGr)
    {0x1008ff12, 173}, // XF86AudioMute
    {0x1008ff11, 174}, // XF86AudioLowerVolume
    {0x1008ff13, 175}, // XF86AudioRaiseVolume
    {0x1008ff17, 176}, // XF86AudioNext
    {0x1008ff16, 177}, // XF86AudioPrev
    {0x1008ff14, 179}, // XF86AudioPlay
    {0x1008ff31, 179}, // XF86AudioPause
};

// X keycodes (evdev code + 8) of the typing block and the US keys they carry.
constexpr TCodePair KeycodeCodes[] = {
    {10, 49}, {11, 50},  {12, 51},  {13, 52},  {14, 53},  {15, 54},  {16, 55},  {17, 56},
    {18, 57}, {19, 48},  {20, 189}, {21, 187}, {24, 81},  {25, 87},  {26, 69},  {27, 82},
    {28, 84}, {29, 89},  {30, 85},  {31, 73},  {32, 79},  {33, 80},  {34, 219}, {35, 221},
    {38, 65}, {39, 83},  {40, 68},  {41, 70},  {42, 71},  {43, 72},  {44, 74},  {45, 75},
    {46, 76}, {47, 186}, {48, 222}, {49, 192}, {51, 220}, {52, 90},  {53, 88},  {54, 67},
    {55, 86}, {56, 66},  {57, 78},  {58, 77},  {59, 188}, {60, 190}, {61, 191}, {94, 226},
};

// US characters, plain and shifted, for events without a keycode.
constexpr TCodePair CharacterCodes[] = {
    {'-', 189}, {'_', 189}, {'=', 187},  {'+', 187}, {'[', 219}, {'{', 219}, {']', 221},  {'}', 221},
    {';', 186}, {':', 186}, {'\'', 222}, {'"', 222}, {'`', 192}, {'~', 192}, {'\\', 220}, {'|', 220},
    {',', 188}, {'<', 188}, {'.', 190},  {'>', 190}, {'/', 191}, {'?', 191}, {'!', 49},   {'@', 50},
    {'#', 51},  {'$', 52},  {'%', 53},   {'^', 54},  {'&', 55},  {'*', 56},  {'(', 57},   {')', 48},
};

template <size_t N> int Find(const TCodePair (&table)[N], quint32 from)
{
    const auto found = std::find_if(std::begin(table), std::end(table),
                                    [from](const TCodePair& pair) { return pair.From == from; });
    return found == std::end(table) ? 0 : found->To;
}

#ifdef Q_OS_WIN
// Virtual-key codes with the corrections of the hook: keypad Enter and the right-hand Ctrl and Alt
// carry the extended flag (bit 8 of Qt's scan code); the right Shift has its own scan code.
int KeyCodeFromVirtualKey(quint32 virtualKey, quint32 scanCode)
{
    const bool extended = scanCode & 0x100;
    switch (virtualKey) {
    case 13:
        return extended ? KeyCodeKeypadEnter : KeyCodeEnter;
    case 16:
        return (scanCode & 0xff) == 0x36 ? 161 : 160;
    case 17:
        return extended ? 163 : 162;
    case 18:
        return extended ? 165 : 164;
    default:
        return virtualKey > 0 && virtualKey < 256 ? int(virtualKey) : 0;
    }
}
#endif

} // namespace

int KeyCodeFromKeysym(quint32 keysym, quint32 keycode)
{
    if (keysym >= 'a' && keysym <= 'z')
        return int(keysym - 'a' + 'A');
    if ((keysym >= 'A' && keysym <= 'Z') || (keysym >= '0' && keysym <= '9'))
        return int(keysym);
    if (keysym >= 0xffbe && keysym <= 0xffd5) // F1 .. F24
        return int(keysym - 0xffbe + 112);
    if (const int code = Find(KeysymCodes, keysym))
        return code;
    // Dead keys, function keysyms not named above and vendor keysyms (other keyboards' media and
    // launch keys) name nothing the catalogue holds.
    if ((keysym >= 0xfd00 && keysym <= 0xffff) || keysym >= 0x10000000)
        return 0;
    if (keycode != 0)
        return Find(KeycodeCodes, keycode);
    return keysym < 0x80 ? Find(CharacterCodes, keysym) : 0;
}

int KeyCodeFromQtKey(int qtKey, bool keypad)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey;
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return keypad ? qtKey - Qt::Key_0 + 96 : qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return qtKey - Qt::Key_F1 + 112;
    switch (qtKey) {
    case Qt::Key_Enter:
        return KeyCodeKeypadEnter;
    case Qt::Key_Return:
        return KeyCodeEnter;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Print:
    case Qt::Key_SysReq:
        return KeyCodePrintScreen;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Meta:
        return 91;
    case Qt::Key_Menu:
        return 93;
    case Qt::Key_Asterisk:
        return keypad ? 106 : 56;
    case Qt::Key_Plus:
        return keypad ? 107 : 187;
    case Qt::Key_Minus:
        return keypad ? 109 : 189;
    case Qt::Key_Period:
        return keypad ? 110 : 190;
    case Qt::Key_Slash:
        return keypad ? 111 : 191;
    case Qt::Key_NumLock:
        return 144;
    case Qt::Key_ScrollLock:
        return 145;
    // Without native fields left and right cannot be told apart: the left key is the likelier.
    case Qt::Key_Shift:
        return 160;
    case Qt::Key_Control:
        return 162;
    case Qt::Key_Alt:
        return 164;
    case Qt::Key_AltGr:
        return 165;
    case Qt::Key_VolumeMute:
        return 173;
    case Qt::Key_VolumeDown:
        return 174;
    case Qt::Key_VolumeUp:
        return 175;
    case Qt::Key_MediaNext:
        return 176;
    case Qt::Key_MediaPrevious:
        return 177;
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaTogglePlayPause:
        return 179;
    default:
        break;
    }
    if (qtKey < 0x80)
        return Find(CharacterCodes, quint32(qtKey));
    return 0;
}

int CapturedKeyCode(const QKeyEvent& event)
{
#ifdef Q_OS_WIN
    if (event.nativeVirtualKey() != 0)
        return KeyCodeFromVirtualKey(event.nativeVirtualKey(), event.nativeScanCode());
#else
    if (event.nativeVirtualKey() != 0)
        return KeyCodeFromKeysym(event.nativeVirtualKey(), event.nativeScanCode());
#endif
    return KeyCodeFromQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
}

} // namespace quillmap
