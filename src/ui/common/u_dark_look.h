// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPalette>

class QApplication;

namespace quillmap {

// The program's colours as a palette, so that what Qt draws itself (file dialogs, tooltips, scroll bars,
// pop-up lists, check marks) matches the windows that paint their own dark look.
QPalette DarkPalette();
// Fusion style, drawing tool tips, scroll bars and menus in the dark look, with the dark palette,
// for the whole application; no style sheet.
void ApplyDarkLook(QApplication& app);

} // namespace quillmap
