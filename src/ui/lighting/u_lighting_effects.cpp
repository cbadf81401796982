// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/lighting/u_lighting_effects.h"

#include <iterator>

namespace quillmap {

namespace {

using E = LightingEffect;

// Holds the fixed table of control names and hints for the effects, and the separate order in
// which a list shows them. EffectInfo finds a row by position alone, effect code minus 1, and does
// not look at the row's Effect field, so the rows must stay in code order without gaps. To move an
// entry on screen, change ListOrder and leave this table as it is.
const TEffectInfo Effects[] = {
    {E::Marlowind, "imgMarlowind", "lblMarlowind", "btnIndividual",
     "Create custom patterns by assigning a custom color to each key"},
    {E::Monochrome, "imgMonochrome", "lblMonochrome", "btnMonochrome",
     "Assign a custom color to all 95 keys"},
    {E::Breathe, "imgBreathe", "lblBreathe", "btnBreathe",
     "Create custom patterns with oscillating intensity"},
    {E::Spectrum, "imgSpectrum", "lblRGBSpectrum", "btnRGBSpectrum",
     "Cycle through all the colors of the spectrum"},
    {E::Wave, "imgWave", "lblRGBWave", "btnRGBWave", "Waves of RGB light cascade across the keyboard"},
    {E::Reactive, "imgReactive", "lblReactive", "btnReactive",
     "Assign a custom color and watch the keys react to your keystrokes"},
    {E::Starlight, "imgStarlight", "lblStarlight", "btnStarlight",
     "Bursts of light twinkle across the keyboard"},
    {E::Rebound, "imgRebound", "lblRebound", "btnRebound",
     "Band of light slides back and forth across the keyboard"},
    {E::Ripple, "imgRipple", "lblRipple", "btnRipple", ""},
    {E::Loop, "imgLoop", "lblLoop", "btnLoop", "Band of light slides across the keyboard and wraps around"},
    {E::Pulse, "imgPulse", "lblPulse", "btnPulse", "Breathe in sequential colors"},
    {E::Rain, "imgRain", "lblRain", "btnRain", "Soothing droplets of rain fall down the keyboard"},
    {E::PitchBlack, "imgPitchBlack", "lblPitchBlack", "btnPitchBlack",
     "Deactivate all backlighting and static indicator lights"},
    {E::Disable, "imgDisableLed", "lblDisableLed", "btnDisableLed", "Disable LED functionality"},
};

// Positions here are not codes: Wave stands before Spectrum although its code is the higher one.
const int ListOrder[] = {E::Marlowind, E::Monochrome, E::Breathe, E::Wave, E::Spectrum,
                         E::Reactive,  E::Starlight,  E::Rebound, E::Loop, E::Pulse,
                         E::Rain,      E::PitchBlack, E::Disable};

} // namespace

// Code 14 gives Effects[13], while 0 and 15 give nullptr. The row is static data, so the caller
// must not free it.
const TEffectInfo* EffectInfo(int effect)
{
    return effect >= E::Marlowind && effect <= E::Disable ? &Effects[effect - 1] : nullptr;
}

const int* EffectListOrder(int& count)
{
    // The count, now 13, is taken from the array itself, so adding a code there is enough.
    // Whatever the caller had in count is overwritten.
    count = int(std::size(ListOrder));
    return ListOrder;
}

} // namespace quillmap
