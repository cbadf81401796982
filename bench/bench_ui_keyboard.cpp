// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard picture of the Layout tab: RedrawKeyboard of the 95 key boxes with one paint of the
// keyboard area (target under 2 ms). The start-up to first paint is in bench_ui_startup.cpp.
#include "bench_ui_window.h"
#include "ui/common/u_keyboard_picture.h"
#include "ui/common/u_user_dialog.h"
#include "ui/main/u_form_main.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

using namespace quillmap;

namespace {

void BM_RedrawKeyboard(benchmark::State& state)
{
    TFormMain& form = bench::DemoForm(TMainTab::Layout);
    const QRect area = bench::KeyboardArea(form);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        form.RedrawKeyboard();
        form.repaint(area);
    }
    state.counters["target_ms"] = 2;
}
BENCHMARK(BM_RedrawKeyboard)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWidgetBenchmarks(argc, argv);
}
