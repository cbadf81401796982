// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QString>

#include <array>

namespace quillmap {

inline constexpr int KeyBoxCount = 95;

// Where one key box sits in the main window's client area, and its control name.
struct TKeyBoxPlace {
    const char* Name;
    QRect Rect;
};

// The 95 key boxes by position number; the keyboard picture is drawn from the same rectangles.
const std::array<TKeyBoxPlace, KeyBoxCount>& KeyBoxPlaces();

// The position whose box contains the point, or -1.
int KeyBoxAt(const QPoint& point);

} // namespace quillmap
