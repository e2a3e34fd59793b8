// The data build's own pieces: the tune groups of the corpus split, the beats the variation models learn
// from, the average-linkage clustering and its cuts, the class-tree file as the variation generator reads
// it, the job runner's order, the chorale host and the command line.
#include "document/ScoreLayouter.h"
#include "engine/motifs/MotivTree.h"
#include "engine/motifs/MotivTreeNodeListe.h"
#include "model/app/CVarnelApp.h"
#include "tests/platform/TestEnvironment.h"
#include "tools/styledata/ChoraleCorpus.h"
#include "tools/styledata/ChoraleScoreHost.h"
#include "tools/styledata/ClassTreeFile.h"
#include "tools/styledata/DataBuildOptions.h"
#include "tools/styledata/JobRunner.h"
#include "tools/styledata/MotifClustering.h"
#include "tools/styledata/OwnChoices.h"
#include "tools/styledata/VariationMaterial.h"
#include "view/layout/DrawScore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

namespace {

namespace fs = std::filesystem;

// ---- Tune groups ------------------------------------------------------------------------------------

/// A chorale whose soprano plays `keys` in quarters, titled `title`.
CorpusChorale Chorale(int number, const std::string& title, const std::vector<int>& keys) {
    // Only the number, the title and the soprano are filled, and `group` is left for GroupByTune
    // to set. The notes follow each other without gaps, 12 time units apiece, so three keys start
    // at 0, 12 and 24.
    CorpusChorale chorale;
    chorale.number = number;
    chorale.record.title = title;
    int t = 0;
    for (const int key : keys) {
        chorale.record.voices[0].push_back({t, 12, key, false});
        t += 12;
    }
    return chorale;
}

// Turns a start key and its moves in semitones into keys, one more than there are moves: 60 with
// {3, -3, 3} gives 60, 63, 60, 63. Two calls with the same moves and different starts therefore
// make one melody in two transpositions.
std::vector<int> Opening(int start, const std::vector<int>& moves) {
    std::vector<int> keys = {start};
    for (const int move : moves) {
        keys.push_back(keys.back() + move);
    }
    return keys;
}

TEST(CorpusSplit, GroupsChoralesOfOneTuneByTitleOrOpeningTransitively) {
    const std::vector<int> tune = {2, 2, 1, -1, -2, -2, 4, 3, -5, 2, 0, 1, 7};
    const std::vector<int> other = {1, 1, 1, 1, -4, 2, 2, -1, -1, 0, 5, -2};
    // The first four are linked only as a chain: 10 and 11 share the moves of `tune`, 11 and 12
    // share a title, 12 and 13 share the moves of `other`. Chorales 10 and 13 have neither title
    // nor opening in common, so a grouping that compared just direct pairs would miss that they
    // belong together.
    std::vector<CorpusChorale> chorales = {
        Chorale(10, "Ein feste Burg", Opening(60, tune)),
        Chorale(11, "Another text", Opening(65, tune)),            // same opening a fourth higher
        Chorale(12, "Another text", Opening(50, other)),           // same title as 11, so joins 10 too
        Chorale(13, "Lone tune", Opening(60, other)),              // opening of 12: joins the group as well
        Chorale(14, "Different", Opening(60, {3, -3, 3})),         // nothing in common
        Chorale(15, "Also different", Opening(60, {3, -3, 3, 1})), // only the first three moves agree
    };
    GroupByTune(chorales);
    // A group is named by the lowest chorale number in it, hence 10 for the whole chain. Chorale
    // 14 ends after three moves, and agreeing with 15 as far as it goes must not be enough to join
    // them, so both stay alone.
    const std::vector<int> expected = {10, 10, 10, 10, 14, 15};
    for (std::size_t i = 0; i < chorales.size(); ++i) {
        EXPECT_EQ(chorales[i].group, expected[i]) << chorales[i].number;
    }
}

// Pins the split to fixed numbers, because a change here would move tunes between training and
// held-out data. Divided by 7, the held-out groups 3, 10 and 346 leave 3, the validation groups 5
// and 12 leave 5, and the training groups 1 and 7 leave 1 and 0.
TEST(CorpusSplit, PartFollowsTheGroupsLowestNumber) {
    const struct {
        int group;
        CorpusPart part;
    } cases[] = {
        {3, CorpusPart::kHeldOut},     {10, CorpusPart::kHeldOut}, {5, CorpusPart::kValidation},
        {12, CorpusPart::kValidation}, {1, CorpusPart::kTraining}, {7, CorpusPart::kTraining},
        {346, CorpusPart::kHeldOut},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PartOfGroup(c.group), c.part) << c.group;
    }
}

TEST(CorpusSplit, TheCorpusHoldsOutBothModesAndNoTuneOnBothSides) {
    std::vector<CorpusChorale> chorales;
    std::string error;
    ASSERT_TRUE(LoadCorpus(fs::path(VARNEL_CORPUS_DIR) / "chorales", chorales, error)) << error;
    const std::vector<const CorpusChorale*> heldOut = ChoralesOfPart(chorales, CorpusPart::kHeldOut);
    std::set<std::string> heldTitles;
    // A set of flags reaches size 2 only when both a major and a minor chorale were held out.
    std::set<bool> modes;
    for (const CorpusChorale* chorale : heldOut) {
        heldTitles.insert(chorale->record.title);
        modes.insert(chorale->record.minor);
    }
    EXPECT_EQ(modes.size(), 2u);
    // The split works by whole tune groups, so the share cannot be set exactly; the test accepts a
    // band between a tenth and a fifth of the corpus.
    const double share = static_cast<double>(heldOut.size()) / static_cast<double>(chorales.size());
    EXPECT_GT(share, 0.10);
    EXPECT_LT(share, 0.20);
    // Compares by title, one of the two things that bind a tune group. A training chorale with a
    // held-out title would mean that a group had been torn apart.
    for (const CorpusChorale* chorale : TrainingChorales(chorales, false)) {
        EXPECT_EQ(heldTitles.count(chorale->record.title), 0u) << chorale->number;
    }
}

// ---- Variation material ------------------------------------------------------------------------------

/// The semitones of a motif's struck slots, from its tokens ("." for a held slot is skipped).
std::vector<int> StruckSemitones(const std::string& tokens) {
    // Dropping the held slots makes neighbours in the result successive struck notes: "0 . 4 ."
    // gives 0 and 4. Any token other than "." has to start with a number, since std::stoi throws
    // otherwise.
    std::vector<int> semitones;
    std::istringstream in(tokens);
    std::string token;
    while (in >> token) {
        if (token != ".") {
            semitones.push_back(std::stoi(token));
        }
    }
    return semitones;
}

// Gives each test a program object whose folders lie in a temporary folder, a layouter that needs
// no window, and the whole corpus. Tests pick chorales with Numbers() and pass them on to
// PrepareVariationMaterial.
class VariationMaterialTest : public ::testing::Test {
protected:
    void SetUp() override {
        app_.SetUserFolder(temp_.Path().string());
        app_.SetProgramDataFolder(temp_.Path().string());
        app_.SetBatchMode(true);
        app_.SetTestMode(true);
        std::string error;
        // A fatal failure in SetUp keeps googletest from running the test body, so the tests can
        // rely on a loaded corpus.
        ASSERT_TRUE(LoadCorpus(fs::path(VARNEL_CORPUS_DIR) / "chorales", corpus_, error)) << error;
    }

    /// The corpus chorales of the given numbers.
    std::vector<const CorpusChorale*> Numbers(const std::set<int>& numbers) const {
        // The pointers lead into `corpus_` and hold only as long as that vector is not changed.
        // The result has the order of the corpus, and a number the corpus lacks is skipped without
        // a word, so callers check the size of what they get.
        std::vector<const CorpusChorale*> chosen;
        for (const CorpusChorale& chorale : corpus_) {
            if (numbers.count(chorale.number) != 0) {
                chosen.push_back(&chorale);
            }
        }
        return chosen;
    }

    // Order matters here: members are destroyed from last to first, so the temporary folder
    // outlives the program object that was pointed at it, and `layouter_` outlives `layout_`,
    // which is built from its address.
    testenv::ScopedTempFolder temp_;
    CVarnelApp app_;
    WindowlessScoreLayouter layouter_;
    ScopedScoreLayouter layout_{&layouter_};
    std::vector<CorpusChorale> corpus_;
};

TEST_F(VariationMaterialTest, ChordToneAndStepBeatsAreTrueSubsetsOfTheBeatsThatVary) {
    VariationMaterialSet set;
    std::string error;
    ASSERT_TRUE(PrepareVariationMaterial(Numbers({1, 2}), {}, set, error)) << error;
    ASSERT_EQ(set.training.size(), 2u);
    // Reduces beats to (chorale, voice, beat) triples in a set, so that selections can be compared
    // whatever order SelectBeats returns them in.
    const auto keys = [](const std::vector<BeatRef>& beats) {
        std::set<std::tuple<int, int, int>> found;
        for (const BeatRef& b : beats) {
            found.insert({b.chorale, b.voice, b.beat});
        }
        return found;
    };
    const std::set<std::tuple<int, int, int>> all = keys(SelectBeats(set.training, set, MotifFilter::kAll));
    // The lower bound below is a tenth of this size; with more than 100 beats it asks for at least
    // 11 chosen ones, so a filter that lets a few stray beats through does not pass.
    ASSERT_GT(all.size(), 100u);
    for (const MotifFilter filter : {MotifFilter::kChordTones, MotifFilter::kSteps}) {
        const std::vector<BeatRef> beats = SelectBeats(set.training, set, filter);
        const std::set<std::tuple<int, int, int>> chosen = keys(beats);
        // Bach's voices hold both plain chord-tone beats and passing motion: neither filter keeps all or
        // none.
        EXPECT_GT(chosen.size(), all.size() / 10) << static_cast<int>(filter);
        // Fewer beats than `all`, together with the membership check that follows, is what makes
        // the selection a true subset.
        EXPECT_LT(chosen.size(), all.size()) << static_cast<int>(filter);
        for (const auto& key : chosen) {
            EXPECT_EQ(all.count(key), 1u) << static_cast<int>(filter);
        }
        if (filter != MotifFilter::kSteps) {
            continue;
        }
        // For the step filter the content is checked too: each chosen beat is looked up again by
        // chorale, voice and beat, and its motif is written out as tokens in the scale of that
        // chorale's context.
        for (const BeatRef& b : beats) {
            const VariationChorale& chorale = set.training[static_cast<std::size_t>(b.chorale)];
            const std::string tokens = MotifTokens(
                chorale.motifs[static_cast<std::size_t>(b.voice)][static_cast<std::size_t>(b.beat)],
                chorale.context->tonleiter);
            const std::vector<int> semitones = StruckSemitones(tokens);
            // Starting at 1 leaves motifs with one struck note, or none, without a comparison. A
            // difference of up to 2 admits repeated notes, semitones and whole tones: "0 2 . 4"
            // passes, while "0 . 4 ." would fail with its leap of 4.
            for (std::size_t i = 1; i < semitones.size(); ++i) {
                EXPECT_LE(std::abs(semitones[i] - semitones[i - 1]), 2) << tokens;
            }
        }
    }
}

TEST_F(VariationMaterialTest, TheTripleMetreSetKeepsOnlyChoralesInThree) {
    // The first forty numbers are taken without regard to metre, so the preparation has to do the
    // sorting out itself.
    std::set<int> numbers;
    for (const CorpusChorale& chorale : corpus_) {
        if (chorale.number <= 40) {
            numbers.insert(chorale.number);
        }
    }
    VariationMaterialSet set;
    // These fields are settings that PrepareVariationMaterial reads from the set it fills, so they
    // must be in place before the call.
    set.beatSixteenths = 6;
    set.motifLength = 3;
    set.tripleMetreOnly = true;
    std::string error;
    ASSERT_TRUE(PrepareVariationMaterial(Numbers(numbers), {}, set, error)) << error;
    // Something must be left and something must be gone: an empty set would let the loops below
    // pass without checking anything, and a full one would show no filtering.
    ASSERT_FALSE(set.training.empty());
    EXPECT_LT(set.training.size(), numbers.size());
    for (const VariationChorale& chorale : set.training) {
        EXPECT_EQ(chorale.chorale->record.metreNumerator, 3) << chorale.chorale->number;
        for (const std::vector<Motiv>& voice : chorale.motifs) {
            for (const Motiv& motif : voice) {
                EXPECT_EQ(motif.GetLength(), 3);
            }
        }
    }
}

// ---- Clustering -------------------------------------------------------------------------------------

std::vector<Motiv> RandomMotifs(int count, unsigned seed) {
    // The fixed seed makes a run repeatable, but the standard leaves the algorithm of
    // uniform_int_distribution to the library. Tests should therefore build on properties of the
    // motifs, not on particular values.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> semitone(-5, 14);
    std::uniform_int_distribution<int> held(0, 3);
    std::vector<Motiv> motifs;
    for (int i = 0; i < count; ++i) {
        std::string line;
        for (int l = 0; l < 4; ++l) {
            // The first slot is struck in any case, since a motif cannot begin by holding a note;
            // the short circuit then draws nothing from `held`. Later slots are held when the draw
            // from 0 to 3 is 0, one time in four. A line may read "3 . -2 7 ".
            line += l > 0 && held(random) == 0 ? ". " : std::to_string(semitone(random)) + " ";
        }
        Motiv motif(4);
        motif.ReadText(line, 0);
        motifs.push_back(motif);
    }
    return motifs;
}

/// The leaves below a node.
std::vector<int> Leaves(const Dendrogram& tree, int node) {
    // Node numbers below `leafCount` are the motifs themselves, and number `leafCount` + i stands
    // for inner[i]. With 40 leaves, node 42 is inner[2].
    if (tree.IsLeaf(node)) {
        return {node};
    }
    const Dendrogram::Inner& inner = tree.inner[static_cast<std::size_t>(node - tree.leafCount)];
    std::vector<int> leaves = Leaves(tree, inner.left);
    const std::vector<int> right = Leaves(tree, inner.right);
    leaves.insert(leaves.end(), right.begin(), right.end());
    return leaves;
}

TEST(MotifClustering, EveryMergeJoinsTheTwoClustersOfLeastMeanDistance) {
    const std::vector<Motiv> motifs = RandomMotifs(40, 7);
    const Dendrogram tree = AverageLinkage(motifs);
    // Each merge replaces two clusters by one, so going from n motifs to a single cluster takes n
    // - 1 merges.
    ASSERT_EQ(tree.inner.size(), motifs.size() - 1);
    // Replays the merges by rising level against the brute-force mean distances of the clusters alive.
    std::vector<std::vector<int>> alive;
    // Runs parallel to `alive`: nodeOf[i] is the tree's node number for the cluster alive[i].
    // Whatever is erased from one must be erased from the other at the same index.
    std::vector<int> nodeOf;
    for (int i = 0; i < tree.leafCount; ++i) {
        alive.push_back({i});
        nodeOf.push_back(i);
    }
    // Averages over all pairs with one motif from each cluster. For {0, 1} and {2} that is half
    // the sum of the distances 0 to 2 and 1 to 2.
    const auto mean = [&](const std::vector<int>& a, const std::vector<int>& b) {
        double sum = 0.0;
        for (const int x : a) {
            for (const int y : b) {
                // The distance is not symmetric; the clustering measures from the lower motif number.
                const std::size_t low = static_cast<std::size_t>(std::min(x, y));
                const std::size_t high = static_cast<std::size_t>(std::max(x, y));
                sum += motifs[low].Distance(motifs[high]);
            }
        }
        return sum / static_cast<double>(a.size() * b.size());
    };
    // Lies below zero so that a first merge at distance 0 still counts as a rise.
    float previous = -1.0f;
    for (std::size_t m = 0; m < tree.inner.size(); ++m) {
        const Dendrogram::Inner& merge = tree.inner[m];
        EXPECT_GT(merge.level, previous) << "levels rise strictly";
        previous = merge.level;
        double least = 1e30;
        for (std::size_t a = 0; a < alive.size(); ++a) {
            for (std::size_t b = a + 1; b < alive.size(); ++b) {
                least = std::min(least, mean(alive[a], alive[b]));
            }
        }
        // A node that is not alive, because it was merged already or does not exist yet, gives an
        // index equal to the size, and the two assertions stop the test before it is used.
        const auto p = std::find(nodeOf.begin(), nodeOf.end(), merge.left) - nodeOf.begin();
        const auto q = std::find(nodeOf.begin(), nodeOf.end(), merge.right) - nodeOf.begin();
        ASSERT_LT(static_cast<std::size_t>(p), alive.size());
        ASSERT_LT(static_cast<std::size_t>(q), alive.size());
        // Asks only that the merged pair be as near as the nearest one, not that it be a
        // particular pair, so ties may be settled either way. The level gets a wider tolerance
        // than the mean, being stored as a float.
        EXPECT_NEAR(mean(alive[static_cast<std::size_t>(p)], alive[static_cast<std::size_t>(q)]), least, 1e-4)
            << "merge " << m;
        EXPECT_NEAR(merge.level, least, 1e-3) << "merge " << m;
        alive[static_cast<std::size_t>(p)].insert(alive[static_cast<std::size_t>(p)].end(),
                                                  alive[static_cast<std::size_t>(q)].begin(),
                                                  alive[static_cast<std::size_t>(q)].end());
        // Merge m creates node `leafCount` + m, so with 40 leaves the first merge becomes node 40.
        // This has to happen before the erasing, which shifts the later entries down and would
        // make `p` wrong whenever it lies behind `q`.
        nodeOf[static_cast<std::size_t>(p)] = tree.leafCount + static_cast<int>(m);
        alive.erase(alive.begin() + q);
        nodeOf.erase(nodeOf.begin() + q);
    }
}

TEST(MotifClustering, TiesAndRepeatsGiveTheSameTreeEveryRun) {
    // Octave-shifted copies lie at distance 0 from each other: many ties.
    std::vector<Motiv> motifs;
    for (const char* line :
         {"0 2 4 5", "12 14 16 17", "24 26 28 29", "7 5 4 2", "19 17 16 14", "0 . 4 .", "12 . 16 ."}) {
        std::string text = line;
        motifs.emplace_back(4);
        motifs.back().ReadText(text, 0);
    }
    // Both runs get the same input, and the levels are compared for exact equality: a tie settled
    // differently, or sums taken in another order, would show up here.
    const Dendrogram first = AverageLinkage(motifs);
    const Dendrogram second = AverageLinkage(motifs);
    ASSERT_EQ(first.inner.size(), second.inner.size());
    for (std::size_t i = 0; i < first.inner.size(); ++i) {
        EXPECT_EQ(first.inner[i].left, second.inner[i].left);
        EXPECT_EQ(first.inner[i].right, second.inner[i].right);
        EXPECT_EQ(first.inner[i].level, second.inner[i].level);
    }
    // The octave copies form classes of their own before anything else joins them.
    std::set<std::set<int>> clusters;
    // Collects the leaf set of each inner node, six sets for seven motifs. A group found among
    // them stood as a cluster of its own at some point of the merging.
    for (std::size_t i = 0; i < first.inner.size(); ++i) {
        const std::vector<int> leaves = Leaves(first, first.leafCount + static_cast<int>(i));
        clusters.insert(std::set<int>(leaves.begin(), leaves.end()));
    }
    for (const std::set<int>& expected : {std::set<int>{0, 1, 2}, std::set<int>{3, 4}, std::set<int>{5, 6}}) {
        EXPECT_EQ(clusters.count(expected), 1u);
    }
}

TEST(MotifClustering, CutThresholdsExistForEveryClassCountAndNoOther) {
    const Dendrogram tree = AverageLinkage(RandomMotifs(12, 3));
    EXPECT_FALSE(CutThreshold(tree, 0).has_value());
    EXPECT_FALSE(CutThreshold(tree, 13).has_value());
    EXPECT_FALSE(CutThreshold(Dendrogram{}, 1).has_value());
    // Each count from 1 to the number of leaves must be reachable. This leans on the strictly
    // rising levels: if two merges shared a level, a threshold would take both or neither, and the
    // count between them could not be had.
    for (int k = 1; k <= 12; ++k) {
        ASSERT_TRUE(CutThreshold(tree, k).has_value()) << k;
    }
    // One motif needs no merge, so the leaf 0 is itself the root and the only possible cut lies at
    // 0.
    const Dendrogram single = AverageLinkage(RandomMotifs(1, 3));
    EXPECT_EQ(single.Root(), 0);
    EXPECT_EQ(CutThreshold(single, 1), 0.0f);
}

// ---- Class-tree file ---------------------------------------------------------------------------------

class ClassTreeFileTest : public ::testing::Test {
protected:
    // Makes up a token line per leaf, such as "3 . 5 7" for leaf 3, because these tests look at
    // the tree and not at the notes. The assertion leaves only this helper, so after a failure the
    // calling test goes on without a file.
    void Write(const Dendrogram& tree, const std::vector<int>& counts) {
        std::vector<std::string> tokens;
        for (int i = 0; i < tree.leafCount; ++i) {
            tokens.push_back(std::to_string(i) + " . " + std::to_string(i + 2) + " " + std::to_string(i + 4));
        }
        std::string text;
        std::string error;
        ASSERT_TRUE(ClassTreeText(tree, tokens, counts, text, error)) << error;
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before a test opens the file.
        std::ofstream(path_) << text;
    }

    testenv::ScopedTempFolder temp_;
    // Initialised from `temp_` and so declared after it.
    fs::path path_ = temp_.Path() / "class-test.tre";
};

TEST_F(ClassTreeFileTest, ReadsBackWithEveryLevelCuttingItsClassCount) {
    const Dendrogram tree = AverageLinkage(RandomMotifs(60, 11));
    // The counts stand in no order, so a level is known by its place in the list and not by its
    // size. The list includes both ends: 1 puts all motifs into one class, 60 gives each motif its
    // own.
    const std::vector<int> counts = {12, 20, 5, 59, 1, 60};
    Write(tree, counts);
    std::string error;
    EXPECT_TRUE(CheckClassTreeFile(path_, counts, 4, error)) << error;
    // Only the second count differs from what was written, 21 for 20, and the error has to name
    // level 2: levels are counted from 1.
    EXPECT_FALSE(CheckClassTreeFile(path_, {12, 21, 5, 59, 1, 60}, 4, error));
    EXPECT_NE(error.find("level 2"), std::string::npos) << error;
}

TEST_F(ClassTreeFileTest, ListsTheRightSubtreeFirstAndKeepsTheLeftClassesFirst) {
    const Dendrogram tree = AverageLinkage(RandomMotifs(9, 5));
    Write(tree, {2});
    MotivTree read;
    ASSERT_TRUE(read.ReadFile(path_, 4, 0).Ok());
    ASSERT_EQ(read.GetMotive().GetSize(), 9);
    MotivTreeNodeListe classes;
    // The variable works both ways: 1 goes in as the level to select, and the number of classes
    // found there comes back, here 2 as written.
    int count = 1;
    ASSERT_TRUE(classes.SelectLevel(read, count));
    ASSERT_EQ(count, 2);
    // Walks the tree that was read with a stack of its own instead of recursion. It takes for
    // granted that an inner node has both children, and the pointers are borrowed from `read`,
    // which must stay alive.
    const auto leavesOf = [](const MotivTreeNode* node) {
        std::set<int> leaves;
        std::vector<const MotivTreeNode*> pending = {node};
        while (!pending.empty()) {
            const MotivTreeNode* n = pending.back();
            pending.pop_back();
            if (n->IsLeaf()) {
                leaves.insert(n->index);
            } else {
                pending.push_back(n->left.get());
                pending.push_back(n->right.get());
            }
        }
        return leaves;
    };
    // The last merge is the root, since a node is made only after its children. Cutting into two
    // classes undoes just this merge, so the classes must be exactly its left and right leaves.
    const Dendrogram::Inner& root = tree.inner.back();
    const std::vector<int> left = Leaves(tree, root.left);
    const std::vector<int> right = Leaves(tree, root.right);
    EXPECT_EQ(leavesOf(classes.GetAt(0)), std::set<int>(left.begin(), left.end()));
    EXPECT_EQ(leavesOf(classes.GetAt(1)), std::set<int>(right.begin(), right.end()));
    // An exact comparison: the level must come through the text without losing precision, or cuts
    // near it could fall on the other side.
    EXPECT_EQ(read.GetRoot()->level, root.level);
}

TEST_F(ClassTreeFileTest, RefusesCutsAndLinesTheReaderCannotTake) {
    const Dendrogram tree = AverageLinkage(RandomMotifs(5, 2));
    std::string text;
    std::string error;
    // Five valid lines for five leaves, so the count of 6 is the only thing to refuse: a tree
    // cannot be cut into more classes than it has leaves.
    EXPECT_FALSE(
        ClassTreeText(tree, {"0 2 4 5", "1 2 3 4", "0 0 0 0", "5 4 3 2", "7 . . ."}, {6}, text, error));
    EXPECT_NE(error.find("6 classes"), std::string::npos) << error;
    // One token line for five leaves: the lines must match the leaves in number.
    EXPECT_FALSE(ClassTreeText(tree, {"0 2 4 5"}, {1}, text, error));
    const std::string wide(260, '1');
    EXPECT_FALSE(ClassTreeText(tree, {wide, "1", "2", "3", "4"}, {1}, text, error));
    EXPECT_NE(error.find("longer"), std::string::npos) << error;
}

// ---- Jobs, host and options --------------------------------------------------------------------------

TEST(JobRunner, ReportsInJobOrderWhateverTheThreads) {
    std::vector<DataJob> jobs;
    for (int i = 0; i < 12; ++i) {
        // The index is captured by value, as the loop variable is gone when the jobs run. The
        // pauses are uneven: jobs 0 to 3 sleep 2, 1, 0 and 4 milliseconds, so with several threads
        // the later ones can finish first.
        jobs.push_back([i] {
            std::this_thread::sleep_for(std::chrono::milliseconds((12 - i) % 5));
            return std::to_string(i) + ";";
        });
    }
    for (const int threads : {1, 3, 8, 64}) {
        std::string reports;
        // The callback appends to a plain string without a lock, and the string is read right
        // after the call. RunJobs must therefore report one text at a time and have reported them
        // all when it returns. 64 threads covers having more threads than jobs.
        RunJobs(jobs, threads, [&reports](const std::string& text) { reports += text; });
        EXPECT_EQ(reports, "0;1;2;3;4;5;6;7;8;9;10;11;") << threads;
    }
    std::string none;
    RunJobs({}, 4, [&none](const std::string& text) { none += text; });
    EXPECT_TRUE(none.empty());
}

TEST(ChoraleScoreHost, OpensACorpusChoraleInFourVoicesAndRefusesOtherFiles) {
    ChoraleScoreHost host;
    CVarnelDoc* doc = host.OpenScore((fs::path(VARNEL_CORPUS_DIR) / "chorales" / "chor001.json").string());
    ASSERT_NE(doc, nullptr) << host.LastError();
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        EXPECT_GT(doc->GetNotePauseCount(v), 0) << v;
    }
    // The document was opened by the host and goes back to it here; `doc` is not used afterwards.
    host.CloseScore(*doc);
    testenv::ScopedTempFolder temp;
    // Valid JSON up to the point where it breaks off, so the host has to cope with a parser error
    // as well as with a file that is not there.
    std::ofstream(temp.Path() / "broken.json") << "{\"meta\": ";
    for (const fs::path& bad : {temp.Path() / "missing.json", temp.Path() / "broken.json"}) {
        EXPECT_EQ(host.OpenScore(bad.string()), nullptr) << bad;
        EXPECT_FALSE(host.LastError().empty()) << bad;
    }
}

TEST(DataBuildOptions, ReadsTheCommandLine) {
    // Besides single values, the table fixes how options depend on each other. --own-choices needs
    // --cadences and a build that includes the styles; --choices-from needs --own-choices and may
    // be repeated; --from-round needs --only styles and a round within --own-choices, so 2 of 2
    // passes and 2 of 1 fails. "4x" shows that a number must be read to its end.
    const struct {
        std::vector<const char*> args;
        bool ok;
        const char* expected; ///< part of the error, or for a good line unused
    } cases[] = {
        {{"styledata", "--corpus", "c", "--out", "o"}, true, ""},
        {{"styledata", "--corpus", "c", "--out", "o", "--jobs", "4", "--seed", "7", "--only", "styles"},
         true,
         ""},
        {{"styledata", "--corpus", "c", "--out", "o", "--validate", "--style-hidden", "50"}, true, ""},
        {{"styledata", "--corpus", "c"}, false, "needed"},
        {{"styledata", "--corpus", "c", "--out", "o", "--jobs", "0"}, false, "--jobs"},
        {{"styledata", "--corpus", "c", "--out", "o", "--jobs", "4x"}, false, "--jobs"},
        {{"styledata", "--corpus", "c", "--out", "o", "--only", "nets"}, false, "--only"},
        {{"styledata", "--corpus", "c", "--out", "o", "--seed"}, false, "needs a value"},
        {{"styledata", "--corpus", "c", "--out", "o", "--frobnicate", "1"}, false, "unknown"},
        {{"styledata", "--corpus", "c", "--out", "o", "--own-choices", "1", "--cadences", "k.txt"}, true, ""},
        {{"styledata", "--corpus", "c", "--out", "o", "--own-choices", "1"}, false, "--cadences"},
        {{"styledata", "--corpus", "c", "--out", "o", "--own-choices", "1", "--cadences", "k.txt", "--only",
          "variations"},
         false,
         "chorale styles"},
        {{"styledata", "--corpus", "c", "--out", "o", "--own-choices", "-1"}, false, "--own-choices"},
        {{"styledata", "--corpus", "c", "--out", "o", "--only", "styles", "--own-choices", "2", "--cadences",
          "k.txt", "--from-round", "2"},
         true,
         ""},
        {{"styledata", "--corpus", "c", "--out", "o", "--only", "styles", "--own-choices", "1", "--cadences",
          "k.txt", "--from-round", "2"},
         false,
         "--from-round"},
        {{"styledata", "--corpus", "c", "--out", "o", "--own-choices", "2", "--cadences", "k.txt",
          "--from-round", "2"},
         false,
         "--only styles"},
        {{"styledata", "--corpus", "c", "--out", "o", "--from-round", "0"}, false, "--from-round"},
        {{"styledata", "--corpus", "c", "--out", "o", "--own-choices", "1", "--cadences", "k.txt",
          "--choices-from", "a", "--choices-from", "b"},
         true,
         ""},
        {{"styledata", "--corpus", "c", "--out", "o", "--choices-from", "a"}, false, "--own-choices"},
    };
    // Fresh options for each line, so that nothing set by one case carries over into the next.
    for (const auto& c : cases) {
        DataBuildOptions options;
        std::string error;
        EXPECT_EQ(ReadDataBuildOptions(static_cast<int>(c.args.size()), c.args.data(), options, error), c.ok)
            << c.args.back();
        if (!c.ok) {
            EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        }
    }
    DataBuildOptions options;
    std::string error;
    const std::vector<const char*> args = {"styledata", "--corpus", "c", "--out",  "o",         "--jobs",
                                           "4",         "--seed",   "7", "--only", "variations"};
    ASSERT_TRUE(ReadDataBuildOptions(static_cast<int>(args.size()), args.data(), options, error));
    EXPECT_EQ(options.jobs, 4);
    EXPECT_EQ(options.seed, 7u);
    // --only variations has to switch the styles off as well as leave the variations on.
    EXPECT_FALSE(options.styles);
    EXPECT_TRUE(options.variations);
}

} // namespace

// The second histories of several networks' settings are shared out over the training chorales in turn,
// and a chorale that one setting lacks (it could not be set) takes the next setting that has it.
TEST(OwnChoices, SettingsOfSeveralNetworksAreTakenInTurnByChorale) {
    // Sized once and not grown afterwards, because `chorales` keeps pointers to its elements.
    std::vector<CorpusChorale> corpus(5);
    std::vector<const CorpusChorale*> chorales;
    for (std::size_t i = 0; i < corpus.size(); ++i) {
        corpus[i].file = "chor" + std::to_string(i) + ".json";
        chorales.push_back(&corpus[i]);
    }
    // Builds a setting of one harmony whose `zeit` carries the index of its set, so that the
    // result shows where each setting came from.
    const auto setting = [](int marker) {
        Harmonie harmony;
        harmony.zeit = marker;
        return std::vector<Harmonie>{harmony};
    };
    std::vector<ChosenHarmonies> sets(2);
    for (std::size_t i = 0; i < corpus.size(); ++i) {
        sets[0][corpus[i].file.string()] = setting(0);
        if (i != 3) {
            sets[1][corpus[i].file.string()] = setting(1);
        }
    }
    const ChosenHarmonies taken = TakeInTurn(sets, chorales);
    // The turn goes by the chorale's position: 0, 1 and 2 take sets 0, 1 and 0. Chorale 3 would
    // take set 1, which lacks it, and wraps round to set 0. Chorale 4 takes set 0 again, so the
    // replacement does not shift the turns after it.
    const int expected[] = {0, 1, 0, 0, 0};
    ASSERT_EQ(taken.size(), corpus.size());
    for (std::size_t i = 0; i < corpus.size(); ++i) {
        EXPECT_EQ(taken.at(corpus[i].file.string()).front().zeit, expected[i]) << corpus[i].file;
    }
    // Without any sets there is nothing to take turns among, and the result is empty although
    // chorales were given.
    EXPECT_TRUE(TakeInTurn({}, chorales).empty());
}
