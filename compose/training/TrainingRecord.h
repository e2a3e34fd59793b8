// The training record: the state behind the "Training record" window and the window as the training
// start and the worker reach it.
#pragma once

#include "compose/training/TrainingSink.h"
#include "styles/StilEintrag.h"

#include <array>
#include <optional>
#include <string>

class Stilliste;

/// The pending result of a training and the flags handed to the worker: the stop request and the quit
/// flag, the style whose training finished, and the nets it trained (by net index 0-7; empty for the
/// others). Lives as long as the window that shows it; user-interface thread only, except the control
/// flags. The catalogue is observed for its networks folder and its entries.
class TrainingRecord {
public:
    explicit TrainingRecord(Stilliste& catalogue) : catalogue_(catalogue) {}

    TrainingControl& Control() { return control_; }
    Stilliste& GetCatalogue() { return catalogue_; }

    /// Stop request 0, no style, no nets. The quit flag stays.
    void Reset();
    void SetStyleName(std::string name) { styleName_ = std::move(name); }
    const std::string& GetStyleName() const { return styleName_; }
    /// Net `index` (0-7) of the run trained well; other indexes are ignored.
    void SetNetName(int index, std::string name);
    const std::string& GetNetName(int index) const;

    /// Puts every trained net in place that the style of the record's name still names in the catalogue
    /// file (another running copy of the program may have removed or changed the style meanwhile): its
    /// temporary twin (name + ".tmp") is renamed over it in one step; a net whose twin is missing keeps its
    /// old file; the twin of a net the style no longer names is removed. All under the catalogue's lock,
    /// with the catalogue as its file holds it then (this copy's when the file cannot be read). Then the
    /// catalogue style of the record's name (if any) is marked, so that the next composition reloads its
    /// networks. When the catalogue's lock cannot be taken nothing is put in place and the twins wait:
    /// why (CatalogueLock::Problem); nothing when the nets were settled.
    std::optional<std::string> AcceptNets();
    /// Deletes the temporary twin of every trained net.
    void RejectNets();
    /// Settles a result: AcceptNets (OK) or RejectNets (Reject, or a failed run), then clears the
    /// application's training mark; the window then hides itself. An OK whose nets could not be put in
    /// place (AcceptNets) settles nothing and says why.
    std::optional<std::string> Settle(bool accept);

private:
    Stilliste& catalogue_;
    TrainingControl control_;
    std::string styleName_;
    std::array<std::string, StilEintrag::kNetzSlots> netNames_{};
};

/// What a finished run hands back to the user-interface thread.
struct TrainingOutcome {
    int result =
        0; ///< 0 trained, -1 a pattern file failed, -2 a net file failed, -3 stopped, -4 ended by a fault
    std::string styleName; ///< the style trained
    std::array<float, StilEintrag::kNetzSlots> trainingQuality{};
    std::array<float, StilEintrag::kNetzSlots> testQuality{};
};

/// The end of a run on the user-interface thread: the qualities go into the catalogue style of that
/// name (none: they are dropped). When no style management window exists, the training mark is cleared.
void SettleTrainingEnd(const TrainingOutcome& outcome, Stilliste& catalogue, bool styleWindowExists);

/// The "Training record" window as the training start (user-interface thread) and the worker use it.
/// Every call the worker makes (the sink's and those marked so) runs on the user-interface thread and
/// returns when it ran; the worker makes none once the quit flag is set. The Qt window implements it;
/// tests fake it.
class TrainingWindow : public TrainingSink {
public:
    virtual TrainingRecord& Record() = 0;

    // --- user-interface thread ---
    /// Whether the window is on screen (results of an earlier run pending, or a run going on).
    virtual bool IsShown() const = 0;
    /// Resets the record and the window (Stop! shown, OK and Reject hidden, progress 0, protocol empty,
    /// the remaining-time line's caption), sets the caption, shows the window and brings it forward.
    virtual void ResetAndShow(const std::string& caption) = 0;
    /// Returns once the results on screen are settled (OK, Reject, or a failed or stopped run); the window
    /// stands in front of the program's other windows meanwhile and takes the input alone. At once when
    /// the window is not shown.
    virtual void AwaitSettled() = 0;

    // --- worker ---
    /// Records net `index` as trained.
    virtual void SetNetName(int index, const std::string& name) = 0;
    /// A run trained well: the record takes the style name, OK and Reject appear, Stop! goes.
    virtual void ShowResults(const std::string& styleName) = 0;
    /// A run failed or stopped: the trained nets are rejected, the window hidden, the mark cleared.
    virtual void EndFailedRun() = 0;
    /// The end of the run, handed to the user-interface thread without waiting (SettleTrainingEnd).
    virtual void PostTrainingEnded(const TrainingOutcome& outcome) = 0;
};
