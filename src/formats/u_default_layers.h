// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <array>

namespace quillmap {

inline constexpr int DefaultLayerKeyCount = 95;

// One position of a built-in layer: the catalogue code of its default key and what the
// position allows.
struct TDefaultKeyRow {
    int Position = 0;
    quint16 Code = 0;
    bool RemapAllowed = true;
    bool MacroAllowed = true;
};

using TDefaultLayerTable = std::array<TDefaultKeyRow, DefaultLayerKeyCount>;

// A position whose default key differs between the top and the Fn layer.
struct TFnLayerDifference {
    int Position = 0;
    quint16 TopCode = 0;
    quint16 FnCode = 0;
};

inline constexpr std::array<TFnLayerDifference, 8> FnLayerDifferences{{
    {2, 112, 173}, // F1 / mute
    {3, 113, 174}, // F2 / vol-
    {4, 114, 175}, // F3 / vol+
    {5, 115, 179}, // F4 / play
    {6, 116, 177}, // F5 / prev
    {7, 117, 176}, // F6 / next
    {15, 19, 45},  // pause / ins
    {16, 46, 145}, // del / scrlk
}};

// "Qwerty-top" and "Qwerty-keypad", in position order.
const TDefaultLayerTable& DefaultTopLayerTable();
const TDefaultLayerTable& DefaultFnLayerTable();

} // namespace quillmap
