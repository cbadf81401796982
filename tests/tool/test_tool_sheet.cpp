// SPDX-License-Identifier: GPL-3.0-or-later
// quillmap-tool sheet: the printable sheet of a profile or of a layout file, without a display.
#include "support/near_full_profile.h"
#include "tool_runner.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmap::testing;

namespace {

// Runs the built tool as a child process with "sheet" arguments and judges it from outside: exit
// code, error text and the file it leaves. The table in exitCodes_data feeds exitCodes, which
// fills in the folder placeholders, runs the tool and checks the output's first bytes or its
// absence. Two further tests cover overwriting an existing output and a very large PNG. The tests
// share only the read-only use of the sample folder, since their output goes to a temporary folder
// of their own. The display variables must be gone before the first run, because the child
// inherits this process's environment.
const QString Sample = QStringLiteral(QUILLMAP_EXAMPLES "/vdrive");

// A missing or unreadable file gives an empty array, so a check for a non-empty beginning then
// fails instead of passing by accident.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestToolSheet : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The sheet must not need a display: the tool picks the offscreen platform itself.
        qunsetenv("QT_QPA_PLATFORM");
        // Unset in this process, which is enough: RunTool sets no environment of its own, so the
        // tool inherits what is left here.
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
    }

    void exitCodes_data()
    {
        QTest::addColumn<QStringList>("args"); // %S the sample v-Drive, %T the scratch folder
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("magic"); // what OUT starts with; empty: OUT is not written
        const QString out = QStringLiteral("%T/out");
        // The extension of OUT picks the kind of sheet: .pdf, .svg and .png work in these rows,
        // while .txt is refused further down.
        QTest::newRow("profile to pdf")
            << QStringList{"sheet", "%S", "--profile", "1", "-o", out + ".pdf"} << 0 << QByteArray("%PDF-");
        QTest::newRow("profile to svg")
            << QStringList{"sheet", "%S", "--profile", "2", "-o", out + ".svg"} << 0 << QByteArray("<?xml");
        // The options also stand before the folder here, so the order of arguments must not
        // matter. The \x89 escape ends at P, which is no hex digit, so the expected start is four
        // bytes.
        QTest::newRow("profile to png")
            << QStringList{"sheet", "-o", out + ".png", "%S", "--profile", "1"} << 0 << QByteArray("\x89PNG");
        QTest::newRow("layout and lighting files")
            << QStringList{"sheet", "%S/layouts/layout1.txt", "%S/lighting/led1.txt", "-o", out + ".pdf"} << 0
            << QByteArray("%PDF-");
        QTest::newRow("layout file alone")
            << QStringList{"sheet", "%S/layouts/layout3.txt", "-o", out + ".svg"} << 0 << QByteArray("<?xml");
        // From here on the rows are refusals: exit code 2, a message and no output file.
        QTest::newRow("no output") << QStringList{"sheet", "%S", "--profile", "1"} << 2 << QByteArray();
        QTest::newRow("output of another kind")
            << QStringList{"sheet", "%S", "--profile", "1", "-o", out + ".txt"} << 2 << QByteArray();
        QTest::newRow("profile out of range")
            << QStringList{"sheet", "%S", "--profile", "12", "-o", out + ".pdf"} << 2 << QByteArray();
        QTest::newRow("folder without a profile")
            << QStringList{"sheet", "%S", "-o", out + ".pdf"} << 2 << QByteArray();
        QTest::newRow("profile with a file")
            << QStringList{"sheet", "%S/layouts/layout1.txt", "--profile", "1", "-o", out + ".pdf"} << 2
            << QByteArray();
        QTest::newRow("unknown option")
            << QStringList{"sheet", "%S", "--profile", "1", "--colour", "-o", out + ".pdf"} << 2
            << QByteArray();
        // The scratch folder is new and empty, so neither this layout file nor the profile in the
        // next row can exist.
        QTest::newRow("missing layout file")
            << QStringList{"sheet", "%T/layout9.txt", "-o", out + ".pdf"} << 2 << QByteArray();
        QTest::newRow("missing profile")
            << QStringList{"sheet", "%T", "--profile", "4", "-o", out + ".pdf"} << 2 << QByteArray();
        QTest::newRow("a folder for the layout")
            << QStringList{"sheet", "%S/layouts", "%S", "-o", out + ".pdf"} << 2 << QByteArray();
        QTest::newRow("lighting file as the layout")
            << QStringList{"sheet", "%S/lighting/led1.txt", "-o", out + ".pdf"} << 2 << QByteArray();
        QTest::newRow("layout file as the lighting")
            << QStringList{"sheet", "%S/layouts/layout1.txt", "%S/layouts/layout2.txt", "-o", out + ".pdf"}
            << 2 << QByteArray();
        QTest::newRow("output in a missing folder")
            << QStringList{"sheet", "%S", "--profile", "1", "-o", "%T/none/out.pdf"} << 2 << QByteArray();
    }
    void exitCodes()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, magic);
        // A new folder for each row, so the check for leftover files sees only what this run
        // wrote.
        QTemporaryDir scratch;
        // Edits the fetched copy in place: "%S/layouts/layout1.txt" becomes the path of that file
        // in the sample folder.
        for (QString& arg : args)
            arg.replace(QStringLiteral("%S"), Sample).replace(QStringLiteral("%T"), scratch.path());
        const TToolRun run = RunTool(args);
        // A tool that crashes or hangs gives -1 from RunTool, so it can't pass for a refusal with
        // 2.
        QCOMPARE(run.ExitCode, exitCode);
        // A successful run must print nothing to the error stream; a failed one may.
        QCOMPARE(run.Err.isEmpty() || exitCode != 0, true);
        // Without "-o" indexOf gives -1, so this takes args[0], "sheet". That is harmless, as such
        // a row has no magic and out is not read.
        const QString out = args[args.indexOf(QStringLiteral("-o")) + 1];
        if (magic.isEmpty()) {
            QVERIFY(!run.Err.isEmpty());
            // A refused run must not leave even a partial file behind.
            QCOMPARE(QDir(scratch.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
        } else {
            QVERIFY(ReadAll(out).startsWith(magic));
        }
    }

    void anExistingOutputNeedsForce()
    {
        QTemporaryDir scratch;
        const QString out = scratch.filePath(QStringLiteral("sheet.pdf"));
        QFile file(out);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep me");
        // Closing flushes the text to disk before the tool looks at the file.
        file.close();
        const QStringList args{"sheet", Sample, "--profile", "1", "-o", out};
        TToolRun run = RunTool(args);
        QCOMPARE(run.ExitCode, 2);
        QVERIFY(run.Err.contains("already exists"));
        // The refusal must come before the file is opened for writing, or the old content would be
        // lost.
        QCOMPARE(ReadAll(out), QByteArray("keep me"));
        run = RunTool(args + QStringList{"--force"});
        QCOMPARE(run.ExitCode, 0);
        QVERIFY(ReadAll(out).startsWith("%PDF-"));
    }

    // A near-full profile's PNG is over 4 MiB: an export is never read back through the profile files' cap.
    void aPngOverFourMiB()
    {
        QTemporaryDir scratch;
        const QString layout = scratch.filePath(QStringLiteral("layout5.txt"));
        const QString lighting = scratch.filePath(QStringLiteral("led5.txt"));
        QFile file(layout);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(FileContent(NearFullLayout()));
        file.close();
        // QFile takes a new name only while closed, so the layout must be closed before the object
        // is used again for the lighting.
        file.setFileName(lighting);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(FileContent(PerKeyLighting()));
        file.close();
        const QString out = scratch.filePath(QStringLiteral("sheet.png"));
        const TToolRun run = RunTool({"sheet", layout, lighting, "-o", out});
        // QFileInfo gives size 0 for a missing file, so this also proves that the PNG was written.
        // The limit is 4194304 bytes.
        QVERIFY(QFileInfo(out).size() > 4 * 1024 * 1024);
        // Checked ahead of the general comparison so that a wrong "already exists" refusal shows
        // the tool's own text in the failure.
        QVERIFY2(!run.Err.contains("--force"), run.Err.constData());
        QCOMPARE(run.Err, QByteArray());
        QCOMPARE(run.ExitCode, 0);
    }
};

// The test process needs no GUI application, only the child draws.
QTEST_GUILESS_MAIN(TestToolSheet)
#include "test_tool_sheet.moc"
