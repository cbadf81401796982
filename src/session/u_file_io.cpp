#include "session/u_file_io.h"

#include "session/u_const.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillmap {

namespace {

const QString TooLarge = QStringLiteral("is larger than 4 MiB");

enum class TWriteMode { Replace, CreateNew };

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

// The file a temporary name belongs to, empty when the name is not one of our temporary files.
QString TemporaryOwner(const QString& name)
{
    static const QRegularExpression temporary(QStringLiteral("^\\.(.+)") +
                                              QRegularExpression::escape(QLatin1String(TemporaryMarker)) +
                                              QStringLiteral("[A-Za-z0-9]{6}$"));
    const QRegularExpressionMatch match = temporary.match(name);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString TemporaryName(const QString& name)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += QChar::fromLatin1(letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))]);
    return u'.' + name + QLatin1String(TemporaryMarker) + suffix;
}

#ifdef Q_OS_UNIX

QString SystemMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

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

// Closes its descriptor when it goes.
class TDescriptor {
public:
    explicit TDescriptor(int fd = -1)
        : FFd(fd)
    {
    }
    ~TDescriptor() { Reset(-1); }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;

    int Get() const { return FFd; }
    void Reset(int fd)
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = fd;
    }
    int Release()
    {
        const int fd = FFd;
        FFd = -1;
        return fd;
    }

private:
    int FFd;
};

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

// Reads the whole of an open regular file of at most MaxFileSize bytes.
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

QString CleanAbsolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Opens folder to write into it. Below the v-Drive's root every folder is opened without following a
// link, so that no write of ours lands outside the v-Drive; the root itself may be a link, since the
// user chose it. Nothing is created.
int OpenWriteFolder(const QString& folder, QString& problem)
{
    const QString target = CleanAbsolute(folder);
    const QString root = VDriveRoot.isEmpty() ? QString() : CleanAbsolute(VDriveRoot);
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
        const QByteArray name = QFile::encodeName(part);
        const int next =
            ::openat(current.Get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            const int error = errno;
            struct stat info;
            if (::fstatat(current.Get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(info.st_mode))
                problem = part + QStringLiteral(" is a link; the program only writes into plain folders");
            else
                problem = SystemMessage(error);
            return -1;
        }
        current.Reset(next);
    }
    return current.Release();
}

void RemoveLeftoversIn(int folder, const QString& fileName)
{
    const int listing = ::dup(folder);
    if (listing < 0)
        return;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return;
    }
    QList<QByteArray> doomed;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        const QString owner = TemporaryOwner(name);
        if (owner.isEmpty() || (owner != fileName && !IsManagedFileName(owner)))
            continue;
        struct stat info;
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            doomed << QByteArray(entry->d_name);
    }
    ::closedir(dir);
    for (const QByteArray& name : doomed)
        ::unlinkat(folder, name.constData(), 0);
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

QString WriteFile(const QString& path, const QByteArray& bytes, TWriteMode mode)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (name.isEmpty())
        return QStringLiteral("is a folder");
    QString problem;
    const TDescriptor folder(OpenWriteFolder(info.absolutePath(), problem));
    if (folder.Get() < 0)
        return problem;
    RemoveLeftoversIn(folder.Get(), name);

    struct stat old;
    old.st_mode = 0;
    problem = TargetProblem(folder.Get(), name, mode, &old);
    if (!problem.isEmpty())
        return problem;

    QByteArray temporary;
    TDescriptor file;
    for (int attempt = 0; attempt < 100 && file.Get() < 0; ++attempt) {
        temporary = QFile::encodeName(TemporaryName(name));
        file.Reset(::openat(folder.Get(), temporary.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666));
        if (file.Get() < 0 && errno != EEXIST)
            return SystemMessage(errno);
    }
    if (file.Get() < 0)
        return SystemMessage(EEXIST);
    auto discard = [&](const QString& reason) {
        file.Reset(-1);
        ::unlinkat(folder.Get(), temporary.constData(), 0);
        return reason;
    };

    problem = WriteAll(file.Get(), bytes);
    if (!problem.isEmpty())
        return discard(problem);
    // Best effort: FAT refuses modes, and a save must not fail for that.
    if (S_ISREG(old.st_mode))
        (void)::fchmod(file.Get(), old.st_mode & 07777);
    if (Sync(file.Get(), TSyncTarget::File) != 0)
        return discard(SystemMessage(errno));
    if (::close(file.Release()) != 0)
        return discard(SystemMessage(errno));
    // The name may have become a link since it was looked at: look again right before the rename.
    problem = TargetProblem(folder.Get(), name, mode);
    if (!problem.isEmpty())
        return discard(problem);
    const QByteArray target = QFile::encodeName(name);
    if (::renameat(folder.Get(), temporary.constData(), folder.Get(), target.constData()) != 0)
        return discard(SystemMessage(errno));
    if (Sync(folder.Get(), TSyncTarget::Folder) != 0)
        return QStringLiteral("the new file is in place, but its folder could not be synchronised: ") +
               SystemMessage(errno);

    // Only what reads back as written counts as saved.
    const TDescriptor readBack(::openat(folder.Get(), target.constData(),
                                        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (readBack.Get() < 0)
        return SystemMessage(errno);
    QByteArray written;
    problem = ReadOpenFile(readBack.Get(), written);
    if (!problem.isEmpty())
        return problem;
    if (written != bytes)
        return QStringLiteral("The file does not read back as written");
    return QString();
}

#else

QString WriteFile(const QString& path, const QByteArray& bytes, TWriteMode mode)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return info.fileName() + QStringLiteral(" is a link; the program only replaces plain files");
    if (info.exists() && mode == TWriteMode::CreateNew)
        return QLatin1String(AlreadyExistsText);
    if (info.exists() && !info.isFile())
        return info.fileName() +
               QStringLiteral(" is not a plain file; the program only replaces plain files");
    RemoveLeftoverTemporaries(path);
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
    QByteArray written;
    const QString readProblem = ReadRegularFile(path, written);
    if (!readProblem.isEmpty())
        return readProblem;
    if (written != bytes)
        return QStringLiteral("The file does not read back as written");
    return QString();
}

#endif

} // namespace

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

void RemoveLeftoverTemporaries(const QString& path)
{
    const QFileInfo target(path);
#ifdef Q_OS_UNIX
    QString problem;
    const TDescriptor folder(OpenWriteFolder(target.absolutePath(), problem));
    if (folder.Get() >= 0)
        RemoveLeftoversIn(folder.Get(), target.fileName());
#else
    QDir folder = target.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const QString owner = TemporaryOwner(name);
        if (!owner.isEmpty() && (owner == target.fileName() || IsManagedFileName(owner)))
            folder.remove(name);
    }
#endif
}

QString WriteFolderProblem(const QString& folder)
{
#ifdef Q_OS_UNIX
    QString problem;
    const TDescriptor opened(OpenWriteFolder(folder, problem));
    return problem;
#else
    return QFileInfo(folder).isDir() ? QString() : QStringLiteral("No such folder");
#endif
}

QString MakeFolder(const QString& path)
{
    const QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const QString name = info.fileName();
#ifdef Q_OS_UNIX
    QString problem;
    const TDescriptor parent(OpenWriteFolder(info.absolutePath(), problem));
    if (parent.Get() < 0)
        return problem;
    const QByteArray encoded = QFile::encodeName(name);
    if (::mkdirat(parent.Get(), encoded.constData(), 0777) != 0 && errno != EEXIST)
        return SystemMessage(errno);
    struct stat made;
    if (::fstatat(parent.Get(), encoded.constData(), &made, AT_SYMLINK_NOFOLLOW) != 0)
        return SystemMessage(errno);
    if (S_ISLNK(made.st_mode))
        return name + QStringLiteral(" is a link; the program only writes into plain folders");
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

QString WriteFileAtomically(const QString& path, const QByteArray& bytes)
{
    return WriteFile(path, bytes, TWriteMode::Replace);
}

QString WriteNewFileAtomically(const QString& path, const QByteArray& bytes)
{
    return WriteFile(path, bytes, TWriteMode::CreateNew);
}

} // namespace quillmap
