// Benchmarks of the score document: undo snapshots of a full score, note entry and the harmony symbols
// kept at their onsets when a rewrite takes onsets away.
#include "bench/BenchDocuments.h"
#include "document/CVarnelDoc.h"
#include "model/score/CNotePause.h"
#include "model/values/Tonart.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <filesystem>
#include <memory>

namespace {

void BM_UndoSnapshotOfFullDocument(benchmark::State& state) {
    BenchApp app;
    auto doc = FullDocument();
    // Fill the history first, so that the figure is the cost of an edit in a document with a full
    // history (the usual state after a while of editing).
    for (int i = 0; i < CVarnelDoc::kMaxUndoSnapshots; ++i) {
        doc->PushUndo(CVarnelDoc::kUndoNoteEntry);
    }
    for (auto _ : state) {
        doc->PushUndo(CVarnelDoc::kUndoNoteEntry);
    }
    state.counters["elements"] = 4.0 * doc->GetNotePauseCount(0);
}
BENCHMARK(BM_UndoSnapshotOfFullDocument)->Unit(benchmark::kMillisecond);

// A snapshot and one note changed in place after it, as an edit command does: the snapshot shares the
// voices, so the figure is the copy of the one voice the change reaches.
void BM_UndoSnapshotAndOneChange(benchmark::State& state) {
    BenchApp app;
    auto doc = FullDocument();
    for (int i = 0; i < CVarnelDoc::kMaxUndoSnapshots; ++i) {
        doc->PushUndo(CVarnelDoc::kUndoNoteEntry);
    }
    int line = 8;
    for (auto _ : state) {
        doc->PushUndo(CVarnelDoc::kUndoNoteEntry);
        line = line == 8 ? 9 : 8;
        doc->GetNotePause(1, 1000).line = line;
    }
    state.counters["elements"] = 4.0 * doc->GetNotePauseCount(0);
}
BENCHMARK(BM_UndoSnapshotAndOneChange)->Unit(benchmark::kMillisecond);

// The first snapshots of a session, while the history still grows: each needs fresh memory.
void BM_UndoSnapshotWhileHistoryGrows(benchmark::State& state) {
    BenchApp app;
    auto doc = FullDocument();
    int pushed = 0;
    for (auto _ : state) {
        if (pushed == CVarnelDoc::kMaxUndoSnapshots - 1) {
            state.PauseTiming();
            doc->DeleteUndoSnapshots();
            pushed = 0;
            state.ResumeTiming();
        }
        doc->PushUndo(CVarnelDoc::kUndoNoteEntry);
        ++pushed;
    }
}
BENCHMARK(BM_UndoSnapshotWhileHistoryGrows)->Unit(benchmark::kMillisecond);

void BM_InsertNotesWhileBusy(benchmark::State& state) {
    BenchApp app;
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CVarnelDoc doc;
        doc.OnNewDocument();
        doc.SetBusy(true);
        for (int i = 0; i < count; ++i) {
            doc.InsertNote(0, i, i % 12, 0, 10 + i % 7, i % 2 == 0 ? 6 : 12, false, 0);
        }
        benchmark::DoNotOptimize(doc.GetNotePauseCount(0));
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_InsertNotesWhileBusy)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A rewrite of a whole score that merges every second onset away, as a compose command writes its range
// back under the harmonies it keeps: the soprano in eighths over held lower voices, a harmony on every
// onset and a key change on every tenth, then the soprano in quarters. The time per onset should stay
// the same as the score grows.
void BM_FitSymbolsToOnsets(benchmark::State& state) {
    BenchApp app;
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        CVarnelDoc doc;
        doc.OnNewDocument();
        doc.SetBusy(true);
        for (int i = 0; i < count; ++i) {
            doc.AppendNotePause(0, CNotePause(0, i % 7, 12, 6, false, 0));
        }
        for (int v = 1; v < CVarnelDoc::kVoiceCount; ++v) {
            for (int i = 0; i < count; i += 12) {
                doc.AppendNotePause(v, CNotePause(0, 0, 10 - v, 72, false, 0));
            }
        }
        Tonart key;
        for (int i = 0; i < count; ++i) {
            if (i % 10 == 9) {
                doc.SetFunktionStandard(doc.GetFunktionCount(), key, 0, 0, 0, 0, 0, 0, 0, 0, 0);
                key = Tonart(key.accidentals == 0 ? 1 : 0, false);
            }
            doc.SetFunktionStandard(doc.GetFunktionCount(), key, 1 + i % 6, 0, 0, 0, 0, 0, 0, 0, 0);
        }
        const CVarnelDoc::SymbolOnsets kept = doc.GetSymbolOnsets(0, INT_MAX);
        doc.ClearVoice(0);
        for (int i = 0; i < count; i += 2) {
            doc.AppendNotePause(0, CNotePause(0, i % 7, 12, 12, false, 0));
        }
        state.ResumeTiming();
        doc.FitFunktionenToOnsets(kept, 0, INT_MAX, CVarnelDoc::GoneOnset::kHarmonyTakesOnsetBefore);
        benchmark::DoNotOptimize(doc.GetFunktionCount());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FitSymbolsToOnsets)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);

} // namespace
