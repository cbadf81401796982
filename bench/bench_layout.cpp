// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing a large layout file against merely loading it: the layout side may cost at
// most ten times LoadFile of the same file.
#include "bench_ratio.h"
#include "formats/u_base_key_service.h"
#include "session/u_file_service.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

#include <map>
#include <memory>

using namespace quillmap;

namespace {

// Keys that take macros and tap-and-hold actions in both layers.
const QStringList TriggerTokens{"esc", "tab", "caps", "q", "w", "e", "r", "t", "y", "u",
                                "i",   "o",   "p",    "a", "s", "d", "f", "g", "h", "j",
                                "k",   "l",   "z",    "x", "c", "v", "b", "n", "m"};
const QStringList ActionTokens{"esc", "tab", "F1",  "F5",  "home", "end",
                               "pup", "pdn", "ins", "del", "mute", "play"};
const QStringList CoTriggers{"", "{lctrl}", "{rshft}"};

// 100 macros with modifiers and delays, ten tap-and-hold actions and remaps of both layers,
// 1,000 lines in all. Each macro repeats a group of four items (14 units) the given times.
QStringList LayoutFile(int groups)
{
    QStringList lines;
    for (int i = 0; i < 100; ++i) {
        const QString prefix = i % 2 ? "fn " : "";
        const QString trigger = TriggerTokens[(i / 2) % TriggerTokens.size()];
        QString line = prefix + CoTriggers[(i / 2 / TriggerTokens.size()) % 3] + "{" + trigger + "}>{s5}{x2}";
        for (int j = 0; j < groups; ++j)
            line += QString("{-lctrl}{-lshft}{%1}{+lshft}{d%2}{%3}{+lctrl}{-lalt}{%4}{ }{+lalt}")
                        .arg(QChar('a' + (i + j) % 26))
                        .arg(10 + j * 7, 3, 10, QChar('0'))
                        .arg(QChar('0' + j))
                        .arg(ActionTokens[(i + j) % ActionTokens.size()]);
        lines << line;
    }
    for (int i = 0; i < 10; ++i)
        lines << QString("%1[F%2]>[%3][t&h%4][lctrl]")
                     .arg(i % 2 ? "" : "fn ")
                     .arg(7 + i / 2)
                     .arg(ActionTokens[i])
                     .arg(100 + i * 10);
    for (int i = 0; lines.size() < 1000; ++i)
        lines << QString("%1[%2]>[%3]")
                     .arg(i % 3 ? "" : "fn ")
                     .arg(TriggerTokens[i % TriggerTokens.size()])
                     .arg(ActionTokens[i % ActionTokens.size()]);
    return lines;
}

struct TFixture {
    explicit TFixture(int groups)
    {
        Path = Dir.filePath("layout1.txt");
        BenchFiles().SaveFile(Path, LayoutFile(groups), true);
        Service.LoadKeyCatalogue();
        Service.LoadDefaultLayers(0);
    }
    QTemporaryDir Dir;
    QString Path;
    TBaseKeyService Service;
};

// Five groups make 70 units a macro, 7,000 for the 100: about the most a layout may hold.
TFixture& Fixture(int groups)
{
    static std::map<int, std::unique_ptr<TFixture>> fixtures;
    std::unique_ptr<TFixture>& fixture = fixtures[groups];
    if (!fixture)
        fixture = std::make_unique<TFixture>(groups);
    return *fixture;
}

void BM_LoadFile(benchmark::State& state)
{
    TFixture& fixture = Fixture(static_cast<int>(state.range(0)));
    QStringList lines;
    for (auto _ : state) {
        lines.clear();
        benchmark::DoNotOptimize(BenchFiles().LoadFile(fixture.Path, lines));
    }
    state.counters["lines"] = lines.size();
}
BENCHMARK(BM_LoadFile)->Arg(5)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ParseAndBuildLayout(benchmark::State& state)
{
    TFixture& fixture = Fixture(static_cast<int>(state.range(0)));
    QStringList lines;
    BenchFiles().LoadFile(fixture.Path, lines);
    QStringList written;
    for (auto _ : state) {
        fixture.Service.ParseLayout(lines);
        written = fixture.Service.BuildLayoutLines();
        benchmark::DoNotOptimize(written);
    }
    state.counters["macros"] = fixture.Service.LayoutMacroCount();
    state.counters["units"] = fixture.Service.LayoutMacroSize();
    state.counters["tap_holds"] = fixture.Service.TapHoldCount();
    state.counters["written"] = written.size();
}
BENCHMARK(BM_ParseAndBuildLayout)->Arg(5)->Arg(1)->Unit(benchmark::kMicrosecond);

// The two halves on their own, to see where the time goes.
void BM_ParseLayout(benchmark::State& state)
{
    TFixture& fixture = Fixture(static_cast<int>(state.range(0)));
    QStringList lines;
    BenchFiles().LoadFile(fixture.Path, lines);
    for (auto _ : state)
        fixture.Service.ParseLayout(lines);
}
BENCHMARK(BM_ParseLayout)->Arg(5)->Unit(benchmark::kMicrosecond);

void BM_BuildLayoutLines(benchmark::State& state)
{
    TFixture& fixture = Fixture(static_cast<int>(state.range(0)));
    QStringList lines;
    BenchFiles().LoadFile(fixture.Path, lines);
    fixture.Service.ParseLayout(lines);
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.Service.BuildLayoutLines());
}
BENCHMARK(BM_BuildLayoutLines)->Arg(5)->Unit(benchmark::kMicrosecond);

// Both figures side by side in one loop, so the ratio compares like with like (target: at most 10).
void BM_LayoutRatioToLoadFile(benchmark::State& state)
{
    TFixture& fixture = Fixture(static_cast<int>(state.range(0)));
    MeasureRatioToLoadFile(state, fixture.Path, [&fixture](const QStringList& lines) {
        fixture.Service.ParseLayout(lines);
        benchmark::DoNotOptimize(fixture.Service.BuildLayoutLines());
    });
}
BENCHMARK(BM_LayoutRatioToLoadFile)->Arg(5)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
