// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/u_keys.h"

#include <algorithm>

namespace quillmap {

TKey::TKey(quint16 code, const QString& keyName, const QString& caption, const QString& fileToken,
           const QString& plainChar, const QString& shiftedChar, bool isCharacterKey, bool showsShiftedChar,
           const QString& modifierState, bool isKeyAction, bool hasHoldMarker, int captionFontSize,
           const QString& captionFontName, const QString& longName)
    : Code(code)
    , KeyName(keyName)
    , Caption(caption.isEmpty() ? keyName : caption)
    , FileToken(fileToken.isEmpty() ? keyName : fileToken)
    , ShiftedChar(shiftedChar)
    , ShowsShiftedChar(showsShiftedChar)
    , PlainChar(plainChar)
    , ModifierState(modifierState)
    , IsKeyAction(isKeyAction)
    , HasHoldMarker(hasHoldMarker)
    , IsCharacterKey(isCharacterKey)
    , CaptionFontSize(captionFontSize)
    , CaptionFontName(captionFontName)
    // The caption argument as passed, not the defaulted Caption: an entry created without
    // caption and long name keeps an empty LongName.
    , LongName(longName.isEmpty() ? caption : longName)
{
}

std::unique_ptr<TKey> TKey::Clone(const TKey* key)
{
    if (!key)
        return nullptr;
    // The same result as constructing from every field, without re-running the constructor's work:
    // copies are made for every macro item read, so they must be cheap.
    auto copy = std::make_unique<TKey>(*key);
    if (copy->LongName.isEmpty())
        copy->LongName = key->Caption;
    if (copy->Caption.isEmpty())
        copy->Caption = copy->KeyName;
    if (copy->FileToken.isEmpty())
        copy->FileToken = copy->KeyName;
    return copy;
}

TKeyList::~TKeyList() = default;

TKey* TKeyList::Add(std::unique_ptr<TKey> key)
{
    FItems.push_back(std::move(key));
    return FItems.back().get();
}

TKey* TKeyList::Insert(int index, std::unique_ptr<TKey> key)
{
    const auto at = std::clamp(index, 0, Count());
    return FItems.insert(FItems.begin() + at, std::move(key))->get();
}

void TKeyList::Remove(const TKey* key)
{
    const auto it = std::find_if(FItems.begin(), FItems.end(),
                                 [key](const std::unique_ptr<TKey>& item) { return item.get() == key; });
    if (it != FItems.end())
        FItems.erase(it);
}

void TKeyList::Delete(int index)
{
    if (index >= 0 && index < Count())
        FItems.erase(FItems.begin() + index);
}

void TKeyList::Clear()
{
    FItems.clear();
}

void TKeyList::Assign(const TKeyList* source)
{
    if (!source || source == this)
        return;
    Clear();
    MacroSlot = source->MacroSlot;
    IsMacroList = source->IsMacroList;
    PlaybackSpeed = source->PlaybackSpeed;
    Multiplay = source->Multiplay;
    CoTrigger1 = TKey::Clone(source->CoTrigger1.get());
    CoTrigger2 = TKey::Clone(source->CoTrigger2.get());
    CoTrigger3 = TKey::Clone(source->CoTrigger3.get());
    FItems.reserve(source->FItems.size());
    for (const auto& item : source->FItems)
        FItems.push_back(TKey::Clone(item.get()));
}

bool TKeyList::ContainsCode(const TKey* key) const
{
    if (!key)
        return false;
    return std::any_of(FItems.begin(), FItems.end(),
                       [key](const std::unique_ptr<TKey>& item) { return item && item->Code == key->Code; });
}

bool IsWindows10OrLater()
{
    // Elsewhere than on old Windows the pictograph captions are used; the UI substitutes a font
    // that shows them at start-up.
    return true;
}

} // namespace quillmap
