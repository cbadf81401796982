// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/child_process.h"

#include "session/u_clock.h"
#include "session/u_file_service.h"
#include "session/u_history.h"
#include "session/u_messages.h"
#include "session/u_session.h"
#include "session/u_vdrive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <ctime>

using namespace quillmap;
using namespace quillmap::testing;

namespace {

// Version names are in UTC: a clock in UTC gives the same digits on every machine.
const QDateTime FixedTime(QDate(2026, 3, 7), QTime(9, 5, 4, 21), Qt::UTC);
const QString FixedName = QStringLiteral("20260307090504021.txt");

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
}

QString VersionName(int minute, int clash = 0)
{
    return QStringLiteral("202601010000") + QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0')) +
           QStringLiteral("000") + (clash ? QStringLiteral("_%1").arg(clash) : QString()) +
           QStringLiteral(".txt");
}

// Every entry under path with its type and, for a plain file, its bytes; links are not followed.
QStringList Tree(const QString& path)
{
    QStringList entries;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        const QFileInfo info = it.fileInfo();
        const QString what = info.isSymLink() ? QStringLiteral("link")
                             : info.isDir()   ? QStringLiteral("folder")
                             : info.isFile()  ? QString::fromLatin1(ReadBytes(entry).toHex())
                                              : QStringLiteral("special");
        entries << QDir(path).relativeFilePath(entry) + QStringLiteral(": ") + what;
    }
    entries.sort();
    return entries;
}

qint64 Utc(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC).toMSecsSinceEpoch();
}

// The process's time zone for as long as it lives.
class TTimeZoneSetting {
public:
    explicit TTimeZoneSetting(const QByteArray& zone)
    {
        qputenv("TZ", zone);
        ::tzset();
    }
    ~TTimeZoneSetting()
    {
        qunsetenv("TZ");
        ::tzset();
    }
    TTimeZoneSetting(const TTimeZoneSetting&) = delete;
    TTimeZoneSetting& operator=(const TTimeZoneSetting&) = delete;
};

// What stands where History or one of its folders should be.
enum TBlocker { LinkToFolder, Fifo, Device, ReadOnlyFolder };

} // namespace

class TestHistory : public QObject {
    Q_OBJECT

    TSession FSession;

    QTemporaryDir FRoot;
    QTemporaryDir FOutside;
    QString FHistory;
    QStringList FNotices;

    QString Root() const { return FRoot.path() + u'/'; }

private slots:
    void init()
    {
        QVERIFY(FRoot.isValid());
        QDir(FRoot.path()).removeRecursively();
        QDir(FOutside.path()).removeRecursively();
        QVERIFY(QDir().mkpath(FOutside.path()));
        for (const char* folder : {"/layouts", "/lighting", "/settings", "/firmware"})
            QDir().mkpath(FRoot.path() + folder);
        InitialiseSession(FSession, FRoot.path(), FRoot.path());
        FHistory = FRoot.path() + "/History";
        FSession.Clock = [] { return FixedTime; };
        FSession.ErrorMessageHandler = [](const QString&, const QString&) {};
        FNotices.clear();
        FSession.HistoryNoticeHandler = [this](const QString&, const QString& notice) { FNotices << notice; };
    }
    void cleanup()
    {
        FSession.Clock = nullptr;
        FSession.HistoryNoticeHandler = nullptr;
        FSession.ErrorMessageHandler = nullptr;
    }

    void keepsReplacedBytes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("asSettings");
        QTest::newRow("layout") << "layouts/layout3.txt"
                                << "layout3" << false;
        QTest::newRow("lighting") << "lighting/led7.txt"
                                  << "led7" << false;
        QTest::newRow("settings file") << "settings/kbd_settings.txt"
                                       << "kbd_settings" << false;
        QTest::newRow("settings saved") << "settings/kbd_settings.txt"
                                        << "kbd_settings" << true;
    }
    void keepsReplacedBytes()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QFETCH(bool, asSettings);
        const QByteArray old("startup_file=layout1.txt\nmacro_speed=3\n");
        WriteBytes(Root() + file, old);
        if (asSettings) {
            TFileService files(FSession);
            QCOMPARE(files.LoadStateSettings(), QString());
            files.SetMacroSpeed(7);
            QCOMPARE(files.SaveStateSettings(), QString());
        } else {
            QCOMPARE(TFileService(FSession).SaveFile(Root() + file, {"new"}, true), QString());
        }
        QCOMPARE(Entries(FHistory), QStringList{kind});
        QCOMPARE(Entries(FHistory + u'/' + kind), QStringList{FixedName});
        QCOMPARE(ReadBytes(FHistory + u'/' + kind + u'/' + FixedName), old);
        QCOMPARE(FNotices, QStringList{QString()});
        const THistoryVersions versions = ListVersions(Root(), kind);
        QCOMPARE(versions.size(), 1);
        QCOMPARE(versions[0].Time, FixedTime);
        QCOMPARE(versions[0].Size, old.size());
    }

    void keepsNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("old");
        QTest::newRow("same bytes") << "layouts/layout1.txt" << QByteArray("new\r\n");
        QTest::newRow("no file before") << "layouts/layout1.txt" << QByteArray();
        QTest::newRow("empty file before") << "lighting/led1.txt" << QByteArray("");
        QTest::newRow("other file of the folder") << "layouts/layout10.txt" << QByteArray("old");
        QTest::newRow("layout outside its folder") << "export/layout1.txt" << QByteArray("old");
        QTest::newRow("app settings") << "settings/app_settings.txt" << QByteArray("old");
    }
    void keepsNothing()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, old);
        if (!old.isNull())
            WriteBytes(Root() + file, old);
        QDir().mkpath(QFileInfo(Root() + file).path());
        QCOMPARE(TFileService(FSession).SaveFile(Root() + file, {"new"}, true), QString());
        QCOMPARE(ReadBytes(Root() + file), QByteArray("new\r\n"));
        QVERIFY(!QFileInfo::exists(FHistory));
    }

    void sameMomentGetsNamesOfItsOwn()
    {
        const QString path = Root() + "layouts/layout2.txt";
        for (const char* text : {"a", "b", "c", "d"}) {
            WriteBytes(path, text);
            QCOMPARE(TFileService(FSession).SaveFile(path, {"next"}, true), QString());
        }
        QCOMPARE(Entries(FHistory + "/layout2"),
                 (QStringList{"20260307090504021.txt", "20260307090504021_1.txt", "20260307090504021_2.txt",
                              "20260307090504021_3.txt"}));
        const THistoryVersions versions = ListVersions(Root(), "layout2");
        QCOMPARE(versions.size(), 4);
        QCOMPARE(ReadBytes(versions.first().Path), QByteArray("d"));
        QCOMPARE(ReadBytes(versions.last().Path), QByteArray("a"));
    }

    // Whatever the clock says, versions list in the order the saves wrote them, and a save never
    // prunes the version it has just kept; names are the UTC time.
    void versionsKeepWrittenOrder_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QList<qint64>>("moments");
        QTest::addColumn<int>("alreadyKept");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("clock set back to January, 30 kept")
            << QByteArray("UTC")
            << QList<qint64>{Utc(2026, 6, 1, 12, 0), Utc(2026, 6, 2, 12, 0), Utc(2026, 6, 3, 12, 0),
                             Utc(2026, 6, 4, 12, 0), Utc(2026, 6, 5, 12, 0), Utc(2026, 1, 1, 12, 0)}
            << HistoryKeepPerFile
            << QStringList{"20260601120000000.txt", "20260602120000000.txt", "20260603120000000.txt",
                           "20260604120000000.txt", "20260605120000000.txt", "20260605120000001.txt"};
        // 02:50 summer time, then 02:10 winter time twenty minutes later.
        QTest::newRow("summer time ends")
            << QByteArray("Europe/Berlin")
            << QList<qint64>{Utc(2026, 10, 25, 0, 50), Utc(2026, 10, 25, 1, 10)} << 0
            << QStringList{"20261025005000000.txt", "20261025011000000.txt"};
        QTest::newRow("clock anywhere from 1970 to 2100")
            << QByteArray("America/New_York")
            << QList<qint64>{0, Utc(2026, 3, 7, 9, 5), 0, Utc(2100, 12, 31, 23, 59), Utc(2026, 3, 7, 9, 6)}
            << 0
            << QStringList{"19700101000000000.txt", "20260307090500000.txt", "20260307090500001.txt",
                           "21001231235900000.txt", "21001231235900001.txt"};
    }
    void versionsKeepWrittenOrder()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QList<qint64>, moments);
        QFETCH(int, alreadyKept);
        QFETCH(QStringList, names);
        const TTimeZoneSetting zoneSetting(zone);
        QList<QByteArray> newestFirst;
        for (int day = 1; day <= alreadyKept; ++day) {
            const QByteArray bytes = "kept in May " + QByteArray::number(day);
            WriteBytes(FHistory + "/layout1/202605" + QStringLiteral("%1").arg(day, 2, 10, QChar(u'0')) +
                           "120000000.txt",
                       bytes);
            newestFirst.prepend(bytes);
        }
        const QString path = Root() + "layouts/layout1.txt";
        for (const qint64 moment : moments) {
            // The clock gives the local time, as the system's does.
            FSession.Clock = [moment] { return QDateTime::fromMSecsSinceEpoch(moment); };
            const QByteArray replaced = "replaced at " + QByteArray::number(moment);
            WriteBytes(path, replaced);
            QCOMPARE(TFileService(FSession).SaveFile(path, {"new"}, true), QString());
            newestFirst.prepend(replaced);
        }

        QCOMPARE(FNotices, QStringList(moments.size(), QString()));
        const THistoryVersions versions = ListVersions(Root(), "layout1");
        QList<QByteArray> listed;
        for (const THistoryVersion& version : versions)
            listed << ReadBytes(version.Path);
        QCOMPARE(listed, newestFirst.mid(0, HistoryKeepPerFile));
        QStringList written;
        for (qsizetype i = 0; i < moments.size(); ++i)
            written.prepend(QFileInfo(versions[i].Path).fileName());
        QCOMPARE(written, names);
        for (qsizetype i = 0; i < moments.size(); ++i) {
            QDateTime time;
            QVERIFY(ParseVersionName(written[i], &time));
            QCOMPARE(versions[moments.size() - 1 - i].Time, time);
        }
    }

    void versionNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("clash");
        QTest::newRow("plain") << "20260307090504021.txt" << true << 0;
        QTest::newRow("clash") << "20260307090504021_12.txt" << true << 12;
        QTest::newRow("clash zero") << "20260307090504021_0.txt" << false << 0;
        QTest::newRow("clash leading zero") << "20260307090504021_01.txt" << false << 0;
        QTest::newRow("16 digits") << "2026030709050402.txt" << false << 0;
        QTest::newRow("18 digits") << "202603070905040211.txt" << false << 0;
        QTest::newRow("no such month") << "20261307090504021.txt" << false << 0;
        QTest::newRow("other ending") << "20260307090504021.bak" << false << 0;
        QTest::newRow("upper-case ending") << "20260307090504021.TXT" << false << 0;
        QTest::newRow("letters") << "2026030709050402a.txt" << false << 0;
        QTest::newRow("empty clash") << "20260307090504021_.txt" << false << 0;
        QTest::newRow("foreign") << "notes.txt" << false << 0;
    }
    void versionNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QFETCH(int, clash);
        int parsed = -1;
        QCOMPARE(ParseVersionName(name, nullptr, &parsed), valid);
        if (valid)
            QCOMPARE(parsed, clash);
    }

    void prunesByCountLeavingForeignFiles()
    {
        const QString folder = FHistory + "/layout5";
        for (int minute = 0; minute < HistoryKeepPerFile; ++minute)
            WriteBytes(folder + u'/' + VersionName(minute), "v");
        const QStringList foreign{"2026010100000000.txt", "20260101000000000_0.txt", "20260101000000000.bin",
                                  "notes.txt", "sub"};
        for (const QString& name : foreign.mid(0, 4))
            WriteBytes(folder + u'/' + name, "x");
        QDir().mkpath(folder + "/sub");
        WriteBytes(folder + "/sub/" + VersionName(0), "x");
        WriteBytes(FHistory + "/stranger/" + VersionName(0), "x");
        QVERIFY(QFile::link(Root() + "outside.txt", folder + u'/' + VersionName(59)));
        WriteBytes(Root() + "outside.txt", "keep me");

        WriteBytes(Root() + "layouts/layout5.txt", "current");
        QCOMPARE(TFileService(FSession).SaveFile(Root() + "layouts/layout5.txt", {"next"}, true), QString());

        const THistoryVersions versions = ListVersions(Root(), "layout5");
        QCOMPARE(versions.size(), HistoryKeepPerFile);
        QCOMPARE(versions.first().Time, FixedTime);
        QCOMPARE(versions.last().Path, folder + u'/' + VersionName(1));
        QVERIFY(!QFileInfo::exists(folder + u'/' + VersionName(0)));
        for (const QString& name : foreign)
            QVERIFY2(QFileInfo::exists(folder + u'/' + name), qPrintable(name));
        QVERIFY(QFileInfo::exists(folder + "/sub/" + VersionName(0)));
        QVERIFY(QFileInfo::exists(FHistory + "/stranger/" + VersionName(0)));
        QVERIFY(QFileInfo(folder + u'/' + VersionName(59)).isSymLink());
        QCOMPARE(ReadBytes(Root() + "outside.txt"), QByteArray("keep me"));
    }

    void prunesBySizeOldestFirst()
    {
        // Four old versions of 300 KiB over two files, then a fifth: the oldest two must go.
        const QByteArray big(300 * 1024, 'k');
        WriteBytes(FHistory + "/layout1/" + VersionName(1), big);
        WriteBytes(FHistory + "/led1/" + VersionName(2), big);
        WriteBytes(FHistory + "/layout1/" + VersionName(3), big);
        WriteBytes(FHistory + "/led1/" + VersionName(4), big);
        WriteBytes(FHistory + "/led1/notes.txt", big);
        WriteBytes(Root() + "lighting/led1.txt", big + "x");
        QCOMPARE(TFileService(FSession).SaveFile(Root() + "lighting/led1.txt", {"next"}, true), QString());

        QCOMPARE(Entries(FHistory + "/layout1"), QStringList{VersionName(3)});
        QCOMPARE(Entries(FHistory + "/led1"), (QStringList{VersionName(4), FixedName, "notes.txt"}));
    }

    void failureNeverStopsTheSave_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::newRow("History is a file") << "History";
        QTest::newRow("kind folder is a file") << "History/layout6";
    }
    void failureNeverStopsTheSave()
    {
        QFETCH(QString, blocker);
        WriteBytes(Root() + blocker, "in the way");
        const QString path = Root() + "layouts/layout6.txt";
        WriteBytes(path, "old");
        QCOMPARE(TFileService(FSession).SaveFile(path, {"new"}, true), QString());
        QCOMPARE(ReadBytes(path), QByteArray("new\r\n"));
        QCOMPARE(ReadBytes(Root() + blocker), QByteArray("in the way"));
        QCOMPARE(FNotices.size(), 1);
        QVERIFY2(FNotices[0].startsWith("History not kept: cannot create the folder "),
                 qPrintable(FNotices[0]));
        const QStringList reports = Entries(Root() + "Logs");
        QCOMPARE(reports, QStringList{FixedName});
        QVERIFY(ReadBytes(Root() + "Logs/" + FixedName).startsWith(FNotices[0].toLatin1()));
    }

    void vDriveGoneLeavesTheFileUntouched()
    {
        const QString path = Root() + "layouts/layout6.txt";
        WriteBytes(path, "old");
        QTemporaryDir elsewhere;
        const QString moved = elsewhere.path() + "/vdrive";
        // The v-Drive's folder goes away between the program's last look and the save.
        QVERIFY(QDir().rename(FRoot.path(), moved));
        QVERIFY(!TFileService(FSession).SaveFile(path, {"new"}, true).isEmpty());
        QCOMPARE(FNotices,
                 QStringList{"History not kept: the v-Drive is gone; layout6.txt on it was left untouched"});
        QCOMPARE(ReadBytes(moved + "/layouts/layout6.txt"), QByteArray("old"));
        // The failed save's own error report may have made the folder again.
        QDir(FRoot.path()).removeRecursively();
        QVERIFY(QDir().rename(moved, FRoot.path()));
    }

    // History or one of its folders replaced by a link, a pipe, a device or a folder the user may not
    // write: the save goes ahead with a notice, and nothing is created, listed or pruned through it.
    void brokenHistoryFolderKeepsNothing_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("blocker");
        QTest::addColumn<QString>("notice");
        const QString cannot =
            QStringLiteral("History not kept: cannot create the folder ROOT/History/layout2");
        for (const char* where : {"History", "History/layout2"}) {
            const QString name = QFileInfo(QLatin1String(where)).fileName();
            QTest::addRow("%s is a link to a folder", where)
                << where << int(LinkToFolder)
                << "History not kept: " + name + " is a link; the program only writes into plain folders";
            QTest::addRow("%s is a fifo", where) << where << int(Fifo) << cannot;
            QTest::addRow("%s is a device", where) << where << int(Device) << cannot;
            QTest::addRow("%s is read-only", where)
                << where << int(ReadOnlyFolder)
                << (name == u"History" ? cannot : QStringLiteral("History not kept: Permission denied"));
        }
    }
    void brokenHistoryFolderKeepsNothing()
    {
        QFETCH(QString, where);
        QFETCH(int, blocker);
        QFETCH(QString, notice);
        notice.replace("ROOT", FRoot.path());
        // Outside the v-Drive, a folder laid out like a history: a listing or a prune through a link
        // would find versions there, and a save through it would add one.
        const QString outside = FOutside.path() + "/elsewhere";
        // Another profile's versions under a linked History, this profile's under its linked folder.
        const QString outsideVersions = where == u"History" ? outside + "/layout1" : outside;
        for (int minute = 0; minute <= HistoryKeepPerFile; ++minute)
            WriteBytes(outsideVersions + u'/' + VersionName(minute), "outside");
        const QString blocked = Root() + where;
        QVERIFY(QDir().mkpath(QFileInfo(blocked).path()));
        const QByteArray encoded = QFile::encodeName(blocked);
        switch (blocker) {
        case LinkToFolder:
            QVERIFY(QFile::link(outside, blocked));
            break;
        case Fifo:
            QCOMPARE(::mkfifo(encoded.constData(), 0644), 0);
            break;
        case Device:
            if (::geteuid() != 0)
                QSKIP("device nodes can only be made as root");
            QCOMPARE(::mknod(encoded.constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
            break;
        case ReadOnlyFolder:
            QVERIFY(QDir().mkpath(blocked));
            break;
        }
        const QStringList outsideBefore = Tree(outside);
        const QString layout = Root() + "layouts/layout2.txt";
        WriteBytes(layout, "old");
        auto save = [&] {
            const QString error = TFileService(FSession).SaveFile(layout, {"new"}, true);
            return error + u'|' + FNotices.join(u'|');
        };

        QString result;
        if (blocker == ReadOnlyFolder) {
            // Root writes into any folder: a user the folder's mode stops has to save.
            OpenToEveryone(FRoot.path());
            QCOMPARE(::chmod(encoded.constData(), 0555), 0);
            result = RunUnprivileged(save);
        } else {
            result = save();
        }

        QCOMPARE(result, u'|' + notice);
        QCOMPARE(ReadBytes(layout), QByteArray("new\r\n"));
        QCOMPARE(Tree(outside), outsideBefore);
        QCOMPARE(ListVersions(Root(), "layout1").size(), 0);
        QCOMPARE(ListVersions(Root(), "layout2").size(), 0);
        QCOMPARE(QFileInfo(blocked).isSymLink(), blocker == LinkToFolder);
    }

    // A save refused before it starts replaces nothing, so it keeps nothing: no bytes from outside the
    // v-Drive become a version, and no genuine version is pruned for one.
    void refusedSaveKeepsNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("layout links to an outside file") << "layouts/layout1.txt"
                                                         << "link";
        QTest::newRow("settings link to an outside file") << "settings/kbd_settings.txt"
                                                          << "link";
        QTest::newRow("layout is a fifo") << "layouts/layout1.txt"
                                          << "fifo";
        QTest::newRow("layouts folder links outside") << "layouts/layout1.txt"
                                                      << "folder link";
    }
    void refusedSaveKeepsNothing()
    {
        QFETCH(QString, file);
        QFETCH(QString, obstacle);
        const QString kind = HistoryKindOf(file);
        const QString folder = FHistory + u'/' + kind;
        for (int minute = 0; minute < HistoryKeepPerFile; ++minute)
            WriteBytes(folder + u'/' + VersionName(minute), "genuine");
        const QStringList before = Entries(folder);
        const QByteArray outsideBytes("startup_file=layout2.txt\r\nmacro_speed=1\r\n");
        const QString outsideFile = FOutside.path() + "/layouts/" + QFileInfo(file).fileName();
        WriteBytes(outsideFile, outsideBytes);
        const QString path = Root() + file;
        if (obstacle == u"link") {
            QVERIFY(QFile::link(outsideFile, path));
        } else if (obstacle == u"fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        } else {
            QVERIFY(QDir(Root() + "layouts").removeRecursively());
            QVERIFY(QFile::link(FOutside.path() + "/layouts", Root() + "layouts"));
        }

        QString error;
        if (kind == u"kbd_settings") {
            TFileService files(FSession);
            QCOMPARE(files.LoadStateSettings(), QString());
            files.SetMacroSpeed(7);
            error = files.SaveStateSettings();
        } else {
            error = TFileService(FSession).SaveFile(path, {"new"}, true);
        }

        QVERIFY2(error.startsWith("Error saving file: " + path + ", "), qPrintable(error));
        QCOMPARE(Entries(folder), before);
        QCOMPARE(FNotices, QStringList{QString()});
        QCOMPARE(ReadBytes(outsideFile), outsideBytes);
    }

    // A version larger than the history's whole share is kept all the same: it is the only copy of
    // what the save replaced.
    void justKeptVersionIsNeverPruned()
    {
        WriteBytes(FHistory + "/led1/" + VersionName(1), QByteArray(300 * 1024, 'l'));
        const QByteArray big(HistorySizeLimit + 1000, 'b');
        const QString path = Root() + "layouts/layout1.txt";
        WriteBytes(path, big);
        QCOMPARE(TFileService(FSession).SaveFile(path, {"small"}, true), QString());
        QCOMPARE(FNotices, QStringList{QString()});
        const THistoryVersions versions = ListVersions(Root(), "layout1");
        QCOMPARE(versions.size(), 1);
        QCOMPARE(ReadBytes(versions[0].Path), big);
        QCOMPARE(ListVersions(Root(), "led1").size(), 0);
    }

    // Temporary files an interrupted save left in the history's folders go with the next save, even
    // one that keeps nothing; names without our marker and links stay.
    void leftoversInHistoryAreRemoved()
    {
        const QStringList ours{"History/layout1/.20260101000000000.txt.quillmap-tmp-Ab3xY9",
                               "History/led4/.20260101000000000_1.txt.quillmap-tmp-000000",
                               "History/kbd_settings/.20260101000000000.txt.quillmap-tmp-zzzzzz"};
        const QStringList strangers{"History/layout1/20260101000000000.txt.Ab3xY9",
                                    "History/layout1/.20260101000000000.txt.quillmap-tmp-abc",
                                    "History/layout1/notes.txt",
                                    "History/stranger/.a.txt.quillmap-tmp-abcdef"};
        for (const QString& name : ours + strangers)
            WriteBytes(Root() + name, "partial");
        WriteBytes(FOutside.path() + "/victim.txt", "outside");
        const QString linked = Root() + "History/layout1/.victim.txt.quillmap-tmp-LiNk00";
        QVERIFY(QFile::link(FOutside.path() + "/victim.txt", linked));
        const QString path = Root() + "layouts/layout1.txt";
        WriteBytes(path, "new\r\n");

        QCOMPARE(TFileService(FSession).SaveFile(path, {"new"}, true), QString());

        for (const QString& name : ours)
            QVERIFY2(!QFileInfo::exists(Root() + name), qPrintable(name));
        for (const QString& name : strangers)
            QVERIFY2(QFileInfo::exists(Root() + name), qPrintable(name));
        QVERIFY(QFileInfo(linked).isSymLink());
        QCOMPARE(ReadBytes(FOutside.path() + "/victim.txt"), QByteArray("outside"));
    }

    void damagedVersionsAreUnreadable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem");
        QTest::newRow("text") << QByteArray("a\r\nb\r\n") << QString();
        QTest::newRow("zero byte") << QByteArray("a\0b", 3) << "is not a text file";
        QTest::newRow("over the read cap") << QByteArray(5 * 1024 * 1024, 'a') << "is larger than 4 MiB";
    }
    void damagedVersionsAreUnreadable()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        WriteBytes(FHistory + "/layout8/" + VersionName(1), bytes);
        const THistoryVersions versions = ListVersions(Root(), "layout8");
        QCOMPARE(versions.size(), 1);
        QStringList lines;
        QCOMPARE(ReadVersion(versions[0], lines), problem);
        if (problem.isEmpty())
            QCOMPARE(lines, (QStringList{"a", "b"}));
    }
};

QTEST_GUILESS_MAIN(TestHistory)
#include "test_history.moc"
