// The accidental passes of the score document: pitches from the writing, signs from pitches, the
// alterations in force and the removal of redundant signs.
#include "model/values/KeyTables.h"
#include "tests/document/DocumentFixture.h"
#include "tests/document/RandomScore.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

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

    static constexpr int kRestLine = 0;
    static constexpr int kPlaceholderLine = -1;
    /// One element of a voice in a fixture: a staff line (kRestLine a rest, kPlaceholderLine a
    /// placeholder), a length, a written sign and a tie to the next element.
    struct Written {
        int line;
        int length;
        int accidental = 0;
        bool tied = false;
    };
    /// Voice v becomes the elements given.
    void Write(int v, const std::vector<Written>& elements) {
        doc->ClearVoice(v);
        for (const Written& e : elements) {
            if (e.line == kRestLine) {
                AddRest(v, e.length);
            } else if (e.line == kPlaceholderLine) {
                doc->InsertPlaceholder(v, doc->GetNotePauseCount(v));
            } else if (e.tied) {
                AddTiedNote(v, e.line, e.length, e.accidental);
            } else {
                AddNote(v, 0, e.line, e.length, e.accidental);
            }
        }
    }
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

    EXPECT_EQ(doc->GetAlterationsAt(1, 1, alterations), 24)
        << "a note appended to the alto starts at its end";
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

// A sign is redundant only when the note sounds the same without it, as the pitch pass reads it: a
// sign that stops a tie carrying another pitch is needed, and so is one after a bar line that the
// pass reaches only after the onset a placeholder stands at.
TEST_F(AccidentalsTest, RemovingASignNeverChangesAPitch) {
    struct Case {
        const char* what;
        std::vector<Written> soprano;
        std::vector<unsigned int> barLines;
    };
    const Case cases[] = {
        {"a natural sign after a tie from F sharp",
         {{kUpperF, 48, kSharp, true}, {kUpperF, 12, kNatural}},
         {48}},
        {"a sharp after the second of two bar lines a rest spans",
         {{kRestLine, 36}, {kPlaceholderLine, 0}, {kUpperF, 12, kSharp}, {kUpperF, 12, kSharp}},
         {12, 24}},
    };
    for (const Case& c : cases) {
        doc->DeleteAllTaktstriche();
        Write(0, c.soprano);
        for (const unsigned int t : c.barLines) {
            BarLineAt(t);
        }
        doc->ApplyAccidentals(0);
        std::vector<int> before;
        for (int i = 0; i < doc->GetNotePauseCount(0); ++i) {
            before.push_back(Element(0, i).pitch);
        }
        doc->RemoveRedundantAccidentals();
        doc->ApplyAccidentals(0);
        std::vector<int> after;
        for (int i = 0; i < doc->GetNotePauseCount(0); ++i) {
            after.push_back(Element(0, i).pitch);
        }
        EXPECT_EQ(after, before) << c.what;
    }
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

// ---- The pitch pass and the passes that write or read signs agree ----

/// A note entered without a sign where GetAlterationsAt was asked sounds the alteration it gave: the
/// signs of the other voice of the staff written before that place count, up to its own onset.
TEST_F(AccidentalsTest, AlterationsInForceAreWhatANoteEnteredThereSounds) {
    struct Case {
        const char* what;
        std::vector<Written> soprano;
        std::vector<Written> alto;
        int voice;
        int index;
    };
    constexpr int kUpperE = 10;
    constexpr int kUpperG = 12;
    constexpr int kUpperA = 13;
    const Case cases[] = {
        {"the alto appended after the soprano's sharp",
         {{kUpperE, 6}, {kUpperF, 6, kSharp}, {kUpperG, 12}},
         {{kUpperA, 12}},
         1,
         1},
        {"the soprano's second note after the alto's sharp",
         {{kUpperC, 12}, {kUpperE, 12}},
         {{kRestLine, 6}, {kUpperF, 6, kSharp}, {kRestLine, 12}},
         0,
         1},
    };
    for (const Case& c : cases) {
        Write(0, c.soprano);
        Write(1, c.alto);
        int8_t inForce[7];
        doc->GetAlterationsAt(c.voice, c.index, inForce);
        doc->InsertNote(c.voice, c.index, 0, 0, kUpperF, 6, false, 0);
        doc->ApplyAccidentals(0);
        EXPECT_EQ(Element(c.voice, c.index).alteration, inForce[kLetterF]) << c.what;
    }
}

/// The pitch and alteration of every element, as the pitch pass leaves them.
std::vector<std::pair<int, int>> Readings(CVarnelDoc& doc) {
    std::vector<std::pair<int, int>> readings;
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
            readings.emplace_back(doc.GetNotePause(v, i).pitch, doc.GetNotePause(v, i).alteration);
        }
    }
    return readings;
}

// The pitch of a note's line with no alteration, for the meant pitches of the random notes.
int NaturalPitchOf(const CVarnelDoc& doc, int v, int line) {
    const int8_t none[7] = {};
    return doc.PitchFromLine(v <= 1 ? 0 : 1, line, none);
}

std::string Where(unsigned seed, int v, int i) {
    return "seed " + std::to_string(seed) + " voice " + std::to_string(v) + " element " + std::to_string(i);
}

/// `WriteSigns` over random scores and random meant pitches: afterwards the pitch pass reads every note
/// a pitch was meant for as that pitch (where a sign can write it), leaves the others as they were
/// written and finds the pitches already stored; a sign the walk writes under kAdd or keeps under
/// kFewest is needed (without it and the tie into the note, the note sounds otherwise), and kStated
/// states every sign.
TEST_F(AccidentalsTest, WrittenSignsMakeEveryNoteSoundItsMeantPitch) {
    constexpr unsigned kSeeds = 1500;
    for (unsigned seed = 0; seed < kSeeds; ++seed) {
        RandomScore score(seed);
        score.Fill(*doc);
        struct Meant {
            std::optional<MeantPitch> meant;
            int accidentalBefore = 0;
            int tieBefore = 0;
        };
        std::vector<std::vector<Meant>> meant(CVarnelDoc::kVoiceCount);
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            for (int i = 0; i < doc->GetNotePauseCount(v); ++i) {
                const CNotePause& e = doc->GetNotePause(v, i);
                Meant m{std::nullopt, e.accidental, e.tie};
                const int roll = score.Pick(0, 9);
                if (!e.IsRest() && e.length > 0 && roll > 1) {
                    const auto rule = static_cast<SignRule>(score.Pick(0, 2));
                    // Mostly within a double sign of the line, now and then past it.
                    m.meant = MeantPitch{NaturalPitchOf(*doc, v, e.line) + score.Pick(-3, 3), rule};
                }
                meant[static_cast<std::size_t>(v)].push_back(m);
            }
        }
        // A note whose meant pitch is what it sounds already is asked for that too.
        const int changed = doc->WriteSigns([&](const SignedNote& note) -> std::optional<MeantPitch> {
            std::optional<MeantPitch> m =
                meant[static_cast<std::size_t>(note.voice)][static_cast<std::size_t>(note.index)].meant;
            if (m && note.index % 3 == 0) {
                m->pitch = note.pitch;
            }
            meant[static_cast<std::size_t>(note.voice)][static_cast<std::size_t>(note.index)].meant = m;
            return m;
        });

        const std::vector<std::pair<int, int>> stored = Readings(*doc);
        doc->ApplyAccidentals(0);
        ASSERT_EQ(Readings(*doc), stored) << "seed " << seed << ": the walk stores what the pitch pass reads";
        int signsChanged = 0;
        int tiesCut = 0;
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            for (int i = 0; i < doc->GetNotePauseCount(v); ++i) {
                const Meant& m = meant[static_cast<std::size_t>(v)][static_cast<std::size_t>(i)];
                const CNotePause e = doc->GetNotePause(v, i);
                signsChanged += e.accidental != m.accidentalBefore ? 1 : 0;
                tiesCut += e.tie != m.tieBefore ? 1 : 0;
                const bool writable =
                    m.meant && std::abs(m.meant->pitch - NaturalPitchOf(*doc, v, e.line)) <= 2;
                if (!writable) {
                    EXPECT_EQ(e.accidental, m.accidentalBefore) << Where(seed, v, i) << ": left as written";
                    continue;
                }
                ASSERT_EQ(e.pitch, m.meant->pitch) << Where(seed, v, i) << ": sounds the pitch meant";
                const SignRule rule = m.meant->rule;
                if (rule == SignRule::kStated) {
                    EXPECT_NE(e.accidental, 0) << Where(seed, v, i) << ": the sign is stated";
                    continue;
                }
                const bool judged =
                    rule == SignRule::kFewest ? e.accidental != 0 : e.accidental != m.accidentalBefore;
                if (!judged || e.accidental == 0) {
                    continue;
                }
                // The sign is needed: without it the note sounds another pitch, or the same one only
                // through the tie into it (without the tie too, another).
                int tiedFrom = i - 1;
                while (tiedFrom >= 0 && doc->GetNotePause(v, tiedFrom).length <= 0) {
                    --tiedFrom;
                }
                doc->GetNotePause(v, i).accidental = 0;
                doc->ApplyAccidentals(0);
                bool needed = doc->GetNotePause(v, i).pitch != m.meant->pitch;
                if (!needed && tiedFrom >= 0 && doc->GetNotePause(v, tiedFrom).tie != 0) {
                    const auto tie = doc->GetNotePause(v, tiedFrom).tie;
                    doc->GetNotePause(v, tiedFrom).tie = 0;
                    doc->ApplyAccidentals(0);
                    needed = doc->GetNotePause(v, i).pitch != m.meant->pitch;
                    doc->GetNotePause(v, tiedFrom).tie = tie;
                }
                EXPECT_TRUE(needed) << Where(seed, v, i) << ": a sign the note does not need";
                doc->GetNotePause(v, i).accidental = e.accidental;
                doc->ApplyAccidentals(0);
            }
        }
        // Every sign changed counts, and the ties cut into notes meant to sound another pitch (the
        // refresh at the end may cut more ties between different pitches).
        EXPECT_GE(changed, signsChanged) << "seed " << seed;
        EXPECT_LE(changed, signsChanged + tiesCut) << "seed " << seed;
    }
}

/// GetAlterationsAt over random scores: a note entered without a sign at a random place sounds the
/// alteration it gave for its letter.
TEST_F(AccidentalsTest, AlterationsInForceAgreeWithThePitchPassEverywhere) {
    constexpr unsigned kSeeds = 1500;
    for (unsigned seed = 0; seed < kSeeds; ++seed) {
        RandomScore score(seed);
        score.Fill(*doc);
        const int v = score.Pick(0, CVarnelDoc::kVoiceCount - 1);
        const int i = score.Pick(0, doc->GetNotePauseCount(v));
        // The probe takes no tied pitch: its line differs from the line of the note before it.
        int line = score.Pick(3, 9);
        for (int p = i - 1; p >= 0; --p) {
            const CNotePause& before = doc->GetNotePause(v, p);
            if (before.length > 0) {
                line = before.line == line ? line + 1 : line;
                break;
            }
        }
        int8_t inForce[7];
        doc->GetAlterationsAt(v, i, inForce);
        doc->InsertNote(v, i, 0, 0, line, 6, false, 0);
        doc->ApplyAccidentals(0);
        const int letter = (line + (v <= 1 ? 13 : 1)) % 7;
        EXPECT_EQ(doc->GetNotePause(v, i).alteration, inForce[letter]) << Where(seed, v, i);
    }
}

} // namespace
