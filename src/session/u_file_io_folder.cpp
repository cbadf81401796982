// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/u_file_io.h"
#include "session/u_file_io_internal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <ctime>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillmap {

namespace {

using namespace fileio;

#ifdef Q_OS_UNIX

// Used by TSafeFolder::RemoveLeftovers, where a leftover goes whichever file it was made for;
// WriteFileIn passes a narrower filter, the file being saved plus the managed names.
bool AnyOwner(const QString&)
{
    return true;
}

// Counts from the last write, so a file changed 599 seconds ago is still protected and one changed
// 600 seconds ago is not. A time in the future gives a negative age and protects the file too.
bool QuietLongEnough(const struct stat& info)
{
    return std::time(nullptr) - info.st_mtime >= LeftoverQuietSeconds;
}

// The entries of an open folder, read through a descriptor of its own so that the folder's stays usable.
QList<QByteArray> EntryNames(int folder)
{
    QList<QByteArray> names;
    // closedir closes the descriptor it was given, hence the duplicate. The two share one read
    // position, so without the rewind below a second listing of the same folder would begin where
    // the first ended.
    const int listing = ::dup(folder);
    if (listing < 0)
        return names;
    DIR* dir = ::fdopendir(listing);
    // fdopendir takes over the descriptor only when it succeeds; on failure it must be closed
    // here.
    if (!dir) {
        ::close(listing);
        return names;
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names << QByteArray(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

// Removes the temporary file name unless a save is still writing it: that save holds the file's lock.
// The lock is taken here before the name goes, so a save that is just starting on the file sees it
// taken and makes another. Where the file system has no locks, only a file left alone long enough goes.
void RemoveIfLeftover(int folder, const QByteArray& name, const struct stat& seen)
{
    const TDescriptor file(
        ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0) {
        // Without a descriptor the lock cannot be tried, so age alone decides. ENOENT means the
        // name is already gone.
        if (errno != ENOENT && QuietLongEnough(seen))
            ::unlinkat(folder, name.constData(), 0);
        return;
    }
    struct stat opened;
    // The name may have passed to another file since the caller looked; the age in seen says
    // nothing about that one.
    if (::fstat(file.Get(), &opened) != 0 || opened.st_dev != seen.st_dev || opened.st_ino != seen.st_ino)
        return;
    // EWOULDBLOCK means a save holds the lock, and then no age is enough. Any other failure means
    // the lock could not be used, so age decides: a five-second-old leftover goes at once if its
    // lock is free, but stays where locking fails.
    if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || !QuietLongEnough(seen)))
        return;
    struct stat named;
    // Between the open and the lock a save may have renamed its file into place and let go of the
    // lock, so the name is compared once more. The lock is held across the unlink, which is what
    // lets CreateTemporary notice that its new file lost its name.
    if (::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
        ::unlinkat(folder, name.constData(), 0);
}

#endif

} // namespace

#ifdef Q_OS_UNIX

namespace fileio {

// The names are collected before the first removal, so unlinking cannot disturb the listing.
// Failures are silent: a leftover that cannot be removed does not stop the save that called this.
void RemoveLeftoversIn(int folder, const TOwnerFilter& ours)
{
    for (const QByteArray& name : EntryNames(folder)) {
        const QString owner = TemporaryOwner(QFile::decodeName(name));
        if (owner.isEmpty() || !ours(owner))
            continue;
        struct stat info;
        if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            RemoveIfLeftover(folder, name, info);
    }
}

} // namespace fileio

// Each part is opened relative to the descriptor of its parent, so swapping a folder already
// passed for a link cannot redirect the walk. On failure FFd stays -1 and FProblem holds the
// reason; folders made before that remain.
TSafeFolder::TSafeFolder(const QString& root, const QStringList& parts, bool create)
{
    // The root was chosen by the user and may be a link; nothing below it may.
    TDescriptor current(
        ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    if (current.Get() < 0) {
        FProblem = SystemMessage(errno);
        return;
    }
    for (const QString& part : parts) {
        const int next = OpenSubFolder(current.Get(), part, create, FProblem);
        if (next < 0)
            return;
        current.Reset(next);
    }
    // From here the destructor owns the descriptor, which is why copying is deleted.
    FFd = current.Release();
}

TSafeFolder::~TSafeFolder()
{
    if (FFd >= 0)
        ::close(FFd);
}

// An empty list can also mean that the folder is not open; IsOpen tells the two apart.
QVector<TSafeFolder::TEntry> TSafeFolder::PlainFiles() const
{
    QVector<TEntry> files;
    if (FFd < 0)
        return files;
    for (const QByteArray& name : EntryNames(FFd)) {
        struct stat info;
        if (::fstatat(FFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            files.append({QFile::decodeName(name), qint64(info.st_size)});
    }
    return files;
}

QString TSafeFolder::Read(const QString& name, QByteArray& bytes) const
{
    bytes.clear();
    if (FFd < 0)
        return FProblem;
    const TDescriptor file(::openat(FFd, QFile::encodeName(name).constData(),
                                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    // O_NOFOLLOW makes a link fail with ELOOP, reworded here. Type and size are checked by
    // ReadOpenFile on the open descriptor.
    if (file.Get() < 0)
        return errno == ELOOP ? QStringLiteral("is not a regular file") : SystemMessage(errno);
    return ReadOpenFile(file.Get(), bytes);
}

bool TSafeFolder::Remove(const QString& name) const
{
    if (FFd < 0)
        return false;
    const QByteArray encoded = QFile::encodeName(name);
    struct stat info;
    return ::fstatat(FFd, encoded.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
           ::unlinkat(FFd, encoded.constData(), 0) == 0;
}

// A non-empty result does not prove that nothing was written: if only the folder's sync fails, the
// new file is already in place.
QString TSafeFolder::WriteNew(const QString& name, const QByteArray& bytes) const
{
    return FFd < 0 ? FProblem : WriteFileIn(FFd, name, bytes, TWriteMode::CreateNew);
}

void TSafeFolder::RemoveLeftovers() const
{
    if (FFd >= 0)
        RemoveLeftoversIn(FFd, AnyOwner);
}

#else

// Without descriptors: every folder on the way is looked at before it is used.
TSafeFolder::TSafeFolder(const QString& root, const QStringList& parts, bool create)
{
    QString path = QDir::cleanPath(root);
    for (const QString& part : parts) {
        path += u'/' + part;
        // exists() follows links and is false for a dangling one, hence the separate link test.
        // The result of mkdir is not needed, as the isDir check below catches a failure.
        if (create && !QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            QDir().mkdir(path);
        const QFileInfo info(path);
        if (info.isSymLink()) {
            FProblem = part + QLatin1String(FolderLinkText);
            return;
        }
        if (!info.isDir()) {
            FProblem = part + QStringLiteral(" is not a folder");
            return;
        }
    }
    FPath = path;
}

TSafeFolder::~TSafeFolder() = default;

QVector<TSafeFolder::TEntry> TSafeFolder::PlainFiles() const
{
    QVector<TEntry> files;
    if (!IsOpen())
        return files;
    for (const QFileInfo& info : QDir(FPath).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        // isFile() is also true for a link to a file, so links are excluded separately.
        if (info.isFile() && !info.isSymLink())
            files.append({info.fileName(), info.size()});
    }
    return files;
}

QString TSafeFolder::Read(const QString& name, QByteArray& bytes) const
{
    bytes.clear();
    if (!IsOpen())
        return FProblem;
    const QString path = FPath + u'/' + name;
    // Must come before ReadRegularFile, which follows links.
    if (QFileInfo(path).isSymLink())
        return QStringLiteral("is not a regular file");
    return ReadRegularFile(path, bytes);
}

bool TSafeFolder::Remove(const QString& name) const
{
    const QFileInfo info(FPath + u'/' + name);
    // IsOpen comes first because FPath is empty after a failed open, and the path would then start
    // at the file system's root.
    return IsOpen() && info.isFile() && !info.isSymLink() && QFile::remove(info.filePath());
}

QString TSafeFolder::WriteNew(const QString& name, const QByteArray& bytes) const
{
    return IsOpen() ? WriteNewFileAtomically(FPath, FPath + u'/' + name, bytes) : FProblem;
}

void TSafeFolder::RemoveLeftovers() const
{
    if (!IsOpen())
        return;
    QDir folder(FPath);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (!TemporaryOwner(name).isEmpty())
            folder.remove(name);
    }
}

#endif

} // namespace quillmap
