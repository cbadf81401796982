// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

namespace quillmap {

class TSession;

// Versions kept per file, and the size of the whole History folder, before the oldest go.
inline constexpr int HistoryKeepPerFile = 30;
inline constexpr qint64 HistorySizeLimit = 1024 * 1024;

// One earlier version of a file, kept under History/<kind>/ of the v-Drive root.
struct THistoryVersion {
    QString Kind; // "layout3", "led7", "kbd_settings"
    QString Path;
    QString Root;   // the v-Drive root it was listed under
    QDateTime Time; // from the name (UTC), in local time; not from the file system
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

// Whether the name is one a version is written under: a time stamp in UTC formed like an error
// report's name (17 digits), optionally "_" and a clash number from 1 on, and ".txt". Anything else in
// the History folder is not ours: never read as a version, never deleted. Names written before the
// names were in UTC are read the same way. The time comes back in local time.
bool ParseVersionName(const QString& fileName, QDateTime* time = nullptr, int* clash = nullptr);

// Keeps the bytes path holds now, before they are replaced by newBytes, as a new version of kind,
// then prunes the history (never the version just kept). The version is named by now in UTC,
// but always after every version already kept, of any file: a clock set back or changed does not
// change the order in which versions were written. The old file is read under the save's rules (no
// link followed, only a plain file) and History is never reached through a link. A save the writer
// will refuse (a link or a pipe at path), a missing or empty file, or one whose bytes stay the same
// keeps nothing. Returns why no version could be kept; empty when one was kept or none was needed.
QString KeepVersion(const QString& vdriveRoot, const QString& kind, const QString& path,
                    const QByteArray& newBytes, const QDateTime& now);

// The versions of one kind, newest first: in the order they were written, which their names keep;
// only plain files with a version's name, in folders reached without following a link.
THistoryVersions ListVersions(const QString& vdriveRoot, const QString& kind);

// The lines of a version, as LoadFile gives them; the reason it cannot be read (too large, not a
// text file, gone) otherwise.
QString ReadVersion(const THistoryVersion& version, QStringList& lines);

// Keeps the HistoryKeepPerFile newest versions of each kind, then drops the oldest of all kinds
// until the versions together take at most HistorySizeLimit bytes. The version at keep (a path as
// ListVersions gives it) stays whatever the count or size: it is what a save has just kept.
void PruneHistory(const QString& vdriveRoot, const QString& keep = QString());

// The file service calls this before every save. For a layout, lighting or
// keyboard settings file in its folder of the session's v-Drive it removes the temporary files
// interrupted saves left in the history's folders and keeps the version, named by the session's
// clock; a failure writes an error report; the session's history notice handler hears how it went.
// It never stops the save, and does nothing in demo mode.
void KeepVersionBeforeSave(const TSession& session, const QString& path, const QByteArray& newBytes);

} // namespace quillmap
