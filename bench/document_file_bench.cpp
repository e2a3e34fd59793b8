// Benchmarks of the document file: saving and loading the fullest score the document holds.
#include "document/CVarnelDoc.h"
#include "model/app/CVarnelApp.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

/// An application in batch mode over a temporary user folder.
struct FileBenchApp {
    FileBenchApp() {
        std::filesystem::create_directories(root);
        app.SetUserFolder(root.string());
        app.SetProgramFolder(root.string());
        app.SetBatchMode(true);
    }
    ~FileBenchApp() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    std::filesystem::path root = std::filesystem::temp_directory_path() / "varnel-file-bench";
    CVarnelApp app;
};

/// Four voices of 16301 notes each, beamed in pairs, with a bar line every bar.
std::unique_ptr<CVarnelDoc> FullScore() {
    auto doc = std::make_unique<CVarnelDoc>();
    doc->OnNewDocument();
    doc->SetBusy(true);
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        for (int i = 0; i <= CVarnelDoc::kMaxVoiceElements; ++i) {
            doc->InsertNote(v, i, 0, i % 5 == 0 ? 1 : 0, 8 + i % 7, 6, false, 0);
        }
    }
    for (unsigned int t = 48; t < 16301u * 6u && doc->GetTaktstrichCount() < CVarnelDoc::kMaxTaktstriche;
         t += 48) {
        doc->InsertTaktstrich(t, 0, false);
    }
    doc->SetBusy(false);
    doc->RefreshAccidentalsAndTies();
    return doc;
}

void BM_SaveFullScore(benchmark::State& state) {
    FileBenchApp app;
    const auto doc = FullScore();
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string bytes = doc->SaveToBytes();
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_SaveFullScore)->Unit(benchmark::kMillisecond);

void BM_LoadFullScore(benchmark::State& state) {
    FileBenchApp app;
    const std::string bytes = FullScore()->SaveToBytes();
    CVarnelDoc doc;
    doc.OnNewDocument();
    for (auto _ : state) {
        if (!doc.LoadFromBytes(bytes, "bench.vrn")) {
            state.SkipWithError("the saved score did not load");
            break;
        }
    }
    state.counters["elements"] = 4.0 * doc.GetNotePauseCount(0);
}
BENCHMARK(BM_LoadFullScore)->Unit(benchmark::kMillisecond);

// The whole command: writing the file through a temporary file, and opening it again.
void BM_SaveAndOpenFullScoreFile(benchmark::State& state) {
    FileBenchApp app;
    const auto doc = FullScore();
    const std::string path = (app.root / "full.vrn").string();
    CVarnelDoc opened;
    opened.OnNewDocument();
    for (auto _ : state) {
        if (!doc->OnSaveDocument(path) || !opened.OnOpenDocument(path)) {
            state.SkipWithError("the file could not be saved or opened");
            break;
        }
    }
}
BENCHMARK(BM_SaveAndOpenFullScoreFile)->Unit(benchmark::kMillisecond);

} // namespace
