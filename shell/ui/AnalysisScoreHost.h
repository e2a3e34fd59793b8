// The style analysis's example scores in the windowed program: read without a window, under the wait
// cursor.
#pragma once

#include "shell/startup/HeadlessScoreHost.h"

/// Reads each example score of a style analysis as the run without window does (HeadlessScoreHost): no
/// score window is made, the main window's windows, their look and the active document stay as they
/// were, and the recent-file list is not touched. A score the user has open is read again from its
/// file, so the analysis never writes into the user's document. While a score is analysed the wait
/// cursor shows.
class AnalysisScoreHost final : public ScoreHost {
public:
    CVarnelDoc* OpenScore(const std::string& path) override { return scores_.OpenScore(path); }
    void CloseScore(CVarnelDoc& doc) override { scores_.CloseScore(doc); }
    void SetWaitCursor(bool on) override;
    ~AnalysisScoreHost() override;

private:
    HeadlessScoreHost scores_;
    bool waitCursor_ = false;
};
