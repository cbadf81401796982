#include "formats/u_base_key_service.h"
#include "tool/tool_commands.h"

namespace quillmap {

namespace {

QString EffectLabel(int effect)
{
    static const char* const labels[] = {"Marlowind", "Monochrome", "Breathe",     "Spectrum", "Wave",
                                         "Reactive",  "Starlight",  "Rebound",     "Ripple",   "Loop",
                                         "Pulse",     "Rain",       "Pitch Black", "Disable"};
    if (effect < 1 || effect > 14)
        return QStringLiteral("None");
    return QString::fromLatin1(labels[effect - 1]);
}

QString DirectionName(int direction)
{
    // The name DirectionToText writes, without its brackets.
    return DirectionToText(direction).mid(4).chopped(1);
}

// A key's name as the editor shows it inside a text; captions may hold a line break.
QString KeyName(const TKey* key)
{
    QString name = key->LongName.isEmpty() ? key->Caption : key->LongName;
    name.replace(u'\n', u' ');
    return name.isEmpty() ? key->FileToken : name;
}

void ShowLayer(const TBaseKeyService& service, int layerIndex, QTextStream& out)
{
    const TLayerLighting& l = service.Lighting[layerIndex];
    out << (layerIndex == 0 ? "Top layer: " : "Fn layer: ") << EffectLabel(l.Effect) << "\n";

    auto colour = [&out](const char* name, int value) {
        out << "  " << name << ": " << ColourToText(value, true) << "\n";
    };
    switch (l.Effect) {
    case 2:
        colour("colour", l.MonoColour);
        break;
    case 6:
        colour("colour", l.ReactiveColour);
        colour("base colour", l.ReactiveBase);
        break;
    case 7:
        colour("colour", l.StarColour);
        colour("base colour", l.StarBase);
        break;
    case 8:
        colour("colour", l.ReboundColour);
        colour("base colour", l.ReboundBase);
        break;
    case 9:
        colour("colour", l.RippleColour);
        break;
    case 10:
        colour("colour", l.LoopColour);
        colour("base colour", l.LoopBase);
        break;
    case 12:
        colour("colour", l.RainColour);
        colour("base colour", l.RainBase);
        break;
    default:
        break;
    }
    if (l.Effect >= 3 && l.Effect <= 12)
        out << "  speed: " << l.Speed << "\n";
    if (l.Effect == 5 || l.Effect == 8 || l.Effect == 10)
        out << "  direction: " << DirectionName(l.Direction) << "\n";

    if (l.Effect != 1 && l.Effect != 3)
        return;
    const TKBLayer* layer = service.LayerByIndex(layerIndex);
    if (!layer)
        return;
    for (int k = 0; k < layer->Keys.Count(); ++k) {
        const TKBKey* key = layer->Keys.Items(k);
        if (key->KeyColour != NoColour && key->DefaultKey)
            out << "  " << KeyName(key->DefaultKey.get()) << ": " << ColourToText(key->KeyColour, false)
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
    return PrintFindings(report, out) ? ToolFindings : ToolOk;
}

void ToolShowLighting(TBaseKeyService& service, const QStringList& lines, QTextStream& out)
{
    service.ParseLighting(lines);
    ShowLayer(service, 0, out);
    ShowLayer(service, 1, out);
}

} // namespace quillmap
