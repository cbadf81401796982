// SPDX-License-Identifier: GPL-3.0-or-later
// The profile's history in the main window: Undo, Redo and Revert to saved, their buttons beside
// Save As and the shortcuts Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y and Ctrl+S.
#include "ui/main/u_form_main.h"

#include "formats/u_base_key_service.h"
#include "formats/u_profile_document.h"
#include "session/u_file_service.h"
#include "session/u_messages.h"
#include "session/u_session.h"
#include "ui/common/u_key_hook.h"
#include "ui/common/u_main_pictures.h"
#include "ui/common/u_services.h"
#include "ui/layout/u_layout_editor.h"
#include "ui/lighting/u_effect_editor.h"
#include "ui/lighting/u_preview_player.h"
#include "ui/widgets/u_picture_button.h"

namespace quillmap {

namespace {

constexpr int HistoryButtonSize = 46;
constexpr int KeyCodeS = 83;
constexpr int KeyCodeY = 89;
constexpr int KeyCodeZ = 90;

bool Held(const TBaseKeyService& service, std::initializer_list<int> codes)
{
    for (int i = 0; i < service.HeldModifiers.Count(); ++i)
        for (const int code : codes)
            if (service.HeldModifiers.Items(i)->Code == code)
                return true;
    return false;
}

void ShowStep(TPictureButton* button, const QString& action, const QString& step)
{
    button->setEnabled(!step.isEmpty());
    const QString text = step.isEmpty() ? action : action + QStringLiteral(": ") + step;
    button->setToolTip(text);
    button->setAccessibleDescription(text);
}

} // namespace

void TFormMain::BuildHistoryButtons()
{
    imgListHistory = MakeIconList(
        {QStringLiteral("icon_undo.svg"), QStringLiteral("icon_redo.svg"), QStringLiteral("icon_revert.svg")},
        QSize(HistoryButtonSize, HistoryButtonSize));
    int x = btnSaveAs->x() + btnSaveAs->width() + 18;
    int k = 0;
    for (TPictureButton** button : {&btnUndo, &btnRedo, &btnRevert}) {
        static const char* const names[] = {"btnUndo", "btnRedo", "btnRevert"};
        static const char* const hints[] = {"Undo", "Redo", "Revert to saved"};
        *button = new TPictureButton(this);
        (*button)->setObjectName(QString::fromLatin1(names[k]));
        (*button)->SetHint(QString::fromLatin1(hints[k]));
        (*button)->setFixedSize(HistoryButtonSize, HistoryButtonSize);
        (*button)->setCursor(Qt::PointingHandCursor);
        (*button)->move(x, btnSaveAs->y());
        HoveredObjs << THoveredObj{*button, 2 * k, 2 * k + 1, &imgListHistory};
        x += HistoryButtonSize + 6;
        ++k;
    }
    connect(btnUndo, &TPictureButton::clicked, this, &TFormMain::btnUndoClick);
    connect(btnRedo, &TPictureButton::clicked, this, &TFormMain::btnRedoClick);
    connect(btnRevert, &TPictureButton::clicked, this, &TFormMain::btnRevertClick);

    connect(FDocument, &TProfileDocument::FlagsChanged, this, &TFormMain::ShowUnsavedMark);
    connect(FDocument, &TProfileDocument::HistoryChanged, this, &TFormMain::UpdateHistoryButtons);
    connect(FDocument, &TProfileDocument::Restored, this, &TFormMain::ShowRestoredStep);
    UpdateHistoryButtons();
}

void TFormMain::UpdateHistoryButtons()
{
    ShowStep(btnUndo, QStringLiteral("Undo"), FDocument->UndoName());
    ShowStep(btnRedo, QStringLiteral("Redo"), FDocument->RedoName());
}

void TFormMain::btnUndoClick()
{
    // A pending change of the selected key is what Undo takes back first: No discards it, which is
    // the undo; Yes applies it as a step, and the Undo stops there, leaving the step the user just
    // chose to keep.
    if (FLayoutEditor->SettlePendingChange() == TLayoutEditor::TPendingOutcome::None)
        FDocument->Undo();
}

void TFormMain::btnRedoClick()
{
    // Applied edits are a new step, after which nothing is left to redo.
    const TLayoutEditor::TPendingOutcome outcome = FLayoutEditor->SettlePendingChange();
    if (outcome == TLayoutEditor::TPendingOutcome::None ||
        outcome == TLayoutEditor::TPendingOutcome::Discarded)
        FDocument->Redo();
}

void TFormMain::ShowRestoredStep(TMainTab tab, int layer)
{
    // The step may have changed the other tab or layer: the user sees what came back.
    if (tab != FCurrentTab)
        SwitchTab(tab);
    SelectLayer(layer);
    if (FCurrentTab == TMainTab::Lighting) {
        RefreshLightingEditor();
        FLightingEditor->Player()->RefreshLightingKeys(false, true);
    }
    UpdateMacroInfo();
}

void TFormMain::btnRevertClick()
{
    if (FSession.DemoMode)
        return;
    const int answer = FServices.ShowUserDialog(
        QStringLiteral("Revert to saved"),
        QStringLiteral("Do you want to discard the changes to Profile %1 and read it again from the "
                       "v-Drive?\nRevert can be undone.")
            .arg(FProfileNumber),
        DialogKindQuestion, 0, QString(), {}, DefaultDialogHeight, DialogButtonYes | DialogButtonNo);
    if (answer % DialogCheckedBonus != ModalResultYes)
        return;
    if (!CheckVDrive() && !ShowKeyboardMissing(false))
        return;
    // Both files are read before anything changes, so a failed read leaves the profile as it was.
    QStringList layout;
    QStringList lighting;
    QString error;
    {
        // One dialog says what failed; the file service's own would repeat it.
        const TErrorMessagesMuted muted(FSession);
        error = FFileService->LoadFile(FLayoutFilePath, layout);
        if (error.isEmpty())
            error = FFileService->LoadFile(FLightingFilePath, lighting);
    }
    if (!error.isEmpty()) {
        FServices.ShowUserDialog(QStringLiteral("Revert to saved"), error, DialogKindError);
        return;
    }
    FLayoutEditor->CancelMacroEditing();
    if (FLayoutEditor->KeySelected())
        FLayoutEditor->btnCancelClick();
    const TMainTab tab = FCurrentTab;
    LoadLayoutFile(FLayoutFilePath, &layout);
    LoadLightingFile(FLightingFilePath, &lighting);
    FDocument->TakeStep(QStringLiteral("Revert to saved"), tab, 0);
    FDocument->MarkSaved();
    ShowRestoredStep(tab, 0);
}

bool TFormMain::HandleShortcutKey(int code)
{
    if (code != KeyCodeZ && code != KeyCodeY && code != KeyCodeS)
        return false;
    // With a key selected (and so with macro edits open) the keys belong to key capture.
    if (!isActiveWindow() || FLayoutEditor->KeySelected())
        return false;
    const TBaseKeyService& service = *FKeyService;
    if (!Held(service, {17, 162, 163}) || Held(service, {18, 164, 165, 91, 92}))
        return false;
    const bool shift = Held(service, {16, 160, 161});
    bool taken = true;
    if (code == KeyCodeZ && !shift)
        btnUndoClick();
    else if ((code == KeyCodeZ && shift) || (code == KeyCodeY && !shift))
        btnRedoClick();
    else if (code == KeyCodeS && !shift && btnSave->isEnabled())
        btnSaveClick();
    else
        taken = false;
    // Reading the profile back empties the held set while the user still holds Ctrl for the next
    // Z. The hook knows which are still down: a dialog the action opened may have taken their
    // releases, and putting back what was held before it would leave Ctrl held for good.
    FKeyboardHook->RestoreHeldModifiers();
    return taken;
}

} // namespace quillmap
