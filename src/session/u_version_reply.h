// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "session/u_const.h"

#include <QByteArray>
#include <QString>

namespace quillmap {

// The newest versions the version service offers, as texts.
struct TVersionReply {
    QString Keyboard;
    QString Lighting;
    QString App;
};

inline constexpr char ReplyKeyboardMember[] = "keyboard_ver";
inline constexpr char ReplyLightingMember[] = "lighting_ver";
inline constexpr char ReplyAppMember[] = "app_ver";

// Reads the reply as a UTF-8 JSON object and takes its three version texts. Returns the error
// text, empty on success: not a JSON object, or a member missing or not a text. Other members
// are ignored.
QString ReadVersionReply(const QByteArray& body, TVersionReply& reply);

// One row of the update check: the caption its panel shows and whether an update exists.
struct TUpdateVerdict {
    QString Caption;
    bool UpdateAvailable = false;
};

inline constexpr char CheckingCaption[] = "Checking for update...";
inline constexpr char UpdateNowCaption[] = "Update Now";
inline constexpr char NoUpdateCaption[] = "No update available";
inline constexpr char CheckConnectionCaption[] = "Check connection";

// An empty offer gives the row's error caption; otherwise an update exists when the installed
// version is below the offered one.
TUpdateVerdict JudgeUpdate(const QString& offered, const TVersionNumbers& installed,
                           const QString& errorCaption);

} // namespace quillmap
