// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "session/u_const.h"

#include <QString>
#include <QStringList>

#include <array>

namespace quillmap {

class TSession;

// A firmware or program version as read: its text and its three numbers.
struct TVersionInfo {
    QString Text;
    TVersionNumbers Numbers{0, 0, 0};
};

inline constexpr int CustomColourCount = 12;

// The only reader and writer of the settings, preferences and version files; also the generic
// line-based file access every other file goes through.
class TFileService {
public:
    // The session gives the folders, the modes and where errors and history notices go.
    explicit TFileService(TSession& session);

    TSession& Session() const { return FSession; }

    static bool FileExists(const QString& path);
    // Lines are taken byte for byte (Latin-1); an empty file gives one empty line. A file that
    // cannot be read writes an error report.
    QString LoadFile(const QString& path, QStringList& lines) const;
    // The lines LoadFile gives for these bytes: LF or CR LF ends a line, a final line end adds no
    // empty line, and no bytes at all are one empty line.
    static QStringList SplitLines(const QByteArray& bytes);
    // Every line is written followed by CR LF, atomically: a failed write leaves the old file intact.
    // Links below the session's v-Drive root are refused, and the version replaced is kept in its
    // history. A successful save forgets that the file could not be read.
    QString SaveFile(const QString& path, const QStringList& lines, bool createIfMissing) const;

    // LoadFile for a file of the profile being opened: a file that is there but cannot be read (a read
    // error, over the size cap, not a regular file) is remembered, so that a save asks before it
    // replaces what the user never saw; one that reads is forgotten again.
    QString LoadProfileFile(const QString& path, QStringList& lines) const;
    bool WasUnread(const QString& path) const;

    // The entries a save of the keyboard settings writes; the lines of the others stay as they are.
    enum TStateEntry : unsigned {
        StateProfile = 1, // startup_file and led_mode
        StateStatusPlaySpeed = 2,
        StateMacroSpeed = 4,
        StateVDrive = 8,
        StateGameMode = 16,
        StateAll = 31
    };

    QString LoadStateSettings();
    QString SaveStateSettings(unsigned entries = StateAll);
    QString LoadAppSettings();
    QString SaveAppSettings();
    QString LoadVersion();
    static int ProfileFromFileName(const QString& name);

    void SetCustomColour(int index, int colour);
    int CustomColour(int index) const;

    void SetProfile(int value) { State.Profile = value; }
    void SetMacroSpeed(int value) { State.MacroSpeed = value; }
    void SetStatusPlaySpeed(int value) { State.StatusPlaySpeed = value; }
    void SetGameMode(bool value) { State.GameMode = value; }

    bool KbdFirmwareAtLeast(int major, int minor, int patch) const;
    bool LedFirmwareAtLeast(int major, int minor, int patch) const;
    bool KbdFirmwareBelow(int major, int minor, int patch) const;
    bool LedFirmwareBelow(int major, int minor, int patch) const;
    bool AppVersionBelow(int major, int minor, int patch) const;

    QStringList BuildDiagnostics() const;

    QString StateSettingsPath() const;
    QString AppSettingsPath() const;
    QString VersionPath() const;

    TStateSettings State;
    bool HideAppIntro = false;
    bool HideSaveAsMsg = false;
    bool HideSaveMsg = false;
    bool HideSaveLightingMsg = false;
    bool HideSaveSettingsMsg = false;
    bool HideMultiplayMsg = false;
    bool HideSpeedMsg = false;
    bool HideCopyMacroMsg = false;
    bool HideResetKeyMsg = false;
    bool HideWindowsComboMsg = false;
    std::array<int, CustomColourCount> CustomColours;
    TVersionInfo KbdFirmware;
    TVersionInfo LedFirmware;
    QString ModelName;
    TVersionInfo AppVersion;

private:
    bool* MessageFlag(int index);
    QString ReportFileError(const QString& text, const QString& systemMessage) const;
    QString LoadSettingsForSave(const QString& path, QStringList& lines) const;
    QString LoadStateLines(const QString& path, QStringList& lines, bool forSave = false) const;

    TSession& FSession;
};

} // namespace quillmap
