// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/u_keys.h"
#include "session/u_const.h"

#include <memory>
#include <vector>

namespace quillmap {

// One key position of one layer.
class TKBKey {
public:
    TKBKey();
    TKBKey(std::unique_ptr<TKey> key, int position, bool programmable, bool macroAllowed);
    // A copied CurrentMacro would point into the other key, and the keys are held by unique_ptr;
    // Assign copies the contents instead.
    TKBKey(const TKBKey&) = delete;
    TKBKey& operator=(const TKBKey&) = delete;

    void ClearMacros();
    void ClearAssignment();
    // Part 0 copies everything, 1 the key part only, 2 the macro part only.
    static void Assign(TKBKey* target, const TKBKey* source, int part);
    int MacroCount() const;

    // The key owns these four objects. Any of them may be null, so test before use.
    std::unique_ptr<TKey> DefaultKey;
    std::unique_ptr<TKey> RemapKey;
    std::unique_ptr<TKey> TapKey;
    std::unique_ptr<TKey> HoldKey;
    int TapHoldTime = 0;
    int Position = 0;
    int KeyColour = NoColour;
    // KeyLegend shows the remap only if this is set and RemapKey is not null.
    bool IsRemapped = false;
    bool HasMacros = false;
    bool Programmable = false;
    bool MacroAllowed = true;
    TKeyList Macro1;
    TKeyList Macro2;
    TKeyList Macro3;
    // Not owned: the constructors point it at this key's own Macro1, and it must not outlive the
    // key.
    TKeyList* CurrentMacro = nullptr;
    // Takes precedence over IsRemapped in KeyLegend.
    bool HasTapHold = false;

    TKeyList* MacroSlot(int slot); // 1..3
    const TKeyList* MacroSlot(int slot) const;
};

class TKBKeyList {
public:
    // The index is not checked; it must lie in 0 to Count() - 1. The list keeps ownership of the
    // key.
    TKBKey* Items(int index) const { return FItems[static_cast<size_t>(index)].get(); }
    int Count() const { return static_cast<int>(FItems.size()); }
    TKBKey* Add(std::unique_ptr<TKBKey> key);
    void Remove(const TKBKey* key);
    void Clear();

private:
    std::vector<std::unique_ptr<TKBKey>> FItems;
};

// Owns its keys through Keys, so removing a layer from its list destroys them too.
class TKBLayer {
public:
    TKBKeyList Keys;
    int LayerIndex = 0;
    QString LayoutName;
    int LayoutKind = -1;
};

class TKBLayerList {
public:
    TKBLayer* Items(int index) const { return FItems[static_cast<size_t>(index)].get(); }
    int Count() const { return static_cast<int>(FItems.size()); }
    TKBLayer* Add(std::unique_ptr<TKBLayer> layer);
    void Remove(const TKBLayer* layer);
    void Clear();

private:
    std::vector<std::unique_ptr<TKBLayer>> FItems;
};

} // namespace quillmap
