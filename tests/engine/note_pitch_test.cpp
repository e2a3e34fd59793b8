// Tests of the note's pitch arithmetic: semitone numbers, spelling, staff positions, steps, intervals.
#include "model/values/Note.h"
#include "model/values/Tonleiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace {

// These tests store a note as scale degree, octave and alteration, convert it to and from semitone
// numbers, and compare the results with hand-worked values. The setters take a semitone counted
// from the tonic, while GetSemitone adds the tonic back, so most expectations have the form s +
// tonic. Key and MakeNote build the operands; Key assigns tonic and mode before ComputeSignature,
// which takes no arguments and so can only work from the key's own fields. Later tests cover staff
// placement, scale steps, parallel motion and dissonance. A rest runs through nearly all of them
// as a special case.
Tonleiter Key(int tonic, int minor) {
    Tonleiter key;
    key.tonic = static_cast<int8_t>(tonic);
    key.minor = minor;
    key.ComputeSignature();
    return key;
}

// The casts are required because brace initialization rejects narrowing an int variable to int8_t,
// so all three values must fit a signed byte. The held value defaults to 0 and plays no part in
// comparing notes.
Note MakeNote(int degree, int octave, int alteration, int held = 0) {
    return Note{static_cast<int8_t>(degree), static_cast<int8_t>(octave), static_cast<int8_t>(alteration),
                held};
}

// The letter 1-7 (C = 1) a note is written with in the key.
int LetterOf(const Note& note, const Tonleiter& key) {
    // The tonic step counts from 0 while degrees and letters count from 1, hence the - 1 and + 1.
    // In G major the step is 4, so degree 7 gives (4 + 7 - 1) % 7 + 1 = 4, the letter F. The
    // formula holds for degrees 1 to 7 only, not for a rest.
    return (key.GetTonicStep() + note.degree - 1) % 7 + 1;
}

TEST(NotePitch, SemitoneRoundTripInEveryKeyAndMode) {
    for (int minor = 0; minor <= 1; ++minor) {
        for (int tonic = 0; tonic < 12; ++tonic) {
            const Tonleiter key = Key(tonic, minor);
            for (int s = 0; s < 132; ++s) {
                Note note;
                // The number passed in is relative to the tonic, so this call needs the mode but
                // not the key. The last argument becomes the held value.
                note.SetFromSemitone(s, minor, 1);
                ASSERT_EQ(note.GetSemitone(key), s + tonic)
                    << "s " << s << " tonic " << tonic << " minor " << minor;
                // Default spellings do not cross the octave boundary: 11 is still a seventh degree
                // of octave 0, and 12 is degree 1 of octave 1.
                EXPECT_EQ(note.octave, s / 12);
                EXPECT_EQ(note.held, 1);
            }
        }
    }
}

TEST(NotePitch, RestIsMinusOneInEveryKey) {
    // Starting from a sounding note with an alteration shows that setting -1 overwrites degree,
    // octave and alteration with the rest's fixed form 0, 5, 0.
    Note rest = MakeNote(3, 2, 1);
    rest.SetFromSemitone(-1, 1, 0);
    EXPECT_EQ(rest, MakeNote(0, 5, 0));
    for (int tonic = 0; tonic < 12; ++tonic) {
        // The tonic must not be added for a rest, or -1 would turn into a real pitch in every key
        // but C. The remainder alternates major and minor over the twelve tonics.
        EXPECT_EQ(rest.GetSemitone(Key(tonic, tonic % 2)), -1);
    }
    EXPECT_EQ(rest.GetSemitoneInC(), -1);
    // A degree outside 1-7 (damaged data) is a rest too rather than an index outside the scale.
    EXPECT_EQ(MakeNote(9, 4, 0).GetSemitone(Key(0, 0)), -1);
    EXPECT_EQ(MakeNote(-2, 4, 0).GetSemitone(Key(0, 0)), -1);
}

TEST(NotePitch, DefaultSpellingDependsOnMode) {
    struct Case {
        int s;
        int minor;
        Note expected;
    };
    // In minor the third, sixth and seventh degrees lie at 3, 8 and 10 semitones, in major at 4, 9
    // and 11. So 3 is a plain third in minor but a lowered one in major, and 11 in minor is the
    // seventh raised by one. The last case shows the octave: 60 / 12 = 5.
    const Case cases[] = {
        {1, 0, MakeNote(1, 0, 1)},   {1, 1, MakeNote(2, 0, -1)}, {8, 0, MakeNote(5, 0, 1)},
        {8, 1, MakeNote(6, 0, 0)},   {3, 0, MakeNote(3, 0, -1)}, {3, 1, MakeNote(3, 0, 0)},
        {10, 0, MakeNote(7, 0, -1)}, {11, 1, MakeNote(7, 0, 1)}, {60, 0, MakeNote(1, 5, 0)},
    };
    for (const Case& c : cases) {
        Note note;
        note.SetFromSemitone(c.s, c.minor, 0);
        EXPECT_EQ(note, c.expected) << "s " << c.s << " minor " << c.minor;
    }
}

TEST(NotePitch, SemitoneNumbersOfKnownPitches) {
    EXPECT_EQ(MakeNote(1, 4, 0).GetSemitone(Key(0, 0)), 48); // middle C
    EXPECT_EQ(MakeNote(3, 4, 0).GetSemitone(Key(9, 1)), 48 + 9 + 3);
    EXPECT_EQ(MakeNote(7, 4, 1).GetSemitone(Key(9, 1)), 48 + 9 + 11); // G sharp in A minor
    // Without a key the degree is read in the major scale on C, giving 48 + 11 + 1 = 60. The same
    // note in A minor above is 48 + 9 + 10 + 1 = 68.
    EXPECT_EQ(MakeNote(7, 4, 1).GetSemitoneInC(), 48 + 12);
    EXPECT_EQ(MakeNote(3, 4, 1).GetSemitone(Key(2, 0)), 48 + 2 + 5);
}

TEST(NotePitch, LetterSpellingKeepsPitchAndTakesTheLetterWhenPossible) {
    for (int minor = 0; minor <= 1; ++minor) {
        for (int tonic = 0; tonic < 12; ++tonic) {
            const Tonleiter key = Key(tonic, minor);
            // Starting at 12 leaves room for spellings that lower the octave: 12 written as a
            // raised seventh is 11 + 1 in octave 0.
            for (int s = 12; s < 72; ++s) {
                Note plain;
                plain.SetFromSemitone(s, minor, 0);
                for (int letter = 1; letter <= 7; ++letter) {
                    Note note;
                    note.SetFromSemitoneAndLetter(s, letter, key, 1);
                    ASSERT_EQ(note.GetSemitone(key), s + tonic)
                        << "s " << s << " letter " << letter << " tonic " << tonic << " minor " << minor;
                    // The result itself tells which branch applies: either the wanted letter was
                    // taken, with at most a double alteration, or the note must equal the default
                    // spelling. Pitch has to survive in both. LetterSpellingCases fixes the
                    // outcome for particular letters.
                    if (LetterOf(note, key) == letter) {
                        EXPECT_LE(std::abs(note.alteration), 2);
                    } else {
                        EXPECT_EQ(note, plain) << "a letter out of reach keeps the default spelling";
                    }
                    EXPECT_EQ(note.held, 1);
                }
            }
        }
    }
}

TEST(NotePitch, LetterSpellingCases) {
    struct Case {
        int s;
        int letter;
        int tonic;
        int minor;
        Note expected;
    };
    // The alteration is relative to the key's degree, not to the bare letter. With tonic 7, s = 47
    // sounds as 54, and F sharp is degree 7 of octave 3: 36 + 11 = 47, so alteration 0. Written
    // with G it is degree 1 of octave 4 lowered by one: 48 - 1 = 47.
    const Case cases[] = {
        {60, 7, 0, 0, MakeNote(7, 4, 1)},  // B sharp 4 for C 5: the octave falls
        {59, 1, 0, 0, MakeNote(1, 5, -1)}, // C flat 5 for B 4: the octave rises
        {61, 2, 0, 0, MakeNote(2, 5, -1)}, // D flat
        {60, 6, 0, 0, MakeNote(1, 5, 0)},  // A triple sharp is out of reach
        {47, 4, 7, 0, MakeNote(7, 3, 0)},  // F sharp in G major is the plain seventh degree
        {47, 5, 7, 0, MakeNote(1, 4, -1)}, // G flat in G major
        {-1, 3, 0, 0, MakeNote(0, 5, 0)},  // a rest stays a rest
    };
    for (const Case& c : cases) {
        Note note;
        note.SetFromSemitoneAndLetter(c.s, c.letter, Key(c.tonic, c.minor), 0);
        EXPECT_EQ(note, c.expected) << "s " << c.s << " letter " << c.letter;
    }
}

TEST(NotePitch, WrittenWithAWantedAccidental) {
    struct Case {
        int s;
        int tonic;
        int minor;
        int accidental;
        Note expected;
    };
    // The wanted accidental is the sign of the written pitch, which can differ from the stored
    // alteration. With tonic 5, s = 5 sounds as 10: B flat is the unaltered fourth degree, whereas
    // A sharp is the third raised, 4 + 1 = 5.
    const Case cases[] = {
        {3, 0, 0, -1, MakeNote(3, 0, -1)},  // E flat as it comes
        {3, 0, 0, 1, MakeNote(2, 0, 1)},    // D sharp
        {1, 0, 0, -1, MakeNote(2, 0, -1)},  // D flat instead of C sharp
        {5, 5, 0, -1, MakeNote(4, 0, 0)},   // B flat in F major is the plain fourth degree
        {5, 5, 0, 1, MakeNote(3, 0, 1)},    // A sharp in F major
        {11, 0, 0, -1, MakeNote(1, 1, -1)}, // C flat carries the octave
        {-1, 0, 0, 1, MakeNote(0, 5, 0)},
    };
    for (const Case& c : cases) {
        const Tonleiter key = Key(c.tonic, c.minor);
        Note note;
        note.SetFromSemitoneWithAccidental(c.s, key, c.accidental);
        EXPECT_EQ(note, c.expected) << "s " << c.s << " accidental " << c.accidental;
        // A rest reads as -1 whatever the tonic is, so the sum with the tonic is checked for
        // sounding notes only.
        if (c.s >= 0) {
            EXPECT_EQ(note.GetSemitone(key), c.s + c.tonic);
        }
    }
}

TEST(NotePitch, StaffPositionAndBarAccidentals) {
    const Tonleiter cMajor = Key(0, 0);
    int8_t keyAlterations[7];
    cMajor.GetStepAlterations(keyAlterations);
    // This array is both input and output: it holds, by letter from C, the alteration in force in
    // the bar. Each call below depends on what the earlier ones left there, so their order
    // matters.
    int8_t bar[7] = {0, 0, 0, 0, 0, 0, 0};
    int accidental = -9;
    int position = -9;
    // The position is seven letters per octave plus the letter's step, less an offset chosen by
    // the fourth argument. Octave 4 on C gives 4 * 7 + 0 = 28, less 20 for choice 0 and less 8 for
    // choice 3.
    MakeNote(1, 4, 0).GetStaffPosition(cMajor, keyAlterations, bar, 0, accidental, position);
    EXPECT_EQ(position, 28 - 20);
    EXPECT_EQ(accidental, 0);
    MakeNote(1, 4, 0).GetStaffPosition(cMajor, keyAlterations, bar, 3, accidental, position);
    EXPECT_EQ(position, 28 - 8);
    MakeNote(1, 4, 1).GetStaffPosition(cMajor, keyAlterations, bar, 1, accidental, position);
    EXPECT_EQ(accidental, 1);
    EXPECT_EQ(bar[0], 1);
    MakeNote(1, 4, 0).GetStaffPosition(cMajor, keyAlterations, bar, 1, accidental, position);
    EXPECT_EQ(accidental, 3) << "a natural sign cancels the sharp in force";
    MakeNote(1, 4, 0).GetStaffPosition(cMajor, keyAlterations, bar, 1, accidental, position);
    EXPECT_EQ(accidental, 0);

    // In G major the fourth degree (C) lies above the tonic's letter: same octave number, next octave
    // of letters.
    const Tonleiter gMajor = Key(7, 0);
    gMajor.GetStepAlterations(keyAlterations);
    int8_t gBar[7];
    // A new bar starts with the signature's alterations in force, which is why F sharp needs no
    // sign below, while the lowered seventh, F natural, needs one.
    std::copy(keyAlterations, keyAlterations + 7, gBar);
    MakeNote(4, 4, 0).GetStaffPosition(gMajor, keyAlterations, gBar, 0, accidental, position);
    EXPECT_EQ(position, 0 + 35 - 20);
    MakeNote(7, 4, 0).GetStaffPosition(gMajor, keyAlterations, gBar, 0, accidental, position);
    EXPECT_EQ(accidental, 0) << "F sharp is in the signature";
    MakeNote(7, 4, -1).GetStaffPosition(gMajor, keyAlterations, gBar, 0, accidental, position);
    EXPECT_EQ(accidental, 3);

    // C flat major: tonic pitch class 11, so its degrees need one octave more.
    Tonleiter cFlat;
    // Pitch class 11 alone does not tell C flat from B, so the signature is set by hand instead of
    // through Key.
    cFlat.tonic = 11;
    cFlat.signature = -7;
    cFlat.GetStepAlterations(keyAlterations);
    // Degree 1 of octave 3 sounds as 36 + 11 = 47, which is C of the next octave lowered by one.
    // Its letter therefore sits at 28, not 21. Only the position is checked, since gBar still
    // belongs to G major.
    MakeNote(1, 3, 0).GetStaffPosition(cFlat, keyAlterations, gBar, 2, accidental, position);
    EXPECT_EQ(position, 21 - 8 + 7);

    // A rest changes nothing.
    accidental = 42;
    position = 42;
    Note().GetStaffPosition(cMajor, keyAlterations, bar, 0, accidental, position);
    EXPECT_EQ(accidental, 42);
    EXPECT_EQ(position, 42);
}

TEST(NotePitch, ScaleSteps) {
    struct Case {
        Note start;
        int n;
        Note expected;
    };
    // Steps move along degree and octave as one number and leave the alteration alone. Degree 3 of
    // octave 4 is 4 * 7 + 2 = 30; 15 steps up give 45 = 6 * 7 + 3, degree 4 of octave 6. Nine down
    // from degree 2 give 29 - 9 = 20, degree 7 of octave 2.
    const Case cases[] = {
        {MakeNote(7, 4, 1), 1, MakeNote(1, 5, 1)},  {MakeNote(1, 4, 0), -1, MakeNote(7, 3, 0)},
        {MakeNote(3, 4, 0), 15, MakeNote(4, 6, 0)}, {MakeNote(2, 4, -1), -9, MakeNote(7, 2, -1)},
        {MakeNote(5, 4, 0), 0, MakeNote(5, 4, 0)},  {MakeNote(1, 4, 0), -7, MakeNote(1, 3, 0)},
    };
    for (const Case& c : cases) {
        Note note = c.start;
        note.TransposeSteps(c.n);
        EXPECT_EQ(note, c.expected) << "n " << c.n;
        EXPECT_EQ(c.start.StepsTo(note), c.n);
    }
    Note natural = MakeNote(4, 4, 1);
    // The natural form drops the alteration only when the note really moves; zero steps leave it
    // as it was.
    natural.TransposeStepsNatural(0);
    EXPECT_EQ(natural.alteration, 1);
    natural.TransposeStepsNatural(2);
    EXPECT_EQ(natural, MakeNote(6, 4, 0));
}

TEST(NotePitch, ParallelKinds) {
    struct Case {
        const char* what;
        int currentI, previousI, currentJ, previousJ;
        bool fourths;
        int expected;
    };
    // The intervals before and after are compared. From 67 - 60 = 7 to 69 - 62 = 7 is a fifth
    // parallel; going to 81 - 62 = 19, a fifth plus an octave, gives the anti kind. Both voices
    // must move and neither may rest. Fourths count only with the switch on, and a diminished
    // fifth matters only when it comes first.
    const Case cases[] = {
        {"fifth parallel", 69, 67, 62, 60, false, Note::kFifthParallel},
        {"fifth to twelfth", 81, 67, 62, 60, false, Note::kAntiFifthParallel},
        {"fifth to octave", 74, 67, 62, 60, false, Note::kNoParallel},
        {"octave parallel", 74, 72, 62, 60, false, Note::kOctaveParallel},
        {"octave by contrary motion", 79, 72, 67, 60, false, Note::kOctaveParallel},
        {"unison parallel", 62, 60, 62, 60, false, Note::kOctaveParallel},
        {"octave to double octave", 76, 72, 52, 60, false, Note::kAntiOctaveParallel},
        {"fourth parallel, switch on", 67, 65, 62, 60, true, Note::kFourthParallel},
        {"fourth parallel, switch off", 67, 65, 62, 60, false, Note::kNoParallel},
        {"fourth to eleventh", 79, 65, 62, 60, true, Note::kAntiFourthParallel},
        {"voice j keeps its pitch", 67, 66, 60, 60, false, Note::kNoParallel},
        {"diminished then perfect fifth, both move", 67, 65, 60, 59, false, Note::kDiminishedToPerfectFifth},
        {"perfect then diminished fifth", 65, 67, 59, 60, false, Note::kNoParallel},
        {"thirds", 64, 62, 60, 59, false, Note::kNoParallel},
        {"voice i keeps its pitch", 67, 67, 60, 62, false, Note::kNoParallel},
        {"rest in voice j", 69, 67, -1, 60, false, Note::kNoParallel},
        {"rest before in voice i", 69, -1, 62, 60, false, Note::kNoParallel},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Note::ParallelKindOfSemitones(c.currentI, c.previousI, c.currentJ, c.previousJ, c.fourths),
                  c.expected)
            << c.what;
    }
    // The note form reads the same semitone numbers: D-A after C-G in C major.
    const Tonleiter cMajor = Key(0, 0);
    // The note called on is voice i's current one, followed by i's previous, j's current and j's
    // previous. The semitones are 69, 67, 62 and 60, as in the first case above.
    EXPECT_EQ(MakeNote(6, 5, 0).ParallelKind(MakeNote(5, 5, 0), MakeNote(2, 5, 0), MakeNote(1, 5, 0), cMajor,
                                             false),
              Note::kFifthParallel);
    EXPECT_EQ(MakeNote(6, 5, 0).ParallelKind(MakeNote(5, 5, 0), Note{}, MakeNote(1, 5, 0), cMajor, false),
              Note::kNoParallel);
}

TEST(NotePitch, DissonantIntervals) {
    const Tonleiter cMajor = Key(0, 0);
    Note low;
    low.SetFromSemitone(48, 0, 0);
    for (int interval = 0; interval <= 24; ++interval) {
        Note high;
        high.SetFromSemitone(48 + interval, 0, 0);
        const int reduced = interval % 12;
        // Intervals are reduced to one octave, so 14 counts as 2 and is dissonant. The perfect
        // fourth, 5, counts as consonant. Asking from both notes shows that the order does not
        // matter.
        const bool expected = reduced == 1 || reduced == 2 || reduced == 6 || reduced == 10 || reduced == 11;
        EXPECT_EQ(low.IsDissonantWith(high, cMajor), expected) << interval;
        EXPECT_EQ(high.IsDissonantWith(low, cMajor), expected) << interval;
    }
}

TEST(NotePitch, PitchClassesAndEquality) {
    const Tonleiter cMajor = Key(0, 0);
    EXPECT_TRUE(MakeNote(1, 4, 0).HasPitchClassOf(MakeNote(1, 6, 0), cMajor));
    // Pitch class goes by sound, not spelling: 36 + 11 + 1 = 48 and 60 both reduce to 0.
    EXPECT_TRUE(MakeNote(7, 3, 1).HasPitchClassOf(MakeNote(1, 5, 0), cMajor));
    EXPECT_FALSE(MakeNote(1, 4, 0).HasPitchClassOf(MakeNote(1, 4, 1), cMajor));
    // Two rests both report -1 but must not count as sharing a pitch class.
    EXPECT_FALSE(Note{}.HasPitchClassOf(Note{}, cMajor));
    EXPECT_EQ(Note{}.GetPitchClass(cMajor), -1);

    EXPECT_EQ(MakeNote(2, 4, 1, 0), MakeNote(2, 4, 1, 1)) << "the held value is not compared";
    EXPECT_NE(MakeNote(2, 4, 1), MakeNote(2, 5, 1));
    EXPECT_NE(MakeNote(2, 4, 1), MakeNote(2, 4, 0));
    EXPECT_NE(MakeNote(2, 4, 1), MakeNote(3, 4, 1));
}

TEST(NotePitch, DumpFormat) {
    std::ostringstream out;
    MakeNote(7, 4, -1, 1).Dump(out);
    EXPECT_EQ(out.str(), "(7 4 -1 1)\n");
}

} // namespace
