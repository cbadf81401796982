#include "session/u_file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillmap {

namespace {

const QString TooLarge = QStringLiteral("is larger than 4 MiB");

TSyncFunction& SyncOverride()
{
    static TSyncFunction function;
    return function;
}

// The names of the files the program keeps on the v-Drive; their leftovers are ours to remove.
bool IsManagedFileName(const QString& name)
{
    static const QRegularExpression managed(
        QStringLiteral("^(layout[1-9]|led[1-9]|kbd_settings|app_settings)\\.txt$"));
    return managed.match(name).hasMatch();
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

int Sync(int fd, TSyncTarget target)
{
    if (SyncOverride())
        return SyncOverride()(fd, target);
    return target == TSyncTarget::File ? ::fdatasync(fd) : ::fsync(fd);
}

QString WriteAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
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

// Makes the rename durable; QSaveFile does not sync the folder itself.
QString SyncFolder(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return SystemMessage(errno);
    QString problem;
    if (Sync(fd, TSyncTarget::Folder) != 0)
        problem = SystemMessage(errno);
    ::close(fd);
    return problem;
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
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return SystemMessage(errno);
    struct stat info;
    QString result;
    if (::fstat(fd, &info) != 0) {
        result = SystemMessage(errno);
    } else {
        result = StatProblem(info);
        if (result.isEmpty()) {
            bytes.resize(static_cast<qsizetype>(info.st_size) + 1);
            qsizetype total = 0;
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
        }
    }
    ::close(fd);
    return result;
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
    QDir folder = target.absoluteDir();
    static const QRegularExpression leftover(QStringLiteral("^(.+)\\.[A-Za-z0-9]{6}$"));
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = leftover.match(name);
        if (!match.hasMatch())
            continue;
        const QString owner = match.captured(1);
        if (owner == target.fileName() || (IsManagedFileName(owner) && names.contains(owner)))
            folder.remove(name);
    }
}

void SetSyncFunction(TSyncFunction function)
{
    SyncOverride() = std::move(function);
}

QString WriteFileAtomically(const QString& path, const QByteArray& bytes)
{
    RemoveLeftoverTemporaries(path);
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    // Unbuffered, so a full disk fails the write below instead of the flush inside commit(), which would
    // still rename the incomplete file over the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
#ifdef Q_OS_UNIX
    // Straight to the handle: a short write followed by an error must report the system's reason.
    const QString writeProblem = WriteAll(file.handle(), bytes);
    if (!writeProblem.isEmpty()) {
        file.cancelWriting();
        return writeProblem;
    }
    struct stat old;
    if (::stat(QFile::encodeName(path).constData(), &old) == 0) {
        // Best effort: FAT refuses modes, and a save must not fail for that.
        (void)::fchmod(file.handle(), old.st_mode & 07777);
    }
    if (Sync(file.handle(), TSyncTarget::File) != 0) {
        const QString problem = SystemMessage(errno);
        file.cancelWriting();
        return problem;
    }
#else
    if (file.write(bytes) != bytes.size()) {
        const QString problem = file.errorString();
        file.cancelWriting();
        return problem;
    }
#endif
    if (!file.commit())
        return file.errorString();
#ifdef Q_OS_UNIX
    const QString folderProblem = SyncFolder(path);
    if (!folderProblem.isEmpty())
        return QStringLiteral("the new file is in place, but its folder could not be synchronised: ") +
               folderProblem;
#endif
    // Only what reads back as written counts as saved.
    QByteArray written;
    const QString readProblem = ReadRegularFile(path, written);
    if (!readProblem.isEmpty())
        return readProblem;
    if (written != bytes)
        return QStringLiteral("The file does not read back as written");
    return QString();
}

} // namespace quillmap
