// Bar lines of the score: regular bar lines, rests split and merged at them, rest insertion, labels, and
// the final bar line as the end that note entry and every other edit keep each voice within.
#include "tests/document/DocumentFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks how bar lines shape rests, bar numbers and the room a voice has, on scores built note by
// note. Times are sums of lengths in units of which a quarter has 12 and a 4/4 bar 48. Lengths and
// BarTimes turn a voice and the row of bar lines into vectors, so one comparison covers count,
// order and values. Several tests build their contents while the document is busy and end that
// state before they look at the undo history. The tables on the final bar line and on bar numbers
// start each case from a new document.
std::vector<int> Lengths(const CVarnelDoc& doc, int v) {
    std::vector<int> lengths;
    for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
        const CNotePause& e = doc.GetNotePause(v, i);
        lengths.push_back(e.IsRest() ? -e.length : e.length); // rests negative
    }
    return lengths;
}

// Keeps the document's index order instead of sorting, so a comparison also checks that the bar
// lines are held in ascending time.
std::vector<unsigned int> BarTimes(const CVarnelDoc& doc) {
    std::vector<unsigned int> times;
    for (int i = 0; i < doc.GetTaktstrichCount(); ++i) {
        times.push_back(doc.GetTaktstrichTime(i));
    }
    return times;
}

// Both voices last 192 units, but need opposite treatment: the soprano has a rest that is too long
// for its bar, the alto has a bar broken into small rests.
TEST_F(DocumentTest, RegularBarLinesSplitAndMergeRests) {
    doc->SetBusy(true);
    for (int length : {12, 12}) {
        AddNote(0, 0, 10, length);
    }
    AddRest(0, 48); // a whole rest from 24 to 72 crosses the bar line at 48
    for (int length : {24, 48, 48}) {
        AddNote(0, 0, 10, length);
    }
    for (int k = 0; k < 4; ++k) {
        AddRest(1, 12); // four quarter rests fill the first bar of the alto
    }
    for (int k = 0; k < 3; ++k) {
        AddNote(1, 0, 10, 48);
    }
    // This one lies on the 48-unit grid (2 x 48), so the regular bar line due at the same time
    // must leave its type alone. It moves from index 0 to index 1 once a bar line at 48 precedes
    // it.
    doc->InsertTaktstrich(96, CTaktstrich::kDouble, false);
    doc->InsertTaktstrich(100, CTaktstrich::kPlain, false); // a plain bar line off the grid goes away
    doc->SetBusy(false);
    // Counted after the setup, so the difference checked below belongs to MakeRegularBarLines
    // alone.
    const int snapshots = doc->GetUndoSnapshotCount();

    doc->MakeRegularBarLines(48, 0);

    EXPECT_EQ(BarTimes(*doc), (std::vector<unsigned int>{48, 96, 144, 192}));
    EXPECT_EQ(doc->GetTaktstrichType(1), CTaktstrich::kDouble);
    // The rest from 24 to 72 is cut at 48 into 24 + 24; the notes keep their lengths.
    EXPECT_EQ(Lengths(*doc, 0), (std::vector<int>{12, 12, -24, -24, 24, 48, 48}));
    // Four rests of 12 lie within the bar from 0 to 48 and become one rest of 48.
    EXPECT_EQ(Lengths(*doc, 1), (std::vector<int>{-48, 48, 48, 48}));
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots + 1) << "one snapshot for the whole operation";
    EXPECT_FALSE(doc->IsBusy());

    // A single step must bring back both the irregular bar lines and the unmerged rests.
    doc->Undo();
    EXPECT_EQ(BarTimes(*doc), (std::vector<unsigned int>{96, 100}));
    EXPECT_EQ(Lengths(*doc, 1), (std::vector<int>{-12, -12, -12, -12, 48, 48, 48}));
}

TEST_F(DocumentTest, RegularBarLinesWithAnUpbeatAndInsideACompoundOperation) {
    doc->SetBusy(true);
    AddNote(0, 0, 10, 12);
    for (int k = 0; k < 3; ++k) {
        AddNote(0, 0, 10, 48);
    }
    // The second argument is the length of the upbeat: lines fall at 12 + k x 48, up to 156, where
    // the voice ends (12 + 3 x 48).
    doc->MakeRegularBarLines(48, 12);
    EXPECT_TRUE(doc->IsBusy()) << "a compound caller stays busy";
    doc->SetBusy(false);
    EXPECT_EQ(BarTimes(*doc), (std::vector<unsigned int>{12, 60, 108, 156}));
}

TEST_F(DocumentTest, InsertRestsWritesLongestValuesFirst) {
    struct Case {
        int length;
        std::vector<int> rests;
    };
    // A dotted value appears here only where it uses up all that is left. 42 leaves 18 after the
    // 24, written as one rest; 45 leaves 21, which becomes 12 + 9; 100 takes 48 twice rather than
    // starting with 72.
    const Case cases[] = {{45, {-24, -12, -9}}, {42, {-24, -18}}, {100, {-48, -48, -4}}, {72, {-72}}};
    for (const Case& c : cases) {
        doc->ClearVoice(2);
        EXPECT_EQ(doc->InsertRests(2, 0, c.length), static_cast<int>(c.rests.size()));
        EXPECT_EQ(Lengths(*doc, 2), c.rests) << c.length;
    }
    doc->ClearVoice(2);
    presenter_.shown.clear();
    // The return value counts the rests written, not the units asked for, so a caller can't take
    // it as proof that the whole length was filled.
    EXPECT_EQ(doc->InsertRests(2, 0, 25), 1) << "24, then a remainder of 1 is dropped with its message";
    EXPECT_EQ(presenter_.shown.size(), 1u);
}

TEST_F(DocumentTest, InsertRestsIntoAFullVoiceSaysWhereTheRestsItInsertedEnd) {
    doc->SetBusy(true);
    while (doc->GetNotePauseCount(2) < CVarnelDoc::kMaxVoiceElements) {
        doc->AppendNotePause(2, CNotePause(CNotePause::kRest, 0, 0, 12, false, 0));
    }
    // 60 units are a whole and a quarter: the voice takes the whole and refuses the quarter.
    EXPECT_EQ(doc->InsertRests(2, 0, 60), 1);
    // The loop stopped at kMaxVoiceElements, so the one rest that still went in brings the voice
    // to kVoiceCapacity.
    EXPECT_EQ(doc->GetNotePauseCount(2), CVarnelDoc::kVoiceCapacity);
    // The whole rest stands at index 0, in front of the quarters, because the insertion began
    // there.
    EXPECT_EQ(doc->GetNotePause(2, 0).length, 48);
    EXPECT_EQ(doc->InsertRests(2, 0, 12), 0) << "a full voice takes none";
    doc->SetBusy(false);
}

TEST_F(DocumentTest, SplittingEndsWhenARemainderIsDropped) {
    doc->SetBusy(true);
    AddRest(0, 3);
    // A bar line at 1 would cut the rest of 3 into 1 + 2, and 1 is shorter than any writable
    // value.
    doc->InsertTaktstrich(1, CTaktstrich::kPlain, false);
    presenter_.shown.clear();
    doc->SplitRestsAtBarLines(0); // the part before the bar line is too short for a value
    doc->SetBusy(false);
    EXPECT_LE(doc->GetVoiceLength(0), 3);
    EXPECT_EQ(doc->GetVoiceLength(0), 3) << "the rest stays whole rather than losing its time";
    EXPECT_TRUE(presenter_.shown.empty()) << "nothing is written that needs a value too short";
}

TEST_F(DocumentTest, BarLabelsAndShifting) {
    doc->SetBusy(true);
    doc->InsertTaktstrich(48, CTaktstrich::kPlain, false);
    doc->InsertTaktstrich(96, CTaktstrich::kPlain, false);
    doc->SetBusy(false);
    // A label belongs to the bar that contains the time. Time 10 lies before the first bar line,
    // and that opening bar is reached through index -1; time 50 lies in the bar begun by the line
    // at 48, index 0.
    doc->SetTaktLabelAt(10, "Exposition");
    doc->SetTaktLabelAt(50, "Development");
    EXPECT_EQ(doc->GetTaktstrich(-1).label, "Exposition");
    EXPECT_EQ(doc->GetTaktstrich(0).label, "Development");
    doc->ClearTaktLabels();
    EXPECT_EQ(doc->GetTaktstrich(0).label, "");
    // Moves bar lines by 24, but only those later than 48: the line at 48 itself stays and 96
    // becomes 120.
    doc->ShiftTaktstriche(24, 48);
    EXPECT_EQ(BarTimes(*doc), (std::vector<unsigned int>{48, 120}));
}

// The limit applies when the last bar line is of the final type; then the voice's length plus the
// added length may reach its time but not exceed it. Three quarters and 12 more give 48 and fit,
// while 18 more give 54 and don't.
TEST_F(DocumentTest, OnlyAClosingFinalBarLineLimitsHowFarAVoiceMayGrow) {
    using Bar = std::pair<unsigned int, int>;
    const int plain = CTaktstrich::kPlain;
    const int final = CTaktstrich::kFinal;
    struct Case {
        const char* name;
        std::vector<Bar> barLines;
        int voice;
        // Counted in quarters, whereas added is in units: 4 here means 48 units.
        int quarters; ///< the voice's length before it grows
        int added;
        bool fits;
    };
    const Case cases[] = {
        {"no bar lines", {}, 0, 4, 12, true},
        {"a plain bar line at the end: the voice goes on", {{48, plain}}, 0, 4, 12, true},
        {"filled to the final bar line", {{24, plain}, {48, final}}, 0, 4, 12, false},
        {"a placeholder takes no time", {{48, final}}, 0, 4, 0, true},
        {"room for exactly the quarter", {{48, final}}, 2, 3, 12, true},
        {"a dotted quarter where a quarter is left", {{48, final}}, 2, 3, 18, false},
        {"an empty voice up to the end", {{48, final}}, 3, 0, 48, true},
        {"a final bar line with bars after it", {{48, final}, {96, plain}}, 0, 4, 12, true},
        {"a voice already past the end", {{36, final}}, 1, 4, 3, false},
    };
    for (const Case& c : cases) {
        CVarnelDoc score;
        score.OnNewDocument();
        score.SetBusy(true);
        for (int k = 0; k < c.quarters; ++k) {
            score.InsertNote(c.voice, k, 0, 0, 10, 12, false, 0);
        }
        for (const auto& [time, type] : c.barLines) {
            score.InsertTaktstrich(time, type, false);
        }
        score.SetBusy(false);
        EXPECT_EQ(score.FitsBeforeFinalBarLine(c.voice, c.added), c.fits) << c.name;
    }
}

TEST_F(DocumentTest, AnEditThatRunsAVoicePastTheFinalBarLineIsTakenBackWithoutATrace) {
    const auto lengthen = [this](int v, int i) {
        // Copies v and i, since the outer lambda's parameters are gone by the time the table's
        // edit runs.
        return [this, v, i] { doc->GetNotePause(v, i).length = 24; }; // in place, no snapshot
    };
    const auto append = [this](int v) { return [this, v] { AddNote(v, 0, 10, 12); }; }; // with a snapshot
    struct Case {
        const char* name;
        int finalBarLine; ///< 0: the last bar line is a plain one
        int sopranoQuarters;
        std::function<void()> edit;
        bool stands;
    };
    const Case cases[] = {
        {"a note lengthened in place past the end", 48, 4, lengthen(0, 0), false},
        {"a note appended past the end", 48, 4, append(1), false},
        {"a note appended where there is room", 48, 3, append(0), true},
        {"no final bar line at the end", 0, 4, append(0), true},
        {"the final bar line moved along", 48, 4,
         [this, append] {
             // For a moment the soprano has 60 units against a final bar line at 48. The edit
             // still stands, so the limit is judged on the result of the whole edit and not after
             // each step.
             append(0)();
             // Moves every bar line after time 0, so 24 becomes 36 and the final one goes from 48
             // to 60, where the other voices then catch up.
             doc->ShiftTaktstriche(12, 0);
             for (const int v : {1, 2, 3}) {
                 append(v)();
             }
         },
         true},
        {"the final bar line taken away", 48, 4,
         [this, append] {
             append(0)();
             doc->DeleteTaktstrich(doc->GetTaktstrichCount() - 1);
         },
         true},
        {"a voice past the end that grows further", 36, 4, append(0), false},
        {"a voice past the end that gets shorter", 36, 4, [this] { doc->DeleteNote(0, 3, true); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->OnNewDocument();
        doc->SetBusy(true);
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            // Only the soprano's length varies; the other voices always fill 48 units. With a
            // final bar line at 36 they are too long from the start, and shortening the soprano
            // must be accepted all the same.
            for (int q = 0; q < (v == 0 ? c.sopranoQuarters : 4); ++q) {
                AddNote(v, 0, 10, 12);
            }
        }
        doc->InsertTaktstrich(24, CTaktstrich::kPlain, false);
        doc->InsertTaktstrich(c.finalBarLine > 0 ? c.finalBarLine : 48,
                              c.finalBarLine > 0 ? CTaktstrich::kFinal : CTaktstrich::kPlain, false);
        doc->SetBusy(false);
        // An undone edit before: its redo must survive a refused edit.
        doc->InsertTaktstrich(12, CTaktstrich::kPlain, false);
        doc->Undo();
        // Cleared so that a refused edit which leaves the document marked as modified shows up
        // below.
        doc->SetModifiedFlag(false);
        const std::string before = doc->SaveToBytes();
        const int snapshots = doc->GetUndoSnapshotCount();
        const int position = doc->GetUndoPosition();
        const int action = doc->GetLastActionCode();
        EXPECT_EQ(doc->EditWithinFinalBarLine(c.edit), c.stands);
        // The history checks further down hold only for refused edits; an accepted one may take a
        // snapshot and drop the redo.
        if (c.stands) {
            EXPECT_FALSE(doc->SaveToBytes() == before) << "the edit stands";
            continue;
        }
        // Compares the saved form, so any stored content counts, not only notes. EXPECT_TRUE keeps
        // the raw bytes out of a failure message.
        EXPECT_TRUE(doc->SaveToBytes() == before);
        EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots);
        EXPECT_EQ(doc->GetUndoPosition(), position);
        EXPECT_EQ(doc->GetLastActionCode(), action);
        EXPECT_TRUE(doc->CanRedo());
        EXPECT_FALSE(doc->IsModified());
    }
}

} // namespace

// A bar line raises the number only once a full bar has gone by, 48 units in 4/4 and 36 in 3/4.
// With lines at 12, 36, 60 and 108, the pick-up and the half bar up to 36 stay at 1, and the
// second half completes the bar, so 60 begins bar 2.
TEST_F(DocumentTest, BarNumbersCountOnlyFullBarsAsTheScoreShowsThem) {
    struct Case {
        const char* name;
        int numerator;
        std::vector<unsigned int> barLines;
        std::vector<std::pair<unsigned int, int>> numbers; ///< (time, number of the bar it lies in)
    };
    const Case cases[] = {
        {"regular bars", 4, {48, 96}, {{0, 1}, {47, 1}, {48, 2}, {95, 2}, {96, 3}, {500, 3}}},
        {"a quarter pick-up shares number 1 with the first full bar",
         4,
         {12, 60, 108},
         {{0, 1}, {11, 1}, {12, 1}, {59, 1}, {60, 2}, {107, 2}, {108, 3}}},
        {"a bar split by a repeat sign keeps its number",
         4,
         {48, 72, 96},
         {{60, 2}, {72, 2}, {95, 2}, {96, 3}}},
        {"a pick-up and a split bar", 4, {12, 36, 60, 108}, {{12, 1}, {36, 1}, {60, 2}, {108, 3}}},
        {"3/4 with an eighth pick-up", 3, {6, 42, 78}, {{0, 1}, {6, 1}, {42, 2}, {78, 3}}},
        {"no bar lines", 4, {}, {{0, 1}, {1000, 1}}},
    };
    for (const Case& c : cases) {
        doc->OnNewDocument();
        doc->SetTimeSignature(c.numerator, 4);
        for (const unsigned int t : c.barLines) {
            doc->InsertTaktstrich(t, CTaktstrich::kPlain, false);
        }
        // A bar line's own time already belongs to the bar it opens (47 gives 1, 48 gives 2). Past
        // the last line the number stays put, as 500 shows with 3.
        for (const auto& [time, number] : c.numbers) {
            EXPECT_EQ(doc->GetBarNumberAt(time), number) << c.name << ", time " << time;
        }
    }
}
