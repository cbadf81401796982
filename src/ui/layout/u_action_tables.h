// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVector>

namespace quillmap {

// Codes of the actions the lists assign directly.
inline constexpr int DisableKeyCode = 10019;
inline constexpr int BacklightCode = 10022;
inline constexpr int FnToggleCode = 10020;
inline constexpr int FnShiftCode = 10021;

// Codes that stand for a preset rather than a key.
inline constexpr int DvorakPreset = 10072;
inline constexpr int ColemakPreset = 10073;
inline constexpr int WorkmanPreset = 11089;
inline constexpr int RightKeypadPreset = 10074;
inline constexpr int LeftKeypadPreset = 10075;
inline constexpr int Hotkeys2Preset = 11087;
inline constexpr int ProHotkeysPreset = 11088;
// The macro editor's double click: three items rather than one key.
inline constexpr int DoubleClickItem = 11086;

// The pop-up lists of the action panel, one per entry that opens a list.
enum class TActionListId {
    None,
    Multimedia,
    MouseClicks,
    FunctionKeys,
    FnAccess,
    FullKeypad,
    KeypadActions,
    AlternateLayouts,
    PreconfiguredHotkeys,
    Multimodifiers,
    SpecialActions,
};

// One row of a pop-up list: its caption and the code it carries (a key code or a preset).
struct TActionItem {
    QString Caption;
    int Code = 0;
};

// One row of the macro editor's lists: a keystroke with the modifiers held for it.
struct TMacroMenuItem {
    QString Caption;
    int Code = 0;
    QString ModifierState;
};

// A position of a layer and the key it receives, named as the key's KeyName in the catalogue.
struct TPresetRemap {
    int Position = 0;
    QString KeyName;
};

// A hotkey: the position's first macro becomes the single keystroke KeyName with the modifiers,
// or, without modifiers, the position is remapped to KeyName.
struct TPresetHotkey {
    int Position = 0;
    QString ModifierState;
    QString KeyName;
    bool IsRemap = false;
};

// The list the entry with this label (its object name, "lblMedia") opens; None for other entries.
TActionListId ActionListOfLabel(const QString& labelName);
// The label (object name) of the entry that opens the list.
QString LabelOfActionList(TActionListId list);
// Whether the entry's list works only while a key is selected.
bool ActionListNeedsKey(TActionListId list);
// The rows of a list, top to bottom.
const QVector<TActionItem>& ActionListItems(TActionListId list);

const QVector<TMacroMenuItem>& CommonShortcutItems();
const QVector<TMacroMenuItem>& MacroMouseItems();

bool IsAlternateLayoutPreset(int code);
bool IsKeypadPreset(int code);
bool IsHotkeyPreset(int code);
// Empty for a code that is not such a preset.
const QVector<TPresetRemap>& AlternateLayoutTable(int presetCode);
const QVector<TPresetRemap>& KeypadTable(int presetCode);
const QVector<TPresetHotkey>& HotkeyTable(int presetCode);

} // namespace quillmap
