// SPDX-License-Identifier: GPL-3.0-or-later
// quillmap-tool diff taken both ways round: the same facts, sides swapped.
#include "tool_runner.h"

#include <QTemporaryDir>
#include <QTest>

using quillmap::testing::FileContent;
using quillmap::testing::RunTool;
using quillmap::testing::TToolRun;

// Writes two small configuration files and runs the tool's diff on them twice, as a against b and
// then as b against a. Each data row holds the lines of both files and the complete expected
// output for each direction, so a missing, extra or reordered line fails the test. Both runs must
// exit with 1, the code for files that differ.
class TestToolDiff : public QObject {
    Q_OBJECT

private slots:
    void eitherWayRound_data()
    {
        QTest::addColumn<QStringList>("a");
        QTest::addColumn<QStringList>("b");
        QTest::addColumn<QString>("forth");
        QTest::addColumn<QString>("back");
        const QString arrow = QStringLiteral(" \u2192 ");
        // File a names no effect for the top layer, only a key colour, and is reported as effect
        // Marlowind. The Fn layer has speed 3 on both sides, so no Fn speed line appears. The
        // summary counts the colours of Esc and Tab as 2 and leaves out speed and direction.
        QTest::newRow("key colours go with their effect")
            << QStringList{"[esc]>[255][0][0]", "fn [breathe]>[spd3]", "fn [tab]>[0][0][255]"}
            << QStringList{"[wave]>[spd5][dirleft]", "fn [spectrum]>[spd3]"}
            << "Top layer: effect Marlowind" + arrow + "Wave\nTop layer: speed (none)" + arrow +
                   "5\nTop layer: direction (none)" + arrow + "left\nTop layer, Esc: key colour #FF0000" +
                   arrow + "(none)\nFn layer: effect Breathe" + arrow +
                   "Spectrum\nFn layer, Tab: key colour #0000FF" + arrow +
                   "(none)\nSummary: effect Marlowind" + arrow + "Wave, Fn effect Breathe" + arrow +
                   "Spectrum, 2 key colours changed\n"
            << "Top layer: effect Wave" + arrow + "Marlowind\nTop layer: speed 5" + arrow +
                   "(none)\nTop layer: direction left" + arrow + "(none)\nTop layer, Esc: key colour (none)" +
                   arrow + "#FF0000\nFn layer: effect Spectrum" + arrow +
                   "Breathe\nFn layer, Tab: key colour (none)" + arrow + "#0000FF\nSummary: effect Wave" +
                   arrow + "Marlowind, Fn effect Spectrum" + arrow + "Breathe, 2 key colours changed\n";
        // Only the macro count changes its word with the direction, from added to removed. The
        // remap counts as 1 key remapped both ways, whether it appears or disappears.
        QTest::newRow("macro added against macro removed")
            << QStringList{"fn [F7]>[prnt]"} << QStringList{"{F12}>{a}"}
            << "Top layer, F12: macro 1 (none)" + arrow +
                   "a (speed global, repeat)\nFn layer, F7: remap Print Scrn" + arrow +
                   "(none)\nSummary: 1 key remapped, 1 macro added\n"
            << "Top layer, F12: macro 1 a (speed global, repeat)" + arrow +
                   "(none)\nFn layer, F7: remap (none)" + arrow +
                   "Print Scrn\nSummary: 1 key remapped, 1 macro removed\n";
    }
    void eitherWayRound()
    {
        QFETCH(QStringList, a);
        QFETCH(QStringList, b);
        QFETCH(QString, forth);
        QFETCH(QString, back);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pathA = dir.filePath(QStringLiteral("a.txt"));
        const QString pathB = dir.filePath(QStringLiteral("b.txt"));
        // The file is closed at the end of each pass, so its bytes are on disk before the tool
        // reads it.
        for (const auto& [path, lines] : {std::pair{pathA, a}, std::pair{pathB, b}}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(FileContent(lines));
        }
        const TToolRun ab = RunTool({"diff", pathA, pathB});
        const TToolRun ba = RunTool({"diff", pathB, pathA});
        QCOMPARE(ab.ExitCode, 1);
        QCOMPARE(ba.ExitCode, 1);
        QCOMPARE(QString::fromUtf8(ab.Out), forth);
        QCOMPARE(QString::fromUtf8(ba.Out), back);
    }
};

QTEST_GUILESS_MAIN(TestToolDiff)
#include "test_tool_diff.moc"
