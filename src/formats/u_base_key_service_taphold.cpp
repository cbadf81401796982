// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/u_base_key_service.h"
#include "formats/u_base_key_service_lines.h"

namespace quillmap {

namespace {

// Reads, writes, assigns and checks tap-and-hold actions, which give one key a tap key, a hold key
// and a delay. Reading resolves the tokens of a line into copies on the layer key, and TapHoldLine
// turns those fields back into the same bracket form. SetTapAndHold changes the same fields from
// key codes but does not apply the rules; CheckTapAndHoldRules reports the first broken one as a
// message, and an empty string means the action is allowed.
constexpr int DefaultTapHoldTime = 250;
constexpr TVersionNumbers TapHoldFirmware = {1, 0, 1};

bool IsLetterOrDigit(int code)
{
    // Key codes of A-Z (65 to 90) and 0-9 (48 to 57) equal their ASCII values.
    return (code >= 65 && code <= 90) || (code >= 48 && code <= 57);
}

} // namespace

void ReadTapHoldLine(TBaseKeyService& service, int layerIndex, QStringView left, QStringView right,
                     const TLineNotes& notes)
{
    const QString triggerToken = NthBracketToken(left, 0);
    const TKey* trigger = TokenKey(service, triggerToken);
    if (!trigger) {
        notes.Add(UnknownTokenNote(triggerToken));
        return;
    }
    TKBKey* layerKey = service.KeyInLayer(layerIndex, trigger->Code);
    if (!layerKey) {
        notes.Add(
            QStringLiteral("\"%1\" is not a key of the %2 layer").arg(triggerToken, LayerName(layerIndex)));
        return;
    }
    // Set before the actions are parsed, so the flag can be true while TapKey or HoldKey is null.
    // TapHoldLine tests the pointers as well for that reason.
    layerKey->HasTapHold = true;

    // Three cuts in a row; once a side runs out of closing brackets every further cut is empty.
    TBracketScanner scanner(right, QLatin1Char('['), QLatin1Char(']'));
    QString tapToken;
    QString delayToken;
    QString holdToken;
    if (!scanner.AtEnd() && scanner.Next(tapToken) && !scanner.AtEnd() && scanner.Next(delayToken) &&
        !scanner.AtEnd())
        scanner.Next(holdToken);

    if (const TKey* tap = TokenKey(service, tapToken))
        layerKey->TapKey = TKey::Clone(tap);
    else
        notes.Add(UnknownTokenNote(tapToken) + QStringLiteral(" for the tap action"));

    // The first three characters hold "t&h" and are not examined.
    const QStringView delayText = QStringView(delayToken).mid(qMin<qsizetype>(3, delayToken.size()));
    // "t&h180" leaves "180". A token shorter than three characters leaves nothing, and the default
    // applies.
    layerKey->TapHoldTime = IntOrDefault(delayText, DefaultTapHoldTime);
    // Two different fallbacks reveal a failed parse: "abc" gives -1 and -2, while "180" gives 180
    // both times. A single fallback could not be told from a real value.
    if (notes.Wanted() && IntOrDefault(delayText, -1) != IntOrDefault(delayText, -2))
        notes.Add(QStringLiteral("delay \"%1\" is not a number; 250 ms used").arg(delayText));

    if (const TKey* hold = TokenKey(service, holdToken))
        layerKey->HoldKey = TKey::Clone(hold);
    else
        notes.Add(UnknownTokenNote(holdToken) + QStringLiteral(" for the hold action"));
}

QString TapHoldLine(const TKBKey& key, const QString& prefix)
{
    // An incomplete action produces no line, since each of the three keys supplies a token.
    if (!key.HasTapHold || !key.TapKey || !key.HoldKey || !key.DefaultKey)
        return QString();
    return prefix + QLatin1Char('[') + key.DefaultKey->FileToken + QLatin1String("]>[") +
           key.TapKey->FileToken + QLatin1String("][t&h") + QString::number(key.TapHoldTime) +
           QLatin1String("][") + key.HoldKey->FileToken + QLatin1Char(']');
}

void TBaseKeyService::SetTapAndHold(TKBKey* layerKey, int tapCode, int delay, int holdCode)
{
    if (!layerKey)
        return;
    // Both copies are made before the layer key is touched, so it ends up with a complete action
    // or none. One code without a catalogue entry clears any earlier action.
    std::unique_ptr<TKey> tap = CatalogueKeyCopy(tapCode);
    std::unique_ptr<TKey> hold = CatalogueKeyCopy(holdCode);
    if (tap && hold) {
        layerKey->TapKey = std::move(tap);
        layerKey->HoldKey = std::move(hold);
        layerKey->TapHoldTime = delay;
        layerKey->HasTapHold = true;
    } else {
        layerKey->TapKey.reset();
        layerKey->HoldKey.reset();
        layerKey->TapHoldTime = 0;
        layerKey->HasTapHold = false;
    }
}

QString TBaseKeyService::CheckTapAndHoldRules(const TKBKey* layerKey, const TVersionNumbers& kbdFirmware,
                                              bool demoMode) const
{
    // Demo mode skips only this check; the remaining rules still apply.
    if (!demoMode && !VersionAtLeast(kbdFirmware, TapHoldFirmware))
        return QStringLiteral(
            "To utilize Tap and Hold Actions, please download and install the latest firmware.");
    if (!layerKey)
        return QString();
    // Without a current layer the key is judged as one of the top layer, index 0.
    const int shownIndex = CurrentLayer ? CurrentLayer->LayerIndex : 0;
    for (int l = 0; l < Layers.Count(); ++l) {
        const TKBLayer* other = Layers.Items(l);
        if (other->LayerIndex == shownIndex)
            continue;
        const TKBKey* twin = KeyAtPosition(other, layerKey->Position);
        if (twin && twin->HasTapHold)
            return QStringLiteral("You cannot assign a Tap and Hold Action to the same key in both layers.");
        // Only the first layer with another index is compared.
        break;
    }
    // A key that already has an action passes at the limit, because changing it does not raise the
    // count.
    if (!layerKey->HasTapHold && TapHoldCount() >= TapHoldLimit)
        return QStringLiteral(
            "You have reached the maximum number of Tap and Hold actions for this Profile.");
    if (layerKey->HasMacros)
        return QStringLiteral("You cannot assign a Tap and Hold Action to a macro trigger key.");
    if (shownIndex == 0 && layerKey->DefaultKey && IsLetterOrDigit(layerKey->DefaultKey->Code))
        return QStringLiteral(
            "You cannot assign a Tap and Hold Action to these keys (A-Z, 0-9) on the Top Layer.");
    return QString();
}

} // namespace quillmap
