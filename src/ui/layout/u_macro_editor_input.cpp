// SPDX-License-Identifier: GPL-3.0-or-later
// The macro editor's input: recorded keys with the caret rules, deleting and clearing, the
// co-trigger, the two menus, timing delays, Windows-combination mode, copy and paste.
#include "ui/layout/u_macro_editor.h"

#include "formats/u_base_key_service.h"
#include "session/u_const.h"
#include "session/u_file_service.h"
#include "ui/common/u_key_hook.h"
#include "ui/common/u_profile_list.h"
#include "ui/common/u_services.h"
#include "ui/common/u_user_dialog.h"
#include "ui/common/u_window_parts.h"
#include "ui/layout/u_action_tables.h"
#include "ui/layout/u_form_timingdelays.h"
#include "ui/widgets/u_macro_text_box.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/widgets/u_window_scale.h"

#include <QListWidgetItem>
#include <QRadioButton>

#include <algorithm>

namespace quillmap {

namespace {

// Turns recorded keys, button clicks and menu choices into changes of the selected key's shown
// macro and keeps the text box in step with it. Recorded keys, menu entries and delays meet in
// HandleCapturedKey, which checks the key and the size limit, finds the place from the caret, then
// changes the macro first and the box second. FItemEnds translates caret positions into item
// indexes, so it must be rebuilt after a change of the text and before the next caret lookup. Two
// things outlast a click: the copied macro, and Windows-combination mode, which holds a modifier
// in the key service until switched off.
constexpr int MenuItemCode = Qt::UserRole;
constexpr int MenuItemState = Qt::UserRole + 1;
constexpr int LeftClickCode = 10001;
constexpr int MenuPadding = 10;

const QString MacroTitle = QStringLiteral("Macro");
const QString NoMacroHereText = QStringLiteral("You cannot assign a macro to this key.");
const QString TapHoldMacroText = QStringLiteral("You cannot assign a macro to a Tap and Hold action key.");
const QString TooLongTitle = QStringLiteral("Maximum Length Reached");
const QString TooLongText = QStringLiteral("Macros are limited to approximately 300 characters.");

// Pads to three digits, so 5 gives d005 and 125 gives d125.
QString DelayToken(int milliseconds)
{
    return QStringLiteral("d%1").arg(milliseconds, 3, 10, QLatin1Char('0'));
}

} // namespace

// ---- Caret and items

void TMacroEditor::RefreshItemEnds()
{
    // Stores running totals of the item text lengths: texts of 1, 6 and 1 characters give the ends
    // 1, 7 and 8. Without a shown macro the list stays empty, and ItemAt then finds nothing.
    FItemEnds.clear();
    const TKeyList* macro = Shown();
    if (!macro)
        return;
    FItemEnds.reserve(macro->Count());
    int end = 0;
    for (int i = 0; i < macro->Count(); ++i) {
        end += int(FService.MacroItemText(macro->Items(i)).Text.size());
        FItemEnds.append(end);
    }
}

int TMacroEditor::ItemAt(int position) const
{
    // The first item whose text ends at or beyond the position, as the key service counts.
    if (position < 0)
        return -1;
    // The ends never decrease, which the binary search relies on. With ends 1, 7 and 8, positions
    // 2 to 7 give item 1, position 8 gives item 2 and position 9 gives -1. A position exactly on a
    // boundary belongs to the item before it.
    const auto found = std::lower_bound(FItemEnds.begin(), FItemEnds.end(), position);
    return found == FItemEnds.end() ? -1 : int(found - FItemEnds.begin());
}

int TMacroEditor::ItemEndAt(int caret) const
{
    // A caret at or past the end of the text has no item under it, and the caller reads -1 as a
    // plain append. With ends 1, 7 and 8, caret 3 gives 7, while caret 1 already stands on a
    // boundary and stays at 1.
    if (!Key() || !FOpen || caret >= memoMacro->TextLength())
        return -1;
    const int item = ItemAt(caret);
    if (item < 0)
        return -1;
    // The end of the item under the caret. For the last item that is the end of the text, so a
    // key recorded inside it goes after it, in the macro as on screen.
    return FItemEnds[item];
}

int TMacroEditor::ItemStartBefore(int caret) const
{
    // The result is the start of the item that Backspace would remove, found as the end of the
    // item before it: with ends 1, 7 and 8, carets 2 to 7 give 1. The first item has no
    // predecessor and gives -1, which btnBackspaceMacroClick takes as position 0.
    if (!Key() || !FOpen || caret <= 1)
        return -1;
    const int item = ItemAt(caret);
    if (item <= 0)
        return -1;
    return FItemEnds[item - 1];
}

// ---- Recording

void TMacroEditor::HandleCapturedKey(int code, const QString& modifierState, const QString& token)
{
    // The refusals come before the first change, so a key that may not hold a macro, or a macro
    // that would grow too long, is left as it was.
    TKBKey* key = Key();
    if (!FSelection.LayoutTabShown() || !key || !FOpen)
        return;
    if (!key->MacroAllowed) {
        FHost.Services().ShowUserDialog(MacroTitle, NoMacroHereText, DialogKindWarning);
        return;
    }
    if (key->HasTapHold) {
        FHost.Services().ShowUserDialog(MacroTitle, TapHoldMacroText, DialogKindWarning);
        return;
    }
    TKeyList* macro = Shown();
    // A new item costs one unit plus two for each modifier held with it, so a key with two
    // modifiers costs 5. Reaching MacroUnitLimit exactly is still accepted.
    const int newSize =
        TBaseKeyService::MacroSize(macro) + 1 + 2 * TBaseKeyService::ModifierCount(modifierState);
    if (newSize > MacroUnitLimit) {
        FHost.Services().ShowUserDialog(TooLongTitle, TooLongText, DialogKindError);
        return;
    }
    key->HasMacros = true;

    const int caret = memoMacro->CaretPosition();
    const int length = memoMacro->TextLength();
    const int end = ItemEndAt(caret);
    const bool atEnd = caret >= length;
    // A caret inside an item moves to that item's end, so an item is never split. Caret 0 is the
    // exception: ItemEndAt would answer with the end of the first item, but the new key has to go
    // in front of it.
    const int position = end != -1 && caret != 0 ? end : caret;
    // Asking one character further on gives the item that will follow the new one. With ends 1, 7
    // and 8, caret 3 becomes position 7 and ItemAt(8) gives index 2; caret 0 gives index 0; at the
    // end of the text ItemAt(9) gives -1, the same case in which the text below is appended.
    const int index = ItemAt(position + 1);

    // With a token the code is not passed on; the item is looked up by the token alone.
    const TKey* item = token.isEmpty() ? FService.InsertMacroItem(key, code, modifierState, index)
                                       : FService.InsertMacroItemByToken(key, token, modifierState, index);
    // Nothing was inserted, so the box, the caret map and the modified mark stay untouched.
    if (!item)
        return;
    const TMacroItemText text = FService.MacroItemText(item);
    MarkModified();

    // The text position must follow the same cases as the index above, or the box and the macro
    // would show different orders.
    const int at = atEnd ? length : caret == 0 ? 0 : end >= 0 ? end : length;
    memoMacro->InsertItemText(at, text.Text, text.Braced);
    // One pass over the items keeps the caret map in step with the text just changed.
    RefreshItemEnds();
    memoMacro->SetPlaceholderVisible(macro->Count() == 0);
    RefreshSlotLabels();
}

// Deletes a whole item, whether the caret stands inside it or right behind it. With ends 1, 7 and
// 8, caret 4 and caret 7 both remove item 1, the six characters from position 1.
void TMacroEditor::btnBackspaceMacroClick()
{
    TKBKey* key = Key();
    if (!key || !key->HasMacros)
        return;
    HideMacroMenu();
    const int caret = memoMacro->CaretPosition();
    if (caret <= 0)
        return;
    const int index = ItemAt(caret);
    if (index < 0)
        return;
    // Text and start are taken before the deletion: afterwards the item is gone, and the old caret
    // map is needed to find where its text began.
    const QString text = FService.MacroItemText(Shown()->Items(index)).Text;
    const int start = ItemStartBefore(caret);
    // If the service refuses, the box keeps its text and still matches the macro.
    if (!FService.DeleteMacroItem(key, index))
        return;
    MarkModified();
    memoMacro->RemoveText(start == -1 ? 0 : start, int(text.size()));
    RefreshItemEnds();
    memoMacro->SetPlaceholderVisible(Shown()->Count() == 0);
    RefreshSlotLabels();
}

// Empties the shown slot and its co-trigger. HasMacros is left alone here; AcceptMacro and
// CancelMacro work it out again from the macro count.
void TMacroEditor::btnClearMacroClick()
{
    TKBKey* key = Key();
    if (!key || !key->HasMacros)
        return;
    HideMacroMenu();
    memoMacro->clear();
    FService.ClearHeldModifiers();
    // Dropping the held modifiers also drops the Windows key that the mode relies on, so the mode
    // is entered again to press it.
    if (FWindowsCombination)
        SetWindowsCombination(true);
    TKeyList* macro = Shown();
    macro->Clear();
    macro->CoTrigger1.reset();
    SetCoTriggerButtonsUp();
    MarkModified();
    RefreshItemEnds();
    memoMacro->SetPlaceholderVisible(true);
    RefreshSlotLabels();
    UpdateAssignLine();
}

// ---- Slots and co-trigger

void TMacroEditor::rgMacroClick(int slot)
{
    QRadioButton* radios[] = {rgMacro1, rgMacro2, rgMacro3};
    // A slot outside 1 to 3 leaves the radio buttons alone, which also keeps the array index in
    // range.
    if (slot >= 1 && slot <= 3 && !radios[slot - 1]->isChecked())
        radios[slot - 1]->setChecked(true);
    if (!Key())
        return;
    // The mode ends with the slot, so the held Windows key does not carry over into the macro
    // shown next.
    SetWindowsCombination(false);
    LoadMacroControls();
    FillMacroMemo(true);
}

void TMacroEditor::bCoTriggerClick(TPictureButton* button)
{
    TKBKey* key = Key();
    if (FControlsLoading || !key) {
        // The click toggled the button; without a key it stays as it was.
        button->setChecked(!button->isChecked());
        return;
    }
    // A macro has one co-trigger here: choosing a button replaces the former one, and clicking the
    // button that is down removes it.
    int code = 0;
    for (const TCoTriggerButton& trigger : FCoTriggers)
        if (trigger.Button == button)
            code = trigger.Code;
    // The click has already toggled the button: checked now means it was up before.
    const bool wasDown = !button->isChecked();
    // wasDown has to be read before the buttons are put up, since that wipes the state it is read
    // from.
    TKeyList* macro = Shown();
    SetCoTriggerButtonsUp();
    if (!wasDown) {
        macro->CoTrigger1 = FService.CatalogueKeyCopy(code);
        button->setChecked(true);
    } else if (macro->CoTrigger1 && macro->CoTrigger1->Code == code) {
        macro->CoTrigger1.reset();
    }
    MarkModified();
    UpdateAssignLine();
}

// ---- Menus

void TMacroEditor::HideMacroMenu()
{
    // FMacroMenuOwner keeps its value, so the owner alone does not tell whether a menu is open;
    // the button handlers test visibility as well.
    if (pnlMenuMacro)
        pnlMenuMacro->hide();
}

void TMacroEditor::ShowMacroMenu(TPictureButton* button)
{
    HideMacroMenu();
    if (!Key())
        return;
    lbMenuMacro->clear();
    FMacroMenuOwner = button->objectName();
    // Both menus share one list and panel. Any button other than btnCommonShortcuts gets the mouse
    // entries.
    const QVector<TMacroMenuItem>& entries =
        button == btnCommonShortcuts ? CommonShortcutItems() : MacroMouseItems();
    for (const TMacroMenuItem& entry : entries) {
        auto* item = new QListWidgetItem(entry.Caption, lbMenuMacro);
        item->setData(MenuItemCode, entry.Code);
        item->setData(MenuItemState, entry.ModifierState);
    }
    if (lbMenuMacro->count() == 0)
        return;
    const int height = lbMenuMacro->count() * TProfileList::ItemHeight + MenuPadding;
    QWidget* host = pnlMenuMacro->parentWidget();
    // The panel opens upwards: its top lies its own height above the button's top, so its lower
    // edge meets the button.
    const QPoint anchor = ToDesign(host, QRect(button->mapTo(host, QPoint(0, 0)), button->size())).topLeft();
    pnlMenuMacro->setGeometry(anchor.x(), anchor.y() - height, 180, height);
    lbMenuMacro->setGeometry(0, 0, 180, height);
    pnlMenuMacro->show();
    pnlMenuMacro->raise();
}

void TMacroEditor::btnMouseClicksMacroClick()
{
    // isVisibleTo asks whether the panel itself is shown within its parent, even while the window
    // is hidden. A second click on the same button closes the menu; a click on the other one
    // refills it.
    if (pnlMenuMacro->isVisibleTo(pnlMenuMacro->parentWidget()) &&
        FMacroMenuOwner == btnMouseClicksMacro->objectName())
        HideMacroMenu();
    else
        ShowMacroMenu(btnMouseClicksMacro);
}

void TMacroEditor::btnCommonShortcutsClick()
{
    if (pnlMenuMacro->isVisibleTo(pnlMenuMacro->parentWidget()) &&
        FMacroMenuOwner == btnCommonShortcuts->objectName())
        HideMacroMenu();
    else
        ShowMacroMenu(btnCommonShortcuts);
}

void TMacroEditor::InsertMenuItem(int code, const QString& state, const QString& token)
{
    // Menu entries take the path of recorded keys, so the same refusals, size limit and caret
    // rules apply to them.
    HandleCapturedKey(code, state, token);
}

void TMacroEditor::lbMenuMacroClick(int row)
{
    if (!FOpen || row < 0 || row >= lbMenuMacro->count())
        return;
    const QListWidgetItem* item = lbMenuMacro->item(row);
    const int code = item->data(MenuItemCode).toInt();
    const QString state = item->data(MenuItemState).toString();
    if (code == DoubleClickItem) {
        // A left click, the 125 ms delay and a left click.
        InsertMenuItem(LeftClickCode, QString());
        // 10210 - 10085 is 125, so the token is d125.
        InsertMenuItem(DoubleClickDelayCode, QString(), DelayToken(DoubleClickDelayCode - FirstDelayCode));
        InsertMenuItem(LeftClickCode, QString());
    } else {
        InsertMenuItem(code, state);
    }
    HideMacroMenu();
}

void TMacroEditor::lbMenuMacroMouseLeave()
{
    HideMacroMenu();
}

// ---- Timing delays

void TMacroEditor::btnTimingDelaysClick()
{
    HideMacroMenu();
    if (!Key())
        return;
    // Stays outside the handled range until the dialog answers; a result other than 0 to 999
    // inserts nothing.
    int result = -1;
    {
        // The inner braces end the suspension as soon as the dialog returns, before the delay is
        // inserted.
        const TKeyHookSuspension suspension;
        result = RunTimingDelayDialog(FHost.Services(), window());
    }
    // The token alone names this item, so the code is a mere 0. A result of 250 below gives code
    // 10335 with token d250.
    if (result == 0)
        HandleCapturedKey(0, QString(), QStringLiteral("dran"));
    else if (result >= 1 && result <= 999)
        HandleCapturedKey(FirstDelayCode + result, QString(), DelayToken(result));
}

// ---- Windows-combination mode

void TMacroEditor::btnWindowsCombosClick()
{
    HideMacroMenu();
    // The click has already toggled the button, so without a key its state is set back to match
    // the mode.
    if (Key())
        SetWindowsCombination(!FWindowsCombination);
    else
        btnWindowsCombos->setChecked(FWindowsCombination);
}

void TMacroEditor::SetWindowsCombination(bool on)
{
    // Switching on needs the open panel; switching off works at any time and may be repeated,
    // which is why slot changes, Done and Cancel call it without asking first.
    if (on) {
        if (!FOpen) {
            btnWindowsCombos->setChecked(FWindowsCombination);
            return;
        }
        FWindowsCombination = true;
        btnWindowsCombos->setChecked(true);
        FService.PressModifier(LeftWindowsCode);
        if (!FFiles.HideWindowsComboMsg) {
            const int result = FHost.Services().ShowUserDialog(
                QStringLiteral("Windows Combination Active"),
                QStringLiteral(
                    "Now press the key(s) you wish to combine with the Windows key in your macro. Then "
                    "deselect Windows Combination from the Special Actions menu if you wish to "
                    "continue programming or click Accept."),
                DialogKindInformation, 0, QString::fromLatin1(HideNotificationText));
            // A ticked box adds DialogCheckedBonus to the button's result, so this tests the tick
            // whichever button closed the dialog.
            if (result >= DialogCheckedBonus) {
                FFiles.HideWindowsComboMsg = true;
                FFiles.SaveAppSettings();
            }
        }
        memoMacro->setFocus();
        return;
    }
    FWindowsCombination = false;
    // Both Windows keys are released, although switching on presses just the left one.
    FService.ReleaseModifier(LeftWindowsCode);
    FService.ReleaseModifier(RightWindowsCode);
    btnWindowsCombos->setChecked(false);
}

// ---- Copy and paste

void TMacroEditor::btnCopyClick()
{
    TKBKey* key = Key();
    if (!key)
        return;
    HideMacroMenu();
    // An empty slot is no macro to copy: pasting it would only wipe the target.
    if (!key->CurrentMacro || key->CurrentMacro->Count() == 0) {
        FHost.Services().ShowUserDialog(QStringLiteral("Copy Macro"),
                                        QStringLiteral("You must have an active maro to copy"),
                                        DialogKindInformation);
        return;
    }
    // The editor owns the copy, so it stays available after another key is selected; a new copy
    // replaces it.
    FCopiedMacro = FService.CloneMacro(key->CurrentMacro);
    if (FFiles.HideCopyMacroMsg)
        return;
    const int result = FHost.Services().ShowUserDialog(
        QStringLiteral("Copy"),
        QStringLiteral("Macro copied. Now select a new trigger key or load a new layout, then hit Paste."),
        DialogKindInformation, 0, QString::fromLatin1(HideNotificationText));
    if (result >= DialogCheckedBonus) {
        FFiles.HideCopyMacroMsg = true;
        FFiles.SaveAppSettings();
    }
}

void TMacroEditor::btnPasteClick()
{
    TKBKey* key = Key();
    if (!key || !key->CurrentMacro)
        return;
    HideMacroMenu();
    // A paste passes the checks a recorded key passes, so it cannot store what recording refuses.
    if (!FCopiedMacro) {
        FHost.Services().ShowUserDialog(QStringLiteral("Paste Macro"),
                                        QStringLiteral("You must copy a macro before you can paste it"),
                                        DialogKindInformation);
        return;
    }
    if (!key->MacroAllowed) {
        FHost.Services().ShowUserDialog(MacroTitle, NoMacroHereText, DialogKindWarning);
        return;
    }
    if (key->HasTapHold) {
        FHost.Services().ShowUserDialog(MacroTitle, TapHoldMacroText, DialogKindWarning);
        return;
    }
    // The pasted macro replaces the whole slot and does not join what is there, so its size is
    // checked alone.
    if (TBaseKeyService::MacroSize(FCopiedMacro.get()) > MacroUnitLimit) {
        FHost.Services().ShowUserDialog(TooLongTitle, TooLongText, DialogKindError);
        return;
    }
    key->HasMacros = true;
    TKeyList* macro = key->CurrentMacro;
    // Assign copies the slot number too; the slot keeps its own.
    const int slotNumber = macro->MacroSlot;
    // Assign may overwrite this flag as well, so it is saved before and put back after. A macro
    // copied from slot 1 into slot 3 thus still counts as slot 3.
    const bool isMacroList = macro->IsMacroList;
    macro->Assign(FCopiedMacro.get());
    macro->MacroSlot = slotNumber;
    macro->IsMacroList = isMacroList;
    // The box and the controls are filled anew because the content of the slot has changed as a
    // whole.
    FillMacroMemo(true);
    LoadMacroControls();
    MarkModified();
}

} // namespace quillmap
