// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/u_file_service.h"
#include "session/u_messages.h"
#include "session/u_session.h"
#include "session/u_vdrive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmap;

namespace {

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestFileService : public QObject {
    Q_OBJECT

    TSession FSession;

    QTemporaryDir FRoot;
    QStringList FShown;

private slots:
    void init()
    {
        QVERIFY(FRoot.isValid());
        QDir(FRoot.path()).removeRecursively();
        QDir().mkpath(FRoot.path() + "/settings");
        QDir().mkpath(FRoot.path() + "/firmware");
        InitialiseSession(FSession, FRoot.path(), FRoot.path());
        FShown.clear();
        FSession.ErrorMessageHandler = [this](const QString&, const QString& message) { FShown << message; };
    }

    void loadFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty file") << QByteArray() << QStringList{""};
        QTest::newRow("one line") << QByteArray("a") << QStringList{"a"};
        QTest::newRow("final line feed") << QByteArray("a\n") << QStringList{"a"};
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("mixed") << QByteArray("a\nb\r\nc") << QStringList{"a", "b", "c"};
        QTest::newRow("blank lines") << QByteArray("a\n\n\n") << QStringList{"a", "", ""};
        QTest::newRow("latin-1 bytes")
            << QByteArray("\xC4\xFF=1\n") << QStringList{QString::fromLatin1("\xC4\xFF=1")};
        QTest::newRow("nul byte") << QByteArray("a\0b", 3) << QStringList{QString::fromLatin1("a\0b", 3)};
    }
    void loadFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        const QString path = FRoot.path() + "/f.txt";
        WriteBytes(path, bytes);
        QStringList read{"old"};
        QCOMPARE(TFileService(FSession).LoadFile(path, read), QString());
        QCOMPARE(read, lines);
    }

    void loadMissingFileKeepsLines()
    {
        QStringList lines{"kept"};
        const QString path = FRoot.path() + "/missing.txt";
        QCOMPARE(TFileService(FSession).LoadFile(path, lines), path + " not found");
        QCOMPARE(lines, QStringList{"kept"});
        QCOMPARE(TFileService(FSession).LoadFile(QString(), lines), QStringLiteral(" not found"));
        QVERIFY(FShown.isEmpty());
    }

    void saveFileWritesCrLfAndRoundTrips()
    {
        const QString path = FRoot.path() + "/f.txt";
        const QByteArray original("a=1\r\n\xE9t\xE9\r\n\r\nlast\r\n");
        WriteBytes(path, original);
        QStringList lines;
        QCOMPARE(TFileService(FSession).LoadFile(path, lines), QString());
        QCOMPARE(TFileService(FSession).SaveFile(path, lines, false), QString());
        QCOMPARE(ReadBytes(path), original);
        QCOMPARE(QDir(FRoot.path()).entryList({"*.tmp", ".*"}, QDir::Files | QDir::Hidden), QStringList());
    }

    void saveFileErrors()
    {
        const QString missing = FRoot.path() + "/none.txt";
        QCOMPARE(TFileService(FSession).SaveFile(missing, {"x"}, false), missing + " not found");
        QVERIFY(!QFile::exists(missing));

        const QString noFolder = FRoot.path() + "/no/such/folder/f.txt";
        QString error = TFileService(FSession).SaveFile(noFolder, {"x"}, true);
        QVERIFY2(error.startsWith("Error saving file: " + noFolder + ", "), qPrintable(error));
        QCOMPARE(FShown, QStringList{error});
        QCOMPARE(QDir(FRoot.path() + "/Logs").entryList({"*.txt"}, QDir::Files).size(), 1);

        WriteBytes(FRoot.path() + "/plain", "file");
        const QString underFile = FRoot.path() + "/plain/f.txt";
        error = TFileService(FSession).SaveFile(underFile, {"x"}, true);
        QVERIFY2(error.startsWith("Error saving file: " + underFile + ", "), qPrintable(error));
        QCOMPARE(ReadBytes(FRoot.path() + "/plain"), QByteArray("file"));
    }

    void profileFromFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("profile");
        QTest::newRow("layout3") << "layout3.txt" << 3;
        QTest::newRow("two digits") << "layout12.txt" << 12;
        QTest::newRow("no digit") << "layout.txt" << 0;
        QTest::newRow("digit then letter") << "layout1a.txt" << 0;
        QTest::newRow("with folder") << "/v/layouts/layout7.txt" << 7;
        QTest::newRow("huge") << "layout99999999999999.txt" << 0;
    }
    void profileFromFileName()
    {
        QFETCH(QString, name);
        QFETCH(int, profile);
        QCOMPARE(TFileService::ProfileFromFileName(name), profile);
    }

    void loadStateSettings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("profile");
        QTest::addColumn<QString>("layoutFile");
        QTest::addColumn<int>("macroSpeed");
        QTest::addColumn<int>("statusSpeed");
        QTest::addColumn<bool>("auto_");
        QTest::addColumn<bool>("gameMode");
        QTest::addColumn<bool>("keyLock");
        QTest::newRow("typical") << QByteArray(
                                        "startup_file=layout2.txt\r\nmacro_speed=4\r\nstatus_play_speed=2\r\n"
                                        "v_drive=auto\r\ngame_mode=on\r\nprogram_key_lock=off\r\n")
                                 << 2 << "layout2.txt" << 4 << 2 << true << true << false;
        QTest::newRow("upper case") << QByteArray("Startup_File=LAYOUT3.TXT\nGAME_MODE=ON\nV_DRIVE=MANUAL\n")
                                    << 3 << "layout3.txt" << 0 << 0 << false << true << false;
        QTest::newRow("trailing blank is not a number")
            << QByteArray("startup_file=layout1.txt\nmacro_speed=3 \nstatus_play_speed=x\n") << 1
            << "layout1.txt" << -1 << -1 << false << false << false;
        QTest::newRow("last line wins") << QByteArray("startup_file=layout1.txt\nstartup_file=layout5.txt\n")
                                        << 5 << "layout5.txt" << 0 << 0 << false << false << false;
        QTest::newRow("profile out of range") << QByteArray("startup_file=layout1a.txt\n") << 0
                                              << "layout0.txt" << 0 << 0 << false << false << false;
        QTest::newRow("binary and long line") << QByteArray(3 * 1024 * 1024, '\x01') + "\nprogram_key_lock=ON"
                                              << 0 << "" << 0 << 0 << false << false << true;
    }
    void loadStateSettings()
    {
        QFETCH(QByteArray, bytes);
        WriteBytes(TFileService(FSession).StateSettingsPath(), bytes);
        TFileService files(FSession);
        QCOMPARE(files.LoadStateSettings(), QString());
        QTEST(files.State.Profile, "profile");
        QTEST(files.State.LayoutFile, "layoutFile");
        QTEST(files.State.MacroSpeed, "macroSpeed");
        QTEST(files.State.StatusPlaySpeed, "statusSpeed");
        QTEST(files.State.VDriveAuto, "auto_");
        QTEST(files.State.GameMode, "gameMode");
        QTEST(files.State.ProgramKeyLock, "keyLock");
        if (files.State.Profile > 0)
            QCOMPARE(files.State.LightingFile, QStringLiteral("led%1.txt").arg(files.State.Profile));
    }

    void stateSettingsMissing()
    {
        TFileService files(FSession);
        QCOMPARE(files.LoadStateSettings(), QStringLiteral("State.txt configuration file not found"));
        QCOMPARE(files.SaveStateSettings(), QStringLiteral("State.txt configuration file not found"));
        QVERIFY(!QFile::exists(TFileService(FSession).StateSettingsPath()));
    }

    void saveStateSettingsInsertsAndAppends()
    {
        WriteBytes(TFileService(FSession).StateSettingsPath(),
                   "unknown line\r\nStartup_File=layout3.txt\r\nkeyboard_id=77\r\nstatus_play_speed=1\r\n"
                   "game_mode=on\r\nprogram_key_lock=on\r\n");
        TFileService files(FSession);
        QCOMPARE(files.LoadStateSettings(), QString());
        files.SetProfile(5);
        files.SetMacroSpeed(7);
        files.SetStatusPlaySpeed(3);
        QCOMPARE(files.SaveStateSettings(), QString());
        QCOMPARE(
            ReadBytes(TFileService(FSession).StateSettingsPath()),
            QByteArray("macro_speed=7\r\nled_mode=led5.txt\r\nunknown line\r\nstartup_file=layout5.txt\r\n"
                       "keyboard_id=77\r\nstatus_play_speed=3\r\ngame_mode=ON\r\nprogram_key_lock=on\r\n"
                       "v_drive=manual\r\n"));
    }

    void appSettingsColours()
    {
        QByteArray bytes("save_msg=on\r\ncopy_macro_msg=off\r\nreset_key_msg=ON\r\n");
        for (int n = 12; n >= 1; --n)
            bytes += QStringLiteral("cust_color_%1=[%1][0][0]\r\n").arg(n).toLatin1();
        WriteBytes(TFileService(FSession).AppSettingsPath(), bytes);
        TFileService files(FSession);
        files.HideAppIntro = true;
        QCOMPARE(files.LoadAppSettings(), QString());
        for (int n = 1; n <= 12; ++n)
            QCOMPARE(files.CustomColour(n), n);
        QCOMPARE(files.HideSaveMsg, true);
        QCOMPARE(files.HideCopyMacroMsg, false);
        QCOMPARE(files.HideResetKeyMsg, true); // the value is lower-cased with its line
        QCOMPARE(files.HideAppIntro, true);    // keys that do not occur keep their flags
    }

    void appSettingsMalformedColourStaysUnset()
    {
        WriteBytes(TFileService(FSession).AppSettingsPath(),
                   "cust_color_2=[1][2]\ncust_color_3= [1][2][3]\n");
        TFileService files(FSession);
        files.SetCustomColour(2, 5);
        QCOMPARE(files.LoadAppSettings(), QString());
        QCOMPARE(files.CustomColour(2), NoColour);
        QCOMPARE(files.CustomColour(3), NoColour); // nothing is trimmed: a leading blank spoils the value
    }

    void saveAppSettingsNewFile()
    {
        TFileService files(FSession);
        files.HideSaveMsg = true;
        files.SetCustomColour(1, 0x0000FF);
        files.SetCustomColour(10, 0xFF0000);
        files.SetCustomColour(13, 1); // ignored
        QCOMPARE(files.SaveAppSettings(), QString());
        QCOMPARE(
            ReadBytes(TFileService(FSession).AppSettingsPath()),
            QByteArray("app_intro_msg=off\r\nsaveas_msg=off\r\nsave_msg=on\r\nsavelighting_msg=off\r\n"
                       "savesettings_msg=off\r\nmultiplay_msg=off\r\nspeed_msg=off\r\ncopy_macro_msg=off\r\n"
                       "reset_key_msg=off\r\nwindowscombo_msg=off\r\ncust_color_1=[255][0][0]\r\n"
                       "cust_color_10=[0][0][255]\r\n"));
    }

    void saveColourOneKeepsColourTen()
    {
        // Colour 10 was saved while colour 1 was unset; saving colour 1 later must not overwrite it.
        WriteBytes(TFileService(FSession).AppSettingsPath(), "other=1\r\ncust_color_10=[0][0][255]\r\n");
        TFileService files(FSession);
        QCOMPARE(files.LoadAppSettings(), QString());
        files.SetCustomColour(1, 0x000001);
        QCOMPARE(files.SaveAppSettings(), QString());
        TFileService again(FSession);
        QCOMPARE(again.LoadAppSettings(), QString());
        QCOMPARE(again.CustomColour(1), 1);
        QCOMPARE(again.CustomColour(10), 0xFF0000);
        QVERIFY(ReadBytes(TFileService(FSession).AppSettingsPath())
                    .startsWith("other=1\r\ncust_color_10=[0][0][255]\r\n"));
    }

    void demoModeWritesNoPreferences()
    {
        FSession.DemoMode = true;
        TFileService files(FSession);
        files.HideSaveMsg = true;
        files.SetCustomColour(1, 0x0000FF);
        const QString error = files.SaveAppSettings();
        FSession.DemoMode = false;
        QCOMPARE(error, QString());
        QVERIFY(!QFile::exists(TFileService(FSession).AppSettingsPath()));
    }

    void appSettingsMissingIsNoError()
    {
        TFileService files(FSession);
        files.SetCustomColour(4, 9);
        QCOMPARE(files.LoadAppSettings(), QString());
        QCOMPARE(files.CustomColour(4), NoColour);
    }

    void loadVersion()
    {
        WriteBytes(TFileService(FSession).VersionPath(), "Model Name: MW Vaxe RGB \r\nKBD Firmware: 1.0.3\r\n"
                                                         "LED Firmware: 1.0.44\r\nserial=1234\r\n");
        TFileService files(FSession);
        QCOMPARE(files.LoadVersion(), QString());
        QCOMPARE(files.ModelName, QStringLiteral("mw vaxe rgb"));
        QCOMPARE(files.KbdFirmware.Text, QStringLiteral("1.0.3"));
        QCOMPARE(files.KbdFirmware.Numbers, (TVersionNumbers{1, 0, 3}));
        QCOMPARE(files.LedFirmware.Numbers, (TVersionNumbers{1, 0, 44}));
        QVERIFY(files.KbdFirmwareAtLeast(1, 0, 1));
        QVERIFY(files.KbdFirmwareBelow(1, 0, 4));
        QVERIFY(files.LedFirmwareAtLeast(1, 0, 44));
        QVERIFY(!files.LedFirmwareBelow(1, 0, 44));
        QVERIFY(files.AppVersionBelow(2, 1, 6));
        QVERIFY(!files.AppVersionBelow(2, 1, 5));
        QFile::remove(TFileService(FSession).VersionPath());
        QCOMPARE(files.LoadVersion(), QStringLiteral("Version.txt file not found"));
    }
};

QTEST_GUILESS_MAIN(TestFileService)
#include "test_file_service.moc"
