// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/layout/u_action_tables.h"

namespace quillmap {

namespace {

// Supplies the fixed data behind the action panel's pop-up lists and the macro editor's menus. A
// label name leads to a list id, the id to rows of caption and code, and a code that stands for a
// preset leads on to a table of positions and keys. The tables inside the lookup functions are
// built on the first call and handed out by const reference, so they stay valid until the program
// ends. Lookups that match nothing give None, an empty string or a shared empty vector instead of
// failing.
struct TListEntry {
    TActionListId List;
    const char* Label;
};

// Read in both directions, by ActionListOfLabel and LabelOfActionList, so each id and each label
// may stand here only once; with a duplicate the first row would win and the two lookups would
// stop being inverses. None has no row.
const TListEntry ListLabels[] = {
    {TActionListId::Multimedia, "lblMedia"},
    {TActionListId::MouseClicks, "lblMouseClicks"},
    {TActionListId::FunctionKeys, "lblFunctionKeys"},
    {TActionListId::FnAccess, "lblFunctionAccess"},
    {TActionListId::FullKeypad, "lblFullKeypad"},
    {TActionListId::KeypadActions, "lblKeypadActions"},
    {TActionListId::AlternateLayouts, "lblAltLayouts"},
    {TActionListId::PreconfiguredHotkeys, "lblPreHotkeys"},
    {TActionListId::Multimodifiers, "lblMultimodifiers"},
    {TActionListId::SpecialActions, "lblSpecialActions"},
};

// Windows numbers these virtual keys without gaps, so the code follows from n: F13 gives 124 + 0 =
// 124 and F24 gives 124 + 11 = 135.
QVector<TActionItem> FunctionKeyItems()
{
    QVector<TActionItem> items;
    for (int n = 13; n <= 24; ++n)
        items.append({QStringLiteral("F%1").arg(n), 124 + (n - 13)});
    return items;
}

// The keypad digits are consecutive virtual keys, 96 for 0 up to 105 for 9, and so come from a
// loop. The rest follow no caption order and are spelled out; Enter has 10000, which lies outside
// the one-byte range of virtual-key codes.
QVector<TActionItem> KeypadActionItems()
{
    QVector<TActionItem> items;
    for (int digit = 0; digit <= 9; ++digit)
        items.append({QString::number(digit), 96 + digit});
    items.append({{QStringLiteral("Decimal"), 110},
                  {QStringLiteral("Plus"), 107},
                  {QStringLiteral("Minus"), 109},
                  {QStringLiteral("Divide"), 111},
                  {QStringLiteral("Multiply"), 106},
                  {QStringLiteral("Enter"), 10000},
                  {QStringLiteral("Num Lock"), 144}});
    return items;
}

// Tables give (position, key name) pairs as one string each: "30 [" reads position 30, key "[".
QVector<TPresetRemap> RemapTable(std::initializer_list<const char*> rows)
{
    QVector<TPresetRemap> table;
    for (const char* row : rows) {
        const QString text = QString::fromLatin1(row);
        // Only the first blank separates the parts: in "21 kp7" it is at index 2, so left gives
        // "21" and mid(3) gives "kp7". Each row needs that blank and a leading number, because
        // toInt turns text that is no number into position 0 without complaint.
        const qsizetype blank = text.indexOf(u' ');
        table.append({text.left(blank).toInt(), text.mid(blank + 1)});
    }
    return table;
}

// Both hotkey presets share this frame of eight rows. Positions 17, 18, 34 and 35 take their keys
// from the arguments, while 51, 52, 67 and 68 are the same for both. The arguments come key first
// and modifier second, the reverse of the field order in TPresetHotkey, so take care when adding
// one. Position 34 has no modifier argument because it uses LC in both presets.
QVector<TPresetHotkey> HotkeyRows(const char* key17, const char* mod17, const char* key18, const char* mod18,
                                  const char* key34, const char* key35, const char* mod35)
{
    return {{17, QString::fromLatin1(mod17), QString::fromLatin1(key17), false},
            {18, QString::fromLatin1(mod18), QString::fromLatin1(key18), false},
            {34, QStringLiteral("LC"), QString::fromLatin1(key34), false},
            {35, QString::fromLatin1(mod35), QString::fromLatin1(key35), false},
            {51, QStringLiteral("LC"), QStringLiteral("x"), false},
            {52, QString(), QStringLiteral("del"), true},
            {67, QStringLiteral("LC"), QStringLiteral("c"), false},
            {68, QStringLiteral("LC"), QStringLiteral("v"), false}};
}

// These give the reference-returning lookups something lasting to refer to when nothing matches; a
// temporary would be gone as soon as the function returned.
const QVector<TActionItem> NoItems;
const QVector<TPresetRemap> NoRemaps;
const QVector<TPresetHotkey> NoHotkeys;

} // namespace

TActionListId ActionListOfLabel(const QString& labelName)
{
    // The comparison is exact and case-sensitive, so renaming a label object in the panel without
    // changing its row here makes its entry resolve to None.
    for (const TListEntry& entry : ListLabels)
        if (labelName == QLatin1String(entry.Label))
            return entry.List;
    return TActionListId::None;
}

QString LabelOfActionList(TActionListId list)
{
    for (const TListEntry& entry : ListLabels)
        if (entry.List == list)
            return QString::fromLatin1(entry.Label);
    return QString();
}

bool ActionListNeedsKey(TActionListId list)
{
    // The three lists named here carry presets, whose tables bring their own positions, so no
    // selected key is required. A list added to the enum later counts as needing a key unless it
    // is excluded here too.
    return list != TActionListId::None && list != TActionListId::FullKeypad &&
           list != TActionListId::AlternateLayouts && list != TActionListId::PreconfiguredHotkeys;
}

const QVector<TActionItem>& ActionListItems(TActionListId list)
{
    // The first call builds all of these vectors, whichever list was asked for; later calls only
    // select one.
    static const QVector<TActionItem> multimedia{
        {QStringLiteral("Volume Up"), 175},      {QStringLiteral("Volume Down"), 174},
        {QStringLiteral("Mute"), 173},           {QStringLiteral("Play/Pause"), 179},
        {QStringLiteral("Previous Track"), 177}, {QStringLiteral("Next Track"), 176}};
    // MacroMouseItems holds its own copy of these five captions and codes, so a change here does
    // not reach the macro editor.
    static const QVector<TActionItem> mouse{{QStringLiteral("Left Click"), 10001},
                                            {QStringLiteral("Middle Click"), 10002},
                                            {QStringLiteral("Right Click"), 10003},
                                            {QStringLiteral("Button 4"), 10036},
                                            {QStringLiteral("Button 5"), 10037}};
    static const QVector<TActionItem> functionKeys = FunctionKeyItems();
    static const QVector<TActionItem> fnAccess{{QStringLiteral("Fn Toggle"), FnToggleCode},
                                               {QStringLiteral("Fn Shift"), FnShiftCode}};
    static const QVector<TActionItem> keypadActions = KeypadActionItems();
    static const QVector<TActionItem> multimodifiers{{QStringLiteral("Hyper"), 11090},
                                                     {QStringLiteral("Meh"), 11091}};
    static const QVector<TActionItem> special{{QStringLiteral("Right Windows"), 92},
                                              {QStringLiteral("Left Windows"), 91},
                                              {QStringLiteral("Menu"), 10043},
                                              {QStringLiteral("International Key"), 226},
                                              {QStringLiteral("Shutdown (Windows)"), 10010},
                                              {QStringLiteral("Calculator (Windows)"), 10009}};
    // From here on the codes are presets and not keys. Tell them apart with the Is...Preset
    // functions before treating an item's code as something to assign to a key.
    static const QVector<TActionItem> layouts{{QStringLiteral("Dvorak"), DvorakPreset},
                                              {QStringLiteral("Colemak"), ColemakPreset},
                                              {QStringLiteral("Workman"), WorkmanPreset}};
    static const QVector<TActionItem> hotkeys{{QStringLiteral("Marlowind2 Hotkeys"), Hotkeys2Preset},
                                              {QStringLiteral("Marlowind Pro Hotkeys"), ProHotkeysPreset}};
    static const QVector<TActionItem> keypad{{QStringLiteral("Right Side"), RightKeypadPreset},
                                             {QStringLiteral("Left Side"), LeftKeypadPreset}};
    // There is no default case, so compilers that check enum switches can point out a new list id
    // that has no rows yet.
    switch (list) {
    case TActionListId::Multimedia:
        return multimedia;
    case TActionListId::MouseClicks:
        return mouse;
    case TActionListId::FunctionKeys:
        return functionKeys;
    case TActionListId::FnAccess:
        return fnAccess;
    case TActionListId::FullKeypad:
        return keypad;
    case TActionListId::KeypadActions:
        return keypadActions;
    case TActionListId::AlternateLayouts:
        return layouts;
    case TActionListId::PreconfiguredHotkeys:
        return hotkeys;
    case TActionListId::Multimodifiers:
        return multimodifiers;
    case TActionListId::SpecialActions:
        return special;
    case TActionListId::None:
        break;
    }
    return NoItems;
}

const QVector<TMacroMenuItem>& CommonShortcutItems()
{
    // Codes of letters equal the ASCII value of the capital: Cut is 88, which is X, held with LC.
    // Where two modifiers are held, their names are joined by a comma without a blank, as in
    // "LC,LA".
    static const QVector<TMacroMenuItem> items{
        {QStringLiteral("Cut"), 88, QStringLiteral("LC")},
        {QStringLiteral("Copy"), 67, QStringLiteral("LC")},
        {QStringLiteral("Paste"), 86, QStringLiteral("LC")},
        {QStringLiteral("Select All"), 65, QStringLiteral("LC")},
        {QStringLiteral("Undo"), 90, QStringLiteral("LC")},
        {QStringLiteral("Redo"), 89, QStringLiteral("LC")},
        {QStringLiteral("Desktop"), 68, QStringLiteral("LW")},
        {QStringLiteral("Last App"), 9, QStringLiteral("LA")},
        {QStringLiteral("Ctrl Alt Delete"), 46, QStringLiteral("LC,LA")}};
    return items;
}

const QVector<TMacroMenuItem>& MacroMouseItems()
{
    // The last row's code is no single key, so a caller has to test for DoubleClickItem before it
    // looks the code up as one.
    static const QVector<TMacroMenuItem> items{{QStringLiteral("Left Click"), 10001, QString()},
                                               {QStringLiteral("Middle Click"), 10002, QString()},
                                               {QStringLiteral("Right Click"), 10003, QString()},
                                               {QStringLiteral("Button 4"), 10036, QString()},
                                               {QStringLiteral("Button 5"), 10037, QString()},
                                               {QStringLiteral("Double-Click"), DoubleClickItem, QString()}};
    return items;
}

bool IsAlternateLayoutPreset(int code)
{
    // Each code is compared on its own because the values are not adjacent: a range from 10072 to
    // 11089 would also take in the keypad and hotkey presets.
    return code == DvorakPreset || code == ColemakPreset || code == WorkmanPreset;
}

bool IsKeypadPreset(int code)
{
    // The codes accepted here must stay the same as the cases in KeypadTable, or a recognised
    // preset would yield an empty table.
    return code == RightKeypadPreset || code == LeftKeypadPreset;
}

bool IsHotkeyPreset(int code)
{
    return code == Hotkeys2Preset || code == ProHotkeysPreset;
}

const QVector<TPresetRemap>& AlternateLayoutTable(int presetCode)
{
    // Rows exist only for positions whose character differs from QWERTY. Position 76 is missing,
    // for example, because m stays where it is in Dvorak, so a table does not describe a whole
    // layer.
    static const QVector<TPresetRemap> dvorak =
        RemapTable({"30 [", "31 ]", "37 '", "38 ,", "39 .", "40 p", "41 y", "42 f", "43 g", "44 c", "45 r",
                    "46 l", "47 /", "48 =", "55 o", "56 e", "57 u", "58 i", "59 d", "60 h", "61 t", "62 n",
                    "63 s", "64 -", "70 ;", "71 q", "72 j", "73 k", "74 x", "75 b", "77 w", "78 v", "79 z"});
    // Seventeen keys move in Colemak; h at position 59 is among those that stay and therefore has
    // no row.
    static const QVector<TPresetRemap> colemak =
        RemapTable({"39 f", "40 p", "41 g", "42 j", "43 l", "44 u", "45 y", "46 ;", "55 r", "56 s", "57 t",
                    "58 d", "60 n", "61 e", "62 i", "63 o", "75 k"});
    static const QVector<TPresetRemap> workman =
        RemapTable({"38 d", "39 r", "40 w", "41 b", "42 j", "43 f", "44 u", "45 p", "46 ;", "56 h", "57 t",
                    "59 y", "60 n", "61 e", "62 o", "63 i", "72 m", "73 c", "74 v", "75 k", "76 l"});
    switch (presetCode) {
    case DvorakPreset:
        return dvorak;
    case ColemakPreset:
        return colemak;
    case WorkmanPreset:
        return workman;
    default:
        return NoRemaps;
    }
}

const QVector<TPresetRemap>& KeypadTable(int presetCode)
{
    // The left and right tables have no position in common. Within a table a key name may repeat,
    // as kp0 does at 24 and 71, so only the position identifies a row.
    static const QVector<TPresetRemap> left = RemapTable(
        {"7 numlk", "21 kp7", "22 kp8", "23 kp9", "24 kp0", "25 kp*", "38 kp4", "39 kp5", "40 kp6", "41 kp-",
         "55 kp1", "56 kp2", "57 kp3", "58 kp+", "71 kp0", "72 ,", "73 kp.", "74 kp/", "88 kpenter"});
    static const QVector<TPresetRemap> right = RemapTable(
        {"8 numlk", "26 kp7", "27 kp8", "28 kp9", "29 kp0", "30 kp*", "43 kp4", "44 kp5", "45 kp6", "46 kp-",
         "60 kp1", "61 kp2", "62 kp3", "63 kp+", "76 kp0", "78 kp.", "79 kp/", "89 kpenter"});
    switch (presetCode) {
    case LeftKeypadPreset:
        return left;
    case RightKeypadPreset:
        return right;
    default:
        return NoRemaps;
    }
}

const QVector<TPresetHotkey>& HotkeyTable(int presetCode)
{
    // Traced through HotkeyRows, position 17 becomes lft with LA, 18 rght with LA, 34 z with LC
    // and 35 home with LA. In the other preset position 34 sends a, and z moves to 35 with LC.
    static const QVector<TPresetHotkey> hotkeys2 = HotkeyRows("lft", "LA", "rght", "LA", "z", "home", "LA");
    static const QVector<TPresetHotkey> pro = HotkeyRows("d", "LW", "tab", "LA", "a", "z", "LC");
    switch (presetCode) {
    case Hotkeys2Preset:
        return hotkeys2;
    case ProHotkeysPreset:
        return pro;
    default:
        return NoHotkeys;
    }
}

} // namespace quillmap
