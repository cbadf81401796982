// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's secondary windows: update check, diagnostics, help, the intro and the sheet.
#include "session/u_file_service.h"
#include "session/u_session.h"
#include "ui/main/u_form_main.h"
#include "ui/windows/u_form_about.h"
#include "ui/windows/u_form_diagnostics.h"
#include "ui/windows/u_form_firmware.h"
#include "ui/windows/u_form_intro.h"
#include "ui/windows/u_form_sheet.h"

#include <QEvent>
#include <QTimer>

namespace quillmap {

namespace {

// Waits for the main window's first activation, hands it on once, and goes.
class TFirstActivationWatcher : public QObject {
public:
    explicit TFirstActivationWatcher(TFormMain* form)
        : QObject(form)
        , FForm(form)
    {
        FForm->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == FForm && event->type() == QEvent::WindowActivate) {
            FForm->removeEventFilter(this);
            // After the activation has been handled, so the main window is painted under the intro.
            QTimer::singleShot(0, FForm, &TFormMain::FormActivate);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TFormMain* FForm;
};

} // namespace

void TFormMain::WatchFirstActivation()
{
    new TFirstActivationWatcher(this);
}

void TFormMain::FormActivate()
{
    if (FIntroOffered)
        return;
    FIntroOffered = true;
    if (FClosing || FStartupFailed || FSession.DemoMode || !AppSettingsLoaded || FFileService->HideAppIntro)
        return;
    ShowIntro(FServices, this, *FFileService);
}

void TFormMain::btnFirmwareClick()
{
    ShowUpdateCheck(FServices, this, *FFileService);
}

void TFormMain::btnDiagnosticClick()
{
    ShowDiagnostics(FServices, this, *FFileService);
}

void TFormMain::btnSheetClick()
{
    ShowSheetWindow(FServices, this, *FKeyService, FProfileNumber, FSession.VDriveRoot);
}

void TFormMain::btnHelpClick()
{
    ShowHelp(FServices, this, FSession.AppName, FFileService->KbdFirmware.Text,
             FFileService->LedFirmware.Text);
}

} // namespace quillmap
