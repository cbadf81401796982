// SPDX-License-Identifier: GPL-3.0-or-later
// Presets that rewrite many keys at once: alternate layouts, the numeric keypad on the Fn layer
// and the hotkey sets of the game keys.
#include "ui/layout/u_presets.h"

#include "formats/u_base_key_service.h"
#include "formats/u_profile_document.h"
#include "model/u_key_layer.h"
#include "model/u_keys.h"
#include "ui/common/u_services.h"
#include "ui/common/u_user_dialog.h"

#include <QApplication>
#include <QPointer>

#include <optional>

namespace quillmap {

namespace {

// Writes ready-made tables of key assignments into the layers of a layout after asking the user.
// Each flow checks the preset code, asks, marks the edit as pending, applies its table, refreshes
// the editor and records one step. The pending marks come before the first key changes and the
// step after the last, so a single step covers the whole preset. A table entry pairs a position
// with the name of a catalogue key, and an entry that lacks either is skipped without stopping the
// rest. The alternate layouts let the buttons of the question choose the layers; the other presets
// ask a plain yes or no.
const QString OverwriteNote =
    QStringLiteral("\n\nNote: Implementing this layout may overwrite existing macros/remaps.");

// Both table functions remap through here, so a preset treats keys with a tap-and-hold action the
// same way everywhere. The key must not be null; the callers check it first.
void RemapPresetKey(TBaseKeyService& service, TKBKey* key, int code)
{
    service.RemapKey(key, code);
    // A key with a tap-and-hold action is written as that action alone, so the remap would be
    // lost on saving; the preset's remap wins, as a captured key's does.
    if (key->IsRemapped && key->HasTapHold) {
        key->TapKey.reset();
        key->HoldKey.reset();
        key->HasTapHold = false;
    }
}

// The question that is open while one of its buttons runs: the modal window on top, which is the
// one whose button was clicked.
TFormUserDialog* OpenQuestion()
{
    if (auto* dialog = qobject_cast<TFormUserDialog*>(QApplication::activeModalWidget()))
        return dialog;
    return CurrentUserDialog();
}

// Closes the question itself: after a nested dialog the dialog shown last is another one.
void CloseQuestion(const QPointer<TFormUserDialog>& question, int result)
{
    // The dialog may have been hidden or destroyed since its pointer was taken. The QPointer turns
    // null on destruction, and in either case the general close call is used instead.
    if (question && question->isVisible()) {
        question->done(result);
    } else {
        CloseUserDialog(result);
    }
}

bool AnsweredYes(int answer)
{
    // The remainder drops whole multiples of DialogCheckedBonus, so a Yes that carries such an
    // addition still counts as Yes.
    return answer % DialogCheckedBonus == ModalResultYes;
}

} // namespace

TActionMenusHost::~TActionMenusHost() = default;
TActionTarget::~TActionTarget() = default;

// Scans the catalogue from the start and compares names exactly, letter case included. The
// returned key still belongs to the service's catalogue, so callers read its code and do not
// delete it.
const TKey* CatalogueKeyByName(const TBaseKeyService& service, const QString& name)
{
    if (!service.KeyCatalogue)
        return nullptr;
    const TKeyList& catalogue = *service.KeyCatalogue;
    for (int i = 0; i < catalogue.Count(); ++i)
        if (catalogue.Items(i)->KeyName == name)
            return catalogue.Items(i);
    return nullptr;
}

// Both lookups are made before anything is written, so an entry is either applied or leaves its
// key untouched. With three entries of which one names an unknown key, two keys change and the
// result is 2.
int ApplyRemapTable(TBaseKeyService& service, TKBLayer* layer, const QVector<TPresetRemap>& table)
{
    int applied = 0;
    for (const TPresetRemap& entry : table) {
        TKBKey* key = service.KeyAtPosition(layer, entry.Position);
        const TKey* target = CatalogueKeyByName(service, entry.KeyName);
        if (!key || !target)
            continue;
        RemapPresetKey(service, key, target->Code);
        ++applied;
    }
    return applied;
}

int ApplyHotkeyTable(TBaseKeyService& service, TKBLayer* layer, const QVector<TPresetHotkey>& table)
{
    int applied = 0;
    for (const TPresetHotkey& entry : table) {
        TKBKey* key = service.KeyAtPosition(layer, entry.Position);
        const TKey* target = CatalogueKeyByName(service, entry.KeyName);
        if (!key || !target)
            continue;
        // The table decides for each entry: a plain remap ignores ModifierState, while a macro
        // plays the target key with those modifiers. Both kinds add one to the count.
        if (entry.IsRemap) {
            RemapPresetKey(service, key, target->Code);
        } else {
            // A fresh list: the macro plays at speed 5, once.
            TKeyList items;
            items.Add(service.NewMacroItem(target->Code, entry.ModifierState));
            service.SetMacro(layer, entry.Position, true, items);
        }
        ++applied;
    }
    return applied;
}

void ApplyAlternateLayout(TActionMenusHost& host, TActionTarget& target, TBaseKeyService& service,
                          int presetCode, TLayerChoice choice)
{
    const QVector<TPresetRemap>& table = AlternateLayoutTable(presetCode);
    // Layer 0 is Top and layer 1 is Fn. Both gives {0, 1}, Top gives {0} and Fn gives {1}, so the
    // list is never empty and the calls to first() below are valid.
    QVector<int> layers;
    if (choice != TLayerChoice::Fn)
        layers << 0;
    if (choice != TLayerChoice::Top)
        layers << 1;
    for (int index : layers) {
        target.SetKeyChangePending(true);
        host.EditedDocument().BeginPendingEdit(TMainTab::Layout);
        ApplyRemapTable(service, service.LayerByIndex(index), table);
    }
    // With both layers changed the editor stays on the layer it shows and only redraws; with one
    // it switches to that layer, so the user sees the result.
    if (choice == TLayerChoice::Both)
        target.RedrawKeyboard();
    else
        target.SelectLayer(layers.first());
    host.MacroInfoChanged();
    const QString where =
        choice == TLayerChoice::Both
            ? QStringLiteral("both layers")
            : QStringLiteral("the %1 layer").arg(choice == TLayerChoice::Top ? "Top" : "Fn");
    // One step is taken after the loop, not one per layer. For both layers it is filed under layer
    // 0, the first in the list.
    host.EditedDocument().TakeStep(QStringLiteral("Alternate layout on ") + where, TMainTab::Layout,
                                   layers.first());
}

void AlternateLayoutClick(TActionMenusHost& host, TActionTarget& target, TBaseKeyService& service,
                          int presetCode)
{
    if (!IsAlternateLayoutPreset(presetCode))
        return;
    // Stays empty unless a layer button completes its work, so cancelling the question, or closing
    // it another way, applies nothing.
    std::optional<TLayerChoice> chosen;
    QPointer<TFormUserDialog> question;
    // Builds the handler of one layer button. The choice is captured by value because the
    // parameter is gone once choose returns; the other captures are references to locals of this
    // function, which must therefore outlive the dialog.
    auto choose = [&](TLayerChoice choice) {
        return [&, choice] {
            // Taken before anything nested can open: afterwards another dialog may be the last shown.
            if (!question)
                question = OpenQuestion();
            // When the macro being edited cannot be finished, the handler returns with the
            // question still open and nothing chosen, so the user can pick again or cancel.
            if (!target.FinishMacroEditing(true))
                return;
            chosen = choice;
            CloseQuestion(question, ModalResultOk);
        };
    };
    TCustomButtons buttons;
    AddDialogButton(buttons, QStringLiteral("Both Layers"), 0, choose(TLayerChoice::Both), LayerButtonWidth);
    AddDialogButton(buttons, QStringLiteral("Top Layer"), 0, choose(TLayerChoice::Top), LayerButtonWidth);
    AddDialogButton(buttons, QStringLiteral("Fn Layer"), 0, choose(TLayerChoice::Fn), LayerButtonWidth);
    AddDialogButton(buttons, QStringLiteral("Cancel"), CustomButtonCancel, {}, LayerButtonWidth);
    host.Services().ShowUserDialog(
        QStringLiteral("Alternate Layout"),
        QStringLiteral("To which Layer would you like to apply this alternate layout?\n\nNote: "
                       "Implementing this layout may overwrite existing remaps."),
        DialogKindWarning, 0, QString(), buttons, DefaultDialogHeight, 0);
    // The table is applied only after the question has returned, not inside the button's handler.
    if (chosen)
        ApplyAlternateLayout(host, target, service, presetCode, *chosen);
}

void KeypadPresetClick(TActionMenusHost& host, TActionTarget& target, TBaseKeyService& service,
                       int presetCode)
{
    // The code is tested first, so an unknown preset never disturbs a macro being edited. If that
    // macro is not finished, the question is not asked.
    if (!IsKeypadPreset(presetCode) || !target.FinishMacroEditing(true))
        return;
    const int answer = host.Services().ShowUserDialog(
        QStringLiteral("Insert Numeric Keypad"),
        QStringLiteral("Inserting this numeric keypad may overwrite existing remaps in the Fn Layer "
                       "of this Layout, proceed?"),
        DialogKindWarning, 0, QString(), TCustomButtons(), DefaultDialogHeight,
        DialogButtonYes | DialogButtonNo);
    // A keypad goes to layer 1 whichever layer is showing. Without such a layer the flow ends
    // here, before anything is marked as pending.
    TKBLayer* fnLayer = service.LayerByIndex(1);
    if (!AnsweredYes(answer) || !fnLayer)
        return;
    target.SetKeyChangePending(true);
    host.EditedDocument().BeginPendingEdit(TMainTab::Layout);
    ApplyRemapTable(service, fnLayer, KeypadTable(presetCode));
    target.SelectLayer(1);
    host.MacroInfoChanged();
    host.EditedDocument().TakeStep(QStringLiteral("Numeric keypad on the Fn layer"), TMainTab::Layout, 1);
}

void HotkeyPresetClick(TActionMenusHost& host, TActionTarget& target, TBaseKeyService& service,
                       int presetCode)
{
    if (!IsHotkeyPreset(presetCode) || !target.FinishMacroEditing(true))
        return;
    const QString name = presetCode == Hotkeys2Preset ? QStringLiteral("Marlowind2 Hotkeys")
                                                      : QStringLiteral("Marlowind Pro Hotkeys");
    const int answer = host.Services().ShowUserDialog(QStringLiteral("Preconfigured Hotkeys"),
                                                      QStringLiteral("Insert ") + name + u'?' + OverwriteNote,
                                                      DialogKindWarning, 0, QString(), TCustomButtons(),
                                                      DefaultDialogHeight, DialogButtonYes | DialogButtonNo);
    if (!AnsweredYes(answer))
        return;
    target.SetKeyChangePending(true);
    // Hotkey tables can hold macros as well as remaps, so this flow also flags the macro as
    // modified, which the remap-only flows do not.
    target.SetMacroModified(true);
    host.EditedDocument().BeginPendingEdit(TMainTab::Layout);
    // These presets go to the layer that is current once the question has been answered, and the
    // same pointer supplies the layer number of the step, with 0 when there is none.
    TKBLayer* layer = service.CurrentLayer;
    ApplyHotkeyTable(service, layer, HotkeyTable(presetCode));
    target.RedrawKeyboard();
    host.MacroInfoChanged();
    host.EditedDocument().TakeStep(name + QStringLiteral(" inserted"), TMainTab::Layout,
                                   layer ? layer->LayerIndex : 0);
}

} // namespace quillmap
