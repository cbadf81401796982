#include "session/u_error_log.h"

#include "session/u_clock.h"
#include "session/u_const.h"
#include "session/u_messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <algorithm>

namespace quillmap {

namespace {

QString SystemVersion()
{
    const QStringList parts = QSysInfo::kernelVersion().split(u'.');
    const int major = parts.size() > 0 ? IntOrDefault(parts[0], 0) : 0;
    const int minor = parts.size() > 1 ? IntOrDefault(parts[1], 0) : 0;
    return QStringLiteral("%1.%2").arg(major).arg(minor);
}

} // namespace

void WriteErrorLog(const TErrorInfo& error, bool silent, const QString& message, const QString& folder)
{
    QString dir = folder.isEmpty() ? VDriveRoot + QStringLiteral("Logs") : folder;
    while (dir.size() > 1 && (dir.endsWith(u'/') || dir.endsWith(u'\\')))
        dir.chop(1);
    QDir().mkpath(dir);

    const QDateTime now = CurrentLocalTime();
    const QString path =
        dir + u'/' + now.toString(QStringLiteral("yyyyMMddhhmmsszzz")) + QStringLiteral(".txt");
    const QString rule(69, u'-');
    QStringList lines;
    if (!message.isEmpty())
        lines << message << rule;
    lines << QStringLiteral("Current date/time: ") + now.toString(QStringLiteral("yyyy/MM/dd, hh:mm:ss"))
          << QStringLiteral("Exception class  : ") + error.ClassName
          << QStringLiteral("Exception message: ") + error.Message << rule
          << QStringLiteral("Windows version: ") + SystemVersion();
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        for (const QString& line : lines)
            file.write(line.toLatin1() + "\r\n");
        file.close();
    }

    if (!silent)
        ShowErrorMessage(message.isEmpty() ? error.Message : message);
    PruneErrorLogs(dir);
}

void PruneErrorLogs(const QString& folder)
{
    QDir dir(folder);
    TLogFiles files;
    const QFileInfoList infos = dir.entryInfoList({QStringLiteral("*.txt")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& info : infos)
        files.append({info.fileName(), info.lastModified()});
    std::stable_sort(files.begin(), files.end(),
                     [](const TLogFile& a, const TLogFile& b) { return a.FileDate < b.FileDate; });
    for (qsizetype i = 0; files.size() - i > ErrorLogKeep; ++i)
        dir.remove(files[i].FileName);
}

} // namespace quillmap
