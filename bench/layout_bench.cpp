// Speed of the layout pass without window: a chorale, the fullest score, and "Justify" of a chorale.
#include "bench/BenchDocuments.h"
#include "document/CVarnelDoc.h"
#include "document/ScoreLayouter.h"
#include "tools/chorales/ChoraleDocument.h"
#include "tools/chorales/ChoraleJson.h"
#include "view/layout/DrawScore.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

/// Chorale 1 of the example material in four voices, laid out once (so that its symbols exist);
/// null with the reason in `error` when it cannot be read.
std::unique_ptr<CVarnelDoc> Chorale(std::string& error) {
    ChoraleRecord record;
    const auto path = std::filesystem::path(VARNEL_CORPUS_DIR) / "chorales" / "chor001.json";
    auto doc = std::make_unique<CVarnelDoc>();
    doc->OnNewDocument();
    if (!LoadChorale(path, record, error) || !FillDocument(record, *doc, ChoraleVoices::kAllFour, error)) {
        return nullptr;
    }
    LayoutScore(*doc);
    return doc;
}

void BM_LayoutChorale(benchmark::State& state) {
    BenchApp app;
    std::string error;
    auto doc = Chorale(error);
    if (!doc) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        LayoutScore(*doc);
    }
    state.counters["systems"] = doc->GetMaxLine() + 1;
    state.counters["symbols"] = doc->GetFunktionCount();
}
BENCHMARK(BM_LayoutChorale)->Unit(benchmark::kMicrosecond);

/// Every voice full of eighths, a symbol for every column (made by the first pass).
void BM_LayoutFullScore(benchmark::State& state) {
    BenchApp app;
    auto doc = FullDocument();
    LayoutScore(*doc);
    for (auto _ : state) {
        LayoutScore(*doc);
    }
    state.counters["systems"] = doc->GetMaxLine() + 1;
    state.counters["symbols"] = doc->GetFunktionCount();
}
BENCHMARK(BM_LayoutFullScore)->Unit(benchmark::kMillisecond);

/// "Justify" of a chorale with the program's layouter: place-holders out, then rounds of insertions
/// and passes until every system reaches the width limit.
void BM_JustifyChorale(benchmark::State& state) {
    BenchApp app;
    WindowlessScoreLayouter layouter;
    const ScopedScoreLayouter scope(&layouter);
    std::string error;
    auto doc = Chorale(error);
    if (!doc) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        doc->AutoSpaces(nullptr);
    }
    state.counters["systems"] = doc->GetMaxLine() + 1;
}
BENCHMARK(BM_JustifyChorale)->Unit(benchmark::kMillisecond);

} // namespace
