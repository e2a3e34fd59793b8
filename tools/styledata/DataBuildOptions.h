// The command line of the data build.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

/// The seed the shipped networks were trained with.
inline constexpr std::uint32_t kShippedSeed = 1;

/// What the data build makes and where.
struct DataBuildOptions {
    std::filesystem::path corpus;      ///< the folder of the chorale JSON files
    std::filesystem::path out;         ///< the networks folder written into
    int jobs = 1;                      ///< networks trained at once
    std::uint32_t seed = kShippedSeed; ///< seed of every network's first weights
    bool styles = true;                ///< the chorale styles and the catalogue
    bool variations = true;            ///< the variation models
    /// Train on the training split without its validation part and test on the validation part, to
    /// choose settings; the held-out chorales stay untouched either way.
    bool validate = false;
    /// Rounds in which the harmony networks of the chorale styles are trained again on their patterns
    /// twice over, the second time after the harmonies "Score" chose with the networks of the round
    /// before (0: trained once, on Bach's harmonies alone).
    int ownChoiceRounds = 0;
    /// The round to start with, leaving out the first training: the networks already in `out` are taken
    /// as those of the round before, so that a further round costs one round and not the whole build
    /// (the same seed gives the same bytes as the whole build). 0: the whole build.
    int fromRound = 0;
    /// Further networks folders (another seed's, an earlier round's) whose "Score" settings are taken in
    /// those rounds as well: the training chorales take their second history from the out folder's
    /// networks and these in turn, so that the networks learn after the choices of several.
    std::vector<std::filesystem::path> choicesFrom;
    /// The cadence rows "Score" uses in those rounds.
    std::filesystem::path cadences;
    /// Settings tried while validating; none: the shipped ones.
    std::optional<int> styleEpochs;
    std::optional<int> styleHidden;
    std::optional<float> styleDecay;
    std::optional<int> variationEpochs;
    std::optional<int> variationHidden;
    std::optional<float> variationDecay;
};

/// Reads the options; false with a message in `error` for an unknown or malformed option.
bool ReadDataBuildOptions(int argc, const char* const* argv, DataBuildOptions& options, std::string& error);

/// The usage text.
const char* DataBuildUsage();
