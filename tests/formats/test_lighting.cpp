// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/u_base_key_service.h"

#include <QTest>

#include <iterator>
#include <memory>

using namespace quillmap;

namespace {

// Positions of the built-in layers used below.
constexpr int PosHk0 = 0;
constexpr int PosEsc = 1;
// The same position holds F1 in the top layer and mute in the Fn layer, which the Fn rows below
// make use of.
constexpr int PosF1 = 2;
constexpr int PosPause = 15;
constexpr int PosA = 54;
// The last position. Counting from 0 this makes 95 keys, the number behind the 95 and 96 written
// lines in keyColours_data.
constexpr int PosRight = 94;

// Colours hold red in the lowest byte, then green, then blue, so "[1][2][3]" is 0x030201.
constexpr int Red = 255;
constexpr int Blue = 0xFF0000;
// This is also the default colour, the one a setting falls back to when its colour cannot be read.
constexpr int Green = 65280;

// Puts the settings of a layer into one list so that a single comparison covers them all. A field
// added to TLayerLighting has to be added here as well, or the checks that a layer is at its
// defaults or untouched will miss a change to it.
QList<int> Fields(const TLayerLighting& l)
{
    return {l.Effect,   l.MonoColour,    l.ReactiveColour, l.ReactiveBase, l.StarColour,
            l.StarBase, l.ReboundColour, l.ReboundBase,    l.RippleColour, l.LoopColour,
            l.LoopBase, l.RainColour,    l.RainBase,       l.Speed,        l.Direction};
}

// The colour and base colour fields an effect reads, or -1 where it has none.
int EffectColour(const TLayerLighting& l, int effect)
{
    switch (effect) {
    case 2:
        return l.MonoColour;
    case 6:
        return l.ReactiveColour;
    case 7:
        return l.StarColour;
    case 8:
        return l.ReboundColour;
    case 9:
        return l.RippleColour;
    case 10:
        return l.LoopColour;
    case 12:
        return l.RainColour;
    default:
        return -1;
    }
}

// Effects 2 and 9 have a colour but no base, so they give -1 here although EffectColour has a
// value for them.
int EffectBase(const TLayerLighting& l, int effect)
{
    switch (effect) {
    case 6:
        return l.ReactiveBase;
    case 7:
        return l.StarBase;
    case 8:
        return l.ReboundBase;
    case 10:
        return l.LoopBase;
    case 12:
        return l.RainBase;
    default:
        return -1;
    }
}

// Every per-layer accessor of the service with the field it stands for.
struct TAccessor {
    const char* Name;
    // Pointers to members let one test body drive each setter and getter on any service object,
    // while Field reaches the stored value without going through either.
    void (TBaseKeyService::*Set)(int);
    int (TBaseKeyService::*Get)() const;
    int TLayerLighting::*Field;
};
using S = TBaseKeyService;
using L = TLayerLighting;
const TAccessor Accessors[] = {
    {"Effect", &S::SetEffect, &S::Effect, &L::Effect},
    {"Speed", &S::SetSpeed, &S::Speed, &L::Speed},
    {"Direction", &S::SetDirection, &S::Direction, &L::Direction},
    {"MonoColour", &S::SetMonoColour, &S::MonoColour, &L::MonoColour},
    {"ReactiveColour", &S::SetReactiveColour, &S::ReactiveColour, &L::ReactiveColour},
    {"ReactiveBase", &S::SetReactiveBase, &S::ReactiveBase, &L::ReactiveBase},
    {"StarColour", &S::SetStarColour, &S::StarColour, &L::StarColour},
    {"StarBase", &S::SetStarBase, &S::StarBase, &L::StarBase},
    {"ReboundColour", &S::SetReboundColour, &S::ReboundColour, &L::ReboundColour},
    {"ReboundBase", &S::SetReboundBase, &S::ReboundBase, &L::ReboundBase},
    {"RippleColour", &S::SetRippleColour, &S::RippleColour, &L::RippleColour},
    {"LoopColour", &S::SetLoopColour, &S::LoopColour, &L::LoopColour},
    {"LoopBase", &S::SetLoopBase, &S::LoopBase, &L::LoopBase},
    {"RainColour", &S::SetRainColour, &S::RainColour, &L::RainColour},
    {"RainBase", &S::SetRainBase, &S::RainBase, &L::RainBase},
};

// Keeps the line numbers alone, so the rows of findings_data need not repeat the wording.
QList<int> FindingLines(const TParseReport& report)
{
    QList<int> lines;
    for (const TParseFinding& finding : report)
        lines.append(finding.Line);
    return lines;
}

} // namespace

// Each data row gets its own service from init. The tests feed lighting text to ParseLighting and
// then look at one of three results: the settings of a layer, the colours of single keys, or the
// lines that BuildLightingLines makes of them.
class TestLighting : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void settings_data();
    void settings();
    void writing_data();
    void writing();
    void keyColours_data();
    void keyColours();
    void readingStartsFromDefaults();
    void isLightingText_data();
    void isLightingText();
    void accessorsFollowCurrentLayer_data();
    void accessorsFollowCurrentLayer();
    void fnKeyTable_data();
    void fnKeyTable();
    void findings_data();
    void findings();
    void oddBytesSettle_data();
    void oddBytesSettle();

private:
    // Goes by position rather than by code, so the same number reaches the matching key of either
    // layer. It needs the service that init creates.
    TKBKey* Key(int layer, int position) const
    {
        return Service->KeyAtPosition(Service->LayerByIndex(layer), position);
    }

    std::unique_ptr<TBaseKeyService> Service;
};

void TestLighting::init()
{
    Service = std::make_unique<TBaseKeyService>();
    Service->LoadKeyCatalogue();
    Service->LoadDefaultLayers(0);
}

void TestLighting::cleanup()
{
    Service.reset();
}

// In the colour and base columns, -1 marks an effect without such a field. otherLayerDefault asks
// for a check that the layer not named in the row kept all its defaults.
void TestLighting::settings_data()
{
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<int>("layer");
    QTest::addColumn<int>("effect");
    QTest::addColumn<int>("colour");
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("direction");
    QTest::addColumn<bool>("otherLayerDefault");

    // Defaults: colour 65280, base 0, speed 5, direction 1.
    QTest::newRow("empty file, top") << QStringList{""} << 0 << 14 << -1 << -1 << 5 << 1 << true;
    QTest::newRow("empty file, Fn") << QStringList{""} << 1 << 14 << -1 << -1 << 5 << 1 << true;
    QTest::newRow("no lines") << QStringList{} << 0 << 14 << -1 << -1 << 5 << 1 << true;
    // A blank first line switches the top layer to effect 14, and the reactive line after it is
    // not applied: the speed stays 5 instead of 7.
    QTest::newRow("blank first line")
        << QStringList{"", "[reactive]>[255][0][0][spd7]"} << 0 << 14 << -1 << -1 << 5 << 1 << true;
    QTest::newRow("blank first line, then mono")
        << QStringList{"   ", "[mono]>[255][0][0]"} << 0 << 14 << -1 << -1 << 5 << 1 << true;

    QTest::newRow("monochrome red") << QStringList{"[mono]>[255][0][0]"} << 0 << 2 << Red << -1 << 5 << 1
                                    << true;
    QTest::newRow("monochrome upper case, trailing blanks")
        << QStringList{"[MONO]>[0][0][255] \t\r"} << 0 << 2 << Blue << -1 << 5 << 1 << true;
    QTest::newRow("monochrome unreadable colour")
        << QStringList{"[mono]>[red][0][0]"} << 0 << 2 << Green << -1 << 5 << 1 << true;
    // A monochrome line followed by a key line is no longer an effect. The layer becomes per-key,
    // and keyColours_data shows the line acting as a fill.
    QTest::newRow("mono with a key line is per-key")
        << QStringList{"[mono]>[255][0][0]", "[a]>[0][0][255]"} << 0 << 1 << -1 << -1 << 5 << 1 << true;
    QTest::newRow("key line alone is per-key")
        << QStringList{"[esc]>[0][0][255]"} << 0 << 1 << -1 << -1 << 5 << 1 << true;
    // Text that names no effect makes the layer per-key, even if it sets no key colour.
    QTest::newRow("any other first line is per-key")
        << QStringList{"hello"} << 0 << 1 << -1 << -1 << 5 << 1 << true;

    QTest::newRow("breathe") << QStringList{"[breathe]>[spd3]"} << 0 << 3 << -1 << -1 << 3 << 1 << true;
    QTest::newRow("spectrum") << QStringList{"[spectrum]>[spd9]"} << 0 << 4 << -1 << -1 << 9 << 1 << true;
    // A wave without a direction gets 0, not the default of 1 that effects without a direction
    // keep. The other values are 1 for left, 2 for up and 3 for right.
    QTest::newRow("wave without direction is down")
        << QStringList{"[wave]>[spd5]"} << 0 << 5 << -1 << -1 << 5 << 0 << true;
    QTest::newRow("wave right") << QStringList{"[wave]>[spd2][dirright]"} << 0 << 5 << -1 << -1 << 2 << 3
                                << true;
    QTest::newRow("wave up") << QStringList{"[wave]>[spd1][dirup]"} << 0 << 5 << -1 << -1 << 1 << 2 << true;
    QTest::newRow("wave unknown direction is down")
        << QStringList{"[wave]>[spd1][dirsideways]"} << 0 << 5 << -1 << -1 << 1 << 0 << true;
    // Rebound knows left and up here: right and down both turn into left, while loop further below
    // keeps down as 0.
    QTest::newRow("rebound right becomes left")
        << QStringList{"[rebound]>[0][255][0][spd3][dirright]"} << 0 << 8 << Green << 0 << 3 << 1 << true;
    QTest::newRow("rebound down becomes left")
        << QStringList{"[rebound]>[1][2][3][spd4][dirdown]"} << 0 << 8 << 0x030201 << 0 << 4 << 1 << true;
    QTest::newRow("rebound up") << QStringList{"[rebound]>[0][0][255][spd4][dirup]", "[mono]>[255][0][0]"}
                                << 0 << 8 << Blue << Red << 4 << 2 << true;
    QTest::newRow("reactive with base") << QStringList{"[reactive]>[255][0][0][spd7]", "[mono]>[0][0][255]"}
                                        << 0 << 6 << Red << Blue << 7 << 1 << true;
    // The base colour comes from a monochrome line right after the effect line. With anything else
    // there the base is 0, black.
    QTest::newRow("reactive, second line not a base")
        << QStringList{"[reactive]>[255][0][0][spd7]", "[a]>[0][0][255]"} << 0 << 6 << Red << 0 << 7 << 1
        << true;
    QTest::newRow("reactive, unreadable base is black")
        << QStringList{"[reactive]>[255][0][0][spd7]", "[mono]>[x][0][255]"} << 0 << 6 << Red << 0 << 7 << 1
        << true;
    // The blank line takes the second place, so the monochrome line comes too late to be the base.
    QTest::newRow("reactive, base only on the second line")
        << QStringList{"[reactive]>[255][0][0][spd7]", "", "[mono]>[0][0][255]"} << 0 << 6 << Red << 0 << 7
        << 1 << true;
    QTest::newRow("starlight") << QStringList{"[star]>[0][0][255][spd2]", "[mono]>[255][0][0]"} << 0 << 7
                               << Blue << Red << 2 << 1 << true;
    QTest::newRow("ripple") << QStringList{"[ripple]>[255][0][0][spd8]"} << 0 << 9 << Red << -1 << 8 << 1
                            << true;
    QTest::newRow("loop") << QStringList{"[loop]>[255][0][0][spd6][dirdown]", "[mono]>[0][0][255]"} << 0 << 10
                          << Red << Blue << 6 << 0 << true;
    QTest::newRow("pulse") << QStringList{"[pulse]>[spd4]"} << 0 << 11 << -1 << -1 << 4 << 1 << true;
    QTest::newRow("rain") << QStringList{"[rain]>[0][0][255][spd1]", "[mono]>[1][0][0]"} << 0 << 12 << Blue
                          << 1 << 1 << 1 << true;
    QTest::newRow("pitch black without >") << QStringList{"[black]"} << 0 << 13 << -1 << -1 << 5 << 1 << true;
    // The keyword is looked for in the whole line, and wave is tried before star. The speed stays
    // at 5, since "[spd2]" is not where the wave has its speed.
    QTest::newRow("keyword order: wave before star")
        << QStringList{"[star]>[1][2][3][spd2][wave]"} << 0 << 5 << -1 << -1 << 5 << 0 << true;

    QTest::newRow("speed 0 reads as 5")
        << QStringList{"[breathe]>[spd0]"} << 0 << 3 << -1 << -1 << 5 << 1 << true;
    // A speed outside 1 to 9 is replaced by the default and not moved to the nearest limit, so 12
    // gives 5 and not 9.
    QTest::newRow("speed 12 reads as 5")
        << QStringList{"[breathe]>[spd12]"} << 0 << 3 << -1 << -1 << 5 << 1 << true;
    QTest::newRow("speed 1") << QStringList{"[pulse]>[spd1]"} << 0 << 11 << -1 << -1 << 1 << 1 << true;
    QTest::newRow("speed 9") << QStringList{"[pulse]>[spd9]"} << 0 << 11 << -1 << -1 << 9 << 1 << true;
    QTest::newRow("speed without digits")
        << QStringList{"[pulse]>[spdx]"} << 0 << 11 << -1 << -1 << 5 << 1 << true;

    // Too large a component keeps its lowest byte: 300 & 255 is 44.
    QTest::newRow("red masked to a byte")
        << QStringList{"[reactive]>[300][0][0][spd5]"} << 0 << 6 << 44 << 0 << 5 << 1 << true;
    QTest::newRow("green masked to a byte")
        << QStringList{"[reactive]>[0][256][0][spd5]"} << 0 << 6 << 0 << 0 << 5 << 1 << true;
    // 257 & 255 is 1, which ends up in the blue byte as 0x010000 without spilling over.
    QTest::newRow("blue masked to a byte")
        << QStringList{"[reactive]>[0][0][257][spd5]"} << 0 << 6 << 0x010000 << 0 << 5 << 1 << true;
    // Two of three components do not make a colour. The default is taken whole, with neither 10
    // nor 20 kept.
    QTest::newRow("too few tokens") << QStringList{"[reactive]>[10][20]"} << 0 << 6 << Green << 0 << 5 << 1
                                    << true;
    // A negative number is not masked as a large one is; it makes the colour unreadable, so the
    // default applies. The speed behind it is still read.
    QTest::newRow("negative component")
        << QStringList{"[ripple]>[-1][0][0][spd2]"} << 0 << 9 << Green << -1 << 2 << 1 << true;
    QTest::newRow("component beyond 32 bits")
        << QStringList{"[ripple]>[99999999999][0][0][spd2]"} << 0 << 9 << Green << -1 << 2 << 1 << true;

    QTest::newRow("Fn reactive leaves the top layer at its defaults")
        << QStringList{"fn [reactive]>[0][0][255][spd2]"} << 1 << 6 << Blue << 0 << 2 << 1 << true;
    QTest::newRow("Fn reactive") << QStringList{"fn [reactive]>[0][0][255][spd2]", "fn [mono]>[255][0][0]"}
                                 << 1 << 6 << Blue << Red << 2 << 1 << true;
    QTest::newRow("both layers, top")
        << QStringList{"[reactive]>[255][0][0][spd7]", "fn [reactive]>[0][0][255][spd2]"} << 0 << 6 << Red
        << 0 << 7 << 1 << false;
    QTest::newRow("both layers, Fn") << QStringList{"[reactive]>[255][0][0][spd7]",
                                                    "fn [reactive]>[0][0][255][spd2]"}
                                     << 1 << 6 << Blue << 0 << 2 << 1 << false;
    // Lines are sorted by layer before the first line of each is judged, so a Fn line may come
    // ahead of the top layer's effect.
    QTest::newRow("Fn lines found anywhere in the file")
        << QStringList{"fn [pulse]>[spd8]", "[spectrum]>[spd3]"} << 1 << 11 << -1 << -1 << 8 << 1 << false;
    QTest::newRow("FN prefix in upper case")
        << QStringList{"FN [Pulse]>[SPD8]"} << 1 << 11 << -1 << -1 << 8 << 1 << true;
    // The "fn " in the middle makes this a Fn line, and cutting three characters leaves "ve]>fn
    // [spd3]". The keyword is gone, so the Fn layer is per-key and the top layer has no lines.
    QTest::newRow("fn in the middle loses the first three characters")
        << QStringList{"[wave]>fn [spd3]"} << 1 << 1 << -1 << -1 << 5 << 1 << true;
    // The blank line belongs to the top layer, so it does not count as the first line of the Fn
    // layer.
    QTest::newRow("blank lines do not disable the Fn layer")
        << QStringList{"", "fn [pulse]>[spd8]"} << 1 << 11 << -1 << -1 << 8 << 1 << true;
}

void TestLighting::settings()
{
    QFETCH(QStringList, file);
    QFETCH(int, layer);
    QFETCH(int, effect);
    QFETCH(int, colour);
    QFETCH(int, base);
    QFETCH(int, speed);
    QFETCH(int, direction);
    QFETCH(bool, otherLayerDefault);

    Service->ParseLighting(file);
    // Only the fields that the effect uses are looked at, through EffectColour and EffectBase,
    // while the other layer is compared with a fresh TLayerLighting in full.
    const TLayerLighting& l = Service->Lighting[layer];
    QCOMPARE(l.Effect, effect);
    QCOMPARE(EffectColour(l, effect), colour);
    QCOMPARE(EffectBase(l, effect), base);
    QCOMPARE(l.Speed, speed);
    QCOMPARE(l.Direction, direction);
    if (otherLayerDefault)
        QCOMPARE(Fields(Service->Lighting[1 - layer]), Fields(TLayerLighting{}));
}

void TestLighting::writing_data()
{
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<QStringList>("written");

    QTest::newRow("empty file") << QStringList{""} << QStringList{};
    // The key colour is not written either: a top layer switched off by its blank first line gives
    // no lines at all.
    QTest::newRow("blank first line")
        << QStringList{"", "[mono]>[255][0][0]", "[esc]>[0][0][255]"} << QStringList{};
    QTest::newRow("monochrome") << QStringList{"[mono]>[255][0][0]"} << QStringList{"[mono]>[255][0][0]"};
    QTest::newRow("wave") << QStringList{"[wave]>[spd5]"} << QStringList{"[wave]>[spd5][dirdown]"};
    // What is written is the stored state and not the text that was read: the direction appears as
    // left, and the black base gets a line of its own although the input had none.
    QTest::newRow("rebound") << QStringList{"[rebound]>[0][255][0][spd3][dirright]"}
                             << QStringList{"[rebound]>[0][255][0][spd3][dirleft]", "[mono]>[0][0][0]"};
    QTest::newRow("reactive") << QStringList{"[reactive]>[255][0][0][spd7]"}
                              << QStringList{"[reactive]>[255][0][0][spd7]", "[mono]>[0][0][0]"};
    QTest::newRow("reactive red masked") << QStringList{"[reactive]>[300][0][0][spd5]"}
                                         << QStringList{"[reactive]>[44][0][0][spd5]", "[mono]>[0][0][0]"};
    QTest::newRow("reactive green masked") << QStringList{"[reactive]>[0][256][0][spd5]"}
                                           << QStringList{"[reactive]>[0][0][0][spd5]", "[mono]>[0][0][0]"};
    // The defaults that stood in for the unreadable colour and the missing speed are written out
    // as ordinary values.
    QTest::newRow("reactive too few tokens")
        << QStringList{"[reactive]>[10][20]"}
        << QStringList{"[reactive]>[0][255][0][spd5]", "[mono]>[0][0][0]"};
    QTest::newRow("starlight") << QStringList{"[STAR]>[1][2][3][spd2]", "[MONO]>[4][5][6]"}
                               << QStringList{"[star]>[1][2][3][spd2]", "[mono]>[4][5][6]"};
    QTest::newRow("ripple") << QStringList{"[ripple]>[1][2][3][spd8]"}
                            << QStringList{"[ripple]>[1][2][3][spd8]"};
    QTest::newRow("loop") << QStringList{"[loop]>[1][2][3][spd6][dirup]"}
                          << QStringList{"[loop]>[1][2][3][spd6][dirup]", "[mono]>[0][0][0]"};
    QTest::newRow("pulse") << QStringList{"[pulse]>[spd2]"} << QStringList{"[pulse]>[spd2]"};
    QTest::newRow("rain") << QStringList{"[rain]>[1][2][3][spd1]", "[mono]>[9][8][7]"}
                          << QStringList{"[rain]>[1][2][3][spd1]", "[mono]>[9][8][7]"};
    QTest::newRow("spectrum") << QStringList{"[spectrum]>[spd4]"} << QStringList{"[spectrum]>[spd4]"};
    QTest::newRow("pitch black") << QStringList{"[black]"} << QStringList{"[black]"};
    QTest::newRow("pitch black with settings") << QStringList{"[black]>[1][2][3]"} << QStringList{"[black]"};

    // With no key coloured, breathe is followed by a black monochrome line as a filler. The next
    // row has a key colour, and there the key lines take its place.
    QTest::newRow("breathe, speed 0, no key colours")
        << QStringList{"[breathe]>[spd0]"} << QStringList{"[breathe]>[spd5]", "[mono]>[0][0][0]"};
    QTest::newRow("breathe with a key colour") << QStringList{"[breathe]>[spd3]", "[esc]>[0][0][255]"}
                                               << QStringList{"[breathe]>[spd3]", "[esc]>[0][0][255]"};
    QTest::newRow("Fn breathe, no key colours")
        << QStringList{"fn [breathe]>[spd5]"} << QStringList{"fn [breathe]>[spd5]", "fn [mono]>[0][0][0]"};

    // Keys are written by position, esc at 1 before a at 54, whatever their order in the file.
    QTest::newRow("per-key lines in position order")
        << QStringList{"[a]>[0][0][1]", "[ESC]>[0][0][2]"} << QStringList{"[esc]>[0][0][2]", "[a]>[0][0][1]"};
    // The token is known but its colour is not readable, so the key takes the default green. An
    // unknown token, two rows below, leaves nothing.
    QTest::newRow("per-key unreadable colour is green")
        << QStringList{"[esc]>[x]"} << QStringList{"[esc]>[0][255][0]"};
    QTest::newRow("per-key later line wins")
        << QStringList{"[esc]>[1][0][0]", "[esc]>[2][0][0]"} << QStringList{"[esc]>[2][0][0]"};
    QTest::newRow("per-key unknown token") << QStringList{"[nosuchkey]>[1][0][0]"} << QStringList{};
    QTest::newRow("top per-key line by a Fn token") << QStringList{"[mute]>[0][0][255]"} << QStringList{};
    QTest::newRow("Fn per-key by F1")
        << QStringList{"fn [f1]>[0][0][255]"} << QStringList{"fn [F1]>[0][0][255]"};
    // Lighting accepts either name for such a Fn key but writes the top layer's, F1 for mute.
    // Layout lines do it the other way round and name this key by mute.
    QTest::newRow("Fn per-key by mute")
        << QStringList{"fn [mute]>[0][0][255]"} << QStringList{"fn [F1]>[0][0][255]"};
    QTest::newRow("Fn per-key by ins")
        << QStringList{"fn [ins]>[1][2][3]"} << QStringList{"fn [pause]>[1][2][3]"};
    QTest::newRow("Fn per-key by scrlk")
        << QStringList{"fn [scrlk]>[1][2][3]"} << QStringList{"fn [del]>[1][2][3]"};

    QTest::newRow("top layer first") << QStringList{"fn [wave]>[spd2][dirup]", "[spectrum]>[spd4]"}
                                     << QStringList{"[spectrum]>[spd4]", "fn [wave]>[spd2][dirup]"};
    // Each layer is written as a block, so the base line directly follows its own effect line and
    // is found there when read again.
    QTest::newRow("Fn reactive beside top reactive")
        << QStringList{"[reactive]>[255][0][0][spd7]", "fn [reactive]>[0][0][255][spd2]"}
        << QStringList{"[reactive]>[255][0][0][spd7]", "[mono]>[0][0][0]", "fn [reactive]>[0][0][255][spd2]",
                       "fn [mono]>[0][0][0]"};
}

void TestLighting::writing()
{
    QFETCH(QStringList, file);
    QFETCH(QStringList, written);

    Service->ParseLighting(file);
    QCOMPARE(Service->BuildLightingLines(), written);
}

// Besides one key's colour, a row gives the number of lines written afterwards, which shows
// whether the other keys were coloured as well.
void TestLighting::keyColours_data()
{
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<int>("layer");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("colour");
    QTest::addColumn<int>("writtenLines");

    const QStringList monoAndA{"[mono]>[255][0][0]", "[a]>[0][0][255]"};
    // The fill colours all 95 top-layer keys and the second line then changes a, so 95 key lines
    // are written.
    QTest::newRow("mono fill then A: A") << monoAndA << 0 << PosA << Blue << 95;
    QTest::newRow("mono fill then A: Esc") << monoAndA << 0 << PosEsc << Red << 95;
    QTest::newRow("mono fill then A: Fn layer untouched") << monoAndA << 1 << PosA << NoColour << 95;
    // Lines take effect in file order, so a fill replaces the colours of the key lines before it.
    QTest::newRow("fill after a key line wins")
        << QStringList{"[esc]>[0][0][1]", "[mono]>[4][5][6]"} << 0 << PosEsc << 0x060504 << 95;
    // A fill that cannot be read sets the keys to NoColour, unlike a key line with an unreadable
    // colour, which gives green.
    QTest::newRow("unreadable fill clears colours")
        << QStringList{"[esc]>[0][0][1]", "[mono]>[x]"} << 0 << PosEsc << NoColour << 0;

    // Read back, the filler is a real fill: the keys become 0, black, which is not the same as
    // NoColour. That makes one effect line and 95 key lines, 96 in all, where the first writing
    // gave two.
    const QStringList breatheFiller{"[breathe]>[spd5]", "[mono]>[0][0][0]"};
    QTest::newRow("breathe filler read back: first key") << breatheFiller << 0 << PosHk0 << 0 << 96;
    QTest::newRow("breathe filler read back: last key") << breatheFiller << 0 << PosRight << 0 << 96;

    QTest::newRow("Fn by F1: Fn key") << QStringList{"fn [f1]>[0][0][255]"} << 1 << PosF1 << Blue << 1;
    // Position 2 exists in both layers, and colouring it in the Fn layer must leave the top
    // layer's F1 alone.
    QTest::newRow("Fn by F1: top key") << QStringList{"fn [f1]>[0][0][255]"} << 0 << PosF1 << NoColour << 1;
    QTest::newRow("Fn by mute") << QStringList{"fn [mute]>[0][0][255]"} << 1 << PosF1 << Blue << 1;
    QTest::newRow("Fn by pause") << QStringList{"fn [pause]>[1][0][0]"} << 1 << PosPause << 1 << 1;
    QTest::newRow("top by F1") << QStringList{"[F1]>[0][0][255]"} << 0 << PosF1 << Blue << 1;

    // Without a key line the monochrome line is an effect of its own, so the keys stay uncoloured
    // and a single line is written.
    QTest::newRow("monochrome leaves keys alone")
        << QStringList{"[mono]>[255][0][0]"} << 0 << PosEsc << NoColour << 1;
    QTest::newRow("reactive ignores key lines")
        << QStringList{"[reactive]>[1][2][3][spd2]", "[mono]>[0][0][0]", "[esc]>[0][0][255]"} << 0 << PosEsc
        << NoColour << 2;
}

void TestLighting::keyColours()
{
    QFETCH(QStringList, file);
    QFETCH(int, layer);
    QFETCH(int, position);
    QFETCH(int, colour);
    QFETCH(int, writtenLines);

    Service->ParseLighting(file);
    QCOMPARE(Key(layer, position)->KeyColour, colour);
    QCOMPARE(Service->BuildLightingLines().size(), writtenLines);
}

void TestLighting::readingStartsFromDefaults()
{
    // Fills in settings and a key colour of both layers, so that the next read has something to
    // clear in each.
    Service->ParseLighting({"[reactive]>[1][2][3][spd2]", "[mono]>[4][5][6]", "fn [esc]>[0][0][255]"});
    Key(0, PosA)->KeyColour = Red;
    Service->ParseLighting({"[spectrum]>[spd2]"});

    QCOMPARE(Service->Lighting[0].Effect, 4);
    // Spectrum does not use the reactive fields, so a value left over in them would not show in
    // the written lines; they are compared directly.
    QCOMPARE(Service->Lighting[0].ReactiveColour, Green);
    QCOMPARE(Service->Lighting[0].ReactiveBase, 0);
    QCOMPARE(Fields(Service->Lighting[1]), Fields(TLayerLighting{}));
    QCOMPARE(Key(0, PosA)->KeyColour, NoColour);
    QCOMPARE(Key(1, PosEsc)->KeyColour, NoColour);

    // Changes the key colours and the speed again, this time to show that ResetLighting clears
    // both without a file being read.
    Service->SetAllKeyColours(Red, 1);
    Service->Lighting[1].Speed = 9;
    Service->ResetLighting();
    QCOMPARE(Key(1, PosRight)->KeyColour, NoColour);
    QCOMPARE(Fields(Service->Lighting[1]), Fields(TLayerLighting{}));
}

// The check has to tell lighting from layout text by the first line, since both kinds have lines
// of the form "[key]>[...]".
void TestLighting::isLightingText_data()
{
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<bool>("lighting");

    QTest::newRow("no lines") << QStringList{} << false;
    QTest::newRow("empty line") << QStringList{""} << false;
    QTest::newRow("monochrome") << QStringList{"[mono]>[255][0][0]"} << true;
    QTest::newRow("keyword in upper case") << QStringList{"[REACTIVE]>[1][2][3][SPD2]"} << true;
    QTest::newRow("keyword with no settings") << QStringList{"[spectrum]>"} << true;
    QTest::newRow("per-key line") << QStringList{"[esc]>[0][0][255]"} << true;
    // ParseLighting reads this line as an effect, but without ">" the check does not recognise it.
    QTest::newRow("pitch black without >") << QStringList{"[black]"} << false;
    QTest::newRow("first line is a Fn line") << QStringList{"fn [mono]>[255][0][0]"} << false;
    QTest::newRow("indented") << QStringList{" [mono]>[255][0][0]"} << false;
    QTest::newRow("layout remap") << QStringList{"[caps]>[esc]"} << false;
    QTest::newRow("layout remap with trailing text") << QStringList{"[caps]>[esc]x"} << false;
    // Several bracket pairs after ">" are not enough to make a key line with a colour: a
    // tap-and-hold line has three of them too.
    QTest::newRow("layout tap-and-hold") << QStringList{"[caps]>[esc][t&h250][lctrl]"} << false;
    QTest::newRow("tap-and-hold in upper case") << QStringList{"[CAPS]>[ESC][T&H250][LCTRL]"} << false;
    QTest::newRow("macro line") << QStringList{"{a}>{b}{c}"} << false;
    QTest::newRow("only the first line counts") << QStringList{"[caps]>[esc]", "[mono]>[255][0][0]"} << false;
    QTest::newRow("second bracket right after >") << QStringList{"[a]>[b"} << false;
}

void TestLighting::isLightingText()
{
    QFETCH(QStringList, file);
    QFETCH(bool, lighting);

    QCOMPARE(TBaseKeyService::IsLightingText(file), lighting);
}

// Makes one row for each pair of accessor and current layer. The accessor is passed as an index
// into the table.
void TestLighting::accessorsFollowCurrentLayer_data()
{
    QTest::addColumn<int>("accessor");
    QTest::addColumn<int>("current"); // -1: no current layer
    QTest::addColumn<int>("shown");

    const char* const currents[] = {"no current layer", "top layer", "Fn layer"};
    for (int a = 0; a < int(std::size(Accessors)); ++a) {
        for (int current = -1; current <= 1; ++current) {
            // The loop starts at -1, so the name is found at current + 1. With no current layer
            // the accessors work on the top layer, which is why only 1 gives 1.
            QTest::addRow("%s, %s", Accessors[a].Name, currents[current + 1])
                << a << current << (current == 1 ? 1 : 0);
        }
    }
}

void TestLighting::accessorsFollowCurrentLayer()
{
    QFETCH(int, accessor);
    QFETCH(int, current);
    QFETCH(int, shown);

    const TAccessor& a = Accessors[accessor];
    Service->CurrentLayer = current < 0 ? nullptr : Service->LayerByIndex(current);
    // A copy taken before the setter runs, so that a change to the layer not shown is noticed.
    const QList<int> other = Fields(Service->Lighting[1 - shown]);
    (Service.get()->*a.Set)(1234);
    // Setter and getter are each checked against the field itself. If they were checked against
    // each other, a pair that shared the same wrong field would pass.
    QCOMPARE(Service->Lighting[shown].*a.Field, 1234);
    QCOMPARE(Fields(Service->Lighting[1 - shown]), other);
    // A second value, put in past the setter, shows that the getter reads the field.
    Service->Lighting[shown].*a.Field = 4321;
    QCOMPARE((Service.get()->*a.Get)(), 4321);
}

// The two codes are the defaults at one position: fnCode in the Fn layer and topCode in the top
// layer.
void TestLighting::fnKeyTable_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("fnCode");
    QTest::addColumn<int>("topCode");

    QTest::newRow("ins / pause") << 15 << 45 << 19;
    QTest::newRow("scrlk / del") << 16 << 145 << 46;
    QTest::newRow("mute / F1") << 2 << 173 << 112;
    QTest::newRow("vol- / F2") << 3 << 174 << 113;
    QTest::newRow("vol+ / F3") << 4 << 175 << 114;
    QTest::newRow("play / F4") << 5 << 179 << 115;
    QTest::newRow("prev / F5") << 6 << 177 << 116;
    QTest::newRow("next / F6") << 7 << 176 << 117;
}

void TestLighting::fnKeyTable()
{
    QFETCH(int, position);
    QFETCH(int, fnCode);
    QFETCH(int, topCode);

    // The two functions undo each other in the Fn layer: 112 becomes 173 and 173 becomes 112
    // again. A result of 0 means that there is no counterpart, which is the case for the top
    // layer.
    QCOMPARE(TBaseKeyService::LightingKeyFor(topCode, 1), fnCode);
    QCOMPARE(TBaseKeyService::LightingTokenFor(fnCode, 1), topCode);
    QCOMPARE(TBaseKeyService::LightingKeyFor(topCode, 0), 0);
    QCOMPARE(TBaseKeyService::LightingTokenFor(fnCode, 0), 0);
    // The pair is the one the built-in layers hold at that position.
    QCOMPARE(int(Key(1, position)->DefaultKey->Code), fnCode);
    QCOMPARE(int(Key(0, position)->DefaultKey->Code), topCode);
    // Keys outside the table map to nothing in either direction.
    QCOMPARE(TBaseKeyService::LightingKeyFor(fnCode, 1), 0);
    QCOMPARE(TBaseKeyService::LightingTokenFor(topCode, 1), 0);
}

// The second column lists the numbers of the reported lines, counted from 1 over the whole file.
void TestLighting::findings_data()
{
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<QList<int>>("lines");

    QTest::newRow("clean per-key file")
        << QStringList{"[esc]>[0][0][255]", "", "fn [f1]>[0][0][255]", "fn [mute]>[0][0][1]"} << QList<int>{};
    QTest::newRow("clean reactive") << QStringList{"[reactive]>[1][2][3][spd2]", "[mono]>[0][0][0]"}
                                    << QList<int>{};
    QTest::newRow("pitch black") << QStringList{"[black]"} << QList<int>{};
    QTest::newRow("unknown token") << QStringList{"[esc]>[1][0][0]", "[nosuchkey]>[0][0][1]"}
                                   << QList<int>{2};
    QTest::newRow("key not in the layer") << QStringList{"[mute]>[0][0][1]"} << QList<int>{1};
    QTest::newRow("line of another form")
        << QStringList{"[esc]>[1][0][0]", "hello", "[esc]"} << QList<int>{2, 3};
    QTest::newRow("lines after a one-line effect")
        << QStringList{"[spectrum]>[spd2]", "[esc]>[1][0][0]", "", "fn [pulse]>[spd2]", "fn [a]>[1][2][3]"}
        << QList<int>{2, 5};
    // As the second line is no base, the monochrome line after it is not taken as one either, and
    // both are reported.
    QTest::newRow("second line not a base")
        << QStringList{"[rain]>[spd2]", "[esc]>[1][0][0]", "[mono]>[0][0][0]"} << QList<int>{2, 3};
    // Blank lines are left out of the report, including the first one, which switched the layer
    // off.
    QTest::newRow("disabled top layer")
        << QStringList{"", "[mono]>[1][0][0]", "", "[esc]>[1][0][0]"} << QList<int>{2, 4};
    // Black is accepted without ">", as the row further up shows; wave is not.
    QTest::newRow("effect line without >") << QStringList{"[wave]"} << QList<int>{1};
}

void TestLighting::findings()
{
    QFETCH(QStringList, file);
    QFETCH(QList<int>, lines);

    TParseReport report;
    Service->ParseLighting(file, &report);
    QCOMPARE(FindingLines(report), lines);
    // Each finding must end with the line it is about, trimmed at the end. Finding lines count
    // from 1 and the list from 0, hence the - 1 below.
    for (const TParseFinding& finding : report)
        QVERIFY(finding.Text.endsWith(TrimLineEnd(file[finding.Line - 1])));

    // The report does not change what is read.
    const QStringList withReport = Service->BuildLightingLines();
    Service->ParseLighting(file);
    QCOMPARE(Service->BuildLightingLines(), withReport);
}

void TestLighting::oddBytesSettle_data()
{
    QTest::addColumn<QStringList>("file");

    // The lengths are given because the text holds a NUL, at which a plain C string would end; 16
    // and 17 count that character too.
    QTest::newRow("NUL bytes") << QStringList{QString::fromLatin1("[esc]>[1]\0[2][3]", 16),
                                              QString::fromLatin1("fn \0[a]>[1][2][3]", 17)};
    QTest::newRow("50 KB line") << QStringList{"[esc]>" + QString(50 * 1024, u'[')};
    QTest::newRow("50 KB of brackets") << QStringList{"[breathe]>[spd1]", QString(50 * 1024, u']') + ">"};
    QTest::newRow("Latin-1 letters") << QStringList{QString::fromLatin1("[\xc9sc]>[1][2][3]"),
                                                    QString::fromLatin1("[esc]>[\xff][0][0]")};
    QTest::newRow("no closing brackets") << QStringList{"[reactive]>[1[2[3[spd", "[mono]>[[[["};
    QTest::newRow("opening bracket after closing") << QStringList{"[wave]>]spd3[[dirup]"};
    // The first number is 2 to the power of 32, one more than 32 bits can hold; the others are the
    // lowest and highest values of a 32-bit int.
    QTest::newRow("huge numbers") << QStringList{
        "[loop]>[4294967296][-2147483648][2147483647][spd2147483647]"};
    QTest::newRow("only fn") << QStringList{"fn x", "fn fn fn", "fn"};
}

// Asks for no particular reading, just that writing settles. The first output may still change
// when read back, as the breathe filler does when it grows into key lines, so the comparison
// starts with the second one.
void TestLighting::oddBytesSettle()
{
    QFETCH(QStringList, file);

    Service->ParseLighting(file);
    Service->ParseLighting(Service->BuildLightingLines());
    const QStringList second = Service->BuildLightingLines();
    Service->ParseLighting(second);
    QCOMPARE(Service->BuildLightingLines(), second);
}

QTEST_GUILESS_MAIN(TestLighting)
#include "test_lighting.moc"
