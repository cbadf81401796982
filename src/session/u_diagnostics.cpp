// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/u_diagnostics.h"

#include "session/u_file_io.h"
#include "session/u_file_service.h"
#include "session/u_messages.h"
#include "session/u_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace quillmap {

namespace {

// Characters that Windows refuses in a file name besides the separators and the colon; control
// characters are refused everywhere that matters.
bool IsRefusedCharacter(QChar c)
{
    return c.unicode() < 32 || c.unicode() == 127 || QStringView(u"<>\"|?*").contains(c);
}

// CON, NUL, COM1 and their like name devices on Windows, with any extension and any case.
bool IsReservedDeviceName(const QString& serial)
{
    QString base = serial.section(u'.', 0, 0).trimmed().toUpper();
    static const QStringList fixed = {QStringLiteral("CON"),    QStringLiteral("PRN"),
                                      QStringLiteral("AUX"),    QStringLiteral("NUL"),
                                      QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    if (fixed.contains(base))
        return true;
    if (base.size() == 4 &&
        (base.startsWith(QStringLiteral("COM")) || base.startsWith(QStringLiteral("LPT"))))
        return base[3].isDigit();
    return false;
}

} // namespace

QString DiagnosticsSerialError(const QString& serial)
{
    if (serial.contains(u'/') || serial.contains(u'\\'))
        return QStringLiteral("the serial number must not contain a path separator");
    if (serial.contains(QStringLiteral("..")))
        return QStringLiteral("the serial number must not contain \"..\"");
    if (serial.contains(u':'))
        return QStringLiteral("the serial number must not contain a colon");
    for (const QChar c : serial) {
        if (IsRefusedCharacter(c))
            return QStringLiteral("the serial number contains a character that file names cannot hold");
        // U+202E and its like turn a name around on screen: "S1\u202Etxt.exe" would pass for another.
        if (c.category() == QChar::Other_Format || c.category() == QChar::Other_Control)
            return QStringLiteral("the serial number contains an invisible control or format character");
    }
    if (IsReservedDeviceName(serial))
        return QStringLiteral("the serial number is a reserved device name");
    return QString();
}

QString WriteDiagnosticsFile(const TFileService& service, const QString& folder, const QString& serial)
{
    const QString refused = DiagnosticsSerialError(serial);
    if (!refused.isEmpty())
        return refused;
    const QString path = folder + serial + QStringLiteral(".txt");
    // The checks above keep the name a plain file name; this keeps it so whatever they miss.
    if (QDir::cleanPath(QFileInfo(path).absolutePath()) != QDir::cleanPath(QDir(folder).absolutePath()))
        return QStringLiteral("the serial number does not name a file in the desktop folder");
    return service.SaveFile(path, service.BuildDiagnostics(), true);
}

QString DiagnosticsSavedMessage(const QString& folder, const QString& serial)
{
    if (QDir::cleanPath(QDir(folder).absolutePath()) != QDir::cleanPath(QDir::homePath()))
        return QString::fromLatin1(DiagnosticsSavedText);
    return QStringLiteral("Diagnostics file saved to your home folder: ") +
           QDir::toNativeSeparators(QDir(folder).absoluteFilePath(serial + QStringLiteral(".txt")));
}

void StartProgram(TSession& session, const QStringList& arguments)
{
    // The name first, so the trace's message box carries it as its title.
    session.AppName = QStringLiteral("Quillmap App");
    session.KeyboardModel = 4;
    TraceMessage(session, QStringLiteral("App Start"));
    if (session.DevMode)
        StartHeapTrace(QStringLiteral("trace.log"), arguments);
}

bool StartHeapTrace(const QString& path, const QStringList& arguments)
{
    QString line;
    for (const QString& argument : arguments)
        line += argument + u' ';
    const QByteArray bytes = line.toLocal8Bit() + '\n';
    const QString error = AppendToPlainFile(path, bytes);
    if (error.isEmpty())
        return true;
    std::fprintf(stderr, "Cannot open %s: %s\n", qPrintable(path), qPrintable(error));
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    return false;
}

} // namespace quillmap
