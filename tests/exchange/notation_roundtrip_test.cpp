// Round trips through the notation format: scores made here are written, read back with the staff
// mapping and compared voice by voice; the written score stays as it was. Real chorales go the same way
// through the program's own layout pass.
#include "exchange/notation/SystemBreaks.h"
#include "tests/exchange/GeneratedScores.h"
#include "tests/exchange/NotationFixture.h"
#include "tests/exchange/ShippedScores.h"
#include "tools/chorales/ChoraleDocument.h"
#include "tools/chorales/ChoraleJson.h"
#include "view/layout/DrawScore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iostream>

namespace {

class NotationRoundTripTest : public NotationTest {
protected:
    /// Builds the score, writes it, reads it back and compares. The written score keeps its bytes,
    /// undo history, redo entry and modified flag.
    void RoundTrip(const char* what, const std::function<void()>& build) {
        doc->OnNewDocument();
        doc->SetFunktionDisplayMode(CVarnelDoc::kFunctionTheory);
        build();
        doc->RefreshAccidentalsAndTies();

        // An undone edit leaves a redo entry behind, which writing must keep.
        doc->InsertNote(3, doc->GetNotePauseCount(3), 0, 0, 20, 12, false, 0);
        doc->Undo();
        const std::string before = doc->SaveToBytes();
        const int snapshots = doc->GetUndoSnapshotCount();
        const int position = doc->GetUndoPosition();
        const bool modified = doc->IsModified();
        ASSERT_TRUE(doc->CanRedo());

        const auto tree = Tree();
        EXPECT_EQ(doc->SaveToBytes(), before) << what;
        EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots) << what;
        EXPECT_EQ(doc->GetUndoPosition(), position) << what;
        EXPECT_TRUE(doc->CanRedo()) << what;
        EXPECT_EQ(doc->IsModified(), modified) << what;

        const auto read = ReadBack(*tree);
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            EXPECT_EQ(SoundingOf(*read, v), SoundingOf(*doc, v)) << what << ", voice " << v;
            EXPECT_EQ(read->GetVoiceSettings(v).program, doc->GetVoiceSettings(v).program) << what;
            EXPECT_EQ(read->GetVolume(v), doc->GetVolume(v)) << what;
        }
        EXPECT_EQ(BarLinesOf(*read), BarLinesOf(*doc)) << what;
        int numerator[2];
        int denominator[2];
        doc->GetTaktart(numerator[0], denominator[0]);
        read->GetTaktart(numerator[1], denominator[1]);
        EXPECT_EQ(numerator[1], numerator[0]) << what;
        EXPECT_EQ(denominator[1], denominator[0]) << what;
        EXPECT_EQ(read->GetKey(), doc->GetKey()) << what;
        EXPECT_EQ(read->GetTempo(), doc->GetTempo()) << what;
        EXPECT_TRUE(presenter_.shown.empty())
            << what << ": " << (presenter_.shown.empty() ? "" : presenter_.shown[0]);
    }

    /// Soprano notes of these lengths on c d e f g in turn (lines 8 to 12), then their triplet marks
    /// (once every note is in, so that no group is repaired while it is incomplete).
    void SopranoWithMarks(const std::vector<int>& lengths, const std::vector<int>& marks) {
        const int pitches[] = {0, 2, 4, 5, 7};
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            Note(0, pitches[i % 5], 8 + static_cast<int>(i % 5), lengths[i]);
        }
        for (std::size_t i = 0; i < marks.size(); ++i) {
            doc->GetNotePause(0, static_cast<int>(i)).triplet = marks[i];
        }
    }

    /// Four bars of 4/4 in every voice, the lower voices in quarters.
    void Accompany(int bars = 4) {
        for (int v = 1; v < 4; ++v) {
            for (int k = 0; k < 4 * bars; ++k) {
                Note(v, 0, v == 1 ? 8 : 20, 12);
            }
        }
    }
};

TEST_F(NotationRoundTripTest, ScoresComeBackAsTheyWereWritten) {
    struct Fixture {
        const char* what;
        int barsPerSystem;
        std::function<void()> build;
    };
    const Fixture fixtures[] = {
        {"ties across a bar line and a system end", 1,
         [this] {
             Note(0, 0, 8, 36);
             Note(0, 2, 9, 24); // over the first bar line, which ends system 0
             Note(0, 4, 10, 24);
             Note(0, 5, 11, 48); // over the third bar line inside system 2
             Note(0, 7, 12, 60);
             Accompany(4);
             Bars(48, 192);
         }},
        {"three triplet eighths, dotted values, a 30-unit note", 2,
         [this] {
             for (int k = 0; k < 3; ++k) {
                 Note(0, 2 * k, 8 + k, 4);
             }
             doc->GetNotePause(0, 0).triplet = CNotePause::kTripletFirst;
             doc->GetNotePause(0, 1).triplet = CNotePause::kTripletInner;
             doc->GetNotePause(0, 2).triplet = CNotePause::kTripletLast;
             Note(0, 0, 8, 18);
             Note(0, 0, 8, 6);
             Note(0, 2, 9, 30);
             Note(0, 4, 10, 9);
             Note(0, 5, 11, 9);
             Note(0, 7, 12, 36);
             Note(0, 0, 8, 12);
             Accompany(3);
             Bars(48, 144);
         }},
        {"triplet groups of mixed values", 2,
         [this] {
             // A quarter; sixteenth, sixteenth, eighth, eighth; eighth, eighth, quarter, quarter; then
             // sixteenth, dotted eighth, eighth and a dotted half.
             SopranoWithMarks({12, 2, 2, 4, 4, 4, 4, 8, 8, 2, 6, 4, 36},
                              {0, 1, 2, 2, 3, 1, 2, 2, 3, 1, 2, 3, 0});
             Accompany(2);
             Bars(48, 96);
         }},
        {"a triplet group over a bar line that no triplet value divides", 2,
         [this] {
             // A quarter, a half and a dotted eighth; then three dotted eighths written as a dotted
             // quarter (over the bar line, three units before it), an eighth and a sixteenth; then a
             // sixteenth, a dotted eighth and a half.
             SopranoWithMarks({12, 24, 9, 12, 4, 2, 3, 9, 24}, {0, 0, 0, 1, 2, 3, 0, 0, 0});
             Accompany(2);
             Bars(48, 96);
         }},
        {"a half from beat 4, a whole-bar rest, fermata and volta", 2,
         [this] {
             Note(0, 0, 8, 36);
             Note(0, 2, 9, 24);
             Note(0, 4, 10, 24);
             Rest(0, 48);
             Note(0, 5, 11, 48);
             doc->GetNotePause(0, 2).fermata = 1;
             doc->GetNotePause(0, 4).volta = 1;
             Accompany(4);
             Bars(48, 192);
         }},
        {"repeat and double bar lines", 2,
         [this] {
             for (int k = 0; k < 5; ++k) {
                 Note(0, 0, 8, 48);
             }
             doc->SetBusy(true);
             doc->InsertTaktstrich(48, CTaktstrich::kRepeatBegin, false);
             doc->InsertTaktstrich(96, CTaktstrich::kRepeatEndBegin, false);
             doc->InsertTaktstrich(144, CTaktstrich::kRepeatEnd, false);
             doc->InsertTaktstrich(192, CTaktstrich::kDouble, false);
             doc->InsertTaktstrich(240, CTaktstrich::kFinal, false);
             doc->SetBusy(false);
         }},
        {"common time in E flat, tempo 500", 2,
         [this] {
             doc->SetTimeSignature(-1, 4);
             doc->SetKey(Tonart(-3, false));
             doc->SetTempo(500);
             Note(0, 0, 9, 24);     // e flat
             Note(0, 4, 11, 24);    // g
             Note(0, 4, 11, 24, 3); // g with a natural sign: still g
             Note(0, 1, 8, 24, 1);  // c sharp: the sign is kept
             Accompany(2);
             Bars(48, 96);
         }},
        {"alla breve", 1,
         [this] {
             doc->SetTimeSignature(-2, 2);
             Note(0, 0, 8, 24);
             Note(0, 0, 8, 72);
             Bars(48, 96);
         }},
        {"three-four with a whole-bar rest and sounds", 2,
         [this] {
             doc->SetTimeSignature(3, 4);
             Note(0, 0, 8, 36);
             Rest(0, 36);
             Note(0, 0, 8, 12);
             Note(0, 0, 8, 24);
             for (int k = 0; k < 3; ++k) {
                 Note(2, 0, 20, 36);
             }
             doc->GetVoiceSettings(2).program = 42;
             doc->SetVolume(2, 64);
             Bars(36, 108);
         }},
        {"bass voice alone", 2,
         [this] {
             Note(3, 0, 20, 48);
             Note(3, 5, 17, 48);
             Bars(48, 96);
         }},
    };
    for (const Fixture& f : fixtures) {
        layouter.barsPerSystem = f.barsPerSystem;
        RoundTrip(f.what, f.build);
    }
}

TEST_F(NotationRoundTripTest, EveryTempoSurvivesAWriteAndARead) {
    // Each tempo of 20 to 300 quarters a minute at the nearest whole milliseconds a quarter (as the MIDI
    // import sets 90 a minute: 667 ms): the file names it in quarters a minute, and reading gives the
    // same milliseconds, the slowest kept at 2000 ms as the reader keeps every tempo within
    // 200-2000 ms. Above 256 a minute whole milliseconds are coarser than one quarter a minute, and
    // ten tempos there have no milliseconds of their own: the file names the nearest.
    Note(0, 0, 8, 12);
    std::vector<int> renamed;
    for (int quarters = 20; quarters <= 300; ++quarters) {
        const int milliseconds = (60000 + quarters / 2) / quarters;
        doc->SetTempo(milliseconds);
        const auto tree = Tree();
        const int written = std::stoi(AttributeOr(tree->FindChild("systems")->FindChild("system"), "tempo"));
        if (written != quarters) {
            renamed.push_back(quarters);
            EXPECT_EQ(std::abs(written - quarters), 1) << quarters << " a minute";
        }
        EXPECT_EQ(ReadBack(*tree)->GetTempo(), std::clamp(milliseconds, 200, 2000))
            << quarters << " a minute";
    }
    EXPECT_EQ(renamed, (std::vector<int>{257, 266, 272, 277, 281, 285, 289, 292, 295, 298}));
}

/// Round trips of generated scores, one in every metre the score holds.
using namespace generated;

class GeneratedRoundTripTest : public NotationTest {
protected:
    /// What the scores held and how they went.
    struct Run {
        int scores = 0;
        int refused = 0;
        int crossingSystemEnds = 0;    ///< triplet notes over a system's end
        int crossingInPlainValues = 0; ///< of them, cut where no triplet value holds a piece
    };

    /// Counts the triplet notes that cross a system's end of the written layout.
    void CountCrossings(Run& run) {
        layouter.LayoutScore(*doc);
        for (const int end : NotationSystemBreaks(*doc)) {
            for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
                int time = 0;
                for (int i = 0; i < doc->GetNotePauseCount(v); ++i) {
                    const CNotePause& e = doc->GetNotePause(v, i);
                    if (e.IsTriplet() && time < end && end < time + e.length) {
                        ++run.crossingSystemEnds;
                        run.crossingInPlainValues += (end - time) % 2;
                    }
                    time += e.length;
                }
            }
        }
    }

    /// Writes the generated scores in the layout and reads each back (two staves with the staff
    /// mapping, three on one in the reader's own order): every score written holds every voice's notes
    /// at their times and lengths, with their ties, and its bar lines; one refused says where and why.
    /// Every `stride`-th metre is taken.
    Run WriteAndReadBack(bool threeOnOne, std::size_t stride) {
        Run run;
        const std::vector<std::pair<int, int>> metres = HeldMetres();
        for (std::size_t m = 0; m < metres.size(); m += stride) {
            const auto& [numerator, denominator] = metres[m];
            const auto seed = static_cast<unsigned>(run.scores++);
            doc->OnNewDocument();
            FillGeneratedScore(*doc, seed, numerator, denominator, !threeOnOne);
            layouter.barsPerSystem = 1 + static_cast<int>(seed % 2);
            CountCrossings(run);
            const std::string what = std::to_string(numerator) + "/" + std::to_string(denominator) +
                                     " seed " + std::to_string(seed);
            std::string problem;
            const auto tree = BuildNotationTree(*doc, threeOnOne, false, &problem);
            if (tree == nullptr) {
                ++run.refused;
                EXPECT_EQ(problem.rfind("bar ", 0), 0u) << what << ": " << problem;
                continue;
            }
            auto read = std::make_unique<CVarnelDoc>();
            read->OnNewDocument();
            read->SetBusy(true);
            StaffPairsProvider provider;
            ReadNotationScore(*read, *tree, threeOnOne ? nullptr : &provider);
            for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
                EXPECT_EQ(FirstDifference(HeldNotesOf(*read, v), HeldNotesOf(*doc, v)), "")
                    << what << ", voice " << v;
            }
            EXPECT_EQ(FirstDifference(BarLinesOf(*read), BarLinesOf(*doc)), "") << what;
            EXPECT_TRUE(presenter_.shown.empty())
                << what << ": " << (presenter_.shown.empty() ? "" : presenter_.shown[0]);
            if (HasFailure()) {
                break;
            }
        }
        return run;
    }
};

/// Two staves: triplet notes over bar lines and system ends at every offset all come back.
TEST_F(GeneratedRoundTripTest, TripletScoresComeBackInEveryMetre) {
    const Run run = WriteAndReadBack(false, 1);
    EXPECT_EQ(run.scores, 102);
    EXPECT_EQ(run.refused, 0);
    // The space holds what it is meant to: triplet notes over system ends, some of them cut where no
    // triplet value holds the pieces.
    EXPECT_GE(run.crossingSystemEnds, 300);
    EXPECT_GE(run.crossingInPlainValues, 50);
}

/// Three on one: the upper voices' notes are cut into the chord columns all three share, and where a
/// triplet note and a plain one stand together no written value may hold a column. Each score comes
/// back as it was written, or is refused with where and why.
TEST_F(GeneratedRoundTripTest, TripletChordsComeBackOrAreRefused) {
    const Run run = WriteAndReadBack(true, 2);
    EXPECT_EQ(run.scores, 51);
    EXPECT_GE(run.scores - run.refused, 5);
    EXPECT_GE(run.refused, 1);
}

/// Scores of long notes in short bars: every metre of ShortMetres, with no pick-up and with pick-ups
/// of a sixteenth, a dotted eighth and a quarter, two seeds each, laid out one and two bars to a system.
/// Their notes cross one bar line or several and the systems' ends, fermatas stand on some of them, on
/// triplet members and on rests (where a phrase ends on a rest), and triplet groups put members across
/// bar lines at every offset.
class LongNoteRoundTripTest : public NotationTest {
protected:
    /// What the scores held and how they went.
    struct Run {
        int scores = 0;
        int refused = 0;
        int refusedWithoutPickup = 0;
        int overSeveralBarLines = 0;  ///< notes that cross two bar lines or more
        int fermatasOverBarLines = 0; ///< notes with a fermata that cross a bar line
        int fermatasOverSystemEnds = 0;
        int restFermatas = 0; ///< rests with a fermata
        int restFermatasOverBarLines = 0;
        int tripletsOverBarLines = 0;
        int acrossABarLine = 0; ///< written elements left across a bar line (FirstSpanAcrossABarLine)
    };

    /// Counts what the score holds: notes over bar lines and the written layout's system ends.
    void Count(Run& run) const {
        const std::vector<int> ends = NotationSystemBreaks(*doc);
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            int time = 0;
            for (int i = 0; i < doc->GetNotePauseCount(v); ++i) {
                const CNotePause& e = doc->GetNotePause(v, i);
                int crossed = 0;
                for (int b = 0; b < doc->GetTaktstrichCount(); ++b) {
                    const int bar = static_cast<int>(doc->GetTaktstrichTime(b));
                    crossed += time < bar && bar < time + e.length;
                }
                const bool overEnd = std::any_of(
                    ends.begin(), ends.end(), [&](int end) { return time < end && end < time + e.length; });
                run.overSeveralBarLines += crossed >= 2;
                run.fermatasOverBarLines += e.fermata != 0 && crossed > 0;
                run.fermatasOverSystemEnds += e.fermata != 0 && overEnd;
                run.restFermatas += e.fermata != 0 && e.IsRest();
                run.restFermatasOverBarLines += e.fermata != 0 && e.IsRest() && crossed > 0;
                run.tripletsOverBarLines += e.IsTriplet() && crossed > 0;
                time += e.length;
            }
        }
    }

    /// Writes every score of the space in the layout and reads it back (two staves with the staff
    /// mapping, three on one in the reader's own order): every written element lies inside one bar,
    /// every voice's notes come back at their times and lengths with their ties, every fermata ends
    /// where the score's does (on the last piece of a note that is cut, once), and the bar lines come
    /// back; a score refused says where and why.
    Run WriteAndReadBack(bool threeOnOne) {
        Run run;
        for (const auto& [numerator, denominator] : generated::ShortMetres()) {
            for (const int pickup : {0, 3, 9, 12}) {
                for (int k = 0; k < 2; ++k) {
                    const auto seed = static_cast<unsigned>(run.scores++);
                    doc->OnNewDocument();
                    generated::FillLongNoteScore(*doc, seed, numerator, denominator, pickup, !threeOnOne,
                                                 !threeOnOne);
                    layouter.barsPerSystem = 1 + k;
                    layouter.LayoutScore(*doc);
                    Count(run);
                    const std::string what = std::to_string(numerator) + "/" + std::to_string(denominator) +
                                             " pick-up " + std::to_string(pickup) + " seed " +
                                             std::to_string(seed);
                    std::string problem;
                    const auto tree = BuildNotationTree(*doc, threeOnOne, false, &problem);
                    if (tree == nullptr) {
                        ++run.refused;
                        run.refusedWithoutPickup += pickup == 0;
                        EXPECT_EQ(problem.rfind("bar ", 0), 0u) << what << ": " << problem;
                        continue;
                    }
                    CheckWritten(*tree, threeOnOne, what, run);
                    CheckReadBack(*tree, threeOnOne, what);
                    if (HasFailure()) {
                        return run;
                    }
                }
            }
        }
        return run;
    }

    /// The space holds what it is meant to (notes over several bar lines, fermatas over bar lines and
    /// over system ends), and the run says what it held.
    static void ExpectTheSpace(const Run& run, const char* layout) {
        EXPECT_EQ(run.scores, 32);
        EXPECT_GE(run.overSeveralBarLines, 100);
        EXPECT_GE(run.fermatasOverBarLines, 50);
        EXPECT_GE(run.fermatasOverSystemEnds, 20);
        std::cout << "long notes, " << layout << ": " << run.refused << " of " << run.scores << " refused, "
                  << run.overSeveralBarLines << " over several bar lines, " << run.fermatasOverBarLines
                  << " fermatas over bar lines (" << run.fermatasOverSystemEnds << " over system ends), "
                  << run.restFermatas << " on rests (" << run.restFermatasOverBarLines << " over bar lines), "
                  << run.tripletsOverBarLines << " triplet members over bar lines, " << run.acrossABarLine
                  << " elements left across a bar line\n";
    }

    /// The written elements: inside their bars, and in two staves each fermata once, where it ends.
    void CheckWritten(const XMLNode& tree, bool threeOnOne, const std::string& what, Run& run) const {
        const int barLength = doc->GetBarLength48();
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            if (threeOnOne && (v == 1 || v == 2)) {
                continue; // the soprano's staff holds the chords of the three upper voices
            }
            const int staff = threeOnOne ? v / 3 : v / 2;
            const std::vector<WrittenSpan> spans =
                WrittenSpansOf(tree, staff, threeOnOne ? 0 : v % 2, barLength);
            EXPECT_EQ(FirstSpanAcrossABarLine(*doc, spans, run.acrossABarLine), "")
                << what << ", voice " << v;
            if (!threeOnOne || v == 3) {
                EXPECT_EQ(FirstDifference(WrittenFermataEnds(spans), FermataEnds(*doc, v)), "")
                    << what << ", voice " << v << ": the fermatas written";
            }
        }
    }

    /// The score read back: notes, ties, fermata ends and bar lines. On one staff the fermata over a
    /// chord holds all of its notes: the alto and the tenor are compared without theirs.
    void CheckReadBack(const XMLNode& tree, bool threeOnOne, const std::string& what) {
        auto read = std::make_unique<CVarnelDoc>();
        read->OnNewDocument();
        read->SetBusy(true);
        StaffPairsProvider provider;
        ReadNotationScore(*read, *Reparse(tree), threeOnOne ? nullptr : &provider);
        const auto withoutFermatas = [](std::vector<Sounding> notes) {
            for (Sounding& note : notes) {
                note.fermata = false;
            }
            return notes;
        };
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            const bool inner = threeOnOne && (v == 1 || v == 2);
            EXPECT_EQ(FirstDifference(withoutFermatas(HeldNotesOf(*read, v)),
                                      withoutFermatas(HeldNotesOf(*doc, v))),
                      "")
                << what << ", voice " << v;
            if (!inner) {
                EXPECT_EQ(FirstDifference(FermataEnds(*read, v), FermataEnds(*doc, v)), "")
                    << what << ", voice " << v << ": the fermatas read";
            }
        }
        EXPECT_EQ(FirstDifference(BarLinesOf(*read), BarLinesOf(*doc)), "") << what;
        EXPECT_TRUE(presenter_.shown.empty())
            << what << ": " << (presenter_.shown.empty() ? "" : presenter_.shown[0]);
    }
};

/// A pick-up's bar line is written into the file, and a reader puts it where it reads it: a triplet
/// member that crosses it where no written value can cut it (a unit before it) cannot be written, and
/// such a score is refused. Without a pick-up every score is written.
TEST_F(LongNoteRoundTripTest, EveryElementInItsBarAndEveryFermataAtItsNotesEndInTwoStaves) {
    const Run run = WriteAndReadBack(false);
    ExpectTheSpace(run, "two staves");
    EXPECT_EQ(run.refusedWithoutPickup, 0);
    EXPECT_GE(run.scores - run.refused, 20);
    EXPECT_GE(run.tripletsOverBarLines, 20);
    EXPECT_GE(run.restFermatas, 20);
    EXPECT_GE(run.restFermatasOverBarLines, 5);
}

/// On one staff the scores hold neither rests nor triplets, which the upper voices' chords cannot hold
/// apart (TripletChordsComeBackOrAreRefused): none is refused.
TEST_F(LongNoteRoundTripTest, EveryElementInItsBarAndEveryFermataAtItsNotesEndOnOneStaff) {
    const Run run = WriteAndReadBack(true);
    ExpectTheSpace(run, "three on one");
    EXPECT_EQ(run.refused, 0);
}

/// Chorales of the example material through the program's layout pass: the voices and the bar lines
/// come back, although the pass breaks its lines inside bars.
class ChoraleRoundTripTest : public NotationTest, public ::testing::WithParamInterface<int> {
protected:
    /// The chorale of the test's number in the document; its file name in `name`.
    void LoadChoraleOfTheTest(std::string& name) {
        const auto files = ListChoraleFiles(std::filesystem::path(VARNEL_CORPUS_DIR) / "chorales");
        ASSERT_GT(files.size(), static_cast<std::size_t>(GetParam()));
        const std::filesystem::path& file = files[static_cast<std::size_t>(GetParam())];
        ChoraleRecord record;
        std::string error;
        ASSERT_TRUE(LoadChorale(file, record, error)) << error;
        ASSERT_TRUE(FillDocument(record, *doc, ChoraleVoices::kAllFour, error)) << error;
        name = file.filename().string();
    }

    WindowlessScoreLayouter program;
    ScopedScoreLayouter useProgram{&program};
};

TEST_P(ChoraleRoundTripTest, VoicesComeBackAndBarLinesStay) {
    std::string name;
    ASSERT_NO_FATAL_FAILURE(LoadChoraleOfTheTest(name));
    const auto tree = Tree();
    const auto read = ReadBack(*tree);
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        EXPECT_EQ(SoundingOf(*read, v), SoundingOf(*doc, v)) << name << " voice " << v;
    }
    EXPECT_EQ(read->GetKeyAccidentals(), doc->GetKeyAccidentals()) << name;
    EXPECT_EQ(BarLinesOf(*read), BarLinesOf(*doc)) << name;
}

INSTANTIATE_TEST_SUITE_P(FirstTen, ChoraleRoundTripTest, ::testing::Range(0, 10));

/// Chorales written in the three-on-one layout (soprano, alto and tenor as the notes of one voice's
/// chords, the bass on a staff of its own) and read back in the reader's own order, as a request to
/// analyse reads them: the four voices and the bar lines come back.
class ThreeOnOneRoundTripTest : public ChoraleRoundTripTest {};

TEST_P(ThreeOnOneRoundTripTest, FourVoicesComeBackInTheReadersOwnOrder) {
    std::string name;
    ASSERT_NO_FATAL_FAILURE(LoadChoraleOfTheTest(name));
    const auto tree = BuildNotationTree(*doc, true, false);
    CVarnelDoc read;
    read.OnNewDocument();
    read.SetBusy(true);
    const NotationReadReport report = ReadNotationScore(read, *Reparse(*tree), nullptr);
    read.SetBusy(false);
    EXPECT_EQ(report.unevenChordBar, 0) << name;
    // The layout writes one fermata over a chord, which holds all of its notes: the alto and the tenor
    // are compared without theirs.
    const auto withoutFermatas = [](std::vector<Sounding> notes) {
        for (Sounding& note : notes) {
            note.fermata = false;
        }
        return notes;
    };
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        const bool inner = v == 1 || v == 2;
        EXPECT_EQ(FirstDifference(inner ? withoutFermatas(SoundingOf(read, v)) : SoundingOf(read, v),
                                  inner ? withoutFermatas(SoundingOf(*doc, v)) : SoundingOf(*doc, v)),
                  "")
            << name << " voice " << v;
    }
    EXPECT_EQ(FirstDifference(BarLinesOf(read), BarLinesOf(*doc)), "") << name;
    EXPECT_TRUE(presenter_.shown.empty())
        << name << ": " << (presenter_.shown.empty() ? "" : presenter_.shown[0]);
}

INSTANTIATE_TEST_SUITE_P(FirstTwenty, ThreeOnOneRoundTripTest, ::testing::Range(0, 20));

/// What the symbols of a written tree show: the key names, the jazz names (a root in the main size
/// and what follows it in the small size or after a slash), and how many symbols begin with a main
/// text where the writer puts it.
struct WrittenSymbols {
    std::vector<std::string> keys;
    std::vector<std::string> jazzNames;
    int mainTexts = 0;
};

WrittenSymbols SymbolsOf(const XMLNode& tree) {
    std::vector<const XMLNode*> texts;
    CollectTexts(tree, texts);
    WrittenSymbols written;
    for (const XMLNode* text : texts) {
        const std::string content = text->FindChild("content")->GetText();
        const bool main = AttributeOr(text->FindChild("font"), "height") == "   12.00";
        if (std::stod(AttributeOr(text, "y", "0")) <= 5) {
            continue; // title, labels, fermatas
        }
        if (!content.empty() && content.back() == ':') {
            written.keys.push_back(content.substr(content.find_first_not_of(' ')));
        } else if (main && AttributeOr(text, "x") == "   -0.27") {
            ++written.mainTexts;
            written.jazzNames.push_back(content);
        } else if (!written.jazzNames.empty()) {
            written.jazzNames.back() += content;
        }
    }
    std::sort(written.keys.begin(), written.keys.end());
    std::sort(written.jazzNames.begin(), written.jazzNames.end());
    return written;
}

/// Every shipped example score and a sample of corpus chorales, each with symbols in one of the display
/// modes, through both layouts and the program's layout pass.
class ShippedRoundTripTest : public NotationTest, public ::testing::WithParamInterface<shipped::ScoreSource> {
protected:
    WindowlessScoreLayouter program;
    ScopedScoreLayouter useProgram{&program};
};

TEST_P(ShippedRoundTripTest, BarLinesNotesSymbolsKeysAndTitleComeBack) {
    const shipped::ScoreSource& source = GetParam();
    std::string error;
    ASSERT_TRUE(shipped::Load(source, *doc, error)) << error;
    shipped::GiveSymbols(*doc, source.mode);
    ASSERT_FALSE(doc->GetScoreTitle().empty());
    std::vector<std::string> keys = shipped::KeyNames(*doc);
    std::sort(keys.begin(), keys.end());
    for (const bool threeOnOne : {false, true}) {
        const std::string what = source.Name() + (threeOnOne ? ", three on one" : ", two staves");
        const auto tree = BuildNotationTree(*doc, threeOnOne, true);
        // Three on one: soprano, alto and tenor stand as chords on one staff, of which the soprano
        // is read back; the bass stands alone.
        const auto read =
            ReadBack(*tree, threeOnOne ? std::map<int, int>{{0, 0}, {100, 3}}
                                       : std::map<int, int>{{0, 0}, {1, 1}, {100, 2}, {101, 3}});
        for (const int v : threeOnOne ? std::vector<int>{0, 3} : std::vector<int>{0, 1, 2, 3}) {
            EXPECT_EQ(FirstDifference(SoundingOf(*read, v), SoundingOf(*doc, v)), "")
                << what << ", voice " << v;
            EXPECT_EQ(FirstDifference(FermataEnds(*read, v), FermataEnds(*doc, v)), "")
                << what << ", voice " << v << ": the fermatas";
        }
        EXPECT_EQ(FirstDifference(BarLinesOf(*read), BarLinesOf(*doc)), "") << what;
        EXPECT_EQ(read->GetKey(), doc->GetKey()) << what;
        EXPECT_EQ(read->GetScoreTitle(), doc->GetScoreTitle()) << what;
        const WrittenSymbols written = SymbolsOf(*tree);
        EXPECT_EQ(written.keys, keys) << what;
        if (source.mode == CVarnelDoc::kJazz) {
            EXPECT_EQ(written.jazzNames, shipped::JazzNames(*doc)) << what;
        } else if (source.mode != CVarnelDoc::kFiguredBass) {
            EXPECT_EQ(written.mainTexts, shipped::ShownSymbols(*doc)) << what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ExamplesAndChorales, ShippedRoundTripTest, ::testing::ValuesIn(shipped::Sources()),
                         [](const ::testing::TestParamInfo<shipped::ScoreSource>& param) {
                             return param.param.Name();
                         });

} // namespace
