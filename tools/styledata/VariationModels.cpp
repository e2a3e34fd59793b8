// The five variation models of the data build: the material each row learns from, its class tree and
// the training jobs of its reference-tone, motif-sequence and tone networks.
#include "tools/styledata/VariationModels.h"

#include "engine/motifs/MotivTree.h"
#include "engine/motifs/MotivTreeNodeListe.h"
#include "platform/WholeFile.h"
#include "styles/Variationsstilliste.h"
#include "tools/styledata/ClassTreeFile.h"
#include "tools/styledata/MotifClustering.h"
#include "tools/styledata/VariationPatterns.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <mutex>

namespace {

// Builds, for each variation style, a tree of motif classes and the training jobs of the networks
// that use it. AddVariationRowJobs works in a fixed order: prepare or reuse the material, select
// the beats, write the class tree, load that same file back and only then append the jobs. The
// jobs build their patterns later, from a shared VariationBuildState that they and the caller keep
// alive. Classifying the motifs is put off until a job asks for it, and jobs of the same class
// group share the result.
constexpr int kHalfNote = 8;
constexpr int kDottedQuarter = 6;
/// The output groups of a note network: direction, leap, step, held.
const std::vector<int> kNoteGroups = {0, 3, 4, 11, 12};

/// The classes of one class group of one row, worked out once by whichever job needs them first.
struct GroupClasses {
    std::once_flag once;
    std::array<BeatClasses, 2> lists; ///< training, test
};

} // namespace

// AddVariationRowJobs fills all of this before the jobs are made, except classes, which is filled
// on first use. The once flags can be neither copied nor moved, so the state is passed around by
// shared pointer.
struct VariationBuildState {
    std::shared_ptr<VariationMaterialSet> set; ///< shared with the other rows of the same material
    VariationsstilEintrag entry;
    std::array<std::vector<BeatRef>, 2> beats; ///< training, test
    std::array<MotivTree, 2> trees;            ///< read in major and in minor
    std::array<std::array<MotivTreeNodeListe, 2>, VariationsstilEintrag::kMaxLevels> groups;
    std::array<GroupClasses, VariationsstilEintrag::kMaxLevels> classes;

    /// The classes of group g over every beat, as the generator classifies a motif before: the first of
    /// the highest class probabilities.
    const std::array<BeatClasses, 2>& Classes(int g);
};

namespace {

// The separators keep neighbouring numbers apart: in major, a single note of degree 5, octave 1,
// no alteration and not held gives "05,1,0,0;". The mode is part of the key because major and
// minor have their own trees, which can give different classes.
std::string MotifKey(const Motiv& motif, int minor) {
    std::string key(1, static_cast<char>('0' + minor));
    for (int l = 0; l < motif.GetLength(); ++l) {
        const Note& n = motif.GetNote(l);
        key += std::to_string(n.degree) + ',' + std::to_string(n.octave) + ',' +
               std::to_string(n.alteration) + ',' + std::to_string(n.held) + ';';
    }
    return key;
}

int BestClass(const MotivTreeNodeListe& classes, const MotivTree& tree, const Motiv& motif) {
    return classes.MostProbableClass(motif, tree.GetMotive());
}

// The result is indexed by chorale, voice and beat, in step with the motifs, and also covers beats
// that SelectBeats leaves out. The entries in known are valid for one group only, since the key
// does not name the group.
BeatClasses ClassifyList(const std::vector<VariationChorale>& chorales, VariationBuildState& state, int g,
                         std::map<std::string, int>& known) {
    BeatClasses result(chorales.size());
    for (std::size_t c = 0; c < chorales.size(); ++c) {
        const int minor = chorales[c].context->tonleiter.minor != 0 ? 1 : 0;
        const MotivTreeNodeListe& classes =
            state.groups[static_cast<std::size_t>(g)][static_cast<std::size_t>(minor)];
        for (std::size_t v = 0; v < chorales[c].motifs.size(); ++v) {
            for (const Motiv& motif : chorales[c].motifs[v]) {
                const std::string key = MotifKey(motif, minor);
                auto found = known.find(key);
                if (found == known.end()) {
                    found = known
                                .emplace(key, BestClass(classes, state.trees[static_cast<std::size_t>(minor)],
                                                        motif))
                                .first;
                }
                result[c][v].push_back(found->second);
            }
        }
    }
    return result;
}

} // namespace

const std::array<BeatClasses, 2>& VariationBuildState::Classes(int g) {
    GroupClasses& group = classes[static_cast<std::size_t>(g)];
    // A second job asking for the same group waits here until the lists are full, while other
    // groups have their own flag and can be worked out at the same time. If the work throws, the
    // flag stays unset and the next call tries again.
    std::call_once(group.once, [&] {
        std::map<std::string, int> known;
        group.lists[0] = ClassifyList(set->training, *this, g, known);
        group.lists[1] = ClassifyList(set->test, *this, g, known);
    });
    return group.lists;
}

// The order must match the variation style list, which is indexed with the same row number. Rows
// 0, 2, 3 and 4 use the same beat length and metre choice and so share one material set; row 1
// needs its own.
std::vector<VariationRowMaterial> ShippedVariationMaterial() {
    return {
        {kHalfNote, false, {MotifFilter::kAll}},
        {kDottedQuarter, true, {MotifFilter::kAll}},
        {kHalfNote, false, {MotifFilter::kChordTones}},
        {kHalfNote, false, {MotifFilter::kSteps}},
        {kHalfNote, false, {MotifFilter::kAll, MotifFilter::kChordTones, MotifFilter::kSteps}},
    };
}

// The beats must index into set.training. distinctCount is taken before the cap and motifCount
// after it: 3500 distinct motifs with a cap of 2000 report 3500 and 2000.
bool WriteClassTree(const VariationMaterialSet& set, const std::vector<BeatRef>& beats,
                    const VariationsstilEintrag& entry, int maxMotifs, const std::string& path,
                    int& distinctCount, int& motifCount, std::string& error) {
    std::map<std::string, int> counts;
    for (const BeatRef& beat : beats) {
        const VariationChorale& chorale = set.training[static_cast<std::size_t>(beat.chorale)];
        const Motiv& motif =
            chorale.motifs[static_cast<std::size_t>(beat.voice)][static_cast<std::size_t>(beat.beat)];
        // A held first slot cannot be written as a tree motif: "." there reads as no note at all.
        if (motif.GetNote(0).held == 0) {
            ++counts[MotifTokens(motif, chorale.context->tonleiter)];
        }
    }
    std::vector<std::pair<std::string, int>> distinct(counts.begin(), counts.end());
    // The map delivers the motifs in text order and the stable sort keeps that order among equal
    // counts, so the choice at the cap does not vary between runs.
    std::stable_sort(distinct.begin(), distinct.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    distinctCount = static_cast<int>(distinct.size());
    if (static_cast<int>(distinct.size()) > maxMotifs) {
        distinct.resize(static_cast<std::size_t>(maxMotifs));
    }
    std::vector<std::string> tokens;
    std::vector<Motiv> motifs;
    for (const auto& [text, count] : distinct) {
        tokens.push_back(text);
        // The motif is read back from its text, so clustering sees the key-independent form that
        // goes into the file. tokens and motifs must stay parallel, as the tree is built from one
        // and written with the other.
        Motiv motif(entry.motifLength);
        std::string line = text;
        motif.ReadText(line, 0);
        motifs.push_back(std::move(motif));
    }
    motifCount = static_cast<int>(motifs.size());
    const Dendrogram tree = AverageLinkage(motifs);
    std::vector<int> classCounts;
    for (int g = 0; g < entry.levelCount; ++g) {
        classCounts.push_back(entry.classCounts[static_cast<std::size_t>(g)]);
    }
    std::string text;
    if (!ClassTreeText(tree, tokens, classCounts, text, error)) {
        error = entry.classTreeFile + ": " + error;
        return false;
    }
    if (!platform::WriteFileAtomically(path, text, &error)) {
        return false;
    }
    return CheckClassTreeFile(path, classCounts, entry.motifLength, error);
}

namespace {

// Parts are joined without removing duplicates. In the last row, a beat that repeats one chord
// tone passes all three filters, so it is listed three times and counts three times in
// WriteClassTree.
std::vector<BeatRef> BeatsOfParts(const std::vector<VariationChorale>& chorales,
                                  const VariationMaterialSet& set, const VariationRowMaterial& material) {
    std::vector<BeatRef> beats;
    for (const MotifFilter filter : material.parts) {
        const std::vector<BeatRef> part = SelectBeats(chorales, set, filter);
        beats.insert(beats.end(), part.begin(), part.end());
    }
    return beats;
}

bool LoadTrees(VariationBuildState& state, const std::string& path, std::string& error) {
    for (int minor = 0; minor < 2; ++minor) {
        MotivTree& tree = state.trees[static_cast<std::size_t>(minor)];
        // The tokens are semitones, and the scale degree of a semitone depends on the mode: 3
        // above the tonic is the plain third degree in minor but not in major. The file is
        // therefore read once for each.
        const MotivTree::ReadResult read = tree.ReadFile(path, state.entry.motifLength, minor);
        if (!read.Ok()) {
            error = path + ": " + read.message;
            return false;
        }
        for (int g = 0; g < state.entry.levelCount; ++g) {
            int count = state.entry.levels[static_cast<std::size_t>(g)];
            state.groups[static_cast<std::size_t>(g)][static_cast<std::size_t>(minor)].SelectLevel(tree,
                                                                                                   count);
        }
    }
    return true;
}

/// A job's pattern sets from a builder that fills a collector from a list of chorales and beats.
template <typename Build>
std::function<bool(PatternSet&, std::optional<PatternSet>&)>
MakePatterns(std::shared_ptr<VariationBuildState> state, Build build) {
    // The copied pointer keeps the state alive as long as the job's function exists. No patterns
    // are built until that function is called.
    return [state, build](PatternSet& training, std::optional<PatternSet>& test) {
        PatternCollector trainingPatterns;
        build(*state, 0, trainingPatterns);
        PatternCollector testPatterns;
        build(*state, 1, testPatterns);
        if (!trainingPatterns.Load(training)) {
            return false;
        }
        PatternSet testSet;
        // Test patterns that cannot be loaded only leave test as it was, whereas the same failure
        // in training makes the function return false.
        if (testPatterns.Load(testSet)) {
            test = std::move(testSet);
        }
        return true;
    };
}

// List 0 is training and 1 is test, the numbering also used for beats and for the lists from
// Classes.
const std::vector<VariationChorale>& ChoralesOf(const VariationBuildState& state, int list) {
    return list == 0 ? state.set->training : state.set->test;
}

void AddRowJobs(const std::shared_ptr<VariationBuildState>& state, const VariationBuildSettings& settings,
                const std::string& outFolder, std::uint32_t seed, std::vector<NetJob>& jobs) {
    const auto makeJob = [&](const std::string& name, std::vector<int> groups) {
        NetJob job;
        job.name = name;
        job.folder = outFolder;
        job.parameters.epochs = settings.epochs;
        job.parameters.hiddenPercent = settings.hiddenPercent;
        job.parameters.weightDecay = settings.weightDecay;
        // The bounds give where each output group starts, with the total at the end: {0, 3, 4, 11,
        // 12} makes groups of 3, 1, 7 and 1 outputs, and {0, classCount} a single group of all
        // classes.
        job.segmentBounds = std::move(groups);
        job.seed = seed;
        return job;
    };
    NetJob reftone = makeJob(state->entry.reftoneNet, kNoteGroups);
    reftone.makePatterns = MakePatterns(state, [](VariationBuildState& s, int list, PatternCollector& out) {
        AddReftonePatterns(*s.set, ChoralesOf(s, list), s.beats[static_cast<std::size_t>(list)], out);
    });
    jobs.push_back(std::move(reftone));
    for (int g = 0; g < state->entry.levelCount; ++g) {
        const int classCount = state->entry.classCounts[static_cast<std::size_t>(g)];
        NetJob sequence = makeJob(state->entry.motivseqNets[static_cast<std::size_t>(g)], {0, classCount});
        // g and classCount are captured by value because the function can run after this loop has
        // ended.
        sequence.makePatterns =
            MakePatterns(state, [g, classCount](VariationBuildState& s, int list, PatternCollector& out) {
                AddMotivseqPatterns(*s.set, ChoralesOf(s, list), s.beats[static_cast<std::size_t>(list)],
                                    s.Classes(g)[static_cast<std::size_t>(list)], classCount, out);
            });
        jobs.push_back(std::move(sequence));
        NetJob tone = makeJob(state->entry.toneNets[static_cast<std::size_t>(g)], kNoteGroups);
        // Uses the same class lists as this group's sequence network; whichever job asks first has
        // them worked out. With two groups the jobs come out as reference tone, sequence 0, tone
        // 0, sequence 1, tone 1.
        tone.makePatterns =
            MakePatterns(state, [g, classCount](VariationBuildState& s, int list, PatternCollector& out) {
                AddTonePatterns(*s.set, ChoralesOf(s, list), s.beats[static_cast<std::size_t>(list)],
                                s.Classes(g)[static_cast<std::size_t>(list)], classCount, out);
            });
        jobs.push_back(std::move(tone));
    }
}

} // namespace

bool AddVariationRowJobs(int row, const std::vector<const CorpusChorale*>& training,
                         const std::vector<const CorpusChorale*>& test,
                         const VariationBuildSettings& settings, const std::string& outFolder,
                         std::uint32_t seed, VariationMaterialCache& cache, std::vector<NetJob>& jobs,
                         std::vector<std::shared_ptr<VariationBuildState>>& keep, std::string& error) {
    const Variationsstilliste& styles = GetVariationsstilliste();
    const std::vector<VariationRowMaterial> rows = ShippedVariationMaterial();
    // The row indexes two lists, so it has to lie inside both. The message counts from 1: row 0 is
    // reported as style 1.
    if (row < 0 || row >= styles.GetCount() || row >= static_cast<int>(rows.size())) {
        error = "no variation style " + std::to_string(row + 1);
        return false;
    }
    const VariationRowMaterial& material = rows[static_cast<std::size_t>(row)];
    auto state = std::make_shared<VariationBuildState>();
    state->entry = styles.ElementAt(row);
    // The lookup creates an empty entry for a new key, and set refers to that entry, so filling it
    // below also fills the cache.
    std::shared_ptr<VariationMaterialSet>& set = cache[{material.beatSixteenths, material.tripleMetreOnly}];
    if (!set) {
        set = std::make_shared<VariationMaterialSet>();
        set->beatSixteenths = material.beatSixteenths;
        set->motifLength = state->entry.motifLength;
        set->tripleMetreOnly = material.tripleMetreOnly;
        if (!PrepareVariationMaterial(training, test, *set, error)) {
            return false;
        }
    }
    // The cache key leaves out the motif length. A reused set was cut to the length of the row
    // that made it, so a row with another length has to be turned away.
    if (set->motifLength != state->entry.motifLength) {
        error = state->entry.name + ": motif length differs from its material's";
        return false;
    }
    state->set = set;
    state->beats[0] = BeatsOfParts(set->training, *set, material);
    state->beats[1] = BeatsOfParts(set->test, *set, material);
    // Folder and file name are joined as they are, so outFolder must end in a separator.
    const std::string path = outFolder + state->entry.classTreeFile;
    int distinctCount = 0;
    int motifCount = 0;
    if (!WriteClassTree(*set, state->beats[0], state->entry, settings.maxTreeMotifs, path, distinctCount,
                        motifCount, error) ||
        !LoadTrees(*state, path, error)) {
        return false;
    }
    std::printf("Variation style \"%s\": beats of %d sixteenths in %d slots, %zu training chorales, %zu "
                "training beats, %zu held-out beats; %d of %d distinct motifs in %s\n",
                state->entry.name.c_str(), set->beatSixteenths, set->motifLength, set->training.size(),
                state->beats[0].size(), state->beats[1].size(), motifCount, distinctCount,
                state->entry.classTreeFile.c_str());
    // Jobs are added only after the tree has been written and loaded, so a row that fails adds
    // none.
    AddRowJobs(state, settings, outFolder, seed, jobs);
    keep.push_back(state);
    return true;
}

bool AddVariationJobs(const std::vector<const CorpusChorale*>& training,
                      const std::vector<const CorpusChorale*>& test, const VariationBuildSettings& settings,
                      const std::string& outFolder, std::uint32_t seed, std::vector<NetJob>& jobs,
                      std::vector<std::shared_ptr<VariationBuildState>>& keep, std::string& error) {
    // The cache can end with this function because each state holds its own pointer to its set.
    VariationMaterialCache cache;
    for (int row = 0; row < static_cast<int>(ShippedVariationMaterial().size()); ++row) {
        if (!AddVariationRowJobs(row, training, test, settings, outFolder, seed, cache, jobs, keep, error)) {
            return false;
        }
    }
    return true;
}
