// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/u_error_log.h"
#include "session/u_session.h"
#include "session/u_vdrive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmap;

namespace {

// Checks how a session settles on its v-Drive root and the folders below it, how marker files set
// its mode flags, how volume labels are looked up, and how writing an error log prunes old ones.
// Drives are plain folders under one scratch root, offered to the session through a fake volume
// source. Each test or data row starts with init(), which empties the scratch root and installs a
// fresh source; the test then adds drives or files and calls the session code. The session object
// itself lives on from row to row.
class TFakeVolumes : public TVolumeSource {
public:
    QVector<TVolume> List;
    QVector<TVolume> Volumes() const override { return List; }
};

// A failed QVERIFY here returns only from this helper: the failure is recorded, but the calling
// test runs on.
void Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class TestVDrive : public QObject {
    Q_OBJECT

    TSession FSession;

    // Its path stays the same for the whole run; init() clears the contents between rows.
    QTemporaryDir FRoot;
    // Shared with the session, so drives appended to List after init() are still seen when the
    // session asks for its volumes.
    std::shared_ptr<TFakeVolumes> FVolumes;

    // A drive folder under the scratch root; with a version file when asked.
    QString MakeDrive(const QString& name, bool withVersion)
    {
        const QString root = FRoot.path() + "/" + name + "/";
        // The firmware folder is made either way, so the version file alone separates the two
        // kinds of drive.
        QDir().mkpath(root + "firmware");
        if (withVersion)
            Touch(root + "firmware/version.txt");
        // Keeps the trailing slash, since the tests compare this text directly with VDriveRoot and
        // ListDrives.
        return root;
    }

private slots:
    void init()
    {
        // This deletes the root folder too, so the mkpath below has to recreate it along with app.
        QDir(FRoot.path()).removeRecursively();
        QDir().mkpath(FRoot.path() + "/app");
        FVolumes = std::make_shared<TFakeVolumes>();
        FSession.Volumes = FVolumes;
    }

    void findVDrive_data()
    {
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<bool>>("versions");
        QTest::addColumn<int>("expected"); // index of the drive found, -1 none
        QTest::newRow("exact label") << QStringList{"MW VAXE RGB"} << QList<bool>{true} << 0;
        // Both drives qualify, and the second label also shows that case is ignored.
        QTest::newRow("later drive wins")
            << QStringList{"MW VAXE RGB", "mw vaxe rgb"} << QList<bool>{true, true} << 1;
        // DATA has a version file as well, so only the label can rule it out.
        QTest::newRow("label with words around")
            << QStringList{"DATA", "my mw vaxe rgb 2"} << QList<bool>{true, true} << 1;
        // The later drive would win by order, but without a version file it is passed over and
        // index 0 stays.
        QTest::newRow("no version file")
            << QStringList{"MW VAXE RGB", "MW VAXE RGB"} << QList<bool>{true, false} << 0;
        QTest::newRow("other label") << QStringList{"USB STICK"} << QList<bool>{true} << -1;
        QTest::newRow("no drives") << QStringList{} << QList<bool>{} << -1;
    }
    void findVDrive()
    {
        QFETCH(QStringList, labels);
        QFETCH(QList<bool>, versions);
        QFETCH(int, expected);
        QStringList roots;
        for (int i = 0; i < labels.size(); ++i) {
            // versions is indexed alongside labels, so a data row must give both lists the same
            // length.
            roots << MakeDrive(QStringLiteral("drive%1").arg(i), versions[i]);
            FVolumes->List.append(TVolume{roots.last(), labels[i]});
        }
        // app has no firmware folder here, which is what lets the search go on to the drives.
        InitialiseSession(FSession, FRoot.path() + "/app");
        QCOMPARE(FSession.DrivesScanned, true);
        QCOMPARE(ListDrives(FSession), roots);
        const QString appFolder = FRoot.path() + "/app/";
        // With no match the root falls back to the program folder, with a slash at its end.
        QCOMPARE(FSession.VDriveRoot, expected < 0 ? appFolder : roots[expected]);
        QCOMPARE(FSession.LayoutsFolder, FSession.VDriveRoot + "layouts/");
        QCOMPARE(FSession.LightingFolder, FSession.VDriveRoot + "lighting/");
        QCOMPARE(FSession.SettingsFolder, FSession.VDriveRoot + "settings/");
        QCOMPARE(FSession.FirmwareFolder, FSession.VDriveRoot + "firmware/");
        QCOMPARE(FindVDrive(FSession), expected >= 0);
    }

    void programFolderIsTheVDrive()
    {
        // An empty firmware folder is enough to make the program folder the v-Drive; no version
        // file is needed there.
        QDir().mkpath(FRoot.path() + "/app/firmware");
        // This drive would match in a scan, so the checks below fail if one takes place.
        FVolumes->List.append(TVolume{MakeDrive("drive0", true), "MW VAXE RGB"});
        InitialiseSession(FSession, FRoot.path() + "/app");
        QCOMPARE(FSession.DrivesScanned, false);
        QCOMPARE(FSession.VDriveRoot, FRoot.path() + "/app/");
    }

    void fixedRootScansNothing()
    {
        FVolumes->List.append(TVolume{MakeDrive("drive0", true), "MW VAXE RGB"});
        // The elsewhere folder is never created: a given root is taken as it stands, apart from
        // the added slash.
        InitialiseSession(FSession, FRoot.path() + "/app", FRoot.path() + "/elsewhere");
        QCOMPARE(FSession.DrivesScanned, false);
        QCOMPARE(FSession.VDriveRoot, FRoot.path() + "/elsewhere/");
        // Even an explicit search must not replace a fixed root, although a matching drive is
        // present.
        QCOMPARE(FindVDrive(FSession), false);
        QCOMPARE(FSession.VDriveRoot, FRoot.path() + "/elsewhere/");
    }

    void markerFiles_data()
    {
        QTest::addColumn<QStringList>("markers");
        QTest::newRow("none") << QStringList{};
        QTest::newRow("debug") << QStringList{"debug.on"};
        QTest::newRow("all") << QStringList{"debug.on", "debug_firm.on", "devmode.on"};
    }
    void markerFiles()
    {
        QFETCH(QStringList, markers);
        // The markers are empty files, so their presence alone sets the flags.
        for (const QString& marker : markers)
            Touch(FRoot.path() + "/app/" + marker);
        InitialiseSession(FSession, FRoot.path() + "/app");
        QCOMPARE(FSession.DebugMode, markers.contains("debug.on"));
        QCOMPARE(FSession.FirmwareDebugMode, markers.contains("debug_firm.on"));
        QCOMPARE(FSession.DevMode, markers.contains("devmode.on"));
    }

    void volumeLabelIsUpperCase()
    {
        FVolumes->List.append(TVolume{"/media/x/", "Mixed Case"});
        // The query lacks the slash that the volume's root has, and must still find it.
        QCOMPARE(VolumeLabel(FSession, "/media/x"), QStringLiteral("MIXED CASE"));
        QCOMPARE(VolumeLabel(FSession, "/media/y/"), QString());
    }

    void pruneKeepsNewest_data()
    {
        QTest::addColumn<int>("present");
        QTest::addColumn<int>("remaining");
        // The new log counts towards the limit: 100 + 1 is cut to 100, 105 + 1 to 100, and 3 + 1
        // stays 4.
        QTest::newRow("100 present") << 100 << 100;
        QTest::newRow("105 present") << 105 << 100;
        QTest::newRow("3 present") << 3 << 4;
    }
    void pruneKeepsNewest()
    {
        QFETCH(int, present);
        QFETCH(int, remaining);
        const QString logs = FRoot.path() + "/Logs";
        QDir().mkpath(logs);
        // Ten days back and one second apart, so old000 is the oldest and all of them are older
        // than the log about to be written.
        const QDateTime old = QDateTime::currentDateTime().addDays(-10);
        for (int i = 0; i < present; ++i) {
            const QString path = logs + QStringLiteral("/old%1.txt").arg(i, 3, 10, QChar('0'));
            Touch(path);
            QFile file(path);
            // ReadWrite because setFileTime needs an open file.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(old.addSecs(i), QFileDevice::FileModificationTime));
        }
        Touch(logs + "/keep.dat");
        WriteErrorLog(FSession, {"EInOutError", "disk"}, true, QString(), logs);
        const QStringList left = QDir(logs).entryList({"*.txt"}, QDir::Files, QDir::Name);
        QCOMPARE(left.size(), remaining);
        if (present > 100) {
            // With 105 present, 105 + 1 - 100 = 6 files go: old000 to old005, so old005 must be
            // missing and old006 still there.
            const int removed = present + 1 - 100;
            QVERIFY(!left.contains(QStringLiteral("old%1.txt").arg(removed - 1, 3, 10, QChar('0'))));
            QVERIFY(left.contains(QStringLiteral("old%1.txt").arg(removed, 3, 10, QChar('0'))));
        }
        QVERIFY(QFile::exists(logs + "/keep.dat"));
    }
};

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestVDrive)
#include "test_vdrive.moc"
