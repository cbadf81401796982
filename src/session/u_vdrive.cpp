// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/u_vdrive.h"

#include "session/u_const.h"
#include "session/u_session.h"

#include <QDir>
#include <QFileInfo>

namespace quillmap {

namespace {

// Finds the v-Drive and points the session at it. InitialiseSession settles the program folder
// first, FindVDrive may then replace the root with that of a matching volume, and the folder paths
// are filled last because they are built from the root. Roots keep a trailing separator
// throughout, so names can be appended directly.
bool FolderExists(const QString& path)
{
    return QFileInfo(path).isDir();
}

} // namespace

QString WithSeparator(const QString& folder)
{
    // A backslash counts too: "E:\" stays as it is, while "E:" becomes "E:/".
    if (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}

QStringList ListDrives(const TSession& session)
{
    QStringList roots;
    if (!session.Volumes)
        return roots;
    for (const TVolume& volume : session.Volumes->Volumes())
        roots << WithSeparator(volume.Root);
    return roots;
}

QString VolumeLabel(const TSession& session, const QString& root)
{
    if (!session.Volumes)
        return QString();
    const QString wanted = WithSeparator(root);
    for (const TVolume& volume : session.Volumes->Volumes()) {
        if (WithSeparator(volume.Root) == wanted)
            return volume.Label.toUpper();
    }
    return QString();
}

bool FindVDrive(TSession& session)
{
    session.VDriveRoot = session.AppFolder;
    bool found = false;
    // The root set above stands in both cases, so false means only that no scanned drive was
    // taken, not that the session lacks a root.
    if (session.FixedRoot || FolderExists(session.AppFolder + QStringLiteral("firmware")))
        return false;
    session.DrivesScanned = true;
    // VolumeLabel upper-cases its result as well, so the match ignores case, and the label may
    // hold more text around the wanted one.
    const QString label = QString::fromLatin1(VDriveLabel).toUpper();
    for (const QString& root : ListDrives(session)) {
        const bool qualifies = FolderExists(root + QStringLiteral("firmware")) &&
                               QFileInfo(root + QStringLiteral("firmware/version.txt")).isFile() &&
                               VolumeLabel(session, root).contains(label);
        // No early stop: when several drives qualify the last one wins.
        if (qualifies) {
            session.VDriveRoot = root;
            found = true;
        }
    }
    return found;
}

void InitialiseSession(TSession& session, const QString& appFolder, const QString& fixedVDriveRoot)
{
    session.DrivesScanned = false;
    session.DemoMode = false;
    session.FixedRoot = !fixedVDriveRoot.isEmpty();
    // cleanPath drops a trailing separator, so WithSeparator has to come last: "/opt/a/../b/"
    // becomes "/opt/b", then "/opt/b/".
    session.AppFolder = WithSeparator(
        QDir::cleanPath(QFileInfo(session.FixedRoot ? fixedVDriveRoot : appFolder).absoluteFilePath()));
    session.VDriveRoot = session.AppFolder;
    FindVDrive(session);
    session.SetVDrivePaths();
}

} // namespace quillmap
