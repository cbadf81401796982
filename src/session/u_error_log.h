// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

namespace quillmap {

class TSession;

// One report file found while pruning.
struct TLogFile {
    QString FileName;
    QDateTime FileDate;
};
using TLogFiles = QVector<TLogFile>;

inline constexpr int ErrorLogKeep = 100;

// The error that caused a report: its kind and its own message.
struct TErrorInfo {
    QString ClassName;
    QString Message;
};

// The lines of one report written at the given time; the message and its rule only when a
// message is given.
QStringList BuildErrorReport(const TErrorInfo& error, const QString& message, const QDateTime& time);

// The report's file name for a time: 17 digits of local time and ".txt"; a clash number before
// ".txt" from 1 on, so that a second report in the same millisecond gets a name of its own.
QString ErrorReportName(const QDateTime& time, int clash = 0);

// Writes one report into Folder (the session's VDriveRoot + "Logs" when empty), named by the
// session's clock, tells the user through the session unless Silent,
// then keeps the newest reports. A report that cannot be written whole is lost without notice;
// without a v-Drive root that exists and without a folder nothing is written at all, so that no
// "Logs" folder appears wherever the program happens to run and a removed v-Drive stays removed.
// Only the report folder itself is ever created, and never in place of a link. Returns the
// report's path, empty when none.
QString WriteErrorLog(const TSession& session, const TErrorInfo& error, bool silent, const QString& message,
                      const QString& folder);

// While one lives, WriteErrorLog writes no report file for that session (it still tells the user):
// for commands that only print and must leave the v-Drive as it is.
class TErrorReportsOff {
public:
    explicit TErrorReportsOff(TSession& session);
    ~TErrorReportsOff();
    TErrorReportsOff(const TErrorReportsOff&) = delete;
    TErrorReportsOff& operator=(const TErrorReportsOff&) = delete;

private:
    TSession& FSession;
};

// Keeps the ErrorLogKeep newest ".txt" files of Folder; of files with equal times the one first
// by name counts as the older. A file that cannot be deleted is skipped, not retried.
void PruneErrorLogs(const QString& folder);

} // namespace quillmap
