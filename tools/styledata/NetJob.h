// One network of the data build trained as a job: its pattern sets, settings, seed and report.
#pragma once

#include "compose/training/Netztrainer.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

/// What one trained network reports back for the summary tables.
struct NetResult {
    std::string name;          ///< the network file's name
    int code = -1;             ///< Netztrainer::Run's result: 0 trained and saved
    float trainingQuality = 0; ///< percent of training patterns classified right
    float testQuality = -1;    ///< the same on the test patterns; -1 without a test set
    int patterns = 0;          ///< training patterns
    int testPatterns = 0;
    std::string topology; ///< "inputs - hidden - outputs" of the active units
    double seconds = 0;   ///< wall time of the job
};

/// How one network is trained: from pattern files (a style's analysis) or from pattern sets made in
/// memory (the variation models), with the trainer's own output groups or the caller's.
struct NetJob {
    std::string name;         ///< network file name, written into `folder`
    std::string folder;       ///< ends in a separator
    std::string trainingPath; ///< pattern file, or empty when `makePatterns` gives the sets
    std::string testPath;     ///< pattern file or empty
    /// Builds the training set and, when there is one, the test set in memory; run inside the job so
    /// that the sets live only while the network trains.
    std::function<bool(PatternSet& training, std::optional<PatternSet>& test)> makePatterns;
    LearningParameters parameters;
    int netIndex = 0;               ///< 0-7 for a style's nets; any for groups given by the caller
    std::vector<int> segmentBounds; ///< empty: the net kind's own groups
    std::uint32_t seed = 0;
};

/// Trains the network with the style training's trainer core (its protocol going to the job's
/// report), writes it into the job's folder and fills `result`. Returns the protocol text.
std::string TrainNet(const NetJob& job, NetResult& result);
