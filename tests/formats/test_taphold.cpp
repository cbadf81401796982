// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/u_base_key_service.h"

#include <QTest>

using namespace quillmap;

namespace {

constexpr int CapsCode = 20;
constexpr int EscCode = 27;
constexpr int LeftCtrlCode = 162;

// The messages are compared in full, so a change of wording in the service has to be made here
// too.
const QString FirmwareMessage =
    QStringLiteral("To utilize Tap and Hold Actions, please download and install the latest firmware.");
const QString BothLayersMessage =
    QStringLiteral("You cannot assign a Tap and Hold Action to the same key in both layers.");
const QString LimitMessage =
    QStringLiteral("You have reached the maximum number of Tap and Hold actions for this Profile.");
const QString MacroMessage =
    QStringLiteral("You cannot assign a Tap and Hold Action to a macro trigger key.");
const QString LetterMessage =
    QStringLiteral("You cannot assign a Tap and Hold Action to these keys (A-Z, 0-9) on the Top Layer.");

// Ten top-layer keys that may carry an action, none of them Caps Lock or Tab.
const QStringList TenKeys{"esc", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9"};

} // namespace

// One service serves all tests. The usual path is to read layout lines with ParseLayout and then
// look at the key's fields, the lines written back, or the message of the rule check. An action
// may be incomplete: the key then carries the flag although its tap or hold key is null.
class TestTapHold : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void readWrite_data();
    void readWrite();
    void lineFacts_data();
    void lineFacts();
    void incompleteActionStillCounts();
    void laterLineKeepsUnfoundActions();
    void setTapAndHold_data();
    void setTapAndHold();
    void rules_data();
    void rules();

private:
    // Looked up on each call, because init() loads the layers again before each test and each data
    // row.
    TKBKey* Caps() const { return FService.KeyInLayer(0, CapsCode); }
    TBaseKeyService FService;
};

void TestTapHold::initTestCase()
{
    // Once is enough for the catalogue; the layers, which the tests change, are loaded in init().
    FService.LoadKeyCatalogue();
}

void TestTapHold::init()
{
    FService.LoadDefaultLayers(0);
    // Keeps the layer chosen by one row of rules() from reaching the next.
    FService.CurrentLayer = nullptr;
}

void TestTapHold::readWrite_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("written");

    QTest::newRow("plain") << QStringList{"[caps]>[esc][t&h250][lctrl]"}
                           << QStringList{"[caps]>[esc][t&h250][lctrl]"};
    // Tokens are read in either case and written in lower case.
    QTest::newRow("upper case") << QStringList{"[CAPS]>[ESC][T&H250][LCTRL]"}
                                << QStringList{"[caps]>[esc][t&h250][lctrl]"};
    // A delay that is no number becomes 250, the same as an empty one.
    QTest::newRow("delay not a number")
        << QStringList{"[caps]>[esc][t&habc][lctrl]"} << QStringList{"[caps]>[esc][t&h250][lctrl]"};
    QTest::newRow("empty delay") << QStringList{"[caps]>[esc][t&h][lctrl]"}
                                 << QStringList{"[caps]>[esc][t&h250][lctrl]"};
    // Reading takes the number as it stands, neither raised nor lowered to a range.
    QTest::newRow("no range on reading")
        << QStringList{"[caps]>[esc][t&h5000][lctrl]"} << QStringList{"[caps]>[esc][t&h5000][lctrl]"};
    QTest::newRow("negative delay") << QStringList{"[caps]>[esc][t&h-5][lctrl]"}
                                    << QStringList{"[caps]>[esc][t&h-5][lctrl]"};
    // 99999999999 is above 2147483647, the largest 32-bit int, so it counts as no number and 250
    // is used.
    QTest::newRow("delay beyond 32 bits")
        << QStringList{"[caps]>[esc][t&h99999999999][lctrl]"} << QStringList{"[caps]>[esc][t&h250][lctrl]"};
    // The marker in the trigger part is enough to make this a tap and hold line. The delay is then
    // found by its place, second after the arrow, and its first three characters are dropped
    // unread: xyz100 gives 100.
    QTest::newRow("first three delay characters not examined")
        << QStringList{"[caps][t&h]>[esc][xyz100][lctrl]"} << QStringList{"[caps]>[esc][t&h100][lctrl]"};
    // An action that lacks its tap or its hold key is not written at all, so the expected text is
    // empty.
    QTest::newRow("unknown tap key") << QStringList{"[caps]>[nosuchkey][t&h250][lctrl]"} << QStringList{};
    QTest::newRow("unknown hold key") << QStringList{"[caps]>[esc][t&h250][nosuchkey]"} << QStringList{};
    QTest::newRow("unknown trigger") << QStringList{"[nosuchkey]>[esc][t&h250][lctrl]"} << QStringList{};
    QTest::newRow("unclosed delay") << QStringList{"[caps]>[esc][t&h250"} << QStringList{};
    QTest::newRow("Fn layer") << QStringList{"fn [mute]>[a][t&h100][b]"}
                              << QStringList{"fn [mute]>[a][t&h100][b]"};
    // The Fn layer knows this key as mute, so F1 finds no key there and the line has no effect.
    QTest::newRow("Fn layer names by its own token")
        << QStringList{"fn [F1]>[a][t&h100][b]"} << QStringList{};
    // The tap and hold action takes the place of the remap read first; just one line is written
    // for the key.
    QTest::newRow("remap not written beside it") << QStringList{"[caps]>[tab]", "[caps]>[esc][t&h250][lctrl]"}
                                                 << QStringList{"[caps]>[esc][t&h250][lctrl]"};
    // Written order differs from reading order: the macro line comes in first and goes out last.
    QTest::newRow("macro lines follow it") << QStringList{"{caps}>{a}", "[caps]>[esc][t&h250][lctrl]"}
                                           << QStringList{"[caps]>[esc][t&h250][lctrl]", "{caps}>{a}"};
    QTest::newRow("delay tokens kept apart")
        << QStringList{"[caps]>[d002][t&h250][dran]"} << QStringList{"[caps]>[d002][t&h250][dran]"};
    // The marker inside the braces keeps the line from being read as a remap to Esc. With no hold
    // key found, nothing is written.
    QTest::newRow("t&h anywhere makes the kind") << QStringList{"[caps]>[esc]{[t&h}"} << QStringList{};
}

void TestTapHold::readWrite()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, written);
    FService.ParseLayout(lines);
    QCOMPARE(FService.BuildLayoutLines(), written);
    // Reads the written text again: it must come out the same. For the rows that expect no lines
    // this also shows that reading an empty list leaves no assignment behind.
    FService.ParseLayout(written);
    QCOMPARE(FService.BuildLayoutLines(), written);
}

void TestTapHold::lineFacts_data()
{
    // In the two key columns -1 stands for a null pointer.
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("tap");
    QTest::addColumn<int>("time");
    QTest::addColumn<int>("hold");

    QTest::newRow("complete") << "[caps]>[esc][t&h250][lctrl]" << EscCode << 250 << LeftCtrlCode;
    // A tap key that is not found does not stop the reading; delay and hold are still taken.
    QTest::newRow("no tap") << "[caps]>[nosuchkey][t&h300][lctrl]" << -1 << 300 << LeftCtrlCode;
    QTest::newRow("no hold") << "[caps]>[esc][t&h7][zz]" << EscCode << 7 << -1;
    // The bracket after the tap key is not closed, so the 7 is not read and the delay falls back
    // to 250.
    QTest::newRow("unclosed after the tap") << "[caps]>[esc][t&h7" << EscCode << 250 << -1;
    // The only token stands in the tap's place and names no key. Nothing is left for delay and
    // hold.
    QTest::newRow("tokens run out") << "[caps]>[t&h]" << -1 << 250 << -1;
}

void TestTapHold::lineFacts()
{
    QFETCH(QString, line);
    QFETCH(int, tap);
    QFETCH(int, time);
    QFETCH(int, hold);
    FService.ParseLayout({line});
    const TKBKey* caps = Caps();
    QVERIFY(caps->HasTapHold);
    QCOMPARE(caps->TapKey ? int(caps->TapKey->Code) : -1, tap);
    QCOMPARE(caps->TapHoldTime, time);
    QCOMPARE(caps->HoldKey ? int(caps->HoldKey->Code) : -1, hold);
}

void TestTapHold::incompleteActionStillCounts()
{
    FService.ParseLayout({"[caps]>[nosuchkey][t&h250][lctrl]", "{caps}>{a}"});
    QVERIFY(Caps()->HasTapHold);
    // The count goes by the flag, so an action without a tap key uses up one of the allowed ones
    // even though it is not written.
    QCOMPARE(FService.TapHoldCount(), 1);
    QCOMPARE(FService.CheckTapAndHoldRules(Caps(), {1, 0, 1}, false), MacroMessage);
    QCOMPARE(FService.BuildLayoutLines(), QStringList{"{caps}>{a}"});
    // ClearAssignments keeps the delay.
    FService.ParseLayout({});
    QCOMPARE(Caps()->HasTapHold, false);
    // The old delay stays on the key, so TapHoldTime means something only while HasTapHold is set.
    QCOMPARE(Caps()->TapHoldTime, 250);
}

void TestTapHold::laterLineKeepsUnfoundActions()
{
    // A later line for the same key replaces only what it names.
    FService.ParseLayout({"[caps]>[a][t&h100][b]", "[caps]>[zz][t&h200][c]"});
    // The tap zz is unknown, so a stays from the first line, while 200 and c replace 100 and b.
    QCOMPARE(FService.BuildLayoutLines(), QStringList{"[caps]>[a][t&h200][c]"});
}

void TestTapHold::setTapAndHold_data()
{
    QTest::addColumn<int>("tap");
    QTest::addColumn<int>("hold");
    QTest::addColumn<bool>("set");

    QTest::newRow("both") << EscCode << LeftCtrlCode << true;
    // 9999 is a code without a catalogue key.
    QTest::newRow("no tap") << 9999 << LeftCtrlCode << false;
    QTest::newRow("no hold") << EscCode << 9999 << false;
}

void TestTapHold::setTapAndHold()
{
    QFETCH(int, tap);
    QFETCH(int, hold);
    QFETCH(bool, set);
    // Starts from an existing action, to show that a failed call removes it rather than leaving it
    // in place.
    FService.ParseLayout({"[caps]>[a][t&h100][b]"});
    FService.SetTapAndHold(Caps(), tap, 400, hold);
    QCOMPARE(Caps()->HasTapHold, set);
    // On failure the delay becomes 0, neither the old 100 nor the 400 asked for.
    QCOMPARE(Caps()->TapHoldTime, set ? 400 : 0);
    QCOMPARE(Caps()->TapKey ? int(Caps()->TapKey->Code) : -1, set ? tap : -1);
    QCOMPARE(Caps()->HoldKey ? int(Caps()->HoldKey->Code) : -1, set ? hold : -1);
    QCOMPARE(FService.TapHoldCount(), set ? 1 : 0);
    // A null key has to be accepted without a crash; there is nothing to compare afterwards.
    FService.SetTapAndHold(nullptr, EscCode, 1, EscCode);
}

void TestTapHold::rules_data()
{
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<bool>("demo");
    QTest::addColumn<int>("layer");     // CurrentLayer's index, -1 for none
    QTest::addColumn<QString>("token"); // the selected key, named in that layer
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("message");

    const QStringList none;
    QTest::newRow("firmware 1.0.0") << "1.0.0" << false << 0 << "caps" << none << FirmwareMessage;
    // Demo mode skips the firmware rule, so the version that fails in the row above passes here.
    QTest::newRow("firmware 1.0.0 in demo mode") << "1.0.0" << true << 0 << "caps" << none << QString();
    // The lowest version that passes. The next two rows have a smaller last number, which must not
    // count against a higher first or second one.
    QTest::newRow("firmware 1.0.1") << "1.0.1" << false << 0 << "caps" << none << QString();
    QTest::newRow("firmware 1.1.0") << "1.1.0" << false << 0 << "caps" << none << QString();
    QTest::newRow("firmware 2.0.0") << "2.0.0" << false << 0 << "caps" << none << QString();
    // The letter rule and the macro rule would fit this key as well; the firmware message wins.
    QTest::newRow("firmware rule comes first")
        << "0.9.9" << false << 0 << "a" << QStringList{"{a}>{b}"} << FirmwareMessage;
    QTest::newRow("same key in the Fn layer")
        << "1.0.1" << false << 0 << "caps" << QStringList{"fn [caps]>[a][t&h1][b]"} << BothLayersMessage;
    // F1 on the top layer and mute on the Fn layer are the same physical key, so the rule cannot
    // go by the token.
    QTest::newRow("same key in the top layer")
        << "1.0.1" << false << 1 << "mute" << QStringList{"[F1]>[a][t&h1][b]"} << BothLayersMessage;
    QTest::newRow("no current layer is the top layer")
        << "1.0.1" << false << -1 << "caps" << QStringList{"fn [caps]>[a][t&h1][b]"} << BothLayersMessage;
    QTest::newRow("other key in the other layer")
        << "1.0.1" << false << 0 << "caps" << QStringList{"fn [tab]>[a][t&h1][b]"} << QString();
    QStringList ten;
    for (const QString& token : TenKeys)
        ten << "[" + token + "]>[a][t&h1][b]";
    QTest::newRow("eleventh action") << "1.0.1" << false << 0 << "caps" << ten << LimitMessage;
    // Esc already holds one of the ten actions, and editing it adds none.
    QTest::newRow("editing one of ten") << "1.0.1" << false << 0 << "esc" << ten << QString();
    // Drops Esc, the first entry, which leaves nine actions and room for a tenth.
    QStringList nine = ten.mid(1);
    QTest::newRow("tenth action") << "1.0.1" << false << 0 << "caps" << nine << QString();
    QTest::newRow("macro trigger") << "1.0.1" << false << 0 << "caps" << QStringList{"{caps}>{a}"}
                                   << MacroMessage;
    QTest::newRow("letter on the top layer") << "1.0.1" << false << 0 << "a" << none << LetterMessage;
    QTest::newRow("letter with no current layer") << "1.0.1" << false << -1 << "z" << none << LetterMessage;
    QTest::newRow("digit on the top layer") << "1.0.1" << false << 0 << "0" << none << LetterMessage;
    QTest::newRow("letter on the Fn layer") << "1.0.1" << false << 1 << "a" << none << QString();
    QTest::newRow("punctuation on the top layer") << "1.0.1" << false << 0 << "colon" << none << QString();
}

void TestTapHold::rules()
{
    QFETCH(QString, firmware);
    QFETCH(bool, demo);
    QFETCH(int, layer);
    QFETCH(QString, token);
    QFETCH(QStringList, lines);
    QFETCH(QString, message);
    FService.ParseLayout(lines);
    // With -1 the service has no current layer, yet the key is still taken from layer 0 by the
    // qMax below, as the rules treat that case as the top layer.
    FService.CurrentLayer = layer < 0 ? nullptr : FService.LayerByIndex(layer);
    // The catalogue turns the token into a code, which then finds the key in the layer. The
    // catalogue's answer is used unchecked, so a row must name a token it knows.
    const TKBKey* key = FService.KeyInLayer(qMax(layer, 0), FService.CatalogueKeyByToken(token)->Code);
    QVERIFY(key);
    // An empty message means that the action is allowed.
    QCOMPARE(FService.CheckTapAndHoldRules(key, ParseVersion(firmware), demo), message);
}

QTEST_GUILESS_MAIN(TestTapHold)
#include "test_taphold.moc"
