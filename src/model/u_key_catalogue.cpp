// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/u_keys.h"

#include <QHash>

namespace quillmap {

namespace {

// Builds the catalogue of keys that can be assigned, shown or written to a layout file.
// BuildKeyCatalogue runs the Add... functions in a fixed order; these go through small helpers
// that fill in the TKey fields for one sort of key and append it to the list, which owns it. Some
// helpers adjust the key through the pointer that Add returns. Only after that are the texts
// swapped for pooled ones, so the catalogue can be built again while copies of older entries are
// still in use.
QString Pictograph(char32_t codePoint)
{
    // Several pictographs lie outside the BMP and take a surrogate pair.
    return QString::fromUcs4(&codePoint, 1);
}

// The arrow keys use this font on every system, while PictographKey uses it only when it shows a
// pictograph rather than a word.
const QString MathFont = QStringLiteral("Cambria Math");

// An action key without characters; LongName defaults to the caption.
TKey* Key(TKeyList& list, quint16 code, const QString& keyName, const QString& fileToken,
          const QString& caption, const QString& longName = QString(), int fontSize = 0,
          const QString& fontName = QString())
{
    return list.Add(std::make_unique<TKey>(code, keyName, caption, fileToken, QString(), QString(), false,
                                           false, QString(), true, false, fontSize, fontName, longName));
}

// A key shown by its name only elsewhere: its LongName stays empty.
TKey* UnnamedKey(TKeyList& list, quint16 code, const QString& keyName, const QString& fileToken,
                 const QString& caption)
{
    TKey* key = Key(list, code, keyName, fileToken, caption);
    // Passing an empty long name to Key would not do, because the caption would take its place. It
    // has to be cleared after construction.
    key->LongName.clear();
    return key;
}

// A macro-only entry (playback speed, random delay).
TKey* MacroOnlyKey(TKeyList& list, quint16 code, const QString& name)
{
    TKey* key = UnnamedKey(list, code, name, name, name);
    // Key creates its entries as key actions, so the flag is taken back here. The one name serves
    // as key name, file token and caption.
    key->IsKeyAction = false;
    return key;
}

// Key leaves both characters empty, so the blank is set afterwards; ShiftedChar stays empty. With
// an empty longName the long name becomes the caption, "Space".
TKey* SpaceKey(TKeyList& list, quint16 code, const QString& name, const QString& longName)
{
    TKey* key = Key(list, code, name, name, QStringLiteral("Space"), longName);
    key->PlainChar = QStringLiteral(" ");
    return key;
}

// A typing key: it shows the character it types, shifted or not.
TKey* CharKey(TKeyList& list, quint16 code, const QString& keyName, const QString& fileToken,
              const QString& caption, const QString& plainChar, const QString& shiftedChar)
{
    return list.Add(std::make_unique<TKey>(code, keyName, caption, fileToken, plainChar, shiftedChar, true,
                                           true, QString(), true, false, 0, QString(), caption));
}

// A media or lighting key: a pictograph in the math font, or a word where pictographs are missing.
TKey* PictographKey(TKeyList& list, quint16 code, const QString& name, char32_t codePoint,
                    const QString& word, const QString& longName = QString())
{
    // Only caption, font and font size depend on the system. Code, name and file token are the
    // same in both branches, so the choice does not alter how the key is identified. Without a
    // longName the long name becomes the pictograph itself, which KeyShownName replaces by KeyName
    // in plain text.
    if (IsWindows10OrLater())
        return Key(list, code, name, name, Pictograph(codePoint), longName, 4, MathFont);
    return Key(list, code, name, name, word, longName);
}

void AddLetters(TKeyList& list)
{
    // The character code of the capital doubles as the key code. For 'C' that gives code 67, name
    // and token "c", caption and long name "C", and the characters "c" and "C".
    for (char upper = 'A'; upper <= 'Z'; ++upper) {
        const QString u(QChar::fromLatin1(upper));
        const QString l(QChar::fromLatin1(static_cast<char>(upper - 'A' + 'a')));
        list.Add(std::make_unique<TKey>(static_cast<quint16>(upper), l, u, l, l, u, true, true, QString(),
                                        true, false, 0, QString(), u));
    }
}

void AddDelays(TKeyList& list)
{
    for (int n = 1; n <= 999; ++n) {
        // The number is padded to three digits: 7 becomes "d007" with code 10092. The codes run
        // from 10086 to 11084, just below those of "hyper" and "meh".
        const QString name = QStringLiteral("d%1").arg(n, 3, 10, QLatin1Char('0'));
        // Created without caption: Caption and FileToken default to the name, LongName stays empty.
        list.Add(std::make_unique<TKey>(static_cast<quint16>(10085 + n), name, QString(), QString(),
                                        QString(), QString(), false, false, QString(), false, false, 0,
                                        QString(), QString()));
    }
}

void AddSystemKeys(TKeyList& list)
{
    const QString nl = QStringLiteral("\n");
    Key(list, 27, "esc", "esc", "Esc");
    Key(list, 19, "pause", "pause", "Pause" + nl + "Break", "Pause Break", 8);
    Key(list, 42, "prtscr", "prtscr", "Print" + nl + "Scrn", "Print Scrn", 8);
    Key(list, 44, "prnt", "prnt", "Print" + nl + "Scrn", "Print Scrn", 8);
    Key(list, 145, "scrlk", "scrlk", "Scroll" + nl + "Lock", "Scroll Lock", 8);
    Key(list, 9, "tab", "tab", "Tab");
    Key(list, 20, "caps", "caps", "Caps" + nl + "Lock", "Caps Lock", 8);
    // The three space entries share a caption; only the long names "Left Space" and "Right Space"
    // tell the last two apart from this one.
    SpaceKey(list, 32, "spc", QString());
    SpaceKey(list, 10034, "lspc", "Left Space");
    SpaceKey(list, 10035, "rspc", "Right Space");
    Key(list, 45, "insert", "ins", "Insert");
    Key(list, 36, "home", "home", "Home");
    Key(list, 35, "end", "end", "End");
    Key(list, 34, "pdn", "pdn", "Page" + nl + "Down", "Page Down");
    Key(list, 33, "pup", "pup", "Page" + nl + "Up", "Page Up");
    // The arrows get no long name, so it defaults to the arrow character. Plain text therefore
    // shows the key name, "rght" here.
    Key(list, 39, "rght", "rght", Pictograph(0x2192), QString(), 10, MathFont);
    Key(list, 37, "lft", "lft", Pictograph(0x2190), QString(), 10, MathFont);
    Key(list, 38, "up", "up", Pictograph(0x2191), QString(), 10, MathFont);
    Key(list, 40, "dwn", "dwn", Pictograph(0x2193), QString(), 10, MathFont);
    Key(list, 16, "Shift", "shift", "Shift");
    Key(list, 160, "lshift", "lshft", "Left" + nl + "Shift", "Left Shift");
    Key(list, 161, "rshift", "rshft", "Right" + nl + "Shift", "Right Shift");
    Key(list, 17, "Ctrl", "ctrl", "Ctrl");
    Key(list, 162, "lctrl", "lctrl", "Left" + nl + "Ctrl", "Left Ctrl");
    Key(list, 163, "rctrl", "rctrl", "Right" + nl + "Ctrl", "Right Ctrl");
    Key(list, 144, "numlk", "numlk", "Num" + nl + "Lock");
    // Name and token repeat those of code 144, as happens with several keys in this catalogue. A
    // token alone does not identify an entry: an index that keeps the first one and is filled in
    // list order would find 144.
    Key(list, 10052, "numlk", "numlk", "Num" + nl + "Lock");
    Key(list, 93, "menu", "menu", "PC" + nl + "Menu");
    Key(list, 10043, "menu", "menu", "PC" + nl + "Menu");
    // The caption starts with a blank, so the long name is given explicitly to keep that blank out
    // of it.
    Key(list, 13, "ent", "ent", " Enter", "Enter");
    Key(list, 8, "bspc", "bspc", "Back" + nl + "Space", "Backspace");
    Key(list, 46, "del", "del", "Delete");
    Key(list, 18, "alt", "alt", "Alt");
    Key(list, 164, "lalt", "lalt", "Left" + nl + "Alt", "Left Alt");
    Key(list, 165, "ralt", "ralt", "Right" + nl + "Alt", "Right Alt");
    Key(list, 91, "lwin", "lwin", "Left" + nl + "Win", "Left Win");
    Key(list, 92, "rwin", "rwin", "Right" + nl + "Win", "Right Win");
    // F1 to F24 take the consecutive codes 112 to 135.
    for (int n = 1; n <= 24; ++n) {
        const QString name = QStringLiteral("F%1").arg(n);
        UnnamedKey(list, static_cast<quint16>(111 + n), name, name, name);
    }
}

void AddPunctuation(TKeyList& list)
{
    CharKey(list, 187, "=", "=", "= +", "=", "+");
    // The file token can differ from the character typed: "-" is "hyph", ";" is "colon" and "[" is
    // "obrk", whereas "=" and "/" stand for themselves. Changing a token changes what layout files
    // must contain.
    CharKey(list, 189, "-", "hyph", "- _", "-", "_");
    CharKey(list, 191, "/", "/", "/ ?", "/", "?");
    CharKey(list, 220, "\\", "\\", "\\ |", "\\", "|");
    CharKey(list, 222, "'", "apos", "' \"", "'", "\"");
    CharKey(list, 192, "`", "tilde", "` ~", "`", "~");
    CharKey(list, 186, ";", "colon", "; :", ";", ":");
    CharKey(list, 188, ",", "com", ", <", ",", "<");
    CharKey(list, 190, ".", "per", ". >", ".", ">");
    CharKey(list, 219, "[", "obrk", "[ {", "[", "{");
    CharKey(list, 221, "]", "cbrk", "] }", "]", "}");
    const QString intl = QStringLiteral("intl-\\");
    // Both characters are the whole label rather than a single character, and the file token lacks
    // the hyphen of the key name.
    CharKey(list, 226, intl, "intl\\", intl, intl, intl)->LongName.clear();
}

void AddKeypadAndDigits(TKeyList& list)
{
    // Keypad digits are made with Key, not CharKey, so they carry no plain or shifted character,
    // unlike the digits of the top row below. Digit 5 becomes "kp5" with code 101.
    for (int n = 0; n <= 9; ++n) {
        const QString digit = QString::number(n);
        Key(list, static_cast<quint16>(96 + n), "kp" + digit, "kp" + digit, digit);
    }
    Key(list, 111, "kp/", "kp/", "/");
    Key(list, 106, "kp*", "kp*", "*");
    Key(list, 109, "kp-", "kp-", "-");
    Key(list, 107, "kp+", "kp+", "+");
    Key(list, 110, "kp.", "kp.", ".");
    Key(list, 10000, "kpenter", "kpent", "Kp\nEnter");
    // Indexed by digit, hence ")" comes first, for 0. Digit 2 gives code 50, caption "2 @" and the
    // characters "2" and "@".
    const char* const shifted = ")!@#$%^&*(";
    for (int n = 0; n <= 9; ++n) {
        const QString digit = QString::number(n);
        const QString upper(QChar::fromLatin1(shifted[n]));
        CharKey(list, static_cast<quint16>(48 + n), digit, digit, digit + " " + upper, digit, upper);
    }
}

void AddMouseAndSpeeds(TKeyList& list)
{
    Key(list, 10001, "lmous", "lmous", "Left\nMouse");
    Key(list, 10002, "mmous", "mmous", "Middle\nMouse");
    Key(list, 10003, "rmous", "rmous", "Right\nMouse");
    Key(list, 10036, "mous4", "mous4", "Mouse\nBtn 4");
    Key(list, 10037, "mous5", "mous5", "Mouse\nBtn 5");
    MacroOnlyKey(list, 10005, "speed1");
    MacroOnlyKey(list, 10006, "speed3");
    MacroOnlyKey(list, 10012, "speed5");
    MacroOnlyKey(list, 10087, "dran");
}

void AddKeyboardActions(TKeyList& list)
{
    PictographKey(list, 173, "mute", 0x1F508, "Mute");
    PictographKey(list, 174, "vol-", 0x1F509, "Vol-");
    PictographKey(list, 175, "vol+", 0x1F50A, "Vol+");
    PictographKey(list, 179, "play", 0x23EF, "Play");
    PictographKey(list, 177, "prev", 0x23EE, "Prev");
    PictographKey(list, 176, "next", 0x23ED, "Next");
    // From here on the media names occur a second time under codes above 10000; the entries differ
    // in code and, for mute and volume, in pictograph.
    PictographKey(list, 10044, "play", 0x23EF, "Play");
    PictographKey(list, 10045, "prev", 0x23EE, "Prev");
    PictographKey(list, 10046, "next", 0x23ED, "Next");
    PictographKey(list, 10049, "mute", 0x1F568, "Mute");
    PictographKey(list, 10050, "vol-", 0x1F569, "Vol-");
    PictographKey(list, 10051, "vol+", 0x1F56A, "Vol+");
    Key(list, 10009, "calc", "calc", "Calc");
    Key(list, 10047, "calc", "calc", "Calc");
    Key(list, 10010, "shutdn", "shtdn", "Shut\ndown");
    // The hold marker: its file token is a single blank.
    UnnamedKey(list, 10011, "{ }", " ", "{ }");
    // This key and the next have neither name nor token, so only code and caption tell them apart.
    Key(list, 10014, QString(), QString(), "Key-\npad", QString(), 8);
    Key(list, 10013, QString(), QString(), "Pro-\ngram", QString(), 8);
    Key(list, 10016, "kpshft", "kpshft", "Kp\nShift", QString(), 8);
    Key(list, 10042, "kptoggle", "kptoggle", "Key-\npad", QString(), 8);
    // The codes of the hotkeys are not one run: hk0 is 10071, hk1 to hk8 are 10024 to 10031, and
    // hk9 and hk10 follow with 10032 and 10033. The blank captions make KeyLegend fall back on the
    // long name when such a key is a remap.
    Key(list, 10071, "hk0", "hk0", " ", "hotkey 0");
    for (int n = 1; n <= 8; ++n) {
        const QString name = QStringLiteral("hk%1").arg(n);
        Key(list, static_cast<quint16>(10023 + n), name, name, " ", QStringLiteral("hotkey %1").arg(n));
    }
    Key(list, 10032, "hk9", "hk9", "Fn\nShift", "hotkey 9", 8);
    PictographKey(list, 10033, "hk10", 0x2600, "LED", "hotkey 10");
    Key(list, 10017, "Fn", "Fn", "Fn");
    // The long name defaults to the blank caption, so a remap to this key is drawn with
    // BlankActionMark, and KeyShownName falls through to "null".
    Key(list, 10019, "null", "null", " ");
    Key(list, 10020, "fntog", "fntog", "Fn\nToggle", QString(), 8);
    Key(list, 10021, "fnshf", "fnshf", "Fn\nShift", QString(), 8);
    PictographKey(list, 10022, "LED", 0x2600, "LED");
    Key(list, 10023, "micmute", "micmute", "Mic\nMute", QString(), 8);
    Key(list, 10039, "lp-tab", "lp-tab", "Tab");
    Key(list, 10040, "mp-kpshf", "mp-kpshf", "Kp\nShift");
    Key(list, 10041, "rp-kpent", "rp-kpent", "Kp\nEnter");
    Key(list, 11090, "hyper", "hyper", "Hyper");
    Key(list, 11091, "meh", "meh", "Meh");
    Key(list, 10048, "kpshft", "kpshft", "Kp\nShift", QString(), 8);
    Key(list, 10068, "kpenter1", "kpenter1", "Kp\nEnter");
    Key(list, 10069, "kpenter2", "kpenter2", "Kp\nEnter");
}

} // namespace

namespace {

// Every key stored in a layer or a macro is a copy of a catalogue entry, thousands of them per
// layout file. The catalogue's texts therefore point into one pool that lives as long as the
// process: copies of such texts share the characters without touching a reference count, and they
// stay valid when the catalogue is rebuilt. The pool holds each distinct text once (a few thousand).
void InternText(QString& text)
{
    // Allocated once and never deleted, so no destructor at exit can pull the characters away from
    // keys that still point to them. There is no lock: catalogues must not be built on two threads
    // at once.
    static auto* const pool = new QHash<QString, QString>;
    if (text.isEmpty())
        return;
    auto it = pool->constFind(text);
    if (it == pool->constEnd())
        it = pool->insert(text, text);
    // The new string only borrows the pool's characters. They stay put when the hash grows, since
    // that moves the QString objects and not their buffers, but an entry must not be changed or
    // removed.
    text = QString::fromRawData(it->constData(), it->size());
}

void InternTexts(TKey& key)
{
    // A text field of TKey that is missing from this list keeps its ordinary reference-counted
    // string.
    for (QString* text : {&key.KeyName, &key.Caption, &key.FileToken, &key.ShiftedChar, &key.PlainChar,
                          &key.ModifierState, &key.CaptionFontName, &key.LongName})
        InternText(*text);
}

} // namespace

std::unique_ptr<TKeyList> BuildKeyCatalogue()
{
    auto list = std::make_unique<TKeyList>();
    AddSystemKeys(*list);
    AddPunctuation(*list);
    AddKeypadAndDigits(*list);
    AddLetters(*list);
    AddMouseAndSpeeds(*list);
    AddDelays(*list);
    AddKeyboardActions(*list);
    // Has to come last: the helpers still clear or set texts after adding a key, and a text
    // assigned after this loop would not come from the pool.
    for (int i = 0; i < list->Count(); ++i)
        InternTexts(*list->Items(i));
    return list;
}

} // namespace quillmap
