// SPDX-License-Identifier: GPL-3.0-or-later
// Key events of the window system to catalogue codes: every key of the keyboard block on X11.
#include "model/u_keys.h"
#include "platform/u_key_capture.h"

#include <QKeyEvent>
#include <QSet>
#include <QTest>

using namespace quillmap;

namespace {

// Pairs what the window system reports for one key press with the code CapturedKeyCode must give
// for it. The rows serve two tests: keyboardBlock runs them through the function, and
// tableCoversCatalogue compares their codes with the catalogue. A new row therefore needs a code
// that the catalogue has too.
struct TKeyRow {
    // Becomes the name of the test's data row, so a failure shows which key went wrong. It plays
    // no part in the lookup.
    const char* Name;
    quint32 Keysym;
    quint32 Keycode; // X keycode of a US keyboard
    // Need not be unique: Alt_R and ISO_Level3_Shift both expect 165, because the key with keycode
    // 108 may send either keysym, depending on the layout.
    int Code;
};

// One row per key of the keyboard block, as a US keyboard under X11 reports it.
const TKeyRow KeyboardBlock[] = {
    {"Escape", 0xff1b, 9, 27},
    {"Pause", 0xff13, 127, 19},
    {"Print", 0xff61, 107, 44},
    {"Scroll_Lock", 0xff14, 78, 145},
    {"Tab", 0xff09, 23, 9},
    {"Caps_Lock", 0xffe5, 66, 20},
    {"space", 0x20, 65, 32},
    {"Insert", 0xff63, 118, 45},
    {"Home", 0xff50, 110, 36},
    {"End", 0xff57, 115, 35},
    {"Next", 0xff56, 117, 34},
    {"Prior", 0xff55, 112, 33},
    {"Right", 0xff53, 114, 39},
    {"Left", 0xff51, 113, 37},
    {"Up", 0xff52, 111, 38},
    {"Down", 0xff54, 116, 40},
    {"Shift_L", 0xffe1, 50, 160},
    {"Shift_R", 0xffe2, 62, 161},
    {"Control_L", 0xffe3, 37, 162},
    {"Control_R", 0xffe4, 105, 163},
    {"Num_Lock", 0xff7f, 77, 144},
    {"Menu", 0xff67, 135, 93},
    {"Return", 0xff0d, 36, 13},
    {"BackSpace", 0xff08, 22, 8},
    {"Delete", 0xffff, 119, 46},
    {"Alt_L", 0xffe9, 64, 164},
    {"Alt_R", 0xffea, 108, 165},
    {"ISO_Level3_Shift", 0xfe03, 108, 165},
    {"Super_L", 0xffeb, 133, 91},
    {"Super_R", 0xffec, 134, 92},
    {"F1", 0xffbe, 67, 112},
    {"F2", 0xffbf, 68, 113},
    {"F3", 0xffc0, 69, 114},
    {"F4", 0xffc1, 70, 115},
    {"F5", 0xffc2, 71, 116},
    {"F6", 0xffc3, 72, 117},
    {"F7", 0xffc4, 73, 118},
    {"F8", 0xffc5, 74, 119},
    {"F9", 0xffc6, 75, 120},
    {"F10", 0xffc7, 76, 121},
    {"F11", 0xffc8, 95, 122},
    {"F12", 0xffc9, 96, 123},
    {"F13", 0xffca, 191, 124},
    {"F14", 0xffcb, 192, 125},
    {"F15", 0xffcc, 193, 126},
    {"F16", 0xffcd, 194, 127},
    {"F17", 0xffce, 195, 128},
    {"F18", 0xffcf, 196, 129},
    {"F19", 0xffd0, 197, 130},
    {"F20", 0xffd1, 198, 131},
    {"F21", 0xffd2, 199, 132},
    {"F22", 0xffd3, 200, 133},
    {"F23", 0xffd4, 201, 134},
    {"F24", 0xffd5, 202, 135},
    {"KP_0", 0xffb0, 90, 96},
    {"KP_1", 0xffb1, 87, 97},
    {"KP_2", 0xffb2, 88, 98},
    {"KP_3", 0xffb3, 89, 99},
    {"KP_4", 0xffb4, 83, 100},
    {"KP_5", 0xffb5, 84, 101},
    {"KP_6", 0xffb6, 85, 102},
    {"KP_7", 0xffb7, 79, 103},
    {"KP_8", 0xffb8, 80, 104},
    {"KP_9", 0xffb9, 81, 105},
    {"KP_Divide", 0xffaf, 106, 111},
    {"KP_Multiply", 0xffaa, 63, 106},
    {"KP_Subtract", 0xffad, 82, 109},
    {"KP_Add", 0xffab, 86, 107},
    {"KP_Decimal", 0xffae, 91, 110},
    {"KP_Enter", 0xff8d, 104, 10000},
    {"0", 0x30, 19, 48},
    {"1", 0x31, 10, 49},
    {"2", 0x32, 11, 50},
    {"3", 0x33, 12, 51},
    {"4", 0x34, 13, 52},
    {"5", 0x35, 14, 53},
    {"6", 0x36, 15, 54},
    {"7", 0x37, 16, 55},
    {"8", 0x38, 17, 56},
    {"9", 0x39, 18, 57},
    {"a", 0x61, 38, 65},
    {"b", 0x62, 56, 66},
    {"c", 0x63, 54, 67},
    {"d", 0x64, 40, 68},
    {"e", 0x65, 26, 69},
    {"f", 0x66, 41, 70},
    {"g", 0x67, 42, 71},
    {"h", 0x68, 43, 72},
    {"i", 0x69, 31, 73},
    {"j", 0x6a, 44, 74},
    {"k", 0x6b, 45, 75},
    {"l", 0x6c, 46, 76},
    {"m", 0x6d, 58, 77},
    {"n", 0x6e, 57, 78},
    {"o", 0x6f, 32, 79},
    {"p", 0x70, 33, 80},
    {"q", 0x71, 24, 81},
    {"r", 0x72, 27, 82},
    {"s", 0x73, 39, 83},
    {"t", 0x74, 28, 84},
    {"u", 0x75, 30, 85},
    {"v", 0x76, 55, 86},
    {"w", 0x77, 25, 87},
    {"x", 0x78, 53, 88},
    {"y", 0x79, 29, 89},
    {"z", 0x7a, 52, 90},
    {"equal", 0x3d, 21, 187},
    {"minus", 0x2d, 20, 189},
    {"slash", 0x2f, 61, 191},
    {"backslash", 0x5c, 51, 220},
    {"apostrophe", 0x27, 48, 222},
    {"grave", 0x60, 49, 192},
    {"semicolon", 0x3b, 47, 186},
    {"comma", 0x2c, 59, 188},
    {"period", 0x2e, 60, 190},
    {"bracketleft", 0x5b, 34, 219},
    {"bracketright", 0x5d, 35, 221},
    {"less (ISO key)", 0x3c, 94, 226},
    {"XF86AudioMute", 0x1008ff12, 121, 173},
    {"XF86AudioLowerVolume", 0x1008ff11, 122, 174},
    {"XF86AudioRaiseVolume", 0x1008ff13, 123, 175},
    {"XF86AudioNext", 0x1008ff17, 171, 176},
    {"XF86AudioPrev", 0x1008ff16, 173, 177},
    {"XF86AudioPlay", 0x1008ff14, 172, 179},
};

// Makes a key press that can be told only by its native fields. With Qt::Key_unknown as the Qt
// key, a right answer cannot have come from key().
QKeyEvent NativeEvent(quint32 keysym, quint32 keycode, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // QKeyEvent takes the native scan code before the native virtual key, so the keycode goes
    // before the keysym, the reverse of this helper's own order. Both are quint32, so a swap would
    // compile and only show as wrong codes.
    return QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, modifiers, keycode, keysym, 0);
}

} // namespace

// Checks CapturedKeyCode from three sides: the plain keys of the table, keysyms that disagree with
// their keycode or have none, and events without native fields. A code of 0 stands for a press
// that names no key. Qt Test pairs each test with the slot of the same name ending in _data and
// runs it once per row.
class TestKeyCapture : public QObject {
    Q_OBJECT

private slots:
    void keyboardBlock_data()
    {
        // The column names and types must match the QFETCH calls in keyboardBlock exactly, or the
        // run stops with an assertion. The values streamed into a row follow the order of the
        // columns.
        QTest::addColumn<quint32>("keysym");
        QTest::addColumn<quint32>("keycode");
        QTest::addColumn<int>("code");
        for (const TKeyRow& row : KeyboardBlock)
            QTest::newRow(row.Name) << row.Keysym << row.Keycode << row.Code;
    }
    void keyboardBlock()
    {
        QFETCH(quint32, keysym);
        QFETCH(quint32, keycode);
        QFETCH(int, code);
        // Keypad and main keys must stay apart: keysym 0xffb1 with keycode 87 gives 97, while 0x31
        // with keycode 10 gives 49.
        QCOMPARE(CapturedKeyCode(NativeEvent(keysym, keycode)), code);
    }

    // The table names every catalogue key a keyboard can send, and nothing the catalogue lacks.
    void tableCoversCatalogue()
    {
        const std::unique_ptr<TKeyList> catalogue = BuildKeyCatalogue();
        // Sets, so that two rows or two catalogue entries with the same code count once.
        QSet<int> catalogueCodes;
        for (int i = 0; i < catalogue->Count(); ++i) {
            const int code = catalogue->Items(i)->Code;
            // Generic modifiers and the old print code never come from a key: the hook tells sides apart.
            if (code < 256 && code != 16 && code != 17 && code != 18 && code != KeyCodePrint)
                catalogueCodes.insert(code);
        }
        // The loop drops codes of 256 and above, and the KP_Enter row expects 10000. Without this
        // line that row would look like a key the catalogue lacks.
        catalogueCodes.insert(KeyCodeKeypadEnter);
        QSet<int> tableCodes;
        for (const TKeyRow& row : KeyboardBlock)
            tableCodes.insert(row.Code);
        // The difference is taken both ways so that the failing line tells the side: here a row
        // whose code the catalogue lacks, below a catalogue key without a row.
        QCOMPARE(tableCodes - catalogueCodes, QSet<int>());
        QCOMPARE(catalogueCodes - tableCodes, QSet<int>());
    }

    void otherEvents_data()
    {
        QTest::addColumn<quint32>("keysym");
        QTest::addColumn<quint32>("keycode");
        QTest::addColumn<int>("code");
        QTest::newRow("shift+a gives A") << quint32(0x41) << quint32(38) << 65;
        // The keysym of the exclamation mark has no row in the table, but keycode 10 is that of
        // the 1 key, so the answer is 49.
        QTest::newRow("shift+1 by its keycode") << quint32(0x21) << quint32(10) << 49;
        // Keysym 0x3c alone is not enough: the table expects 226 for it with keycode 94, the ISO
        // key, and here keycode 59 makes it the comma key, 188.
        QTest::newRow("shift+comma by its keycode") << quint32(0x3c) << quint32(59) << 188;
        QTest::newRow("shift+tab") << quint32(0xfe20) << quint32(23) << 9;
        // The keysym beats the keycode here: 0xff9c is the keypad's End, so the code is 35 and not
        // the 97 that keycode 87 has in the table.
        QTest::newRow("keypad 1 without num lock") << quint32(0xff9c) << quint32(87) << 35;
        // For a Latin letter the keysym decides. Keycode 29 is y on a US keyboard and would give
        // 89, but the user typed z, so 90 is right.
        QTest::newRow("german z at the y key") << quint32(0x7a) << quint32(29) << 90;
        QTest::newRow("german sharp s by its keycode") << quint32(0xdf) << quint32(20) << 189;
        QTest::newRow("cyrillic letter by its keycode") << quint32(0x6ca) << quint32(24) << 81;
        // With keycode 0 there is no key to fall back on, so the shifted character itself must
        // lead to its US key: the exclamation mark to 49, the question mark to 191.
        QTest::newRow("no keycode: exclam") << quint32(0x21) << quint32(0) << 49;
        QTest::newRow("no keycode: question") << quint32(0x3f) << quint32(0) << 191;
        // Dead keys give 0 although keycodes 48 and 49 belong to table rows with codes 222 and
        // 192, so the fallback to the keycode must not apply to them.
        QTest::newRow("dead acute") << quint32(0xfe51) << quint32(48) << 0;
        QTest::newRow("dead grave") << quint32(0xfe50) << quint32(49) << 0;
        QTest::newRow("unknown keysym") << quint32(0xfd0e) << quint32(0) << 0;
        QTest::newRow("XF86Mail") << quint32(0x1008ff19) << quint32(163) << 0;
        QTest::newRow("XF86Calculator") << quint32(0x1008ff1d) << quint32(148) << 0;
        QTest::newRow("XF86AudioStop") << quint32(0x1008ff15) << quint32(174) << 0;
        QTest::newRow("euro sign has no key") << quint32(0x20ac) << quint32(0) << 0;
    }
    void otherEvents()
    {
        QFETCH(quint32, keysym);
        QFETCH(quint32, keycode);
        QFETCH(int, code);
        QCOMPARE(CapturedKeyCode(NativeEvent(keysym, keycode)), code);
    }

    void withoutNativeFields_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<int>("code");
        QTest::newRow("A") << int(Qt::Key_A) << false << 65;
        // Qt has separate keys for the two Enters: Key_Enter for the keypad and Key_Return for the
        // main block. They must give 10000 and 13.
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true << 10000;
        QTest::newRow("Return") << int(Qt::Key_Return) << false << 13;
        // The keypad modifier is all that tells this row from the next one: Key_7 gives 103 with
        // it and 55 without.
        QTest::newRow("keypad 7") << int(Qt::Key_7) << true << 103;
        QTest::newRow("7") << int(Qt::Key_7) << false << 55;
        QTest::newRow("keypad minus") << int(Qt::Key_Minus) << true << 109;
        QTest::newRow("minus") << int(Qt::Key_Minus) << false << 189;
        QTest::newRow("Print") << int(Qt::Key_Print) << false << 44;
        QTest::newRow("F24") << int(Qt::Key_F24) << false << 135;
        QTest::newRow("unknown") << int(Qt::Key_Launch0) << false << 0;
    }
    void withoutNativeFields()
    {
        QFETCH(int, key);
        QFETCH(bool, keypad);
        QFETCH(int, code);
        // This constructor leaves the native scan code and virtual key at 0, so the Qt key and the
        // keypad modifier are all CapturedKeyCode has to go by.
        const QKeyEvent event(QEvent::KeyPress, key, keypad ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(CapturedKeyCode(event), code);
    }
};

// The moc file is included below because a class with Q_OBJECT is defined in this source file;
// without it the meta-object code would be missing at link time.
QTEST_MAIN(TestKeyCapture)
#include "test_key_capture.moc"
