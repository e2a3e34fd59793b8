// Tests of the three-on-one notation layout: chord columns of the upper voices, the bass staff, the
// symbols, and the cuts at common onsets with their triplet marks.
#include "exchange/notation/ExportModel.h"
#include "exchange/notation/NotationElements.h"
#include "exchange/notation/ThreeOnOneLayout.h"
#include "harmony/chordnames/ChordNameTables.h"
#include "model/score/CTaktstrich.h"
#include "tests/exchange/ExportFixture.h"
#include "tests/exchange/NotationFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

/// A chord or rest with every head: "1/4 C5~begin E5 G5~begin", "rest 1/2", "| end".
std::string DescribeColumn(const XMLNode& element) {
    if (element.GetName() != "chord") {
        return Describe(element);
    }
    // A chord has to hold a `duration` and a `heads` child, since both are followed without a
    // check. The text marks whether there is a dot or a tuplet, not how many dots or which ratio:
    // a dotted half reads "1/2." and a triplet eighth "1/8 3".
    const XMLNode* duration = element.FindChild("duration");
    std::string text = AttributeOr(duration, "base");
    if (duration->HasAttribute("dots")) {
        text += ".";
    }
    if (duration->FindChild("tuplet") != nullptr) {
        text += " 3";
    }
    // Heads keep their order in the tree, so the expected strings also pin the order soprano,
    // alto, tenor within a column.
    for (const XMLNode* head : element.FindChild("heads")->FindChildren("head")) {
        text += " " + AttributeOr(head, "pitch");
        if (const XMLNode* tie = head->FindChild("tie")) {
            // The end is put before the begin, so the middle piece of a note cut in three reads
            // "~endbegin": it closes the tie from the piece before and opens the one to the next.
            text += std::string("~") + (tie->HasAttribute("end") ? "end" : "") +
                    (tie->HasAttribute("begin") ? "begin" : "");
        }
    }
    return text;
}

class ThreeOnOneTest : public NotationTest {
protected:
    // Runs once before the first test of the suite, so the tables are shared by all tests here and
    // not rebuilt for each.
    static void SetUpTestSuite() { BuildChordNameTables(); }

    // The `true` asks for the three-on-one layout instead of the one with two voices on each
    // staff. The caller owns the tree and has to keep it as long as it uses element pointers taken
    // from it.
    std::unique_ptr<XMLNode> Tree(bool symbols = false) { return BuildNotationTree(*doc, true, symbols); }

    /// The `voice` elements of staff 1 or 2 of system n.
    static std::vector<const XMLNode*> VoicesOf(const XMLNode& tree, int system, int staff) {
        // Systems count from 0 but staves from 1, hence the `staff - 1` below: (tree, 0, 2) is the
        // bass staff of the first system. The pointers returned belong to `tree`.
        const std::vector<const XMLNode*> systems = tree.FindChild("systems")->FindChildren("system");
        const std::vector<const XMLNode*> staves =
            systems[static_cast<std::size_t>(system)]->FindChild("staves")->FindChildren("staff");
        return staves[static_cast<std::size_t>(staff - 1)]->FindChild("voices")->FindChildren("voice");
    }
    // Lists the first voice of a staff as text, in written order. Chords, rests and bar lines are
    // kept; other children, such as the clef sign, are passed over, so the expected lists need not
    // name them.
    static Strings Staff(const XMLNode& tree, int system, int staff) {
        Strings out;
        const XMLNode* noteObjects = VoicesOf(tree, system, staff).front()->FindChild("noteObjects");
        for (int i = 0; i < noteObjects->GetChildCount(); ++i) {
            const XMLNode* child = noteObjects->GetChild(i)->AsElement();
            if (child != nullptr && (child->GetName() == "chord" || child->GetName() == "rest" ||
                                     child->GetName() == "barline")) {
                out.push_back(DescribeColumn(*child));
            }
        }
        return out;
    }
};

// Each case gives the voices in the order soprano, alto, tenor, bass as pairs of staff line and
// length, with -1 as the line of a rest. Lengths count 12 to a quarter: 6 is an eighth, 24 a half,
// 36 a dotted half and 48 a whole note.
TEST_F(ThreeOnOneTest, UpperVoicesBecomeChordColumns) {
    // Soprano on line 10, alto on 8 (treble staff), tenor on 16 and bass on 13 (bass staff).
    const std::string s = MakeNotationPitch(10, true);
    const std::string a = MakeNotationPitch(8, true);
    const std::string t = MakeNotationPitch(16, false);
    const std::string b = MakeNotationPitch(13, false);
    struct Case {
        const char* what;
        std::vector<std::vector<std::pair<int, int>>> voices;
        bool altoTriplet;
        Strings upper;
        Strings lower;
    };
    // In the first case the alto starts a note at 12, inside the halves of soprano and tenor, so
    // those become two tied quarters; the second half of the bar has no inner onset and stays
    // whole. In the last case the alto starts at 0, 4, 8 and 12, so the quarters of the others
    // fall into three tied triplet eighths, while the alto's own heads carry no tie because they
    // are separate notes.
    const Case cases[] = {
        {"half notes over the alto's quarters are cut into tied quarters",
         {{{10, 24}, {10, 24}}, {{8, 12}, {8, 12}, {8, 24}}, {{16, 24}, {16, 24}}, {{13, 24}, {13, 24}}},
         false,
         {"1/4 " + s + "~begin " + a + " " + t + "~begin", "1/4 " + s + "~end " + a + " " + t + "~end",
          "1/2 " + s + " " + a + " " + t, "| end"},
         {"1/2 " + b, "1/2 " + b, "| end"}},
        {"a soprano rest gives way to the alto's chord, which takes the tenor's head too",
         {{{-1, 12}, {10, 36}}, {{8, 12}, {8, 36}}, {{16, 12}, {16, 36}}, {{13, 48}}},
         false,
         {"1/4 " + a + " " + t, "1/2. " + s + " " + a + " " + t, "| end"},
         {"1/1 " + b, "| end"}},
        {"rests in every upper voice stay one rest",
         {{{-1, 24}, {10, 24}}, {{-1, 24}, {8, 24}}, {{-1, 24}, {16, 24}}, {{13, 48}}},
         false,
         {"rest 1/2", "1/2 " + s + " " + a + " " + t, "| end"},
         {"1/1 " + b, "| end"}},
        {"a triplet in the alto alone marks the whole column",
         {{{10, 12}, {10, 36}}, {{8, 6}, {8, 6}, {8, 6}, {8, 36}}, {{16, 12}, {16, 36}}, {{13, 48}}},
         true,
         {"1/8 3 " + s + "~begin " + a + " " + t + "~begin",
          "1/8 3 " + s + "~endbegin " + a + " " + t + "~endbegin",
          "1/8 3 " + s + "~end " + a + " " + t + "~end", "1/2. " + s + " " + a + " " + t, "| end"},
         {"1/1 " + b, "| end"}},
    };
    for (const Case& c : cases) {
        // All cases share the fixture's document, so it is emptied first; otherwise the notes of
        // one case would still stand in the next.
        doc->OnNewDocument();
        Voices(c.voices);
        if (c.altoTriplet) {
            doc->SetBusy(true);
            doc->SetTriplet(1, 0, 2, true);
            doc->SetBusy(false);
            // Three eighths of 6 shrink to 4 each and fill 12, the quarter held by soprano and
            // tenor. Without the triplet the alto would last 18 + 36 = 54 and overrun the bar of
            // 48.
            ASSERT_EQ(doc->GetNotePause(1, 0).length, 4);
        }
        Bars(48, 48);
        const std::unique_ptr<XMLNode> tree = Tree();
        EXPECT_EQ(Staff(*tree, 0, 1), c.upper) << c.what;
        EXPECT_EQ(Staff(*tree, 0, 2), c.lower) << c.what;
    }
}

TEST_F(ThreeOnOneTest, ARestsFermataEndsItsColumn) {
    // A column is written as one element, which a reader gives every upper voice: a rest the upper
    // voices share carries the soprano's fermata, as a chord does, and so does the chord that takes
    // the place of the soprano's rest; the bass's rest keeps its own. Elements (staff line, -1 a rest;
    // length), the fermata on the soprano's or the bass's last element.
    struct Case {
        const char* what;
        std::vector<std::vector<std::pair<int, int>>> voices;
        int fermataVoice;
        std::vector<int> upperEnds; ///< where the fermatas of the upper staff end, written and read back
        std::vector<int> bassEnds;
    };
    // In the first two cases the fermata sits on the soprano's rest, which starts at 24 and lasts
    // 24, so it ends at 48. The second case differs in that the rest itself is not written: the
    // column is the chord of alto and tenor, and the fermata has to move to it.
    const Case cases[] = {
        {"a rest all upper voices share",
         {{{10, 24}, {-1, 24}}, {{8, 24}, {-1, 24}}, {{16, 24}, {-1, 24}}, {{13, 48}}},
         0,
         {48},
         {}},
        {"a soprano rest under the alto's and the tenor's chord",
         {{{10, 24}, {-1, 24}}, {{8, 24}, {8, 24}}, {{16, 24}, {16, 24}}, {{13, 48}}},
         0,
         {48},
         {}},
        {"a bass rest", {{{10, 48}}, {{8, 48}}, {{16, 48}}, {{13, 24}, {-1, 24}}}, 3, {}, {48}},
    };
    for (const Case& c : cases) {
        doc->OnNewDocument();
        Voices(c.voices);
        // Set on the document before the tree is built, and on one voice only; any fermata found
        // in another voice after reading back comes from the shared column.
        doc->GetNotePause(c.fermataVoice, doc->GetNotePauseCount(c.fermataVoice) - 1).fermata = 1;
        Bars(48, 48);
        const std::unique_ptr<XMLNode> tree = Tree();
        // The staff index counts from 0 here, unlike in `VoicesOf`: 0 is the upper staff and 1 the
        // bass.
        EXPECT_EQ(WrittenFermataEnds(WrittenSpansOf(*tree, 0, 0, 48)), c.upperEnds) << c.what;
        EXPECT_EQ(WrittenFermataEnds(WrittenSpansOf(*tree, 1, 0, 48)), c.bassEnds) << c.what;
        // A fresh document takes the reparsed tree, so what is compared below has gone through
        // writing and reading and cannot be left over from `doc`.
        CVarnelDoc read;
        read.OnNewDocument();
        read.SetBusy(true);
        ReadNotationScore(read, *Reparse(*tree), nullptr);
        // The soprano, alto and tenor are all expected to end a fermata at the same place, though
        // only the soprano was given one: the single element of the column stands for all three.
        for (int v = 0; v < 3; ++v) {
            EXPECT_EQ(FermataEnds(read, v), c.upperEnds) << c.what << ", voice " << v << " read back";
        }
        EXPECT_EQ(FermataEnds(read, 3), c.bassEnds) << c.what << ", the bass read back";
    }
}

TEST_F(ThreeOnOneTest, ATieOverASystemBreakEndsOnTheNextSystem) {
    Voices({{{10, 48}, {10, 48}, {10, 48}, {10, 48}},
            {{8, 48}, {8, 48}, {8, 48}, {8, 48}},
            {{16, 48}, {16, 48}, {16, 48}, {16, 48}},
            {{13, 48}, {13, 48}, {13, 48}, {13, 48}}});
    doc->SetBusy(true);
    doc->SetTie(0, 0, true); // within the first system
    doc->SetTie(0, 1, true); // over the break between the systems of two bars each
    doc->SetBusy(false);
    Bars(48, 192);
    const std::string s = MakeNotationPitch(10, true);
    // Only the soprano is tied, so the heads of alto and tenor read the same in every column.
    const std::string rest = " " + MakeNotationPitch(8, true) + " " + MakeNotationPitch(16, false);
    const std::unique_ptr<XMLNode> tree = Tree();
    // The soprano's second note both ends the first tie and begins the one over the break, giving
    // "~endbegin". The first system has no "| end", which belongs to the last system alone.
    EXPECT_EQ(Staff(*tree, 0, 1), (Strings{"1/1 " + s + "~begin" + rest, "1/1 " + s + "~endbegin" + rest}));
    EXPECT_EQ(Staff(*tree, 1, 1), (Strings{"1/1 " + s + "~end" + rest, "1/1 " + s + rest, "| end"}))
        << "the tie ends where it ends, or a reader would tie every note after it";
}

TEST_F(ThreeOnOneTest, TheAltoTripletGetsOneBracketOverTheColumns) {
    // The alto starts at 0, 4 and 8 within the triplet, and the soprano's and tenor's quarters are
    // cut there too, so three columns stand under one bracket.
    Voices({{{10, 12}, {10, 36}}, {{8, 6}, {9, 6}, {8, 6}, {8, 36}}, {{16, 12}, {16, 36}}, {{13, 48}}});
    doc->SetBusy(true);
    doc->SetTriplet(1, 0, 2, true);
    doc->SetBusy(false);
    Bars(48, 48);
    const std::unique_ptr<XMLNode> tree = Tree();
    const XMLNode* noteObjects = VoicesOf(*tree, 0, 1).front()->FindChild("noteObjects");
    const std::vector<const XMLNode*> chords = noteObjects->FindChildren("chord");
    // An assertion that stops the test, because the columns are indexed below.
    ASSERT_GE(chords.size(), 3u);
    const XMLNode* drawObjects = chords[0]->FindChild("drawObjects");
    ASSERT_NE(drawObjects, nullptr);
    const XMLNode* basic = drawObjects->FindChild("drawObj")->FindChild("basic");
    // The first of the three columns carries the bracket, with a range of 2; the second must have
    // none, or the group would be bracketed twice.
    EXPECT_EQ(AttributeOr(basic, "noteRange"), "2");
    EXPECT_EQ(AttributeOr(drawObjects->FindChild("drawObj")->FindChild("bracket"), "orientation"), "up");
    EXPECT_EQ(chords[1]->FindChild("drawObjects"), nullptr);
}

TEST_F(ThreeOnOneTest, LayoutHasTheTwoStavesAndNoTitleLabelOrVolta) {
    doc->SetScoreTitle("Choral");
    Voices({{{10, 48}, {10, 48}}, {{8, 48}, {8, 48}}, {{16, 48}, {16, 48}}, {{13, 48}, {13, 48}}});
    Bars(48, 96);
    // Title, bar label, bar line label and volta are all set before the tree is built, since their
    // absence from the output would prove nothing for a score that has none.
    doc->SetTaktLabel(0, "Coda");
    doc->GetTaktstrich(-1).label = "Exposition";
    doc->GetNotePause(0, 1).volta = 1;
    const std::unique_ptr<const XMLNode> tree = Tree();
    const std::vector<const XMLNode*> layouts =
        tree->FindChild("layout")->FindChild("staves")->FindChildren("staffLayout");
    ASSERT_EQ(layouts.size(), 2u);
    EXPECT_EQ(AttributeOr(layouts[0]->FindChild("instrument"), "name"), "Sopran / Alt / Tenor");
    EXPECT_EQ(AttributeOr(layouts[0]->FindChild("instrument"), "abbrev"), "SAT");
    // One `sound` for each voice on the staff: three for soprano, alto and tenor, one for the
    // bass.
    EXPECT_EQ(layouts[0]->FindChildren("sound").size(), 3u);
    EXPECT_EQ(AttributeOr(layouts[0]->FindChild("notation"), "defaultClef"), "treble");
    EXPECT_EQ(AttributeOr(layouts[1]->FindChild("instrument"), "name"), "Bass");
    EXPECT_EQ(AttributeOr(layouts[1]->FindChild("instrument"), "abbrev"), "B");
    EXPECT_EQ(layouts[1]->FindChildren("sound").size(), 1u);
    EXPECT_EQ(AttributeOr(layouts[1]->FindChild("notation")->FindChild("barlines"), "mode"), "internal");
    for (const int staff : {1, 2}) {
        const std::vector<const XMLNode*> voices = VoicesOf(*tree, 0, staff);
        ASSERT_EQ(voices.size(), 1u) << "staff " << staff;
        EXPECT_EQ(AttributeOr(voices[0], "stemDir"), "up") << "staff " << staff;
        EXPECT_EQ(AttributeOr(voices[0]->FindChild("noteObjects")->FindChild("clefSign"), "clef"),
                  staff == 1 ? "treble" : "bass");
    }
    // Symbols would be collected as texts too, so the list can be empty only because this score
    // was given none.
    std::vector<const XMLNode*> texts;
    CollectTexts(*tree, texts);
    EXPECT_TRUE(texts.empty()) << "no title, no labels";
    // The whole written text is searched, so a volta would be found at any depth, as an element or
    // as an attribute.
    EXPECT_EQ(XMLConverter::Write(tree.get(), true).find("volta"), std::string::npos);
}

TEST_F(ThreeOnOneTest, SymbolsAreWrittenWithTheKeyOnlyWhereItIsNew) {
    for (int v = 0; v < 4; ++v) {
        for (int k = 0; k < 4; ++k) {
            Note(v, 0, v == 0 ? 10 : v == 1 ? 8 : v == 2 ? 16 : 13, 12);
        }
    }
    Bars(48, 48);
    SymbolsWithModulation();
    // Checks the setup: without a modulation there would be no second key to look for.
    ASSERT_TRUE(doc->IsModulationAfter(1));
    const std::unique_ptr<XMLNode> tree = Tree(false); // written whatever the flag says
    std::vector<const XMLNode*> texts;
    CollectTexts(*tree, texts);
    Strings keys;
    for (const XMLNode* text : texts) {
        const std::string content = text->FindChild("content")->GetText();
        // A text with a colon counts as a key; the remaining texts are the symbols themselves.
        if (content.find(':') != std::string::npos) {
            keys.push_back(content);
        }
    }
    ASSERT_EQ(keys.size(), 2u) << "the opening key and the modulation";
    EXPECT_NE(keys[0].find("C"), std::string::npos);
    EXPECT_NE(keys[1].find("G"), std::string::npos);
    // With two of the texts being keys, at least three others must be there, so the keys are not
    // written in place of the symbols.
    EXPECT_GT(texts.size(), 4u);
}

TEST_F(ThreeOnOneTest, CommonOnsetCutsLeaveEveryNoteWritable) {
    // Dotted rhythms against even ones: every upper voice is cut wherever another starts.
    Voices({{{10, 18}, {10, 6}, {10, 24}},
            {{8, 12}, {8, 12}, {8, 24}},
            {{16, 6}, {16, 18}, {16, 24}},
            {{13, 48}}});
    Bars(48, 48);
    ExportModel model;
    layouter.LayoutScore(*doc);
    model.BuildInternalExportFormat(*doc, true);
    SplitAtBarLines(*doc, 0, 2, model);
    // The range 0 to 2 takes in soprano, alto and tenor. The return value tells whether anything
    // was cut, so true and then false shows that one round is enough.
    EXPECT_TRUE(SplitAtCommonOnsets(0, 2, model));
    EXPECT_FALSE(SplitAtCommonOnsets(0, 2, model)) << "a second round finds nothing more to cut";
    for (int v = 0; v < 3; ++v) {
        std::vector<int> starts;
        for (const Notenereignis* node = model.GetList(v, 0)->GetHead(); node != nullptr;
             node = node->GetNext()) {
            starts.push_back(node->start);
        }
        // The soprano starts at 0, 18 and 24, the alto at 0, 12 and 24, the tenor at 0, 6 and 24.
        // Together that is 0, 6, 12, 18 and 24, which each of the three voices must end up with:
        // the soprano's note of 18 becomes three pieces of 6.
        EXPECT_EQ(starts, (std::vector<int>{0, 6, 12, 18, 24})) << "voice " << v;
    }
    // The alto's first note of 12 is cut at 6; its first piece must still point to element 0 of
    // the voice.
    EXPECT_EQ(model.GetList(1, 0)->GetHead()->source, 0) << "the first piece keeps its element";
}

// Set VARNEL_UPDATE_GOLDEN=1 to rewrite the golden file from the current writer.
TEST_F(ThreeOnOneTest, FiguredBassScoreTextIsExact) {
    const int lines[4][8] = {{10, 11, 12, 11, 10, 9, 9, 8},
                             {8, 8, 8, 7, 8, 7, 6, 6},
                             {20, 21, 19, 18, 20, 18, 18, 17},
                             {13, 11, 10, 10, 14, 14, 10, 12}};
    for (int v = 0; v < 4; ++v) {
        for (int k = 0; k < 8; ++k) {
            // The alto's third quarter is split into two eighths, the second a line higher. Each
            // voice still lasts 96, but the alto starts a note at 30, which forces a cut in the
            // soprano and tenor quarters that begin at 24.
            Note(v, 0, lines[v][k], k == 2 && v == 1 ? 6 : 12);
            if (k == 2 && v == 1) {
                Note(v, 0, lines[v][k] + 1, 6);
            }
        }
    }
    Bars(48, 96);
    doc->RefreshAccidentalsAndTies();
    const Tonart c;
    for (int n = 0; n < 8; ++n) {
        // Eight symbols, with a figure "6" on every second one, so that both plain and figured
        // symbols reach the file.
        doc->SetFunktionGeneralbass(n, c, 1, 0, n % 2 == 0 ? Strings{} : Strings{"6"});
    }
    doc->SetFunktionDisplayMode(CVarnelDoc::kFiguredBass);
    // The temporary tree lives until the end of this statement, long enough for `Write` to use the
    // bare pointer.
    const std::string written = XMLConverter::Write(Tree().get(), true);
    ExpectGoldenText(written, fs::path(VARNEL_TEST_DATA_DIR) / "notation_data" / "score_three_on_one.xml");
}

} // namespace
