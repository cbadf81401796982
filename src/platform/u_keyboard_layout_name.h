// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quillmap {

// The Windows identifier (8 hexadecimal digits) of the keyboard layout active in this session;
// "00000409" when none can be read.
QString KeyboardLayoutName();

// The Windows identifier that matches an XKB layout and variant; "00000409" for anything unknown.
QString WindowsLayoutIdForXkb(const QString& layout, const QString& variant);

} // namespace quillmap
