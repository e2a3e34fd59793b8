// The host of the style analysis without window: it reads each example score from its file.
#pragma once

#include "compose/training/ScoreHost.h"
#include "document/CVarnelDoc.h"
#include "view/layout/DrawScore.h"

#include <cstddef>
#include <memory>
#include <string>

/// A host without window: reads the document file and keeps the document until it is closed. While
/// a score is open and no layout pass is registered, it registers the layout pass without window, so
/// that the symbols of the score have their places.
class HeadlessScoreHost final : public ScoreHost {
public:
    /// The largest score file read.
    static constexpr std::size_t kMaxScoreFileBytes = 32u * 1024u * 1024u;

    HeadlessScoreHost() = default;
    ~HeadlessScoreHost() override;
    HeadlessScoreHost(const HeadlessScoreHost&) = delete;
    HeadlessScoreHost& operator=(const HeadlessScoreHost&) = delete;

    CVarnelDoc* OpenScore(const std::string& path) override;
    void CloseScore(CVarnelDoc& doc) override;

private:
    std::unique_ptr<CVarnelDoc> doc_;
    WindowlessScoreLayouter layouter_;
    std::unique_ptr<ScopedScoreLayouter> scope_;
};
