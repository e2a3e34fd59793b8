// The five variation models of the data build: the material each row learns from, its class tree and
// the training jobs of its reference-tone, motif-sequence and tone networks.
#pragma once

#include "styles/VariationsstilEintrag.h"
#include "tools/styledata/ChoraleCorpus.h"
#include "tools/styledata/NetJob.h"
#include "tools/styledata/VariationMaterial.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

/// How the variation networks are trained and how large the class trees grow.
struct VariationBuildSettings {
    int epochs = 60;
    int hiddenPercent = 25;
    float weightDecay = 0.1f;
    /// The distinct motifs a class tree holds at most: the most frequent ones.
    int maxTreeMotifs = 2000;
};

/// The material one variation style learns from: the beat length, whether only chorales in triple
/// metre take part, and the beat filters whose beats are put together.
struct VariationRowMaterial {
    int beatSixteenths = 8;
    bool tripleMetreOnly = false;
    std::vector<MotifFilter> parts;
};

/// The material of each row of the variation style list, in row order.
std::vector<VariationRowMaterial> ShippedVariationMaterial();

/// What a variation model's jobs need while they run; kept alive by the caller until the jobs end.
struct VariationBuildState;

/// The material sets already prepared, by beat length and choice of chorales, so that rows of the same
/// material share one.
using VariationMaterialCache = std::map<std::pair<int, bool>, std::shared_ptr<VariationMaterialSet>>;

/// Prepares the material of variation style `row` (reusing the cache), writes and checks its class tree
/// in `outFolder` and appends one training job per network: the reference-tone network first, then per
/// class group its motif-sequence and tone networks. The held-out chorales `test` give each network's
/// test patterns. False with the reason in `error`; a summary of the tree goes to standard output.
bool AddVariationRowJobs(int row, const std::vector<const CorpusChorale*>& training,
                         const std::vector<const CorpusChorale*>& test,
                         const VariationBuildSettings& settings, const std::string& outFolder,
                         std::uint32_t seed, VariationMaterialCache& cache, std::vector<NetJob>& jobs,
                         std::vector<std::shared_ptr<VariationBuildState>>& keep, std::string& error);

/// AddVariationRowJobs for every row of the variation style list.
bool AddVariationJobs(const std::vector<const CorpusChorale*>& training,
                      const std::vector<const CorpusChorale*>& test, const VariationBuildSettings& settings,
                      const std::string& outFolder, std::uint32_t seed, std::vector<NetJob>& jobs,
                      std::vector<std::shared_ptr<VariationBuildState>>& keep, std::string& error);

/// The class tree of one row written from its training beats (exposed for the tests): the distinct
/// motifs whose first slot is struck, most frequent first, clustered and cut at the row's class counts.
bool WriteClassTree(const VariationMaterialSet& set, const std::vector<BeatRef>& beats,
                    const VariationsstilEintrag& entry, int maxMotifs, const std::string& path,
                    int& distinctCount, int& motifCount, std::string& error);
