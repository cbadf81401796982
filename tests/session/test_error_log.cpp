// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/u_clock.h"
#include "session/u_diagnostics.h"
#include "session/u_error_log.h"
#include "session/u_file_service.h"
#include "session/u_messages.h"
#include "session/u_session.h"
#include "session/u_vdrive.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace quillmap;

namespace {

// The moment the tests put in the session's clock. Month, day, hour, minute, second and
// millisecond all need padding with zeros, so a report name that left it out would differ from
// 20260307090504021.
const QDateTime FixedTime(QDate(2026, 3, 7), QTime(9, 5, 4, 21));

// Gives an empty array when the file can't be opened, so a missing file shows up as a failed
// comparison in the caller. The file isn't opened in text mode, so "\r\n" reaches the checks
// unchanged.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders first, because QFile doesn't. A failed open is not reported here.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Qt sets file times only on an open file, and ReadWrite opens it without emptying it. A failed
// QVERIFY is recorded but returns from this helper only; the calling test goes on.
void SetModified(const QString& path, const QDateTime& time)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// Sorted by name, so that a test can compare the result with a fixed list.
QStringList TxtFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
}

} // namespace

// Checks the error reports: their name, content, display, and the limit on how many stay in a
// folder. Each test starts with an empty root folder, a fixed clock and a handler that collects
// messages in FShown instead of showing them.
class TestErrorLog : public QObject {
    Q_OBJECT

    TSession FSession;

    // One folder serves the whole object; init empties it, so nothing is carried from one test or
    // data row to the next.
    QTemporaryDir FRoot;
    QStringList FShown;

private slots:
    void init()
    {
        QVERIFY(FRoot.isValid());
        // This deletes the root folder itself as well, so it has to be made again before the
        // session is given its path.
        QDir(FRoot.path()).removeRecursively();
        QDir().mkpath(FRoot.path());
        InitialiseSession(FSession, FRoot.path(), FRoot.path());
        FSession.Clock = [] { return FixedTime; };
        FShown.clear();
        // The handler keeps the message text and drops its first argument. It captures this, so
        // cleanup removes it after each test, even a failed one.
        FSession.ErrorMessageHandler = [this](const QString&, const QString& message) { FShown << message; };
    }

    void cleanup()
    {
        FSession.Clock = {};
        FSession.ErrorMessageHandler = {};
    }

    // A given message heads the report, followed by a rule, and is what the user sees. Without one
    // the report starts at the date line and the exception's own message is shown.
    void reportNameAndContent_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("head");
        QTest::addColumn<QString>("shown");
        const QString rule(69, u'-');
        QTest::newRow("with message") << QStringLiteral("Error loading file: x, denied")
                                      << QStringList{"Error loading file: x, denied", rule}
                                      << QStringLiteral("Error loading file: x, denied");
        QTest::newRow("without message") << QString() << QStringList() << QStringLiteral("Permission denied");
    }
    void reportNameAndContent()
    {
        QFETCH(QString, message);
        QFETCH(QStringList, head);
        QFETCH(QString, shown);
        const QString path =
            WriteErrorLog(FSession, {"EInOutError", "Permission denied"}, false, message, QString());
        // An empty folder argument puts the report in Logs under the root. The name is the clock's
        // time down to the millisecond: 021 at the end is 21 ms.
        QCOMPARE(path, FRoot.path() + QStringLiteral("/Logs/20260307090504021.txt"));
        const QStringList lines = QString::fromLatin1(ReadBytes(path)).split(QStringLiteral("\r\n"));
        const QString rule(69, u'-');
        QStringList expected = head;
        expected << QStringLiteral("Current date/time: 2026/03/07, 09:05:04")
                 << QStringLiteral("Exception class  : EInOutError")
                 << QStringLiteral("Exception message: Permission denied") << rule;
        QCOMPARE(lines.mid(0, expected.size()), expected);
        // Only the beginning of this line is fixed; what follows the colon isn't compared.
        QVERIFY(lines.at(expected.size()).startsWith(QStringLiteral("Windows version: ")));
        // The two extra entries are the version line and the empty string that split gives after
        // the final "\r\n".
        QCOMPARE(lines.size(), expected.size() + 2);
        QCOMPARE(lines.last(), QString());
        QCOMPARE(FShown, QStringList{shown});
    }

    // The third argument silences the display only; the report is still written.
    void silentReportShowsNothing()
    {
        WriteErrorLog(FSession, {"EInOutError", "disk"}, true, QStringLiteral("m"), QString());
        QCOMPARE(FShown, QStringList());
        QCOMPARE(TxtFiles(FRoot.path() + "/Logs").size(), 1);
    }

    // The clock stands still, so all three reports want the same name. The later ones get _1 and
    // _2 before the extension, and none overwrites an earlier one.
    void sameMillisecondKeepsEveryReport()
    {
        const QString logs = FRoot.path() + "/Logs";
        QStringList paths;
        for (int i = 0; i < 3; ++i)
            paths << WriteErrorLog(FSession, {"EInOutError", QString::number(i)}, true, QString(),
                                   logs + "/");
        QCOMPARE(TxtFiles(logs), (QStringList{"20260307090504021.txt", "20260307090504021_1.txt",
                                              "20260307090504021_2.txt"}));
        // Checks the content through the returned paths, so each path must lead to the report
        // written by that very call.
        for (int i = 0; i < 3; ++i)
            QVERIFY(ReadBytes(paths[i]).contains("Exception message: " + QByteArray::number(i) + "\r\n"));
    }

    void noVDriveRootWritesNothing()
    {
        // As the command-line tool runs: no v-Drive root known, working folder somewhere else.
        FSession.VDriveRoot.clear();
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(FRoot.path()));
        const QString path =
            WriteErrorLog(FSession, {"EInOutError", "gone"}, false, QStringLiteral("shown"), QString());
        // The working folder belongs to the whole process, so it is put back before the
        // comparisons, any of which can leave the function early.
        QDir::setCurrent(before);
        QCOMPARE(path, QString());
        // The root was also the working folder during the call, so a report written to a relative
        // path would be found here.
        QCOMPARE(QDir(FRoot.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(FShown, QStringList{"shown"});
    }

    // The limit is 100 reports with the new one counted. 105 old files and one new make 106, so
    // six go; 102 and one make 103, so three go. With equal times the lowest names go first.
    void pruneKeepsNewest_data()
    {
        QTest::addColumn<int>("present");
        QTest::addColumn<bool>("equalTimes");
        QTest::addColumn<QStringList>("gone");
        QTest::newRow("100 reports, one more") << 100 << false << QStringList{"old000.txt"};
        QTest::newRow("105 other files")
            << 105 << false << QStringList{"old000.txt", "old001.txt", "old002.txt",
                                           "old003.txt", "old004.txt", "old005.txt"};
        QTest::newRow("equal times, first names go")
            << 102 << true << QStringList{"old000.txt", "old001.txt", "old002.txt"};
    }
    void pruneKeepsNewest()
    {
        QFETCH(int, present);
        QFETCH(bool, equalTimes);
        QFETCH(QStringList, gone);
        const QString logs = FRoot.path() + "/Logs";
        const QDateTime old = QDateTime::currentDateTime().addDays(-10);
        // Written in reverse name order, so that neither creation order nor listing order decides.
        for (int i = present - 1; i >= 0; --i) {
            const QString path = logs + QStringLiteral("/old%1.txt").arg(i, 3, 10, QChar('0'));
            WriteBytes(path, "x");
            // Unless the times are equal, a higher number means a later file, so old000.txt is the
            // oldest. All are ten days back, well before the new report.
            SetModified(path, equalTimes ? old : old.addSecs(i));
        }
        WriteBytes(logs + "/keep.dat", "x");
        // Drops the fixed time, because the old files are dated from the real current time.
        FSession.Clock = {};
        WriteErrorLog(FSession, {"EInOutError", "disk"}, true, QString(), logs);
        const QStringList left = TxtFiles(logs);
        // Also shows that keep.dat isn't counted: if it were, one more report would have gone and
        // 99 would be left.
        QCOMPARE(left.size(), 100);
        for (const QString& name : gone)
            QVERIFY2(!left.contains(name), qPrintable(name));
        // The first name after the deleted ones must survive: with six gone that is old006.txt.
        QVERIFY(left.contains(QStringLiteral("old%1.txt").arg(gone.size(), 3, 10, QChar('0'))));
        QVERIFY(QFile::exists(logs + "/keep.dat"));
    }

    // A report that cannot be deleted is passed over, not retried for ever: the next oldest go.
    void pruneSkipsAnUndeletableReport()
    {
        const QString logs = FRoot.path() + "/Logs";
        const QDateTime old = QDateTime::currentDateTime().addDays(-10);
        for (int i = 0; i < 101; ++i) {
            const QString path = logs + QStringLiteral("/old%1.txt").arg(i, 3, 10, QChar('0'));
            WriteBytes(path, "x");
            SetModified(path, old.addSecs(i));
        }
        // Root deletes any file it may write; only the immutable attribute stops it.
        const QString stuck = logs + "/old000.txt";
        // Setting the attribute needs the right privileges and a file system that supports it. Any
        // result but 0, which includes a missing chattr, skips the test.
        if (QProcess::execute("chattr", {"+i", stuck}) != 0)
            QSKIP("this file system cannot make a file undeletable");
        FSession.Clock = {};
        WriteErrorLog(FSession, {"EInOutError", "disk"}, true, QString(), logs);
        const QStringList left = TxtFiles(logs);
        // The attribute is taken off before the checks, since a failed check returns at once and
        // the file would then block the emptying of the root folder.
        QProcess::execute("chattr", {"-i", stuck});
        // 101 old files and the new report make 102, so two must go. old000.txt can't, so
        // old001.txt and old002.txt do, and the stuck file still counts among the 100 left.
        QCOMPARE(left.size(), 100);
        QVERIFY(left.contains("old000.txt"));
        QVERIFY(!left.contains("old001.txt"));
        QVERIFY(!left.contains("old002.txt"));
        QVERIFY(left.contains("old003.txt"));
    }

    // Each start adds a line to the file and keeps the earlier ones. Every argument is followed by
    // a blank, the last one too, which is why a blank stands before each "\n". A missing folder
    // isn't created; the call gives false.
    void heapTraceLine()
    {
        const QString trace = FRoot.path() + "/trace.log";
        QVERIFY(StartHeapTrace(trace, {"/opt/quillmap", "--vdrive", "/media/x"}));
        QVERIFY(StartHeapTrace(trace, {"/opt/quillmap"}));
        QCOMPARE(ReadBytes(trace), QByteArray("/opt/quillmap --vdrive /media/x \n/opt/quillmap \n"));
        QCOMPARE(StartHeapTrace(FRoot.path() + "/missing/trace.log", {"p"}), false);
    }
};

// Checks the diagnostics file, which is named after the serial number and gathers the texts of a
// fixed list of files. WriteDiagnosticsFile returns an empty string on success and otherwise the
// reason. The desktop and the v-Drive are separate folders under one root, so a file written in
// the wrong place can be noticed.
class TestDiagnosticsFile : public QObject {
    Q_OBJECT

    TSession FSession;
    QTemporaryDir FRoot;
    // Ends with a slash, because file names are appended to it directly.
    QString FDesktop;
    QStringList FShown;

private slots:
    void init()
    {
        QVERIFY(FRoot.isValid());
        QDir(FRoot.path()).removeRecursively();
        QDir().mkpath(FRoot.path() + "/vdrive");
        FDesktop = FRoot.path() + "/home/Desktop/";
        QDir().mkpath(FDesktop);
        InitialiseSession(FSession, FRoot.path() + "/vdrive", FRoot.path() + "/vdrive");
        FSession.Clock = [] { return FixedTime; };
        FShown.clear();
        FSession.ErrorMessageHandler = [this](const QString&, const QString& message) { FShown << message; };
    }

    void cleanup()
    {
        FSession.Clock = {};
        FSession.ErrorMessageHandler = {};
    }

    void noFilesGivesNotFoundSections()
    {
        TFileService service(FSession);
        QCOMPARE(WriteDiagnosticsFile(service, FDesktop, QStringLiteral("23KBQLMRX0417")), QString());
        const QStringList lines =
            QString::fromLatin1(ReadBytes(FDesktop + "23KBQLMRX0417.txt")).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.mid(0, 2), (QStringList{"Diagnostic file, 2026-03-07 09:05", ""}));
        // Two heading lines, 21 sections of four lines (name, rule, text, blank) and the empty
        // string after the last "\r\n" make 87. The last section therefore starts at 2 + 20 * 4 =
        // 82.
        QCOMPARE(lines.size(), 2 + 21 * 4 + 1);
        QCOMPARE(lines.mid(2, 4), (QStringList{"version.txt", "--------------",
                                               FSession.FirmwareFolder + "version.txt not found", ""}));
        QCOMPARE(lines.mid(2 + 20 * 4, 4), (QStringList{"led9.txt", "--------------",
                                                        FSession.LightingFolder + "led9.txt not found", ""}));
    }

    // One bad source file must not cost the user the whole report: its section holds the error
    // text in place of the content, and the call still succeeds.
    void unreadableFileStillWritesTheFile()
    {
        WriteBytes(FSession.LayoutsFolder + "layout1.txt", "a=b\r\nc=d\r\n");
        // A pipe where a file is expected cannot be read, whoever runs the test.
        QVERIFY(::mkfifo(QFile::encodeName(FSession.LayoutsFolder + "layout3.txt").constData(), 0600) == 0);
        TFileService service(FSession);
        QCOMPARE(WriteDiagnosticsFile(service, FDesktop, QStringLiteral("S1")), QString());
        const QStringList lines =
            QString::fromLatin1(ReadBytes(FDesktop + "S1.txt")).split(QStringLiteral("\r\n"));
        // Sections are looked up by name because their length varies with the content: two lines
        // of text make this one five lines long instead of four.
        const int layout1 = static_cast<int>(lines.indexOf("layout1.txt"));
        QCOMPARE(lines.mid(layout1, 5), (QStringList{"layout1.txt", "--------------", "a=b", "c=d", ""}));
        const int layout3 = static_cast<int>(lines.indexOf("layout3.txt"));
        QVERIFY(lines.at(layout3 + 2)
                    .startsWith("Error loading file: " + FSession.LayoutsFolder + "layout3.txt, "));
        QCOMPARE(lines.at(layout3 + 3), QString());
        // The pipe's error reaches the handler once; the files that are merely missing are noted
        // in the report and show nothing.
        QCOMPARE(FShown.size(), 1);
    }

    void refusedSerialWritesNothing_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("reason");
        const QString separator = QStringLiteral("the serial number must not contain a path separator");
        const QString reserved = QStringLiteral("the serial number is a reserved device name");
        const QString character =
            QStringLiteral("the serial number contains a character that file names cannot hold");
        // This text holds both ".." and a slash and must give the separator reason, so that check
        // comes ahead of the one for "..".
        QTest::newRow("slash") << "../evil" << separator;
        QTest::newRow("subfolder") << "a/b" << separator;
        QTest::newRow("backslash") << "..\\evil" << separator;
        QTest::newRow("dot dot") << ".." << QStringLiteral("the serial number must not contain \"..\"");
        QTest::newRow("colon") << "C:evil" << QStringLiteral("the serial number must not contain a colon");
        QTest::newRow("star") << "a*b" << character;
        QTest::newRow("question mark") << "a?" << character;
        QTest::newRow("quote") << "a\"b" << character;
        QTest::newRow("pipe") << "a|b" << character;
        QTest::newRow("angle") << "a<b>" << character;
        QTest::newRow("control") << QStringLiteral("a\tb") << character;
        // The length is passed because the text would otherwise end at the zero byte and leave a
        // plain "a".
        QTest::newRow("nul char") << QString::fromLatin1("a\0b", 3) << character;
        const QString invisible =
            QStringLiteral("the serial number contains an invisible control or format character");
        // U+202E reverses the display of what follows it, so the name a user sees would differ
        // from the name on disk.
        QTest::newRow("right-to-left override") << QStringLiteral("S1\u202Etxt.exe") << invisible;
        QTest::newRow("zero width space") << QStringLiteral("S\u200B1") << invisible;
        QTest::newRow("byte order mark") << QStringLiteral("\uFEFFS1") << invisible;
        QTest::newRow("arabic letter mark") << QStringLiteral("S1\u061C") << invisible;
        QTest::newRow("C1 control") << QStringLiteral("S1\u0085") << invisible;
        QTest::newRow("NUL") << "NUL" << reserved;
        QTest::newRow("con lower") << "con" << reserved;
        QTest::newRow("COM1") << "COM1" << reserved;
        // Reserved names are recognised in either case and with an extension, since Windows treats
        // lpt9.log as the device too.
        QTest::newRow("LPT9 with extension") << "lpt9.log" << reserved;
        QTest::newRow("AUX") << "AUX" << reserved;
    }
    void refusedSerialWritesNothing()
    {
        QFETCH(QString, serial);
        QFETCH(QString, reason);
        TFileService service(FSession);
        QCOMPARE(WriteDiagnosticsFile(service, FDesktop, serial), reason);
        QCOMPARE(QDir(FDesktop).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        // A serial like "../evil" would climb from Desktop into home, so the folders above are
        // checked as well as the desktop itself.
        QCOMPARE(QDir(FRoot.path() + "/home").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"Desktop"});
        QCOMPARE(QDir(FRoot.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{"home", "vdrive"}));
        QCOMPARE(FShown, QStringList());
    }

    // Only a whole reserved name is refused: COM10 and CONSOLE merely begin with one. A single dot
    // is allowed, unlike "..".
    void acceptedSerials_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::newRow("example") << "23KBQLMRX0417";
        QTest::newRow("COM10 is no device") << "COM10";
        QTest::newRow("CONSOLE") << "CONSOLE";
        QTest::newRow("single dot inside") << "A.B";
    }
    void acceptedSerials()
    {
        QFETCH(QString, serial);
        TFileService service(FSession);
        QCOMPARE(WriteDiagnosticsFile(service, FDesktop, serial), QString());
        QVERIFY(QFile::exists(FDesktop + serial + ".txt"));
    }

    // The target folder isn't created. The returned text names the full path, and only its
    // beginning is compared, as the system's reason follows.
    void saveFailureIsReported()
    {
        TFileService service(FSession);
        const QString error = WriteDiagnosticsFile(service, FRoot.path() + "/no/such/desktop/", "S2");
        QVERIFY(error.startsWith("Error saving file: " + FRoot.path() + "/no/such/desktop/S2.txt, "));
    }
};

// Two test classes share this program, so it has its own main with one application object for
// both. Each test object lives in its own block, so its temporary folder is removed before the
// next one starts. The results are joined with |=, so a failure in the first class still gives a
// nonzero exit status when the second passes.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        TestErrorLog test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        TestDiagnosticsFile test;
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "test_error_log.moc"
