// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/u_base_key_service.h"
#include "formats/u_keyboard_layout.h"

namespace quillmap {

namespace {

// Translates key tokens between the active keyboard layout and the US key positions used in the
// file, and turns macro keys into display text. Both token lookups go through a scan code, in
// opposite directions, and depend on the layout and id that SetKeyboardLayout stores together. The
// macro text and the hit test in it both take each item's text from MacroItemText, so their
// offsets agree.
bool IsUsLayoutId(const QString& id)
{
    return id.compare(QLatin1String(DefaultKeyboardLayoutId), Qt::CaseInsensitive) == 0;
}

bool IsShiftOnly(const QString& state)
{
    // The whole state has to be one of these, so Shift held with another modifier does not count
    // as Shift alone.
    return state == QLatin1String("S ") || state == QLatin1String("LS") || state == QLatin1String("RS");
}

} // namespace

void TBaseKeyService::SetKeyboardLayout(std::shared_ptr<const TKeyboardLayout> layout)
{
    FKeyboardLayout = std::move(layout);
    KeyboardLayoutId =
        FKeyboardLayout ? FKeyboardLayout->LayoutId() : QString::fromLatin1(DefaultKeyboardLayoutId);
}

QString TBaseKeyService::LocalKeyToken(int code) const
{
    // KeyboardLayoutId follows SetKeyboardLayout; it alone decides whether anything moves.
    if (IsUsLayoutId(KeyboardLayoutId))
        return QString();
    const std::shared_ptr<const TKeyboardLayout> layout =
        FKeyboardLayout ? FKeyboardLayout : KeyboardLayoutForId(KeyboardLayoutId);
    // With layout 00000407, US code 89 (Y) has scan code 0x15, where that layout carries 90 (Z),
    // so the token of key 90 is returned. An empty result means that nothing moves.
    const int scanCode = layout->UsScanCode(code);
    if (scanCode == 0)
        return QString();
    const int local = layout->KeyCodeForScanCode(scanCode);
    if (local == 0 || local == code)
        return QString();
    const TKey* entry = CatalogueKey(local);
    return entry ? entry->FileToken : QString();
}

QString TBaseKeyService::UsKeyToken(const TKey* item) const
{
    if (!item)
        return QString();
    if (IsUsLayoutId(KeyboardLayoutId))
        return item->FileToken;
    const std::shared_ptr<const TKeyboardLayout> layout =
        FKeyboardLayout ? FKeyboardLayout : KeyboardLayoutForId(KeyboardLayoutId);
    // Reading moved the item to the key of the active layout; the file keeps the US position.
    const int scanCode = layout->ScanCodeForKeyCode(item->Code);
    // Unlike LocalKeyToken, every failed lookup here falls back to the item's own token, so a
    // non-null item is still written.
    if (scanCode == 0)
        return item->FileToken;
    const int us = layout->UsKeyCodeForScanCode(scanCode);
    if (us == 0 || us == item->Code)
        return item->FileToken;
    const TKey* entry = CatalogueKey(us);
    return entry ? entry->FileToken : item->FileToken;
}

TMacroItemText TBaseKeyService::MacroItemText(const TKey* item, const QString& displayText) const
{
    if (!item)
        return {};
    const bool shiftOnly = IsShiftOnly(item->ModifierState) && item->ShowsShiftedChar;
    auto baseText = [&](const QString& display) {
        // The active layout's character wins, then the key's own, then the display text and last
        // the key name.
        if (item->IsCharacterKey) {
            const std::shared_ptr<const TKeyboardLayout> layout =
                FKeyboardLayout ? FKeyboardLayout : KeyboardLayoutForId(KeyboardLayoutId);
            const QString character = layout->CharacterFor(item->Code, shiftOnly);
            if (!character.isEmpty())
                return character;
            const QString own = shiftOnly ? item->ShiftedChar : item->PlainChar;
            if (!own.isEmpty())
                return own;
        }
        return display.isEmpty() ? item->KeyName : display;
    };

    const QString base = baseText(displayText);
    if (shiftOnly)
        return {base, false};
    // Shift alone gets here only when the key does not show a shifted character. A modifier key is
    // not prefixed with modifiers.
    if (!item->ModifierState.isEmpty() && !IsModifierKey(item->Code)) {
        TKeyList held;
        ModifierKeysOf(item->ModifierState, held);
        QString text = QStringLiteral("{");
        for (int i = 0; i < held.Count(); ++i)
            text += held.Items(i)->KeyName + QLatin1Char('+');
        return {text + base + QLatin1Char('}'), true};
    }
    if (!item->PlainChar.isEmpty())
        return {baseText(item->PlainChar), false};
    return {QLatin1Char('{') + base + QLatin1Char('}'), true};
}

QString TBaseKeyService::MacroText(const TKeyList* macro, TKeysPos& positions) const
{
    positions.clear();
    QString text;
    if (!macro)
        return text;
    for (int i = 0; i < macro->Count(); ++i) {
        const TMacroItemText item = MacroItemText(macro->Items(i));
        // The end is exclusive: "a" followed by a braced item of 7 characters records 1 and 8.
        if (item.Braced)
            positions.append(
                TKeyPos{static_cast<int>(text.size()), static_cast<int>(text.size() + item.Text.size())});
        text += item.Text;
    }
    return text;
}

int TBaseKeyService::MacroItemAt(const TKeyList* macro, int position) const
{
    if (!macro || position < 0)
        return -1;
    qsizetype end = 0;
    for (int i = 0; i < macro->Count(); ++i) {
        end += MacroItemText(macro->Items(i)).Text.size();
        // A position on a boundary belongs to the item on its left. With texts of 1 and 7
        // characters, positions 0 and 1 give item 0, 2 to 8 give item 1, and 9 gives -1.
        if (end >= position)
            return i;
    }
    return -1;
}

} // namespace quillmap
