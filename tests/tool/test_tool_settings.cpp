// SPDX-License-Identifier: GPL-3.0-or-later
// quillmap-tool settings, detect and diagnostics, run as a user would run them.
#include "tool_runner.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using quillmap::testing::RunTool;
using quillmap::testing::TToolRun;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty result as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // On failure QVERIFY returns from this helper only: the test is marked as failed, but its
    // caller runs on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Runs the tool on a temporary folder that stands for the v-Drive. init() rebuilds it before each
// test function and each data row, so a changed file, link or pipe left by one test does not reach
// the next.
class TestToolSettings : public QObject {
    Q_OBJECT

    QTemporaryDir FRoot;
    QString Settings() const { return FRoot.path() + "/settings/kbd_settings.txt"; }

private slots:
    void init()
    {
        // This removes the folder FRoot itself as well; WriteAll creates it again through mkpath.
        QDir(FRoot.path()).removeRecursively();
        // The capitals in Startup_File and the byte in the serial line that is not valid UTF-8
        // make it visible in the later comparisons how a save treats spelling and raw bytes.
        WriteAll(Settings(),
                 "Startup_File=layout3.txt\r\nmacro_speed=4\r\nstatus_play_speed=1\r\nv_drive=auto\r\n"
                 "game_mode=off\r\nprogram_key_lock=on\r\nkbd_serial=\xA7X1\r\n");
    }

    void printsSettings()
    {
        const TToolRun run = RunTool({"settings", FRoot.path()});
        QCOMPARE(run.ExitCode, 0);
        // The file has no profile line: the 3 comes from layout3.txt. The serial line is not
        // printed, and the output has LF ends where the file has CRLF.
        QCOMPARE(run.Out,
                 QByteArray("startup_file=layout3.txt\nprofile=3\nmacro_speed=4\nstatus_play_speed=1\n"
                            "v_drive=auto\ngame_mode=off\nprogram_key_lock=on\n"));
    }

    void changesSettings()
    {
        const TToolRun run =
            RunTool({"settings", FRoot.path(), "profile=5", "game_mode=on", "macro_speed=0"});
        QCOMPARE(run.ExitCode, 0);
        // profile=5 sets two lines: startup_file, and led_mode, which was absent and goes to the
        // top. game_mode is saved as ON but printed as on. The serial line keeps its raw byte.
        QCOMPARE(ReadAll(Settings()),
                 QByteArray("led_mode=led5.txt\r\nstartup_file=layout5.txt\r\nmacro_speed=0\r\n"
                            "status_play_speed=1\r\nv_drive=auto\r\ngame_mode=ON\r\n"
                            "program_key_lock=on\r\nkbd_serial=\xA7X1\r\n"));
        // The values just saved, startup_file included.
        QCOMPARE(run.Out,
                 QByteArray("startup_file=layout5.txt\nprofile=5\nmacro_speed=0\nstatus_play_speed=1\n"
                            "v_drive=auto\ngame_mode=on\nprogram_key_lock=on\n"));
    }

    void rejectsBadPairs_data()
    {
        QTest::addColumn<QString>("pair");
        QTest::newRow("profile 0") << "profile=0";
        QTest::newRow("profile 10") << "profile=10";
        QTest::newRow("macro speed 10") << "macro_speed=10";
        QTest::newRow("status speed 5") << "status_play_speed=5";
        QTest::newRow("game mode yes") << "game_mode=yes";
        // The command prints v_drive but does not accept it as a setting to change.
        QTest::newRow("unknown key") << "v_drive=manual";
        QTest::newRow("no equals") << "profile";
        QTest::newRow("not a number") << "profile=two";
    }
    void rejectsBadPairs()
    {
        QFETCH(QString, pair);
        const QByteArray before = ReadAll(Settings());
        // The valid game_mode=on comes before the bad pair, so an unchanged file shows that one
        // bad pair stops the whole save.
        const TToolRun run = RunTool({"settings", FRoot.path(), "game_mode=on", pair});
        QCOMPARE(run.ExitCode, 2);
        QVERIFY(!run.Err.isEmpty());
        QCOMPARE(run.Out, QByteArray());
        QCOMPARE(ReadAll(Settings()), before);
    }

    void missingSettingsFile()
    {
        QFile::remove(Settings());
        const TToolRun run = RunTool({"settings", FRoot.path()});
        QCOMPARE(run.ExitCode, 2);
        QCOMPARE(run.Err, QByteArray("State.txt configuration file not found\n"));
        // A folder that does not exist ends with the same exit code as a missing settings file.
        QCOMPARE(RunTool({"settings", FRoot.path() + "/nowhere"}).ExitCode, 2);
    }

    void badUsage()
    {
        QCOMPARE(RunTool({}).ExitCode, 2);
        QCOMPARE(RunTool({"frobnicate"}).ExitCode, 2);
        // The keys command itself is valid, so the exit code 2 comes from the layout id.
        QCOMPARE(RunTool({"--keyboard-layout", "xyz", "keys"}).ExitCode, 2);
        QCOMPARE(RunTool({"fmt", "layout"}).ExitCode, 2);
        QCOMPARE(RunTool({"fmt", "layout", FRoot.path() + "/none.txt"}).ExitCode, 2);
    }

    void helpPrintsUsage_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("--help") << "--help";
        QTest::newRow("-h") << "-h";
        QTest::newRow("help") << "help";
    }
    void helpPrintsUsage()
    {
        QFETCH(QString, option);
        const TToolRun run = RunTool({option});
        QCOMPARE(run.ExitCode, 0);
        // What the program is for, then the usage.
        const QList<QByteArray> lines = run.Out.split('\n');
        // Also keeps the indexing of the first two lines inside the list.
        QVERIFY2(lines.size() > 2, run.Out.constData());
        QCOMPARE(lines[0],
                 QByteArray("quillmap-tool: read, check and rewrite the text files of the Marlowind Vaxe RGB "
                            "keyboard"));
        QVERIFY2(lines[1].startsWith("usage: quillmap-tool "), run.Out.constData());
        QCOMPARE(run.Err, QByteArray());
    }

    // A print-only command leaves the v-Drive as it was, even when a file cannot be read.
    void diagnosticsWritesNoReport()
    {
        const QString layout = FRoot.path() + "/layouts/layout1.txt";
        QDir().mkpath(FRoot.path() + "/layouts");
        // Opening a named pipe for reading normally blocks until a writer appears, so the tool has
        // to look at the file type before it reads, or this run would hang.
        QCOMPARE(::mkfifo(QFile::encodeName(layout).constData(), 0644), 0);
        const TToolRun run = RunTool({"diagnostics", FRoot.path()});
        QCOMPARE(run.ExitCode, 0);
        QVERIFY(run.Out.contains("layout1.txt, is not a regular file\r\n"));
        // A report written to the top folder would show up as an extra name. The parentheses
        // around the list keep the macro from splitting it at the comma.
        QCOMPARE(QDir(FRoot.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{"layouts", "settings"}));
    }

    // The settings command saves through the program's safe write: a link is not followed.
    void settingsSaveRefusesLink()
    {
        QTemporaryDir outside;
        const QString target = outside.path() + "/elsewhere.txt";
        const QByteArray before = ReadAll(Settings());
        // The target holds valid settings, so reading through the link works and the refusal comes
        // from the save.
        WriteAll(target, before);
        QVERIFY(QFile::remove(Settings()));
        QVERIFY(QFile::link(target, Settings()));
        const TToolRun run = RunTool({"settings", FRoot.path(), "profile=5"});
        QCOMPARE(run.ExitCode, 2);
        QCOMPARE(QString::fromUtf8(run.Err), "Error saving file: " + Settings() +
                                                 ", kbd_settings.txt is a link; the program only replaces "
                                                 "plain files\n");
        // Two things must hold: nothing was written through the link, and the link was not
        // replaced by a plain file.
        QCOMPARE(ReadAll(target), before);
        QVERIFY(QFileInfo(Settings()).isSymLink());
    }

    void diagnosticsListsEverySection()
    {
        const TToolRun run = RunTool({"diagnostics", FRoot.path()});
        QCOMPARE(run.ExitCode, 0);
        const QList<QByteArray> lines = run.Out.split('\n');
        QVERIFY(lines.first().startsWith("Diagnostic file, "));
        // The settings file is the only one on disk here, yet 21 rule lines are expected: a
        // missing file still gets its section.
        QCOMPARE(run.Out.count("--------------\r\n"), 21);
        // The file is shown as it stands, with the capitals in Startup_File that the settings
        // command prints in lower case.
        QVERIFY(run.Out.contains("kbd_settings.txt\r\n--------------\r\nStartup_File=layout3.txt\r\n"));
        QVERIFY(run.Out.contains("led9.txt\r\n--------------\r\n" +
                                 QDir(FRoot.path()).absolutePath().toUtf8() +
                                 "/lighting/led9.txt not found\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestToolSettings)
#include "test_tool_settings.moc"
