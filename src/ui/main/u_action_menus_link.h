// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quillmap {

class TActionMenus;
class TFormMain;

// Creates the menus for the main window and connects them to its layout editor's action panel.
TActionMenus* InstallActionMenus(TFormMain& form);

} // namespace quillmap
