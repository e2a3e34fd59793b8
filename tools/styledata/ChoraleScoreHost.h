// The example scores of a style analysis read straight from the chorale corpus.
#pragma once

#include "compose/training/ScoreHost.h"
#include "document/CVarnelDoc.h"

#include <memory>
#include <string>

/// A score host without window whose "score files" are chorale JSON files of the corpus: each is read
/// and entered into a new document in all four voices, as the chorale converter does, so the corpus is
/// analysed without converted copies. The caller registers a layouter for the analysis. Owns the open
/// document until it is closed.
class ChoraleScoreHost final : public ScoreHost {
public:
    CVarnelDoc* OpenScore(const std::string& path) override;
    void CloseScore(CVarnelDoc& doc) override;

    /// Why the last OpenScore failed; empty after a success.
    const std::string& LastError() const { return error_; }

private:
    std::unique_ptr<CVarnelDoc> doc_;
    std::string error_;
};
