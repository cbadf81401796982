// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/u_base_key_service.h"
#include "formats/u_base_key_service_lines.h"

#include <array>
#include <bit>

namespace quillmap {

namespace {

// The abbreviation must be exactly two characters, as ModifierBits compares just those two; the
// generic keys fill theirs with a space. The index in the table is also the bit number, so the
// table must fit the bits of an unsigned.
struct TModifier {
    int Code;
    const char* Abbreviation;
};

// The fixed order in which modifier states are turned back into keys, counted and shown.
constexpr std::array<TModifier, 11> Modifiers = {{
    {16, "S "},
    {160, "LS"},
    {161, "RS"},
    {17, "C "},
    {162, "LC"},
    {163, "RC"},
    {18, "A "},
    {164, "LA"},
    {165, "RA"},
    {91, "LW"},
    {92, "RW"},
}};

// Bit i is set when the abbreviation of Modifiers[i] occurs anywhere in the state.
unsigned ModifierBits(QStringView state)
{
    unsigned bits = 0;
    // Tests every pair of neighbouring characters. "LS,RC" sets bits 1 and 5, giving 34. The comma
    // matters: with a space as separator, "LS RC" would also match "S " and set bit 0.
    for (qsizetype i = 0; i + 1 < state.size(); ++i)
        for (size_t m = 0; m < Modifiers.size(); ++m)
            if (state[i] == QLatin1Char(Modifiers[m].Abbreviation[0]) &&
                state[i + 1] == QLatin1Char(Modifiers[m].Abbreviation[1]))
                bits |= 1u << m;
    return bits;
}

TKeyList* FirstEmptySlot(TKBKey* key)
{
    // A slot counts as free when it has no items, so slots fill in the order 1, 2, 3 and an
    // emptied one is used again first.
    for (int slot = 1; slot <= 3; ++slot)
        if (key->MacroSlot(slot)->Count() == 0)
            return key->MacroSlot(slot);
    return nullptr;
}

enum class TKeyAction { Tap, Press, Release };

} // namespace

// Reads one macro line in two passes: the left side gives the trigger and an optional co-trigger,
// the right side fills the first free slot. Each way of dropping the macro returns before the key
// is changed. While reading, the modifiers held are tracked in the service, and each recorded item
// gets their state.
void ReadMacroLine(TBaseKeyService& service, int layerIndex, QStringView left, QStringView right,
                   const TLineNotes& notes)
{
    const QStringList triggerTokens = CutBracketTokens(left, QLatin1Char('{'), QLatin1Char('}'), notes);
    const TKey* coTrigger = nullptr;
    TKBKey* trigger = nullptr;
    QString triggerToken;
    for (int i = 0; i < triggerTokens.size(); ++i) {
        const TKey* key = TokenKey(service, triggerTokens[i]);
        if (!key) {
            notes.Add(UnknownTokenNote(triggerTokens[i]));
            continue;
        }
        // A modifier is a co-trigger only with another token after it; in last place it is the
        // trigger itself. Of two modifiers, the first becomes the co-trigger and the second the
        // trigger.
        if (TBaseKeyService::IsModifierKey(key->Code) && i < triggerTokens.size() - 1) {
            // Only the first co-trigger is kept; further ones are passed over without a note.
            if (!coTrigger)
                coTrigger = key;
            continue;
        }
        // The last key named decides, even when it is no key of this layer.
        trigger = service.KeyInLayer(layerIndex, key->Code);
        triggerToken = triggerTokens[i];
    }
    // An empty triggerToken means no key was named as trigger at all; otherwise a known key was
    // named that this layer does not have.
    if (!trigger) {
        notes.Add(triggerToken.isEmpty() ? QStringLiteral("macro without a trigger key")
                                         : QStringLiteral("\"%1\" is not a key of the %2 layer")
                                               .arg(triggerToken, LayerName(layerIndex)));
        return;
    }
    TKeyList* slot = FirstEmptySlot(trigger);
    if (!slot) {
        notes.Add(QStringLiteral("\"%1\" already has three macros; macro dropped").arg(triggerToken));
        return;
    }
    if (!trigger->MacroAllowed) {
        notes.Add(QStringLiteral("\"%1\" cannot carry macros; macro dropped").arg(triggerToken));
        return;
    }

    trigger->HasMacros = true;
    // The catalogue entry is shared, so the slot gets a clone of its own.
    if (coTrigger)
        slot->CoTrigger1 = TKey::Clone(coTrigger);
    // Zero stands for "not given": AppendMacroLines writes these settings only from 1 to 9.
    slot->PlaybackSpeed = 0;
    slot->Multiplay = 0;

    int lastCode = -1; // code of the last content token that named a catalogue key
    // Kept in a local and rebuilt only when a modifier changes, as every recorded item copies it.
    // It starts from the service, so modifiers still held before the call count here too.
    QString heldState = service.HeldModifierState();
    // The file holds US tokens; on another layout each key is exchanged for its local counterpart,
    // and AppendMacroLines changes it back.
    const bool translate =
        service.KeyboardLayoutId.compare(QLatin1String(DefaultKeyboardLayoutId), Qt::CaseInsensitive) != 0;
    const QVector<QStringView> tokens =
        CutBracketTokenViews(right, QLatin1Char('{'), QLatin1Char('}'), notes);
    for (QStringView token : tokens) {
        TKeyAction action = TKeyAction::Tap;
        // "-" is a press and "+" a release. The sign is cut off so that the rest can be looked up
        // as a plain token.
        if (token.startsWith(QLatin1Char('-'))) {
            action = TKeyAction::Press;
            token = token.mid(1);
        } else if (token.startsWith(QLatin1Char('+'))) {
            action = TKeyAction::Release;
            token = token.mid(1);
        }
        // Speed and repeat count are recognised only while the slot has no items; later the same
        // token is looked up as a key. The digit test keeps keys whose names merely start with "s"
        // or "x" out of this branch.
        if (slot->Count() == 0 && token.size() >= 2 &&
            (token[0] == QLatin1Char('s') || token[0] == QLatin1Char('x')) && token[1] >= QLatin1Char('0') &&
            token[1] <= QLatin1Char('9')) {
            const int value = IntOrDefault(token.mid(1, 3), -1);
            // Out-of-range values fall back instead of failing: "s12" gives speed 5 and "x12"
            // gives a repeat count of 1, while "s0" is accepted as 0.
            const bool valid = value >= 0 && value <= 9;
            if (token[0] == QLatin1Char('s'))
                slot->PlaybackSpeed = valid ? value : 5;
            else
                slot->Multiplay = valid ? value : 1;
            continue;
        }
        const TKey* key = TokenKey(service, token);
        if (!key) {
            if (notes.Wanted())
                notes.Add(UnknownTokenNote(token.toString()));
            continue;
        }
        if (translate) {
            const QString local = service.LocalKeyToken(key->Code);
            // When the local token names no catalogue entry, the US key is kept rather than losing
            // the item.
            if (const TKey* translated = TokenKey(service, local))
                key = translated;
        }

        const int code = key->Code;
        if (TBaseKeyService::IsModifierKey(code)) {
            // A press alone records nothing; it only changes the state that following items get.
            if (action == TKeyAction::Press) {
                service.PressModifier(code);
                heldState = service.HeldModifierState();
            } else if (action == TKeyAction::Release) {
                // A release right after its own press means the modifier was tapped alone.
                // Pressing and releasing 160 records one item with code 160; with another key in
                // between, just that key is recorded, with state "LS".
                if (lastCode == code)
                    slot->Add(TKey::Clone(key));
                service.ReleaseModifier(code);
                heldState = service.HeldModifierState();
            } else {
                slot->Add(TKey::Clone(key));
            }
        } else if (action != TKeyAction::Release) {
            // With a modifier held and an item present, the marker becomes a flag on the last
            // item; otherwise it is recorded as an item like any key. Releases of ordinary keys
            // never get here, so a press and release pair records one item.
            if (code == HoldMarkerCode && service.HeldModifiers.Count() > 0 && slot->Count() > 0) {
                slot->Items(slot->Count() - 1)->HasHoldMarker = true;
            } else {
                std::unique_ptr<TKey> item = TKey::Clone(key);
                item->ModifierState = heldState;
                slot->Add(std::move(item));
            }
        }
        lastCode = code;
    }
}

// Writes one line for each slot that has items, in the form ReadMacroLine takes apart. Items store
// the full set of held modifiers, so the presses and releases between them are worked out from the
// difference of neighbouring sets.
void AppendMacroLines(const TBaseKeyService& service, const TKBKey& key, const QString& prefix,
                      QStringList& lines)
{
    auto append = [](QString& line, QLatin1String open, const QString& token) {
        line += open;
        line += token;
        line += QLatin1Char('}');
    };
    std::array<QString, Modifiers.size()> modifierTokens;
    // Looked up once for all slots. A modifier missing from the catalogue keeps an empty token,
    // and appendChanges then leaves it out.
    for (size_t m = 0; m < Modifiers.size(); ++m)
        if (const TKey* entry = service.CatalogueKey(Modifiers[m].Code))
            modifierTokens[m] = entry->FileToken;
    // Releases and presses of the modifiers in one set and not in the other, fixed order.
    auto appendChanges = [&](QString& line, QLatin1String sign, unsigned changed) {
        for (size_t m = 0; m < Modifiers.size(); ++m)
            if (changed & (1u << m) && !modifierTokens[m].isEmpty())
                append(line, sign, modifierTokens[m]);
    };

    // On a US layout every item keeps its own token; only other layouts translate back.
    const bool usLayout =
        service.KeyboardLayoutId.compare(QLatin1String(DefaultKeyboardLayoutId), Qt::CaseInsensitive) == 0;
    for (int s = 1; s <= 3; ++s) {
        const TKeyList* macro = key.MacroSlot(s);
        if (macro->Count() == 0)
            continue;
        QString line;
        line.reserve(prefix.size() + 16 + 8 * macro->Count());
        line += prefix;
        // The co-trigger goes first, because the reader takes the last key on the left side as the
        // trigger.
        if (macro->CoTrigger1)
            append(line, QLatin1String("{"), macro->CoTrigger1->FileToken);
        append(line, QLatin1String("{"), key.DefaultKey->FileToken);
        line += QLatin1Char('>');
        // Both settings must stand before the first item, the only place where the reader
        // recognises them.
        if (macro->PlaybackSpeed >= 1 && macro->PlaybackSpeed <= 9)
            append(line, QLatin1String("{s"), QString::number(macro->PlaybackSpeed));
        if (macro->Multiplay >= 1 && macro->Multiplay <= 9)
            append(line, QLatin1String("{x"), QString::number(macro->Multiplay));

        QStringView previousState;
        unsigned previous = 0;
        for (int i = 0; i < macro->Count(); ++i) {
            const TKey* item = macro->Items(i);
            // A bare modifier item is tapped on its own: nothing is held around it.
            const bool bare = TBaseKeyService::IsModifierKey(item->Code);
            const QStringView state = bare ? QStringView() : QStringView(item->ModifierState);
            // Comparing the text first saves the scan for runs of items with equal states. States
            // that differ only in order, such as "LS,LC" and "LC,LS", give equal bits and so write
            // nothing.
            if (state != previousState) {
                const unsigned current = ModifierBits(state);
                // Releases come before presses. Going from "LS" (2) to "LS,LC" (18) releases 2 &
                // ~18 = 0 and presses 18 & ~2 = 16, so the left Shift stays held and only bit 4 is
                // pressed.
                appendChanges(line, QLatin1String("{+"), previous & ~current);
                appendChanges(line, QLatin1String("{-"), current & ~previous);
                previous = current;
                previousState = state;
            }
            const QString& token = usLayout ? item->FileToken : service.UsKeyToken(item);
            // A held bare modifier has no form of its own: its press, marker and release would
            // read back as a mark on the item before it, so it is written as a tap.
            if (item->HasHoldMarker && item->IsKeyAction && !bare) {
                append(line, QLatin1String("{-"), token);
                line += QLatin1String("{ }");
                append(line, QLatin1String("{+"), token);
            } else {
                append(line, QLatin1String("{"), token);
            }
        }
        // Releases what the last item still held. ReadMacroLine does not clear the service's held
        // modifiers itself, so an unbalanced line could pass them on to the next one.
        appendChanges(line, QLatin1String("{+"), previous);
        lines << line;
    }
}

void TBaseKeyService::PressModifier(int code)
{
    // A repeated press is ignored, so each modifier is held once and appears once in the state.
    for (int i = 0; i < HeldModifiers.Count(); ++i)
        if (HeldModifiers.Items(i)->Code == code)
            return;
    if (std::unique_ptr<TKey> copy = CatalogueKeyCopy(code))
        HeldModifiers.Add(std::move(copy));
}

void TBaseKeyService::ReleaseModifier(int code)
{
    // Runs backwards because deleting an entry moves the later ones down.
    for (int i = HeldModifiers.Count() - 1; i >= 0; --i)
        if (HeldModifiers.Items(i)->Code == code)
            HeldModifiers.Delete(i);
}

void TBaseKeyService::ClearHeldModifiers()
{
    HeldModifiers.Clear();
}

QString TBaseKeyService::HeldModifierState() const
{
    QString state;
    // Every recorded item asks for the state: one allocation, not one per modifier.
    if (HeldModifiers.Count() > 0)
        state.reserve(HeldModifiers.Count() * 7);
    // Abbreviations follow the order of pressing, not the table: 162 then 160 gives "LC,LS".
    // ModifierBits does not depend on the order.
    for (int i = 0; i < HeldModifiers.Count(); ++i) {
        const int code = HeldModifiers.Items(i)->Code;
        if (i > 0)
            state += QLatin1Char(',');
        for (const TModifier& modifier : Modifiers)
            if (modifier.Code == code)
                state += QLatin1String(modifier.Abbreviation);
    }
    return state;
}

void TBaseKeyService::ModifierKeysOf(const QString& state, TKeyList& list) const
{
    // Keys are added in table order to whatever the list already holds; the caller clears it if
    // needed. "LC,LS" adds 160 before 162.
    const unsigned bits = ModifierBits(state);
    for (size_t m = 0; m < Modifiers.size(); ++m)
        if (bits & (1u << m))
            if (std::unique_ptr<TKey> copy = CatalogueKeyCopy(Modifiers[m].Code))
                list.Add(std::move(copy));
}

// Being listed in Modifiers is what makes a code a modifier, for the reader and the writer alike.
bool TBaseKeyService::IsModifierKey(int code)
{
    for (const TModifier& modifier : Modifiers)
        if (modifier.Code == code)
            return true;
    return false;
}

QString TBaseKeyService::ModifierAbbreviation(int code)
{
    for (const TModifier& modifier : Modifiers)
        if (modifier.Code == code)
            return QLatin1String(modifier.Abbreviation);
    return QString();
}

// The result is null when the catalogue has no such code, which InsertItem accepts and turns into
// a null result.
std::unique_ptr<TKey> TBaseKeyService::NewMacroItem(int code, const QString& state) const
{
    std::unique_ptr<TKey> item = CatalogueKeyCopy(code);
    if (item)
        item->ModifierState = state;
    return item;
}

namespace {

TKey* InsertItem(TKBKey* layerKey, std::unique_ptr<TKey> item, int index)
{
    if (!layerKey || !item)
        return nullptr;
    // Without a current macro the item goes to slot 1. HasMacros is not set here, and
    // DeleteMacroItem refuses a key without it, so the caller has to see to that flag.
    TKeyList* macro = layerKey->CurrentMacro ? layerKey->CurrentMacro : &layerKey->Macro1;
    // An index outside the list appends instead of failing: with three items, -1 and 4 append,
    // while 0 to 3 insert.
    if (index < 0 || index > macro->Count())
        return macro->Add(std::move(item));
    return macro->Insert(index, std::move(item));
}

} // namespace

TKey* TBaseKeyService::InsertMacroItem(TKBKey* layerKey, int code, const QString& state, int index)
{
    if (!layerKey)
        return nullptr;
    return InsertItem(layerKey, NewMacroItem(code, state), index);
}

TKey* TBaseKeyService::InsertMacroItemByToken(TKBKey* layerKey, const QString& token, const QString& state,
                                              int index)
{
    if (!layerKey)
        return nullptr;
    // The token is looked up as given, without the translation to the local layout that
    // ReadMacroLine applies.
    std::unique_ptr<TKey> item = TKey::Clone(TokenKey(*this, token));
    if (item)
        item->ModifierState = state;
    return InsertItem(layerKey, std::move(item), index);
}

bool TBaseKeyService::DeleteMacroItem(TKBKey* layerKey, int index)
{
    // Unlike inserting, deleting has no fallback to slot 1: a current macro must be chosen.
    // Removing the last item leaves HasMacros as it was.
    if (!layerKey || !layerKey->HasMacros || !layerKey->CurrentMacro)
        return false;
    if (index < 0 || index >= layerKey->CurrentMacro->Count())
        return false;
    layerKey->CurrentMacro->Delete(index);
    return true;
}

std::unique_ptr<TKeyList> TBaseKeyService::CloneMacro(const TKeyList* macro) const
{
    // Null in gives null out; otherwise the caller owns the copy.
    if (!macro)
        return nullptr;
    auto copy = std::make_unique<TKeyList>();
    copy->Assign(macro);
    return copy;
}

// Replaces the content of slot 1 with a copy of the items. With clearFirst set, the items must not
// be one of this key's own lists, since clearing happens before the copy.
void TBaseKeyService::SetMacro(TKBLayer* layer, int position, bool clearFirst, const TKeyList& items)
{
    TKBKey* key = KeyAtPosition(layer, position);
    if (!key)
        return;
    if (clearFirst)
        key->ClearMacros();
    // Assign copies the slot number too; slot 1 stays slot 1.
    const int slotNumber = key->Macro1.MacroSlot;
    const bool isMacroList = key->Macro1.IsMacroList;
    key->Macro1.Assign(&items);
    key->Macro1.MacroSlot = slotNumber;
    key->Macro1.IsMacroList = isMacroList;
    key->HasMacros = true;
    // Makes slot 1 the target of later InsertMacroItem and DeleteMacroItem calls.
    key->CurrentMacro = &key->Macro1;
}

int TBaseKeyService::ModifierCount(const QString& state)
{
    // Counts distinct modifiers, so an abbreviation occurring twice counts once.
    return std::popcount(ModifierBits(state));
}

int TBaseKeyService::MacroSize(const TKeyList* macro)
{
    if (!macro)
        return 0;
    int size = 0;
    // Each item costs one, plus a press and a release per modifier: state "LS,RC" gives 1 + 2 * 2
    // = 5. Modifiers shared by neighbours are counted for each item, so two items with "LS" give
    // 6, although the written line has only four tokens for them. Co-trigger, speed and repeat
    // count are not included.
    for (int i = 0; i < macro->Count(); ++i)
        size += 1 + 2 * ModifierCount(macro->Items(i)->ModifierState);
    return size;
}

bool TBaseKeyService::CheckMacroTriggers(const TKBKey* layerKey, QString& title, QString& message) const
{
    // Cleared before any return, so texts from an earlier check never remain after a successful
    // one.
    title.clear();
    message.clear();
    if (!layerKey)
        return true;
    // Two filled slots conflict when neither has a co-trigger or both have one with the same code.
    // One with and one without can stand side by side, and an empty slot conflicts with nothing.
    auto conflict = [](const TKeyList* a, const TKeyList* b) {
        if (a->Count() == 0 || b->Count() == 0)
            return false;
        if (!a->CoTrigger1 && !b->CoTrigger1)
            return true;
        return a->CoTrigger1 && b->CoTrigger1 && a->CoTrigger1->Code == b->CoTrigger1->Code;
    };
    const TKeyList* m1 = layerKey->MacroSlot(1);
    const TKeyList* m2 = layerKey->MacroSlot(2);
    const TKeyList* m3 = layerKey->MacroSlot(3);
    if (conflict(m1, m2) || conflict(m1, m3) || conflict(m2, m3)) {
        title = QStringLiteral("Duplicate Macro Trigger");
        message =
            QStringLiteral("You cannot assign two different macros to the same trigger key combination. "
                           "Choose a co-trigger that is not already in use.");
        return false;
    }
    return true;
}

} // namespace quillmap
