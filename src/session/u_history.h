#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace quillmap {

// Versions kept per file, and the size of the whole History folder, before the oldest go.
inline constexpr int HistoryKeepPerFile = 30;
inline constexpr qint64 HistorySizeLimit = 1024 * 1024;

// One earlier version of a file, kept under History/<kind>/ of the v-Drive root.
struct THistoryVersion {
    QString Kind; // "layout3", "led7", "kbd_settings"
    QString Path;
    QDateTime Time; // from the name, not from the file system
    int Clash = 0;
    qint64 Size = 0;
};
using THistoryVersions = QVector<THistoryVersion>;

// The folder the versions of the v-Drive at root live in, without a trailing separator.
QString HistoryFolder(const QString& vdriveRoot);

// Every kind a version can be kept of, in a fixed order: layout1..9, led1..9, kbd_settings.
const QStringList& HistoryKinds();

// The kind a file keeps its versions under, by its name alone ("layout3.txt" gives "layout3");
// empty for a file whose versions are not kept.
QString HistoryKindOf(const QString& fileName);

// Whether the name is one a version is written under: the time stamp of an error report's name
// (17 digits), optionally "_" and a clash number from 1 on, and ".txt". Anything else in the
// History folder is not ours: never read as a version, never deleted.
bool ParseVersionName(const QString& fileName, QDateTime* time = nullptr, int* clash = nullptr);

// Keeps the bytes path holds now, before they are replaced by newBytes, as a new version of kind:
// named by the clock like an error report, written through the safe write, then the folder is
// pruned. A missing or empty file, or one whose bytes stay the same, keeps nothing. Returns why no
// version could be kept; empty when one was kept or none was needed.
QString KeepVersion(const QString& vdriveRoot, const QString& kind, const QString& path,
                    const QByteArray& newBytes);

// The versions of one kind, newest first by the time stamp in their names, then by clash number;
// only regular files with a version's name.
THistoryVersions ListVersions(const QString& vdriveRoot, const QString& kind);

// The lines of a version, as LoadFile gives them; the reason it cannot be read (too large, not a
// text file, gone) otherwise.
QString ReadVersion(const THistoryVersion& version, QStringList& lines);

// Keeps the HistoryKeepPerFile newest versions of each kind, then drops the oldest of all kinds
// until the versions together take at most HistorySizeLimit bytes.
void PruneHistory(const QString& vdriveRoot);

// Learns how each save of a kept file (its path) went for its history: "History not kept: " and
// the reason, or empty when the history was kept (or had nothing to keep).
using THistoryNoticeHandler = std::function<void(const QString& path, const QString& notice)>;
void SetHistoryNoticeHandler(THistoryNoticeHandler handler);

// The file service calls this before every save. For a layout, lighting or keyboard settings file
// in its folder of the session's v-Drive it keeps the version; a failure writes an error report
// and tells the handler, and never stops the save.
void KeepVersionBeforeSave(const QString& path, const QByteArray& newBytes);

} // namespace quillmap
