#include "formats/u_profile_diff.h"

#include <QTest>

using namespace quillmap;

namespace {

// Files are given with "|" between lines.
QStringList Lines(const char* text)
{
    return QString::fromLatin1(text).split(u'|');
}

QString A(const char* before, const char* after)
{
    return QString::fromLatin1(before) + QString::fromUtf16(DiffArrow) + QString::fromLatin1(after);
}

} // namespace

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
        QTest::newRow("layout trailing blanks and empty lines") << false << "[caps]>[esc]"
                                                                << "|[caps]>[esc]   |";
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
        QTest::newRow("remap removed")
            << "[caps]>[esc]|[lwin]>[menu]"
            << "[lwin]>[menu]" << QStringList{"Top layer, Caps Lock: remap " + A("Esc", "(none)")}
            << "1 key remapped";
        QTest::newRow("tap-and-hold delay")
            << "[caps]>[a][t&h200][lctrl]"
            << "[caps]>[a][t&h250][lctrl]"
            << QStringList{"Top layer, Caps Lock: tap-and-hold " +
                           A("tap A, hold Left Ctrl, 200 ms", "tap A, hold Left Ctrl, 250 ms")}
            << "1 tap-and-hold action changed";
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
        for (const TProfileChange& change : diff.Changes)
            QVERIFY(change.Position >= 0);
    }

    void lightingChanges_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("summary");
        QTest::newRow("effect") << "[wave]>[spd5][dirleft]"
                                << "[breathe]>[spd5]"
                                << QStringList{"Top layer: effect " + A("Wave", "Breathe")}
                                << "effect Wave " + QString(QChar(0x2192)) + " Breathe";
        QTest::newRow("speed and direction")
            << "[wave]>[spd5][dirleft]"
            << "[wave]>[spd7][dirup]"
            << QStringList{"Top layer: speed " + A("5", "7"), "Top layer: direction " + A("left", "up")}
            << "2 lighting settings changed";
        QTest::newRow("colours on Fn layer")
            << "fn [reactive]>[30][154][214][spd7]|fn [mono]>[0][0][0]"
            << "fn [reactive]>[255][0][0][spd7]|fn [mono]>[0][0][16]"
            << QStringList{"Fn layer: colour " + A("#1E9AD6", "#FF0000"),
                           "Fn layer: base colour " + A("#000000", "#000010")}
            << "2 lighting settings changed";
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
        QCOMPARE(diff.Lines(), lines);
        QCOMPARE(diff.Summary(), summary);
    }

    void bothFilesInOneSummary()
    {
        TProfileDiff diff = DiffLayoutText(Lines("[caps]>[esc]"), Lines("[caps]>[tab]|{F1}>{a}"));
        diff.Append(DiffLightingText(Lines("[wave]>[spd5][dirleft]"), Lines("[breathe]>[spd5]")));
        QCOMPARE(diff.Summary(),
                 "1 key remapped, 1 macro added; effect Wave " + QString(QChar(0x2192)) + " Breathe");
    }
};

QTEST_GUILESS_MAIN(TestProfileDiff)
#include "test_profile_diff.moc"
