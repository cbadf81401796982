#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

namespace quillmap {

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

// Writes one report into Folder (VDriveRoot + "Logs" when empty), tells the user unless Silent,
// then keeps the newest reports. A report that cannot be written is lost without notice.
void WriteErrorLog(const TErrorInfo& error, bool silent, const QString& message, const QString& folder);
void PruneErrorLogs(const QString& folder);

} // namespace quillmap
