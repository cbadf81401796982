// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/u_key_text.h"

#include "model/u_key_layer.h"
#include "model/u_keys.h"

#include <algorithm>

namespace quillmap {

namespace {

// Chooses the text that stands for a key: KeyShownName gives a one-line name for a given medium,
// KeyLegend the text, kind and font for a key box. Both skip texts that are empty or only white
// space, because some catalogue captions are a single blank.
bool IsBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// The catalogue's pictographs lie from U+2000 on (arrows, media symbols), some beyond the BMP.
bool HasPictograph(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.isSurrogate() || c.unicode() >= 0x2000; });
}

} // namespace

QString KeyShownName(const TKey* key, TKeyNameMedium medium)
{
    if (!key)
        return QString::fromLatin1(NoKeyName);
    const QString& chosen = !IsBlank(key->LongName)  ? key->LongName
                            : !IsBlank(key->Caption) ? key->Caption
                                                     : key->KeyName;
    // simplified() also turns the line breaks of two-line captions into blanks.
    QString name = chosen.simplified();
    // The key name replaces the whole text, not just the pictograph: the right arrow comes out as
    // "rght".
    if (medium == TKeyNameMedium::PlainText && HasPictograph(name))
        return key->KeyName;
    return name;
}

TKeyLegend KeyLegend(const TKBKey& key)
{
    TKeyLegend legend;
    const TKey* shown = nullptr;
    if (key.HasTapHold) {
        legend.Kind = TKeyLegend::TKind::TapHold;
        // A missing half leaves its line empty but keeps the line break. The font fields stay at
        // their defaults, as shown is null.
        legend.Text = (key.TapKey ? key.TapKey->LongName : QString()) + u'\n' +
                      (key.HoldKey ? key.HoldKey->LongName : QString());
    } else if (key.IsRemapped && key.RemapKey) {
        legend.Kind = TKeyLegend::TKind::Remapped;
        shown = key.RemapKey.get();
        legend.Text = shown->Caption;
        if (IsBlank(legend.Text)) {
            legend.Text = IsBlank(shown->LongName) ? QString::fromLatin1(BlankActionMark) : shown->LongName;
            // The caption's font settings belong to the caption, so they are dropped when other
            // text replaces it. A remap to hk3 shows "hotkey 3" this way.
            shown = nullptr;
        }
    } else if (key.DefaultKey) {
        shown = key.DefaultKey.get();
        legend.Text = shown->Caption;
    }
    if (shown) {
        legend.FontSize = shown->CaptionFontSize;
        legend.FontName = shown->CaptionFontName;
    }
    return legend;
}

} // namespace quillmap
