// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/u_file_io.h"

#include "session/u_file_io_internal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillmap {

namespace {

using namespace fileio;

const QString TooLarge = QStringLiteral("is larger than 4 MiB");
const QString NotAsWritten = QStringLiteral("The file does not read back as written");

TSyncFunction& SyncOverride()
{
    static TSyncFunction function;
    return function;
}

TWriteFunction& WriteOverride()
{
    static TWriteFunction function;
    return function;
}

// The names of the files the program keeps on the v-Drive; their leftovers are ours to remove.
bool IsManagedFileName(const QString& name)
{
    static const QRegularExpression managed(
        QStringLiteral("^(layout[1-9]|led[1-9]|kbd_settings|app_settings)\\.txt$"));
    return managed.match(name).hasMatch();
}

// Drawn from the system's source, so that processes forked from one another never draw alike.
QString TemporaryName(const QString& name)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    quint64 random = QRandomGenerator::system()->generate64();
    QString suffix;
    for (int i = 0; i < 6; ++i) {
        suffix += QChar::fromLatin1(letters[random % (sizeof(letters) - 1)]);
        random /= sizeof(letters) - 1;
    }
    return u'.' + name + QLatin1String(TemporaryMarker) + suffix;
}

#ifdef Q_OS_UNIX

QString StatProblem(const struct stat& info)
{
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("is a folder");
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("is not a regular file");
    if (info.st_size > MaxFileSize)
        return TooLarge;
    return QString();
}

// Why the entry name, as lstat saw it, must not be replaced; empty for a plain file.
QString ReplaceProblem(const QString& name, const struct stat& info)
{
    if (S_ISLNK(info.st_mode))
        return name + QStringLiteral(" is a link; the program only replaces plain files");
    if (S_ISDIR(info.st_mode))
        return name + QStringLiteral(" is a folder; the program only replaces plain files");
    if (!S_ISREG(info.st_mode))
        return name + QStringLiteral(" is a device or a pipe; the program only replaces plain files");
    return QString();
}

int Sync(int fd, TSyncTarget target)
{
    if (SyncOverride())
        return SyncOverride()(fd, target);
    return target == TSyncTarget::File ? ::fdatasync(fd) : ::fsync(fd);
}

// A write may take fewer bytes than asked (FUSE, network file systems) or be interrupted: go on
// until every byte is written or an error comes.
QString WriteAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const qint64 n = WriteOverride() ? WriteOverride()(fd, data, left)
                                         : qint64(::write(fd, data, static_cast<size_t>(left)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return SystemMessage(errno);
        if (n == 0)
            return SystemMessage(EIO);
        data += n;
        left -= n;
    }
    return QString();
}

QString CleanAbsolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Opens folder to write into it. Below the v-Drive's root every folder is opened without following a
// link, so that no write of ours lands outside the v-Drive; the root itself may be a link, since the
// user chose it. Nothing is created.
int OpenWriteFolder(const QString& vdriveRoot, const QString& folder, QString& problem)
{
    const QString target = CleanAbsolute(folder);
    const QString root = vdriveRoot.isEmpty() ? QString() : CleanAbsolute(vdriveRoot);
    const QString prefix = root.endsWith(u'/') ? root : root + u'/';
    const bool inside = !root.isEmpty() && (target == root || target.startsWith(prefix));
    TDescriptor current(
        ::open(QFile::encodeName(inside ? root : target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (current.Get() < 0) {
        problem = SystemMessage(errno);
        return -1;
    }
    if (!inside)
        return current.Release();
    const QStringList parts = target.mid(root.size()).split(u'/', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const int next = OpenSubFolder(current.Get(), part, false, problem);
        if (next < 0)
            return -1;
        current.Reset(next);
    }
    return current.Release();
}

// Is there anything at name, and may it be replaced? Empty when it may (or nothing is there).
QString TargetProblem(int folder, const QString& name, TWriteMode mode, struct stat* old = nullptr)
{
    struct stat info;
    if (::fstatat(folder, QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? QString() : SystemMessage(errno);
    if (mode == TWriteMode::CreateNew)
        return QLatin1String(AlreadyExistsText);
    if (old)
        *old = info;
    return ReplaceProblem(name, info);
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Creates the temporary file of a save of name and takes its lock, which tells every other save's
// clean-up that the file is alive. A clean-up that took the lock first is removing the name (or has
// removed it), so such a file is given up for a new one.
QString CreateTemporary(int folder, const QString& name, QByteArray& temporary, TDescriptor& file)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = QFile::encodeName(TemporaryName(name));
        file.Reset(::openat(folder, temporary.constData(),
                            O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666));
        if (file.Get() < 0) {
            if (errno == EEXIST)
                continue;
            return SystemMessage(errno);
        }
        // A file system without locks leaves the age of the file to protect it.
        if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            file.Reset(-1);
            continue;
        }
        struct stat opened;
        struct stat named;
        if (::fstat(file.Get(), &opened) == 0 &&
            ::fstatat(folder, temporary.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameFile(opened, named))
            return QString();
        file.Reset(-1);
    }
    return SystemMessage(EEXIST);
}

// A file its owner could read keeps its permission bits. One they could not (mode 000 after a failed
// copy, a write-only file) is what the user answered Yes to replace: it becomes an ordinary file of
// theirs, as a new one is made. Best effort: FAT refuses modes, and a save must not fail for that.
void SetPermissions(int fd, const struct stat& old)
{
    if (S_ISREG(old.st_mode) && (old.st_mode & S_IRUSR)) {
        (void)::fchmod(fd, old.st_mode & 07777);
        return;
    }
    struct stat now;
    if (::fstat(fd, &now) == 0 && (now.st_mode & (S_IRUSR | S_IWUSR)) != (S_IRUSR | S_IWUSR))
        (void)::fchmod(fd, (now.st_mode & 07777) | S_IRUSR | S_IWUSR);
}

// Whether the synced temporary file holds exactly bytes. Its cached pages are dropped first, so that
// on a local disk the read goes to the device; a write that said it wrote more than it did shows here.
QString VerifyWritten(int fd, const QByteArray& bytes)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return SystemMessage(errno);
    if (info.st_size != bytes.size())
        return NotAsWritten;
#ifdef POSIX_FADV_DONTNEED
    (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
#endif
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    qint64 offset = 0;
    while (offset < bytes.size()) {
        const size_t wanted = size_t(std::min<qint64>(chunk.size(), bytes.size() - offset));
        const ssize_t n = ::pread(fd, chunk.data(), wanted, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return SystemMessage(errno);
        if (n == 0 || std::memcmp(chunk.constData(), bytes.constData() + offset, size_t(n)) != 0)
            return NotAsWritten;
        offset += n;
    }
    return QString();
}

// Puts the temporary file in place. A name that must be new is never replaced, even by a save of
// another process that took it a moment ago.
int RenameInto(int folder, const QByteArray& temporary, const QByteArray& target, TWriteMode mode)
{
#ifdef RENAME_NOREPLACE
    if (mode == TWriteMode::CreateNew) {
        const int result =
            ::renameat2(folder, temporary.constData(), folder, target.constData(), RENAME_NOREPLACE);
        if (result == 0 || (errno != EINVAL && errno != ENOSYS))
            return result;
    }
#else
    Q_UNUSED(mode);
#endif
    return ::renameat(folder, temporary.constData(), folder, target.constData());
}

QString WriteFile(const QString& vdriveRoot, const QString& path, const QByteArray& bytes, TWriteMode mode)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (name.isEmpty())
        return QStringLiteral("is a folder");
    QString problem;
    const TDescriptor folder(OpenWriteFolder(vdriveRoot, info.absolutePath(), problem));
    if (folder.Get() < 0)
        return problem;
    return WriteFileIn(folder.Get(), name, bytes, mode);
}

#else

QString WriteFile(const QString& vdriveRoot, const QString& path, const QByteArray& bytes, TWriteMode mode)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return info.fileName() + QStringLiteral(" is a link; the program only replaces plain files");
    if (info.exists() && mode == TWriteMode::CreateNew)
        return QLatin1String(AlreadyExistsText);
    if (info.exists() && !info.isFile())
        return info.fileName() +
               QStringLiteral(" is not a plain file; the program only replaces plain files");
    RemoveLeftoverTemporaries(vdriveRoot, path);
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString problem = file.errorString();
        file.cancelWriting();
        return problem;
    }
    if (!file.commit())
        return file.errorString();
    // Read back whole: an export may be larger than the profile files' read cap.
    QFile back(path);
    if (!back.open(QIODevice::ReadOnly))
        return back.errorString();
    if (back.readAll() != bytes)
        return QStringLiteral("The file does not read back as written");
    return QString();
}

#endif

} // namespace

namespace fileio {

QString TemporaryOwner(const QString& name)
{
    static const QRegularExpression temporary(QStringLiteral("^\\.(.+)") +
                                              QRegularExpression::escape(QLatin1String(TemporaryMarker)) +
                                              QStringLiteral("[A-Za-z0-9]{6}$"));
    const QRegularExpressionMatch match = temporary.match(name);
    return match.hasMatch() ? match.captured(1) : QString();
}

#ifdef Q_OS_UNIX

QString SystemMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString ReadOpenFile(int fd, QByteArray& bytes)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return SystemMessage(errno);
    const QString problem = StatProblem(info);
    if (!problem.isEmpty())
        return problem;
    bytes.resize(static_cast<qsizetype>(info.st_size) + 1);
    qsizetype total = 0;
    QString result;
    while (true) {
        if (total == bytes.size()) {
            if (bytes.size() > MaxFileSize) {
                result = TooLarge;
                break;
            }
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, MaxFileSize + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + total, static_cast<size_t>(bytes.size() - total));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result = SystemMessage(errno);
            break;
        }
        if (n == 0)
            break;
        total += n;
    }
    bytes.resize(result.isEmpty() ? total : 0);
    return result;
}

int OpenSubFolder(int parent, const QString& name, bool create, QString& problem)
{
    const QByteArray encoded = QFile::encodeName(name);
    if (create && ::mkdirat(parent, encoded.constData(), 0777) != 0 && errno != EEXIST) {
        problem = SystemMessage(errno);
        return -1;
    }
    // O_DIRECTORY refuses a pipe or a device before it is opened, so nothing blocks.
    const int fd =
        ::openat(parent, encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
        return fd;
    const int error = errno;
    struct stat info;
    if (::fstatat(parent, encoded.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
        problem = name + QLatin1String(FolderLinkText);
    else
        problem = SystemMessage(error);
    return -1;
}

QString WriteFileIn(int folder, const QString& name, const QByteArray& bytes, TWriteMode mode)
{
    RemoveLeftoversIn(folder,
                      [&name](const QString& owner) { return owner == name || IsManagedFileName(owner); });

    struct stat old;
    old.st_mode = 0;
    QString problem = TargetProblem(folder, name, mode, &old);
    if (!problem.isEmpty())
        return problem;

    QByteArray temporary;
    TDescriptor file;
    problem = CreateTemporary(folder, name, temporary, file);
    if (!problem.isEmpty())
        return problem;
    auto discard = [&](const QString& reason) {
        ::unlinkat(folder, temporary.constData(), 0);
        file.Reset(-1);
        return reason;
    };

    problem = WriteAll(file.Get(), bytes);
    if (!problem.isEmpty())
        return discard(problem);
    SetPermissions(file.Get(), old);
    if (Sync(file.Get(), TSyncTarget::File) != 0)
        return discard(SystemMessage(errno));
    // Only verified bytes are ever renamed into place.
    problem = VerifyWritten(file.Get(), bytes);
    if (!problem.isEmpty())
        return discard(problem);
    // The name may have become a link since it was looked at: look again right before the rename.
    problem = TargetProblem(folder, name, mode);
    if (!problem.isEmpty())
        return discard(problem);
    const QByteArray target = QFile::encodeName(name);
    if (RenameInto(folder, temporary, target, mode) != 0)
        return discard(errno == EEXIST ? QLatin1String(AlreadyExistsText) : SystemMessage(errno));
    // The lock goes only now: until the rename the temporary file was alive.
    file.Reset(-1);
    if (Sync(folder, TSyncTarget::Folder) != 0)
        return QStringLiteral("the new file is in place, but its folder could not be synchronised: ") +
               SystemMessage(errno);
    return QString();
}

#endif

} // namespace fileio

QString FileReadProblem(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("not found");
#ifdef Q_OS_UNIX
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? QStringLiteral("not found") : SystemMessage(errno);
    return StatProblem(info);
#else
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("not found");
    if (info.isDir())
        return QStringLiteral("is a folder");
    if (!info.isFile())
        return QStringLiteral("is not a regular file");
    if (info.size() > MaxFileSize)
        return TooLarge;
    return QString();
#endif
}

QString ReadRegularFile(const QString& path, QByteArray& bytes)
{
    bytes.clear();
    const QString problem = FileReadProblem(path);
    if (!problem.isEmpty())
        return problem;
#ifdef Q_OS_UNIX
    // Non-blocking, and checked again on the open handle: the name may have been swapped for a pipe.
    const TDescriptor file(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0)
        return SystemMessage(errno);
    return ReadOpenFile(file.Get(), bytes);
#else
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    bytes = file.read(MaxFileSize + 1);
    if (file.error() != QFileDevice::NoError) {
        bytes.clear();
        return file.errorString();
    }
    if (bytes.size() > MaxFileSize) {
        bytes.clear();
        return TooLarge;
    }
    return QString();
#endif
}

void RemoveLeftoverTemporaries(const QString& vdriveRoot, const QString& path)
{
    const QFileInfo target(path);
#ifdef Q_OS_UNIX
    QString problem;
    const TDescriptor folder(OpenWriteFolder(vdriveRoot, target.absolutePath(), problem));
    const QString name = target.fileName();
    if (folder.Get() >= 0)
        RemoveLeftoversIn(folder.Get(), [&name](const QString& owner) {
            return owner == name || IsManagedFileName(owner);
        });
#else
    QDir folder = target.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const QString owner = TemporaryOwner(name);
        if (!owner.isEmpty() && (owner == target.fileName() || IsManagedFileName(owner)))
            folder.remove(name);
    }
#endif
}

QString WriteTargetProblem(const QString& vdriveRoot, const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (name.isEmpty())
        return QStringLiteral("is a folder");
#ifdef Q_OS_UNIX
    QString problem;
    const TDescriptor folder(OpenWriteFolder(vdriveRoot, info.absolutePath(), problem));
    if (folder.Get() < 0)
        return problem;
    return TargetProblem(folder.Get(), name, TWriteMode::Replace);
#else
    if (info.isSymLink())
        return name + QStringLiteral(" is a link; the program only replaces plain files");
    if (info.exists() && !info.isFile())
        return name + QStringLiteral(" is not a plain file; the program only replaces plain files");
    return info.dir().exists() ? QString() : QStringLiteral("No such folder");
#endif
}

QString ReadReplacedFile(const QString& vdriveRoot, const QString& path, QByteArray& bytes)
{
    bytes.clear();
    const QFileInfo info(path);
    const QString name = info.fileName();
#ifdef Q_OS_UNIX
    QString problem;
    const TDescriptor folder(OpenWriteFolder(vdriveRoot, info.absolutePath(), problem));
    if (folder.Get() < 0)
        return problem;
    const TDescriptor file(::openat(folder.Get(), QFile::encodeName(name).constData(),
                                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0) {
        if (errno == ENOENT)
            return QStringLiteral("not found");
        return errno == ELOOP ? QStringLiteral("is a link") : SystemMessage(errno);
    }
    return ReadOpenFile(file.Get(), bytes);
#else
    if (info.isSymLink())
        return QStringLiteral("is a link");
    return ReadRegularFile(path, bytes);
#endif
}

QString WriteFolderProblem(const QString& vdriveRoot, const QString& folder)
{
#ifdef Q_OS_UNIX
    QString problem;
    const TDescriptor opened(OpenWriteFolder(vdriveRoot, folder, problem));
    return problem;
#else
    return QFileInfo(folder).isDir() ? QString() : QStringLiteral("No such folder");
#endif
}

QString MakeFolder(const QString& vdriveRoot, const QString& path)
{
    const QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const QString name = info.fileName();
#ifdef Q_OS_UNIX
    QString problem;
    const TDescriptor parent(OpenWriteFolder(vdriveRoot, info.absolutePath(), problem));
    if (parent.Get() < 0)
        return problem;
    const QByteArray encoded = QFile::encodeName(name);
    if (::mkdirat(parent.Get(), encoded.constData(), 0777) != 0 && errno != EEXIST)
        return SystemMessage(errno);
    struct stat made;
    if (::fstatat(parent.Get(), encoded.constData(), &made, AT_SYMLINK_NOFOLLOW) != 0)
        return SystemMessage(errno);
    if (S_ISLNK(made.st_mode))
        return name + QLatin1String(FolderLinkText);
    if (!S_ISDIR(made.st_mode))
        return name + QStringLiteral(" is not a folder");
    return QString();
#else
    if (!info.dir().exists())
        return QStringLiteral("No such folder");
    if (!info.dir().mkdir(name) && !info.isDir())
        return name + QStringLiteral(" is not a folder");
    return QString();
#endif
}

QString AppendToPlainFile(const QString& path, const QByteArray& bytes)
{
    const QString name = QFileInfo(path).fileName();
#ifdef Q_OS_UNIX
    // Non-blocking, so that a pipe without a reader is refused at once instead of holding the program.
    const TDescriptor file(
        ::open(QFile::encodeName(path).constData(),
               O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666));
    if (file.Get() < 0) {
        if (errno == ELOOP)
            return name + QStringLiteral(" is a link; the program only writes plain files");
        return SystemMessage(errno);
    }
    struct stat info;
    if (::fstat(file.Get(), &info) != 0)
        return SystemMessage(errno);
    if (!S_ISREG(info.st_mode))
        return name + QStringLiteral(" is a device or a pipe; the program only writes plain files");
    return WriteAll(file.Get(), bytes);
#else
    if (QFileInfo(path).isSymLink())
        return name + QStringLiteral(" is a link; the program only writes plain files");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return file.errorString();
    return file.write(bytes) == bytes.size() ? QString() : file.errorString();
#endif
}

void SetSyncFunction(TSyncFunction function)
{
    SyncOverride() = std::move(function);
}

void SetWriteFunction(TWriteFunction function)
{
    WriteOverride() = std::move(function);
}

QString WriteFileAtomically(const QString& vdriveRoot, const QString& path, const QByteArray& bytes)
{
    return WriteFile(vdriveRoot, path, bytes, TWriteMode::Replace);
}

QString WriteNewFileAtomically(const QString& vdriveRoot, const QString& path, const QByteArray& bytes)
{
    return WriteFile(vdriveRoot, path, bytes, TWriteMode::CreateNew);
}

} // namespace quillmap
