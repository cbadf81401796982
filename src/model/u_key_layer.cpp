// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/u_key_layer.h"

#include <algorithm>

namespace quillmap {

namespace {

// Implements the keys of a layer with their assignments and macros, and the lists that own keys
// and layers. The lists hold heap objects and hand out plain pointers, which survive growth of the
// list but dangle once Remove or Clear destroys the object. Remove finds its item by address and
// does nothing if it is not there. A key's macro slots live inside the key itself, so clearing or
// copying changes their contents and never replaces them.
template <typename T> void RemoveOwned(std::vector<std::unique_ptr<T>>& items, const T* item)
{
    const auto it = std::find_if(items.begin(), items.end(),
                                 [item](const std::unique_ptr<T>& owned) { return owned.get() == item; });
    if (it != items.end())
        items.erase(it);
}

} // namespace

TKBKey::TKBKey()
{
    Macro1.MacroSlot = 1;
    Macro2.MacroSlot = 2;
    Macro3.MacroSlot = 3;
    Macro1.IsMacroList = true;
    Macro2.IsMacroList = true;
    Macro3.IsMacroList = true;
    CurrentMacro = &Macro1;
}

TKBKey::TKBKey(std::unique_ptr<TKey> key, int position, bool programmable, bool macroAllowed)
    : TKBKey()
{
    DefaultKey = std::move(key);
    Position = position;
    Programmable = programmable;
    MacroAllowed = macroAllowed;
}

void TKBKey::ClearMacros()
{
    HasMacros = false;
    for (TKeyList* slot : {&Macro1, &Macro2, &Macro3}) {
        slot->Clear();
        slot->CoTrigger1.reset();
        slot->CoTrigger2.reset();
        slot->CoTrigger3.reset();
    }
}

// Returns the key to its default action. DefaultKey, TapHoldTime, KeyColour and the position
// settings are kept.
void TKBKey::ClearAssignment()
{
    RemapKey.reset();
    TapKey.reset();
    HoldKey.reset();
    IsRemapped = false;
    HasTapHold = false;
    ClearMacros();
    CurrentMacro = &Macro1;
}

// Does nothing for a null pointer, for a key assigned to itself, or for a part other than 0, 1 and
// 2. CurrentMacro is not copied, since it would then point into the source key; the target keeps
// its own selection.
void TKBKey::Assign(TKBKey* target, const TKBKey* source, int part)
{
    if (!target || !source || target == source)
        return;
    if (part == 0 || part == 1) {
        target->DefaultKey = TKey::Clone(source->DefaultKey.get());
        target->RemapKey = TKey::Clone(source->RemapKey.get());
        target->TapKey = TKey::Clone(source->TapKey.get());
        target->HoldKey = TKey::Clone(source->HoldKey.get());
        target->TapHoldTime = source->TapHoldTime;
        target->Position = source->Position;
        target->IsRemapped = source->IsRemapped;
        target->HasTapHold = source->HasTapHold;
        target->Programmable = source->Programmable;
        target->MacroAllowed = source->MacroAllowed;
        target->KeyColour = source->KeyColour;
    }
    if (part == 0 || part == 2) {
        target->HasMacros = source->HasMacros;
        target->Macro1.Assign(&source->Macro1);
        target->Macro2.Assign(&source->Macro2);
        target->Macro3.Assign(&source->Macro3);
    }
}

// Counts slots that contain keys, not the keys, and ignores HasMacros. Slots with 3, 0 and 1 keys
// give 2.
int TKBKey::MacroCount() const
{
    return static_cast<int>(Macro1.Count() > 0) + static_cast<int>(Macro2.Count() > 0) +
           static_cast<int>(Macro3.Count() > 0);
}

TKeyList* TKBKey::MacroSlot(int slot)
{
    switch (slot) {
    case 1:
        return &Macro1;
    case 2:
        return &Macro2;
    case 3:
        return &Macro3;
    default:
        return nullptr;
    }
}

const TKeyList* TKBKey::MacroSlot(int slot) const
{
    // Casting const away is harmless here because the other overload changes nothing and the
    // result is const again.
    return const_cast<TKBKey*>(this)->MacroSlot(slot);
}

TKBKey* TKBKeyList::Add(std::unique_ptr<TKBKey> key)
{
    FItems.push_back(std::move(key));
    return FItems.back().get();
}

void TKBKeyList::Remove(const TKBKey* key)
{
    RemoveOwned(FItems, key);
}

void TKBKeyList::Clear()
{
    FItems.clear();
}

TKBLayer* TKBLayerList::Add(std::unique_ptr<TKBLayer> layer)
{
    FItems.push_back(std::move(layer));
    return FItems.back().get();
}

void TKBLayerList::Remove(const TKBLayer* layer)
{
    RemoveOwned(FItems, layer);
}

void TKBLayerList::Clear()
{
    FItems.clear();
}

} // namespace quillmap
