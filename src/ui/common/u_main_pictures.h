// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>
#include <QSize>
#include <QStringList>
#include <QVector>

namespace quillmap {

// Pictures in pairs: normal at 2k, highlighted at 2k + 1.
using TImageList = QVector<QPixmap>;

// The main window's size at scale 1; the pictures are drawn for the largest scale it takes.
inline constexpr QSize MainWindowDesignSize{1550, 850};

inline constexpr int ProfilePictureCount = 10;
inline constexpr int ProfilePictureWidth = 196;
inline constexpr int ProfilePictureHeight = 46;

// Pictures are drawn for the screen's pixel ratio times the largest scale the main window takes
// on it, so they stay sharp when the window is scaled up.
qreal PictureResolution();
// Normal and highlighted picture of every SVG resource named, in pairs.
TImageList MakeIconList(const QStringList& resources, const QSize& size);
// "PROFILE" at index 0 and "PROFILE N" at index N, with a drop-down mark.
QPixmap MakeProfilePicture(int index, bool highlighted);
// Where the text of profile picture index ends, in the picture's own pixels from its left.
qreal ProfileTextRight(int index);

} // namespace quillmap
