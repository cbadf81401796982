// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quillmap {

class TBaseKeyService;
class TKBKey;

// What a key does on its layer, in words, for its box's tooltip and accessible description: its
// action (the remap's shown name, or its own), its tap and hold actions with the delay, and each
// macro as the macro editor shows it, with its co-trigger.
QString KeyBoxTooltip(const TBaseKeyService& service, const TKBKey& key);

} // namespace quillmap
