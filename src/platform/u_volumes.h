// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "session/u_vdrive.h"

namespace quillmap {

// The mounted real file systems of this computer, sorted by root folder.
class TSystemVolumeSource : public TVolumeSource {
public:
    QVector<TVolume> Volumes() const override;
};

} // namespace quillmap
