// SPDX-License-Identifier: GPL-3.0-or-later
// Key selection, remapping by captured keys, Done, Cancel, Reset Key and the layer switch.
#include "ui/layout/u_layout_editor.h"

#include "formats/u_base_key_service.h"
#include "formats/u_profile_document.h"
#include "model/u_key_text.h"
#include "session/u_const.h"
#include "session/u_file_service.h"
#include "ui/common/u_base_form.h"
#include "ui/common/u_keyboard_picture.h"
#include "ui/common/u_services.h"
#include "ui/common/u_user_dialog.h"
#include "ui/layout/u_action_panel.h"
#include "ui/layout/u_form_tapandhold.h"
#include "ui/layout/u_key_box_hint.h"
#include "ui/layout/u_macro_editor.h"
#include "ui/widgets/u_label_box.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/widgets/u_toggle_switch.h"
#include "ui/widgets/u_ui_colours.h"
#include "ui/widgets/u_window_scale.h"

#include <QMouseEvent>
#include <QSignalBlocker>

namespace quillmap {

namespace {

// Tracks one selected key and the change pending on it. A click on a box reaches SelectKey, which
// has the service back up the key's assignment; captured keys and tap-and-hold actions are then
// written straight into the live key and drawn. AcceptKeyChange turns the result into a step of
// the edited document, while btnCancelClick writes the backups back. Box and key pointers are set
// and cleared together. Deselect and RedrawKeyboard forget a pending change without undoing it, so
// FinishMacroEditing, AcceptKeyChange or btnCancelClick has to settle it first.
constexpr int DefaultCaptionSize = 10;
// The catalogue's pictographs carry size 4, too small to read on screen: they fill half the box.
constexpr int PictographCaptionSize = 4;
const QString CaptionFont = QStringLiteral("Arial Narrow");
const QString SymbolFont = QStringLiteral("Cambria Math");
const QString KeyBoxHint = QStringLiteral("Select a key to begin programming");

} // namespace

// The controls in places are used without null checks, and the key box vector must be full by now:
// boxes are connected once, here, so one added later would not answer clicks.
TLayoutEditor::TLayoutEditor(TLayoutEditorHost& host, const TLayoutEditorPlaces& places,
                             TBaseKeyService& service, TFileService& files)
    : QObject(places.Window)
    , FHost(host)
    , FPlaces(places)
    , FService(service)
    , FFiles(files)
{
    FActionPanel = new TActionPanel(FPlaces.ActionParent);
    FActionPanel->setGeometry(FPlaces.ActionParent->rect());
    // The panel has one signal for the label and the rest of an entry; onLabel tells which of them
    // the pointer is over and so picks the handler.
    connect(FActionPanel, &TActionPanel::Entered, this, [this](TMenuAction* action, bool onLabel) {
        onLabel ? lblActionMouseEnter(action) : MenuActionMouseEnter(action);
    });
    connect(FActionPanel, &TActionPanel::Left, this, [this](TMenuAction* action, bool onLabel) {
        onLabel ? lblActionMouseLeave(action) : MenuActionMouseLeave(action);
    });
    connect(FActionPanel, &TActionPanel::Clicked, this, &TLayoutEditor::MenuLabelClick);

    // Preparing the key boxes: no look of their own until a layer is drawn into them.
    for (TLabelBox* box : *FPlaces.KeyBoxes) {
        box->SetBackColor(NoColour);
        box->SetBorderStyle(TLabelBox::TBorderStyle::None);
        box->clear();
        box->setToolTip(KeyBoxHint);
        box->setAccessibleName(KeyBoxHint);
        connect(box, &TLabelBox::Clicked, this, [this, box] { SelectKey(box); });
    }
    FPlaces.Done->setAccessibleName(QStringLiteral("Accept current changes"));
    FPlaces.Cancel->setAccessibleName(QStringLiteral("Cancel current changes"));
    FPlaces.ResetKey->setAccessibleName(QStringLiteral("Reset current key to default value"));
    connect(FPlaces.Done, &TPictureButton::clicked, this, &TLayoutEditor::btnDoneClick);
    connect(FPlaces.Cancel, &TPictureButton::clicked, this, &TLayoutEditor::btnCancelClick);
    connect(FPlaces.ResetKey, &TPictureButton::clicked, this, &TLayoutEditor::btnResetKeyClick);
    connect(FPlaces.LayerSwitch, &TToggleSwitch::toggled, this, &TLayoutEditor::swLayerSwitchClick);
    FPlaces.KeyboardLayout->installEventFilter(this);
    // The default receiver of captured keys for the tap-and-hold dialog; SetTapHoldInput can put
    // another in its place.
    FTapHoldInput = &TapAndHoldDialogInput;
    // Nothing is selected yet, so Done, Cancel and Reset Key start disabled.
    UpdateSelectionControls();
    UpdateActionLabels();
}

TLayoutEditor::~TLayoutEditor() = default;

const QVector<TLabelBox*>& TLayoutEditor::KeyBoxes() const
{
    return *FPlaces.KeyBoxes;
}

bool TLayoutEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Told by name: while the window is destroyed it still sends events here, and its fields are gone.
    if (watched->objectName() == u"imgKeyboardLayout" && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        imgKeyboardLayoutClick();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// On the Layout tab the key's legend, macro border and tooltip are worked out afresh; on another
// tab the box keeps its text and colour and just its font is settled. A null key or box is
// ignored, which lets callers pass the selection without checking that there is one.
void TLayoutEditor::DrawKeyBox(const TKBKey* key, TLabelBox* box, bool noRepaint, bool ignoreSelection)
{
    if (!key || !box)
        return;
    QString caption = box->text();
    int size = 0;
    QString face;
    QColor fontColour = box->palette().color(QPalette::WindowText);
    if (FHost.ShownTab() == TMainTab::Layout) {
        // The border goes back to plain first, so a selection ring or macro border from the last
        // drawing does not linger.
        box->SetBackColor(NoColour);
        box->SetBorderWidth(1);
        box->SetBorderStyle(TLabelBox::TBorderStyle::None);
        fontColour = Qt::white;
        const TKeyLegend legend = KeyLegend(*key);
        caption = legend.Text;
        size = legend.FontSize;
        face = legend.FontName;
        if (legend.Kind != TKeyLegend::TKind::Own)
            fontColour = QColor(ColourHighlight);
        if (key->HasMacros) {
            box->SetBorderColor(QColor(ColourHighlight));
            box->SetBorderStyle(TLabelBox::TBorderStyle::Single);
            // One macro keeps the border width of 1 set above, two or more widen it to 3.
            if (key->MacroCount() > 1)
                box->SetBorderWidth(3);
        }
        box->SetMacroMark(key->HasMacros ? key->MacroCount() : 0);
        const QString hint = KeyBoxTooltip(FService, *key);
        if (box->toolTip() != hint) {
            box->setToolTip(hint);
            box->setAccessibleDescription(hint);
        }
    } else {
        size = DesignFont(box).pointSize();
        face = box->font().family();
    }
    // Comes after the macro border, so a selected key with macros shows white in place of the
    // highlight colour but keeps its width of 3.
    if (box == FSelectedBox && !ignoreSelection) {
        box->SetBorderColor(Qt::white);
        box->SetBorderStyle(TLabelBox::TBorderStyle::Single);
    }
    // Sizes are the design's; the window's scale is applied to them when the font is set.
    const QFont current = DesignFont(box);
    QFont font = current;
    font.setFamily(face.isEmpty() ? CaptionFont : face);
    // Pictographs are sized in pixels from the box: a design height of 40 gives 20, and a height
    // of 12 gives 8, the floor. Other captions use points, with 10 where the legend names no size.
    if (size == PictographCaptionSize)
        font.setPixelSize(qMax(8, DesignGeometry(box).height() / 2));
    else
        font.setPointSize(size > 0 ? size : DefaultCaptionSize);
    // The whole caption is bold unless it uses the symbol font.
    font.setBold(font.family() != SymbolFont);
    // Redrawing the keyboard touches 95 boxes: only what changed is set, each set costs a relayout.
    if (font != current)
        box->setFont(font);
    if (box->palette().color(QPalette::WindowText) != fontColour) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::WindowText, fontColour);
        box->setPalette(palette);
    }
    if (box->text() != caption)
        box->setText(caption);
    // A caption on two lines is read out as one, so a break between two words becomes a space. A
    // caption of blanks alone falls back to the hint, which leaves no box without a name.
    QString name = QString(caption).replace(u'\n', u' ').trimmed();
    if (name.isEmpty())
        name = KeyBoxHint;
    if (box->accessibleName() != name)
        box->setAccessibleName(name);
    if (!noRepaint)
        box->repaint();
}

TLabelBox* TLayoutEditor::FindKeyBox(int position) const
{
    // A box's Index is the position of its key, the same number KeyAtPosition takes; a position
    // without a box gives null.
    for (TLabelBox* box : *FPlaces.KeyBoxes)
        if (box->Index() == position)
            return box;
    return nullptr;
}

void TLayoutEditor::RedrawKeyboard()
{
    // FSelectedKey may belong to the layer just left, so the selection goes before anything is
    // drawn. The other layer's backup goes too, after which Cancel could not put that key back;
    // SelectLayer therefore settles pending changes before it calls this.
    FSelectedBox = nullptr;
    FSelectedKey = nullptr;
    FKeyChangePending = false;
    FOtherLayerKey = nullptr;
    FOtherLayerBackup.reset();
    const TKBLayer* layer = FService.CurrentLayer;
    for (TLabelBox* box : *FPlaces.KeyBoxes) {
        if (const TKBKey* key = FService.KeyAtPosition(layer, box->Index())) {
            // Repainting is held back for the single boxes, so that a full redraw does not force a
            // synchronous paint per key.
            DrawKeyBox(key, box, true, false);
        } else {
            // The shown layer has no key at this position, so the caption left from another layer
            // is removed.
            box->clear();
            box->setAccessibleName(KeyBoxHint);
        }
    }
    FPlaces.KeyboardPicture->update();
    UpdateSelectionControls();
    UpdateActionLabels();
    // Told last, when the selection it asks for through TMacroKeySelection is already the new one.
    if (FMacroEditor)
        FMacroEditor->KeySelectionChanged();
}

void TLayoutEditor::SelectLayer(int layer)
{
    // A refusal turns the switch back: going from layer 0 to 1, the current index 0 replaces the
    // asked-for 1, and the code below checks the switch again.
    if (!FSettingLayerSwitch && !FinishMacroEditing(true)) {
        // The layer stays, and so does the switch's picture of it.
        const TKBLayer* current = FService.CurrentLayer;
        layer = current ? current->LayerIndex : 0;
    } else {
        // Set before RedrawKeyboard, which takes its keys from CurrentLayer.
        FService.CurrentLayer = FService.LayerByIndex(layer);
        if (FHost.ShownTab() == TMainTab::Layout)
            RedrawKeyboard();
        emit LayerSelected(layer);
    }
    FSettingLayerSwitch = true;
    {
        // setChecked would emit toggled and come back here through swLayerSwitchClick, so the
        // switch's signals are blocked while it follows the layer.
        const QSignalBlocker blocker(FPlaces.LayerSwitch);
        FPlaces.LayerSwitch->setChecked(layer == 0);
    }
    FSettingLayerSwitch = false;
}

void TLayoutEditor::swLayerSwitchClick(bool checked)
{
    // A checked switch stands for layer 0, an unchecked one for layer 1, matching what SelectLayer
    // shows on it.
    SelectLayer(checked ? 0 : 1);
}

void TLayoutEditor::Deselect()
{
    // Kept aside because the fields are cleared before the box is drawn: the box must lose its
    // ring, and DrawKeyBox still needs to know which box and key that was.
    TLabelBox* box = FSelectedBox;
    const TKBKey* key = FSelectedKey;
    FSelectedBox = nullptr;
    FSelectedKey = nullptr;
    FKeyChangePending = false;
    SetMacroModified(false);
    FOtherLayerKey = nullptr;
    FOtherLayerBackup.reset();
    DrawKeyBox(key, box, false, true);
    UpdateSelectionControls();
    UpdateActionLabels();
    if (FMacroEditor)
        FMacroEditor->KeySelectionChanged();
}

void TLayoutEditor::UpdateSelectionControls()
{
    const bool selected = KeySelected();
    FPlaces.Done->setEnabled(selected);
    FPlaces.Cancel->setEnabled(selected);
    FPlaces.ResetKey->setEnabled(selected);
}

// Null leaves the key, and so does a click on the box already selected. If pending edits cannot be
// settled, the old selection stays and the click has no effect.
void TLayoutEditor::SelectKey(TLabelBox* box)
{
    if (!FinishMacroEditing(true))
        return;
    // Read after settling on purpose-built terms: AcceptKeyChange deselects, so once it has run,
    // previous is null and a click on the same box selects the key afresh instead of leaving it.
    TLabelBox* previous = FSelectedBox;
    Deselect();
    if (box && box != previous && FHost.ShownTab() == TMainTab::Layout) {
        TKBKey* key = FService.KeyAtPosition(FService.CurrentLayer, box->Index());
        if (key && key->Programmable) {
            FSelectedKey = key;
            FSelectedBox = box;
            // Taken before any edit can reach the key: btnCancelClick restores this state and
            // AcceptKeyChange passes it on to name the step.
            FService.BackupAssignment(key);
        } else if (key) {
            FHost.Services().ShowUserDialog(QStringLiteral("Select key"),
                                            QStringLiteral("You cannot edit this key"),
                                            DialogKindInformation);
        }
    }
    UpdateSelectionControls();
    DrawKeyBox(FSelectedKey, FSelectedBox, false, false);
    UpdateActionLabels();
    if (FMacroEditor)
        FMacroEditor->KeySelectionChanged();
}

bool TLayoutEditor::LayoutTabShown() const
{
    return FHost.ShownTab() == TMainTab::Layout;
}

void TLayoutEditor::RedrawSelectedKey()
{
    DrawKeyBox(FSelectedKey, FSelectedBox, false, false);
}

void TLayoutEditor::DeselectKey()
{
    // Going through SelectKey rather than Deselect settles pending edits first, so the key can
    // still be selected afterwards if that was refused.
    if (KeySelected())
        SelectKey(nullptr);
}

void TLayoutEditor::imgKeyboardLayoutClick()
{
    if (KeySelected())
        SelectKey(nullptr);
}

void TLayoutEditor::DispatchCapturedKey(int code, const QString& modifierState)
{
    // The tap-and-hold dialog has first call on the key; true means it took it. Otherwise the key
    // goes to an open macro editor or remaps the selected key on this layer alone.
    if (FTapHoldInput && FTapHoldInput(code))
        return;
    HandleCapturedKey(code, modifierState, MacroEditorOpen(), false);
}

void TLayoutEditor::RemapLayerKey(TKBKey* key, int code)
{
    FService.RemapKey(key, code);
    // Only the tap-and-hold line of a key is written, so a remap would be lost on saving.
    if (key->IsRemapped && key->HasTapHold) {
        key->TapKey.reset();
        key->HoldKey.reset();
        key->HasTapHold = false;
    }
}

void TLayoutEditor::HandleCapturedKey(int code, const QString& modifierState, bool toMacro, bool bothLayers)
{
    Q_UNUSED(modifierState); // a remap takes the key alone
    if (FHost.ShownTab() != TMainTab::Layout || !KeySelected())
        return;
    // An open macro editor takes the key before the remap rules below are looked at, so codes the
    // catalogue lacks reach it as well.
    if (toMacro && MacroEditorOpen()) {
        FMacroEditor->HandleCapturedKey(code, modifierState);
        return;
    }
    // Unfinished macro edits block a remap, and a code missing from the catalogue is dropped.
    if (MacroModified() || !FService.CatalogueKey(code))
        return;
    // Compared with what the key does now: on a key A remapped to B, capturing B changes nothing
    // and marks nothing pending, while capturing A goes on.
    const TKey* current =
        FSelectedKey->IsRemapped ? FSelectedKey->RemapKey.get() : FSelectedKey->DefaultKey.get();
    if (current && current->Code == code)
        return;
    FKeyChangePending = true;
    // The document learns that an edit is open; AcceptKeyChange later makes it a step and
    // btnCancelClick discards it.
    FHost.EditedDocument().BeginPendingEdit(TMainTab::Layout);
    RemapLayerKey(FSelectedKey, code);
    if (bothLayers) {
        const TKBLayer* current = FService.CurrentLayer;
        // Layer 1 pairs with 0, and layer 0 with 1.
        const int otherIndex = current && current->LayerIndex == 1 ? 0 : 1;
        if (TKBKey* other =
                FService.KeyAtPosition(FService.LayerByIndex(otherIndex), FSelectedKey->Position)) {
            // Cancel puts the other layer's key back too.
            if (!FOtherLayerBackup || FOtherLayerKey != other) {
                // Saved at the first remap only: if the key goes from A to B and then to C, the
                // backup still holds A, which is what Cancel has to bring back.
                FOtherLayerBackup = std::make_unique<TKBKey>();
                TKBKey::Assign(FOtherLayerBackup.get(), other, 0);
                FOtherLayerKey = other;
            }
            RemapLayerKey(other, code);
        }
    }
    DrawKeyBox(FSelectedKey, FSelectedBox, false, false);
}

// False means that nothing was selected or that the macro editor refused to commit; the key then
// stays selected with its change still pending.
bool TLayoutEditor::AcceptKeyChange()
{
    if (!KeySelected())
        return false;
    TKBKey* key = FSelectedKey;
    // Duplicate co-triggers and the layout's macro limits are checked before anything is kept.
    if (FMacroEditor && !FMacroEditor->CommitMacro())
        return false;
    FKeyChangePending = false;
    SetMacroModified(false);
    // Macros may have been added or emptied while the key was selected, so the flag is worked out
    // anew from the count.
    key->HasMacros = key->MacroCount() > 0;
    // The backup made on selection goes into the step's name next to the present key, so this has
    // to happen before another key is selected and backed up.
    FHost.EditedDocument().TakeStep(
        KeyStepName(FService, key, FService.AssignmentBackup.get(), ShownLayerIndex(FService)),
        TMainTab::Layout, ShownLayerIndex(FService));
    Deselect();
    FHost.MacroInfoChanged();
    return true;
}

TLayoutEditor::TPendingOutcome TLayoutEditor::SettlePendingChange()
{
    if (!KeySelected())
        return TPendingOutcome::None;
    // A key that was just selected has nothing to ask about; Cancel's path deselects it.
    if (!MacroModified() && !FKeyChangePending) {
        btnCancelClick();
        return TPendingOutcome::None;
    }
    // Macro edits are asked about in the macro editor's words; a preset marks them without one.
    const bool macro = MacroModified() && FMacroEditor;
    // The remainder strips what a ticked box adds to the answer, leaving the plain button code for
    // the comparisons below.
    const int answer =
        macro ? FMacroEditor->AskToApplyChanges()
              : FHost.Services().ShowUserDialog(
                    QStringLiteral("Apply changes"),
                    QStringLiteral("This key has been modified, do you want to apply these changes?"),
                    DialogKindQuestion, 0, QString(), TCustomButtons(), DefaultDialogHeight,
                    DialogButtonYes | DialogButtonNo | DialogButtonCancel) %
                    DialogCheckedBonus;
    if (answer == ModalResultYes) {
        // Either way of applying can be refused, for instance by CommitMacro, and the change then
        // counts as kept.
        const bool applied = macro ? FMacroEditor->AcceptMacro() : AcceptKeyChange();
        return applied ? TPendingOutcome::Applied : TPendingOutcome::Kept;
    }
    if (answer == ModalResultNo) {
        // The whole pending change goes, the key's remap with its macros.
        btnCancelClick();
        return TPendingOutcome::Discarded;
    }
    return TPendingOutcome::Kept;
}

void TLayoutEditor::btnDoneClick()
{
    AcceptKeyChange();
}

void TLayoutEditor::btnCancelClick()
{
    if (!KeySelected())
        return;
    FKeyChangePending = false;
    SetMacroModified(false);
    // The restores need FSelectedKey and the other layer's backup, both of which Deselect clears,
    // so they have to run before it.
    if (FMacroEditor)
        FMacroEditor->RestoreMacroSnapshot(FSelectedKey);
    FService.RestoreAssignment(FSelectedKey);
    // Set only when a remap went to both layers; otherwise the other layer has nothing to put
    // back.
    if (FOtherLayerKey && FOtherLayerBackup)
        TKBKey::Assign(FOtherLayerKey, FOtherLayerBackup.get(), 1);
    Deselect();
    FHost.EditedDocument().DiscardPending();
    FHost.MacroInfoChanged();
}

void TLayoutEditor::btnResetKeyClick()
{
    if (!KeySelected()) {
        FHost.Services().ShowUserDialog(QStringLiteral("Reset key"),
                                        QStringLiteral("You must select a key to reset"), DialogKindWarning);
        return;
    }
    TKBKey* key = FSelectedKey;
    // With the message switched off in the settings the reset goes ahead without a question.
    bool yes = FFiles.HideResetKeyMsg;
    if (!yes) {
        const int result = FHost.Services().ShowUserDialog(
            QStringLiteral("Reset current key"),
            QStringLiteral("Do you want to reset the current Key?\nThe remapped key action and any stored "
                           "macros will be lost."),
            DialogKindQuestion, 0, QString::fromLatin1(HideNotificationText), {}, DefaultDialogHeight,
            DialogButtonYes | DialogButtonNo);
        // A ticked box adds DialogCheckedBonus to the button's code: the remainder gives the
        // button, and the comparison below tells whether the box was ticked.
        yes = result % DialogCheckedBonus == ModalResultYes;
        if (result >= DialogCheckedBonus) {
            FFiles.HideResetKeyMsg = true;
            FFiles.SaveAppSettings();
        }
    }
    // Only Yes touches the key: No leaves it and its pending edits as they were.
    if (yes && KeySelected() && FSelectedKey == key) {
        CancelMacroEditing();
        // The key is cleared before the step is taken, so the step covers the reset, and Deselect
        // then redraws the box with its default legend.
        key->ClearAssignment();
        FHost.EditedDocument().TakeStep(StepKeyName(FService, key) + QStringLiteral(" reset on the ") +
                                            StepLayerName(ShownLayerIndex(FService)) +
                                            QStringLiteral(" layer"),
                                        TMainTab::Layout, ShownLayerIndex(FService));
        Deselect();
    }
    FHost.MacroInfoChanged();
}

// True lets the caller go on; on false SelectKey and SelectLayer stop where they are.
bool TLayoutEditor::FinishMacroEditing(bool allowApply)
{
    if (FMacroEditor)
        return FMacroEditor->FinishMacroEditing(allowApply);
    // Before the macro editor is first built a pending remap is settled all the same, so a save
    // never writes a change that is no step.
    if (KeySelected() && FKeyChangePending)
        return AcceptKeyChange();
    return true;
}

void TLayoutEditor::CancelMacroEditing()
{
    // Clears just the mark of unsaved macro edits; the macros themselves are not put back here.
    SetMacroModified(false);
}

bool TLayoutEditor::MacroEditorOpen() const
{
    return FMacroEditor && FMacroEditor->PanelOpen();
}

bool TLayoutEditor::MacroModified() const
{
    // Once there is a macro editor its own flag decides, as edits made inside it need not pass
    // through SetMacroModified here.
    return FMacroEditor ? FMacroEditor->MacroModified() : FMacroModified;
}

void TLayoutEditor::SetMacroEditor(TMacroEditor* editor)
{
    FMacroEditor = editor;
    // An editor that arrives late takes over what was marked before it existed.
    if (FMacroEditor)
        FMacroEditor->SetMacroModified(FMacroModified);
}

void TLayoutEditor::SetMacroModified(bool modified)
{
    FMacroModified = modified;
    if (FMacroEditor)
        FMacroEditor->SetMacroModified(modified);
}

void TLayoutEditor::AssignTapAndHold()
{
    if (!KeySelected())
        return;
    // The qualified name calls the free function; without it the name would find this member.
    // False leaves the key without a pending change.
    if (!quillmap::AssignTapAndHold(FHost.Services(), FPlaces.Window, FService, FFiles, FSelectedKey))
        return;
    // From here the action is pending like a remap, so Done makes it a step and Cancel restores
    // the backup.
    FKeyChangePending = true;
    FHost.EditedDocument().BeginPendingEdit(TMainTab::Layout);
    DrawKeyBox(FSelectedKey, FSelectedBox, false, false);
    FHost.MacroInfoChanged();
}

} // namespace quillmap
