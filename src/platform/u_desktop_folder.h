// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

namespace quillmap {

using TDesktopFolderSource = std::function<QString()>;

// The user's desktop folder, ending in a path separator. Where the desktop folder does not exist
// (many Linux systems have none) the home folder stands in for it.
QString DesktopFolder();

// Replaces the system's answer, so that tests write into a folder of their own; an empty source
// restores it.
void SetDesktopFolderSource(TDesktopFolderSource source);

} // namespace quillmap
