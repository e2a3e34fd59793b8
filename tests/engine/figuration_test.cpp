// Passing notes, the figuration pass and the marks of voice-leading errors.
#include "engine/context/Satzkontext.h"
#include "engine/figuration/ApplyUmspielung.h"
#include "engine/figuration/MarkStimmfuehrungsfehler.h"
#include "engine/figuration/Umspielung.h"
#include "engine/netz/Netz.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "model/options/StyleNames.h"
#include "tests/document/DocumentFixture.h"
#include "tests/document/TestLayouter.h"
#include "tests/engine/FigurationTestNet.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Checks the ornament step on small four-voice settings laid out by hand, together with the marks
// that voice-leading errors leave in a score. FillContext writes the same pitches twice, as a grid
// of twelve units per harmony and as one chorale record per harmony. A test then alters single
// grid units, sets an ornament type per voice or lets a network choose it, runs the pass and reads
// the grid back. The mark tests also put notes into a document whose onsets match the grid, record
// errors on a harmony and read colours and annotations from the document.
constexpr int kStep = 12; // a quarter note: harmonic rhythm of four sixteenths
constexpr int kRest = -1;

// A held value of 0 means the note is struck on this unit, 1 that it continues from the unit
// before. Passing kRest gives a rest.
Note NoteOf(int semitone, int held = 0) {
    Note note;
    note.SetFromSemitone(semitone, 0, held);
    return note;
}

/// A C-major context of `steps` harmonies a quarter apart; voice v holds pitches[v][k] over step k
/// (kRest for a rest), the melody is voice 0 (no application object).
void FillContext(Satzkontext& context, const std::array<std::vector<int>, 4>& pitches) {
    // The melody's list sets the number of harmonies, so the other three lists need at least as
    // many entries; they are indexed without a check.
    const int steps = static_cast<int>(pitches[0].size());
    context.akkordschema.SetSchema(Akkordschema::kBaroque).Build(0);
    context.schema = Akkordschema::kBaroque;
    context.schritt = kStep;
    context.start = 0;
    context.laenge = steps * kStep;
    context.ende = context.laenge;
    for (int v = 0; v < 4; ++v) {
        Notenliste& grid = context.stimmen[static_cast<std::size_t>(v)];
        grid.RemoveAll();
        for (int k = 0; k < steps; ++k) {
            for (int u = 0; u < kStep; ++u) {
                // Only the first unit of a step is struck, so a pitch repeated in the next step is
                // a new attack and not a longer note. Two steps of 48 give held values 0, eleven
                // times 1, then 0 again.
                grid.Add(NoteOf(pitches[static_cast<std::size_t>(v)][static_cast<std::size_t>(k)],
                                u == 0 ? 0 : 1));
            }
        }
    }
    // Fresh records also reset the ornament types, so a test that fills the same context twice has
    // to set Umspielungstyp again.
    context.parameter.RemoveAll();
    context.harmonien.RemoveAll();
    for (int k = 0; k < steps; ++k) {
        Parameter record;
        record.Harmonie.zeit = k * kStep;
        record.Harmonie.schemaeintrag = 0;
        record.Harmonie.zusatzton = Harmonie::kNoAddedTone;
        for (int v = 0; v < 4; ++v) {
            // The chorale tone equals the pitch on the first unit of the step. The mark tests
            // depend on this agreement between record and grid.
            record.Choralton[static_cast<std::size_t>(v)] =
                NoteOf(pitches[static_cast<std::size_t>(v)][static_cast<std::size_t>(k)]);
        }
        context.parameter.Add(record);
        context.harmonien.Add(record.Harmonie);
    }
    // One phrase spans the whole setting: its start at 0 and its end at the total length, for
    // instance 24 for two harmonies.
    context.phrasen.Add(0);
    context.phrasen.Add(static_cast<uint32_t>(context.laenge));
}

// The result is the pitch alone; whether the unit is struck or held has to be checked separately
// through held.
int Semitone(const Satzkontext& context, int v, int g) {
    return context.stimmen[static_cast<std::size_t>(v)][g].GetSemitone(context.tonleiter);
}

// Soprano holds C5; the alto rises C4 - E4, the tenor and bass hold G3 and C3.
const std::array<std::vector<int>, 4> kRisingThird = {{{60, 60}, {48, 52}, {43, 43}, {36, 36}}};

TEST(ApplyUmspielungTest, PassingNoteFillsTheThirdOnTheHalfStep) {
    Satzkontext context;
    FillContext(context, kRisingThird);
    // There is one type per voice, with 0 for no ornament. Type 1 on the alto asks for the passing
    // note of a rising third, here 48 to 52 by way of 50.
    context.parameter[0].Umspielungstyp = {0, 1, 0, 0};
    ApplyUmspielung(context, 0);

    const Notenliste& alto = context.stimmen[1];
    EXPECT_EQ(Semitone(context, 1, 5), 48);
    EXPECT_EQ(Semitone(context, 1, 6), 50);
    // The passing note needs its own attack at unit 6, the middle of the twelve units; the units
    // after it only continue it.
    EXPECT_EQ(alto[6].held, 0);
    for (int g = 7; g < kStep; ++g) {
        EXPECT_EQ(Semitone(context, 1, g), 50) << g;
        EXPECT_EQ(alto[g].held, 1) << g;
    }
    // The goal note keeps both pitch and attack, so the passing note takes its time from the first
    // harmony alone.
    EXPECT_EQ(Semitone(context, 1, kStep), 52);
    EXPECT_EQ(alto[kStep].held, 0);
}

// A voice that already moves inside the step (a figure of the score) keeps it: a chromatic or a
// diatonic passing note, a figure on another unit, a repeated note, a rest. Without one it gets the
// passing note (above).
TEST(ApplyUmspielungTest, AVoiceThatMovesInsideTheStepKeepsItsFigure) {
    const struct {
        const char* name;
        int unit;
        int pitch;
    } cases[] = {{"chromatic passing note", 6, 51}, {"diatonic passing note", 6, 50},
                 {"earlier figure", 3, 50},         {"later figure", 9, 50},
                 {"repeated note", 6, 48},          {"rest", 6, kRest}};
    for (const auto& c : cases) {
        Satzkontext context;
        FillContext(context, kRisingThird);
        // The figure runs from its first unit to the end of the step, so unit 9 leaves three units
        // of it and unit 3 leaves nine.
        for (int g = c.unit; g < kStep; ++g) {
            context.stimmen[1].SetAt(g, NoteOf(c.pitch, g == c.unit ? 0 : 1));
        }
        const Notenliste before = context.stimmen[1];
        context.parameter[0].Umspielungstyp = {0, 1, 0, 0};
        ApplyUmspielung(context, 0);

        for (int g = 0; g < before.GetCount(); ++g) {
            // Note equality does not cover held, hence the second comparison. Without it the
            // repeated note, 48 struck again at unit 6, could lose its attack unnoticed.
            EXPECT_TRUE(context.stimmen[1][g] == before[g] && context.stimmen[1][g].held == before[g].held)
                << c.name << ": unit " << g;
        }
    }
}

TEST(ApplyUmspielungTest, HarmonyOfAnotherLengthOrLastHarmonyGetsNothing) {
    Satzkontext context;
    FillContext(context, kRisingThird);
    context.parameter[0].Umspielungstyp = {0, 1, 0, 0};
    // The harmonies stay 12 units apart while the step becomes 24, so the first harmony no longer
    // lasts one step.
    context.schritt = 2 * kStep;
    ApplyUmspielung(context, 0);
    context.schritt = kStep;
    ApplyUmspielung(context, 1);
    for (int g = 0; g < kStep; ++g) {
        EXPECT_EQ(Semitone(context, 1, g), 48) << g;
    }
}

TEST(ApplyUmspielungTest, PassingNoteAMinorSecondFromAnotherVoiceIsSkipped) {
    Satzkontext context;
    FillContext(context, kRisingThird);
    // The tenor moves from B3 to C#4 where the alto would pass through D4.
    for (int g = 6; g < kStep; ++g) {
        context.stimmen[2].SetAt(g, NoteOf(49, g == 6 ? 0 : 1));
    }
    context.stimmen[2].SetAt(0, NoteOf(47));
    context.parameter[0].Umspielungstyp = {0, 1, 0, 0};
    ApplyUmspielung(context, 0);

    // D4 is 50 and the tenor has 49 from unit 6 on, one semitone apart, so the alto stays on 48
    // for the whole step.
    for (int g = 0; g < kStep; ++g) {
        EXPECT_EQ(Semitone(context, 1, g), 48) << g;
    }
    EXPECT_EQ(context.stimmen[1][kStep].held, 0);
}

TEST(ApplyUmspielungTest, ComposerAuxiliaryOnTheBeatNeedsNoNoteAfterIt) {
    Satzkontext context;
    FillContext(context, {{{60, 60}, {48, kRest}, {43, 43}, {36, 36}}});
    context.stil = std::string(ComposerStyleName);
    // Type 5 places the upper neighbour on the beat: 50 is struck at unit 0 and resolves to 48,
    // struck at unit 6. Both notes lie inside the harmony, so the rest that follows does no harm.
    context.parameter[0].Umspielungstyp = {0, 5, 0, 0};
    ApplyUmspielung(context, 0);

    const Notenliste& alto = context.stimmen[1];
    EXPECT_EQ(Semitone(context, 1, 0), 50);
    EXPECT_EQ(alto[0].held, 0);
    EXPECT_EQ(Semitone(context, 1, 5), 50);
    EXPECT_EQ(Semitone(context, 1, 6), 48);
    EXPECT_EQ(alto[6].held, 0);
    EXPECT_TRUE(alto[kStep].IsRest());

    // A passing note has nowhere to go before a rest.
    FillContext(context, {{{60, 60}, {48, kRest}, {43, 43}, {36, 36}}});
    // FillContext leaves the style alone, so it must be cleared here or the composer's rules would
    // carry over into the second half.
    context.stil.clear();
    context.parameter[0].Umspielungstyp = {0, 1, 0, 0};
    ApplyUmspielung(context, 0);
    EXPECT_EQ(Semitone(context, 1, 6), 48);
}

// One soprano movement against the alto's 48 to 50. Parallel fifths are 55 - 48 = 7 followed by 57
// - 50 = 7. The order matters for unequal fifths: 6 then 7 is forbidden, 7 then 6 is allowed.
// After a rest there is no earlier interval to be parallel with, so only the clash of the second
// counts.
struct ForbiddenCase {
    const char* name;
    int otherBefore; // soprano at the harmony
    int otherAtPassing;
    bool forbidden;
};

TEST(IsForbiddenPassingNoteTest, IntervalsAgainstAMovingVoice) {
    // The alto passes from C4 to D4 (at grid index 6), judged against the soprano at index 0.
    const ForbiddenCase cases[] = {
        {"minor second", 55, 51, true},
        {"major second", 55, 52, true},
        {"parallel fifths", 55, 57, true},
        {"parallel octaves", 60, 62, true},
        {"diminished to perfect fifth", 54, 57, true},
        {"perfect to diminished fifth", 55, 56, false},
        {"held fifth", 55, 55, false},
        {"sixths", 57, 59, false},
        {"second against a voice entering after a rest", kRest, 51, true},
        {"fifth against a voice entering after a rest", kRest, 57, false},
    };
    for (const ForbiddenCase& c : cases) {
        Satzkontext context;
        FillContext(context, {{{c.otherBefore, 72}, {48, 52}, {43, 43}, {36, 36}}});
        for (int g = 6; g < kStep; ++g) {
            context.stimmen[0].SetAt(g, NoteOf(c.otherAtPassing, g == 6 ? 0 : 1));
        }
        // The index 0 is the harmony's onset, from which the earlier interval is read; 6 is the
        // unit where the candidate note 50 would start.
        EXPECT_EQ(IsForbiddenPassingNote(context, 1, 0, NoteOf(50), 6), c.forbidden) << c.name;
    }
}

TEST(IsForbiddenPassingNoteTest, IntervalsReadWhicheverVoiceLiesAbove) {
    // The alto passes from C4 to D4 (at grid index 6) while the tenor below it moves at the same time.
    struct Case {
        const char* name;
        int tenorBefore;
        int tenorAtPassing;
        bool forbidden;
    };
    // The interval has to be taken from the lower voice upwards. For the fifths, 48 - 41 and 50 -
    // 43 are both 7; taken the other way round, -7 folds to 5 within the octave and would pass as
    // a fourth, while the permitted fourths would look like fifths.
    const Case cases[] = {
        {"fifths below", 41, 43, true},   // F3 - G3 under C4 - D4
        {"octaves below", 36, 38, true},  // C3 - D3
        {"fourths below", 43, 45, false}, // G3 - A3
        {"tenths below", 44, 47, false},  // A flat 3 - B3
    };
    for (const Case& c : cases) {
        Satzkontext context;
        FillContext(context, {{{72, 72}, {48, 52}, {c.tenorBefore, c.tenorAtPassing}, {31, 31}}});
        for (int g = 0; g < 6; ++g) {
            context.stimmen[2].SetAt(g, NoteOf(c.tenorBefore, g == 0 ? 0 : 1));
        }
        for (int g = 6; g < kStep; ++g) {
            context.stimmen[2].SetAt(g, NoteOf(c.tenorAtPassing, g == 6 ? 0 : 1));
        }
        EXPECT_EQ(IsForbiddenPassingNote(context, 1, 0, NoteOf(50), 6), c.forbidden) << c.name;
    }
}

TEST(ApplyUmspielungTest, PassingNoteMakesNoOctavesWithTheMelodysOwnNotes) {
    // The alto would pass C4 - D4 - E4 while the melody goes C5 - F5 - D5 - E5 in eighth and sixteenths:
    // D5 over D4 and then E5 over E4 are octaves, though F5 sounded where the passing note starts.
    Satzkontext context;
    FillContext(context, {{{60, 64}, {48, 52}, {43, 43}, {36, 36}}});
    for (int g = 6; g < kStep; ++g) {
        context.stimmen[0].SetAt(g, NoteOf(g < 9 ? 65 : 62, g == 6 || g == 9 ? 0 : 1));
    }
    // Here the reference is the next harmony at unit 12 instead of the one before. The melody has
    // 62 from unit 9, twelve above 50, and then 64, twelve above 52. At unit 6 it has 65, fifteen
    // above 50, so looking only at the start of the passing note would not reveal the octaves.
    EXPECT_TRUE(IsForbiddenPassingNote(context, 1, kStep, NoteOf(50), 6));
    context.parameter[0].Umspielungstyp = {0, 1, 0, 0};
    ApplyUmspielung(context, 0);
    for (int g = 0; g < kStep; ++g) {
        EXPECT_EQ(Semitone(context, 1, g), 48) << g;
    }
}

TEST(IsForbiddenPassingNoteTest, ComposerStyleAllowsParallelSecondsAndSevenths) {
    Satzkontext context;
    // The soprano moves from 58 to 60 over the alto's 48 to 50, so the distance is 10 both times:
    // parallel minor sevenths.
    FillContext(context, {{{58, 72}, {48, 52}, {43, 43}, {36, 36}}});
    for (int g = 6; g < kStep; ++g) {
        context.stimmen[0].SetAt(g, NoteOf(60, g == 6 ? 0 : 1));
    }
    EXPECT_TRUE(IsForbiddenPassingNote(context, 1, 0, NoteOf(50), 6));
    context.stil = std::string(ComposerStyleName);
    EXPECT_FALSE(IsForbiddenPassingNote(context, 1, 0, NoteOf(50), 6));
}

TEST(UmspielungTest, NetworkThatAlwaysPicksPassingNotesInsertsThem) {
    Satzkontext context;
    // The alto rises a third and the tenor falls one; soprano and bass hold.
    FillContext(context, {{{60, 60, 60}, {48, 52, 52}, {45, 45, 41}, {36, 36, 36}}});
    Netz down = AlwaysChoosing(context.akkordschema, 1);
    Umspielung(&context, down, 0, 3 * kStep);
    EXPECT_EQ(Semitone(context, 1, 6), 50);
    EXPECT_EQ(Semitone(context, 2, kStep + 6), 45) << "a falling third needs type 2";

    // The same context is used again, now with type 2 chosen throughout. The tenor falls from 45
    // to 41, so it gets 43 at unit 18.
    Netz up = AlwaysChoosing(context.akkordschema, 2);
    Umspielung(&context, up, 0, 3 * kStep);
    EXPECT_EQ(Semitone(context, 2, kStep + 6), 43);
}

TEST(UmspielungTest, NetworkOfNoStyleOrOutsideTheRangeChangesNothing) {
    Satzkontext context;
    FillContext(context, kRisingThird);
    Netz net = AlwaysChoosing(context.akkordschema, 1);
    // The range begins at the second harmony, so the alto's third, which starts at unit 0, lies
    // before it and stays open.
    Umspielung(&context, net, kStep, 2 * kStep);
    EXPECT_EQ(Semitone(context, 1, 6), 48);
    net.SetStilIndex(-1);
    Umspielung(&context, net, 0, 2 * kStep);
    EXPECT_EQ(Semitone(context, 1, 6), 48);
    // There is nothing to compare for a null context; the call only has to return.
    Umspielung(nullptr, net, 0, 2 * kStep);
}

TEST(UmspielungTest, ComposerStyleTiesRepeatedNotesButNotAtAPhraseStart) {
    Satzkontext context;
    FillContext(context, {{{60, 62, 64}, {48, 48, 48}, {43, 43, 43}, {36, 36, 36}}});
    context.stil = std::string(ComposerStyleName);
    // FillContext entered a single phrase from 0 to 36. The list is replaced so that a phrase also
    // begins at 24, on the alto's third C4.
    context.phrasen.RemoveAll();
    for (uint32_t t : {0u, 24u, 36u}) {
        context.phrasen.Add(t);
    }
    // Type 0 inserts no ornament, so a changed held value comes from the tying of repeated notes
    // alone.
    Netz net = AlwaysChoosing(context.akkordschema, 0);
    Umspielung(&context, net, 0, 3 * kStep);
    // FillContext struck this unit with held 0; the pass has joined it to the equal note before
    // it.
    EXPECT_EQ(context.stimmen[1][kStep].held, 1);
    EXPECT_EQ(context.stimmen[1][2 * kStep].held, 0) << "a phrase starts here";
    EXPECT_EQ(context.stimmen[0][kStep].held, 0) << "the melody stays";
}

class MarkStimmfuehrungsfehlerTest : public DocumentTest {
protected:
    MarkStimmfuehrungsfehlerTest() : scope_(&layouter_) {}

    // The layouter must be declared before scope_, which takes its address: members are built in
    // this order and destroyed in reverse, so the layouter outlives its user.
    TestLayouter layouter_;
    ScopedScoreLayouter scope_;
};

TEST_F(MarkStimmfuehrungsfehlerTest, TwoErrorsOnOneNoteGiveRedAndTwoLines) {
    for (int v = 0; v < 4; ++v) {
        for (int k = 0; k < 2; ++k) {
            // Two notes of 12 units per voice start at 0 and 12, like the two harmonies of the
            // context, so note index and harmony index agree.
            AddNote(v, 0, 10, kStep);
        }
    }
    Satzkontext context(doc.get());
    FillContext(context, kRisingThird);
    Akkordbewertung& rating = context.parameter[1].Akkordbewertung;
    rating.fehler_erfassen = 1;
    // The first number of a reference counts chords back, the second is the voice. On harmony 1,
    // {0, 1} means the alto's note 1, and {1, 2} below means the tenor's note 0.
    rating.Record(Stimmfuehrungsfehler::kError, Regel::kSpruenge, {Stimmfuehrungsbezug{0, 1}});
    rating.Record(Stimmfuehrungsfehler::kWarning, Regel::kTerzverdopplung, {Stimmfuehrungsbezug{0, 1}});
    rating.Record(Stimmfuehrungsfehler::kWarning, Regel::kStimmabstand, {Stimmfuehrungsbezug{1, 2}});
    doc->SetNoteAnnotation(3, 0, "stale");

    MarkStimmfuehrungsfehler(context);

    std::string first;
    std::string second;
    std::string third;
    rating.fehler[0].GetText(first, false);
    rating.fehler[1].GetText(second, false);
    // The flag is true for the error whose mark lands on the chord before, and false for those
    // marked on their own chord.
    rating.fehler[2].GetText(third, true);
    // The note carries an error and a warning. The error decides the colour, while the annotation
    // keeps both texts in the order of recording.
    EXPECT_EQ(doc->GetNoteColour(1, 1), 0xFF0000);
    EXPECT_EQ(doc->GetNoteAnnotation(1, 1), first + "\n" + second);
    // The reference to the chord before marks the tenor's note of the first harmony, in blue.
    EXPECT_EQ(doc->GetNoteColour(2, 0), 0x0000FF);
    EXPECT_EQ(doc->GetNoteAnnotation(2, 0), third);
    EXPECT_EQ(doc->GetNoteColour(1, 0), 0);
    EXPECT_EQ(doc->GetNoteAnnotation(3, 0), "") << "old marks are cleared";
}

TEST_F(MarkStimmfuehrungsfehlerTest, ChoraleToneMissingFromTheGridMarksNothing) {
    for (int v = 0; v < 4; ++v) {
        AddNote(v, 0, 10, 2 * kStep);
    }
    Satzkontext context(doc.get());
    FillContext(context, kRisingThird);
    Akkordbewertung& rating = context.parameter[0].Akkordbewertung;
    rating.fehler_erfassen = 1;
    rating.Record(Stimmfuehrungsfehler::kError, Regel::kSpruenge, {Stimmfuehrungsbezug{0, 1}});
    // The grid has 48 at this onset, so a chorale tone of 55 matches nothing there. The score does
    // have an alto note at time 0, but it must stay unmarked.
    context.parameter[0].Choralton[1] = NoteOf(55);
    MarkStimmfuehrungsfehler(context);
    EXPECT_EQ(doc->GetNoteColour(1, 0), 0);
    EXPECT_EQ(doc->GetNoteAnnotation(1, 0), "");
}

TEST_F(MarkStimmfuehrungsfehlerTest, ErrorOfTheWholeChordAnnotatesItsSymbol) {
    for (int v = 0; v < 4; ++v) {
        for (int k = 0; k < 2; ++k) {
            AddNote(v, 0, 10, kStep);
        }
    }
    // One symbol per harmony, so that symbol 1 belongs to the harmony that is rated below.
    for (int k = 0; k < 2; ++k) {
        auto symbol = std::make_unique<CFunktionStandard>();
        symbol->function_type = 1;
        doc->AppendFunktion(std::move(symbol));
    }
    Satzkontext context(doc.get());
    FillContext(context, kRisingThird);
    Akkordbewertung& rating = context.parameter[1].Akkordbewertung;
    rating.fehler_erfassen = 1;
    // Voice 4 lies beyond the four voices 0 to 3 and stands for the chord as a whole, so the mark
    // goes to the chord symbol and not to a note.
    rating.Record(Stimmfuehrungsfehler::kWarning, Regel::kAkkordtoene, {Stimmfuehrungsbezug{0, 4}});
    rating.Record(Stimmfuehrungsfehler::kError, Regel::kKorrektheit, {Stimmfuehrungsbezug{0, 4}});

    MarkStimmfuehrungsfehler(context);

    std::string first;
    std::string second;
    rating.fehler[0].GetText(first, false);
    rating.fehler[1].GetText(second, false);
    std::string text;
    uint32_t colour = 0;
    int kind = 0;
    doc->GetFunktionAnnotation(1, text, &colour, &kind);
    EXPECT_EQ(text, first + "\n" + second);
    EXPECT_EQ(colour, kStimmfuehrungsfehlerColour);
    // The warning was recorded first, yet the kind is that of the error: the graver entry decides,
    // whatever the order.
    EXPECT_EQ(kind, 2);
    doc->GetFunktionAnnotation(0, text, nullptr, nullptr);
    EXPECT_EQ(text, "");
}

} // namespace
