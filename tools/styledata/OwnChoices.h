// The harmonies a chorale style's own networks choose for the training melodies, kept as the second
// history its harmony networks are trained on.
#pragma once

#include "compose/training/StilTraining.h"
#include "engine/harmonie/Harmonie.h"
#include "tools/styledata/ChoraleCorpus.h"
#include "tools/styledata/ChoraleStyles.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

/// The harmonies "Score" wrote into each chorale's setting, by the chorale file's path, in time order.
using ChosenHarmonies = std::map<std::string, std::vector<Harmonie>>;

/// Sets each chorale's soprano with "Score" as the program does in test mode: the style's catalogue
/// entry (its composing options, the networks named by it in `netFolder`, which ends in a separator)
/// and the cadence rows of `cadences`; then reads the harmony symbols of the setting back. The
/// application's prepared style is forgotten before and after, so that the networks are read afresh.
/// False with the reason in `error` when the cadences cannot be read; a chorale that cannot be set is
/// left out (its patterns then get no second history).
bool ComposeOwnChoices(const std::vector<const CorpusChorale*>& chorales,
                       const ChoraleStyleSettings& settings, const std::string& netFolder,
                       const std::filesystem::path& cadences, ChosenHarmonies& chosen, std::string& error);

/// One setting per chorale, taken from `sets` in turn by the chorale's place in `chorales` (the first
/// chorale from the first set, the second from the second, ...); a chorale its set lacks takes the
/// first set that has it.
ChosenHarmonies TakeInTurn(const std::vector<ChosenHarmonies>& sets,
                           const std::vector<const CorpusChorale*>& chorales);

/// The second history of the analysis: for every record of a score's pattern context the chosen
/// harmony sounding at the record's time (the analysed one where the setting has none there).
HistorySource ChosenHistory(std::shared_ptr<const ChosenHarmonies> chosen);
