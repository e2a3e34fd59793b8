// Tests of motifs: reading motif lines, the motif distance, validity over a chord, fitting to a harmony,
// and the motif classification tree (reading, cutting, classifying, refusing damaged files).
#include "engine/harmonie/Harmonie.h"
#include "engine/motifs/Motiv.h"
#include "engine/motifs/MotivTree.h"
#include "engine/motifs/MotivTreeNodeListe.h"
#include "harmony/schemas/Akkordschema.h"
#include "model/values/Tonleiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// C major and D major as tonic, mode and signature.
const Tonleiter kCMajor{0, 0, 0};
const Tonleiter kDMajor{2, 0, 2};

// A function-theory harmony (1 tonic, 3 dominant) with unaltered added tones.
Harmonie Funktion(int functionType) {
    Harmonie h;
    h.tonartindex = kCMajor.GetIndex();
    h.function_type = static_cast<uint8_t>(functionType);
    h.alt1 = 1;
    h.alt2 = 1;
    return h;
}

// A new motif of n slots with the tokens read into it in the given mode.
Motiv Read(const std::string& tokens, int n, int minor = 0) {
    Motiv motif(n);
    std::string line = tokens;
    motif.ReadText(line, minor);
    return motif;
}

// "degree/octave/alteration" per slot with "~" for a held slot, blank-separated.
std::string Slots(const Motiv& motif) {
    std::string text;
    for (int i = 0; i < motif.GetLength(); ++i) {
        const Note& note = motif.GetNote(i);
        text += (i > 0 ? " " : "") + std::to_string(note.degree) + "/" + std::to_string(note.octave) + "/" +
                std::to_string(note.alteration) + (note.held != 0 ? "~" : "");
    }
    return text;
}

std::filesystem::path Fixture(const char* name) {
    return std::filesystem::path(VARNEL_TEST_DATA_DIR) / "motifs_data" / name;
}

} // namespace

// --- motifs -----------------------------------------------------------------------------------------

TEST(Motiv, NewMotifIsOneRestOverAllSlots) {
    const Motiv motif(4);
    ASSERT_EQ(motif.GetLength(), 4);
    EXPECT_EQ(motif.classNumber, -1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(motif.GetNote(i).IsRest()) << i;
        EXPECT_EQ(motif.GetNote(i).held, i == 0 ? 0 : 1) << i;
    }
    EXPECT_EQ(Motiv(-3).GetLength(), 0);
    EXPECT_EQ(Motiv(1000).GetLength(), Motiv::kMaxLength);
}

TEST(Motiv, ReadTextFillsSlotsAndLeavesTheRestOfTheLine) {
    struct Case {
        const char* line;
        int minor;
        const char* slots;
        const char* left;
    };
    const Case cases[] = {
        {"Motiv 3: | 0 . 4 7", 0, "1/0/0 0/5/0~ 3/0/0 5/0/0", ""},
        {"0 2 4 5 7", 0, "1/0/0 2/0/0 3/0/0 4/0/0", "7 "},
        {"0\t2\r\n4 5 7   9\n", 0, "1/0/0 2/0/0 3/0/0 4/0/0", "7 9 "},
        {"12 -12 -1 x", 0, "1/1/0 1/-1/0 0/5/0 1/0/0", ""},
        {"3 8 10 99999999999", 1, "3/0/0 6/0/0 7/0/0 1/100/0", ""},
        // Slots without a token keep what they held: here the new motif's held rests.
        {"7", 0, "5/0/0 0/5/0~ 0/5/0~ 0/5/0~", ""},
        // The label ends at the first ':', and what follows it up to the first '|' goes as well.
        {"x: a | 4 5 7 9", 0, "3/0/0 4/0/0 5/0/0 6/0/0", ""},
        {"a|b: 4 5", 0, "3/0/0 4/0/0 0/5/0~ 0/5/0~", ""},
    };
    for (const Case& c : cases) {
        Motiv motif(4);
        std::string line = c.line;
        EXPECT_EQ(motif.ReadText(line, c.minor), 1);
        EXPECT_EQ(Slots(motif), c.slots) << c.line;
        EXPECT_EQ(line, c.left) << c.line;
    }
}

TEST(Motiv, MinorSpellsTheAlteredStepsOfItsMode) {
    // Semitone 3 is the third step in minor, an altered step in major.
    EXPECT_EQ(Slots(Read("3 3 3", 3, 1)), "3/0/0 3/0/0 3/0/0");
    EXPECT_NE(Slots(Read("3 3 3", 3, 0)), "3/0/0 3/0/0 3/0/0");
}

TEST(Motiv, CopyIsDeepAndKeepsTheClass) {
    Motiv motif = Read("0 2 4", 3);
    motif.classNumber = 5;
    const Motiv copy = motif;
    motif.GetNote(1).degree = 7;
    EXPECT_EQ(copy.classNumber, 5);
    EXPECT_EQ(copy.GetNote(1).degree, 2);
    EXPECT_FALSE(copy == motif);
}

TEST(Motiv, DistanceOfContourAndRhythm) {
    struct Case {
        const char* a;
        const char* b;
        int n;
        float distance;
    };
    const Case cases[] = {
        {"0 2 4 7", "0 2 4 7", 4, 0.0f},
        // The same steps an octave higher: contour distance 0.
        {"0 2 4 7", "12 14 16 19", 4, 0.0f},
        // Up 2 steps against down 1 step: direction mismatch 2.0 plus |(-2) - (-1)| mod 7 = 1.
        {"0 4 4", "2 0 0", 3, 3.0f},
        // Only this motif's interval takes the other's direction: |(-1) - 2| mod 7 = 3.
        {"2 0 0", "0 4 4", 3, 5.0f},
        // Mirror images differ only in direction.
        {"0 2 4", "4 2 0", 3, 4.0f},
        // An interval an octave wider costs only its direction (0 against up).
        {"0 0 0", "0 12 12", 3, 2.0f},
        // A held rest continues the pitch before it and differs in rhythm.
        {"0 . 4", "0 2 4", 3, 5.0f},
        // A rest in slot 0 takes the pitch of slot 2 and counts as held.
        {"-1 4 7", "7 4 7", 3, 1.0f},
    };
    for (const Case& c : cases) {
        const Motiv a = Read(c.a, c.n);
        const Motiv b = Read(c.b, c.n);
        EXPECT_FLOAT_EQ(a.Distance(b), c.distance) << c.a << " / " << c.b;
    }
}

TEST(Motiv, DistanceNeedsThreeSlotsOfEqualLength) {
    EXPECT_EQ(Read("0 2", 2).Distance(Read("0 2", 2)), Motiv::kNoDistance);
    EXPECT_EQ(Read("0 2 4", 3).Distance(Read("0 2 4 5", 4)), Motiv::kNoDistance);
    // A rest in slot 0 of a three-slot motif looks at slot 2, which exists.
    EXPECT_LT(Read("-1 -1 -1", 3).Distance(Read("0 2 4", 3)), Motiv::kNoDistance);
}

TEST(Motiv, ValidityOverAMajorTriad) {
    struct Case {
        const char* motif;
        bool valid;
    };
    const Case cases[] = {
        {"0 2 4", true},  // D approached by step from C
        {"0 2 0", true},  // neighbour note
        {"0 2 7", true},  // approached by step, left by leap
        {"2 0 4", true},  // D in slot 0, left by step to C
        {"2 5 4", false}, // D in slot 0 followed by F, no chord tone
        {"0 7 2", false}, // last slot approached by a leap
        {"4 0 5", false}, // F in the last slot after a leap from C
        {"0 . 2", false}, // a held rest is no chord tone to step from
        {"-1 2 4", true}, // the rest is ignored, D left by step to E
        {"9 11 14", false},
    };
    AkkordschemaEintrag triad;
    triad.tone_count = 3;
    triad.degree = {1, 3, 5, 0, 0};
    for (const Case& k : cases) {
        const Motiv motif = Read(k.motif, 3);
        EXPECT_EQ(motif.IsValidOverSchemaEntry(triad, 0), k.valid) << k.motif;
        EXPECT_EQ(motif.IsValidOverHarmonie(Funktion(1), kCMajor), k.valid) << k.motif;
    }
}

TEST(Motiv, HeldNonChordToneNeedsNoStep) {
    AkkordschemaEintrag triad;
    triad.tone_count = 3;
    triad.degree = {1, 3, 5, 0, 0};
    Motiv motif = Read("0 7 2", 3);
    EXPECT_FALSE(motif.IsValidOverSchemaEntry(triad, 0));
    motif.GetNote(2).held = 1;
    EXPECT_TRUE(motif.IsValidOverSchemaEntry(triad, 0));
}

TEST(Motiv, ValidityOverADominantInItsKey) {
    EXPECT_TRUE(Read("7 9 11", 3).IsValidOverHarmonie(Funktion(3), kCMajor));
    EXPECT_FALSE(Read("4 5 7", 3).IsValidOverHarmonie(Funktion(3), kCMajor)) << "E then F over G B D";
}

TEST(Motiv, ApplyToHarmonieFollowsStepsAndHeldSlots) {
    struct Case {
        const char* motif;
        int n;
        int function;
        const Tonleiter* harmonyKey;
        const char* slots;
    };
    const Case cases[] = {
        // C moves to D of the dominant; odd slots one step away follow the realised note.
        {"0 2 4 5", 4, 3, &kCMajor, "2/0/0 3/0/0 2/0/0 3/0/0"},
        // A held slot repeats the realised note before it.
        {"0 . 4 7", 4, 3, &kCMajor, "2/0/0 2/0/0~ 2/0/0 5/0/0"},
        // Over the tonic of D major: F takes the sharp of the chord tone, the step after it is natural.
        {"5 7 9", 3, 1, &kDMajor, "4/0/1 5/0/0 6/0/0"},
        // After a leap down the search looks down first (D to C), else up first (D to E).
        {"7 2 4", 3, 1, &kCMajor, "5/0/0 1/0/0 3/0/0"},
        {"2 7 4", 3, 1, &kCMajor, "3/0/0 5/0/0 3/0/0"},
        // Moving up from B to C carries into the next octave.
        {"11 14 12", 3, 1, &kCMajor, "1/1/0 3/1/0 1/1/0"},
    };
    for (const Case& k : cases) {
        Motiv motif = Read(k.motif, k.n);
        motif.classNumber = 2;
        motif.ApplyToHarmonie(kCMajor, Funktion(k.function), *k.harmonyKey);
        EXPECT_EQ(Slots(motif), k.slots) << k.motif;
        EXPECT_EQ(motif.classNumber, 2);
        Harmonie inKey = Funktion(k.function);
        inKey.tonartindex = k.harmonyKey->GetIndex();
        EXPECT_TRUE(motif.IsValidOverHarmonie(inKey, kCMajor)) << k.motif;
    }
}

// --- the classification tree ------------------------------------------------------------------------

class MotivTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        const MotivTree::ReadResult result = tree.ReadFile(Fixture("five_motifs.tre"), 4, 0);
        ASSERT_TRUE(result.Ok()) << result.message;
    }

    // The class numbers of the cut at level k, as the motif numbers below each class.
    std::vector<std::string> Cut(int k) {
        MotivTreeNodeListe classes;
        EXPECT_TRUE(classes.SelectLevel(tree, k));
        EXPECT_EQ(k, classes.GetSize());
        std::vector<std::string> out;
        for (int c = 0; c < classes.GetSize(); ++c) {
            out.push_back(Leaves(classes.GetAt(c)));
        }
        return out;
    }

    static std::string Leaves(const MotivTreeNode* node) {
        if (node == nullptr) {
            return "";
        }
        if (node->IsLeaf()) {
            return std::to_string(node->index);
        }
        return Leaves(node->left.get()) + Leaves(node->right.get());
    }

    MotivTree tree;
};

TEST_F(MotivTreeTest, ReadsNodesLevelsAndMotifs) {
    ASSERT_NE(tree.GetRoot(), nullptr);
    EXPECT_FLOAT_EQ(tree.GetRoot()->level, 10.0f);
    EXPECT_EQ(tree.GetRoot()->right->right->index, 0) << "the first subtree is the right child";
    EXPECT_EQ(tree.GetLevels(), (std::vector<std::string>{"20.0", "5.0", "3.0"}));
    ASSERT_EQ(tree.GetMotive().GetSize(), 5);
    EXPECT_EQ(Slots(tree.GetMotive()[1]), "1/1/0 2/1/0 3/1/0 4/1/0");
    // A short line keeps the remaining slots of the line before it.
    EXPECT_EQ(Slots(tree.GetMotive()[4]), "6/0/0 5/0/0 3/0/0 1/0/0");
}

TEST_F(MotivTreeTest, CutsAtEachLevel) {
    EXPECT_EQ(Cut(0), std::vector<std::string>{});
    EXPECT_EQ(Cut(1), std::vector<std::string>{"43210"}) << "above every inner level: the root";
    EXPECT_EQ(Cut(2), (std::vector<std::string>{"432", "10"}));
    EXPECT_EQ(Cut(3), (std::vector<std::string>{"43", "2", "10"}));

    MotivTreeNodeListe classes;
    for (int k : {4, -1}) {
        EXPECT_FALSE(classes.SelectLevel(tree, k));
        EXPECT_EQ(k, 0);
    }
    EXPECT_EQ(classes.GetAt(0), nullptr);
    int k = 2;
    classes.SelectLevel(tree, k);
    EXPECT_EQ(classes.GetAt(7), classes.GetAt(1)) << "access clamps into the list";
    EXPECT_EQ(classes.GetAt(-2), classes.GetAt(0));
}

TEST_F(MotivTreeTest, ClassifiesAtTwoLevels) {
    const Motivliste& motive = tree.GetMotive();
    std::vector<float> p;

    MotivTreeNodeListe two;
    int k = 2;
    two.SelectLevel(tree, k);
    // At distance 0 from both example motifs of class 1 (the second one is an octave higher).
    two.ClassifyMotiv(Read("0 2 4 5", 4), motive, p);
    EXPECT_EQ(p, (std::vector<float>{0.0f, 1.0f}));

    MotivTreeNodeListe three;
    k = 3;
    three.SelectLevel(tree, k);
    three.ClassifyMotiv(Read("7 5 4 2", 4), motive, p);
    EXPECT_EQ(p, (std::vector<float>{0.0f, 1.0f, 0.0f}));

    // No class at distance 0: a softmax over the mean distances to each class's example motifs.
    const Motiv query = Read("7 9 7 5", 4);
    three.ClassifyMotiv(query, motive, p);
    const double d[] = {(query.Distance(motive[4]) + query.Distance(motive[3])) / 2.0,
                        query.Distance(motive[2]),
                        (query.Distance(motive[1]) + query.Distance(motive[0])) / 2.0};
    const double sum = std::exp(-d[0]) + std::exp(-d[1]) + std::exp(-d[2]);
    ASSERT_EQ(p.size(), 3u);
    for (int c = 0; c < 3; ++c) {
        EXPECT_GT(d[c], 0.0);
        EXPECT_NEAR(p[static_cast<std::size_t>(c)], std::exp(-d[c]) / sum, 1e-6) << c;
    }
}

TEST_F(MotivTreeTest, MostProbableClassIsTheFirstOfTheHighestProbabilities) {
    const Motivliste& motive = tree.GetMotive();
    MotivTreeNodeListe three;
    int k = 3;
    three.SelectLevel(tree, k);
    const struct { const char* motif; } cases[] = {{"7 5 4 2"}, {"0 2 4 5"}, {"7 9 7 5"}, {"0 0 0 0"}};
    for (const auto& c : cases) {
        std::vector<float> p;
        three.ClassifyMotiv(Read(c.motif, 4), motive, p);
        const int expected = static_cast<int>(std::max_element(p.begin(), p.end()) - p.begin());
        EXPECT_EQ(three.MostProbableClass(Read(c.motif, 4), motive), expected) << c.motif;
    }
    // Every class equally likely (no example motif to compare with): the first.
    EXPECT_EQ(three.MostProbableClass(Read("7 5 4 2", 4), Motivliste()), 0);
    EXPECT_EQ(MotivTreeNodeListe().MostProbableClass(Read("7 5 4 2", 4), motive), -1);
}

TEST_F(MotivTreeTest, ClassifyingAgainstTooShortAListSkipsMissingMotifs) {
    MotivTreeNodeListe three;
    int k = 3;
    three.SelectLevel(tree, k);
    Motivliste firstTwo;
    firstTwo.Add(tree.GetMotive()[0]);
    firstTwo.Add(tree.GetMotive()[1]);
    std::vector<float> p;
    three.ClassifyMotiv(Read("7 5 4 2", 4), firstTwo, p);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_FLOAT_EQ(p[2], 1.0f) << "classes without any motif lie farthest";
}

TEST_F(MotivTreeTest, RefusedFileLeavesTheTreeAsItWas) {
    std::istringstream bad("-1 1\n0 0\n");
    EXPECT_EQ(tree.Read(bad, 4, 0).code, MotivTree::ReadResult::Code::kTreeIncomplete);
    EXPECT_EQ(tree.GetMotive().GetSize(), 5);
    EXPECT_EQ(Cut(2).size(), 2u);

    tree.Clear();
    EXPECT_EQ(tree.GetRoot(), nullptr);
    EXPECT_TRUE(tree.GetMotive().IsEmpty());
    EXPECT_TRUE(tree.GetLevels().empty());
}

TEST(MotivTree, AcceptsEmptySectionsAndLineEnds) {
    MotivTree tree;
    std::istringstream empty("");
    ASSERT_TRUE(tree.Read(empty, 3, 0).Ok());
    EXPECT_EQ(tree.GetRoot(), nullptr);
    EXPECT_TRUE(tree.GetMotive().IsEmpty());

    std::istringstream crlf(
        "# tree\r\n0 0\r\n\r\n# Level:\r\n1.5\r\n\r\n0 2 4\r\n\r\nignored after the motifs\n");
    ASSERT_TRUE(tree.Read(crlf, 3, 0).Ok());
    EXPECT_EQ(tree.GetLevels(), std::vector<std::string>{"1.5"});
    ASSERT_EQ(tree.GetMotive().GetSize(), 1);
    EXPECT_EQ(Slots(tree.GetMotive()[0]), "1/0/0 2/0/0 3/0/0");
    // Lines after the last subtree are not part of the tree.
    std::istringstream extra("0 0\n1 0\n\n\n0 2 4\n");
    EXPECT_TRUE(tree.Read(extra, 3, 0).Ok());
}

TEST(MotivTree, RefusesDamagedFiles) {
    using Code = MotivTree::ReadResult::Code;
    std::string deep;
    for (int i = 0; i < MotivTree::kMaxDepth + 5; ++i) {
        deep += "-1 1\n";
    }
    for (int i = 0; i < MotivTree::kMaxDepth + 6; ++i) {
        deep += "0 0\n";
    }
    deep += "\n\n0 2 4\n";
    std::string manyMotifs = "\n\n";
    for (int i = 0; i <= MotivTree::kMaxSectionLines; ++i) {
        manyMotifs += "0\n";
    }
    struct Case {
        const char* what;
        std::string text;
        int n;
        Code code;
    };
    const Case cases[] = {
        {"inner node without subtrees", "-1 1\n", 3, Code::kTreeIncomplete},
        {"inner node with one subtree", "-1 1\n0 0\n\n\n0 2 4\n", 3, Code::kTreeIncomplete},
        {"leaf past the motif list", "-1 1\n0 0\n1 0\n\n\n0 2 4\n", 3, Code::kLeafOutsideMotifs},
        {"negative leaf", "-3 0\n\n\n0 2 4\n", 3, Code::kLeafOutsideMotifs},
        {"leaf without motifs", "0 0\n", 3, Code::kLeafOutsideMotifs},
        {"tree line without a level", "0\n", 3, Code::kBadTreeLine},
        {"tree line of text", "abc def\n", 3, Code::kBadTreeLine},
        {"index out of range", "99999999999 1\n", 3, Code::kBadTreeLine},
        {"over-long line", "0 0\n\n" + std::string(300, '1') + "\n", 3, Code::kLineTooLong},
        {"over-long line without line end", "\n\n" + std::string(300, '1'), 3, Code::kLineTooLong},
        {"too deep", deep, 3, Code::kTreeTooDeep},
        {"too many motif lines", manyMotifs, 3, Code::kTooManyLines},
        {"two slots", "", 2, Code::kBadSlotCount},
        {"too many slots", "", Motiv::kMaxLength + 1, Code::kBadSlotCount},
    };
    for (const Case& c : cases) {
        MotivTree tree;
        std::istringstream in(c.text);
        const MotivTree::ReadResult result = tree.Read(in, c.n, 0);
        EXPECT_EQ(result.code, c.code) << c.what;
        EXPECT_FALSE(result.message.empty()) << c.what;
        EXPECT_EQ(tree.GetRoot(), nullptr) << c.what;
        EXPECT_TRUE(tree.GetMotive().IsEmpty()) << c.what;
    }
    MotivTree tree;
    EXPECT_EQ(tree.ReadFile(Fixture("no_such_file.tre"), 4, 0).code, Code::kCannotOpen);
}
