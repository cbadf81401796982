// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/u_profile_diff.h"

#include "formats/u_base_key_service.h"
#include "formats/u_keyboard_layout.h"
#include "model/u_key_text.h"

namespace quillmap {

namespace {

// Compares two profiles held by key services and records each difference as a readable line plus a
// counter. DiffLayouts pairs the keys of both sides and passes each pair to DiffKey, while
// DiffLighting goes through the two layers with DiffLayerLighting. The text versions first parse
// both inputs into services of their own, then run the same comparisons. Assignments and lighting
// settings are compared as rendered text, so whatever the rendering helpers leave out or fold
// together counts as no difference. None stands in for an empty side, but only in the output.
const QString None = QString::fromLatin1(NoKeyName);

QString Arrow(const QString& before, const QString& after)
{
    return before + QString::fromUtf16(DiffArrow) + after;
}

// One takes the singular and other counts the plural: 1 gives "1 macro added", 3 gives "3 macros
// added". Summary calls this only for counts that are not zero.
QString Plural(int count, const char* one, const char* many)
{
    return QString::number(count) + u' ' + QLatin1String(count == 1 ? one : many);
}

QString LayerTitle(int layer)
{
    return layer == 1 ? QStringLiteral("Fn layer") : QStringLiteral("Top layer");
}

// The difference is plain text, printed by the tool as well as shown in the history window.
QString KeyName(const TKey* key)
{
    return KeyShownName(key, TKeyNameMedium::PlainText);
}

// What the writer keeps of a tap-and-hold action; empty when it writes none.
QString TapHoldText(const TKBKey& key)
{
    // All of these must be present: an incomplete action reads as no action, and RemapText then
    // lets the remap show again.
    if (!key.HasTapHold || !key.TapKey || !key.HoldKey || !key.DefaultKey)
        return QString();
    // Tap key A, hold key B and a time of 250 give "tap A, hold B, 250 ms", so a change of the
    // time alone is a difference too.
    return QStringLiteral("tap %1, hold %2, %3 ms")
        .arg(KeyName(key.TapKey.get()), KeyName(key.HoldKey.get()))
        .arg(key.TapHoldTime);
}

// A full tap-and-hold action takes the remap's place in the file.
QString RemapText(const TKBKey& key)
{
    // A key that goes from a plain remap to a full tap-and-hold therefore yields two changes: the
    // remap ends in none and the tap-and-hold starts from it.
    if (!TapHoldText(key).isEmpty() || !key.IsRemapped || !key.RemapKey)
        return QString();
    return KeyName(key.RemapKey.get());
}

// A macro slot as the macro editor shows it, with the settings the file keeps.
QString MacroText(const TBaseKeyService& service, const TKBKey& key, int slot)
{
    // The key's own flag wins: while it is off, macros still held in the slots are treated as
    // absent.
    if (!key.HasMacros)
        return QString();
    const TKeyList* macro = key.MacroSlot(slot);
    // An empty list equals a missing one, so emptying a slot is reported as a removed macro.
    if (!macro || macro->Count() == 0)
        return QString();
    QStringList settings;
    if (macro->CoTrigger1)
        settings << QStringLiteral("co-trigger ") + KeyName(macro->CoTrigger1.get());
    // Only 1 to 9 is a speed of the macro's own. Values outside that range read the same, so 0
    // against 10 is no difference.
    const bool ownSpeed = macro->PlaybackSpeed >= 1 && macro->PlaybackSpeed <= 9;
    settings << (ownSpeed ? QStringLiteral("speed %1").arg(macro->PlaybackSpeed)
                          : QStringLiteral("speed global"));
    // The same rule for the repeat count: 3 gives "multiplay 3", anything outside 1 to 9 gives
    // "repeat".
    const bool counted = macro->Multiplay >= 1 && macro->Multiplay <= 9;
    settings << (counted ? QStringLiteral("multiplay %1").arg(macro->Multiplay) : QStringLiteral("repeat"));
    // The call needs this argument; nothing here reads it afterwards.
    TKeysPos spans;
    return service.MacroText(macro, spans) + QStringLiteral(" (") + settings.join(QStringLiteral(", ")) +
           u')';
}

// Applied only when a change is written down. The comparisons before it work on the raw text,
// where empty means that there is nothing to show.
QString OrNone(const QString& text)
{
    return text.isEmpty() ? None : text;
}

// Renders each kind of assignment for both sides and compares the strings. Each service is needed
// to render the macros of its own key. Both keys must have a DefaultKey, which DiffLayouts checks
// before calling.
void DiffKey(const TBaseKeyService& before, const TKBKey& a, const TBaseKeyService& after, const TKBKey& b,
             int layer, TProfileDiff& diff)
{
    const QString where =
        LayerTitle(layer) + QStringLiteral(", ") + KeyName(a.DefaultKey.get()) + QStringLiteral(": ");
    // Before and After get the same OrNone text that ends the line, so the three fields of a
    // change agree.
    auto add = [&](const QString& what, const QString& x, const QString& y) {
        diff.Changes.append(
            {layer, a.Position, where + what + u' ' + Arrow(OrNone(x), OrNone(y)), OrNone(x), OrNone(y)});
    };
    const QString remapA = RemapText(a);
    const QString remapB = RemapText(b);
    if (remapA != remapB) {
        add(QStringLiteral("remap"), remapA, remapB);
        ++diff.Remaps;
    }
    const QString tapHoldA = TapHoldText(a);
    const QString tapHoldB = TapHoldText(b);
    if (tapHoldA != tapHoldB) {
        add(QStringLiteral("tap-and-hold"), tapHoldA, tapHoldB);
        ++diff.TapHolds;
    }
    // Slots are numbered from 1, both for MacroSlot and in the text shown.
    for (int slot = 1; slot <= 3; ++slot) {
        const QString macroA = MacroText(before, a, slot);
        const QString macroB = MacroText(after, b, slot);
        if (macroA == macroB)
            continue;
        // The two texts differ here, so at most one of them is empty. That makes the three cases
        // below complete: empty before is added, empty after is removed, otherwise changed.
        add(QStringLiteral("macro %1").arg(slot), macroA, macroB);
        if (macroA.isEmpty())
            ++diff.MacrosAdded;
        else if (macroB.isEmpty())
            ++diff.MacrosRemoved;
        else
            ++diff.MacrosChanged;
    }
}

// ---- Lighting

QString ColourName(int colour)
{
    // Tested before the masks below, which would turn the marker into an ordinary colour. The
    // result is None rather than an empty string because SettingsOf uses empty for a setting the
    // effect does not have.
    if (colour == NoColour)
        return None;
    // Red is in the lowest byte, so the value 0x0080FF becomes "#FF8000". Each part is padded to
    // two digits.
    return QStringLiteral("#%1%2%3")
        .arg(colour & 255, 2, 16, QLatin1Char('0'))
        .arg((colour >> 8) & 255, 2, 16, QLatin1Char('0'))
        .arg((colour >> 16) & 255, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// The settings of a layer the file keeps for its effect, by name; empty where the effect has none.
struct TLayerSettings {
    QString Colour;
    QString Base;
    QString Speed;
    QString Direction;
};

// Asks the effect which settings it has and fills only those. The field lookups give a pointer to
// a member of TLayerLighting, null when the effect has no such colour, so the same code reads
// whichever field the effect uses.
TLayerSettings SettingsOf(const TLayerLighting& l)
{
    TLayerSettings s;
    if (const TLightingField field = EffectColourField(l.Effect))
        s.Colour = ColourName(l.*field);
    if (const TLightingField field = EffectBaseField(l.Effect))
        s.Base = ColourName(l.*field);
    if (EffectHasSpeed(l.Effect))
        s.Speed = QString::number(l.Speed);
    if (EffectHasDirection(l.Effect))
        s.Direction = DirectionName(l.Direction);
    return s;
}

// Works in three stages: the effect itself, its settings, then the key colours. Changes of the
// first two concern the whole layer and carry position -1. The layer is used directly as an index
// into Lighting and must be 0 or 1.
void DiffLayerLighting(const TBaseKeyService& before, const TBaseKeyService& after, int layer,
                       TProfileDiff& diff)
{
    const TLayerLighting& a = before.Lighting[layer];
    const TLayerLighting& b = after.Lighting[layer];
    const QString where = LayerTitle(layer) + QStringLiteral(": ");
    if (a.Effect != b.Effect) {
        const QString change =
            QStringLiteral("effect ") + Arrow(LightingEffectName(a.Effect), LightingEffectName(b.Effect));
        diff.Changes.append(
            {layer, -1, where + change, LightingEffectName(a.Effect), LightingEffectName(b.Effect)});
        // Kept as text, not as a count, because Summary names each change of effect. The top layer
        // gets no prefix.
        diff.Effects << (layer == 1 ? QStringLiteral("Fn ") : QString()) + change;
    }
    // A setting only one of the effects has appears or goes with the effect: named either way, so
    // that the difference says the same taken either way round.
    const TLayerSettings x = SettingsOf(a);
    const TLayerSettings y = SettingsOf(b);
    // Speed 5 to 7 adds a line and raises the counter. Speed 5 to an effect without speed adds the
    // line only.
    auto setting = [&](const char* name, const QString& from, const QString& to) {
        if (from == to)
            return;
        diff.Changes.append({layer, -1, where + QLatin1String(name) + u' ' + Arrow(OrNone(from), OrNone(to)),
                             OrNone(from), OrNone(to)});
        // The summary names the effect; it counts only settings both effects have.
        if (!from.isEmpty() && !to.isEmpty())
            ++diff.LightingSettings;
    };
    setting("colour", x.Colour, y.Colour);
    setting("base colour", x.Base, y.Base);
    setting("speed", x.Speed, y.Speed);
    setting("direction", x.Direction, y.Direction);

    // Key colours count only under an effect that paints them; those a change of effect drops are
    // named as removed.
    const TKBLayer* layerA = IsKeyColourEffect(a.Effect) ? before.LayerByIndex(layer) : nullptr;
    const TKBLayer* layerB = IsKeyColourEffect(b.Effect) ? after.LayerByIndex(layer) : nullptr;
    // A layer that is not painted and a key that is not there both give NoColour, so callers need
    // no separate case for either.
    auto colourAt = [](const TBaseKeyService& service, const TKBLayer* on, int position) {
        const TKBKey* key = on ? service.KeyAtPosition(on, position) : nullptr;
        return key ? key->KeyColour : NoColour;
    };
    // Looks up both colours by position instead of taking the colour of the key passed in, since
    // that key may come from either layer.
    auto keyColour = [&](const TKBKey& key) {
        const int colourA = colourAt(before, layerA, key.Position);
        const int colourB = colourAt(after, layerB, key.Position);
        if (colourA == colourB)
            return;
        const QString from = ColourName(colourA);
        const QString to = ColourName(colourB);
        diff.Changes.append({layer, key.Position,
                             LayerTitle(layer) + QStringLiteral(", ") + KeyName(key.DefaultKey.get()) +
                                 QStringLiteral(": key colour ") + Arrow(from, to),
                             from, to});
        ++diff.KeyColours;
    };
    // The keys of the layer after, then those only the layer before has.
    if (layerB) {
        for (int k = 0; k < layerB->Keys.Count(); ++k) {
            // A key without a DefaultKey has no name to show in the line and is passed over.
            if (const TKBKey* key = layerB->Keys.Items(k); key->DefaultKey)
                keyColour(*key);
        }
    }
    if (layerA) {
        for (int k = 0; k < layerA->Keys.Count(); ++k) {
            const TKBKey* key = layerA->Keys.Items(k);
            // Positions that layerB has belong to the loop above, so no key is listed twice.
            // Without layerB, all named keys of layerA are looked at.
            if (key->DefaultKey && !(layerB && after.KeyAtPosition(layerB, key->Position)))
                keyColour(*key);
        }
    }
}

// A service with the catalogue and the built-in layers, ready to read a file as the program does.
std::unique_ptr<TBaseKeyService> ReadingService(const QString& keyboardLayoutId)
{
    auto service = std::make_unique<TBaseKeyService>();
    service->SetKeyboardLayout(KeyboardLayoutForId(keyboardLayoutId));
    service->LoadKeyCatalogue();
    // Both sides start from the same built-in layers, so the comparison shows what the texts
    // change.
    service->LoadDefaultLayers(0);
    return service;
}

} // namespace

QStringList TProfileDiff::Lines() const
{
    QStringList lines;
    for (const TProfileChange& change : Changes)
        lines << change.Text;
    return lines;
}

// Builds one comma-separated group for the layout and one for the lighting, leaving out zero
// counts. Three remaps, one added macro and two key colours give "3 keys remapped, 1 macro added;
// 2 key colours changed".
QString TProfileDiff::Summary() const
{
    QStringList layout;
    if (Remaps)
        layout << Plural(Remaps, "key remapped", "keys remapped");
    if (TapHolds)
        layout << Plural(TapHolds, "tap-and-hold action changed", "tap-and-hold actions changed");
    if (MacrosAdded)
        layout << Plural(MacrosAdded, "macro added", "macros added");
    if (MacrosRemoved)
        layout << Plural(MacrosRemoved, "macro removed", "macros removed");
    if (MacrosChanged)
        layout << Plural(MacrosChanged, "macro changed", "macros changed");
    QStringList lighting = Effects;
    if (LightingSettings)
        lighting << Plural(LightingSettings, "lighting setting changed", "lighting settings changed");
    if (KeyColours)
        lighting << Plural(KeyColours, "key colour changed", "key colours changed");
    QStringList parts;
    if (!layout.isEmpty())
        parts << layout.join(QStringLiteral(", "));
    if (!lighting.isEmpty())
        parts << lighting.join(QStringLiteral(", "));
    return parts.isEmpty() ? QStringLiteral("no changes") : parts.join(QStringLiteral("; "));
}

// Joins the lists and adds up the counters, so that Summary covers both differences at once. A new
// counter in the struct must be added here as well.
void TProfileDiff::Append(const TProfileDiff& other)
{
    Changes += other.Changes;
    Remaps += other.Remaps;
    TapHolds += other.TapHolds;
    MacrosAdded += other.MacrosAdded;
    MacrosRemoved += other.MacrosRemoved;
    MacrosChanged += other.MacrosChanged;
    KeyColours += other.KeyColours;
    LightingSettings += other.LightingSettings;
    Effects += other.Effects;
}

// Walks the layers and keys of the after side and finds their partners by LayerIndex and Position,
// so the order within the lists does not matter. A layer or key without a partner is skipped.
TProfileDiff DiffLayouts(const TBaseKeyService& before, const TBaseKeyService& after)
{
    TProfileDiff diff;
    for (int l = 0; l < after.Layers.Count(); ++l) {
        const TKBLayer* layerB = after.Layers.Items(l);
        const TKBLayer* layerA = before.LayerByIndex(layerB->LayerIndex);
        if (!layerA)
            continue;
        for (int k = 0; k < layerB->Keys.Count(); ++k) {
            const TKBKey* keyB = layerB->Keys.Items(k);
            const TKBKey* keyA = before.KeyAtPosition(layerA, keyB->Position);
            // DiffKey names the line after the DefaultKey, and TapHoldText needs it on both sides.
            if (keyA && keyA->DefaultKey && keyB->DefaultKey)
                DiffKey(before, *keyA, after, *keyB, layerB->LayerIndex, diff);
        }
    }
    return diff;
}

TProfileDiff DiffLighting(const TBaseKeyService& before, const TBaseKeyService& after)
{
    TProfileDiff diff;
    DiffLayerLighting(before, after, 0, diff);
    DiffLayerLighting(before, after, 1, diff);
    return diff;
}

namespace {

using TParse = void (TBaseKeyService::*)(const QStringList&, TParseReport*);
using TBuild = QStringList (TBaseKeyService::*)() const;

// Reads both texts and compares them by meaning; texts equal by meaning that still write back
// differently are named as a change all the same.
TProfileDiff DiffTexts(const QStringList& before, const QStringList& after, const QString& keyboardLayoutId,
                       TParse parse, TBuild build,
                       TProfileDiff (*compare)(const TBaseKeyService&, const TBaseKeyService&))
{
    const auto a = ReadingService(keyboardLayoutId);
    const auto b = ReadingService(keyboardLayoutId);
    (a.get()->*parse)(before, nullptr);
    (b.get()->*parse)(after, nullptr);
    TProfileDiff diff = compare(*a, *b);
    // The writers run only when the comparison found nothing. They are compared on what was read,
    // not on the input texts.
    if (diff.IsEmpty() && (a.get()->*build)() != (b.get()->*build)())
        diff.Changes.append(
            {0, -1, QStringLiteral("the files differ in ways not named here"), QString(), QString()});
    return diff;
}

} // namespace

TProfileDiff DiffLayoutText(const QStringList& before, const QStringList& after,
                            const QString& keyboardLayoutId)
{
    // Reader, writer and comparison must belong to the same part of the profile, otherwise the
    // fallback in DiffTexts would compare lines the parsed text never touched.
    return DiffTexts(before, after, keyboardLayoutId, &TBaseKeyService::ParseLayout,
                     &TBaseKeyService::BuildLayoutLines, DiffLayouts);
}

TProfileDiff DiffLightingText(const QStringList& before, const QStringList& after,
                              const QString& keyboardLayoutId)
{
    return DiffTexts(before, after, keyboardLayoutId, &TBaseKeyService::ParseLighting,
                     &TBaseKeyService::BuildLightingLines, DiffLighting);
}

} // namespace quillmap
