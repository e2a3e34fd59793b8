// The style analysis's example scores shown in score windows of the main window.
#pragma once

#include "compose/training/ScoreHost.h"

class MainFrameWindow;

/// Opens each example score of a style analysis in a score window of its own, as if the user had
/// opened it (it enters the recent files), brings it up to date, repaints it after its symbols were
/// written and closes it without saving. A score the user has open already is read again into a
/// window of its own: the analysis writes symbols into its document and closes it unasked, which must
/// never touch the user's window or its unsaved changes.
class ChildWindowScoreHost final : public ScoreHost {
public:
    explicit ChildWindowScoreHost(MainFrameWindow& window) : window_(window) {}

    CVarnelDoc* OpenScore(const std::string& path) override;
    void UpdateScore(CVarnelDoc& doc) override;
    void RepaintScore(CVarnelDoc& doc) override;
    /// The window goes at once (the analysis handles no events between its scores).
    void CloseScore(CVarnelDoc& doc) override;
    void SetWaitCursor(bool on) override;

private:
    MainFrameWindow& window_;
    bool waitCursor_ = false;
};
