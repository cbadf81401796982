// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/u_base_key_service.h"
#include "formats/u_keyboard_layout.h"
#include "platform/u_keyboard_layout_name.h"

#include <QSet>
#include <QTest>

using namespace quillmap;

namespace {

// Y and Z trade places on this layout, so content that is not translated, or is translated twice,
// shows up as the wrong letter.
const QString German = QStringLiteral("00000407");

// The file tokens of the 48 typing keys.
QStringList TypingTokens()
{
    // The order matters to roundTrip, which picks macro items by index: the letters come first, so
    // "y" is item 24 and "z" item 25.
    QStringList tokens;
    for (char c = 'a'; c <= 'z'; ++c)
        tokens << QString(QLatin1Char(c));
    for (char c = '0'; c <= '9'; ++c)
        tokens << QString(QLatin1Char(c));
    // The twelve punctuation keys go by their catalogue tokens, not by the characters they type,
    // which differ between layouts. With 26 letters and 10 digits they make up the 48.
    tokens << "="
           << "hyph"
           << "/"
           << "\\"
           << "apos"
           << "tilde"
           << "colon"
           << "com"
           << "per"
           << "obrk"
           << "cbrk"
           << "intl\\";
    return tokens;
}

// A layout file that names every typing key in every role a line gives it.
QStringList EveryTypingKeyFile()
{
    // Three macros grow side by side in the loop: plain taps, taps under a held shift, and
    // separate press and release of each key. The first two share the trigger caps and differ by
    // the co-trigger lctrl; the third is on the fn layer.
    QString taps = "{caps}>";
    QString shifted = "{lctrl}{caps}>{s3}{-lshft}";
    QString held = "fn {caps}>{-ralt}";
    for (const QString& token : TypingTokens()) {
        taps += "{" + token + "}";
        shifted += "{" + token + "}";
        // A minus presses the key and a plus releases it. The blank token in between is the hold
        // marker, so each key is pressed, held and released in turn.
        held += "{-" + token + "}{ }{+" + token + "}";
    }
    // The modifiers are released only after the loop, so that the typing keys in between all fall
    // under shift or right alt. Without the releases the macros would end with a modifier still
    // down.
    shifted += "{+lshft}";
    held += "{+ralt}";
    // In the order the program writes: top layer first, by position.
    return {"[tab]>[y][t&h200][z]",
            "{y}>{z}{colon}{-lalt}{hyph}{+lalt}",
            "[caps]>[z]",
            taps,
            shifted,
            "fn [caps]>[tilde]",
            held};
}

} // namespace

// Tests how key codes move between the US layout, in which layout files are written, and the
// layout the user types on. The early tests check the layout tables alone; the later ones put a
// layout into the key service and follow macros through reading, display and writing. The service
// is shared by the whole run, so init has to undo what a test did to it. The last pair covers
// mapping XKB names to Windows layout ids.
class TestKeyboardLayout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void layoutForId_data();
    void layoutForId();
    void everyLayoutIsOneToOne_data();
    void everyLayoutIsOneToOne();
    void layoutFacts_data();
    void layoutFacts();
    void nonTypingKeysHaveNoScanCode();
    void setKeyboardLayoutSetsId();

    void localKeyToken_data();
    void localKeyToken();
    void readingTranslatesContentOnly();
    void roundTrip_data();
    void roundTrip();
    void macroItemTextOfActiveLayout_data();
    void macroItemTextOfActiveLayout();

    void windowsLayoutIdForXkb_data();
    void windowsLayoutIdForXkb();

private:
    // One service serves all tests. Its catalogue is loaded once and only read here, while layers
    // and layout are set anew before each case.
    TBaseKeyService FService;
};

void TestKeyboardLayout::initTestCase()
{
    FService.LoadKeyCatalogue();
}

void TestKeyboardLayout::init()
{
    // Fresh layers drop the remaps and macros of the previous case. roundTrip needs this, because
    // it compares the complete written output with its input.
    FService.LoadDefaultLayers(0);
    // A null layout means US, as setKeyboardLayoutSetsId checks. Tests that need another layout
    // must set it themselves.
    FService.SetKeyboardLayout(nullptr);
}

void TestKeyboardLayout::layoutForId_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("layoutId");

    for (const QString& id :
         QStringList{"00000409", "00000809", "00000407", "0000040C", "0000040A", "00000410", "00000807",
                     "00000406", "00000414", "0000041D", "0000040B"})
        QTest::newRow(qPrintable(id)) << id << id;
    // Ids are matched without regard to case, but the layout reports its own id in upper case.
    QTest::newRow("lower-case hex") << "0000040c"
                                    << "0000040C";
    // An id without a table falls back to the US layout, so the caller gets a layout it can use
    // rather than null.
    QTest::newRow("unknown") << "00000419"
                             << "00000409";
    QTest::newRow("empty") << ""
                           << "00000409";
}

void TestKeyboardLayout::layoutForId()
{
    QFETCH(QString, id);
    QFETCH(QString, layoutId);
    QCOMPARE(KeyboardLayoutForId(id)->LayoutId(), layoutId);
}

void TestKeyboardLayout::everyLayoutIsOneToOne_data()
{
    QTest::addColumn<QString>("id");
    for (const QString& id : KnownKeyboardLayoutIds())
        QTest::newRow(qPrintable(id)) << id;
}

void TestKeyboardLayout::everyLayoutIsOneToOne()
{
    // Reading and writing stay inverse only while every layout puts each US typing key's virtual
    // key somewhere on the typing block, once.
    QFETCH(QString, id);
    const auto layout = KeyboardLayoutForId(id);
    QSet<int> usCodes;
    QSet<int> codes;
    for (const QString& token : TypingTokens()) {
        // This is the code the token has on a US keyboard. From it the path goes to the physical
        // scan code and then to the code the tested layout has there: "z" is 90, sits at 0x2C, and
        // is 89 on the German layout.
        const int code = FService.CatalogueKeyByToken(token)->Code;
        const int scanCode = layout->UsScanCode(code);
        // Zero means that the key has no place on the typing block, so it must not come up for any
        // of these tokens.
        QVERIFY2(scanCode != 0, qPrintable(token));
        // Going back from the scan code must return to the same code, on the US side here and on
        // the local side two lines below. Two keys sharing a scan code or a local code would break
        // one of these checks.
        QCOMPARE(layout->UsKeyCodeForScanCode(scanCode), code);
        const int local = layout->KeyCodeForScanCode(scanCode);
        QCOMPARE(layout->ScanCodeForKeyCode(local), scanCode);
        // Only the plain character is required. A shifted one may be missing, as on the French
        // superscript two key.
        QVERIFY2(!layout->CharacterFor(local, false).isEmpty(), qPrintable(token));
        usCodes << code;
        codes << local;
    }
    // Equal sets mean the layout only rearranges the US codes. A local code from outside the set
    // would have no typing token to be written with, and a missing one would leave a token that no
    // key can produce.
    QCOMPARE(codes, usCodes);
}

void TestKeyboardLayout::layoutFacts_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("scanCode");
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("shifted");

    QTest::newRow("US 102nd key") << "00000409" << 0x56 << 226 << "\\"
                                  << "|";
    QTest::newRow("US 2") << "00000409" << 0x03 << 50 << "2"
                          << "@";
    // Scan code 0x15 is the US Y key. The German layout has code 90 there, and its partner 89 is
    // found at 0x2C in the next row.
    QTest::newRow("German Z") << German << 0x15 << 90 << "z"
                              << "Z";
    QTest::newRow("German Y") << German << 0x2C << 89 << "y"
                              << "Y";
    QTest::newRow("German sharp s") << German << 0x0C << 219 << "ß"
                                    << "?";
    QTest::newRow("German 2") << German << 0x03 << 50 << "2"
                              << "\"";
    QTest::newRow("German circumflex") << German << 0x29 << 220 << "^"
                                       << "°";
    QTest::newRow("German minus") << German << 0x35 << 189 << "-"
                                  << "_";
    QTest::newRow("French A") << "0000040C" << 0x10 << 65 << "a"
                              << "A";
    QTest::newRow("French 1") << "0000040C" << 0x02 << 49 << "&"
                              << "1";
    QTest::newRow("French comma") << "0000040C" << 0x32 << 188 << ","
                                  << "?";
    // The code here is one of the US typing codes used in place of OEM_8, which the US set does
    // not contain. The substitute must be a code that the layout uses nowhere else, or
    // everyLayoutIsOneToOne fails.
    QTest::newRow("French OEM_8 stands in") << "0000040C" << 0x35 << 189 << "!"
                                            << "§";
    // An empty shifted text says that the layout has no character there. How macro text deals with
    // that is checked by macroItemTextOfActiveLayout.
    QTest::newRow("French superscript two") << "0000040C" << 0x29 << 222 << "²"
                                            << "";
    // Code 226 is free to stand in on this layout because the 102nd key, which has 226 on the US
    // layout, carries 220 here.
    QTest::newRow("UK OEM_8 stands in") << "00000809" << 0x29 << 226 << "`"
                                        << "¬";
    QTest::newRow("UK backslash") << "00000809" << 0x56 << 220 << "\\"
                                  << "|";
    QTest::newRow("UK apostrophe") << "00000809" << 0x28 << 192 << "'"
                                   << "@";
    QTest::newRow("Swiss OEM_8 stands in") << "00000807" << 0x2B << 187 << "$"
                                           << "£";
    QTest::newRow("Spanish n tilde") << "0000040A" << 0x27 << 192 << "ñ"
                                     << "Ñ";
    QTest::newRow("Danish ae") << "00000406" << 0x27 << 192 << "æ"
                               << "Æ";
    QTest::newRow("Norwegian o slash") << "00000414" << 0x27 << 192 << "ø"
                                       << "Ø";
    QTest::newRow("Swedish a ring") << "0000041D" << 0x1A << 221 << "å"
                                    << "Å";
    QTest::newRow("Italian e grave") << "00000410" << 0x1A << 186 << "è"
                                     << "é";
}

void TestKeyboardLayout::layoutFacts()
{
    QFETCH(QString, id);
    QFETCH(int, scanCode);
    QFETCH(int, keyCode);
    QFETCH(QString, plain);
    QFETCH(QString, shifted);
    const auto layout = KeyboardLayoutForId(id);
    QCOMPARE(layout->KeyCodeForScanCode(scanCode), keyCode);
    QCOMPARE(layout->CharacterFor(keyCode, false), plain);
    QCOMPARE(layout->CharacterFor(keyCode, true), shifted);
}

void TestKeyboardLayout::nonTypingKeysHaveNoScanCode()
{
    const auto layout = KeyboardLayoutForId(German);
    // Function keys, modifiers, space, enter and the delay code 10087 do not move with the layout.
    // Zero tells callers to leave such a code as it is.
    for (int code : {27, 112, 160, 162, 16, 32, 13, 10087})
        QCOMPARE(layout->UsScanCode(code), 0);
    // The reverse directions have to agree: 0x01 is the scan code of escape, which exists on the
    // keyboard but is outside the typing block.
    QCOMPARE(layout->KeyCodeForScanCode(0x01), 0);
    QCOMPARE(layout->ScanCodeForKeyCode(27), 0);
    QCOMPARE(layout->CharacterFor(27, false), QString());
}

void TestKeyboardLayout::setKeyboardLayoutSetsId()
{
    QCOMPARE(FService.KeyboardLayoutId, QString("00000409"));
    FService.SetKeyboardLayout(KeyboardLayoutForId(German));
    QCOMPARE(FService.KeyboardLayoutId, German);
    // Passing null must also reset the id, or the service would go on reporting German while
    // working as US.
    FService.SetKeyboardLayout(nullptr);
    QCOMPARE(FService.KeyboardLayoutId, QString("00000409"));
}

void TestKeyboardLayout::localKeyToken_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("token");

    // An empty token means that the key needs no local name, because its place carries the same
    // code on both layouts.
    QTest::newRow("US keeps z") << "00000409" << 90 << "";
    QTest::newRow("z becomes y") << German << 90 << "y";
    QTest::newRow("y becomes z") << German << 89 << "z";
    // The code is taken as a US key, followed to its place, and the local code found there is
    // named by its catalogue token. US 186 lies where German has 192, and 192 is the key with the
    // token "tilde".
    QTest::newRow("semicolon key") << German << 186 << "tilde";
    QTest::newRow("grave key") << German << 192 << "\\";
    QTest::newRow("backslash key") << German << 220 << "/";
    QTest::newRow("slash key") << German << 191 << "hyph";
    QTest::newRow("minus key") << German << 189 << "obrk";
    QTest::newRow("bracket key") << German << 219 << "colon";
    QTest::newRow("a stays") << German << 65 << "";
    QTest::newRow("escape has no scan code") << German << 27 << "";
    QTest::newRow("modifiers keep their side") << German << 160 << "";
    QTest::newRow("random delay") << German << 10087 << "";
    QTest::newRow("French q becomes a") << "0000040C" << 81 << "a";
    // The US M key lies at 0x32, where the French layout has the comma, code 188. The token
    // therefore names the comma key, not the place where the French M is.
    QTest::newRow("French m becomes comma") << "0000040C" << 77 << "com";
}

void TestKeyboardLayout::localKeyToken()
{
    QFETCH(QString, id);
    QFETCH(int, code);
    QFETCH(QString, token);
    FService.SetKeyboardLayout(KeyboardLayoutForId(id));
    QCOMPARE(FService.LocalKeyToken(code), token);
}

void TestKeyboardLayout::readingTranslatesContentOnly()
{
    FService.SetKeyboardLayout(KeyboardLayoutForId(German));
    FService.ParseLayout(
        {"{y}>{z}{-lshft}{y}{+lshft}", "[z]>[y]", "[caps]>[z][t&h100][y]", "{lshft}{tab}>{a}"});
    // The trigger names the key at the US y position; the content moves to the German keys.
    const TKBKey* trigger = FService.KeyInLayer(0, 89);
    // The shift press and release do not count as items of their own. They become the modifier
    // state of the key between them, so two items remain.
    QCOMPARE(trigger->Macro1.Count(), 2);
    // The file's {z} means the US Z place, which is the German Y key, so the item holds 89. The
    // second item goes the other way, from {y} to 90.
    QCOMPARE(int(trigger->Macro1.Items(0)->Code), 89);
    QCOMPARE(int(trigger->Macro1.Items(1)->Code), 90);
    QCOMPARE(trigger->Macro1.Items(1)->ModifierState, QString("LS"));
    TKeysPos spans;
    // Text is produced from the translated codes: 89 gives "y", and 90 with left shift gives "Z".
    // This is what the macro types on a German system.
    QCOMPARE(FService.MacroText(&trigger->Macro1, spans), QString("yZ"));
    // Remaps, tap-and-hold actions and co-triggers are not translated.
    QCOMPARE(int(FService.KeyInLayer(0, 90)->RemapKey->Code), 89);
    // Caps is remapped by a tap-and-hold line whose two actions keep their file codes, 90 for z
    // and 89 for y, even though German is active.
    const TKBKey* caps = FService.KeyInLayer(0, 20);
    QCOMPARE(int(caps->TapKey->Code), 90);
    QCOMPARE(int(caps->HoldKey->Code), 89);
    QCOMPARE(int(FService.KeyInLayer(0, 9)->Macro1.CoTrigger1->Code), 160);
}

void TestKeyboardLayout::roundTrip_data()
{
    QTest::addColumn<QString>("id");
    for (const QString& id : KnownKeyboardLayoutIds())
        QTest::newRow(qPrintable(id)) << id;
}

void TestKeyboardLayout::roundTrip()
{
    // Writing puts every item back at its US position, so a file survives reading and writing on
    // any layout.
    QFETCH(QString, id);
    FService.SetKeyboardLayout(KeyboardLayoutForId(id));
    const QStringList file = EveryTypingKeyFile();
    FService.ParseLayout(file);
    // The comparison is exact, so it also covers the order of lines and the placing of modifiers.
    // Writing has to undo the translation: a German item 89 goes back to {z}.
    QCOMPARE(FService.BuildLayoutLines(), file);
    if (id == German) {
        // The items themselves are the German keys.
        const TKBKey* caps = FService.KeyInLayer(0, 20);
        // Matching text alone would also pass if neither reading nor writing translated anything.
        // Item 25 comes from {z} and must be 89, which proves that the translation took place in
        // between.
        QCOMPARE(int(caps->Macro1.Items(25)->Code), 89);
        QCOMPARE(int(caps->Macro1.Items(24)->Code), 90);
    }
}

void TestKeyboardLayout::macroItemTextOfActiveLayout_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("text");

    QTest::newRow("German u umlaut") << German << 186 << ""
                                     << "ü";
    QTest::newRow("German shifted u umlaut") << German << 186 << "LS"
                                             << "Ü";
    QTest::newRow("German sharp s") << German << 219 << ""
                                    << "ß";
    // Right shift picks the shifted character just as left shift does, so 7 becomes the slash of
    // the German layout.
    QTest::newRow("German shifted 7") << German << 55 << "RS"
                                      << "/";
    // With control held the key types no character, so the text names the combination instead. The
    // letter is that of the local code 90.
    QTest::newRow("German ctrl z") << German << 90 << "LC"
                                   << "{lctrl+z}";
    QTest::newRow("French shifted 1") << "0000040C" << 49 << "LS"
                                      << "1";
    QTest::newRow("French 1") << "0000040C" << 49 << ""
                              << "&";
    // The French layout has no shifted character for 222. The text then is the one the US layout
    // gives for that code with shift, a double quote, so the item does not vanish from the macro
    // text.
    QTest::newRow("French shifted superscript falls back") << "0000040C" << 222 << "LS"
                                                           << "\"";
}

void TestKeyboardLayout::macroItemTextOfActiveLayout()
{
    QFETCH(QString, id);
    QFETCH(int, code);
    QFETCH(QString, state);
    QFETCH(QString, text);
    FService.SetKeyboardLayout(KeyboardLayoutForId(id));
    // The code passed in is already a local one, so nothing is translated here. The item is owned
    // by this function and lent to MacroItemText for the call.
    const std::unique_ptr<TKey> item = FService.NewMacroItem(code, state);
    QCOMPARE(FService.MacroItemText(item.get()).Text, text);
}

void TestKeyboardLayout::windowsLayoutIdForXkb_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("id");

    QTest::newRow("us") << "us"
                        << ""
                        << "00000409";
    // A variant that has no id of its own is ignored and the layout decides, here and for
    // "nodeadkeys" below.
    QTest::newRow("us intl") << "us"
                             << "intl"
                             << "00000409";
    QTest::newRow("gb") << "gb"
                        << ""
                        << "00000809";
    QTest::newRow("de") << "de"
                        << "nodeadkeys"
                        << "00000407";
    QTest::newRow("fr") << "fr"
                        << ""
                        << "0000040C";
    QTest::newRow("es") << "es"
                        << ""
                        << "0000040A";
    QTest::newRow("it") << "it"
                        << ""
                        << "00000410";
    QTest::newRow("ch") << "ch"
                        << ""
                        << "00000807";
    QTest::newRow("ch de") << "ch"
                           << "de"
                           << "00000807";
    // For Switzerland the variant does matter: "fr" selects a different id, while "de" and no
    // variant give the same one.
    QTest::newRow("ch fr") << "ch"
                           << "fr"
                           << "0000100C";
    QTest::newRow("dk") << "dk"
                        << ""
                        << "00000406";
    QTest::newRow("no") << "no"
                        << ""
                        << "00000414";
    QTest::newRow("se") << "se"
                        << ""
                        << "0000041D";
    QTest::newRow("fi") << "fi"
                        << ""
                        << "0000040B";
    // XKB lists layouts and variants as parallel comma-separated lists, and only the first pair
    // counts. The variant list starts with a comma, so the first variant is empty and "dvorak"
    // belongs to "us".
    QTest::newRow("first of several") << "de,us"
                                      << ",dvorak"
                                      << "00000407";
    // The name is trimmed and lowered before it is compared, so " DE " equals "de".
    QTest::newRow("upper case and blanks") << " DE "
                                           << ""
                                           << "00000407";
    // Unknown and empty names both end at the US id, the same fallback that KeyboardLayoutForId
    // uses.
    QTest::newRow("unknown") << "ru"
                             << ""
                             << "00000409";
    QTest::newRow("nothing") << ""
                             << ""
                             << "00000409";
}

void TestKeyboardLayout::windowsLayoutIdForXkb()
{
    QFETCH(QString, layout);
    QFETCH(QString, variant);
    QFETCH(QString, id);
    QCOMPARE(WindowsLayoutIdForXkb(layout, variant), id);
}

QTEST_GUILESS_MAIN(TestKeyboardLayout)
#include "test_keyboard_layout.moc"
