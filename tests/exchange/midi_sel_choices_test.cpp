// Tests of the lists and mappings of the MIDI track-selection dialog.
#include "exchange/midi/MidiSelChoices.h"

#include <gtest/gtest.h>

namespace {

// The list holds fifteen major keys from seven flats to seven sharps, then fifteen minor ones in
// the same order. The entry is sharps + 7, plus 15 for minor: B minor with two sharps is 2 + 7 +
// 15 = 24.
TEST(MidiSelChoicesTest, KeysByEntry) {
    EXPECT_EQ(midisel::KeyTexts().size(), 30u);
    const struct {
        int sharps;
        bool minor;
        int entry;
        const char* text;
    } cases[] = {{-7, false, 0, "C flat maj"}, {0, false, 7, "C maj"}, {7, false, 14, "C# maj"},
                 {-7, true, 15, "A flat min"}, {0, true, 22, "A min"}, {7, true, 29, "A# min"},
                 {2, true, 24, "B min"}};
    for (const auto& c : cases) {
        EXPECT_EQ(midisel::KeyEntry(c.sharps, c.minor), c.entry);
        EXPECT_EQ(midisel::KeyTexts()[static_cast<std::size_t>(c.entry)], c.text);
        // Both start with wrong values, so the test fails if KeyOfEntry leaves either one unset.
        int sharps = 99;
        bool minor = !c.minor;
        midisel::KeyOfEntry(c.entry, sharps, minor);
        EXPECT_EQ(sharps, c.sharps);
        EXPECT_EQ(minor, c.minor);
    }
}

// Numerators 1 to 16 are at entry value - 1, and others show 4. Denominators go to the nearest of
// 1, 2, 4, 8 and 16, a tie going to the smaller: 6 shows 4, 7 shows 8. Values of 21 and more, and
// 0, fall back to 4.
TEST(MidiSelChoicesTest, MetreEntriesShowWhatTheListsCan) {
    const struct {
        int value;
        int numerator;
        int denominator;
    } cases[] = {{1, 0, 0},   {2, 1, 1},   {3, 2, 1},  {4, 3, 2},  {6, 5, 2},  {7, 6, 3},  {12, 11, 3},
                 {13, 12, 4}, {16, 15, 4}, {17, 3, 4}, {20, 3, 4}, {21, 3, 2}, {32, 3, 2}, {0, 3, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(midisel::NumeratorEntry(c.value), c.numerator) << c.value;
        EXPECT_EQ(midisel::DenominatorEntry(c.value), c.denominator) << c.value;
    }
    EXPECT_EQ(midisel::NumeratorOfEntry(3), 4);
    EXPECT_EQ(midisel::DenominatorOfEntry(3), 8);
    EXPECT_EQ(midisel::DenominatorOfEntry(4), 16);
}

// An entry's index is the anacrusis in thirty-seconds. Lengths with a note name show it and the
// others show their number, so 3 reads "3".
TEST(MidiSelChoicesTest, AnacrusisAndStretch) {
    const std::vector<std::string> anacrusis = midisel::AnacrusisTexts();
    ASSERT_EQ(anacrusis.size(), 64u);
    EXPECT_EQ(anacrusis[0], "None");
    EXPECT_EQ(anacrusis[1], "32nd");
    EXPECT_EQ(anacrusis[2], "16th");
    EXPECT_EQ(anacrusis[3], "3");
    EXPECT_EQ(anacrusis[4], "eighth");
    EXPECT_EQ(anacrusis[8], "quarter");
    EXPECT_EQ(anacrusis[16], "half");
    EXPECT_EQ(anacrusis[32], "whole");
    EXPECT_EQ(anacrusis[63], "63");
    // Factors count halves, so 3 is the text "1.5" and 2 is the original length. The list has five
    // entries; entry 5 and -1 lie outside it and give 2.
    const int factors[] = {2, 3, 4, 6, 8, 2, 2};
    for (int entry = 0; entry < 6; ++entry) {
        EXPECT_EQ(midisel::StretchOfEntry(entry), factors[entry]) << entry;
    }
    EXPECT_EQ(midisel::StretchOfEntry(-1), 2);
    EXPECT_EQ(midisel::StretchTexts()[1], "1.5");
}

// Entries 0 to 7 are strategies without a key, shown as -1. The 48 after them are pitches falling
// by semitones, each voice starting an octave below the one before: key = 103 - 12 x voice -
// entry. For voice 2, entry 20 gives 103 - 24 - 20 = 59. The octave shown is the key divided by
// 12, and H is the German name of B natural.
TEST(MidiSelChoicesTest, StrategyListsOfTheFourVoices) {
    const struct {
        int voice;
        int entry;
        const char* text;
        int key;
    } cases[] = {{0, 0, "highest", -1}, {0, 7, "4th lowest", -1}, {0, 8, "H  7", 95},
                 {0, 9, "A# 7", 94},    {0, 55, "C  4", 48},      {1, 8, "H  6", 83},
                 {2, 20, "H  4", 59},   {3, 19, "C  4", 48},      {3, 55, "C  1", 12}};
    for (const auto& c : cases) {
        const std::vector<std::string> texts = midisel::StrategyTexts(c.voice);
        ASSERT_EQ(texts.size(), 56u);
        EXPECT_EQ(texts[static_cast<std::size_t>(c.entry)], c.text) << c.voice << " " << c.entry;
        EXPECT_EQ(midisel::StrategyKey(c.voice, c.entry), c.key) << c.voice << " " << c.entry;
    }
    EXPECT_EQ(midisel::StrategyKey(0, 56), -1);
    // Pitch names are padded to four characters so that their octaves line up. A space or a sharp
    // sign in second place tells them from the strategies.
    for (const std::string& text : midisel::StrategyTexts(2)) {
        if (text.find(' ') == 1 || text.find('#') == 1) {
            EXPECT_EQ(text.size(), 4u) << text;
        }
    }
}

// Five rows are visible and the scroll bar starts at 1, so the maximum is the count less 4 but at
// least 1: 7 records give 3.
TEST(MidiSelChoicesTest, RowScrollRange) {
    const int counts[][2] = {{0, 1}, {1, 1}, {5, 1}, {6, 2}, {7, 3}, {60, 56}};
    for (const auto& c : counts) {
        EXPECT_EQ(midisel::RowScrollMaximum(c[0]), c[1]) << c[0];
    }
}

} // namespace
