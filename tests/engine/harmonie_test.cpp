// Tests of the Harmonie record, its chord tones, the harmony sequence, the time lists and the
// per-harmony feature records.
#include "engine/harmonie/Akkordtoene.h"
#include "engine/harmonie/Harmonie.h"
#include "engine/harmonie/Harmoniefolge.h"
#include "engine/harmonie/NoteRelations.h"
#include "engine/harmonie/Parameter.h"
#include "harmony/schemas/Akkordschema.h"
#include "model/lists/UIntArray.h"
#include "model/ranges/Ambitus.h"
#include "model/values/Tonleiter.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Values for Harmonie::tonartindex, the key in which a symbol is read. This is separate from the
// Tonleiter that most calls also take, so a case can read a symbol in one key and write its tones
// in another.
constexpr int kCMajorIndex = 7;
constexpr int kGMajorIndex = 8;
constexpr int kAMinorIndex = 22;

// The tonic is a semitone number counted from C, so Key(9, 1) is A minor. ComputeSignature takes
// no arguments and works from the fields, so tonic and minor have to be set before it runs.
Tonleiter Key(int tonic, int minor) {
    Tonleiter key;
    key.tonic = static_cast<int8_t>(tonic);
    key.minor = minor;
    key.ComputeSignature();
    return key;
}

// The degree counts from 1 within the key that goes with the note, and the alteration is in
// semitones against that scale. In A minor, degree 7 with alteration 1 is therefore G sharp. An
// empty note is written as Note{} in these tests, not through this helper.
Note MakeNote(int degree, int octave, int alteration) {
    return Note{static_cast<int8_t>(degree), static_cast<int8_t>(octave), static_cast<int8_t>(alteration), 0};
}

// The schema has to be chosen before Build, which fills the entries for major (0) or minor (1).
Akkordschema Table(int schema, int minor) {
    Akkordschema table;
    table.SetSchema(schema);
    table.Build(minor);
    return table;
}

// A function-theory harmony as a symbol gives it: added tones unaltered.
Harmonie Funktion(int functionType, int bass = 0, int z2 = 0, int keyIndex = kCMajorIndex) {
    Harmonie h;
    h.tonartindex = keyIndex;
    h.function_type = static_cast<uint8_t>(functionType);
    h.bass = static_cast<uint8_t>(bass);
    h.z2 = static_cast<uint8_t>(z2);
    // Code 1 means unaltered. A default record holds 0 here, which is the code of a tone lowered
    // by a semitone, so without these two lines each added tone would be read as altered.
    h.alt1 = 1;
    h.alt2 = 1;
    return h;
}

// The base and the bass are scale degrees of C major, so 5 is G. A bassDegree of 0 means that the
// name has no slash bass.
Harmonie Jazz(int base, const std::string& info1, int bassDegree = 0, const std::string& info2 = "") {
    Harmonie h;
    h.ist_jazz = 1;
    h.tonartindex = kCMajorIndex;
    h.jazz_base = static_cast<int8_t>(base);
    h.jazz_info1 = info1;
    h.jazz_info2 = info2;
    h.jazz_bass = static_cast<int8_t>(bassDegree);
    return h;
}

// A figured bass over C 4 in C major (absolute diatonic step 28, pitch 48).
Harmonie FiguredBass(std::vector<std::string> figures) {
    Harmonie h;
    h.tonartindex = kCMajorIndex;
    h.bass_isakkord = 1;
    h.bezifferung = std::move(figures);
    // Step and pitch describe the same note and must be changed together: 28 is 4 octaves of 7
    // steps, 48 is 4 octaves of 12 semitones.
    h.bass_stufe = 28;
    h.bass_tonhoehe = 48;
    return h;
}

// Copies the first anzahl slots only, because slots beyond the count may still hold notes that are
// not part of the chord.
std::vector<Note> TonesOf(const Akkordtoene& tones) {
    return {tones.toene.begin(), tones.toene.begin() + tones.anzahl};
}

// --- chord tones -------------------------------------------------------------------------------------

TEST(Akkordtoene, FromSymbolsOfEachKind) {
    // The expected tones stand in chord order: root, third, fifth, then added tones. basston is an
    // index into that order, not a degree, so D7 with the seventh in the bass gives 3.
    struct Case {
        const char* what;
        Harmonie harmonie;
        Tonleiter key;
        std::vector<Note> tones;
        int basston;
        int ohneGrundton;
    };
    // With the root omitted the bass moves up to the third, although the symbol's bass field is 0.
    // The root stays in slot 0 and is marked by ohne_grundton, so the indices of the other tones
    // do not shift and the bass index becomes 1.
    Harmonie shortenedD7 = Funktion(3, 0, 7);
    shortenedD7.shortened = 1;
    // Uses both added-tone fields at once, the ninth in z1 and the seventh in z2, which gives the
    // five tones G B D F A.
    Harmonie d79 = Funktion(3, 0, 7);
    d79.z1 = 9;
    const Tonleiter c = Key(0, 0);
    // The symbol's tonartindex decides which chord is meant, and the key decides how it is
    // written. T of G major is G B D, which in the C major scale is degrees 5, 7 and 2. The
    // octaves do not stack the chord upwards: in D7 the fifth 2 5 0 lies below the third 7 5 0.
    const Case cases[] = {
        {"T", Funktion(1), c, {MakeNote(1, 5, 0), MakeNote(3, 5, 0), MakeNote(5, 5, 0)}, 0, 0},
        {"T, third in the bass",
         Funktion(1, 3),
         c,
         {MakeNote(1, 5, 0), MakeNote(3, 5, 0), MakeNote(5, 5, 0)},
         1,
         0},
        {"T, fifth in the bass",
         Funktion(1, 5),
         c,
         {MakeNote(1, 5, 0), MakeNote(3, 5, 0), MakeNote(5, 5, 0)},
         2,
         0},
        {"D7",
         Funktion(3, 0, 7),
         c,
         {MakeNote(5, 5, 0), MakeNote(7, 5, 0), MakeNote(2, 5, 0), MakeNote(4, 5, 0)},
         0,
         0},
        {"D7, seventh in the bass",
         Funktion(3, 7, 7),
         c,
         {MakeNote(5, 5, 0), MakeNote(7, 5, 0), MakeNote(2, 5, 0), MakeNote(4, 5, 0)},
         3,
         0},
        {"shortened D7 keeps its root as tone 0",
         shortenedD7,
         c,
         {MakeNote(5, 5, 0), MakeNote(7, 5, 0), MakeNote(2, 5, 0), MakeNote(4, 5, 0)},
         1,
         1},
        {"D9",
         d79,
         c,
         {MakeNote(5, 5, 0), MakeNote(7, 5, 0), MakeNote(2, 5, 0), MakeNote(4, 5, 0), MakeNote(6, 5, 0)},
         0,
         0},
        // Written from the C-major notes of the chord, less the tonic: octaves follow the tonic.
        {"D7 in A minor",
         Funktion(3, 0, 7, kAMinorIndex),
         Key(9, 1),
         {MakeNote(5, 4, 0), MakeNote(7, 4, 1), MakeNote(2, 5, 0), MakeNote(4, 4, 0)},
         0,
         0},
        {"T of G major written in C major",
         Funktion(1, 0, 0, kGMajorIndex),
         c,
         {MakeNote(5, 5, 0), MakeNote(7, 5, 0), MakeNote(2, 5, 0)},
         0,
         0},
        {"jazz G7",
         Jazz(5, "7"),
         c,
         {MakeNote(5, 5, 0), MakeNote(7, 5, 0), MakeNote(2, 5, 0), MakeNote(4, 5, 0)},
         0,
         0},
        {"jazz Cm7",
         Jazz(1, "m7"),
         c,
         {MakeNote(1, 5, 0), MakeNote(3, 5, -1), MakeNote(5, 5, 0), MakeNote(7, 5, -1)},
         0,
         0},
        {"jazz C/E", Jazz(1, "", 3), c, {MakeNote(1, 5, 0), MakeNote(3, 5, 0), MakeNote(5, 5, 0)}, 1, 0},
        // A bass outside the chord: the chord with the bass replaces the plain chord.
        {"jazz C/D",
         Jazz(1, "", 2),
         c,
         {MakeNote(2, 5, 0), MakeNote(3, 5, 0), MakeNote(5, 5, 0), MakeNote(1, 5, 0)},
         0,
         0},
        {"figured bass, no figures",
         FiguredBass({}),
         c,
         {MakeNote(1, 5, 0), MakeNote(3, 5, 0), MakeNote(5, 5, 0)},
         0,
         0},
        {"figured bass 6-4",
         FiguredBass({"6", "4"}),
         c,
         {MakeNote(1, 5, 0), MakeNote(4, 5, 0), MakeNote(6, 5, 0)},
         0,
         0},
    };
    for (const Case& k : cases) {
        Akkordtoene tones;
        tones.SetHarmonie(k.harmonie, k.key);
        EXPECT_EQ(TonesOf(tones), k.tones) << k.what;
        EXPECT_EQ(tones.basston, k.basston) << k.what;
        EXPECT_EQ(tones.ohne_grundton, k.ohneGrundton) << k.what;
        // None of these cases has a figure that fixes a voice, so all five slots must hold -1, the
        // value for a tone without a prescribed voice.
        EXPECT_EQ(tones.lage_stimme, (std::array<int8_t, 5>{-1, -1, -1, -1, -1})) << k.what;
    }
}

// lage_stimme is indexed by tone and holds a voice number, 0 for the soprano and 1 for the alto.
// In these cases the figures 8 and 10 prescribe a voice and the smaller ones do not. With 8 and 10
// the last tone gets voice 0 and the one before it voice 1; with 7 and 10 just the tenth gets one.
TEST(Akkordtoene, PositionFiguresGiveVoicesFromTheTopDown) {
    struct Case {
        std::vector<std::string> figures;
        std::array<int8_t, 5> lageStimme;
    };
    const Case cases[] = {
        {{"5", "8"}, {-1, -1, -1, 0, -1}},  // tones C E G C: the octave goes to the soprano
        {{"8", "10"}, {-1, -1, 1, 0, -1}},  // tones C G C E: tenth to the soprano, octave to the alto
        {{"7", "10"}, {-1, -1, -1, 0, -1}}, // tones C G B E
        {{"6", "4"}, {-1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        Akkordtoene tones;
        tones.SetHarmonie(FiguredBass(c.figures), Key(0, 0));
        EXPECT_EQ(tones.lage_stimme, c.lageStimme) << c.figures.back();
    }
}

// FindTone looks up a scale degree, FindPitchClass a sounding note regardless of octave and
// spelling. Both return the index in the chord or -1. The chord is G B D F, degrees 5 7 2 4, so
// degree 7 is found at 1 and degree 4 at 3.
TEST(Akkordtoene, FindToneAndPitchClass) {
    const Tonleiter c = Key(0, 0);
    Akkordtoene tones;
    tones.SetHarmonie(Funktion(3, 0, 7), c);
    EXPECT_EQ(tones.FindTone(7), 1);
    EXPECT_EQ(tones.FindTone(4), 3);
    EXPECT_EQ(tones.FindTone(1), -1);
    // The note is in octave 2 and the chord tone in octave 5, so a match shows that the octave
    // plays no part.
    EXPECT_EQ(tones.FindPitchClass(MakeNote(4, 2, 0), c), 3);
    EXPECT_EQ(tones.FindPitchClass(MakeNote(3, 6, 1), c), 3) << "E sharp is F";
    EXPECT_EQ(tones.FindPitchClass(MakeNote(4, 5, 1), c), -1);
    EXPECT_EQ(tones.FindPitchClass(Note{}, c), -1);

    // A tone beyond the chord's count is never found, whatever the array holds there.
    tones.anzahl = 2;
    // Degree 2 still sits in slot 2, the first slot beyond the shortened count.
    EXPECT_EQ(tones.FindTone(2), -1);

    std::ostringstream out;
    Akkordtoene triad;
    triad.SetHarmonie(Funktion(1), c);
    triad.Dump(out);
    EXPECT_EQ(out.str(), "(1 5 0)  (3 5 0)  (5 5 0)   Kosten: 0.000000\n");
}

// --- Harmonie from a symbol ------------------------------------------------------------------------

TEST(Harmonie, FromSymbolsFindsTheEntryInversionAndAddedTone) {
    // schemaeintrag is the index of the matching table entry, or -1 if there is none. umkehrung is
    // 0 to 3 for root, third, fifth and added tone in the bass, and 4 for a bass that is none of
    // these. zusatzton is 0 for the ninth, 1 for the fourth replacing the third, 2 for the sixth
    // replacing the fifth, 3 for the seventh and 4 for no added tone.
    struct Case {
        const char* what;
        Harmonie symbol;
        int schemaeintrag;
        int umkehrung;
        int zusatzton;
    };
    // Digits in the second text go to z1, so this 9 is recognised as an added ninth. In "7b9" the
    // digits of one text run together to 79, which is no known added tone and gives 4.
    Harmonie add9 = Jazz(1, "", 0, "(add9)");
    const Case cases[] = {
        {"T", Funktion(1), 0, 0, 4},
        {"D triad matches the seventh chord as far as it goes", Funktion(3), 1, 0, 4},
        {"D7", Funktion(3, 0, 7), 1, 0, 3},
        {"D7, third in the bass", Funktion(3, 3, 7), 1, 1, 3},
        {"D7, fifth in the bass", Funktion(3, 5, 7), 1, 2, 3},
        {"D7, seventh in the bass", Funktion(3, 7, 7), 1, 3, 3},
        {"S with the sixth for the fifth matches no entry", Funktion(2, 0, 6), -1, 0, 2},
        {"S with the fourth for the third matches no entry", Funktion(2, 0, 4), -1, 0, 1},
        {"D, bass 1 counts as root", Funktion(3, 1), 1, 0, 4},
        {"D, bass 2 is another inversion", Funktion(3, 2), 1, 4, 4},
        {"minor tonic is no entry in force of Baroque major", Funktion(4), -1, 0, 4},
        {"figured bass", FiguredBass({}), 0, 0, 4},
        {"jazz C", Jazz(1, ""), 0, 0, 4},
        {"jazz G7 over B", Jazz(5, "7", 7), 1, 1, 3},
        {"jazz C with flat ninth after the seventh: digits 79", Jazz(1, "7b9"), 0, 0, 4},
        {"jazz C add9 in the second text", add9, 0, 0, 0},
    };
    const Akkordschema baroque = Table(Akkordschema::kBaroque, 0);
    for (const Case& c : cases) {
        Harmonie h;
        // These three values are set beforehand to show how SetFromFunktion treats what is already
        // in the record: the time and kadenz_wert1 survive, while kadenz_nr goes back to -1.
        h.zeit = 96;
        h.kadenz_nr = 5;
        h.kadenz_wert1 = 11;
        ASSERT_TRUE(h.SetFromFunktion(baroque, Key(0, 0), c.symbol)) << c.what;
        EXPECT_EQ(h.schemaeintrag, c.schemaeintrag) << c.what;
        EXPECT_EQ(h.umkehrung, c.umkehrung) << c.what;
        EXPECT_EQ(h.zusatzton, c.zusatzton) << c.what;
        EXPECT_EQ(h.zeit, 96) << c.what;
        EXPECT_EQ(h.kadenz_nr, -1) << c.what;
        EXPECT_EQ(h.kadenz_wert1, 11) << c.what;
        // The symbol's own fields must arrive unchanged as well, so that the record still holds
        // the symbol from which the entry was derived.
        EXPECT_EQ(h.function_type, c.symbol.function_type) << c.what;
        EXPECT_EQ(h.jazz_info1, c.symbol.jazz_info1) << c.what;
        EXPECT_EQ(h.bezifferung, c.symbol.bezifferung) << c.what;
    }
}

// The name reads G7b9/D with 13 as its second text. The slash bass is a degree of the key and has
// to be turned into an interval above the base: degree 2 over degree 5 is a fifth, hence bass 5
// and inversion 2. The digits 7 and 9 join to 79, which matches no added tone.
TEST(Harmonie, JazzNameDerivesBassAndAddedIntervals) {
    Harmonie h;
    ASSERT_TRUE(h.SetFromFunktion(Table(Akkordschema::kJazz, 0), Key(0, 0), Jazz(5, "7b9", 2, "13")));
    EXPECT_EQ(h.bass, 5) << "D is the fifth above G";
    EXPECT_EQ(h.z2, 79);
    EXPECT_EQ(h.z1, 13);
    EXPECT_EQ(h.umkehrung, 2);
    EXPECT_EQ(h.zusatzton, 4);
    // A long run of digits is kept in its byte rather than overflowing.
    ASSERT_TRUE(h.SetFromFunktion(Table(Akkordschema::kJazz, 0), Key(0, 0), Jazz(5, "99999999999999999999")));
    // 10^20 is a multiple of 256, so one less leaves 255.
    EXPECT_EQ(h.z2, 255) << "10^20 - 1 modulo 256";
}

// A function symbol needs a type within range; 0, 9 and 66 are refused. A jazz symbol needs a base
// from 1 to 7, and a valid function_type does not make up for a missing base once ist_jazz is set.
TEST(Harmonie, UnusableSymbolLeavesTheRecordAsItWas) {
    Harmonie emptyJazzBase = Jazz(0, "7");
    Harmonie highJazzBase = Jazz(8, "7");
    Harmonie jazzWithFunction = Jazz(0, "");
    jazzWithFunction.function_type = 1;
    const Harmonie unusable[] = {Funktion(0),   Funktion(9),  Funktion(66),
                                 emptyJazzBase, highJazzBase, jazzWithFunction};
    const Akkordschema baroque = Table(Akkordschema::kBaroque, 0);
    // The record starts with values that differ from the defaults, so a partial write or a reset
    // before the refusal would show up in the comparison.
    Harmonie before = Funktion(2, 3);
    before.schemaeintrag = 2;
    before.umkehrung = 1;
    before.kadenz_nr = 3;
    for (const Harmonie& symbol : unusable) {
        Harmonie h = before;
        EXPECT_FALSE(h.SetFromFunktion(baroque, Key(0, 0), symbol));
        EXPECT_EQ(h, before);
        // Checked on its own because the comparison of two harmonies ignores the cadence fields.
        EXPECT_EQ(h.kadenz_nr, 3);
    }
}

// --- Harmonie from a schema entry -------------------------------------------------------------------

TEST(Harmonie, FromSchemaEntries) {
    // The first three numbers choose the entry, inversion and added tone; the rest is what must be
    // derived from them. A seventh goes to z2, a ninth to z1 with 7 in z2, and a sixth to z1 with
    // 5 in z2. For D7 in inversion 3 the bass is the seventh, so bass is 7 and jazz_bass is 4, the
    // degree of F in C major.
    struct Case {
        const char* what;
        int schema;
        int entry;
        int umkehrung;
        int zusatzton;
        int functionType;
        int bass;
        int jazzBass;
        int z1, alt1, z2, alt2, shortened, istJazz;
        const char* jazzInfo1;
    };
    const Case cases[] = {
        {"Baroque D7", 0, 1, 0, 3, 3, 0, 0, 0, 1, 7, 1, 0, 0, "7"},
        {"Baroque D7, seventh in the bass", 0, 1, 3, 3, 3, 7, 4, 0, 1, 7, 1, 0, 0, "7"},
        {"Baroque D triad, fifth in the bass", 0, 1, 2, 4, 3, 5, 2, 0, 1, 0, 1, 0, 0, ""},
        {"Baroque S with ninth", 0, 2, 0, 0, 2, 0, 0, 9, 1, 7, 1, 0, 0, "9"},
        {"Baroque rootless seventh: the bass is the third", 0, 10, 0, 3, 3, 3, 0, 0, 1, 7, 1, 1, 0, ""},
        {"Baroque rootless seventh, first inversion", 0, 10, 1, 4, 3, 5, 7, 0, 1, 0, 1, 1, 0, ""},
        {"Romantic S with sixth", 1, 2, 0, 3, 2, 0, 0, 6, 1, 5, 1, 0, 0, ""},
        {"Romantic S with sixth, sixth in the bass", 1, 2, 3, 3, 2, 6, 2, 6, 1, 5, 1, 0, 0, ""},
        {"Jazz V9", 3, 7, 0, 0, 0, 0, 0, 9, 1, 7, 1, 0, 1, "9"},
        {"Jazz V9 over B", 3, 7, 1, 4, 0, 3, 7, 0, 1, 0, 1, 0, 1, ""},
    };
    for (const Case& c : cases) {
        const Akkordschema table = Table(c.schema, 0);
        Harmonie h;
        // Only the three selecting fields and the time are filled in. The time is there to show
        // that the conversion leaves it alone.
        h.schemaeintrag = static_cast<int8_t>(c.entry);
        h.umkehrung = static_cast<uint8_t>(c.umkehrung);
        h.zusatzton = static_cast<uint8_t>(c.zusatzton);
        h.zeit = 48;
        EXPECT_EQ(h.SetFromAkkordschema(table, Key(0, 0)), 1) << c.what;
        EXPECT_EQ(h.tonartindex, -1) << c.what;
        EXPECT_EQ(h.function_type, c.functionType) << c.what;
        EXPECT_EQ(h.bass, c.bass) << c.what;
        EXPECT_EQ(h.jazz_bass, c.jazzBass) << c.what;
        EXPECT_EQ(h.jazz_bass_shift, 0) << c.what;
        EXPECT_EQ(h.z1, c.z1) << c.what;
        EXPECT_EQ(h.alt1, c.alt1) << c.what;
        EXPECT_EQ(h.z2, c.z2) << c.what;
        EXPECT_EQ(h.alt2, c.alt2) << c.what;
        EXPECT_EQ(h.shortened, c.shortened) << c.what;
        EXPECT_EQ(h.ist_jazz, c.istJazz) << c.what;
        EXPECT_EQ(h.jazz_info1, c.jazzInfo1) << c.what;
        EXPECT_EQ(h.bass_isakkord, 0) << c.what;
        EXPECT_EQ(h.zeit, 48) << c.what;

        // The symbol made from the entry leads back to the same entry, inversion and added tone,
        // except for a rootless entry: the symbol's chord tones include the omitted root.
        if (c.shortened == 1) {
            continue;
        }
        // The conversion from an entry leaves tonartindex at -1. The way back reads the symbol in
        // a key, so the key has to be supplied first.
        h.tonartindex = kCMajorIndex;
        Harmonie back;
        ASSERT_TRUE(back.SetFromFunktion(table, Key(0, 0), h)) << c.what;
        EXPECT_EQ(back.schemaeintrag, c.entry) << c.what;
        EXPECT_EQ(back.umkehrung, c.umkehrung) << c.what;
        EXPECT_EQ(back.zusatzton, c.zusatzton) << c.what;
    }
}

TEST(Harmonie, AlteredAddedToneGetsItsAlterationCode) {
    // Baroque minor entry 1 is the dominant seventh with the raised leading tone; its ninth is the
    // minor scale's sixth degree, a semitone below the ninth of the chord in C major.
    Harmonie h;
    h.schemaeintrag = 1;
    h.zusatzton = Harmonie::kAddedNinth;
    h.SetFromAkkordschema(Table(Akkordschema::kBaroque, 1), Key(9, 1));
    EXPECT_EQ(h.z1, 9);
    EXPECT_EQ(h.z2, 7);
    // In A minor this chord stands on E. Its seventh, E to D, spans 10 semitones like G to F in C
    // major, so alt2 is 1. Its ninth, E to F, spans 13 where G to A spans 14, so alt1 is 0.
    EXPECT_EQ(h.alt2, 1);
    EXPECT_EQ(h.alt1, 0);
}

// --- comparisons and tests -------------------------------------------------------------------------

TEST(Harmonie, PassingBassAndChordlessFiguredBass) {
    // A passing bass is a figured bass that has no figures and lies off the grid; a single figure
    // is enough to make it a chord. HasNoChord is wider: it also holds for a missing bass note
    // (bass_stufe -1) and for an anticipation. Both answer false for a harmony that is not figured
    // bass, whatever the other fields say.
    struct Case {
        const char* what;
        int isAkkord;
        std::vector<std::string> figures;
        int zeit;
        int bassStufe;
        int vorausnahme;
        bool passing;
        bool noChord;
    };
    const Case cases[] = {
        {"on the grid", 1, {}, 12, 28, 0, false, false},
        {"off the grid", 1, {}, 6, 28, 0, true, true},
        {"off the grid with figures", 1, {"6"}, 6, 28, 0, false, false},
        {"no bass note", 1, {"6"}, 12, -1, 0, false, true},
        {"anticipation", 1, {}, 12, 28, 1, false, true},
        {"not figured bass", 0, {}, 6, -1, 1, false, false},
    };
    for (const Case& c : cases) {
        Harmonie h;
        h.bass_isakkord = static_cast<uint8_t>(c.isAkkord);
        h.bezifferung = c.figures;
        h.zeit = c.zeit;
        h.bass_stufe = c.bassStufe;
        h.bass_isvorrausnahme = static_cast<uint8_t>(c.vorausnahme);
        // Grid phase 0 and a step of 12 units.
        EXPECT_EQ(h.IsPassingBass(0, 12), c.passing) << c.what;
        EXPECT_EQ(h.HasNoChord(0, 12), c.noChord) << c.what;
    }
    // Time 6 less the phase 6 is 0, which is on the grid, although the same time is off it with
    // phase 0.
    Harmonie offGrid;
    offGrid.bass_isakkord = 1;
    offGrid.zeit = 6;
    EXPECT_FALSE(offGrid.IsPassingBass(6, 12)) << "the phase moves the grid";
    EXPECT_FALSE(offGrid.IsPassingBass(0, 0)) << "no grid, no division by zero";
}

// The base carries figures and a jazz text together, so that one record covers the comparison of
// both kinds of content.
TEST(Harmonie, EqualityIgnoresOnlyTheCadenceFields) {
    Harmonie base = FiguredBass({"6", "4"});
    base.jazz_info1 = "m7";
    Harmonie other = base;
    other.kadenz_nr = 4;
    other.kadenz_wert1 = 1;
    other.kadenz_wert2 = 2;
    EXPECT_EQ(base, other);

    // Each copy differs from the base in one field. Element 1 keeps the number of figures and
    // changes the last one, while element 2 keeps both figures and adds a third, so neither
    // comparing lengths alone nor comparing just the common figures would pass.
    std::vector<Harmonie> differing(6, base);
    differing[0].zeit = 1;
    differing[1].bezifferung.back() = "5";
    differing[2].bezifferung.push_back("3");
    differing[3].jazz_info1 = "m";
    differing[4].bass_tonhoehe = 50;
    differing[5].alt2 = 2;
    for (const Harmonie& d : differing) {
        EXPECT_NE(base, d);
    }
}

// Both dumps go to the same stream, which also pins the line break after each record. A function
// harmony prints two groups, the first being entry, inversion, added tone and time. A jazz harmony
// prints a single group that includes its two texts.
TEST(Harmonie, DumpFormats) {
    std::ostringstream out;
    Harmonie f = Funktion(3, 3, 7);
    f.schemaeintrag = 1;
    f.umkehrung = 1;
    f.zusatzton = 3;
    f.zeit = 24;
    f.Dump(out);
    Jazz(5, "7", 7, "b9").Dump(out);
    EXPECT_EQ(out.str(), "(1 1 3 24)  (7 3 0 0 3 0 1 7 1 0)\n(5 0 7 b9 7 0 0)\n");
}

// --- the note's relations ---------------------------------------------------------------------------

TEST(NoteRelations, SchemaEntryHarmonieAndRange) {
    const AkkordschemaEintrag dominant = Table(Akkordschema::kBaroque, 1).GetEntry(1); // 5 7+ 2 4
    // The note must agree in degree and alteration, but its octave does not count. The raised 7 is
    // found at index 1, the plain 7 is not found, and 4 is found at index 3 from octave 6.
    EXPECT_EQ(FindInSchemaEntry(MakeNote(7, 3, 1), dominant, 1), 1);
    EXPECT_EQ(FindInSchemaEntry(MakeNote(7, 3, 0), dominant, 1), -1);
    EXPECT_EQ(FindInSchemaEntry(MakeNote(4, 6, 0), dominant, 1), 3);
    EXPECT_EQ(FindInSchemaEntry(Note{}, dominant, 1), -1);

    const Tonleiter c = Key(0, 0);
    // Here the chord is worked out from the symbol: E is tone 1 of C E G, F sharp is not in the
    // chord, and an empty note gives -1.
    EXPECT_EQ(FindInHarmonie(MakeNote(3, 4, 0), Funktion(1), c), 1);
    EXPECT_EQ(FindInHarmonie(MakeNote(4, 4, 1), Funktion(1), c), -1);
    EXPECT_EQ(FindInHarmonie(Note{}, Funktion(1), c), -1);

    const TonsatzAmbitus ranges; // soprano 48-69, bass 29-50
    struct Case {
        int semitone;
        int voice;
        int expected;
    };
    // Both ends of a range belong to it. The cases sit on a limit or one semitone beyond it, where
    // the result changes from 0 to -1 below and to 1 above. Voice 0 is the soprano and voice 3 the
    // bass.
    const Case cases[] = {{48, 0, 0}, {69, 0, 0},  {47, 0, -1}, {70, 0, 1},
                          {29, 3, 0}, {28, 3, -1}, {51, 3, 1}};
    for (const Case& k : cases) {
        Note note;
        note.SetFromSemitone(k.semitone, 0, 0);
        EXPECT_EQ(CompareWithAmbitus(note, ranges, c, k.voice), k.expected)
            << k.semitone << " voice " << k.voice;
    }
}

// --- harmony sequence and time lists ---------------------------------------------------------------

TEST(Harmoniefolge, FindHarmonieAtSkipsHarmoniesWithoutChord) {
    Harmoniefolge folge;
    EXPECT_EQ(folge.FindHarmonieAt(10), nullptr);
    // The default of -1 makes a function harmony. Passing 0 is different: it marks the harmony as
    // jazz but gives it no root.
    const auto add = [&folge](int zeit, int entry, int jazzBase = -1) {
        Harmonie h;
        h.zeit = zeit;
        h.schemaeintrag = static_cast<int8_t>(entry);
        if (jazzBase >= 0) {
            h.ist_jazz = 1;
            h.jazz_base = static_cast<int8_t>(jazzBase);
        }
        folge.Add(h);
    };
    add(12, 3);
    add(24, -1); // no entry
    add(36, 2);
    add(48, 0, 0);  // jazz without root
    add(60, -1, 5); // jazz with root, no entry
    struct Case {
        int t;
        int zeit;
    };
    // The answer is the last harmony at or before t that has a chord. Time 30 passes over 24,
    // which has no entry, and gives 12; time 50 passes over 48, which has no root, and gives 36.
    // At 60 the jazz root counts although the entry is -1. A time before the first harmony still
    // gives the first one.
    const Case cases[] = {{0, 12}, {12, 12}, {30, 12}, {36, 36}, {50, 36}, {60, 60}, {1000, 60}};
    for (const Case& c : cases) {
        ASSERT_NE(folge.FindHarmonieAt(c.t), nullptr);
        EXPECT_EQ(folge.FindHarmonieAt(c.t)->zeit, c.zeit) << c.t;
    }

    // Holds the harmonies at 24 and 48, neither of which has a chord. A caller therefore gets
    // nullptr from an empty sequence but not from one without chords.
    Harmoniefolge noChords;
    noChords.Add(folge.GetAt(1));
    noChords.Add(folge.GetAt(3));
    EXPECT_EQ(noChords.FindHarmonieAt(100)->zeit, 24) << "the first harmony when none qualifies";

    // The first harmony is overwritten in place with entry 0, root position, no added tone, time 0
    // and no cadence. On an empty sequence the call adds nothing.
    folge.ResetFirst();
    const Harmonie& first = folge.GetAt(0);
    EXPECT_EQ(first.schemaeintrag, 0);
    EXPECT_EQ(first.umkehrung, 0);
    EXPECT_EQ(first.zusatzton, Harmonie::kNoAddedTone);
    EXPECT_EQ(first.zeit, 0);
    EXPECT_EQ(first.kadenz_nr, -1);
    Harmoniefolge empty;
    empty.ResetFirst();
    EXPECT_TRUE(empty.IsEmpty());

    // Assignment must give the copy its own harmonies: a text changed in the copy may not appear
    // in the original.
    Harmoniefolge copy;
    copy = folge;
    copy.GetAt(1).jazz_info1 = "changed";
    EXPECT_EQ(folge.GetAt(1).jazz_info1, "");
}

TEST(TimeLists, ParameterTimesAnswerAsTheListDoes) {
    // Ascending times with a repeat (the bisection must find the last of equal times), and times out of
    // order (a list changed by hand), where only the walk of the list gives its answer.
    const std::vector<std::vector<int>> lists = {{0, 12, 12, 24, 36}, {24, 0, 36, 12}};
    for (const std::vector<int>& times : lists) {
        Parameterliste records;
        for (const int t : times) {
            Parameter record;
            record.Harmonie.zeit = t;
            records.Add(record);
        }
        const ParameterTimes lookup(records);
        // The range starts before the earliest time and ends after the latest, so it covers no
        // match, exact hits, gaps and the tail. The expected value comes from the list's own
        // search, not from fixed numbers. In the first list, time 12 has to give index 2, not 1.
        for (int t = -1; t <= 40; ++t) {
            EXPECT_EQ(lookup.FindIndexAt(t), records.FindIndexAt(t))
                << "time " << t << " of " << times.size();
        }
    }
}

TEST(TimeLists, FindIndexFindPhraseAndClampedAccess) {
    Zeitpunktliste zeitpunkte;
    for (uint32_t t : {0u, 12u, 24u, 36u}) {
        zeitpunkte.Add(t);
    }
    struct Case {
        int t;
        int direction;
        int expected;
    };
    // Direction 1 asks for the first point at or after t: 13 gives index 2, and 37 gives -1
    // because nothing follows. The other directions tried here give the last point at or before t:
    // 13 gives index 1, 100 gives 3, and -1 gives -1.
    const Case cases[] = {{12, 1, 1},  {13, 1, 2},  {37, 1, -1}, {-5, 1, 0}, {12, 0, 1},
                          {13, -1, 1}, {-1, 0, -1}, {100, 2, 3}, {36, 1, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(zeitpunkte.FindIndex(c.t, c.direction), c.expected) << c.t << " direction " << c.direction;
    }
    // An index outside the list is clamped to the nearest end, so -5 reads the first time and 7
    // the last. An empty list has no end to clamp to and throws, as checked further down.
    EXPECT_EQ(zeitpunkte.GetAt(-5), 0u);
    EXPECT_EQ(zeitpunkte.GetAt(7), 36u);
    // Inserting moves the later times up by one, so 24 goes from index 2 to index 3.
    zeitpunkte.InsertAt(2, 18);
    EXPECT_EQ(zeitpunkte.GetAt(2), 18u);
    EXPECT_EQ(zeitpunkte.GetAt(3), 24u);

    Phrasenliste phrasen;
    for (uint32_t t : {0u, 96u, 192u}) {
        phrasen.Add(t);
    }
    // A phrase runs from its start up to, but not including, the next one. The last entry merely
    // closes the phrase before it: 191 is still in phrase 1, while 192 and later times are in
    // none. Three entries therefore make two phrases.
    const std::pair<int, int> phrases[] = {{0, 0},    {95, 0},   {96, 1}, {191, 1},
                                           {192, -1}, {500, -1}, {-3, -1}};
    for (const auto& [t, expected] : phrases) {
        EXPECT_EQ(phrasen.FindPhrase(t), expected) << t;
    }
    EXPECT_EQ(phrasen.GetAt(9), 192u);
    EXPECT_THROW(Phrasenliste().GetAt(0), InvalidArgumentError);

    std::ostringstream out;
    phrasen.Dump(out);
    EXPECT_EQ(out.str(), "0. Phrasenanfang = 0\n1. Phrasenanfang = 96\n2. Phrasenanfang = 192\n");
}

// --- feature records -------------------------------------------------------------------------------

TEST(Parameter, CopiesAreDeep) {
    // The source lives on the heap so that it can be destroyed before the copies are read. A copy
    // that still shared storage with it would then no longer hold valid data.
    auto source = std::make_unique<Parameter>();
    source->Harmonie = FiguredBass({"6"});
    source->Choralton[2] = MakeNote(5, 4, 0);
    source->Phrasenposition = -2;
    // Builds two nested levels, a list of errors that each own a list of references. The checks
    // read the second element at both levels, rule 14 and voice 3, so a copy that stops at the
    // outer list or after one element is noticed.
    for (int rule : {12, 14}) {
        Stimmfuehrungsfehler fehler;
        fehler.regel = rule;
        for (int voice : {0, 3}) {
            Stimmfuehrungsbezug bezug;
            bezug.Set(1, voice);
            fehler.bezuege.Add(bezug);
        }
        source->Akkordbewertung.fehler.Add(fehler);
    }
    // Covers two ways of copying a record: adding it to a list and assigning it to an existing
    // one.
    Parameterliste list;
    list.Add(*source);
    Parameter assigned;
    assigned = *source;
    source.reset();

    const Parameter* copies[] = {&list.GetAt(0), &assigned};
    for (const Parameter* copy : copies) {
        ASSERT_EQ(copy->Akkordbewertung.fehler.GetSize(), 2);
        EXPECT_EQ(copy->Akkordbewertung.fehler.GetAt(1).regel, 14);
        ASSERT_EQ(copy->Akkordbewertung.fehler.GetAt(1).bezuege.GetSize(), 2);
        EXPECT_EQ(copy->Akkordbewertung.fehler.GetAt(1).bezuege.GetAt(1).stimme, 3);
        EXPECT_EQ(copy->Harmonie.bezifferung, std::vector<std::string>{"6"});
        EXPECT_EQ(copy->Choralton[2], MakeNote(5, 4, 0));
        EXPECT_EQ(copy->Phrasenposition, -2);
    }
}

// The result is the index of the last record at or before the time. Unlike FindHarmonieAt, this
// search does not fall back to the first element: a time before the first record gives -1, as does
// an empty list.
TEST(Parameter, FindIndexAtAndDump) {
    Parameterliste list;
    EXPECT_EQ(list.FindIndexAt(0), -1);
    for (int zeit : {12, 24, 48}) {
        Parameter p;
        p.Harmonie.zeit = zeit;
        list.Add(p);
    }
    const std::pair<int, int> cases[] = {{0, -1}, {11, -1}, {12, 0}, {30, 1}, {48, 2}, {1000, 2}};
    for (const auto& [t, expected] : cases) {
        EXPECT_EQ(list.FindIndexAt(t), expected) << t;
    }

    std::ostringstream out;
    Parameter p;
    p.BetonungMotiv = 1;
    p.Bewegung[3] = -2;
    p.Dump(out);
    const std::string text = out.str();
    // Searching backwards from position 0 can match just at the very start, so this pins the first
    // two lines of the dump. The lines below are looked up anywhere in the text, which leaves
    // their order open.
    EXPECT_EQ(text.rfind(
                  "Harmonie:           (0 0 0 0)  (0 0 0 0 0 0 0 0 0 0)\nChoralton[0]:       (0 0 0 0)\n", 0),
              0u);
    EXPECT_NE(text.find("Betonung Motiv:     1\n"), std::string::npos);
    EXPECT_NE(text.find("Bewegung[3]:        -2\n"), std::string::npos);
    // A field that was not set must still be printed, with its default of 0.
    EXPECT_NE(text.find("Intervalltyp[3]:    0\n"), std::string::npos);
}

} // namespace
