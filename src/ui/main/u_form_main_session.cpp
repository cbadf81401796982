// SPDX-License-Identifier: GPL-3.0-or-later
// The v-Drive session of the main window: start-up, connection checks, recovery and demo mode.
#include "ui/main/u_form_main.h"

#include "formats/u_base_key_service.h"
#include "formats/u_profile_document.h"
#include "session/u_file_service.h"
#include "session/u_messages.h"
#include "session/u_session.h"
#include "session/u_vdrive.h"
#include "session/u_web_addresses.h"
#include "ui/common/u_services.h"
#include "ui/windows/u_form_troubleshoot.h"

#include <QLabel>
#include <QTimer>

namespace quillmap {

// Runs the whole start-up and can be entered again: a failed connection leads to
// ShowKeyboardMissing, whose rescan and demo choices call this method once more. The key catalogue
// and default layers load before the layout and lighting files, and each stage leaves a trace
// message at its start and end. Any failure before the profile is read ends in the shared block at
// the bottom, which either closes the window or offers a way on.
void TFormMain::StartSession()
{
    TraceMessage(FSession, QStringLiteral("CheckVDrive-start"));
    // Demo mode skips CheckVDrive altogether, so the connection labels have to be set separately
    // in the demo branch below.
    bool ok = FSession.DemoMode || CheckVDrive();
    TraceMessage(FSession, QStringLiteral("CheckVDrive-end"));

    if (ok) {
        FKeyService->LoadKeyCatalogue();
        QString drives = QStringLiteral("Drives: ");
        for (const QString& drive : ListDrives(FSession))
            drives += drive + u'\n';
        TraceMessage(FSession, drives);
        UpdateMacroInfo();
        FKeyService->LoadDefaultLayers(0);

        if (FSession.DemoMode) {
            // Nothing is read from any drive in demo mode.
            ShowConnectionState(false);
            SetDemoControls();
            FKeyService->CurrentLayer = FKeyService->LayerByIndex(0);
            SwitchTab(TMainTab::Layout);
        } else {
            TraceMessage(FSession, QStringLiteral("LoadStateSettings-start"));
            // This fills in the two file paths and the profile number that the loads below use, so
            // it must come first. Its failure is handled like a missing drive.
            if (!LoadStateSettings()) {
                ok = false;
            } else {
                TraceMessage(FSession, QStringLiteral("LoadStateSettings-end"));
                TraceMessage(FSession, QStringLiteral("LoadAppSettingsAndLayout-start"));
                LoadCustomColors();
                LoadLayoutFile(FLayoutFilePath);
                LoadLightingFile(FLightingFilePath);
                SwitchTab(TMainTab::Layout);
                // Periodic checks begin only once the profile has been loaded; the demo branch
                // does not start them.
                CheckVDriveTmr->start();
                TraceMessage(FSession, QStringLiteral("LoadAppSettingsAndLayout-end"));
            }
        }
        FDocument->Reset();
    }

    if (!ok) {
        // With DrivesScanned unset the user gets only an error dialog and the window closes.
        // Otherwise the troubleshooting window is offered, and the main window closes only if
        // neither rescan nor demo mode was chosen.
        if (!FSession.DrivesScanned) {
            TCustomButtons buttons;
            AddDialogButton(
                buttons, QStringLiteral("Troubleshooting Tips"), 0,
                [this] { FServices.OpenWebPage(SupportPageUrl()); }, 200);
            FServices.ShowUserDialog(
                QStringLiteral("Quillmap App File Error"),
                QStringLiteral("The Quillmap App cannot find the necessary layout and settings files on the "
                               "v-drive. Replug the keyboard to regenerate these files and try launching "
                               "the App again."),
                5, 0, QString(), buttons, 210, 0);
            FStartupFailed = true;
            close();
        } else if (!ShowKeyboardMissing(true)) {
            FStartupFailed = true;
            close();
        }
    }
    TraceMessage(FSession, QStringLiteral("App Loaded"));
}

bool TFormMain::CheckVDrive()
{
    // The version file serves as the probe: an empty error text means that the drive answered.
    const bool result = FFileService->LoadVersion().isEmpty();
    ShowConnectionState(result);
    return result;
}

// Shows one label at a time: demo mode hides both connection labels, and otherwise exactly one of
// them is visible.
void TFormMain::ShowConnectionState(bool connected)
{
    lblVDriveOk->setVisible(connected && !FSession.DemoMode);
    lblVDriveError->setVisible(!connected && !FSession.DemoMode);
    lblDemoMode->setVisible(FSession.DemoMode);
}

void TFormMain::CheckVDriveTmrTimer()
{
    if (!FSession.DemoMode)
        CheckVDrive();
}

// Builds the full file paths from the session's folders and the names in the state file. On an
// error outside demo mode it returns false and leaves the paths and profile number as they were.
bool TFormMain::LoadStateSettings()
{
    bool result = false;
    const QString error = FFileService->LoadStateSettings();
    if (error.isEmpty()) {
        FLayoutFilePath = FSession.LayoutsFolder + FFileService->State.LayoutFile;
        FProfileNumber = FFileService->State.Profile;
        FLightingFilePath = FSession.LightingFolder + FFileService->State.LightingFile;
        result = true;
    } else if (FSession.DemoMode) {
        FLayoutFilePath.clear();
        FLightingFilePath.clear();
        FProfileNumber = 1;
        result = true;
    }
    return result;
}

void TFormMain::LoadCustomColors()
{
    // A failure here does not stop the start-up. It is only remembered, and FormActivate then
    // leaves the intro out.
    AppSettingsLoaded = FFileService->LoadAppSettings().isEmpty();
}

bool TFormMain::ShowKeyboardMissing(bool atStartup)
{
    if (atStartup) {
        // Outcome 1 searches again and 2 enters demo mode, both before this method returns. Any
        // outcome above 0 tells StartSession that the user did not give up.
        const int outcome = ShowTroubleshoot(FServices, this);
        if (outcome == 1)
            RescanVDrive(true);
        else if (outcome == 2)
            StartDemoMode();
        return outcome > 0;
    }
    TCustomButtons buttons;
    AddDialogButton(
        buttons, QStringLiteral("Scan for v-Drive"), 0, [this] { RescanVDrive(false); }, 200);
    AddDialogButton(
        buttons, QStringLiteral("Troubleshooting Tips"), 0,
        [this] { FServices.OpenWebPage(SupportPageUrl()); }, 200);
    const int result = FServices.ShowUserDialog(
        QStringLiteral("Keyboard Connection Lost"),
        QStringLiteral("To save your changes you must use the onboard shortcut "
                       "\u201CQuillmap + F8\u201D to open the v-Drive and re-establish "
                       "the connection with the Quillmap App."),
        1, 700, QString(), buttons, 210, 0);
    return result != 2;
}

// At start-up the session is started again whether or not a drive was found, so another failure
// brings the user back to StartSession's own handling. The paths are replaced only after a
// successful search.
void TFormMain::RescanVDrive(bool atStartup)
{
    if (atStartup) {
        CloseUserDialog(1);
        if (FindVDrive(FSession))
            FSession.SetVDrivePaths();
        StartSession();
        return;
    }
    if (!CheckVDrive())
        return;
    CloseUserDialog(1);
    if (FindVDrive(FSession))
        FSession.SetVDrivePaths();
}

void TFormMain::StartDemoMode()
{
    // The flag must be set before the calls below: ShowConnectionState reads it to show the demo
    // label, and StartSession reads it to bypass the drive check.
    FSession.DemoMode = true;
    CheckVDrive();
    CloseUserDialog(1);
    if (FindVDrive(FSession))
        FSession.SetVDrivePaths();
    StartSession();
}

} // namespace quillmap
