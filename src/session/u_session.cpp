// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/u_session.h"

#include "session/u_clock.h"

#include <QFileInfo>

namespace quillmap {

// Derives the session's folders and marker-file modes from its root, and tells its time.
TSession::TSession() = default;

TSession::~TSession() = default;

void TSession::SetVDrivePaths()
{
    // The names are simply appended, so VDriveRoot must already end in a separator: "E:" would
    // give "E:layouts/".
    LayoutsFolder = VDriveRoot + QStringLiteral("layouts/");
    LightingFolder = VDriveRoot + QStringLiteral("lighting/");
    SettingsFolder = VDriveRoot + QStringLiteral("settings/");
    FirmwareFolder = VDriveRoot + QStringLiteral("firmware/");
    DebugMode = QFileInfo::exists(VDriveRoot + QStringLiteral("debug.on"));
    FirmwareDebugMode = QFileInfo::exists(VDriveRoot + QStringLiteral("debug_firm.on"));
    DevMode = QFileInfo::exists(VDriveRoot + QStringLiteral("devmode.on"));
}

QDateTime TSession::CurrentLocalTime() const
{
    // The qualified name reaches the free function; unqualified, this method would call itself
    // without end.
    return Clock ? Clock() : quillmap::CurrentLocalTime();
}

} // namespace quillmap
