// Speed of the layout pass without window: a chorale, the fullest score, "Justify" of a chorale, and
// keeping the triplet groups of a score on one system each (as the exports do) at two sizes.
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

/// `notes` notes of eighth triplets in soprano and tenor over quarters in alto and bass, a bar line
/// after every bar of 4/4: a system holds about five groups, and most system breaks fall inside one.
std::unique_ptr<CVarnelDoc> TripletScore(int notes) {
    auto doc = std::make_unique<CVarnelDoc>();
    doc->OnNewDocument();
    doc->SetBusy(true);
    for (int first = 0; first + 3 <= notes; first += 3) {
        for (const int v : {0, 2}) {
            for (int k = 0; k < 3; ++k) {
                doc->InsertNote(v, first + k, 0, 0, 14 - v - (first + k) % 5, 6, false, 0);
            }
            doc->SetTriplet(v, first, first + 2, true);
        }
        for (const int v : {1, 3}) {
            doc->InsertNote(v, first / 3, 0, 0, 12 - v - first % 4, 12, false, 0);
        }
    }
    for (int t = 48; t <= notes * 4; t += 48) {
        doc->InsertTaktstrich(static_cast<unsigned>(t), 0, false);
    }
    doc->SetBusy(false);
    return doc;
}

/// Keeping every triplet group on one system with the program's layouter, on scores of 1,500 and 12,000
/// notes per voice: eight times the score should take about eight times as long.
void BM_KeepTripletsOnOneLine(benchmark::State& state) {
    BenchApp app;
    WindowlessScoreLayouter layouter;
    const ScopedScoreLayouter scope(&layouter);
    const int notes = static_cast<int>(state.range(0));
    int placeholders = 0;
    int systems = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = TripletScore(notes);
        // Laid out first, as the exports do.
        layouter.LayoutScore(*doc);
        const int before = doc->GetNotePauseCount(0) + doc->GetNotePauseCount(2);
        state.ResumeTiming();
        doc->KeepTripletsOnOneLine(nullptr);
        state.PauseTiming();
        placeholders = doc->GetNotePauseCount(0) + doc->GetNotePauseCount(2) - before;
        systems = doc->GetMaxLine() + 1;
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["placeholders"] = placeholders;
    state.counters["systems"] = systems;
}
BENCHMARK(BM_KeepTripletsOnOneLine)->Arg(1500)->Arg(12000)->Unit(benchmark::kMillisecond);

} // namespace
