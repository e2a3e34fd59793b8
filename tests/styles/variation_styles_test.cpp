// The built-in variation styles: names, lookup, clamped access and the file names of each row.
#include "model/options/StyleNames.h"
#include "styles/Variationsstilliste.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// Checks the built-in variation styles against a table of expected values and then tries lookups
// and positions at and beyond the edges. A row holds only what differs between the styles; the
// first test builds the full file names from its word and class counts and compares them with the
// list entry at the same position. The order of the rows therefore matters.
struct Row {
    const char* fileWord;
    std::array<int, 4> classCounts;
    int motifLength;
};

TEST(VariationStylesTest, FiveRowsWithFilesDerivedFromWordAndClassCounts) {
    const Row rows[] = {
        {"parti_train", {12, 20, 5, 77}, 4}, {"parti_train_d", {3, 2, 5, 30}, 3},
        {"quarn1p", {3, 2, 6, 36}, 4},       {"quarn2p", {2, 3, 5, 22}, 4},
        {"quarnmix", {2, 3, 5, 6}, 4},
    };
    const Variationsstilliste& list = GetVariationsstilliste();
    // Asserted, not just expected, because the loop below goes through five entries.
    ASSERT_EQ(list.GetCount(), 5);
    EXPECT_EQ(list[0].name, kDefaultVariationStyleName);
    for (int i = 0; i < 5; ++i) {
        const VariationsstilEintrag& entry = list[i];
        const Row& row = rows[i];
        const std::string word = row.fileWord;
        SCOPED_TRACE(entry.name);
        EXPECT_FALSE(entry.description.empty());
        EXPECT_NE(entry.description.find("Bach chorales"), std::string::npos);
        // The lookup has to lead back to the same position, which also fails if two styles share a
        // name.
        EXPECT_EQ(list.FindStil(entry.name), i);
        EXPECT_EQ(entry.classTreeFile, "class-" + word + ".tre");
        EXPECT_EQ(entry.reftoneNet, "reftone-" + word + "_trained.net");
        EXPECT_EQ(entry.levelCount, 4);
        EXPECT_EQ(entry.motifLength, row.motifLength);
        for (std::size_t k = 0; k < 4; ++k) {
            const std::string count = std::to_string(row.classCounts[k]);
            EXPECT_EQ(entry.classCounts[k], row.classCounts[k]);
            // Levels count from 1: k = 0 to 3 gives 1 to 4.
            EXPECT_EQ(entry.levels[k], static_cast<int>(k) + 1);
            EXPECT_EQ(entry.motivseqNets[k], "motivseq-" + word + "-" + count + "kl_trained.net");
            EXPECT_EQ(entry.toneNets[k], "tone-" + word + "-" + count + "kl_trained.net");
        }
    }
    // Two names written out in full, so that the pattern built above is also checked against plain
    // text.
    EXPECT_EQ(list[0].motivseqNets[0], "motivseq-parti_train-12kl_trained.net");
    EXPECT_EQ(list[0].toneNets[3], "tone-parti_train-77kl_trained.net");
}

TEST(VariationStylesTest, LookupIsExactAndAccessClamps) {
    const Variationsstilliste& list = GetVariationsstilliste();
    // A name that is not found gives -1, and GetAt(-1) returns the first style: a caller that has
    // to notice an unknown name must test the index first.
    EXPECT_EQ(list.FindStil("partita 1 (bach)"), -1);
    EXPECT_EQ(list.FindStil(""), -1);
    EXPECT_EQ(list.GetAt(-1).name, kDefaultVariationStyleName);
    // 99 is cut down to the last position, 4.
    EXPECT_EQ(list.GetAt(99).name, list[4].name);
    const Variationsstilliste copy = list;
    EXPECT_EQ(copy[1].toneNets, list[1].toneNets);
}

} // namespace
