// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/u_volumes.h"

#include <QStorageInfo>

#include <algorithm>

namespace quillmap {

namespace {

// Kernel and memory file systems never hold a keyboard's storage.
bool IsPseudoFileSystem(const QByteArray& type)
{
    // Names are compared whole and with their case, which is why both "cgroup" and "cgroup2" are
    // listed. With "tmpfs" here, folders mounted in memory are left out too.
    static const QByteArray pseudo[] = {
        "proc",        "sysfs",   "devtmpfs", "devpts",    "cgroup",   "cgroup2",    "securityfs", "pstore",
        "debugfs",     "tracefs", "mqueue",   "hugetlbfs", "configfs", "fusectl",    "bpf",        "autofs",
        "binfmt_misc", "overlay", "squashfs", "nsfs",      "efivarfs", "rpc_pipefs", "tmpfs",      "ramfs"};
    return std::find(std::begin(pseudo), std::end(pseudo), type) != std::end(pseudo);
}

} // namespace

QVector<TVolume> TSystemVolumeSource::Volumes() const
{
    QVector<TVolume> volumes;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
        // The cheap state checks come first; a drive that is mounted but not ready is left out.
        if (!storage.isValid() || !storage.isReady() || IsPseudoFileSystem(storage.fileSystemType()))
            continue;
        volumes.append({WithSeparator(storage.rootPath()), storage.name()});
    }
    // Sorting by root makes the result independent of the order in which the system lists its
    // mounts.
    std::sort(volumes.begin(), volumes.end(),
              [](const TVolume& a, const TVolume& b) { return a.Root < b.Root; });
    return volumes;
}

} // namespace quillmap
