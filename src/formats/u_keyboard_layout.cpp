// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/u_keyboard_layout.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace quillmap {

// Holds the built-in keyboard layouts and answers lookups between scan codes, virtual keys and
// characters. TypingKeysOf expands a static table into one record per typing key, and the
// TTableKeyboardLayout constructor adjusts the key codes and indexes the records. AllLayouts
// builds the objects once, on first use, and KeyboardLayoutForId and KnownKeyboardLayoutIds read
// from that shared list. The US table must stay first: it supplies the reference keys for all
// layouts and is the fallback for an unknown id.
TKeyboardLayout::~TKeyboardLayout() = default;

namespace {

// The typing block in four rows of scan codes; every table below lists its keys in this order.
constexpr int RowLength[4] = {13, 13, 11, 11};
// The last two rows have only 11 keys, so their two trailing entries are zero. Loops must stop at
// RowLength or they would create keys with scan code 0.
constexpr int RowScanCodes[4][13] = {
    {0x29, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D},
    {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x2B},
    {0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28},
    {0x56, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35},
};

// Virtual keys are written as the US key that carries them: letters and digits stand for
// themselves, punctuation for its VK_OEM code, "~" for VK_OEM_8.
int VirtualKeyOf(char c)
{
    // Virtual key codes of letters and digits equal their ASCII values, so the character is the
    // code.
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return c;
    switch (c) {
    case ';':
        return 186;
    case '=':
        return 187;
    case ',':
        return 188;
    case '-':
        return 189;
    case '.':
        return 190;
    case '/':
        return 191;
    case '`':
        return 192;
    case '[':
        return 219;
    case '\\':
        return 220;
    case ']':
        return 221;
    case '\'':
        return 222;
    case '~':
        return 223;
    case '<':
        return 226;
    default:
        // 0 means no key, the same value the lookups return when they find nothing.
        return 0;
    }
}

// "\x01" marks a key that types nothing with that shift state.
constexpr char16_t NoCharacter = 1;

// One layout as parallel strings: index i of a row in Keys, Plain and Shifted describes the key at
// RowScanCodes[row][i]. A missing or extra character shifts every later key of that row.
struct TLayoutTable {
    const char* Id;
    const char* Keys[4];
    const char16_t* Plain[4];
    const char16_t* Shifted[4];
};

// In the second row of 00000407, index 5 holds Z, which puts virtual key 90 at scan code 0x15,
// where the US table has Y. The shifted number row of 0000040C splits its literal after "\x01"
// because a hex escape would otherwise take in the digits that follow.
const TLayoutTable LayoutTables[] = {
    {"00000409",
     {"`1234567890-=", "QWERTYUIOP[]\\", "ASDFGHJKL;'", "<ZXCVBNM,./"},
     {u"`1234567890-=", u"qwertyuiop[]\\", u"asdfghjkl;'", u"\\zxcvbnm,./"},
     {u"~!@#$%^&*()_+", u"QWERTYUIOP{}|", u"ASDFGHJKL:\"", u"|ZXCVBNM<>?"}},
    {"00000809",
     {"~1234567890-=", "QWERTYUIOP[]'", "ASDFGHJKL;`", "\\ZXCVBNM,./"},
     {u"`1234567890-=", u"qwertyuiop[]#", u"asdfghjkl;'", u"\\zxcvbnm,./"},
     {u"¬!\"£$%^&*()_+", u"QWERTYUIOP{}~", u"ASDFGHJKL:@", u"|ZXCVBNM<>?"}},
    {"00000407",
     {"\\1234567890[]", "QWERTZUIOP;=/", "ASDFGHJKL`'", "<YXCVBNM,.-"},
     {u"^1234567890ß´", u"qwertzuiopü+#", u"asdfghjklöä", u"<yxcvbnm,.-"},
     {u"°!\"§$%&/()=?`", u"QWERTZUIOPÜ*'", u"ASDFGHJKLÖÄ", u">YXCVBNM;:_"}},
    {"0000040C",
     {"'1234567890[=", "AZERTYUIOP];\\", "QSDFGHJKLM`", "<WXCVBN,./~"},
     {u"²&é\"'(-è_çà)=", u"azertyuiop^$*", u"qsdfghjklmù", u"<wxcvbn,;:!"},
     {u"\x01"
      u"1234567890°+",
      u"AZERTYUIOP¨£µ", u"QSDFGHJKLM%", u">WXCVBN?./§"}},
    {"0000040A",
     {"\\1234567890[]", "QWERTYUIOP;=/", "ASDFGHJKL`'", "<ZXCVBNM,.-"},
     {u"º1234567890'¡", u"qwertyuiop`+ç", u"asdfghjklñ´", u"<zxcvbnm,.-"},
     {u"ª!\"·$%&/()=?¿", u"QWERTYUIOP^*Ç", u"ASDFGHJKLÑ¨", u">ZXCVBNM;:_"}},
    {"00000410",
     {"\\1234567890[]", "QWERTYUIOP;=/", "ASDFGHJKL`'", "<ZXCVBNM,.-"},
     {u"\\1234567890'ì", u"qwertyuiopè+ù", u"asdfghjklòà", u"<zxcvbnm,.-"},
     {u"|!\"£$%&/()=?^", u"QWERTYUIOPé*§", u"ASDFGHJKLç°", u">ZXCVBNM;:_"}},
    {"00000807",
     {"/1234567890[]", "QWERTZUIOP;`~", "ASDFGHJKL'\\", "<YXCVBNM,.-"},
     {u"§1234567890'^", u"qwertzuiopü¨$", u"asdfghjklöä", u"<yxcvbnm,.-"},
     {u"°+\"*ç%&/()=?`", u"QWERTZUIOPè!£", u"ASDFGHJKLéà", u">YXCVBNM;:_"}},
    {"00000406",
     {"\\1234567890=[", "QWERTYUIOP];/", "ASDFGHJKL`'", "<ZXCVBNM,.-"},
     {u"½1234567890+´", u"qwertyuiopå¨'", u"asdfghjklæø", u"<zxcvbnm,.-"},
     {u"§!\"#¤%&/()=?`", u"QWERTYUIOPÅ^*", u"ASDFGHJKLÆØ", u">ZXCVBNM;:_"}},
    {"00000414",
     {"\\1234567890=[", "QWERTYUIOP];/", "ASDFGHJKL`'", "<ZXCVBNM,.-"},
     {u"|1234567890+\\", u"qwertyuiopå¨'", u"asdfghjkløæ", u"<zxcvbnm,.-"},
     {u"§!\"#¤%&/()=?`", u"QWERTYUIOPÅ^*", u"ASDFGHJKLØÆ", u">ZXCVBNM;:_"}},
    {"0000041D",
     {"\\1234567890=[", "QWERTYUIOP];/", "ASDFGHJKL`'", "<ZXCVBNM,.-"},
     {u"§1234567890+´", u"qwertyuiopå¨'", u"asdfghjklöä", u"<zxcvbnm,.-"},
     {u"½!\"#¤%&/()=?`", u"QWERTYUIOPÅ^*", u"ASDFGHJKLÖÄ", u">ZXCVBNM;:_"}},
    {"0000040B",
     {"\\1234567890=[", "QWERTYUIOP];/", "ASDFGHJKL`'", "<ZXCVBNM,.-"},
     {u"§1234567890+´", u"qwertyuiopå¨'", u"asdfghjklöä", u"<zxcvbnm,.-"},
     {u"½!\"#¤%&/()=?`", u"QWERTYUIOPÅ^*", u"ASDFGHJKLÖÄ", u">ZXCVBNM;:_"}},
};

struct TTypingKey {
    int ScanCode = 0;
    int KeyCode = 0;
    QString Plain;
    QString Shifted;
};

std::vector<TTypingKey> TypingKeysOf(const TLayoutTable& table)
{
    std::vector<TTypingKey> keys;
    for (int row = 0; row < 4; ++row) {
        // Indexing by key works because each character in the tables is a single UTF-16 unit.
        const QString plain = QString::fromUtf16(table.Plain[row]);
        const QString shifted = QString::fromUtf16(table.Shifted[row]);
        for (int i = 0; i < RowLength[row]; ++i) {
            TTypingKey key;
            key.ScanCode = RowScanCodes[row][i];
            key.KeyCode = VirtualKeyOf(table.Keys[row][i]);
            // A NoCharacter entry leaves the string empty, which CharacterFor passes on as "types
            // nothing".
            if (i < plain.size() && plain[i] != QChar(NoCharacter))
                key.Plain = plain[i];
            if (i < shifted.size() && shifted[i] != QChar(NoCharacter))
                key.Shifted = shifted[i];
            keys.push_back(key);
        }
    }
    return keys;
}

class TTableKeyboardLayout : public TKeyboardLayout {
public:
    TTableKeyboardLayout(const TLayoutTable& table, const std::vector<TTypingKey>& usKeys)
        : FId(QString::fromLatin1(table.Id))
        , FKeys(TypingKeysOf(table))
        , FUsKeys(usKeys)
    {
        // A virtual key the US layout lacks (VK_OEM_8) takes the place of the US key this layout
        // leaves out, so every typing key keeps a catalogue entry and the mapping stays one-to-one.
        QSet<int> used;
        // The codes have to be collected before the replacement loop below changes them, or the
        // list of unused US codes would be wrong.
        for (const TTypingKey& key : FKeys)
            used.insert(key.KeyCode);
        std::vector<int> unused;
        QSet<int> usCodes;
        for (const TTypingKey& key : FUsKeys) {
            usCodes.insert(key.KeyCode);
            if (!used.contains(key.KeyCode))
                unused.push_back(key.KeyCode);
        }
        size_t next = 0;
        // In 0000040C the key at scan code 0x35 has code 223, which the US table lacks, and the
        // only US code left over is 189, so the key becomes 189. Leftover codes are handed out in
        // US table order, and 0 is used once they run out.
        for (TTypingKey& key : FKeys)
            if (!usCodes.contains(key.KeyCode))
                key.KeyCode = next < unused.size() ? unused[next++] : 0;
        for (int i = 0; i < static_cast<int>(FKeys.size()); ++i) {
            FByScanCode.insert(FKeys[i].ScanCode, i);
            // The first key with a code keeps it; a plain insert would let a later duplicate
            // replace it.
            if (!FByKeyCode.contains(FKeys[i].KeyCode))
                FByKeyCode.insert(FKeys[i].KeyCode, i);
        }
        // The US indexes come from the unmodified US table, so they are the same in each layout
        // and form the common ground for translating positions.
        for (const TTypingKey& key : FUsKeys) {
            FUsByScanCode.insert(key.ScanCode, key.KeyCode);
            FUsByKeyCode.insert(key.KeyCode, key.ScanCode);
        }
    }

    QString LayoutId() const override { return FId; }
    // Keys outside the typing block, such as Enter (13), are not in the table and give 0, which
    // callers take as a key that does not move.
    int UsScanCode(int keyCode) const override { return FUsByKeyCode.value(keyCode, 0); }
    int UsKeyCodeForScanCode(int scanCode) const override { return FUsByScanCode.value(scanCode, 0); }
    int KeyCodeForScanCode(int scanCode) const override
    {
        const int i = FByScanCode.value(scanCode, -1);
        return i < 0 ? 0 : FKeys[i].KeyCode;
    }
    int ScanCodeForKeyCode(int keyCode) const override
    {
        // Expects the code after replacement, the same one KeyCodeForScanCode hands out, so the
        // two are inverse to each other for the typing keys.
        const int i = FByKeyCode.value(keyCode, -1);
        return i < 0 ? 0 : FKeys[i].ScanCode;
    }
    // In 00000407 code 186 gives "ü", or "Ü" with shift. An empty result lets MacroItemText fall
    // back to the key's own character.
    QString CharacterFor(int keyCode, bool shift) const override
    {
        const int i = FByKeyCode.value(keyCode, -1);
        if (i < 0)
            return QString();
        return shift ? FKeys[i].Shifted : FKeys[i].Plain;
    }

private:
    QString FId;
    std::vector<TTypingKey> FKeys;
    std::vector<TTypingKey> FUsKeys;
    // The two layout indexes hold positions in FKeys, not codes, so FKeys must not be reordered or
    // resized after construction. The two US indexes hold codes directly.
    QHash<int, int> FByScanCode;
    QHash<int, int> FByKeyCode;
    QHash<int, int> FUsByScanCode;
    QHash<int, int> FUsByKeyCode;
};

const std::vector<std::shared_ptr<const TKeyboardLayout>>& AllLayouts()
{
    // A function-local static is initialized once, even when several threads make the first call.
    static const std::vector<std::shared_ptr<const TKeyboardLayout>> layouts = [] {
        std::vector<std::shared_ptr<const TKeyboardLayout>> result;
        const std::vector<TTypingKey> usKeys = TypingKeysOf(LayoutTables[0]);
        for (const TLayoutTable& table : LayoutTables)
            result.push_back(std::make_shared<TTableKeyboardLayout>(table, usKeys));
        return result;
    }();
    return layouts;
}

} // namespace

std::shared_ptr<const TKeyboardLayout> KeyboardLayoutForId(const QString& id)
{
    // The comparison ignores case, so "0000040c" finds "0000040C".
    for (const auto& layout : AllLayouts())
        if (layout->LayoutId().compare(id, Qt::CaseInsensitive) == 0)
            return layout;
    return AllLayouts().front();
}

QStringList KnownKeyboardLayoutIds()
{
    QStringList ids;
    for (const auto& layout : AllLayouts())
        ids << layout->LayoutId();
    return ids;
}

} // namespace quillmap
