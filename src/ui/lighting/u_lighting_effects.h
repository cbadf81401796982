// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/u_lighting_effect.h"

#include <QString>

namespace quillmap {

// The controls of one effect's entry in the effect list.
struct TEffectInfo {
    int Effect;
    const char* PictureName;
    const char* LabelName;
    const char* ButtonName;
    const char* Hint;
};

// Every effect from Marlowind (1) to Disable (14), by code; nullptr for other codes.
const TEffectInfo* EffectInfo(int effect);
// The order of the effect list, top to bottom (Ripple is not offered).
const int* EffectListOrder(int& count);

} // namespace quillmap
