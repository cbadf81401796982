// SPDX-License-Identifier: GPL-3.0-or-later
#include <QProcess>
#include <QTest>

// Runs the tool's keys command as a separate process and checks its printed text, exit code and
// error output. Qt Test calls initTestCase first, which keeps one --fields run in FFields; each
// fieldsTable row then looks up one line of that stored output. The token list and the
// bad-argument cases start a process of their own through Run.
class TestToolKeys : public QObject {
    Q_OBJECT

private slots:
    // The table is printed once and checked line by line.
    void initTestCase() { FFields = Run({"--fields"}); }
    void fieldsTable_data();
    void fieldsTable();
    void tokenList();
    void badArguments_data();
    void badArguments();

private:
    struct TRun {
        // Stays -1 when the tool did not start, timed out or crashed, so comparing it with 0 or 2
        // fails.
        int ExitCode = -1;
        QStringList Lines;
        QByteArray Err;
    };
    static TRun Run(const QStringList& args);

    TRun FFields;
};

TestToolKeys::TRun TestToolKeys::Run(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(QUILLMAP_TOOL), QStringList{"keys"} + args);
    TRun run;
    // False after 30 seconds or when the program cannot start. The defaults go back, and the
    // QProcess destructor kills a process that is still running.
    if (!process.waitForFinished(30000))
        return run;
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    QString text = QString::fromUtf8(process.readAllStandardOutput());
    if (text.endsWith('\n'))
        text.chop(1);
    // Splitting an empty string would give one empty line, so empty output needs its own case to
    // equal QStringList().
    run.Lines = text.isEmpty() ? QStringList() : text.split('\n');
    run.Err = process.readAllStandardError();
    return run;
}

void TestToolKeys::fieldsTable_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("expected");

    const QStringList header{"no",
                             "code",
                             "key_name",
                             "file_token",
                             "caption",
                             "plain_char",
                             "shifted_char",
                             "is_character_key",
                             "shows_shifted_char",
                             "is_key_action",
                             "caption_font_size",
                             "caption_font_name",
                             "long_name"};
    QTest::newRow("header") << 0 << header.join('\t');
    QTest::newRow("pause") << 2 << "1\t19\tpause\tpause\tPause\\nBreak\t\t\t0\t0\t1\t8\t\tPause Break";
    QTest::newRow("space") << 8 << "7\t32\tspc\tspc\tSpace\t \t\t0\t0\t1\t0\t\tSpace";
    QTest::newRow("F1") << 38 << "37\t112\tF1\tF1\tF1\t\t\t0\t0\t1\t0\t\t";
    QTest::newRow("backslash") << 65 << "64\t220\t\\\\\t\\\\\t\\\\ |\t\\\\\t|\t1\t1\t1\t0\t\t\\\\ |";
    QTest::newRow("intl") << 73
                          << "72\t226\tintl-\\\\\tintl\\\\\tintl-\\\\\tintl-\\\\\tintl-\\\\\t1\t1\t1\t0\t\t";
    QTest::newRow("letter a") << 100 << "99\t65\ta\ta\tA\ta\tA\t1\t1\t1\t0\t\tA";
    QTest::newRow("d999") << 1133 << "1132\t11084\td999\td999\td999\t\t\t0\t0\t0\t0\t\t";
    // One arg() call fills both %1 places, the caption and the long name.
    QTest::newRow("mute") << 1134
                          << QString("1133\t173\tmute\tmute\t%1\t\t\t0\t0\t1\t4\tCambria Math\t%1")
                                 .arg(QString::fromUtf8("\U0001F508"));
    QTest::newRow("hold marker") << 1149 << "1148\t10011\t{ }\t \t{ }\t\t\t0\t0\t1\t0\t\t";
    QTest::newRow("keypad") << 1150 << "1149\t10014\t\t\tKey-\\npad\t\t\t0\t0\t1\t8\t\tKey-\\npad";
    QTest::newRow("last") << 1178
                          << "1177\t10069\tkpenter2\tkpenter2\tKp\\nEnter\t\t\t0\t0\t1\t0\t\tKp\\nEnter";
}

void TestToolKeys::fieldsTable()
{
    QFETCH(int, line);
    QFETCH(QString, expected);
    QCOMPARE(FFields.ExitCode, 0);
    // One header and 1178 rows. Checking the size first also keeps the index below inside the
    // list.
    QCOMPARE(FFields.Lines.size(), 1179);
    QCOMPARE(FFields.Lines[line], expected);
}

void TestToolKeys::tokenList()
{
    const TRun run = Run({});
    QCOMPARE(run.ExitCode, 0);
    QCOMPARE(run.Lines.size(), 1178);
    QCOMPARE(run.Lines[0], QString("esc\tEsc"));
    QCOMPARE(run.Lines[1], QString("pause\tPause Break"));
    QCOMPARE(run.Lines[37], QString("F1\t"));
    // These lines hold the file token, a tab and the long name without the escapes of the fields
    // table: one backslash instead of two, and a space where Key-pad has its newline.
    QCOMPARE(run.Lines[64], QString("\\\t\\ |"));
    QCOMPARE(run.Lines[125], QString("lmous\tLeft Mouse"));
    QCOMPARE(run.Lines[1148], QString(" \t"));
    QCOMPARE(run.Lines[1149], QString("\tKey- pad"));
}

void TestToolKeys::badArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("unknown option") << QStringList{"--all"};
    QTest::newRow("extra word") << QStringList{"--fields", "x"};
}

void TestToolKeys::badArguments()
{
    QFETCH(QStringList, args);
    const TRun run = Run(args);
    QCOMPARE(run.ExitCode, 2);
    QCOMPARE(run.Lines, QStringList());
    QVERIFY(!run.Err.isEmpty());
}

QTEST_GUILESS_MAIN(TestToolKeys)
#include "test_tool_keys.moc"
