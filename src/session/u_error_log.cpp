// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/u_error_log.h"

#include "session/u_const.h"
#include "session/u_file_io.h"
#include "session/u_messages.h"
#include "session/u_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <algorithm>

namespace quillmap {

namespace {

// Enough for any burst of reports within one millisecond; past it the report is dropped.
constexpr int MaxNameClashes = 1000;

QString SystemVersion()
{
    const QStringList parts = QSysInfo::kernelVersion().split(u'.');
    const int major = parts.size() > 0 ? IntOrDefault(parts[0], 0) : 0;
    const int minor = parts.size() > 1 ? IntOrDefault(parts[1], 0) : 0;
    return QStringLiteral("%1.%2").arg(major).arg(minor);
}

QString WithoutTrailingSeparators(QString dir)
{
    while (dir.size() > 1 && (dir.endsWith(u'/') || dir.endsWith(u'\\')))
        dir.chop(1);
    return dir;
}

// Writes the report under a name no other report has, through the safe write: a full disk leaves no
// empty report behind, and a link in the report's place is never followed.
QString WriteNewReport(const QString& vdriveRoot, const QString& dir, const QDateTime& time,
                       const QByteArray& bytes)
{
    for (int clash = 0; clash <= MaxNameClashes; ++clash) {
        const QString path = dir + u'/' + ErrorReportName(time, clash);
        const QString problem = WriteNewFileAtomically(vdriveRoot, path, bytes);
        if (problem.isEmpty())
            return path;
        if (problem != QLatin1String(AlreadyExistsText))
            return QString();
    }
    return QString();
}

// The reports' folder, made when missing; empty when there is none to write into. A report needs an
// existing v-Drive: a root that has gone (the stick was pulled) is never made again, and only the last
// folder is ever created.
QString ReportFolder(const QString& vdriveRoot, const QString& folder)
{
    QString dir;
    if (!folder.isEmpty()) {
        dir = WithoutTrailingSeparators(folder);
    } else {
        if (vdriveRoot.isEmpty() || !QFileInfo(vdriveRoot).isDir())
            return QString();
        dir = WithoutTrailingSeparators(vdriveRoot + QStringLiteral("Logs"));
    }
    return MakeFolder(vdriveRoot, dir).isEmpty() ? dir : QString();
}

} // namespace

QStringList BuildErrorReport(const TErrorInfo& error, const QString& message, const QDateTime& time)
{
    const QString rule(69, u'-');
    QStringList lines;
    if (!message.isEmpty())
        lines << message << rule;
    lines << QStringLiteral("Current date/time: ") + time.toString(QStringLiteral("yyyy/MM/dd, hh:mm:ss"))
          << QStringLiteral("Exception class  : ") + error.ClassName
          << QStringLiteral("Exception message: ") + error.Message << rule
          << QStringLiteral("Windows version: ") + SystemVersion();
    return lines;
}

QString ErrorReportName(const QDateTime& time, int clash)
{
    QString name = time.toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    if (clash > 0)
        name += u'_' + QString::number(clash);
    return name + QStringLiteral(".txt");
}

QString WriteErrorLog(const TSession& session, const TErrorInfo& error, bool silent, const QString& message,
                      const QString& folder)
{
    const QString dir = session.ErrorReportsOff > 0 ? QString() : ReportFolder(session.VDriveRoot, folder);
    QString path;
    if (!dir.isEmpty()) {
        const QDateTime now = session.CurrentLocalTime();
        QByteArray bytes;
        for (const QString& line : BuildErrorReport(error, message, now))
            bytes += line.toLatin1() + "\r\n";
        path = WriteNewReport(session.VDriveRoot, dir, now, bytes);
    }
    if (!silent)
        ShowErrorMessage(session, message.isEmpty() ? error.Message : message);
    if (!dir.isEmpty())
        PruneErrorLogs(dir);
    return path;
}

TErrorReportsOff::TErrorReportsOff(TSession& session)
    : FSession(session)
{
    ++FSession.ErrorReportsOff;
}

TErrorReportsOff::~TErrorReportsOff()
{
    --FSession.ErrorReportsOff;
}

void PruneErrorLogs(const QString& folder)
{
    QDir dir(folder);
    TLogFiles files;
    const QFileInfoList infos =
        dir.entryInfoList({QStringLiteral("*.txt")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& info : infos)
        files.append({info.fileName(), info.lastModified()});
    std::sort(files.begin(), files.end(), [](const TLogFile& a, const TLogFile& b) {
        if (a.FileDate != b.FileDate)
            return a.FileDate < b.FileDate;
        return a.FileName < b.FileName;
    });
    qsizetype left = files.size();
    for (qsizetype i = 0; i < files.size() && left > ErrorLogKeep; ++i) {
        if (dir.remove(files[i].FileName))
            --left;
    }
}

} // namespace quillmap
