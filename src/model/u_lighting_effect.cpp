// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/u_lighting_effect.h"

namespace quillmap {

// Looks an effect code up by its position in a fixed table, after a range check that keeps other
// codes from indexing outside it.
QString LightingEffectName(int effect)
{
    static const char* const names[] = {"Marlowind", "Monochrome", "Breathe",     "Spectrum", "Wave",
                                        "Reactive",  "Starlight",  "Rebound",     "Ripple",   "Loop",
                                        "Pulse",     "Rain",       "Pitch Black", "Disable"};
    if (effect < LightingEffect::Marlowind || effect > LightingEffect::Disable)
        return QStringLiteral("None");
    // Codes start at 1, the table at 0: Wave, code 5, reads names[4].
    return QString::fromLatin1(names[effect - 1]);
}

} // namespace quillmap
