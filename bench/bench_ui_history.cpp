// SPDX-License-Identifier: GPL-3.0-or-later
// The profile's history on a near-full profile (100 macros of 72 units, 7,200 in all, remaps on both
// layers, per-key lighting on both layers): taking one step with the redraw of the keyboard (target
// under 5 ms) and undoing one with the redraw (target under 20 ms).
#include "bench_ui_window.h"
#include "formats/u_base_key_service.h"
#include "formats/u_profile_document.h"
#include "ui/common/u_keyboard_picture.h"
#include "ui/main/u_form_main.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace quillmap;

namespace {

const QStringList TriggerTokens{"esc", "tab", "caps", "q", "w", "e", "r", "t", "y", "u",
                                "i",   "o",   "p",    "a", "s", "d", "f", "g", "h", "j",
                                "k",   "l",   "z",    "x", "c", "v", "b", "n", "m"};
const QStringList CoTriggers{"", "{lctrl}", "{rshft}"};

// 100 macros of 72 one-unit items on both layers, and remaps of the function row on both layers.
QStringList NearFullLayout()
{
    QStringList lines;
    for (int i = 0; i < 100; ++i) {
        const QString prefix = i % 2 ? "fn " : "";
        const QString trigger = TriggerTokens[(i / 2) % TriggerTokens.size()];
        QString line = prefix + CoTriggers[(i / 2 / TriggerTokens.size()) % 3] + "{" + trigger + "}>";
        for (int j = 0; j < 72; ++j)
            line += QString("{%1}").arg(QChar('a' + (i + j) % 26));
        lines << line;
    }
    for (int f = 1; f <= 12; ++f) {
        lines << QString("[F%1]>[F%2]").arg(f).arg(13 - f);
        lines << QString("fn [F%1]>[F%2]").arg(f).arg(f % 12 + 1);
    }
    return lines;
}

// Marlowind on the top layer, Breathe on the Fn layer, every key of both layers coloured.
void ColourEveryKey(TBaseKeyService& service)
{
    service.Lighting[0].Effect = 1;
    service.Lighting[1].Effect = 3;
    for (int l = 0; l < service.Layers.Count(); ++l) {
        const TKBKeyList& keys = service.Layers.Items(l)->Keys;
        for (int k = 0; k < keys.Count(); ++k)
            keys.Items(k)->KeyColour = int((k * 2654435761u + l * 40503u) & 0xFFFFFF);
    }
}

TFormMain& NearFullForm()
{
    TFormMain& form = bench::DemoForm(TMainTab::Layout);
    static bool loaded = false;
    if (!loaded) {
        TBaseKeyService& service = *form.KeyService();
        service.ParseLayout(NearFullLayout());
        ColourEveryKey(service);
        service.ParseLighting(service.BuildLightingLines());
        form.Document()->Reset();
        form.RedrawKeyboard();
        QCoreApplication::processEvents();
        loaded = true;
    }
    return form;
}

// One committed remap of a key, as Done takes it: the step, then the keyboard drawn again.
void BM_TakeStep(benchmark::State& state)
{
    TFormMain& form = NearFullForm();
    TBaseKeyService& service = *form.KeyService();
    TProfileDocument& document = *form.Document();
    const QRect area = bench::KeyboardArea(form);
    TKBKey* key = service.KeyInLayer(0, 112); // F1
    int n = 0;
    for (auto _ : state) {
        service.RemapKey(key, 65 + n++ % 26);
        document.TakeStep(QStringLiteral("F1 remapped on the Top layer"), TMainTab::Layout, 0);
        form.RedrawKeyboard();
        form.repaint(area);
    }
    state.counters["steps_kept"] = document.UndoCount();
    state.counters["history_mb"] = double(document.MemoryUsed()) / (1024.0 * 1024.0);
    state.counters["target_ms"] = 5;
}
BENCHMARK(BM_TakeStep)->Unit(benchmark::kMillisecond);

// Undo of one step through the readers, with the keyboard drawn again; a redo between rounds
// (not timed) puts the step back.
void BM_UndoStep(benchmark::State& state)
{
    TFormMain& form = NearFullForm();
    TBaseKeyService& service = *form.KeyService();
    TProfileDocument& document = *form.Document();
    service.RemapKey(service.KeyInLayer(0, 113), 66); // F2
    document.TakeStep(QStringLiteral("F2 remapped on the Top layer"), TMainTab::Layout, 0);
    for (auto _ : state) {
        form.btnUndoClick();
        form.repaint(bench::KeyboardArea(form));
        state.PauseTiming();
        document.Redo();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["layout_lines"] = double(document.Current().Layout.size());
    state.counters["lighting_lines"] = double(document.Current().Lighting.size());
    state.counters["target_ms"] = 20;
}
BENCHMARK(BM_UndoStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWidgetBenchmarks(argc, argv);
}
