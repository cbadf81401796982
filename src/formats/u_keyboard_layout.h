// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace quillmap {

// A Windows keyboard layout as far as the layout file needs it: the files name typing keys by
// their position on a US English keyboard, the user sees and types the active layout's keys.
class TKeyboardLayout {
public:
    virtual ~TKeyboardLayout();

    // Eight hexadecimal digits, "00000409" for US English.
    virtual QString LayoutId() const = 0;
    // Scan code of a virtual key on the US English layout; 0 when it has none.
    virtual int UsScanCode(int keyCode) const = 0;
    // Virtual key on the US English layout at a scan code; 0 when there is none.
    virtual int UsKeyCodeForScanCode(int scanCode) const = 0;
    // Virtual key of this layout at a scan code; left and right modifiers are not told apart; 0 none.
    virtual int KeyCodeForScanCode(int scanCode) const = 0;
    // Scan code of a virtual key of this layout; 0 when it has none.
    virtual int ScanCodeForKeyCode(int keyCode) const = 0;
    // The character this layout types for a virtual key, empty when it types none.
    virtual QString CharacterFor(int keyCode, bool shift) const = 0;
};

// The built-in table of a Windows layout id; unknown ids get US English.
std::shared_ptr<const TKeyboardLayout> KeyboardLayoutForId(const QString& id);

// The ids that have a table of their own.
QStringList KnownKeyboardLayoutIds();

} // namespace quillmap
