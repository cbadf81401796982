// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/u_base_key_service.h"

namespace quillmap {

namespace {

using E = LightingEffect;

// 65280 is 0x00FF00, so the value is green whichever end of the number holds red. It is the
// fallback for an effect's own colour and for a key line; base lines fall back to 0 and lines for
// a whole layer to NoColour.
constexpr int GreenColour = 65280;

// Three characters, the space included. ReadLayer strips it with mid(3) in two places, so a prefix
// of another length needs both changed.
const QLatin1String FnPrefix("fn ");
// Has two roles: alone on a layer's only line it selects Monochrome, otherwise it marks a base
// line or a line that colours all keys. That is why it is kept out of EffectKeywords.
const QLatin1String MonoKeyword("[mono]");
const QLatin1String BlackKeyword("[black]");

struct TEffectKeyword {
    int Effect;
    QLatin1String Keyword;
};

// The reader tries these in this order once the single-line "[mono]" case is ruled out.
const TEffectKeyword EffectKeywords[] = {
    {E::Breathe, QLatin1String("[breathe]")},
    {E::Spectrum, QLatin1String("[spectrum]")},
    {E::Wave, QLatin1String("[wave]")},
    {E::Reactive, QLatin1String("[reactive]")},
    {E::Starlight, QLatin1String("[star]")},
    {E::Rebound, QLatin1String("[rebound]")},
    {E::Ripple, QLatin1String("[ripple]")},
    {E::Loop, QLatin1String("[loop]")},
    {E::Pulse, QLatin1String("[pulse]")},
    {E::Rain, QLatin1String("[rain]")},
    {E::PitchBlack, BlackKeyword},
};

// The Fn layer's default key differs from the top layer's at eight positions; lighting lines
// name those positions by the top layer's key in both layers.
struct TFnKeyPair {
    int FnCode;
    int TopCode;
};
const TFnKeyPair FnKeyPairs[] = {
    {45, 19}, {145, 46}, {173, 112}, {174, 113}, {175, 114}, {179, 115}, {177, 116}, {176, 117},
};

// The inverse of SelectEffect for effects that have a keyword. The result is empty for Disable and
// Marlowind, which BuildLightingLines takes as "write no effect line".
QLatin1String EffectKeyword(int effect)
{
    if (effect == E::Monochrome)
        return MonoKeyword;
    for (const TEffectKeyword& entry : EffectKeywords) {
        if (entry.Effect == effect)
            return entry.Keyword;
    }
    return QLatin1String();
}

int SelectEffect(const QString& first, qsizetype lineCount)
{
    // The count decides here: a lone "[mono]>..." is Monochrome, but the same line followed by key
    // lines falls through the table to Marlowind, where it colours every key before the key lines
    // are applied. The count includes blank lines.
    if (lineCount == 1 && first.contains(MonoKeyword))
        return E::Monochrome;
    for (const TEffectKeyword& entry : EffectKeywords) {
        // The first table entry found anywhere in the line wins, so the table order matters for a
        // line that holds two keywords.
        if (first.contains(entry.Keyword))
            return entry.Effect;
    }
    // Text without a known keyword is taken as the first of a list of key colours; only an empty
    // first line turns the layer off.
    return first.isEmpty() ? E::Disable : E::Marlowind;
}

qsizetype LinesToExamine(int effect, qsizetype lineCount)
{
    // Disable examines nothing in practice: ReadLayer reports every non-blank line of such a layer
    // as skipped, whatever count is returned here.
    if (IsKeyColourEffect(effect) || effect == E::Disable)
        return lineCount;
    // A frame effect has its effect line and one base line, other effects just the effect line.
    // The minimum keeps the count within the list when the base line is absent.
    return qMin<qsizetype>(lineCount, IsFrameEffect(effect) ? 2 : 1);
}

// Reads a colour and drops its three tokens from text, as the readers of the later values expect.
int ReadColour(QString& text, int defaultColour)
{
    const int colour = TextToColour(text, defaultColour);
    // The colour tokens must go even when the default was used, or the speed would be read from
    // them: "[0][255][0][5]" has to leave "[5]".
    for (int token = 0; token < 3; ++token)
        CutBracketToken(text, u'[', u']');
    return colour;
}

// One line of a layer's list: prepared for reading, and as the file has it for findings.
struct TLightingLine {
    // Counted from 1 over the whole file, not within the layer, so that findings of both layers
    // point at the right line.
    int Number = 0;
    QString Text;
    QString Original;
};

// Holds the service by reference and the report by plain pointer and owns neither, so it must not
// outlive the ParseLighting call that creates it. A null report turns findings off without
// changing what is read.
class TLightingReader {
public:
    TLightingReader(TBaseKeyService& service, TParseReport* report)
        : FService(service)
        , FReport(report)
    {
    }

    void ReadLayer(int layerIndex, const QVector<TLightingLine>& lines);

private:
    void Report(const TLightingLine& line, const QString& why)
    {
        if (FReport)
            FReport->append(TParseFinding{line.Number, why + QLatin1String(": ") + line.Original});
    }
    void ReadKeyLine(int layerIndex, const TLightingLine& line, QStringView text, QStringView left,
                     QStringView right);

    TBaseKeyService& FService;
    TParseReport* FReport;
};

// Chooses the layer's effect from its first line, then reads each line by its index and that
// effect. The list must not be empty, because lines[0] is read unchecked; ParseLighting skips
// empty layers for this reason.
void TLightingReader::ReadLayer(int layerIndex, const QVector<TLightingLine>& lines)
{
    TLayerLighting& lighting = FService.Lighting[layerIndex];
    const bool fn = layerIndex == 1;
    const int effect = SelectEffect(fn ? lines[0].Text.mid(3) : lines[0].Text, lines.size());
    lighting.Effect = effect;
    const qsizetype examined = LinesToExamine(effect, lines.size());
    const QString skipped = QStringLiteral("skipped");

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const TLightingLine& line = lines[i];
        // A blank line gives no finding but still uses up its index. A base line is therefore
        // recognised only directly after the effect line.
        if (line.Text.isEmpty())
            continue;
        if (i >= examined || effect == E::Disable) {
            Report(line, skipped);
            continue;
        }
        // Views, not copies: a lighting file holds a line for every key of both layers.
        const QStringView text = fn ? QStringView(line.Text).mid(3) : QStringView(line.Text);
        const qsizetype separator = text.indexOf(u'>');
        // A readable line starts with "[" and has a ">". A bare "[wave]" still selects Wave, and
        // its colour, speed and direction stay at the values ResetLighting gave them.
        if (separator < 0 || !text.startsWith(u'[')) {
            // An effect line chose its effect even so; only its settings are lost ("[black]" has none).
            if (i > 0 || effect == E::Marlowind)
                Report(line, skipped);
            else if (effect != E::PitchBlack)
                Report(line, QStringLiteral("settings not read"));
            continue;
        }
        const QStringView left = text.left(separator);
        const QStringView rightSide = text.mid(separator + 1);

        // Marlowind has no effect line, so its key lines start at index 0; those of Breathe start
        // at index 1, after the line with its settings.
        if (effect == E::Marlowind || (effect == E::Breathe && i >= 1)) {
            ReadKeyLine(layerIndex, line, text, left, rightSide);
            continue;
        }
        // Reached only when LinesToExamine allowed at least two lines. The base field is used
        // without a null test, so an effect added to IsFrameEffect also needs a case in
        // EffectBaseField.
        if (i == 1) {
            // Only a base line may follow the effect line.
            if (text.contains(MonoKeyword))
                lighting.*EffectBaseField(effect) = TextToColour(rightSide, 0);
            else
                Report(line, skipped);
            continue;
        }
        // A real copy is needed here, since the token readers cut what they have read from the
        // front. Colour, speed and direction must be read in the order BuildLightingLines writes
        // them.
        QString right = rightSide.toString();
        if (const TLightingField colour = EffectColourField(effect))
            lighting.*colour = ReadColour(right, GreenColour);
        if (EffectHasSpeed(effect))
            lighting.Speed = ReadSpeedToken(right);
        if (EffectHasDirection(effect)) {
            // For Rebound a direction of 3, for example, becomes 1, while 1 and 2 are kept; other
            // effects take the value as read.
            const int direction = ReadDirectionToken(right);
            // Rebound runs only horizontally (left) or vertically (up).
            lighting.Direction = effect == E::Rebound && direction != 1 && direction != 2 ? 1 : direction;
        }
    }
}

void TLightingReader::ReadKeyLine(int layerIndex, const TLightingLine& line, QStringView text,
                                  QStringView left, QStringView right)
{
    // Lines apply in file order: this one overwrites the colours of key lines before it, and key
    // lines after it overwrite its colour for their own keys. An unreadable colour leaves the keys
    // at NoColour, which is not written back.
    if (text.contains(MonoKeyword)) {
        FService.SetAllKeyColours(TextToColour(right, NoColour), layerIndex);
        return;
    }
    const QStringView token = CutBracketView(left, u'[', u']');
    const TKey* key = FService.CatalogueKeyByToken(token);
    if (!key) {
        Report(line, QStringLiteral("unknown key token [%1]").arg(token));
        return;
    }
    // In the Fn layer a line naming the key with code 19 must colour the key whose default code is
    // 45. A result of 0 means no pair exists, and the named key's own code is used.
    const int fnCode = TBaseKeyService::LightingKeyFor(key->Code, layerIndex);
    TKBKey* layerKey = FService.KeyInLayer(layerIndex, fnCode ? fnCode : key->Code);
    if (!layerKey) {
        Report(line, QStringLiteral("no key [%1] in this layer").arg(token));
        return;
    }
    layerKey->KeyColour = TextToColour(right, GreenColour);
}

} // namespace

// The one mapping from effect to colour member, shared by ReadLayer and BuildLightingLines so that
// both use the same field. Null means the effect line carries no colour token.
TLightingField EffectColourField(int effect)
{
    switch (effect) {
    case E::Monochrome:
        return &TLayerLighting::MonoColour;
    case E::Reactive:
        return &TLayerLighting::ReactiveColour;
    case E::Starlight:
        return &TLayerLighting::StarColour;
    case E::Rebound:
        return &TLayerLighting::ReboundColour;
    case E::Ripple:
        return &TLayerLighting::RippleColour;
    case E::Loop:
        return &TLayerLighting::LoopColour;
    case E::Rain:
        return &TLayerLighting::RainColour;
    default:
        return nullptr;
    }
}

// The colour behind the effect, kept on a "[mono]" line of its own. Monochrome and Ripple have a
// main colour but no base, so BuildLightingLines writes no second line for them.
TLightingField EffectBaseField(int effect)
{
    switch (effect) {
    case E::Reactive:
        return &TLayerLighting::ReactiveBase;
    case E::Starlight:
        return &TLayerLighting::StarBase;
    case E::Rebound:
        return &TLayerLighting::ReboundBase;
    case E::Loop:
        return &TLayerLighting::LoopBase;
    case E::Rain:
        return &TLayerLighting::RainBase;
    default:
        return nullptr;
    }
}

void TBaseKeyService::ResetLighting()
{
    Lighting[0] = TLayerLighting{};
    Lighting[1] = TLayerLighting{};
    // Key colours live in the layers, not in Lighting, so they need their own pass; otherwise keys
    // that the next file does not name would keep their old colour.
    for (int l = 0; l < Layers.Count(); ++l) {
        const TKBKeyList& keys = Layers.Items(l)->Keys;
        for (int k = 0; k < keys.Count(); ++k)
            keys.Items(k)->KeyColour = NoColour;
    }
}

// Splits the lines by layer before reading, because each layer's effect depends on its own first
// line and line count. The reset comes first, so a layer without lines ends with default settings
// and uncoloured keys.
void TBaseKeyService::ParseLighting(const QStringList& lines, TParseReport* report)
{
    ResetLighting();
    QVector<TLightingLine> layerLines[2];
    for (qsizetype i = 0; i < lines.size(); ++i) {
        TLightingLine line;
        line.Number = static_cast<int>(i + 1);
        // Lower case lets the keyword and token searches match any spelling of the file; Original
        // keeps the file's spelling for findings and is filled only when they are wanted.
        line.Text = TrimLineEnd(AsciiLower(lines[i]));
        if (report)
            line.Original = TrimLineEnd(lines[i]);
        // Blank lines stay in the top list: a blank first line disables the top layer.
        const int layer = line.Text.contains(FnPrefix) ? 1 : 0;
        layerLines[layer].append(std::move(line));
    }
    TLightingReader reader(*this, report);
    for (int layer = 0; layer < 2; ++layer) {
        if (!layerLines[layer].isEmpty())
            reader.ReadLayer(layer, layerLines[layer]);
    }
}

// Writes the top layer, then the Fn layer, each as effect line, base line and key lines where the
// effect has them. ReadLayer depends on this order, as it tells the lines apart by index.
QStringList TBaseKeyService::BuildLightingLines() const
{
    QStringList lines;
    for (int layerIndex = 0; layerIndex < 2; ++layerIndex) {
        const TLayerLighting& lighting = Lighting[layerIndex];
        const int effect = lighting.Effect;
        const QString prefix = layerIndex == 1 ? QString(FnPrefix) : QString();

        // Written without ">", a form ReadLayer accepts for this effect without a finding.
        if (effect == E::PitchBlack) {
            lines.append(prefix + BlackKeyword);
            continue;
        }
        const QLatin1String keyword = EffectKeyword(effect);
        if (!keyword.isEmpty()) {
            QString line = prefix + keyword + u'>';
            if (const TLightingField colour = EffectColourField(effect))
                line += ColourToText(lighting.*colour, true);
            if (EffectHasSpeed(effect))
                line += SpeedToText(lighting.Speed);
            if (EffectHasDirection(effect))
                line += DirectionToText(lighting.Direction);
            lines.append(line);
            if (const TLightingField base = EffectBaseField(effect))
                lines.append(prefix + MonoKeyword + u'>' + ColourToText(lighting.*base, true));
        }
        if (!IsKeyColourEffect(effect))
            continue;

        bool anyKeyLine = false;
        if (const TKBLayer* layer = LayerByIndex(layerIndex)) {
            for (int k = 0; k < layer->Keys.Count(); ++k) {
                const TKBKey* key = layer->Keys.Items(k);
                // Keys without a colour are left out, which reads back the same because
                // ParseLighting starts by setting every key to NoColour.
                if (key->KeyColour == NoColour || !key->DefaultKey)
                    continue;
                // Undoes the mapping of ReadKeyLine: the Fn key with default code 45 is written
                // under the token of catalogue key 19.
                const int topCode = LightingTokenFor(key->DefaultKey->Code, layerIndex);
                const TKey* named = topCode ? CatalogueKey(topCode) : key->DefaultKey.get();
                if (!named)
                    continue;
                lines.append(prefix + u'[' + named->FileToken + QLatin1String("]>") +
                             ColourToText(key->KeyColour, false));
                // Set only after a line was really written, so coloured keys that had to be left
                // out do not suppress the black line for Breathe.
                anyKeyLine = true;
            }
        }
        // A Breathe layer without key colours keeps every key black.
        if (effect == E::Breathe && !anyKeyLine)
            lines.append(prefix + MonoKeyword + QLatin1String(">[0][0][0]"));
    }
    return lines;
}

// Judges by the first line alone: an effect keyword settles it, otherwise the number of tokens
// after ">" does.
bool TBaseKeyService::IsLightingText(const QStringList& lines)
{
    if (lines.isEmpty())
        return false;
    const QString first = AsciiLower(lines.first());
    const qsizetype separator = first.indexOf(u'>');
    if (separator < 0 || !first.startsWith(u'['))
        return false;
    // A layout line with a tap-and-hold action also holds a second "[" on its right side.
    if (first.contains(QLatin1String("[t&h")))
        return false;
    if (first.contains(MonoKeyword))
        return true;
    for (const TEffectKeyword& entry : EffectKeywords) {
        if (first.contains(entry.Keyword))
            return true;
    }
    // Skips ">" and the character after it, so only a second "[" counts. "[a]>[0][0][255]" leaves
    // "0][0][255]" and is lighting; "[a]>[b]" leaves "b]" and is a remap.
    return first.mid(separator + 2).contains(u'[');
}

void TBaseKeyService::SetAllKeyColours(int colour, int layerIndex)
{
    const TKBLayer* layer = LayerByIndex(layerIndex);
    if (!layer)
        return;
    for (int k = 0; k < layer->Keys.Count(); ++k)
        layer->Keys.Items(k)->KeyColour = colour;
}

// Turns a top layer code into the Fn layer's own: 115 gives 179 in layer 1. Zero means "no pair",
// not a key code, and is the result for every other layer.
int TBaseKeyService::LightingKeyFor(int code, int layerIndex)
{
    if (layerIndex != 1)
        return 0;
    for (const TFnKeyPair& pair : FnKeyPairs) {
        if (pair.TopCode == code)
            return pair.FnCode;
    }
    return 0;
}

// The reverse lookup, 179 giving 115. Codes must stay unique in each column of FnKeyPairs, or a
// colour would be written under one key and read back to another.
int TBaseKeyService::LightingTokenFor(int code, int layerIndex)
{
    if (layerIndex != 1)
        return 0;
    for (const TFnKeyPair& pair : FnKeyPairs) {
        if (pair.FnCode == code)
            return pair.TopCode;
    }
    return 0;
}

const TGif* TBaseKeyService::Animation(int index) const
{
    return PreviewAnimation(index);
}

} // namespace quillmap
