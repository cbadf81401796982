// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/u_base_key_service.h"

namespace quillmap {

// Counts what the layout uses and words the message for the first limit it exceeds. CountLayout
// walks every key of every layer; CapacityMessage judges just the counts handed to it, so the
// caller must count again after a change.
TLayoutCounts TBaseKeyService::CountLayout() const
{
    TLayoutCounts counts;
    for (int l = 0; l < Layers.Count(); ++l) {
        const TKBLayer* layer = Layers.Items(l);
        for (int k = 0; k < layer->Keys.Count(); ++k) {
            const TKBKey* key = layer->Keys.Items(k);
            // A key with both a tap-and-hold action and a remap adds to TapHolds alone.
            if (key->HasTapHold)
                ++counts.TapHolds;
            else if (key->IsRemapped)
                ++counts.Remaps;
            if (!key->HasMacros)
                continue;
            counts.Macros += key->MacroCount();
            // Macro slots are numbered from 1, not 0.
            for (int s = 1; s <= 3; ++s)
                counts.MacroSize += MacroSize(key->MacroSlot(s));
        }
    }
    return counts;
}

TUserMessage TBaseKeyService::CapacityMessage(const TLayoutCounts& counts, int profileNumber)
{
    // A layout over both limits gets the macro count message alone.
    if (counts.TooManyMacros())
        return {QStringLiteral("Macro Capacity Reached"), MacroCountExcessText(counts.Macros)};
    if (counts.MacrosTooLarge())
        return {QStringLiteral("Macro Limit Reached"), MacroSizeExcessText(profileNumber)};
    return {};
}

QString TBaseKeyService::MacroSizeExcessText(int profileNumber)
{
    return QStringLiteral("You have reached the macro limit for Profile %1. To proceed, please delete an "
                          "unused macro from this layout or create a new layout.")
        .arg(profileNumber);
}

QString TBaseKeyService::MacroCountExcessText(int macros)
{
    // With a limit of 100, 103 macros give "delete 3 macros"; the difference makes sense just for
    // a count above the limit.
    return QStringLiteral("Please delete %1 macros before proceeding. Each layout can accommodate a "
                          "maximum of %2 macros.")
        .arg(macros - MacroCountLimit)
        .arg(MacroCountLimit);
}

} // namespace quillmap
