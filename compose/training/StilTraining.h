// The analysis of a style's example scores into training patterns, and the start of a training.
#pragma once

#include "compose/training/ScoreHost.h"
#include "engine/harmonie/Harmonie.h"
#include "styles/HeldStyle.h"
#include "styles/StilEintrag.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class Satzkontext;
class SortStringArray;
class Stilliste;
class StyleNameHold;
class TrainingWindow;
class TrainingWorker;
struct ComposeServices;
struct KompPar;

/// Harmonies that the harmony patterns of a training score see before each step in place of the
/// analysed ones: given the score's path and its pattern context, one harmony per record of the
/// context's parameter list. Each step then gives a second pattern whose earlier harmonies are these,
/// while its own harmony and its target stay the analysed ones, so that a net learns to choose the
/// analysed harmony also after harmonies a composition chose. An empty answer, or one of another
/// length, adds nothing.
using HistorySource =
    std::function<std::vector<Harmonie>(const std::string& path, const Satzkontext& context)>;

/// Runs the analysis of a style with its record: the "Analysis record" dialog, which shows the protocol
/// and lets the user accept or reject the patterns, or a run without window.
class AnalysisRunner {
public:
    virtual ~AnalysisRunner() = default;
    /// Analyses the scores of `working` with the twins of its pattern files claimed in `hold`
    /// (StilTraining::SetNameHold) and settles them: the patterns accepted are put in place through
    /// patternfiles::TakePatterns, which may refuse them (the name taken meanwhile; said in a message).
    /// True when they were put in place (the pattern names and counts of `working` are then the new
    /// ones).
    virtual bool Run(StilEintrag& working, StyleNameHold& hold) = 0;
};

/// What the training start needs: the catalogue, the training record window, the worker that owns the
/// training thread, the analysis that may have to come first, and the seed of the run (none: 0 in test
/// mode, else the clock). All observed.
struct TrainingStartServices {
    Stilliste& catalogue;
    TrainingWindow& window;
    TrainingWorker& worker;
    AnalysisRunner& analysis;
    std::optional<std::uint32_t> seed;
};

/// The working record of one analysis: the score being analysed (opened through the host), its pattern
/// context and the analysed range. Writes the patterns of every score of a style into temporary twins of
/// the style's pattern files in the networks folder and reports into a protocol. At most one score is
/// open at a time; nothing is saved into a score. Observes the host, the protocol and the services.
class StilTraining {
public:
    static constexpr int kAllScores = 0;
    static constexpr int kNoTrainingScore = -1;
    static constexpr int kSomeScoresFailed = -2;
    /// The twins could not be claimed (ClaimPatternTwins: another running copy analyses a style of the
    /// name, the name was taken meanwhile, a claim could not be written down); nothing was written.
    static constexpr int kNotClaimed = -3;

    /// `networksFolder` ends in a separator. `services` (may be null) carries the phrasing switch that the
    /// analysis sets while it reads a score.
    StilTraining(ScoreHost& host, AnalysisProtocol& protocol, std::string networksFolder,
                 ComposeServices* services = nullptr);
    ~StilTraining();
    StilTraining(const StilTraining&) = delete;
    StilTraining& operator=(const StilTraining&) = delete;

    /// Analyses `entry` through the runner, its twins claimed in `hold` (null: a hold of this call's own,
    /// given up when it returns, which leaves the patterns put in place to the caller): on OK the runner's
    /// working copy replaces `entry` and the result is 0; otherwise -1 and `entry` is unchanged.
    static int Analyse(StilEintrag& entry, AnalysisRunner& runner, StyleNameHold* hold = nullptr);

    /// Gives the training scores' harmony patterns a second history (see HistorySource); empty: none.
    void SetHistorySource(HistorySource source) { historySource_ = std::move(source); }

    /// Claims the twins of the pattern files of the style's name in one step under the catalogue's lock
    /// (the hold's Claim, or without a hold ClaimPatternTwins, the claims then given up by the settling of
    /// the twins): refused, with a message and a protocol line, before anything is written. Then
    /// analyses the training list and (unless no training score gave patterns) the test list, filling the
    /// pattern names and the four counts of `entry`, and gives up the claims of the twins it did not
    /// write. 0 every score gave patterns; -1 no training score did (the test list is not analysed); -2
    /// some score failed; -3 the twins were not claimed.
    int AnalyseScores(StilEintrag& entry);
    /// The hold whose claims the analysis takes (observed; null: the claims are the analysis's own).
    void SetNameHold(StyleNameHold* hold) { hold_ = hold; }
    /// One list (the training list when `training`): true when some score of it gave patterns. A path
    /// found only below the program data folder replaces its list element.
    bool AnalyseList(StilEintrag& entry, SortStringArray& list, std::int32_t& majorCount,
                     std::int32_t& minorCount, bool training);
    /// Opens the score at `path` (rewritten when it is found below the program data folder); false with
    /// a protocol line when it cannot be found or read.
    bool OpenScore(std::string& path);
    /// Writes the harmonies of the open score as symbols and builds its pattern context.
    void AnalyseScore(const KompPar& komp, int chordSchema);
    /// Writes the patterns of the open score into the four files of its mode and list, counting the score
    /// in `count`; false with a protocol line or message when it has none or a file cannot be opened.
    bool WritePatterns(StilEintrag& entry, bool minor, std::int32_t& count, bool training);

    /// The start of a training (the Train command): analyses first when the style has no harmony-function
    /// training patterns, settles the results of an earlier run that are still pending, resets and shows
    /// the training record, names the nets of every mode with patterns in the catalogue style of that name
    /// (a change of the catalogue file, NamingStyleFiles, with `held`, the window's line, which must still
    /// be that style; a failure to save it is said) and starts the worker on a copy of the style as the
    /// catalogue then holds it. 0 started; -1 the analysis was not accepted, or the nets were not named
    /// (said in a message); -2 the question about the earlier results was cancelled (or a run is still
    /// going). Nothing is started and the catalogue is unchanged but in the first case, and the patterns an
    /// analysis put in place for a start that is not made go again.
    static int Start(StilEintrag entry, const TrainingStartServices& services, const HeldStyle& held = {});

private:
    void CloseScore();
    /// The lists of AnalyseScores once the twins are claimed.
    int AnalyseLists(StilEintrag& entry);
    /// Appends the score's patterns of one kind to its temporary file; false when it cannot be opened.
    bool WriteKind(StilEintrag& entry, int kind, bool minor, bool test, std::int32_t scoresWritten, int s,
                   int& e);

    ScoreHost& host_;
    AnalysisProtocol& protocol_;
    std::string folder_;
    ComposeServices* services_;
    CVarnelDoc* doc_ = nullptr;
    std::unique_ptr<Satzkontext> context_;
    HistorySource historySource_;
    StyleNameHold* hold_ = nullptr;
    /// The pattern files whose twins this analysis has written.
    std::set<std::string> written_;
    /// The open training score's second history; empty when it has none.
    std::vector<Harmonie> history_;
    int start_ = 0;
    int end_ = 0;
};

/// An analysis without window: the protocol goes to `protocol`; unless no training score gave patterns
/// or the twins were not claimed, the patterns are accepted.
class HeadlessAnalysisRunner final : public AnalysisRunner {
public:
    HeadlessAnalysisRunner(ScoreHost& host, AnalysisProtocol& protocol, std::string networksFolder,
                           HistorySource history = {})
        : host_(host), protocol_(protocol), folder_(std::move(networksFolder)), history_(std::move(history)) {
    }
    bool Run(StilEintrag& working, StyleNameHold& hold) override;

private:
    ScoreHost& host_;
    AnalysisProtocol& protocol_;
    std::string folder_;
    HistorySource history_;
};
