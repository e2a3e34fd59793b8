// Tests of the notation-file writer: notes and rests as elements, cuts at bar lines and system ends,
// texts, voltas, bar lines, the untouched document and the written file.
#include "exchange/notation/NotationElements.h"
#include "exchange/notation/NotationObjects.h"
#include "harmony/chordnames/ChordNameTables.h"
#include "model/score/CTaktstrich.h"
#include "model/values/KeyTables.h"
#include "tests/document/TestLayouter.h"
#include "tests/exchange/NotationFixture.h"
#include "tests/support/FunctionSymbols.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <tuple>

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Builds small scores in the document held by the base fixture and compares what the writer makes
// of them with short text descriptions. Elements skips the score and asks for the pieces of a
// single note; Voice describes one voice of one system taken from a finished tree. Lengths and
// times count 48 units to a whole note, so 12 is a quarter, and a description such as "1/4 D5
// ~begin" gives the value, the pitch and the tie.
class NotationWriterTest : public NotationTest {
protected:
    /// The elements of one note of voice 0 written alone at time 0 in a 4/4 bar.
    Strings Elements(const CNotePause& note, int tieType = 0) {
        // The descriptions are strings of their own, so they outlast the elements, which are
        // destroyed when the loop ends.
        Strings out;
        for (const auto& element : MakeNotationElements(note, *doc, true, tieType, 0, 48)) {
            out.push_back(Describe(*element));
        }
        return out;
    }
    // Here v runs from 0 to 3 over both staves, soprano to bass, while WrittenSpansOf in later
    // tests takes a staff and a voice within that staff.
    Strings Voice(const XMLNode& tree, int system, int v) {
        return DescribeVoice(NoteObjectsOf(tree, system, v));
    }
};

CNotePause MiddleC(int length, int triplet = CNotePause::kNoTriplet) {
    CNotePause note(0, 0, 8, length, false, 0);
    note.triplet = triplet;
    return note;
}

// Checks how one stored length is split into values that notation can show. The largest pieces
// come first: 45 becomes 24 + 12 + 9, a half, a quarter and a dotted eighth. A triplet length is
// two thirds of the written one, so 20 is a triplet half of 16 and a triplet eighth of 4.
TEST_F(NotationWriterTest, LengthsBecomeWritableValuesTiedTogether) {
    struct Case {
        int length;
        int triplet;
        // Ties the whole note already has to its neighbours: 0 none, 1 onward to the next note, 3
        // on both sides. They change the outer ends of the chain, so 60 with type 1 leaves its
        // last piece at "~endbegin" instead of "~end".
        int tieType;
        Strings expected;
    };
    const Case cases[] = {
        {12, 0, 0, {"1/4 C5"}},
        {18, 0, 0, {"1/4. C5"}},
        {72, 0, 0, {"1/1. C5"}},
        {30, 0, 0, {"1/2 C5 ~begin", "1/8 C5 ~end"}},         // half tied to eighth
        {30, 0, 3, {"1/2 C5 ~endbegin", "1/8 C5 ~endbegin"}}, // inside a chain of ties
        {45, 0, 0, {"1/2 C5 ~begin", "1/4 C5 ~endbegin", "1/8. C5 ~end"}},
        {60, 0, 1, {"1/1 C5 ~begin", "1/4 C5 ~endbegin"}},
        {4, CNotePause::kTripletFirst, 0, {"1/8 3 C5"}}, // an eighth triplet stored as 4
        {20, CNotePause::kTripletLast, 0, {"1/2 3 C5 ~begin", "1/8 3 C5 ~end"}},
        {7, 0, 0, {"1/8 C5"}}, // the last unit cannot be written
        {2, 0, 0, {}},
        {1, 0, 0, {}},
    };
    // What cannot be written is dropped without a message at this level: 7 gives an eighth of 6
    // and loses 1, and 2 gives an empty list. Refusing such a score is left to the tree builder,
    // as the test of refused scores shows.
    for (const Case& c : cases) {
        EXPECT_EQ(Elements(MiddleC(c.length, c.triplet), c.tieType), c.expected) << "length " << c.length;
    }
    CNotePause rest(CNotePause::kRest, 0, 0, 30, false, 0);
    EXPECT_EQ(Elements(rest), (Strings{"rest 1/2", "rest 1/8"})) << "rests are never tied";
}

// A triplet note cut in two must not open or close its group twice. Both notes last 20 and are
// written as 30, hence as a half and an eighth, and the bracket state left after both pieces tells
// where the mark went.
TEST_F(NotationWriterTest, SplitTripletKeepsItsMarksAtTheEnds) {
    CNotePause first = MiddleC(20, CNotePause::kTripletFirst);
    CNotePause last = MiddleC(20, CNotePause::kTripletLast);
    std::vector<int> marks;
    for (const CNotePause* note : {&first, &last}) {
        // These pointers borrow from elements, which must stay alive until the bracket call is
        // done; both are made anew for each note.
        std::vector<XMLNode*> raw;
        auto elements = MakeNotationElements(*note, *doc, true, 0, 0, 48);
        EXPECT_EQ(elements.size(), 2u);
        for (auto& element : elements) {
            raw.push_back(element.get());
        }
        // The bracket state shows which element carries which mark.
        TupletBracketState state;
        // After the first note the count is 2, since the group opened on the first piece and the
        // second was counted too. With the closing mark on the first piece of the last note, the
        // second piece would not leave the state closed at 0.
        AddTupletBracket(*note, raw, true, state);
        marks.push_back(state.count);
    }
    EXPECT_EQ(SplitWrittenLength(30), (std::vector<int>{24, 6}));
    EXPECT_EQ(marks, (std::vector<int>{2, 0})) << "a group's start counts on, its end closes the bracket";
}

// A staff line is one step of the scale, and seven lines make an octave. In treble, 8 is C5 and 18
// is ten steps up, F6; in bass, 20 is C5 and 10 is ten steps down, G3. Line -1 in treble gives A3,
// so the division into octaves must round downward for negative lines too.
TEST_F(NotationWriterTest, PitchLettersCountMiddleCAsOctaveFive) {
    struct Case {
        int line;
        bool treble;
        const char* expected;
    };
    const Case cases[] = {{8, true, "C5"},   {10, true, "E5"},  {18, true, "F6"}, {14, true, "B5"},
                          {20, false, "C5"}, {10, false, "G3"}, {0, false, "D2"}, {-1, true, "A3"}};
    for (const Case& c : cases) {
        EXPECT_EQ(MakeNotationPitch(c.line, c.treble), c.expected)
            << c.line << (c.treble ? " treble" : " bass");
    }
}

// The alteration is the sounding one, key included, and the exclamation mark in the description
// stands for a sign that is printed. F5 in a key with one sharp therefore gives "alter 1" without
// the mark, while the natural sign against that key gives "alter 0!".
TEST_F(NotationWriterTest, AlterationFollowsTheSoundingPitch) {
    struct Case {
        int key;
        int line;
        // The stored sign: 0 for none, 1 and 2 for sharps, -1 for a flat, and 3 for a natural,
        // which is a code and not an amount of alteration.
        int accidental;
        const char* expected;
    };
    const Case cases[] = {
        {0, 11, 1, "1/4 F5 alter 1!"},   // a written sharp is shown always
        {1, 11, 0, "1/4 F5 alter 1"},    // the key's sharp
        {1, 11, 3, "1/4 F5 alter 0!"},   // a natural sign against the key
        {0, 13, -1, "1/4 A5 alter -1!"}, // a written flat
        {-2, 9, 0, "1/4 D5"},            // a plain note in B flat
        {0, 9, 2, "1/4 D5 alter 2!"},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty document, so the key and the note of the case before
        // cannot reach this one.
        doc->OnNewDocument();
        doc->SetKey(Tonart(c.key, false));
        Note(0, 0, c.line, 12, c.accidental);
        doc->RefreshAccidentalsAndTies();
        EXPECT_EQ(Voice(*Tree(), 0, 0).front(), c.expected) << "key " << c.key << " line " << c.line;
    }
}

// A rest gets the church form when it fills a bar that a bar line closes. Bar 3 runs from 96 to
// 144 with its last bar line at 96, so the same length of 48 is written there as an ordinary whole
// rest.
TEST_F(NotationWriterTest, WholeBarRestsAreChurchStyle) {
    Rest(0, 48); // bar 1: a whole-bar rest
    Rest(0, 24); // bar 2: two half rests
    Rest(0, 24);
    Rest(0, 48); // bar 3: no bar line after it
    Bars(48, 96);
    const auto tree = Tree();
    EXPECT_EQ(Voice(*tree, 0, 0), (Strings{"rest 1 church", "rest 1/2", "rest 1/2", "| end"}));
    EXPECT_EQ(Voice(*tree, 1, 0), (Strings{"rest 1/1"}));
}

// The D lasts from 36 to 60 and crosses the bar line at 48, which cuts it into 12 + 12. A bar line
// in its regular place leaves no element of its own, so the cut shows up only in the two tied
// pieces.
TEST_F(NotationWriterTest, AHalfFromBeatFourIsTwoTiedQuarters) {
    Note(0, 0, 8, 36);
    Note(0, 2, 9, 24);
    Note(0, 4, 10, 36);
    Bars(48, 96);
    EXPECT_EQ(Voice(*Tree(), 0, 0), (Strings{"1/2. C5", "1/4 D5 ~begin", "1/4 D5 ~end", "1/2. E5", "| end"}))
        << "the regular bar line at 48 is left out";
}

TEST_F(NotationWriterTest, NoteOverSystemEndIsCarriedToTheNextSystem) {
    // With one bar to a system, the bar line at 48 is also the end of system 0, and the two tied
    // halves of the cut land in different systems.
    layouter.barsPerSystem = 1;
    Note(0, 0, 8, 36);
    Note(0, 2, 9, 24); // from beat 4 over the bar line that ends system 0
    Note(0, 4, 10, 36);
    for (int k = 0; k < 8; ++k) {
        Note(1, 0, 8, 12);
    }
    Bars(48, 96);
    const auto tree = Tree();
    EXPECT_EQ(Voice(*tree, 0, 0), (Strings{"1/2. C5", "1/4 D5 ~begin"}));
    EXPECT_EQ(Voice(*tree, 1, 0), (Strings{"1/4 D5 ~end", "1/2. E5", "| end"}));
    // The alto has eight quarters and no note over the bar line, so exactly its first four stay in
    // system 0 and no bar line element is added to them.
    EXPECT_EQ(Voice(*tree, 0, 1).size(), 4u);
}

// Each case is worked out from the bar length. In 3/8 a bar is 18, so the whole note from 18 to 66
// is cut at 36 and 54 into 18 + 18 + 12. In 4/4 the note from 18 to 66 is cut at 48 into 30 + 18,
// and the 30 is split again into a half and an eighth, which makes three pieces for one bar line.
TEST_F(NotationWriterTest, ANoteIsCutAtEveryBarLineWithItsFermataOnTheLastPiece) {
    // One system: only bar lines cut. Soprano elements (staff line, length, fermata).
    struct Case {
        const char* what;
        int numerator;
        int denominator;
        std::vector<std::tuple<int, int, bool>> soprano;
        Strings written;
        std::vector<int> fermataEnds; ///< where the written fermatas end
    };
    const Case cases[] = {
        {"3/8: a whole from the start of bar 2",
         3,
         8,
         {{8, 18, false}, {9, 48, false}, {10, 6, false}},
         {"1/4. C5", "1/4. D5 ~begin", "1/4. D5 ~endbegin", "1/4 D5 ~end", "1/8 E5", "| end"},
         {}},
        {"3/4: a half with a fermata from beat 3",
         3,
         4,
         {{8, 24, false}, {9, 24, true}, {10, 24, false}},
         {"1/2 C5", "1/4 D5 ~begin", "1/4 D5 ~end", "1/2 E5", "| end"},
         {48}},
        {"4/4: a whole with a fermata after a dotted quarter, its first part a half and an eighth",
         4,
         4,
         {{8, 18, false}, {9, 48, true}, {10, 30, false}},
         {"1/4. C5", "1/2 D5 ~begin", "1/8 D5 ~endbegin", "1/4. D5 ~end", "1/2 E5 ~begin", "1/8 E5 ~end",
          "| end"},
         {66}},
        {"2/4: a dotted whole with a fermata over three bar lines",
         2,
         4,
         {{8, 12, false}, {9, 72, true}, {10, 12, false}},
         {"1/4 C5", "1/4 D5 ~begin", "1/2 D5 ~endbegin", "1/2 D5 ~endbegin", "1/4 D5 ~end", "1/4 E5",
          "| end"},
         {84}},
    };
    // Eight bars to a system keep every case inside system 0, so that no system end adds a cut and
    // the whole voice can be read from one place.
    layouter.barsPerSystem = 8;
    for (const Case& c : cases) {
        doc->OnNewDocument();
        doc->SetTimeSignature(c.numerator, c.denominator);
        int end = 0;
        for (const auto& [line, length, fermata] : c.soprano) {
            Note(0, 0, line, length);
            // The note just added is the last one of the voice. The mark goes to the stored note,
            // before any cutting; where it ends up among the pieces is the writer's work.
            doc->GetNotePause(0, doc->GetNotePauseCount(0) - 1).fermata = fermata ? 1 : 0;
            end += length;
        }
        Bars(doc->GetBarLength48(), end);
        const auto tree = Tree();
        EXPECT_EQ(Voice(*tree, 0, 0), c.written) << c.what;
        // A fermata is compared by the time at which its piece ends. The dotted whole in 2/4 runs
        // from 12 to 84, so 84 proves that the mark is on the last of four pieces; on the first it
        // would give 24.
        EXPECT_EQ(WrittenFermataEnds(WrittenSpansOf(*tree, 0, 0, doc->GetBarLength48())), c.fermataEnds)
            << c.what;
    }
}

// Covers all four voices, with rests that stay whole and rests that are split. In 3/4 the tenor's
// rest from 24 to 48 is cut at 36, and the bass rest of 30 is split into 24 + 6 although it
// crosses no bar line; in both the fermata must sit on the second piece.
TEST_F(NotationWriterTest, ARestKeepsItsFermataWhereItEnds) {
    // A phrase that ends on a rest: the rest's fermata is written as a note's is, on its last piece
    // when it is cut, and read back where it ends. Elements (staff line, -1 a rest; length; fermata).
    struct Case {
        const char* what;
        int numerator;
        int denominator;
        int voice;
        std::vector<std::tuple<int, int, bool>> elements;
        std::vector<int> fermataEnds;
    };
    const Case cases[] = {
        {"4/4: a quarter rest at the bar's end, soprano",
         4,
         4,
         0,
         {{8, 12, false}, {9, 12, false}, {10, 12, false}, {-1, 12, true}, {8, 48, false}},
         {48}},
        {"3/4: a rest that fills its bar, alto",
         3,
         4,
         1,
         {{8, 36, false}, {-1, 36, true}, {9, 36, false}},
         {72}},
        {"3/4: a half rest from beat 3, cut at the bar line, tenor",
         3,
         4,
         2,
         {{16, 24, false}, {-1, 24, true}, {17, 24, false}},
         {48}},
        {"4/4: a rest of a half and an eighth, bass", 4, 4, 3, {{-1, 30, true}, {16, 18, false}}, {30}},
        {"2/4: the last bar's rest, soprano", 2, 4, 0, {{8, 24, false}, {-1, 24, true}}, {48}},
    };
    for (const Case& c : cases) {
        doc->OnNewDocument();
        doc->SetTimeSignature(c.numerator, c.denominator);
        int end = 0;
        for (const auto& [line, length, fermata] : c.elements) {
            // In this table -1 stands for a rest, although it is also a valid treble line below
            // the staff; a case here cannot use that pitch.
            if (line < 0) {
                Rest(c.voice, length);
            } else {
                Note(c.voice, 0, line, length);
            }
            doc->GetNotePause(c.voice, doc->GetNotePauseCount(c.voice) - 1).fermata = fermata ? 1 : 0;
            end += length;
        }
        Bars(doc->GetBarLength48(), end);
        const auto tree = Tree();
        const int barLength = doc->GetBarLength48();
        // The voice number is split into staff and voice within the staff: the tenor, 2, is staff
        // 1, voice 0.
        EXPECT_EQ(WrittenFermataEnds(WrittenSpansOf(*tree, c.voice / 2, c.voice % 2, barLength)),
                  c.fermataEnds)
            << c.what;
        // The tree is also turned back into a document, and the fermata must end at the same time
        // there. This catches a mark that is written in a place the reader takes for another note.
        EXPECT_EQ(FermataEnds(*ReadBack(*tree), c.voice), c.fermataEnds) << c.what << ", read back";
    }
}

// In the first case the triplet members stand at 0, 6 and 12, and the bar line at 9 cuts the
// middle one into 3 + 3, two plain sixteenths. In the second they stand at 0, 2 and 4, and the bar
// line at 3 leaves 1 + 1, for which no value exists.
TEST_F(NotationWriterTest, APickUpsBarLineStandsBetweenTwoPiecesOrTheScoreIsRefused) {
    // 3/8 after a pick-up: the pick-up's bar line is written, and a reader puts it where it reads it. A
    // triplet member across it where no triplet value holds the parts is cut there into plain values
    // when both parts have one (the triplet members on either side still make complete groups); a
    // unit before it no value has, and the score is refused.
    struct Case {
        const char* what;
        int pickup;
        std::vector<std::pair<int, int>> soprano; ///< (length, triplet mark)
        // The exact message for a refused score; empty when the score must be written.
        std::string problem;
    };
    const Case cases[] = {
        {"triplet dotted eighths, one a sixteenth over the bar line",
         9,
         {{6, 1}, {6, 2}, {6, 3}, {18, 0}, {9, 0}},
         ""},
        {"triplet sixteenths, one a unit over the bar line",
         3,
         {{2, 1}, {2, 2}, {2, 3}, {12, 0}, {3, 0}, {18, 0}},
         "bar 1, soprano: a note crosses a bar line where no written value can cut it"},
    };
    for (const Case& c : cases) {
        doc->OnNewDocument();
        doc->SetTimeSignature(3, 8);
        for (const auto& [length, triplet] : c.soprano) {
            Note(0, 0, 8, length);
        }
        for (std::size_t i = 0; i < c.soprano.size(); ++i) {
            doc->GetNotePause(0, static_cast<int>(i)).triplet = c.soprano[i].second;
        }
        doc->SetBusy(true);
        // The lines start at the pick-up and then follow every 18 units: 9, 27, 45 or 3, 21, 39.
        // The last one falls on the end of the notes and is the final bar line.
        for (int t = c.pickup; t <= c.pickup + 36; t += 18) {
            doc->InsertTaktstrich(static_cast<unsigned>(t),
                                  t == c.pickup + 36 ? CTaktstrich::kFinal : CTaktstrich::kPlain, false);
        }
        doc->SetBusy(false);
        doc->RefreshAccidentalsAndTies();
        std::string problem;
        const auto tree = BuildNotationTree(*doc, false, false, &problem);
        EXPECT_EQ(problem, c.problem) << c.what;
        // A refused score has no tree to examine, and its message has been compared above.
        if (tree == nullptr) {
            continue;
        }
        int left = 0;
        // No written piece may reach over a bar line. The check needs the document's own bar
        // lines, because the pick-up shifts them off the grid of 18.
        EXPECT_EQ(FirstSpanAcrossABarLine(*doc, WrittenSpansOf(*tree, 0, 0, 18), left), "") << c.what;
        const auto read = ReadBack(*tree);
        // Read back, the member that was cut is two tied plain notes where the document has one
        // triplet note. The comparison is therefore made on held notes and not element by element.
        EXPECT_EQ(FirstDifference(HeldNotesOf(*read, 0), HeldNotesOf(*doc, 0)), "") << c.what;
        EXPECT_EQ(FirstDifference(BarLinesOf(*read), BarLinesOf(*doc)), "") << c.what;
    }
}

// The long note starts after seven quarters at 84 and lasts 72, to 156. The bar line at 96 and the
// system end at 144 cut it into 12 + 48 + 12: two pieces in the first system and one in the
// second.
TEST_F(NotationWriterTest, NoteOverABarLineAndTheSystemEndGivesThreePieces) {
    // The test layouter breaks its first line after the fourth bar's second quarter (time 168); the
    // file's first system ends at the bar line before, 144.
    TestLayouter quarters;
    // The layouter is declared before the object that puts it to use, so it is destroyed after it
    // and is there for as long as it is in use.
    ScopedScoreLayouter use(&quarters);
    for (int k = 0; k < 16; ++k) {
        Note(1, 0, 8, 12);
    }
    for (int k = 0; k < 7; ++k) {
        Note(0, 0, 8, 12);
    }
    Note(0, 2, 9, 72); // 84..156: over the bar line at 96 and the system end at 144
    for (int k = 0; k < 3; ++k) {
        Note(0, 4, 10, 12);
    }
    // Index 7 is the long note, after the seven quarters 0 to 6.
    doc->GetNotePause(0, 7).fermata = 1;
    Bars(48, 192);
    const auto tree = Tree();
    Strings first = Voice(*tree, 0, 0);
    // Seven quarters and two pieces of the long note. The size is asserted because the next line
    // steps back two elements from the end.
    ASSERT_EQ(first.size(), 9u);
    EXPECT_EQ(Strings(first.end() - 2, first.end()), (Strings{"1/4 D5 ~begin", "1/1 D5 ~endbegin"}));
    EXPECT_EQ(Voice(*tree, 1, 0), (Strings{"1/4 D5 ~end", "1/4 E5", "1/4 E5", "1/4 E5", "| end"}));
    // Four quarters and the final bar line. The layout would have left two of these quarters on
    // its first line.
    EXPECT_EQ(Voice(*tree, 1, 1).size(), 5u) << "the alto's fourth bar goes whole to the second system";
    // Only the last piece keeps the fermata, where the note ends.
    EXPECT_EQ(WrittenFermataEnds(WrittenSpansOf(*tree, 0, 0, 48)), (std::vector<int>{156}));
    std::vector<const XMLNode*> texts;
    CollectTexts(*NoteObjectsOf(*tree, 0, 0), texts);
    CollectTexts(*NoteObjectsOf(*tree, 1, 0), texts);
    int fermatas = 0;
    for (const XMLNode* text : texts) {
        // The fermata is a text object whose content is the letter "u". Counting over both systems
        // shows that the cut did not copy it to the other pieces.
        fermatas += text->FindChild("content")->GetText() == "u" ? 1 : 0;
    }
    EXPECT_EQ(fermatas, 1);
}

// With bar lines every 96, the systems end at 36, 72, 96, 144, 180 and 192. Lines of three
// quarters would break at 108, but the bar line at 96 lies inside that line and ends the system
// earlier, so the next system runs from 96 to 144 and holds four quarters.
TEST_F(NotationWriterTest, SystemsStartOnBarLinesWhereverTheLayoutBreaks) {
    // Columns of 140 put three quarters on a line. A bar of the metre that is wider than a line stays
    // whole and ends its system; a bar longer than the metre, which a reader divides after every bar
    // length anyway, is cut where the layout breaks it (and the bar line after a cut is written, since
    // a reader starts a bar at the system's start).
    TestLayouter wide;
    wide.columnWidth = 140;
    ScopedScoreLayouter use(&wide);
    const Strings four = {"1/4 C5", "1/4 C5", "1/4 C5", "1/4 C5"};
    const Strings three = {"1/4 C5", "1/4 C5", "1/4 C5"};
    struct Case {
        const char* what;
        int bar;
        std::vector<Strings> systems;
    };
    const Case cases[] = {
        {"bars of the metre", 48, {four, four, four, {"1/4 C5", "1/4 C5", "1/4 C5", "1/4 C5", "| end"}}},
        {"bar lines every two bars",
         96,
         {three, three, {"1/4 C5", "1/4 C5", "|"}, four, three, {"1/4 C5", "| end"}}},
    };
    for (const Case& c : cases) {
        doc->OnNewDocument();
        for (int k = 0; k < 16; ++k) {
            Note(0, 0, 8, 12);
        }
        Bars(c.bar, 192);
        const auto tree = Tree();
        // Checked with an assertion because the loop below asks for each expected system by
        // number.
        ASSERT_EQ(tree->FindChild("systems")->FindChildren("system").size(), c.systems.size()) << c.what;
        for (std::size_t n = 0; n < c.systems.size(); ++n) {
            EXPECT_EQ(Voice(*tree, static_cast<int>(n), 0), c.systems[n]) << c.what << ", system " << n;
        }
    }
}

// A plain bar line exactly one bar after the one before is left to the reader: 96 follows 48 by
// 48. At 72 the distance is 24, so it is written. The final, double and repeat lines are written
// even on the grid, since their kind would be lost otherwise.
TEST_F(NotationWriterTest, BarLinesOnlyWhereTheyAreNotRegular) {
    struct Case {
        int type;
        unsigned time;
        int lastBarTime;
        const char* expected; // "" when nothing is written
    };
    const Case cases[] = {
        {CTaktstrich::kPlain, 96, 48, ""},  // one bar after the last
        {CTaktstrich::kPlain, 72, 48, "|"}, // off the bar grid
        {CTaktstrich::kFinal, 96, 48, "| end"},
        {CTaktstrich::kDouble, 96, 48, "| double"},
        {CTaktstrich::kRepeatBegin, 96, 48, "| repBegin"},
        {CTaktstrich::kRepeatEnd, 96, 48, "| repEnd"},
        {CTaktstrich::kRepeatEndBegin, 96, 48, "| repEndBegin"},
        {61440, 96, 48, ""}, // the program's own marks are plain
        {61441, 60, 48, "|"},
    };
    for (const Case& c : cases) {
        XMLNode parent("noteObjects");
        // Passed to the writer as the time of the previous bar line and changed by it, so it has
        // to be a variable and is set again for each case.
        int last = c.lastBarTime;
        AddNotationBarline(CTaktstrich(c.time, c.type), parent, 48, last);
        EXPECT_EQ(parent.GetChildCount() == 0 ? "" : Describe(*parent.GetChild(0)->AsElement()), c.expected)
            << "type " << c.type;
        // The time moves on even when nothing was written. If it stayed at 48 after a line that
        // was left out, the next regular one at 144 would seem two bars away.
        EXPECT_EQ(last, static_cast<int>(c.time));
    }
}

// The same group is put in both voices of the upper staff, falling in the soprano and rising in
// the alto, so that the line that decides the height is the first note's in each: 14 as the
// highest, 9 as the lowest.
TEST_F(NotationWriterTest, TripletGroupsGetABracketOverTheirFirstElement) {
    for (int v : {0, 1}) {
        for (int k = 0; k < 3; ++k) {
            Note(v, 0, v == 0 ? 14 - k : 9 + k, 4);
        }
        doc->GetNotePause(v, 0).triplet = CNotePause::kTripletFirst;
        doc->GetNotePause(v, 1).triplet = CNotePause::kTripletInner;
        doc->GetNotePause(v, 2).triplet = CNotePause::kTripletLast;
        Note(v, 0, 8, 36);
    }
    Bars(48, 48);
    const auto tree = Tree();
    EXPECT_EQ(Voice(*tree, 0, 0), (Strings{"1/8 3 B5", "1/8 3 A5", "1/8 3 G5", "1/2. C5", "| end"}));
    struct Expected {
        int v;
        const char* x1;
        const char* y;
        const char* orientation;
    };
    // Stems up: above the highest line 14 (-14 / 2 + 1); stems down: below the lowest line 9 (-9 / 2 + 12).
    for (const Expected& e : {Expected{0, "1", "-6", "up"}, Expected{1, "-1", "8", "down"}}) {
        const XMLNode* first = NoteObjectsOf(*tree, 0, e.v)->FindChild("chord");
        const XMLNode* object = nullptr;
        // A chord can carry several drawing objects, so the one that holds a bracket is looked for
        // instead of taking the first.
        for (const XMLNode* candidate : first->FindChild("drawObjects")->FindChildren("drawObj")) {
            object = candidate->FindChild("bracket") != nullptr ? candidate : object;
        }
        ASSERT_NE(object, nullptr) << "voice " << e.v;
        const XMLNode* bracket = object->FindChild("bracket");
        EXPECT_EQ(AttributeOr(bracket, "x1"), e.x1);
        EXPECT_EQ(AttributeOr(bracket, "x2"), "1");
        EXPECT_EQ(AttributeOr(bracket, "y1"), e.y);
        EXPECT_EQ(AttributeOr(bracket, "y2"), e.y);
        EXPECT_EQ(AttributeOr(bracket, "orientation"), e.orientation);
        EXPECT_EQ(AttributeOr(bracket, "number"), "3");
        // The range counts the elements after the one that carries the bracket: two more for a
        // group of three.
        EXPECT_EQ(AttributeOr(object->FindChild("basic"), "noteRange"), "2");
    }
}

// The expected order is that of the notes: title and opening label at the first, fermata and
// second label at the second. The third note begins system 1 and carries the volta, which is a
// drawing object without text and so does not add to the four texts found.
TEST_F(NotationWriterTest, TitleLabelsFermataAndVoltaAreTextObjects) {
    doc->SetScoreTitle("<Bach & Sons>");
    Note(0, 0, 8, 48);
    Note(0, 2, 9, 48);
    Note(0, 4, 10, 48);
    doc->GetNotePause(0, 1).fermata = 1;
    doc->GetNotePause(0, 2).volta = 2;
    Bars(48, 144);
    // Index -1 labels the opening, before any bar line; index 0 belongs to the first bar line, at
    // 48, and so its text stands at the second bar.
    doc->SetTaktLabel(-1, "Exposition");
    doc->SetTaktLabel(0, "Episode");
    const auto tree = Tree();
    // The texts are taken from a tree that was written and parsed again, so the title's angle
    // brackets and ampersand must survive the trip unchanged.
    const auto read = Reparse(*tree);
    std::vector<const XMLNode*> texts;
    CollectTexts(*read, texts);
    struct Text {
        std::string content;
        std::string x;
        std::string y;
        std::string face;
        std::string height;
    };
    std::vector<Text> found;
    for (const XMLNode* text : texts) {
        const XMLNode* font = text->FindChild("font");
        found.push_back({text->FindChild("content")->GetText(), AttributeOr(text, "x"),
                         AttributeOr(text, "y"), AttributeOr(font, "face"), AttributeOr(font, "height")});
    }
    // The loop and the font checks below index the four texts directly, so a different count must
    // end the test here.
    ASSERT_EQ(found.size(), 4u);
    const Text expected[] = {{"<Bach & Sons>", "   -0.50", "   -5.60", "Times New Roman", "   12.00"},
                             {"Exposition", "    0.00", "   -4.00", "Times New Roman", "    5.40"},
                             {"u", "   -0.50", "   -2.50", "brevant3", "   18.00"},
                             {"Episode", "    0.00", "   -5.00", "Times New Roman", "    5.40"}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(found[i].content, expected[i].content);
        EXPECT_EQ(found[i].x, expected[i].x) << expected[i].content;
        EXPECT_EQ(found[i].y, expected[i].y) << expected[i].content;
        EXPECT_EQ(found[i].face, expected[i].face) << expected[i].content;
        EXPECT_EQ(found[i].height, expected[i].height) << expected[i].content;
    }
    EXPECT_EQ(AttributeOr(texts[2]->FindChild("font"), "charSet"), "2");
    EXPECT_EQ(AttributeOr(texts[2]->FindChild("font"), "pitchAndFamily"), "2");
    const XMLNode* third = NoteObjectsOf(*tree, 1, 0)->FindChild("chord");
    const XMLNode* volta = third->FindChild("drawObjects")->FindChild("drawObj")->FindChild("volta");
    ASSERT_NE(volta, nullptr);
    EXPECT_EQ(AttributeOr(volta, "x1"), "-0.500000");
    EXPECT_EQ(AttributeOr(volta, "x2"), "15.500000");
    EXPECT_EQ(AttributeOr(volta, "y"), "-5.000000");
    EXPECT_EQ(AttributeOr(volta, "firstNumber"), "2");
    // The writer escapes the text once: the file holds "&lt;Bach &amp; Sons&gt;".
    EXPECT_NE(XMLConverter::Write(tree.get(), true).find("&lt;Bach &amp; Sons&gt;"), std::string::npos);
}

// A note or rest cut at a bar line into tied pieces begins its volta once, on its first piece.
TEST_F(NotationWriterTest, ANoteCutAtABarLineBeginsItsVoltaOnce) {
    // The second element lasts from 36 to 60 and is cut at 48 in both runs. Notes are joined by
    // ties and rests are not, so a rest's second piece could be taken for a new beginning.
    for (const bool rest : {false, true}) {
        doc->OnNewDocument();
        Note(0, 0, 8, 36);
        if (rest) {
            Rest(0, 24);
        } else {
            Note(0, 2, 9, 24);
        }
        Note(0, 4, 10, 36);
        doc->GetNotePause(0, 1).volta = 1;
        Bars(48, 96);
        // The temporary tree lives until the end of this statement, which is long enough because
        // the result is a string of its own.
        const std::string written = XMLConverter::Write(Tree().get(), true);
        std::size_t voltas = 0;
        // Counts opening tags in the text; moving on by one character is enough to avoid finding
        // the same tag again.
        for (std::size_t at = written.find("<volta"); at != std::string::npos;
             at = written.find("<volta", at + 1)) {
            ++voltas;
        }
        EXPECT_EQ(voltas, 1u) << (rest ? "rest" : "note");
    }
}

// The stored tempo is the length of a quarter in milliseconds and the file wants quarters per
// minute: 60000 / 500 = 120 and 60000 / 2000 = 30. The metre in the table does not change this, so
// 6/8 counts quarters as well.
TEST_F(NotationWriterTest, HeaderCarriesMetreKeyTempoAndSounds) {
    struct Case {
        // Negative numerators are codes for the metre signs: -1 gives "C" and -2 gives
        // "allaBreve". Positive ones are written as a fraction.
        int numerator;
        int denominator;
        int tempo;
        const char* time;
        const char* quarters;
    };
    const Case cases[] = {{-1, 4, 500, "C", "120"},
                          {-2, 2, 600, "allaBreve", "100"},
                          {3, 4, 400, "3/4", "150"},
                          {6, 8, 2000, "6/8", "30"}};
    for (const Case& c : cases) {
        doc->OnNewDocument();
        doc->SetTimeSignature(c.numerator, c.denominator);
        doc->SetTempo(c.tempo);
        doc->SetKey(Tonart(-3, true));
        doc->GetVoiceSettings(2).program = 52;
        doc->GetVoiceSettings(2).SetDeviceName("Synth");
        doc->GetVoiceSettings(2).SetSoundName("Choir");
        doc->GetVoiceSettings(2).SetFurtherText("Voices");
        doc->SetVolume(2, 90);
        Note(0, 0, 8, 12);
        const auto tree = Tree();
        const XMLNode* system = tree->FindChild("systems")->FindChild("system");
        EXPECT_EQ(AttributeOr(system, "tempo"), c.quarters);
        EXPECT_EQ(AttributeOr(system, "instrNotation"), "long");
        // The signs are read from the bass, which has no notes here, so an empty voice must still
        // get its header.
        const XMLNode* noteObjects = NoteObjectsOf(*tree, 0, 3);
        EXPECT_EQ(AttributeOr(noteObjects->FindChild("timeSign"), "time"), c.time);
        EXPECT_EQ(AttributeOr(noteObjects->FindChild("keySign"), "fifths"), "-3");
        EXPECT_EQ(AttributeOr(noteObjects->FindChild("clefSign"), "clef"), "bass");
        const XMLNode* layout = tree->FindChild("layout");
        // Voice 2 is the first voice of the lower staff, hence staff layout 1 and its sound 0.
        const XMLNode* lower = layout->FindChild("staves")->FindChildren("staffLayout")[1];
        const XMLNode* sound = lower->FindChildren("sound")[0];
        EXPECT_EQ(AttributeOr(sound, "instr"), "52");
        EXPECT_EQ(AttributeOr(sound, "volume"), "90");
        EXPECT_EQ(AttributeOr(sound, "device"), "Synth");
        EXPECT_EQ(AttributeOr(sound, "sample"), "Choir");
        EXPECT_EQ(AttributeOr(sound, "genericSound"), "Voices");
    }
}

// Three bars make two systems here. The key has to be repeated at the start of each system, but a
// repeated metre sign would look like a change of metre.
TEST_F(NotationWriterTest, LaterSystemsHaveShortNamesAndNoMetre) {
    Note(0, 0, 8, 48);
    Note(0, 0, 8, 48);
    Note(0, 0, 8, 48);
    Bars(48, 144);
    const auto tree = Tree();
    const XMLNode& root = *tree;
    const std::vector<const XMLNode*> systems = root.FindChild("systems")->FindChildren("system");
    ASSERT_EQ(systems.size(), 2u);
    EXPECT_EQ(AttributeOr(systems[1], "instrNotation"), "short");
    EXPECT_EQ(NoteObjectsOf(*tree, 1, 0)->FindChild("timeSign"), nullptr);
    EXPECT_NE(NoteObjectsOf(*tree, 1, 0)->FindChild("keySign"), nullptr);
}

/// A score whose triplet group the layout breaks over two systems.
class BrokenTripletTest : public NotationWriterTest {
protected:
    void SetUp() override {
        FillBrokenTripletScore();
        // Filling the score may count as a change, so the flag is cleared last. A set flag after
        // writing can then come only from the writer.
        doc->SetModifiedFlag(false);
    }
    TestLayouter quarters;
    // Built after the layouter it points to and destroyed before it, since members go in reverse
    // order. Swapping the two declarations would break that.
    ScopedScoreLayouter use{&quarters};
};

// Writing needs a layout in which the group is whole, and that must not show in the user's
// document: its saved bytes, undo state, modified flag and busy flag are compared before and
// after, once with the busy flag off and once with it on.
TEST_F(BrokenTripletTest, WritingLeavesTheDocumentAsItWas) {
    for (const bool busy : {false, true}) {
        doc->SetBusy(busy);
        const std::string before = doc->SaveToBytes();
        const int snapshots = doc->GetUndoSnapshotCount();
        const int position = doc->GetUndoPosition();
        const bool canRedo = doc->CanRedo();
        const auto tree = Tree();
        EXPECT_EQ(doc->SaveToBytes(), before) << "busy " << busy;
        EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots);
        EXPECT_EQ(doc->GetUndoPosition(), position);
        EXPECT_EQ(doc->CanRedo(), canRedo);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(doc->IsBusy(), busy);
        // The group stands whole in one system of the file.
        int systemOfGroup = -1;
        for (int n = 0; n < 3; ++n) {
            const Strings voice = Voice(*tree, n, 0);
            // A triplet value has a 3 between blanks in its description, as in "1/8 3 B5". The
            // blanks keep pitches such as A3 from being counted.
            const auto triplets = std::count_if(voice.begin(), voice.end(), [](const std::string& e) {
                return e.find(" 3 ") != std::string::npos;
            });
            if (triplets > 0) {
                // A group split into one and two notes would fail here in both systems, as a
                // system must have all three or none.
                EXPECT_EQ(triplets, 3) << "system " << n;
                systemOfGroup = n;
            }
        }
        EXPECT_GE(systemOfGroup, 0);
    }
    doc->SetBusy(false);
    // Without the writer's copy the layout does break the group.
    CVarnelDoc copy;
    copy.CopyFrom(*doc);
    quarters.LayoutScore(copy);
    // Shows that the score is a real test: elements 13 and 15 lie on different lines once the
    // plain layout is applied. Without this, a change to the layouter could make the check above
    // pass for no reason.
    EXPECT_NE(copy.GetNotePause(0, 13).systemLine, copy.GetNotePause(0, 15).systemLine);
}

// Storing a new undo step usually discards what could be redone, so a writer that touched the
// user's history would lose the entry. The redo is carried out at the end to show that the entry
// still works and is not just reported.
TEST_F(BrokenTripletTest, WritingKeepsTheRedoEntryOfTheUsersUndo) {
    doc->SetBusy(false);
    doc->InsertNote(2, 0, 0, 0, 20, 48, false, 0);
    doc->Undo();
    ASSERT_TRUE(doc->CanRedo());
    Tree();
    EXPECT_TRUE(doc->CanRedo()) << "the redo entry of the user's undo stays";
    doc->Redo();
    EXPECT_EQ(doc->GetNotePauseCount(2), 1);
}

// At the modulation the new key's name must come before the chord that is read in it. The expected
// row has the old key and its chord, then the new key followed by D with its 7 as a separate text,
// and G.
TEST_F(NotationWriterTest, ChordsAtAModulationAreWrittenWithTheNewKey) {
    TestLayouter quarters;
    ScopedScoreLayouter use(&quarters);
    ModulationAtOneOnset();
    const std::string c = GetKeyNameOf(Tonart()) + ":";
    const std::string g = GetKeyNameOf(Tonart(1, false)) + ":";
    // The order must be the same in both staff arrangements, though the symbols hang on different
    // staves.
    for (const bool threeOnOne : {false, true}) {
        const auto tree = BuildNotationTree(*doc, threeOnOne, true);
        std::vector<const XMLNode*> texts;
        CollectTexts(*tree, texts);
        Strings below; // the symbols stand below the notes, title and fermatas above
        for (const XMLNode* text : texts) {
            // Attribute texts are padded with leading blanks, which std::stod skips; a missing y
            // counts as 0 and so as above the notes.
            if (std::stod(AttributeOr(text, "y", "0")) > 5) {
                below.push_back(text->FindChild("content")->GetText());
            }
        }
        EXPECT_EQ(below, (Strings{c, "C", g, "D", "7", "G"})) << (threeOnOne ? "three on one" : "two staves");
    }
}

/// Two bars in four voices with a symbol at every beat, stored in three kinds and with a modulation.
class GoldenScoreTest : public NotationWriterTest, public ::testing::WithParamInterface<int> {
protected:
    // Runs once for all parameters, before the first SetUp, which stores the chord symbols.
    static void SetUpTestSuite() { BuildChordNameTables(); }
    void SetUp() override {
        doc->SetScoreTitle("Chorale <1> & coda");
        const int lines[4][8] = {{10, 11, 12, 11, 10, 9, 9, 8},
                                 {8, 8, 8, 7, 8, 7, 6, 6},
                                 {20, 21, 19, 18, 20, 18, 18, 17},
                                 {13, 11, 10, 10, 14, 14, 10, 12}}; // the basses of the symbols
        for (int v = 0; v < 4; ++v) {
            for (int k = 0; k < 8; ++k) {
                Note(v, 0, lines[v][k], 12);
            }
        }
        doc->GetNotePause(0, 7).fermata = 1;
        Bars(48, 96);
        doc->RefreshAccidentalsAndTies();
        const Tonart c;
        const Tonart g(1, false);
        // Symbols 0 to 3 are stored in C and 4 to 7 in G. Both halves mix the ways of storing, so
        // each display mode has to convert symbols that were entered in another one.
        StoreFunction(*doc, 0, c, {.function_type = CFunktionStandard::kTonic});
        StoreFunction(*doc, 1, c, {.function_type = CFunktionStandard::kSubdominant, .bass = 3});
        StoreFunction(*doc, 2, c, {.function_type = CFunktionStandard::kDominant, .z1 = 7});
        doc->SetFunktionJazz(3, c, 5, 0, "7", "", 0, 0);
        StoreFunction(*doc, 4, g, {.function_type = CFunktionStandard::kDominant});
        doc->SetFunktionGeneralbass(5, g, 1, 0, {"6", "4"});
        StoreFunction(*doc, 6, g, {.function_type = CFunktionStandard::kTonic});
        doc->SetFunktionJazz(7, g, 1, 0, "maj7", "", 3, 0);
        // Set after the symbols are stored: the parameter changes how they are shown, while the
        // stored score is the same for every golden file.
        doc->SetFunktionDisplayMode(GetParam());
    }
};

// Set VARNEL_UPDATE_GOLDEN=1 to rewrite the golden files from the current writer.
TEST_P(GoldenScoreTest, ScoreTextIsExact) {
    // The display mode is used directly as an index, so the names must stand in the order of the
    // mode values. A new order would compare a score with the golden file of another mode.
    static const char* const kNames[] = {"function_theory", "roman", "degrees", "jazz", "figured_bass"};
    const std::string written = XMLConverter::Write(Tree(true).get(), true);
    const fs::path golden = fs::path(VARNEL_TEST_DATA_DIR) / "notation_data" /
                            (std::string("score_") + kNames[GetParam()] + ".xml");
    if (std::getenv("VARNEL_UPDATE_GOLDEN") != nullptr) {
        // The stream is a temporary and closes at the end of this statement, so the new text is on
        // disk before it is read back below. In this mode the comparison therefore passes.
        std::ofstream(golden, std::ios::binary) << written;
    }
    // Opened in binary mode like the output above, so that line ends are compared byte for byte. A
    // golden file that cannot be opened gives an empty text and the test fails.
    std::ifstream in(golden, std::ios::binary);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(written, expected.str()) << golden;
}

INSTANTIATE_TEST_SUITE_P(DisplayModes, GoldenScoreTest,
                         ::testing::Values(CVarnelDoc::kFunctionTheory, CVarnelDoc::kJazz,
                                           CVarnelDoc::kFiguredBass));

/// The written file.
class NotationFileTest : public NotationWriterTest {
protected:
    fs::path Out(const char* name) const { return root_ / name; }
    // Runs a shell command and returns its output followed by "exit " and the status from pclose.
    // That status is 0 on success but otherwise an encoded value, so comparing with "exit 0" is
    // the dependable use. In a pipe, the status and the redirected error output are those of the
    // last command. If no process can be started, the result is empty.
    static std::string Run(const std::string& command) {
        std::string output;
        if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
            char buffer[512];
            while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
                output += buffer;
            }
            output += "exit " + std::to_string(::pclose(pipe));
        }
        return output;
    }
    // Lists the directory in which the export makes its temporary file. The directory must exist,
    // since the iterator throws otherwise.
    std::vector<fs::path> UserFiles() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(root_ / "user")) {
            files.push_back(entry.path());
        }
        return files;
    }
};

TEST_F(NotationFileTest, OneDeflatedEntryOfValidXml) {
    Note(0, 0, 8, 48);
    Bars(48, 48);
    const fs::path file = Out("song.brvx");
    ASSERT_TRUE(ExportNotationFile(*doc, file, false, true));
    const std::string listing = Run("unzip -v '" + file.string() + "'");
    EXPECT_NE(listing.find("Defl:X"), std::string::npos) << listing; // level 9 ("maximum")
    EXPECT_NE(listing.find("1 file"), std::string::npos) << listing;
    // The blank before the name and the line end after it show that the entry is stored without a
    // directory in front.
    EXPECT_NE(listing.find(" score.xml\n"), std::string::npos) << listing;
    // xmllint reads the unpacked entry from the pipe and prints nothing for well-formed XML, so
    // its exit status is what counts.
    EXPECT_NE(Run("unzip -p '" + file.string() + "' score.xml | xmllint --noout -").find("exit 0"),
              std::string::npos);
    EXPECT_TRUE(UserFiles().empty()) << "the temporary score.xml is gone";
    EXPECT_TRUE(presenter_.shown.empty());
}

// Two different failures: first the target's directory does not exist, then the directory for the
// temporary file is gone. Each has its own message, and neither may leave a target file.
TEST_F(NotationFileTest, FailuresAreReportedAndLeaveNothingBehind) {
    Note(0, 0, 8, 48);
    const fs::path unreachable = Out("missing") / "song.brvx";
    EXPECT_FALSE(ExportNotationFile(*doc, unreachable, false, true));
    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(presenter_.shown[0], "brvx-Datei '" + unreachable.string() + "' cannot be created / packed.");
    EXPECT_TRUE(UserFiles().empty());
    EXPECT_FALSE(fs::exists(unreachable));

    // No temporary file can be made: the zip is not even started.
    fs::remove_all(root_ / "user");
    EXPECT_FALSE(ExportNotationFile(*doc, Out("song.brvx"), false, true));
    // The message of the first failure is still in the list, so the newest one is taken.
    EXPECT_EQ(presenter_.shown.back(), "Temporary file 'score.xml' cannot be created.");
    EXPECT_FALSE(fs::exists(Out("song.brvx")));
}

// Values without triplets come to multiples of 3 units, from the sixteenth up. A note of 44 leaves
// 2 over and a rest of 1 has nothing to start from. In the third case 4 + 4 is two thirds of a
// triplet group; the 28 after it is no multiple of 3 either, but the message names the triplet.
TEST_F(NotationFileTest, AScoreNotWrittenAtItsTimesIsRefusedAndSaysWhere) {
    struct Case {
        const char* what;
        // The notes are entered by a function because the table is built before the loop empties
        // the document for each case.
        std::function<void()> build;
        std::string problem;
    };
    const Case cases[] = {
        {"a note of four units in the alto's second bar",
         [this] {
             Note(1, 0, 8, 48);
             Note(1, 0, 8, 44);
             Note(1, 0, 8, 4);
         },
         "bar 2, alto: a note of 44/48 of a whole has no written value"},
        {"a rest of a unit",
         [this] {
             Rest(3, 1);
             Note(3, 0, 20, 47);
         },
         "bar 1, bass: a rest of 1/48 of a whole has no written value"},
        {"two triplet eighths marked as a group",
         [this] {
             Note(0, 0, 8, 12);
             Note(0, 0, 8, 4);
             Note(0, 0, 8, 4);
             Note(0, 0, 8, 28);
             doc->GetNotePause(0, 1).triplet = CNotePause::kTripletFirst;
             doc->GetNotePause(0, 2).triplet = CNotePause::kTripletLast;
         },
         "bar 1, soprano: triplet notes make no complete triplet group"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc->OnNewDocument();
        presenter_.shown.clear();
        c.build();
        Bars(48, 96);
        std::string problem;
        // Building the tree hands the reason back to the caller and shows nothing; the single
        // message counted further down comes from the export.
        EXPECT_EQ(BuildNotationTree(*doc, false, false, &problem), nullptr);
        EXPECT_EQ(problem, c.problem);
        const fs::path file = Out("song.brvx");
        // Emptied so that the next comparison sees what the export reports and not the text left
        // from the call before.
        problem.clear();
        EXPECT_FALSE(ExportNotationFile(*doc, file, false, false, &problem));
        EXPECT_EQ(problem, c.problem);
        ASSERT_EQ(presenter_.shown.size(), 1u);
        // The user sees the general message with the reason on a second line, the same text the
        // caller gets in problem.
        EXPECT_EQ(presenter_.shown[0],
                  "brvx-Datei '" + file.string() + "' cannot be created / packed.\n" + c.problem);
        EXPECT_FALSE(fs::exists(file));
        EXPECT_TRUE(UserFiles().empty());
    }
}

TEST_F(NotationFileTest, AnExistingFileIsReplacedWhole) {
    const fs::path file = Out("song.brvx");
    { std::ofstream(file) << "old contents"; }
    Note(0, 0, 8, 48);
    ASSERT_TRUE(ExportNotationFile(*doc, file, false, false));
    // unzip tests the stored data against its checksums, so remains of the old text inside the
    // archive would not go unnoticed.
    EXPECT_NE(Run("unzip -t '" + file.string() + "'").find("No errors detected"), std::string::npos);
}

} // namespace
