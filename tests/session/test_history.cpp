#include "session/u_clock.h"
#include "session/u_const.h"
#include "session/u_file_service.h"
#include "session/u_history.h"
#include "session/u_messages.h"
#include "session/u_vdrive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmap;

namespace {

const QDateTime FixedTime(QDate(2026, 3, 7), QTime(9, 5, 4, 21));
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

} // namespace

class TestHistory : public QObject {
    Q_OBJECT

    QTemporaryDir FRoot;
    QString FHistory;
    QStringList FNotices;

    QString Root() const { return FRoot.path() + u'/'; }

private slots:
    void init()
    {
        QVERIFY(FRoot.isValid());
        QDir(FRoot.path()).removeRecursively();
        for (const char* folder : {"/layouts", "/lighting", "/settings", "/firmware"})
            QDir().mkpath(FRoot.path() + folder);
        InitialiseSession(FRoot.path(), FRoot.path());
        FHistory = FRoot.path() + "/History";
        SetClock([] { return FixedTime; });
        SetErrorMessageHandler([](const QString&, const QString&) {});
        FNotices.clear();
        SetHistoryNoticeHandler([this](const QString&, const QString& notice) { FNotices << notice; });
    }
    void cleanup()
    {
        SetClock(nullptr);
        SetHistoryNoticeHandler(nullptr);
        SetErrorMessageHandler(nullptr);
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
            TFileService files;
            QCOMPARE(files.LoadStateSettings(), QString());
            files.SetMacroSpeed(7);
            QCOMPARE(files.SaveStateSettings(), QString());
        } else {
            QCOMPARE(TFileService::SaveFile(Root() + file, {"new"}, true), QString());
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
        QCOMPARE(TFileService::SaveFile(Root() + file, {"new"}, true), QString());
        QCOMPARE(ReadBytes(Root() + file), QByteArray("new\r\n"));
        QVERIFY(!QFileInfo::exists(FHistory));
    }

    void sameMomentGetsNamesOfItsOwn()
    {
        const QString path = Root() + "layouts/layout2.txt";
        for (const char* text : {"a", "b", "c", "d"}) {
            WriteBytes(path, text);
            QCOMPARE(TFileService::SaveFile(path, {"next"}, true), QString());
        }
        QCOMPARE(Entries(FHistory + "/layout2"),
                 (QStringList{"20260307090504021.txt", "20260307090504021_1.txt", "20260307090504021_2.txt",
                              "20260307090504021_3.txt"}));
        const THistoryVersions versions = ListVersions(Root(), "layout2");
        QCOMPARE(versions.size(), 4);
        QCOMPARE(ReadBytes(versions.first().Path), QByteArray("d"));
        QCOMPARE(ReadBytes(versions.last().Path), QByteArray("a"));
    }

    void clockSetBackwardsOrdersByName()
    {
        const QString path = Root() + "lighting/led4.txt";
        const QDateTime times[] = {FixedTime, FixedTime.addDays(-3), FixedTime.addDays(1)};
        for (const QDateTime& time : times) {
            SetClock([time] { return time; });
            WriteBytes(path, time.toString().toLatin1());
            QCOMPARE(TFileService::SaveFile(path, {"next"}, true), QString());
        }
        const THistoryVersions versions = ListVersions(Root(), "led4");
        QCOMPARE(versions.size(), 3);
        QCOMPARE(versions[0].Time, times[2]);
        QCOMPARE(versions[1].Time, times[0]);
        QCOMPARE(versions[2].Time, times[1]);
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
        QCOMPARE(TFileService::SaveFile(Root() + "layouts/layout5.txt", {"next"}, true), QString());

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
        QCOMPARE(TFileService::SaveFile(Root() + "lighting/led1.txt", {"next"}, true), QString());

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
        QCOMPARE(TFileService::SaveFile(path, {"new"}, true), QString());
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
        QVERIFY(!TFileService::SaveFile(path, {"new"}, true).isEmpty());
        QCOMPARE(FNotices,
                 QStringList{"History not kept: the v-Drive is gone; layout6.txt on it was left untouched"});
        QCOMPARE(ReadBytes(moved + "/layouts/layout6.txt"), QByteArray("old"));
        // The failed save's own error report may have made the folder again.
        QDir(FRoot.path()).removeRecursively();
        QVERIFY(QDir().rename(moved, FRoot.path()));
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
