// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/u_base_key_service.h"
#include "formats/u_base_key_service_lines.h"

#include <QRandomGenerator>
#include <QTest>

using namespace quillmap;

namespace {

// Checks that layout text turns into key assignments and back into text, and that changing,
// clearing, backing up and reporting on those assignments works alongside reading and writing. A
// test usually feeds lines to ParseLayout, looks at the keys directly or calls BuildLayoutLines,
// and compares. Functions ending in _data supply the rows for the test of the same name. One
// service serves the whole run: its catalogue is loaded once and its default layers again before
// each row, so a row must not count on what an earlier one left behind.
constexpr int CapsPosition = 53;
// A code, as KeyInLayer and RemapKey take it, while CapsPosition is a place in the layer for
// KeyAtPosition. Both are plain int, so the compiler does not catch one passed for the other.
constexpr int CapsCode = 20;
constexpr int EscCode = 27;
constexpr int TabCode = 9;

} // namespace

class TestLayout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void readWrite_data();
    void readWrite();
    void remapFacts_data();
    void remapFacts();
    void emptyFileLeavesNothing();
    void parseClearsEarlierAssignments();
    void tapHoldAndRemapBothKept();
    void isLayoutText_data();
    void isLayoutText();

    void remapKey_data();
    void remapKey();
    void remapKeyAtFnLayer();
    void clearLayerAssignmentsKeepsColourAndOtherLayer();
    void backupAndRestoreAssignment();
    void backupAndRestoreMacros();

    void bracketTokensMatchSingleCuts();
    void report_data();
    void report();
    void hugeInputs();

private:
    // Looks the key up by its default code, so it is still found once it is remapped. No test
    // carries the pointer over into a later ParseLayout.
    TKBKey* Caps() const { return FService.KeyInLayer(0, CapsCode); }
    TBaseKeyService FService;
};

// Runs once, before the first test, with the catalogue loaded ahead of the layers. If the count of
// 2 fails, Qt Test runs none of the tests, which rely on it: they take index 0 as the top layer, 1
// as the Fn layer and 1 - layer as the other one.
void TestLayout::initTestCase()
{
    FService.LoadKeyCatalogue();
    FService.LoadDefaultLayers(0);
    QCOMPARE(FService.Layers.Count(), 2);
}

// Qt Test calls this before each data row too, so that remaps, macros and a current layer set by
// one row do not reach the next.
void TestLayout::init()
{
    FService.CurrentLayer = nullptr;
    FService.LoadDefaultLayers(0);
}

// Each row gives the lines read and the lines then written; an empty second list means that no
// assignment was left to write.
void TestLayout::readWrite_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("written");

    QTest::newRow("nothing recognised")
        << QStringList{"", "hello", "caps>esc", "=[caps]>[esc]"} << QStringList{};
    QTest::newRow("lower case") << QStringList{"[caps]>[esc]"} << QStringList{"[caps]>[esc]"};
    QTest::newRow("upper case") << QStringList{"[CAPS]>[ESC]"} << QStringList{"[caps]>[esc]"};
    // Control characters are cut from the line end like blanks: here the tab and the characters 1
    // and 31 go along with the spaces.
    QTest::newRow("trailing blanks and controls")
        << QStringList{QString("[caps]>[esc]   \t") + QChar(1) + QChar(31)} << QStringList{"[caps]>[esc]"};
    QTest::newRow("leading blanks ignored") << QStringList{"  [caps]>[esc]"} << QStringList{};
    QTest::newRow("no separator") << QStringList{"[caps][esc]"} << QStringList{};
    QTest::newRow("FN prefix") << QStringList{"FN [mute]>[F1]"} << QStringList{"fn [mute]>[F1]"};
    // A "fn " found anywhere makes it a Fn line, and three characters are cut from the front
    // without looking at them. Here "xyz" goes, which leaves "[mute]>[f1]{fn x}", a remap of mute
    // to F1.
    QTest::newRow("fn anywhere cuts the first three characters")
        << QStringList{"xyz[mute]>[f1]{fn x}"} << QStringList{"fn [mute]>[F1]"};
    // The Fn layer's own key at this position is mute, so F1 names no key there and the line is
    // dropped.
    QTest::newRow("Fn layer names F1 position by mute") << QStringList{"fn [F1]>[a]"} << QStringList{};
    QTest::newRow("remap to own default") << QStringList{"[caps]>[caps]"} << QStringList{};
    QTest::newRow("second remap wins")
        << QStringList{"[caps]>[esc]", "[caps]>[tab]"} << QStringList{"[caps]>[tab]"};
    // A remap to the key's own default is kept as no remap at all, which also removes the esc set
    // by the line before.
    QTest::newRow("own default clears earlier remap")
        << QStringList{"[caps]>[esc]", "[caps]>[caps]"} << QStringList{};
    QTest::newRow("unknown action") << QStringList{"[caps]>[nosuchkey]"} << QStringList{};
    QTest::newRow("unknown position") << QStringList{"[nosuchkey]>[esc]"} << QStringList{};
    QTest::newRow("only the first action counts")
        << QStringList{"[caps]>[esc][tab]"} << QStringList{"[caps]>[esc]"};
    QTest::newRow("catalogue case written") << QStringList{"[caps]>[f1]"} << QStringList{"[caps]>[F1]"};
    QTest::newRow("text after the position token")
        << QStringList{"[caps]x>[esc]"} << QStringList{"[caps]>[esc]"};
    QTest::newRow("shared token resolves to the earlier entry")
        << QStringList{"[caps]>[numlk]"} << QStringList{"[caps]>[numlk]"};
    // A remap goes by code, and the random delay holds the code of d002 first.
    QTest::newRow("remap by code") << QStringList{"[caps]>[d002]"} << QStringList{"[caps]>[dran]"};
    QTest::newRow("unclosed action") << QStringList{"[caps]>[esc"} << QStringList{};
    QTest::newRow("unclosed position") << QStringList{"[caps>[esc]"} << QStringList{};
    // The blank sits inside the brackets, so trimming the line end does not touch it and it is
    // looked up as a token.
    QTest::newRow("hold marker token") << QStringList{"[caps]>[ ]"} << QStringList{"[caps]>[ ]"};
    // The input order is deliberately mixed. The output lists the top layer before the Fn layer,
    // follows key positions within a layer, and puts the tap-and-hold line of tab before its
    // macro.
    QTest::newRow("written in layer and position order")
        << QStringList{"fn [mute]>[F1]", "{tab}>{a}", "[caps]>[esc]", "[esc]>[caps]",
                       "[tab]>[esc][t&h250][lctrl]"}
        << QStringList{"[esc]>[caps]", "[tab]>[esc][t&h250][lctrl]", "{tab}>{a}", "[caps]>[esc]",
                       "fn [mute]>[F1]"};
    // Both assignments stay on the key, but the writer gives the tap-and-hold line alone;
    // tapHoldAndRemapBothKept looks at the key itself.
    QTest::newRow("tap-and-hold line takes the remap's place")
        << QStringList{"[caps]>[tab]", "[caps]>[esc][t&h250][lctrl]"}
        << QStringList{"[caps]>[esc][t&h250][lctrl]"};
    QTest::newRow("macro lines after the key's remap")
        << QStringList{"{caps}>{a}", "[caps]>[esc]", "{lctrl}{caps}>{b}"}
        << QStringList{"[caps]>[esc]", "{caps}>{a}", "{lctrl}{caps}>{b}"};
    // Once the prefix is cut, "x>y" is left, which starts with neither kind of bracket.
    QTest::newRow("line without kind but with fn") << QStringList{"fn x>y"} << QStringList{};
}

void TestLayout::readWrite()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, written);
    FService.ParseLayout(lines);
    QCOMPARE(FService.BuildLayoutLines(), written);
    // What the program writes, it reads back to the same lines.
    FService.ParseLayout(written);
    // The expected lines must be a fixed point of reading and writing, even where the first read
    // dropped or renamed something: "[caps]>[d002]" is written as "[caps]>[dran]", and that line
    // must come back as itself.
    QCOMPARE(FService.BuildLayoutLines(), written);
}

void TestLayout::remapFacts_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("layer");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("remapCode");

    QTest::newRow("caps to esc") << "[caps]>[esc]" << 0 << CapsPosition << EscCode;
    // The line names the key by mute, the Fn layer's default at position 2, although the top layer
    // has F1 there.
    QTest::newRow("Fn mute to F1") << "fn [mute]>[F1]" << 1 << 2 << 112;
    QTest::newRow("Fn ins to pause") << "fn [ins]>[pause]" << 1 << 15 << 19;
    QTest::newRow("numlk is 144") << "[caps]>[numlk]" << 0 << CapsPosition << 144;
    QTest::newRow("menu is 93") << "[caps]>[menu]" << 0 << CapsPosition << 93;
}

void TestLayout::remapFacts()
{
    QFETCH(QString, line);
    QFETCH(int, layer);
    QFETCH(int, position);
    QFETCH(int, remapCode);
    FService.ParseLayout({line});
    const TKBKey* key = FService.KeyAtPosition(FService.LayerByIndex(layer), position);
    QVERIFY(key);
    QVERIFY(key->IsRemapped);
    QVERIFY(key->RemapKey);
    QCOMPARE(int(key->RemapKey->Code), remapCode);
    // The other layer's key at the same position is untouched.
    const TKBKey* other = FService.KeyAtPosition(FService.LayerByIndex(1 - layer), position);
    // With two layers, 1 - layer turns 0 into 1 and 1 into 0.
    QCOMPARE(other->IsRemapped, false);
}

void TestLayout::emptyFileLeavesNothing()
{
    // Sets a remap, a macro and a tap-and-hold action, so that the next read has one of each kind
    // to clear.
    FService.ParseLayout({"[caps]>[esc]", "{caps}>{a}", "[tab]>[esc][t&h250][lctrl]"});
    FService.ParseLayout({"# nothing", ""});
    int assigned = 0;
    for (int l = 0; l < FService.Layers.Count(); ++l)
        for (int k = 0; k < FService.Layers.Items(l)->Keys.Count(); ++k) {
            const TKBKey* key = FService.Layers.Items(l)->Keys.Items(k);
            // Flags, counts and pointer checks go into one sum, so a single leftover on any key of
            // either layer makes it non-zero.
            assigned += key->IsRemapped + key->HasMacros + key->HasTapHold + key->MacroCount() +
                        (key->RemapKey != nullptr) + (key->TapKey != nullptr) + (key->HoldKey != nullptr);
        }
    QCOMPARE(assigned, 0);
    QCOMPARE(FService.BuildLayoutLines(), QStringList());
    QCOMPARE(FService.HeldModifiers.Count(), 0);
}

void TestLayout::parseClearsEarlierAssignments()
{
    FService.ParseLayout({"[caps]>[esc]"});
    FService.ParseLayout({"[tab]>[esc]"});
    QCOMPARE(FService.BuildLayoutLines(), QStringList{"[tab]>[esc]"});
    QCOMPARE(Caps()->IsRemapped, false);
}

void TestLayout::tapHoldAndRemapBothKept()
{
    // The second line adds a tap-and-hold action without clearing the remap, so in memory the key
    // holds both at once.
    FService.ParseLayout({"[caps]>[tab]", "[caps]>[esc][t&h250][lctrl]"});
    QVERIFY(Caps()->IsRemapped);
    QCOMPARE(int(Caps()->RemapKey->Code), TabCode);
    QVERIFY(Caps()->HasTapHold);
    // Reading the written file back loses the remap.
    FService.ParseLayout(FService.BuildLayoutLines());
    QCOMPARE(Caps()->IsRemapped, false);
    QVERIFY(Caps()->HasTapHold);
}

void TestLayout::isLayoutText_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("expected");

    QTest::newRow("empty") << QStringList{} << false;
    // One recognised line is enough, even after lines that mean nothing.
    QTest::newRow("remap") << QStringList{"junk", "[caps]>[esc]"} << true;
    QTest::newRow("macro") << QStringList{"{caps}>{a}"} << true;
    // The check goes by the form of a line and does not look the tokens up, so unknown names pass
    // as well.
    QTest::newRow("unknown tokens still count") << QStringList{"[zzz]>[yyy]"} << true;
    QTest::newRow("fn line") << QStringList{"FN [mute]>[F1]"} << true;
    QTest::newRow("no separator") << QStringList{"[caps][esc]"} << false;
    QTest::newRow("leading blank") << QStringList{" [caps]>[esc]"} << false;
    QTest::newRow("other first character") << QStringList{"caps>esc", "mode=3"} << false;
}

void TestLayout::isLayoutText()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, expected);
    QCOMPARE(FService.IsLayoutText(lines), expected);
}

// The key already has a remap to tab when the row's code is applied. A remapCode of -1 stands for
// a null RemapKey.
void TestLayout::remapKey_data()
{
    QTest::addColumn<bool>("programmable");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("remapped");
    QTest::addColumn<int>("remapCode");

    QTest::newRow("other key") << true << EscCode << true << EscCode;
    QTest::newRow("own default clears") << true << CapsCode << false << -1;
    // The code 9999 is not in the catalogue, so the earlier remap to tab must survive.
    QTest::newRow("unknown code changes nothing") << true << 9999 << true << TabCode;
    QTest::newRow("not programmable clears") << false << EscCode << false << -1;
}

void TestLayout::remapKey()
{
    QFETCH(bool, programmable);
    QFETCH(int, code);
    QFETCH(bool, remapped);
    QFETCH(int, remapCode);
    TKBKey* caps = Caps();
    // Without this first remap, a call that clears the key and a call that leaves it alone would
    // look the same.
    FService.RemapKey(caps, TabCode);
    caps->Programmable = programmable;
    FService.RemapKey(caps, code);
    // Set back ahead of the comparisons, because a failed QCOMPARE leaves the function at once.
    caps->Programmable = true;
    QCOMPARE(caps->IsRemapped, remapped);
    QCOMPARE(caps->RemapKey ? int(caps->RemapKey->Code) : -1, remapCode);
    FService.RemapKey(nullptr, EscCode); // ignored
}

void TestLayout::remapKeyAtFnLayer()
{
    TKBLayer* top = FService.LayerByIndex(0);
    TKBLayer* fn = FService.LayerByIndex(1);
    FService.RemapKeyAt(fn, 2, 112);
    QVERIFY(FService.KeyAtPosition(fn, 2)->IsRemapped);
    FService.RemapKeyAt(fn, 2, 173); // mute is its own default there
    QCOMPARE(FService.KeyAtPosition(fn, 2)->IsRemapped, false);
    // The same code 173 that cleared the Fn key is a real remap here, since the top layer's
    // default at position 2 is F1.
    FService.RemapKeyAt(top, 2, 173);
    QCOMPARE(FService.BuildLayoutLines(), QStringList{"[F1]>[mute]"});
    // A position that no key has and a null layer are both ignored, so the lines built afterwards
    // are the same as before.
    FService.RemapKeyAt(top, 999, 27);
    FService.RemapKeyAt(nullptr, 2, 27);
    QCOMPARE(FService.BuildLayoutLines(), QStringList{"[F1]>[mute]"});
}

void TestLayout::clearLayerAssignmentsKeepsColourAndOtherLayer()
{
    // Caps gets a tap-and-hold action and a macro in the top layer, and a remap in the Fn layer
    // that clearing the top layer must not touch.
    FService.ParseLayout({"[caps]>[esc][t&h300][lctrl]", "{caps}>{a}", "fn [caps]>[tab]"});
    Caps()->KeyColour = 0x123456;
    FService.ClearLayerAssignments(FService.LayerByIndex(0));
    QCOMPARE(Caps()->HasTapHold, false);
    QCOMPARE(Caps()->HasMacros, false);
    QCOMPARE(Caps()->Macro1.Count(), 0);
    QCOMPARE(Caps()->KeyColour, 0x123456);
    // The delay outlives the clearing, so HasTapHold, and not the time, tells whether the key has
    // such an action.
    QCOMPARE(Caps()->TapHoldTime, 300);
    QCOMPARE(FService.BuildLayoutLines(), QStringList{"fn [caps]>[tab]"});
    FService.ClearLayerAssignments(nullptr);
}

void TestLayout::backupAndRestoreAssignment()
{
    FService.ParseLayout({"[caps]>[esc]", "{caps}>{a}"});
    TKBKey* caps = Caps();
    // From here on the test changes the remap, the tap-and-hold action and the macro, and then
    // restores. The first two must return to the saved state: remapped to esc, with no tap key.
    FService.BackupAssignment(caps);
    FService.RemapKey(caps, TabCode);
    FService.SetTapAndHold(caps, EscCode, 100, TabCode);
    // Macro1 has one item from "{a}" and gets a second here, so the final count of 2 shows that
    // the restore left it alone.
    FService.InsertMacroItem(caps, 66, QString(), -1);
    FService.RestoreAssignment(caps);
    QCOMPARE(int(caps->RemapKey->Code), EscCode);
    QCOMPARE(caps->HasTapHold, false);
    QCOMPARE(caps->TapKey.get(), nullptr);
    // Macros are not part of the assignment backup.
    QCOMPARE(caps->Macro1.Count(), 2);
}

// The counterpart of backupAndRestoreAssignment: items, co-trigger and playback speed must come
// back, while the remap made after the backup has to stay.
void TestLayout::backupAndRestoreMacros()
{
    FService.ParseLayout({"{lctrl}{caps}>{s3}{x2}{a}"});
    TKBKey* caps = Caps();
    FService.BackupMacros(caps);
    FService.InsertMacroItem(caps, 66, QString(), -1);
    caps->Macro1.CoTrigger1.reset();
    caps->Macro1.PlaybackSpeed = 9;
    FService.RemapKey(caps, EscCode);
    FService.RestoreMacros(caps);
    // The extra parentheses are needed because the preprocessor splits macro arguments at commas
    // inside braces.
    QCOMPARE(FService.BuildLayoutLines(), (QStringList{"[caps]>[esc]", "{lctrl}{caps}>{s3}{x2}{a}"}));
    QCOMPARE(caps->Macro1.MacroSlot, 1);
}

void TestLayout::bracketTokensMatchSingleCuts()
{
    // The offset-based scan must cut exactly what the single cut does, on any mix of brackets; the scan
    // ends once no opening bracket is left.
    QRandomGenerator random(7);
    // Brackets make up four of the six characters, so nested, unclosed and reversed pairs turn up
    // often even in short strings. The fixed seed gives the same strings on each run.
    const QString alphabet = QStringLiteral("{}{}ab");
    for (int round = 0; round < 3000; ++round) {
        QString side;
        // The upper bound is exclusive: lengths run from 0 to 11, so the empty string is covered
        // too.
        const int length = random.bounded(12);
        for (int i = 0; i < length; ++i)
            side += alphabet[random.bounded(alphabet.size())];
        QStringList expected;
        QString rest = side;
        // The single cut shortens rest with each token, which moves the loop on; an opening
        // bracket without a partner ends it and adds nothing.
        while (!rest.isEmpty() && rest.contains(u'{')) {
            bool closed = false;
            const QString token = CutBracketToken(rest, QLatin1Char('{'), QLatin1Char('}'), &closed);
            if (!closed)
                break;
            expected << token;
        }
        QCOMPARE(CutBracketTokens(side, QLatin1Char('{'), QLatin1Char('}'), TLineNotes(nullptr, 0)),
                 expected);
    }
}

void TestLayout::report_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("findings");

    // Blank lines are no finding, though they still count when lines are numbered from 1.
    QTest::newRow("clean file") << QStringList{"[caps]>[esc]", "", "   ", "{caps}>{a}"} << QStringList{};
    QTest::newRow("skipped lines") << QStringList{"hello", " [caps]>[esc]", "caps>esc"}
                                   << QStringList{
                                          "1: skipped: no \">\" in the line",
                                          "2: skipped: blanks before the first bracket",
                                          "3: skipped: neither a remap, a macro nor a tap-and-hold line"};
    QTest::newRow("remap tokens") << QStringList{"[nosuchkey]>[esc]", "[caps]>[zz]", "fn [F1]>[a]",
                                                 "[caps]>[esc"}
                                  << QStringList{"1: unknown token \"nosuchkey\"", "2: unknown token \"zz\"",
                                                 "3: \"f1\" is not a key of the Fn layer",
                                                 "4: missing token"};
    QTest::newRow("macro lines") << QStringList{"{caps}>{a}{zz}{b", "{lshft}>{a}", "{nosuch}>{a}",
                                                "{caps}>{b}",       "{caps}>{c}",  "{caps}>{d}"}
                                 << QStringList{"1: \"{\" without \"}\": the rest of the side is dropped",
                                                "1: unknown token \"zz\"",
                                                "2: \"lshft\" cannot carry macros; macro dropped",
                                                "3: unknown token \"nosuch\"",
                                                "3: macro without a trigger key",
                                                "6: \"caps\" already has three macros; macro dropped"};
    // A delay that is no number falls back to 250, while a missing hold action is reported as
    // such.
    QTest::newRow("tap-and-hold line") << QStringList{"[caps]>[zz][t&habc][lctrl]", "[tab]>[esc][t&h100]"}
                                       << QStringList{"1: unknown token \"zz\" for the tap action",
                                                      "1: delay \"abc\" is not a number; 250 ms used",
                                                      "2: missing token for the hold action"};
}

// Reads each input twice, with and without a report, and expects the same layout both times.
// Findings are joined as "line: text", so their order and numbers are compared along with the
// wording.
void TestLayout::report()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, findings);
    TParseReport report;
    FService.ParseLayout(lines, &report);
    const QStringList written = FService.BuildLayoutLines();
    QStringList texts;
    for (const TParseFinding& finding : report)
        texts << QString::number(finding.Line) + ": " + finding.Text;
    QCOMPARE(texts, findings);
    // Asking for a report does not change what is read.
    FService.ParseLayout(lines);
    QCOMPARE(FService.BuildLayoutLines(), written);
}

void TestLayout::hugeInputs()
{
    // Thousands of lines for one key and long lines of any bytes are read without blowing up.
    QStringList lines;
    for (int i = 0; i < 5000; ++i)
        lines << "[caps]>[esc]"
              << "{caps}>{a}"
              << "[caps]>[esc][t&h1][tab]";
    QString longMacro = "{esc}>";
    // Each round adds three tokens but one macro item, as the count of 10000 below shows: the
    // modifier and the blank token are not items of their own.
    for (int i = 0; i < 10000; ++i)
        longMacro += "{-lshft}{a}{ }";
    lines << longMacro;
    lines << QString(50000, QLatin1Char('}')) << QString(50000, QLatin1Char('{'));
    lines << "{tab}>" + QString(50000, QLatin1Char('}')) << "{tab}>" + QString(50000, QLatin1Char('{'));
    QByteArray bytes(50000, '\0');
    // As 7 and 256 have no common factor, the bytes run through all 256 values before they repeat,
    // brackets and ">" included.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 % 256);
    lines << QString::fromLatin1(bytes);
    FService.ParseLayout(lines);
    QCOMPARE(Caps()->MacroCount(), 3);
    QCOMPARE(FService.KeyInLayer(0, EscCode)->Macro1.Count(), 10000);
    // Caps gives four lines, its tap-and-hold action in place of the remap and the three macros it
    // can hold, and esc gives one. The tab lines hold no complete token and leave nothing.
    QCOMPARE(FService.BuildLayoutLines().size(), 5);
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it.
QTEST_GUILESS_MAIN(TestLayout)
#include "test_layout.moc"
