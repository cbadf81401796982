// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Times reading a file from disk and converting it, side by side in one loop, so the ratio compares
// like with like; reports both figures, the ratio and its target.
#include "session/u_file_service.h"
#include "session/u_session.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace quillmap {

// The file service the benchmarks read and write through, on a session of no v-Drive; made once, so
// that no benchmark loop times its making.
inline const TFileService& BenchFiles()
{
    static TSession session;
    static const TFileService files(session);
    return files;
}

template <typename TParseAndBuild>
void MeasureRatioToLoadFile(benchmark::State& state, const QString& path, TParseAndBuild parseAndBuild,
                            double target = 10)
{
    using Clock = std::chrono::steady_clock;
    QStringList lines;
    Clock::duration load{};
    Clock::duration parseBuild{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        BenchFiles().LoadFile(path, lines);
        const Clock::time_point loadedAt = Clock::now();
        parseAndBuild(lines);
        const Clock::time_point end = Clock::now();
        load += loadedAt - start;
        parseBuild += end - loadedAt;
    }
    const double loadUs = std::chrono::duration<double, std::micro>(load).count() / state.iterations();
    const double parseBuildUs =
        std::chrono::duration<double, std::micro>(parseBuild).count() / state.iterations();
    state.counters["load_us"] = loadUs;
    state.counters["parse_build_us"] = parseBuildUs;
    state.counters["ratio"] = loadUs > 0 ? parseBuildUs / loadUs : 0;
    state.counters["target"] = target;
}

} // namespace quillmap
