// SPDX-License-Identifier: GPL-3.0-or-later
// Recording one key into a macro of 299 items with the text box redrawn (target under 5 ms), at
// the end of the macro and with the caret in its middle, and refilling the whole box.
#include "bench_ui_window.h"
#include "formats/u_base_key_service.h"
#include "formats/u_profile_document.h"
#include "session/u_file_service.h"
#include "session/u_session.h"
#include "ui/common/u_user_dialog.h"
#include "ui/layout/u_macro_editor.h"
#include "ui/widgets/u_macro_text_box.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

using namespace quillmap;

namespace {

constexpr int CapsCode = 20;

// Stands in for the main window with fixed answers and empty redraws, so the measurements cover
// the editor and its text box. No key change is ever pending, and accepting one succeeds.
class TBenchHost : public TMacroEditorHost, public TMacroKeySelection {
public:
    // Not owned. EditedDocument dereferences it, so it must be set before the editor asks for the
    // document.
    TProfileDocument* Document = nullptr;
    TKBKey* Key = nullptr;
    TServices& Services() override { return BenchServices(); }
    TProfileDocument& EditedDocument() override { return *Document; }
    void MacroInfoChanged() override {}
    TKBKey* SelectedKey() const override { return Key; }
    bool LayoutTabShown() const override { return true; }
    bool KeyChangePending() const override { return false; }
    void SetKeyChangePending(bool) override {}
    bool AcceptKeyChange() override { return true; }
    void RedrawSelectedKey() override {}
    void DeselectKey() override {}
    void ResetHookKeys() override {}
    int ProfileNumber() const override { return 1; }
    QRect KeyboardArea() const override { return QRect(0, 0, 1200, 300); }
    void MacroEditorShown(bool) override {}
};

// The order of the members matters: Files holds on to Session and Document is built on Service, so
// each is declared after what it needs.
struct TBench {
    TBaseKeyService Service;
    TSession Session;
    TFileService Files{Session};
    std::unique_ptr<TProfileDocument> Document;
    TBenchHost Host;
    QWidget Window;
    TMacroEditor* Editor = nullptr;

    TBench()
    {
        Service.LoadKeyCatalogue();
        Service.LoadDefaultLayers(0);
        Service.CurrentLayer = Service.LayerByIndex(0);
        Document = std::make_unique<TProfileDocument>(Service);
        Host.Document = Document.get();
        Window.resize(1300, 600);
        Editor = new TMacroEditor(Service, Files, Host, Host, &Window);
        Window.show();
        // The key must be selected before the editor opens, since the editor learns of it through
        // SelectedKey.
        Host.Key = Service.KeyInLayer(0, CapsCode);
        Editor->OpenMacroEditor();
        // 299 items of one unit: letters, digits and blanks, a realistic typed text.
        const int codes[] = {65, 66, 67, 32, 49, 50, 68, 69};
        // Goes through the same entry point as the timed recording. The eight codes repeat 37
        // times, and the first three of them make up 299.
        for (int i = 0; i < 299; ++i)
            Editor->HandleCapturedKey(codes[i % 8], QString());
        QCoreApplication::processEvents();
    }
};

TBench& Bench()
{
    // The first call must come after the application object exists, because TBench contains a
    // widget. All the benchmarks here share this one macro.
    static TBench* bench = new TBench; // lives until the program ends, as the window would
    return *bench;
}

// Times one key recorded and painted, then takes it out again untimed. The flags choose the
// caret's place and whether the whole box is filled anew.
void RecordOne(benchmark::State& state, bool middle, bool refill)
{
    TBench& bench = Bench();
    TMacroTextBox* box = bench.Editor->memoMacro;
    for (auto _ : state) {
        state.PauseTiming();
        // Set anew each round because recording and deleting move the caret. The middle is counted
        // in characters of the text, not in macro items.
        box->SetCaretPosition(middle ? box->TextLength() / 2 : box->TextLength());
        state.ResumeTiming();
        bench.Editor->HandleCapturedKey(72, QString());
        if (refill)
            bench.Editor->FillMacroMemo(false, box->CaretPosition());
        // Forces the paint inside the timed part instead of leaving it to a later event.
        box->viewport()->repaint();
        state.PauseTiming();
        // Takes the recorded key out again, so every round starts from 299 items; otherwise the
        // macro would grow with the number of iterations.
        bench.Editor->btnBackspaceMacroClick();
        state.ResumeTiming();
    }
    // If recording or deleting had failed on the way, the times would belong to a macro of another
    // length, so the run is marked as an error.
    if (bench.Host.Key->CurrentMacro->Count() != 299)
        state.SkipWithError("the macro did not stay at 299 items");
    state.counters["target_ms"] = 5;
}

void BM_RecordAtEnd(benchmark::State& state)
{
    RecordOne(state, false, false);
}
BENCHMARK(BM_RecordAtEnd)->Unit(benchmark::kMillisecond);

void BM_RecordInMiddle(benchmark::State& state)
{
    RecordOne(state, true, false);
}
BENCHMARK(BM_RecordInMiddle)->Unit(benchmark::kMillisecond);

// Uses the middle caret as BM_RecordInMiddle does, so the difference between the two is the cost
// of the refill.
void BM_RecordAndRefillBox(benchmark::State& state)
{
    RecordOne(state, true, true);
}
BENCHMARK(BM_RecordAndRefillBox)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWidgetBenchmarks(argc, argv);
}
