// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/u_desktop_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quillmap {

namespace {

// Asks Qt for the desktop, falls back to home, and passes either through one helper that adds a
// missing final slash.
QString WithSeparator(const QString& folder)
{
    // A root folder "/" stays "/" instead of becoming "//".
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

QString DesktopFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // An empty path, or one naming a plain file, also leads to the home folder.
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir())
        return WithSeparator(desktop);
    return WithSeparator(QDir::homePath());
}

} // namespace quillmap
