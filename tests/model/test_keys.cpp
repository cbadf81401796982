// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/u_keys.h"

#include <QSet>
#include <QTest>

using namespace quillmap;

namespace {

// Makes a catalogue-like entry from just a code and a name. Caption and FileToken come out equal
// to the name through the constructor's defaulting, while LongName stays empty because the caption
// argument is empty.
std::unique_ptr<TKey> MakeKey(quint16 code, const QString& name)
{
    // The arguments are positional. The two false values are IsCharacterKey and ShowsShiftedChar,
    // the empty string after them is ModifierState, then true is IsKeyAction and false is
    // HasHoldMarker. Swapping two neighbouring booleans would still compile.
    return std::make_unique<TKey>(code, name, QString(), QString(), QString(), QString(), false, false,
                                  QString(), true, false, 0, QString(), QString());
}

// Turns one code point into a string, which may hold two QChars: 0x2192 fits in one, but 0x1F508
// becomes the surrogate pair D83D DD08 and could not be passed through a single QChar.
QString Ucs4(char32_t codePoint)
{
    // The length 1 is needed because the pointer leads to a single value with no terminating zero
    // behind it.
    return QString::fromUcs4(&codePoint, 1);
}

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds a slot from its namesake
// ending in _data, once per row. The catalogue tests address entries by position in one shared
// catalogue, so moving an entry breaks several of them at once. The list tests build their own
// short lists and leave the catalogue alone.
class TestKeys : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests. The catalogue is not rebuilt between them, so a test that
    // changed it would affect those declared after it.
    void initTestCase() { FCatalogue = BuildKeyCatalogue(); }

    void constructorDefaults_data();
    void constructorDefaults();
    void cloneCopiesEveryField();
    void cloneOfEntryWithoutLongNameTakesCaption();

    void catalogueCount();
    void catalogueEntries_data();
    void catalogueEntries();
    void catalogueHasNoMacroState();
    void characterKeys();
    void generatedLetters();
    void generatedDelays();

    void listAddInsertDelete();
    void listClearKeepsSlotFields();
    void listAssignCopiesEverything();
    void listAssignFromNothingChangesNothing();
    void listContainsCode();

private:
    // Owns the catalogue for the whole run. Tests read it through const pointers borrowed from
    // Items().
    std::unique_ptr<TKeyList> FCatalogue;
};

// Each row gives four constructor arguments and the three fields that may be defaulted from them.
// An empty caption or token falls back to the name, an empty long name to the caption.
void TestKeys::constructorDefaults_data()
{
    // The first four columns are input and the last three are expected results. Rows are streamed
    // in this order, and since all seven columns are QString, a value in the wrong place is not
    // caught by type.
    QTest::addColumn<QString>("keyName");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("fileToken");
    QTest::addColumn<QString>("longName");
    QTest::addColumn<QString>("expectedCaption");
    QTest::addColumn<QString>("expectedToken");
    QTest::addColumn<QString>("expectedLongName");

    QTest::newRow("all given") << "n"
                               << "C"
                               << "t"
                               << "L"
                               << "C"
                               << "t"
                               << "L";
    // The long name is given, so it stays "L" even though the caption is replaced by the name.
    QTest::newRow("caption from name") << "n"
                                       << ""
                                       << "t"
                                       << "L"
                                       << "n"
                                       << "t"
                                       << "L";
    // The token falls back to the name "n", not to the caption "C".
    QTest::newRow("token from name") << "n"
                                     << "C"
                                     << ""
                                     << "L"
                                     << "C"
                                     << "n"
                                     << "L";
    // The long name falls back to the caption "C", not to the name "n".
    QTest::newRow("long name from caption") << "n"
                                            << "C"
                                            << "t"
                                            << ""
                                            << "C"
                                            << "t"
                                            << "C";
    // The long name takes the caption argument before the caption is defaulted.
    QTest::newRow("no caption, no long name") << "n"
                                              << ""
                                              << ""
                                              << ""
                                              << "n"
                                              << "n"
                                              << "";
    // With no name either, the fallbacks have only an empty string to copy, and the constructor
    // must accept that. Catalogue entries 1149 and 1150 have an empty name and token too.
    QTest::newRow("nothing at all") << ""
                                    << ""
                                    << ""
                                    << ""
                                    << ""
                                    << ""
                                    << "";
}

// Checks the fallbacks row by row. The other arguments are the same in every row, so the rows with
// missing texts also show that defaulting leaves the other checked fields alone.
void TestKeys::constructorDefaults()
{
    QFETCH(QString, keyName);
    QFETCH(QString, caption);
    QFETCH(QString, fileToken);
    QFETCH(QString, longName);
    QFETCH(QString, expectedCaption);
    QFETCH(QString, expectedToken);
    QFETCH(QString, expectedLongName);

    // The boolean pairs are true, false and then false, true, so swapping the two values within
    // either pair would fail the comparisons below.
    const TKey key(1, keyName, caption, fileToken, "p", "s", true, false, "LS", false, true, 7, "Font",
                   longName);
    QCOMPARE(key.KeyName, keyName);
    QCOMPARE(key.Caption, expectedCaption);
    QCOMPARE(key.FileToken, expectedToken);
    QCOMPARE(key.LongName, expectedLongName);
    QCOMPARE(key.PlainChar, QString("p"));
    QCOMPARE(key.ShiftedChar, QString("s"));
    QCOMPARE(key.IsCharacterKey, true);
    QCOMPARE(key.ShowsShiftedChar, false);
    QCOMPARE(key.ModifierState, QString("LS"));
    QCOMPARE(key.IsKeyAction, false);
    QCOMPARE(key.HasHoldMarker, true);
    QCOMPARE(key.CaptionFontSize, 7);
    QCOMPARE(key.CaptionFontName, QString("Font"));
}

// A clone is a separate object with equal fields, owned by the caller. A field added to TKey needs
// a line here as well, or a clone that drops it goes unnoticed.
void TestKeys::cloneCopiesEveryField()
{
    // Name, caption, token and long name all differ. If cloning lost the long name, for instance,
    // the fallback would give "C\nD" instead of "Long" and the test would fail.
    const TKey source(220, "k", "C\nD", "tok", "p", "s", true, true, "LS,LC", false, true, 8, "Tahoma",
                      "Long");
    const auto copy = TKey::Clone(&source);
    QVERIFY(copy);
    QVERIFY(copy.get() != &source);
    // The cast gives both sides of the comparison the same type, as the literal alone is an int.
    QCOMPARE(copy->Code, quint16(220));
    QCOMPARE(copy->KeyName, source.KeyName);
    QCOMPARE(copy->Caption, source.Caption);
    QCOMPARE(copy->FileToken, source.FileToken);
    QCOMPARE(copy->PlainChar, source.PlainChar);
    QCOMPARE(copy->ShiftedChar, source.ShiftedChar);
    QCOMPARE(copy->IsCharacterKey, true);
    QCOMPARE(copy->ShowsShiftedChar, true);
    QCOMPARE(copy->ModifierState, source.ModifierState);
    QCOMPARE(copy->IsKeyAction, false);
    QCOMPARE(copy->HasHoldMarker, true);
    QCOMPARE(copy->CaptionFontSize, 8);
    QCOMPARE(copy->CaptionFontName, source.CaptionFontName);
    QCOMPARE(copy->LongName, source.LongName);

    // Cloning null gives an empty pointer, so a caller may clone an optional entry without testing
    // it first.
    QVERIFY(!TKey::Clone(nullptr));
}

// A clone is not always an exact copy. When the source has a caption but no long name, the clone's
// long name is filled from the caption, just as the constructor fills it when the caption is
// passed in.
void TestKeys::cloneOfEntryWithoutLongNameTakesCaption()
{
    // Entry 37 has the caption "F1" and an empty long name, the state the constructor leaves when
    // it gets neither caption nor long name.
    const TKey* f1 = FCatalogue->Items(37);
    QCOMPARE(f1->KeyName, QString("F1"));
    QCOMPARE(f1->LongName, QString());
    QCOMPARE(TKey::Clone(f1)->LongName, QString("F1"));

    // The same rule on an entry whose caption is "{ }": the entry's own long name is empty, the
    // clone's is not.
    const TKey* holdMarker = FCatalogue->Items(1148);
    QCOMPARE(TKey::Clone(holdMarker)->LongName, QString("{ }"));
}

// Positions matter as much as the total, because other tests use fixed ones such as 37, 99 and
// 1148. An entry added in the middle means renumbering them too, not just raising this count.
void TestKeys::catalogueCount()
{
    // Positions therefore run from 0 to 1177, and the last row of the entry table checks position
    // 1177.
    QCOMPARE(FCatalogue->Count(), 1178);
}

// A sample of entries, chosen by position. Each row title begins with that position. The table
// takes both ends of the digit, letter and delay runs, and entries whose name, token, caption and
// long name differ from one another.
void TestKeys::catalogueEntries_data()
{
    // The token comes before the caption here, the other way round from the constructor's argument
    // order. Both are strings, so a row written in constructor order would compile and fail only
    // when run.
    QTest::addColumn<int>("no");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("keyName");
    QTest::addColumn<QString>("fileToken");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("plainChar");
    QTest::addColumn<QString>("shiftedChar");
    QTest::addColumn<bool>("characterKey");
    QTest::addColumn<bool>("keyAction");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<QString>("fontName");
    QTest::addColumn<QString>("longName");

    // The rows whose caption is a symbol expect this font name. Rows with a text caption expect an
    // empty one, even where they set a font size, as "pause" does with 8.
    const QString math = "Cambria Math";
    QTest::newRow("0 esc") << 0 << 27 << "esc"
                           << "esc"
                           << "Esc"
                           << ""
                           << "" << false << true << 0 << ""
                           << "Esc";
    // The long name has a space where the caption has a line break, so it must have been given
    // explicitly: the fallback would have copied the break.
    QTest::newRow("1 pause") << 1 << 19 << "pause"
                             << "pause"
                             << "Pause\nBreak"
                             << ""
                             << "" << false << true << 8 << ""
                             << "Pause Break";
    // The space bar has a plain character but is not flagged as a character key, so PlainChar
    // alone cannot tell the two kinds apart.
    QTest::newRow("7 spc") << 7 << 32 << "spc"
                           << "spc"
                           << "Space"
                           << " "
                           << "" << false << true << 0 << ""
                           << "Space";
    // Shares its caption and plain character with entry 7. The code, the name and the long name
    // "Right Space" tell them apart.
    QTest::newRow("9 rspc") << 9 << 10035 << "rspc"
                            << "rspc"
                            << "Space"
                            << " "
                            << "" << false << true << 0 << ""
                            << "Right Space";
    // The file token is not always the key name: here "insert" is shortened to "ins", and in entry
    // 20 "lshift" becomes "lshft".
    QTest::newRow("10 insert") << 10 << 45 << "insert"
                               << "ins"
                               << "Insert"
                               << ""
                               << "" << false << true << 0 << ""
                               << "Insert";
    QTest::newRow("15 rght arrow") << 15 << 39 << "rght"
                                   << "rght" << Ucs4(0x2192) << ""
                                   << "" << false << true << 10 << math << Ucs4(0x2192);
    QTest::newRow("19 Shift") << 19 << 16 << "Shift"
                              << "shift"
                              << "Shift"
                              << ""
                              << "" << false << true << 0 << ""
                              << "Shift";
    QTest::newRow("20 lshift") << 20 << 160 << "lshift"
                               << "lshft"
                               << "Left\nShift"
                               << ""
                               << "" << false << true << 0 << ""
                               << "Left Shift";
    // Here the long name keeps the caption's line break, unlike "Left Shift" in entry 20, so code
    // that shows a long name on one line has to expect breaks.
    QTest::newRow("26 numlk again") << 26 << 10052 << "numlk"
                                    << "numlk"
                                    << "Num\nLock"
                                    << ""
                                    << "" << false << true << 0 << ""
                                    << "Num\nLock";
    // The caption begins with a space and the long name does not. Trimming the caption would make
    // this row fail.
    QTest::newRow("29 enter") << 29 << 13 << "ent"
                              << "ent"
                              << " Enter"
                              << ""
                              << "" << false << true << 0 << ""
                              << "Enter";
    QTest::newRow("30 bspc") << 30 << 8 << "bspc"
                             << "bspc"
                             << "Back\nSpace"
                             << ""
                             << "" << false << true << 0 << ""
                             << "Backspace";
    // This is the entry the clone test relies on for an empty long name beside a caption that is
    // set.
    QTest::newRow("37 F1") << 37 << 112 << "F1"
                           << "F1"
                           << "F1"
                           << ""
                           << "" << false << true << 0 << ""
                           << "";
    QTest::newRow("60 F24") << 60 << 135 << "F24"
                            << "F24"
                            << "F24"
                            << ""
                            << "" << false << true << 0 << ""
                            << "";
    // Character keys with two symbols show the plain one, a space and the shifted one. The token
    // is a word here, while the key name is the character itself.
    QTest::newRow("62 hyph") << 62 << 189 << "-"
                             << "hyph"
                             << "- _"
                             << "-"
                             << "_" << true << true << 0 << ""
                             << "- _";
    // In the C++ source each backslash is doubled, so name, token and plain character are one
    // backslash each.
    QTest::newRow("64 backslash") << 64 << 220 << "\\"
                                  << "\\"
                                  << "\\ |"
                                  << "\\"
                                  << "|" << true << true << 0 << ""
                                  << "\\ |";
    QTest::newRow("65 apostrophe") << 65 << 222 << "'"
                                   << "apos"
                                   << "' \""
                                   << "'"
                                   << "\"" << true << true << 0 << ""
                                   << "' \"";
    // The token is named after the shifted character, not the plain one.
    QTest::newRow("66 grave") << 66 << 192 << "`"
                              << "tilde"
                              << "` ~"
                              << "`"
                              << "~" << true << true << 0 << ""
                              << "` ~";
    // Plain and shifted text are the same and are several characters long, so PlainChar must not
    // be taken for a single character. The token lacks the hyphen that the name has.
    QTest::newRow("72 intl") << 72 << 226 << "intl-\\"
                             << "intl\\"
                             << "intl-\\"
                             << "intl-\\"
                             << "intl-\\" << true << true << 0 << ""
                             << "";
    // A keypad digit shows "0" but is not a character key and has no plain text. Entry 89, the
    // digit in the main block, has the same caption digit with both characters set.
    QTest::newRow("73 kp0") << 73 << 96 << "kp0"
                            << "kp0"
                            << "0"
                            << ""
                            << "" << false << true << 0 << ""
                            << "0";
    QTest::newRow("87 kp.") << 87 << 110 << "kp."
                            << "kp."
                            << "."
                            << ""
                            << "" << false << true << 0 << ""
                            << ".";
    QTest::newRow("88 kpenter") << 88 << 10000 << "kpenter"
                                << "kpent"
                                << "Kp\nEnter"
                                << ""
                                << "" << false << true << 0 << ""
                                << "Kp\nEnter";
    // The digits start here with 0, so 9 stands nine places on, at 98. Their codes are the ASCII
    // values 48 to 57.
    QTest::newRow("89 digit 0") << 89 << 48 << "0"
                                << "0"
                                << "0 )"
                                << "0"
                                << ")" << true << true << 0 << ""
                                << "0 )";
    QTest::newRow("98 digit 9") << 98 << 57 << "9"
                                << "9"
                                << "9 ("
                                << "9"
                                << "(" << true << true << 0 << ""
                                << "9 (";
    // Letters have only the capital as caption, not a pair such as "a A". The code is that of the
    // capital as well, 65 for "a".
    QTest::newRow("99 letter a") << 99 << 65 << "a"
                                 << "a"
                                 << "A"
                                 << "a"
                                 << "A" << true << true << 0 << ""
                                 << "A";
    QTest::newRow("124 letter z") << 124 << 90 << "z"
                                  << "z"
                                  << "Z"
                                  << "z"
                                  << "Z" << true << true << 0 << ""
                                  << "Z";
    QTest::newRow("125 lmous") << 125 << 10001 << "lmous"
                               << "lmous"
                               << "Left\nMouse"
                               << ""
                               << "" << false << true << 0 << ""
                               << "Left\nMouse";
    // Speeds and delays are entries that are not key actions, and their long names are empty.
    QTest::newRow("130 speed1") << 130 << 10005 << "speed1"
                                << "speed1"
                                << "speed1"
                                << ""
                                << "" << false << false << 0 << ""
                                << "";
    // Its code, 10087, is also the code of d002, which is 10085 + 2. A code alone therefore does
    // not identify one catalogue entry.
    QTest::newRow("133 dran") << 133 << 10087 << "dran"
                              << "dran"
                              << "dran"
                              << ""
                              << "" << false << false << 0 << ""
                              << "";
    QTest::newRow("134 d001") << 134 << 10086 << "d001"
                              << "d001"
                              << "d001"
                              << ""
                              << "" << false << false << 0 << ""
                              << "";
    // The last delay: position 133 + 999 = 1132 and code 10085 + 999 = 11084.
    QTest::newRow("1132 d999") << 1132 << 11084 << "d999"
                               << "d999"
                               << "d999"
                               << ""
                               << "" << false << false << 0 << ""
                               << "";
    QTest::newRow("1133 mute") << 1133 << 173 << "mute"
                               << "mute" << Ucs4(0x1F508) << ""
                               << "" << false << true << 4 << math << Ucs4(0x1F508);
    QTest::newRow("1136 play") << 1136 << 179 << "play"
                               << "play" << Ucs4(0x23EF) << ""
                               << "" << false << true << 4 << math << Ucs4(0x23EF);
    QTest::newRow("1144 vol+ again") << 1144 << 10051 << "vol+"
                                     << "vol+" << Ucs4(0x1F56A) << ""
                                     << "" << false << true << 4 << math << Ucs4(0x1F56A);
    QTest::newRow("1147 shutdn") << 1147 << 10010 << "shutdn"
                                 << "shtdn"
                                 << "Shut\ndown"
                                 << ""
                                 << "" << false << true << 0 << ""
                                 << "Shut\ndown";
    // The token is one space and the long name is empty. Cloning this entry gives it the long name
    // "{ }".
    QTest::newRow("1148 hold marker") << 1148 << 10011 << "{ }"
                                      << " "
                                      << "{ }"
                                      << ""
                                      << "" << false << true << 0 << ""
                                      << "";
    // Name and token are both empty, so looking this entry up by either would not work. The
    // caption and the code are what set it apart from entry 1150.
    QTest::newRow("1149 keypad") << 1149 << 10014 << ""
                                 << ""
                                 << "Key-\npad"
                                 << ""
                                 << "" << false << true << 8 << ""
                                 << "Key-\npad";
    QTest::newRow("1150 program") << 1150 << 10013 << ""
                                  << ""
                                  << "Pro-\ngram"
                                  << ""
                                  << "" << false << true << 8 << ""
                                  << "Pro-\ngram";
    // The caption is one space, which counts as given: the constructor's fallback would otherwise
    // have put "hk0" there. The readable text is in the long name.
    QTest::newRow("1153 hk0") << 1153 << 10071 << "hk0"
                              << "hk0"
                              << " "
                              << ""
                              << "" << false << true << 0 << ""
                              << "hotkey 0";
    QTest::newRow("1161 hk8") << 1161 << 10031 << "hk8"
                              << "hk8"
                              << " "
                              << ""
                              << "" << false << true << 0 << ""
                              << "hotkey 8";
    // From hk8 to hk10 position and code rise together, 1161 to 1163 and 10031 to 10033, but the
    // captions follow no pattern: blank, words, then a symbol.
    QTest::newRow("1162 hk9") << 1162 << 10032 << "hk9"
                              << "hk9"
                              << "Fn\nShift"
                              << ""
                              << "" << false << true << 8 << ""
                              << "hotkey 9";
    QTest::newRow("1163 hk10") << 1163 << 10033 << "hk10"
                               << "hk10" << Ucs4(0x2600) << ""
                               << "" << false << true << 4 << math << "hotkey 10";
    QTest::newRow("1165 null") << 1165 << 10019 << "null"
                               << "null"
                               << " "
                               << ""
                               << "" << false << true << 0 << ""
                               << " ";
    // Has the same symbol, size and font as hk10. Its long name is the symbol itself, where hk10
    // has "hotkey 10".
    QTest::newRow("1168 LED") << 1168 << 10022 << "LED"
                              << "LED" << Ucs4(0x2600) << ""
                              << "" << false << true << 4 << math << Ucs4(0x2600);
    QTest::newRow("1175 kpshft again") << 1175 << 10048 << "kpshft"
                                       << "kpshft"
                                       << "Kp\nShift"
                                       << ""
                                       << "" << false << true << 8 << ""
                                       << "Kp\nShift";
    // The last position in the catalogue. Its caption is the same as that of entry 88, but the
    // code and the name differ.
    QTest::newRow("1177 kpenter2") << 1177 << 10069 << "kpenter2"
                                   << "kpenter2"
                                   << "Kp\nEnter"
                                   << ""
                                   << "" << false << true << 0 << ""
                                   << "Kp\nEnter";
}

// Looks the entry up by position and compares it field by field. ModifierState and HasHoldMarker
// are left to the next test, which checks them for the whole catalogue.
void TestKeys::catalogueEntries()
{
    QFETCH(int, no);
    QFETCH(int, code);
    QFETCH(QString, keyName);
    QFETCH(QString, fileToken);
    QFETCH(QString, caption);
    QFETCH(QString, plainChar);
    QFETCH(QString, shiftedChar);
    QFETCH(bool, characterKey);
    QFETCH(bool, keyAction);
    QFETCH(int, fontSize);
    QFETCH(QString, fontName);
    QFETCH(QString, longName);

    // A false result fails the row here, before any entry is compared.
    QVERIFY(IsWindows10OrLater());
    const TKey* key = FCatalogue->Items(no);
    // The code is widened to int to match the column's type.
    QCOMPARE(int(key->Code), code);
    QCOMPARE(key->KeyName, keyName);
    QCOMPARE(key->FileToken, fileToken);
    QCOMPARE(key->Caption, caption);
    QCOMPARE(key->PlainChar, plainChar);
    QCOMPARE(key->ShiftedChar, shiftedChar);
    QCOMPARE(key->IsCharacterKey, characterKey);
    // There is no separate column for this flag, because in the catalogue it equals IsCharacterKey
    // throughout.
    QCOMPARE(key->ShowsShiftedChar, characterKey);
    QCOMPARE(key->IsKeyAction, keyAction);
    QCOMPARE(key->CaptionFontSize, fontSize);
    QCOMPARE(key->CaptionFontName, fontName);
    QCOMPARE(key->LongName, longName);
}

// Catalogue entries are templates: none carries modifiers or a hold marker. A test or tool that
// set either on a shared entry, rather than on a clone, would make this fail.
void TestKeys::catalogueHasNoMacroState()
{
    for (int i = 0; i < FCatalogue->Count(); ++i) {
        const TKey* key = FCatalogue->Items(i);
        QCOMPARE(key->ModifierState, QString());
        QCOMPARE(key->HasHoldMarker, false);
        QCOMPARE(key->ShowsShiftedChar, key->IsCharacterKey);
    }
    // The pictographs beyond the BMP are whole surrogate pairs.
    QCOMPARE(FCatalogue->Items(1133)->Caption.size(), 2);
    // size() counts UTF-16 units, hence 2 above, while toUcs4() joins the pair back into one code
    // point. A caption cut to one unit would fail both checks.
    QCOMPARE(FCatalogue->Items(1133)->Caption.toUcs4(), QList<uint>{0x1F508});
}

// Gathers the codes of all entries flagged as character keys and compares them with the full
// expected set, so a missing key and an extra one are both found. Two flagged entries with the
// same code would count once.
void TestKeys::characterKeys()
{
    QSet<int> codes;
    for (int i = 0; i < FCatalogue->Count(); ++i) {
        const TKey* key = FCatalogue->Items(i);
        if (key->IsCharacterKey) {
            codes.insert(key->Code);
            // A character key must have both texts, even where they are equal as for code 226. The
            // message names the entry at fault.
            QVERIFY2(!key->PlainChar.isEmpty() && !key->ShiftedChar.isEmpty(), qPrintable(key->KeyName));
        }
    }
    // Twelve punctuation keys, to which the loops add 10 digits and 26 letters.
    QSet<int> expected{187, 189, 191, 220, 222, 192, 186, 188, 190, 219, 221, 226};
    for (int code = '0'; code <= '9'; ++code)
        expected.insert(code);
    for (int code = 'A'; code <= 'Z'; ++code)
        expected.insert(code);
    // Checks the expected set itself: 12 + 10 + 26 = 48. A code typed twice, or one inside the
    // digit or letter range, would make it smaller.
    QCOMPARE(expected.size(), 48);
    QCOMPARE(codes, expected);
}

// Covers the whole alphabet where the table above has only its ends. For i = 2 it reads position
// 101 and expects code 67, name "c" and caption "C".
void TestKeys::generatedLetters()
{
    for (int i = 0; i < 26; ++i) {
        const TKey* key = FCatalogue->Items(99 + i);
        const QString upper(QChar('A' + i));
        const QString lower(QChar('a' + i));
        QCOMPARE(int(key->Code), 'A' + i);
        QCOMPARE(key->KeyName, lower);
        QCOMPARE(key->FileToken, lower);
        QCOMPARE(key->Caption, upper);
        QCOMPARE(key->PlainChar, lower);
        QCOMPARE(key->ShiftedChar, upper);
        QCOMPARE(key->LongName, upper);
        QCOMPARE(key->IsKeyAction, true);
    }
}

// Checks all 999 delays. Counting starts at 1, so position and code are offset from n by 133 and
// 10085.
void TestKeys::generatedDelays()
{
    for (int n = 1; n <= 999; ++n) {
        // n = 1 gives position 134, just after "dran" at 133. Starting from 0 would read "dran"
        // instead.
        const TKey* key = FCatalogue->Items(133 + n);
        // Pads to three digits with zeros: 7 gives "d007" and 42 gives "d042".
        const QString name = QString("d%1").arg(n, 3, 10, QChar('0'));
        QCOMPARE(int(key->Code), 10085 + n);
        QCOMPARE(key->KeyName, name);
        QCOMPARE(key->FileToken, name);
        QCOMPARE(key->Caption, name);
        // The name also serves as caption and token, but not as long name.
        QCOMPARE(key->LongName, QString());
        QCOMPARE(key->IsKeyAction, false);
        QCOMPARE(key->PlainChar, QString());
        QCOMPARE(key->CaptionFontSize, 0);
    }
}

// Follows one list through each way of changing it and checks the order as well as the count.
// Entries are handed over as unique_ptr, so the list owns them.
void TestKeys::listAddInsertDelete()
{
    TKeyList list;
    list.Add(MakeKey(1, "a"));
    list.Add(MakeKey(3, "c"));
    // Inserts before the entry now at that position: a, c becomes a, b, c.
    list.Insert(1, MakeKey(2, "b"));
    // Position 0 moves everything up by one, giving z, a, b, c.
    list.Insert(0, MakeKey(0, "z"));
    QCOMPARE(list.Count(), 4);
    QCOMPARE(list.Items(0)->KeyName, QString("z"));
    QCOMPARE(list.Items(2)->KeyName, QString("b"));

    // Remove finds the entry by its address, while Delete below goes by position. The list is now
    // z, a, c, so "c" has moved down to position 2.
    list.Remove(list.Items(2));
    QCOMPARE(list.Count(), 3);
    QCOMPARE(list.Items(2)->KeyName, QString("c"));
    // An entry that was never in the list is ignored. It lives on the stack, so the list must not
    // try to free it.
    const TKey stranger(9, "x", "", "", "", "", false, false, "", true, false, 0, "", "");
    list.Remove(&stranger);
    QCOMPARE(list.Count(), 3);

    list.Delete(0);
    QCOMPARE(list.Count(), 2);
    QCOMPARE(list.Items(0)->KeyName, QString("a"));
}

// Clear drops the entries but keeps the settings and the co-triggers, so code that wants a blank
// list has to reset those itself.
void TestKeys::listClearKeepsSlotFields()
{
    TKeyList list;
    // The values of a new list. The tests below set other ones, so that a value silently reset to
    // its default is noticed.
    QCOMPARE(list.MacroSlot, 0);
    QCOMPARE(list.IsMacroList, false);
    QCOMPARE(list.PlaybackSpeed, 5);
    QCOMPARE(list.Multiplay, 1);
    QVERIFY(!list.CoTrigger1 && !list.CoTrigger2 && !list.CoTrigger3);

    list.MacroSlot = 2;
    list.PlaybackSpeed = 9;
    // A co-trigger is owned by the list but stands beside its entries and is not part of Count().
    list.CoTrigger1 = MakeKey(16, "Shift");
    list.Add(MakeKey(65, "a"));
    list.Clear();
    QCOMPARE(list.Count(), 0);
    QCOMPARE(list.MacroSlot, 2);
    QCOMPARE(list.PlaybackSpeed, 9);
    QVERIFY(list.CoTrigger1);
}

// Assign makes the target equal to the source and independent of it: settings are copied, entries
// and co-triggers cloned, and whatever the target held before is gone.
void TestKeys::listAssignCopiesEverything()
{
    TKeyList source;
    source.MacroSlot = 3;
    source.IsMacroList = true;
    source.PlaybackSpeed = 1;
    source.Multiplay = 4;
    // Source and target have different co-triggers set, so the test sees both one that must be
    // filled and one that must be emptied.
    source.CoTrigger2 = MakeKey(17, "Ctrl");
    source.Add(MakeKey(65, "a"));
    source.Add(MakeKey(66, "b"));

    TKeyList target;
    // This entry must not survive. If Assign appended, the count would be 3 and "old" would come
    // first.
    target.Add(MakeKey(1, "old"));
    target.CoTrigger1 = MakeKey(16, "Shift");
    target.Assign(&source);

    QCOMPARE(target.MacroSlot, 3);
    QCOMPARE(target.IsMacroList, true);
    QCOMPARE(target.PlaybackSpeed, 1);
    QCOMPARE(target.Multiplay, 4);
    QVERIFY(!target.CoTrigger1);
    QVERIFY(target.CoTrigger2);
    // A different address shows a clone. Each list owns its own, so either can be destroyed first.
    QVERIFY(target.CoTrigger2.get() != source.CoTrigger2.get());
    QCOMPARE(target.CoTrigger2->KeyName, QString("Ctrl"));
    QVERIFY(!target.CoTrigger3);
    QCOMPARE(target.Count(), 2);
    QCOMPARE(target.Items(0)->KeyName, QString("a"));
    QCOMPARE(target.Items(1)->KeyName, QString("b"));
    QVERIFY(target.Items(0) != source.Items(0));

    // Assigning a list to itself must leave it whole. Clearing the target before reading the
    // source would empty it here.
    target.Assign(&target);
    QCOMPARE(target.Count(), 2);
}

// Assigning null is not the same as clearing: entries and settings both stay.
void TestKeys::listAssignFromNothingChangesNothing()
{
    TKeyList target;
    target.Add(MakeKey(1, "kept"));
    target.Multiplay = 3;
    target.Assign(nullptr);
    QCOMPARE(target.Count(), 1);
    QCOMPARE(target.Multiplay, 3);
}

// ContainsCode looks at the code and ignores the name. The first probe shares only the code with
// the entry and is found, the second shares only the name and is not.
void TestKeys::listContainsCode()
{
    TKeyList list;
    list.Add(MakeKey(65, "a"));
    const auto sameCode = MakeKey(65, "other");
    const auto otherCode = MakeKey(66, "a");
    QCOMPARE(list.ContainsCode(sameCode.get()), true);
    QCOMPARE(list.ContainsCode(otherCode.get()), false);
    // Null counts as not contained.
    QCOMPARE(list.ContainsCode(nullptr), false);
}

// Runs without a GUI application, so building the catalogue must not need one. Fonts appear here
// only as names and sizes.
QTEST_GUILESS_MAIN(TestKeys)
#include "test_keys.moc"
