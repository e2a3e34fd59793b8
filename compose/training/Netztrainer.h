// One network of a harmonisation style trained from its pattern files.
#pragma once

#include "compose/training/TrainingSink.h"
#include "engine/netz/Netz.h"
#include "engine/netz/PatternSet.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

/// The style's learning values a network is trained with.
struct LearningParameters {
    int schema = 0;        ///< chord schema 0-3 of the style
    int epochs = 50;       ///< training epochs (AnzEpochen)
    int hiddenPercent = 0; ///< variable size of the hidden layer in percent (AnzVerborgeneNeuronen)
    float weightDecay = 0.1f;
};

/// The index of the first largest of values[from, to) (the search starts from -1000000); -1 when no
/// value in the range lies above that start.
int FindMaxIndex(std::span<const float> values, int from, int to);

/// Trains one of the eight networks of a style: reads its training (and test) patterns, links only the
/// input and output units that are ever positive in training, sizes the hidden layer by the style's
/// percentage, trains by batch Rprop for the style's epochs while measuring the classification quality
/// after each epoch, reports into a training sink and saves the net.
///
/// The net index 0-7 gives the kind (index mod 4: harmony function, bass, upper voices, passing notes)
/// and the mode (index div 4: major, minor); the kind's one-of-n groups of the target vector decide what
/// counts as a correct classification, unless the caller gives its own group bounds. The trainer owns
/// its pattern sets; the sink and the control are only observed and must outlive it. One thread at a
/// time (the training worker, or the user-interface thread for Evaluate).
class Netztrainer : public Netz {
public:
    static constexpr int kTrained = 0;
    static constexpr int kPatternFileFailed = -1;
    static constexpr int kNetworkFileFailed = -2;
    static constexpr int kStopped = -3;
    /// A run ended by a fault of the program (an exception), not by its files.
    static constexpr int kFailedWithError = -4;
    /// Range of the first random weights.
    static constexpr float kInitialWeightRange = 0.5f;

    Netztrainer(TrainingSink& sink, TrainingControl& control);

    /// Trains the net `netIndex` (of `netCount` in the run) from the patterns at `trainingPath`, measures
    /// it on `testPath` too when that is not empty, and writes it to `netPath`. 0 trained and saved;
    /// -1 a pattern file could not be loaded or does not fit (message "Pattern file %s cannot be
    /// loaded."); -2 the net could not be written (message "Network file %s cannot be loaded."); -3 the
    /// user confirmed the stop, or the program is leaving (then without any message).
    int Run(const std::string& trainingPath, const std::string& netPath, const std::string& testPath,
            const LearningParameters& parameters, int netIndex, int netCount);
    /// Measures the stored net `netName` on the stored pattern files (names inside `folder`, which ends
    /// in a separator; an empty pattern name is not measured and gives quality -1). 0, -1 or -2 as Run.
    int Evaluate(const std::string& folder, const std::string& trainingName, const std::string& netName,
                 const std::string& testName, int schema, int netIndex);

    float GetTrainingQuality() const { return trainingQuality_; }
    float GetTestQuality() const { return testQuality_; }

    /// The seed of the first weights; without one the run takes 0 in test mode, else the clock.
    void SetSeed(std::optional<std::uint32_t> seed) { seed_ = seed; }
    /// Group bounds of the target vector given by the caller (ascending, the first 0); they replace the
    /// groups of the net kind. Empty goes back to the kind's groups.
    void SetSegmentBounds(std::vector<int> bounds) { givenBounds_ = std::move(bounds); }
    /// Holds the learning values for the inner steps when they are run one by one (Run sets them).
    void SetParameters(const LearningParameters& parameters, int netIndex);
    /// Takes pattern sets directly (Run loads them from files); an empty test set means none.
    void SetPatternSets(PatternSet training, std::optional<PatternSet> test);

    // --- the inner steps, in the order Run takes them ------------------------------------------------

    /// The group bounds of the target vector: the caller's, or those the pattern encoder builds for this
    /// net kind, schema and mode; always cut to the training set's output width.
    void PrepareSegments();
    /// The encoder input layout the training patterns were written in.
    int PatternLayout() const;
    /// Builds the topology, runs the epochs and appends the qualities. 0, -3 stopped, or -2 when the
    /// net cannot be built (memory).
    int Train();
    void SelectActiveUnits();
    /// False when the network library refuses the layers (memory).
    bool BuildTopology();
    /// 0, or -3 when stopped.
    int RunEpochs();
    /// The share of patterns, in percent, whose every output group has its largest output where its
    /// largest target is; 0 for a set without patterns.
    float Quality(const PatternSet& set);

    int GetActiveInputCount() const { return activeInputs_; }
    int GetActiveOutputCount() const { return activeOutputs_; }
    int GetHiddenSize() const { return hiddenSize_; }

    /// H = the integer part of g × 2 × (percent / 100), g the square root of activeIn × activeOut as a
    /// float; 0 for a percentage of 0 or below.
    static int HiddenSize(int percent, int activeInputs, int activeOutputs);
    /// "Approximate remaining time: " with the hours and " h " (when not 0), the minutes and " min "
    /// (when not 0), and always the seconds and " s".
    static std::string RemainingTimeText(std::int64_t seconds);

private:
    /// Loads one pattern set; false (with the message unless the program is leaving) on failure.
    bool LoadPatterns(const std::string& path, PatternSet& set);
    /// The hidden size cut to what the network library can build for these active counts.
    int LimitHiddenSize(int hidden) const;
    void ShowMessage(int id, const std::string& path) const;
    void AppendProtocol(const std::string& text, bool showInProgress = false);
    /// One epoch of training; false when the program is leaving.
    bool TrainEpoch();
    void ReportEpoch(int epoch, std::int64_t started);

    TrainingSink& sink_;
    TrainingControl& control_;
    PatternSet training_;
    PatternSet test_;
    bool hasTest_ = false;
    LearningParameters parameters_;
    int netIndex_ = 0;
    std::optional<std::uint32_t> seed_;
    std::vector<int> givenBounds_;
    std::vector<int> bounds_;
    float trainingQuality_ = 0.0f;
    float testQuality_ = 0.0f;
    std::vector<char> activeInput_;
    std::vector<char> activeOutput_;
    int activeInputs_ = 0;
    int activeOutputs_ = 0;
    int hiddenSize_ = 0;
    std::vector<float> output_;
    std::vector<float> error_;
};
