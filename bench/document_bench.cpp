// Benchmarks of the score document: undo snapshots of a full score and note entry.
#include "bench/BenchDocuments.h"
#include "document/CVarnelDoc.h"

#include <benchmark/benchmark.h>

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

} // namespace
