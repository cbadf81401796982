// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/u_history.h"

#include "session/u_error_log.h"
#include "session/u_file_io.h"
#include "session/u_file_service.h"
#include "session/u_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPair>

#include <algorithm>
#include <memory>
#include <vector>

namespace quillmap {

namespace {

// As for error reports: one millisecond names at most this many versions ("_1000"); past it the
// next millisecond is taken.
constexpr int MaxNameClashes = 1000;
constexpr int StampLength = 17;

bool OlderFirst(const THistoryVersion& a, const THistoryVersion& b)
{
    if (a.Time != b.Time)
        return a.Time < b.Time;
    if (a.Clash != b.Clash)
        return a.Clash < b.Clash;
    return a.Kind < b.Kind;
}

bool NewerFirst(const THistoryVersion& a, const THistoryVersion& b)
{
    return OlderFirst(b, a);
}

QStringList KindFolder(const QString& kind)
{
    return {QStringLiteral("History"), kind};
}

// The versions in the kind's folder, opened as folder, newest first.
THistoryVersions VersionsIn(const TSafeFolder& folder, const QString& vdriveRoot, const QString& kind)
{
    THistoryVersions versions;
    const QString path = HistoryFolder(vdriveRoot) + u'/' + kind + u'/';
    for (const TSafeFolder::TEntry& entry : folder.PlainFiles()) {
        THistoryVersion version;
        if (!ParseVersionName(entry.Name, &version.Time, &version.Clash))
            continue;
        version.Kind = kind;
        version.Path = path + entry.Name;
        version.Root = vdriveRoot;
        version.Size = entry.Size;
        versions.append(version);
    }
    std::sort(versions.begin(), versions.end(), NewerFirst);
    return versions;
}

// Where the next version's name goes: the clock's time, unless a version of any file is named at or
// after it (the clock was set back, or another instance is ahead); then just after the newest, so
// that the names keep the order the versions were written in.
QPair<QDateTime, int> NextStamp(const QString& vdriveRoot, const QDateTime& now)
{
    THistoryVersion newest;
    for (const QString& kind : HistoryKinds()) {
        const THistoryVersions versions = ListVersions(vdriveRoot, kind);
        if (!versions.isEmpty() && (!newest.Time.isValid() || OlderFirst(newest, versions.first())))
            newest = versions.first();
    }
    if (!newest.Time.isValid() || now > newest.Time)
        return {now, 0};
    if (now == newest.Time && newest.Clash < MaxNameClashes)
        return {now, newest.Clash + 1};
    return {newest.Time.addMSecs(1), 0};
}

bool SameFolder(const QString& a, const QString& b)
{
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// The folder of the session's v-Drive the kind's file lives in.
QString HomeFolderOf(const TSession& session, const QString& kind)
{
    if (kind.startsWith(QLatin1String("layout")))
        return session.LayoutsFolder;
    if (kind.startsWith(QLatin1String("led")))
        return session.LightingFolder;
    return session.SettingsFolder;
}

QString Notice(const QString& problem)
{
    return problem.isEmpty() ? QString() : QStringLiteral("History not kept: ") + problem;
}

} // namespace

QString HistoryFolder(const QString& vdriveRoot)
{
    return QDir::cleanPath(vdriveRoot + QStringLiteral("/History"));
}

const QStringList& HistoryKinds()
{
    static const QStringList kinds = [] {
        QStringList list;
        for (int n = 1; n <= 9; ++n)
            list << QStringLiteral("layout%1").arg(n);
        for (int n = 1; n <= 9; ++n)
            list << QStringLiteral("led%1").arg(n);
        list << QStringLiteral("kbd_settings");
        return list;
    }();
    return kinds;
}

QString HistoryKindOf(const QString& fileName)
{
    const QString lower = AsciiLower(QFileInfo(fileName).fileName());
    if (!lower.endsWith(QLatin1String(".txt")))
        return QString();
    const QString kind = lower.chopped(4);
    return HistoryKinds().contains(kind) ? kind : QString();
}

bool ParseVersionName(const QString& fileName, QDateTime* time, int* clash)
{
    if (!fileName.endsWith(QLatin1String(".txt")) || fileName.size() < StampLength + 4)
        return false;
    const QString stem = fileName.chopped(4);
    const QString stamp = stem.left(StampLength);
    for (const QChar c : stamp) {
        if (c < u'0' || c > u'9')
            return false;
    }
    int number = 0;
    if (stem.size() > StampLength) {
        const QString rest = stem.mid(StampLength);
        // "_1", "_2"...: the numbers ErrorReportName gives, never "_0" or "_01".
        if (rest.size() < 2 || rest[0] != u'_' || rest[1] == u'0')
            return false;
        for (qsizetype i = 1; i < rest.size(); ++i) {
            if (rest[i] < u'0' || rest[i] > u'9')
                return false;
        }
        number = rest.mid(1).toInt();
        if (number < 1 || number > MaxNameClashes)
            return false;
    }
    // Date and time are read apart and taken as UTC: read together they would make a local time, and a
    // stamp in the hour a clock change skips would not parse.
    const QDate date = QDate::fromString(stamp.left(8), QStringLiteral("yyyyMMdd"));
    const QTime clock = QTime::fromString(stamp.mid(8), QStringLiteral("hhmmsszzz"));
    if (!date.isValid() || !clock.isValid())
        return false;
    if (time)
        *time = QDateTime(date, clock, Qt::UTC).toLocalTime();
    if (clash)
        *clash = number;
    return true;
}

QString KeepVersion(const QString& vdriveRoot, const QString& kind, const QString& path,
                    const QByteArray& newBytes, const QDateTime& now)
{
    // A v-Drive pulled out mid-save: the file cannot have been touched, and the user hears so.
    if (!QFileInfo(vdriveRoot).isDir())
        return QStringLiteral("the v-Drive is gone; ") + QFileInfo(path).fileName() +
               QStringLiteral(" on it was left untouched");
    // A save refused before it starts replaces nothing: nothing of what stands there (a link's
    // target, say) is kept. The save's own error says why.
    if (!WriteTargetProblem(vdriveRoot, path).isEmpty())
        return QString();
    QByteArray oldBytes;
    if (const QString problem = ReadReplacedFile(vdriveRoot, path, oldBytes); problem == u"not found")
        return QString();
    else if (!problem.isEmpty())
        return QFileInfo(path).fileName() + u' ' + problem;
    if (oldBytes.isEmpty() || oldBytes == newBytes)
        return QString();

    const TSafeFolder folder(vdriveRoot, KindFolder(kind), true);
    if (!folder.IsOpen()) {
        if (folder.Problem().endsWith(QLatin1String(FolderLinkText)))
            return folder.Problem();
        return QStringLiteral("cannot create the folder ") +
               QDir::toNativeSeparators(HistoryFolder(vdriveRoot) + u'/' + kind);
    }
    auto [stamp, clash] = NextStamp(vdriveRoot, now);
    for (int attempt = 0; attempt <= MaxNameClashes; ++attempt) {
        const QString name = ErrorReportName(stamp.toUTC(), clash);
        if (!ParseVersionName(name))
            return QStringLiteral("the clock gives no time a version can be named after");
        const QString problem = folder.WriteNew(name, oldBytes);
        if (problem.isEmpty()) {
            PruneHistory(vdriveRoot, HistoryFolder(vdriveRoot) + u'/' + kind + u'/' + name);
            return QString();
        }
        if (problem != QLatin1String(AlreadyExistsText))
            return problem;
        // Another instance took the name a moment ago.
        if (++clash > MaxNameClashes) {
            stamp = stamp.addMSecs(1);
            clash = 0;
        }
    }
    return QStringLiteral("too many versions in one moment");
}

THistoryVersions ListVersions(const QString& vdriveRoot, const QString& kind)
{
    if (!HistoryKinds().contains(kind))
        return THistoryVersions();
    const TSafeFolder folder(vdriveRoot, KindFolder(kind), false);
    return folder.IsOpen() ? VersionsIn(folder, vdriveRoot, kind) : THistoryVersions();
}

QString ReadVersion(const THistoryVersion& version, QStringList& lines)
{
    QByteArray bytes;
    if (version.Root.isEmpty()) {
        if (QFileInfo(version.Path).isSymLink())
            return QStringLiteral("is not a regular file");
        if (const QString problem = ReadRegularFile(version.Path, bytes); !problem.isEmpty())
            return problem;
    } else {
        const TSafeFolder folder(version.Root, KindFolder(version.Kind), false);
        if (const QString problem = folder.Read(QFileInfo(version.Path).fileName(), bytes);
            !problem.isEmpty())
            return problem;
    }
    // Our files are plain text; a zero byte means the version was damaged.
    if (bytes.contains('\0'))
        return QStringLiteral("is not a text file");
    lines = TFileService::SplitLines(bytes);
    return QString();
}

void PruneHistory(const QString& vdriveRoot, const QString& keep)
{
    struct TKept {
        THistoryVersion Version;
        const TSafeFolder* Folder;
    };
    std::vector<std::unique_ptr<TSafeFolder>> folders;
    QVector<TKept> all;
    for (const QString& kind : HistoryKinds()) {
        auto folder = std::make_unique<TSafeFolder>(vdriveRoot, KindFolder(kind), false);
        if (!folder->IsOpen())
            continue;
        const THistoryVersions versions = VersionsIn(*folder, vdriveRoot, kind);
        for (qsizetype i = 0; i < versions.size(); ++i) {
            const QString name = QFileInfo(versions[i].Path).fileName();
            if (i < HistoryKeepPerFile || versions[i].Path == keep)
                all.append({versions[i], folder.get()});
            else
                folder->Remove(name);
        }
        folders.push_back(std::move(folder));
    }
    std::sort(all.begin(), all.end(),
              [](const TKept& a, const TKept& b) { return OlderFirst(a.Version, b.Version); });
    qint64 total = 0;
    for (const TKept& kept : all)
        total += kept.Version.Size;
    for (qsizetype i = 0; i < all.size() && total > HistorySizeLimit; ++i) {
        if (all[i].Version.Path != keep && all[i].Folder->Remove(QFileInfo(all[i].Version.Path).fileName()))
            total -= all[i].Version.Size;
    }
}

void KeepVersionBeforeSave(const TSession& session, const QString& path, const QByteArray& newBytes)
{
    const QString& root = session.VDriveRoot;
    if (root.isEmpty() || session.DemoMode)
        return;
    const QString kind = HistoryKindOf(path);
    if (kind.isEmpty() || !SameFolder(QFileInfo(path).absolutePath(), HomeFolderOf(session, kind)))
        return;
    for (const QString& each : HistoryKinds())
        TSafeFolder(root, KindFolder(each), false).RemoveLeftovers();
    const QString notice = Notice(KeepVersion(root, kind, path, newBytes, session.CurrentLocalTime()));
    // Without the v-Drive there is nowhere to put a report.
    if (!notice.isEmpty() && QFileInfo(root).isDir())
        WriteErrorLog(session, {QStringLiteral("EInOutError"), notice}, true, notice, QString());
    if (session.HistoryNoticeHandler)
        session.HistoryNoticeHandler(path, notice);
}

} // namespace quillmap
