// The chorale styles of the data build: their settings, the analysis of the training chorales into
// pattern files and the training of their eight networks.
#pragma once

#include "compose/training/StilTraining.h"
#include "styles/StilEintrag.h"
#include "tools/styledata/ChoraleCorpus.h"
#include "tools/styledata/NetJob.h"

#include <cstdint>
#include <string>
#include <vector>

/// The settings one chorale style is made with. Both styles analyse with the baroque chord schema, a
/// quarter-note harmonic rhythm and the soprano as melody voice; they differ in the networks' hidden
/// layer.
struct ChoraleStyleSettings {
    std::string name;
    int choice = 0;        ///< composing default: 0 best harmony, 1 weighted random choice
    int cadence = 1;       ///< composing default: 0 cadences anywhere, 1 at fermatas, 2 none
    int epochs = 100;      ///< training epochs of every network
    int hiddenPercent = 0; ///< hidden-layer size in percent (0: no hidden layer)
    float weightDecay = 0.1f;
};

/// The shipped "Bach I" and "Bach II" settings.
std::vector<ChoraleStyleSettings> ShippedChoraleStyles();

/// The chord schema both chorale styles use (baroque).
inline constexpr int kChoraleSchema = 0;

/// The catalogue entry of a style as it ships: its name, composing defaults, chord schema and the
/// default names of its eight networks; no scores and no pattern files.
StilEintrag ShippedChoraleEntry(const ChoraleStyleSettings& settings);

/// Analyses the chorales into the style's 16 pattern files inside `patternFolder` (ends in a
/// separator) with the style analysis (the soprano as melody voice, harmonies recognised in Bach's four
/// voices, every pattern accepted): `training` into the training files, `test` into the test files.
/// Fills `analysed` (the shipped entry with its pattern names and counts) and appends the analysis
/// protocol to `report`. With `history`, every harmony pattern of a training chorale comes twice, the
/// second time after that history's harmonies. False when no training chorale gave patterns.
bool AnalyseChoraleStyle(const ChoraleStyleSettings& settings,
                         const std::vector<const CorpusChorale*>& training,
                         const std::vector<const CorpusChorale*>& test, const std::string& patternFolder,
                         StilEintrag& analysed, std::string& report, HistorySource history = {});

/// One training job per network of `analysed` (each mode that has harmony-function training patterns):
/// its pattern files, the style's learning values, the net index and the seed; the nets are written to
/// `netFolder` under the entry's network names.
std::vector<NetJob> ChoraleNetJobs(const StilEintrag& analysed, const ChoraleStyleSettings& settings,
                                   const std::string& patternFolder, const std::string& netFolder,
                                   std::uint32_t seed);
