// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool_runner.h"

#include <QTest>

// Feeds small layout files to the tool and compares what fmt, check and show print, along with
// their exit codes. The tests go through Run, which hands a command and the file bytes to the
// shared FRunner; initTestCase confirms that FRunner is usable before they start. Content turns
// lines into file bytes, with CRLF ends by default, and serves both as input and as the output
// expected from fmt.
class TestToolLayout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void fmt_data();
    void fmt();
    void fmtSettles_data();
    void fmtSettles();
    void fmtKeyboardLayout();
    void check_data();
    void check();
    void show();

private:
    using TRun = quillmap::testing::TToolRun;
    TRun Run(const QStringList& command, const QByteArray& content) { return FRunner.Run(command, content); }
    static QByteArray Content(const QStringList& lines, const QByteArray& lineEnd = "\r\n")
    {
        return quillmap::testing::FileContent(lines, lineEnd);
    }

    quillmap::testing::TToolFileRunner FRunner{QStringLiteral("layout")};
};

void TestToolLayout::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, so an unusable runner is reported once
    // and not in every row.
    QVERIFY(FRunner.IsValid());
}

void TestToolLayout::fmt_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("written");

    QTest::newRow("remap example") << Content({"[caps]>[esc]"}) << QStringList{"[caps]>[esc]"};
    QTest::newRow("Fn remap example") << Content({"fn [mute]>[F1]"}) << QStringList{"fn [mute]>[F1]"};
    QTest::newRow("macro example") << Content({"{lctrl}{caps}>{s5}{x2}{-lshft}{a}{+lshft}{d100}{b}"})
                                   << QStringList{"{lctrl}{caps}>{s5}{x2}{-lshft}{a}{+lshft}{d100}{b}"};
    // The two presses before the key swap places, Ctrl before Alt. The releases already stand in
    // that order and stay.
    QTest::newRow("modifier order example") << Content({"{caps}>{-lalt}{-lctrl}{a}{+lctrl}{+lalt}"})
                                            << QStringList{"{caps}>{-lctrl}{-lalt}{a}{+lctrl}{+lalt}"};
    QTest::newRow("tap-and-hold example")
        << Content({"[caps]>[esc][t&h250][lctrl]"}) << QStringList{"[caps]>[esc][t&h250][lctrl]"};
    // Case is evened out, the note and the blank line vanish, and the top layer goes before the Fn
    // layer although the file has them the other way round. fmt() expects CRLF ends even for this
    // LF input.
    QTest::newRow("mixed case, LF ends, junk")
        << Content({"FN [MUTE]>[F1]", "# a note", "", "[Caps]>[Esc]   "}, "\n")
        << QStringList{"[caps]>[esc]", "fn [mute]>[F1]"};
    QTest::newRow("no final line end")
        << QByteArray("[caps]>[esc]\r\n{caps}>{a}") << QStringList{"[caps]>[esc]", "{caps}>{a}"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    static const char binary[] = "\x00\xff{caps}>{\x00}\r\n\x1b[caps]>[\xe4]\n";
    // The array starts with a zero byte, so its length cannot be found by looking for the end of a
    // string. sizeof gives it, less one for the closing zero of the literal.
    QTest::newRow("binary bytes") << QByteArray(binary, sizeof binary - 1) << QStringList{};
    QTest::newRow("unclosed brace") << Content({"{caps}>{a}{b"}) << QStringList{"{caps}>{a}"};
}

void TestToolLayout::fmt()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, written);
    const TRun run = Run({"fmt", "layout"}, file);
    QCOMPARE(run.ExitCode, 0);
    QCOMPARE(run.Out, Content(written));
}

void TestToolLayout::fmtSettles_data()
{
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("everything") << Content({"[tab]>[esc][t&h250][lctrl]", "{tab}>{-lshft}{a}{ }{+lshft}",
                                            "[caps]>[esc]", "{rctrl}{caps}>{s0}{x0}{d002}{dran}{ }",
                                            "fn [mute]>[a][t&h9][b]", "fn {ins}>{-lwin}{-rwin}{e}"});
    QTest::newRow("held delay") << Content({"{caps}>{-lshft}{d100}{ }{+lshft}"});
    QTest::newRow("hold marker while held") << Content({"{caps}>{lshft}{-lctrl}{ }{+lctrl}"});
}

void TestToolLayout::fmtSettles()
{
    // Formatting the output again changes nothing.
    QFETCH(QByteArray, file);
    const TRun first = Run({"fmt", "layout"}, file);
    QCOMPARE(first.ExitCode, 0);
    const TRun second = Run({"fmt", "layout"}, first.Out);
    const TRun third = Run({"fmt", "layout"}, second.Out);
    // The second and third outputs are compared, not the first and second, so the second pass may
    // still change the text as long as the third agrees with it.
    QCOMPARE(third.Out, second.Out);
}

void TestToolLayout::fmtKeyboardLayout()
{
    // Items move to the German keys on reading and back to their US positions on writing.
    const QByteArray file = Content({"{caps}>{z}{y}{colon}{-lshft}{hyph}{+lshft}", "[z]>[y]"});
    const TRun written = Run({"--keyboard-layout", "00000407", "fmt", "layout"}, file);
    QCOMPARE(written.ExitCode, 0);
    QCOMPARE(written.Out, file);
    const TRun shown = Run({"--keyboard-layout", "00000407", "show"}, file);
    QVERIFY2(QString::fromUtf8(shown.Out).contains(QStringLiteral("macro 1  yz\u00f6?")),
             shown.Out.constData());
}

void TestToolLayout::check_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("expected");

    // The a with Ctrl held counts as 3 units. The totals in these rows fit one unit for a key and
    // two more for each modifier held on it.
    QTest::newRow("clean")
        << Content({"[caps]>[esc]", "{caps}>{-lctrl}{a}{+lctrl}", "[tab]>[a][t&h1][b]", ""}) << 0
        << QStringList{"macros: 1 of 100", "macro size: 3 of 7200 units", "tap-and-hold actions: 1 of 10"};
    QTest::newRow("skipped lines and tokens")
        << Content({"[caps]>[esc]", "[caps]>[nosuchkey]", "hello", "{caps}>{a}{b", "fn [F1]>[a]"}) << 1
        << QStringList{"line 2: unknown token \"nosuchkey\"", "line 3: skipped: no \">\" in the line",
                       "line 4: \"{\" without \"}\": the rest of the side is dropped",
                       "line 5: \"f1\" is not a key of the Fn layer"};
    QStringList macros;
    const QStringList keys{"esc",  "F1",  "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11",
                           "F12",  "tab", "q",  "w",  "e",  "r",  "t",  "y",  "u",  "i",  "o",   "p",
                           "caps", "a",   "s",  "d",  "f",  "g",  "h",  "j",  "k",  "l"};
    // The 34 keys are used with no co-trigger, then left Ctrl, then right Ctrl, so no trigger
    // repeats: i = 34 gives {lctrl}{esc}, and the last one, i = 100, gives {rctrl}{k}.
    for (int i = 0; i < 101; ++i) {
        const QString coTrigger = i / 34 == 0 ? QString() : i / 34 == 1 ? "{lctrl}" : "{rctrl}";
        macros << coTrigger + "{" + keys[i % 34] + "}>{a}";
    }
    QTest::newRow("101 macros") << Content(macros) << 1
                                << QStringList{"macros: 101 of 100",
                                               "  Please delete 1 macros before proceeding. Each layout can "
                                               "accommodate a maximum of 100 macros."};
    QStringList tapHolds;
    for (int i = 0; i < 11; ++i)
        tapHolds << "[" + keys[i] + "]>[a][t&h1][b]";
    QTest::newRow("11 tap-and-hold actions")
        << Content(tapHolds) << 1
        << QStringList{"tap-and-hold actions: 11 of 10", "  over the limit: remove 1 tap-and-hold actions"};
    // Without the last macro the count is exactly at the limit, which still passes.
    QTest::newRow("100 macros") << Content(macros.mid(0, 100)) << 0 << QStringList{"macros: 100 of 100"};
    QTest::newRow("10 tap-and-hold actions")
        << Content(tapHolds.mid(0, 10)) << 0 << QStringList{"tap-and-hold actions: 10 of 10"};
    // 24 macros of 300 keys give 24 * 300 = 7200 units, with each macro at its own limit of 300.
    // caps is keys[24], so it is still free as the trigger of the extra macro that makes 7201.
    QStringList full;
    for (int i = 0; i < 24; ++i)
        full << "{" + keys[i] + "}>" + QString("{a}").repeated(300);
    QTest::newRow("7,200 units") << Content(full) << 0 << QStringList{"macro size: 7200 of 7200 units"};
    QTest::newRow("7,201 units") << Content(full + QStringList{"{caps}>{a}"}) << 1
                                 << QStringList{"macro size: 7201 of 7200 units",
                                                "  over the limit: delete an unused macro from this layout"};
    // Both modifiers stay held for all 61 keys, so each key counts 1 + 2 + 2 = 5 units and the
    // macro 61 * 5 = 305. With 60 keys it would be exactly 300.
    QString big = "{caps}>{-lctrl}{-lalt}";
    for (int i = 0; i < 61; ++i)
        big += "{a}";
    QTest::newRow("one macro over 300 units")
        << Content({big}) << 1
        << QStringList{"Top layer, Caps Lock, macro 1: 305 units, more than the 300 of one macro"};
}

void TestToolLayout::check()
{
    QFETCH(QByteArray, file);
    QFETCH(int, exitCode);
    QFETCH(QStringList, expected);
    const TRun run = Run({"check"}, file);
    QCOMPARE(run.ExitCode, exitCode);
    const QStringList lines = QString::fromLatin1(run.Out).split('\n');
    QVERIFY2(lines.first().endsWith(": layout file"), run.Out.constData());
    // Only the presence of these lines is checked, not their order or what else is printed, so a
    // row can list just the lines it is about.
    for (const QString& line : expected)
        QVERIFY2(lines.contains(line), qPrintable(line + "\n---\n" + QString::fromLatin1(run.Out)));
    // Exit code 0 must also mean that no finding is tied to a line of the file.
    if (exitCode == 0) {
        for (const QString& line : lines)
            QVERIFY2(!line.startsWith("line "), qPrintable(line));
    }
}

void TestToolLayout::show()
{
    const TRun run =
        Run({"show"}, Content({"[caps]>[esc][t&h250][lctrl]", "[caps]>[tab]",
                               "{lctrl}{caps}>{s5}{x2}{-lshft}{a}{+lshft}{d100}{b}",
                               "{caps}>{s0}{x0}{-lctrl}{-lalt}{del}{+lctrl}{+lalt}", "fn [mute]>[F1]"}));
    QCOMPARE(run.ExitCode, 0);
    const QString out = QString::fromLatin1(run.Out);
    // The whole output is compared in order. The remap of caps is still listed beside the
    // tap-and-hold action, with a note that it is not saved. {s0} and {x0} show as global speed
    // and repeat. The empty last entry is what split leaves after the final line end.
    const QStringList expected{
        "Top layer",
        "  Caps Lock  tap-and-hold  Esc / Left Ctrl / 250 ms",
        "  Caps Lock  remap         Tab  (not saved: the tap-and-hold action takes its place)",
        "  Caps Lock  macro 1       A{d100}b   (co-trigger Left Ctrl, speed 5, multiplay 2)",
        "  Caps Lock  macro 2       {lctrl+lalt+del}   (speed global, repeat)",
        "Fn layer",
        "  mute  remap  F1",
        ""};
    QCOMPARE(out.split('\n'), expected);
}

QTEST_GUILESS_MAIN(TestToolLayout)
#include "test_tool_layout.moc"
