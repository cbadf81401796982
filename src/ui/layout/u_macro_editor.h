// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>
#include <QRect>
#include <QString>
#include <QVector>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QRadioButton;

namespace quillmap {

class TBaseKeyService;
class TFileService;
class TKBKey;
class TKeyList;
class TMacroTextBox;
class TPictureButton;
class TProfileDocument;
class TProfileList;
class TServices;
class TSlider;

// What the macro editor needs from the window around it; the key it edits comes from the layout
// editor (TMacroKeySelection). Tests stand in.
class TMacroEditorHost {
public:
    virtual ~TMacroEditorHost();
    virtual TServices& Services() = 0;
    // Where unapplied macro edits are pending and accepted macros become one step.
    virtual TProfileDocument& EditedDocument() = 0;
    // The macro count or size changed.
    virtual void MacroInfoChanged() = 0;
    // The keyboard hook forgets its last and previous key.
    virtual void ResetHookKeys() = 0;
    virtual int ProfileNumber() const = 0;
    // The keyboard picture's place in the panel's parent, to line the panel up with it.
    virtual QRect KeyboardArea() const = 0;
};

// The key selection whose macros the editor edits: the layout editor beside it. Tests stand in.
class TMacroKeySelection {
public:
    virtual ~TMacroKeySelection();
    // The selected layer key, or null when no key is selected.
    virtual TKBKey* SelectedKey() const = 0;
    virtual bool LayoutTabShown() const = 0;
    virtual bool KeyChangePending() const = 0;
    virtual void SetKeyChangePending(bool pending) = 0;
    // Done of the key selection: confirms a pending remap or tap-and-hold action.
    virtual bool AcceptKeyChange() = 0;
    virtual void RedrawSelectedKey() = 0;
    virtual void DeselectKey() = 0;
    // The Macro row shows the editor open or closed.
    virtual void MacroEditorShown(bool open) = 0;
};

// Pictures of the editor's buttons, drawn here rather than stored.
enum class TMacroPicture { Close, Backspace, Clear, Copy, Paste, Mouse, Shortcuts, Delay, Windows };
QPixmap MacroButtonPicture(TMacroPicture picture, int size);

// The macro editor panel pnlMacro: records keys into the selected key's shown macro, edits it
// item by item, sets co-trigger, speed and multiplay, copies and pastes, and accepts or cancels.
class TMacroEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr int PanelWidth = 1089;
    static constexpr int PanelHeight = 225;
    static constexpr int PanelGap = 8;
    static constexpr int DoubleClickDelayCode = 10210; // "d125"
    static constexpr int FirstDelayCode = 10085;       // "d" + n has code FirstDelayCode + n
    static constexpr int LeftWindowsCode = 91;
    static constexpr int RightWindowsCode = 92;

    TMacroEditor(TBaseKeyService& service, TFileService& files, TMacroEditorHost& host,
                 TMacroKeySelection& selection, QWidget* parent = nullptr);
    ~TMacroEditor() override;

    // ---- Opening and closing
    void OpenMacroEditor();
    void CloseMacroEditor();
    bool PanelOpen() const { return FOpen; }
    void imgMacroClick();
    void lblMacroClick();
    void btnCloseMacroClick();

    // ---- Settling edits
    bool FinishMacroEditing(bool allowApply);
    // Asks whether the modified macro's edits are to be applied: Yes, No or Cancel (Esc).
    int AskToApplyChanges();
    bool CommitMacro();
    bool AcceptMacro();
    void CancelMacro();
    void btnDoneMacroClick();
    void btnCancelMacroClick();
    // Cancel of the key selection: puts back the snapshot when it was taken of this same key.
    bool RestoreMacroSnapshot(TKBKey* key);
    // The selection moved to another key (or to none): the snapshot no longer belongs to it.
    void SelectionChanged();
    // No key selected: the assignment line asks for one, the menu and the placeholder go.
    void ShowNoSelection();
    // The layout editor selected another key or none: the editor follows, as SelectKey asks.
    void KeySelectionChanged();

    bool MacroModified() const { return FMacroModified; }
    void SetMacroModified(bool modified) { FMacroModified = modified; }

    // ---- Controls and text
    void LoadMacroControls();
    void FillMacroMemo(bool caretAtEnd, int caretPosition = -1);
    void UpdateAssignLine();
    int ItemEndAt(int caret) const;
    int ItemStartBefore(int caret) const;

    // ---- Input: the macro branch of HandleCapturedKey; a token names a timing item whose code
    // the catalogue shares with another entry.
    void HandleCapturedKey(int code, const QString& modifierState, const QString& token = QString());
    void rgMacroClick(int slot);
    void bCoTriggerClick(TPictureButton* button);
    void btnBackspaceMacroClick();
    void btnClearMacroClick();
    void btnCopyClick();
    void btnPasteClick();
    void btnMouseClicksMacroClick();
    void btnCommonShortcutsClick();
    void btnTimingDelaysClick();
    void btnWindowsCombosClick();
    void SetWindowsCombination(bool on);
    bool WindowsCombination() const { return FWindowsCombination; }
    void lbMenuMacroClick(int row);
    void lbMenuMacroMouseLeave();
    void HideMacroMenu();
    QString MacroMenuOwner() const { return FMacroMenuOwner; }
    const TKeyList* CopiedMacro() const { return FCopiedMacro.get(); }

    // ---- Speed and multiplay
    void sliderMacroSpeedChange();
    void sliderMacroSpeedMouseUp();
    void chkGlobalSpeedClick();
    void lblGlobalSpeedClick();
    void sliderMultiplayChange();
    void sliderMultiplayMouseUp();
    void chkRepeatMultiplayClick();
    void lblRepeatMultiplayClick();

    // Controls, named as the window names them.
    QLabel* lblMacroEditor = nullptr;
    TPictureButton* btnCloseMacro = nullptr;
    QLabel* lblDisplaying2 = nullptr;
    QRadioButton* rgMacro1 = nullptr;
    QRadioButton* rgMacro2 = nullptr;
    QRadioButton* rgMacro3 = nullptr;
    QLabel* lblMacro1 = nullptr;
    QLabel* lblMacro2 = nullptr;
    QLabel* lblMacro3 = nullptr;
    QLabel* lblCoTrigger = nullptr;
    TPictureButton* btnLeftCtrl = nullptr;
    TPictureButton* btnLeftAlt = nullptr;
    TPictureButton* btnLeftShift = nullptr;
    TPictureButton* btnRightCtrl = nullptr;
    TPictureButton* btnRightAlt = nullptr;
    TPictureButton* btnRightShift = nullptr;
    TMacroTextBox* memoMacro = nullptr;
    QLabel* pnlAssignMacro = nullptr;
    TPictureButton* btnBackspaceMacro = nullptr;
    TPictureButton* btnClearMacro = nullptr;
    TPictureButton* btnCopy = nullptr;
    TPictureButton* btnPaste = nullptr;
    TPictureButton* btnMouseClicksMacro = nullptr;
    TPictureButton* btnCommonShortcuts = nullptr;
    TPictureButton* btnTimingDelays = nullptr;
    TPictureButton* btnWindowsCombos = nullptr;
    QLabel* lblSpeed1 = nullptr;
    TSlider* sliderMacroSpeed = nullptr;
    QCheckBox* chkGlobalSpeed = nullptr;
    QLabel* lblGlobalSpeed = nullptr;
    QLabel* lblPlaybackSpeed = nullptr;
    QLabel* lblSpeed2 = nullptr;
    TSlider* sliderMultiplay = nullptr;
    QCheckBox* chkRepeatMultiplay = nullptr;
    QLabel* lblRepeatMultiplay = nullptr;
    QLabel* lblMultiplay = nullptr;
    TPictureButton* btnDoneMacro = nullptr;
    TPictureButton* btnCancelMacro = nullptr;
    QWidget* pnlMenuMacro = nullptr;
    TProfileList* lbMenuMacro = nullptr;

    // The co-trigger buttons with their key codes.
    struct TCoTriggerButton {
        TPictureButton* Button;
        int Code;
    };
    const QVector<TCoTriggerButton>& CoTriggerButtons() const { return FCoTriggers; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void BuildControls();
    void BuildSlotsAndTriggers();
    void BuildButtons();
    void BuildSpeedRows();
    void BuildMenu();
    TKBKey* Key() const;
    TKeyList* Shown() const;
    int ShownSlot() const;
    // Remembers a change: the macro is modified and the layout has unsaved edits.
    void MarkModified();
    // The accepted macros of the shown layer become one step.
    void TakeLayoutStep(const QString& name);
    void RefreshItemEnds();
    int ItemAt(int position) const;
    void ShowMacroMenu(TPictureButton* button);
    void InsertMenuItem(int code, const QString& state, const QString& token = QString());
    void RefreshSlotLabels();
    void SetCoTriggerButtonsUp();

    TBaseKeyService& FService;
    TFileService& FFiles;
    TMacroEditorHost& FHost;
    TMacroKeySelection& FSelection;
    QVector<TCoTriggerButton> FCoTriggers;
    bool FOpen = false;
    bool FMacroModified = false;
    bool FWindowsCombination = false;
    bool FControlsLoading = false;
    QString FMacroMenuOwner;
    std::unique_ptr<TKeyList> FCopiedMacro;
    // The key whose macros the snapshot holds; Cancel restores only onto it.
    const TKBKey* FBackupKey = nullptr;
    // End position of every item of the shown macro's text, kept in step with the box.
    QVector<int> FItemEnds;
};

} // namespace quillmap
