// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/u_profile_diff.h"

#include <QTest>

using namespace quillmap;

namespace {

// Files are given with "|" between lines.
QStringList Lines(const char* text)
{
    // Empty parts are kept, so an empty text becomes a list with one blank line, not an empty
    // list.
    return QString::fromLatin1(text).split(u'|');
}

// Builds the tail of an expected line: the old side, the arrow, the new side, with nothing else
// between them. Both sides are read as Latin-1, so only the arrow may lie outside it.
QString A(const char* before, const char* after)
{
    return QString::fromLatin1(before) + QString::fromUtf16(DiffArrow) + QString::fromLatin1(after);
}

// Each change as a line with its sides swapped, sorted: what the difference the other way round
// must say.
QStringList SwappedLines(const TProfileDiff& diff)
{
    QStringList lines;
    for (const TProfileChange& change : diff.Changes) {
        const QString arrow = QString::fromUtf16(DiffArrow);
        const QString sides = change.Before + arrow + change.After;
        // A change without sides has nothing to swap, so its text must read the same in both
        // directions.
        if (change.Before.isEmpty() && change.After.isEmpty()) {
            lines << change.Text;
            continue;
        }
        // Swapping relies on the text ending in exactly Before, arrow, After. If it does not, the
        // odd text is returned as the only line, so the comparison fails and shows it.
        if (!change.Text.endsWith(sides))
            return {QStringLiteral("sides not at the end of: ") + change.Text};
        // Cuts the sides off and puts them back in the other order: a text ending in 5, arrow, 7
        // keeps its start, such as "Top layer: speed ", and then ends in 7, arrow, 5.
        lines << change.Text.chopped(sides.size()) + change.After + arrow + change.Before;
    }
    lines.sort();
    return lines;
}

// Sorted like SwappedLines, because the two directions may list the same changes in a different
// order.
QStringList SortedLines(const TProfileDiff& diff)
{
    QStringList lines = diff.Lines();
    lines.sort();
    return lines;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot it is named after, which then runs once per row. The small profile files are written
// inline, with "|" between their lines.
class TestProfileDiff : public QObject {
    Q_OBJECT

private slots:
    void sameMeaningIsNoDifference_data()
    {
        QTest::addColumn<bool>("lighting");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("layout case and order") << false << "[caps]>[esc]|fn [F7]>[prnt]|{F12}>{a}{b}"
                                               << "FN [f7]>[PRNT]|{f12}>{A}{B}|[CAPS]>[ESC]";
        // The second text splits into a blank line, the remap with three trailing spaces and
        // another blank line; none of these may count as a change.
        QTest::newRow("layout trailing blanks and empty lines") << false << "[caps]>[esc]"
                                                                << "|[caps]>[esc]   |";
        // A key mapped to itself does what it does without a remap, so the line must equal an
        // empty file.
        QTest::newRow("remap onto itself") << false << "[caps]>[caps]"
                                           << "";
        QTest::newRow("lighting order and case")
            << true << "[breathe]>[spd4]|[caps]>[255][120][0]|[ent]>[0][200][120]"
            << "[BREATHE]>[SPD4]|[ent]>[0][200][120]|[Caps]>[255][120][0]";
        QTest::newRow("lighting case and blanks") << true << "[wave]>[spd5][dirleft]"
                                                  << "[Wave]>[SPD5][DIRLEFT]  |";
    }
    void sameMeaningIsNoDifference()
    {
        QFETCH(bool, lighting);
        QFETCH(QString, a);
        QFETCH(QString, b);
        const QStringList x = a.split(u'|');
        const QStringList y = b.split(u'|');
        const TProfileDiff diff = lighting ? DiffLightingText(x, y) : DiffLayoutText(x, y);
        // Both outputs are checked, since an empty list of lines has its own wording in the
        // summary.
        QCOMPARE(diff.Lines(), QStringList());
        QCOMPARE(diff.Summary(), QStringLiteral("no changes"));
    }

    void layoutChanges_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("summary");
        QTest::newRow("remap added") << ""
                                     << "[caps]>[esc]"
                                     << QStringList{"Top layer, Caps Lock: remap " + A("(none)", "Esc")}
                                     << "1 key remapped";
        QTest::newRow("remap changed on Fn layer")
            << "fn [F7]>[prnt]"
            << "fn [F7]>[esc]" << QStringList{"Fn layer, F7: remap " + A("Print Scrn", "Esc")}
            << "1 key remapped";
        // The Left Win remap is the same in both files and must not show up in the lines or the
        // count.
        QTest::newRow("remap removed")
            << "[caps]>[esc]|[lwin]>[menu]"
            << "[lwin]>[menu]" << QStringList{"Top layer, Caps Lock: remap " + A("Esc", "(none)")}
            << "1 key remapped";
        // Only the delay differs, yet the whole action is printed on both sides, and it counts as
        // one change.
        QTest::newRow("tap-and-hold delay")
            << "[caps]>[a][t&h200][lctrl]"
            << "[caps]>[a][t&h250][lctrl]"
            << QStringList{"Top layer, Caps Lock: tap-and-hold " +
                           A("tap A, hold Left Ctrl, 200 ms", "tap A, hold Left Ctrl, 250 ms")}
            << "1 tap-and-hold action changed";
        // A macro without speed or repeat tokens is described as "speed global, repeat"; the next
        // row shows {s3}{x1} turning into "speed 3, multiplay 1".
        QTest::newRow("macro added") << ""
                                     << "{F12}>{a}{b}"
                                     << QStringList{"Top layer, F12: macro 1 " +
                                                    A("(none)", "ab (speed global, repeat)")}
                                     << "1 macro added";
        QTest::newRow("macro speed and repeats")
            << "{F12}>{a}"
            << "{F12}>{s3}{x1}{a}"
            << QStringList{"Top layer, F12: macro 1 " +
                           A("a (speed global, repeat)", "a (speed 3, multiplay 1)")}
            << "1 macro changed";
        // A new co-trigger is a change to macro 1 of F12, not one macro removed and another added.
        QTest::newRow("macro co-trigger")
            << "{F12}>{a}"
            << "{lctrl}{F12}>{a}"
            << QStringList{"Top layer, F12: macro 1 " +
                           A("a (speed global, repeat)", "a (co-trigger Left Ctrl, speed global, repeat)")}
            << "1 macro changed";
        QTest::newRow("macro removed on Fn layer")
            << "fn {F12}>{a}"
            << "" << QStringList{"Fn layer, F12: macro 1 " + A("a (speed global, repeat)", "(none)")}
            << "1 macro removed";
        // Caps Lock changes and Left Win is new, which makes two remaps, and F1 and F2 each gain a
        // macro. The empty list of lines tells layoutChanges to check the summary alone.
        QTest::newRow("several") << "[caps]>[esc]"
                                 << "[caps]>[tab]|[lwin]>[menu]|{F1}>{a}|{F2}>{b}" << QStringList()
                                 << "2 keys remapped, 2 macros added";
    }
    void layoutChanges()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QStringList, lines);
        QFETCH(QString, summary);
        const TProfileDiff diff = DiffLayoutText(a.split(u'|'), b.split(u'|'));
        if (!lines.isEmpty())
            QCOMPARE(diff.Lines(), lines);
        QCOMPARE(diff.Summary(), summary);
        // Every layout change belongs to a key, so a negative position is an error even in the row
        // that skips the lines.
        for (const TProfileChange& change : diff.Changes)
            QVERIFY(change.Position >= 0);
    }

    void lightingChanges_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("summary");
        // The speed is 5 on both sides and is left out. The lost direction gets a line of its own,
        // but the summary names only the effect change; settings are counted there when the effect
        // stays, as in the next row.
        QTest::newRow("effect") << "[wave]>[spd5][dirleft]"
                                << "[breathe]>[spd5]"
                                << QStringList{"Top layer: effect " + A("Wave", "Breathe"),
                                               "Top layer: direction " + A("left", "(none)")}
                                << "effect Wave " + QString(QChar(0x2192)) + " Breathe";
        QTest::newRow("speed and direction")
            << "[wave]>[spd5][dirleft]"
            << "[wave]>[spd7][dirup]"
            << QStringList{"Top layer: speed " + A("5", "7"), "Top layer: direction " + A("left", "up")}
            << "2 lighting settings changed";
        // Decimal colour parts come out as two hex digits each: 30, 154, 214 gives 1E, 9A, D6, and
        // a blue of 16 gives 10. The [mono] line carries the base colour.
        QTest::newRow("colours on Fn layer")
            << "fn [reactive]>[30][154][214][spd7]|fn [mono]>[0][0][0]"
            << "fn [reactive]>[255][0][0][spd7]|fn [mono]>[0][0][16]"
            << QStringList{"Fn layer: colour " + A("#1E9AD6", "#FF0000"),
                           "Fn layer: base colour " + A("#000000", "#000010")}
            << "2 lighting settings changed";
        // A changed, a removed and an added key colour count one each. The lines are compared
        // unsorted, so their order is part of what is expected.
        QTest::newRow("key colours") << "[esc]>[255][0][0]|[w]>[1][2][3]"
                                     << "[esc]>[0][255][0]|[a]>[1][2][3]"
                                     << QStringList{"Top layer, Esc: key colour " + A("#FF0000", "#00FF00"),
                                                    "Top layer, W: key colour " + A("#010203", "(none)"),
                                                    "Top layer, A: key colour " + A("(none)", "#010203")}
                                     << "3 key colours changed";
        QTest::newRow("effect on Fn layer")
            << "fn [spectrum]>[spd3]"
            << "fn [pulse]>[spd3]" << QStringList{"Fn layer: effect " + A("Spectrum", "Pulse")}
            << "Fn effect Spectrum " + QString(QChar(0x2192)) + " Pulse";
    }
    void lightingChanges()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QStringList, lines);
        QFETCH(QString, summary);
        const TProfileDiff diff = DiffLightingText(a.split(u'|'), b.split(u'|'));
        // Unlike layoutChanges, this compares the lines in every row, so an empty list here would
        // mean that no change is expected.
        QCOMPARE(diff.Lines(), lines);
        QCOMPARE(diff.Summary(), summary);
    }

    // Every kind of change on both layers; each row is compared both ways round.
    void sameFactsEitherWayRound_data()
    {
        QTest::addColumn<bool>("lighting");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        // The number of entries expected in Changes, which the test checks on the first direction
        // only; the reverse follows from comparing the sorted lines.
        QTest::addColumn<int>("facts");
        QTest::newRow("remap added") << false << ""
                                     << "[caps]>[esc]" << 1;
        QTest::newRow("remap changed on Fn layer") << false << "fn [F7]>[prnt]"
                                                   << "fn [F7]>[esc]" << 1;
        QTest::newRow("tap-and-hold added") << false << ""
                                            << "[caps]>[a][t&h200][lctrl]" << 1;
        // Two facts on one key: the remap goes and the tap-and-hold action comes.
        QTest::newRow("tap-and-hold in place of a remap") << false << "[caps]>[esc]"
                                                          << "[caps]>[a][t&h200][lctrl]" << 2;
        QTest::newRow("tap-and-hold changed on Fn layer") << false << "fn [F7]>[a][t&h200][lctrl]"
                                                          << "fn [F7]>[b][t&h300][lctrl]" << 1;
        // The macro {a} stays as it was, so only the two macros with co-triggers count.
        QTest::newRow("macros added in slots 2 and 3") << false << "{F12}>{a}"
                                                       << "{F12}>{a}|{lctrl}{F12}>{b}|{ralt}{F12}>{c}" << 2;
        QTest::newRow("macros changed and removed on Fn layer") << false << "fn {F12}>{a}|fn {lctrl}{F12}>{b}"
                                                                << "fn {F12}>{s3}{x2}{a}" << 2;
        // Caps Lock gets another remap (1), F7 on the Fn layer swaps its remap for a tap-and-hold
        // (2), F1 loses its macro and Left Win its tap-and-hold (2), and F2 and F12 on the Fn
        // layer gain macros (2), which makes 7.
        QTest::newRow("layout, everything at once")
            << false << "[caps]>[esc]|fn [F7]>[prnt]|{F1}>{a}|[lwin]>[a][t&h200][lctrl]"
            << "[caps]>[tab]|{F2}>{b}|fn {F12}>{c}|fn [F7]>[a][t&h250][lctrl]" << 7;
        QTest::newRow("speed and direction") << true << "[wave]>[spd5][dirleft]"
                                             << "[wave]>[spd7][dirup]" << 2;
        QTest::newRow("colours on Fn layer")
            << true << "fn [reactive]>[30][154][214][spd7]|fn [mono]>[0][0][0]"
            << "fn [reactive]>[255][0][0][spd7]|fn [mono]>[0][0][16]" << 2;
        // The effect, its colour, the base colour and the direction differ, which makes 4; the
        // speed is 7 on both sides.
        QTest::newRow("effect with settings of its own")
            << true << "[reactive]>[255][0][0][spd7]|[mono]>[0][0][255]"
            << "[wave]>[spd7][dirleft]" << 4;
        QTest::newRow("effect on Fn layer")
            << true << "fn [spectrum]>[spd3]"
            << "fn [rebound]>[0][0][255][spd3][dirup]|fn [mono]>[1][1][1]" << 4;
        QTest::newRow("key colours added, changed and removed") << true << "[esc]>[255][0][0]|[w]>[1][2][3]"
                                                                << "[esc]>[0][255][0]|[a]>[1][2][3]" << 3;
        QTest::newRow("key colours on Fn layer") << true << "fn [breathe]>[spd3]|fn [esc]>[255][0][0]"
                                                 << "fn [breathe]>[spd3]|fn [tab]>[255][0][0]" << 2;
        QTest::newRow("key colours go with their effect") << true << "[esc]>[255][0][0]|[w]>[1][2][3]"
                                                          << "[wave]>[spd5][dirleft]" << 5;
        // The effect change and the lost Esc colour make 2, as the speed stays at 3.
        QTest::newRow("Fn key colours go with their effect")
            << true << "fn [breathe]>[spd3]|fn [esc]>[255][0][0]"
            << "fn [spectrum]>[spd3]" << 2;
        QTest::newRow("key colours on both layers")
            << true << "[breathe]>[spd3]|[esc]>[255][0][0]|fn [esc]>[0][0][255]"
            << "[esc]>[255][0][0]|fn [mono]>[0][0][0]" << 5;
    }
    void sameFactsEitherWayRound()
    {
        QFETCH(bool, lighting);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, facts);
        const QStringList x = a.split(u'|');
        const QStringList y = b.split(u'|');
        const TProfileDiff forth = lighting ? DiffLightingText(x, y) : DiffLayoutText(x, y);
        const TProfileDiff back = lighting ? DiffLightingText(y, x) : DiffLayoutText(y, x);
        QCOMPARE(forth.Changes.size(), facts);
        // The reverse difference must tell the same facts with old and new exchanged; the counters
        // below are held to the same rule.
        QCOMPARE(SortedLines(back), SwappedLines(forth));
        QCOMPARE(back.Remaps, forth.Remaps);
        QCOMPARE(back.TapHolds, forth.TapHolds);
        // Added and removed trade places when the files are swapped, while the other counters must
        // stay equal.
        QCOMPARE(back.MacrosAdded, forth.MacrosRemoved);
        QCOMPARE(back.MacrosRemoved, forth.MacrosAdded);
        QCOMPARE(back.MacrosChanged, forth.MacrosChanged);
        QCOMPARE(back.KeyColours, forth.KeyColours);
        QCOMPARE(back.LightingSettings, forth.LightingSettings);
        // Only the number of effect changes is compared, because an effect change is reported as
        // old to new and so reads differently in reverse.
        QCOMPARE(back.Effects.size(), forth.Effects.size());
    }

    void bothFilesInOneSummary()
    {
        TProfileDiff diff = DiffLayoutText(Lines("[caps]>[esc]"), Lines("[caps]>[tab]|{F1}>{a}"));
        // Append adds the lighting difference to the layout one in place. The summary then puts
        // the layout part first, with commas inside a part and a semicolon between the two.
        diff.Append(DiffLightingText(Lines("[wave]>[spd5][dirleft]"), Lines("[breathe]>[spd5]")));
        QCOMPARE(diff.Summary(),
                 "1 key remapped, 1 macro added; effect Wave " + QString(QChar(0x2192)) + " Breathe");
    }
};

// The tests need no window system, so this main creates only a core application. The .moc include
// has to come after the class, because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_GUILESS_MAIN(TestProfileDiff)
#include "test_profile_diff.moc"
