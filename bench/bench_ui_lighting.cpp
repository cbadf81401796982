// SPDX-License-Identifier: GPL-3.0-or-later
// The lighting preview: one refresh of the 95 key boxes with its repaint (target under 2 ms), and the
// processor share of each animated effect's preview at speed 9 (target under 5 % of one core).
#include "bench_ui_window.h"
#include "formats/u_base_key_service.h"
#include "ui/common/u_keyboard_picture.h"
#include "ui/common/u_user_dialog.h"
#include "ui/lighting/u_effect_editor.h"
#include "ui/lighting/u_lighting_effects.h"
#include "ui/lighting/u_preview_player.h"
#include "ui/main/u_form_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <sys/resource.h>

using namespace quillmap;

namespace {

using E = LightingEffect;

// User plus system time of the whole process, all threads together, so a share worked out from it
// can exceed 100 % of one core.
double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_RefreshLightingKeys(benchmark::State& state)
{
    TFormMain& form = bench::DemoForm(TMainTab::Lighting);
    TEffectEditor& editor = *form.LightingEditor();
    TBaseKeyService& service = *form.KeyService();
    editor.SelectEffect(E::Marlowind);
    // Stopped after the effect is selected, so that no preview timer changes the picture between
    // the measured rounds.
    editor.Player()->StopTimers();
    const QRect area = bench::KeyboardArea(form);
    QCoreApplication::processEvents();
    int round = 0;
    for (auto _ : state) {
        // Every key changes colour, so every box repaints.
        const TKBKeyList& keys = service.CurrentLayer->Keys;
        // Neighbouring keys alternate and every key flips each round: key 0 is 0xFF8000 in round 0
        // and 0x0000FF in round 1. This loop is inside the timed part.
        for (int k = 0; k < keys.Count(); ++k)
            keys.Items(k)->KeyColour = (round + k) % 2 ? 0x0000FF : 0xFF8000;
        editor.Player()->RefreshLightingKeys(false, true);
        // Paints at once, within the timing; update() would only queue the paint for the event
        // loop, which does not run here.
        form.repaint(area);
        ++round;
    }
    state.counters["target_ms"] = 2;
}
BENCHMARK(BM_RefreshLightingKeys)->Unit(benchmark::kMillisecond);

// Seconds each preview runs; 10 unless QUILLMAP_PREVIEW_SECONDS says otherwise.
double PreviewSeconds()
{
    // Text that is not a number, zero and negative values also fall back to 10. Fractions work:
    // 0.5 runs for half a second.
    bool ok = false;
    const double seconds = qEnvironmentVariable("QUILLMAP_PREVIEW_SECONDS").toDouble(&ok);
    return ok && seconds > 0 ? seconds : 10;
}

void BM_PreviewCpuShare(benchmark::State& state)
{
    const int effect = int(state.range(0));
    TFormMain& form = bench::DemoForm(TMainTab::Lighting);
    TEffectEditor& editor = *form.LightingEditor();
    TBaseKeyService& service = *form.KeyService();
    const TKBKeyList& keys = service.CurrentLayer->Keys;
    for (int k = 0; k < keys.Count(); ++k)
        keys.Items(k)->KeyColour = k % 3 ? 0x00FF80 : 0xFF0080;
    // Speed, direction and base colour are put into the service before the effect is selected, so
    // they are in place when its preview starts.
    service.SetSpeed(9);
    service.SetDirection(3);
    service.SetReactiveBase(0x200000);
    editor.SelectEffect(effect);
    QCoreApplication::processEvents();
    double share = 0;
    for (auto _ : state) {
        QEventLoop loop;
        // The preview needs a running event loop for its timers; this single shot ends that loop
        // after the chosen time.
        QTimer::singleShot(int(PreviewSeconds() * 1000), &loop, &QEventLoop::quit);
        QElapsedTimer wall;
        const double cpuStart = ProcessCpuSeconds();
        wall.start();
        loop.exec();
        const double cpu = ProcessCpuSeconds() - cpuStart;
        // Processor seconds over elapsed seconds: 0.3 s of work in a 10 s preview gives 3. The
        // benchmark's own time is mostly waiting, so this counter is the result to read.
        share = cpu / (double(wall.nsecsElapsed()) / 1e9) * 100;
    }
    // Otherwise this effect could go on animating during the next benchmark.
    editor.Player()->StopTimers();
    state.SetLabel(LightingEffectName(effect).toStdString());
    state.counters["cpu_percent"] = share;
    state.counters["target_percent"] = 5;
}
// One iteration already lasts the whole preview. Without the fixed count the library would choose
// its own number of repetitions.
BENCHMARK(BM_PreviewCpuShare)
    ->Arg(E::Breathe)
    ->Arg(E::Pulse)
    ->Arg(E::Reactive)
    ->Arg(E::Starlight)
    ->Arg(E::Rebound)
    ->Arg(E::Loop)
    ->Arg(E::Rain)
    ->Arg(E::Wave)
    ->Arg(E::Spectrum)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWidgetBenchmarks(argc, argv);
}
