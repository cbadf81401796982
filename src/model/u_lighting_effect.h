// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quillmap {

// The effect codes of a layer's lighting: what the reader picks from a lighting file's first
// line, what the editor's list offers and what every summary names.
struct LightingEffect {
    enum : int {
        None = 0,
        Marlowind = 1,
        Monochrome = 2,
        Breathe = 3,
        Spectrum = 4,
        Wave = 5,
        Reactive = 6,
        Starlight = 7,
        Rebound = 8,
        Ripple = 9,
        Loop = 10,
        Pulse = 11,
        Rain = 12,
        PitchBlack = 13,
        Disable = 14,
    };
};

// "Marlowind" to "Disable"; "None" for any other code.
QString LightingEffectName(int effect);

// Effects that run at a speed (Breathe to Rain).
constexpr bool EffectHasSpeed(int effect)
{
    return effect >= LightingEffect::Breathe && effect <= LightingEffect::Rain;
}
// Effects that move in a direction (Wave, Rebound, Loop).
constexpr bool EffectHasDirection(int effect)
{
    return effect == LightingEffect::Wave || effect == LightingEffect::Rebound ||
           effect == LightingEffect::Loop;
}
// Effects with a base colour under their own and a frame animation (Reactive, Starlight,
// Rebound, Loop, Rain).
constexpr bool IsFrameEffect(int effect)
{
    using E = LightingEffect;
    return effect == E::Reactive || effect == E::Starlight || effect == E::Rebound || effect == E::Loop ||
           effect == E::Rain;
}
// Effects that paint per-key colours (Marlowind, Breathe).
constexpr bool IsKeyColourEffect(int effect)
{
    return effect == LightingEffect::Marlowind || effect == LightingEffect::Breathe;
}

} // namespace quillmap
