// The variation generator over small fixture models: voices, ranges, beat addressing and missing models.
#include "engine/context/Satzkontext.h"
#include "engine/encoder/Musterkodierer.h"
#include "engine/motifs/MotivTree.h"
#include "engine/motifs/MotivTreeNodeListe.h"
#include "engine/netz/Netz.h"
#include "engine/variation/Variationsgenerator.h"
#include "engine/variation/Variationsmodell.h"
#include "model/app/StringTable.h"
#include "styles/Variationsstilliste.h"
#include "tests/document/DocumentFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kBeat = 12;
constexpr int kBeats = 8;
constexpr int kMotifLength = 4;
constexpr int kSlot = kBeat / kMotifLength;
constexpr int kNoteOutputs = 12;
/// The output of a note net that holds the note before.
constexpr int kHeldOutput = 11;
// Soprano C5, alto E4, tenor G3, bass C3, a new note every beat.
constexpr std::array<int, 4> kPitches = {60, 52, 43, 36};

std::filesystem::path TreeFixture() {
    return std::filesystem::path(VARNEL_TEST_DATA_DIR) / "variation_data" / "classes.tre";
}

/// A net of two layers whose outputs are the logistic of their bias plus the weighted inputs given.
class NetBuilder {
public:
    NetBuilder(int inputs, int outputs) : inputs_(inputs) {
        const std::array<int, 2> sizes = {inputs, outputs};
        EXPECT_EQ(net_.create_layers(sizes), 0);
        EXPECT_TRUE(net_.connect_layers());
        for (int o = 0; o < outputs; ++o) {
            Bias(o, -10.0f);
        }
    }
    NetBuilder& Bias(int output, float weight) { return Link(output, -1, weight); }
    /// Input positions count from 0; -1 is the bias.
    NetBuilder& Link(int output, int input, float weight) {
        EXPECT_TRUE(net_.connect_units(inputs_ + 1 + output, input + 1, weight));
        return *this;
    }
    void Save(const std::filesystem::path& path) const { ASSERT_EQ(net_.Save(path), Netz::kOk); }

private:
    Netz net_;
    int inputs_;
};

class VariationTest : public DocumentTest {
protected:
    VariationTest() {
        app_.SetTestMode(true);
        networks_ = root_ / "user" / "networks";
        std::filesystem::create_directories(networks_);
        MakeContext();
        par_.style = std::string(kDefaultVariationStyleName);
        par_.distance = 4;
        par_.choice = 0;
        par_.voice = 1;
    }

    void MakeContext() {
        context_.akkordschema.SetSchema(Akkordschema::kBaroque).Build(0);
        context_.modus = Satzkontext::kModusVariation;
        context_.schritt = kBeat;
        context_.start = 0;
        context_.laenge = kBeats * kBeat;
        context_.ende = context_.laenge;
        context_.taktart.numerator = 4;
        context_.taktart.denominator = 4;
        for (int v = 0; v < 4; ++v) {
            for (int u = 0; u < context_.laenge; ++u) {
                Note note;
                note.SetFromSemitone(kPitches[static_cast<std::size_t>(v)], 0, u % kBeat == 0 ? 0 : 1);
                context_.stimmen[static_cast<std::size_t>(v)].Add(note);
            }
        }
        for (int t = 0; t <= context_.laenge; t += kBeat) {
            context_.zeitpunkte.Add(static_cast<uint32_t>(t));
        }
        context_.phrasen.Add(0);
        context_.phrasen.Add(static_cast<uint32_t>(context_.laenge));
        Harmonie tonic;
        tonic.zusatzton = Harmonie::kNoAddedTone;
        tonic.SetFromAkkordschema(context_.akkordschema, context_.tonleiter);
        tonic.tonartindex = context_.tonleiter.GetIndex();
        context_.harmonien.Add(tonic);
    }

    /// The class tree and nets of the first style. The motif-sequence nets predict class 1 whenever the
    /// beat before has a class, else class 0; the tone nets move one step up from the beat's first note
    /// in a motif of class 1 and repeat it otherwise. With `hold` the tone nets hold the beat's first
    /// note in every class, so that the voice becomes one note as long as nothing stops it.
    void WriteModel(bool withNets, int firstToneDirection = 1, bool hold = false) {
        const VariationsstilEintrag& entry = GetVariationsstilliste()[0];
        std::filesystem::copy_file(TreeFixture(), networks_ / entry.classTreeFile);
        if (!withNets) {
            return;
        }
        NetBuilder(Musterkodierer::GetBreiteReftone(), kNoteOutputs)
            .Bias(firstToneDirection, 0.0f)
            .Bias(5, 5.0f)
            .Save(networks_ / entry.reftoneNet);
        for (std::size_t g = 0; g < 4; ++g) {
            const int classes = ClassCount(entry.levels[g]);
            ASSERT_GE(classes, 2);
            NetBuilder seq(Musterkodierer::GetBreiteMotivseq(kMotifLength, classes), classes);
            seq.Bias(0, 0.0f).Bias(1, -5.0f);
            const int classInputs = 9 + kMotifLength + 3 * kNoteOutputs;
            for (int c = 0; c < classes; ++c) {
                seq.Link(1, classInputs + c, 10.0f);
            }
            seq.Save(networks_ / entry.motivseqNets[g]);
            NetBuilder tone(Musterkodierer::GetBreiteTone(kMotifLength, classes), kNoteOutputs);
            const int classOneInput = kNoteOutputs + 7 + 1;
            tone.Bias(1, 0.0f).Bias(2, -5.0f).Bias(5, 5.0f);
            if (hold) {
                tone.Bias(kHeldOutput, 5.0f);
            } else {
                tone.Link(2, classOneInput, 10.0f);
            }
            tone.Save(networks_ / entry.toneNets[g]);
        }
    }

    static int ClassCount(int level) {
        MotivTree tree;
        EXPECT_TRUE(tree.ReadFile(TreeFixture(), kMotifLength, 0).Ok());
        MotivTreeNodeListe list;
        int k = level;
        list.SelectLevel(tree, k);
        return k;
    }

    void Vary(int start, int end) {
        Variationsgenerator(&context_, par_, ranges_, start, end, GetVariationsstilliste(), model_);
    }

    std::array<Notenliste, 4> Grids() const { return context_.stimmen; }

    int Semitone(int v, int g) const {
        return context_.stimmen[static_cast<std::size_t>(v)][g].GetSemitone(context_.tonleiter);
    }

    std::filesystem::path networks_;
    Satzkontext context_;
    VarPar par_;
    VariationsAmbitus ranges_;
    Variationsmodell model_;
};

bool SameGrid(const Notenliste& a, const Notenliste& b, int from, int to) {
    for (int g = from; g < to; ++g) {
        if (a[g] != b[g] || a[g].held != b[g].held) {
            return false;
        }
    }
    return true;
}

TEST_F(VariationTest, ChangesOnlyTheChosenVoiceAndStaysInItsRange) {
    WriteModel(true);
    const std::array<Notenliste, 4> before = Grids();
    Vary(0, context_.laenge);

    EXPECT_TRUE(presenter_.shown.empty());
    for (int v : {0, 2, 3}) {
        EXPECT_TRUE(SameGrid(context_.stimmen[static_cast<std::size_t>(v)],
                             before[static_cast<std::size_t>(v)], 0, context_.laenge))
            << "voice " << v;
    }
    EXPECT_FALSE(SameGrid(context_.stimmen[1], before[1], 0, context_.laenge));
    for (int g = 0; g < context_.laenge; ++g) {
        EXPECT_GE(Semitone(1, g), ranges_.min_pitch[1]) << g;
        EXPECT_LE(Semitone(1, g), ranges_.max_pitch[1]) << g;
    }
    // The first beat has no motif before it; from the second on the motif rises from its first note.
    EXPECT_EQ(Semitone(1, kSlot), Semitone(1, 0));
    EXPECT_EQ(context_.stimmen[1][kBeat].StepsTo(context_.stimmen[1][kBeat + kSlot]), 1);
    // The last beat, whose following beat lies outside the section, stays.
    EXPECT_TRUE(SameGrid(context_.stimmen[1], before[1], (kBeats - 1) * kBeat, context_.laenge));
}

TEST_F(VariationTest, RangeAfterTheContextStartReadsTheBeatBeforeFromTheGrid) {
    WriteModel(true);
    const std::array<Notenliste, 4> before = Grids();
    const int start = 4 * kBeat;
    Vary(start, context_.laenge);

    EXPECT_TRUE(SameGrid(context_.stimmen[1], before[1], 0, start));
    // Beat 4's motif follows a classified motif (beat 3, read from the grid), so it is of class 1.
    EXPECT_EQ(context_.stimmen[1][start].StepsTo(context_.stimmen[1][start + kSlot]), 1);
}

TEST_F(VariationTest, BeatBeforeARestAndTheBeatAtTheRangeEndStay) {
    WriteModel(true);
    for (int u = 3 * kBeat; u < 4 * kBeat; ++u) {
        Note rest;
        rest.SetFromSemitone(Note::kRestSemitone, 0, u == 3 * kBeat ? 0 : 1);
        context_.stimmen[1].SetAt(u, rest);
    }
    const std::array<Notenliste, 4> before = Grids();
    Vary(0, 6 * kBeat);

    EXPECT_EQ(context_.stimmen[1][kBeat].StepsTo(context_.stimmen[1][kBeat + kSlot]), 1);
    EXPECT_TRUE(SameGrid(context_.stimmen[1], before[1], 2 * kBeat, 4 * kBeat)) << "the rest follows beat 2";
    EXPECT_EQ(context_.stimmen[1][5 * kBeat].StepsTo(context_.stimmen[1][5 * kBeat + kSlot]), 1);
    EXPECT_TRUE(SameGrid(context_.stimmen[1], before[1], 6 * kBeat, context_.laenge))
        << "the range ends here";
}

TEST_F(VariationTest, MissingClassTreeShowsItsNameAndChangesNothing) {
    const std::array<Notenliste, 4> before = Grids();
    Vary(0, context_.laenge);

    const std::string path = (networks_ / "class-parti_train.tre").string();
    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(presenter_.shown[0], "Network file " + path + " cannot be loaded.");
    EXPECT_EQ(std::string(LoadStringText(32895)), "Network file %s cannot be loaded.");
    for (std::size_t v = 0; v < 4; ++v) {
        EXPECT_TRUE(SameGrid(context_.stimmen[v], before[v], 0, context_.laenge)) << v;
    }
    EXPECT_EQ(model_.loadedStyle, -1);
}

TEST_F(VariationTest, MissingNetworkNamesTheStyleAndChangesNothing) {
    WriteModel(false);
    const std::array<Notenliste, 4> before = Grids();
    Vary(0, context_.laenge);

    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(presenter_.shown[0], "Major network for style Partita 1 (Bach) cannot be loaded. "
                                   "Check whether the appropriate networks were trained.");
    EXPECT_TRUE(SameGrid(context_.stimmen[1], before[1], 0, context_.laenge));
    EXPECT_EQ(model_.loadedStyle, -1);
}

TEST_F(VariationTest, SecondRunInTheSameStyleLoadsNothing) {
    WriteModel(true);
    Vary(0, context_.laenge);
    ASSERT_EQ(model_.loadedStyle, 0);
    std::filesystem::remove_all(networks_);
    const std::array<Notenliste, 4> before = Grids();
    par_.voice = 2;
    Vary(0, context_.laenge);
    EXPECT_TRUE(presenter_.shown.empty());
    EXPECT_FALSE(SameGrid(context_.stimmen[2], before[2], 0, context_.laenge));
}

TEST_F(VariationTest, ZeroDistanceVariesWithTheDefaultBeat) {
    WriteModel(true);
    par_.distance = 0;
    Vary(0, context_.laenge);
    EXPECT_EQ(context_.stimmen[1][kBeat].StepsTo(context_.stimmen[1][kBeat + kSlot]), 1);
}

TEST_F(VariationTest, FirstToneFollowsTheToneBeforeTheBeatWhenAsked) {
    WriteModel(true, 2);
    par_.firt_motive_tone = 1;
    Vary(0, context_.laenge);
    // The reference-tone net moves one step up from the tone before the beat, E4, to F4.
    EXPECT_EQ(Semitone(1, 0), 52) << "no tone before the first beat";
    EXPECT_EQ(Semitone(1, kBeat), 53);
    EXPECT_EQ(Semitone(1, kBeat + kSlot), 55);
}

// The alto held on over every beat by the nets, under a phrase end at every unit of the piece's middle
// beats, at a slot's start or inside one, with no rest after it or a rest of one unit, one slot or one
// beat before the next phrase starts: the alto strikes a new note at the phrase end, so that the phrase's
// last note ends there, and a beat that reaches into the rest is left as it was.
TEST_F(VariationTest, EveryPhraseStartsAfresh) {
    WriteModel(true, 1, true);
    const std::array<Notenliste, 4> initial = Grids();
    for (int end = kBeat + 1; end < (kBeats - 2) * kBeat; ++end) {
        for (const int rest : {0, 1, kSlot, kBeat}) {
            SCOPED_TRACE("phrase end " + std::to_string(end) + ", rest " + std::to_string(rest));
            context_.stimmen = initial;
            for (int u = end; u < end + rest; ++u) {
                Note note;
                note.SetFromSemitone(Note::kRestSemitone, 0, u == end ? 0 : 1);
                context_.stimmen[1].SetAt(u, note);
            }
            context_.phrasen.RemoveAll();
            for (const int start : {0, end + rest, context_.laenge}) {
                context_.phrasen.Add(static_cast<uint32_t>(start));
            }
            context_.phrasenenden = {end};
            const Notenliste before = context_.stimmen[1];
            Vary(0, context_.laenge);

            const Notenliste& alto = context_.stimmen[1];
            EXPECT_EQ(alto[end].held, 0);
            EXPECT_FALSE(alto[end - 1].IsRest());
            const int firstBeat = end / kBeat * kBeat;
            const int lastBeat = (end + std::max(rest, 1) - 1) / kBeat * kBeat + kBeat;
            if (rest > 0) {
                EXPECT_TRUE(SameGrid(alto, before, firstBeat, lastBeat))
                    << "the beats that reach into the rest";
            }
            // Elsewhere the nets hold the note on over the beats.
            int heldBeats = 0;
            for (int u = kBeat; u < context_.laenge; u += kBeat) {
                heldBeats += u != end && alto[u].held != 0 ? 1 : 0;
            }
            EXPECT_GT(heldBeats, 0);
        }
    }
    EXPECT_TRUE(presenter_.shown.empty());
}

struct VoiceCase {
    const char* name;
    int choice;
    std::array<int, 5> flags;
    const char* pattern;
    std::vector<int> expected;
};

TEST_F(VariationTest, ChooseVoiceFollowsTheChoice) {
    const VoiceCase cases[] = {
        {"pattern", 2, {}, "S T", {0, 4, 2, 0}},
        {"lower case skipped", 2, {}, "sA", {1, 1}},
        {"no voice flag", 1, {}, "", {4, 4}},
        {"one flag", 1, {0, 0, 0, 1, 0}, "", {3, 3}},
    };
    context_.harmonien.RemoveAll(); // the generator then only collects its voices
    for (const VoiceCase& c : cases) {
        par_.choice = c.choice;
        par_.is_var_voice = c.flags;
        par_.alteration = c.pattern;
        Variationsgenerator generator(&context_, par_, ranges_, 0, context_.laenge, GetVariationsstilliste(),
                                      model_);
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(generator.ChooseVoice(static_cast<int>(i)), c.expected[i]) << c.name << " " << i;
        }
    }
    EXPECT_TRUE(presenter_.shown.empty());
}

TEST_F(VariationTest, RandomVoicesRepeatInTestMode) {
    par_.choice = 1;
    par_.is_var_voice = {1, 1, 1, 1, 0};
    context_.harmonien.RemoveAll();
    Variationsgenerator first(&context_, par_, ranges_, 0, 0, GetVariationsstilliste(), model_);
    Variationsgenerator second(&context_, par_, ranges_, 0, 0, GetVariationsstilliste(), model_);
    for (int i = 0; i < 8; ++i) {
        const int voice = first.ChooseVoice(i);
        EXPECT_EQ(voice, second.ChooseVoice(i));
        EXPECT_GE(voice, 0);
        EXPECT_LE(voice, 3);
    }
}

} // namespace
