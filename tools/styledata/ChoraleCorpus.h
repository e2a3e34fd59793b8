// The chorale corpus read once and split by tune into the chorales the styles learn from and the
// chorales set aside for measuring.
#pragma once

#include "tools/chorales/ChoraleJson.h"

#include <filesystem>
#include <string>
#include <vector>

/// One chorale of the corpus: its number (from the file name "chorNNN.json"), its file and its notes.
struct CorpusChorale {
    int number = 0;
    std::filesystem::path file;
    ChoraleRecord record;
    /// The lowest chorale number of the chorale's tune group (see GroupByTune).
    int group = 0;
};

/// The part of the corpus a chorale belongs to.
enum class CorpusPart {
    kTraining,   ///< the styles are trained on it (and their settings chosen on its validation part)
    kValidation, ///< the part of the training chorales set aside while the settings are chosen
    kHeldOut,    ///< never trained on, never used to choose anything: the measuring set
};

/// How the corpus is cut. A tune group lies wholly on one side: the chorales of one tune (the same
/// title, or the same opening of the soprano) are settings of the same melody and would let a style
/// "recognise" a held-out melody it has heard in another setting.
struct CorpusSplitRule {
    /// The soprano's first this many pitch moves (semitone steps between its notes) identify a tune.
    static constexpr int kOpeningMoves = 12;
    /// A group is held out when its lowest chorale number modulo kModulus is kHeldOutRemainder.
    static constexpr int kModulus = 7;
    static constexpr int kHeldOutRemainder = 3;
    /// Of the other groups, those with this remainder form the validation part of the training split.
    static constexpr int kValidationRemainder = 5;
};

/// The part of a chorale whose tune group's lowest number is `group`.
CorpusPart PartOfGroup(int group);

/// Reads every "chorNNN.json" of `folder` in number order and fills each chorale's tune group. False
/// with the reason in `error` when a file cannot be read or the folder holds no chorale.
bool LoadCorpus(const std::filesystem::path& folder, std::vector<CorpusChorale>& chorales,
                std::string& error);

/// Sets every chorale's `group` to the lowest number of its tune group: chorales are joined when their
/// titles are equal or their sopranos open with the same kOpeningMoves pitch moves (transposition does
/// not matter), and joining is transitive.
void GroupByTune(std::vector<CorpusChorale>& chorales);

/// The chorales of the training split (the validation part included unless `withoutValidation`), or
/// of one part, in number order.
std::vector<const CorpusChorale*> TrainingChorales(const std::vector<CorpusChorale>& chorales,
                                                   bool withoutValidation);
std::vector<const CorpusChorale*> ChoralesOfPart(const std::vector<CorpusChorale>& chorales, CorpusPart part);
