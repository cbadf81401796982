// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/u_error_log.h"
#include "session/u_file_service.h"
#include "session/u_session.h"
#include "session/u_vdrive.h"
#include "tool/tool_commands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace quillmap {

namespace {

// Runs the commands about a v-Drive and the session that points to it. ToolSettings and
// ToolDiagnostics make the folder they are given the session's root before they read anything;
// ToolDetect starts from the program's own folder and reports the root the session ends up with.
// Settings are loaded, changed pair by pair, saved once after the last pair and loaded again, so
// what is printed after a change is what the file says.
void PrintSettings(const TStateSettings& state, QTextStream& out)
{
    out << "startup_file=" << state.StartupFile << "\n"
        << "profile=" << state.Profile << "\n"
        << "macro_speed=" << state.MacroSpeed << "\n"
        << "status_play_speed=" << state.StatusPlaySpeed << "\n"
        << "v_drive=" << (state.VDriveAuto ? "auto" : "manual") << "\n"
        << "game_mode=" << (state.GameMode ? "on" : "off") << "\n"
        << "program_key_lock=" << (state.ProgramKeyLock ? "on" : "off") << "\n";
}

// Applies one KEY=VALUE pair; an error text when the pair is not one the settings window could set.
QString ApplyPair(const QString& pair, TFileService& files)
{
    const qsizetype eq = pair.indexOf(u'=');
    // Refuses both a pair without "=" (-1) and one without a key, such as "=5" (0). An empty value
    // passes here and is left to the checks of its setting.
    if (eq <= 0)
        return QStringLiteral("'%1' is not KEY=VALUE").arg(pair);
    const QString key = pair.left(eq);
    // Only the first "=" separates; further ones belong to the value.
    const QString value = pair.mid(eq + 1);
    auto number = [&](int low, int high, void (TFileService::*set)(int)) {
        // The fallback lies just below the range, so the check after it also refuses text that is
        // no number: for profile it is 0, below the lowest value 1.
        const int n = IntOrDefault(value, low - 1);
        if (n < low || n > high)
            return QStringLiteral("%1 takes a whole number from %2 to %3, not '%4'")
                .arg(key)
                .arg(low)
                .arg(high)
                .arg(value);
        (files.*set)(n);
        // An empty text means the pair was applied.
        return QString();
    };
    if (key == u"profile")
        return number(1, 9, &TFileService::SetProfile);
    if (key == u"macro_speed")
        return number(0, 9, &TFileService::SetMacroSpeed);
    if (key == u"status_play_speed")
        return number(0, 4, &TFileService::SetStatusPlaySpeed);
    if (key == u"game_mode") {
        // The comparison is exact: "ON" or "1" is refused.
        if (value != u"on" && value != u"off")
            return QStringLiteral("game_mode takes on or off, not '%1'").arg(value);
        files.SetGameMode(value == u"on");
        return QString();
    }
    // PrintSettings also shows startup_file, v_drive and program_key_lock, but these cannot be set
    // here and end in this message.
    return QStringLiteral("unknown setting '%1' (profile, macro_speed, status_play_speed, game_mode)")
        .arg(key);
}

// Makes dir the session's v-Drive root. The folder is checked first, so a wrong path leaves the
// session as it was. On false the complaint is already written and the caller only returns.
bool UseVDriveRoot(TSession& session, const QString& dir, QTextStream& err)
{
    if (!QFileInfo(dir).isDir()) {
        err << dir << " is not a folder\n";
        return false;
    }
    InitialiseSession(session, dir, dir);
    return true;
}

} // namespace

int ToolSettings(TSession& session, const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.isEmpty()) {
        err << "usage: quillmap-tool settings DIR [KEY=VALUE...]\n";
        return ToolUsage;
    }
    if (!UseVDriveRoot(session, args[0], err))
        return ToolUsage;
    TFileService files(session);
    QString error = files.LoadStateSettings();
    if (!error.isEmpty()) {
        err << error << "\n";
        return ToolUsage;
    }
    if (args.size() > 1) {
        // Pairs are applied in the order given. The first bad one ends the command before
        // SaveStateSettings is reached, so the good ones before it are not saved by this command
        // either.
        for (const QString& pair : args.mid(1)) {
            error = ApplyPair(pair, files);
            if (!error.isEmpty()) {
                err << error << "\n";
                return ToolUsage;
            }
        }
        error = files.SaveStateSettings();
        if (error.isEmpty()) // What the file now says, startup_file included.
            error = files.LoadStateSettings();
        if (!error.isEmpty()) {
            err << error << "\n";
            return ToolUsage;
        }
    }
    PrintSettings(files.State, out);
    return ToolOk;
}

// The root goes to out when there is one; finding none is ToolFindings, not a usage mistake, so
// that a script can tell the two apart.
int ToolDetect(TSession& session, QTextStream& out, QTextStream& err)
{
    InitialiseSession(session, QCoreApplication::applicationDirPath());
    if (!session.DrivesScanned) {
        // The program folder itself is a v-Drive: the program would use it.
        out << QDir::toNativeSeparators(session.VDriveRoot) << "\n";
        return ToolOk;
    }
    // After a scan, a root that is still the program's folder means no drive was found. The case
    // above must be handled first, because there the same folder is a valid answer.
    if (session.VDriveRoot == session.AppFolder) {
        err << "no v-Drive found\n";
        return ToolFindings;
    }
    out << QDir::toNativeSeparators(session.VDriveRoot) << "\n";
    return ToolOk;
}

int ToolDiagnostics(TSession& session, const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.size() != 1) {
        err << "usage: quillmap-tool diagnostics DIR\n";
        return ToolUsage;
    }
    if (!UseVDriveRoot(session, args[0], err))
        return ToolUsage;
    // Printing only: a file it cannot read is named in the text, and no report goes to DIR/Logs.
    const TErrorReportsOff reportsOff(session);
    const TFileService files(session);
    // Set before the first line is written, as it governs all that follows on this stream.
    out.setEncoding(QStringConverter::Latin1);
    for (const QString& line : files.BuildDiagnostics())
        out << line << "\r\n";
    return ToolOk;
}

} // namespace quillmap
