// The fugue schema chart without window: blocks and tiles per part kind, continuation blocks, bands,
// what is drawn where, clicks, the play cursor, scrolling to it and the window's placement.
#include "forms/fugue/Formschema.h"
#include "forms/fugue/Thema.h"
#include "forms/fugue/Zwischenspiel.h"
#include "forms/graphic/SchemaChart.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

/// Records what the chart draws.
class RecordingCanvas : public SchemaCanvas {
public:
    // One tile copy as the chart asked for it. sourceX and sourceWidth select columns of the tile,
    // while target is in view pixels and may be narrower than the source, as the shrunken legend
    // pictures are.
    struct Blit {
        int tile;
        int sourceX;
        int sourceWidth;
        SchemaRect target;
    };
    struct Text {
        SchemaFont font;
        int x;
        int y;
        std::string text;
        int maxWidth;
    };
    void BlitTile(int tile, int sourceX, int sourceWidth, const SchemaRect& target) override {
        blits.push_back({tile, sourceX, sourceWidth, target});
    }
    void FillRect(const SchemaRect& rect, std::uint32_t rgb) override { fills.push_back({rect, rgb}); }
    // The frame colour is dropped, so the tests can check only where frames lie and how many there
    // are.
    void FrameRect(const SchemaRect& rect, std::uint32_t) override { frames.push_back(rect); }
    void DrawText(SchemaFont font, int x, int y, const std::string& text, int maxWidth) override {
        texts.push_back({font, x, y, text, maxWidth});
    }
    // Returns the first text drawn with exactly this wording, which matters for row labels that
    // repeat in each band. The pointer leads into `texts`, so it is dead once DrawnChart::Redraw
    // replaces the canvas.
    const Text* FindText(const std::string& text) const {
        for (const Text& t : texts) {
            if (t.text == text) {
                return &t;
            }
        }
        return nullptr;
    }
    std::vector<Blit> blits;
    std::vector<std::pair<SchemaRect, std::uint32_t>> fills;
    std::vector<SchemaRect> frames;
    std::vector<Text> texts;
};

// Builds a subject entry in sixteenths. `active` holds zero-based voices that sound along with it.
// A node of 0 is also what continuation blocks carry, so tests that click on entries pass their
// own non-zero node.
std::unique_ptr<Thema> Entry(int voice, int start, int length, std::vector<int> active = {}, int node = 0) {
    auto entry = std::make_unique<Thema>();
    entry->Themastimme = voice;
    entry->start = start;
    entry->length = length;
    for (const int v : active) {
        entry->StimmeAktiv[static_cast<std::size_t>(v)] = true;
    }
    entry->editorNode = node;
    return entry;
}

// Hands the part back with its own type instead of a base pointer, so a caller can still set
// fields of the derived class, as the canon test does.
template <class Part>
std::unique_ptr<Part> InSection(std::unique_ptr<Part> part, int section, int type) {
    part->abschnitt = section;
    part->abschnittstyp = type;
    return part;
}

std::unique_ptr<Formschema> Schema(int voices = 4) {
    auto schema = std::make_unique<Formschema>();
    schema->Bezeichnung = "Chart";
    schema->AnzahlStimmen = voices;
    return schema;
}

/// The chart of `schema` in the editor's form (numbered rows, the template's bar), drawn unscrolled in a
/// 500 x 500 view.
struct DrawnChart {
    // The chart takes over the schema, so anything a test needs from it must be read through the
    // chart afterwards. The -1 gives no bar length from a score, and the null map with the empty
    // list leaves voices in their own rows.
    explicit DrawnChart(std::unique_ptr<Formschema> schema, int highlighted = 0) {
        chart.SetFormschema(std::move(schema), highlighted, -1, nullptr, {});
        Redraw();
    }
    // Starts with an empty canvas, so that counts and searches concern a single drawing. It has to
    // be called after ToggleSectionBands, because the canvas otherwise still holds the drawing of
    // the former mode.
    void Redraw() {
        canvas = RecordingCanvas();
        chart.Draw(canvas, SchemaRect{0, 0, 500, 500});
    }
    SchemaChart chart;
    RecordingCanvas canvas;
};

// Tells a miss from a block without an editor node: -1 means that no block was hit, 0 that a
// continuation block was. The chart must have been drawn before, since HitTest finds nothing until
// then.
int ClickedNode(const SchemaChart& chart, int x, int y) {
    const SchemaClick click = chart.HitTest(x, y);
    return click.kind == SchemaClick::kBlock ? click.block->node : -1;
}

TEST(SchemaChartTest, SubjectTileFollowsAnswerLeadingAugmentationAndInversion) {
    struct Case {
        bool comes, fuehrend;
        int notenwert;
        bool umkehrung;
        int tile;
    };
    // The sixteen tiles follow one sum: 401, plus 8 for Comes, minus 4 for Fuehrend, plus 2 for
    // Umkehrung, plus 1 for a Notenwertaenderung of 1. With all four set this gives 401 + 8 - 4 +
    // 2 + 1 = 408.
    const Case cases[] = {
        {false, false, 0, false, 401}, {false, false, 0, true, 403}, {false, false, 1, false, 402},
        {false, false, 1, true, 404},  {false, true, 0, false, 397}, {false, true, 0, true, 399},
        {false, true, 1, false, 398},  {false, true, 1, true, 400},  {true, false, 0, false, 409},
        {true, false, 0, true, 411},   {true, false, 1, false, 410}, {true, false, 1, true, 412},
        {true, true, 0, false, 405},   {true, true, 0, true, 407},   {true, true, 1, false, 406},
        {true, true, 1, true, 408},
    };
    for (const Case& c : cases) {
        auto schema = Schema();
        auto entry = Entry(0, 0, 16);
        entry->Comes = c.comes;
        entry->Fuehrend = c.fuehrend;
        entry->Notenwertaenderung = c.notenwert;
        entry->Umkehrung = c.umkehrung;
        schema->Add(std::move(entry));
        SchemaChart chart;
        chart.SetFormschema(std::move(schema), 0, -1, nullptr, {});
        // The size is asserted, not just expected, because the next check indexes the first block.
        ASSERT_EQ(chart.GetBlocks().size(), 1u);
        EXPECT_EQ(chart.GetBlocks()[0].tiles, std::vector<int>{c.tile})
            << c.comes << c.fuehrend << c.notenwert << c.umkehrung;
    }
}

TEST(SchemaChartTest, SequenceStepsCycleByDirectionInEqualSlices) {
    struct Case {
        int richtung;
        int steps;
        std::vector<int> tiles;
    };
    // A positive Richtung runs down from 418, the other values here run up from 416, and both wrap
    // after three tiles. Four steps with -1 therefore end on 416 again, and four with 1 end on
    // 418.
    const Case cases[] = {
        {-1, 4, {416, 417, 418, 416}},
        {0, 2, {416, 417}},
        {1, 4, {418, 417, 416, 418}},
        {3, 1, {418}},
        {-1, 0, {416}}, // a damaged count still draws one step
    };
    for (const Case& c : cases) {
        auto schema = Schema(2);
        auto sequence = std::make_unique<ZwischenspielSequenz>();
        sequence->Richtung = c.richtung;
        sequence->AnzahlEinsaetze = c.steps;
        // One active voice keeps the sequence to a single block, so its tile list can be read at
        // index 0.
        sequence->StimmeAktiv = {true, false, false, false};
        sequence->start = 0;
        sequence->length = 64;
        schema->Add(std::move(sequence));
        DrawnChart drawn(std::move(schema));
        ASSERT_EQ(drawn.chart.GetBlocks().size(), 1u);
        EXPECT_EQ(drawn.chart.GetBlocks()[0].tiles, c.tiles) << c.richtung;
    }
    // Four steps over 128 pixels: four slices of 32 pixels, each the left part of its tile.
    auto schema = Schema(2);
    auto sequence = std::make_unique<ZwischenspielSequenz>();
    sequence->Richtung = -1;
    sequence->AnzahlEinsaetze = 4;
    sequence->StimmeAktiv = {true, false, false, false};
    sequence->length = 64;
    schema->Add(std::move(sequence));
    DrawnChart drawn(std::move(schema));
    std::vector<int> lefts;
    for (const auto& blit : drawn.canvas.blits) {
        // The legend draws the same three tiles further down. Only slices at y = 20, the top of
        // the first row, belong to the sequence block itself.
        if (blit.tile >= 416 && blit.tile <= 418 && blit.target.top == 20) {
            EXPECT_EQ(blit.sourceX, 0);
            EXPECT_EQ(blit.target.Width(), 32);
            lefts.push_back(blit.target.left);
        }
    }
    // The block begins at x = 80 and is 64 * 2 = 128 pixels wide, so each of the four steps moves
    // 128 / 4 = 32 pixels to the right.
    EXPECT_EQ(lefts, (std::vector<int>{80, 112, 144, 176}));
}

TEST(SchemaChartTest, WideBoxShowsTheWholeTileOnceThenItsRightHalf) {
    RecordingCanvas canvas;
    // A box of 150 pixels takes the 64-pixel tile once (80 to 144), then its right half of 32
    // pixels twice (144 to 176 and 176 to 208), and the last 150 - 64 - 64 = 22 pixels as a cut
    // half. That makes four blits.
    DrawTileInto(canvas, 413, SchemaRect{80, 20, 80 + 150, 68});
    ASSERT_EQ(canvas.blits.size(), 4u);
    EXPECT_EQ(canvas.blits[0].sourceX, 0);
    EXPECT_EQ(canvas.blits[0].sourceWidth, 64);
    EXPECT_EQ(canvas.blits[1].sourceX, 32);
    EXPECT_EQ(canvas.blits[1].target, (SchemaRect{144, 20, 176, 68}));
    EXPECT_EQ(canvas.blits[3].sourceWidth, 150 - 64 - 64);
    RecordingCanvas narrow;
    // A box narrower than the tile cuts it instead of shrinking it: 20 pixels of target take 20
    // pixels of source.
    DrawTileInto(narrow, 413, SchemaRect{80, 20, 100, 68});
    ASSERT_EQ(narrow.blits.size(), 1u);
    EXPECT_EQ(narrow.blits[0].sourceWidth, 20);
}

TEST(SchemaChartTest, TwoEntriesInOneVoiceAndTheClicksOnTheirEdges) {
    auto schema = Schema();
    schema->Add(Entry(0, 0, 16, {}, 11));
    schema->Add(Entry(0, 16, 16, {}, 12));
    DrawnChart drawn(std::move(schema));
    const auto& blocks = drawn.chart.GetBlocks();
    ASSERT_EQ(blocks.size(), 2u);
    // The layout the other tests build on: x is 80 plus 2 pixels per sixteenth, and a row's top is
    // 20 plus 60 per row, with blocks 48 pixels high. Sixteen sixteenths from 0 in row 0 thus span
    // 80 to 112 and 20 to 68.
    EXPECT_EQ(blocks[0].rect, (SchemaRect{80, 20, 112, 68}));
    EXPECT_EQ(blocks[1].rect, (SchemaRect{112, 20, 144, 68}));
    EXPECT_EQ(blocks[0].barNumber, 1);
    EXPECT_EQ(blocks[1].barNumber, 2);
    struct Click {
        int x, y, node;
    };
    // All four edges count as part of a block, so x = 112 lies in both entries and the earlier one
    // in the list wins; one pixel further right the second answers. The misses cover the row
    // label, the line of section labels, the gap between rows and the pixels just outside.
    const Click clicks[] = {
        {112, 40, 11}, {113, 40, 12}, {100, 68, 11}, {100, 69, -1}, {80, 20, 11},  {144, 68, 12},
        {79, 40, -1},  {145, 40, -1}, {20, 30, -1},  {100, 1, -1},  {100, 75, -1},
    };
    for (const Click& c : clicks) {
        EXPECT_EQ(ClickedNode(drawn.chart, c.x, c.y), c.node) << c.x << "," << c.y;
    }
}

// Without a score's bar length a bar is 16 sixteenths. Starts 0, 8, 32 and 40 fall into bars 1, 1,
// 3 and 3, and a block in the same bar as the one before gets -1, which stands for no number.
TEST(SchemaChartTest, BarNumberOnlyWhenTheBarChanges) {
    auto schema = Schema();
    schema->Add(Entry(0, 0, 16));
    schema->Add(Entry(1, 8, 16));
    schema->Add(Entry(2, 32, 16));
    schema->Add(Entry(3, 40, 16));
    SchemaChart chart;
    chart.SetFormschema(std::move(schema), 0, -1, nullptr, {});
    std::vector<int> numbers;
    for (const auto& block : chart.GetBlocks()) {
        numbers.push_back(block.barNumber);
    }
    EXPECT_EQ(numbers, (std::vector<int>{1, -1, 3, -1}));
    // The composed fugue's bar length numbers them instead (a 3/4 score: 12 sixteenths).
    auto again = Schema();
    again->Add(Entry(0, 0, 16));
    again->Add(Entry(1, 16, 16));
    // The chart is loaded a second time, and its blocks are laid out afresh, so index 1 is the
    // second entry of the new schema. Its start of 16 lies past the first 12 sixteenths and so in
    // bar 2.
    chart.SetFormschema(std::move(again), 0, 12, nullptr, {});
    EXPECT_EQ(chart.GetBlocks()[1].barNumber, 2);
}

TEST(SchemaChartTest, ContinuationBlockIsTestedBeforeTheEntryPaintedOverIt) {
    auto schema = Schema();
    schema->Add(Entry(0, 0, 16, {1}, 21));
    schema->Add(Entry(1, 16, 16, {}, 22));
    DrawnChart drawn(std::move(schema));
    const auto& blocks = drawn.chart.GetBlocks();
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[1].rect, (SchemaRect{80, 80, 112, 128}));
    EXPECT_EQ(blocks[1].tiles, std::vector<int>{413});
    EXPECT_EQ(blocks[1].node, 0);
    EXPECT_EQ(blocks[2].rect, (SchemaRect{112, 80, 144, 128}));
    // The accompaniment of voice 1 ends at x = 112, exactly where its own entry begins. As the
    // accompaniment stands earlier in the list, it answers on the shared edge with node 0, and the
    // entry answers only from 113 on.
    EXPECT_EQ(ClickedNode(drawn.chart, 112, 100), 0);
    EXPECT_EQ(ClickedNode(drawn.chart, 113, 100), 22);
}

TEST(SchemaChartTest, ContinuationBlocksInBothPasses) {
    // A (voice 0, 0-32, voice 1 active): voice 1 accompanies it until its own entry B begins (0-16).
    // B (voice 1, 16-48, voice 0 active): voice 0 accompanies it from the end of A (32-48).
    // C (voice 2, 20-28, voice 1 active): B, still running, does not list voice 2, and voice 1's last
    // entry B ends after C: no block.
    auto schema = Schema();
    schema->Add(Entry(0, 0, 32, {1}, 1));
    schema->Add(Entry(1, 16, 32, {0}, 2));
    schema->Add(Entry(2, 20, 8, {1}, 3));
    SchemaChart chart;
    chart.SetFormschema(std::move(schema), 0, -1, nullptr, {});
    struct Expected {
        int row, start, length, tile, node;
    };
    // Blocks stay in the order of the parts, each entry followed by its continuation blocks, and
    // are not sorted by time. That is why the block at 32, which belongs to B, comes before C at
    // 20. Anything that relies on list order, such as hit testing, depends on this.
    const Expected expected[] = {
        {0, 0, 32, 401, 1}, {1, 0, 16, 413, 0}, {1, 16, 32, 401, 2}, {0, 32, 16, 413, 0}, {2, 20, 8, 401, 3},
    };
    ASSERT_EQ(chart.GetBlocks().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const Schemablock& block = chart.GetBlocks()[i];
        EXPECT_EQ(block.row, expected[i].row) << i;
        EXPECT_EQ(block.start, expected[i].start) << i;
        EXPECT_EQ(block.length, expected[i].length) << i;
        EXPECT_EQ(block.tiles, std::vector<int>{expected[i].tile}) << i;
        EXPECT_EQ(block.node, expected[i].node) << i;
    }
}

TEST(SchemaChartTest, EntryVoiceGoesOnAgainstARunningEntryWithPedal) {
    // An entry whose voice is listed by a longer entry still running goes on to that entry's end, as a
    // pedal when the running entry holds one and the voice is the lowest of its own entry.
    auto schema = Schema();
    auto running = Entry(1, 0, 64, {0});
    // Setting Orgelpunkt on this long entry is what turns the continuation of voice 0 from tile
    // 413 into 414. The third entry, which leaves the field alone, is the counter-example.
    running->Orgelpunkt = 0;
    schema->Add(std::move(running));
    schema->Add(Entry(0, 0, 16, {}));
    auto low = Entry(2, 0, 64, {3});
    schema->Add(std::move(low));
    auto shortLow = Entry(3, 0, 16, {});
    schema->Add(std::move(shortLow));
    SchemaChart chart;
    chart.SetFormschema(std::move(schema), 0, -1, nullptr, {});
    std::vector<std::vector<int>> rows;
    for (const auto& block : chart.GetBlocks()) {
        // front() needs at least one tile in each block. That holds for the entries and
        // continuations here but would not for a fermata, whose tile list is empty.
        rows.push_back({block.row, block.start, block.length, block.tiles.front()});
    }
    // Voice 0 goes on 16-64 against the first entry (pedal); voice 3 goes on 16-64 against the third
    // (no pedal). The accompanying voices of the first and third entries reach their own entries at once.
    const std::vector<std::vector<int>> expected = {
        {1, 0, 64, 401}, {0, 0, 16, 401}, {0, 16, 48, 414},
        {2, 0, 64, 401}, {3, 0, 16, 401}, {3, 16, 48, 413},
    };
    EXPECT_EQ(rows, expected);
}

TEST(SchemaChartTest, EpisodesAndFermataPerVoice) {
    auto schema = Schema(3);
    auto canon = InSection(std::make_unique<ZwischenspielKanon>(), 0, 0);
    // All four flags are set although the schema has three voices, to show that AnzahlStimmen
    // limits the rows and not the flags.
    canon->StimmeAktiv = {true, true, true, true};
    canon->Orgelpunkt = 7;
    canon->start = 0;
    canon->length = 16;
    schema->Add(std::move(canon));
    auto fermata = std::make_unique<ZwischenspielFermate>();
    fermata->start = 16;
    fermata->length = 16;
    schema->Add(std::move(fermata));
    DrawnChart drawn(std::move(schema));
    const auto& blocks = drawn.chart.GetBlocks();
    ASSERT_EQ(blocks.size(), 6u); // three voices in use, the fourth flag is ignored
    // Each part adds one block per row, from the top row down, so indices 0 to 2 are the canon and
    // 3 to 5 the fermata. Only the first block of each part carries the bar number.
    EXPECT_EQ(blocks[0].tiles, std::vector<int>{415});
    EXPECT_EQ(blocks[2].tiles, std::vector<int>{414}); // pedal in the lowest row
    EXPECT_EQ(blocks[0].barNumber, 1);
    EXPECT_EQ(blocks[1].barNumber, -1);
    for (int i = 3; i < 6; ++i) {
        EXPECT_TRUE(blocks[static_cast<std::size_t>(i)].tiles.empty());
        EXPECT_EQ(blocks[static_cast<std::size_t>(i)].fillColour, 0x004778u);
    }
    EXPECT_EQ(blocks[3].barNumber, 2);
    EXPECT_EQ(blocks[4].barNumber, -1);
    // The fermata blocks are filled and framed in black.
    ASSERT_FALSE(drawn.canvas.fills.empty());
    // The canon blocks are drawn from tiles and add no fills, so the first recorded fill is the
    // fermata's top block.
    EXPECT_EQ(drawn.canvas.fills[0].first, blocks[3].rect);
}

TEST(SchemaChartTest, SectionLabelsOnOneLineAndInBands) {
    auto schema = Schema();
    // The section type picks the wording: 0 gives the exposition, 1 a numbered development and 2
    // the coda.
    schema->Add(InSection(Entry(0, 0, 16), 0, 0));
    schema->Add(InSection(Entry(1, 16, 16), 1, 1));
    schema->Add(InSection(Entry(2, 32, 16), 2, 1));
    schema->Add(InSection(Entry(3, 48, 16), 3, 2));
    DrawnChart drawn(std::move(schema));
    const std::vector<std::string> labels = {"Exposition", "1. Musical development", "2. Musical development",
                                             "Coda"};
    for (const std::string& label : labels) {
        const auto* text = drawn.canvas.FindText(label);
        ASSERT_NE(text, nullptr) << label;
        EXPECT_EQ(text->y, 1) << label;
        // On one line a label reaches up to the next one (16 sixteenths of 2 pixels, less a 4-pixel gap)
        // instead of running over it; the last one is not cut.
        EXPECT_EQ(text->maxWidth, label == "Coda" ? 0 : 28) << label;
    }
    // With bands off the whole chart counts as one band that starts at 0, however many sections it
    // has.
    EXPECT_EQ(drawn.chart.GetSectionStarts(), std::vector<int>{0});
    drawn.chart.ToggleSectionBands();
    drawn.Redraw();
    EXPECT_EQ(drawn.chart.GetSectionStarts(), (std::vector<int>{0, 16, 32, 48}));
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const auto* text = drawn.canvas.FindText(labels[i]);
        ASSERT_NE(text, nullptr);
        // Bands lie 270 pixels apart, so the labels stand at y = 1, 271, 541 and 811. The last two
        // are below the 500-pixel view and are still recorded: the chart hands them to the canvas
        // without leaving out what cannot be seen.
        EXPECT_EQ(text->y, 1 + 270 * static_cast<int>(i));
        EXPECT_EQ(text->x, 80); // each band's time line starts at its section
        EXPECT_EQ(text->maxWidth, 0) << "alone on its band";
    }
    // Row labels once per band, 10 pixels below each row.
    int rowLabels = 0;
    for (const auto& text : drawn.canvas.texts) {
        rowLabels += text.text == "1. Voice" ? 1 : 0;
    }
    EXPECT_EQ(rowLabels, 4);
    EXPECT_EQ(drawn.canvas.FindText("4. Voice")->y, 20 + 180 + 10);
}

TEST(SchemaChartTest, EmptySectionDoesNotLeaveABandWithoutStart) {
    // Section 1 had no parts when the editor built the template: the numbers jump from 0 to 2.
    auto schema = Schema();
    schema->Add(InSection(Entry(0, 0, 16), 0, 0));
    schema->Add(InSection(Entry(1, 16, 16), 2, 2));
    DrawnChart drawn(std::move(schema));
    drawn.chart.ToggleSectionBands();
    drawn.Redraw();
    ASSERT_EQ(drawn.chart.GetSectionStarts(), (std::vector<int>{0, 16}));
    // Bands are counted by the sections that have parts, not by section number: section 2 is the
    // second one present and so gets band 1. Using the number itself would leave an empty band
    // between them.
    EXPECT_EQ(drawn.chart.GetBlocks()[1].band, 1);
    EXPECT_EQ(drawn.chart.GetBlocks()[1].rect.top, 290 + 60);
    // Cursor times are in 48ths, three to a sixteenth. Time 60 is sixteenth 20, which is 4 past
    // the band's start at 16 and so 8 pixels to the right of x = 80, in the band whose first row
    // begins at 270 + 20 = 290.
    const auto cursor = drawn.chart.GetCursorRect(3 * 20);
    ASSERT_TRUE(cursor.has_value());
    EXPECT_EQ(cursor->left, 80 + 8);
    EXPECT_EQ(cursor->top, 290);
}

TEST(SchemaChartTest, WithoutTemplateNothingButTheModeButton) {
    SchemaChart chart;
    chart.SetFormschema(nullptr, 0, -1, nullptr, {});
    RecordingCanvas canvas;
    chart.Draw(canvas, SchemaRect{0, 0, 300, 200});
    EXPECT_EQ(chart.GetTitle(), "---");
    EXPECT_TRUE(chart.GetBlocks().empty());
    // Even an empty chart reports a content size, 100 by 50, and never zero.
    EXPECT_EQ(chart.GetContentWidth(), 100);
    EXPECT_EQ(chart.GetContentHeight(), 50);
    EXPECT_TRUE(canvas.texts.empty());
    ASSERT_EQ(canvas.blits.size(), 1u);
    EXPECT_EQ(canvas.blits[0].tile, 422);
    // The button is 16 pixels square and sits in the bottom right corner of the view, not of the
    // content: 300 - 16 = 284 and 200 - 16 = 184.
    EXPECT_EQ(canvas.blits[0].target, (SchemaRect{284, 184, 300, 200}));
    EXPECT_FALSE(chart.GetCursorRect(0).has_value());
}

TEST(SchemaChartTest, LegendBelowTheChart) {
    auto schema = Schema(2);
    schema->Add(Entry(0, 0, 16));
    DrawnChart drawn(std::move(schema));
    // The only block ends at y = 68: the legend's rows lie at 133 and 213.
    const int y1 = 68 + 65;
    const int y2 = y1 + 80;
    EXPECT_EQ(drawn.chart.GetContentHeight(), y2 + 50);
    struct Label {
        std::string text;
        int x, y;
    };
    const Label labels[] = {
        {"Leading", 20, y1 - 20},       {"Inverted", 190, y1 - 20},    {"Augmented", 275, y1 - 20},
        {"Comes", 360, y1 - 35},        {"Canon", 20, y2 - 35},        {"Sequence", 105, y2 - 35},
        {"Counterpoint", 190, y2 - 35}, {"Pedal point", 275, y2 - 35}, {"Fermata", 360, y2 - 35}};
    for (const Label& label : labels) {
        const auto* text = drawn.canvas.FindText(label.text);
        ASSERT_NE(text, nullptr) << label.text;
        EXPECT_EQ(text->x, label.x) << label.text;
        EXPECT_EQ(text->y, label.y) << label.text;
        EXPECT_EQ(text->font, SchemaFont::kLegend);
    }
    std::vector<SchemaRect> sequenceTiles;
    // The one plain entry in the chart uses tile 401, so tile 397 and tiles 416 to 418 can only
    // come from the legend.
    for (const auto& blit : drawn.canvas.blits) {
        if (blit.tile == 397) {
            EXPECT_EQ(blit.target, (SchemaRect{20, y1, 65, y1 + 34}));
        }
        if (blit.tile >= 416 && blit.tile <= 418) {
            sequenceTiles.push_back(blit.target);
            // The three steps share one picture, so each shows a third of the 64-pixel tile,
            // rounded down to 21, shrunk into a strip 14 pixels wide.
            EXPECT_EQ(blit.sourceWidth, 21);
        }
    }
    EXPECT_EQ(sequenceTiles, (std::vector<SchemaRect>{
                                 {105, y2, 119, y2 + 34}, {119, y2, 133, y2 + 34}, {133, y2, 147, y2 + 34}}));
    // Clicks on the legend meet nothing.
    EXPECT_EQ(drawn.chart.HitTest(30, y1 + 10).kind, SchemaClick::kNothing);
}

TEST(SchemaChartTest, ModeButtonWinsOverABlockAndToggles) {
    auto schema = Schema();
    // The entry is 400 pixels long and so runs well past the 200-pixel view, which puts the button
    // on top of it. At x = 190 both are under the pointer and the button must win; x = 183 is the
    // last column that still belongs to the block.
    schema->Add(Entry(0, 0, 200, {}, 5));
    SchemaChart chart;
    chart.SetFormschema(std::move(schema), 0, -1, nullptr, {});
    RecordingCanvas canvas;
    chart.Draw(canvas, SchemaRect{0, 0, 200, 60}); // the button's corner lies on the block
    ASSERT_EQ(chart.GetModeButton(), (SchemaRect{184, 44, 200, 60}));
    EXPECT_EQ(chart.HitTest(190, 50).kind, SchemaClick::kModeButton);
    EXPECT_EQ(chart.HitTest(183, 50).kind, SchemaClick::kBlock);
}

TEST(SchemaChartTest, HighlightedPartIsFramedInside) {
    auto schema = Schema();
    schema->Add(Entry(0, 0, 16, {}, 7));
    schema->Add(Entry(1, 16, 16, {}, 8));
    DrawnChart drawn(std::move(schema), 8);
    ASSERT_EQ(drawn.canvas.frames.size(), 1u);
    // The block of node 8 covers 112 to 144 and 80 to 128. The frame lies one pixel inside on each
    // side, so it does not touch the neighbouring blocks.
    EXPECT_EQ(drawn.canvas.frames[0], (SchemaRect{113, 81, 143, 127}));
}

TEST(SchemaChartTest, PlayCursorBandAndOffset) {
    auto schema = Schema();
    schema->Add(InSection(Entry(0, 0, 32), 0, 0));
    schema->Add(InSection(Entry(1, 32, 32), 1, 1));
    SchemaChart chart;
    chart.SetFormschema(std::move(schema), 0, -1, nullptr, {});
    struct Case {
        bool bands;
        int time48;
        int left, top;
    };
    // Times round down to whole sixteenths, so 121 stays at 40 (80 + 80 = 160), and times just
    // below zero stand at the start. With bands, sixteenth 31 is still in the first band (80 + 62
    // = 142) and 32 opens the second. Sixteenth 100 is past the end at 64, yet the cursor runs on
    // in the last band: 80 + (100 - 32) * 2 = 216.
    const Case cases[] = {
        {false, 0, 80, 20},    {false, -1, 80, 20},     {false, -2, 80, 20},     {false, 3 * 40, 160, 20},
        {false, 121, 160, 20}, {true, 3 * 31, 142, 20}, {true, 3 * 32, 80, 290}, {true, 3 * 100, 216, 290},
    };
    for (const Case& c : cases) {
        // The chart is switched by toggling, so the present mode is compared first; toggling for
        // each case would flip it back.
        if (chart.GetSectionBands() != c.bands) {
            chart.ToggleSectionBands();
        }
        const auto rect = chart.GetCursorRect(c.time48);
        ASSERT_TRUE(rect.has_value());
        // The cursor is 2 pixels wide and spans four rows: three steps of 60 plus the last block's
        // 48 make 228.
        EXPECT_EQ(*rect, (SchemaRect{c.left, c.top, c.left + 2, c.top + 228})) << c.bands << " " << c.time48;
    }
}

TEST(SchemaChartTest, ScrollToCursorRules) {
    struct Case {
        int x, y;
        SchemaScroll scroll;
        int width, height;
        SchemaScroll expected;
    };
    // A horizontal move puts the cursor 2 pixels from the left edge (395 gives 393), a vertical
    // one 18 pixels from the top (290 gives 272, 20 gives 2). A wide window returns to 0 when the
    // result would be below 100, so 79 becomes 0 at width 400 but stays 79 at width 150.
    const Case cases[] = {
        {80, 20, {0, 0}, 400, 300, {0, 0}},      // seen: nothing
        {395, 20, {0, 0}, 400, 300, {393, 0}},   // past width - 10
        {390, 20, {0, 0}, 400, 300, {0, 0}},     // just within
        {81, 20, {80, 0}, 400, 300, {0, 0}},     // left edge, x - 2 < 100 in a wide window
        {81, 20, {80, 0}, 150, 300, {79, 0}},    // the same in a narrow window
        {250, 20, {249, 0}, 400, 300, {248, 0}}, // one pixel from the left edge
        {80, 290, {0, 0}, 400, 300, {0, 272}},   // below half the height
        {80, 150, {0, 0}, 400, 300, {0, 0}},     // exactly half: stays
        {80, 20, {0, 100}, 400, 300, {0, 2}},    // above the top
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScrollToCursor(c.x, c.y, c.scroll, c.width, c.height), c.expected) << c.x << "," << c.y;
    }
}

TEST(SchemaChartTest, WindowPlacedBesideItsOwner) {
    // The window is 500 by 500 and joins the owner's right edge at the owner's top. A top of 400
    // is brought up to 300. If there is no room on the right, the window's right edge is held at
    // 1920, so it starts at 1420 and covers part of the owner.
    EXPECT_EQ(PlaceSchemaWindow(SchemaRect{100, 50, 700, 500}, 1920), (SchemaRect{700, 50, 1200, 550}));
    EXPECT_EQ(PlaceSchemaWindow(SchemaRect{100, 400, 700, 900}, 1920), (SchemaRect{700, 300, 1200, 800}));
    EXPECT_EQ(PlaceSchemaWindow(SchemaRect{100, 50, 1600, 500}, 1920), (SchemaRect{1420, 50, 1920, 550}));
}

TEST(SchemaChartTest, ComposedFugueRowsFollowTheScoreVoices) {
    struct Case {
        std::array<int, 4> scoreVoices;
        int voiceCount;
        std::array<int, 4> voiceRow;
        std::vector<int> rowVoices;
    };
    // Rows are sorted by score voice. In the third case voices 0 and 1 map to 3 and 1, so voice 1
    // takes row 0, and the slots past voiceCount get -1. In the last case voice 2 maps to 7, which
    // is no score voice, and gets no row; voices 0 and 1 both map to 2 and keep their order in
    // rows 1 and 2.
    const Case cases[] = {
        {{0, 1, 2, 3}, 4, {0, 1, 2, 3}, {0, 1, 2, 3}},
        {{3, 1, 0, 2}, 4, {3, 1, 0, 2}, {0, 1, 2, 3}},
        {{3, 1, 0, 0}, 2, {1, 0, -1, -1}, {1, 3}},
        {{2, 2, 7, 0}, 4, {1, 2, -1, 0}, {0, 2, 2}},
    };
    for (const Case& c : cases) {
        const SchemaRowOrder order = OrderRowsByScoreVoice(c.scoreVoices, c.voiceCount);
        EXPECT_EQ(order.voiceRow, c.voiceRow);
        EXPECT_EQ(order.rowVoices, c.rowVoices);
    }
    // Row voices (1, 3): a click in row 0 answers the alto; the labels name the score voices.
    auto schema = Schema(2);
    schema->Add(Entry(1, 0, 16));
    schema->Add(Entry(0, 16, 16));
    const SchemaRowOrder order = OrderRowsByScoreVoice({3, 1, 0, 0}, 2);
    SchemaChart chart;
    chart.SetFormschema(std::move(schema), 0, 16, order.voiceRow.data(), order.rowVoices);
    RecordingCanvas canvas;
    chart.Draw(canvas, SchemaRect{0, 0, 500, 500});
    const SchemaClick click = chart.HitTest(90, 30);
    ASSERT_EQ(click.kind, SchemaClick::kBlock);
    // Fugue voice 1 starts at 0 and lies in row 0, so the click at (90, 30) falls on it. The click
    // reports the score voice of that row, taken from rowVoices.
    EXPECT_EQ(click.rowVoice, 1);
    EXPECT_EQ(click.block->start, 0);
    EXPECT_EQ(canvas.FindText("Alto")->y, 30);
    EXPECT_EQ(canvas.FindText("Bass")->y, 90);
}

TEST(SchemaChartTest, BlockWithoutRowOrNeverDrawnDoesNothing) {
    auto schema = Schema(2);
    schema->Add(Entry(1, 0, 16, {}, 3));
    const int mapping[4] = {0, -1, 1, 2};
    SchemaChart chart;
    chart.SetFormschema(std::move(schema), 0, 16, mapping, {2});
    EXPECT_EQ(chart.HitTest(90, 30).kind, SchemaClick::kNothing); // laid out, not drawn yet
    RecordingCanvas canvas;
    chart.Draw(canvas, SchemaRect{0, 0, 500, 500});
    // Row -1 is laid out by the usual rule, 20 - 60 = -40, so the block reaches down to y = 8. The
    // point (90, 5) is therefore inside its rectangle, and the click must still be refused because
    // the block has no row.
    ASSERT_EQ(chart.GetBlocks()[0].rect.top, -40);
    EXPECT_EQ(chart.HitTest(90, 5).kind, SchemaClick::kNothing);
    // The row without a score voice has no label.
    EXPECT_EQ(SchemaChart::RowLabel(-1, 1), "");
    EXPECT_EQ(SchemaChart::RowLabel(101, 1), "2. Voice");
}

} // namespace
