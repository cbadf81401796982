// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/u_key_layer.h"
#include "model/u_key_text.h"
#include "model/u_keys.h"

#include <QTest>

using namespace quillmap;

namespace {

// Catalogue codes of the entries the tables use.
constexpr int CodeTab = 9;
constexpr int CodeCaps = 20;
constexpr int CodeEsc = 27;
constexpr int CodeRight = 39;
constexpr int CodeF1 = 112;
constexpr int CodeNumLock = 144;
constexpr int CodeLeftCtrl = 162;
constexpr int CodeMute = 173;
constexpr int CodeKeypad = 10014;  // no key name and no file token
constexpr int CodeNull = 10019;    // blank caption, blank long name
constexpr int CodeHotkey1 = 10024; // blank caption, a long name
constexpr int CodeHotkey10 = 10033;
// A tap or hold token the catalogue lacks leaves the key's part empty.
constexpr int Missing = -1;

// A code point above 0xFFFF, such as 0x1F508, takes two QChars, so it cannot be written as a
// single one.
QString Ucs4(char32_t codePoint)
{
    return QString::fromUcs4(&codePoint, 1);
}

} // namespace

// The tables name keys by code and the tests fetch them from the real catalogue, so the expected
// texts depend on its entries. It is built once and just read; keys that a test changes or hands
// to a TKBKey are copies.
class TestKeyText : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { FCatalogue = BuildKeyCatalogue(); }

    void shownName_data();
    void shownName();
    void legend_data();
    void legend();

private:
    const TKey* Entry(int code) const;
    std::unique_ptr<TKey> Copy(int code) const
    {
        // Gives the caller a key of its own to pass on; Missing becomes a null pointer.
        return code == Missing ? nullptr : TKey::Clone(Entry(code));
    }

    std::unique_ptr<TKeyList> FCatalogue;
};

// Searches from the start and returns null for a code that is not there. shownName() dereferences
// the result, so its rows need codes the catalogue has.
const TKey* TestKeyText::Entry(int code) const
{
    for (int i = 0; i < FCatalogue->Count(); ++i) {
        if (FCatalogue->Items(i)->Code == code)
            return FCatalogue->Items(i);
    }
    return nullptr;
}

void TestKeyText::shownName_data()
{
    QTest::addColumn<int>("code");         // Missing: no key
    QTest::addColumn<bool>("copy");        // a layer's or a remap's copy rather than the entry
    QTest::addColumn<QString>("longName"); // replaces the entry's long name unless null
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("plainText");

    // A null string, which the test tells apart from an empty one by isNull(): null leaves the
    // entry's long name as it is.
    const QString keep;
    QTest::newRow("plain key") << CodeCaps << false << keep << "Caps Lock"
                               << "Caps Lock";
    QTest::newRow("remap action (a copy)") << CodeEsc << true << keep << "Esc"
                                           << "Esc";
    QTest::newRow("no key") << Missing << false << keep << "(none)"
                            << "(none)";
    QTest::newRow("key with no token") << CodeKeypad << false << keep << "Key- pad"
                                       << "Key- pad";
    // First fallback: without a long name the caption is shown.
    QTest::newRow("caption where the long name is empty") << CodeF1 << false << keep << "F1"
                                                          << "F1";
    QTest::newRow("copy of an entry without long name") << CodeF1 << true << keep << "F1"
                                                        << "F1";
    // KeyShownName gives a single line, so a break inside the long name becomes a blank.
    QTest::newRow("two-line long name on one line") << CodeNumLock << false << keep << "Num Lock"
                                                    << "Num Lock";
    QTest::newRow("long name beside a blank caption") << CodeHotkey1 << false << keep << "hotkey 1"
                                                      << "hotkey 1";
    // Last fallback: with neither a long name nor a caption to show, the short name is used.
    QTest::newRow("short name where long name and caption are blank") << CodeNull << false << keep << "null"
                                                                      << "null";
    // Runs of blanks and breaks shrink to one blank and the ends are trimmed, which turns the long
    // name given here into "Left Ctrl".
    QTest::newRow("blanks and line breaks run together") << CodeLeftCtrl << true << " Left \n\n Ctrl "
                                                         << "Left Ctrl"
                                                         << "Left Ctrl";
    // The two media part here: Display gives the arrow itself, PlainText the word "rght".
    QTest::newRow("pictograph") << CodeRight << false << keep << Ucs4(0x2192) << "rght";
    QTest::newRow("pictograph beyond the BMP") << CodeMute << true << keep << Ucs4(0x1F508) << "mute";
    // A long name made of words is used for both media, even though the key's caption is a
    // pictograph.
    QTest::newRow("pictograph key with a word for a long name")
        << CodeHotkey10 << false << keep << "hotkey 10"
        << "hotkey 10";
}

void TestKeyText::shownName()
{
    QFETCH(int, code);
    QFETCH(bool, copy);
    QFETCH(QString, longName);
    QFETCH(QString, display);
    QFETCH(QString, plainText);

    // A copy in any case, so that setting LongName below does not alter the catalogue for later
    // rows.
    std::unique_ptr<TKey> key = code == Missing ? nullptr : std::make_unique<TKey>(*Entry(code));
    if (key && copy)
        key = TKey::Clone(key.get());
    if (key && !longName.isNull())
        key->LongName = longName;
    // Called without a medium the result must be that of Display.
    QCOMPARE(KeyShownName(key.get()), display);
    QCOMPARE(KeyShownName(key.get(), TKeyNameMedium::Display), display);
    QCOMPARE(KeyShownName(key.get(), TKeyNameMedium::PlainText), plainText);
}

void TestKeyText::legend_data()
{
    using K = TKeyLegend::TKind;
    QTest::addColumn<int>("defaultCode"); // Missing: no default key
    QTest::addColumn<bool>("remapped");
    QTest::addColumn<int>("remapCode"); // Missing: the flag without an action
    QTest::addColumn<bool>("tapHold");
    QTest::addColumn<int>("tapCode");
    QTest::addColumn<int>("holdCode");
    QTest::addColumn<K>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<QString>("fontName");

    // Stays empty and is expected where the legend names no font of its own.
    const QString boxFont;
    const QString math = QStringLiteral("Cambria Math");
    // A legend keeps the line break of the caption, where KeyShownName would give "Caps Lock".
    QTest::newRow("own caption in its font")
        << CodeCaps << false << 0 << false << 0 << 0 << K::Own << "Caps\nLock" << 8 << boxFont;
    QTest::newRow("own pictograph in its font")
        << CodeMute << false << 0 << false << 0 << 0 << K::Own << Ucs4(0x1F508) << 4 << math;
    QTest::newRow("remapped key") << CodeTab << true << CodeEsc << false << 0 << 0 << K::Remapped << "Esc"
                                  << 0 << boxFont;
    QTest::newRow("remapped to a pictograph in its font")
        << CodeTab << true << CodeMute << false << 0 << 0 << K::Remapped << Ucs4(0x1F508) << 4 << math;
    QTest::newRow("remapped to a blank caption: the long name")
        << CodeTab << true << CodeHotkey1 << false << 0 << 0 << K::Remapped << "hotkey 1" << 0 << boxFont;
    // Differs from KeyShownName, which falls back to the short name "null": on a remapped key a
    // mark is shown instead.
    QTest::newRow("remapped to a blank action: the mark")
        << CodeTab << true << CodeNull << false << 0 << 0 << K::Remapped << "(blank)" << 0 << boxFont;
    // The flag alone is not enough. Without an action the key shows its own caption and counts as
    // not remapped.
    QTest::newRow("remap flag without an action")
        << CodeTab << true << Missing << false << 0 << 0 << K::Own << "Tab" << 0 << boxFont;
    // Tap stands on the first line and hold on the second, both as one-line names.
    QTest::newRow("tap and hold") << CodeCaps << false << 0 << true << CodeEsc << CodeLeftCtrl << K::TapHold
                                  << "Esc\nLeft Ctrl" << 0 << boxFont;
    // With both flags set the tap and hold action wins, and the remap to Tab leaves no trace in
    // the text.
    QTest::newRow("tap and hold over a remap")
        << CodeCaps << true << CodeTab << true << CodeEsc << CodeLeftCtrl << K::TapHold << "Esc\nLeft Ctrl"
        << 0 << boxFont;
    // The first line stays empty rather than being dropped, so the hold key keeps its place on the
    // second.
    QTest::newRow("tap token the catalogue lacks")
        << CodeCaps << false << 0 << true << Missing << CodeLeftCtrl << K::TapHold << "\nLeft Ctrl" << 0
        << boxFont;
    QTest::newRow("no default key") << Missing << false << 0 << false << 0 << 0 << K::Own << "" << 0
                                    << boxFont;
}

void TestKeyText::legend()
{
    QFETCH(int, defaultCode);
    QFETCH(bool, remapped);
    QFETCH(int, remapCode);
    QFETCH(bool, tapHold);
    QFETCH(int, tapCode);
    QFETCH(int, holdCode);
    QFETCH(TKeyLegend::TKind, kind);
    QFETCH(QString, text);
    QFETCH(int, fontSize);
    QFETCH(QString, fontName);

    TKBKey key(Copy(defaultCode), 20, true, true);
    key.IsRemapped = remapped;
    // The flag above is set without regard to the action, so Missing gives a flagged key with a
    // null RemapKey.
    if (remapped)
        key.RemapKey = Copy(remapCode);
    key.HasTapHold = tapHold;
    // The zeros in rows without tap and hold are fillers, and this condition keeps them from being
    // looked up.
    if (tapHold) {
        key.TapKey = Copy(tapCode);
        key.HoldKey = Copy(holdCode);
        // A delay is set, but no expected text contains it: the legend shows the two keys alone.
        key.TapHoldTime = 180;
    }
    const TKeyLegend legend = KeyLegend(key);
    QCOMPARE(legend.Kind, kind);
    QCOMPARE(legend.Text, text);
    QCOMPARE(legend.FontSize, fontSize);
    QCOMPARE(legend.FontName, fontName);
}

QTEST_GUILESS_MAIN(TestKeyText)
#include "test_key_text.moc"
