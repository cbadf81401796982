// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/u_base_key_service.h"
#include "model/u_key_text.h"
#include "tool/tool_commands.h"

namespace quillmap {

namespace {

// Formats, checks and shows lighting files. Each command parses the lines into the service and
// takes its result from there: the file rebuilt, the parser's findings, or a description of layer
// 0 (top) and then layer 1 (Fn). In that description the effect decides which settings appear, and
// single key colours are listed only for an effect that uses them.
void ShowLayer(const TBaseKeyService& service, int layerIndex, QTextStream& out)
{
    const TLayerLighting& l = service.Lighting[layerIndex];
    out << (layerIndex == 0 ? "Top layer: " : "Fn layer: ") << LightingEffectName(l.Effect) << "\n";

    auto colour = [&out](const char* name, int value) {
        out << "  " << name << ": " << ColourToText(value, true) << "\n";
    };
    // The effect yields a pointer to the member that holds its colour, or null if it has none, and
    // then no line is printed. The base colour below works the same way.
    if (const TLightingField field = EffectColourField(l.Effect))
        colour("colour", l.*field);
    if (const TLightingField field = EffectBaseField(l.Effect))
        colour("base colour", l.*field);
    if (EffectHasSpeed(l.Effect))
        out << "  speed: " << l.Speed << "\n";
    if (EffectHasDirection(l.Effect))
        out << "  direction: " << DirectionName(l.Direction) << "\n";

    if (!IsKeyColourEffect(l.Effect))
        return;
    const TKBLayer* layer = service.LayerByIndex(layerIndex);
    if (!layer)
        return;
    for (int k = 0; k < layer->Keys.Count(); ++k) {
        const TKBKey* key = layer->Keys.Items(k);
        // Keys without a colour of their own are left out rather than listed as uncoloured.
        if (key->KeyColour != NoColour && key->DefaultKey)
            out << "  " << KeyShownName(key->DefaultKey.get()) << ": " << ColourToText(key->KeyColour, false)
                << "\n";
    }
}

} // namespace

void ToolFmtLighting(TBaseKeyService& service, const QStringList& lines, QTextStream& out)
{
    service.ParseLighting(lines);
    PrintFileLines(service.BuildLightingLines(), out);
}

int ToolCheckLighting(TBaseKeyService& service, const QStringList& lines, QTextStream& out)
{
    TParseReport report;
    service.ParseLighting(lines, &report);
    // Unlike a layout, lighting has no limits to check here, so the findings alone decide the exit
    // code.
    return PrintFindings(report, out) ? ToolFindings : ToolOk;
}

void ToolShowLighting(TBaseKeyService& service, const QStringList& lines, QTextStream& out)
{
    service.ParseLighting(lines);
    ShowLayer(service, 0, out);
    ShowLayer(service, 1, out);
}

} // namespace quillmap
