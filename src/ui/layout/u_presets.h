// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/layout/u_action_tables.h"

#include <QString>
#include <QVector>

namespace quillmap {

class TBaseKeyService;
class TKBLayer;
class TKey;

// What the action menus and presets need from the window around them. The layout editor and the
// main window answer; tests stand in.
class TActionMenusHost {
public:
    virtual ~TActionMenusHost();
    virtual bool KeySelected() const = 0;
    // Assigns a code to the selected key, or puts it into the open macro when toMacro is set.
    virtual void HandleCapturedKey(int code, const QString& modifierState, bool toMacro, bool bothLayers) = 0;
    // Settles an open macro edit; false when the user chose to stay with it.
    virtual bool FinishMacroEditing(bool allowApply) = 0;
    virtual void SetKeyChangePending(bool pending) = 0;
    virtual void SetMacroModified(bool modified) = 0;
    // Marks the layout changed and keeps the lighting flag as it is.
    virtual void SetLayoutChanged() = 0;
    // The applied preset is one step of the profile's history.
    virtual void TakeLayoutStep(const QString& name, int layer)
    {
        Q_UNUSED(name);
        Q_UNUSED(layer);
    }
    // Shows the layer and sets the Top/Fn switch to it.
    virtual void SelectLayer(int layer) = 0;
    virtual void RedrawKeyboard() = 0;
    virtual void UpdateMacroInfo() = 0;
};

// The layers an alternate layout goes to.
enum class TLayerChoice { Both, Top, Fn };

inline constexpr int LayerButtonWidth = 110;

// The first catalogue entry, in catalogue order, whose KeyName is name; null when none.
const TKey* CatalogueKeyByName(const TBaseKeyService& service, const QString& name);

// Remaps every position of the table in the layer, looking each key up by its KeyName. Returns
// how many entries were applied: a position the layer lacks or a name the catalogue lacks is not.
int ApplyRemapTable(TBaseKeyService& service, TKBLayer* layer, const QVector<TPresetRemap>& table);
// Gives every position of the table its hotkey macro (all three slots emptied first) or remap.
int ApplyHotkeyTable(TBaseKeyService& service, TKBLayer* layer, const QVector<TPresetHotkey>& table);

// The flows behind the list items, questions included.
void AlternateLayoutClick(TActionMenusHost& host, TBaseKeyService& service, int presetCode);
void ApplyAlternateLayout(TActionMenusHost& host, TBaseKeyService& service, int presetCode,
                          TLayerChoice choice);
void KeypadPresetClick(TActionMenusHost& host, TBaseKeyService& service, int presetCode);
void HotkeyPresetClick(TActionMenusHost& host, TBaseKeyService& service, int presetCode);

} // namespace quillmap
