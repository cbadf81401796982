// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace quillmap {

class TSession;

// One mounted volume: its root folder (with a trailing separator) and its label.
struct TVolume {
    QString Root;
    QString Label;
};

// Where the mounted volumes come from; the platform layer installs the real one, tests their own.
class TVolumeSource {
public:
    virtual ~TVolumeSource() = default;
    // Mounted volumes in a stable order.
    virtual QVector<TVolume> Volumes() const = 0;
};

// The roots of the session's volumes (TSession::Volumes), each ending in a separator.
QStringList ListDrives(const TSession& session);
// The label of the session's volume with that root, upper-cased; empty when it cannot be read.
QString VolumeLabel(const TSession& session, const QString& root);

// Looks for the v-Drive and sets the session's root to it (to the program folder when none is found).
bool FindVDrive(TSession& session);

// The first start-up step: interface state, program folder, v-Drive search and paths.
// With a fixed root (the --vdrive option) that folder is the v-Drive and no drive is scanned.
void InitialiseSession(TSession& session, const QString& appFolder,
                       const QString& fixedVDriveRoot = QString());

// Appends the separator a folder path must end with.
QString WithSeparator(const QString& folder);

} // namespace quillmap
