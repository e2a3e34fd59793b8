// The layout pass: every score is laid out and drawn by it, with or without a window.
#pragma once

#include "document/ScoreLayouter.h"
#include "model/drawing/Canvas.h"
#include "view/layout/LayoutMemory.h"
#include "view/layout/LayoutSettings.h"

#include <array>
#include <cstddef>
#include <cstdint>

class CVarnelDoc;

/// Lays the score out system by system and draws what the settings ask for on the canvas. Writes
/// back into the document: the layout record of every element, bar line and symbol, `modcount` (the
/// symbol-row changes), symbols for every column that has none (no undo step), and, unless printing,
/// the page size and `maxline`; elements of length 0 that are not place-holders are deleted
/// afterwards (no undo step). Neither counts as an edit: the document's modified flag is left as the
/// pass found it. With a tooltip sink the annotation tooltips are registered and the
/// document marks them registered; without one both marks stay as they were. Messages found due
/// are only reported in the result; the caller shows them after the pass (ShowDueLayoutMessages).
///
/// The pass, in order:
///  1. the music font is checked (message 33029 due once per run);
///  2. a printing pass without a page to print draws nothing and only finishes (step 7);
///  3. modcount starts at 0 and the page background is tiled (screen, Background switch);
///  4. systems from 0: the page grid, what is drawn, the system start, then columns until the system
///     is full or everything is placed (bar lines after each column, symbols beyond the last column
///     in columns of their own); a full system draws its part of the marking's band;
///  5. unless printing: the last band part, the page size and maxline;
///  6. zero-length elements that are not place-holders are deleted;
///  7. the canvas is restored and, with a sink, the tooltips are marked registered.
LayoutResult DrawScore(CVarnelDoc& doc, Canvas& canvas, const LayoutSettings& settings,
                       TooltipSink* tooltips);

/// The pass without a window: a canvas that draws nothing, zoom 100, no tooltips; then any message
/// found due is shown. Every position the caret, the spacing passes, the exports and the compose
/// commands read is written.
void LayoutScore(CVarnelDoc& doc);

/// The document's layouter: the pass without a window that remembers its last pass (LayoutMemory), so
/// that it redoes only the systems from the one before the first change up to where the score is as
/// before, and nothing at all when nothing changed; the document ends exactly as after LayoutScore.
/// The program registers one for its life at start-up (SetScoreLayouter, or ScopedScoreLayouter in
/// tests). It lays out in parts where no symbol reads positions (figured bass reads the bass note under
/// a symbol's earlier position) and no element is there that a whole pass deletes: a pass in parts
/// redoes the systems from the one before the first change up to the one after its target.
class WindowlessScoreLayouter final : public ScoreLayouter {
public:
    void LayoutScore(CVarnelDoc& doc) override;
    bool LaysOutInParts(const CVarnelDoc& doc) const override;
    LaidOutUpTo LayoutScoreThrough(CVarnelDoc& doc, int voice, int index) override;
    /// How many systems the last call laid out itself: the cost of the pass.
    int SystemsLaidOutLastPass() const { return lastSystemsLaidOut_; }

private:
    /// The pass itself: nothing, or the systems from the one before the first change on (with a
    /// target, up to the system start after it).
    LaidOutUpTo RememberingPass(CVarnelDoc& doc, const PassTarget* target);
    /// The memory kept for the document with this serial, or the least recently used one, emptied.
    LayoutMemory& MemoryFor(std::uint64_t serial);

    /// A command may lay out scratch scores (the canon's and the fugue's) between passes over the user's
    /// score: a few documents are remembered at once, the least recently used one given up first.
    static constexpr std::size_t kRemembered = 4;
    std::array<LayoutMemory, kRemembered> memories_;
    std::array<std::uint64_t, kRemembered> lastUse_{};
    std::uint64_t uses_ = 0;
    int lastSystemsLaidOut_ = 0;
};
