// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench_ratio.h"
#include "formats/u_base_key_service.h"
#include "session/u_file_service.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace quillmap;

namespace {

// A per-key lighting file on both layers: a Marlowind top layer and a Breathe Fn layer, every key coloured.
class TLightingFile {
public:
    // Fills a service in memory and lets it write its own lighting lines, so the file has the form
    // that BuildLightingLines produces. The default layers come first because the colouring loop
    // walks whatever Layers holds.
    TLightingFile()
    {
        TBaseKeyService service;
        service.LoadKeyCatalogue();
        service.LoadDefaultLayers(0);
        service.Lighting[0].Effect = 1;
        service.Lighting[1].Effect = 3;
        service.Lighting[1].Speed = 7;
        for (int l = 0; l < service.Layers.Count(); ++l) {
            const TKBKeyList& keys = service.Layers.Items(l)->Keys;
            // The product wraps in 32-bit unsigned arithmetic and the mask keeps the low 24 bits,
            // which scatters the colours but repeats them on every run. Key 1 of layer 0 gets
            // 0x3779B1, key 0 of layer 1 gets 0x009E37.
            for (int k = 0; k < keys.Count(); ++k)
                keys.Items(k)->KeyColour = (k * 2654435761u + l * 40503u) & 0xFFFFFF;
        }
        Path = Dir.filePath(QStringLiteral("led1.txt"));
        // A failed save is kept as text, for the load benchmark to report.
        Error = BenchFiles().SaveFile(Path, service.BuildLightingLines(), true);
    }

    // Removes the directory and the file in it when destroyed, so this object must outlive every
    // read of Path.
    QTemporaryDir Dir;
    QString Path;
    QString Error;
};

// Written on the first call and kept until the program ends. Callers fetch it before their timed
// loop.
const TLightingFile& File()
{
    static const TLightingFile file;
    return file;
}

struct TLoadedService {
    TLoadedService()
    {
        Service.LoadKeyCatalogue();
        Service.LoadDefaultLayers(0);
    }
    TBaseKeyService Service;
};

void BM_LightingLoadFile(benchmark::State& state)
{
    const TLightingFile& file = File();
    if (!file.Error.isEmpty()) {
        state.SkipWithError(qPrintable(file.Error));
        // SkipWithError only marks the run as failed; leaving the function is up to the caller.
        return;
    }
    QStringList lines;
    for (auto _ : state) {
        BenchFiles().LoadFile(file.Path, lines);
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = lines.size();
}
BENCHMARK(BM_LightingLoadFile)->Unit(benchmark::kMicrosecond);

void BM_LightingParseBuild(benchmark::State& state)
{
    const TLightingFile& file = File();
    QStringList lines;
    // Read once before the loop, so disk access does not count towards the conversion.
    const QString error = BenchFiles().LoadFile(file.Path, lines);
    if (!error.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    TLoadedService loaded;
    for (auto _ : state) {
        // A full round trip: the lines are parsed into the service and then built again from its
        // state.
        loaded.Service.ParseLighting(lines);
        benchmark::DoNotOptimize(loaded.Service.BuildLightingLines());
    }
    state.counters["lines"] = lines.size();
}
BENCHMARK(BM_LightingParseBuild)->Unit(benchmark::kMicrosecond);

// Both figures side by side in one loop, so the ratio compares like with like (target: at most 10).
void BM_LightingRatioToLoadFile(benchmark::State& state)
{
    TLoadedService loaded;
    MeasureRatioToLoadFile(state, File().Path, [&loaded](const QStringList& lines) {
        loaded.Service.ParseLighting(lines);
        benchmark::DoNotOptimize(loaded.Service.BuildLightingLines());
    });
}
BENCHMARK(BM_LightingRatioToLoadFile)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
