// The rules of note entry without window: letters to staff lines, values to lengths, the dotted pair,
// shorten and lengthen, and the key codes by position and by sign.
#include "model/app/VirtualKeys.h"
#include "view/entry/KeyCodes.h"
#include "view/entry/NoteEntryRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// The expected lines follow one sum: the voice's line for C (8 in voices 0 and 1, 13 in voices 2
// and 3), plus the letter's step above C, plus 7 for each octave and 7 more with shift.
TEST(NoteEntryRules, LettersGiveStaffLinesByVoiceOctaveAndShift) {
    struct Case {
        int key;
        int voice;
        int octave;
        bool shift;
        std::optional<int> line;
    };
    // C in voice 3, two octaves up with shift: 13 + 2 × 7 + 7 = 34. B and H give the same line,
    // and a key that names no note gives no line at all rather than 0, which could be a real line.
    const Case cases[] = {
        {'C', 0, 0, false, 8},  {'C', 3, 0, false, 13}, {'C', 3, 2, true, 34},  {'A', 0, 0, false, 13},
        {'B', 1, 0, false, 14}, {'H', 0, 0, false, 14}, {'D', 2, -1, false, 7}, {'G', 0, -2, false, -2},
        {'E', 0, 0, true, 17},  {'I', 0, 0, false, {}}, {'Q', 0, 0, false, {}}, {'@', 0, 0, false, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(entry::LetterStaffLine(c.key, c.voice, c.octave, c.shift), c.line)
            << static_cast<char>(c.key) << " voice " << c.voice;
    }
}

// The order matters where halving or doubling meets a limit or a length that does not divide
// evenly, so each row holds the note's and the rest's length for the same input.
TEST(NoteEntryRules, NotesDotBeforeTheModifierAndRestsAfterIt) {
    struct Case {
        int value;
        bool dotted;
        int modifier;
        int note;
        int rest;
    };
    // A dotted eighth with modifier -1 tells the orders apart: the rest is halved first (6 to 3)
    // and then dotted, 4.5 cut to 4, while the note is dotted to 9 and keeps that length. The
    // codes 0 and 11 lie outside the values and give length 0.
    const Case cases[] = {
        {3, false, 0, 12, 12}, {3, true, 0, 18, 18}, {1, false, 1, 48, 48}, {2, true, 1, 72, 72},
        {3, true, -1, 9, 9},   {4, true, -1, 9, 4},  {5, false, -1, 3, 3},  {5, true, 0, 4, 4},
        {8, false, 0, 12, 12}, {10, false, 1, 6, 6}, {0, false, 0, 0, 0},   {11, false, 0, 0, 0},
        {1, true, 1, 72, 72},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(entry::NoteEntryLength(c.value, c.dotted, c.modifier), c.note)
            << c.value << " dot " << c.dotted << " modifier " << c.modifier;
        EXPECT_EQ(entry::RestEntryLength(c.value, c.dotted, c.modifier), c.rest)
            << c.value << " dot " << c.dotted << " modifier " << c.modifier;
    }
}

// Each case feeds the entered lengths to one pair in turn, since the second answer depends on what
// the first step left in the pair.
TEST(NoteEntryRules, TheDottedPairShortensTheSecondNoteAndComesBack) {
    struct Step {
        int length;
        int valueAfter;
    };
    struct Case {
        const char* name;
        int value;
        std::vector<Step> steps;
    };
    // With the quarter (code 3), a length of 18 moves the value on to the eighth (4), and the
    // following 6 brings it back to 3.
    const Case cases[] = {
        {"quarter: dotted quarter, eighth, quarter again", 3, {{18, 4}, {6, 3}, {12, 3}}},
        {"quarter rest: the eighth rest", 8, {{18, 9}, {6, 8}}},
        {"dotted half", 2, {{36, 3}, {12, 2}}},
        {"dotted whole", 1, {{72, 2}, {24, 1}}},
        {"dotted eighth: a sixteenth", 4, {{9, 5}, {3, 4}}},
        {"a plain length ends the pair", 3, {{12, 3}, {12, 3}}},
        {"the dotted sixteenth's length is no dotted value", 5, {{4, 5}, {3, 5}}},
    };
    for (const Case& c : cases) {
        entry::DottedPair pair;
        pair.armed = true;
        int value = c.value;
        for (const Step& step : c.steps) {
            value = entry::AdvanceDottedPair(pair, value, step.length);
            EXPECT_EQ(value, step.valueAfter) << c.name << " after " << step.length;
        }
        // Whether the pair was completed or ended by a plain length, both flags must be clear, or
        // the next note would be taken for part of a pair.
        EXPECT_FALSE(pair.armed) << c.name;
        EXPECT_FALSE(pair.secondNote) << c.name;
    }
    // The step back only leaves codes 2-5 and 7-10: a whole note or whole rest stays.
    for (const int value : {1, 6}) {
        entry::DottedPair pair;
        // One step back from 1 would give 0, which is no value, and from 6 it would give 5, the
        // sixteenth note instead of a rest.
        pair.secondNote = true;
        EXPECT_EQ(entry::AdvanceDottedPair(pair, value, 12), value);
        EXPECT_FALSE(pair.secondNote);
    }
}

// The chain is 3, 6, 9, 12, 18, 24, 36, 48, 72; its ends stay where they are.
TEST(NoteEntryRules, ShortenAndLengthenWalkTheirChains) {
    struct Case {
        int length;
        int shortened;
        int lengthened;
    };
    // Lengths off the chain go to undotted neighbours: 7 lengthens to 12 and not to 9, and 30 goes
    // to 24 or 48, past 36. Below 3 nothing changes, and 49 can only be shortened.
    const Case cases[] = {
        {72, 48, 72}, {48, 36, 72}, {36, 24, 48}, {24, 18, 36}, {18, 12, 24}, {12, 9, 18},
        {9, 6, 12},   {6, 3, 9},    {3, 3, 6},    {1, 1, 1},    {2, 2, 2},    {4, 4, 6},
        {5, 5, 6},    {7, 6, 12},   {11, 6, 12},  {13, 12, 24}, {30, 24, 48}, {49, 48, 49},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(entry::ShortenedLength(c.length), c.shortened) << c.length;
        EXPECT_EQ(entry::LengthenedLength(c.length), c.lengthened) << c.length;
    }
}

TEST(KeyCodes, PositionsGiveTheDigitRowThePadAndTheIsoKey) {
    struct Case {
        int evdev;
        bool numLock;
        int key;
    };
    // Pad digits depend on num lock: position 79 is the digit key 97 with it and End without it.
    const Case cases[] = {
        {2, false, '1'},           {8, false, '7'},          {10, false, '9'},
        {11, false, '0'},          {79, true, 97},           {79, false, vk::kEnd},
        {72, true, 104},           {72, false, vk::kUp},     {75, false, vk::kLeft},
        {77, false, vk::kRight},   {80, false, vk::kDown},   {76, false, vk::kClear},
        {82, true, vk::kNumpad0},  {83, true, vk::kDecimal}, {83, false, vk::kDelete},
        {74, true, vk::kSubtract}, {78, false, vk::kAdd},    {55, false, vk::kMultiply},
        {98, true, vk::kDivide},   {86, false, vk::kOem102},
    };
    for (const Case& c : cases) {
        // The three lookups are tried in turn; 0 means the position belongs to another table, so
        // their ranges must not overlap.
        int key = keycodes::DigitRowKey(c.evdev);
        if (key == 0) {
            key = keycodes::NumberPadKey(c.evdev, c.numLock);
        }
        if (key == 0) {
            key = keycodes::IsoKey(c.evdev);
        }
        EXPECT_EQ(key, c.key) << "evdev " << c.evdev << " num lock " << c.numLock;
    }
    // Positions just outside each table must give 0, otherwise the chain above would stop at the
    // wrong lookup.
    EXPECT_EQ(keycodes::DigitRowKey(12), 0);
    EXPECT_EQ(keycodes::NumberPadKey(70, true), 0);
    EXPECT_EQ(keycodes::IsoKey(85), 0);
}

TEST(KeyCodes, SignKeysByTheirCharacterAndByTheirUsPlace) {
    struct Case {
        char32_t sign;
        int key;
    };
    // Signs of the US and the German layout share a key code, such as ';' and 'ü' at 186. '<'
    // gives 0 here, although the US lookup below reads it as shifted comma, 188.
    const Case bySign[] = {
        {U'=', 187}, {U'+', 187},  {U'-', 189}, {U',', 188}, {U'.', 190},  {U'/', 191}, {U'#', 191},
        {U'`', 192}, {U'ö', 192},  {U'[', 219}, {U'ß', 219}, {U'\\', 220}, {U'^', 220}, {U']', 221},
        {U'´', 221}, {U'\'', 222}, {U'ä', 222}, {U';', 186}, {U'ü', 186},  {U'<', 0},   {U'q', 0},
    };
    for (const Case& c : bySign) {
        EXPECT_EQ(keycodes::SignKeyByCharacter(c.sign), c.key) << static_cast<unsigned>(c.sign);
    }
    const int usPlaces[][2] = {{12, 189}, {13, 187}, {26, 219}, {27, 221}, {39, 186}, {40, 222},
                               {41, 192}, {43, 220}, {51, 188}, {52, 190}, {53, 191}, {16, 0}};
    for (const auto& place : usPlaces) {
        EXPECT_EQ(keycodes::SignKeyByUsPosition(place[0]), place[1]) << place[0];
        // The yes-or-no question must agree with the lookup, also for 16, a letter's place.
        EXPECT_EQ(keycodes::IsSignKeyPosition(place[0]), place[1] != 0) << place[0];
    }
}

TEST(KeyCodes, UsCharactersAndLetterPlacesReadAsTheUsLayoutTypesThem) {
    struct Case {
        char32_t c;
        int key;
    };
    // Shifted characters give the key that types them, so '&' and '7' are both the key '7'; 'ö' is
    // not on the US layout and gives 0.
    const Case cases[] = {
        {U'a', 'A'}, {U'Z', 'Z'}, {U'7', '7'}, {U'&', '7'}, {U')', '0'}, {U'!', '1'},        {U'<', 188},
        {U'>', 190}, {U',', 188}, {U'_', 189}, {U'+', 187}, {U'?', 191}, {U' ', vk::kSpace}, {U'ö', 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keycodes::KeyOfUsCharacter(c.c), c.key) << static_cast<unsigned>(c.c);
    }
    // Places from the three letter rows; 39, right after L, is a sign key and gives 0.
    EXPECT_EQ(keycodes::LetterByUsPosition(16), 'Q');
    EXPECT_EQ(keycodes::LetterByUsPosition(38), 'L');
    EXPECT_EQ(keycodes::LetterByUsPosition(50), 'M');
    EXPECT_EQ(keycodes::LetterByUsPosition(39), 0);
}

TEST(KeyCodes, ScanCodesAndFlags) {
    struct Case {
        int evdev;
        int scan;
        bool extended;
    };
    // The arrow at 103 shares scan code 72 with the pad's 8, so only the extended flag separates
    // them. A position without scan code gives 0.
    const Case cases[] = {{1, 1, false},   {51, 51, false},  {79, 79, false}, {86, 86, false},
                          {103, 72, true}, {105, 75, true},  {111, 83, true}, {96, 28, true},
                          {100, 56, true}, {119, 69, false}, {200, 0, false}};
    for (const Case& c : cases) {
        const keycodes::ScanCode scan = keycodes::ScanCodeOfEvdev(c.evdev);
        EXPECT_EQ(scan.code, c.scan) << c.evdev;
        EXPECT_EQ(scan.extended, c.extended) << c.evdev;
    }
    EXPECT_EQ(keycodes::MakeKeyFlags(72, true, false, false), 72 | 0x100);
    EXPECT_EQ(keycodes::MakeKeyFlags(79, false, true, true), 79 | 0x2000 | 0x4000);
    // The code is cut to its low eight bits; otherwise its ninth bit would read as the extended
    // flag 0x100.
    EXPECT_EQ(keycodes::MakeKeyFlags(0x1FF, false, false, false), 0xFF);
}

} // namespace
