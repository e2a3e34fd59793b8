// Tests of the notation-file reader: durations, ties, triplets, pitches, bar lines, metres, tempo,
// sounds, the voice mapping, bad elements and damaged files.
#include "exchange/notation/NotationSystemsReader.h"
#include "exchange/notation/SourceVoices.h"
#include "model/zip/ZipHelpers.h"
#include "platform/SaveTarget.h"
#include "tests/exchange/NotationFixture.h"
#include "tests/platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

// Found by argument-dependent lookup, so beside the type's own namespace.
std::ostream& operator<<(std::ostream& out, const NotationProblem& p) {
    return out << "{bar " << p.bar << " \"" << p.what << "\"}";
}

namespace {

namespace fs = std::filesystem;

// `extra` goes between the duration and the heads, where drawing objects stand. `duration` is
// pasted into the duration tag right after the base, so it must begin with a blank. A base with a
// slash is a fraction of a whole note, one without a slash is a number of bars: "1" lasts 48 units
// in 4/4 and 36 in 3/4.
std::string Chord(const std::string& base, const std::string& pitch = "C5", const std::string& extra = "",
                  const std::string& duration = "") {
    return "<chord><duration base=\"" + base + "\"" + duration + "/>" + extra + "<heads><head pitch=\"" +
           pitch + "\"/></heads></chord>";
}

std::string RestXml(const std::string& base) {
    return "<rest><duration base=\"" + base + "\"/></rest>";
}

/// A score of one system with one staff per entry of `staves`, each a list of voices' note objects.
std::string Score(const std::vector<std::vector<std::string>>& staves,
                  const std::string& systemAttributes = "") {
    // Both staff layouts are written whatever `staves` holds. The first has two sounds, of which
    // the second has a program and a volume outside 0-127; the second layout has no sound and no
    // instrument.
    std::string text = "<score><layout><staves>"
                       "<staffLayout description=\"1\"><instrument name=\"Flute\"/>"
                       "<sound instr=\"5\" volume=\"80\" device=\"Dev\" sample=\"Smp\" genericSound=\"Gen\"/>"
                       "<sound instr=\"200\" volume=\"-5\"/></staffLayout>"
                       "<staffLayout description=\"2\"/>"
                       "</staves></layout><systems><system" +
                       systemAttributes + "><staves>";
    // Layouts are numbered from 1 in the file, while the voice mapping counts staves from 0: staff
    // 0 of a mapping uses layout 1.
    int layout = 1;
    for (const auto& voices : staves) {
        text += "<staff layout=\"" + std::to_string(layout++) + "\"><voices>";
        for (const std::string& objects : voices) {
            text += "<voice><noteObjects>" + objects + "</noteObjects></voice>";
        }
        text += "</voices></staff>";
    }
    return text + "</staves></system></systems></score>";
}

/// An element as the tests compare it.
struct Element {
    // Time units, 12 to a quarter and 48 to a whole: a sixteenth is 3, an eighth 6, and a triplet
    // eighth 4, two thirds of its written 6.
    int length;
    // Staff steps, 7 to an octave, with C5 at 8 on a treble staff. The same note on a bass staff
    // is 12 higher, so C5 is 20 there.
    int line;
    // The sign as written, not the pitch: 1 is a sharp, -2 a double flat, 3 a natural against an
    // earlier sign, and 0 means that no sign stands before the note.
    int accidental;
    bool tie;
    // The place in a triplet group: 0 outside one, 1 for its first member, 2 for an inner one and
    // 3 for its last. A group of two members, such as a quarter and an eighth, has 1 and 3 but no
    // 2.
    int triplet;
    bool rest;
    bool operator==(const Element&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Element& e) {
    return out << "{" << e.length << (e.rest ? " rest" : " line " + std::to_string(e.line)) << " acc "
               << e.accidental << (e.tie ? " tie" : "") << " triplet " << e.triplet << "}";
}

Element N(int length, int line = 8, bool tie = false, int triplet = 0, int accidental = 0) {
    return {length, line, accidental, tie, triplet, false};
}
// Only for a rest outside a triplet group; a rest that stands in for a group member needs its
// triplet mark written out.
Element R(int length) {
    return {length, 0, 0, false, 0, true};
}

class NotationReaderTest : public NotationTest {
protected:
    /// Reads the text into the (new) document, with the provider when given.
    void Read(const std::string& text, VoiceMappingProvider* provider = nullptr) {
        // Read adds to whatever the document holds, so a test that reads twice calls OnNewDocument
        // in between. When the text does not parse, the assertion returns before the document is
        // touched, and report_ still holds the result of the read before.
        const auto root = XMLConverter::Parse(text);
        ASSERT_NE(root, nullptr);
        doc->SetBusy(true);
        report_ = ReadNotationScore(*doc, *root, provider);
        doc->SetBusy(false);
    }
    std::vector<Element> Voice(int v) const {
        std::vector<Element> out;
        for (int i = 0; i < doc->GetNotePauseCount(v); ++i) {
            const CNotePause& e = doc->GetNotePause(v, i);
            out.push_back(
                {e.length, e.IsRest() ? 0 : e.line, e.accidental, e.tie != 0, e.triplet, e.IsRest()});
        }
        return out;
    }
    // Only the times of the bar lines; tests that care about repeat signs or the final bar line
    // compare BarLinesOf directly.
    std::vector<unsigned> Bars() const {
        std::vector<unsigned> out;
        for (const auto& [time, type] : BarLinesOf(*doc)) {
            out.push_back(time);
        }
        return out;
    }

    // The report of the latest Read. It tells what a score with the wrong notes cannot show: which
    // bar and element were not held, and why a file was refused.
    NotationReadReport report_;
};

TEST_F(NotationReaderTest, DurationsTiesAndTriplets) {
    struct Case {
        const char* what;
        std::string objects;
        std::vector<Element> expected;
    };
    const std::string tuplet = "<tuplet count=\"3\"/>";
    // The dotted quarter is 12 + 6 = 18. "2/1" is 96 units, longer than the whole of 48, so it
    // becomes two notes with a tie on the first. In the running tie the third note carries no tie
    // element, yet it is tied on, because the tie begun on the second note lasts until the note
    // that ends it.
    const Case cases[] = {
        {"plain and dotted values",
         Chord("1/16") + Chord("1/8") + Chord("1/4", "C5", "", " dots=\"1\"") + Chord("1/2") + Chord("1/1"),
         {N(3), N(6), N(18), N(24), N(48)}},
        {"two tied wholes", Chord("2/1"), {N(48, 8, true), N(48)}},
        {"three triplet eighths",
         "<chord><duration base=\"1/8\">" + tuplet +
             "</duration><heads><head pitch=\"C5\"/>"
             "</heads></chord><chord><duration base=\"1/8\">" +
             tuplet +
             "</duration><heads>"
             "<head pitch=\"D5\"/></heads></chord><chord><duration base=\"1/8\">" +
             tuplet + "</duration><heads><head pitch=\"E5\"/></heads></chord>",
         {N(4, 8, false, 1), N(4, 9, false, 2), N(4, 10, false, 3)}},
        {"the running tie",
         Chord("1/4") +
             "<chord><duration base=\"1/4\"/><heads><head pitch=\"C5\"><tie begin=\"true\"/></head>"
             "</heads></chord>" +
             Chord("1/4") +
             "<chord><duration base=\"1/4\"/><heads><head pitch=\"C5\"><tie end=\"true\"/></head>"
             "</heads></chord>",
         {N(12), N(12, 8, true), N(12, 8, true), N(12)}},
        {"first head only",
         "<chord><duration base=\"1/4\"/><heads><head pitch=\"E5\"/><head pitch=\"G5\"/>"
         "<head pitch=\"C6\"/></heads></chord>",
         {N(12, 10)}},
        {"rests", RestXml("1/2") + RestXml("1"), {R(24), R(48)}},
    };
    for (const Case& c : cases) {
        doc->OnNewDocument();
        Read(Score({{c.objects}}));
        EXPECT_EQ(Voice(0), c.expected) << c.what;
    }
}

TEST_F(NotationReaderTest, PitchesAndWrittenAccidentals) {
    struct Case {
        std::string head;
        bool bass;
        int line;
        int accidental; ///< after the redundant ones are taken away
    };
    // The line is 7 times the octave plus the step from C, less 27, and 12 more on a bass staff.
    // C5 gives 35 + 0 - 27 = 8, D2 on the bass staff 14 + 1 - 27 + 12 = 0, and G10 gives 70 + 4 -
    // 27 = 47. Middle C is C5 in this numbering, so G10 is five octaves and a fifth above it: 60 +
    // 60 + 7 = 127.
    const Case cases[] = {
        {"<head pitch=\"C5\"/>", false, 8, 0}, // a natural where the key has none is redundant
        {"<head pitch=\"F5\"><alter step=\"1\"/></head>", false, 11, 1},
        {"<head pitch=\"B4\"><alter step=\"-2\"/></head>", false, 7, -2},
        {"<head pitch=\"C5\"><alter step=\"0\"/></head>", true, 20, 0},
        {"<head pitch=\"D2\"/>", true, 0, 0},    // the lowest line of the bass staff's range
        {"<head pitch=\"G10\"/>", false, 47, 0}, // the highest key (127 with middle C at 60)
    };
    for (const Case& c : cases) {
        doc->OnNewDocument();
        const std::string chord = "<chord><duration base=\"1/4\"/><heads>" + c.head + "</heads></chord>";
        // The third voice in order is the tenor, on a bass staff.
        Read(c.bass ? Score({{RestXml("1/4"), RestXml("1/4"), chord}}) : Score({{chord}}));
        const int v = c.bass ? 2 : 0;
        ASSERT_EQ(doc->GetNotePauseCount(v), 1) << c.head;
        EXPECT_EQ(doc->GetNotePause(v, 0).line, c.line) << c.head;
        EXPECT_EQ(doc->GetNotePause(v, 0).accidental, c.accidental) << c.head;
    }
    // A sign the bar already has is taken away; one against it stays.
    doc->OnNewDocument();
    const std::string sharp = "<chord><duration base=\"1/4\"/><heads><head pitch=\"F5\"><alter step=\"1\"/>"
                              "</head></heads></chord>";
    // Five quarters in 4/4. The second F sharp needs no sign after the first, the plain F gets a
    // natural (3), and the C has nothing to cancel. The fifth note opens the next bar, where the
    // earlier signs no longer count, so its sharp is written again.
    Read(Score({{sharp + sharp + Chord("1/4", "F5") + Chord("1/4") + sharp}}));
    EXPECT_EQ(Voice(0), (std::vector<Element>{N(12, 11, false, 0, 1), N(12, 11), N(12, 11, false, 0, 3),
                                              N(12), N(12, 11, false, 0, 1)}));
}

// Each bad element stands between a whole note and a quarter, so it begins bar 2 of the default
// 4/4. Where its time can be filled with rests, the quarter keeps its place; where it cannot, the
// whole file is refused, including the good whole note before it.
TEST_F(NotationReaderTest, BadElementsAreDroppedWithTwoMessagesAtMost) {
    struct Case {
        const char* what;
        std::string element;
        std::string reason;
        std::vector<Element> between; ///< what stands between the whole and the quarter; refused: none
        bool refused = false;
    };
    const std::string tooHigh = "a note above the highest key";
    const std::string noPitch = "a note without a readable pitch";
    const std::string tooLow = "a note too low for its staff";
    // Refusal follows from the length. A quarter with two dots is 12 + 6 + 3 = 21 units, which
    // rests of 12 and 9 fill, and "4/1" is four whole rests. A dotted sixteenth would be 4.5 and a
    // thirty-second 1.5, which are not whole numbers of units. A note that takes no time leaves no
    // gap. The octave with eleven digits, too large for a 32-bit integer, must still be told as
    // too high and not wrap round to a playable one.
    const Case cases[] = {
        {"dotted sixteenth",
         Chord("1/16", "C5", "", " dots=\"1\""),
         "a dotted sixteenth cannot be held",
         {},
         true},
        {"two dots",
         Chord("1/4", "C5", "", " dots=\"2\""),
         "a note with 2 dots cannot be held",
         {R(12), R(9)}},
        {"no duration",
         "<chord><heads><head pitch=\"C5\"/></heads></chord>",
         "a note without a length cannot be held",
         {},
         true},
        {"no base",
         "<chord><duration/><heads><head pitch=\"C5\"/></heads></chord>",
         "a note without a length cannot be held",
         {},
         true},
        {"unknown fraction", Chord("1/32"), "a note value of 1/32 cannot be held", {}, true},
        {"a long fraction", Chord("4/1"), "a note value of 4/1 cannot be held", {R(48), R(48), R(48), R(48)}},
        {"zero bars", Chord("0"), "a note value of 0 cannot be held", {}, true},
        {"a rest of zero bars",
         "<rest><duration base=\"0\"/></rest>",
         "a rest value of 0 cannot be held",
         {},
         true},
        {"no duration flag",
         Chord("1/4", "C5", "", " noDuration=\"TRUE\""),
         "a note that takes no time cannot be held",
         {}},
        {"a tuplet of five",
         "<chord><duration base=\"1/8\"><tuplet count=\"5\"/></duration><heads><head "
         "pitch=\"C5\"/></heads></chord>",
         "a tuplet of 5 cannot be held",
         {},
         true},
        {"letter H", Chord("1/4", "H5"), noPitch, {R(12)}},
        {"octave 1", Chord("1/4", "C1"), tooLow, {R(12)}},
        {"below the staff range", Chord("1/4", "C2"), tooLow, {R(12)}},
        {"far above it", Chord("1/4", "C99999999999"), tooHigh, {R(12)}},
        {"above the highest key", Chord("1/4", "C12"), tooHigh, {R(12)}},
        {"a sharp above the highest key",
         "<chord><duration base=\"1/4\"/><heads><head pitch=\"G10\"><alter step=\"1\"/></head>"
         "</heads></chord>",
         tooHigh,
         {R(12)}},
        {"no heads", "<chord><duration base=\"1/4\"/></chord>", "a chord without a note", {R(12)}},
        {"no pitch", "<chord><duration base=\"1/4\"/><heads><head/></heads></chord>", noPitch, {R(12)}},
        {"alteration of three",
         "<chord><duration base=\"1/4\"/><heads><head pitch=\"C5\"><alter step=\"3\"/></head>"
         "</heads></chord>",
         "an accidental beyond a double flat or sharp",
         {R(12)}},
    };
    for (const Case& c : cases) {
        doc->OnNewDocument();
        presenter_.shown.clear();
        Read(Score({{Chord("1/1") + c.element + Chord("1/4")}}));
        std::vector<Element> expected;
        // A refused file leaves voice 0 with no elements at all, so the expected list stays empty.
        if (!c.refused) {
            expected.push_back(N(48));
            expected.insert(expected.end(), c.between.begin(), c.between.end());
            expected.push_back(N(12));
        }
        EXPECT_EQ(Voice(0), expected) << c.what;
        EXPECT_EQ(report_.unheld, (NotationProblem{2, c.reason})) << c.what;
        // One message tells of the dropped element; a refusal adds a second one that says the file
        // is not imported.
        ASSERT_EQ(presenter_.shown.size(), c.refused ? 2u : 1u) << c.what;
        EXPECT_EQ(presenter_.shown[0], "Note object at time 2 can not be imported: bar 2: " + c.reason)
            << c.what;
    }
    doc->OnNewDocument();
    presenter_.shown.clear();
    // H5 has no readable pitch but a good length, so three rests of 12 keep the last quarter at
    // time 36. The limit concerns the messages and not the handling: the third element becomes a
    // rest like the others.
    Read(Score({{Chord("1/4", "H5") + Chord("1/4", "H5") + Chord("1/4", "H5") + Chord("1/4")}}));
    EXPECT_EQ(presenter_.shown.size(), 2u) << "a third bad element is dropped silently";
    EXPECT_EQ(Voice(0), (std::vector<Element>{R(12), R(12), R(12), N(12)}));
}

/// A triplet member of the written value `base` (with `durationAttributes` such as dots).
std::string TripletChord(const std::string& base, const std::string& pitch,
                         const std::string& durationAttributes = "") {
    // The base is the written value; the note sounds for two thirds of it. "1/8" is written as 6
    // and lasts 4, and with one dot it is written as 9 and lasts 6.
    return "<chord><duration base=\"" + base + "\"" + durationAttributes +
           "><tuplet count=\"3\"/></duration><heads><head pitch=\"" + pitch + "\"/></heads></chord>";
}

TEST_F(NotationReaderTest, NoLaterNoteMovesForAnElementTheScoreCannotHold) {
    // Written length 3 + 1.5 = 4.5 units. By itself no whole number of units can stand for it, but
    // together with a thirty-second of 1.5 it makes 6, an eighth.
    const std::string dottedSixteenth = Chord("1/16", "D5", "", " dots=\"1\"");
    const std::string dropped = "Note object at time 1 can not be imported: bar 1: ";
    const std::string refused = ", and no rest can take its time without moving the notes after it: the file "
                                "is not imported.";
    // The rest keeps the member's length of 4 and its inner mark. A plain rest here would break
    // the group, whose three members must still make 12 together.
    const Element tripletRest{4, 0, 0, false, CNotePause::kTripletInner, true};
    struct Case {
        const char* what;
        std::string objects;
        std::vector<Element> expected; ///< empty: the file is refused
        NotationProblem unheld;
        std::vector<std::string> messages;
    };
    // The rule behind the outcomes is that each later note keeps its time. Consecutive bad
    // elements are added up before the decision: 4.5 + 1.5 = 6 leaves an eighth rest, while 4.5
    // alone refuses the file. Two triplet eighths of an unfinished group last 8, and plain values
    // are multiples of 3, so no plain rests fill that gap either. Elements that are dropped one
    // after the other each give a message of their own, but `unheld` keeps the first.
    const Case cases[] = {
        {"a note above the highest key becomes a rest of its length",
         Chord("1/4") + Chord("1/4", "C12") + Chord("1/4", "E5") + Chord("1/4", "F5") + Chord("1/1", "G5"),
         {N(12), R(12), N(12, 10), N(12, 11), N(48, 12)},
         {1, "a note above the highest key"},
         {dropped + "a note above the highest key"}},
        {"a note of a triplet group becomes a rest of the group",
         TripletChord("1/8", "C5") + TripletChord("1/8", "C12") + TripletChord("1/8", "E5") + Chord("1/4"),
         {N(4, 8, false, 1), tripletRest, N(4, 10, false, 3), N(12)},
         {1, "a note above the highest key"},
         {dropped + "a note above the highest key"}},
        {"a dotted sixteenth and a thirty-second leave an eighth rest",
         Chord("1/4") + dottedSixteenth + Chord("1/32", "E5") + Chord("1/4", "F5"),
         {N(12), R(6), N(12, 11)},
         {1, "a dotted sixteenth cannot be held"},
         {dropped + "a dotted sixteenth cannot be held", dropped + "a note value of 1/32 cannot be held"}},
        {"a dotted sixteenth alone refuses the file",
         Chord("1/4") + dottedSixteenth + Chord("1/4", "E5") + Chord("1/4", "F5"),
         {},
         {1, "a dotted sixteenth cannot be held"},
         {dropped + "a dotted sixteenth cannot be held",
          "Bar 1: a dotted sixteenth cannot be held" + refused}},
        {"two triplet eighths of an unfinished group refuse the file",
         Chord("1/4") + TripletChord("1/8", "D5") + TripletChord("1/8", "E5") + Chord("1/4", "F5") +
             Chord("1/4", "G5"),
         {},
         {1, "an unfinished triplet group cannot be held"},
         {dropped + "an unfinished triplet group cannot be held",
          "Bar 1: an unfinished triplet group cannot be held" + refused}},
        {"an unfinished group at the end of the voice too",
         Chord("1/2") + TripletChord("1/8", "D5") + TripletChord("1/8", "E5"),
         {},
         {1, "an unfinished triplet group cannot be held"},
         {dropped + "an unfinished triplet group cannot be held",
          "Bar 1: an unfinished triplet group cannot be held" + refused}},
        {"a triplet quarter and eighth make a whole group",
         TripletChord("1/4", "C5") + TripletChord("1/8", "D5") + Chord("1/4", "E5"),
         {N(8, 8, false, 1), N(4, 9, false, 3), N(12, 10)},
         {},
         {}},
        {"an element that takes no time takes none",
         Chord("1/4") + Chord("1/8", "D5", "", " noDuration=\"true\"") + Chord("1/4", "E5"),
         {N(12), N(12, 10)},
         {1, "a note that takes no time cannot be held"},
         {dropped + "a note that takes no time cannot be held"}},
        {"a note without a length refuses the file",
         Chord("1/4") + "<chord><heads><head pitch=\"D5\"/></heads></chord>" + Chord("1/4", "E5"),
         {},
         {1, "a note without a length cannot be held"},
         {dropped + "a note without a length cannot be held",
          "Bar 1: a note without a length cannot be held" + refused}},
    };
    for (const Case& c : cases) {
        doc->OnNewDocument();
        presenter_.shown.clear();
        Read(Score({{"<timeSign time=\"4/4\"/>" + c.objects}}));
        EXPECT_EQ(Voice(0), c.expected) << c.what;
        EXPECT_EQ(report_.unheld, c.unheld) << c.what;
        // An empty expected list stands for refusal, and timeLost must be set in just those cases.
        // A problem that a rest could absorb is reported through `unheld` alone.
        EXPECT_EQ(static_cast<bool>(report_.timeLost), c.expected.empty()) << c.what;
        if (c.expected.empty()) {
            // Refusal takes back the whole reading: the notes before the bad element and the bar
            // lines are gone too, so no half-read score stays in the document.
            EXPECT_EQ(report_.timeLost, c.unheld) << c.what;
            EXPECT_TRUE(doc->IsEmpty()) << c.what;
            EXPECT_TRUE(Bars().empty()) << c.what;
        }
        // The order counts as well: the dropped elements come first and the refusal last.
        EXPECT_EQ(presenter_.shown, c.messages) << c.what;
    }
}

// A group closes where the lengths of its members fill three equal note values, however those are
// split or joined. The number of members says nothing: the cases have groups of three and of four.
TEST_F(NotationReaderTest, ATripletGroupIsCompleteWhenItsMembersFillIt) {
    constexpr int kFirst = CNotePause::kTripletFirst;
    constexpr int kInner = CNotePause::kTripletInner;
    constexpr int kLast = CNotePause::kTripletLast;
    const std::string dotted = " dots=\"1\"";
    struct Case {
        const char* what;
        std::string objects;           ///< after a quarter C5, in 4/4
        std::vector<Element> expected; ///< after the quarter; empty: the file is refused
    };
    // Sums in units after the two-thirds rule: 2 + 2 + 4 + 4 = 12, 2 + 6 + 4 = 12, 4 + 4 + 8 + 8 =
    // 24, and 8 + 12 + 4 = 24. In the fourth case 4 + 2 = 6 would already make a small group, but
    // the members go on to 12 and stay one. In the last case 2 + 8 + 4 = 14 fills nothing, so the
    // file is refused.
    const Case cases[] = {
        {"sixteenth, sixteenth, eighth, eighth",
         TripletChord("1/16", "D5") + TripletChord("1/16", "E5") + TripletChord("1/8", "F5") +
             TripletChord("1/8", "G5") + Chord("1/2", "A5"),
         {N(2, 9, false, kFirst), N(2, 10, false, kInner), N(4, 11, false, kInner), N(4, 12, false, kLast),
          N(24, 13)}},
        {"sixteenth, dotted eighth, eighth",
         TripletChord("1/16", "D5") + TripletChord("1/8", "E5", dotted) + TripletChord("1/8", "F5") +
             Chord("1/2", "A5"),
         {N(2, 9, false, kFirst), N(6, 10, false, kInner), N(4, 11, false, kLast), N(24, 13)}},
        {"eighth, eighth, quarter, quarter",
         TripletChord("1/8", "D5") + TripletChord("1/8", "E5") + TripletChord("1/4", "F5") +
             TripletChord("1/4", "G5") + Chord("1/4", "A5"),
         {N(4, 9, false, kFirst), N(4, 10, false, kInner), N(8, 11, false, kInner), N(8, 12, false, kLast),
          N(12, 13)}},
        {"eighth, sixteenth, sixteenth, eighth stay one group",
         TripletChord("1/8", "D5") + TripletChord("1/16", "E5") + TripletChord("1/16", "F5") +
             TripletChord("1/8", "G5") + Chord("1/2", "A5"),
         {N(4, 9, false, kFirst), N(2, 10, false, kInner), N(2, 11, false, kInner), N(4, 12, false, kLast),
          N(24, 13)}},
        {"two mixed groups in a row end where each is filled",
         TripletChord("1/16", "D5") + TripletChord("1/16", "E5") + TripletChord("1/8", "F5") +
             TripletChord("1/8", "G5") + TripletChord("1/8", "D5") + TripletChord("1/8", "E5", dotted) +
             TripletChord("1/16", "F5") + Chord("1/4", "A5"),
         {N(2, 9, false, kFirst), N(2, 10, false, kInner), N(4, 11, false, kInner), N(4, 12, false, kLast),
          N(4, 9, false, kFirst), N(6, 10, false, kInner), N(2, 11, false, kLast), N(12, 13)}},
        {"quarter, dotted quarter, eighth",
         TripletChord("1/4", "D5") + TripletChord("1/4", "E5", dotted) + TripletChord("1/8", "F5") +
             Chord("1/4", "A5"),
         {N(8, 9, false, kFirst), N(12, 10, false, kInner), N(4, 11, false, kLast), N(12, 13)}},
        {"members that fill no group are refused",
         TripletChord("1/16", "D5") + TripletChord("1/4", "E5") + TripletChord("1/8", "F5") +
             Chord("1/2", "A5"),
         {}},
    };
    for (const Case& c : cases) {
        doc->OnNewDocument();
        presenter_.shown.clear();
        // The plain quarter before the group shifts it to time 12, so the group has to be measured
        // from its own first member and not from the start of the bar.
        Read(Score({{"<timeSign time=\"4/4\"/>" + Chord("1/4") + c.objects}}));
        std::vector<Element> expected;
        if (!c.expected.empty()) {
            expected.push_back(N(12));
            expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        }
        EXPECT_EQ(Voice(0), expected) << c.what;
        // A default NotationProblem counts as false, so the same value serves three checks: what
        // was not held, whether time was lost, and whether a message was shown.
        const NotationProblem refused = c.expected.empty()
                                            ? NotationProblem{1, "an unfinished triplet group cannot be held"}
                                            : NotationProblem{};
        EXPECT_EQ(report_.unheld, refused) << c.what;
        EXPECT_EQ(report_.timeLost, refused) << c.what;
        EXPECT_EQ(presenter_.shown.empty(), !refused) << c.what;
    }
}

// A run without plain notes between its groups has to be cut at the right places. Quarter and
// eighth are 8 + 4 = 12, then three sixteenths make 6; half and quarter are 16 + 8 = 24, then
// three eighths make 12. In the last run 2 + 2 + 2 = 6 is followed by 12 + 6 = 18, which is three
// dotted eighths of 6.
TEST_F(NotationReaderTest, ARunOfTripletsIsReadWheneverItSplitsIntoCompleteGroups) {
    constexpr int kFirst = CNotePause::kTripletFirst;
    constexpr int kInner = CNotePause::kTripletInner;
    constexpr int kLast = CNotePause::kTripletLast;
    const std::string dotted = " dots=\"1\"";
    const auto sixteenths = [] {
        return TripletChord("1/16", "C5") + TripletChord("1/16", "C5") + TripletChord("1/16", "C5");
    };
    const auto eighths = [] {
        return TripletChord("1/8", "C5") + TripletChord("1/8", "C5") + TripletChord("1/8", "C5");
    };
    struct Case {
        const char* what;
        std::string run;
        std::vector<Element> expected;
    };
    // Each run's first group is begun by a member longer than the rest, so the size it proposes is
    // never met; the group is still complete when the members make three of a value.
    const Case cases[] = {
        {"quarter and eighth, then three sixteenths",
         TripletChord("1/4", "C5") + TripletChord("1/8", "C5") + sixteenths(),
         {N(8, 8, false, kFirst), N(4, 8, false, kLast), N(2, 8, false, kFirst), N(2, 8, false, kInner),
          N(2, 8, false, kLast)}},
        {"eighth and sixteenth, then three eighths",
         TripletChord("1/8", "C5") + TripletChord("1/16", "C5") + eighths(),
         {N(4, 8, false, kFirst), N(2, 8, false, kLast), N(4, 8, false, kFirst), N(4, 8, false, kInner),
          N(4, 8, false, kLast)}},
        {"half and quarter, then three eighths",
         TripletChord("1/2", "C5") + TripletChord("1/4", "C5") + eighths(),
         {N(16, 8, false, kFirst), N(8, 8, false, kLast), N(4, 8, false, kFirst), N(4, 8, false, kInner),
          N(4, 8, false, kLast)}},
        {"three sixteenths, then a dotted quarter and a dotted eighth: three dotted eighths",
         sixteenths() + TripletChord("1/4", "C5", dotted) + TripletChord("1/8", "C5", dotted),
         {N(2, 8, false, kFirst), N(2, 8, false, kInner), N(2, 8, false, kLast), N(12, 8, false, kFirst),
          N(6, 8, false, kLast)}},
    };
    for (const Case& c : cases) {
        // A run can end at a plain note or at the end of the voice, and both must close its last
        // group in the same way.
        for (const bool plainAfter : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (plainAfter ? ", then a plain quarter" : ", at the end"));
            doc->OnNewDocument();
            presenter_.shown.clear();
            Read(Score({{"<timeSign time=\"4/4\"/>" + c.run + (plainAfter ? Chord("1/4") : "")}}));
            std::vector<Element> expected = c.expected;
            if (plainAfter) {
                expected.push_back(N(12));
            }
            EXPECT_EQ(Voice(0), expected);
            EXPECT_FALSE(report_.unheld) << report_.unheld;
            EXPECT_TRUE(presenter_.shown.empty());
        }
    }
}

// The score keeps one metre, that of its first bar, but the bar lines follow each metre of the
// file from the place where it stands. A change is therefore reported and shown without spoiling
// the bars.
TEST_F(NotationReaderTest, AChangeOfMetreIsToldAndItsBarsAreKept) {
    const std::string dottedHalf = Chord("1/2", "C5", "", " dots=\"1\"");
    struct Case {
        const char* what;
        std::string objects;
        // The bar in which the new metre begins, and both metres as text; left at its default when
        // no change is to be told.
        NotationProblem change;
        std::vector<unsigned> bars;
        /// The score's metre: the one its first bar is in.
        std::string scoreMetre;
    };
    // After two bars of 48 the 3/4 gives bars of 36: 96, 132, 168. Common time is held with the
    // numerator -1, which is why it reads back as -1/4, and it still counts as equal to 4/4.
    // Around the repeat signs the lines stand at 12, 48 and 72; the next full bar ends at 108,
    // inside the dotted half, and the 12 units after it fill no bar.
    const Case cases[] = {
        {"4/4 to 3/4 in bar 3",
         "<timeSign time=\"4/4\"/>" + Chord("1/1") + Chord("1/1") + "<timeSign time=\"3/4\"/>" + dottedHalf +
             dottedHalf,
         {3, "4/4 to 3/4"},
         {48, 96, 132, 168},
         "4/4"},
        {"a first metre after notes changes the 4/4 before it",
         Chord("1/1") + "<timeSign time=\"6/8\"/>" + dottedHalf,
         {2, "4/4 to 6/8"},
         {48, 84},
         "4/4"},
        {"the same metre again is no change",
         "<timeSign time=\"3/4\"/>" + dottedHalf + "<timeSign time=\"3/4\"/>" + dottedHalf,
         {},
         {36, 72},
         "3/4"},
        {"nor is 4/4 after common time",
         "<timeSign time=\"C\"/>" + Chord("1/1") + "<timeSign time=\"4/4\"/>" + Chord("1/1"),
         {},
         {48, 96},
         "-1/4"},
        {"short bars around repeat signs are no change",
         "<timeSign time=\"3/4\"/>" + Chord("1/4") + "<barline type=\"repBegin\"/>" + dottedHalf +
             Chord("1/2") + "<barline type=\"repEnd\"/>" + Chord("1/4") + dottedHalf,
         {},
         {12, 48, 72, 108},
         "3/4"},
    };
    for (const Case& c : cases) {
        doc->OnNewDocument();
        presenter_.shown.clear();
        Read(Score({{c.objects}}));
        EXPECT_EQ(report_.metreChange, c.change) << c.what;
        EXPECT_EQ(Bars(), c.bars) << c.what;
        EXPECT_FALSE(report_.unheld) << c.what;
        int numerator = 0;
        int denominator = 0;
        // Read back from the document rather than the report, because a later metre must not
        // overwrite the first one there.
        doc->GetTaktart(numerator, denominator);
        EXPECT_EQ(std::to_string(numerator) + "/" + std::to_string(denominator), c.scoreMetre) << c.what;
        if (c.change) {
            EXPECT_EQ(presenter_.shown, (std::vector<std::string>{
                                            "The score changes metre in bar " + std::to_string(c.change.bar) +
                                            " (" + c.change.what + "); a score has one metre."}))
                << c.what;
        } else {
            EXPECT_TRUE(presenter_.shown.empty()) << c.what;
        }
    }
}

// The place of the metre decides. One that cannot be held at the start leaves the file without
// bars and refuses it. The same metre later on is dropped, the bars go on in the metre before it,
// and the change is still told.
TEST_F(NotationReaderTest, AMetreTheScoreCannotHoldIsNamed) {
    const auto time = [](const std::string& metre) { return "<timeSign time=\"" + metre + "\"/>"; };
    // The number after "time" in this message is the bar number again, not a time in units, so one
    // argument fills both places.
    const auto dropped = [](int bar, const std::string& what) {
        return "Note object at time " + std::to_string(bar) + " can not be imported: bar " +
               std::to_string(bar) + ": " + what;
    };
    const auto changed = [](int bar, const std::string& what) {
        return "The score changes metre in bar " + std::to_string(bar) + " (" + what +
               "); a score has one metre.";
    };
    // Without the file's first metre its bars are not known: nothing of it is read.
    const auto refused = [](const std::string& what) {
        // This refusal differs in wording from the one for an element whose time is lost, and it
        // is shown alone, without a line for a dropped element before it.
        return "Bar 1: " + what + ", so the bars of the file are not known: the file is not imported.";
    };
    struct Case {
        const char* what;
        std::string objects;
        NotationProblem unheld;     ///< the first metre, or one that has no bar length
        NotationProblem change;     ///< a later one
        std::vector<unsigned> bars; ///< in the metre before the one not held; empty: nothing is read
        std::string scoreMetre;
        std::vector<std::string> messages;
    };
    // The cases mark the borders of what is held: 20/16 is accepted while the numerator 21 and the
    // denominators 32, 5 and 0 are not. The 20/16 bar is 48 + 12 = 60 units. Negative numbers are
    // refused although the document holds common time as -1, so text from a file cannot pass for
    // it. In the second case the 3/4 is placed in bar 3 by counting the two wholes in 4/4 bars,
    // and the change is reported without a message.
    const Case cases[] = {
        {"21/8 alone",
         time("21/8") + Chord("1/1") + Chord("1/1"),
         {1, "a metre of 21/8 cannot be held"},
         {},
         {},
         "4/4",
         {refused("a metre of 21/8 cannot be held")}},
        {"21/8, then 3/4 in the second system",
         time("21/8") + Chord("1/1") + Chord("1/1") + time("3/4") + Chord("1/2", "C5", "", " dots=\"1\""),
         {1, "a metre of 21/8 cannot be held"},
         {3, "21/8 to 3/4"},
         {},
         "4/4",
         {refused("a metre of 21/8 cannot be held")}},
        {"6/32 alone",
         time("6/32") + Chord("1/1"),
         {1, "a metre of 6/32 cannot be held"},
         {},
         {},
         "4/4",
         {refused("a metre of 6/32 cannot be held")}},
        {"a zero denominator",
         time("3/0") + Chord("1/1"),
         {1, "a metre of 3/0 cannot be held"},
         {},
         {},
         "4/4",
         {refused("a metre of 3/0 cannot be held")}},
        {"a negative numerator is no common time",
         time("-1/4") + Chord("1/1"),
         {1, "a metre of -1/4 cannot be held"},
         {},
         {},
         "4/4",
         {refused("a metre of -1/4 cannot be held")}},
        {"nor alla breve",
         time("-2/2") + Chord("1/1"),
         {1, "a metre of -2/2 cannot be held"},
         {},
         {},
         "4/4",
         {refused("a metre of -2/2 cannot be held")}},
        {"no metre at all",
         time("three") + Chord("1/1"),
         {1, "a time signature that cannot be read"},
         {},
         {},
         "4/4",
         {refused("a time signature that cannot be read")}},
        {"4/4 to 21/8",
         time("4/4") + Chord("1/1") + time("21/8") + Chord("1/1") + Chord("1/1"),
         {},
         {2, "4/4 to 21/8"},
         {48, 96, 144},
         "4/4",
         {dropped(2, "a metre of 21/8 cannot be held"), changed(2, "4/4 to 21/8")}},
        {"4/4 to 6/32",
         time("4/4") + Chord("1/1") + Chord("1/1") + time("6/32") + Chord("1/1"),
         {},
         {3, "4/4 to 6/32"},
         {48, 96, 144},
         "4/4",
         {dropped(3, "a metre of 6/32 cannot be held"), changed(3, "4/4 to 6/32")}},
        {"3/4 to 3/5",
         time("3/4") + Chord("1/2") + Chord("1/4") + time("3/5") + Chord("1/2") + Chord("1/4"),
         {},
         {2, "3/4 to 3/5"},
         {36, 72},
         "3/4",
         {dropped(2, "a metre of 3/5 cannot be held"), changed(2, "3/4 to 3/5")}},
        {"3/4 to a negative metre, which has no bar length: no change to another metre",
         time("3/4") + Chord("1/2") + Chord("1/4") + time("-1/4") + Chord("1/2") + Chord("1/4"),
         {2, "a metre of -1/4 cannot be held"},
         {},
         {36, 72},
         "3/4",
         {dropped(2, "a metre of -1/4 cannot be held")}},
        {"a text that reads as two numbers",
         time("3/4x") + Chord("1/2") + Chord("1/4"),
         {},
         {},
         {36},
         "3/4",
         {}},
        {"the largest metre the score holds",
         time("20/16") + Chord("1/1") + Chord("1/4"),
         {},
         {},
         {60},
         "20/16",
         {}},
    };
    for (const Case& c : cases) {
        doc->OnNewDocument();
        presenter_.shown.clear();
        Read(Score({{c.objects}}));
        EXPECT_EQ(report_.unheld, c.unheld) << c.what;
        EXPECT_EQ(report_.metreChange, c.change) << c.what;
        // An unusable first metre is told through `unheld`. timeLost stays clear, since it belongs
        // to elements whose length could not be filled.
        EXPECT_FALSE(report_.timeLost) << c.what;
        EXPECT_EQ(Bars(), c.bars) << c.what;
        // In these cases a read file has at least one full bar, so an empty list of bar lines and
        // an empty document have to go together.
        EXPECT_EQ(doc->IsEmpty(), c.bars.empty()) << c.what;
        EXPECT_EQ(presenter_.shown, c.messages) << c.what;
        int numerator = 0;
        int denominator = 0;
        // After a refusal this is the 4/4 of a new document, so the metre that could not be held
        // must not have been stored.
        doc->GetTaktart(numerator, denominator);
        EXPECT_EQ(std::to_string(numerator) + "/" + std::to_string(denominator), c.scoreMetre) << c.what;
    }
}

// A base without a slash counts bars of the metre in force, so the same "1" is 36 units in 3/4, 48
// in common time and 84 in 7/4.
TEST_F(NotationReaderTest, WholeBarsFollowTheMetre) {
    struct Case {
        const char* what;
        std::string objects;
        std::vector<Element> expected;
        std::vector<unsigned> bars;
    };
    // A bar of 7/4 has 84 units, more than the whole of 48, and is split into 48 + 36. The pieces
    // of a note are tied; the pieces of a rest are simply two rests. "3" in the default 4/4 gives
    // three notes, with ties on the first two.
    const Case cases[] = {
        {"a bar of 3/4", "<timeSign time=\"3/4\"/>" + Chord("1") + RestXml("1"), {N(36), R(36)}, {36, 72}},
        {"common time", "<timeSign time=\"C\"/>" + Chord("1"), {N(48)}, {48}},
        {"alla breve", "<timeSign time=\"allaBreve\"/>" + Chord("1/2") + Chord("1/2"), {N(24), N(24)}, {48}},
        // A first metre the score cannot hold gives the file no bars: nothing of it is read.
        {"no metre with a zero denominator", "<timeSign time=\"3/0\"/>" + Chord("1"), {}, {}},
        {"nor with 21 beats", "<timeSign time=\"21/4\"/>" + Chord("1"), {}, {}},
        {"nor in fifths", "<timeSign time=\"3/5\"/>" + Chord("1"), {}, {}},
        {"a bar of 7/4 in tied pieces",
         "<timeSign time=\"7/4\"/>" + Chord("1") + RestXml("1"),
         {N(48, 8, true), N(36), R(48), R(36)},
         {84, 168}},
        {"three bars", Chord("3"), {N(48, 8, true), N(48, 8, true), N(48)}, {48, 96, 144}},
    };
    for (const Case& c : cases) {
        doc->OnNewDocument();
        Read(Score({{c.objects}}));
        EXPECT_EQ(Voice(0), c.expected) << c.what;
        EXPECT_EQ(Bars(), c.bars) << c.what;
    }
    int numerator = 0;
    int denominator = 0;
    doc->GetTaktart(numerator, denominator);
    EXPECT_EQ(numerator, 4) << "the 4/4 of the last case's default";
}

TEST_F(NotationReaderTest, ATripletOfAWholeBarOfSevenStaysWithinTheLongestNote) {
    // Written as two thirds of 84, a member would be 84 long again if its group were undone.
    const std::string member = "<chord><duration base=\"1\"><tuplet count=\"3\"/></duration><heads>"
                               "<head pitch=\"C5\"/></heads></chord>";
    // A member lasts two thirds of 84, which is 56, so the three fill 168 units, exactly two bars,
    // before the plain quarter.
    Read(Score({{"<timeSign time=\"7/4\"/>" + member + member + member + Chord("1/4")}}));
    int total = 0;
    for (int i = 0; i < doc->GetNotePauseCount(0); ++i) {
        const CNotePause& e = doc->GetNotePause(0, i);
        EXPECT_GE(e.length, 1);
        // The written length undoes the two-thirds rule. 72 is one and a half wholes, so a member
        // may be split but no piece may be written longer than that.
        EXPECT_LE(e.GetWrittenLength(), 72) << "element " << i;
        total += e.length;
    }
    // 3 * 56 + 12 = 180: whatever pieces the members are split into, none of their time may be
    // lost.
    EXPECT_GE(total, 3 * 56 + 12);
    // One member alone is a group cut short that makes no note value: the file is refused.
    doc->OnNewDocument();
    // The single member lasts 56 units, which is not a multiple of 3, so plain rests cannot take
    // its place.
    Read(Score({{"<timeSign time=\"7/4\"/>" + member + Chord("1/4")}}));
    EXPECT_TRUE(doc->IsEmpty());
    EXPECT_EQ(report_.timeLost, (NotationProblem{1, "an unfinished triplet group cannot be held"}));
}

TEST_F(NotationReaderTest, AVoiceLongerThanAScoreHoldsIsCutWithOneMessage) {
    // The constant is the highest index that counts, so a voice holds one element more than its
    // value.
    const long long capacity = CVarnelDoc::kMaxVoiceElements + 1;
    const std::string full = std::to_string(capacity);
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> staves;
        int voice;          ///< the voice cut, -1 none
        long long elements; ///< what the file gives that voice
    };
    // A base of n bars gives n elements, which fills a voice from a very short text. The second
    // case is capacity - 1 bars, a quarter and a rest, so one element is left over. In the third
    // the second staff is read as the alto, and its 2000000000 bars and one quarter are 2000000001
    // elements.
    const Case cases[] = {
        {"exactly what a voice holds", {{Chord(full)}}, -1, capacity},
        {"one element more",
         {{Chord(std::to_string(capacity - 1)) + Chord("1/4") + RestXml("1/4")}},
         0,
         capacity + 1},
        {"the alto, of bars", {{Chord("1/4")}, {Chord("2000000000") + Chord("1/4")}}, 1, 2000000001},
    };
    for (const Case& c : cases) {
        doc->OnNewDocument();
        presenter_.shown.clear();
        Read(Score(c.staves));
        // With no voice cut, -1 cannot serve as an index, so the full but uncut soprano is checked
        // instead.
        const int v = c.voice < 0 ? 0 : c.voice;
        EXPECT_EQ(doc->GetNotePauseCount(v), capacity) << c.what;
        EXPECT_EQ(report_.TooLongVoice(), c.voice) << c.what;
        // The report gives the number that the file asks for, not the number that was kept; the
        // message is built from it.
        EXPECT_EQ(report_.elements[static_cast<std::size_t>(v)], c.elements) << c.what;
        if (c.voice < 0) {
            EXPECT_TRUE(presenter_.shown.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(presenter_.shown.size(), 1u) << c.what;
        EXPECT_EQ(presenter_.shown[0], std::string("The voice ") + (c.voice == 0 ? "Soprano" : "Alto") +
                                           " has " + std::to_string(c.elements) +
                                           " notes and rests; a score holds at most " + full +
                                           " per voice. Only the first " + full + " were imported.")
            << c.what;
    }
    // Work, not time: the elements are placed one by one up to what the voices hold, and the file's
    // further notes are counted at once, one try for each element of the file that meets a full voice
    // however many notes it stands for (two thousand million bars of the alto).
    for (const Case& c : cases) {
        const std::string text = Score(c.staves);
        const std::unique_ptr<XMLNode> root = XMLConverter::Parse(text);
        ASSERT_NE(root, nullptr);
        // The reader is built by hand on a document of its own, because the counters checked here
        // are read from the reader object itself.
        CVarnelDoc read;
        read.OnNewDocument();
        read.SetBusy(true);
        const NotationSoundTable sounds;
        const std::map<int, int> mapping = DefaultVoiceMapping(CollectSourceVoices(*root));
        NotationSystemsReader reader(read, sounds, mapping, false);
        reader.Read(*root->FindChild("systems"));
        long long held = 0;
        for (int voice = 0; voice < CVarnelDoc::kVoiceCount; ++voice) {
            held += read.GetNotePauseCount(voice);
        }
        long long fileElements = 0;
        // Chord() and RestXml() write these tags without attributes, so counting the tags gives
        // the elements of the file, however many bars each of them lasts.
        for (const std::string_view tag : {"<chord>", "<rest>"}) {
            for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) {
                ++fileElements;
            }
        }
        EXPECT_EQ(reader.Elements()[static_cast<std::size_t>(c.voice < 0 ? 0 : c.voice)], c.elements)
            << c.what;
        // Each element that is held had to be placed once, which gives the lower bound. The upper
        // bound allows one vain try for each element of the file: the second case has three of
        // them, so at most three tries more than the elements held.
        EXPECT_GE(reader.ElementsPlaced(), held) << c.what;
        EXPECT_LE(reader.ElementsPlaced(), held + fileElements) << c.what;
    }
}

TEST_F(NotationReaderTest, TempoIsClampedAndTakenFromTheFirstSystemOnly) {
    struct Case {
        const char* attribute;
        int expected;
    };
    // The document keeps milliseconds per quarter, 60000 divided by the tempo. 120 gives 500; 20
    // would give 3000 and is held at 2000; 400 would give 150 and is raised to 200. Zero, negative
    // and absent tempos give 500. 90 gives 666.67, rounded to 667.
    const Case cases[] = {{" tempo=\"120\"", 500}, {" tempo=\"20\"", 2000}, {" tempo=\"400\"", 200},
                          {" tempo=\"0\"", 500},   {" tempo=\"-60\"", 500}, {"", 500},
                          {" tempo=\"90\"", 667} /* the nearest whole milliseconds */};
    for (const Case& c : cases) {
        doc->OnNewDocument();
        // A value that no case expects, so that the 500 for a missing or senseless tempo must have
        // been set by the reader.
        doc->SetTempo(1000);
        Read(Score({{Chord("1/4")}}, c.attribute));
        EXPECT_EQ(doc->GetTempo(), c.expected) << c.attribute;
    }
}

TEST_F(NotationReaderTest, BarLinesKeysAndSystemStarts) {
    // The second system starts a quarter into the second bar: it begins with a bar line of its own,
    // and the bars go on from there.
    const std::string text = "<score><systems><system><staves><staff><voices><voice><noteObjects>"
                             "<keySign fifths=\"9\"/><keySign fifths=\"-2\"/><keySign fifths=\"3\"/>" +
                             Chord("1/1") + Chord("1/4") +
                             "</noteObjects></voice></voices></staff></staves></system>"
                             "<system><staves><staff><voices><voice><noteObjects>" +
                             Chord("1/2") + Chord("1/4") + "<barline type=\"repEnd\"/>" + Chord("1/4") +
                             "<barline type=\"end\"/>" +
                             "</noteObjects></voice></voices></staff></staves></system></systems></score>";
    Read(text);
    // 9 fifths are no valid key and are passed over; -2 is taken, and the 3 after it no longer
    // changes the key.
    EXPECT_EQ(doc->GetKey(), Tonart(-2, false)) << "the first valid key of the file";
    // The first system lasts 48 + 12 = 60 units, with a bar line at 48. The second begins with one
    // at 60; 24 + 12 later the repeat sign stands at 96, and the end sign at 108, where the bar
    // counted from 60 would end as well.
    EXPECT_EQ(BarLinesOf(*doc),
              (std::vector<std::pair<unsigned, int>>{
                  {48, 0}, {60, 0}, {96, CTaktstrich::kRepeatEnd}, {108, CTaktstrich::kFinal}}));
}

// Systems follow each other in time, so a voice missing from one system or ending early in it must
// be filled with rests up to the start of the next. Otherwise its later notes would sound too soon
// against the other voices.
TEST_F(NotationReaderTest, AVoiceThatBeginsOrEndsEarlyInASystemKeepsItsPlace) {
    // A system of staves, each a list of voices' note objects.
    const auto system = [](const std::vector<std::vector<std::string>>& staves) {
        std::string text = "<system><staves>";
        for (const auto& voices : staves) {
            text += "<staff><voices>";
            for (const std::string& objects : voices) {
                text += "<voice><noteObjects>" + objects + "</noteObjects></voice>";
            }
            text += "</voices></staff>";
        }
        return text + "</staves></system>";
    };
    // The clef matters for the placing: without a chosen mapping it sends the lower staff to the
    // bass, voice 3, instead of the next free voice.
    const std::string bass = "<clefSign clef=\"bass\"/>";
    struct Case {
        const char* what;
        std::string systems;
        std::map<int, int> chosen; // by the dialog; empty: as the reader places them
        std::array<std::vector<Element>, 4> voices;
    };
    // The lower staff of the second system gets a rest of 48 for the first system, then its
    // halves: C4 on a bass staff is 28 - 27 + 12 = 13. In the third case the voice stops after 24
    // units and a rest of 24 fills the system. The voice that begins in the third system gets one
    // whole rest for each system before it.
    const Case cases[] = {
        {"a lower staff from the second system on",
         system({{Chord("1/1")}}) +
             system({{Chord("1/1")}, {bass + Chord("1/2", "C4") + Chord("1/2", "C4")}}),
         {},
         {{{N(48), N(48)}, {}, {}, {R(48), N(24, 13), N(24, 13)}}}},
        {"the same, chosen in the dialog",
         system({{Chord("1/1")}}) +
             system({{Chord("1/1")}, {bass + Chord("1/2", "C4") + Chord("1/2", "C4")}}),
         {{0, 0}, {100, 2}},
         {{{N(48), N(48)}, {}, {R(48), N(24, 13), N(24, 13)}, {}}}},
        {"a second voice that ends early in the first system",
         system({{Chord("1/1"), Chord("1/2")}}) + system({{Chord("1/1"), Chord("1/1")}}),
         {},
         {{{N(48), N(48)}, {N(24), R(24), N(48)}, {}, {}}}},
        {"a voice that begins in the third system",
         system({{Chord("1/1")}}) + system({{Chord("1/1")}}) + system({{Chord("1/1"), Chord("1/1")}}),
         {},
         {{{N(48), N(48), N(48)}, {R(48), R(48), N(48)}, {}, {}}}},
    };
    for (const Case& c : cases) {
        doc->OnNewDocument();
        // The provider takes part only when the case names a mapping; the others pass null and
        // leave the placing to the reader.
        StaffPairsProvider dialog;
        dialog.answer = c.chosen;
        Read("<score><systems>" + c.systems + "</systems></score>", c.chosen.empty() ? nullptr : &dialog);
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            EXPECT_EQ(Voice(v), c.voices[static_cast<std::size_t>(v)]) << c.what << ", voice " << v;
        }
        // Bar 0 means that no voice of the file was left out.
        EXPECT_EQ(report_.unreadVoice.bar, 0) << c.what;
    }
}

TEST_F(NotationReaderTest, TitleAndModeAreKeptWhereTheFileSaysThem) {
    const auto text = [](const std::string& info, const std::string& key, const std::string& drawObjects) {
        return "<score>" + info + "<systems><system><staves><staff><voices><voice><noteObjects>" + key +
               "<chord><duration base=\"1/1\"/>" + drawObjects +
               "<heads><head pitch=\"C5\"/></heads></chord></noteObjects></voice></voices></staff></staves>"
               "</system></systems></score>";
    };
    // The numbers are passed as text, because some cases pad them with leading blanks, and these
    // must read as the same values as the short forms.
    const auto drawn = [](const char* content, const char* height, const char* y) {
        return std::string("<drawObj><text x=\"   -0.50\" y=\"") + y +
               "\"><font face=\"Times New Roman\" height=\"" + height + "\"/><content>" + content +
               "</content></text></drawObj>";
    };
    struct Case {
        const char* what;
        std::string text;
        std::string title;
        bool minor;
    };
    // A title in the file's info wins over a drawn text. Without one, the text of height 12 at y
    // -5.60 is taken. The "A" differs by its height of 5.40 and the "T" by its place at 26.70, so
    // neither becomes the title. A key without a mode is major.
    const Case cases[] = {
        {"as the writer puts them",
         text("", "<keySign fifths=\"-3\" mode=\"minor\"/>",
              "<drawObjects>" + drawn("Chorale", "   12.00", "   -5.60") + "</drawObjects>"),
         "Chorale", true},
        {"the info's title first",
         text("<info><title>Info</title></info>", "<keySign fifths=\"-3\" mode=\"major\"/>",
              "<drawObjects>" + drawn("Chorale", "12", "-5.6") + "</drawObjects>"),
         "Info", false},
        {"a label and a symbol are no title",
         text("<info><title></title></info>", "<keySign fifths=\"-3\"/>",
              "<drawObjects>" + drawn("A", "    5.40", "   -4.00") + drawn("T", "   12.00", "   26.70") +
                  "</drawObjects>"),
         "", false},
    };
    for (const Case& c : cases) {
        doc->OnNewDocument();
        // An earlier title is put in first, so an empty expectation proves that reading clears it
        // when the file has none.
        doc->SetScoreTitle("old");
        Read(c.text);
        EXPECT_EQ(doc->GetScoreTitle(), c.title) << c.what;
        EXPECT_EQ(doc->GetKey(), Tonart(-3, c.minor)) << c.what;
    }
}

TEST_F(NotationReaderTest, LaterVoicesTakeTheMetreChangesOfEarlierOnes) {
    // Voice 0 changes to 3/4 after its first bar; voice 1 writes no metre of its own.
    Read(Score(
        {{Chord("1/1") + "<timeSign time=\"3/4\"/>" + Chord("1/2", "C5", "", " dots=\"1\"") +
              Chord("1/2", "C5", "", " dots=\"1\""),
          Chord("1/1") + Chord("1/2", "C5", "", " dots=\"1\"") + Chord("1/2", "C5", "", " dots=\"1\"")}}));
    // 48 for the bar of 4/4, then two bars of 36. If voice 1 stayed in 4/4, its second bar would
    // end at 96 instead of 84.
    EXPECT_EQ(Bars(), (std::vector<unsigned>{48, 84, 120}));
    EXPECT_EQ(doc->GetNotePauseCount(1), 3);
}

TEST_F(NotationReaderTest, FermataVoltaAndBeam) {
    const auto text = [](const std::string& content, const std::string& face) {
        return "<drawObjects><drawObj><text><font face=\"" + face + "\"/><content>" + content +
               "</content></text></drawObj></drawObjects>";
    };
    struct Case {
        std::string extra;
        bool fermata;
    };
    // The sign depends on the letter and the font together: "u" and "k" count in brevant3, and the
    // comma counts in Arial. The same "u" in Arial is plain text, and a comma whose font names no
    // face is not taken either.
    const Case cases[] = {
        {text("u", "brevant3"), true},
        {text("k", "brevant3"), true},
        {text(",", "Arial"), true},
        {text("u", "Arial"), false},
        {text("x", "brevant3"), false},
        {"<drawObjects><drawObj><text><font/><content>,</content></text></drawObj></drawObjects>", false}};
    for (const Case& c : cases) {
        doc->OnNewDocument();
        Read(Score({{Chord("1/4", "C5", c.extra)}}));
        EXPECT_EQ(doc->GetNotePause(0, 0).fermata != 0, c.fermata) << c.extra;
    }
    doc->OnNewDocument();
    // The volta takes its number from firstNumber. The forced beam belongs to the chord that
    // carries it, so the second eighth stays at 0.
    Read(Score({{"<chord><duration base=\"1/8\"/><drawObjects><drawObj><volta firstNumber=\"2\"/></drawObj>"
                 "</drawObjects><heads><head pitch=\"C5\"/></heads><beam group=\"force\"/></chord>" +
                 Chord("1/8")}}));
    EXPECT_EQ(doc->GetNotePause(0, 0).volta, 2);
    EXPECT_EQ(doc->GetNotePause(0, 0).beam, 1);
    EXPECT_EQ(doc->GetNotePause(0, 1).beam, 0);
}

TEST_F(NotationReaderTest, AnElementOfSeveralNotesCarriesItsFermataOnItsLast) {
    // An element the score holds as several tied notes ends where its last note ends: the fermata
    // stands there, not on every note.
    const std::string fermata = "<drawObjects><drawObj><text><font face=\"brevant3\"/><content>u</content>"
                                "</text></drawObj></drawObjects>";
    struct Case {
        const char* what;
        const char* metre;
        const char* base;
        std::vector<int> lengths;
    };
    // One element can be split in three ways: 96 units into two wholes, two bars of 3/4 into 36 +
    // 36, and a bar of 7/4 into 48 + 36 because 84 is longer than one note.
    const Case cases[] = {
        {"two tied wholes", "4/4", "2/1", {48, 48}},
        {"two bars of 3/4", "3/4", "2", {36, 36}},
        {"a bar of 7/4, longer than the longest note", "7/4", "1", {48, 36}},
    };
    for (const Case& c : cases) {
        doc->OnNewDocument();
        Read(Score({{std::string("<timeSign time=\"") + c.metre + "\"/>" + Chord(c.base, "C5", fermata)}}));
        std::vector<int> lengths;
        std::vector<int> fermatas;
        for (int i = 0; i < doc->GetNotePauseCount(0); ++i) {
            lengths.push_back(doc->GetNotePause(0, i).length);
            fermatas.push_back(doc->GetNotePause(0, i).fermata);
        }
        EXPECT_EQ(lengths, c.lengths) << c.what;
        // The expected marks are built from the number of pieces, with a 1 only at the end, so a
        // fermata repeated on the first piece fails the comparison.
        std::vector<int> lastOnly(c.lengths.size(), 0);
        lastOnly.back() = 1;
        EXPECT_EQ(fermatas, lastOnly) << c.what;
    }
}

TEST_F(NotationReaderTest, SoundsComeFromTheStaffLayouts) {
    // With no mapping the three voices of the first staff become voices 0 to 2 and the voice of
    // the second staff becomes voice 3. Within its staff a voice takes the sound at its own place
    // in the layout, so the first two find one and the third does not.
    Read(Score({{Chord("1/4"), Chord("1/4"), Chord("1/4")}, {Chord("1/4")}}));
    const TuneVoiceSettings& first = doc->GetVoiceSettings(0);
    EXPECT_EQ(first.program, 5);
    EXPECT_EQ(doc->GetVolume(0), 80);
    EXPECT_EQ(first.GetDeviceName(), "Dev");
    EXPECT_EQ(first.GetSoundName(), "Smp");
    EXPECT_EQ(first.GetFurtherText(), "Gen");
    EXPECT_EQ(doc->GetVoiceSettings(1).program, 1) << "a program outside 0-127 becomes 1";
    EXPECT_EQ(doc->GetVolume(1), 100) << "so does a volume outside 0-127, to 100";
    EXPECT_EQ(doc->GetVoiceSettings(2).program, 1) << "no third sound: the default with program 1";
    EXPECT_EQ(doc->GetVoiceSettings(3).program, 1) << "staff layout 2 has no sounds";
}

TEST_F(NotationReaderTest, VoicesInOrderWithoutAMapping) {
    // Six voices on two staves without a bass clef are taken in file order. Voices 2 and 3 are
    // written on a bass staff, so their lines are 12 higher than the same pitch would have in
    // voices 0 and 1.
    Read(Score({{Chord("1/4", "C5"), Chord("1/4", "D5"), Chord("1/4", "E5")},
                {Chord("1/4", "F5"), Chord("1/4", "G5"), Chord("1/4", "A5")}}));
    EXPECT_EQ(doc->GetNotePause(0, 0).line, 8);
    EXPECT_EQ(doc->GetNotePause(1, 0).line, 9);
    EXPECT_EQ(doc->GetNotePause(2, 0).line, 10 + 12) << "E5 read on a bass staff";
    EXPECT_EQ(doc->GetNotePause(3, 0).line, 11 + 12);
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(doc->GetNotePauseCount(v), 1) << "the fifth and sixth voices are skipped";
    }
}

/// A chord of the given heads, a quarter long.
std::string ChordOf(const std::vector<std::string>& pitches) {
    // The order of the pitches is kept and matters: the first head is note 0 of the chord, and the
    // notes are told apart by that place, not by their height.
    std::string heads;
    for (const std::string& pitch : pitches) {
        heads += "<head pitch=\"" + pitch + "\"/>";
    }
    return "<chord><duration base=\"1/4\"/><heads>" + heads + "</heads></chord>";
}

TEST_F(NotationReaderTest, WithoutAMappingClefsAndChordsPlaceTheVoices) {
    const std::string bassClef = "<clefSign clef=\"bass\"/>";
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> staves;
        std::array<std::vector<int>, 4> lines; ///< the staff lines each voice reads, -1 a rest
        int unevenBar;
    };
    // Bass lines include the 12 steps of that staff: C3 is 21 - 27 + 12 = 6 and C5 is 20. A chord
    // of G5, E5 and C5 gives 12 to the soprano, 10 to the alto and 20 to the tenor. A5 and F5
    // without a third note leave the tenor at rest and are reported as bar 1; a real rest silences
    // all three voices and is not reported.
    const Case cases[] = {
        {"a treble and a bass staff give soprano and bass",
         {{Chord("1/4", "C5")}, {bassClef + Chord("1/4", "C3")}},
         {{{8}, {}, {}, {6}}},
         0},
        {"chords of three notes over a bass staff give all four voices, in the order of their notes",
         {{ChordOf({"G5", "E5", "C5"}) + ChordOf({"A5", "F5", "C5"})},
          {bassClef + Chord("1/4") + Chord("1/4")}},
         {{{12, 13}, {10, 11}, {20, 20}, {20, 20}}},
         0},
        {"a chord short of a note leaves the voice of the missing note resting",
         {{ChordOf({"G5", "E5", "C5"}) + ChordOf({"A5", "F5"})}, {bassClef + Chord("1/4") + Chord("1/4")}},
         {{{12, 13}, {10, 11}, {20, -1}, {20, 20}}},
         1},
        {"a rest of a chord voice rests in every voice read from it",
         {{RestXml("1/4") + ChordOf({"A5", "F5", "C5"})}, {bassClef + Chord("1/4") + Chord("1/4")}},
         {{{-1, 13}, {-1, 11}, {-1, 20}, {20, 20}}},
         0},
        {"two treble staves of two voices: in order",
         {{Chord("1/4", "C5"), Chord("1/4", "D5")}, {Chord("1/4", "E5"), Chord("1/4", "F5")}},
         {{{8}, {9}, {22}, {23}}},
         0},
    };
    for (const Case& c : cases) {
        doc->OnNewDocument();
        presenter_.shown.clear();
        Read(Score(c.staves));
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            std::vector<int> lines;
            for (const Element& e : Voice(v)) {
                lines.push_back(e.rest ? -1 : e.line);
            }
            EXPECT_EQ(lines, c.lines[static_cast<std::size_t>(v)]) << c.what << ", voice " << v;
        }
        EXPECT_EQ(report_.unevenChordBar, c.unevenBar) << c.what;
        if (c.unevenBar == 0) {
            EXPECT_TRUE(presenter_.shown.empty()) << c.what;
        } else {
            ASSERT_EQ(presenter_.shown.size(), 1u) << c.what;
            EXPECT_EQ(
                presenter_.shown[0],
                "In bar 1 a chord holds fewer notes than the voices read from it, so its notes cannot be "
                "told apart: the voices of its missing notes rest there.")
                << c.what;
        }
    }
}

TEST_F(NotationReaderTest, TheProviderChoosesTheVoices) {
    const std::string text =
        Score({{Chord("1/4", "C5"), Chord("1/4", "D5"), Chord("1/4"), Chord("1/4"), Chord("1/4")},
               {Chord("1/4", "E5")}});
    // A key is staff * 100 + note of the chord * 10 + voice, all counted from 0: 100 is the first
    // voice of the second staff and 4 the fifth voice of the first. No voice of this file has the
    // key 7, and that entry must do no harm to the alto, which gets its one note from key 4.
    StaffPairsProvider provider;
    provider.answer = {{0, 3}, {100, 0}, {4, 1}, {7, 1}};
    Read(text, &provider);
    using A = StaffPairsProvider::Announced;
    EXPECT_EQ(provider.announced, (std::vector<A>{{0, "1", "Flute", 0},
                                                  {0, "1", "Flute", 1},
                                                  {0, "1", "Flute", 2},
                                                  {0, "1", "Flute", 3},
                                                  {0, "1", "Flute", 4},
                                                  {1, "2", "", 0}}))
        << "every voice of a staff, with the layout's instrument";
    EXPECT_EQ(doc->GetNotePause(3, 0).line, 8 + 12) << "C5 of staff 0 into the bass";
    EXPECT_EQ(doc->GetNotePause(0, 0).line, 10) << "E5 of staff 1 into the soprano";
    EXPECT_EQ(doc->GetNotePauseCount(1), 1) << "the fifth voice of a staff is offered and read";
    // The tenor is named by no entry of the answer and stays empty, although the file has voices
    // to spare.
    EXPECT_EQ(doc->GetNotePauseCount(2), 0);

    doc->OnNewDocument();
    // Two ways to stop the reading: the provider declines, or it accepts and gives no pairs. Both
    // must leave the document empty, which is also why the reads that follow need no new document.
    StaffPairsProvider refusing;
    refusing.accept = false;
    Read(text, &refusing);
    EXPECT_TRUE(doc->IsEmpty());
    StaffPairsProvider cancelled;
    cancelled.answer.clear();
    Read(text, &cancelled);
    EXPECT_TRUE(doc->IsEmpty()) << "an empty mapping reads nothing";
    // This provider maps a single voice, so the other voices of the document must stay without
    // elements.
    MelodyVoiceMapper melody(3);
    Read(text, &melody);
    EXPECT_EQ(doc->GetNotePauseCount(3), 1);
    EXPECT_EQ(doc->GetNotePause(3, 0).line, 8 + 12) << "the first voice of the first staff becomes the bass";
    EXPECT_EQ(doc->GetNotePauseCount(0), 0);

    // Each note of a voice's chords is offered as a voice of its own, under a key of its own.
    doc->OnNewDocument();
    StaffPairsProvider chords;
    // Keys 0, 10 and 20 are the three notes of one chord voice. They go to voices in another order
    // than they stand in the chord, and the bass staff, key 100, is left out.
    chords.answer = {{0, 3}, {10, 0}, {20, 1}};
    Read(Score({{ChordOf({"G5", "E5", "C5"})}, {"<clefSign clef=\"bass\"/>" + Chord("1/4")}}), &chords);
    // The fifth value is the number of the note within its chord. The last one is set for the
    // staff that carries a bass clef.
    EXPECT_EQ(chords.announced, (std::vector<A>{{0, "1", "Flute", 0, 0},
                                                {0, "1", "Flute", 0, 1},
                                                {0, "1", "Flute", 0, 2},
                                                {1, "2", "", 0, 0, true}}));
    EXPECT_EQ(Voice(3), (std::vector<Element>{N(12, 12 + 12)})) << "the first notes into the bass";
    EXPECT_EQ(Voice(0), (std::vector<Element>{N(12, 10)})) << "the second notes into the soprano";
    EXPECT_EQ(Voice(1), (std::vector<Element>{N(12, 8)})) << "the third notes into the alto";
    EXPECT_EQ(doc->GetNotePauseCount(2), 0) << "the bass staff is not mapped";
}

/// A notation file made at random: systems of one to three staves of one to three voices, each voice of
/// a system filling its bars (and the quarter pick-up of the first system) with whole-bar rests,
/// quarter rests and quarter chords of one to six notes, some of which the score cannot hold (a note
/// above the highest key, a pitch that cannot be read, a note that takes no time). The time signature
/// stands in the voices of the first system only, as the program writes it, so a voice that begins later
/// has its metre from the others. Beside the text, what each source voice holds as written.
class RandomVoicesScore {
public:
    /// One source voice (staff and voice within their systems, which note of its chords).
    struct Source {
        // In units from the start of the score. Notes that the score cannot hold count here as
        // well, since they are still notes of the file.
        int firstTime = -1; ///< where its first note stands (-1: it holds none)
        int chordNotes = 0; ///< how many notes the chord that holds its first note has
        int order = 0;      ///< its place among the offered voices (staff, voice, note)
    };
    /// Something the score cannot hold or tell apart, first in reading order.
    struct Found {
        int time = -1;
        std::string what;
    };

    // Content is drawn first and the text written afterwards, because a chord can be judged short
    // of notes only when the fullest chord of its voice in the whole file is known. The second
    // pass also notes what the reader should find. Adding or moving a draw changes every score
    // made from the same seed.
    explicit RandomVoicesScore(std::mt19937& random) : random_(random) {
        beats_ = Pick({2, 3, 4});
        pickUp_ = Chance(0.5) ? kQuarter : 0;
        const int systems = Pick({1, 2, 2, 3});
        // The voices of the staves of each system, by position; the fullest chord of each.
        std::vector<std::vector<int>> layout(static_cast<std::size_t>(systems));
        for (auto& staves : layout) {
            // Repeated entries weight the choice: one or two staves have a chance of two in five
            // each, three staves one in five.
            const int count = Pick({1, 1, 2, 2, 3});
            for (int i = 0; i < count; ++i) {
                staves.push_back(Pick({1, 1, 1, 2, 2, 3}));
            }
        }
        // The voices' content first, so that the fullest chords are known before the reading order is.
        struct Element {
            bool rest;
            bool wholeBar = false;
            bool noTime = false;
            std::vector<std::string> heads;
        };
        // All voices of a system are filled to the same length, the pick-up and its bars, so the
        // time at which a system starts does not depend on the voice.
        std::vector<std::vector<std::vector<std::vector<Element>>>> content; // system, staff, voice, elements
        for (int s = 0; s < systems; ++s) {
            const int bars = Pick({1, 2});
            auto& staves = content.emplace_back();
            for (const int voices : layout[static_cast<std::size_t>(s)]) {
                auto& staff = staves.emplace_back();
                for (int k = 0; k < voices; ++k) {
                    auto& elements = staff.emplace_back();
                    // A voice silent in one system may sound in another. This gives voices that
                    // begin late and voices that never hold a note.
                    const bool silent = Chance(0.2);
                    // The first voice of the file opens with a note, so that a voice read gives the
                    // score its metre.
                    if (s == 0 && staves.size() == 1 && k == 0) {
                        elements.push_back({false, false, false, {"C5"}});
                    }
                    // Adds one quarter of time, as a rest or a chord. A chord that takes no time
                    // may come before it and leaves the count of beats unchanged.
                    const auto beat = [&] {
                        if (!silent && Chance(0.04)) {
                            elements.push_back({false, false, true, {"C5"}});
                        }
                        if (silent || Chance(0.3)) {
                            elements.push_back({true, false, false, {}});
                            return;
                        }
                        // 85 in 100 chords are single notes and most of the rest have two to six.
                        // About 1.5 in 100 have 11 or 12, so that some chords go beyond the notes
                        // a staff offers.
                        const int notes = Chance(0.85)  ? 1
                                          : Chance(0.9) ? Pick({2, 3, 4, 5, 6})
                                                        : Pick({11, 12});
                        Element chord{false, false, false, {}};
                        for (int n = 0; n < notes; ++n) {
                            // About six heads in a hundred cannot be held: C12 is above the
                            // highest key, H5 is no pitch, and the empty text is written as a head
                            // without a pitch.
                            chord.heads.push_back(Chance(0.06)
                                                      ? Pick<std::string>({"C12", "H5", ""})
                                                      : Pick<std::string>({"E4", "G4", "C5", "E5", "G5"}));
                        }
                        elements.push_back(chord);
                    };
                    // The first voice of the file already has its opening quarter, which serves as
                    // the pick-up; the other voices of the first system still need one.
                    if (s == 0 && pickUp_ > 0 && elements.empty()) {
                        beat();
                    }
                    for (int b = 0; b < bars; ++b) {
                        // Without a pick-up the opening note is the first beat of the first bar.
                        const int opened = b == 0 && pickUp_ == 0 && !elements.empty() ? 1 : 0;
                        // A bar whose first beat is already taken by the opening note cannot
                        // become a whole-bar rest, which would make the voice one beat too long.
                        if (opened == 0 && Chance(0.25)) {
                            elements.push_back({true, true, false, {}});
                            continue;
                        }
                        for (int q = opened; q < beats_; ++q) {
                            beat();
                        }
                    }
                }
            }
            barsOf_.push_back(bars);
        }
        // The fullest chord of each voice over the file, and the voices offered in staff and voice order.
        std::map<std::pair<int, int>, int> fullest;
        for (const auto& staves : content) {
            for (std::size_t i = 0; i < staves.size(); ++i) {
                for (std::size_t k = 0; k < staves[i].size(); ++k) {
                    // A voice is known by its staff and its place within the staff, so the same
                    // place in several systems is one source voice. The lower limit of 1 lets a
                    // voice of nothing but rests still count as one that is offered.
                    int& most = fullest[{static_cast<int>(i), static_cast<int>(k)}];
                    most = std::max(most, 1);
                    for (const Element& e : staves[i][k]) {
                        most = std::max(most, static_cast<int>(e.heads.size()));
                    }
                }
            }
        }
        for (const auto& [at, notes] : fullest) {
            // The notes of a chord beyond those a staff offers are counted, not offered.
            for (int n = 0; n < std::min(notes, kMaxVoicesPerStaff); ++n) {
                // The map goes by staff and then voice, and the loop by note, so the numbers rise
                // in the order of offering. Only their comparison matters, not their values. The
                // key has one decimal place for the note: a note 10 of voice 0 would get 100, the
                // key of the next staff.
                sources_[NotationSourceVoice::KeyOf(at.first, n, at.second)].order =
                    static_cast<int>(sources_.size()) - 1;
            }
            // A chord of 12 notes adds 12 less the number offered. These notes have no entry among
            // the sources, yet they count when the reader says how many voices the file has.
            notOffered_ += std::max(notes - kMaxVoicesPerStaff, 0);
        }
        // The text, and what each element holds where it stands.
        text_ = "<score><systems>";
        // The time at which the system begins, common to all of its voices.
        int start = 0;
        for (int s = 0; s < systems; ++s) {
            text_ += "<system><staves>";
            const auto& staves = content[static_cast<std::size_t>(s)];
            for (std::size_t i = 0; i < staves.size(); ++i) {
                text_ += "<staff><voices>";
                for (std::size_t k = 0; k < staves[i].size(); ++k) {
                    const int notes = fullest[{static_cast<int>(i), static_cast<int>(k)}];
                    text_ += "<voice><noteObjects>";
                    // The first staff has no clef and the lower ones have a bass clef, so the
                    // reader sometimes places voices by clef and chord and sometimes in plain
                    // order.
                    if (i > 0) {
                        text_ += "<clefSign clef=\"bass\"/>";
                    }
                    if (s == 0) {
                        text_ += "<timeSign time=\"" + std::to_string(beats_) + "/4\"/>";
                    }
                    int time = start;
                    for (std::size_t e = 0; e < staves[i][k].size(); ++e) {
                        const Element& element = staves[i][k][e];
                        if (element.rest) {
                            text_ += element.wholeBar ? "<rest><duration base=\"1\"/></rest>"
                                                      : "<rest><duration base=\"1/4\"/></rest>";
                            time += element.wholeBar ? BarLength() : kQuarter;
                        } else {
                            text_ += std::string("<chord><duration base=\"1/4\"") +
                                     (element.noTime ? " noDuration=\"true\"" : "") + "/><heads>";
                            for (std::size_t n = 0; n < element.heads.size(); ++n) {
                                const std::string& pitch = element.heads[n];
                                text_ += pitch.empty() ? "<head/>" : "<head pitch=\"" + pitch + "\"/>";
                                // Heads beyond the offered ones are written into the text but
                                // belong to no source, so nothing is noted for them here.
                                if (n >= static_cast<std::size_t>(kMaxVoicesPerStaff)) {
                                    continue;
                                }
                                Source& source = sources_[NotationSourceVoice::KeyOf(
                                    static_cast<int>(i), static_cast<int>(n), static_cast<int>(k))];
                                // The first note of a source decides its bar. The size of the
                                // chord in which it stands is stored with it, since the reader's
                                // report names that too.
                                if (source.firstTime < 0) {
                                    source.firstTime = time;
                                    source.chordNotes = static_cast<int>(element.heads.size());
                                }
                            }
                            text_ += "</heads></chord>";
                            // The first bad head of the chord names the reason, since one chord
                            // gives one problem. All heads are searched, including those that no
                            // voice is offered for.
                            const auto bad = std::find_if(
                                element.heads.begin(), element.heads.end(),
                                [](const std::string& p) { return p == "C12" || p == "H5" || p.empty(); });
                            if (element.noTime) {
                                Note(unheld_, time, "a note that takes no time cannot be held");
                            } else if (bad != element.heads.end()) {
                                Note(unheld_, time,
                                     *bad == "C12" ? "a note above the highest key"
                                                   : "a note without a readable pitch");
                            }
                            // Measured against the fullest chord of the voice in the whole file,
                            // not in its system. With a chord of three somewhere, a single note
                            // elsewhere is two short. A chord that takes no time is left out, as
                            // it fills no place in the voice.
                            if (!element.noTime && static_cast<int>(element.heads.size()) < notes) {
                                Note(uneven_, time, "");
                            }
                            time += element.noTime ? 0 : kQuarter;
                        }
                        // The short first bar has to be closed by hand, since the metre alone
                        // would put the line after a full bar. It is left out when the pick-up is
                        // the last element of the voice.
                        if (s == 0 && pickUp_ > 0 && time == start + pickUp_ && e + 1 < staves[i][k].size()) {
                            text_ += "<barline/>";
                        }
                    }
                    text_ += "</noteObjects></voice>";
                }
                text_ += "</voices></staff>";
            }
            text_ += "</staves></system>";
            // The next system starts after all bars of this one, and after the pick-up in the case
            // of the first: with 3/4, a pick-up and two bars that is 12 + 2 * 36 = 84.
            start += (s == 0 ? pickUp_ : 0) + barsOf_[static_cast<std::size_t>(s)] * BarLength();
        }
        text_ += "</systems></score>";
    }

    const std::string& Text() const { return text_; }
    const std::map<int, Source>& Sources() const { return sources_; }
    /// The voices with notes that are not offered: the notes of chords beyond those a staff offers.
    int NotOffered() const { return notOffered_; }
    const Found& Unheld() const { return unheld_; }
    const Found& Uneven() const { return uneven_; }
    /// The number of the bar in which time t lies, as the score numbers it: the pick-up with the first
    /// full bar.
    int BarAt(int t) const { return t < pickUp_ ? 1 : 1 + (t - pickUp_) / BarLength(); }

private:
    static constexpr int kQuarter = 12;

    int BarLength() const { return beats_ * kQuarter; }
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
    // int is the default because a braced list tells the template nothing when T is otherwise
    // unknown to the caller; the texts name their type so that literals become strings.
    template <typename T = int>
    T Pick(std::initializer_list<T> choices) {
        const auto at = std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random_);
        return *(choices.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // Keeps the first finding in the order of writing, which goes by system, staff and voice
    // before time. A late note of the first staff therefore comes before an early one of the
    // second.
    static void Note(Found& found, int time, const std::string& what) {
        if (found.time < 0) {
            found = {time, what};
        }
    }

    // Held by reference, so successive scores continue one sequence of draws; the generator must
    // outlive the score.
    std::mt19937& random_;
    int beats_ = 4;
    int pickUp_ = 0;
    std::vector<int> barsOf_;
    std::string text_;
    std::map<int, Source> sources_;
    int notOffered_ = 0;
    Found unheld_;
    Found uneven_;
};

TEST_F(NotationReaderTest, WithoutAMappingEveryRefusalNamesWhatTheFileHolds) {
    // Over scores of every layout of voices and chords, read as the batch analysis reads them: a file with
    // more than four voices that hold notes (a note the score cannot hold is a note of the file) names the
    // fifth of them to begin, the voices before the further notes of chords, with its bar and the count;
    // with four or fewer, the first element the score cannot hold and the first chord short of a note
    // are named with their bars.
    std::mt19937 random(20260611);
    // With a fixed seed a failure comes back on every run with the same library. The distributions
    // of the standard library are not fixed by the standard, so another library may make other
    // scores.
    constexpr int kScores = 300;
    int refused = 0;
    int unheld = 0;
    int uneven = 0;
    for (int n = 0; n < kScores; ++n) {
        const RandomVoicesScore score(random);
        SCOPED_TRACE(score.Text());
        doc->OnNewDocument();
        presenter_.shown.clear();
        Read(score.Text());
        std::vector<std::pair<int, RandomVoicesScore::Source>> sounding;
        for (const auto& [key, source] : score.Sources()) {
            if (source.firstTime >= 0) {
                sounding.emplace_back(key, source);
            }
        }
        // Ordered by the time of the first note. Of voices that begin together, those that are the
        // first note of a chord come before the further notes, which have 10 or more in the last
        // two digits of their key, and then the order of offering decides. The element at index 4
        // is thus the voice the reader has to name.
        std::sort(sounding.begin(), sounding.end(), [](const auto& a, const auto& b) {
            return std::tuple(a.second.firstTime, a.first % 100 >= 10, a.second.order) <
                   std::tuple(b.second.firstTime, b.first % 100 >= 10, b.second.order);
        });
        const NotationUnreadVoice& unread = report_.unreadVoice;
        if (sounding.size() > 4) {
            ++refused;
            const auto& [key, fifth] = sounding[4];
            // The count covers all voices that sound, those of the chord notes that are not
            // offered included, and not just the ones left over after four.
            EXPECT_EQ(unread.voices, static_cast<int>(sounding.size()) + score.NotOffered());
            EXPECT_EQ(NotationSourceVoice::KeyOf(unread.staff, unread.note, unread.voice), key);
            EXPECT_EQ(unread.bar, score.BarAt(fifth.firstTime));
            EXPECT_EQ(unread.chordNotes, fifth.chordNotes);
            EXPECT_FALSE(unread.beyondOffered);
            // With a voice left out, only that finding is compared; the problems of single
            // elements are checked for files that fit into four voices.
            continue;
        }
        EXPECT_EQ(unread.bar, 0);
        const auto& first = score.Unheld();
        // A first time of -1 means that nothing was found, which has to match an empty problem
        // with bar 0.
        EXPECT_EQ(report_.unheld, (NotationProblem{first.time < 0 ? 0 : score.BarAt(first.time),
                                                   first.time < 0 ? "" : first.what}));
        unheld += first.time >= 0 ? 1 : 0;
        uneven += score.Uneven().time >= 0 ? 1 : 0;
        EXPECT_EQ(report_.unevenChordBar, score.Uneven().time < 0 ? 0 : score.BarAt(score.Uneven().time));
        EXPECT_FALSE(report_.timeLost);
        EXPECT_FALSE(report_.metreChange);
        // Stops at the first score that fails, so the output holds one score text and not hundreds
        // of failures with the same cause.
        if (HasFailure()) {
            break;
        }
    }
    // Guards against a generator that has drifted into one kind of score, where the checks above
    // would pass without testing anything. Of 300 scores more than 60 must be refused and more
    // than 60 read, with more than 15 for each kind of problem among the latter.
    EXPECT_GT(refused, kScores / 5) << "the space holds refusals";
    EXPECT_GT(kScores - refused, kScores / 5) << "the space holds scores that are read";
    EXPECT_GT(unheld, kScores / 20) << "and among them notes the score cannot hold";
    EXPECT_GT(uneven, kScores / 20) << "and chords short of a note";
    RecordProperty("refused", refused);
    RecordProperty("unheld", unheld);
    RecordProperty("uneven", uneven);
}

/// Notation files on disk.
class NotationImportTest : public NotationReaderTest {
protected:
    fs::path Zip(const char* name, const std::string& entry, const std::string& text) {
        // The text has to be on disk before the archive takes it in. The stream that writes it is
        // a temporary in a block of its own, so it is closed by the time the file is added.
        const fs::path source = root_ / "entry.tmp";
        { std::ofstream(source, std::ios::binary) << text; }
        const fs::path zip = root_ / name;
        ZipWriteHandle archive = OpenZipForWriting(zip);
        // Expectations and not assertions, because a fatal assertion cannot be used in a function
        // that returns a value.
        EXPECT_EQ(AddFileToZip(archive.get(), source, entry), 1);
        EXPECT_TRUE(CloseZipForWriting(std::move(archive)));
        fs::remove(source);
        return zip;
    }
    // The reader unpacks into this folder, so anything left here after an import is a copy that
    // was not deleted.
    bool UserFolderEmpty() const { return fs::is_empty(root_ / "user"); }
};

TEST_F(NotationImportTest, DamagedFilesGiveTheirCodeAndMessage) {
    struct Case {
        const char* what;
        fs::path file;
        int result;
        std::string message;
        std::string problem;
    };
    const fs::path notZip = root_ / "plain.brvx";
    { std::ofstream(notZip) << "PK but not a zip"; }
    // A sound archive with a readable score under another entry name: the name alone decides that
    // it is refused.
    const fs::path other = Zip("other.brvx", "music.xml", Score({{Chord("1/4")}}));
    const fs::path notXml = Zip("notxml.brvx", "score.xml", "<score><systems></score");
    // The message shown to the user is one of two general sentences, while the exact reason goes
    // back to the caller as text. The first four cases share the code for a file not unpacked; the
    // last one is unpacked and fails only as XML.
    const Case cases[] = {
        {"missing", root_ / "none.brvx", kNotationNotUnpacked, "cannot be loaded / unpacked.",
         "it does not exist"},
        {"a folder", root_ / "user", kNotationNotUnpacked, "cannot be loaded / unpacked.",
         "it is not a file"},
        {"not a zip", notZip, kNotationNotUnpacked, "cannot be loaded / unpacked.",
         "it is not a zip archive, or cannot be opened"},
        {"no score.xml", other, kNotationNotUnpacked, "cannot be loaded / unpacked.",
         "it holds no \"score.xml\""},
        {"not XML", notXml, kNotationNotXml, "is not a valid packed xml-File.",
         "its \"score.xml\" is not XML"},
    };
    for (const Case& c : cases) {
        presenter_.shown.clear();
        StaffPairsProvider provider;
        std::string problem;
        EXPECT_EQ(ImportNotationFile(*doc, c.file, &provider, &problem), c.result) << c.what;
        EXPECT_EQ(problem, c.problem) << c.what;
        ASSERT_EQ(presenter_.shown.size(), 1u) << c.what;
        EXPECT_EQ(presenter_.shown[0], "brvx-Datei '" + c.file.string() + "' " + c.message);
        EXPECT_TRUE(doc->IsEmpty()) << c.what;
        // The file must be found readable before anybody is asked to choose voices.
        EXPECT_TRUE(provider.announced.empty()) << c.what;
        EXPECT_TRUE(UserFolderEmpty()) << c.what << ": the temporary copy is gone";
    }
}

TEST_F(NotationImportTest, AnOversizedScoreIsNotEvenUnpacked) {
    // A few hundred kilobytes of archive that would unpack to more than the reader takes: refused by
    // the size the entry declares, before a byte of the copy is written.
    const fs::path file = Zip("big.brvx", "score.xml", std::string(kMaxNotationTextBytes + 1, ' '));
    // The entry is one byte over the limit and holds nothing but blanks, which are no XML. The
    // code for a file not unpacked, and not the one for bad XML, shows that the size was looked at
    // first.
    std::string problem;
    EXPECT_EQ(ImportNotationFile(*doc, file, nullptr, &problem), kNotationNotUnpacked);
    EXPECT_EQ(problem, "its \"score.xml\" is larger than 64 MiB");
    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(presenter_.shown[0], "brvx-Datei '" + file.string() + "' cannot be loaded / unpacked.");
    EXPECT_TRUE(UserFolderEmpty());
}

// A user folder that cannot take the reader's copy (read-only, missing, a file in its place, full) is
// named with the system's reason; the notation file, which is sound, is not called damaged.
TEST_F(NotationImportTest, AUserFolderThatCannotTakeTheCopyIsNamedWithItsReason) {
    const fs::path file = Zip("good.brvx", "score.xml", Score({{Chord("1/2") + Chord("1/2", "D5")}}));
    const fs::path user = root_ / "user";
    // Each case spoils the user folder in its own way and the end of the loop repairs it, so the
    // next one starts from an empty, writable folder.
    const struct {
        const char* what;
        std::function<void()> make;
        std::string problem;
    } cases[] = {
        {"read-only", [&] { fs::permissions(user, fs::perms(0555)); },
         "no temporary file could be made in \"" + user.string() + "\" to unpack it (Permission denied)"},
        {"missing", [&] { fs::remove_all(user); },
         "no temporary file could be made in \"" + user.string() +
             "\" to unpack it (No such file or directory)"},
        {"a file in its place",
         [&] {
             fs::remove_all(user);
             std::ofstream(user) << "in the way";
         },
         "no temporary file could be made in \"" + user.string() + "\" to unpack it (Not a directory)"},
        {"full", [] {},
         "no temporary file could be written in \"" + user.string() + "\" to unpack it (File too large)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        presenter_.shown.clear();
        c.make();
        std::string problem;
        int result = 0;
        {
            const testenv::ScopedPermissionChecks checks;
            // Only the last case gets the limit, which the score text exceeds, so the copy can be
            // created but not written in full. The limit ends with this block, before the checks
            // and the repair below.
            const std::optional<testenv::ScopedFileSizeLimit> full =
                std::string(c.what) == "full" ? std::optional<testenv::ScopedFileSizeLimit>(std::in_place, 16)
                                              : std::nullopt;
            result = ImportNotationFile(*doc, file, nullptr, &problem);
        }
        EXPECT_EQ(result, kNotationNotUnpacked);
        EXPECT_EQ(problem, c.problem);
        // The general message is the same as for a damaged file; only the returned reason shows
        // that the folder is at fault.
        EXPECT_EQ(presenter_.shown, std::vector<std::string>{"brvx-Datei '" + file.string() +
                                                             "' cannot be loaded / unpacked."});
        EXPECT_TRUE(doc->IsEmpty());
        // A folder that is still there only needs its write permission back. Otherwise a file may
        // stand in its place, which has to go first; removing a path that does not exist is no
        // error.
        if (fs::is_directory(user)) {
            fs::permissions(user, fs::perms(0755));
        } else {
            fs::remove(user);
            fs::create_directories(user);
        }
        EXPECT_TRUE(UserFolderEmpty()) << "no copy is left";
    }
}

// The hook is a plain function without data of its own, so it records into this list, which the
// test empties before the import.
std::vector<fs::path> g_temporaries;

void RecordTemporary(const fs::path& temporary) {
    g_temporaries.push_back(temporary);
}

TEST_F(NotationImportTest, AGoodFileIsReadThroughOneTemporaryCopyThatIsDeleted) {
    const fs::path file = Zip("good.brvx", "score.xml", Score({{Chord("1/2") + Chord("1/2", "D5")}}));
    StaffPairsProvider provider;
    g_temporaries.clear();
    // The hook holds for the whole process: the one set before is put back right after the import,
    // so that later tests do not record here.
    const platform::TemporaryCreatedHook before = platform::SetTemporaryCreatedHook(RecordTemporary);
    EXPECT_EQ(ImportNotationFile(*doc, file, &provider), kNotationImported);
    platform::SetTemporaryCreatedHook(before);
    EXPECT_EQ(doc->GetNotePauseCount(0), 2);
    EXPECT_TRUE(presenter_.shown.empty());
    EXPECT_TRUE(UserFolderEmpty());
    // One copy, made beside "score.xml" in the user folder: a temporary file beside a temporary file
    // would have a name no clean-up of a killed reader recognises.
    ASSERT_EQ(g_temporaries.size(), 1u);
    EXPECT_EQ(g_temporaries[0].parent_path(), root_ / "user");
    const std::string name = g_temporaries[0].filename().string();
    // The search from the end is limited to position 0, which makes it a test that the name begins
    // with this text.
    EXPECT_EQ(name.rfind("score.xml.tmp.", 0), 0u) << name;
    // "score.xml" has nine characters, so the first ".tmp." stands at index 9. If the last one is
    // at the same index, the name has just one such part.
    EXPECT_EQ(name.find(".tmp.", 9), name.rfind(".tmp.")) << name;
}

TEST_F(NotationImportTest, TheShippedRequestMelodyIsItsExampleScore) {
    // The example request's notation file is made from an example score; it must read back as that
    // score's melody with the same bars, or it was made by an older writer or from an older score.
    const fs::path data = fs::path(VARNEL_SOURCE_DATA_DIR);
    // The example score goes into a document of its own, so that both can be compared side by side
    // after the import.
    CVarnelDoc example;
    example.OnNewDocument();
    ASSERT_TRUE(
        example.OnOpenDocument((data / "Example" / "Chorale 001 - Aus meines Herzens Grunde.vrn").string()));
    StaffPairsProvider provider;
    ASSERT_EQ(ImportNotationFile(*doc, data / "requests" / "chorale-001.brvx", &provider), kNotationImported);
    // Only voice 0 is compared, the melody the request is made of. An empty text means that no
    // difference was found, and a failure prints the first one.
    EXPECT_EQ(FirstDifference(SoundingOf(*doc, 0), SoundingOf(example, 0)), "");
    EXPECT_EQ(FirstDifference(BarLinesOf(*doc), BarLinesOf(example)), "");
    EXPECT_EQ(doc->GetKey(), example.GetKey());
    EXPECT_EQ(doc->GetScoreTitle(), example.GetScoreTitle());
    int numerator[2];
    int denominator[2];
    // Index 0 is the imported file and index 1 the example score.
    doc->GetTaktart(numerator[0], denominator[0]);
    example.GetTaktart(numerator[1], denominator[1]);
    EXPECT_EQ(numerator[0], numerator[1]);
    EXPECT_EQ(denominator[0], denominator[1]);
}

TEST_F(NotationReaderTest, EveryMessageNamesTheBarAsTheScoreNumbersIt) {
    // A quarter pick-up in 4/4: the score numbers the first full bar 1, as it does the pick-up.
    const std::string pickUp = "<timeSign time=\"4/4\"/>" + Chord("1/4") + "<barline/>";
    const std::string fullBar = Chord("1/4") + Chord("1/4") + Chord("1/4") + Chord("1/4");
    const std::string tooHigh = "a note above the highest key";
    const auto dropped = [](int bar, const std::string& what) {
        const std::string number = std::to_string(bar);
        return "Note object at time " + number + " can not be imported: bar " + number + ": " + what;
    };
    const auto refused = [](int bar, const std::string& what) {
        return "Bar " + std::to_string(bar) + ": " + what +
               ", and no rest can take its time without moving the notes after it: the file is not imported.";
    };
    const std::string bassClef = "<clefSign clef=\"bass\"/>";
    const std::string triad = ChordOf({"G5", "E5", "C5"});
    const std::string bassBar =
        Chord("1/4", "C3") + Chord("1/4", "C3") + Chord("1/4", "C3") + Chord("1/4", "C3");
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> staves;
        std::vector<std::string> messages;
        int unreadBar = 0; ///< the bar where a voice left out begins
    };
    // After the pick-up and one full bar an element is in bar 2, and after two full bars in bar 3.
    // With the repeat sign the lines stand at 24, 48 and 96, yet the note after them is in bar 3,
    // since the two halves make one bar. In the last case the triad and the bass fill four voices,
    // and the G3 follows rests of 12 + 48, which puts the fifth voice in bar 2 without a message.
    const Case cases[] = {
        {"a note in the pick-up",
         {{"<timeSign time=\"4/4\"/>" + Chord("1/4", "C12") + "<barline/>" + fullBar}},
         {dropped(1, tooHigh)}},
        {"a note in the first full bar",
         {{pickUp + Chord("1/4", "C12") + Chord("1/4") + Chord("1/2")}},
         {dropped(1, tooHigh)}},
        {"a note in the second full bar",
         {{pickUp + fullBar + Chord("1/4", "C12") + Chord("1/4") + Chord("1/2")}},
         {dropped(2, tooHigh)}},
        {"a note after a bar split by a repeat sign",
         {{"<timeSign time=\"4/4\"/>" + Chord("1/2") + "<barline type=\"repBegin\"/>" + Chord("1/2") +
           "<barline/>" + fullBar + Chord("1/4", "C12") + Chord("1/4")}},
         {dropped(3, tooHigh)}},
        {"a dotted sixteenth whose time no rest takes",
         {{pickUp + fullBar + Chord("1/4") + Chord("1/16", "D5", "", " dots=\"1\"") + Chord("1/4")}},
         {dropped(2, "a dotted sixteenth cannot be held"), refused(2, "a dotted sixteenth cannot be held")}},
        {"an unfinished triplet group",
         {{pickUp + fullBar + Chord("1/4") + TripletChord("1/8", "D5") + TripletChord("1/8", "E5") +
           Chord("1/4")}},
         {dropped(2, "an unfinished triplet group cannot be held"),
          refused(2, "an unfinished triplet group cannot be held")}},
        {"a change of metre",
         {{pickUp + fullBar + fullBar + "<timeSign time=\"3/4\"/>" + Chord("1/2", "C5", "", " dots=\"1\"")}},
         {"The score changes metre in bar 3 (4/4 to 3/4); a score has one metre."}},
        {"a chord short of a note",
         {{"<timeSign time=\"4/4\"/>" + triad + "<barline/>" + triad + ChordOf({"A5", "F5"}) + triad + triad},
          {bassClef + "<timeSign time=\"4/4\"/>" + Chord("1/4", "C3") + "<barline/>" + bassBar}},
         {"In bar 1 a chord holds fewer notes than the voices read from it, so its notes cannot be told "
          "apart: "
          "the voices of its missing notes rest there."}},
        {"a fifth voice that begins in the second full bar",
         {{"<timeSign time=\"4/4\"/>" + triad + "<barline/>" + triad + triad + triad + triad + triad},
          {bassClef + "<timeSign time=\"4/4\"/>" + Chord("1/4", "C3") + "<barline/>" + bassBar +
               Chord("1/4", "C3"),
           "<timeSign time=\"4/4\"/>" + RestXml("1/4") + "<barline/>" + RestXml("1/1") + Chord("1/4", "G3")}},
         {},
         2},
    };
    for (const Case& c : cases) {
        doc->OnNewDocument();
        presenter_.shown.clear();
        Read(Score(c.staves));
        EXPECT_EQ(presenter_.shown, c.messages) << c.what;
        // Bar 0 for the cases whose voices all find a place, so a voice that is wrongly left out
        // shows up here even when the messages agree.
        EXPECT_EQ(report_.unreadVoice.bar, c.unreadBar) << c.what;
    }
}

TEST_F(NotationReaderTest, EveryBarNamedCostsTheSameHoweverManyBarsComeBefore) {
    // Work, not time: the bar lines passed over to number the bars the reading names. A file of eight
    // times the bars, each with something the score cannot hold, takes at most nine times the work;
    // numbering every one of them would take sixty-four times.
    struct Case {
        const char* what;
        std::string bar; ///< repeated, after a time signature of 4/4
    };
    // Each text names something in every repetition, through a different path: unreadable and
    // unusable metres, changes of metre, single notes, lost time, triplet groups and chords. The
    // two metres that take turns make each signature a real change.
    const Case cases[] = {
        {"a time signature that cannot be read", Chord("1/1") + "<timeSign time=\"x\"/>"},
        {"a metre without bars", Chord("1/1") + "<timeSign time=\"0/4\"/>"},
        {"metres the score cannot hold, in turn",
         Chord("1/1") + "<timeSign time=\"21/4\"/>" + Chord("1/1") + "<timeSign time=\"22/4\"/>"},
        {"a note above the highest key", Chord("1/2") + Chord("1/2", "C12")},
        {"a thirty-second", Chord("1/2") + Chord("1/32") + Chord("1/2")},
        {"an unfinished triplet group",
         Chord("1/2") + TripletChord("1/8", "D5") + TripletChord("1/8", "E5") + Chord("1/4") + Chord("1/8")},
        {"a chord short of a note", ChordOf({"C5"}) + ChordOf({"E5", "C5"}) + Chord("1/2")},
    };
    // Builds a file with the given number of repetitions and returns the reader's own count of bar
    // lines passed over, which does not depend on the speed of the machine.
    const auto numbered = [](const std::string& bar, int bars) {
        std::string objects = "<timeSign time=\"4/4\"/>";
        for (int i = 0; i < bars; ++i) {
            objects += bar;
        }
        const std::unique_ptr<XMLNode> root = XMLConverter::Parse(Score({{objects}}));
        CVarnelDoc read;
        read.OnNewDocument();
        read.SetBusy(true);
        const NotationSoundTable sounds;
        // The second note of a chord, key 10, is read into the alto. Without that pair a single
        // note would not be short of anything and the last case would have nothing to name.
        const std::map<int, int> mapping = {{0, 0}, {10, 1}};
        NotationSystemsReader reader(read, sounds, mapping);
        reader.Read(*root->FindChild("systems"));
        return reader.BarLinesNumbered();
    };
    constexpr int kBars = 100;
    for (const Case& c : cases) {
        const long long small = numbered(c.bar, kBars);
        const long long large = numbered(c.bar, 8 * kBars);
        // The lower limit of 1 keeps the bound at 9 when the small file needs no such step at all;
        // a bound of 0 would reject even a single one in the large file.
        EXPECT_LE(large, 9 * std::max(small, 1LL)) << c.what << ": " << small << " bar lines passed over for "
                                                   << kBars << " bars, " << large << " for " << 8 * kBars;
    }
}

} // namespace
