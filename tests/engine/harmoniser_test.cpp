// Tests of the harmoniser: cadence insertion, the statistics and network paths, and the range it
// changes.
#include "engine/cadences/Kadenzliste.h"
#include "engine/context/Satzkontext.h"
#include "engine/encoder/Musterkodierer.h"
#include "engine/harmoniser/Harmonisierung.h"
#include "engine/netz/Netz.h"
#include "engine/rules/SuccessionChecks.h"
#include "engine/statistics/ChordprobModel.h"
#include "platform/WholeFile.h"
#include "tests/document/DocumentFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One cadence row: melody step over the harmony, its duration in sixteenths and its function ("" none).
struct Row {
    int step;
    int duration;
    const char* function;
    int number = 0; ///< position from the end; 0 none given
};

// The rows of one cadence in the cadence file's 32 TAB-separated columns; mode "D" major, "M" minor.
std::string CadenceText(int number, const char* mode, const std::vector<Row>& rows) {
    std::string text;
    for (const Row& row : rows) {
        text += "\t" + std::to_string(number) + "\tWork\tline\t0\t\t0\t" + mode + "\tperfect\tplain\t\t\t" +
                std::to_string(row.number) + "\t" + std::to_string(row.duration) + "\t" +
                std::to_string(row.step) + "\t0\t0\t" + row.function + "\t0\t0\t\t0\t\t\t0\t\t\t\t\t\t\ted\n";
    }
    return text;
}

// S D T over the melody A B C (quarters) in major.
const std::vector<Row> kAuthentic = {{6, 4, "S"}, {7, 4, "D"}, {1, 4, "T"}};
// T S D T over C A B C: it fits only from its second harmony on where the melody comes to A by a third.
const std::vector<Row> kLongAuthentic = {{1, 4, "T"}, {6, 4, "S"}, {7, 4, "D"}, {1, 4, "T"}};
// t D t over C D C in minor (A B A in the relative minor of C major).
const std::vector<Row> kMinor = {{1, 4, "t"}, {2, 4, "D"}, {1, 4, "t"}};
// A row without a function, then S D T: the first written harmony starts a quarter after the match.
// Numbered so that a match can only start on the first row.
const std::vector<Row> kLateStart = {{6, 4, "", 3}, {6, 4, "S"}, {7, 4, "D"}, {1, 4, "T", 1}};

std::string ReadFixture(const char* name) {
    const platform::FileReadResult file =
        platform::ReadWholeFile(std::string(VARNEL_TEST_DATA_DIR) + "/harmoniser_data/" + name);
    EXPECT_EQ(file.status, platform::FileReadResult::Status::kOk) << name;
    return file.bytes;
}

class HarmoniserTest : public DocumentTest {
protected:
    // Staff lines of the treble staff: 12 G4, 13 A4, 14 B4, 15 C5, 16 D5, 17 E5, 18 F5.
    void MakeMelody(const std::vector<std::array<int, 2>>& notes, bool fermataAtEnd = true) {
        doc->SetBusy(true);
        int time = 0;
        for (std::size_t k = 0; k < notes.size(); ++k) {
            const bool fermata = fermataAtEnd && k + 1 == notes.size();
            doc->InsertNote(0, doc->GetNotePauseCount(0), 0, 0, notes[k][0], notes[k][1], fermata, 0);
            time += notes[k][1];
        }
        for (int bar = 48; bar <= time; bar += 48) {
            doc->InsertTaktstrich(bar, bar == time ? CTaktstrich::kFinal : CTaktstrich::kPlain, false);
        }
        doc->SetBusy(false);
        length_ = time;
    }
    // C5 D5 E5 F5 | E5 A4 B4 C5, quarters, a fermata on the last note.
    void MakeMajorMelody() {
        MakeMelody({{15, 12}, {16, 12}, {17, 12}, {18, 12}, {17, 12}, {13, 12}, {14, 12}, {15, 12}});
    }

    std::unique_ptr<Satzkontext> MakeContext(int from, int to) {
        auto context = std::make_unique<Satzkontext>(doc.get(), komp, doc->GetVarPar(), from, to, 0, 0);
        EXPECT_EQ(context->GetExtractResult(), Satzkontext::ExtractResult::kOk);
        return context;
    }

    void LoadCadences(const std::string& text) {
        cadences = Kadenzliste();
        ASSERT_TRUE(cadences.LoadFromText(text));
    }
    void LoadStatistics(const std::string& text) {
        model.Reset();
        ASSERT_TRUE(model.LoadText(text, "test.txt").Ok());
    }

    /// Harmonises the whole melody with the given seed; the context stays for inspection.
    Satzkontext& Harmonise(std::uint32_t seed, int from = 0, int to = -1) {
        to = to < 0 ? length_ : to;
        context_ = MakeContext(from, to);
        Harmonisierung(context_.get(), komp, nets_, model, cadences, from, to, seed);
        return *context_;
    }

    /// The first seed of 0..19 whose run inserts a cadence; -1 when none does.
    int SeedWithCadence(int from = 0, int to = -1) {
        for (std::uint32_t seed = 0; seed < 20; ++seed) {
            const Satzkontext& k = Harmonise(seed, from, to);
            for (const Harmonie& h : k.harmonien) {
                if (h.kadenz_nr >= 0) {
                    return static_cast<int>(seed);
                }
            }
        }
        return -1;
    }

    static std::vector<const Harmonie*> CadenceHarmonies(const Satzkontext& k) {
        std::vector<const Harmonie*> found;
        for (const Harmonie& h : k.harmonien) {
            if (h.kadenz_nr >= 0) {
                found.push_back(&h);
            }
        }
        return found;
    }

    static std::string Dump(const Satzkontext& k) {
        std::ostringstream out;
        k.harmonien.Dump(out);
        for (const Harmonie& h : k.harmonien) {
            out << h.kadenz_nr << ' ' << h.kadenz_wert1 << ' ' << h.kadenz_wert2 << '\n';
        }
        k.parameter.Dump(out);
        return out.str();
    }

    KompPar komp = [] {
        KompPar options;
        options.style = "";
        return options;
    }();
    Kadenzliste cadences;
    ChordprobModel model;
    Netz* nets_ = nullptr;
    std::unique_ptr<Satzkontext> context_;
    int length_ = 0;
};

TEST_F(HarmoniserTest, TwoRunsInTestModeAreIdentical) {
    MakeMajorMelody();
    LoadCadences(CadenceText(1, "D", kAuthentic) + CadenceText(2, "D", kLongAuthentic));
    LoadStatistics(ReadFixture("major.txt"));
    komp.choice = 1;
    app_.SetTestMode(true);
    std::string runs[2];
    for (std::string& run : runs) {
        auto k = MakeContext(0, length_);
        Harmonisierung(k.get(), komp, nullptr, model, cadences, 0, length_);
        run = Dump(*k);
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(Harmonisierung::RunSeed(), 0U);
}

TEST_F(HarmoniserTest, CadenceOptionTwoOrNoDatabaseNeverInsertsACadence) {
    MakeMajorMelody();
    LoadStatistics(ReadFixture("major.txt"));
    LoadCadences(CadenceText(1, "D", kAuthentic));
    ASSERT_GE(SeedWithCadence(), 0) << "the melody fits the cadence";

    komp.cadence = 2;
    EXPECT_EQ(SeedWithCadence(), -1);
    komp.cadence = 0;
    cadences = Kadenzliste();
    EXPECT_EQ(SeedWithCadence(), -1) << "a database that is not loaded";
    // Every time point got a harmony of its own, in time order.
    const Satzkontext& k = *context_;
    ASSERT_EQ(k.harmonien.GetSize(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(k.harmonien[i].zeit, 12 * i);
    }
}

TEST_F(HarmoniserTest, WithoutAMatchNoRandomNumberIsDrawn) {
    MakeMajorMelody();
    LoadStatistics(ReadFixture("major.txt"));
    // Three quarters on one note: the melody never repeats a note.
    LoadCadences(CadenceText(1, "D", {{1, 4, "T"}, {1, 4, "S"}, {1, 4, "T"}}));
    komp.choice = 1;
    for (std::uint32_t seed = 0; seed < 5; ++seed) {
        komp.cadence = 0;
        const std::string searched = Dump(Harmonise(seed));
        komp.cadence = 2;
        EXPECT_EQ(Dump(Harmonise(seed)), searched) << "the statistics drew the same numbers, seed " << seed;
    }
}

TEST_F(HarmoniserTest, WithOneMatchBothOutcomesOccur) {
    MakeMajorMelody();
    LoadStatistics(ReadFixture("major.txt"));
    // Aligned to the fermata, S D T fits only over A4 B4 C5.
    LoadCadences(CadenceText(1, "D", kAuthentic));
    komp.cadence = 1;
    std::set<bool> outcomes;
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
        const Satzkontext& k = Harmonise(seed);
        const auto found = CadenceHarmonies(k);
        if (!found.empty()) {
            ASSERT_EQ(found.size(), 3U);
            EXPECT_EQ(found[0]->zeit, 60);
        }
        outcomes.insert(!found.empty());
    }
    EXPECT_EQ(outcomes.size(), 2U);
}

TEST_F(HarmoniserTest, CadenceFieldsAndGeometry) {
    MakeMajorMelody();
    LoadStatistics(ReadFixture("major.txt"));
    LoadCadences(CadenceText(1, "M", kMinor) + CadenceText(2, "D", kLongAuthentic));
    komp.cadence = 1;
    ASSERT_GE(SeedWithCadence(), 0);
    const Satzkontext& k = *context_;
    const auto found = CadenceHarmonies(k);
    ASSERT_EQ(found.size(), 3U);
    const int times[] = {60, 72, 84};
    const int functions[] = {2, 3, 1};
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(found[static_cast<std::size_t>(j)]->zeit, times[j]);
        EXPECT_EQ(found[static_cast<std::size_t>(j)]->function_type, functions[j]);
        EXPECT_EQ(found[static_cast<std::size_t>(j)]->kadenz_nr, 1) << "the second cadence of the database";
        EXPECT_EQ(found[static_cast<std::size_t>(j)]->kadenz_wert1, 4) << "matched from its second harmony";
        EXPECT_EQ(found[static_cast<std::size_t>(j)]->kadenz_wert2, 0);
        EXPECT_EQ(found[static_cast<std::size_t>(j)]->tonartindex, 7) << "C major";
        EXPECT_EQ(k.parameter[5 + j].Harmonie.kadenz_nr, 1);
        EXPECT_EQ(k.parameter[5 + j].Harmonie.zeit, times[j]);
    }
    EXPECT_EQ(k.harmonien.GetSize(), 8) << "five chosen harmonies before the cadence";
}

TEST_F(HarmoniserTest, MinorCadenceWithTranspositionNineIsWrittenInTheRelativeMinor) {
    // C5 E5 C5 A4 | B4 A4 (half): only A4 B4 A4 fits C D C, transposed by 9.
    MakeMelody({{15, 12}, {17, 12}, {15, 12}, {13, 12}, {14, 12}, {13, 24}});
    LoadStatistics(ReadFixture("major.txt"));
    LoadCadences(CadenceText(1, "M", kMinor));
    ASSERT_GE(SeedWithCadence(), 0);
    const auto found = CadenceHarmonies(*context_);
    ASSERT_EQ(found.size(), 3U);
    const int times[] = {36, 48, 60};
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(found[static_cast<std::size_t>(j)]->zeit, times[j]);
        EXPECT_EQ(found[static_cast<std::size_t>(j)]->kadenz_wert2, 9);
        EXPECT_EQ(found[static_cast<std::size_t>(j)]->tonartindex, 22) << "A minor";
    }
}

TEST_F(HarmoniserTest, HalfNoteRhythmDoublesTheCadenceDurations) {
    // C5 E5 | A4 B4 | C5 (whole), half notes.
    MakeMelody({{15, 24}, {17, 24}, {13, 24}, {14, 24}, {15, 48}});
    komp.distance = 8;
    LoadStatistics(ReadFixture("major.txt"));
    LoadCadences(CadenceText(1, "D", kAuthentic));
    ASSERT_GE(SeedWithCadence(), 0);
    const Satzkontext& k = *context_;
    const auto found = CadenceHarmonies(k);
    ASSERT_EQ(found.size(), 3U);
    EXPECT_EQ(found[0]->zeit, 48);
    EXPECT_EQ(found[1]->zeit, 72);
    EXPECT_EQ(found[2]->zeit, 96);
    // The tonic lasts a half note; the time point after it is chosen anew.
    ASSERT_EQ(k.parameter.GetSize(), 6);
    EXPECT_EQ(k.parameter[4].Harmonie.kadenz_nr, 0);
    EXPECT_EQ(k.parameter[5].Harmonie.kadenz_nr, -1);
    EXPECT_EQ(k.harmonien.GetSize(), 6);
}

TEST_F(HarmoniserTest, CadenceStartingLaterKeepsThePrecedingHarmony) {
    // C5 D5 E5 A4 | A4 B4 C5 (half).
    MakeMelody({{15, 12}, {16, 12}, {17, 12}, {13, 12}, {13, 12}, {14, 12}, {15, 24}});
    LoadStatistics(ReadFixture("major.txt"));
    LoadCadences(CadenceText(1, "D", kLateStart));
    komp.cadence = 1;
    ASSERT_GE(SeedWithCadence(), 0);
    const Satzkontext& k = *context_;
    const auto found = CadenceHarmonies(k);
    ASSERT_EQ(found.size(), 3U);
    EXPECT_EQ(found[0]->zeit, 48) << "the row without a function is not written";
    // The time point of that row keeps the harmony of the time point before it.
    Harmonie before = k.parameter[2].Harmonie;
    Harmonie covered = k.parameter[3].Harmonie;
    EXPECT_EQ(covered.zeit, 36);
    before.zeit = covered.zeit;
    EXPECT_EQ(covered, before);
    EXPECT_EQ(k.harmonien.FindHarmonieAt(36)->zeit, 24) << Dump(k);
}

TEST_F(HarmoniserTest, ParallelsAfterThePreviousHarmonyRemoveAMatchExceptAtTheSectionStart) {
    // C5 F5 D5 C5 | D5 E5 D5 C5: S D T (F D C) fits only from F5 at 12. A tonic over C5 before it
    // gives melody and bass parallel octaves into the subdominant.
    MakeMelody({{15, 12}, {18, 12}, {16, 12}, {15, 12}, {16, 12}, {17, 12}, {16, 12}, {15, 12}});
    LoadStatistics(ReadFixture("major.txt"));
    LoadCadences(CadenceText(1, "D", {{4, 4, "S"}, {2, 4, "D"}, {1, 4, "T"}}));
    struct Case {
        int requestedStart; ///< the section starts three time points earlier, at 0 or at 12
        int function;       ///< function of the harmony in force before 12; 0 none
        bool cadence;       ///< some seed of 0..19 inserts the cadence
    };
    const Case cases[] = {
        {0, 1, false}, // relative index 1: the tonic before it makes parallels
        {0, 0, true},  // relative index 1: a harmony without a function never objects
        {48, 1, true}, // relative index 0: nothing before it in the section to test against
    };
    for (const Case& c : cases) {
        bool inserted = false;
        for (std::uint32_t seed = 0; seed < 20 && !inserted; ++seed) {
            auto k = MakeContext(c.requestedStart, length_);
            Harmonie symbol;
            symbol.function_type = static_cast<uint8_t>(c.function);
            symbol.tonartindex = k->tonleiter.GetIndex();
            Harmonie previous;
            previous.SetFromFunktion(k->akkordschema, k->tonleiter, symbol);
            previous.zeit = 0;
            k->harmonien.RemoveAll();
            k->harmonien.Add(previous);
            if (k->start == 0) {
                k->parameter[0].Harmonie = previous;
            }
            Harmonisierung(k.get(), komp, nullptr, model, cadences, 12, length_, seed);
            for (const Harmonie& h : k->harmonien) {
                inserted = inserted || (h.kadenz_nr == 0 && h.zeit == 12);
            }
        }
        EXPECT_EQ(inserted, c.cadence) << c.requestedStart << " " << c.function;
    }
}

TEST_F(HarmoniserTest, ACadenceWhoseHarmoniesMakeParallelsIsNotInserted) {
    // The melodies end A4 B4 A4 (a cadence in the relative minor) or A4 B4 C5 (one in C major); a
    // cadence fits only there. Its harmonies must make no parallels between melody and bass, the
    // melody's own notes between them included.
    const std::vector<std::array<int, 2>> relativeMinor = {{15, 12}, {17, 12}, {15, 12},
                                                           {13, 12}, {14, 12}, {13, 24}};
    const std::vector<std::array<int, 2>> plain = {{15, 12}, {16, 12}, {17, 12},
                                                   {13, 12}, {14, 12}, {15, 24}};
    const std::vector<std::array<int, 2>> withEighth = {{15, 12}, {16, 12}, {17, 12}, {13, 12},
                                                        {14, 6},  {12, 6},  {15, 24}};
    // S D T over A B C, each chord on a beat, the melody free on the beat's second eighth.
    const std::vector<Row> authentic = {
        {6, 2, "S", 3}, {0, 2, ""}, {7, 2, "D", 2}, {0, 2, ""}, {1, 4, "T", 1}};
    struct Case {
        const char* name;
        std::vector<std::array<int, 2>> melody;
        const char* mode;
        std::vector<Row> rows;
        bool inserted;
    };
    const Case cases[] = {
        {"t D t under A B A", relativeMinor, "M", kMinor, true},
        {"s D t: fifths D - E under A - B",
         relativeMinor,
         "M",
         {{1, 4, "s"}, {2, 4, "D"}, {1, 4, "t"}},
         false},
        {"S D T under A B C", plain, "D", authentic, true},
        {"S D T with the melody's own G4 before C5: octaves with the dominant's bass", withEighth, "D",
         authentic, false},
    };
    for (const Case& c : cases) {
        doc = std::make_unique<CVarnelDoc>();
        doc->OnNewDocument();
        MakeMelody(c.melody);
        LoadStatistics(ReadFixture("major.txt"));
        LoadCadences(CadenceText(1, c.mode, c.rows));
        EXPECT_EQ(SeedWithCadence() >= 0, c.inserted) << c.name;
    }
}

TEST_F(HarmoniserTest, HarmoniesOutsideTheRangeStay) {
    MakeMajorMelody();
    LoadStatistics(ReadFixture("major.txt"));
    auto k = MakeContext(24, 72);
    k->harmonien.RemoveAll();
    const int times[] = {0, 30, 72, 84};
    for (int t : times) {
        Harmonie h;
        h.zeit = t;
        h.kadenz_nr = 50 + t;
        k->harmonien.Add(h);
    }
    Harmonisierung(k.get(), komp, nullptr, model, cadences, 24, 72, 0);
    std::vector<int> seen;
    for (const Harmonie& h : k->harmonien) {
        seen.push_back(h.zeit);
        if (h.zeit < 24 || h.zeit >= 72) {
            EXPECT_EQ(h.kadenz_nr, 50 + h.zeit) << "kept";
        } else {
            EXPECT_EQ(h.kadenz_nr, -1) << "chosen anew";
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 24, 36, 48, 60, 72, 84}));
}

TEST_F(HarmoniserTest, StatisticsChordsGetTheEntryOfTheContextSchema) {
    MakeMajorMelody();
    struct Case {
        const char* chord;
        bool inSchema;
    };
    // The dominant is an entry of the schema (not entry 0); a raised fourth degree is none.
    const Case cases[] = {{"V\t5 0   0 0", true}, {"X\t4 1   0 0", false}};
    for (const Case& c : cases) {
        const std::string name = std::string(c.chord).substr(0, 1);
        LoadStatistics("# chords\n" + std::string(c.chord) + "\n# statistics\n\t" + name + "\t1.0\n");
        const Satzkontext& k = Harmonise(0);
        ASSERT_EQ(k.harmonien.GetSize(), 8);
        for (const Harmonie& h : k.harmonien) {
            Harmonie probe = h;
            const bool usable = probe.SetFromFunktion(k.akkordschema, k.tonleiter, h);
            ASSERT_TRUE(usable);
            EXPECT_EQ(h.schemaeintrag, probe.schemaeintrag) << name;
            if (c.inSchema) {
                EXPECT_GT(h.schemaeintrag, 0) << name;
            } else {
                EXPECT_EQ(h.schemaeintrag, -1) << name;
            }
        }
    }
}

TEST_F(HarmoniserTest, AChordWithItsSchemaEntryStillNamesTheNextContext) {
    // G4 throughout fits both chords; after I and after V the file wants V, with no context I.
    MakeMelody(std::vector<std::array<int, 2>>(8, {12, 12}));
    LoadStatistics("# chords\nI\t1 0   0 0\nV\t5 0   0 0\n# statistics\n\tI\t1.0\n\tV\t0.5\n"
                   "I\tV\t1.0\nV\tV\t1.0\n");
    const Satzkontext& k = Harmonise(0);
    std::vector<int> degrees;
    for (const Harmonie& h : k.harmonien) {
        degrees.push_back(h.jazz_base);
    }
    // The final harmony is the most probable chord overall.
    EXPECT_EQ(degrees, (std::vector<int>{1, 5, 5, 5, 5, 5, 5, 1}));
    ASSERT_EQ(k.harmonien.GetSize(), 8);
    EXPECT_GT(k.harmonien[1].schemaeintrag, 0) << "the dominant is known by its name all the same";
}

TEST_F(HarmoniserTest, SixteenthHarmonicRhythmTerminates) {
    MakeMelody({{15, 12}, {14, 6}, {13, 6}, {14, 12}, {15, 12}});
    komp.distance = 1;
    LoadStatistics(ReadFixture("major.txt"));
    LoadCadences(CadenceText(1, "D", kAuthentic) + CadenceText(2, "D", kLongAuthentic));
    for (std::uint32_t seed = 0; seed < 3; ++seed) {
        const Satzkontext& k = Harmonise(seed);
        ASSERT_GT(k.harmonien.GetSize(), 0);
        int previous = -1;
        for (const Harmonie& h : k.harmonien) {
            EXPECT_GT(h.zeit, previous);
            EXPECT_LT(h.zeit, length_);
            previous = h.zeit;
        }
    }
}

TEST_F(HarmoniserTest, DegenerateRangesChangeNothingAndNeverCrash) {
    MakeMajorMelody();
    LoadStatistics(ReadFixture("major.txt"));
    LoadCadences(CadenceText(1, "D", kAuthentic));
    // A reversed range, a range past the end and an empty context.
    const std::array<std::array<int, 2>, 3> ranges = {{{72, 24}, {200, 300}, {96, 96}}};
    for (const auto& range : ranges) {
        auto k = MakeContext(range[0], range[1]);
        std::ostringstream before;
        k->harmonien.Dump(before);
        Harmonisierung(k.get(), komp, nullptr, model, cadences, range[0], range[1], 0);
        std::ostringstream after;
        k->harmonien.Dump(after);
        EXPECT_EQ(after.str(), before.str()) << range[0] << " " << range[1];
    }
    // Without a melody voice there is nothing to harmonise.
    app_.SetMelodyVoice(CVarnelApp::kNoMelodyVoice);
    auto k = MakeContext(0, 96);
    const int count = k->harmonien.GetSize();
    Harmonisierung(k.get(), komp, nullptr, model, cadences, 0, 96, 0);
    EXPECT_EQ(k->harmonien.GetSize(), count);
    app_.SetMelodyVoice(0);

    Satzkontext empty;
    Harmonisierung(&empty, komp, nullptr, model, cadences, 0, 96, 0);
    EXPECT_TRUE(empty.harmonien.IsEmpty());
    Harmonisierung(nullptr, komp, nullptr, model, cadences, 0, 96, 0);
}

TEST_F(HarmoniserTest, MelodyPatternSamplesTheWindowAndFindsThePhraseEnd) {
    // C5 D5 E5 (fermata) | G4 A4 B4 C5 (fermata): phrases start at 0 and 36.
    doc->SetBusy(true);
    const int lines[] = {15, 16, 17, 12, 13, 14, 15};
    for (int k = 0; k < 7; ++k) {
        doc->InsertNote(0, k, 0, 0, lines[k], 12, k == 2 || k == 6, 0);
    }
    doc->SetBusy(false);
    auto k = MakeContext(0, 84);
    ASSERT_EQ(k->fermaten, 2);
    const Harmonisierung harmoniser(k.get(), komp, nullptr, model, cadences, 0, 0, 0);
    struct Case {
        int time;
        int count;
        std::vector<int> tones;
        int fermata;
        int lastPhrase;
        std::size_t limit = static_cast<std::size_t>(-1);
    };
    const Case cases[] = {
        {0, 6, {0, 0, 2, 2, 4, 4}, 4, 0},          // the first phrase ends on E5 at 24
        {36, 8, {7, 7, 9, 9, 11, 11, 0, 0}, 6, 1}, // the last phrase ends on C5 at 72
        {0, 2, {0, 0}, -1, 1},                     // no fermata in the window: past the pattern
        {0, 0, {}, 0, 1},                          // an empty window
        // Fewer tones taken: the phrase end still lies inside the window's samples.
        {36, 8, {7, 7, 9}, 6, 1, 3},
        {0, 2, {0}, -1, 1, 1},
    };
    for (const Case& c : cases) {
        Tonmuster pattern;
        int lastPhrase = -5;
        harmoniser.BuildTonmuster(c.time, c.count, 6, pattern, lastPhrase, c.limit);
        EXPECT_EQ(pattern.tones, c.tones) << c.time << " " << c.count;
        EXPECT_EQ(pattern.marks, std::vector<unsigned>(c.tones.size(), 0U));
        EXPECT_EQ(pattern.fermata, c.fermata) << c.time << " " << c.count;
        EXPECT_EQ(lastPhrase, c.lastPhrase) << c.time << " " << c.count;
    }
}

// ---- Networks ----

class HarmoniserNetworkTest : public HarmoniserTest {
protected:
    /// Three nets of the widths the encoder builds for the schema, every weight 0.
    void MakeNets(const Akkordschema& schema) {
        using Rolle = Musterkodierer::Rolle;
        const std::array<std::array<Rolle, 2>, 3> roles = {{{Rolle::kEingabeHF, Rolle::kAusgabeHF},
                                                            {Rolle::kEingabeHU, Rolle::kAusgabeHU},
                                                            {Rolle::kEingabeHD, Rolle::kAusgabeHD}}};
        for (std::size_t n = 0; n < 3; ++n) {
            const int sizes[] = {
                Musterkodierer::GetBreite(roles[n][0], schema.GetSchema(), schema.GetCount(), 0), 4,
                Musterkodierer::GetBreite(roles[n][1], schema.GetSchema(), schema.GetCount(), 0)};
            netArray_[n].Init();
            ASSERT_EQ(netArray_[n].create_layers(sizes), 0);
            netArray_[n].SetInputLayout(Musterkodierer::kInputLayout);
            ASSERT_TRUE(netArray_[n].connect_layers());
        }
        nets_ = netArray_.data();
    }
    /// Makes net n (0 function, 1 inversion) prefer its output o through the bias of that unit.
    void Prefer(int o, std::size_t n = 0) {
        Netz& net = netArray_[n];
        const int unit = net.GetInputCount() + net.GetHiddenCount() + 1 + o;
        ASSERT_TRUE(net.connect_units(unit, 0, 8.0f));
    }

    std::array<Netz, 3> netArray_;
};

TEST_F(HarmoniserNetworkTest, NetworksChooseWhenTheModelHasNoChords) {
    MakeMajorMelody();
    const Akkordschema schema = Harmonise(0).akkordschema;
    MakeNets(schema);
    const int count = schema.GetCount();

    const Satzkontext& plain = Harmonise(0);
    ASSERT_EQ(plain.harmonien.GetSize(), 8);
    for (const Harmonie& h : plain.harmonien) {
        EXPECT_GE(h.schemaeintrag, 0);
        EXPECT_LT(h.schemaeintrag, count);
        EXPECT_EQ(h.tonartindex, 7);
        EXPECT_NE(h.function_type, 0) << "symbol fields filled from the schema";
    }
    const int unbiased = plain.harmonien[1].schemaeintrag;
    // Some other entry holding the melody note wins once the net prefers it.
    bool followed = false;
    for (int e = 0; e < count && !followed; ++e) {
        if (e == unbiased) {
            continue;
        }
        MakeNets(schema);
        Prefer(e);
        followed = Harmonise(0).harmonien[1].schemaeintrag == e;
    }
    EXPECT_TRUE(followed);
}

TEST_F(HarmoniserNetworkTest, AnInversionWithParallelsInEveryVoicingIsNotChosen) {
    // G4 over the tonic's C, then D5: the dominant both nets prefer, in root position, has melody and
    // bass in fifths whatever the other voices do. Its chord tones lie above the melody, where the
    // interval reads as a fourth, so the inversion's test must take the bass below the melody. With a
    // quarter rest before the D5 every voice rests there: the dominant still moves from the tonic.
    struct Case {
        const char* name;
        bool restBefore;
    };
    for (const Case& c : {Case{"G4 D5", false}, Case{"G4, a rest, D5", true}}) {
        doc = std::make_unique<CVarnelDoc>();
        doc->OnNewDocument();
        doc->SetBusy(true);
        AddNote(0, 0, 12, 12);
        if (c.restBefore) {
            AddRest(0, 12);
        }
        AddNote(0, 0, 16, 12);
        AddNote(0, 0, 15, 12);
        doc->SetBusy(false);
        length_ = c.restBefore ? 48 : 36;
        auto k = MakeContext(0, length_);
        MakeNets(k->akkordschema);
        constexpr int kDominantEntry = 1;
        Prefer(kDominantEntry);
        Prefer(Harmonie::kRootPosition, 1);
        Harmonie symbol;
        symbol.function_type = 1;
        symbol.tonartindex = k->tonleiter.GetIndex();
        Harmonie tonic;
        ASSERT_TRUE(tonic.SetFromFunktion(k->akkordschema, k->tonleiter, symbol));
        tonic.zeit = 0;
        k->harmonien.RemoveAll();
        k->harmonien.Add(tonic);
        k->parameter[0].Harmonie = tonic;
        Harmonisierung(k.get(), komp, nets_, model, cadences, 12, length_, 0);

        const Harmonie& dominant = k->parameter[c.restBefore ? 2 : 1].Harmonie;
        EXPECT_EQ(dominant.schemaeintrag, kDominantEntry) << c.name;
        EXPECT_NE(dominant.umkehrung, Harmonie::kRootPosition) << c.name;
    }
}

TEST_F(HarmoniserNetworkTest, MissingOrMisfitNetworksStillGiveEveryTimePointAHarmony) {
    MakeMajorMelody();
    Netz wrong[3];
    for (Netz& net : wrong) {
        const int sizes[] = {3, 2, 2};
        ASSERT_EQ(net.create_layers(sizes), 0);
    }
    for (Netz* nets : {static_cast<Netz*>(nullptr), &wrong[0]}) {
        nets_ = nets;
        const Satzkontext& k = Harmonise(0);
        EXPECT_EQ(k.harmonien.GetSize(), 8);
    }
}

} // namespace
