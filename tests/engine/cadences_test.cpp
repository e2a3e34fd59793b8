// Tests of the cadence database: reading the cadence file, melody patterns, matching a melody with
// its filters, the annotation text and the random pick.
#include "engine/cadences/KadenzTxt.h"
#include "engine/cadences/Kadenzliste.h"
#include "model/options/StyleNames.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks the cadence database from file text to chosen match. Load or LoadFromText turns rows into
// cadences, each with a pattern of tones and marks sampled every few sixteenths. Match lays a
// melody against one such pattern, FindMatches does so for the whole database with its style and
// mode filters, and Pick draws from the resulting list. Tests with CadenceFixture read the shared
// data file and address its six cadences by index, so the order of cadences in that file is part
// of what they expect; the others build their rows with Line.
const std::string kFixture = std::string(VARNEL_TEST_DATA_DIR) + "/cadences_data/Kadenz.txt";

// A cadence file line with the given columns set and the others empty.
std::string Line(const std::string& composer, int number, int tonic, const std::string& mode, int duration,
                 int step, int kind, const std::string& function, const std::string& degree = "") {
    // The row has 32 tab-separated columns, and the ones not set stay as empty fields, so the
    // later columns keep their positions.
    std::vector<std::string> c(32);
    c[0] = composer;
    c[1] = std::to_string(number);
    c[6] = std::to_string(tonic);
    c[7] = mode;
    c[13] = std::to_string(duration);
    c[14] = std::to_string(step);
    c[16] = std::to_string(kind);
    c[17] = function;
    c[25] = degree;
    std::string line;
    for (std::size_t k = 0; k < c.size(); ++k) {
        // The tab goes before every column but the first, so 32 columns give 31 tabs and the last
        // column ends directly at the line break.
        line += (k == 0 ? "" : "\t") + c[k];
    }
    return line + "\n";
}

// Builds a melody from tones given as semitones 0 to 11, with -1 for a rest, one entry per
// sampling step. A fermata of -1 means that the melody has none.
Tonmuster Melody(std::vector<int> tones, int fermata = -1) {
    Tonmuster m;
    m.tones = std::move(tones);
    // The size must come from the member, since the parameter has already been moved from.
    m.marks.assign(m.tones.size(), 0);
    m.fermata = fermata;
    return m;
}

// Keeps the order of the matches, so comparing the result with an expected list checks their order
// as well as their choice.
std::vector<int> CadenceIndexes(const Kadmatchliste& list) {
    std::vector<int> indexes;
    for (const Kadmatch& m : list.matches) {
        indexes.push_back(m.kadenz);
    }
    return indexes;
}

// Each test gets its own freshly loaded database, so a test may change raster or ausrichtung
// without affecting the next. The ASSERT in SetUp keeps the test body from running on a database
// that failed to load.
class CadenceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(db_.Load(kFixture, &error)) << error;
    }
    Kadenzliste db_;
};

// Scripted numbers for the random pick.
class ScriptedRandom : public platform::RandomGenerator {
public:
    explicit ScriptedRandom(std::vector<int> values) : RandomGenerator(0), values_(std::move(values)) {}
    // The bounds-checked access throws once the script is used up, so a test fails if the code
    // draws more numbers than were planned.
    int Next() override { return values_.at(next_++); }
    std::size_t drawn() const { return next_; }

private:
    std::vector<int> values_;
    std::size_t next_ = 0;
};

TEST_F(CadenceFixture, BuildsCadencesLabelsAndPatterns) {
    ASSERT_EQ(db_.kadenzen.size(), 6u);
    EXPECT_EQ(db_.geladen, 1);
    EXPECT_EQ(db_.maxlaenge, 16);
    EXPECT_EQ(db_.kadenzen[0].stilname, ChoraleStyleName);
    EXPECT_EQ(db_.kadenzen[2].stilname, Kadenzliste::kJazzStyleName);
    EXPECT_EQ(db_.kadenzen[3].stilname, kPopStyleName);
    EXPECT_EQ(db_.kadenzen[4].key.minor, 1);
    EXPECT_EQ(db_.kadenzen[4].key.tonic, 9);

    // Four quarter harmonies sampled every two sixteenths.
    const Tonmuster& p = db_.kadenzen[0].muster;
    // Four harmonies of 4 sixteenths at a step of 2 give 8 samples. A mark stands where a harmony
    // begins and counts down to 1 at the last; the samples in between are 0.
    EXPECT_EQ(p.marks, (std::vector<unsigned>{4, 0, 3, 0, 2, 0, 1, 0}));
    EXPECT_EQ(p.tones, (std::vector<int>{4, 4, 5, 5, 2, 2, 0, 0}));
    // The fermata is a sample index, not a time: 6 is where the harmony marked 1 begins.
    EXPECT_EQ(p.fermata, 6);
    EXPECT_EQ(db_.kadenzen[4].muster.tones, (std::vector<int>{3, 3, 5, 5, 2, 2, 0, 0}));
    EXPECT_EQ(db_.kadenzen[5].muster.tones, (std::vector<int>{5, 5, -1, -1, 0, 0}));

    // Loading again only rebuilds the patterns with the current step.
    db_.raster = 4;
    ASSERT_TRUE(db_.Load(kFixture));
    EXPECT_EQ(db_.kadenzen[0].muster.marks, (std::vector<unsigned>{4, 3, 2, 1}));
}

TEST(CadencePattern, EqualNeighboursCountOnceAndNumbersWin) {
    Kadenzliste db;
    const std::string text = Line("Bach", 1, 0, "D", 4, 3, 0, "S") + Line("Bach", 1, 0, "D", 4, 3, 0, "S") +
                             Line("Bach", 1, 0, "D", 4, 2, 0, "D") + Line("Bach", 1, 0, "D", 4, 1, 0, "T");
    ASSERT_TRUE(db.LoadFromText(text));
    // The two S rows share one count: T is 1, D is 2 and the first S is 3, while the second S
    // begins at sample 2 with mark 0.
    EXPECT_EQ(db.kadenzen[0].muster.marks, (std::vector<unsigned>{3, 0, 0, 0, 2, 0, 1, 0}));

    Kadenz& k = db.kadenzen[0];
    for (std::size_t n = 0; n < k.harmonien.size(); ++n) {
        // Gives the harmonies the numbers 7, 6, 5, 4, which then replace the counted marks, even
        // for the two equal neighbours.
        k.harmonien[n].number = static_cast<int>(7 - n);
    }
    k.BuildPattern(2);
    EXPECT_EQ(k.muster.marks, (std::vector<unsigned>{7, 0, 6, 0, 5, 0, 4, 0}));
    // No harmony is marked 1 now, and the fermata comes out as 8, the length of the pattern and
    // thus one past its last sample.
    EXPECT_EQ(k.muster.fermata, 8);
}

// Rows belong together only while neighbouring rows carry the same number: 1, 2, 1 gives three
// cadences, not two.
TEST(CadenceRead, EqualNumbersApartMakeSeparateCadences) {
    Kadenzliste db;
    const std::string text = Line("Bach", 1, 0, "D", 4, 1, 0, "T") + Line("Bach", 2, 0, "D", 4, 1, 0, "T") +
                             Line("Bach", 1, 0, "D", 4, 1, 0, "T") + "\n";
    ASSERT_TRUE(db.LoadFromText(text));
    // The empty last line is a cadence of its own, with number 0 and no duration.
    ASSERT_EQ(db.kadenzen.size(), 4u);
    EXPECT_EQ(db.kadenzen[3].gesamtdauer, 0);
}

TEST(CadenceRead, LongLineIsReadAsTwoRows) {
    std::string line = Line("Bach", 1, 0, "D", 4, 1, 0, "T");
    // Inserted before the line break, the 600 characters extend the last column and keep the text
    // a single line.
    line.insert(line.size() - 1, std::string(600, 'x'));
    KadenzTxt rows;
    ASSERT_TRUE(rows.Parse(line));
    ASSERT_EQ(rows.GetCount(), 2);
    // The first row ends after kLineBuffer - 1 characters; what is left of the line starts a new
    // row and so lands in its first column, composer. The two parts add up to 600, so no character
    // is lost at the split.
    EXPECT_EQ(line.find('x') + rows.GetRows()[0].editor.size(), KadenzTxt::kLineBuffer - 1);
    EXPECT_EQ(rows.GetRows()[0].editor.size() + rows.GetRows()[1].composer.size(), 600u);
}

// The working record is cleared for every row: a roman-degree row after function rows has no function,
// and a roman-degree row still carries a harmony through its degree.
TEST(CadenceRead, RowsDoNotInheritFieldsOfThePreviousRow) {
    Kadenzliste db;
    const std::string text = Line("Bach", 1, 0, "D", 4, 1, 0, "DD") +
                             Line("Jazz", 2, 0, "D", 4, 1, 1, "", "V") +
                             Line("Jazz", 2, 0, "D", 4, 1, 1, "", "") + Line("Bach", 3, 0, "D", 4, 1, 0, "X");
    ASSERT_TRUE(db.LoadFromText(text));
    ASSERT_EQ(db.kadenzen.size(), 3u);
    const KadenzHarmonie& jazz = db.kadenzen[1].harmonien[0];
    EXPECT_EQ(jazz.harmonie.function_type, 0);
    EXPECT_EQ(jazz.harmonie.jazz_base, 5);
    // A harmony is carried by either a function or a degree. The next row has neither, and the
    // unknown function X further down also counts as none.
    EXPECT_TRUE(jazz.CarriesHarmony());
    EXPECT_FALSE(db.kadenzen[1].harmonien[1].CarriesHarmony());
    const KadenzHarmonie& unknown = db.kadenzen[2].harmonien[0];
    EXPECT_EQ(unknown.harmonie.jazz_base, 0);
    EXPECT_EQ(unknown.harmonie.function_type, 0);
    EXPECT_FALSE(unknown.CarriesHarmony());
    EXPECT_EQ(db.kadenzen[0].harmonien[0].harmonie.function_type, 8);
}

TEST(CadenceRead, RefusesUnusableFiles) {
    const std::string good = Line("Bach", 1, 0, "D", 4, 1, 0, "T");
    // One fault per text: a tonic of 12, a negative duration, a step of 8 and a NUL byte. The NUL
    // needs the explicit length 1, as the literal alone would give an empty string.
    const std::vector<std::string> bad = {
        Line("Bach", 1, 12, "D", 4, 1, 0, "T"),
        Line("Bach", 1, 0, "D", -4, 1, 0, "T"),
        Line("Bach", 1, 0, "D", 4, 8, 0, "T"),
        good + std::string("\0", 1),
    };
    for (const std::string& text : bad) {
        Kadenzliste db;
        std::string error;
        // A good row comes first, so the checks below also show that a refused text leaves no
        // partly read cadences behind.
        EXPECT_FALSE(db.LoadFromText(good + text, &error)) << text;
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(db.kadenzen.empty());
        EXPECT_EQ(db.geladen, 0);
    }
    std::string tooLong;
    for (int n = 0; n < 20; ++n) {
        // All twenty rows have the number 1 and so form one cadence, whose total duration is
        // twenty times kMaxDuration.
        tooLong += Line("Bach", 1, 0, "D", KadenzTxt::kMaxDuration, 1, 0, "T");
    }
    Kadenzliste db;
    EXPECT_FALSE(db.LoadFromText(tooLong));
    EXPECT_FALSE(db.Load(std::string(VARNEL_TEST_DATA_DIR) + "/cadences_data/missing.txt"));
}

TEST_F(CadenceFixture, MatchFindsStartAndTransposition) {
    const Kadenz& k = db_.kadenzen[0];
    int start = -1;
    int x = -1;
    // The transposition is melody minus cadence modulo 12, the same at every sample: 11 - 4 = 7,
    // and 0 - 5 = -5, which is 7 again.
    ASSERT_TRUE(k.Match(Melody({11, 11, 0, 0, 9, 9, 7, 7}), 2, false, 3, start, x));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(x, 7);
    // A shorter melody starts on the second harmony; a start on the penultimate one is refused.
    ASSERT_TRUE(k.Match(Melody({5, 5, 2, 2, 0, 0}), 2, false, 3, start, x));
    // Match gives the start as a sample index. The melody's 6 samples are laid against the end of
    // the 8 in the pattern, so it starts at 2.
    EXPECT_EQ(start, 2);
    // The four samples would start at the harmony marked 2. The fourth argument is the lowest mark
    // allowed there, so 3 refuses this start and 2 accepts it.
    EXPECT_FALSE(k.Match(Melody({2, 2, 0, 0}), 2, false, 3, start, x));
    EXPECT_TRUE(k.Match(Melody({2, 2, 0, 0}), 2, false, 2, start, x));
    // With alignment the cadence's fermata must fall on the melody's.
    EXPECT_FALSE(k.Match(Melody({4, 4, 5, 5, 2, 2, 0, 0}, 4), 2, true, 3, start, x));
    EXPECT_TRUE(k.Match(Melody({4, 4, 5, 5, 2, 2, 0, 0}, 6), 2, true, 3, start, x));
}

TEST_F(CadenceFixture, MelodyRestAgainstCadenceNoteFails) {
    const Kadenz& k = db_.kadenzen[0];
    int start = -1;
    int x = -1;
    ASSERT_TRUE(k.Match(Melody({3, 3, 4, 4, 1, 1, 11, 11}), 2, false, 3, start, x));
    EXPECT_EQ(x, 11);
    // Read as a number, the final -1 would fit: -1 - 0 is 11 modulo 12, the very transposition of
    // the melody above. The rest must therefore be recognised before any arithmetic.
    EXPECT_FALSE(k.Match(Melody({3, 3, 4, 4, 1, 1, -1, -1}), 2, false, 3, start, x));
    EXPECT_FALSE(k.Match(Melody({-1, -1, 4, 4, 1, 1, 11, 11}), 2, false, 3, start, x));
}

TEST_F(CadenceFixture, MelodyNoteWhereCadenceHasNoneMustBeAChordTone) {
    // This cadence has the tones 5, none, 0. The outer tones of the melodies below agree with it
    // at transposition 0, so only the middle samples decide.
    const Kadenz& k = db_.kadenzen[5];
    int start = -1;
    int x = -1;
    EXPECT_TRUE(k.Match(Melody({5, 5, 7, 7, 0, 0}), 2, false, 3, start, x));   // G over the dominant
    EXPECT_TRUE(k.Match(Melody({5, 5, 2, 2, 0, 0}), 2, false, 3, start, x));   // D
    EXPECT_TRUE(k.Match(Melody({5, 5, -1, -1, 0, 0}), 2, false, 3, start, x)); // nothing to test
    EXPECT_FALSE(k.Match(Melody({5, 5, 6, 6, 0, 0}), 2, false, 3, start, x));  // F sharp
}

TEST_F(CadenceFixture, FindMatchesFilters) {
    const Tonmuster major = Melody({4, 4, 5, 5, 2, 2, 0, 0}, 6);
    struct Case {
        const char* name;
        Tonmuster melody;
        int mode;
        int schema;
        std::string style;
        bool lastPhrase;
        std::vector<int> expected;
    };
    // The styles and schemas select among cadences that fit the same melody. In the transposition
    // cases the shift is 7 for the dominant (11 - 4) and 1 for the semitone (5 - 4).
    const std::vector<Case> cases = {
        {"classical", major, 0, 0, std::string(ChoraleStyleName), false, {0, 1}},
        {"last phrase drops progressions", major, 0, 0, std::string(ChoraleStyleName), true, {0}},
        {"jazz schema", major, 0, 3, std::string(Kadenzliste::kJazzStyleName), false, {2}},
        {"pop style", major, 0, 3, std::string(kPopStyleName), false, {3}},
        {"pop style without jazz schema", major, 0, 0, std::string(kPopStyleName), false, {}},
        {"dominant transposition", Melody({11, 11, 0, 0, 9, 9, 7, 7}), 0, 0, "Bach I", false, {0, 1}},
        {"semitone transposition refused", Melody({5, 5, 6, 6, 3, 3, 1, 1}), 0, 0, "Bach I", false, {}},
        {"composer style takes any transposition",
         Melody({5, 5, 6, 6, 3, 3, 1, 1}),
         0,
         0,
         std::string(ComposerStyleName),
         false,
         {0, 1}},
        // The minor cadence in a major piece: only as the relative minor (9) and its neighbours.
        {"minor cadence in major, relative", Melody({0, 0, 2, 2, 11, 11, 9, 9}), 0, 0, "Bach I", false, {4}},
        {"minor cadence in major, tonic", Melody({3, 3, 5, 5, 2, 2, 0, 0}), 0, 0, "Bach I", false, {}},
        {"minor cadence in minor, tonic", Melody({3, 3, 5, 5, 2, 2, 0, 0}), 1, 0, "Bach I", false, {4}},
    };
    for (const Case& c : cases) {
        Kadmatchliste list;
        const bool found = db_.FindMatches(c.melody, c.mode, c.schema, c.style, list, c.lastPhrase);
        // The return value must agree with the list: true exactly when at least one match was
        // found.
        EXPECT_EQ(found, !c.expected.empty()) << c.name;
        EXPECT_EQ(CadenceIndexes(list), c.expected) << c.name;
    }

    Kadmatchliste list;
    ASSERT_TRUE(db_.FindMatches(Melody({5, 5, 2, 2, 0, 0}), 0, 0, "Bach I", list, false));
    // In the match list the start is in sixteenths: sample 2 at a step of 2 gives 4.
    EXPECT_EQ(list.matches[0].start, 4);
    // Turns on the fermata alignment. This melody has no fermata, so the match found just before
    // is now refused.
    db_.ausrichtung = 1;
    EXPECT_FALSE(db_.FindMatches(Melody({5, 5, 2, 2, 0, 0}), 0, 0, "Bach I", list, false));
}

TEST_F(CadenceFixture, HarmonyAtAndInfoText) {
    const Kadenz& k = db_.kadenzen[0];
    EXPECT_EQ(k.HarmonyAt(0), &k.harmonien[0]);
    EXPECT_EQ(k.HarmonyAt(3), &k.harmonien[0]);
    EXPECT_EQ(k.HarmonyAt(4), &k.harmonien[1]);
    // A time past the end gives the last harmony, not a null pointer.
    EXPECT_EQ(k.HarmonyAt(99), &k.harmonien[3]);
    EXPECT_EQ(k.GetInfoText(4), "Composer: Bach\r\nWork: Chorale 1\r\nText line: line 1\r\nChoral line: 5"
                                "\r\nStart position (in sixteenth notes): 4\r\nCadence type: perfect"
                                "\r\nIdiom: plain\r\nEditors: ed");
    EXPECT_EQ(db_.kadenzen[1].GetInfoText(0), "Composer: Bach\r\nWork: Chorale 2\r\nText line: line 2"
                                              "\r\nCategory: Chord progression\r\nCadence type: perfect"
                                              "\r\nIdiom: plain\r\nEditors: ed");
}

TEST_F(CadenceFixture, DumpShowsPatternAndMatches) {
    std::ostringstream cadence;
    db_.kadenzen[5].Dump(cadence);
    EXPECT_NE(cadence.str().find("Tonart: 0 0\n"), std::string::npos);
    EXPECT_NE(cadence.str().find("[2] Nummer = 0 Dauer = 4 Melodienote = "), std::string::npos);
    // Each pair is a mark and a tone, -1 where the cadence has no melody note. The fermata
    // position 4 is the sample of the pair (1 0).
    EXPECT_NE(cadence.str().find("Kadenzpattern: (3 5) (0 5) (2 -1) (0 -1) (1 0) (0 0) \nFermatenpos = 4\n"),
              std::string::npos);
    Kadmatchliste list;
    list.matches.push_back(Kadmatch{5, 4, 7});
    std::ostringstream matches;
    list.Dump(matches);
    EXPECT_EQ(matches.str(), "0. KADMATCH:\nKadenznr = 5\nStartposition = 4\nTransposition = 7\n\n");
}

TEST(CadencePick, DrawsFromTheGivenGenerator) {
    Kadmatchliste list;
    ScriptedRandom none({});
    // An empty list gives -1 without drawing, so it does not advance the generator's sequence.
    EXPECT_EQ(list.Pick(false, none), -1);
    EXPECT_EQ(none.drawn(), 0u);
    list.matches.resize(3);
    ScriptedRandom random({7, 7, 4});
    // With true the draw 7 gives 7 % 3 = 1. With false, -1 for no match is a possible outcome even
    // though the list holds three.
    EXPECT_EQ(list.Pick(true, random), 1);
    EXPECT_EQ(list.Pick(false, random), 2);
    EXPECT_EQ(list.Pick(false, random), -1);
}

} // namespace
