// The fugue schema chart without window: the blocks of a template's parts per voice row, their drawing
// with the legend and the mode button, the clicks on them and the play cursor.
#pragma once

#include "forms/graphic/SchemaCanvas.h"
#include "forms/graphic/Schemablock.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Formschema;

/// What a click on the chart met.
struct SchemaClick {
    enum Kind { kNothing, kModeButton, kBlock };
    Kind kind = kNothing;
    const Schemablock* block = nullptr; ///< the block taken (kBlock)
    int rowVoice = -1;                  ///< what the block's row shows: a score voice 0-3, 100 + row, -1
};

/// A scroll position in content pixels.
struct SchemaScroll {
    int x = 0;
    int y = 0;
    bool operator==(const SchemaScroll&) const = default;
};

/// The chart of one fugue template (owned) as its window shows it. `LayoutSchema` turns the template
/// into blocks, `Draw` places and draws them (and remembers where), `HitTest` finds what a click meets.
///
/// Geometry in content pixels: row r of band b starts at y = 20 + 270 b + 60 r and its blocks are 48
/// high; time t (sixteenths from the band's start) lies at x = 80 + 2 t.
class SchemaChart {
public:
    static constexpr int kLeft = 80;
    static constexpr int kTop = 20;
    static constexpr int kBandHeight = 270;
    static constexpr int kRowHeight = 60;
    static constexpr int kBlockHeight = 48;
    static constexpr int kPixelsPerSixteenth = 2;
    static constexpr int kCursorWidth = 2;
    static constexpr int kCursorHeight = 228;
    static constexpr int kVoices = 4;
    /// Row voices from this value on are numbered rows (100 + row).
    static constexpr int kNumberedRow = 100;

    SchemaChart();
    ~SchemaChart();
    SchemaChart(const SchemaChart&) = delete;
    SchemaChart& operator=(const SchemaChart&) = delete;

    /// Takes the template (null: none) and lays it out. `barLength` numbers the bars (below 1: the
    /// template's own bar). With `voiceMapping` (four rows, one per template voice) the rows show
    /// `rowVoices` (score voices, -1 beyond their count); without it row i shows template voice i.
    void SetFormschema(std::unique_ptr<Formschema> schema, int highlightedNode, int barLength,
                       const int* voiceMapping, const std::vector<int>& rowVoices);
    /// The template's name, or "---" without one.
    std::string GetTitle() const;

    bool GetSectionBands() const { return sectionBands_; }
    /// One band per section, or all sections on one line; lays the chart out again.
    void ToggleSectionBands();

    /// Makes the blocks and section starts from the template (nothing without one).
    void LayoutSchema();

    const std::vector<Schemablock>& GetBlocks() const { return blocks_; }
    const std::vector<int>& GetSectionStarts() const { return sectionStarts_; }
    int GetVoiceRow(int voice) const;
    /// What row `row` shows: a score voice 0-3, 100 + row for a numbered row, -1 none.
    int GetRowVoice(int row) const;

    /// Draws every block, the row labels of each band, the legend and the mode button in the lower
    /// right corner of `visible` (the visible part of the content); sets each block's rectangle, the
    /// content size and the mode button's place.
    void Draw(SchemaCanvas& canvas, const SchemaRect& visible);
    int GetContentWidth() const { return contentWidth_; }
    int GetContentHeight() const { return contentHeight_; }
    const SchemaRect& GetModeButton() const { return modeButton_; }

    /// The mode button (as last drawn), else the first block in list order whose last rectangle holds
    /// the point. A block in no row (row -1) is taken but does nothing.
    SchemaClick HitTest(int x, int y) const;

    /// The play cursor (2 x 228 pixels from the top of row 0) at a time in 1/48 units: converted to
    /// sixteenths toward zero, placed in the band whose time line holds it (band 0 before the first, the
    /// last one after it). None while no section start is known.
    std::optional<SchemaRect> GetCursorRect(int time48) const;

    /// A row's label: "Soprano", "Alto", "Tenor", "Bass" for score voices 0-3, "<row + 1>. Voice" for a
    /// numbered row, nothing for -1.
    static std::string RowLabel(int rowVoice, int row);

private:
    struct PartContext;

    void LayoutPart(int index, PartContext& context);
    void AddBlock(int voice, int start, int length, PartContext& context);
    void LayoutSubject(int index, PartContext& context);
    void LayoutEpisode(int index, PartContext& context);
    void LayoutFermata(int index, PartContext& context);
    /// A counterpoint (or pedal) block of `voice` from `from` to `to`, cut at the next entry that leads
    /// or is in that voice; true when it was added.
    bool AddCounterpointBlock(int index, int voice, int from, int to, bool pedal, const PartContext& context);
    void AddContinuationBlocks(int index, PartContext& context);
    void DrawBlock(SchemaCanvas& canvas, Schemablock& block);
    /// The width a section label may take: up to the next section label on its line (0: unlimited).
    int LabelWidth(const Schemablock& block) const;
    void DrawLegend(SchemaCanvas& canvas);
    int RowTop(int band, int row) const { return kTop + kBandHeight * band + kRowHeight * row; }

    std::unique_ptr<Formschema> schema_;
    int highlightedNode_ = 0;
    bool sectionBands_ = false;
    int barLength_ = 0;
    std::array<int, kVoices> voiceRow_{0, 1, 2, 3};
    std::array<int, kVoices> rowVoice_{kNumberedRow, kNumberedRow + 1, kNumberedRow + 2, kNumberedRow + 3};
    int voiceCount_ = 0;
    std::vector<Schemablock> blocks_;
    std::vector<int> sectionStarts_;
    int contentWidth_ = 100;
    int contentHeight_ = 50;
    SchemaRect modeButton_{0, 0, -1, -1}; ///< empty until drawn
};

/// Draws a tile into a box of a block: a box no wider than the tile shows the tile's left part; a wider
/// one the whole tile and then copies of its right half (the last one cut), so only the block's start
/// shows the tile's left-edge bar.
void DrawTileInto(SchemaCanvas& canvas, int tile, const SchemaRect& box);

/// Where the window must scroll so that the cursor at (x, y) is seen: horizontally to x - 2 (to 0 while
/// x - 2 < 100 in a window wider than 200) when x lies less than 2 pixels from the left edge or more than
/// width - 10 from it; vertically to y - 18 when y lies less than 2 pixels from the top or below half the
/// height. The unchanged position otherwise.
SchemaScroll ScrollToCursor(int x, int y, SchemaScroll scroll, int clientWidth, int clientHeight);

/// The schema window's place beside its owner's window: x = the owner's right, y = min(top, 300),
/// 500 x 500, moved left to end at the screen's right edge when it would pass it.
SchemaRect PlaceSchemaWindow(const SchemaRect& owner, int screenWidth);

/// The rows of a composed fugue: template voices ordered by the score voice that sings them (the lowest
/// number, the soprano, on top).
struct SchemaRowOrder {
    std::array<int, SchemaChart::kVoices> voiceRow{-1, -1, -1, -1}; ///< row of each template voice, -1 none
    std::vector<int> rowVoices;                                     ///< the score voice of each row, top down
};

/// The row order for template voices 0 to voiceCount - 1 sung by the score voices `scoreVoices` (a voice
/// outside 0-3 gets no row); equal score voices keep the template order.
SchemaRowOrder OrderRowsByScoreVoice(const std::array<int, SchemaChart::kVoices>& scoreVoices,
                                     int voiceCount);
