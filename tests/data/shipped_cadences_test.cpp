// Tests of the shipped cadence file: it loads, its numbering and lines are well formed, every harmony it
// names can be built in its style's chord schema, and every built-in style finds cadences at plain
// phrase endings.
#include "engine/cadences/KadenzTxt.h"
#include "engine/cadences/Kadenzliste.h"
#include "harmony/schemas/Akkordschema.h"
#include "model/options/StyleNames.h"
#include "platform/WholeFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kCadenceFile = std::string(VARNEL_SOURCE_DATA_DIR) + "/cadences/Kadenz.txt";

constexpr int kBaroqueSchema = 0;
constexpr int kRomanticSchema = 1;
constexpr int kJazzSchema = 3;

class ShippedCadences : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(db_.Load(kCadenceFile, &error)) << error;
        ASSERT_TRUE(rows_.Read(kCadenceFile, &error)) << error;
        db_.ausrichtung = 1;
    }
    Kadenzliste db_;
    KadenzTxt rows_;
};

TEST_F(ShippedCadences, LinesAreShortPlainTextWithoutEmptyLines) {
    const platform::FileReadResult read = platform::ReadWholeFile(kCadenceFile);
    ASSERT_EQ(read.status, platform::FileReadResult::Status::kOk);
    const std::string& text = read.bytes;
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    std::size_t start = 0;
    int line = 1;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "line " << line << " has no line end";
        // The reader splits a line that does not fit its buffer together with its line end.
        EXPECT_LT(end - start + 1, KadenzTxt::kLineBuffer) << "line " << line;
        std::string body = text.substr(start, end - start);
        if (!body.empty() && body.back() == '\r') {
            body.pop_back();
        }
        EXPECT_FALSE(body.empty()) << "line " << line << " is empty and would be read as a cadence";
        for (const char c : body) {
            const auto byte = static_cast<unsigned char>(c);
            EXPECT_TRUE(c == '\t' || (byte >= 0x20 && byte < 0x7F))
                << "line " << line << " byte " << int{byte};
        }
        start = end + 1;
        ++line;
    }
}

TEST_F(ShippedCadences, NumbersAreConsecutiveAndEachNamesOneCadence) {
    const auto& rows = rows_.GetRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().number, 1);
    for (std::size_t k = 1; k < rows.size(); ++k) {
        const int step = rows[k].number - rows[k - 1].number;
        EXPECT_TRUE(step == 0 || step == 1) << "row " << k + 1 << " has number " << rows[k].number;
    }
    // Rising numbers make every number one cadence, so the count of cadences is the last number.
    EXPECT_EQ(static_cast<int>(db_.kadenzen.size()), rows.back().number);
}

TEST_F(ShippedCadences, EveryCadenceIsWellFormed) {
    for (std::size_t k = 0; k < db_.kadenzen.size(); ++k) {
        const Kadenz& c = db_.kadenzen[k];
        SCOPED_TRACE("cadence " + std::to_string(k + 1) + " " + c.idiom);
        EXPECT_TRUE(c.composer.empty() || c.composer == "Pop" || c.composer == "Jazz");
        EXPECT_EQ(c.key.tonic, 0);
        int harmonies = 0;
        for (const KadenzHarmonie& h : c.harmonien) {
            harmonies += h.number > 0 ? 1 : 0;
            // Numbered rows carry the harmonies; the rows between them only take time.
            EXPECT_EQ(h.number > 0, h.CarriesHarmony());
        }
        EXPECT_GE(harmonies, static_cast<int>(db_.minharmonien));
        ASSERT_FALSE(c.harmonien.empty());
        EXPECT_TRUE(c.harmonien.front().CarriesHarmony());
        EXPECT_GE(c.muster.fermata, 0);
        EXPECT_LT(c.muster.fermata, static_cast<int>(c.muster.tones.size()));
    }
}

// The chord schemas a cadence's harmonies are built in: the styles that may use it.
std::vector<int> SchemasFor(const Kadenz& c) {
    if (!c.stilname.empty()) {
        return {kJazzSchema};
    }
    // The romantic schema has no minor table: its style uses the major cadences only in major pieces.
    return c.key.minor != 0 ? std::vector<int>{kBaroqueSchema}
                            : std::vector<int>{kBaroqueSchema, kRomanticSchema};
}

TEST_F(ShippedCadences, EveryHarmonyBuildsAChordOfItsStylesSchema) {
    for (std::size_t k = 0; k < db_.kadenzen.size(); ++k) {
        const Kadenz& c = db_.kadenzen[k];
        for (const int schemaNumber : SchemasFor(c)) {
            Akkordschema schema;
            schema.SetSchema(schemaNumber).Build(c.key.minor);
            for (const KadenzHarmonie& row : c.harmonien) {
                if (!row.CarriesHarmony()) {
                    continue;
                }
                Harmonie symbol = row.harmonie;
                symbol.tonartindex = c.key.GetIndex();
                Harmonie built;
                ASSERT_TRUE(built.SetFromFunktion(schema, c.key, symbol)) << "cadence " << k + 1;
                EXPECT_NE(built.schemaeintrag, -1) << "cadence " << k + 1 << " (" << c.idiom << ") harmony "
                                                   << row.number << " in schema " << schemaNumber;
            }
        }
    }
}

// A melody of quarter notes sampled every eighth, ending on a fermata note.
Tonmuster QuarterMelody(const std::vector<int>& pitchClasses) {
    Tonmuster m;
    for (const int p : pitchClasses) {
        m.tones.push_back(p);
        m.tones.push_back(p);
    }
    m.marks.assign(m.tones.size(), 0);
    m.fermata = static_cast<int>(m.tones.size()) - 2;
    return m;
}

TEST_F(ShippedCadences, EveryBuiltInStyleFindsCadencesAtPlainEndings) {
    const struct {
        std::string style;
        int schema;
    } styles[] = {{std::string(ChoraleStyleName), kBaroqueSchema},
                  {std::string(SecondChoraleStyleName), kBaroqueSchema},
                  {std::string(ComposerStyleName), kRomanticSchema},
                  {std::string(kJazzStyleName), kJazzSchema},
                  {std::string(kPopStyleName), kJazzSchema}};
    const struct {
        const char* name;
        int minor;
        std::vector<int> melody;
    } endings[] = {{"major 3-2-1", 0, {4, 2, 0}},
                   {"major 1-7-1", 0, {0, 11, 0}},
                   {"minor 3-2-1", 1, {3, 2, 0}},
                   {"minor 1-7-1", 1, {0, 11, 0}}};
    for (const auto& s : styles) {
        for (const auto& e : endings) {
            for (const bool lastPhrase : {false, true}) {
                Kadmatchliste found;
                EXPECT_TRUE(
                    db_.FindMatches(QuarterMelody(e.melody), e.minor, s.schema, s.style, found, lastPhrase))
                    << s.style << ", " << e.name << (lastPhrase ? ", last phrase" : "");
            }
        }
    }
}

TEST_F(ShippedCadences, ProgressionsStayOutOfTheLastPhrase) {
    // A half cadence ends on the dominant: it may close an inner phrase but never the piece.
    const Tonmuster halfCadence = QuarterMelody({0, 4, 2});
    Kadmatchliste inner;
    EXPECT_TRUE(db_.FindMatches(halfCadence, 0, kBaroqueSchema, std::string(ChoraleStyleName), inner, false));
    for (const Kadmatch& m : inner.matches) {
        const Kadenz& c = db_.kadenzen[static_cast<std::size_t>(m.kadenz)];
        if (m.transposition == 0) {
            EXPECT_EQ(c.category, "B") << c.idiom;
        }
    }
    Kadmatchliste last;
    db_.FindMatches(halfCadence, 0, kBaroqueSchema, std::string(ChoraleStyleName), last, true);
    for (const Kadmatch& m : last.matches) {
        EXPECT_NE(db_.kadenzen[static_cast<std::size_t>(m.kadenz)].category, "B");
    }
}

} // namespace
