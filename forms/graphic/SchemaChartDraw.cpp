// The schema chart's drawing with its legend and mode button, the clicks on it, the play cursor, and the
// placement helpers of its window.
#include "forms/fugue/Formschema.h"
#include "forms/graphic/SchemaChart.h"
#include "model/app/StringTable.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {

// Paints the chart into a SchemaCanvas and answers questions about the result. Draw is the hub: it
// gives each block its rectangle, paints it through DrawBlock, grows the content size, appends the
// legend below and places the mode button. HitTest relies on the rectangles that the last Draw
// stored, so a block that has not been drawn takes no click. GetCursorRect works from the section
// starts instead and shares just the RowTop geometry with the drawing. The free functions at the
// end are plain calculations for scrolling, window placement and row order, and touch no chart
// state.
constexpr int kVoiceNameIds[] = {32884, 32888, 33247, 33041};
constexpr int kVoiceWordId = 33163;
constexpr int kFermataWordId = 1031;

// The legend: two rows below the chart, five columns, tiles at 71 % of their size.
constexpr int kLegendGap = 65;
// Both rows hang off the chart's bottom edge: with a content height of 300 the first row starts at
// 365, the second at 445, and the new content height is 495.
constexpr int kLegendRowDistance = 80;
constexpr int kLegendBottomMargin = 50;
constexpr int kLegendColumns[] = {20, 105, 190, 275, 360};
constexpr int kLegendPercent = 71;
constexpr int kLegendFirstLabel = 35;
constexpr int kLegendSecondLabel = 20;
constexpr int kSequenceBoxWidth = 21;
constexpr int kFermataBoxWidth = 16;

// Integer division rounds down: a 64 x 48 tile becomes 45 x 34 pixels, and a 21 pixel sequence box
// becomes 14.
int Scaled(int size) {
    return size * kLegendPercent / 100;
}

/// A legend tile whose box is `boxWidth` x 48 pixels at (x, y), drawn at 71 %.
void DrawLegendTile(SchemaCanvas& canvas, int tile, int x, int y, int boxWidth) {
    // A box wider than the tile is cut to 64, so the source strip cannot run past the picture.
    const int width = std::min(boxWidth, schematile::kWidth);
    canvas.BlitTile(tile, 0, width, SchemaRect{x, y, x + Scaled(width), y + Scaled(schematile::kHeight)});
}

/// The one or two labels of a legend entry above its row.
void DrawLegendLabels(SchemaCanvas& canvas, int x, int y, const std::string& first,
                      const std::string& second = {}) {
    canvas.DrawText(SchemaFont::kLegend, x, y - kLegendFirstLabel, first, 0);
    if (!second.empty()) {
        canvas.DrawText(SchemaFont::kLegend, x, y - kLegendSecondLabel, second, 0);
    }
}

// Text without a line break comes back whole, since find then yields npos and substr takes
// everything.
std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

} // namespace

// Each group of four tiles runs plain, augmented, inverted, both, so inversion adds 2 and
// augmentation adds 1. An inverted, augmented comes that is not leading gives 409 + 2 + 1 = 412. A
// notenwertaenderung other than 1 selects the tile that is not augmented.
int schematile::SubjectTile(bool comes, bool fuehrend, int notenwertaenderung, bool umkehrung) {
    const int base = comes ? (fuehrend ? kComesLeading : kComes) : (fuehrend ? kDuxLeading : kDux);
    return base + (umkehrung ? 2 : 0) + (notenwertaenderung == 1 ? 1 : 0);
}

// Voices below kVoices index kVoiceNameIds, which therefore needs an entry for each of them. From
// kNumberedRow on, the label counts rows from 1, so row 0 reads "1. " plus the voice word. Other
// values give an empty label.
std::string SchemaChart::RowLabel(int rowVoice, int row) {
    if (rowVoice >= 0 && rowVoice < kVoices) {
        return LoadStringText(kVoiceNameIds[rowVoice]);
    }
    if (rowVoice >= kNumberedRow) {
        return std::to_string(row + 1) + ". " + LoadStringText(kVoiceWordId);
    }
    return {};
}

// Fits a tile to a box without stretching it. A narrow box shows the tile's left part; a wide one
// shows the whole tile and then repeats its right half. A box 150 pixels wide gets pieces of 64,
// 32, 32 and 22.
void DrawTileInto(SchemaCanvas& canvas, int tile, const SchemaRect& box) {
    const int width = box.Width();
    if (width <= schematile::kWidth) {
        canvas.BlitTile(tile, 0, std::max(width, 0), box);
        return;
    }
    canvas.BlitTile(tile, 0, schematile::kWidth,
                    SchemaRect{box.left, box.top, box.left + schematile::kWidth, box.bottom});
    constexpr int kHalf = schematile::kWidth / 2;
    for (int x = box.left + schematile::kWidth; x < box.right; x += kHalf) {
        // The last piece is cut at the box's right edge, so nothing spills into the neighbouring
        // slice.
        const int piece = std::min(kHalf, box.right - x);
        canvas.BlitTile(tile, kHalf, piece, SchemaRect{x, box.top, x + piece, box.bottom});
    }
}

// The content size is rebuilt from its minimum on each call, which keeps the legend's added height
// from piling up over repeated paints.
void SchemaChart::Draw(SchemaCanvas& canvas, const SchemaRect& visible) {
    contentWidth_ = 100;
    contentHeight_ = 50;
    int previousBand = INT_MIN;
    for (Schemablock& block : blocks_) {
        block.rect = SchemaRect{kLeft + kPixelsPerSixteenth * block.offset, RowTop(block.band, block.row),
                                kLeft + kPixelsPerSixteenth * (block.offset + block.length),
                                RowTop(block.band, block.row) + kBlockHeight};
        block.drawn = true;
        // Row labels are painted when the band differs from the previous block's, so blocks of one
        // band should stand together in blocks_. The INT_MIN start makes the first block trigger
        // them too.
        if (block.band != previousBand) {
            for (int row = 0; row < voiceCount_; ++row) {
                canvas.DrawText(SchemaFont::kLabel, 5, RowTop(block.band, row) + 10,
                                RowLabel(GetRowVoice(row), row), 0);
            }
            previousBand = block.band;
        }
        contentWidth_ = std::max(contentWidth_, block.rect.right);
        contentHeight_ = std::max(contentHeight_, block.rect.bottom);
        DrawBlock(canvas, block);
    }
    // Has to follow the loop: the legend is placed from the content height that the blocks have
    // just produced.
    if (!blocks_.empty()) {
        DrawLegend(canvas);
    }
    // The button sticks to the lower right corner of the visible part, not of the content, so its
    // rectangle changes with scrolling. It is painted last and lies on top of the blocks.
    modeButton_ = SchemaRect{visible.right - schematile::kButtonSize,
                             visible.bottom - schematile::kButtonSize, visible.right, visible.bottom};
    canvas.BlitTile(schematile::kModeButton, 0, schematile::kButtonSize, modeButton_);
}

int SchemaChart::LabelWidth(const Schemablock& block) const {
    // A section's label may reach up to the next section's label on the same line, less a small gap.
    constexpr int kLabelGap = 4;
    int next = INT_MAX;
    for (const Schemablock& other : blocks_) {
        if (!other.label.empty() && other.band == block.band && other.offset > block.offset) {
            next = std::min(next, other.offset);
        }
    }
    // 0 stands for "no following label", which is also what the other DrawText calls here pass.
    // The lower bound of 1 keeps a very tight gap from turning into that value.
    return next == INT_MAX ? 0 : std::max(1, kPixelsPerSixteenth * (next - block.offset) - kLabelGap);
}

void SchemaChart::DrawBlock(SchemaCanvas& canvas, Schemablock& block) {
    const SchemaRect& rect = block.rect;
    if (!block.tiles.empty()) {
        const int count = static_cast<int>(block.tiles.size());
        const long long width = rect.Width();
        for (int u = 0; u < count; ++u) {
            // Both edges come from the same formula, so neighbouring slices meet without a gap
            // despite rounding: 3 tiles over 100 pixels are cut at 0, 33, 66 and 100. The long
            // long width keeps the product from overflowing.
            const int left = rect.left + static_cast<int>(u * width / count);
            const int right = rect.left + static_cast<int>((u + 1) * width / count);
            DrawTileInto(canvas, block.tiles[static_cast<std::size_t>(u)],
                         SchemaRect{left, rect.top, right, rect.bottom});
        }
    } else {
        canvas.FillRect(rect, block.fillColour);
        canvas.FrameRect(rect, kBlack);
    }
    if (block.barNumber != -1) {
        canvas.DrawText(SchemaFont::kBarNumber, rect.left + 4, rect.top, std::to_string(block.barNumber), 0);
    }
    if (!block.label.empty()) {
        // The height comes from row 0 of the band, so section labels share one line above the top
        // row whichever voice's block carries them.
        canvas.DrawText(SchemaFont::kLabel, rect.left, RowTop(block.band, 0) - 19, block.label,
                        LabelWidth(block));
    }
    // Node 0 means no node; without the first test, blocks without one would be framed whenever
    // highlightedNode_ is 0. The frame sits one pixel inside the block and leaves the outer frame
    // visible.
    if (block.node != 0 && block.node == highlightedNode_) {
        canvas.FrameRect(SchemaRect{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1}, kBlack);
    }
}

void SchemaChart::DrawLegend(SchemaCanvas& canvas) {
    const int y1 = contentHeight_ + kLegendGap;
    const int y2 = y1 + kLegendRowDistance;
    const std::string dux = LoadStringText(33141);
    const auto* x = kLegendColumns;
    DrawLegendTile(canvas, schematile::kDuxLeading, x[0], y1, schematile::kWidth);
    DrawLegendLabels(canvas, x[0], y1, dux, LoadStringText(33142));
    DrawLegendTile(canvas, schematile::kDux, x[1], y1, schematile::kWidth);
    DrawLegendLabels(canvas, x[1], y1, dux);
    DrawLegendTile(canvas, schematile::kDux + 2, x[2], y1, schematile::kWidth);
    DrawLegendLabels(canvas, x[2], y1, dux, LoadStringText(33143));
    DrawLegendTile(canvas, schematile::kDux + 1, x[3], y1, schematile::kWidth);
    DrawLegendLabels(canvas, x[3], y1, dux, LoadStringText(33144));
    DrawLegendTile(canvas, schematile::kComes, x[4], y1, schematile::kWidth);
    DrawLegendLabels(canvas, x[4], y1, LoadStringText(33140));

    DrawLegendTile(canvas, schematile::kCanon, x[0], y2, schematile::kWidth);
    DrawLegendLabels(canvas, x[0], y2, LoadStringText(33044));
    // The three sequence tiles are packed edge to edge at the scaled box width: they start at 105,
    // 119 and 133.
    const int step = Scaled(kSequenceBoxWidth);
    for (int k = 0; k < 3; ++k) {
        DrawLegendTile(canvas, schematile::kSequence1 + k, x[1] + k * step, y2, kSequenceBoxWidth);
    }
    DrawLegendLabels(canvas, x[1], y2, LoadStringText(33219));
    DrawLegendTile(canvas, schematile::kCounterpoint, x[2], y2, schematile::kWidth);
    DrawLegendLabels(canvas, x[2], y2, LoadStringText(33220));
    DrawLegendTile(canvas, schematile::kPedalPoint, x[3], y2, schematile::kWidth);
    DrawLegendLabels(canvas, x[3], y2, LoadStringText(33221));
    canvas.FillRect(SchemaRect{x[4], y2, x[4] + kFermataBoxWidth, y2 + Scaled(schematile::kHeight)},
                    kFermataColour);
    DrawLegendLabels(canvas, x[4], y2, FirstLine(LoadStringText(kFermataWordId)));

    // From here on the content height includes the legend, so scrolling can reach its second row.
    contentHeight_ = y2 + kLegendBottomMargin;
    // Wide enough to scroll to the legend's last column also below a narrow chart.
    contentWidth_ = std::max(contentWidth_, x[4] + Scaled(schematile::kWidth));
}

SchemaClick SchemaChart::HitTest(int x, int y) const {
    SchemaClick click;
    // Tested before the blocks because the button is painted over them.
    if (modeButton_.Contains(x, y)) {
        click.kind = SchemaClick::kModeButton;
        return click;
    }
    for (const Schemablock& block : blocks_) {
        if (!block.Contains(x, y)) {
            continue;
        }
        // The first block that holds the point is taken, also where a later one is painted over it.
        if (block.row >= 0) {
            // A block without a row still ends the search, but the click keeps its default kind
            // and names no block. The pointer refers into blocks_ and holds just as long as that
            // list is left unchanged.
            click.kind = SchemaClick::kBlock;
            click.block = &block;
            click.rowVoice = GetRowVoice(block.row);
        }
        return click;
    }
    return click;
}

std::optional<SchemaRect> SchemaChart::GetCursorRect(int time48) const {
    if (sectionStarts_.empty()) {
        return std::nullopt;
    }
    // 48 time units make a whole note, so three of them are one sixteenth.
    const int t = time48 / 3;
    int band = 0;
    int offset = t;
    // Expects ascending section starts. The last band is the default, and the loop replaces it
    // when a later start lies beyond t. With starts 0 and 64 and a time48 of 240, t is 80, which
    // gives band 1 and offset 16.
    if (t >= sectionStarts_.front()) {
        const int count = static_cast<int>(sectionStarts_.size());
        band = count - 1;
        for (int i = 0; i + 1 < count; ++i) {
            if (sectionStarts_[static_cast<std::size_t>(i + 1)] > t) {
                band = i;
                break;
            }
        }
        offset = t - sectionStarts_[static_cast<std::size_t>(band)];
    }
    const long long x = kLeft + static_cast<long long>(kPixelsPerSixteenth) * offset;
    // Clamping to half the int range leaves room to add the cursor width without overflow.
    const int left = static_cast<int>(std::clamp<long long>(x, INT_MIN / 2, INT_MAX / 2));
    const int top = RowTop(band, 0);
    return SchemaRect{left, top, left + kCursorWidth, top + kCursorHeight};
}

// Changes an axis of the scroll position just when the cursor has left its comfortable range
// there. With a client width of 400 and no scroll, x = 500 exceeds 390 and the view moves to 498.
// Near the chart's start it jumps to 0, so the row labels show again. Vertically the cursor may go
// down to half the client height before the view follows.
SchemaScroll ScrollToCursor(int x, int y, SchemaScroll scroll, int clientWidth, int clientHeight) {
    SchemaScroll target = scroll;
    if (x - scroll.x < 2 || x - scroll.x > clientWidth - 10) {
        target.x = x - 2 < 100 && clientWidth > 200 ? 0 : x - 2;
    }
    if (y - scroll.y < 2 || y - scroll.y > clientHeight / 2) {
        target.y = y - 18;
    }
    return target;
}

// Sits right of the owner if 500 pixels fit there, else flush with the screen's right edge,
// overlapping the owner: an owner ending at 1000 on a 1280 pixel screen gives x = 780.
SchemaRect PlaceSchemaWindow(const SchemaRect& owner, int screenWidth) {
    constexpr int kSize = 500;
    int x = owner.right;
    if (owner.right + kSize > screenWidth) {
        x = screenWidth - kSize;
    }
    const int y = std::min(owner.top, 300);
    return SchemaRect{x, y, x + kSize, y + kSize};
}

// Voices without a valid score voice are dropped and keep the default in voiceRow. Scores {2, 0,
// -1, 1} put voice 1 in row 0, voice 3 in row 1 and voice 0 in row 2, with rowVoices {0, 1, 2}.
// The stable sort leaves voices with equal scores in index order.
SchemaRowOrder OrderRowsByScoreVoice(const std::array<int, SchemaChart::kVoices>& scoreVoices,
                                     int voiceCount) {
    SchemaRowOrder order;
    std::vector<int> voices;
    for (int v = 0; v < std::min(voiceCount, SchemaChart::kVoices); ++v) {
        if (const int score = scoreVoices[static_cast<std::size_t>(v)];
            score >= 0 && score < SchemaChart::kVoices) {
            voices.push_back(v);
        }
    }
    std::stable_sort(voices.begin(), voices.end(), [&scoreVoices](int a, int b) {
        return scoreVoices[static_cast<std::size_t>(a)] < scoreVoices[static_cast<std::size_t>(b)];
    });
    for (std::size_t row = 0; row < voices.size(); ++row) {
        order.voiceRow[static_cast<std::size_t>(voices[row])] = static_cast<int>(row);
        order.rowVoices.push_back(scoreVoices[static_cast<std::size_t>(voices[row])]);
    }
    return order;
}
