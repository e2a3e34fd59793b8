// The accidental passes of the score document: pitches from the writing, signs from pitches, the
// alterations in force and the removal of redundant signs.
#include "model/values/KeyTables.h"
#include "tests/document/DocumentFixture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Staff lines: on the upper staff line 8 is middle C and line 11 the F above it, line 14 the B;
// on the lower staff line 16 is the F below middle C.
constexpr int kUpperC = 8;
constexpr int kUpperF = 11;
constexpr int kUpperB = 14;
constexpr int kLowerF = 16;
constexpr int kFSharp4 = 54;
constexpr int kF4 = 53;
constexpr int kF3 = 41;
constexpr int kSharp = 1;
constexpr int kFlat = -1;
constexpr int kNatural = CNotePause::kNaturalSign;
constexpr int kLetterF = 3;
constexpr int kLetterB = 6;

class AccidentalsTest : public DocumentTest {
protected:
    AccidentalsTest() { doc->SetBusy(true); }

    const CNotePause& Element(int v, int i) { return doc->GetNotePause(v, i); }
    /// Semitone number of element i (middle C = 48), whatever the key.
    int Sounding(int v, int i) { return doc->GetNotePitch(v, i) + doc->GetTonicPitchClass(); }
    void AddTiedNote(int v, int line, int length, int accidental) {
        AddNote(v, 0, line, length, accidental);
        doc->GetNotePause(v, doc->GetNotePauseCount(v) - 1).tie = 1;
    }
    void BarLineAt(unsigned int t) { doc->InsertTaktstrich(t, CTaktstrich::kPlain, false); }
};

TEST_F(AccidentalsTest, PitchFromLineFollowsStaffAndAlterations) {
    int8_t cMajor[7];
    int8_t gMajor[7];
    FillKeyAlterations(cMajor, 0);
    FillKeyAlterations(gMajor, 1);
    struct Case {
        int staff;
        int line;
        const int8_t* alterations;
        int pitch;
        int alteration;
    };
    const Case cases[] = {
        {0, kUpperC, cMajor, 48, 0},  {1, 20, cMajor, 48, 0},
        {0, kUpperF, cMajor, kF4, 0}, {0, kUpperF, gMajor, kFSharp4, 1},
        {1, kLowerF, gMajor, 42, 1},  {1, -8, cMajor, 0, 0},
        {1, -9, cMajor, -1, 0}, // the B below the lowest C: the octave counts downwards
    };
    for (const Case& c : cases) {
        int alteration = 99;
        EXPECT_EQ(doc->PitchFromLine(c.staff, c.line, c.alterations, &alteration), c.pitch)
            << "staff " << c.staff << " line " << c.line;
        EXPECT_EQ(alteration, c.alteration) << "staff " << c.staff << " line " << c.line;
    }
    EXPECT_EQ(doc->PitchFromLine(0, kUpperC, cMajor), 48) << "the alteration may be omitted";
    doc->SetKey(Tonart(1, false));
    EXPECT_EQ(doc->PitchFromLine(0, kUpperF, gMajor), kFSharp4 - 7) << "relative to the tonic G";
}

TEST_F(AccidentalsTest, SharpHoldsForTheStaffUntilTheBarLine) {
    AddNote(0, 0, kUpperF, 12, kSharp); // F sharp at 0
    AddRest(0, 36);
    AddNote(0, 0, kUpperF, 12); // F at 48, after the bar line
    AddRest(1, 12);
    AddNote(1, 0, kUpperF, 12); // F at 12 in the other voice of the staff
    AddRest(1, 24);
    AddNote(1, 0, kUpperF, 12); // F at 48
    AddRest(2, 12);
    AddNote(2, 0, kLowerF, 12); // F at 12 on the lower staff
    BarLineAt(48);

    EXPECT_EQ(doc->ApplyAccidentals(0), 60);
    EXPECT_EQ(Element(0, 0).pitch, kFSharp4);
    EXPECT_EQ(Element(1, 1).pitch, kFSharp4);
    EXPECT_EQ(Element(1, 1).alteration, 1);
    EXPECT_EQ(Element(2, 1).pitch, kF3) << "the sharp of the upper staff does not reach the lower";
    EXPECT_EQ(Element(0, 2).pitch, kF4) << "the bar line ends the sharp";
    EXPECT_EQ(Element(1, 3).pitch, kF4);
    EXPECT_EQ(Element(1, 3).alteration, 0);
}

TEST_F(AccidentalsTest, TieCarriesThePitchAcrossTheBarLine) {
    struct Case {
        const char* what;
        bool restBetween;
        int line;
        int accidental;
        int pitch;
    };
    const Case cases[] = {
        {"tied continuation without sign", false, kUpperF, 0, kFSharp4},
        {"natural sign on the continuation", false, kUpperF, kNatural, kF4},
        {"rest between breaks the carry", true, kUpperF, 0, kF4},
        {"another line is no continuation", false, kUpperF + 7, 0, kF4 + 12},
    };
    for (const Case& c : cases) {
        doc->ClearVoice(0);
        doc->DeleteAllTaktstriche();
        AddTiedNote(0, kUpperF, c.restBetween ? 36 : 48, kSharp);
        if (c.restBetween) {
            AddRest(0, 12);
        }
        AddNote(0, 0, c.line, 12, c.accidental); // at 48, after the bar line
        AddNote(0, 0, kUpperF, 12);              // at 60: the carry put nothing in force
        BarLineAt(48);
        doc->ApplyAccidentals(0);
        const int continuation = c.restBetween ? 2 : 1;
        EXPECT_EQ(Element(0, continuation).pitch, c.pitch) << c.what;
        EXPECT_EQ(Element(0, continuation + 1).pitch, kF4) << c.what;
    }
}

TEST_F(AccidentalsTest, KeySignatureAltersTheLetter) {
    doc->SetKey(Tonart(1, false)); // G major
    AddNote(0, 0, kUpperF, 12);
    AddNote(0, 0, kUpperF, 12, kNatural);
    AddNote(0, 0, kUpperF, 12);
    AddNote(2, 0, kLowerF, 12);
    doc->ApplyAccidentals(0);
    EXPECT_EQ(Sounding(0, 0), kFSharp4);
    EXPECT_EQ(Element(0, 0).alteration, 1);
    EXPECT_EQ(Sounding(0, 1), kF4);
    EXPECT_EQ(Element(0, 1).alteration, 0);
    EXPECT_EQ(Sounding(0, 2), kF4) << "the natural sign holds for the bar";
    EXPECT_EQ(Sounding(2, 0), kF3 + 1);
}

TEST_F(AccidentalsTest, ModeZeroKeepsAPitchThatIsNotAboveZero) {
    AddNote(2, 5, -8, 12); // the lower staff's C four octaves below middle C is pitch 0
    doc->ApplyAccidentals(0);
    EXPECT_EQ(Element(2, 0).pitch, 5);
    EXPECT_EQ(Element(2, 0).alteration, 0);
}

TEST_F(AccidentalsTest, ModeOneWritesSignsForMovedBarLines) {
    // Three Fs in one bar, the first with a sign that holds for the others; a new bar line after the
    // first makes the second need its own sign, which then holds for the third.
    struct Case {
        const char* what;
        int keyAccidentals;
        int sign;
        int alteration;
    };
    const Case cases[] = {
        {"a sharp in C major", 0, kSharp, 1},
        {"a natural under a signature sharp", 1, kNatural, 0},
    };
    for (const Case& c : cases) {
        doc->ClearVoice(0);
        doc->DeleteAllTaktstriche();
        doc->SetKey(Tonart(c.keyAccidentals, false));
        AddNote(0, 0, kUpperF, 12, c.sign);
        AddNote(0, 0, kUpperF, 6);
        AddNote(0, 0, kUpperF, 6);
        doc->ApplyAccidentals(0);
        ASSERT_EQ(Element(0, 1).alteration, c.alteration) << c.what;
        BarLineAt(12);
        doc->ApplyAccidentals(1);
        EXPECT_EQ(Element(0, 0).accidental, c.sign) << c.what;
        EXPECT_EQ(Element(0, 1).accidental, c.sign) << c.what;
        EXPECT_EQ(Element(0, 2).accidental, 0) << c.what;
        doc->ApplyAccidentals(0);
        EXPECT_EQ(Element(0, 2).alteration, c.alteration) << c.what;
    }
}

TEST_F(AccidentalsTest, OneBarLinePerTurn) {
    // A rest spans the bar lines at 12 and 24. The onset at 36 is spelled after the first bar line
    // only; the second resets the sharp written there before the onset at 48.
    struct Case {
        bool secondBarLine;
        int pitch;
    };
    for (const Case c : {Case{false, kFSharp4}, Case{true, kF4}}) {
        doc->ClearVoice(0);
        doc->DeleteAllTaktstriche();
        AddRest(0, 36);
        AddNote(0, 0, kUpperF, 12, kSharp);
        AddNote(0, 0, kUpperF, 12);
        BarLineAt(12);
        if (c.secondBarLine) {
            BarLineAt(24);
        }
        doc->ApplyAccidentals(0);
        EXPECT_EQ(Element(0, 2).pitch, c.pitch) << "second bar line " << c.secondBarLine;
    }
}

TEST_F(AccidentalsTest, PlaceholdersAreSkipped) {
    doc->InsertPlaceholder(0, 0);
    AddNote(0, 0, kUpperF, 12, kSharp);
    doc->InsertPlaceholder(0, 2);
    AddNote(0, 0, kUpperF, 12);
    doc->InsertPlaceholder(1, 0);
    EXPECT_EQ(doc->ApplyAccidentals(0), 24);
    EXPECT_EQ(Element(0, 3).pitch, kFSharp4);
    EXPECT_EQ(Element(0, 0).pitch, CNotePause::kPlaceholder);
}

TEST_F(AccidentalsTest, RefreshRecomputesPitchesAndChecksTies) {
    AddTiedNote(0, kUpperF, 12, kSharp);
    AddNote(0, 0, kUpperF, 12); // carried: same pitch, the tie stays
    AddTiedNote(1, kUpperF, 12, 0);
    AddNote(1, 0, kUpperF, 12, kFlat); // another pitch: the tie goes
    doc->RefreshAccidentalsAndTies();
    EXPECT_EQ(Element(0, 1).pitch, kFSharp4);
    EXPECT_EQ(Element(0, 0).tie, 1);
    EXPECT_EQ(Element(1, 1).pitch, kFSharp4 - 2);
    EXPECT_EQ(Element(1, 0).tie, 0);
}

// A refresh over unchanged writing is skipped: every change of what it reads (a written sign, a bar
// line where a sign is written, the key) must make the next one recompute, while a moved layout
// position need not.
TEST_F(AccidentalsTest, RefreshAfterAChangeOfWritingBarLinesOrKeyRecomputes) {
    struct Case {
        const char* what;
        void (*change)(CVarnelDoc&);
        int sounding; ///< of the second F
    };
    const Case cases[] = {
        {"a layout position", [](CVarnelDoc& d) { d.SetNoteLayout(0, 1, 2, 70); }, kF4},
        {"a sign written", [](CVarnelDoc& d) { d.GetNotePause(0, 0).accidental = kSharp; }, kFSharp4},
        {"the key", [](CVarnelDoc& d) { d.SetKey(Tonart(1, false)); }, kFSharp4},
        {"a bar line after a refreshed sign",
         [](CVarnelDoc& d) {
             d.GetNotePause(0, 0).accidental = kSharp;
             d.RefreshAccidentalsAndTies();
             d.InsertTaktstrich(12, CTaktstrich::kPlain, false);
         },
         kF4},
        {"a sign in the other voice of the staff, then a bar line",
         [](CVarnelDoc& d) {
             d.InsertNote(1, 0, 0, kSharp, kUpperF, 6, false, 0);
             d.RefreshAccidentalsAndTies();
             d.InsertTaktstrich(6, CTaktstrich::kPlain, false);
         },
         kF4},
    };
    for (const Case& c : cases) {
        doc->ClearVoice(0);
        doc->ClearVoice(1);
        doc->DeleteAllTaktstriche();
        doc->SetKey(Tonart());
        AddNote(0, 0, kUpperF, 12);
        AddNote(0, 0, kUpperF, 12);
        doc->RefreshAccidentalsAndTies();
        ASSERT_EQ(Sounding(0, 1), kF4) << c.what;
        c.change(*doc);
        doc->RefreshAccidentalsAndTies();
        EXPECT_EQ(Sounding(0, 1), c.sounding) << c.what;
    }
}

TEST_F(AccidentalsTest, AlterationsInForceAtAnElement) {
    AddNote(0, 0, kUpperF, 12, kSharp);
    AddRest(0, 36);
    AddNote(0, 0, kUpperF, 12);
    AddNote(1, 0, kUpperB, 24, kFlat);
    AddNote(2, 0, kLowerF, 48);
    BarLineAt(48);

    int8_t alterations[7];
    EXPECT_EQ(doc->GetAlterationsAt(0, 0, alterations), 0);
    EXPECT_EQ(alterations[kLetterF], 0);

    EXPECT_EQ(doc->GetAlterationsAt(0, 1, alterations), 12);
    EXPECT_EQ(alterations[kLetterF], 1);
    EXPECT_EQ(alterations[kLetterB], -1) << "the other voice of the staff wrote a flat at the same time";

    EXPECT_EQ(doc->GetAlterationsAt(1, 1, alterations), 12);
    EXPECT_EQ(alterations[kLetterF], 1);

    EXPECT_EQ(doc->GetAlterationsAt(0, 2, alterations), 48) << "the start of the next bar";
    EXPECT_EQ(alterations[kLetterF], 0);
    EXPECT_EQ(alterations[kLetterB], 0);

    EXPECT_EQ(doc->GetAlterationsAt(2, 1, alterations), 48);
    EXPECT_EQ(alterations[kLetterF], 0) << "the lower staff has its own accidentals";

    doc->SetKey(Tonart(-1, false));
    EXPECT_EQ(doc->GetAlterationsAt(0, 99, alterations), 60) << "the index is clamped to the voice";
    EXPECT_EQ(alterations[kLetterB], -1) << "the key signature";
}

TEST_F(AccidentalsTest, RedundantAccidentalsAreRemoved) {
    AddNote(0, 0, kUpperF, 6, kSharp);
    AddNote(0, 0, kUpperF, 6, kSharp);    // repeats the sharp in force: removed
    AddNote(0, 0, kUpperC, 12, kNatural); // a natural the key already gives: removed
    AddNote(0, 0, kUpperF, 24, kSharp);   // after the bar line: kept
    AddRest(1, 12);
    AddNote(1, 0, kUpperF, 12, kSharp);   // the other voice of the staff: removed
    AddNote(2, 0, kLowerF, 12, kSharp);   // the lower staff: kept
    AddNote(2, 0, kLowerF, 12, kNatural); // cancels the sharp: kept
    BarLineAt(24);

    doc->RemoveRedundantAccidentals();
    EXPECT_EQ(Element(0, 0).accidental, kSharp);
    EXPECT_EQ(Element(0, 1).accidental, 0);
    EXPECT_EQ(Element(0, 2).accidental, 0);
    EXPECT_EQ(Element(0, 3).accidental, kSharp);
    EXPECT_EQ(Element(1, 1).accidental, 0);
    EXPECT_EQ(Element(2, 0).accidental, kSharp);
    EXPECT_EQ(Element(2, 1).accidental, kNatural);
    EXPECT_EQ(Element(0, 1).length, 6) << "the other fields stay";
    EXPECT_EQ(Element(0, 1).line, kUpperF);
}

TEST_F(AccidentalsTest, RemovingTakesASnapshotPerChangeUnlessBusy) {
    doc->SetBusy(false);
    AddNote(0, 0, kUpperF, 6, kSharp);
    AddNote(0, 0, kUpperF, 6, kSharp);
    const int snapshots = doc->GetUndoSnapshotCount();
    doc->RemoveRedundantAccidentals();
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots + 1);
    doc->Undo();
    EXPECT_EQ(Element(0, 1).accidental, kSharp);
}

} // namespace
