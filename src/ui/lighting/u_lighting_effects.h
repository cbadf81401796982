#pragma once

#include <QString>

namespace quillmap {

// The effect codes of a layer's lighting.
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

// The controls of one effect's entry in the effect list.
struct TEffectInfo {
    int Effect;
    const char* Caption;
    const char* PictureName;
    const char* LabelName;
    const char* ButtonName;
    const char* Hint;
};

// Every effect from Marlowind (1) to Disable (14), by code; nullptr for other codes.
const TEffectInfo* EffectInfo(int effect);
// The order of the effect list, top to bottom (Ripple is not offered).
const int* EffectListOrder(int& count);

// Effects with a frame animation (Reactive, Starlight, Rebound, Loop, Rain).
inline bool IsFrameEffect(int effect)
{
    using E = LightingEffect;
    return effect == E::Reactive || effect == E::Starlight || effect == E::Rebound || effect == E::Loop ||
           effect == E::Rain;
}
// Effects that paint per-key colours (Marlowind, Breathe).
inline bool IsKeyColourEffect(int effect)
{
    return effect == LightingEffect::Marlowind || effect == LightingEffect::Breathe;
}

} // namespace quillmap
