// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/u_base_key_service.h"

#include <benchmark/benchmark.h>

using namespace quillmap;

namespace {

// Every token of the catalogue, in mixed case as hand-written files carry them.
QStringList AllTokens(const TKeyList& catalogue)
{
    QStringList tokens;
    for (int i = 0; i < catalogue.Count(); ++i) {
        // Entries with an empty token are left out, so the list can be shorter than the catalogue.
        if (!catalogue.Items(i)->FileToken.isEmpty())
            tokens << catalogue.Items(i)->FileToken.toUpper();
    }
    return tokens;
}

// The plain scan the index replaces: lower-case both sides, first entry in catalogue order wins.
const TKey* ScanByToken(const TKeyList& catalogue, const QString& text)
{
    const QString wanted = AsciiLower(text);
    // An empty text would match the first entry whose token is empty; AllTokens drops such tokens,
    // so the benchmark does not ask for one. Text that matches no entry gives null.
    for (int i = 0; i < catalogue.Count(); ++i) {
        if (AsciiLower(catalogue.Items(i)->FileToken) == wanted)
            return catalogue.Items(i);
    }
    return nullptr;
}

void BM_CatalogueKeyByToken(benchmark::State& state)
{
    // Loading and collecting the tokens stay outside the loop, so only lookups are timed.
    // KeyCatalogue is dereferenced right after, hence the load comes first.
    TBaseKeyService service;
    service.LoadKeyCatalogue();
    const QStringList tokens = AllTokens(*service.KeyCatalogue);
    for (auto _ : state) {
        for (const QString& token : tokens)
            benchmark::DoNotOptimize(service.CatalogueKeyByToken(token));
    }
    // One item is one lookup: 200 tokens over 50 iterations count as 10,000 items. The linear scan
    // counts the same way, so the two rates can be compared directly.
    state.SetItemsProcessed(state.iterations() * tokens.size());
}
BENCHMARK(BM_CatalogueKeyByToken)->Unit(benchmark::kMicrosecond);

void BM_LinearScanByToken(benchmark::State& state)
{
    const auto catalogue = BuildKeyCatalogue();
    const QStringList tokens = AllTokens(*catalogue);
    for (auto _ : state) {
        for (const QString& token : tokens)
            benchmark::DoNotOptimize(ScanByToken(*catalogue, token));
    }
    state.SetItemsProcessed(state.iterations() * tokens.size());
}
BENCHMARK(BM_LinearScanByToken)->Unit(benchmark::kMicrosecond);

void BM_CatalogueKey(benchmark::State& state)
{
    TBaseKeyService service;
    service.LoadKeyCatalogue();
    for (auto _ : state) {
        // Each entry is looked up by its own code, in catalogue order.
        for (int i = 0; i < service.KeyCatalogue->Count(); ++i)
            benchmark::DoNotOptimize(service.CatalogueKey(service.KeyCatalogue->Items(i)->Code));
    }
    state.SetItemsProcessed(state.iterations() * service.KeyCatalogue->Count());
}
BENCHMARK(BM_CatalogueKey)->Unit(benchmark::kMicrosecond);

void BM_BuildAndIndexCatalogue(benchmark::State& state)
{
    // The service is reused, so from the second iteration on the load runs on one that already
    // holds a catalogue.
    TBaseKeyService service;
    for (auto _ : state)
        service.LoadKeyCatalogue();
}
BENCHMARK(BM_BuildAndIndexCatalogue)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
