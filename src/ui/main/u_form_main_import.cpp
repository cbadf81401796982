// SPDX-License-Identifier: GPL-3.0-or-later
// Import, export and Reset All of the main window.
#include "ui/main/u_form_main.h"

#include "formats/u_base_key_service.h"
#include "formats/u_profile_document.h"
#include "session/u_const.h"
#include "session/u_file_service.h"
#include "ui/common/u_key_hook.h"
#include "ui/common/u_services.h"
#include "ui/layout/u_layout_editor.h"
#include "ui/main/u_form_export.h"

#include <QFileInfo>

namespace quillmap {

// Loads a text file the user picks into the open profile, opens the export window, and resets the
// layout or the lighting, whichever tab is current. Import and Reset All follow the same order:
// every question or check that can end the action comes first, then the change through the key
// service, then FDocument->TakeStep, which records the finished state as one undo step. Both
// change only the profile in memory; its files stay as they are until a save.
void TFormMain::btnImportClick()
{
    const QString name =
        FServices.AskOpenFile(this, QStringLiteral("Import"), QStringLiteral("Text files (*.txt)"));
    if (name.isEmpty())
        return;
    const QString title = QStringLiteral("Import File");
    // The size in KB is a fraction: 51201 bytes are already over 50 KB.
    if (QFileInfo(name).size() > ImportSizeLimit) {
        FServices.ShowUserDialog(
            title, QStringLiteral("File size must not exceed %1 KB").arg(ImportSizeLimit / 1024),
            DialogKindError);
        return;
    }
    QStringList lines;
    // Read once here: the same lines go to both recognisers and then to the loader. A file that
    // cannot be read or is not recognised leaves the profile untouched.
    const QString error = FFileService->LoadFile(name, lines);
    if (!error.isEmpty()) {
        FServices.ShowUserDialog(title, error, DialogKindError);
        return;
    }
    // Lighting first: a file both readers accept is a lighting file.
    if (TBaseKeyService::IsLightingText(lines)) {
        // Because the lines are passed in, the loader does not read the file again and uses the
        // name only for its notice about skipped lines.
        LoadLightingFile(name, &lines);
        FDocument->TakeStep(QStringLiteral("Lighting imported"), TMainTab::Lighting,
                            ShownLayerIndex(*FKeyService));
        if (FCurrentTab != TMainTab::Lighting)
            SwitchTab(TMainTab::Lighting);
    } else if (FKeyService->IsLayoutText(lines)) {
        LoadLayoutFile(name, &lines);
        // Layer 0 matches what is shown, as LoadLayoutFile ends by selecting that layer.
        FDocument->TakeStep(QStringLiteral("Layout imported"), TMainTab::Layout, 0);
        if (FCurrentTab != TMainTab::Layout)
            SwitchTab(TMainTab::Layout);
    } else {
        FServices.ShowUserDialog(title, QStringLiteral("File not recognized"), DialogKindError);
    }
}

void TFormMain::btnExportClick()
{
    // Lives to the end of the function, so the key hook stays suspended until RunWindow has
    // returned.
    const TKeyHookSuspension suspension;
    TFormExport form(FServices, *FKeyService, *FFileService, FLayoutFilePath, FLightingFilePath, this);
    FServices.RunWindow(form);
}

void TFormMain::btnResetAllClick()
{
    if (FCurrentTab == TMainTab::Layout) {
        const int answer = FServices.ShowUserDialog(
            QStringLiteral("Reset layout"),
            QStringLiteral("Do you want to reset the current Layout?\nAll remapped keys "
                           "and stored macros in both layers will be lost."),
            DialogKindQuestion, 0, QString(), {}, DefaultDialogHeight, DialogButtonYes | DialogButtonNo);
        if (answer != ModalResultYes)
            return;
        // A macro still being edited is dropped, not applied as on a tab switch, since the
        // assignments it belongs to are about to be cleared.
        FLayoutEditor->CancelMacroEditing();
        FKeyService->ClearAssignments();
        RedrawKeyboard();
        UpdateMacroInfo();
        const TKBLayer* shown = FKeyService->CurrentLayer;
        FDocument->TakeStep(QStringLiteral("Reset All"), TMainTab::Layout, shown ? shown->LayerIndex : 0);
        return;
    }
    const int effect = FKeyService->Effect();
    if (!IsKeyColourEffect(effect))
        return;
    const QString text = effect == LightingEffect::Marlowind
                             ? QStringLiteral("Do you want to erase color assignments for each key")
                             : QStringLiteral("Do you want to reset the current Lighting profile?\nAll "
                                              "assigned colors will be lost.");
    const int answer =
        FServices.ShowUserDialog(QStringLiteral("Reset Lighting"), text, DialogKindQuestion, 0, QString(), {},
                                 DefaultDialogHeight, DialogButtonYes | DialogButtonNo);
    if (answer != ModalResultYes)
        return;
    const TKBLayer* layer = FKeyService->CurrentLayer;
    // Nothing is redrawn here: the second click handler, connected in WatchLightingTab, refreshes
    // the lighting keys after this one.
    FKeyService->SetAllKeyColours(NoColour, layer ? layer->LayerIndex : 0);
    FDocument->TakeStep(QStringLiteral("Reset All"), TMainTab::Lighting, layer ? layer->LayerIndex : 0);
}

} // namespace quillmap
