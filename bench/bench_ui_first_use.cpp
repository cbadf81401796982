// SPDX-License-Identifier: GPL-3.0-or-later
// What the first window does not show is built when first needed: the first switch to the Lighting
// tab and the first opening of the macro editor of a new main window, each painted (target under
// 100 ms each). Every iteration builds a new window, shown and painted before the clock runs; the
// first iteration, also the first in the process (fonts not loaded yet), is reported on its own.
#include "bench_ui_window.h"
#include "ui/common/u_dark_look.h"
#include "ui/common/u_user_dialog.h"
#include "ui/layout/u_action_panel.h"
#include "ui/layout/u_layout_editor.h"
#include "ui/main/u_form_main.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>

using namespace quillmap;

namespace {

void MeasureFirstUse(benchmark::State& state, const std::function<void(TFormMain&)>& prepare,
                     const std::function<void(TFormMain&)>& use)
{
    using Clock = std::chrono::steady_clock;
    // The program's look, as the window has it at start.
    ApplyDarkLook(*qApp);
    TSession session;
    session.DemoMode = true;
    double first = -1;
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<TFormMain>(session, BenchServices());
        form->show();
        QCoreApplication::processEvents();
        prepare(*form);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        use(*form);
        form->repaint();
        if (first < 0)
            first = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
    state.counters["first_ms"] = first;
    state.counters["target_ms"] = 100;
}

void BM_FirstSwitchToLightingTab(benchmark::State& state)
{
    MeasureFirstUse(
        state, [](TFormMain&) {}, [](TFormMain& form) { form.TopMenuClick(TMainTab::Lighting); });
}
BENCHMARK(BM_FirstSwitchToLightingTab)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_FirstOpeningOfMacroEditor(benchmark::State& state)
{
    MeasureFirstUse(
        state, [](TFormMain& form) { form.LayoutEditor()->SelectKey(form.LayoutEditor()->FindKeyBox(30)); },
        [](TFormMain& form) {
            TLayoutEditor& editor = *form.LayoutEditor();
            editor.MenuLabelClick(editor.ActionPanel()->ActionNamed(QStringLiteral("lblMacro")));
        });
}
BENCHMARK(BM_FirstOpeningOfMacroEditor)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWidgetBenchmarks(argc, argv);
}
