// What several benchmarks start from: an application over a temporary folder and the fullest score.
#pragma once

#include "document/CVarnelDoc.h"
#include "model/app/CVarnelApp.h"

#include <filesystem>
#include <memory>

/// A batch-mode application over a temporary user folder, so that documents find their settings.
struct BenchApp {
    BenchApp() {
        const auto root = std::filesystem::temp_directory_path() / "varnel-bench";
        std::filesystem::create_directories(root);
        app.SetUserFolder(root.string());
        app.SetProgramFolder(root.string());
        app.SetBatchMode(true);
    }
    CVarnelApp app;
};

/// A score whose four voices hold the most elements a voice may hold, all eighths.
inline std::unique_ptr<CVarnelDoc> FullDocument() {
    auto doc = std::make_unique<CVarnelDoc>();
    doc->OnNewDocument();
    doc->SetBusy(true);
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        for (int i = 0; i <= CVarnelDoc::kMaxVoiceElements; ++i) {
            doc->InsertNote(v, i, i % 12, 0, 10 + i % 7, 6, false, 0);
        }
    }
    doc->SetBusy(false);
    return doc;
}

/// The fullest score with a plain bar line after every bar of 4/4.
inline std::unique_ptr<CVarnelDoc> FullScoreWithBars() {
    auto doc = FullDocument();
    doc->SetBusy(true);
    for (unsigned int t = 48; doc->GetTaktstrichCount() < CVarnelDoc::kMaxTaktstriche && t < 16301u * 6u;
         t += 48) {
        doc->InsertTaktstrich(t, 0, false);
    }
    doc->SetBusy(false);
    return doc;
}
