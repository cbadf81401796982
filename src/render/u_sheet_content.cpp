// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/u_sheet_content.h"

#include "formats/u_base_key_service.h"
#include "model/u_key_box_layout.h"
#include "model/u_key_text.h"

#include <QColor>
#include <QLocale>

#include <algorithm>

namespace quillmap {

namespace {

// The macro editor shows a blank as this mark.
constexpr char16_t BlankMark = u'\u2423';

// File colours keep red in the low byte.
int RgbOf(int fileColour)
{
    // Must come before the masks below, which would turn the mark into an ordinary colour; -1 lies
    // outside 0 to 0xFFFFFF and so stands for no colour.
    if (fileColour == NoColour)
        return -1;
    // Red and blue change places and green stays: 0x0000FF in the file becomes 0xFF0000.
    return ((fileColour & 0xFF) << 16) | (fileColour & 0xFF00) | ((fileColour >> 16) & 0xFF);
}

// Gives a key its rainbow colour by its horizontal place alone, so keys above each other with the
// same centre match.
int HueColour(const QRect& place)
{
    // A centre at x = 416 gives 0, 945 gives 0.5 and 1474 gives 1; the clamp keeps the hue in the
    // range QColor accepts for keys further out.
    const double share = std::clamp((place.center().x() - 416) / 1058.0, 0.0, 1.0);
    // The hue ends at 0.83, near magenta, because 1.0 would be red again like the left edge. The
    // mask drops the alpha byte that rgb() sets.
    return static_cast<int>(QColor::fromHsvF(share * 0.83, 0.9, 1.0).rgb() & 0xFFFFFF);
}

// A still picture of the effect: its colours where the preview would show them most of the time.
int LightColourOf(const TLayerLighting& l, const TKBKey* key, const QRect& place)
{
    // The scattered effects pick keys by the remainder of the position instead of by chance, so
    // the same layout gives the same picture each time.
    const int p = key->Position;
    using E = LightingEffect;
    switch (l.Effect) {
    case E::Marlowind:
    case E::Breathe:
        return RgbOf(key->KeyColour);
    case E::Monochrome:
        return RgbOf(l.MonoColour);
    case E::Spectrum:
    case E::Wave:
    case E::Pulse:
        return HueColour(place);
    case E::Reactive:
        // Positions 2, 7, 12 and so on show the reactive colour, the others the base.
        return RgbOf(p % 5 == 2 ? l.ReactiveColour : l.ReactiveBase);
    case E::Starlight:
        return RgbOf(p % 6 == 1 ? l.StarColour : l.StarBase);
    case E::Rebound:
        return RgbOf(place.top() == 360 ? l.ReboundColour : l.ReboundBase);
    case E::Ripple: {
        const QPoint d = place.center() - QPoint(940, 400);
        // A ring around the centre point: a key 200 away is lit, while those at 120 or less and at
        // 260 or more get no colour.
        return d.manhattanLength() < 260 && d.manhattanLength() > 120 ? RgbOf(l.RippleColour) : -1;
    }
    case E::Loop:
        return RgbOf(place.left() >= 700 && place.left() < 900 ? l.LoopColour : l.LoopBase);
    case E::Rain:
        return RgbOf(p % 4 == 0 ? l.RainColour : l.RainBase);
    case E::PitchBlack:
        // Black is a real colour here, unlike the -1 of effects that have no picture.
        return 0;
    default:
        return -1;
    }
}

QString EffectText(const TLayerLighting& l)
{
    QString text = LightingEffectName(l.Effect);
    // A speed outside 1 to 9 is shown as 5.
    if (EffectHasSpeed(l.Effect))
        text += QStringLiteral(", speed %1").arg(l.Speed >= 1 && l.Speed <= 9 ? l.Speed : 5);
    if (EffectHasDirection(l.Effect))
        text += QStringLiteral(", ") + DirectionName(l.Direction);
    return text;
}

// The position is used as an index into the box table unchecked, so the caller must pass only keys
// with 0 <= Position < KeyBoxCount.
TSheetKey KeyOf(const TKBKey* key)
{
    TSheetKey sheetKey;
    sheetKey.Position = key->Position;
    sheetKey.Place = KeyBoxPlaces()[static_cast<size_t>(key->Position)].Rect;
    const TKeyLegend legend = KeyLegend(*key);
    sheetKey.Legend = legend.Text;
    sheetKey.FontSize = legend.FontSize;
    sheetKey.FontName = legend.FontName;
    sheetKey.Remapped = legend.Kind == TKeyLegend::TKind::Remapped;
    sheetKey.TapHold = legend.Kind == TKeyLegend::TKind::TapHold;
    // Paper has room for the delay the editor tells in the hint.
    if (sheetKey.TapHold)
        sheetKey.Legend += u'\n' + QString::number(key->TapHoldTime) + QStringLiteral(" ms");
    return sheetKey;
}

} // namespace

// Fills the key boxes, the tap-and-hold list and the macro list in one pass over both layers, so
// the lists follow the order of the boxes.
TSheetContent BuildSheetContent(const TBaseKeyService& service, const TSheetOptions& options)
{
    TSheetContent content;
    content.Title = !options.Title.isEmpty()    ? options.Title
                    : options.ProfileNumber > 0 ? QStringLiteral("Profile %1").arg(options.ProfileNumber)
                                                : QStringLiteral("Layout");
    content.DateText =
        options.Date.isValid() ? QLocale::system().toString(options.Date, QLocale::LongFormat) : QString();
    content.IncludeLighting = options.IncludeLighting;
    // Counts on across both layers; starting again for the second would give two macros the same M
    // number.
    int macroNumber = 0;
    for (int layerIndex = 0; layerIndex < 2; ++layerIndex) {
        TSheetLayer& sheetLayer = content.Layers[layerIndex];
        sheetLayer.Title = QString::fromLatin1(layerIndex == 0 ? SheetTopLayerHeading : SheetFnLayerHeading);
        const QString layerName = layerIndex == 0 ? QStringLiteral("Top") : QStringLiteral("Fn");
        const TLayerLighting& lighting = service.Lighting[layerIndex];
        if (options.IncludeLighting) {
            sheetLayer.Effect = lighting.Effect;
            sheetLayer.EffectText = EffectText(lighting);
        }
        // A layer that is absent still keeps its heading and effect, only without keys.
        const TKBLayer* layer = service.LayerByIndex(layerIndex);
        if (!layer)
            continue;
        QVector<const TKBKey*> keys;
        for (int k = 0; k < layer->Keys.Count(); ++k) {
            const TKBKey* key = layer->Keys.Items(k);
            // Keeps the index in KeyOf within the box table.
            if (key->Position >= 0 && key->Position < KeyBoxCount)
                keys.append(key);
        }
        // This order also decides the macro numbers; being stable, it leaves keys that share a
        // position in their list order.
        std::stable_sort(keys.begin(), keys.end(),
                         [](const TKBKey* a, const TKBKey* b) { return a->Position < b->Position; });
        for (const TKBKey* key : keys) {
            TSheetKey sheetKey = KeyOf(key);
            if (options.IncludeLighting)
                sheetKey.LightColour = LightColourOf(lighting, key, sheetKey.Place);
            // The lists name a key by its default, so a remapped key can still be found by its
            // original name.
            const QString keyName = KeyShownName(key->DefaultKey.get());
            if (key->HasTapHold) {
                content.TapHolds.append({layerName, keyName, KeyShownName(key->TapKey.get()),
                                         KeyShownName(key->HoldKey.get()),
                                         QString::number(key->TapHoldTime) + QStringLiteral(" ms")});
            }
            for (int slot = 1; key->HasMacros && slot <= 3; ++slot) {
                const TKeyList* macro = key->MacroSlot(slot);
                // An empty slot uses up no number: with slots 1 and 3 filled, the first key gets
                // M1 and M2.
                if (!macro || macro->Count() == 0)
                    continue;
                const QString number = QStringLiteral("M%1").arg(++macroNumber);
                ++sheetKey.MacroCount;
                sheetKey.MacroMarks +=
                    (sheetKey.MacroMarks.isEmpty() ? QString() : QStringLiteral(" ")) + number;
                TKeysPos spans;
                QString text = service.MacroText(macro, spans);
                // Done on the finished text, so blanks that come from MacroText itself are marked
                // as well.
                text.replace(u' ', QChar(BlankMark));
                const QString trigger = macro->CoTrigger1 ? KeyShownName(macro->CoTrigger1.get()) +
                                                                QStringLiteral(" + ") + keyName
                                                          : keyName;
                // Zero is a setting of its own in both fields and is printed as a word; other
                // values are printed as numbers.
                content.Macros.append(
                    {number, layerName, trigger, text,
                     macro->PlaybackSpeed == 0 ? QStringLiteral("Global")
                                               : QString::number(macro->PlaybackSpeed),
                     macro->Multiplay == 0 ? QStringLiteral("Repeat") : QString::number(macro->Multiplay)});
            }
            // Added only now, after the loop above has completed the macro count and marks.
            sheetLayer.Keys.append(sheetKey);
        }
    }
    return content;
}

} // namespace quillmap
