// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/u_preview_frames.h"
#include "formats/u_token_index.h"
#include "model/u_key_layer.h"
#include "model/u_keys.h"
#include "model/u_lighting_effect.h"
#include "session/u_const.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

namespace quillmap {

class TKeyboardLayout;

// What a reader skipped, for quillmap-tool check; the program itself passes none.
struct TParseFinding {
    int Line = 0; // 1-based line number in the file
    QString Text;
};
using TParseReport = QVector<TParseFinding>;

// The text of one macro item as the macro editor shows it.
struct TMacroItemText {
    QString Text;
    bool Braced = false;
};

// What a layout holds against the keyboard's limits, as the macro counter and the capacity checks
// count it over both layers.
struct TLayoutCounts {
    int Remaps = 0; // remapped keys without a tap-and-hold action, which counts as such
    int TapHolds = 0;
    int Macros = 0;    // filled macro slots
    int MacroSize = 0; // units of all macros (MacroSize)

    bool TooManyMacros() const { return Macros > MacroCountLimit; }
    bool MacrosTooLarge() const { return MacroSize > LayoutMacroUnitLimit; }
    bool TooManyTapHolds() const { return TapHolds > TapHoldLimit; }
};

// A message for the message dialog; an empty title for none.
struct TUserMessage {
    QString Title;
    QString Text;
};

// The lighting settings of one layer.
struct TLayerLighting {
    int Effect = LightingEffect::Disable;
    int MonoColour = 65280;
    int ReactiveColour = 65280;
    int ReactiveBase = 0;
    int StarColour = 65280;
    int StarBase = 0;
    int ReboundColour = 65280;
    int ReboundBase = 0;
    int RippleColour = 65280;
    int LoopColour = 65280;
    int LoopBase = 0;
    int RainColour = 65280;
    int RainBase = 0;
    int Speed = 5;
    int Direction = 1;
};

using TLightingField = int TLayerLighting::*;
// The effect's own colour and its base colour in a layer's settings; null where it has none.
TLightingField EffectColourField(int effect);
TLightingField EffectBaseField(int effect);

// Converts between the key model and the profile files; holds the profile's lighting settings.
class TBaseKeyService {
public:
    TBaseKeyService();
    virtual ~TBaseKeyService();
    TBaseKeyService(const TBaseKeyService&) = delete;
    TBaseKeyService& operator=(const TBaseKeyService&) = delete;

    // ---- Catalogue, layers and look-ups (u_base_key_service.cpp, u_default_layers.cpp)
    void LoadKeyCatalogue();
    void LoadDefaultLayers(int kind);
    const TKey* CatalogueKey(int code) const;
    std::unique_ptr<TKey> CatalogueKeyCopy(int code) const;
    const TKey* CatalogueKeyByToken(const QString& text) const;
    const TKey* CatalogueKeyByToken(QStringView text) const;
    TKBLayer* LayerByIndex(int index) const;
    TKBKey* KeyInLayer(int layerIndex, int code) const;
    TKBKey* KeyAtPosition(const TKBLayer* layer, int position) const;

    TKBLayerList Layers;
    TKBLayer* CurrentLayer = nullptr;
    QString KeyboardLayoutId = DefaultKeyboardLayoutId;
    std::unique_ptr<TKeyList> KeyCatalogue;
    TKeyList HeldModifiers;
    std::unique_ptr<TKBKey> AssignmentBackup;
    std::unique_ptr<TKBKey> MacroBackup;

    // ---- Layout file and assignments (u_base_key_service_layout.cpp)
    void ParseLayout(const QStringList& lines, TParseReport* report = nullptr);
    QStringList BuildLayoutLines() const;
    bool IsLayoutText(const QStringList& lines) const;
    void RemapKey(TKBKey* layerKey, int code);
    void RemapKeyAt(TKBLayer* layer, int position, int code);
    void ClearAssignments();
    void ClearLayerAssignments(TKBLayer* layer);
    void BackupAssignment(const TKBKey* layerKey);
    void RestoreAssignment(TKBKey* layerKey);
    void BackupMacros(const TKBKey* layerKey);
    void RestoreMacros(TKBKey* layerKey);

    // ---- Macros (u_base_key_service_macro.cpp)
    void PressModifier(int code);
    void ReleaseModifier(int code);
    void ClearHeldModifiers();
    QString HeldModifierState() const;
    void ModifierKeysOf(const QString& state, TKeyList& list) const;
    static bool IsModifierKey(int code);
    static QString ModifierAbbreviation(int code);
    std::unique_ptr<TKey> NewMacroItem(int code, const QString& state) const;
    TKey* InsertMacroItem(TKBKey* layerKey, int code, const QString& state, int index);
    // Delays share codes with the random delay, so the editor inserts timing items by token.
    TKey* InsertMacroItemByToken(TKBKey* layerKey, const QString& token, const QString& state, int index);
    bool DeleteMacroItem(TKBKey* layerKey, int index);
    std::unique_ptr<TKeyList> CloneMacro(const TKeyList* macro) const;
    void SetMacro(TKBLayer* layer, int position, bool clearFirst, const TKeyList& items);
    static int ModifierCount(const QString& state);
    static int MacroSize(const TKeyList* macro);
    bool CheckMacroTriggers(const TKBKey* layerKey, QString& title, QString& message) const;
    TMacroItemText MacroItemText(const TKey* item, const QString& displayText = QString()) const;
    QString MacroText(const TKeyList* macro, TKeysPos& positions) const;
    int MacroItemAt(const TKeyList* macro, int position) const;

    // ---- Keyboard layout translation (u_base_key_service_macro.cpp, u_keyboard_layout.h)
    // The active layout; US English until one is set. The service does not own a platform object.
    void SetKeyboardLayout(std::shared_ptr<const TKeyboardLayout> layout);
    QString LocalKeyToken(int code) const;
    // The token a macro item is written with: a typing key goes back to its US-layout position.
    QString UsKeyToken(const TKey* item) const;

    // ---- Tap-and-hold (u_base_key_service_taphold.cpp)
    void SetTapAndHold(TKBKey* layerKey, int tapCode, int delay, int holdCode);
    // The five assignment rules in order; the failing rule's message, empty when all pass.
    QString CheckTapAndHoldRules(const TKBKey* layerKey, const TVersionNumbers& kbdFirmware,
                                 bool demoMode) const;

    // ---- Counts and capacity (u_base_key_service_capacity.cpp)
    TLayoutCounts CountLayout() const;
    int LayoutMacroSize() const { return CountLayout().MacroSize; }
    int LayoutMacroCount() const { return CountLayout().Macros; }
    int TapHoldCount() const { return CountLayout().TapHolds; }
    // The message saving shows for the first limit the layout is over, macro count before macro
    // size; an empty title when it fits. The profile number names the profile in the size message.
    static TUserMessage CapacityMessage(const TLayoutCounts& counts, int profileNumber);
    // "Please delete 3 macros before proceeding. Each layout can accommodate a maximum of 100 macros."
    static QString MacroCountExcessText(int macros);
    // "You have reached the macro limit for Profile 4. ..."
    static QString MacroSizeExcessText(int profileNumber);

    // ---- Lighting file (u_base_key_service_lighting.cpp)
    void ResetLighting();
    void ParseLighting(const QStringList& lines, TParseReport* report = nullptr);
    QStringList BuildLightingLines() const;
    static bool IsLightingText(const QStringList& lines);
    void SetAllKeyColours(int colour, int layerIndex);
    static int LightingKeyFor(int code, int layerIndex);
    static int LightingTokenFor(int code, int layerIndex);

    // Settings of the layer the editor shows: the Fn set when CurrentLayer is the Fn layer.
    int Effect() const { return ShownLighting().Effect; }
    void SetEffect(int value) { ShownLighting().Effect = value; }
    int Speed() const { return ShownLighting().Speed; }
    void SetSpeed(int value) { ShownLighting().Speed = value; }
    int Direction() const { return ShownLighting().Direction; }
    void SetDirection(int value) { ShownLighting().Direction = value; }
    int MonoColour() const { return ShownLighting().MonoColour; }
    void SetMonoColour(int value) { ShownLighting().MonoColour = value; }
    int ReactiveColour() const { return ShownLighting().ReactiveColour; }
    void SetReactiveColour(int value) { ShownLighting().ReactiveColour = value; }
    int ReactiveBase() const { return ShownLighting().ReactiveBase; }
    void SetReactiveBase(int value) { ShownLighting().ReactiveBase = value; }
    int StarColour() const { return ShownLighting().StarColour; }
    void SetStarColour(int value) { ShownLighting().StarColour = value; }
    int StarBase() const { return ShownLighting().StarBase; }
    void SetStarBase(int value) { ShownLighting().StarBase = value; }
    int ReboundColour() const { return ShownLighting().ReboundColour; }
    void SetReboundColour(int value) { ShownLighting().ReboundColour = value; }
    int ReboundBase() const { return ShownLighting().ReboundBase; }
    void SetReboundBase(int value) { ShownLighting().ReboundBase = value; }
    int RippleColour() const { return ShownLighting().RippleColour; }
    void SetRippleColour(int value) { ShownLighting().RippleColour = value; }
    int LoopColour() const { return ShownLighting().LoopColour; }
    void SetLoopColour(int value) { ShownLighting().LoopColour = value; }
    int LoopBase() const { return ShownLighting().LoopBase; }
    void SetLoopBase(int value) { ShownLighting().LoopBase = value; }
    int RainColour() const { return ShownLighting().RainColour; }
    void SetRainColour(int value) { ShownLighting().RainColour = value; }
    int RainBase() const { return ShownLighting().RainBase; }
    void SetRainBase(int value) { ShownLighting().RainBase = value; }

    // Both layers' settings: index 0 top, 1 Fn.
    TLayerLighting Lighting[2];

    // ---- Lighting preview (u_base_key_service_lighting.cpp, u_preview_frames.cpp)
    // The key-frame animations A0..A8, alive as long as the program; nullptr outside 0..8.
    const TGif* Animation(int index) const;
    // The animation the preview plays now, or none.
    const TGif* currentAnimation = nullptr;

private:
    TLayerLighting& ShownLighting() { return Lighting[ShownLightingIndex()]; }
    const TLayerLighting& ShownLighting() const { return Lighting[ShownLightingIndex()]; }
    int ShownLightingIndex() const { return CurrentLayer && CurrentLayer->LayerIndex == 1 ? 1 : 0; }

    // Look-up indexes over KeyCatalogue; first entry in catalogue order wins.
    std::vector<qint16> FCodeIndex; // by key code: catalogue position, -1 none
    TTokenIndex FTokenIndex;
    std::shared_ptr<const TKeyboardLayout> FKeyboardLayout;
};

} // namespace quillmap
