// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/u_default_layers.h"

#include "formats/u_base_key_service.h"

namespace quillmap {

namespace {

// Default key codes of the top layer by position; the comments give the file tokens.
constexpr std::array<quint16, DefaultLayerKeyCount> TopLayerCodes{
    // 0-18: hk0 esc F1..F12 prnt pause del hk1 hk2
    10071, 27, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 44, 19, 46, 10024, 10025,
    // 19-35: tilde 1..9 0 hyph = bspc home hk3 hk4
    192, 49, 50, 51, 52, 53, 54, 55, 56, 57, 48, 189, 187, 8, 36, 10026, 10027,
    // 36-52: tab q w e r t y u i o p obrk cbrk \ end hk5 hk6
    9, 81, 87, 69, 82, 84, 89, 85, 73, 79, 80, 219, 221, 220, 35, 10028, 10029,
    // 53-68: caps a s d f g h j k l colon apos ent pup hk7 hk8
    20, 65, 83, 68, 70, 71, 72, 74, 75, 76, 186, 222, 13, 33, 10030, 10031,
    // 69-84: lshft z x c v b n m com per / rshft up pdn hk9 hk10
    160, 90, 88, 67, 86, 66, 78, 77, 188, 190, 191, 161, 38, 34, 10032, 10033,
    // 85-94: lctrl lwin lalt lspc rspc ralt rctrl lft dwn rght
    162, 91, 164, 10034, 10035, 165, 163, 37, 40, 39};

// The modifier positions: a macro there would stop the modifier from working.
constexpr std::array<int, 7> MacroForbiddenPositions{69, 80, 85, 86, 87, 90, 91};

constexpr bool MacroAllowedAt(int position)
{
    for (int forbidden : MacroForbiddenPositions) {
        if (forbidden == position)
            return false;
    }
    return true;
}

constexpr TDefaultLayerTable MakeTable(bool fnLayer)
{
    TDefaultLayerTable table{};
    for (int position = 0; position < DefaultLayerKeyCount; ++position) {
        quint16 code = TopLayerCodes[static_cast<size_t>(position)];
        if (fnLayer) {
            for (const TFnLayerDifference& difference : FnLayerDifferences) {
                if (difference.Position == position)
                    code = difference.FnCode;
            }
        }
        table[static_cast<size_t>(position)] = {position, code, true, MacroAllowedAt(position)};
    }
    return table;
}

constexpr TDefaultLayerTable TopLayerTable = MakeTable(false);
constexpr TDefaultLayerTable FnLayerTable = MakeTable(true);

void FillLayer(const TBaseKeyService& service, TKBLayer& layer, const TDefaultLayerTable& table)
{
    for (const TDefaultKeyRow& row : table) {
        layer.Keys.Add(std::make_unique<TKBKey>(service.CatalogueKeyCopy(row.Code), row.Position,
                                                row.RemapAllowed, row.MacroAllowed));
    }
}

} // namespace

const TDefaultLayerTable& DefaultTopLayerTable()
{
    return TopLayerTable;
}

const TDefaultLayerTable& DefaultFnLayerTable()
{
    return FnLayerTable;
}

void TBaseKeyService::LoadDefaultLayers(int kind)
{
    // The layers are freed here; a layer the editor showed must not be left dangling.
    CurrentLayer = nullptr;
    Layers.Clear();
    if (kind != 0)
        return;
    struct TBuiltInLayer {
        int Index;
        const char* Name;
        const TDefaultLayerTable& Table;
    };
    const TBuiltInLayer builtInLayers[] = {{0, "Qwerty-top", TopLayerTable},
                                           {1, "Qwerty-keypad", FnLayerTable}};
    for (const TBuiltInLayer& builtIn : builtInLayers) {
        auto layer = std::make_unique<TKBLayer>();
        layer->LayerIndex = builtIn.Index;
        layer->LayoutName = QString::fromLatin1(builtIn.Name);
        layer->LayoutKind = 0;
        FillLayer(*this, *layer, builtIn.Table);
        Layers.Add(std::move(layer));
    }
}

} // namespace quillmap
