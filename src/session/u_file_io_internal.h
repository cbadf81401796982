// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the safe write and the folder access share; not for use outside the file layer.

#include <QByteArray>
#include <QString>

#include <functional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillmap::fileio {

enum class TWriteMode { Replace, CreateNew };

// Whether a temporary file's owner (the name before the marker) is one whose leftovers may go.
using TOwnerFilter = std::function<bool(const QString& owner)>;

// The file a temporary name belongs to, empty when the name is not one of our temporary files.
QString TemporaryOwner(const QString& name);

#ifdef Q_OS_UNIX

QString SystemMessage(int error);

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

// Opens one folder below the open folder parent without following a link, making it first when
// create is set; refuses anything that is not a plain folder. Returns -1 with the reason.
int OpenSubFolder(int parent, const QString& name, bool create, QString& problem);

// Reads the whole of an open regular file of at most MaxFileSize bytes, from its current offset.
QString ReadOpenFile(int fd, QByteArray& bytes);

// Writes bytes as name into the open folder: a marked temporary file, written whole, synced,
// verified, then renamed over name (or onto a name that must not exist yet).
QString WriteFileIn(int folder, const QString& name, const QByteArray& bytes, TWriteMode mode);

// Removes the temporary files of the open folder whose owner the filter accepts, as long as no
// live save is still writing them.
void RemoveLeftoversIn(int folder, const TOwnerFilter& ours);

#endif

} // namespace quillmap::fileio
