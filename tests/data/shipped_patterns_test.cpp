// The shipped accompaniment pattern library: every pattern loads, the order the proposal relies on,
// distinct ids and names, proposals the dialog can show, whole bars, and lines that begin on a note of
// their own.
#include "forms/accompaniment/Begleitpatternliste.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kLibrary = fs::path(VARNEL_SOURCE_DATA_DIR) / Begleitpatternliste::kFileName;

int CountOccurrences(const std::string& text, const std::string& word) {
    int count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        ++count;
    }
    return count;
}

/// The bar of the metre a pattern is made for: beats of a quarter up to four, of an eighth above.
int BarOf(const Begleitpattern& pattern) {
    return pattern.beats <= 4 ? pattern.beats * 12 : pattern.beats * 6;
}

class ShippedPatterns : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(list.LoadFromFile(kLibrary)); }
    Begleitpatternliste list;
};

TEST_F(ShippedPatterns, EveryPatternLoads) {
    std::ifstream in(kLibrary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(list.GetSize(), CountOccurrences(text.str(), "<accompaniment-pattern "));
    EXPECT_GE(list.GetSize(), 10);
}

TEST_F(ShippedPatterns, TheFirstPatternThatSuitsAMetreIsTheRightOne) {
    const std::pair<int, const char*> cases[] = {{3, "waltz"},    {6, "waltz"},   {12, "waltz"},
                                                 {4, "alberti"},  {2, "alberti"}, {-1, "alberti"},
                                                 {-2, "alberti"}, {9, "waltz"}};
    for (const auto& [numerator, id] : cases) {
        const int index = list.FindForBeats(numerator);
        ASSERT_GE(index, 0) << numerator;
        EXPECT_EQ(list.GetAt(index)->id, id) << numerator;
    }
}

TEST_F(ShippedPatterns, IdsNamesAndProposalsAreUsable) {
    const std::set<int> rhythms{48, 36, 24, 18, 12, 9, 6};
    std::set<std::string> ids;
    std::set<std::string> names;
    for (int i = 0; i < list.GetSize(); ++i) {
        const Begleitpattern& p = *list.GetAt(i);
        EXPECT_TRUE(ids.insert(p.id).second) << p.id;
        EXPECT_TRUE(names.insert(p.name).second) << p.name;
        EXPECT_FALSE(p.id.empty());
        EXPECT_EQ(p.id.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-"), std::string::npos) << p.id;
        EXPECT_FALSE(p.name.empty()) << p.id;
        EXPECT_TRUE(rhythms.count(p.harmonizationRhythm) == 1) << p.id;
        EXPECT_GE(p.tempo, 30) << p.id;
        EXPECT_LE(p.tempo, 300) << p.id;
        EXPECT_GE(p.instrument, 0) << p.id;
        EXPECT_LE(p.instrument, 127) << p.id;
    }
}

TEST_F(ShippedPatterns, PartsFillWholeBarsAndLinesStartOnANoteOfTheirOwn) {
    for (int i = 0; i < list.GetSize(); ++i) {
        const Begleitpattern& p = *list.GetAt(i);
        const int bar = BarOf(p);
        EXPECT_EQ(p.repeatPattern.count, 3) << p.id;
        EXPECT_EQ(p.repeatPattern.GetLength() % bar, 0) << p.id;
        EXPECT_EQ(p.finalPattern.count, 3) << p.id;
        EXPECT_GT(p.finalPattern.GetLength(), 0) << p.id;
        EXPECT_LE(p.finalPattern.GetLength(), 2 * bar) << p.id << ": one or two bars";
        for (const Patternstimmen* part : {&p.repeatPattern, &p.finalPattern}) {
            for (int line = 0; line < part->count; ++line) {
                const Patternereignisliste& events = part->lists[static_cast<std::size_t>(line)];
                EXPECT_EQ(events.GetLength(), part->GetLength()) << p.id << " line " << line;
                // An interval at the start of a line would build on whatever the bar before left.
                for (const Patternereignis& event : events) {
                    if (event.kind != Patternereignis::kRest) {
                        EXPECT_TRUE(event.kind == Patternereignis::kChordDegree ||
                                    event.kind == Patternereignis::kChordTone)
                            << p.id << " line " << line;
                        break;
                    }
                }
            }
        }
    }
}

} // namespace
