// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/u_base_key_service.h"

#include <QTest>

using namespace quillmap;

namespace {

// Checks macro handling in the key service: layout lines are parsed into macro slots of a key,
// inspected or edited there, and written back as lines. Further tests cover the helpers around
// that path: modifier states, size counting, duplicate trigger checks, cloning and the text shown
// for a macro. Data functions supply input and expected rows, and the test function of the same
// name without the suffix runs once per row. The tests share one service object, whose layers are
// reloaded before each run, and mostly work on the key with this code in layer 0.
constexpr int CapsCode = 20;

} // namespace

// Qt Test finds the private slots through the meta-object, so a new test must be declared there to
// run. A slot ending in _data is paired with its test by name alone and must keep that name when
// the test is renamed.
class TestMacro : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void readWrite_data();
    void readWrite();
    void itemFacts_data();
    void itemFacts();
    void slotSettings_data();
    void slotSettings();
    void emptyContentStillMarksMacros();
    void delaysKeptApart();

    void modifierTables_data();
    void modifierTables();
    void modifierCount_data();
    void modifierCount();
    void heldModifiers();
    void sizes();
    void perMacroLimitAt60DoubleModifiedItems();
    void checkMacroTriggers_data();
    void checkMacroTriggers();

    void itemOperations();
    void cloneAndSetMacro();

    void macroItemText_data();
    void macroItemText();
    void macroTextSpans();
    void macroItemAt_data();
    void macroItemAt();

private:
    // Looks the key up on each call, so a test gets the key of the layers loaded at that moment
    // and needs no pointer stored in the fixture.
    TKBKey* Caps() const { return FService.KeyInLayer(0, CapsCode); }
    // Returns a macro item owned by the caller, which can be handed on to TKeyList::Add. The token
    // has to name a catalogue key, and state is a comma-separated list of two-character modifier
    // abbreviations, such as "LC,LA".
    std::unique_ptr<TKey> Item(const QString& token, const QString& state) const;
    TBaseKeyService FService;
};

// Runs once before the first test. The catalogue stays loaded for the whole run, while the layers
// are renewed in init().
void TestMacro::initTestCase()
{
    FService.LoadKeyCatalogue();
}

// Runs before each test and before each data row, so macros left by one row cannot take up slots
// in the next. Held modifiers are cleared too, because a failed QCOMPARE returns at once and could
// leave keys pressed.
void TestMacro::init()
{
    FService.LoadDefaultLayers(0);
    FService.ClearHeldModifiers();
}

std::unique_ptr<TKey> TestMacro::Item(const QString& token, const QString& state) const
{
    // The state is set on a clone, so the catalogue's own key keeps its state for later lookups.
    std::unique_ptr<TKey> item = TKey::Clone(FService.CatalogueKeyByToken(token));
    item->ModifierState = state;
    return item;
}

// Each row gives input lines and the lines expected after one parse and build. The two differ
// where the reader drops or corrects something or the writer uses a fixed form; an empty expected
// list means that no macro was stored.
void TestMacro::readWrite_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("written");

    QTest::newRow("two taps") << QStringList{"{caps}>{a}{b}"} << QStringList{"{caps}>{a}{b}"};
    // A key has three macro slots, filled in line order, so {d} finds no free slot and is lost
    // while the first three stay.
    QTest::newRow("fourth macro dropped")
        << QStringList{"{caps}>{a}", "{caps}>{b}", "{caps}>{c}", "{caps}>{d}"}
        << QStringList{"{caps}>{a}", "{caps}>{b}", "{caps}>{c}"};
    // Speed is read only ahead of the first item. Here {a} comes first, so {s5} neither sets the
    // speed nor becomes an item.
    QTest::newRow("speed token after an item") << QStringList{"{caps}>{a}{s5}"} << QStringList{"{caps}>{a}"};
    QTest::newRow("speed out of range") << QStringList{"{caps}>{s12}{a}"} << QStringList{"{caps}>{s5}{a}"};
    // Speed 0 stands for the global speed and is written by leaving the token out, so the line
    // comes back without {s0}.
    QTest::newRow("global speed") << QStringList{"{caps}>{s0}{a}"} << QStringList{"{caps}>{a}"};
    QTest::newRow("multiplay out of range")
        << QStringList{"{caps}>{x12}{a}"} << QStringList{"{caps}>{x1}{a}"};
    // The writer puts speed before multiplay, whatever order the input had.
    QTest::newRow("speed and multiplay")
        << QStringList{"{caps}>{x3}{s7}{a}"} << QStringList{"{caps}>{s7}{x3}{a}"};
    QTest::newRow("long number does not overflow")
        << QStringList{"{caps}>{s99999999999999999999}{x4294967297}{a}"} << QStringList{"{caps}>{s5}{x1}{a}"};
    // Just three characters after the s are read: {s0007} gives "000", which is 0, so the 7 is not
    // seen and no speed token is written.
    QTest::newRow("speed from the characters 2 to 4")
        << QStringList{"{caps}>{s0007}{a}"} << QStringList{"{caps}>{a}"};
    // A modifier pressed and released with nothing in between becomes an item of its own and is
    // written as a plain tap.
    QTest::newRow("bare modifier") << QStringList{"{caps}>{-lshft}{+lshft}"} << QStringList{"{caps}>{lshft}"};
    QTest::newRow("tapped modifier") << QStringList{"{caps}>{lshft}{a}"} << QStringList{"{caps}>{lshft}{a}"};
    // Its press, marker and release would mark the item before it instead.
    QTest::newRow("held bare modifier written as a tap")
        << QStringList{"{caps}>{lctrl}{lctrl}{-lalt}{ }{+lalt}"} << QStringList{"{caps}>{lctrl}{lctrl}"};
    QTest::newRow("shifted item") << QStringList{"{caps}>{-lshft}{a}{+lshft}"}
                                  << QStringList{"{caps}>{-lshft}{a}{+lshft}"};
    QTest::newRow("release without press") << QStringList{"{caps}>{+lshft}{a}"} << QStringList{"{caps}>{a}"};
    // The writer sorts modifiers, Ctrl before Alt here, for both presses and releases. The parsed
    // state still keeps the order of pressing, as the itemFacts rows show.
    QTest::newRow("fixed modifier order") << QStringList{"{caps}>{-lalt}{-lctrl}{a}{+lctrl}{+lalt}"}
                                          << QStringList{"{caps}>{-lctrl}{-lalt}{a}{+lctrl}{+lalt}"};
    // Only the changes between neighbouring items are written: {a} has left Shift, {b} has left
    // Shift and left Ctrl, {c} has left Ctrl alone. Left Shift is therefore not released and
    // pressed again between {a} and {b}.
    QTest::newRow("modifiers change between items")
        << QStringList{"{caps}>{-lshft}{a}{-lctrl}{b}{+lshft}{c}{+lctrl}"}
        << QStringList{"{caps}>{-lshft}{a}{-lctrl}{b}{+lshft}{c}{+lctrl}"};
    QTest::newRow("unreleased modifiers are released at the end")
        << QStringList{"{caps}>{-rctrl}{a}"} << QStringList{"{caps}>{-rctrl}{a}{+rctrl}"};
    // The marker { } after {-c} is stored as a flag on the item c and not as a second item. The
    // writer turns the flag back into press, marker and release.
    QTest::newRow("held item") << QStringList{"{caps}>{-lctrl}{-c}{ }{+c}{+lctrl}"}
                               << QStringList{"{caps}>{-lctrl}{-c}{ }{+c}{+lctrl}"};
    QTest::newRow("hold marker alone") << QStringList{"{caps}>{ }"} << QStringList{"{caps}>{ }"};
    QTest::newRow("held delay written as a tap")
        << QStringList{"{caps}>{-lshft}{d100}{ }{+lshft}"} << QStringList{"{caps}>{-lshft}{d100}{+lshft}"};
    // The press {-a} already creates the item, so the release {+a} must add nothing, or the result
    // would be {a}{a}{b}.
    QTest::newRow("press and tap both give the item")
        << QStringList{"{caps}>{-a}{+a}{b}"} << QStringList{"{caps}>{a}{b}"};
    QTest::newRow("trigger in catalogue case") << QStringList{"{f1}>{a}"} << QStringList{"{F1}>{a}"};
    QTest::newRow("Fn layer trigger") << QStringList{"FN {MUTE}>{A}"} << QStringList{"fn {mute}>{a}"};
    QTest::newRow("co-trigger") << QStringList{"{lctrl}{caps}>{a}"} << QStringList{"{lctrl}{caps}>{a}"};
    // One co-trigger is kept from a line, and it is the first: {lctrl} wins and {lalt} is dropped.
    QTest::newRow("first co-trigger counts")
        << QStringList{"{lctrl}{lalt}{caps}>{a}"} << QStringList{"{lctrl}{caps}>{a}"};
    QTest::newRow("last key decides the trigger")
        << QStringList{"{tab}{caps}>{a}"} << QStringList{"{caps}>{a}"};
    // The last token {lctrl} is taken as the trigger, not {caps}, and since modifier positions
    // take no macros the line is lost altogether.
    QTest::newRow("modifier as last token is the trigger")
        << QStringList{"{caps}{lctrl}>{a}"} << QStringList{};
    QTest::newRow("no macros on modifier positions") << QStringList{"{lshft}>{a}"} << QStringList{};
    QTest::newRow("unknown trigger") << QStringList{"{nosuch}>{a}"} << QStringList{};
    QTest::newRow("trigger not in layer") << QStringList{"fn {F1}>{a}"} << QStringList{};
    QTest::newRow("unknown content dropped")
        << QStringList{"{caps}>{a}{nosuch}{b}"} << QStringList{"{caps}>{a}{b}"};
    QTest::newRow("unclosed brace ends the content")
        << QStringList{"{caps}>{a}{b"} << QStringList{"{caps}>{a}"};
    QTest::newRow("lone opening brace") << QStringList{"{caps}>{a}{"} << QStringList{"{caps}>{a}"};
    QTest::newRow("unclosed trigger") << QStringList{"{caps>{a}"} << QStringList{};
    QTest::newRow("text without braces ends the scan")
        << QStringList{"{caps}>{a}junk"} << QStringList{"{caps}>{a}"};
    // Once a side holds no opening brace its rest is not read, whatever closing braces it holds.
    QTest::newRow("closing brace after the last token")
        << QStringList{"{k}>{a}zz}"} << QStringList{"{k}>{a}"};
    QTest::newRow("side of closing braces only") << QStringList{"{k}>}s5}"} << QStringList{};
    QTest::newRow("closing braces after several tokens")
        << QStringList{"{F9}>{-shtdn}{+q}{kp-}{kpshft}}f25}"} << QStringList{"{F9}>{shtdn}{kp-}{kpshft}"};
    QTest::newRow("Fn line of closing braces only") << QStringList{"Fn {hk8}>}zz}\t  "} << QStringList{};
    QTest::newRow("closing brace after the trigger") << QStringList{"{lwin}F7}>{a}"} << QStringList{};
    QTest::newRow("opening brace later in the side")
        << QStringList{"{j}>}s5}{b}"} << QStringList{"{j}>{b}{b}"};
    QTest::newRow("same trigger twice")
        << QStringList{"{caps}>{a}", "{caps}>{b}"} << QStringList{"{caps}>{a}", "{caps}>{b}"};
    // Delay tokens keep their exact spelling, leading zeros included, so {d002} must not come back
    // as {d2}.
    QTest::newRow("delays by token") << QStringList{"{caps}>{d002}{dran}{d999}"}
                                     << QStringList{"{caps}>{d002}{dran}{d999}"};
    QTest::newRow("not tokens") << QStringList{"{caps}>{d000}{d1000}{a}"} << QStringList{"{caps}>{a}"};
}

// The second round feeds the written lines back in and expects them unchanged, so output has to be
// stable once written. It also requires ParseLayout to discard earlier macros: otherwise
// {caps}>{a} would land in a second slot and be written twice.
void TestMacro::readWrite()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, written);
    FService.ParseLayout(lines);
    QCOMPARE(FService.BuildLayoutLines(), written);
    FService.ParseLayout(written);
    QCOMPARE(FService.BuildLayoutLines(), written);
}

// Looks at the stored items themselves, since the written line hides details such as the order in
// which modifiers were pressed. The three lists run in parallel, with one entry per item.
void TestMacro::itemFacts_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QVector<int>>("codes");
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<QVector<bool>>("holds");

    QTest::newRow("taps") << "{caps}>{a}{b}" << QVector<int>{65, 66} << QStringList{"", ""}
                          << QVector<bool>{false, false};
    QTest::newRow("bare modifier") << "{caps}>{-lshft}{+lshft}" << QVector<int>{160} << QStringList{""}
                                   << QVector<bool>{false};
    QTest::newRow("shifted") << "{caps}>{-lshft}{a}{+lshft}" << QVector<int>{65} << QStringList{"LS"}
                             << QVector<bool>{false};
    QTest::newRow("press order kept in the state")
        << "{caps}>{-lalt}{-lctrl}{a}{+lctrl}{+lalt}" << QVector<int>{65} << QStringList{"LA,LC"}
        << QVector<bool>{false};
    // Generic Shift is abbreviated "S " with a trailing space, so the joined state is "S ,LS". The
    // space is part of the abbreviation and must not be trimmed. Neither modifier is released in
    // this line.
    QTest::newRow("generic shift") << "{caps}>{-shift}{-lshft}{a}" << QVector<int>{65} << QStringList{"S ,LS"}
                                   << QVector<bool>{false};
    QTest::newRow("held item") << "{caps}>{-lctrl}{-c}{ }{+c}{+lctrl}" << QVector<int>{67}
                               << QStringList{"LC"} << QVector<bool>{true};
    QTest::newRow("hold marker as item")
        << "{caps}>{ }" << QVector<int>{10011} << QStringList{""} << QVector<bool>{false};
    // A pressed modifier is not yet an item, so the marker finds nothing before it to flag. It
    // becomes an item with code 10011 and takes the held "LS" as its state.
    QTest::newRow("hold marker first while held")
        << "{caps}>{-lshft}{ }" << QVector<int>{10011} << QStringList{"LS"} << QVector<bool>{false};
    // A second press of a modifier already held is ignored, so the state is "LS" and not "LS,LS".
    QTest::newRow("modifier pressed twice")
        << "{caps}>{-lshft}{-lshft}{a}" << QVector<int>{65} << QStringList{"LS"} << QVector<bool>{false};
}

void TestMacro::itemFacts()
{
    QFETCH(QString, line);
    QFETCH(QVector<int>, codes);
    QFETCH(QStringList, states);
    QFETCH(QVector<bool>, holds);
    FService.ParseLayout({line});
    const TKeyList& macro = Caps()->Macro1;
    QVector<int> gotCodes;
    QStringList gotStates;
    QVector<bool> gotHolds;
    for (int i = 0; i < macro.Count(); ++i) {
        gotCodes << macro.Items(i)->Code;
        gotStates << macro.Items(i)->ModifierState;
        gotHolds << macro.Items(i)->HasHoldMarker;
    }
    QCOMPARE(gotCodes, codes);
    QCOMPARE(gotStates, states);
    QCOMPARE(gotHolds, holds);
    QVERIFY(Caps()->HasMacros);
    // Parsing must end with no modifier held, even for rows that never release theirs, or the
    // state would carry over into the next macro.
    QCOMPARE(FService.HeldModifiers.Count(), 0);
}

// The coTrigger column holds the key code of the co-trigger, or -1 when there is none. Speed and
// multiplay are 0 when the line gives no token for them.
void TestMacro::slotSettings_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("multiplay");
    QTest::addColumn<int>("coTrigger");

    QTest::newRow("none given") << "{caps}>{a}" << 0 << 0 << -1;
    QTest::newRow("given") << "{rshft}{caps}>{s9}{x0}{a}" << 9 << 0 << 161;
    QTest::newRow("speed out of range") << "{caps}>{s12}{a}" << 5 << 0 << -1;
    QTest::newRow("multiplay out of range") << "{caps}>{x10}{a}" << 0 << 1 << -1;
    // A value with a letter in it is treated like one out of range: speed falls back to 5 and
    // multiplay to 1, unlike a missing token, which gives 0.
    QTest::newRow("not a number") << "{caps}>{s1a}{x2b}{a}" << 5 << 1 << -1;
    // The press and release signs are ignored on setting tokens, so {-s3} is speed 3 and not a
    // negative number.
    QTest::newRow("signed") << "{caps}>{-s3}{+x4}{a}" << 3 << 4 << -1;
}

void TestMacro::slotSettings()
{
    QFETCH(QString, line);
    QFETCH(int, speed);
    QFETCH(int, multiplay);
    QFETCH(int, coTrigger);
    FService.ParseLayout({line});
    const TKeyList& macro = Caps()->Macro1;
    QCOMPARE(macro.PlaybackSpeed, speed);
    QCOMPARE(macro.Multiplay, multiplay);
    QCOMPARE(macro.CoTrigger1 ? int(macro.CoTrigger1->Code) : -1, coTrigger);
    QCOMPARE(macro.CoTrigger2.get(), nullptr);
}

// HasMacros records that a macro line was read for the key, not that items exist. Code that needs
// real content has to use the counts, which stay at 0 here, and the writer leaves such a key out.
void TestMacro::emptyContentStillMarksMacros()
{
    FService.ParseLayout({"{caps}>{nosuch}"});
    QVERIFY(Caps()->HasMacros);
    QCOMPARE(Caps()->MacroCount(), 0);
    QCOMPARE(FService.LayoutMacroCount(), 0);
    QCOMPARE(FService.BuildLayoutLines(), QStringList());
}

void TestMacro::delaysKeptApart()
{
    FService.InsertMacroItemByToken(Caps(), "d002", QString(), -1);
    FService.InsertMacroItemByToken(Caps(), "dran", QString(), -1);
    QCOMPARE(FService.InsertMacroItemByToken(Caps(), "d000", QString(), -1), nullptr);
    // Inserting items does not raise this flag, so it is set by hand before the lines are built.
    Caps()->HasMacros = true;
    // Slots filled by hand carry speed 5 and multiplay 1 and so are written with {s5}{x1}. A
    // parsed line without these tokens has 0 in both and is written without them.
    QCOMPARE(FService.BuildLayoutLines(), QStringList{"{caps}>{s5}{x1}{d002}{dran}"});
}

// The generic codes 16 to 18 have a letter and a space as abbreviation, which keeps entries two
// characters wide. A code that is no modifier gives an empty string, including 93, which directly
// follows the Win keys.
void TestMacro::modifierTables_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("modifier");
    QTest::addColumn<QString>("abbreviation");

    QTest::newRow("Shift") << 16 << true << "S ";
    QTest::newRow("Ctrl") << 17 << true << "C ";
    QTest::newRow("Alt") << 18 << true << "A ";
    QTest::newRow("left Win") << 91 << true << "LW";
    QTest::newRow("right Win") << 92 << true << "RW";
    QTest::newRow("left Shift") << 160 << true << "LS";
    QTest::newRow("right Shift") << 161 << true << "RS";
    QTest::newRow("left Ctrl") << 162 << true << "LC";
    QTest::newRow("right Ctrl") << 163 << true << "RC";
    QTest::newRow("left Alt") << 164 << true << "LA";
    QTest::newRow("right Alt") << 165 << true << "RA";
    QTest::newRow("a") << 65 << false << "";
    QTest::newRow("menu") << 93 << false << "";
}

void TestMacro::modifierTables()
{
    QFETCH(int, code);
    QFETCH(bool, modifier);
    QFETCH(QString, abbreviation);
    QCOMPARE(TBaseKeyService::IsModifierKey(code), modifier);
    QCOMPARE(TBaseKeyService::ModifierAbbreviation(code), abbreviation);
}

void TestMacro::modifierCount_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("count");
    QTest::addColumn<QVector<int>>("keys");

    QTest::newRow("empty") << "" << 0 << QVector<int>{};
    QTest::newRow("LC,LA") << "LC,LA" << 2 << QVector<int>{162, 164};
    QTest::newRow("RW") << "RW" << 1 << QVector<int>{92};
    QTest::newRow("generic and sided") << "S ,LS" << 2 << QVector<int>{16, 160};
    // The keys come out in table order, Shift, Ctrl, Alt, Win, not in the order of the state:
    // "RW,LA,RC,S " gives 16, 163, 164, 92.
    QTest::newRow("fixed order") << "RW,LA,RC,S " << 4 << QVector<int>{16, 163, 164, 92};
    // A repeated abbreviation counts once, so the count and the key list stay in agreement.
    QTest::newRow("counted once") << "LC,LC" << 1 << QVector<int>{162};
}

void TestMacro::modifierCount()
{
    QFETCH(QString, state);
    QFETCH(int, count);
    QFETCH(QVector<int>, keys);
    QCOMPARE(TBaseKeyService::ModifierCount(state), count);
    TKeyList list;
    FService.ModifierKeysOf(state, list);
    QVector<int> codes;
    for (int i = 0; i < list.Count(); ++i)
        codes << list.Items(i)->Code;
    QCOMPARE(codes, keys);
}

// Held modifiers form an ordered set: the second press of 162 neither adds an entry nor moves it
// behind 164. A release takes out just its own key, and a code missing from the catalogue leaves
// the set as it was.
void TestMacro::heldModifiers()
{
    FService.PressModifier(162);
    FService.PressModifier(164);
    FService.PressModifier(162);
    QCOMPARE(FService.HeldModifierState(), QString("LC,LA"));
    FService.ReleaseModifier(162);
    QCOMPARE(FService.HeldModifierState(), QString("LA"));
    FService.PressModifier(12345); // not in the catalogue
    QCOMPARE(FService.HeldModifiers.Count(), 1);
    FService.ClearHeldModifiers();
    QCOMPARE(FService.HeldModifierState(), QString());
}

void TestMacro::sizes()
{
    FService.ParseLayout({"{caps}>{-lctrl}{-lalt}{a}{+lctrl}{+lalt}{b}", "{lctrl}{caps}>{-rshft}{c}",
                          "fn {caps}>{d}{e}", "{tab}>{nosuch}"});
    // An item costs 1, plus 2 for each of its modifiers, a press and a release. The {a} with left
    // Ctrl and left Alt costs 1 + 2 * 2 = 5, and the plain {b} costs 1.
    QCOMPARE(TBaseKeyService::MacroSize(&Caps()->Macro1), 5 + 1);
    QCOMPARE(TBaseKeyService::MacroSize(&Caps()->Macro2), 3);
    QCOMPARE(TBaseKeyService::MacroSize(nullptr), 0);
    // The total runs over both layers: 6 and 3 from the two slots of caps, and 2 from its Fn
    // macro. The {tab} line has no valid item, so it adds neither to the size nor to the count of
    // 3.
    QCOMPARE(FService.LayoutMacroSize(), 6 + 3 + 2);
    QCOMPARE(FService.LayoutMacroCount(), 3);
}

// With two modifiers an item costs 5 units, so 60 of them make 300 and meet MacroUnitLimit
// exactly. InsertMacroItem does not enforce the limit here; the caller has to compare the sizes
// before inserting.
void TestMacro::perMacroLimitAt60DoubleModifiedItems()
{
    TKBKey* caps = Caps();
    for (int i = 0; i < 60; ++i)
        FService.InsertMacroItem(caps, 65, "LC,LA", -1);
    QCOMPARE(TBaseKeyService::MacroSize(caps->CurrentMacro), MacroUnitLimit);
    // The editor's test: the 61st item would pass the limit.
    const int next = 1 + 2 * TBaseKeyService::ModifierCount("LC,LA");
    QVERIFY(TBaseKeyService::MacroSize(caps->CurrentMacro) + next > MacroUnitLimit);

    // Reading applies no limit.
    QString line = "{caps}>{-lctrl}{-lalt}";
    for (int i = 0; i < 100; ++i)
        line += "{a}";
    FService.ParseLayout({line});
    // The size charges the modifiers to each item even though they are held throughout the line:
    // 100 * 5 = 500, not 100 + 4.
    QCOMPARE(TBaseKeyService::MacroSize(&caps->Macro1), 500);
}

// Two filled slots clash when they have the same co-trigger or when both have none. Empty slots
// are left out of the comparison, and slots need not be adjacent to clash.
void TestMacro::checkMacroTriggers_data()
{
    QTest::addColumn<QVector<int>>("coTriggers"); // per slot: 0 empty slot, -1 no co-trigger, else its code
    QTest::addColumn<bool>("passes");

    QTest::newRow("one macro") << QVector<int>{-1, 0, 0} << true;
    QTest::newRow("two without co-trigger") << QVector<int>{-1, -1, 0} << false;
    QTest::newRow("slots 1 and 3 without") << QVector<int>{-1, 0, -1} << false;
    QTest::newRow("left and right Ctrl") << QVector<int>{162, 163, 0} << true;
    QTest::newRow("same co-trigger") << QVector<int>{0, 164, 164} << false;
    QTest::newRow("one with, one without") << QVector<int>{-1, 162, 161} << true;
}

void TestMacro::checkMacroTriggers()
{
    QFETCH(QVector<int>, coTriggers);
    QFETCH(bool, passes);
    TKBKey* caps = Caps();
    for (int s = 0; s < 3; ++s) {
        if (coTriggers[s] == 0)
            continue;
        // The slot needs an item to count as filled; a co-trigger value of -1 then leaves it
        // without a co-trigger. MacroSlot counts from 1, hence s + 1.
        caps->MacroSlot(s + 1)->Add(Item("a", QString()));
        if (coTriggers[s] > 0)
            caps->MacroSlot(s + 1)->CoTrigger1 = FService.CatalogueKeyCopy(coTriggers[s]);
    }
    // Both strings start with a dummy value, so a passing check is also shown to clear them and
    // not merely to leave them alone.
    QString title = "x";
    QString message = "x";
    QCOMPARE(FService.CheckMacroTriggers(caps, title, message), passes);
    QCOMPARE(title, passes ? QString() : QString("Duplicate Macro Trigger"));
    QCOMPARE(message,
             passes ? QString()
                    : QString("You cannot assign two different macros to the same trigger key combination. "
                              "Choose a co-trigger that is not already in use."));
}

// Index -1 appends, other indexes insert before that position. The calls build a, then a c, then a
// b c, then d a b c, which puts 66 at index 2.
void TestMacro::itemOperations()
{
    TKBKey* caps = Caps();
    QCOMPARE(FService.InsertMacroItem(nullptr, 65, QString(), -1), nullptr);
    QCOMPARE(FService.InsertMacroItem(caps, 9999, QString(), -1), nullptr);
    TKey* a = FService.InsertMacroItem(caps, 65, "LS", -1);
    QVERIFY(a);
    QCOMPARE(a->ModifierState, QString("LS"));
    FService.InsertMacroItem(caps, 67, QString(), -1);
    FService.InsertMacroItem(caps, 66, QString(), 1);
    FService.InsertMacroItem(caps, 68, QString(), 0);
    QCOMPARE(caps->Macro1.Count(), 4);
    QCOMPARE(int(caps->Macro1.Items(0)->Code), 68);
    QCOMPARE(int(caps->Macro1.Items(2)->Code), 66);

    // Deleting needs HasMacros and an index inside the macro.
    QCOMPARE(FService.DeleteMacroItem(caps, 0), false);
    caps->HasMacros = true;
    // Index 4 equals the item count and is one past the last item, so it is refused just like -1.
    QCOMPARE(FService.DeleteMacroItem(caps, 4), false);
    QCOMPARE(FService.DeleteMacroItem(caps, -1), false);
    QCOMPARE(FService.DeleteMacroItem(caps, 0), true);
    QCOMPARE(FService.DeleteMacroItem(nullptr, 0), false);
    QCOMPARE(caps->Macro1.Count(), 3);

    std::unique_ptr<TKey> item = FService.NewMacroItem(90, "RC");
    QCOMPARE(int(item->Code), 90);
    QCOMPARE(item->ModifierState, QString("RC"));
    QCOMPARE(FService.NewMacroItem(9999, QString()).get(), nullptr);
}

// Covers copying a macro and storing one on a key. A clone must own separate item objects, so that
// editing the copy leaves the source alone, and it must carry the co-trigger, speed and multiplay
// along.
void TestMacro::cloneAndSetMacro()
{
    TKeyList source;
    source.Add(Item("a", "LC"));
    source.Add(Item("b", QString()));
    source.CoTrigger1 = FService.CatalogueKeyCopy(161);
    source.PlaybackSpeed = 2;
    source.Multiplay = 0;

    std::unique_ptr<TKeyList> copy = FService.CloneMacro(&source);
    QCOMPARE(copy->Count(), 2);
    QCOMPARE(copy->Items(0)->ModifierState, QString("LC"));
    QVERIFY(copy->Items(0) != source.Items(0));
    QCOMPARE(int(copy->CoTrigger1->Code), 161);
    QCOMPARE(copy->PlaybackSpeed, 2);
    QCOMPARE(copy->Multiplay, 0);
    QCOMPARE(FService.CloneMacro(nullptr).get(), nullptr);

    TKBLayer* top = FService.LayerByIndex(0);
    FService.ParseLayout({"{caps}>{x}", "{caps}>{y}"});
    Caps()->CurrentMacro = &Caps()->Macro2;
    // The position 53 leads to the same key that Caps() finds by its code. With true, the new
    // macro goes into slot 1, the other slot is emptied, and CurrentMacro moves back from Macro2
    // to Macro1.
    FService.SetMacro(top, 53, true, source);
    QCOMPARE(Caps()->Macro1.MacroSlot, 1);
    QCOMPARE(Caps()->Macro2.Count(), 0);
    QCOMPARE(Caps()->CurrentMacro, &Caps()->Macro1);
    QCOMPARE(FService.BuildLayoutLines(), QStringList{"{rshft}{caps}>{s2}{-lctrl}{a}{+lctrl}{b}"});

    FService.ParseLayout({"{caps}>{x}", "{caps}>{y}"});
    TKeyList fresh;
    fresh.Add(Item("z", QString()));
    // With false, only the first macro is replaced and {y} survives in the second slot. The new
    // list was never given a speed or multiplay, so its defaults 5 and 1 are written.
    FService.SetMacro(top, 53, false, fresh);
    // The extra parentheses are needed because the preprocessor would otherwise split the macro
    // arguments at the comma inside the braces.
    QCOMPARE(FService.BuildLayoutLines(), (QStringList{"{caps}>{s5}{x1}{z}", "{caps}>{y}"}));
    // An unknown position and a null layer have to be tolerated. Nothing is compared afterwards;
    // the calls need only return.
    FService.SetMacro(top, 999, true, fresh);
    FService.SetMacro(nullptr, 53, true, fresh);
}

// A plain character is shown as typed and unbraced; other items appear as a name in braces. Shift
// alone on a typing key is folded into the character, but any further modifier forces the braced
// form, with the modifiers in fixed order.
void TestMacro::macroItemText_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("braced");

    QTest::newRow("letter") << "a"
                            << ""
                            << "a" << false;
    QTest::newRow("shifted letter") << "a"
                                    << "LS"
                                    << "A" << false;
    QTest::newRow("generic shift") << "a"
                                   << "S "
                                   << "A" << false;
    QTest::newRow("shifted digit") << "1"
                                   << "RS"
                                   << "!" << false;
    QTest::newRow("shifted punctuation") << "apos"
                                         << "LS"
                                         << "\"" << false;
    QTest::newRow("ctrl letter") << "a"
                                 << "LC"
                                 << "{lctrl+a}" << true;
    QTest::newRow("modifiers in fixed order") << "a"
                                              << "LA,LC"
                                              << "{lctrl+lalt+a}" << true;
    QTest::newRow("shift with ctrl") << "a"
                                     << "LC,LS"
                                     << "{lshift+lctrl+a}" << true;
    QTest::newRow("shift on a non-typing key") << "esc"
                                               << "LS"
                                               << "{lshift+esc}" << true;
    QTest::newRow("key name") << "esc"
                              << ""
                              << "{esc}" << true;
    QTest::newRow("F1") << "F1"
                        << ""
                        << "{F1}" << true;
    QTest::newRow("space") << "spc"
                           << ""
                           << " " << false;
    QTest::newRow("left space") << "lspc"
                                << ""
                                << " " << false;
    QTest::newRow("delay") << "d100"
                           << ""
                           << "{d100}" << true;
    QTest::newRow("bare modifier") << "lshft"
                                   << ""
                                   << "{lshift}" << true;
    // A modifier item shows just its own name: the "LC" state is ignored, so the text is not
    // {lctrl+lshift}.
    QTest::newRow("modifier with a state") << "lshft"
                                           << "LC"
                                           << "{lshift}" << true;
    QTest::newRow("hold marker") << " "
                                 << ""
                                 << "{{ }}" << true;
}

void TestMacro::macroItemText()
{
    QFETCH(QString, token);
    QFETCH(QString, state);
    QFETCH(QString, text);
    QFETCH(bool, braced);
    const std::unique_ptr<TKey> item = Item(token, state);
    const TMacroItemText shown = FService.MacroItemText(item.get());
    QCOMPARE(shown.Text, text);
    QCOMPARE(shown.Braced, braced);
}

// Spans are recorded for braced items only, as start and exclusive end offsets into the text. Here
// {esc} covers 1 to 6 and {lctrl+b} covers 6 to 15, while a, the space and ! get none.
void TestMacro::macroTextSpans()
{
    TKeyList macro;
    macro.Add(Item("a", ""));
    macro.Add(Item("esc", ""));
    macro.Add(Item("b", "LC"));
    macro.Add(Item("spc", ""));
    macro.Add(Item("1", "LS"));
    // The span put in beforehand must vanish, which shows that MacroText replaces the list and
    // does not append to it. A null macro clears it as well.
    TKeysPos spans{{9, 9}};
    QCOMPARE(FService.MacroText(&macro, spans), QString("a{esc}{lctrl+b} !"));
    QCOMPARE(spans.size(), 2);
    QCOMPARE(spans[0].StartPos, 1);
    QCOMPARE(spans[0].EndPos, 6);
    QCOMPARE(spans[1].StartPos, 6);
    QCOMPARE(spans[1].EndPos, 15);
    QCOMPARE(FService.MacroText(nullptr, spans), QString());
    QCOMPARE(spans.size(), 0);
}

// A caret position belongs to the item that ends at it or encloses it, so 6 still gives {esc} and
// 7 gives the next item. Position 0 has no item before it and gives the first one.
void TestMacro::macroItemAt_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("index");

    // Text "a{esc}{lctrl+b} ": items end at 1, 6, 15 and 16.
    QTest::newRow("negative") << -1 << -1;
    QTest::newRow("start") << 0 << 0;
    QTest::newRow("end of first") << 1 << 0;
    QTest::newRow("inside second") << 2 << 1;
    QTest::newRow("end of second") << 6 << 1;
    QTest::newRow("start of third") << 7 << 2;
    QTest::newRow("end of third") << 15 << 2;
    QTest::newRow("end of text") << 16 << 3;
    QTest::newRow("beyond") << 17 << -1;
}

void TestMacro::macroItemAt()
{
    QFETCH(int, position);
    QFETCH(int, index);
    TKeyList macro;
    macro.Add(Item("a", ""));
    macro.Add(Item("esc", ""));
    macro.Add(Item("b", "LC"));
    macro.Add(Item("spc", ""));
    QCOMPARE(FService.MacroItemAt(&macro, position), index);
    QCOMPARE(FService.MacroItemAt(nullptr, position), -1);
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestMacro)
#include "test_macro.moc"
