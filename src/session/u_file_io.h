// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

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

// How a refusal to go through a linked folder ends: "History" + this.
inline constexpr char FolderLinkText[] = " is a link; the program only writes into plain folders";

// A save holds a lock on its temporary file until the rename, and the clean-up never removes a locked
// one. Where the file system has no locks, a temporary file is only taken for a leftover once it has
// been left alone this long: no save of a file under 4 MiB takes that.
inline constexpr int LeftoverQuietSeconds = 10 * 60;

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
// as is a folder below vdriveRoot (the v-Drive's root; empty for none) that is a link. Returns the
// reason on failure, empty on success.
QString WriteFileAtomically(const QString& vdriveRoot, const QString& path, const QByteArray& bytes);

// The same for a file that must not exist yet: AlreadyExistsText when the name is taken.
QString WriteNewFileAtomically(const QString& vdriveRoot, const QString& path, const QByteArray& bytes);

// Why WriteFileAtomically would refuse path before writing anything (its folder missing or a link,
// a link, a folder, a device or a pipe at path), in the same words; empty when the save may start.
QString WriteTargetProblem(const QString& vdriveRoot, const QString& path);

// Reads the file a save of path is about to replace, under the save's own rules: no link followed at
// path or on the folders below vdriveRoot, only a plain file of at most MaxFileSize bytes,
// never blocking. "not found" when there is nothing at path, "is a link" for a link, otherwise the
// words of ReadRegularFile.
QString ReadReplacedFile(const QString& vdriveRoot, const QString& path, QByteArray& bytes);

// Adds bytes to the end of path, creating it, only while it is a plain file: a link, a device or a
// pipe at path is refused, never followed or opened for long. For logs that grow, not for the
// keyboard's files. Returns the reason on failure, empty on success.
QString AppendToPlainFile(const QString& path, const QByteArray& bytes);

// Creates the one folder path (its parent must exist) unless it is there; refuses a link in its place
// and, below vdriveRoot, links on the way to it. Returns the reason on failure, empty on success.
QString MakeFolder(const QString& vdriveRoot, const QString& path);

// Why no file may be written into folder: it is missing, not a folder, or a link below vdriveRoot;
// empty when files may be written there.
QString WriteFolderProblem(const QString& vdriveRoot, const QString& folder);

// Temporary files that an interrupted save of path left beside it, and those of the other files the
// program keeps in that folder, are removed: only names carrying TemporaryMarker, and never one that a
// save of this or another process is still writing.
void RemoveLeftoverTemporaries(const QString& vdriveRoot, const QString& path);

// A folder below a root the user chose, reached without following a link on the way (the root itself
// may be one), so that nothing is created, listed, read or removed outside the v-Drive through a link,
// a pipe or a device in a folder's place. Only plain files are ever read or removed.
class TSafeFolder {
public:
    // Opens root/parts[0]/parts[1]/...; with create, missing folders are made on the way.
    TSafeFolder(const QString& root, const QStringList& parts, bool create);
    ~TSafeFolder();
    TSafeFolder(const TSafeFolder&) = delete;
    TSafeFolder& operator=(const TSafeFolder&) = delete;

    bool IsOpen() const { return FProblem.isEmpty(); }
    // Why the folder could not be opened or made ("History is a link; ..."); empty when it is open.
    QString Problem() const { return FProblem; }

    struct TEntry {
        QString Name;
        qint64 Size = 0;
    };
    // The plain files of the folder; links, folders, pipes and devices are left out.
    QVector<TEntry> PlainFiles() const;
    // Reads a plain file of at most MaxFileSize bytes; the reason when it cannot (a link is "is not a
    // regular file").
    QString Read(const QString& name, QByteArray& bytes) const;
    // Removes a plain file; false when there is none of that name or it could not be removed.
    bool Remove(const QString& name) const;
    // Writes a file that must not exist yet through the safe write; AlreadyExistsText when it does.
    QString WriteNew(const QString& name, const QByteArray& bytes) const;
    // Removes every temporary file of ours in the folder that no save is still writing.
    void RemoveLeftovers() const;

private:
#ifdef Q_OS_UNIX
    int FFd = -1;
#else
    QString FPath;
#endif
    QString FProblem;
};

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
