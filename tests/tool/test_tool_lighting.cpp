// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/top_layer_tokens.h"
#include "tool_runner.h"

#include <QTest>

using quillmap::testing::TopLayerTokens;

namespace {

// Every top key with colour, except the listed ones.
QStringList AllKeys(const QString& colour, const QString& exceptToken = QString(),
                    const QString& exceptColour = QString())
{
    // The lines follow the order of TopLayerTokens, which matters because fmt() compares the
    // output byte for byte. An exceptToken that is not in that table leaves every line with
    // colour.
    QStringList lines;
    for (const QString& token : TopLayerTokens)
        lines.append("[" + token + "]>" + (token == exceptToken ? exceptColour : colour));
    return lines;
}

} // namespace

// Checks fmt, check and show on lighting files. fmt() compares one pass with a fixed result,
// fmtSettles() feeds the output back in to see that it stops changing, and check() wants the full
// list of findings. The runs share FRunner, so initTestCase tests that first.
class TestToolLighting : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void fmt_data();
    void fmt();
    void fmtSettles_data();
    void fmtSettles();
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

    quillmap::testing::TToolFileRunner FRunner{QStringLiteral("led")};
};

void TestToolLighting::initTestCase()
{
    QVERIFY(FRunner.IsValid());
}

void TestToolLighting::fmt_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("written");

    // The file has no base line, so a black one is added after the effect.
    QTest::newRow("effect line example") << Content({"[reactive]>[255][0][0][spd7]"})
                                         << QStringList{"[reactive]>[255][0][0][spd7]", "[mono]>[0][0][0]"};
    QTest::newRow("base line example alone is monochrome black")
        << Content({"[mono]>[0][0][0]"}) << QStringList{"[mono]>[0][0][0]"};
    QTest::newRow("per-key line example")
        << Content({"[esc]>[0][0][255]"}) << QStringList{"[esc]>[0][0][255]"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    // A blank first line makes the result empty: neither of the two well-formed lines after it is
    // written.
    QTest::newRow("blank first line")
        << Content({"", "[mono]>[255][0][0]", "[esc]>[0][0][255]"}) << QStringList{};
    QTest::newRow("monochrome red") << Content({"[mono]>[255][0][0]"}) << QStringList{"[mono]>[255][0][0]"};
    // One key with its own colour ends the short [mono] form: each top key gets its own line, red
    // for all but a.
    QTest::newRow("monochrome then A")
        << Content({"[mono]>[255][0][0]", "[a]>[0][0][255]"}) << AllKeys("[255][0][0]", "a", "[0][0][255]");
    // The missing direction is filled in as dirdown.
    QTest::newRow("wave without direction")
        << Content({"[wave]>[spd5]"}) << QStringList{"[wave]>[spd5][dirdown]"};
    // Rebound does not keep dirright; it is written as dirleft, while colour and speed stay.
    QTest::newRow("rebound to the right")
        << Content({"[rebound]>[0][255][0][spd3][dirright]"})
        << QStringList{"[rebound]>[0][255][0][spd3][dirleft]", "[mono]>[0][0][0]"};
    // Speed 0 here and speed 12 in the next row both come out as 5: the value is replaced, not
    // moved to the nearest end of a range.
    QTest::newRow("speed 0") << Content({"[breathe]>[spd0]"})
                             << QStringList{"[breathe]>[spd5]", "[mono]>[0][0][0]"};
    QTest::newRow("speed 12") << Content({"[breathe]>[spd12]"})
                              << QStringList{"[breathe]>[spd5]", "[mono]>[0][0][0]"};
    // Only the low byte of the colour value is kept: 300 - 256 = 44.
    QTest::newRow("red 300") << Content({"[reactive]>[300][0][0][spd5]"})
                             << QStringList{"[reactive]>[44][0][0][spd5]", "[mono]>[0][0][0]"};
    // Green is masked to one byte, so 256 does not spill into blue.
    QTest::newRow("green 256") << Content({"[reactive]>[0][256][0][spd5]"})
                               << QStringList{"[reactive]>[0][0][0][spd5]", "[mono]>[0][0][0]"};
    // A colour takes three values and only two are given. Both are dropped, and the line gets the
    // colour [0][255][0] and speed 5 instead.
    QTest::newRow("too few tokens") << Content({"[reactive]>[10][20]"})
                                    << QStringList{"[reactive]>[0][255][0][spd5]", "[mono]>[0][0][0]"};
    QTest::newRow("Fn key by F1") << Content({"fn [f1]>[0][0][255]"}) << QStringList{"fn [F1]>[0][0][255]"};
    // On the Fn layer mute and F1 mean the same key, and F1 is the token that gets written.
    QTest::newRow("Fn key by mute") << Content({"fn [mute]>[0][0][255]"})
                                    << QStringList{"fn [F1]>[0][0][255]"};
    QTest::newRow("breathe without key colours")
        << Content({"[breathe]>[spd5]"}) << QStringList{"[breathe]>[spd5]", "[mono]>[0][0][0]"};
    // The black [mono] line written in the row above is read back as a colour for each key, so the
    // output grows to one line per top key. Breathe therefore reaches its final text only on the
    // second pass.
    QTest::newRow("breathe filler read back") << Content({"[breathe]>[spd5]", "[mono]>[0][0][0]"})
                                              << QStringList{"[breathe]>[spd5]"} + AllKeys("[0][0][0]");
    QTest::newRow("pitch black") << Content({"[black]"}) << QStringList{"[black]"};
    // Each layer has its own effect and gets its own black base line, so neither replaces the
    // other.
    QTest::newRow("Fn reactive beside top reactive")
        << Content({"[reactive]>[255][0][0][spd7]", "fn [reactive]>[0][0][255][spd2]"})
        << QStringList{"[reactive]>[255][0][0][spd7]", "[mono]>[0][0][0]", "fn [reactive]>[0][0][255][spd2]",
                       "fn [mono]>[0][0][0]"};
    QTest::newRow("LF line ends") << Content({"[wave]>[spd2][dirup]", "fn [pulse]>[spd3]"}, "\n")
                                  << QStringList{"[wave]>[spd2][dirup]", "fn [pulse]>[spd3]"};
    QTest::newRow("no final line end") << QByteArray("[wave]>[spd2][dirup]\r\nfn [pulse]>[spd3]")
                                       << QStringList{"[wave]>[spd2][dirup]", "fn [pulse]>[spd3]"};
}

void TestToolLighting::fmt()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, written);

    const TRun run = Run({"fmt", "lighting"}, file);
    QCOMPARE(run.ExitCode, 0);
    QCOMPARE(run.Out, Content(written));
}

void TestToolLighting::fmtSettles_data()
{
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("breathe without key colours") << Content({"[breathe]>[spd5]"});
    QTest::newRow("Fn breathe without key colours") << Content({"fn [breathe]>[spd9]", "[spectrum]>[spd1]"});
    QTest::newRow("monochrome then A") << Content({"[mono]>[255][0][0]", "[a]>[0][0][255]"});
    QTest::newRow("Fn per-key") << Content(
        {"fn [mute]>[1][2][3]", "fn [ins]>[4][5][6]", "fn [esc]>[7][8][9]"});
    QTest::newRow("rebound down") << Content({"[rebound]>[1][2][3][spd2][dirdown]", "[mono]>[4][5][6]"});
    // The bytes include zeros, so the length is taken from a second copy of the literal, less its
    // closing zero. Both copies must be changed together.
    QTest::newRow("binary") << QByteArray("\0\xff[esc]>[\x80]\r\r\n\nfn [\0",
                                          sizeof("\0\xff[esc]>[\x80]\r\r\n\nfn [\0") - 1);
    QTest::newRow("unclosed brackets") << Content({"[loop]>[1[2[3[spd", "[mono]>[[[", "fn [a>[1]"});
}

void TestToolLighting::fmtSettles()
{
    QFETCH(QByteArray, file);

    const TRun first = Run({"fmt", "lighting"}, file);
    QCOMPARE(first.ExitCode, 0);
    // Each pass reads what the one before wrote. For [breathe]>[spd5] the first adds a black
    // [mono] line, the second turns it into one line per top key, and the third must repeat the
    // second.
    const TRun second = Run({"fmt", "lighting"}, first.Out);
    QCOMPARE(second.ExitCode, 0);
    const TRun third = Run({"fmt", "lighting"}, second.Out);
    QCOMPARE(third.ExitCode, 0);
    QCOMPARE(third.Out, second.Out);
}

void TestToolLighting::check_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("findings");

    QTest::newRow("clean") << Content(
                                  {"[reactive]>[255][0][0][spd7]", "[mono]>[0][0][0]", "fn [f1]>[0][0][255]"})
                           << 0 << QStringList{};
    QTest::newRow("unknown token") << Content({"[esc]>[1][0][0]", "[nosuchkey]>[0][0][1]"}) << 1
                                   << QStringList{
                                          "line 2: unknown key token [nosuchkey]: [nosuchkey]>[0][0][1]"};
    QTest::newRow("lines after a one-line effect")
        << Content({"[spectrum]>[spd2]", "[esc]>[1][0][0]", "fn [pulse]>[spd1]", "fn [a]>[1][2][3]"}) << 1
        << QStringList{"line 2: skipped: [esc]>[1][0][0]", "line 4: skipped: fn [a]>[1][2][3]"};
}

void TestToolLighting::check()
{
    QFETCH(QByteArray, file);
    QFETCH(int, exitCode);
    QFETCH(QStringList, findings);

    const TRun run = Run({"check"}, file);
    QCOMPARE(run.ExitCode, exitCode);
    QStringList lines = QString::fromLatin1(run.Out).split('\n', Qt::SkipEmptyParts);
    // removeFirst() needs at least one line. What remains must equal the findings exactly and in
    // order, so a file without findings prints a single line.
    QVERIFY(!lines.isEmpty());
    lines.removeFirst(); // what kind of file it is
    QCOMPARE(lines, findings);
}

void TestToolLighting::show()
{
    const TRun run =
        Run({"show"}, Content({"[rebound]>[255][0][0][spd7][dirup]", "[mono]>[0][0][255]",
                               "fn [breathe]>[spd3]", "fn [esc]>[0][0][255]", "fn [pause]>[1][2][3]"}));
    QCOMPARE(run.ExitCode, 0);
    // Beside rebound the [mono] line is shown as the base colour, not as an effect. On the Fn
    // layer the pause token is listed as Insert.
    const QStringList expected{"Top layer: Rebound", "  colour: [255][0][0]", "  base colour: [0][0][255]",
                               "  speed: 7",         "  direction: up",       "Fn layer: Breathe",
                               "  speed: 3",         "  Esc: [0][0][255]",    "  Insert: [1][2][3]"};
    QCOMPARE(QString::fromLatin1(run.Out).split('\n', Qt::SkipEmptyParts), expected);
}

QTEST_GUILESS_MAIN(TestToolLighting)
#include "test_tool_lighting.moc"
