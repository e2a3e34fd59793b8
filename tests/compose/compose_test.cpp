// Tests for the shared steps of the compose commands: melody voice, ranges, phrasing question, melody
// volume and cadence annotations.
#include "compose/ComposeFrame.h"
#include "engine/context/Kadinfo.h"
#include "harmony/symbols/CAbstractFunktion.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "model/app/StringTable.h"
#include "model/values/Taktart.h"
#include "tests/compose/ComposeFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

// Bits 0 to 3 stand for the four voices and bit 4 for the symbol row. A mask that matches none of
// the accepted spans gives -1 for both ends, so a caller can tell an unusable marking from voice
// 0.
TEST(ComposeMarkingTest, MaskGivesFirstAndLastVoice) {
    struct Case {
        unsigned mask;
        int first;
        int last;
    };
    // Adjacent bits alone are not enough. 0x03, 0x0C, 0x0F and 0x1F give a span, but 0x06 (voices
    // 1 and 2) is refused just like the gapped 0x05 and 0x11. A bit above the symbol row, 0x20, is
    // refused too.
    const Case cases[] = {{0x01, 0, 0},   {0x02, 1, 1},   {0x03, 0, 1},   {0x04, 2, 2},  {0x08, 3, 3},
                          {0x0C, 2, 3},   {0x0F, 0, 3},   {0x10, 4, 4},   {0x1F, 0, 4},  {0x00, -1, -1},
                          {0x05, -1, -1}, {0x06, -1, -1}, {0x11, -1, -1}, {0x20, -1, -1}};
    for (const Case& c : cases) {
        // 9 is neither a voice nor the -1 of a refused mask, so an output that was left unwritten
        // fails the comparison.
        int first = 9;
        int last = 9;
        GetMarkedVoices(c.mask, first, last);
        EXPECT_EQ(first, c.first) << "mask " << c.mask;
        EXPECT_EQ(last, c.last) << "mask " << c.mask;
    }
}

class ComposeFrameTest : public ComposeTest {};

TEST_F(ComposeFrameTest, MelodyVoiceProposalPrefersVoicesWithFermatas) {
    // Alto holds the fermata, soprano and bass are not empty.
    AddMelody({{15, 12}, {16, 12}});
    // The third value of a note sets its fermata, and the second argument is the voice, soprano by
    // default. Only voice 1 gets a fermata here, so it must win over both the input voice and a
    // marked voice that has notes.
    AddMelody({{13, 12}, {12, 12, true}}, 1);
    AddMelody({{5, 24}}, 3);
    ComposeMarking marking;
    EXPECT_EQ(ChooseMelodyVoice(*doc, marking, 0), 1) << "the input voice has no fermata";
    marking.mask = 0x08;
    EXPECT_EQ(ChooseMelodyVoice(*doc, marking, 3), 1) << "the marked bass has no fermata";
    marking.mask = 0x02;
    EXPECT_EQ(ChooseMelodyVoice(*doc, marking, 0), 1);
}

TEST_F(ComposeFrameTest, MelodyVoiceProposalWithoutFermatas) {
    AddMelody({{5, 24}}, 2);
    AddMelody({{3, 24}}, 3);
    ComposeMarking marking;
    marking.mask = 0x01;
    EXPECT_EQ(ChooseMelodyVoice(*doc, marking, 3), 0) << "the marked voice, even when empty";
    // 0x0C spans two voices, so the marking no longer names a single one and the input voice
    // decides. If that voice is empty or is no voice at all, such as 5, the search falls back to
    // the lowest voice with notes, here 2.
    marking.mask = 0x0C;
    EXPECT_EQ(ChooseMelodyVoice(*doc, marking, 3), 3) << "the input voice";
    EXPECT_EQ(ChooseMelodyVoice(*doc, marking, 1), 2) << "the empty input voice: the first voice with notes";
    EXPECT_EQ(ChooseMelodyVoice(*doc, marking, 5), 2) << "input on the symbol row";
    doc = std::make_unique<CVarnelDoc>();
    doc->OnNewDocument();
    EXPECT_EQ(ChooseMelodyVoice(*doc, marking, 1), 0) << "an empty score";
}

// Lengths count 48 to a whole note and 3 to a sixteenth. With bars longer than 12 sixteenths the
// question comes above 192, four whole notes, whatever the bar length: 3/2 has bars of 72 and
// still stays silent at 192. With 3/4 or 6/8, bars of 36, the limit is 96. Phrases from fermatas
// or batch mode suppress the question at any length tried here.
TEST_F(ComposeFrameTest, PhrasingQuestionThresholds) {
    struct Case {
        int length;
        Taktart metre;
        int fermataPhrases;
        bool batch;
        bool asked;
    };
    const Case cases[] = {
        {192, {4, 4}, 0, false, false}, // exactly four 4/4 bars
        {195, {4, 4}, 0, false, true},  // one sixteenth longer
        {192, {3, 2}, 0, false, false},
        {96, {3, 4}, 0, false, false}, // bars of 12 sixteenths or fewer: two whole notes
        {99, {3, 4}, 0, false, true},
        {99, {6, 8}, 0, false, true},
        {480, {4, 4}, 1, false, false}, // phrases from fermatas
        {480, {4, 4}, 0, true, false},  // batch mode
    };
    for (const Case& c : cases) {
        doc = std::make_unique<CVarnelDoc>();
        doc->OnNewDocument();
        // Fills the length with notes of 12 and one shorter remainder: 195 becomes sixteen notes
        // of 12 and one of 3.
        std::vector<MelodyNote> notes(static_cast<std::size_t>(c.length / 12), MelodyNote{15, 12});
        if (c.length % 12 != 0) {
            notes.push_back(MelodyNote{15, c.length % 12});
        }
        AddMelody(notes);
        ASSERT_EQ(doc->GetScoreLength(), c.length);
        app_.SetBatchMode(c.batch);
        ui_.fermateShown = 0;
        // The result is 1 whether the question was answered or skipped, so only the counter, set
        // back to 0 for each case, tells the two apart.
        EXPECT_EQ(AskPhrasing(*doc, services_, ui_, c.fermataPhrases, c.metre), 1);
        EXPECT_EQ(ui_.fermateShown, c.asked ? 1 : 0) << "length " << c.length;
    }
    // Batch mode is set on the application object, not on the document, so replacing the document
    // does not reset it.
    app_.SetBatchMode(false);
    EXPECT_EQ(ui_.fermateText, LoadStringText(kFermataQuestionId));
}

TEST_F(ComposeFrameTest, PhrasingAnswerAndItsCheckBox) {
    // 240 units in 4/4 lie above the limit of 192, so the question is due on each call until the
    // check box turns it off.
    AddMelody({{15, 48}, {16, 48}, {17, 48}, {15, 48}, {15, 48}});
    const Taktart metre{4, 4};
    ui_.fermateAnswer = {false, false};
    EXPECT_EQ(AskPhrasing(*doc, services_, ui_, 0, metre), 0);
    EXPECT_FALSE(services_.fermataWarningOff);
    // The box counts whatever the answer.
    ui_.fermateAnswer = {false, true};
    EXPECT_EQ(AskPhrasing(*doc, services_, ui_, 0, metre), 0);
    EXPECT_TRUE(services_.fermataWarningOff);
    // The stored answer is still no, so a result of 1 can only come from skipping the question.
    EXPECT_EQ(AskPhrasing(*doc, services_, ui_, 0, metre), 1);
    EXPECT_EQ(ui_.fermateShown, 2) << "not asked again";
}

TEST_F(ComposeFrameTest, MelodyVolumeIsRaisedAboveTheOthers) {
    struct Case {
        int melody;
        int loudestOther;
        int expected;
    };
    // The melody is lifted to at least 20 above the loudest other voice, capped at 127, and never
    // lowered. 110 + 20 = 130 is cut to 127, 79 under 60 rises to 80, and 80 stays as it is.
    const Case cases[] = {{100, 110, 127}, {80, 60, 80}, {50, 60, 80}, {79, 60, 80}, {0, 0, 20}};
    for (const Case& c : cases) {
        app_.SetMelodyVoice(2);
        for (int v = 0; v < 4; ++v) {
            doc->SetVolume(v, v == 1 ? c.loudestOther : 0);
        }
        doc->SetVolume(2, c.melody);
        // Counted after the volumes are set up, so the later comparison shows that raising the
        // melody adds no undo step of its own.
        const int snapshots = doc->GetUndoSnapshotCount();
        RaiseMelodyVolume(*doc);
        EXPECT_EQ(doc->GetVolume(2), c.expected) << c.melody << " under " << c.loudestOther;
        EXPECT_EQ(doc->GetVolume(1), c.loudestOther);
        EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots);
    }
}

TEST_F(ComposeFrameTest, ClampCutsAtTheMelodyAndRoundsToSixteenths) {
    AddMelody({{15, 48}, {16, 48}});
    // The bass runs to 144 while the melody ends at 96, which separates the score's length from
    // the melody's.
    AddMelody({{5, 48}, {5, 48}, {5, 48}}, 3);
    struct Case {
        int start;
        int end;
        int clampedStart;
        int clampedEnd;
    };
    // Both ends go to the nearest multiple of 3: 4 becomes 3 and 50 becomes 51. A start beyond the
    // end is pulled back to it, so 60-40 gives the empty range 39-39 rather than a reversed one.
    const Case cases[] = {
        {0, 144, 0, 96}, {4, 50, 3, 51}, {5, 46, 6, 45}, {60, 40, 39, 39}, {97, 144, 96, 96}};
    for (const Case& c : cases) {
        int start = c.start;
        int end = c.end;
        ClampComposeRange(*doc, 0, start, end);
        EXPECT_EQ(start, c.clampedStart) << c.start << "-" << c.end;
        EXPECT_EQ(end, c.clampedEnd) << c.start << "-" << c.end;
    }
    int start = -1;
    int end = -1;
    // This call returns the full score length uncut. The cut at the melody's end comes in
    // GetComposeRange, which callers need if the range must stay within the melody.
    GetComposeRangeAll(*doc, 0, start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 144);
    GetComposeRange(*doc, ui_, kRangeAll, -1, 0, start, end);
    EXPECT_EQ(end, 96) << "the whole piece is cut at the melody's end";
}

TEST_F(ComposeFrameTest, PhraseAroundTheCaret) {
    // Phrases: [0, 48) ending in a fermata and a rest, [48, 96), [96, 144) with the last fermata.
    AddMelody({{15, 12}, {16, 24, true}, {0, 12}, {17, 24}, {18, 24, true}, {19, 24}, {15, 24, true}});
    // Turns the placeholder at element 2 into a rest. A rest right after a fermata still belongs
    // to the phrase it closes, so the next phrase starts at 48 and not at 36.
    doc->ChangeToRest(0, 2, 12, false);
    ui_.layouter.LayoutScore(*doc);
    struct Case {
        int caretIndex;
        int start;
        int end;
    };
    // Element onsets: 0, 12, 36 (the rest), 48, 72, 96, 120; index 7 is past the end.
    const Case cases[] = {{0, 0, 48}, {2, 0, 48}, {3, 48, 96}, {4, 48, 96}, {5, 96, 144}, {7, 96, 144}};
    // A caret past the last element, index 7, takes the last phrase instead of an empty range.
    for (const Case& c : cases) {
        ComposeCaret caret;
        caret.inputVoice = 0;
        caret.index = c.caretIndex;
        int start = -1;
        int end = -1;
        GetComposeRangePhrase(*doc, caret, 0, start, end);
        EXPECT_EQ(start, c.start) << "caret " << c.caretIndex;
        EXPECT_EQ(end, c.end) << "caret " << c.caretIndex;
    }
}

TEST_F(ComposeFrameTest, MarkingOnTheSymbolRowUsesTheSymbolOnsets) {
    AddMelody({{15, 12}, {16, 12}, {17, 12}, {15, 12}, {17, 12}, {18, 12}, {19, 24}});
    doc->AddFunktionenForOnsets();
    // The marking below is built from x positions, so the score must be laid out before they are
    // read.
    ui_.layouter.LayoutScore(*doc);
    ASSERT_GE(doc->GetFunktionCount(), 5);
    int line1 = 0;
    int x1 = 0;
    int line4 = 0;
    int x4 = 0;
    int level = 0;
    doc->GetFunktionLayout(1, line1, x1, level);
    doc->GetFunktionLayout(4, line4, x4, level);
    ComposeMarking marking;
    // Marks the symbol row from just left of symbol 1 to 15 past the left of symbol 4. The range
    // ends at the onset of symbol 4, 48, so that symbol itself stays outside.
    marking.mask = 0x10;
    marking.startLine = line1;
    marking.startX = x1 - 2;
    marking.endLine = line4;
    marking.endX = x4 + 15;
    int start = -1;
    int end = -1;
    GetComposeRangeMarking(*doc, marking, 4, 0, start, end);
    EXPECT_EQ(start, 12);
    EXPECT_EQ(end, 48);

    // The same marking on the soprano.
    marking.endX = x4;
    GetComposeRangeMarking(*doc, marking, 0, 0, start, end);
    EXPECT_EQ(start, 12);
    EXPECT_EQ(end, 48);
}

TEST_F(ComposeFrameTest, HarmoniesInRangeAreFoundByOnset) {
    AddMelody({{15, 12}, {16, 12}, {17, 12}, {15, 12}});
    doc->AddFunktionenForOnsets();
    // Fills only symbol 2, at onset 24; the others stay empty and do not count as harmonies. The
    // range 27-48 finds nothing although the symbol's column lasts until 36, because only the
    // onset is compared, and 0-24 shows that the end is exclusive.
    doc->SetFunktionStandard(2, std::nullopt, 3, 0, 0, 0, 0, 1, 0, 1, 0);
    ui_.layouter.LayoutScore(*doc);
    EXPECT_TRUE(HasFunktionenInRange(*doc, 0, 48));
    EXPECT_TRUE(HasFunktionenInRange(*doc, 24, 27));
    EXPECT_FALSE(HasFunktionenInRange(*doc, 0, 24));
    EXPECT_FALSE(HasFunktionenInRange(*doc, 27, 48));
}

TEST_F(ComposeFrameTest, CadenceAnnotationsAlternateTheirColours) {
    ASSERT_TRUE(cadencesLoaded_);
    AddMelody({{15, 12}, {16, 12}, {17, 12}, {15, 12}, {17, 12}, {18, 12}, {19, 24}});
    doc->AddFunktionenForOnsets();
    ASSERT_GE(doc->GetFunktionCount(), 6);
    // A cadence annotation left from an earlier run, on a symbol that no new entry covers. It must
    // be gone afterwards, with empty text and colour 0.
    doc->SetFunktionAnnotation(5, 5, "old", 0xFF000000u, CAbstractFunktion::kInfoCadence);
    Kadinfoliste infos;
    // The first value picks the cadence, the second the place in it where the match starts, and
    // the last two the first and last symbol covered. The colour changes per entry, not per
    // symbol: symbols 0 and 1 share the first colour, 2 has the second, and 3 and 4 return to the
    // first.
    infos.Add(Kadinfo{0, 4, 0, 0, 1});
    infos.Add(Kadinfo{1, 0, 0, 2, 2});
    infos.Add(Kadinfo{0, 0, 0, 3, 4});
    EXPECT_EQ(AddKadenzAnnotations(*doc, kadenzliste_, infos), 0);
    const std::array<unsigned, 6> colours = {kKadenzColourFirst, kKadenzColourFirst, kKadenzColourSecond,
                                             kKadenzColourFirst, kKadenzColourFirst, 0};
    const std::array<std::string, 6> texts = {
        kadenzliste_.kadenzen[0].GetInfoText(4), kadenzliste_.kadenzen[0].GetInfoText(4),
        kadenzliste_.kadenzen[1].GetInfoText(0), kadenzliste_.kadenzen[0].GetInfoText(0),
        kadenzliste_.kadenzen[0].GetInfoText(0), ""};
    for (int n = 0; n < 6; ++n) {
        std::string text;
        uint32_t colour = 0;
        int kind = -1;
        doc->GetFunktionAnnotation(n, text, &colour, &kind);
        EXPECT_EQ(text, texts[static_cast<std::size_t>(n)]) << "symbol " << n;
        EXPECT_EQ(colour, colours[static_cast<std::size_t>(n)]) << "symbol " << n;
        if (n < 5) {
            EXPECT_EQ(kind, CAbstractFunktion::kInfoCadence);
        }
    }
    // Entries one and three name the same cadence with match starts 4 and 0, so equal texts would
    // mean that the start is lost.
    EXPECT_NE(texts[0], texts[3]) << "the match start is shown";
}

} // namespace
