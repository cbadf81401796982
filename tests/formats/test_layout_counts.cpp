// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/u_base_key_service.h"

#include <QTest>

using namespace quillmap;

namespace {

// Top-layer keys that take macros; each carries up to three, told apart by their co-triggers.
const QStringList TriggerKeys{"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
                              "q",  "w",  "e",  "r",  "t",  "y",  "u",  "i",  "o",  "p",   "a",   "s",
                              "d",  "f",  "g",  "h",  "j",  "k",  "l",  "z",  "x",  "c"};
const QStringList CoTriggers{"lshft", "rshft", "lctrl"};

// count macros of units "{a}" each.
QStringList Macros(int count, int units)
{
    QStringList lines;
    // The remainder picks the co-trigger and the quotient the key: i = 4 gives "{rshft}{F2}>".
    // With 34 keys and 3 co-triggers, count may be 102 at most.
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("{%1}{%2}>").arg(CoTriggers[i % 3], TriggerKeys[i / 3]) +
                     QStringLiteral("{a}").repeated(units);
    return lines;
}

// Gives one action to each key, so count must not exceed the number of trigger keys.
QStringList TapHolds(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("[%1]>[esc][t&h200][lctrl]").arg(TriggerKeys[i]);
    return lines;
}

} // namespace

class TestLayoutCounts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { FService.LoadKeyCatalogue(); }
    void init() { FService.LoadDefaultLayers(0); }

    void countsAndCapacity_data();
    void countsAndCapacity();

private:
    TBaseKeyService FService;
};

void TestLayoutCounts::countsAndCapacity_data()
{
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<int>("remaps");
    QTest::addColumn<int>("tapHolds");
    QTest::addColumn<int>("macros");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("tooManyTapHolds");
    QTest::addColumn<QString>("title"); // of the message saving shows; empty: it saves
    QTest::addColumn<QString>("text");

    // An empty title and text stand for a layout that can be saved.
    const QString fits;
    QTest::newRow("empty layout") << QStringList{} << 0 << 0 << 0 << 0 << false << fits << fits;
    // Caps has both a remap and a tap-and-hold action and counts as the latter alone. The two
    // remaps are those of esc and of the Fn layer's mute.
    QTest::newRow("remaps of both layers, a tap-and-hold action in place of a remap")
        << QStringList{"[caps]>[esc][t&h250][lctrl]", "[caps]>[tab]", "[esc]>[tab]", "fn [mute]>[F1]"} << 2
        << 1 << 0 << 0 << false << fits << fits;
    QTest::newRow("100 macros") << Macros(100, 1) << 0 << 0 << 100 << 100 << false << fits << fits;
    QTest::newRow("101 macros") << Macros(101, 1) << 0 << 0 << 101 << 101 << false << "Macro Capacity Reached"
                                << "Please delete 1 macros before proceeding. Each layout can accommodate a "
                                   "maximum of 100 macros.";
    // 24 macros of 300 units make exactly 7200, which still fits.
    QTest::newRow("7,200 units") << Macros(24, 300) << 0 << 0 << 24 << 7200 << false << fits << fits;
    // Macros(24, 300) uses F1 to F8, so c is free to carry the one unit that goes over the limit.
    QTest::newRow("7,201 units")
        << Macros(24, 300) + QStringList{"{c}>{a}"} << 0 << 0 << 25 << 7201 << false << "Macro Limit Reached"
        << "You have reached the macro limit for Profile 4. To proceed, please delete an "
           "unused macro from this layout or create a new layout.";
    // 102 macros of 72 units make 7344, so both limits are broken. The message is about the count
    // and asks for 102 - 100 = 2 deletions.
    QTest::newRow("over both: the count first")
        << Macros(102, 72) << 0 << 0 << 102 << 7344 << false << "Macro Capacity Reached"
        << "Please delete 2 macros before proceeding. Each layout can accommodate a maximum of 100 macros.";
    QTest::newRow("10 tap-and-hold actions") << TapHolds(10) << 0 << 10 << 0 << 0 << false << fits << fits;
    // Saving does not refuse them; the reader and the tool tell.
    QTest::newRow("11 tap-and-hold actions") << TapHolds(11) << 0 << 11 << 0 << 0 << true << fits << fits;
}

// Checks the same layout three ways: the fields of CountLayout, the flags derived from them, and
// the separate counting methods, which must agree with the fields.
void TestLayoutCounts::countsAndCapacity()
{
    QFETCH(QStringList, layout);
    QFETCH(int, remaps);
    QFETCH(int, tapHolds);
    QFETCH(int, macros);
    QFETCH(int, size);
    QFETCH(bool, tooManyTapHolds);
    QFETCH(QString, title);
    QFETCH(QString, text);

    FService.ParseLayout(layout);
    const TLayoutCounts counts = FService.CountLayout();
    QCOMPARE(counts.Remaps, remaps);
    QCOMPARE(counts.TapHolds, tapHolds);
    QCOMPARE(counts.Macros, macros);
    QCOMPARE(counts.MacroSize, size);
    // The limits themselves are allowed: 100 macros and 7200 units pass, and the flags turn true
    // one above.
    QCOMPARE(counts.TooManyMacros(), macros > 100);
    QCOMPARE(counts.MacrosTooLarge(), size > 7200);
    QCOMPARE(counts.TooManyTapHolds(), tooManyTapHolds);
    QCOMPARE(FService.LayoutMacroCount(), macros);
    QCOMPARE(FService.LayoutMacroSize(), size);
    QCOMPARE(FService.TapHoldCount(), tapHolds);

    // The second argument is the profile number that appears in the text, here "Profile 4". The
    // message is worked out from the counts alone, without a service object.
    const TUserMessage message = TBaseKeyService::CapacityMessage(counts, 4);
    QCOMPARE(message.Title, title);
    QCOMPARE(message.Text, text);
}

QTEST_GUILESS_MAIN(TestLayoutCounts)
#include "test_layout_counts.moc"
