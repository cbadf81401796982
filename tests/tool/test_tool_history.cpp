// SPDX-License-Identifier: GPL-3.0-or-later
// quillmap-tool history and diff, and the history the settings command keeps, run as a user would.
#include "tool_runner.h"

#include "session/u_file_service.h"
#include "session/u_history.h"
#include "session/u_session.h"
#include "session/u_vdrive.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>

using quillmap::testing::RunTool;
using quillmap::testing::TToolRun;

namespace {

// Runs the history, diff and settings commands on a folder that is rebuilt before each test, and
// compares exit codes, output and the versions kept under History. WriteAll and ReadAll set up and
// inspect files, and Path turns a relative name into one inside that folder. Most tests start the
// tool as a child process; one also saves through the program's own file service, because it has
// to control the clock. The time zone is process-wide state that the child inherits, so it is set
// at the start and put back after each test.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives empty bytes when the file cannot be opened, so tests compare with content that is not
// empty.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The starting macro_speed is 4, so a run that sets 7 changes the file and has something to keep.
const QByteArray Settings("startup_file=layout3.txt\r\nmacro_speed=4\r\ngame_mode=off\r\n");

} // namespace

class TestToolHistory : public QObject {
    Q_OBJECT

    QTemporaryDir FRoot;
    QString Path(const char* name) const { return FRoot.path() + u'/' + QLatin1String(name); }

private slots:
    // Versions are named in UTC and listed in local time: the tool runs in UTC unless a test says
    // otherwise.
    void initTestCase()
    {
        // The child process takes the zone from the environment, while tzset makes the C library
        // of this process read it again. Both are needed, as one test formats local times in this
        // process too.
        qputenv("TZ", "UTC");
        ::tzset();
    }
    void cleanup()
    {
        // Runs after a failed test as well, so the Berlin zone set by one test cannot leak into
        // the next.
        qputenv("TZ", "UTC");
        ::tzset();
    }
    void init()
    {
        // Runs before each test function and each data row. The folder is emptied by removing it
        // and making it again under the same path, which FRoot still deletes at the end.
        QDir(FRoot.path()).removeRecursively();
        QDir().mkpath(FRoot.path());
        WriteAll(Path("settings/kbd_settings.txt"), Settings);
    }

    void settingsKeepsTheReplacedFile()
    {
        const TToolRun run = RunTool({"settings", FRoot.path(), "macro_speed=7"});
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(run.Err, QByteArray());
        const QStringList kept = QDir(Path("History/kbd_settings")).entryList(QDir::Files);
        QCOMPARE(kept.size(), 1);
        // The 17 digits are the UTC date and time down to the millisecond: 20260102120000000
        // stands for 2026-01-02 12:00:00.000.
        QVERIFY(QRegularExpression("^\\d{17}\\.txt$").match(kept[0]).hasMatch());
        QCOMPARE(ReadAll(Path("History/kbd_settings/") + kept[0]), Settings);

        // The same values again change no byte and keep nothing more.
        QCOMPARE(RunTool({"settings", FRoot.path(), "macro_speed=7"}).ExitCode, 0);
        // Still one version: a save that would write the same bytes must not fill the history with
        // copies.
        QCOMPARE(QDir(Path("History/kbd_settings")).entryList(QDir::Files).size(), 1);
    }

    void settingsSavedWhenHistoryFails()
    {
        // A plain file named History blocks the folder of that name, so keeping a version has to
        // fail.
        WriteAll(Path("History"), "a file where the folder goes");
        const TToolRun run = RunTool({"settings", FRoot.path(), "macro_speed=7"});
        // A failed history only warns on stderr: the new value is still saved and the exit code
        // stays 0.
        QCOMPARE(run.ExitCode, 0);
        QVERIFY2(run.Err.startsWith("History not kept: cannot create the folder "), run.Err.constData());
        QVERIFY(ReadAll(Path("settings/kbd_settings.txt")).contains("macro_speed=7"));
        QCOMPARE(QDir(Path("Logs")).entryList(QDir::Files).size(), 1);
    }

    void listsVersionsNewestFirst()
    {
        // The files are written out of order, so the listing has to sort them itself. Of two
        // versions with the same time, the one ending in _1 is the newer and comes first.
        WriteAll(Path("History/layout3/20260101120000000.txt"), "[caps]>[esc]\r\n");
        WriteAll(Path("History/layout3/20260102120000000_1.txt"), "[caps]>[tab]\r\n");
        // The explicit length of 4 keeps the zero byte in the content, which makes the version
        // unreadable as text. It is still listed, with the reason.
        WriteAll(Path("History/layout3/20260102120000000.txt"), QByteArray("bad\0", 4));
        // Neither this name nor the folder misc below fits a version, so both must be missing from
        // the output.
        WriteAll(Path("History/layout3/notes.txt"), "not a version");
        WriteAll(Path("History/led1/20251231235959999.txt"), "[mono]>[1][2][3]\r\n");
        WriteAll(Path("History/misc/20260101120000000.txt"), "foreign");
        const TToolRun run = RunTool({"history", FRoot.path()});
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(QString::fromUtf8(run.Out),
                 QStringLiteral("layouts/layout3.txt\n"
                                "  History/layout3/20260102120000000_1.txt  2026-01-02 12:00:00  14 bytes\n"
                                "  History/layout3/20260102120000000.txt  2026-01-02 12:00:00  4 bytes"
                                "  (unreadable: is not a text file)\n"
                                "  History/layout3/20260101120000000.txt  2026-01-01 12:00:00  14 bytes\n"
                                "\n"
                                "lighting/led1.txt\n"
                                "  History/led1/20251231235959999.txt  2025-12-31 23:59:59  18 bytes\n"));
    }

    // Nothing is listed through a link: History, or a folder inside it, that points elsewhere.
    void historyThroughALinkListsNothing_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("History") << "History";
        QTest::newRow("a folder inside History") << "History/layout3";
    }
    void historyThroughALinkListsNothing()
    {
        QFETCH(QString, where);
        QTemporaryDir outside;
        // If History itself is the link, its target needs a layout3 folder inside. If the link is
        // History/layout3, the target plays that folder and holds the version directly.
        const QString versions = where == u"History" ? outside.path() + "/layout3" : outside.path();
        WriteAll(versions + "/20260101120000000.txt", "[caps]>[esc]\r\n");
        // Makes only the parent of the link, since a link cannot be created where a folder already
        // stands.
        QVERIFY(QDir().mkpath(QFileInfo(FRoot.path() + u'/' + where).path()));
        QVERIFY(QFile::link(outside.path(), FRoot.path() + u'/' + where));
        const TToolRun run = RunTool({"history", FRoot.path()});
        // The same exit code as for a folder with nothing kept: the version behind the link must
        // not be found.
        QCOMPARE(run.ExitCode, 1);
        QCOMPARE(run.Out, QByteArray());
    }

    // Saves made across the end of summer time and then with the clock set back list in the order
    // they were written, each with the local time its UTC name stands for.
    void listsInWrittenOrderWhateverTheClock()
    {
        // Berlin leaves summer time at 01:00 UTC on 25 October 2026, so 00:50 UTC is 02:50 local
        // time and 01:10 UTC is 02:10. Sorting by local time would put these two saves the wrong
        // way round.
        qputenv("TZ", "Europe/Berlin");
        ::tzset();
        // The saves run in this process, since a session lets the test replace its clock.
        quillmap::TSession session;
        quillmap::InitialiseSession(session, FRoot.path(), FRoot.path());
        session.ErrorMessageHandler = [](const QString&, const QString&) {};
        const quillmap::TFileService files(session);
        const QString layout = Path("layouts/layout3.txt");
        QVERIFY(QDir().mkpath(Path("layouts")));
        // 02:50 summer time, 02:10 winter time twenty minutes later, then a clock set back to June.
        const QDateTime moments[] = {QDateTime(QDate(2026, 10, 25), QTime(0, 50), Qt::UTC),
                                     QDateTime(QDate(2026, 10, 25), QTime(1, 10), Qt::UTC),
                                     QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC)};
        int step = 0;
        for (const QDateTime& moment : moments) {
            session.Clock = [moment] { return moment.toLocalTime(); };
            // Stands in for the content about to be replaced. Each pass writes another key, F1 to
            // F3, so a kept version shows which save it came from.
            WriteAll(layout, "[caps]>[F" + QByteArray::number(++step) + "]\r\n");
            // An empty string means success. The save puts the Tab line in place, and the F line
            // written just before it becomes the version.
            QCOMPARE(files.SaveFile(layout, {"[caps]>[tab]"}, true), QString());
        }

        const TToolRun run = RunTool({"history", FRoot.path()});
        QCOMPARE(run.ExitCode, 0);
        // The third save happens with the clock in June, earlier than the newest version. Its name
        // is therefore that version's time plus one millisecond, ending in 001 instead of 000,
        // which keeps it on top and lists it with the October time.
        QCOMPARE(QString::fromUtf8(run.Out),
                 QStringLiteral("layouts/layout3.txt\n"
                                "  History/layout3/20261025011000001.txt  2026-10-25 02:10:00  13 bytes\n"
                                "  History/layout3/20261025011000000.txt  2026-10-25 02:10:00  13 bytes\n"
                                "  History/layout3/20261025005000000.txt  2026-10-25 02:50:00  13 bytes\n"));
        const quillmap::THistoryVersions versions = quillmap::ListVersions(FRoot.path(), "layout3");
        QCOMPARE(versions.size(), 3);
        // The content proves the order: index 0 is the last save and index 2 the first, whatever
        // the clock said.
        QCOMPARE(ReadAll(versions[0].Path), QByteArray("[caps]>[F3]\r\n"));
        QCOMPARE(ReadAll(versions[2].Path), QByteArray("[caps]>[F1]\r\n"));
    }

    void historyWithoutVersionsOrFolder_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        // A folder with no versions gives 1, while wrong arguments give 2. Both print nothing to
        // stdout and explain themselves on stderr.
        QTest::newRow("nothing kept") << QStringList{"history", "ROOT"} << 1;
        QTest::newRow("not a folder") << QStringList{"history", "ROOT/settings/kbd_settings.txt"} << 2;
        QTest::newRow("no folder given") << QStringList{"history"} << 2;
        QTest::newRow("two folders") << QStringList{"history", "ROOT", "ROOT"} << 2;
    }
    void historyWithoutVersionsOrFolder()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        args.replaceInStrings("ROOT", FRoot.path());
        const TToolRun run = RunTool(args);
        QCOMPARE(run.ExitCode, exitCode);
        QCOMPARE(run.Out, QByteArray());
        QVERIFY(!run.Err.isEmpty());
    }

    void diff_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        const QString arrow(QChar(0x2192));
        // Case, line order, the kind of line break and a missing last line break all differ, yet
        // the meaning is the same: exit code 0 and no output.
        QTest::newRow("same, other spelling and line ends")
            << QByteArray("[caps]>[esc]\r\nfn [F7]>[prnt]\r\n") << QByteArray("FN [f7]>[PRNT]\n[CAPS]>[ESC]")
            << 0 << QString();
        // F1 is reported before Caps Lock although its line comes second in the file, so the
        // output does not follow the order of the lines.
        QTest::newRow("remapped") << QByteArray("[caps]>[esc]\r\n")
                                  << QByteArray("[caps]>[tab]\r\n{F1}>{a}\r\n") << 1
                                  << "Top layer, F1: macro 1 (none) " + arrow +
                                         " a (speed global, repeat)\nTop layer, Caps Lock: remap Esc " +
                                         arrow + " Tab\nSummary: 1 key remapped, 1 macro added\n";
        // Speed 5 is on both sides and is not mentioned. The direction is lost with the Wave
        // effect and gets its own line, but the summary names only the effect.
        QTest::newRow("lighting") << QByteArray("[wave]>[spd5][dirleft]\r\n")
                                  << QByteArray("[breathe]>[spd5]\r\n") << 1
                                  << "Top layer: effect Wave " + arrow +
                                         " Breathe\nTop layer: direction left " + arrow +
                                         " (none)\nSummary: effect Wave " + arrow + " Breathe\n";
        // An empty file is compared as an empty layout when the other side is a layout, even
        // though the name a.txt tells nothing about its kind.
        QTest::newRow("empty against layout")
            << QByteArray() << QByteArray("[caps]>[esc]") << 1
            << "Top layer, Caps Lock: remap (none) " + arrow + " Esc\nSummary: 1 key remapped\n";
        // Two different kinds cannot be compared, so this is an error with code 2 and not a
        // difference with code 1.
        QTest::newRow("layout against lighting")
            << QByteArray("[caps]>[esc]") << QByteArray("[wave]>[spd5][dirleft]") << 2 << QString();
        QTest::newRow("neither") << QByteArray("hello") << QByteArray("[caps]>[esc]") << 2 << QString();
    }
    void diff()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        WriteAll(Path("a.txt"), a);
        WriteAll(Path("b.txt"), b);
        const TToolRun run = RunTool({"diff", Path("a.txt"), Path("b.txt")});
        QCOMPARE(run.ExitCode, exitCode);
        QCOMPARE(QString::fromUtf8(run.Out), out);
        // Stderr is filled exactly when the code is 2; files that merely differ leave it empty.
        QCOMPARE(run.Err.isEmpty(), exitCode != 2);
    }

    void diffBadUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("one file") << QStringList{"diff", "ROOT/a.txt"};
        QTest::newRow("missing file") << QStringList{"diff", "ROOT/a.txt", "ROOT/missing.txt"};
        QTest::newRow("a folder") << QStringList{"diff", "ROOT", "ROOT/a.txt"};
    }
    void diffBadUsage()
    {
        QFETCH(QStringList, args);
        // Only a.txt is made, so missing.txt does not exist and each row has one valid file beside
        // its mistake or no second file at all.
        WriteAll(Path("a.txt"), "[caps]>[esc]");
        args.replaceInStrings("ROOT", FRoot.path());
        const TToolRun run = RunTool(args);
        QCOMPARE(run.ExitCode, 2);
        QCOMPARE(run.Out, QByteArray());
        QVERIFY(!run.Err.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestToolHistory)
#include "test_tool_history.moc"
