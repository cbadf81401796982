// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quillmap {

// The user's desktop folder, ending in a path separator. Where the desktop folder does not exist
// (many Linux systems have none) the home folder stands in for it.
QString DesktopFolder();

} // namespace quillmap
