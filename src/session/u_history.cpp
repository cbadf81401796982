#include "session/u_history.h"

#include "session/u_clock.h"
#include "session/u_const.h"
#include "session/u_error_log.h"
#include "session/u_file_io.h"
#include "session/u_file_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace quillmap {

namespace {

// As for error reports: past this many versions in one millisecond the version is not kept.
constexpr int MaxNameClashes = 1000;
constexpr int StampLength = 17;

THistoryNoticeHandler& NoticeHandler()
{
    static THistoryNoticeHandler handler;
    return handler;
}

bool OlderFirst(const THistoryVersion& a, const THistoryVersion& b)
{
    if (a.Time != b.Time)
        return a.Time < b.Time;
    if (a.Clash != b.Clash)
        return a.Clash < b.Clash;
    return a.Kind < b.Kind;
}

// A regular file, not a link to one: only such files are ever read or removed as versions.
bool IsPlainFile(const QFileInfo& info)
{
    return info.isFile() && !info.isSymLink();
}

bool SameFolder(const QString& a, const QString& b)
{
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// The folder of the session's v-Drive the kind's file lives in.
QString HomeFolderOf(const QString& kind)
{
    if (kind.startsWith(QLatin1String("layout")))
        return LayoutsFolder;
    if (kind.startsWith(QLatin1String("led")))
        return LightingFolder;
    return SettingsFolder;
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
    const QDateTime parsed = QDateTime::fromString(stamp, QStringLiteral("yyyyMMddhhmmsszzz"));
    if (!parsed.isValid())
        return false;
    if (time)
        *time = parsed;
    if (clash)
        *clash = number;
    return true;
}

QString KeepVersion(const QString& vdriveRoot, const QString& kind, const QString& path,
                    const QByteArray& newBytes)
{
    // A v-Drive pulled out mid-save: the file cannot have been touched, and the user hears so.
    if (!QFileInfo(vdriveRoot).isDir())
        return QStringLiteral("the v-Drive is gone; ") + QFileInfo(path).fileName() +
               QStringLiteral(" on it was left untouched");
    QByteArray oldBytes;
    if (const QString problem = ReadRegularFile(path, oldBytes); problem == u"not found")
        return QString();
    else if (!problem.isEmpty())
        return QFileInfo(path).fileName() + u' ' + problem;
    if (oldBytes.isEmpty() || oldBytes == newBytes)
        return QString();

    const QString folder = HistoryFolder(vdriveRoot) + u'/' + kind;
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        return QStringLiteral("cannot create the folder ") + QDir::toNativeSeparators(folder);
    const QDateTime now = CurrentLocalTime();
    for (int clash = 0; clash <= MaxNameClashes; ++clash) {
        const QString target = folder + u'/' + ErrorReportName(now, clash);
        const QFileInfo info(target);
        if (info.exists() || info.isSymLink())
            continue;
        if (const QString problem = WriteFileAtomically(target, oldBytes); !problem.isEmpty())
            return problem;
        PruneHistory(vdriveRoot);
        return QString();
    }
    return QStringLiteral("too many versions in one moment");
}

THistoryVersions ListVersions(const QString& vdriveRoot, const QString& kind)
{
    THistoryVersions versions;
    if (!HistoryKinds().contains(kind))
        return versions;
    const QDir dir(HistoryFolder(vdriveRoot) + u'/' + kind);
    const QFileInfo folder(dir.path());
    if (!folder.isDir() || folder.isSymLink())
        return versions;
    const QFileInfoList infos = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& info : infos) {
        THistoryVersion version;
        if (!IsPlainFile(info) || !ParseVersionName(info.fileName(), &version.Time, &version.Clash))
            continue;
        version.Kind = kind;
        version.Path = info.filePath();
        version.Size = info.size();
        versions.append(version);
    }
    std::sort(versions.begin(), versions.end(),
              [](const THistoryVersion& a, const THistoryVersion& b) { return OlderFirst(b, a); });
    return versions;
}

QString ReadVersion(const THistoryVersion& version, QStringList& lines)
{
    if (QFileInfo(version.Path).isSymLink())
        return QStringLiteral("is not a regular file");
    QByteArray bytes;
    if (const QString problem = ReadRegularFile(version.Path, bytes); !problem.isEmpty())
        return problem;
    // Our files are plain text; a zero byte means the version was damaged.
    if (bytes.contains('\0'))
        return QStringLiteral("is not a text file");
    lines = TFileService::SplitLines(bytes);
    return QString();
}

void PruneHistory(const QString& vdriveRoot)
{
    THistoryVersions all;
    for (const QString& kind : HistoryKinds()) {
        THistoryVersions versions = ListVersions(vdriveRoot, kind);
        while (versions.size() > HistoryKeepPerFile) {
            QFile::remove(versions.last().Path);
            versions.removeLast();
        }
        all += versions;
    }
    std::sort(all.begin(), all.end(), OlderFirst);
    qint64 total = 0;
    for (const THistoryVersion& version : all)
        total += version.Size;
    for (qsizetype i = 0; i < all.size() && total > HistorySizeLimit; ++i) {
        if (QFile::remove(all[i].Path))
            total -= all[i].Size;
    }
}

void SetHistoryNoticeHandler(THistoryNoticeHandler handler)
{
    NoticeHandler() = std::move(handler);
}

void KeepVersionBeforeSave(const QString& path, const QByteArray& newBytes)
{
    if (VDriveRoot.isEmpty() || DemoMode)
        return;
    const QString kind = HistoryKindOf(path);
    if (kind.isEmpty() || !SameFolder(QFileInfo(path).absolutePath(), HomeFolderOf(kind)))
        return;
    const QString notice = Notice(KeepVersion(VDriveRoot, kind, path, newBytes));
    // Without the v-Drive there is nowhere to put a report.
    if (!notice.isEmpty() && QFileInfo(VDriveRoot).isDir())
        WriteErrorLog({QStringLiteral("EInOutError"), notice}, true, notice, QString());
    if (NoticeHandler())
        NoticeHandler()(path, notice);
}

} // namespace quillmap
