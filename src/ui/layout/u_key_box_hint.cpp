// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/layout/u_key_box_hint.h"

#include "formats/u_base_key_service.h"
#include "model/u_key_text.h"

#include <QStringList>

namespace quillmap {

// Builds the tooltip line by line: one for the action, one for tap and hold if set, then one for
// each filled macro slot, joined by line breaks.
QString KeyBoxTooltip(const TBaseKeyService& service, const TKBKey& key)
{
    QStringList lines;
    if (key.IsRemapped && key.RemapKey)
        lines << QStringLiteral("%1 (remapped from %2)")
                     .arg(KeyShownName(key.RemapKey.get()), KeyShownName(key.DefaultKey.get()));
    else
        lines << KeyShownName(key.DefaultKey.get());
    if (key.HasTapHold)
        lines << QStringLiteral("Tap: %1, hold %2 ms: %3")
                     .arg(KeyShownName(key.TapKey.get()))
                     .arg(key.TapHoldTime)
                     .arg(KeyShownName(key.HoldKey.get()));
    if (key.HasMacros) {
        for (int slot = 1; slot <= 3; ++slot) {
            const TKeyList* macro = key.MacroSlot(slot);
            // Skipped slots keep their number: with slots 1 and 3 filled the lines read Macro 1
            // and Macro 3.
            if (macro->Count() == 0)
                continue;
            TKeysPos spans;
            const QString text = service.MacroText(macro, spans);
            // The two-text form of arg fills both places in one pass, so a percent sign in the
            // key's name is not taken for a placeholder.
            lines << (macro->CoTrigger1 ? QStringLiteral("Macro %1 (with %2): %3")
                                              .arg(slot)
                                              .arg(KeyShownName(macro->CoTrigger1.get()), text)
                                        : QStringLiteral("Macro %1: %2").arg(slot).arg(text));
        }
    }
    return lines.join(u'\n');
}

} // namespace quillmap
