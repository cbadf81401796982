// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Faults that need a process of their own: a user that file permissions stop (the tests run as root
// in CI, and root passes every permission check), and saves that run beside the test's own.

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <functional>

#include <csignal>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillmap::testing {

// The user and group "nobody": no file of the test belongs to them.
inline constexpr uid_t UnprivilegedId = 65534;

// Runs work in a forked child that, when the test runs as root, first becomes "nobody", so that a
// folder's or a file's permissions stop it as they stop an ordinary user. Returns the text work
// returned, or "child failed" when the child could not drop its rights or died.
inline QString RunUnprivileged(const std::function<QString()>& work)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return QStringLiteral("no pipe");
    const pid_t child = ::fork();
    if (child < 0)
        return QStringLiteral("no child");
    if (child == 0) {
        ::close(channel[0]);
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(UnprivilegedId) != 0 || ::setuid(UnprivilegedId) != 0))
            ::_exit(3);
        const QByteArray text = work().toUtf8();
        qsizetype done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(channel[1], text.constData() + done, size_t(text.size() - done));
            if (n <= 0)
                ::_exit(4);
            done += n;
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(channel[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("child failed");
    return QString::fromUtf8(text);
}

// Lets every user into the tree at path and write there, so that only the permissions a test sets
// afterwards stop the unprivileged child.
inline void OpenToEveryone(const QString& path)
{
    ::chmod(QFile::encodeName(path).constData(), 0777);
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        if (it.fileInfo().isSymLink())
            continue;
        ::chmod(QFile::encodeName(entry).constData(), it.fileInfo().isDir() ? 0777 : 0666);
    }
}

// Kills and reaps a child when it goes, unless that was done already: no test leaves a child behind.
class TChildReaper {
public:
    explicit TChildReaper(pid_t pid)
        : FPid(pid)
    {
    }
    ~TChildReaper() { KillAndReap(); }
    TChildReaper(const TChildReaper&) = delete;
    TChildReaper& operator=(const TChildReaper&) = delete;

    // True when the child was there to kill and reap.
    bool KillAndReap()
    {
        if (FPid <= 0)
            return false;
        ::kill(FPid, SIGKILL);
        const bool reaped = ::waitpid(FPid, nullptr, 0) == FPid;
        FPid = -1;
        return reaped;
    }

private:
    pid_t FPid;
};

// The permission bits a file gets when it is made with 0666 under this process's umask.
inline mode_t OrdinaryMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace quillmap::testing
