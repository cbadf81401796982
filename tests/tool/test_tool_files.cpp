// SPDX-License-Identifier: GPL-3.0-or-later
// quillmap-tool on inputs that are no readable file, and on a save that cannot be written: one clear line
// on stderr, exit 2, nothing written anywhere. Empty files are the empty profiles the program opens.
#include "support/file_size_limit.h"
#include "tool_runner.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Runs quillmap-tool on awkward inputs and compares its exit code, stdout, stderr and the files
// left behind. RunIn starts the tool in a given working directory and returns a TRun, while
// WriteAll and ReadAll prepare and inspect files. FData holds input files that later rows may find
// again, and FWork is the working directory, which must stay empty while inputs are being refused.
// The tests cover paths that cannot be read as files, empty files taken as empty profiles, and a
// settings save stopped by a file size limit.
struct TRun {
    // Stays -1 when the tool does not start, hangs or crashes, so such a run matches none of the
    // expected exit codes.
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;
};

// Runs the tool in workDir, so a stray report folder would show there.
TRun RunIn(const QString& workDir, const QStringList& args)
{
    QProcess process;
    process.setWorkingDirectory(workDir);
    process.start(QStringLiteral(QUILLMAP_TOOL), args);
    TRun run;
    // After a timeout the child is killed and waited for again, so that it has ended before the
    // QProcess object is destroyed. The result keeps its defaults, with no output.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
    return run;
}

// Creates missing parent folders first. A failed QVERIFY records the failure but returns only from
// this helper, so the calling test still goes on to its next step.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, so a comparison with empty bytes cannot tell a
// missing file from an empty one.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestToolFiles : public QObject {
    Q_OBJECT

    QTemporaryDir FWork;
    // Kept apart from FWork so that the inputs made here do not count as files the tool left in
    // its working directory.
    QTemporaryDir FData;

private slots:
    void refusesWhatIsNoFile_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        const QStringList commands{"check", "show", "fmt"};
        // Three commands with six kinds each give 18 rows. The %1 in a message is filled with the
        // path once the test has worked it out.
        for (const QString& command : commands) {
            QTest::addRow("%s named pipe", qPrintable(command)) << command << "fifo"
                                                                << "%1 is not a regular file";
            QTest::addRow("%s device", qPrintable(command)) << command << "/dev/zero"
                                                            << "%1 is not a regular file";
            QTest::addRow("%s folder", qPrintable(command)) << command << "folder"
                                                            << "%1 is a folder";
            QTest::addRow("%s over the cap", qPrintable(command)) << command << "large"
                                                                  << "%1 is larger than 4 MiB";
            QTest::addRow("%s missing", qPrintable(command)) << command << "missing"
                                                             << "%1 not found";
            QTest::addRow("%s name too long", qPrintable(command)) << command << "long"
                                                                   << "%1: File name too long";
        }
    }
    void refusesWhatIsNoFile()
    {
        QFETCH(QString, command);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        // The device row needs no branch below, because its kind is already the path to open.
        QString path = kind;
        if (kind == u"fifo") {
            path = FData.path() + "/pipe.txt";
            // The pipe survives from the row of an earlier command, and mkfifo fails on a path
            // that exists. Nothing writes to this pipe, so a tool that waited on it would run into
            // the timeout and give -1 instead of 2.
            if (!QFile::exists(path))
                QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        } else if (kind == u"folder") {
            path = FData.path();
        } else if (kind == u"large") {
            path = FData.path() + "/large.txt";
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Sets the length without writing the content: 4194305 bytes, one more than 4 MiB.
            QVERIFY(file.resize(4 * 1024 * 1024 + 1));
        } else if (kind == u"missing") {
            path = FData.path() + "/none.txt";
        } else if (kind == u"long") {
            // The name has 304 characters, above the usual limit of 255 bytes for one file name.
            path = FData.path() + '/' + QString(300, u'a') + ".txt";
        }
        QStringList args{command};
        // The fmt command takes the kind of file before the path, unlike check and show.
        if (command == u"fmt")
            args << "layout";
        const TRun run = RunIn(FWork.path(), args << path);
        QCOMPARE(run.ExitCode, 2);
        QCOMPARE(QString::fromUtf8(run.Err), message.arg(path) + '\n');
        QCOMPARE(run.Out, QByteArray());
        QCOMPARE(QDir(FWork.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    void emptyFilesAreEmptyProfiles_data()
    {
        QTest::addColumn<QStringList>("args"); // %S the sample v-Drive, %T a scratch folder
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("firstLine"); // of the output
        QTest::addColumn<QByteArray>("magic");  // what the sheet starts with, if one is made
        const QString sample = QStringLiteral(QUILLMAP_EXAMPLES "/vdrive");
        QTest::newRow("check an empty layout")
            << QStringList{"check", sample + "/layouts/layout5.txt"} << 0
            << sample + "/layouts/layout5.txt: layout file" << QByteArray();
        QTest::newRow("show an empty layout")
            << QStringList{"show", sample + "/layouts/layout7.txt"} << 0 << "Top layer" << QByteArray();
        QTest::newRow("check an empty lighting")
            << QStringList{"check", sample + "/lighting/led9.txt"} << 0
            << sample + "/lighting/led9.txt: lighting file" << QByteArray();
        QTest::newRow("show an empty lighting") << QStringList{"show", sample + "/lighting/led8.txt"} << 0
                                                << "Top layer: Disable" << QByteArray();
        // The kind of an empty file comes from its name, and capitals must not matter.
        QTest::newRow("a name in capitals")
            << QStringList{"check", "%T/LAYOUT6.TXT"} << 0 << "%T/LAYOUT6.TXT: layout file" << QByteArray();
        QTest::newRow("blank lines only")
            << QStringList{"check", "%T/led2.txt"} << 0 << "%T/led2.txt: lighting file" << QByteArray();
        // The file is empty and its name tells no kind, so the answer is exit code 1 with the
        // message on stdout; stderr stays empty as in the other rows.
        QTest::newRow("another name")
            << QStringList{"show", "%T/empty.txt"} << 1
            << "%T/empty.txt: empty, and named neither layoutN.txt nor ledN.txt: its kind is unknown"
            << QByteArray();
        QTest::newRow("sheet of an empty layout with its lighting")
            << QStringList{"sheet", sample, "--profile", "5", "-o", "%T/p5.pdf"} << 0 << "%T/p5.pdf"
            << QByteArray("%PDF-");
        QTest::newRow("sheet of an empty profile")
            << QStringList{"sheet", sample, "--profile", "7", "-o", "%T/p7.svg"} << 0 << "%T/p7.svg"
            << QByteArray("<?xml");
        // The same empty.txt that show cannot classify is accepted here as the first of the two
        // files of a sheet.
        QTest::newRow("sheet of empty files by any name")
            << QStringList{"sheet", "%T/empty.txt", "%T/led2.txt", "-o", "%T/p.png"} << 0 << "%T/p.png"
            << QByteArray("\x89PNG");
    }
    void emptyFilesAreEmptyProfiles()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, firstLine);
        QFETCH(QByteArray, magic);
        QTemporaryDir scratch;
        WriteAll(scratch.filePath("LAYOUT6.TXT"), QByteArray());
        WriteAll(scratch.filePath("empty.txt"), QByteArray());
        WriteAll(scratch.filePath("led2.txt"), "\r\n\r\n");
        // The fetched values are this run's own copies, so filling in the scratch path does not
        // change the data row.
        for (QString& arg : args)
            arg.replace("%T", scratch.path());
        firstLine.replace("%T", scratch.path());
        const TRun run = RunIn(FWork.path(), args);
        QCOMPARE(QString::fromUtf8(run.Err), QString());
        QCOMPARE(run.ExitCode, exitCode);
        QCOMPARE(QString::fromUtf8(run.Out).section(u'\n', 0, 0), firstLine);
        // Only the sheet rows have a magic value, and each of them passes -o with the output path
        // right after it. A row with magic but no -o would read args[0], since indexOf gives -1.
        if (!magic.isEmpty())
            QVERIFY(ReadAll(args[args.indexOf("-o") + 1]).startsWith(magic));
    }

    // A save that fails midway (the file size limit stands in for a full disk) keeps the old file whole.
    void failedSettingsSaveKeepsFile()
    {
        const QString settings = FData.path() + "/settings/kbd_settings.txt";
        // These are 41 bytes, more than the limit of 30 set below, so even a plain copy of the old
        // file into the history cannot be completed.
        const QByteArray old("startup_file=layout1.txt\r\nmacro_speed=4\r\n");
        WriteAll(settings, old);
        // Declared outside the block so that the result outlives the limit.
        TRun run;
        {
            // The child inherits the limit and the ignored signal, so its write fails with EFBIG.
            const quillmap::testing::TFileSizeLimit limit(30);
            run = RunIn(FWork.path(), {"settings", FData.path(), "profile=2"});
        }
        QCOMPARE(run.ExitCode, 2);
        // The earlier version cannot be kept either; that never stops the save, which then fails itself.
        QCOMPARE(QString::fromUtf8(run.Err),
                 "History not kept: File too large\nError saving file: " + settings + ", File too large\n");
        // No cut-off copy may remain as a version. The list is also empty if the folder was never
        // made.
        QCOMPARE(QDir(FData.path() + "/History/kbd_settings").entryList(QDir::Files), QStringList());
        QCOMPARE(ReadAll(settings), old);
        // The settings file must be alone in its folder, so a temporary file left over from the
        // failed save would fail here.
        QCOMPARE(QDir(FData.path() + "/settings").entryList(QDir::Files), QStringList{"kbd_settings.txt"});
    }
};

QTEST_GUILESS_MAIN(TestToolFiles)
#include "test_tool_files.moc"
