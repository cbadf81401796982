#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace quillmap {

// No file the keyboard uses comes near this; anything larger is not one of ours, and refusing it keeps
// memory bounded whatever a user points the program at.
inline constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

// Why path cannot be read as one of our text files: "not found", "is a folder", "is not a regular file",
// "is larger than 4 MiB" or the system's message; empty when it can. Opens nothing, so a pipe or a
// device is never touched.
QString FileReadProblem(const QString& path);

// Reads a regular file of at most MaxFileSize bytes without ever blocking on a pipe or a device.
// Returns the reason it could not (as FileReadProblem words it), empty on success.
QString ReadRegularFile(const QString& path, QByteArray& bytes);

// Replaces path with bytes so that only the whole old or the whole new file can remain: every byte is
// written and synced before the rename, the file's permission bits are kept, and the folder is synced
// after it. Returns the system's reason on failure, empty on success.
QString WriteFileAtomically(const QString& path, const QByteArray& bytes);

// Temporary files that an interrupted save of path left beside it (its name, a dot and six letters or
// digits), and those of the other files the program keeps in that folder, are removed.
void RemoveLeftoverTemporaries(const QString& path);

// Test seam for the two syncs of a save: the temporary file's data before the rename, the folder after.
enum class TSyncTarget { File, Folder };
using TSyncFunction = std::function<int(int fd, TSyncTarget target)>;
// An empty function restores the system's fdatasync and fsync.
void SetSyncFunction(TSyncFunction function);

} // namespace quillmap
