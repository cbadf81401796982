// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/layout/u_action_menus_host.h"
#include "ui/layout/u_action_tables.h"

#include <QString>
#include <QVector>

namespace quillmap {

class TBaseKeyService;
class TKBLayer;
class TKey;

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

// The flows behind the list items, questions included: the host asks and records the step, the
// target is the layout editor whose layers change.
void AlternateLayoutClick(TActionMenusHost& host, TActionTarget& target, TBaseKeyService& service,
                          int presetCode);
void ApplyAlternateLayout(TActionMenusHost& host, TActionTarget& target, TBaseKeyService& service,
                          int presetCode, TLayerChoice choice);
void KeypadPresetClick(TActionMenusHost& host, TActionTarget& target, TBaseKeyService& service,
                       int presetCode);
void HotkeyPresetClick(TActionMenusHost& host, TActionTarget& target, TBaseKeyService& service,
                       int presetCode);

} // namespace quillmap
