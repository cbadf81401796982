// SPDX-License-Identifier: GPL-3.0-or-later
// The printable sheet of a near-full profile (100 macros, ten tap-and-hold actions, remaps on both
// layers, per-key lighting) to PDF: target under 300 ms, building the sheet from the key service included.
#include "formats/u_base_key_service.h"
#include "render/u_sheet_export.h"
#include "render/u_sheet_fonts.h"
#include "render/u_sheet_renderer.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <memory>

using namespace quillmap;

namespace {

// Keys of both layers (the Fn layer's F1 to F6 are media keys).
const QStringList TriggerTokens{"esc", "1",   "2",   "3",   "4", "5", "6", "F7", "F8", "F9",
                                "F10", "F11", "F12", "tab", "q", "w", "e", "r",  "t",  "y",
                                "u",   "i",   "o",   "p",   "a", "s", "d", "f",  "g",  "h",
                                "j",   "k",   "l",   "z",   "x", "c", "v", "b",  "n",  "m"};
// The tap-and-hold loop below indexes this list with 0 to 9 and no modulo, so it needs at least
// ten entries.
const QStringList ActionTokens{"esc", "tab", "F13", "F14", "home", "end", "pup", "pdn", "ins", "del"};
const QStringList CoTriggers{"", "{lctrl}", "{ralt}"};

// Gives 170 lines: 100 macros, 10 tap-and-hold actions and 60 remaps. RunSheet checks that the 100
// macros survive the parsing.
QStringList NearFullLayout()
{
    QStringList lines;
    for (int i = 0; i < 100; ++i) {
        const QString prefix = (i / 3) % 2 ? QStringLiteral("fn ") : QString();
        // Six macros in a row share a trigger and differ by three co-triggers on two layers, so no
        // two macros have the same combination. Macro 10 starts as "fn {lctrl}{1}>{s0}{x2}". A
        // change to one of the divisors can make triggers collide and lower the macro count.
        QString line = prefix + CoTriggers[i % 3] + "{" + TriggerTokens[(i / 6) % TriggerTokens.size()] +
                       "}>{s" + QString::number(i % 10) + "}{x" + QString::number(i % 4) + "}";
        // The delays run from 010 to 045 in steps of 7, padded to three digits.
        for (int j = 0; j < 6; ++j)
            line += QStringLiteral("{-lctrl}{-lshft}{%1}{+lshft}{d%2}{%3}{+lctrl}{spc}")
                        .arg(QChar('a' + (i + j) % 26))
                        .arg(10 + j * 7, 3, 10, QChar('0'))
                        .arg(ActionTokens[(i + j) % ActionTokens.size()]);
        lines << line;
    }
    for (int i = 0; i < 10; ++i)
        lines << QStringLiteral("%1[F%2]>[%3][t&h%4][lctrl]")
                     .arg(i % 2 ? "" : "fn ")
                     .arg(7 + i / 2)
                     .arg(ActionTokens[i])
                     .arg(100 + i * 10);
    for (int i = 0; i < 60; ++i)
        lines << QStringLiteral("%1[%2]>[%3]")
                     .arg(i % 2 ? "fn " : "")
                     .arg(TriggerTokens[(i * 7) % TriggerTokens.size()])
                     .arg(ActionTokens[i % ActionTokens.size()]);
    return lines;
}

QStringList PerKeyLighting()
{
    // The first value of a key's colour follows the token's length, 40 for "q" and 120 for "F10",
    // so it stays below 256 for these tokens of at most three characters.
    QStringList lines{"[breathe]>[spd4]", "fn [mono]>[255][128][0]"};
    for (const QString& token : TriggerTokens)
        lines << QStringLiteral("[%1]>[%2][40][200]").arg(token).arg(token.size() * 40);
    return lines;
}

std::unique_ptr<TBaseKeyService> NearFullService()
{
    // The catalogue and the default layers are loaded before the two parsers run on the service,
    // and the current layer is chosen last.
    auto service = std::make_unique<TBaseKeyService>();
    service->LoadKeyCatalogue();
    service->LoadDefaultLayers(0);
    service->ParseLayout(NearFullLayout());
    service->ParseLighting(PerKeyLighting());
    service->CurrentLayer = service->LayerByIndex(0);
    return service;
}

void RunSheet(benchmark::State& state, TSheetFormat format)
{
    const auto service = NearFullService();
    TSheetOptions options;
    options.ProfileNumber = 5;
    // A fixed date keeps the sheet the same from one day to the next.
    options.Date = QDate(2026, 3, 7);
    const QPageSize page(QPageSize::A4);
    qsizetype bytes = 0;
    int macros = 0;
    for (auto _ : state) {
        // The renderer is made inside the loop because building the sheet is part of the target;
        // the service is made once, outside it.
        TSheetRenderer renderer(*service, options);
        macros = renderer.Content().Macros.size();
        const QByteArray file = format == TSheetFormat::Pdf   ? SheetPdfBytes(renderer, page)
                                : format == TSheetFormat::Svg ? SheetSvgBytes(renderer, page)
                                                              : SheetPngBytes(renderer, page);
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    // A layout that lost macros would give a flattering time, so such a run is reported as an
    // error instead.
    if (macros != 100)
        state.SkipWithError("the layout did not hold 100 macros");
    state.counters["kbytes"] = static_cast<double>(bytes) / 1024;
    // Shown beside the measured time for the reader; nothing here compares the two.
    state.counters["target_ms"] = 300;
}

void BM_SheetToPdf(benchmark::State& state)
{
    RunSheet(state, TSheetFormat::Pdf);
}
BENCHMARK(BM_SheetToPdf)->Unit(benchmark::kMillisecond);

// For comparison; the target is the PDF's.
void BM_SheetToSvg(benchmark::State& state)
{
    RunSheet(state, TSheetFormat::Svg);
}
BENCHMARK(BM_SheetToSvg)->Unit(benchmark::kMillisecond);

void BM_SheetToPng(benchmark::State& state)
{
    RunSheet(state, TSheetFormat::Png);
}
BENCHMARK(BM_SheetToPng)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must be set before the application object, which picks its platform plugin when constructed.
    // With "offscreen" no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    RegisterFontSubstitutions();
    // Runs after the application object has taken Qt's own options out of argc and argv, leaving
    // the rest to the benchmark library.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
