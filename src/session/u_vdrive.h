// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

namespace quillmap {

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

void SetVolumeSource(std::shared_ptr<const TVolumeSource> source);

QStringList ListDrives();
// The label of the volume with that root, upper-cased; empty when it cannot be read.
QString VolumeLabel(const QString& root);

bool FindVDrive();
void SetVDrivePaths();

// The first start-up step: interface state, program folder, v-Drive search and paths.
// With a fixed root (the --vdrive option) that folder is the v-Drive and no drive is scanned.
void InitialiseSession(const QString& appFolder, const QString& fixedVDriveRoot = QString());

// Appends the separator a folder path must end with.
QString WithSeparator(const QString& folder);

} // namespace quillmap
