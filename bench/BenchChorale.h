// What the drawing benchmarks start from: chorale 1 of the example material, harmonised.
#pragma once

#include "document/CVarnelDoc.h"
#include "tests/compose/ComposeCorpus.h"
#include "view/layout/DrawScore.h"

#include <filesystem>
#include <memory>
#include <string>

/// Chorale 1 in four voices after "Harmonize..." with the shipped "Pop style"; null with a reason in
/// `error` when it cannot be made. The caller's application should be in test mode.
inline std::unique_ptr<CVarnelDoc> HarmonisedChorale(std::string& error) {
    WindowlessScoreLayouter layouter;
    auto doc = std::make_unique<CVarnelDoc>();
    doc->OnNewDocument();
    if (!composecorpus::HarmoniseChorale(
            VARNEL_SOURCE_DATA_DIR, std::filesystem::path(VARNEL_CORPUS_DIR) / "chorales" / "chor001.json",
            layouter, *doc, error)) {
        return nullptr;
    }
    return doc;
}
