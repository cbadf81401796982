// SPDX-License-Identifier: GPL-3.0-or-later
// The macro editor's speed and multiplay rows, and settling edits: commit, Done, Cancel and
// the question before another action leaves the key.
#include "ui/layout/u_macro_editor.h"

#include "formats/u_base_key_service.h"
#include "formats/u_profile_document.h"
#include "session/u_const.h"
#include "ui/common/u_base_form.h"
#include "ui/common/u_services.h"
#include "ui/common/u_user_dialog.h"
#include "ui/widgets/u_slider.h"
#include "ui/widgets/u_ui_colours.h"

#include <QCheckBox>
#include <QLabel>

#include <cmath>

namespace quillmap {

namespace {

// Handles the speed and multiplay rows and decides what becomes of pending macro edits. In the
// rows, moving a slider just redraws the value, while releasing it or clicking its box stores the
// value in the shown macro, where 0 stands for the ticked box. FinishMacroEditing is the gate
// before another action leaves the key: it asks if needed and hands over to AcceptMacro or
// CancelMacro, which the Done and Cancel buttons call directly. Both clear the modified and
// pending marks and end Windows-combination mode before they touch the key, and deselect it last.
constexpr int CapacityButtonWidth = 150;

// Shows a row's value: the letter while the box is ticked (or the slider rests at 0), else the number.
void ShowRowValue(TSlider* slider, const QCheckBox* check, QLabel* label, const QString& letter)
{
    // The label shows the rounded position: 4.6 reads 5, and 0.4 rounds to 0 and shows the letter.
    const int position = int(std::lround(slider->Position()));
    const bool own = position != 0 && !check->isChecked();
    label->setText(own ? QString::number(position) : letter);
    label->setAccessibleName(label->text());
    slider->SetAccentColor(QColor(QString::fromLatin1(own ? ColourHighlight : ColourBackground)));
}

} // namespace

// ---- Playback speed and multiplay

void TMacroEditor::sliderMacroSpeedChange()
{
    // Display only. Nothing is stored while the slider is dragged, so a drag counts as one edit,
    // made on release.
    ShowRowValue(sliderMacroSpeed, chkGlobalSpeed, lblPlaybackSpeed, QStringLiteral("G"));
}

void TMacroEditor::sliderMacroSpeedMouseUp()
{
    TKeyList* macro = Shown();
    // While the controls are being loaded, their changes come from the macro and must not be
    // written back as edits.
    if (FControlsLoading || !macro)
        return;
    const int position = int(std::lround(sliderMacroSpeed->Position()));
    // The slider snaps to the whole number that is stored, so the handle and the macro agree:
    // released at 4.6, both hold 5.
    sliderMacroSpeed->SetPosition(position);
    // Releasing the slider gives the macro a speed of its own, so the global box can't stay
    // ticked. Released at 0, it stores the value that also means global, and the row shows G.
    chkGlobalSpeed->setChecked(false);
    macro->PlaybackSpeed = position;
    MarkModified();
    sliderMacroSpeedChange();
}

void TMacroEditor::chkGlobalSpeedClick()
{
    TKeyList* macro = Shown();
    // Ticking stores 0 but leaves the slider where it is, so with the slider at 5, unticking
    // brings 5 back.
    if (!FControlsLoading && macro) {
        // Unticking takes the slider's value, so the number shown is the speed stored.
        macro->PlaybackSpeed =
            chkGlobalSpeed->isChecked() ? 0 : int(std::lround(sliderMacroSpeed->Position()));
        MarkModified();
    }
    sliderMacroSpeedChange();
}

void TMacroEditor::lblGlobalSpeedClick()
{
    // toggle() emits toggled but not clicked, so a handler that is to see clicks on the label must
    // be connected to toggled.
    chkGlobalSpeed->toggle();
}

void TMacroEditor::sliderMultiplayChange()
{
    ShowRowValue(sliderMultiplay, chkRepeatMultiplay, lblMultiplay, QStringLiteral("R"));
}

void TMacroEditor::sliderMultiplayMouseUp()
{
    TKeyList* macro = Shown();
    if (FControlsLoading || !macro)
        return;
    // Works as the speed row does, with 0 standing for the ticked repeat box and the letter R.
    const int position = int(std::lround(sliderMultiplay->Position()));
    sliderMultiplay->SetPosition(position);
    chkRepeatMultiplay->setChecked(false);
    macro->Multiplay = position;
    MarkModified();
    sliderMultiplayChange();
}

void TMacroEditor::chkRepeatMultiplayClick()
{
    TKeyList* macro = Shown();
    // While loading, the value is redrawn but neither stored nor marked as an edit.
    if (!FControlsLoading && macro) {
        macro->Multiplay =
            chkRepeatMultiplay->isChecked() ? 0 : int(std::lround(sliderMultiplay->Position()));
        MarkModified();
    }
    sliderMultiplayChange();
}

void TMacroEditor::lblRepeatMultiplayClick()
{
    chkRepeatMultiplay->toggle();
}

// ---- Settling

bool TMacroEditor::CommitMacro()
{
    // No key means nothing to settle, which counts as success. The trigger check below runs even
    // for an unmodified macro, and its failure keeps the caller from accepting.
    const TKBKey* key = Key();
    if (!key)
        return true;
    QString title;
    QString message;
    if (!FService.CheckMacroTriggers(key, title, message)) {
        FHost.Services().ShowUserDialog(title, message, DialogKindError);
        return false;
    }
    FHost.MacroInfoChanged();
    if (!FMacroModified)
        return true;
    if (FService.LayoutMacroCount() > MacroCountLimit) {
        // A warning only: saving refuses later.
        TCustomButtons buttons;
        AddDialogButton(buttons, QStringLiteral("OK"), CustomButtonOk, nullptr, CapacityButtonWidth);
        FHost.Services().ShowUserDialog(
            QStringLiteral("Macro Capacity Reached"),
            QStringLiteral("Only %1 macros can be saved to a layout.").arg(MacroCountLimit),
            DialogKindWarning, 0, QString(), buttons, DefaultDialogHeight, 0);
    } else if (FService.LayoutMacroSize() > LayoutMacroUnitLimit) {
        FHost.Services().ShowUserDialog(
            QStringLiteral("Macro Limit Reached"),
            QStringLiteral("You have reached the macro limit for Profile %1. To proceed, please delete "
                           "an unused macro from this layout or create a new layout.")
                .arg(FHost.ProfileNumber()),
            DialogKindError);
        return false;
    }
    return true;
}

bool TMacroEditor::AcceptMacro()
{
    // Both marks are remembered before they are cleared, because a refusal by CommitMacro has to
    // put them back.
    const bool wasModified = FMacroModified;
    const bool wasPending = FSelection.KeyChangePending();
    FSelection.SetKeyChangePending(false);
    FMacroModified = false;
    SetWindowsCombination(false);
    bool result = true;
    if (TKBKey* key = Key()) {
        if (CommitMacro()) {
            FHost.EditedDocument().BeginPendingEdit(TMainTab::Layout);
            // Recording sets HasMacros and clearing leaves it set, so it is worked out again here:
            // a key left with a macro count of 0 no longer counts as having macros.
            key->HasMacros = key->MacroCount() > 0;
            // Without a current layer the step is named after layer 0.
            const int layer = FService.CurrentLayer ? FService.CurrentLayer->LayerIndex : 0;
            TakeLayoutStep(QStringLiteral("Macros of ") + StepKeyName(FService, key) +
                           QStringLiteral(" changed on the ") + StepLayerName(layer) +
                           QStringLiteral(" layer"));
            // Redrawing works on the selected key, so it must come before the key is deselected.
            FSelection.RedrawSelectedKey();
            FSelection.DeselectKey();
        } else {
            // The refused edits stay marked, so a later save, switch or close still asks.
            FMacroModified = wasModified;
            FSelection.SetKeyChangePending(wasPending);
            result = false;
        }
    }
    FHost.MacroInfoChanged();
    return result;
}

bool TMacroEditor::RestoreMacroSnapshot(TKBKey* key)
{
    // The snapshot goes back only onto the key it was taken from; otherwise one key would receive
    // another key's macros. On false the key is unchanged.
    if (!key || key != FBackupKey || !FService.MacroBackup)
        return false;
    FService.RestoreMacros(key);
    return true;
}

void TMacroEditor::CancelMacro()
{
    FMacroModified = false;
    FSelection.SetKeyChangePending(false);
    SetWindowsCombination(false);
    if (TKBKey* key = Key()) {
        // Restoring comes before the count below, which has to be taken from the restored macros.
        RestoreMacroSnapshot(key);
        key->HasMacros = key->MacroCount() > 0;
        FSelection.RedrawSelectedKey();
        FSelection.DeselectKey();
    }
    FHost.MacroInfoChanged();
}

void TMacroEditor::btnDoneMacroClick()
{
    AcceptMacro();
}

void TMacroEditor::btnCancelMacroClick()
{
    CancelMacro();
}

int TMacroEditor::AskToApplyChanges()
{
    // The remainder strips the bonus that a ticked dialog box adds, so the answer can be compared
    // directly with ModalResultYes and ModalResultNo.
    return FHost.Services().ShowUserDialog(
               QStringLiteral("Apply changes"),
               QStringLiteral("This macro has been modified, do you want to apply these changes?"),
               DialogKindQuestion, 0, QString(), TCustomButtons(), DefaultDialogHeight,
               DialogButtonYes | DialogButtonNo | DialogButtonCancel) %
           DialogCheckedBonus;
}

// True lets the caller go on, false means it must stay on this key.
bool TMacroEditor::FinishMacroEditing(bool allowApply)
{
    if (Key() && FMacroModified) {
        // The caller does not permit applying here, so the user is told to finish first and the
        // edits stay as they are.
        if (!allowApply) {
            FHost.Services().ShowUserDialog(QStringLiteral("Macro"),
                                            QStringLiteral("You must finish editing macro before proceeding"),
                                            DialogKindWarning);
            return false;
        }
        // Yes goes on only if AcceptMacro succeeds, and No discards the edits and goes on. Any
        // other answer, such as Cancel, stops the caller and keeps the edits pending.
        const int answer = AskToApplyChanges();
        if (answer == ModalResultYes)
            return AcceptMacro();
        if (answer == ModalResultNo) {
            CancelMacro();
            return true;
        }
        return false;
    }
    // Reached when the macro has no edits; a pending remap or tap-and-hold change is then
    // confirmed without a question, and its result decides.
    if (Key() && FSelection.KeyChangePending())
        return FSelection.AcceptKeyChange();
    return true;
}

} // namespace quillmap
