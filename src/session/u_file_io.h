#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace quillmap {

// No file the keyboard uses comes near this; anything larger is not one of ours, and refusing it keeps
// memory bounded whatever a user points the program at.
inline constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

// Every temporary file of a save is named "." + the file's name + this marker + six letters or digits,
// a name no user would choose; only names carrying it are ever cleaned up.
inline constexpr char TemporaryMarker[] = ".quillmap-tmp-";

// What WriteNewFileAtomically says when the name is taken.
inline constexpr char AlreadyExistsText[] = "already exists";

// Why path cannot be read as one of our text files: "not found", "is a folder", "is not a regular file",
// "is larger than 4 MiB" or the system's message; empty when it can. Opens nothing, so a pipe or a
// device is never touched.
QString FileReadProblem(const QString& path);

// Reads a regular file of at most MaxFileSize bytes without ever blocking on a pipe or a device.
// Returns the reason it could not (as FileReadProblem words it), empty on success.
QString ReadRegularFile(const QString& path, QByteArray& bytes);

// Replaces path with bytes so that only the whole old or the whole new file can remain: every byte is
// written and synced before the rename, the file's permission bits are kept, and the folder is synced
// after it. Only a plain file is ever replaced: a link, a device, a pipe or a folder at path is refused,
// as is a folder below the v-Drive's root that is a link. Returns the reason on failure, empty on success.
QString WriteFileAtomically(const QString& path, const QByteArray& bytes);

// The same for a file that must not exist yet: AlreadyExistsText when the name is taken.
QString WriteNewFileAtomically(const QString& path, const QByteArray& bytes);

// Adds bytes to the end of path, creating it, only while it is a plain file: a link, a device or a
// pipe at path is refused, never followed or opened for long. For logs that grow, not for the
// keyboard's files. Returns the reason on failure, empty on success.
QString AppendToPlainFile(const QString& path, const QByteArray& bytes);

// Creates the one folder path (its parent must exist) unless it is there; refuses a link in its place
// and, below the v-Drive's root, links on the way to it. Returns the reason on failure, empty on success.
QString MakeFolder(const QString& path);

// Why no file may be written into folder: it is missing, not a folder, or a link below the v-Drive's
// root; empty when files may be written there.
QString WriteFolderProblem(const QString& folder);

// Temporary files that an interrupted save of path left beside it, and those of the other files the
// program keeps in that folder, are removed: only names carrying TemporaryMarker.
void RemoveLeftoverTemporaries(const QString& path);

// Test seam for the two syncs of a save: the temporary file's data before the rename, the folder after.
enum class TSyncTarget { File, Folder };
using TSyncFunction = std::function<int(int fd, TSyncTarget target)>;
// An empty function restores the system's fdatasync and fsync.
void SetSyncFunction(TSyncFunction function);

// Test seam for the writes of a save's data, so that short writes and interruptions happen for real.
// It returns what write() returns: the bytes written, or -1 with errno set.
using TWriteFunction = std::function<qint64(int fd, const char* data, qint64 size)>;
// An empty function restores the system's write.
void SetWriteFunction(TWriteFunction function);

} // namespace quillmap
