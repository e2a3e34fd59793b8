// Changing the key of a score: transposing notes up or down, moving symbol keys, one undo step.
#include "harmony/symbols/CFunktionGeneralbass.h"
#include "harmony/symbols/CFunktionJazz.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "model/values/KeyTables.h"
#include "tests/document/DocumentFixture.h"
#include "tests/document/RandomScore.h"
#include "tests/document/TestLayouter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// C5 in the soprano of a C-major score: diatonic step 28 is line 15 on the upper staff.
constexpr int kC5Line = 15;
constexpr int kC5 = 60;

int AbsolutePitch(const CVarnelDoc& doc, int v, int i) {
    int semitone = 0;
    doc.GetNotePause(v, i).GetAbsolutePitch(doc.GetTonicPitchClass(), v, nullptr, &semitone);
    return semitone;
}

TEST_F(DocumentTest, KeyChangeTransposesByDirection) {
    struct Case {
        Tonart key;
        int direction;
        int line;
        int accidental;
        int absolutePitch;
    };
    const Case cases[] = {
        {Tonart(1, false), +1, kC5Line + 4, 0, 67}, // up a fifth to G
        {Tonart(1, false), -1, kC5Line - 3, 0, 55}, // down a fourth to G
        {Tonart(1, false), 0, kC5Line, 0, 60},      // the notes stay
        {Tonart(6, false), +1, kC5Line + 10, 0,
         78}, // ten steps up: the pitch class a tritone up, an octave higher
        {Tonart(-3, false), +1, kC5Line + 2, 0, 63}, // up a minor third to E flat
    };
    for (const Case& c : cases) {
        doc->OnNewDocument();
        AddNote(0, kC5, kC5Line, 12);
        doc->ApplyAccidentals(0);
        doc->ChangeKey(c.key, c.direction);
        doc->ApplyAccidentals(0); // the next pass brings the pitches in line with the new key
        const CNotePause& note = doc->GetNotePause(0, 0);
        EXPECT_EQ(note.line, c.line) << c.key.accidentals << " dir " << c.direction;
        EXPECT_EQ(note.accidental, c.accidental) << c.key.accidentals << " dir " << c.direction;
        EXPECT_EQ(AbsolutePitch(*doc, 0, 0), c.absolutePitch) << c.key.accidentals << " dir " << c.direction;
        EXPECT_EQ(doc->GetKey(), c.key);
    }
}

TEST_F(DocumentTest, KeyChangeWritesAccidentalsOnceWithinABar) {
    // C major: F#5 (sharp written) then F#5 in the alto of the same staff, transposed into G major
    // both become C#6 ... written as sharps: the first gets the sign, the second inherits it.
    AddNote(0, 66, kC5Line + 3, 12, 1);
    AddNote(1, 66, kC5Line + 3, 24, 1);
    AddNote(0, 66, kC5Line + 3, 12, 1);
    doc->ApplyAccidentals(0);
    doc->ChangeKey(Tonart(1, false), +1);
    EXPECT_EQ(doc->GetNotePause(0, 0).accidental, 1) << "C sharp in G major needs its sign";
    EXPECT_EQ(doc->GetNotePause(1, 0).accidental, 0) << "the same staff already has it";
    EXPECT_EQ(doc->GetNotePause(0, 1).accidental, 0);
    doc->ApplyAccidentals(0);
    EXPECT_EQ(AbsolutePitch(*doc, 0, 1), 73);
}

TEST_F(DocumentTest, KeyChangeWritesTheAccidentalAgainInEachBar) {
    // The same altered note in two bars in a row (the second in voice `second`, after a rest there):
    // in the new key both notes are written alike, with the sign, at the same pitch.
    struct Case {
        const char* what;
        int first;
        int second;
        int pitch;
        int line;
        int accidental;
        Tonart key;
        int direction;
        int movedLine;
        int movedAccidental;
        int movedPitch;
    };
    const Case cases[] = {
        {"F#5 up into G major: C#6", 0, 0, 66, kC5Line + 3, 1, Tonart(1, false), +1, kC5Line + 7, 1, 73},
        {"F#5 down into G major: C#5", 0, 0, 66, kC5Line + 3, 1, Tonart(1, false), -1, kC5Line, 1, 61},
        {"soprano, then alto of the same staff", 0, 1, 66, kC5Line + 3, 1, Tonart(1, false), +1, kC5Line + 7,
         1, 73},
        {"Bb4 up into D major: C natural", 0, 0, 58, kC5Line - 1, -1, Tonart(2, false), +1, kC5Line,
         CNotePause::kNaturalSign, 60},
        {"Eb5 down into F major: Ab4", 0, 0, 63, kC5Line + 2, -1, Tonart(-1, false), -1, kC5Line - 2, -1, 56},
        {"F#3 in the bass up into G major: C#4", 3, 3, 42, 16, 1, Tonart(1, false), +1, 20, 1, 49},
        {"tenor, then bass", 2, 3, 42, 16, 1, Tonart(1, false), +1, 20, 1, 49},
    };
    for (const Case& c : cases) {
        doc->OnNewDocument();
        doc->InsertTaktstrich(48, CTaktstrich::kPlain, false);
        doc->InsertTaktstrich(96, CTaktstrich::kPlain, false);
        AddNote(c.first, c.pitch, c.line, 48, c.accidental);
        if (c.second != c.first) {
            AddRest(c.second, 48);
        }
        AddNote(c.second, c.pitch, c.line, 48, c.accidental);
        const int secondIndex = doc->GetNotePauseCount(c.second) - 1;
        doc->ApplyAccidentals(0);
        ASSERT_EQ(AbsolutePitch(*doc, c.second, secondIndex), c.pitch) << c.what;

        doc->ChangeKey(c.key, c.direction);
        doc->ApplyAccidentals(0);
        const CNotePause& first = doc->GetNotePause(c.first, 0);
        const CNotePause& second = doc->GetNotePause(c.second, secondIndex);
        EXPECT_EQ(first.line, c.movedLine) << c.what;
        EXPECT_EQ(first.accidental, c.movedAccidental) << c.what;
        EXPECT_EQ(AbsolutePitch(*doc, c.first, 0), c.movedPitch) << c.what;
        EXPECT_EQ(second.line, c.movedLine) << c.what << ": second bar";
        EXPECT_EQ(second.accidental, c.movedAccidental) << c.what << ": second bar";
        EXPECT_EQ(AbsolutePitch(*doc, c.second, secondIndex), c.movedPitch) << c.what << ": second bar";
    }
}

TEST_F(DocumentTest, KeyChangeMovesSymbolKeysAndIsOneUndoStep) {
    auto bMajor = std::make_unique<CFunktionStandard>();
    bMajor->function_type = 1;
    bMajor->key.SetIndex(12); // B major
    doc->AppendFunktion(std::move(bMajor));
    auto cMajor = std::make_unique<CFunktionStandard>();
    cMajor->key.SetIndex(7);
    doc->AppendFunktion(std::move(cMajor));
    AddNote(0, kC5, kC5Line, 12);
    AddNote(0, kC5 + 2, kC5Line + 1, 12);
    const int snapshots = doc->GetUndoSnapshotCount();

    doc->ChangeKey(Tonart(7, false), +1); // C sharp major
    EXPECT_EQ(doc->GetFunktion(0).key.GetIndex(), 7) << "B major moved by seven sharps wraps to C major";
    EXPECT_EQ(doc->GetFunktion(1).key.GetIndex(), 14);
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots + 1);
    EXPECT_EQ(doc->GetLastActionCode(), CVarnelDoc::kUndoKey);
    EXPECT_FALSE(doc->IsBusy());

    doc->Undo();
    EXPECT_EQ(doc->GetKey(), Tonart());
    EXPECT_EQ(doc->GetFunktion(0).key.GetIndex(), 12);
    EXPECT_EQ(doc->GetNotePause(0, 0).line, kC5Line);
}

TEST_F(DocumentTest, KeyChangeToTheSameKeyDoesNothing) {
    const int snapshots = doc->GetUndoSnapshotCount();
    doc->ChangeKey(Tonart(), +1);
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots);
}

TEST_F(DocumentTest, KeyChangeModeFlipsSymbolModes) {
    auto symbol = std::make_unique<CFunktionStandard>();
    symbol->key.SetIndex(7); // C major
    doc->AppendFunktion(std::move(symbol));
    doc->ChangeKey(Tonart(0, true), 0); // A minor
    EXPECT_EQ(doc->GetFunktion(0).key.GetIndex(), 22) << "major becomes minor with the same accidentals";
}

TEST_F(DocumentTest, RestsAdvanceTheirVoiceDuringTransposition) {
    // An F sharp in the soprano at time 12 must not count for the alto's F at time 0.
    AddRest(0, 12);
    AddNote(0, 66, kC5Line + 3, 12, 1);
    AddNote(1, 65, kC5Line + 3, 12);
    doc->ApplyAccidentals(0);
    doc->ChangeKey(Tonart(-1, false), +1); // up a fourth to F major: F becomes B flat
    doc->ApplyAccidentals(0);
    EXPECT_EQ(AbsolutePitch(*doc, 1, 0), 70) << "the alto's F becomes B flat";
    EXPECT_EQ(AbsolutePitch(*doc, 0, 1), 71) << "the soprano's F sharp becomes B natural";
    EXPECT_EQ(doc->GetNotePause(0, 1).accidental, CNotePause::kNaturalSign);
}

} // namespace

namespace {

TEST_F(DocumentTest, TransposingKeyChangeRewritesNaturalFigures) {
    // E3 in the bass (diatonic step 16: line 15 on the lower staff) with "3N", a minor third (G
    // natural) over it. Up a minor second into D-flat major the bass is F and the minor third A flat,
    // which the new signature already gives.
    TestLayouter layouter;
    ScopedScoreLayouter scope(&layouter);
    AddNote(3, 40, 15, 48);
    auto figured = std::make_unique<CFunktionGeneralbass>();
    figured->bass_isakkord = 1;
    figured->figures = {"3N"};
    figured->key.SetIndex(7);
    doc->AppendFunktion(std::move(figured));
    doc->ApplyAccidentals(0);
    layouter.LayoutScore(*doc);

    doc->ChangeKey(Tonart(-5, false), +1);
    layouter.LayoutScore(*doc);
    const auto& symbol = dynamic_cast<const CFunktionGeneralbass&>(doc->GetFunktion(0));
    ASSERT_EQ(symbol.figures.size(), 1u);
    EXPECT_EQ(symbol.figures[0], "3b") << "the minor third over F is A flat";
    EXPECT_EQ(doc->GetNotePause(3, 0).line, 16);
    EXPECT_EQ(symbol.key.GetIndex(), 2) << "D-flat major";
}

} // namespace

namespace {

/// The absolute pitch of every note of every voice (rests and placeholders left out).
std::vector<int> NotePitches(const CVarnelDoc& doc) {
    std::vector<int> pitches;
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
            if (doc.GetNotePause(v, i).pitch >= 0) {
                pitches.push_back(AbsolutePitch(doc, v, i));
            }
        }
    }
    return pitches;
}

/// Every note moved by `interval` semitones.
std::vector<int> Moved(std::vector<int> pitches, int interval) {
    for (int& pitch : pitches) {
        pitch += interval;
    }
    return pitches;
}

// A transposing key change moves every note of every voice, also the notes of a voice that go on after
// another voice has ended on a placeholder.
TEST_F(DocumentTest, TransposingKeyChangeMovesEveryVoiceToItsEnd) {
    struct Case {
        const char* what;
        bool placeholder;
    };
    for (const Case c :
         {Case{"the soprano ends on a note", false}, Case{"the soprano ends on a placeholder", true}}) {
        doc->OnNewDocument();
        AddNote(0, kC5, kC5Line, 12);
        if (c.placeholder) {
            doc->InsertPlaceholder(0, 1);
        }
        AddNote(1, kC5, kC5Line, 24);
        AddNote(1, kC5 + 2, kC5Line + 1, 24);
        doc->ApplyAccidentals(0);
        const std::vector<int> before = NotePitches(*doc);
        doc->ChangeKey(Tonart(1, false), +1); // up a fifth to G major
        doc->ApplyAccidentals(0);
        EXPECT_EQ(NotePitches(*doc), Moved(before, 7)) << c.what;
    }
}

// Over random scores (signs, ties, rests, placeholders, bar lines) and random keys: a transposing key
// change moves every note by one interval, whose pitch class is the move of the major tonic.
TEST_F(DocumentTest, TransposingKeyChangeMovesEveryNoteByOneInterval) {
    constexpr unsigned kSeeds = 1000;
    for (unsigned seed = 0; seed < kSeeds; ++seed) {
        RandomScore score(seed);
        // Lines that stay on the staff whichever way the notes move; ties join equal pitches, as after
        // every edit.
        score.Fill(*doc, 9, 16);
        doc->RefreshAccidentalsAndTies();
        const Tonart from = doc->GetKey();
        const Tonart to(score.Pick(-7, 7), score.Pick(0, 1) == 1);
        const int direction = score.Pick(0, 1) == 0 ? -1 : 1;
        if (to == from || to.accidentals == from.accidentals) {
            continue;
        }
        const std::vector<int> before = NotePitches(*doc);
        doc->ChangeKey(to, direction);
        doc->ApplyAccidentals(0);
        const std::vector<int> after = NotePitches(*doc);
        ASSERT_EQ(after.size(), before.size()) << "seed " << seed;
        if (before.empty()) {
            continue;
        }
        const int interval = after.front() - before.front();
        const int tonicMove = GetKeyTonicPitchClass(Tonart(to.accidentals, false)) -
                              GetKeyTonicPitchClass(Tonart(from.accidentals, false));
        EXPECT_EQ(((interval - tonicMove) % 12 + 12) % 12, 0) << "seed " << seed;
        EXPECT_EQ(after, Moved(before, interval)) << "seed " << seed << ": " << from.accidentals << " to "
                                                  << to.accidentals << ", direction " << direction;
    }
}

} // namespace
