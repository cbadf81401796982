// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/u_file_service.h"

#include "session/u_error_log.h"
#include "session/u_file_io.h"
#include "session/u_history.h"
#include "session/u_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quillmap {

namespace {

// Loads and saves the keyboard's text files as lists of lines, and holds the settings,
// notification choices, custom colours and versions read from them. LoadFile turns bytes into
// lines and SaveFile turns lines back into bytes; the settings methods go through these two. A
// settings save reads the file again, replaces or adds its own lines and writes the whole list
// back, so lines it does not know survive. Problems come back as text, an empty string meaning
// success. The session supplies the folders and holds the set of unread files that
// LoadProfileFile, SaveFile and WasUnread share.
const char* const MessageKeys[] = {"app_intro_msg",    "saveas_msg",      "save_msg",  "savelighting_msg",
                                   "savesettings_msg", "multiplay_msg",   "speed_msg", "copy_macro_msg",
                                   "reset_key_msg",    "windowscombo_msg"};
constexpr int MessageKeyCount = sizeof(MessageKeys) / sizeof(MessageKeys[0]);

QString CustomColourKey(int index)
{
    return QStringLiteral("cust_color_%1").arg(index);
}

QByteArray JoinLines(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        // Latin-1 mirrors the fromLatin1 in SplitLines, so bytes that were read and not edited
        // come back unchanged. An empty list gives no bytes, while a list of one empty line gives
        // a bare CR LF.
        bytes += line.toLatin1();
        bytes += "\r\n";
    }
    return bytes;
}

// One key for every spelling of a path: relative parts, "." and ".." are resolved as text, without
// following links. Insert, remove and lookup in UnreadFiles must all use it, or a mark set under
// one spelling would be missed under another.
QString UnreadKey(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Replaces the first line FindSettingLine finds for key, or puts the new line where the caller says.
void PutSettingLine(QStringList& lines, const QString& key, const QString& line, bool insertAtTop)
{
    const int index = FindSettingLine(key, lines);
    if (index >= 0)
        lines[index] = line;
    else if (insertAtTop)
        lines.insert(0, line);
    else
        lines.append(line);
}

// The custom colour keys share beginnings (cust_color_1 and cust_color_10), so their line is the one
// whose key is exactly this one; a substring match would overwrite another colour's line.
int FindColourLine(const QString& key, const QStringList& lines)
{
    for (int i = 0; i < lines.size(); ++i) {
        const QString lower = AsciiLower(lines[i]);
        // For cust_color_1, "cust_color_1=..." matches because '=' follows the key, and
        // "cust_color_10=..." does not because '0' follows. The size test comes first so that a
        // line that is just the key is not read past its end.
        if (lower.startsWith(key) && (lower.size() == key.size() || !lower[key.size()].isDigit()))
            return i;
    }
    return -1;
}

} // namespace

TFileService::TFileService(TSession& session)
    : FSession(session)
{
    // The array has no initialiser in the class, so without this fill its values would be
    // indeterminate until LoadAppSettings runs.
    CustomColours.fill(NoColour);
    AppVersion.Text = ProgramVersion();
    AppVersion.Numbers = ParseVersion(AppVersion.Text);
}

bool TFileService::FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // Anything that exists and is not a folder counts, so something other than a regular file
    // passes here and is left to ReadRegularFile to judge. A link whose target is gone counts as
    // missing.
    return info.exists() && !info.isDir();
}

// Logs the problem and hands text back unchanged, so a caller can report and return in one
// statement.
QString TFileService::ReportFileError(const QString& text, const QString& systemMessage) const
{
    WriteErrorLog(FSession, {QStringLiteral("EInOutError"), systemMessage}, false, text, QString());
    return text;
}

// A settings file whose lines end in CR alone reads as one line: a save would reset the settings it
// holds and drop its lines, so such a file is kept byte for byte and the save refused.
QString TFileService::LoadSettingsForSave(const QString& path, QStringList& lines) const
{
    const QString error = LoadFile(path, lines);
    if (!error.isEmpty())
        return error;
    for (const QString& line : lines) {
        // SplitLines takes off one CR before each LF, so a CR still inside a line was not part of
        // a CR LF ending. Besides files with CR alone, this stops a file whose last line ends in a
        // lone CR, or one with "\r\r\n".
        if (line.contains(u'\r'))
            return QStringLiteral("Error saving file: ") + path +
                   QStringLiteral(", its lines end in CR alone, which the program cannot split into "
                                  "lines; the file was left as it is");
    }
    return QString();
}

QString TFileService::StateSettingsPath() const
{
    // The folder and the name are joined without a separator, so the session's folder strings must
    // already end in one. The other paths built in this class rely on the same rule.
    return FSession.SettingsFolder + QStringLiteral("kbd_settings.txt");
}

QString TFileService::AppSettingsPath() const
{
    return FSession.SettingsFolder + QStringLiteral("app_settings.txt");
}

QString TFileService::VersionPath() const
{
    return FSession.FirmwareFolder + QStringLiteral("version.txt");
}

QString TFileService::LoadFile(const QString& path, QStringList& lines) const
{
    // A missing file is an ordinary answer: it is not logged, and the caller's lines stay as they
    // were. Once past this test lines is cleared, so a failed read leaves it empty.
    if (!FileExists(path))
        return path + QStringLiteral(" not found");
    lines.clear();
    QByteArray bytes;
    const QString problem = ReadRegularFile(path, bytes);
    if (!problem.isEmpty())
        return ReportFileError(QStringLiteral("Error loading file: ") + path + QStringLiteral(", ") + problem,
                               problem);
    lines = SplitLines(bytes);
    return QString();
}

QStringList TFileService::SplitLines(const QByteArray& bytes)
{
    QStringList lines;
    qsizetype start = 0;
    while (true) {
        const qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) {
            // Takes the rest after the last LF: "a\nb" gives "a" and "b", while "a\n" gives only
            // "a" because start has reached the end. The isEmpty test supplies the one empty line
            // for a file without bytes.
            if (start < bytes.size() || lines.isEmpty())
                lines.append(QString::fromLatin1(bytes.mid(start)));
            break;
        }
        qsizetype length = end - start;
        // The length test keeps an LF at the very start of the file from reading the byte before
        // it.
        if (length > 0 && bytes[end - 1] == '\r')
            --length;
        lines.append(QString::fromLatin1(bytes.constData() + start, length));
        start = end + 1;
    }
    return lines;
}

QString TFileService::SaveFile(const QString& path, const QStringList& lines, bool createIfMissing) const
{
    if (!createIfMissing && !FileExists(path))
        return path + QStringLiteral(" not found");
    const QByteArray bytes = JoinLines(lines);
    // Must come before the write, since it reads the bytes still on disk to keep them as a
    // version.
    KeepVersionBeforeSave(FSession, path, bytes); // never stops the save
    const QString problem = WriteFileAtomically(FSession.VDriveRoot, path, bytes);
    if (problem.isEmpty()) {
        // Only a successful write clears the mark; after a failed one the unread content is still
        // there, and WasUnread must go on saying so.
        FSession.UnreadFiles.remove(UnreadKey(path));
        return QString();
    }
    return ReportFileError(QStringLiteral("Error saving file: ") + path + QStringLiteral(", ") + problem,
                           problem);
}

QString TFileService::LoadProfileFile(const QString& path, QStringList& lines) const
{
    const QString error = LoadFile(path, lines);
    // A missing file clears the mark too, as there is no content left that a save could replace
    // unseen.
    if (error.isEmpty() || !FileExists(path))
        FSession.UnreadFiles.remove(UnreadKey(path));
    else
        FSession.UnreadFiles.insert(UnreadKey(path));
    return error;
}

bool TFileService::WasUnread(const QString& path) const
{
    return FSession.UnreadFiles.contains(UnreadKey(path));
}

// The keyboard settings file's lines; the keyboard's own error text when it is missing.
QString TFileService::LoadStateLines(const QString& path, QStringList& lines, bool forSave) const
{
    if (!FileExists(path))
        return QStringLiteral("State.txt configuration file not found");
    // Only saving refuses lines that still hold a CR; plain loading takes them as they come.
    return forSave ? LoadSettingsForSave(path, lines) : LoadFile(path, lines);
}

QString TFileService::LoadStateSettings()
{
    QStringList lines;
    const QString error = LoadStateLines(StateSettingsPath(), lines);
    if (!error.isEmpty())
        return error;

    auto valueOf = [](const QString& line, QLatin1String key, QString& value) {
        if (!line.startsWith(key))
            return false;
        // Skips the key and the one character after it, whatever that is: for "macro_speed=5" the
        // key has 11 characters and mid(12) gives "5". A line that is only the key gives an empty
        // value.
        value = line.mid(key.size() + 1);
        return true;
    };
    // A setting without a line keeps its present value in State, and when a key occurs twice the
    // later line wins. Lines are lowered first, so the "ON" that SaveStateSettings writes compares
    // equal to "on" here.
    for (const QString& raw : lines) {
        const QString line = AsciiLower(raw);
        QString value;
        if (valueOf(line, QLatin1String("startup_file"), value)) {
            // This one line sets the profile and both file names; led_mode is not read. With
            // "startup_file=layout3.txt" the profile is 3, the layout file layout3.txt and the
            // lighting file led3.txt.
            State.StartupFile = value;
            State.Profile = ProfileFromFileName(value);
            State.LayoutFile = QStringLiteral("layout%1.txt").arg(State.Profile);
            State.LightingFile = QStringLiteral("led%1.txt").arg(State.Profile);
        } else if (valueOf(line, QLatin1String("status_play_speed"), value)) {
            State.StatusPlaySpeed = IntOrDefault(value, -1);
        } else if (valueOf(line, QLatin1String("macro_speed"), value)) {
            State.MacroSpeed = IntOrDefault(value, -1);
        } else if (valueOf(line, QLatin1String("v_drive"), value)) {
            State.VDriveAuto = value == u"auto";
        } else if (valueOf(line, QLatin1String("game_mode"), value)) {
            State.GameMode = value == u"on";
        } else if (valueOf(line, QLatin1String("program_key_lock"), value)) {
            State.ProgramKeyLock = value == u"on";
        }
    }
    return QString();
}

QString TFileService::SaveStateSettings(unsigned entries)
{
    const QString path = StateSettingsPath();
    QStringList lines;
    const QString error = LoadStateLines(path, lines, true);
    if (!error.isEmpty())
        return error;

    const QString profile = QString::number(State.Profile);
    if (entries & StateProfile) {
        // Each new top line goes in at index 0, so lines added later stand higher. If all four are
        // missing, the file begins with macro_speed, status_play_speed, led_mode, startup_file.
        PutSettingLine(lines, QStringLiteral("startup_file"),
                       QStringLiteral("startup_file=layout") + profile + ".txt", true);
        PutSettingLine(lines, QStringLiteral("led_mode"), QStringLiteral("led_mode=led") + profile + ".txt",
                       true);
    }
    if (entries & StateStatusPlaySpeed)
        PutSettingLine(lines, QStringLiteral("status_play_speed"),
                       QStringLiteral("status_play_speed=") + QString::number(State.StatusPlaySpeed), true);
    if (entries & StateMacroSpeed)
        PutSettingLine(lines, QStringLiteral("macro_speed"),
                       QStringLiteral("macro_speed=") + QString::number(State.MacroSpeed), true);
    if (entries & StateVDrive)
        PutSettingLine(lines, QStringLiteral("v_drive"),
                       QStringLiteral("v_drive=") + (State.VDriveAuto ? "auto" : "manual"), false);
    if (entries & StateGameMode)
        PutSettingLine(lines, QStringLiteral("game_mode"),
                       QStringLiteral("game_mode=") + (State.GameMode ? "ON" : "OFF"), false);
    const QString saveError = SaveFile(path, lines, false);
    // The file names in State change only once the file holds them, so after a failed save they
    // still name the previous files, though State.Profile already has the new number.
    if (saveError.isEmpty() && (entries & StateProfile)) {
        State.StartupFile = QStringLiteral("layout") + profile + QStringLiteral(".txt");
        State.LayoutFile = State.StartupFile;
        State.LightingFile = QStringLiteral("led") + profile + QStringLiteral(".txt");
    }
    return saveError;
}

// The order here must match MessageKeys, because one index picks both: index 6 is "speed_msg" and
// HideSpeedMsg. The index is not checked and must lie from 0 to MessageKeyCount - 1. The pointer
// leads to the member itself, so callers read and write the flag through it.
bool* TFileService::MessageFlag(int index)
{
    bool* const flags[] = {&HideAppIntro,        &HideSaveAsMsg,      &HideSaveMsg,  &HideSaveLightingMsg,
                           &HideSaveSettingsMsg, &HideMultiplayMsg,   &HideSpeedMsg, &HideCopyMacroMsg,
                           &HideResetKeyMsg,     &HideWindowsComboMsg};
    return flags[index];
}

QString TFileService::LoadAppSettings()
{
    CustomColours.fill(NoColour);
    const QString path = AppSettingsPath();
    // No file is not an error, since SaveAppSettings creates it. The colours have been reset by
    // then; the flags keep their values.
    if (!FileExists(path))
        return QString();
    QStringList lines;
    const QString error = LoadFile(path, lines);
    if (!error.isEmpty())
        return error;

    for (const QString& raw : lines) {
        const QString line = AsciiLower(raw);
        // The longest key the line starts with owns it, so cust_color_10 is never taken for cust_color_1.
        int bestLength = 0;
        int flagIndex = -1;
        int colourIndex = 0;
        for (int i = 0; i < MessageKeyCount; ++i) {
            const QLatin1String key(MessageKeys[i]);
            if (key.size() > bestLength && line.startsWith(key)) {
                bestLength = static_cast<int>(key.size());
                flagIndex = i;
                colourIndex = 0;
            }
        }
        for (int n = 1; n <= CustomColourCount; ++n) {
            const QString key = CustomColourKey(n);
            // Both loops share bestLength, so the later, longer match replaces the earlier one.
            // "cust_color_10=..." first matches n = 1 with 12 characters, then n = 10 with 13, and
            // its value starts at position 14. Setting one index resets the other, so a line ends
            // up as either a flag or a colour.
            if (key.size() > bestLength && line.startsWith(key)) {
                bestLength = static_cast<int>(key.size());
                flagIndex = -1;
                colourIndex = n;
            }
        }
        if (bestLength == 0)
            continue;
        const QString value = line.mid(bestLength + 1);
        if (flagIndex >= 0)
            *MessageFlag(flagIndex) = value == u"on";
        else
            CustomColours[colourIndex - 1] = TextToColour(value, NoColour);
    }
    return QString();
}

QString TFileService::SaveAppSettings()
{
    // Demo mode writes nothing: custom colours and "Hide this notification?" choices live in memory only.
    if (FSession.DemoMode)
        return QString();
    const QString path = AppSettingsPath();
    QStringList lines;
    // A missing file starts from an empty list, and the final SaveFile may create it. An existing
    // file that cannot be loaded ends the save here, before its lines could be lost.
    if (FileExists(path)) {
        const QString error = LoadSettingsForSave(path, lines);
        if (!error.isEmpty())
            return error;
    }
    for (int i = 0; i < MessageKeyCount; ++i) {
        const QString key = QLatin1String(MessageKeys[i]);
        PutSettingLine(lines, key, key + u'=' + (*MessageFlag(i) ? "on" : "off"), false);
    }
    for (int n = 1; n <= CustomColourCount; ++n) {
        const int colour = CustomColours[n - 1];
        if (colour == NoColour)
            continue;
        const QString key = CustomColourKey(n);
        const QString line = key + u'=' + ColourToText(colour);
        const int index = FindColourLine(key, lines);
        if (index >= 0)
            lines[index] = line;
        else
            lines.append(line);
    }
    return SaveFile(path, lines, true);
}

QString TFileService::LoadVersion()
{
    const QString path = VersionPath();
    if (!FileExists(path))
        return QStringLiteral("Version.txt file not found");
    QStringList lines;
    const QString error = LoadFile(path, lines);
    if (!error.isEmpty())
        return error;
    for (const QString& raw : lines) {
        const QString line = AsciiLower(raw);
        if (line.startsWith(QLatin1String("model name"))) {
            // "model name" has 10 characters and the two firmware keys 12, so 11 and 13 also skip
            // the separator. The text comes from the lowered line, so ModelName and the firmware
            // texts are lower case.
            ModelName = line.mid(11).trimmed();
        } else if (line.startsWith(QLatin1String("kbd firmware"))) {
            KbdFirmware.Text = line.mid(13).trimmed();
            KbdFirmware.Numbers = ParseVersion(KbdFirmware.Text);
        } else if (line.startsWith(QLatin1String("led firmware"))) {
            LedFirmware.Text = line.mid(13).trimmed();
            LedFirmware.Numbers = ParseVersion(LedFirmware.Text);
        }
    }
    return QString();
}

int TFileService::ProfileFromFileName(const QString& name)
{
    QString base = QFileInfo(name).fileName();
    const qsizetype dot = base.lastIndexOf(u'.');
    if (dot >= 0)
        base.truncate(dot);
    const int digit = FirstDigitPos(base);
    // The digit position counts from 1, hence the - 1 below. For "layout3.txt" the base is
    // "layout3" and the text from its first digit is "3", giving profile 3.
    if (digit < 0)
        return 0;
    // A name such as layout1a.txt is not a profile number: 0, like a name without digits.
    return IntOrDefault(QStringView(base).mid(digit - 1), 0);
}

void TFileService::SetCustomColour(int index, int colour)
{
    // Colours are numbered from 1 to CustomColourCount, as in their keys, while the array starts
    // at 0. A number outside the range is ignored here and reads as NoColour in CustomColour.
    if (index >= 1 && index <= CustomColourCount)
        CustomColours[index - 1] = colour;
}

int TFileService::CustomColour(int index) const
{
    return index >= 1 && index <= CustomColourCount ? CustomColours[index - 1] : NoColour;
}

bool TFileService::KbdFirmwareAtLeast(int major, int minor, int patch) const
{
    // The numbers are 0, 0, 0 until LoadVersion has read a "kbd firmware" line, so call that
    // first; the LED checks depend on their own line in the same way.
    return VersionAtLeast(KbdFirmware.Numbers, {major, minor, patch});
}

bool TFileService::LedFirmwareAtLeast(int major, int minor, int patch) const
{
    return VersionAtLeast(LedFirmware.Numbers, {major, minor, patch});
}

bool TFileService::KbdFirmwareBelow(int major, int minor, int patch) const
{
    return VersionBelow(KbdFirmware.Numbers, {major, minor, patch});
}

bool TFileService::LedFirmwareBelow(int major, int minor, int patch) const
{
    return VersionBelow(LedFirmware.Numbers, {major, minor, patch});
}

bool TFileService::AppVersionBelow(int major, int minor, int patch) const
{
    return VersionBelow(AppVersion.Numbers, {major, minor, patch});
}

QStringList TFileService::BuildDiagnostics() const
{
    QStringList result;
    result << QStringLiteral("Diagnostic file, ") +
                  FSession.CurrentLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"))
           << QString();
    QList<QPair<QString, QString>> sections = {
        {QStringLiteral("version.txt"), VersionPath()},
        {QStringLiteral("kbd_settings.txt"), StateSettingsPath()},
        {QStringLiteral("app_settings.txt"), AppSettingsPath()},
    };
    for (int n = 1; n <= 9; ++n) {
        const QString name = QStringLiteral("layout%1.txt").arg(n);
        sections.append({name, FSession.LayoutsFolder + name});
    }
    for (int n = 1; n <= 9; ++n) {
        const QString name = QStringLiteral("led%1.txt").arg(n);
        sections.append({name, FSession.LightingFolder + name});
    }
    for (const auto& [title, path] : sections) {
        result << title << QStringLiteral("--------------");
        QStringList lines;
        // An error takes the place of the file's lines and the loop goes on, so one bad file does
        // not cost the rest of the report. LoadFile rather than LoadProfileFile is used, which
        // leaves the session's unread marks alone.
        const QString error = LoadFile(path, lines);
        if (error.isEmpty())
            result << lines;
        else
            result << error;
        result << QString();
    }
    return result;
}

} // namespace quillmap
