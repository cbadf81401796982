// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's way into the global keyboard settings.
#include "session/u_file_service.h"
#include "session/u_session.h"
#include "ui/main/u_form_main.h"
#include "ui/windows/u_form_settings.h"

namespace quillmap {

void TFormMain::btnSettingsClick()
{
    if (FSession.DemoMode)
        return;
    // A save that fails because the v-Drive went away offers the way back, as profile saves do.
    ShowSettings(FServices, this, *FFileService,
                 [this] { return CheckVDrive() || ShowKeyboardMissing(false); });
}

} // namespace quillmap
