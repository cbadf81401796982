// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/layout/u_action_menus_host.h"
#include "ui/layout/u_macro_editor.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class QFont;
class QWidget;

namespace quillmap {

class TActionMenus;
class TActionPanel;
class TBaseKeyService;
class TFileService;
class TKBKey;
class TLabelBox;
class TPictureButton;
class TProfileDocument;
class TServices;
class TToggleSwitch;
enum class TMainTab;
struct TMenuAction;

// What the layout editor asks of the window that holds it.
class TLayoutEditorHost {
public:
    virtual ~TLayoutEditorHost() = default;
    virtual TServices& Services() = 0;
    virtual TMainTab ShownTab() const = 0;
    // Where a key's change is pending and becomes an undoable step.
    virtual TProfileDocument& EditedDocument() = 0;
    // The macro count or size changed.
    virtual void MacroInfoChanged() = 0;
};

// The window's controls the layout editor works on; they outlive it.
struct TLayoutEditorPlaces {
    const QVector<TLabelBox*>* KeyBoxes = nullptr; // the window's key boxes, filled as it builds
    QWidget* KeyboardPicture = nullptr;            // imgKeyboardBack: repainted after a redraw
    TToggleSwitch* LayerSwitch = nullptr;          // swLayerSwitch: follows the shown layer
    QWidget* Window = nullptr;                     // the main window: the editor's parent
    QWidget* ActionParent = nullptr;               // pnlLayout: holds the action panel
    QWidget* KeyboardLayout = nullptr;             // imgKeyboardLayout: clicked to leave a key
    TPictureButton* Done = nullptr;                // btnDone, btnCancel and btnResetKey: enabled
    TPictureButton* Cancel = nullptr;              // while a key is selected
    TPictureButton* ResetKey = nullptr;
};

// The layout editor: selecting a key on the keyboard picture, remapping it by a captured key,
// Done, Cancel and Reset Key, the layer switch and the action panel of the Layout tab. The macro
// editor and the action menus work on its selection and hold it directly.
class TLayoutEditor : public QObject, public TMacroKeySelection, public TActionTarget {
    Q_OBJECT
public:
    TLayoutEditor(TLayoutEditorHost& host, const TLayoutEditorPlaces& places, TBaseKeyService& service,
                  TFileService& files);
    ~TLayoutEditor() override;

    // Key boxes and the keyboard.
    void SelectKey(TLabelBox* box);
    void DrawKeyBox(const TKBKey* key, TLabelBox* box, bool noRepaint, bool ignoreSelection);
    TLabelBox* FindKeyBox(int position) const;
    void RedrawKeyboard() override;
    void SelectLayer(int layer) override;

    // Captured keys.
    void DispatchCapturedKey(int code, const QString& modifierState);
    void HandleCapturedKey(int code, const QString& modifierState, bool toMacro, bool bothLayers) override;

    // Done, Cancel, Reset Key.
    bool AcceptKeyChange() override;
    // What became of the selected key's pending change when Undo or Redo asked about it.
    enum class TPendingOutcome {
        None,      // nothing was pending (a key merely selected is left)
        Applied,   // Yes: applied as a step of its own
        Discarded, // No: put back as Cancel does
        Kept       // Cancel, or the change could not be applied: nothing changed
    };
    // Before Undo or Redo: a pending change of the selected key (a remap, a tap-and-hold action or
    // macro edits) is no step yet, so the user says what it is to become.
    TPendingOutcome SettlePendingChange();
    void btnDoneClick();
    void btnCancelClick();
    void btnResetKeyClick();
    void imgKeyboardLayoutClick();
    void swLayerSwitchClick(bool checked);

    // The action panel.
    void UpdateActionLabels();
    void SelectMenuAction(const QObject* control);
    void MenuActionMouseEnter(TMenuAction* action);
    void MenuActionMouseLeave(TMenuAction* action);
    void lblActionMouseEnter(TMenuAction* action);
    void lblActionMouseLeave(TMenuAction* action);
    void MenuLabelClick(TMenuAction* action);
    TActionPanel* ActionPanel() const { return FActionPanel; }
    TMenuAction* CurrentMenuAction() const { return FCurrentMenuAction; }
    // The pop-up lists of the action panel: entries that open a list open it, and the list closes
    // when the user turns to the keyboard, the window or the other tab.
    void SetActionMenus(TActionMenus* menus);

    // The macro editor: it settles pending macro edits and takes captured keys while open.
    void SetMacroEditor(TMacroEditor* editor);
    // Where the macro editor comes from when it first opens, for a window that builds it then.
    void SetMacroEditorSource(std::function<TMacroEditor*()> source)
    {
        FMacroEditorSource = std::move(source);
    }
    TMacroEditor* MacroEditor() const { return FMacroEditor; }
    bool FinishMacroEditing(bool allowApply) override;
    bool MacroEditorOpen() const;
    void CancelMacroEditing();
    bool MacroModified() const;
    void SetMacroModified(bool modified) override;
    void SetKeyChangePending(bool pending) override { FKeyChangePending = pending; }
    // The Tap and Hold Action entry: the rules, the dialog, and the action pending on the key.
    void AssignTapAndHold();

    // Where the tap-and-hold dialog takes keys while it is visible.
    void SetTapHoldInput(std::function<bool(int code)> input) { FTapHoldInput = std::move(input); }

    TLabelBox* SelectedBox() const { return FSelectedBox; }
    // Null when no key is selected: the key and its box are selected together.
    TKBKey* SelectedKey() const override { return FSelectedKey; }
    bool KeySelected() const override { return FSelectedBox && FSelectedKey; }
    bool KeyChangePending() const override { return FKeyChangePending; }
    bool LayoutTabShown() const override;
    void RedrawSelectedKey() override;
    void DeselectKey() override;
    void MacroEditorShown(bool open) override;
    const QVector<TLabelBox*>& KeyBoxes() const;

signals:
    // An entry that opens a list or a dialog of a later editor was chosen.
    void ActionChosen(const QString& labelName);
    void LayerSelected(int layer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Deselect();
    void UpdateSelectionControls();
    void RemapLayerKey(TKBKey* key, int code);
    void SetLabelColour(TMenuAction* action, const char* colour);
    bool LabelStaysAsIs(const TMenuAction* action) const;
    void HoverEntry(TMenuAction* action);
    void LeaveEntry(TMenuAction* action);

    TLayoutEditorHost& FHost;
    TLayoutEditorPlaces FPlaces;
    TBaseKeyService& FService;
    TFileService& FFiles;
    TActionPanel* FActionPanel = nullptr;
    TLabelBox* FSelectedBox = nullptr;
    TKBKey* FSelectedKey = nullptr;
    bool FKeyChangePending = false;
    // Stands in for the macro editor's flag while there is none.
    bool FMacroModified = false;
    std::function<TMacroEditor*()> FMacroEditorSource;
    TMacroEditor* FMacroEditor = nullptr;
    bool FSettingLayerSwitch = false;
    TMenuAction* FCurrentMenuAction = nullptr;
    // The other layer's key touched by a both-layers remap, and its state before it.
    TKBKey* FOtherLayerKey = nullptr;
    std::unique_ptr<TKBKey> FOtherLayerBackup;
    std::function<bool(int code)> FTapHoldInput;
};

} // namespace quillmap
