// Tests of the MusicXML export: note elements, beams, ties and triplets, the harmony directions, the
// parts, measures and bar lines, and the written file.
#include "exchange/musicxml/MusicXmlChordKind.h"
#include "exchange/musicxml/MusicXmlExport.h"
#include "exchange/musicxml/MusicXmlHarmony.h"
#include "exchange/musicxml/MusicXmlNotes.h"
#include "harmony/chordnames/ChordNameTables.h"
#include "harmony/rendering/CFunktionRenderObjects.h"
#include "model/score/CTaktstrich.h"
#include "tests/document/TestLayouter.h"
#include "tests/exchange/ExportFixture.h"
#include "tests/exchange/GeneratedScores.h"
#include "tests/exchange/MusicXmlReading.h"
#include "tests/exchange/NotationFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// A null node and a missing child both give "-", so lookups can be chained, as in
// TextOf(child->FindChild("root"), "root-step"), and an expected string shows plainly that an
// element is missing: a length with no written value reads "C4 d15 -".
std::string TextOf(const XMLNode* node, const char* child) {
    const XMLNode* found = node != nullptr ? node->FindChild(child) : nullptr;
    return found != nullptr ? found->GetText() : "-";
}

/// A note in short: "C4 +1 d12 quarter. 3:2 tie:stop,start tuplet:start beam:begin tied:start fermata".
std::string DescribeNote(const XMLNode& note) {
    std::string text;
    // Whatever has no `pitch` child is called a rest; the `rest` element itself is not looked for
    // here.
    if (const XMLNode* pitch = note.FindChild("pitch")) {
        text = TextOf(pitch, "step") + TextOf(pitch, "octave");
        if (pitch->FindChild("alter") != nullptr) {
            // The file writes a raised step as a bare "1", so the plus sign is added here; a
            // lowered step brings its own minus. C sharp reads "C4 +1", B flat "B4 -1".
            text += " " + std::string(TextOf(pitch, "alter")[0] == '-' ? "" : "+") + TextOf(pitch, "alter");
        }
    } else {
        text = "rest";
    }
    text += " d" + TextOf(&note, "duration") + " " + TextOf(&note, "type");
    if (note.FindChild("dot") != nullptr) {
        text += ".";
    }
    // Just the presence of the element is noted. "3:2" is a fixed text, not the ratio read from
    // its children.
    if (note.FindChild("time-modification") != nullptr) {
        text += " 3:2";
    }
    // The ties keep the order of the file. A note in the middle of a chain therefore has to read
    // "tie:stop,start", and the same two written the other way round would fail the comparison.
    std::string ties;
    for (const XMLNode* tie : note.FindChildren("tie")) {
        ties += (ties.empty() ? "" : ",") + AttributeOr(tie, "type");
    }
    if (!ties.empty()) {
        text += " tie:" + ties;
    }
    for (const XMLNode* beam : note.FindChildren("beam")) {
        text += " beam:" + beam->GetText();
    }
    // A note may carry several `notations` elements, for instance one for the tuplet and one for
    // each tied mark. Their children are run together in file order, so the text shows the order
    // of the marks but not which element holds them; ChildNames on the note shows the elements.
    for (const XMLNode* notations : note.FindChildren("notations")) {
        for (int i = 0; i < notations->GetChildCount(); ++i) {
            const XMLNode* child = notations->GetChild(i)->AsElement();
            // A fermata is named alone, while the other marks are told apart by their `type`,
            // giving "tuplet:start" or "tied:stop".
            if (child->GetName() == "fermata") {
                text += " fermata";
            } else {
                text += " " + child->GetName() + ":" + AttributeOr(child, "type");
            }
        }
    }
    return text;
}

/// The child names of an element, in order.
Strings ChildNames(const XMLNode& node) {
    Strings names;
    for (int i = 0; i < node.GetChildCount(); ++i) {
        // Children that are not elements are passed over, so text between tags does not disturb a
        // comparison of element order.
        if (const XMLNode* child = node.GetChild(i)->AsElement()) {
            names.push_back(child->GetName());
        }
    }
    return names;
}

// The tests fill `doc` with the helpers of the base fixture, let Tree lay it out and build the
// export in memory, and compare the short texts from Contents and DescribeNote. A failure then
// prints two readable lists rather than two XML trees.
class MusicXmlTest : public NotationTest {
protected:
    // Run once before the first test of a suite rather than before each test; MusicXmlFileTest
    // inherits it, so its suite runs it as well.
    static void SetUpTestSuite() { BuildChordNameTables(); }

    // Lays the score out with the fixture's layouter before building, so a test may edit `doc` and
    // call this again for a tree of the new state. The date is a fixed text, which keeps the
    // result the same on whatever day the test runs.
    std::unique_ptr<XMLNode> Tree(bool onePartPerVoice = true, bool symbols = true) {
        layouter.LayoutScore(*doc);
        return BuildMusicXmlTree(*doc, onePartPerVoice, symbols, "2024-01-02");
    }
    // `part` counts from 0, so part 0 has the id "P1". The pointers lead into `tree`, which must
    // outlive them. Contents(*Measures(*Tree(), 3)[0]) is fine, as the temporary tree lives to the
    // end of the full expression and Contents returns strings of its own; keeping the pointers
    // past that statement would leave them dangling.
    static std::vector<const XMLNode*> Measures(const XMLNode& tree, int part) {
        return tree.FindChildren("part")[static_cast<std::size_t>(part)]->FindChildren("measure");
    }
    /// The notes and bar lines of a measure ("|left heavy-light forward"), the backups ("<- 36") and
    /// forwards ("-> 12"), the directions ("dir <all words>"), chord symbols ("harmony D dominant '7'
    /// /F") and figured bass ("figures -6- -flat-").
    static Strings Contents(const XMLNode& measure) {
        // Elements without a branch below, such as `print` and `attributes`, leave no entry, so
        // the expected lists start with the music. Tests that care about those elements look them
        // up directly.
        Strings out;
        for (int i = 0; i < measure.GetChildCount(); ++i) {
            const XMLNode* child = measure.GetChild(i)->AsElement();
            if (child->GetName() == "note") {
                out.push_back(DescribeNote(*child));
            } else if (child->GetName() == "backup") {
                out.push_back("<- " + TextOf(child, "duration"));
            } else if (child->GetName() == "forward") {
                out.push_back("-> " + TextOf(child, "duration"));
            } else if (child->GetName() == "harmony") {
                // The text stands in quotes so that an empty one still shows, as in "harmony C
                // major ''". Only the steps of root and bass are given, not their alterations.
                const XMLNode* bass = child->FindChild("bass");
                out.push_back("harmony " + TextOf(child->FindChild("root"), "root-step") + " " +
                              TextOf(child, "kind") + " '" + AttributeOr(child->FindChild("kind"), "text") +
                              "'" + (bass != nullptr ? " /" + TextOf(bass, "bass-step") : ""));
            } else if (child->GetName() == "figured-bass") {
                // Prefix, number and suffix follow each other without a gap, each "-" when
                // missing. A plain six is "-6-", a five with a flat behind it "-5flat", and a
                // sharp alone "sharp--".
                std::string figures = "figures";
                for (const XMLNode* figure : child->FindChildren("figure")) {
                    figures += " " + TextOf(figure, "prefix") + TextOf(figure, "figure-number") +
                               TextOf(figure, "suffix");
                }
                out.push_back(figures);
            } else if (child->GetName() == "barline") {
                // Style and repeat are added only when present, so "|right" alone means a bar line
                // element that has neither. An `ending` is not shown; the volta test reads it
                // itself.
                std::string text = "|" + AttributeOr(child, "location");
                if (child->FindChild("bar-style") != nullptr) {
                    text += " " + TextOf(child, "bar-style");
                }
                if (const XMLNode* repeat = child->FindChild("repeat")) {
                    text += " " + AttributeOr(repeat, "direction");
                }
                out.push_back(text);
            } else if (child->GetName() == "direction") {
                // The words of all direction types are joined with blanks, which keeps separate
                // `words` elements visible. WordsRead joins them without blanks where the running
                // text matters.
                std::string words = "dir";
                for (const XMLNode* type : child->FindChildren("direction-type")) {
                    for (const XMLNode* w : type->FindChildren("words")) {
                        words += " " + w->GetText();
                    }
                    // A tempo mark has a metronome instead of words, so the beats per minute are
                    // given: a score left at its default tempo opens with "dir metronome 120".
                    if (type->FindChild("metronome") != nullptr) {
                        words += " metronome " + TextOf(type->FindChild("metronome"), "per-minute");
                    }
                }
                out.push_back(words);
            }
        }
        return out;
    }
    /// A new score of one chord: a whole note in every voice, the bass on staff line `bassLine`.
    void OneChord(int bassLine = 20) {
        // Starting from a new document lets the table tests call this once per case without notes
        // or symbols of the previous case staying behind.
        doc->OnNewDocument();
        for (int v = 0; v < 4; ++v) {
            Note(v, 0, v < 2 ? 8 : v == 2 ? 20 : bassLine, 48);
        }
    }
    // Exports one element without a tree, so a test can choose the onset and the bar length
    // freely. These two matter for a rest, which is written as a whole rest when it fills its bar.
    std::string Written(const CNotePause& element, bool upper, int start = 0, int barLength = 48) {
        return DescribeNote(*BuildMusicXML_Note(element, *doc, upper, false, false, start, barLength));
    }
};

CNotePause Element(int pitch, int line, int length, int triplet = CNotePause::kNoTriplet) {
    CNotePause note(pitch, 0, line, length, false, 0);
    note.triplet = triplet;
    return note;
}

TEST_F(MusicXmlTest, NoteElements) {
    struct Case {
        const char* what;
        CNotePause element;
        bool upper;
        std::string expected;
    };
    // Lengths are in twelfths of a quarter. A dotted value is half as long again, 12 to 18, and a
    // triplet value two thirds, so an eighth of 6 becomes 4 and a quarter of 12 becomes 8. 15 is
    // neither, so the duration is written and the type left out. B flat is 58 on the line of B,
    // one below the natural 59, hence the -1.
    const Case cases[] = {
        {"middle C: n 21, pitch 48", Element(48, 8, 12), true, "C4 d12 quarter"},
        {"C sharp on the same step", Element(49, 8, 12), true, "C4 +1 d12 quarter"},
        {"B flat: n 27, pitch 58", Element(58, 14, 12), true, "B4 -1 d12 quarter"},
        {"middle C on the lower staff", Element(48, 20, 24), false, "C4 d24 half"},
        {"a dotted quarter", Element(48, 8, 18), true, "C4 d18 quarter."},
        {"a dotted whole", Element(48, 8, 72), true, "C4 d72 whole."},
        {"a sixteenth", Element(48, 8, 3), true, "C4 d3 16th"},
        {"a triplet eighth starts its group", Element(48, 8, 4, CNotePause::kTripletFirst), true,
         "C4 d4 eighth 3:2 tuplet:start"},
        {"an inner triplet quarter", Element(48, 8, 8, CNotePause::kTripletInner), true, "C4 d8 quarter 3:2"},
        {"a triplet end", Element(48, 8, 4, CNotePause::kTripletLast), true, "C4 d4 eighth 3:2 tuplet:stop"},
        {"a value neither plain nor dotted has no type", Element(48, 8, 15), true, "C4 d15 -"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Written(c.element, c.upper), c.expected) << c.what;
    }
}

TEST_F(MusicXmlTest, ARestFillingItsBarIsWhole) {
    doc->SetTimeSignature(3, 4);
    // Bar lines at 36 and 72. The start of the score and the line at 36 are the two onsets where
    // the rest of 36 counts as filling a bar.
    Bars(36, 72);
    const CNotePause rest(CNotePause::kRest, 0, 0, 36, false, 0);
    EXPECT_EQ(Written(rest, true, 0, 36), "rest d36 whole") << "3/4, from the start";
    EXPECT_EQ(Written(rest, true, 36, 36), "rest d36 whole") << "3/4, from a bar line";
    // Off the bar line the rest gets its counted value: 36 is a half of 24 and its dot of 12. The
    // last line does the same for a rest that starts a bar of 48 but leaves 12 of it empty.
    EXPECT_EQ(Written(rest, true, 12, 36), "rest d36 half.") << "not on a bar line";
    EXPECT_EQ(Written(rest, true, 0, 48), "rest d36 half.") << "in 4/4 it does not fill the bar";
}

TEST_F(MusicXmlTest, TheTupletGoesIntoTheFirstNotationsAndBeamBeforeIt) {
    Note(0, 0, 8, 6);
    Note(0, 0, 8, 6);
    Note(0, 0, 8, 6);
    // The lengths add up only after the triplet is set: three eighths of 6 shrink to 4 each, 12
    // together, and 12 + 30 + 6 fill the bar of 48.
    Note(0, 0, 8, 30);
    Rest(0, 6);
    doc->SetBusy(true);
    doc->SetTriplet(0, 0, 2, true);
    // A beam or tie flag on element i joins it to element i + 1. Two flags therefore bind three
    // notes, which come out as begin, continue, end for the beam and as start, stop and start,
    // stop for the tie.
    for (int i = 0; i < 2; ++i) {
        doc->SetBeam(0, i, true);
        doc->SetTie(0, i, true);
    }
    doc->SetBusy(false);
    Bars(48, 48);
    const std::unique_ptr<XMLNode> tree = Tree();
    const std::vector<const XMLNode*> notes = Measures(*tree, 0)[0]->FindChildren("note");
    // Stops the test before the list is indexed, should the export write too few notes.
    ASSERT_GE(notes.size(), 2u);
    // The element order MusicXML requires: beam comes before notations.
    EXPECT_EQ(ChildNames(*notes[0]), (Strings{"pitch", "duration", "tie", "voice", "type",
                                              "time-modification", "beam", "notations", "notations"}));
    // The tuplet mark stands before the tied marks, since it goes into the first `notations` of
    // its note. The triplet notes keep the type eighth with d4, because the time modification
    // accounts for the missing third. The note of 30 carries no tie flag of its own; its two
    // pieces are tied only because one note is written as two.
    EXPECT_EQ(Contents(*Measures(*tree, 0)[0]),
              (Strings{"dir metronome 120", "C4 d4 eighth 3:2 tie:start beam:begin tuplet:start tied:start",
                       "C4 d4 eighth 3:2 tie:stop,start beam:continue tied:stop tied:start",
                       "C4 d4 eighth 3:2 tie:stop beam:end tuplet:stop tied:stop",
                       "C4 d24 half tie:start tied:start", "C4 d6 eighth tie:stop tied:stop",
                       "rest d6 eighth", "|right light-heavy"}))
        << "a length of 30 is a half tied to an eighth, each with its own type";
}

TEST_F(MusicXmlTest, ANoteWrittenAsTiedPiecesCarriesItsFermataOnce) {
    struct Case {
        const char* what;
        std::vector<int> lengths; ///< the soprano's elements; a negative length is a rest
        int fermata;              ///< the element with the fermata
        int tiedOnward;           ///< an element tied to the next, or -1
        Strings expected;
    };
    // The lengths of each case fill one bar of 48. 30 is split into 24 + 6, and 45 into 24 + 12 +
    // 9, not into a dotted half and 9. The fermata goes to the last piece, where the sound ends,
    // even if that piece is tied on to another note. A rest is split in the same way, but its
    // pieces have no ties.
    const Case cases[] = {
        {"a half tied to an eighth",
         {30, -18},
         0,
         -1,
         {"C4 d24 half tie:start tied:start", "C4 d6 eighth tie:stop tied:stop fermata",
          "rest d18 quarter."}},
        {"three pieces",
         {45, -3},
         0,
         -1,
         {"C4 d24 half tie:start tied:start", "C4 d12 quarter tie:stop,start tied:stop tied:start",
          "C4 d9 eighth. tie:stop tied:stop fermata", "rest d3 16th"}},
        {"after a quarter",
         {12, 30, -6},
         1,
         -1,
         {"C4 d12 quarter", "C4 d24 half tie:start tied:start", "C4 d6 eighth tie:stop tied:stop fermata",
          "rest d6 eighth"}},
        {"tied on to the next note",
         {30, 18},
         0,
         0,
         {"C4 d24 half tie:start tied:start", "C4 d6 eighth tie:stop,start tied:stop tied:start fermata",
          "C4 d18 quarter. tie:stop tied:stop"}},
        {"a rest of a half and an eighth",
         {-30, 18},
         0,
         -1,
         {"rest d24 half", "rest d6 eighth fermata", "C4 d18 quarter."}},
        {"one piece", {48}, 0, -1, {"C4 d48 whole fermata"}},
    };
    for (const Case& c : cases) {
        // Each case needs an empty score; otherwise its notes would follow those of the case
        // before and the first measure would hold the wrong ones.
        doc->OnNewDocument();
        for (const int length : c.lengths) {
            if (length < 0) {
                Rest(0, -length);
            } else {
                Note(0, 0, 8, length);
            }
        }
        // The index counts elements of the score, not written pieces. In "after a quarter" element
        // 1 is the note of 30, written as the second and third note of the measure.
        doc->GetNotePause(0, c.fermata).fermata = 1;
        if (c.tiedOnward >= 0) {
            doc->SetBusy(true);
            doc->SetTie(0, c.tiedOnward, true);
            doc->SetBusy(false);
        }
        Bars(48, 48);
        const std::unique_ptr<XMLNode> tree = Tree();
        // The tempo and the final bar line are the same in every case, so they are added here and
        // the table holds only what differs.
        Strings expected = c.expected;
        expected.insert(expected.begin(), "dir metronome 120");
        expected.push_back("|right light-heavy");
        EXPECT_EQ(Contents(*Measures(*tree, 0)[0]), expected) << c.what;
    }
}

TEST_F(MusicXmlTest, ANoteHeldOverABarLineCarriesItsFermataWhereItEndsOnly) {
    Note(0, 0, 8, 36);
    Note(0, 0, 8, 24);
    // The second note sounds from 36 to 60, over the bar line at 48, so it is written as 12 + 12.
    // The rest of 36 fills up the second bar to 96.
    Rest(0, 36);
    doc->GetNotePause(0, 1).fermata = 1;
    Bars(48, 96);
    const std::unique_ptr<XMLNode> tree = Tree();
    const std::vector<const XMLNode*> measures = Measures(*tree, 0);
    ASSERT_EQ(measures.size(), 2u);
    // The piece before the bar line must show the tie but no fermata. Marked on both pieces, the
    // note would be held twice by a reader.
    EXPECT_EQ(Contents(*measures[0]),
              (Strings{"dir metronome 120", "C4 d36 half.", "C4 d12 quarter tie:start tied:start"}));
    EXPECT_EQ(Contents(*measures[1]),
              (Strings{"C4 d12 quarter tie:stop tied:stop fermata", "rest d36 half.", "|right light-heavy"}));
}

TEST_F(MusicXmlTest, BeamAndTieStatesCarryAcrossMeasures) {
    // Six eighths of 6 and three quarters of 12 make 72, which is three bars of 2/4. Elements 0 to
    // 3 fall into the first bar, 4 to 6 into the second, 7 and 8 into the third.
    for (int k = 0; k < 9; ++k) {
        Note(0, 0, 8, k < 6 ? 6 : 12);
    }
    doc->SetBusy(true);
    doc->SetBeam(0, 3, true); // eighths 4-6 beamed across the bar line at 24
    doc->SetBeam(0, 4, true);
    // Elements 6, 7 and 8 become one chain of ties. Its first link crosses the bar line at 48, so
    // the middle note, with stop and start, opens the third measure.
    doc->SetTie(0, 6, true);
    doc->SetTie(0, 7, true);
    doc->SetBusy(false);
    // Makes sure the flags were really set. If they had not been, the comparisons below would
    // blame the export for a mistake in the setup.
    ASSERT_TRUE(doc->GetBeam(0, 3) && doc->GetTie(0, 7));
    doc->SetTimeSignature(2, 4);
    Bars(24, 72);
    const std::unique_ptr<XMLNode> tree = Tree();
    const auto measures = Measures(*tree, 0);
    ASSERT_EQ(measures.size(), 3u);
    EXPECT_EQ(Contents(*measures[0]), (Strings{"dir metronome 120", "C4 d6 eighth", "C4 d6 eighth",
                                               "C4 d6 eighth", "C4 d6 eighth beam:begin"}))
        << "the tempo opens the first part";
    // The first note of this measure continues a beam begun in the measure before, and its last
    // note starts a tie that the next measure ends. An export that started afresh at each bar line
    // would write a new beam here.
    EXPECT_EQ(Contents(*measures[1]), (Strings{"C4 d6 eighth beam:continue", "C4 d6 eighth beam:end",
                                               "C4 d12 quarter tie:start tied:start"}));
    EXPECT_EQ(Contents(*measures[2]), (Strings{"C4 d12 quarter tie:stop,start tied:stop tied:start",
                                               "C4 d12 quarter tie:stop tied:stop", "|right light-heavy"}));
}

TEST_F(MusicXmlTest, PartsMeasuresAttributesAndClefs) {
    for (int v = 0; v < 4; ++v) {
        for (int k = 0; k < 8; ++k) {
            Note(v, 0, v < 2 ? 8 : 20, 12);
        }
    }
    Bars(48, 96);
    doc->SetScoreTitle("Choral");
    const std::unique_ptr<XMLNode> tree = Tree();
    EXPECT_EQ(tree->GetName(), "score-partwise");
    EXPECT_EQ(AttributeOr(tree.get(), "version"), "1.1");
    // The whole list is compared, so both the order of the header elements and the number of
    // parts, one per voice, are fixed.
    EXPECT_EQ(ChildNames(*tree),
              (Strings{"movement-title", "identification", "part-list", "part", "part", "part", "part"}));
    EXPECT_EQ(TextOf(tree.get(), "movement-title"), "Choral");
    const XMLNode* encoding = tree->FindChild("identification")->FindChild("encoding");
    EXPECT_EQ(TextOf(encoding, "software"), "varnel lumo 12");
    EXPECT_EQ(TextOf(encoding, "encoding-date"), "2024-01-02");
    EXPECT_EQ(AttributeOr(encoding->FindChild("supports"), "element"), "accidental");
    Strings parts;
    for (const XMLNode* part : tree->FindChild("part-list")->FindChildren("score-part")) {
        parts.push_back(AttributeOr(part, "id") + " " + TextOf(part, "part-name"));
    }
    EXPECT_EQ(parts, (Strings{"P1 Soprano", "P2 Alto", "P3 Tenor", "P4 Bass"}));
    const char* clefs[] = {"G2", "G2", "F4", "F4"};
    for (int p = 0; p < 4; ++p) {
        const XMLNode* part = tree->FindChildren("part")[static_cast<std::size_t>(p)];
        EXPECT_EQ(AttributeOr(part, "id"), "P" + std::to_string(p + 1));
        const auto measures = Measures(*tree, p);
        ASSERT_EQ(measures.size(), 2u);
        EXPECT_EQ(AttributeOr(measures[0], "number"), "1");
        EXPECT_EQ(AttributeOr(measures[1], "number"), "2");
        // `print` has to be the very first child of the measure, ahead of the attributes.
        EXPECT_EQ(ChildNames(*measures[0]).front(), "print");
        // Key, time and clef do not change in this score, so they are given in the first measure
        // and not repeated in the second.
        EXPECT_EQ(measures[1]->FindChild("attributes"), nullptr);
        const XMLNode* attributes = measures[0]->FindChild("attributes");
        // Twelve divisions to the quarter is the document's own unit, which is why note lengths
        // appear in the file unscaled: a length of 18 is a duration of 18.
        EXPECT_EQ(TextOf(attributes, "divisions"), "12");
        EXPECT_EQ(TextOf(attributes->FindChild("key"), "fifths"), "0");
        EXPECT_EQ(TextOf(attributes->FindChild("time"), "beats") + "/" +
                      TextOf(attributes->FindChild("time"), "beat-type"),
                  "4/4");
        const XMLNode* clef = attributes->FindChild("clef");
        EXPECT_EQ(TextOf(clef, "sign") + TextOf(clef, "line"), clefs[p]);
        EXPECT_EQ(TextOf(measures[0]->FindChild("print")->FindChild("system-layout"), "top-system-distance"),
                  "280");
    }
}

TEST_F(MusicXmlTest, TimeSignatures) {
    struct Case {
        int numerator;
        int denominator;
        std::string written;
    };
    // A negative numerator stands for a signature drawn as a sign: -1 is 4/4 with the common sign,
    // -2 is 2/2 with the cut sign. An ordinary 4/4 has no symbol attribute, shown here as "-", so
    // the two ways of writing the same metre stay apart.
    const Case cases[] = {
        {-1, 4, "4/4 common"}, {-2, 2, "2/2 cut"}, {3, 8, "3/8 -"}, {6, 16, "6/16 -"}, {4, 4, "4/4 -"}};
    for (const Case& c : cases) {
        doc->OnNewDocument();
        Note(0, 0, 8, 12);
        doc->SetTimeSignature(c.numerator, c.denominator);
        const std::unique_ptr<XMLNode> tree = Tree();
        const XMLNode* time = Measures(*tree, 0)[0]->FindChild("attributes")->FindChild("time");
        EXPECT_EQ(TextOf(time, "beats") + "/" + TextOf(time, "beat-type") + " " +
                      AttributeOr(time, "symbol", "-"),
                  c.written)
            << c.numerator;
    }
}

TEST_F(MusicXmlTest, TheKeyNamesItsMode) {
    struct Case {
        Tonart key;
        Strings written; ///< the children of `key`, with their texts
    };
    // The number goes through as it is, with sharps positive and flats negative. 0 appears once as
    // major and once as minor, because the fifths alone cannot tell C major from A minor.
    const Case cases[] = {{Tonart(0, false), {"fifths 0", "mode major"}},
                          {Tonart(0, true), {"fifths 0", "mode minor"}},
                          {Tonart(1, true), {"fifths 1", "mode minor"}},
                          {Tonart(-3, false), {"fifths -3", "mode major"}}};
    for (const Case& c : cases) {
        OneChord();
        doc->SetKey(c.key);
        const std::unique_ptr<XMLNode> tree = Tree();
        // Each part has attributes of its own, so the key has to be right in all four and not only
        // in the first.
        for (int p = 0; p < 4; ++p) {
            const XMLNode* key = Measures(*tree, p)[0]->FindChild("attributes")->FindChild("key");
            Strings written;
            // Walking through the children that are there, rather than asking for two known names,
            // also catches an extra child or a changed order.
            for (const std::string& name : ChildNames(*key)) {
                written.push_back(name + " " + TextOf(key, name.c_str()));
            }
            EXPECT_EQ(written, c.written) << "part " << p;
        }
    }
}

TEST_F(MusicXmlTest, PartsNameTheirSoundsAndTheFirstPartTheTempo) {
    for (int v = 0; v < 4; ++v) {
        Note(v, 0, v < 2 ? 8 : 20, 48);
        // Different values for each voice, so that settings mixed up between parts would show. The
        // programs are 0, 10, 20 and 30, the volumes 127, 87, 47 and 7.
        doc->GetVoiceSettings(v).program = 10 * v;
        doc->SetVolume(v, 127 - 40 * v);
    }
    doc->SetTempo(750);
    Bars(48, 48);
    const std::unique_ptr<XMLNode> tree = Tree();
    Strings instruments;
    for (const XMLNode* part : tree->FindChild("part-list")->FindChildren("score-part")) {
        const XMLNode* scoreInstrument = part->FindChild("score-instrument");
        const XMLNode* midi = part->FindChild("midi-instrument");
        EXPECT_EQ(ChildNames(*part), (Strings{"part-name", "score-instrument", "midi-instrument"}));
        // In MusicXML the MIDI settings refer to the instrument by its id, so the two must agree
        // within a part.
        EXPECT_EQ(AttributeOr(scoreInstrument, "id"), AttributeOr(midi, "id"));
        instruments.push_back(TextOf(scoreInstrument, "instrument-name") + " ch" +
                              TextOf(midi, "midi-channel") + " p" + TextOf(midi, "midi-program") + " v" +
                              TextOf(midi, "volume"));
    }
    // Programs count from 0 in the document and from 1 in the file, so 10 becomes 11. The volume
    // becomes a rounded percentage of 127: 87 gives 68.5 and is written 69, 47 gives 37, and 7
    // gives 5.5 and is written 6.
    EXPECT_EQ(instruments,
              (Strings{"Soprano ch1 p1 v100", "Alto ch2 p11 v69", "Tenor ch3 p21 v37", "Bass ch4 p31 v6"}));
    const XMLNode* first = Measures(*tree, 0)[0];
    // 750 is the length of a beat in milliseconds, and 60000 / 750 = 80 beats a minute. The shown
    // metronome mark and the `sound` element for playback must give the same tempo, the latter
    // with two decimals.
    EXPECT_EQ(Contents(*first).front(), "dir metronome 80");
    EXPECT_EQ(AttributeOr(first->FindChild("direction")->FindChild("sound"), "tempo"), "80.00");
    for (int p = 1; p < 4; ++p) {
        EXPECT_EQ(Measures(*tree, p)[0]->FindChild("direction"), nullptr) << "the tempo stands once";
    }
}

TEST_F(MusicXmlTest, AnUpbeatIsMeasureZero) {
    doc->SetTimeSignature(3, 4);
    Note(0, 0, 8, 12);
    Note(0, 0, 8, 36);
    Note(0, 0, 8, 24);
    doc->SetBusy(true);
    // Bars of 12, 36 and 24 in a metre of 36. The first is short and therefore the upbeat. The
    // last is short as well but is still numbered 2 and not marked implicit.
    doc->InsertTaktstrich(12, CTaktstrich::kPlain, false);
    doc->InsertTaktstrich(48, CTaktstrich::kPlain, false);
    doc->InsertTaktstrich(72, CTaktstrich::kFinal, false);
    doc->SetBusy(false);
    const std::unique_ptr<XMLNode> tree = Tree();
    Strings numbers;
    for (const XMLNode* measure : Measures(*tree, 0)) {
        // AttributeOr gives an empty text for a missing attribute, so only the upbeat, which has
        // implicit="yes", reads as more than its number.
        numbers.push_back(AttributeOr(measure, "number") + AttributeOr(measure, "implicit"));
    }
    EXPECT_EQ(numbers, (Strings{"0yes", "1", "2"}));
    doc->SetBusy(true);
    // Without the line at 12 the first measure runs from 0 to 48. It is no longer shorter than a
    // bar of 36, so the numbering starts at 1.
    doc->DeleteTaktstrich(0);
    doc->SetBusy(false);
    EXPECT_EQ(AttributeOr(Measures(*Tree(), 0)[0], "number"), "1") << "a full first bar";
}

TEST_F(MusicXmlTest, VoltasBecomeEndings) {
    // | A :| first ending B :| second ending C |: the first ending runs to the repeat end.
    for (int k = 0; k < 4; ++k) {
        Note(0, 0, 8, 48);
    }
    doc->SetBusy(true);
    // Only the first note of each ending carries the volta number: note 1 in the second measure
    // and note 3 in the fourth. The length of the bracket is not stored with it.
    doc->SetNoteVolta(0, 1, 1);
    doc->SetNoteVolta(0, 3, 2);
    doc->InsertTaktstrich(48, CTaktstrich::kPlain, false);
    doc->InsertTaktstrich(96, CTaktstrich::kPlain, false);
    doc->InsertTaktstrich(144, CTaktstrich::kRepeatEnd, false);
    doc->InsertTaktstrich(192, CTaktstrich::kFinal, false);
    doc->SetBusy(false);
    const std::unique_ptr<XMLNode> tree = Tree();
    Strings endings;
    for (const XMLNode* measure : Measures(*tree, 0)) {
        for (const XMLNode* barline : measure->FindChildren("barline")) {
            if (const XMLNode* ending = barline->FindChild("ending")) {
                endings.push_back(AttributeOr(measure, "number") + " " + AttributeOr(barline, "location") +
                                  " " + AttributeOr(ending, "number") + " " + AttributeOr(ending, "type"));
            }
        }
    }
    // The first ending starts in measure 2 and stops in measure 3, at the repeat end, although the
    // note there has no volta of its own. The second has no repeat end after it and closes at the
    // final bar line with "discontinue" instead of "stop".
    EXPECT_EQ(endings,
              (Strings{"2 left 1 start", "3 right 1 stop", "4 left 2 start", "4 right 2 discontinue"}));
    EXPECT_EQ(ChildNames(*Measures(*tree, 0)[2]->FindChildren("barline").back()),
              (Strings{"bar-style", "ending", "repeat"}))
        << "the order MusicXML requires";
}

TEST_F(MusicXmlTest, SectionLabelsStandAboveTheTopPart) {
    // A fugue's sections: the opening bar line and two later ones labelled; the soprano ends after the
    // first bar, so in the part of its own it rests where the later labels stand.
    for (int v = 0; v < 4; ++v) {
        // One whole note for the soprano and three for the other voices, so the score runs to 144
        // while the top voice ends at 48.
        for (int k = 0; k < (v == 0 ? 1 : 3); ++k) {
            Note(v, 0, v < 2 ? 8 : 20, 48);
        }
    }
    Bars(48, 144);
    // The first label goes to the start of the score. The 0 and 1 of the next two calls number the
    // bar lines, at 48 and 96, so those labels open the second and third measure.
    doc->SetTaktLabelAt(0, "Exposition");
    doc->SetTaktLabel(0, "1. Musical development");
    doc->SetTaktLabel(1, "Coda");
    for (const bool onePartPerVoice : {true, false}) {
        const std::unique_ptr<XMLNode> tree = Tree(onePartPerVoice);
        const auto top = Measures(*tree, 0);
        ASSERT_EQ(top.size(), 3u);
        // Only the first entries are compared, since what follows in the measure differs between
        // the two ways of dividing the voices. The minimum keeps the range inside a measure that
        // has fewer entries than asked for.
        const auto opening = [&top](std::size_t j, std::size_t count) {
            const Strings contents = Contents(*top[j]);
            return Strings(contents.begin(), contents.begin() + std::min(count, contents.size()));
        };
        // At the start of the score the tempo comes first, then the label, and both stand before
        // the note they belong to.
        EXPECT_EQ(opening(0, 3), (Strings{"dir metronome 120", "dir Exposition", "C4 d48 whole"}));
        EXPECT_EQ(opening(1, 1), (Strings{"dir 1. Musical development"}));
        EXPECT_EQ(opening(2, 2), (Strings{"dir Coda", onePartPerVoice ? "rest d48 whole" : "C4 d48 whole"}))
            << "the alto sings on where the soprano ends";
        // Every part's words: the labels above the top part, nothing in the others.
        for (int p = 0; p < (onePartPerVoice ? 4 : 2); ++p) {
            int labels = 0;
            for (const XMLNode* measure : Measures(*tree, p)) {
                for (const XMLNode* direction : measure->FindChildren("direction")) {
                    // The tempo is a direction too, but it holds a metronome and no words, so it
                    // is not counted as a label.
                    if (direction->FindChild("direction-type")->FindChild("words") != nullptr) {
                        EXPECT_EQ(AttributeOr(direction, "placement"), "above");
                        ++labels;
                    }
                }
            }
            EXPECT_EQ(labels, p == 0 ? 3 : 0) << "part " << p;
        }
    }
}

TEST_F(MusicXmlTest, TwoVoicesPerPartBackUpBetweenThem) {
    for (int v = 0; v < 4; ++v) {
        for (int k = 0; k < 4; ++k) {
            // Each voice has 24 + 3 x 12 = 60, so the repeat begin at 24 and the repeat end at 60
            // make one measure of 24 and one of 36.
            Note(v, 0, v < 2 ? 8 : 20, k == 0 ? 24 : 12);
        }
    }
    doc->SetBusy(true);
    doc->InsertTaktstrich(24, CTaktstrich::kRepeatBegin, false);
    doc->InsertTaktstrich(60, CTaktstrich::kRepeatEnd, false);
    doc->SetBusy(false);
    const std::unique_ptr<XMLNode> tree = Tree(false);
    Strings parts;
    for (const XMLNode* part : tree->FindChild("part-list")->FindChildren("score-part")) {
        parts.push_back(AttributeOr(part, "id") + " " + TextOf(part, "part-name"));
    }
    EXPECT_EQ(parts, (Strings{"P1 SopranoAlto", "P2 TenorBass"}));
    const auto measures = Measures(*tree, 0);
    ASSERT_EQ(measures.size(), 2u);
    // The second voice starts again at the beginning of the measure, so the backup is as long as
    // the measure: 24 here, 36 in the next. The repeat begin at the end of this measure is not
    // written here; it opens the next one.
    EXPECT_EQ(Contents(*measures[0]), (Strings{"dir metronome 120", "C4 d24 half", "<- 24", "C4 d24 half"}));
    // After the backup the left bar line is written again for the second voice, but the right one
    // is not: it stands once, before the backup.
    EXPECT_EQ(Contents(*measures[1]),
              (Strings{"|left heavy-light forward", "C4 d12 quarter", "C4 d12 quarter", "C4 d12 quarter",
                       "|right light-heavy backward", "<- 36", "|left heavy-light forward", "C4 d12 quarter",
                       "C4 d12 quarter", "C4 d12 quarter"}));
    EXPECT_EQ(Contents(*Measures(*tree, 1)[1]).front(), "|left heavy-light forward");
}

TEST_F(MusicXmlTest, BarLineTypes) {
    struct Case {
        int type;
        std::string written;
    };
    // The builder is called for a single line, with no score around it. A repeat end and begin
    // gives just a right bar line without style or repeat, because its two halves belong to
    // different measures and are written when a whole score is exported. A plain line and the last
    // two numbers write nothing.
    const Case cases[] = {{CTaktstrich::kPlain, ""},
                          {CTaktstrich::kDouble, "|right light-light"},
                          {CTaktstrich::kFinal, "|right light-heavy"},
                          {CTaktstrich::kRepeatBegin, "|left heavy-light forward"},
                          {CTaktstrich::kRepeatEnd, "|right light-heavy backward"},
                          {CTaktstrich::kRepeatEndBegin, "|right"},
                          {61440, ""},
                          {61441, ""}};
    for (const Case& c : cases) {
        XMLNode measure("measure");
        BuildMusicXML_Barline(measure, c.type);
        const Strings contents = Contents(measure);
        // A measure left without a bar line gives an empty list, which stands for the empty text
        // in the table; front() must not be called on it.
        EXPECT_EQ(contents.empty() ? "" : contents.front(), c.written) << c.type;
    }
    // In a score: a repeat end and begin closes its measure with a backward repeat and opens the next.
    doc->OnNewDocument();
    for (int k = 0; k < 3; ++k) {
        Note(0, 0, 8, 48);
    }
    doc->SetBusy(true);
    doc->InsertTaktstrich(48, CTaktstrich::kRepeatEndBegin, false);
    doc->InsertTaktstrich(96, CTaktstrich::kDouble, false);
    doc->InsertTaktstrich(144, CTaktstrich::kFinal, false);
    doc->SetBusy(false);
    const std::unique_ptr<XMLNode> tree = Tree();
    const auto measures = Measures(*tree, 0);
    ASSERT_EQ(measures.size(), 3u);
    EXPECT_EQ(Contents(*measures[0]).back(), "|right light-heavy backward");
    EXPECT_EQ(Contents(*measures[1]),
              (Strings{"|left heavy-light forward", "C4 d48 whole", "|right light-light"}));
    EXPECT_EQ(Contents(*measures[2]), (Strings{"C4 d48 whole", "|right light-heavy"}));
}

TEST_F(MusicXmlTest, SymbolsStandOnceBelowTheLowestPartAtTheirOnsets) {
    // This test replaces the fixture's layouter for its own scope. The fixture's Tree would lay
    // the score out with the other one, so the lambda below does the same two steps with
    // `quarters`.
    TestLayouter quarters;
    ScopedScoreLayouter use(&quarters);
    ModulationAtOneOnset();
    const auto tree = [this, &quarters](bool onePartPerVoice, bool symbols) {
        quarters.LayoutScore(*doc);
        return BuildMusicXmlTree(*doc, onePartPerVoice, symbols, "2024-01-02");
    };
    // A symbol stands directly before the note it sounds with. At the second beat the new key "G:"
    // comes first and then the chord, as both share one onset. The last quarter has no symbol and
    // so no entry before it.
    const Strings bass = {
        "harmony C major ''", "C3 d12 quarter", "dir G:",         "harmony D dominant '7'", "C3 d12 quarter",
        "harmony G major ''", "C3 d12 quarter", "C3 d12 quarter", "|right light-heavy"};
    const std::unique_ptr<XMLNode> parts = tree(true, true);
    EXPECT_EQ(Contents(*Measures(*parts, 3)[0]), bass);
    EXPECT_EQ(AttributeOr(Measures(*parts, 3)[0]->FindChild("harmony"), "placement"), "below");
    // The upper three parts must be free of symbols. The one direction allowed is the tempo of the
    // first part.
    for (int p = 0; p < 3; ++p) {
        const XMLNode* measure = Measures(*parts, p)[0];
        EXPECT_EQ(measure->FindChild("harmony"), nullptr) << "part " << p;
        EXPECT_EQ(measure->FindChildren("direction").size(), p == 0 ? 1u : 0u) << "only the tempo";
    }
    // Two voices to a part: the symbols follow the bass, after the backup.
    const Strings lower = Contents(*Measures(*tree(false, true), 1)[0]);
    // The six entries left out are the tenor's notes, the right bar line and the backup. From
    // there on the bass reads as in a part of its own, except that the bar line, already written
    // with the tenor, is missing at the end.
    EXPECT_EQ(Strings(lower.begin() + 6, lower.end()), Strings(bass.begin(), bass.end() - 1));
    // Searching the written text covers the whole score at once, whichever part or measure a stray
    // symbol might be in.
    const std::string without = XMLConverter::Write(tree(true, false).get(), true);
    EXPECT_EQ(without.find("<harmony"), std::string::npos);
    EXPECT_EQ(without.find("<direction placement=\"below\""), std::string::npos);
}

TEST_F(MusicXmlTest, ASymbolInsideALongerBassNoteIsReachedByMovingBack) {
    // Function theory over a bass of half notes: the symbols on the second and fourth beat stand
    // inside them, reached from the note's end and left again.
    for (int v = 0; v < 4; ++v) {
        // The upper voices move in quarters and the bass in halves. This gives four onsets for
        // symbols, two of which, at 12 and 36, have no bass note starting there.
        for (int k = 0; k < (v == 3 ? 2 : 4); ++k) {
            Note(v, 0, v < 2 ? 8 : 20, v == 3 ? 24 : 12);
        }
    }
    Bars(48, 48);
    const Tonart c;
    for (int n = 0; n < 4; ++n) {
        doc->SetFunktionStandard(n, c, n % 2 == 0 ? 1 : 3, 0, 0, 0, n == 3 ? 7 : 0, 1, 0, 1, 0);
    }
    // The first bass note takes the time to 24. The backup of 12 returns to the second beat, the
    // symbol is written there, and the forward of 12 leads back to 24, where the next note must
    // start. Without the forward, that note would begin 12 too early.
    const Strings bass = Contents(*Measures(*Tree(), 3)[0]);
    EXPECT_EQ(bass, (Strings{"dir T", "C4 d24 half", "<- 12", "dir D", "-> 12", "dir T", "C4 d24 half",
                             "<- 12", "dir D \u2077", "-> 12", "|right light-heavy"}));
}

/// The words of each direction of a measure as one reader's line each ("D₃"), as readers run them
/// together.
Strings WordsRead(const XMLNode& measure) {
    Strings read;
    for (const XMLNode* direction : measure.FindChildren("direction")) {
        std::string line;
        for (const XMLNode* type : direction->FindChildren("direction-type")) {
            for (const XMLNode* words : type->FindChildren("words")) {
                line += words->GetText();
            }
        }
        // A direction without words, such as the tempo, would give an empty line and is left out,
        // so a score with one symbol gives exactly one entry.
        if (!line.empty()) {
            read.push_back(line);
        }
    }
    return read;
}

TEST_F(MusicXmlTest, FunctionTheoryFiguresReadApartFromTheBassTone) {
    // The screen draws the bass tone's digit below the letters and the added tones above their right;
    // on one line the digit is lowered and the added tones raised.
    struct Case {
        const char* what;
        FunktionFields fields;
        std::string read;
    };
    // Fields not named keep their defaults, which write no figure and no mark. The bass tone comes
    // out as a lowered digit and `z1` and `z2` as raised ones, the upper figure first. An
    // alteration of 0 adds the mark for lowered, 2 the one for raised. The shortened dominant thus
    // reads as the struck letter, lowered 3, raised 9 with its mark, a blank, raised 7.
    const Case cases[] = {
        {"the third in the bass", {.function_type = CFunktionStandard::kDominant, .bass = 3}, "D\u2083"},
        {"a seventh", {.function_type = CFunktionStandard::kDominant, .z2 = 7}, "D\u2077"},
        {"the seventh in the bass and as the figure",
         {.function_type = CFunktionStandard::kDominant, .bass = 7, .z2 = 7},
         "D\u2087\u2077"},
        {"a seventh as the upper figure",
         {.function_type = CFunktionStandard::kDominant, .z1 = 7},
         "D\u2077"},
        {"the fifth in the bass of the tonic",
         {.function_type = CFunktionStandard::kTonic, .bass = 5},
         "T\u2085"},
        {"a raised seventh",
         {.function_type = CFunktionStandard::kDominant, .z2 = 7, .alt2 = 2},
         "D\u2077\u02C2"},
        {"shortened, third in the bass, lowered ninth over the seventh",
         {.function_type = CFunktionStandard::kDominant,
          .bass = 3,
          .z1 = 9,
          .alt1 = 0,
          .z2 = 7,
          .shortened = 1},
         "D\u0338\u2083\u2079\u02C3 \u2077"},
        {"the neapolitan sixth",
         {.function_type = CFunktionStandard::kMinorSubdominant, .z1 = 15},
         "s\u207F"},
        {"a secondary dominant keeps its target",
         {.function_type = CFunktionStandard::kDominant, .inter = 1, .z2 = 7},
         "D\u2077S "},
    };
    for (const Case& c : cases) {
        // A fresh chord for each case, as the function is stored at the first onset and must be
        // the only symbol in the measure.
        OneChord();
        StoreFunction(*doc, 0, Tonart(), c.fields);
        EXPECT_EQ(WordsRead(*Measures(*Tree(), 3)[0]), Strings{c.read}) << c.what;
    }
}

TEST_F(MusicXmlTest, AChordWithoutANameInTheShownFormSaysSo) {
    // The screen marks such a chord "!"; a reader is told in words.
    struct Case {
        const char* what;
        int mode;
        // A function rather than a set of fields, because the chords are stored through different
        // calls: some as function theory, some as jazz suffixes. What they share is that the form
        // chosen by `mode` cannot express them.
        std::function<void()> store;
        std::string read;
    };
    const Case cases[] = {
        {"a shortened subdominant with its lowered ninth and seventh over the third, in A minor, as jazz",
         CVarnelDoc::kJazz,
         [this] {
             StoreFunction(*doc, 0, Tonart(0, true),
                           {.function_type = CFunktionStandard::kSubdominant,
                            .bass = 3,
                            .z1 = 9,
                            .alt1 = 0,
                            .z2 = 7,
                            .alt2 = 0,
                            .shortened = 1});
         },
         "(no chord name)"},
        {"a fifth without its third in function theory", CVarnelDoc::kFunctionTheory,
         [this] { doc->SetFunktionJazz(0, Tonart(), 1, 0, "5", "", 0, 0); }, "(no chord name)"},
        {"the same as a roman numeral", CVarnelDoc::kRomanNumerals,
         [this] { doc->SetFunktionJazz(0, Tonart(), 1, 0, "5", "", 0, 0); }, "(no chord name)"},
        {"a tonic over a bass note outside it, as figured bass", CVarnelDoc::kFiguredBass,
         [this] { StoreFunction(*doc, 0, Tonart(), {.function_type = CFunktionStandard::kTonic}); },
         "(no figures)"},
    };
    for (const Case& c : cases) {
        OneChord(21); // the bass on D
        c.store();
        // The display mode is set after the chord is stored: the chord stays as it was entered,
        // and only the form asked of the export changes. A shortened subdominant stored as
        // function theory is thus exported as a jazz name.
        doc->SetFunktionDisplayMode(c.mode);
        EXPECT_EQ(WordsRead(*Measures(*Tree(), 3)[0]), Strings{c.read}) << c.what;
    }
}

TEST_F(MusicXmlTest, FiguredBassIsWrittenAsFigures) {
    for (int v = 0; v < 4; ++v) {
        for (int k = 0; k < 4; ++k) {
            Note(v, 0, v < 2 ? 8 : 20, 12);
        }
    }
    Bars(48, 48);
    const Tonart c;
    // Four quarters, four cases: no figures, two figures, an accidental alone, and figures after a
    // change of key. The last one is in G major, so "G:" must be written before its figures.
    doc->SetFunktionGeneralbass(0, c, 1, 0, {});
    doc->SetFunktionGeneralbass(1, c, 1, 0, {"6", "4N"});
    doc->SetFunktionGeneralbass(2, c, 1, 0, {"#"});
    doc->SetFunktionGeneralbass(3, Tonart(1, false), 1, 0, {"7", "5b"});
    doc->SetFunktionDisplayMode(CVarnelDoc::kFiguredBass);
    // Each stored list comes out in reverse: "6", "4N" as 4 and then 6. An accidental entered
    // behind a number becomes its suffix, so "5b" is "-5flat", while a lone "#" has no number to
    // follow and becomes a prefix.
    EXPECT_EQ(
        Contents(*Measures(*Tree(), 3)[0]),
        (Strings{"C4 d12 quarter", "figures -4natural -6-", "C4 d12 quarter", "figures sharp--",
                 "C4 d12 quarter", "dir G:", "figures -5flat -7-", "C4 d12 quarter", "|right light-heavy"}))
        << "a triad without figures writes none; the figures go from the top down";
}

TEST_F(MusicXmlTest, JazzSuffixesBecomeKindsAndDegrees) {
    struct Case {
        const char* info1;
        const char* info2;
        const char* kind;
        std::vector<MusicXmlDegree> degrees;
    };
    // Some pairs of suffixes have a kind of their own and need no degrees: "m7" with "(b5)" is
    // half-diminished. Otherwise a tone the chord already has is altered and a new one is added,
    // so "7(b5 #9)" alters the fifth and adds the ninth. With "(sus4)" the kind covers only the
    // suspended triad, and the seventh has to be added. An unknown suffix adds no degree.
    const Case cases[] = {
        {"", "", "major", {}},
        {"m7", "", "minor-seventh", {}},
        {"m7", "(b5)", "half-diminished", {}},
        {"maj9", "", "major-ninth", {}},
        {"6", "/ 9", "major-sixth", {{9, 0, "add"}}},
        {"(add9)", "", "major", {{9, 0, "add"}}},
        {"m", "(maj7)", "major-minor", {}},
        {"7", "(b5 #9)", "dominant", {{5, -1, "alter"}, {9, 1, "add"}}},
        {"7", "(sus4)", "suspended-fourth", {{7, 0, "add"}}},
        {"dim7", "", "diminished-seventh", {}},
        {"aug", "", "augmented", {}},
        {"5", "", "power", {}},
        {"13", "(#11)", "dominant-13th", {{11, 1, "add"}}},
        {"m", "(whatever)", "minor", {}},
    };
    for (const Case& c : cases) {
        const MusicXmlChordKind chord = MakeMusicXmlChordKind(c.info1, c.info2);
        EXPECT_EQ(chord.kind, c.kind) << c.info1 << c.info2;
        EXPECT_EQ(chord.degrees, c.degrees) << c.info1 << c.info2;
        // The suffix is kept as typed even when the kind cannot express all of it, so
        // "m(whatever)" is still readable in the exported symbol.
        EXPECT_EQ(chord.text, std::string(c.info1) + c.info2);
    }
}

TEST_F(MusicXmlTest, RenderItemsBecomeWords) {
    struct Case {
        FunktionRenderItem item;
        std::string text;
        std::string fontSize;
    };
    // Text is scaled by 0.8, so 20 becomes 16.0 and 14 becomes 11.2. Glyphs of the music font are
    // letters that stand for accidentals: S is written "#", Q "b" and R the natural sign. They
    // come out at 11.2 although their own size is 40, matching figures of size 14 beside them.
    const Case cases[] = {
        {{FunktionRenderItem::kSymbolFont, "D", 20, 3, -2, 0, 0}, "D", "16.0"},
        {{FunktionRenderItem::kSymbolFont, "7", 14, 12, 5, 0, 0}, "7", "11.2"},
        {{FunktionRenderItem::kMusicFont, "S", 40, 0, 0, 0, 0}, "#", "11.2"},
        {{FunktionRenderItem::kMusicFont, "Q", 40, 0, 0, 0, 0}, "b", "11.2"},
        {{FunktionRenderItem::kMusicFont, "R", 40, 0, 0, 0, 0}, "\u266E", "11.2"},
    };
    for (const Case& c : cases) {
        XMLNode directionType("direction-type");
        BuildMusicXML_Words(c.item, directionType);
        const XMLNode* words = directionType.FindChild("words");
        EXPECT_EQ(words->GetText(), c.text);
        EXPECT_EQ(AttributeOr(words, "font-size"), c.fontSize) << c.item.text;
        // The first two items have offsets that are not zero, so a position copied into the file
        // would be noticed here.
        EXPECT_FALSE(words->HasAttribute("relative-x") || words->HasAttribute("relative-y"))
            << "notation programs place the text themselves";
    }
    // A shortened dominant: the stroke goes through the letter.
    CFunktionRenderObjects shortened;
    shortened.AddText("D", 20, 0, 0);
    // Words cannot hold a drawn line, so the stroke becomes U+0338, a combining character that
    // must follow the letter it strikes through.
    shortened.AddLine(0, 0, 10, 10);
    XMLNode measure("measure");
    BuildMusicXML_TextSymbol(shortened.GetItems(), "", measure);
    EXPECT_EQ(Contents(measure), (Strings{"dir D\u0338"}));
}

/// The written file.
/// The first note of a tree whose duration is not the one its `type`, `dot` and `time-modification`
/// give, as a reader that counts by written values takes it ("part 2, measure 3: duration 1, type -");
/// a rest filling its measure is a whole rest whatever the measure's length.
std::string DurationsNotTyped(const XMLNode& tree, int barLength) {
    // Written values in 1/96 of a whole, so that a thirty-second is a whole number.
    static const std::map<std::string, int> kValues = {{"whole", 96},  {"half", 48}, {"quarter", 24},
                                                       {"eighth", 12}, {"16th", 6},  {"32nd", 3}};
    // Parts and measures are counted from 1, by position and not by their number attributes, so an
    // upbeat is measure 1 in the message.
    int partNumber = 0;
    for (const XMLNode* part : tree.FindChildren("part")) {
        ++partNumber;
        int measureNumber = 0;
        for (const XMLNode* measure : part->FindChildren("measure")) {
            ++measureNumber;
            for (const XMLNode* note : measure->FindChildren("note")) {
                const int duration = std::atoi(TextOf(note, "duration").c_str());
                // A rest of 36 in 3/4 is written as a whole rest, whose value by type would be 48,
                // so the comparison below does not apply to it.
                if (note->FindChild("rest") != nullptr && duration == barLength) {
                    continue;
                }
                // A missing or unknown type counts as 0, so a note with such a type and a positive
                // duration is reported.
                const auto value = kValues.find(TextOf(note, "type"));
                int written = value != kValues.end() ? value->second : 0;
                if (note->FindChild("dot") != nullptr) {
                    written = written * 3 / 2;
                }
                if (note->FindChild("time-modification") != nullptr) {
                    written = written * 2 / 3;
                }
                // The table counts in 1/96 of a whole and the durations in 1/48, hence the factor
                // 2. A dotted eighth gives 12 x 3 / 2 = 18 for a duration of 9, and a triplet
                // quarter 24 x 2 / 3 = 16 for a duration of 8.
                if (written != 2 * duration) {
                    return "part " + std::to_string(partNumber) + ", measure " +
                           std::to_string(measureNumber) + ": duration " + std::to_string(duration) +
                           ", type " + TextOf(note, "type") +
                           (note->FindChild("dot") != nullptr ? " dotted" : "") +
                           (note->FindChild("time-modification") != nullptr ? " 3:2" : "");
                }
            }
        }
    }
    return {};
}

/// What generated scores hold: notes that cross a bar line, and rests with a fermata.
struct Crossings {
    // Triplet notes that sound over a bar line. The counters add up over all scores of a test,
    // which then demands a minimum, so a generator that stopped producing the hard cases could not
    // leave the test passing with nothing checked.
    int triplets = 0;
    int fermatas = 0; ///< notes with a fermata
    // All rests with a fermata, whether or not they cross a bar line, unlike the two counters
    // above.
    int restFermatas = 0;
};

/// The export `tree` of the score read by the parts' durations: every voice's notes at their times and
/// lengths (ties merged), every fermata once, on the piece that ends where its note ends, every note's
/// type giving its duration, and the measures ending at the bar lines. Counts the crossings.
void ExpectReadAsTheScore(const CVarnelDoc& doc, const XMLNode& tree, const std::string& what,
                          Crossings& crossings) {
    // The tree is written out as text and read back, so the writer is covered along with the tree.
    const musicxml::Score read = musicxml::ReadScore(XMLConverter::Write(&tree, true));
    // The voices are compared with parts of the same index, so the tree must be built with one
    // part per voice. A failed ASSERT leaves only this function, which is why the callers ask
    // HasFailure afterwards.
    ASSERT_EQ(read.parts.size(), 4u) << what;
    EXPECT_EQ(DurationsNotTyped(tree, doc.GetBarLength48()), "") << what;
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        const musicxml::Part& part = read.parts[static_cast<std::size_t>(v)];
        EXPECT_EQ(FirstDifference(part.notes, musicxml::NotesOf(doc, v)), "") << what << ", voice " << v;
        EXPECT_EQ(FirstDifference(part.fermataEnds, FermataEnds(doc, v)), "")
            << what << ", voice " << v << ": the fermatas";
        // The elements store lengths, not onsets, so the onset is the running sum. It is raised at
        // the end of the loop, after the element has been looked at.
        int time = 0;
        for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
            const CNotePause& e = doc.GetNotePause(v, i);
            const int bar = doc.GetTaktIndexAt(static_cast<unsigned>(time));
            // The bar line must lie strictly before the note's end. In bars of 48 a note from 36
            // to 60 crosses the line at 48, while one from 36 to 48 ends on it and does not count.
            const bool crosses = bar >= 0 && static_cast<int>(doc.GetTaktstrichTime(bar)) < time + e.length;
            crossings.triplets += crosses && e.IsTriplet();
            crossings.fermatas += crosses && e.fermata != 0;
            crossings.restFermatas += e.IsRest() && e.fermata != 0;
            time += e.length;
        }
    }
    // The first part stands for all of them here.
    EXPECT_EQ(musicxml::MeasureEnds(read.parts.front()), BarTimesOf(doc)) << what;
}

/// Generated scores, one in every other metre the score holds, with triplet notes over bar lines at
/// every offset: a reader of the parts' durations finds them as the score holds them
/// (ExpectReadAsTheScore), and no message comes up.
TEST_F(MusicXmlTest, GeneratedTripletScoresSoundAtTheirTimes) {
    Crossings crossings;
    // Each score gets a seed of its own, which is raised only when it is put into the message. The
    // text of a failure thus names the metre and the seed that produced the score.
    unsigned seed = 0;
    const std::vector<std::pair<int, int>> metres = generated::HeldMetres();
    // Every other metre, so that the sanitizer build checks them in seconds.
    for (std::size_t m = 0; m < metres.size(); m += 2) {
        const auto& [numerator, denominator] = metres[m];
        doc->OnNewDocument();
        generated::FillGeneratedScore(*doc, seed, numerator, denominator, true);
        const std::string what =
            std::to_string(numerator) + "/" + std::to_string(denominator) + " seed " + std::to_string(seed++);
        // Without symbols, since only notes, rests and bar lines are compared.
        ExpectReadAsTheScore(*doc, *Tree(true, false), what, crossings);
        EXPECT_TRUE(presenter_.shown.empty())
            << what << ": " << (presenter_.shown.empty() ? "" : presenter_.shown[0]);
        // Stops at the first score that fails, so its message is not buried under those of the
        // scores after it.
        if (HasFailure()) {
            return;
        }
    }
    EXPECT_GE(crossings.triplets, 150);
}

/// Scores of long notes in short bars (every metre of ShortMetres, with no pick-up and with pick-ups,
/// fermatas on notes over bar lines and on rests, triplet groups): a reader of the parts' durations
/// finds them as the score holds them (ExpectReadAsTheScore: every fermata once, where its note or rest
/// ends), and no message comes up.
TEST_F(MusicXmlTest, LongNotesCarryTheirFermatasWhereTheyEnd) {
    Crossings crossings;
    unsigned seed = 0;
    for (const auto& [numerator, denominator] : generated::ShortMetres()) {
        // Lengths in twelfths of a quarter: no pick-up, a sixteenth and a dotted eighth. A pick-up
        // moves every later bar line, so the long notes are cut at other points.
        for (const int pickup : {0, 3, 9}) {
            doc->OnNewDocument();
            generated::FillLongNoteScore(*doc, seed, numerator, denominator, pickup, true, true);
            const std::string what = std::to_string(numerator) + "/" + std::to_string(denominator) +
                                     " pick-up " + std::to_string(pickup) + " seed " + std::to_string(seed++);
            ExpectReadAsTheScore(*doc, *Tree(true, false), what, crossings);
            EXPECT_TRUE(presenter_.shown.empty())
                << what << ": " << (presenter_.shown.empty() ? "" : presenter_.shown[0]);
            if (HasFailure()) {
                return;
            }
        }
    }
    // Without these minimums the test would also pass on scores that held no fermata at the places
    // it is about.
    EXPECT_GE(crossings.fermatas, 30);
    EXPECT_GE(crossings.restFermatas, 10);
}

class MusicXmlFileTest : public MusicXmlTest {
protected:
    fs::path Out(const char* name) const { return root_ / name; }
};

TEST_F(MusicXmlFileTest, TheFileIsMusicXml11PartwiseAndWellFormed) {
    for (int v = 0; v < 4; ++v) {
        Note(v, 0, v < 2 ? 8 : 20, 48);
    }
    doc->SetScoreTitle("Bach & Söhne <1>");
    Bars(48, 48);
    // The one comparison of the complete way to disk: the earlier tests stop at the tree or its
    // text, while this reads the bytes of the finished file.
    ASSERT_TRUE(ExportMusicXML(*doc, Out("a.xml"), true, true));
    const std::string text = ReadFileText(Out("a.xml"));
    // rfind with position 0 can match only at the very start, so this asks whether the text begins
    // with the header. Anything before the XML declaration would fail, and the line ends have to
    // be CR LF.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                         "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 1.1 Partwise//EN\"\r\n"
                         "          \"http://www.musicxml.org/dtds/partwise.dtd\">\r\n"
                         "<score-partwise version=\"1.1\">\r\n",
                         0),
              0u)
        << text.substr(0, 300);
    // The markup characters of the title are escaped, while the umlaut stays as UTF-8, as the
    // declaration says.
    EXPECT_NE(text.find("<movement-title>Bach &amp; Söhne &lt;1&gt;</movement-title>"), std::string::npos);
    std::string today = FormatEncodingDate(std::time(nullptr));
    EXPECT_NE(text.find("<encoding-date>" + today + "</encoding-date>"), std::string::npos);
    // xmllint has to be installed for this. It prints nothing for a good file and must not use the
    // network, so the document type is not fetched; the check is for well-formedness and not
    // against the DTD.
    const std::string command = "xmllint --noout --nonet '" + Out("a.xml").string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "well-formed";
}

TEST_F(MusicXmlFileTest, EncodingDatesAreUniversalTime) {
    EXPECT_EQ(FormatEncodingDate(0), "1970-01-01");
    // A leap day in a century year, at midnight UTC. A century divisible by 400 keeps its leap
    // day.
    EXPECT_EQ(FormatEncodingDate(951782400), "2000-02-29");
    // The last second of the day. In a zone east of Greenwich the local date is already the next
    // one, so a conversion by local time would show up there.
    EXPECT_EQ(FormatEncodingDate(1704153599), "2024-01-01") << "23:59:59 UTC";
}

TEST_F(MusicXmlFileTest, KeepingTripletsTogetherLeavesTheDocumentAsItWas) {
    // The quarter-note layout breaks the triplet group at the system's end: the export keeps it together
    // with placeholders in its own copy, so the score keeps no placeholder and takes no undo step.
    TestLayouter quarters;
    ScopedScoreLayouter use{&quarters};
    FillBrokenTripletScore();
    quarters.LayoutScore(*doc);
    // The test means something only if the group of elements 13 to 15 really is split over two
    // systems, so this is checked before the export.
    ASSERT_NE(doc->GetNotePause(0, 13).systemLine, doc->GetNotePause(0, 15).systemLine);
    // Filling the score may have marked it as changed. The flag is cleared so that the check at
    // the end sees only what the export does.
    doc->SetModifiedFlag(false);
    const std::string score = doc->SaveToBytes();
    const int snapshots = doc->GetUndoSnapshotCount();
    const int lastAction = doc->GetLastActionCode();
    // This counter belongs to the class and not to one document, so it also sees a snapshot taken
    // by the export's own copy, which the count of `doc` alone would miss.
    const std::uint64_t snapshotsMade = CVarnelDoc::SnapshotsMade();

    ASSERT_TRUE(ExportMusicXML(*doc, Out("t.xml"), true, true));

    EXPECT_EQ(CVarnelDoc::SnapshotsMade(), snapshotsMade) << "the copy takes no undo step either";
    // Comparing the saved bytes covers whatever the document stores, while the checks that follow
    // look at states one by one: undo, last action, modified and busy.
    EXPECT_EQ(doc->SaveToBytes(), score);
    EXPECT_FALSE(doc->GetNotePause(0, 13).IsPlaceholder()) << "no placeholder in the score";
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots);
    EXPECT_EQ(doc->GetLastActionCode(), lastAction);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->IsBusy());
    EXPECT_TRUE(fs::exists(Out("t.xml")));
}

TEST_F(MusicXmlFileTest, AFileThatCannotBeWrittenIsReported) {
    Note(0, 0, 8, 12);
    { std::ofstream(Out("plain")) << "x"; }
    // "plain" is an ordinary file, so no file can be created beneath it as if it were a folder.
    // The failure must be returned to the caller and also shown, in exactly one message.
    EXPECT_FALSE(ExportMusicXML(*doc, Out("plain") / "a.xml", true, true));
    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(presenter_.shown[0], "Temporary file 'score.xml' cannot be created.");
    { std::ofstream(Out("old.xml")) << "old contents"; }
    // A target that exists but is a folder. The export has to fail and leave the folder in place.
    fs::create_directory(Out("old.xml.dir"));
    EXPECT_FALSE(ExportMusicXML(*doc, Out("old.xml.dir"), true, true)) << "a folder is never replaced";
    EXPECT_TRUE(fs::is_directory(Out("old.xml.dir")));
}

} // namespace
