// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scratch v-Drive for the harnesses whose readers take a path: the settings and firmware folders
// point into a private folder (on a memory file system when there is one, so that the syncs of each
// save cost little). There is no v-Drive root, so no history and no error report is ever written, and
// error messages are dropped: the harness judges the results, not the words.
#include "harness_check.h"
#include "session/u_session.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace quillmap::fuzz {

// The session the harnesses read and write through.
inline TSession& ScratchSession()
{
    static TSession session;
    return session;
}

inline void UseScratchVDrive()
{
    TSession& session = ScratchSession();
    static const std::unique_ptr<QTemporaryDir> scratch = [] {
        const QString base =
            QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        auto dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/quillmap-fuzz-XXXXXX"));
        if (!dir->isValid() || !QDir(dir->path()).mkpath(QStringLiteral("settings")) ||
            !QDir(dir->path()).mkpath(QStringLiteral("firmware")))
            Fail("no scratch folder");
        return dir;
    }();
    session.ErrorMessageHandler = [](const QString&, const QString&) {};
    session.VDriveRoot.clear();
    session.DemoMode = false;
    session.SettingsFolder = scratch->path() + QStringLiteral("/settings/");
    session.FirmwareFolder = scratch->path() + QStringLiteral("/firmware/");
}

// Puts bytes into path as they are; the harness cannot go on without them.
inline void PutFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        Fail("the input could not be put into the scratch folder");
}

inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail("a saved file is gone");
    return file.readAll();
}

} // namespace quillmap::fuzz
