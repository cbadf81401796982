// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/u_vdrive.h"

#include "session/u_const.h"

#include <QDir>
#include <QFileInfo>

namespace quillmap {

namespace {

std::shared_ptr<const TVolumeSource>& Source()
{
    static std::shared_ptr<const TVolumeSource> source;
    return source;
}

bool& FixedRoot()
{
    static bool fixed = false;
    return fixed;
}

bool FolderExists(const QString& path)
{
    return QFileInfo(path).isDir();
}

} // namespace

QString WithSeparator(const QString& folder)
{
    if (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}

void SetVolumeSource(std::shared_ptr<const TVolumeSource> source)
{
    Source() = std::move(source);
}

QStringList ListDrives()
{
    QStringList roots;
    if (!Source())
        return roots;
    for (const TVolume& volume : Source()->Volumes())
        roots << WithSeparator(volume.Root);
    return roots;
}

QString VolumeLabel(const QString& root)
{
    if (!Source())
        return QString();
    const QString wanted = WithSeparator(root);
    for (const TVolume& volume : Source()->Volumes()) {
        if (WithSeparator(volume.Root) == wanted)
            return volume.Label.toUpper();
    }
    return QString();
}

bool FindVDrive()
{
    VDriveRoot = AppFolder;
    bool found = false;
    if (FixedRoot() || FolderExists(AppFolder + QStringLiteral("firmware")))
        return false;
    DrivesScanned = true;
    const QString label = QString::fromLatin1(VDriveLabel).toUpper();
    for (const QString& root : ListDrives()) {
        const bool qualifies = FolderExists(root + QStringLiteral("firmware")) &&
                               QFileInfo(root + QStringLiteral("firmware/version.txt")).isFile() &&
                               VolumeLabel(root).contains(label);
        // No early stop: when several drives qualify the last one wins.
        if (qualifies) {
            VDriveRoot = root;
            found = true;
        }
    }
    return found;
}

void SetVDrivePaths()
{
    LayoutsFolder = VDriveRoot + QStringLiteral("layouts/");
    LightingFolder = VDriveRoot + QStringLiteral("lighting/");
    SettingsFolder = VDriveRoot + QStringLiteral("settings/");
    FirmwareFolder = VDriveRoot + QStringLiteral("firmware/");
    DebugMode = QFileInfo::exists(VDriveRoot + QStringLiteral("debug.on"));
    FirmwareDebugMode = QFileInfo::exists(VDriveRoot + QStringLiteral("debug_firm.on"));
    DevMode = QFileInfo::exists(VDriveRoot + QStringLiteral("devmode.on"));
}

void InitialiseSession(const QString& appFolder, const QString& fixedVDriveRoot)
{
    DrivesScanned = false;
    DemoMode = false;
    FixedRoot() = !fixedVDriveRoot.isEmpty();
    AppFolder = WithSeparator(
        QDir::cleanPath(QFileInfo(FixedRoot() ? fixedVDriveRoot : appFolder).absoluteFilePath()));
    VDriveRoot = AppFolder;
    FindVDrive();
    SetVDrivePaths();
}

} // namespace quillmap
