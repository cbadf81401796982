// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace quillmap {

class TVolumeSource;

// What the session must show the user goes through handlers its maker installs: the session owns
// no widgets. Without a handler (the command-line tool, tests) messages go to the standard error
// stream.
using TMessageHandler = std::function<void(const QString& title, const QString& message)>;

// Learns how each save of a kept file (its path) went for its history: "History not kept: " and
// the reason, or empty when the history was kept (or had nothing to keep).
using THistoryNoticeHandler = std::function<void(const QString& path, const QString& notice)>;

using TClock = std::function<QDateTime()>;

// The running program's state: the v-Drive, its folders, the modes and the keyboard model, and the
// few things the session layer asks of whoever made it. Made once by each program's main (tests
// make their own) and handed to whatever reads the v-Drive, so that two sessions in one process
// never see each other's files.
class TSession {
public:
    TSession();
    ~TSession();
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    int KeyboardModel = 0;
    QString AppName;
    QString AppFolder;
    QString VDriveRoot;
    QString LayoutsFolder;
    QString LightingFolder;
    QString SettingsFolder;
    QString FirmwareFolder;
    bool DebugMode = false;
    bool FirmwareDebugMode = false;
    bool DevMode = false;
    bool DrivesScanned = false;
    bool DemoMode = false;
    // The root was given (the --vdrive option): no drive is ever scanned for another.
    bool FixedRoot = false;

    // Where the mounted volumes come from; without one no volume is listed.
    std::shared_ptr<const TVolumeSource> Volumes;
    // The time report and version names are made from; empty for the system's local time.
    TClock Clock;
    TMessageHandler ErrorMessageHandler;
    TMessageHandler TraceHandler;
    THistoryNoticeHandler HistoryNoticeHandler;

    // How many TErrorMessagesMuted and TErrorReportsOff are alive.
    int ErrorMessagesMuted = 0;
    int ErrorReportsOff = 0;
    // The profile files that could not be read when they were opened, by their cleaned absolute path.
    QSet<QString> UnreadFiles;

    // Fills the folders and the modes read from marker files from VDriveRoot.
    void SetVDrivePaths();
    QDateTime CurrentLocalTime() const;
};

} // namespace quillmap
