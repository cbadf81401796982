// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quillmap {

class TKey;
class TKBKey;

// What names no key: an empty side of a difference, a tap action the catalogue lacks.
inline constexpr char NoKeyName[] = "(none)";

// Where a key's name is read. The windows and the sheet draw pictographs with a font that has
// them; plain text (the tool's output, the profile difference) cannot count on one, and a
// pictograph says less there than the key's short name.
enum class TKeyNameMedium { Display, PlainText };

// A key's name on one line, the one every text that names a key uses (hints, undo steps, the
// sheet's tables, the difference, the tool): its long name; its caption where the long name is
// blank; its short name where both are. Line breaks and runs of blanks become one blank.
// In plain text a name with a pictograph gives way to the short name. NoKeyName for no key.
QString KeyShownName(const TKey* key, TKeyNameMedium medium = TKeyNameMedium::Display);

// What a key box of the layout picture shows, on screen and on the sheet alike.
struct TKeyLegend {
    enum class TKind { Own, Remapped, TapHold };
    TKind Kind = TKind::Own;
    QString Text;     // line breaks as the caption has them
    int FontSize = 0; // 0: the key boxes' own size
    QString FontName; // empty: the key boxes' own font
};

// Shown for a remap whose action has a blank caption and long name, so the remap stays visible.
inline constexpr char BlankActionMark[] = "(blank)";

// A tap-and-hold key shows its tap and hold actions' long names on two lines (a token the
// catalogue lacks leaves its line empty); a remapped key its action's caption in the action's
// font, or, where the caption is blank, its long name or BlankActionMark in the boxes' font; any
// other key its own caption in its own font; a key without a default key nothing.
TKeyLegend KeyLegend(const TKBKey& key);

} // namespace quillmap
