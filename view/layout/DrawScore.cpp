// The layout pass over the whole score: systems, columns, bar lines, and what it leaves in the document.
#include "view/layout/DrawScore.h"

#include "document/CVarnelDoc.h"
#include "view/layout/DrawContext.h"
#include "view/layout/LaidOutState.h"
#include "view/layout/LayoutMemory.h"
#include "view/layout/LayoutMessages.h"
#include "view/layout/NullCanvas.h"
#include "view/layout/PassCheckpoint.h"
#include "view/layout/PassSteps.h"
#include "view/layout/SelectionBand.h"
#include "view/layout/SymbolRoom.h"
#include "view/layout/SystemBuffer.h"
#include "view/layout/SystemStart.h"
#include "view/layout/TableTextMeasurer.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

constexpr int kVoices = CVarnelDoc::kVoiceCount;
constexpr int kPageWidth = DrawContext::kPageWidth;
constexpr int kPagesPerRow = DrawContext::kPagesPerRow;
/// The right limit of a system relative to its page; 15 less while jazz chord names are shown.
constexpr int kRightLimit = 480;
constexpr int kJazzRightLimit = 465;

bool AnyElementLeft(const DrawContext& ctx) {
    for (int v = 0; v < kVoices; ++v) {
        if (ctx.elementIndex[static_cast<std::size_t>(v)] < ctx.document.GetNotePauseCount(v)) {
            return true;
        }
    }
    return false;
}

/// The smallest next onset among the voices with elements left; INT_MAX when none has.
int NextOnset(const DrawContext& ctx) {
    int next = INT_MAX;
    for (int v = 0; v < kVoices; ++v) {
        const auto s = static_cast<std::size_t>(v);
        if (ctx.elementIndex[s] < ctx.document.GetNotePauseCount(v)) {
            next = std::min(next, ctx.nextOnset[s]);
        }
    }
    return next;
}

/// Document units to window pixels at the view's zoom.
int ToWindow(int document, int zoom) {
    return static_cast<int>((static_cast<long long>(document) * zoom + 50) / 100);
}

void StartPass(DrawContext& ctx) {
    ctx.document.SetModCount(0);
    const LayoutSettings& s = ctx.settings;
    if (s.background && s.hasWindow && !ctx.printing) {
        ctx.canvas.TileBackground({ToWindow(s.visibleX, s.zoom), ToWindow(s.visibleY, s.zoom),
                                   ToWindow(s.visibleWidth, s.zoom), ToWindow(s.visibleHeight, s.zoom)});
    }
}

/// Whether the current system is drawn; the page limit's message is due at the first system past it.
void DecideDrawing(DrawContext& ctx) {
    ctx.drawSystem = ctx.DrawsSystem(ctx.systemIndex);
    if (ctx.systemIndex >= DrawContext::kMaxDrawnSystems && TakePageLimitMessage()) {
        ctx.result.pageLimitMessageDue = true;
    }
}

void BeginSystem(DrawContext& ctx) {
    const int m = ctx.systemIndex;
    ctx.pageX = (m / 2) % kPagesPerRow * kPageWidth;
    ctx.pageRowY = m / 16 * ctx.pageHeight;
    const bool jazz = ctx.document.GetFunktionDisplayMode() == CVarnelDoc::kJazz;
    ctx.rightLimit = ctx.pageX + (jazz ? kJazzRightLimit : kRightLimit);
    DecideDrawing(ctx);
    if (ctx.drawSystem) {
        ctx.canvas.BeginSystem(m);
    }
}

/// Whether a mark still open (a beam group, a tie, a triplet, or a crossing line from a voice's last
/// note) has a part on a drawn system: a printing pass walks on past its page until none has.
bool OpenMarksOnDrawnSystems(const DrawContext& ctx) {
    for (int v = 0; v < kVoices; ++v) {
        const auto s = static_cast<std::size_t>(v);
        for (const BeamEntry& note : ctx.beamGroups[s]) {
            if (ctx.DrawsSystem(note.system)) {
                return true;
            }
        }
        if ((ctx.ties[s].open && ctx.DrawsSystem(ctx.ties[s].system)) ||
            (ctx.triplet[s].open && ctx.DrawsSystem(ctx.triplet[s].firstSystem)) ||
            (ctx.previousNote[s].known && ctx.DrawsSystem(ctx.previousNote[s].system))) {
            return true;
        }
    }
    return false;
}

enum class SystemEnd {
    kFull,     ///< the next system begins
    kScoreEnd, ///< everything is placed, and the system is not full or the score's closing bar line filled it
    kPassEnd,  ///< a printing pass has drawn what it needs
};

/// One column and the bar lines due after it; or, when every element is placed, a column for the
/// next symbol left over.
void PlaceNextColumn(DrawContext& ctx) {
    const bool placeholders = ReadColumn(ctx);
    if (!AnyElementLeft(ctx)) {
        DrawColumn(ctx);
        ctx.result.lastColumnSystem = ctx.systemIndex;
        return;
    }
    if (placeholders) {
        DrawPlaceholderColumn(ctx);
    } else {
        DrawColumn(ctx);
    }
    ctx.result.lastColumnSystem = ctx.systemIndex;
    const int next = NextOnset(ctx);
    int due = next;
    if (next == INT_MAX) {
        // The bar line that ends the score stands at the end of the longest voice.
        due = *std::max_element(ctx.nextOnset.begin(), ctx.nextOnset.end());
    } else {
        ctx.currentTime = next;
    }
    while (DrawBarLines(ctx, due)) {
    }
}

/// Columns until the system is full or everything is placed.
SystemEnd PlaceColumns(DrawContext& ctx) {
    const int printedPage = ctx.settings.printedPage;
    for (;;) {
        bool placed = !AnyElementLeft(ctx) && ctx.symbolIndex >= ctx.document.GetFunktionCount();
        if (!placed) {
            PlaceNextColumn(ctx);
            placed = !AnyElementLeft(ctx) && ctx.symbolIndex >= ctx.document.GetFunktionCount();
        }
        if (ctx.x >= ctx.rightLimit) {
            if (placed && ctx.scoreClosed) {
                // The bar line that closes the score filled the system: no empty system after it. A
                // score still open keeps the system after a full one for the notes to come.
                return SystemEnd::kScoreEnd;
            }
            // Past the printed page only the parts of marks begun on it are still to come.
            const int nextPage = (ctx.systemIndex + 1) / 2 + 1;
            if (ctx.printing && (placed || (nextPage > printedPage && !OpenMarksOnDrawnSystems(ctx)))) {
                return SystemEnd::kPassEnd;
            }
            return SystemEnd::kFull;
        }
        if (placed) {
            return SystemEnd::kScoreEnd;
        }
    }
}

/// How a run of systems ended.
enum class RunEnd {
    kScoreEnd,  ///< every system is laid out, or a printing pass has drawn what it needs
    kKnownRest, ///< the memory knows the rest
    kTargetOut, ///< the target of a pass in parts is laid out
};

/// The target of a pass in parts is laid out, and the part is all a whole pass would have done up to
/// here: no element it deletes afterwards was met, and no position of an earlier pass was read.
bool TargetLaidOut(const DrawContext& ctx, const PassTarget& target) {
    if (target.voice < 0 || target.voice >= kVoices || ctx.emptyElement || ctx.symbolReadLayout) {
        return false;
    }
    return ctx.elementIndex[static_cast<std::size_t>(target.voice)] > target.index;
}

/// Systems from `first` on (a state kept by the memory, or the score's start) until the score ends,
/// until the memory knows the rest, or, with a target, until a system starts after it.
RunEnd LayOutSystems(DrawContext& ctx, LayoutMemory* memory, int first, const PassTarget* target) {
    if (memory != nullptr && first > 0) {
        RestoreCheckpoint(ctx, memory->At(first));
    }
    for (ctx.systemIndex = first;; ++ctx.systemIndex) {
        if (memory != nullptr) {
            if (memory->AtSystemStart(ctx.document, ctx.systemIndex, CaptureCheckpoint(ctx))) {
                return RunEnd::kKnownRest;
            }
            if (target != nullptr && TargetLaidOut(ctx, *target)) {
                memory->StopBefore(ctx.systemIndex);
                return RunEnd::kTargetOut;
            }
        }
        BeginSystem(ctx);
        const std::string label =
            ctx.systemIndex == 0 ? std::as_const(ctx.document).GetTaktstrich(-1).label : std::string();
        DrawSystemStart(ctx, label);
        const SystemEnd end = PlaceColumns(ctx);
        FinishSystemDrawing(ctx);
        ctx.result.lastSystem = ctx.systemIndex;
        if (end == SystemEnd::kScoreEnd) {
            return RunEnd::kScoreEnd;
        }
        DrawSelectionBandPart(ctx);
        if (end == SystemEnd::kPassEnd) {
            return RunEnd::kScoreEnd;
        }
    }
}

/// The pass stopped where the score is as the memory's pass left it: what that pass found after it.
void TakeKnownRest(DrawContext& ctx, const LayoutMemory& memory) {
    ctx.systemIndex = memory.LastSystem();
    ctx.result.lastSystem = memory.LastSystem();
    ctx.result.lastColumnSystem = memory.LastColumnSystem();
    ctx.document.SetModCount(memory.FinalModCount());
}

/// The extent of the laid-out pages and the last system's index, written into the document.
void StorePageExtent(DrawContext& ctx) {
    DrawSelectionBandPart(ctx);
    const int m = ctx.systemIndex;
    ctx.result.pageWidth = (std::min(m, 15) / 2 + 1) * kPageWidth;
    ctx.result.pageHeight = ctx.pageHeight * (m / 16 + 1);
    ctx.document.SetPageSize(ctx.result.pageWidth, ctx.result.pageHeight);
    ctx.document.SetMaxLine(m);
}

/// Elements of length 0 that are not place-holders are taken out; the pass is no edit, so no undo
/// step, and the busy mark is put back as found.
void RemoveEmptyElements(DrawContext& ctx) {
    if (!ctx.emptyElement) {
        return;
    }
    CVarnelDoc& doc = ctx.document;
    const bool wasBusy = doc.IsBusy();
    doc.SetBusy(true);
    doc.DeleteEmptyNotes();
    doc.SetBusy(wasBusy);
}

/// The pass; with a memory (windowless passes only) it starts where the memory says and stops where
/// the rest is known or, with a target, once the target is laid out (the page extent and maxline then
/// stay as they were).
LayoutResult RunPass(CVarnelDoc& doc, Canvas& canvas, const LayoutSettings& settings, TooltipSink* tooltips,
                     LayoutMemory* memory, int firstSystem, const PassTarget* target) {
    // One measurer for every pass: chord names take the same room on every canvas and in batch runs.
    static const TableTextMeasurer measurer;
    // The empty symbols the pass appends and the empty elements it removes are upkeep of the score, no
    // edit: a score that was only opened and looked at asks nobody to save it.
    const bool wasModified = doc.IsModified();
    SystemBuffer buffer(canvas);
    DrawContext ctx(doc, buffer, settings, measurer, tooltips);
    ctx.systemBuffer = &buffer;
    if (!canvas.HasMusicFont() && TakeMusicFontMessage()) {
        ctx.result.musicFontMessageDue = true;
    }
    canvas.Save();
    if (!ctx.printing || settings.printedPage > 0) {
        StartPass(ctx);
        const RunEnd end = LayOutSystems(ctx, memory, firstSystem, target);
        if (end == RunEnd::kKnownRest) {
            TakeKnownRest(ctx, *memory);
        }
        if (!ctx.printing && end != RunEnd::kTargetOut) {
            StorePageExtent(ctx);
        }
        RemoveEmptyElements(ctx);
    }
    buffer.Flush();
    canvas.Restore();
    doc.SetModifiedFlag(wasModified);
    if (tooltips != nullptr) {
        doc.SetNoteAnnotationDrawn(true);
        doc.SetAnnotationDrawn(true);
        ctx.result.tooltipsRegistered = true;
    }
    if (memory != nullptr) {
        // Removing empty elements moved the entries behind the kept states; a symbol that read
        // positions of an earlier pass makes the result depend on more than the rows.
        memory->Finish(doc, !ctx.emptyElement && !ctx.symbolReadLayout, ctx.result.lastSystem,
                       ctx.result.lastColumnSystem);
    }
    return ctx.result;
}

} // namespace

LayoutResult DrawScore(CVarnelDoc& doc, Canvas& canvas, const LayoutSettings& settings,
                       TooltipSink* tooltips) {
    return RunPass(doc, canvas, settings, tooltips, nullptr, 0, nullptr);
}

void LayoutScore(CVarnelDoc& doc) {
    NullCanvas canvas;
    const LayoutSettings settings;
    ShowDueLayoutMessages(DrawScore(doc, canvas, settings, nullptr));
}

LayoutMemory& WindowlessScoreLayouter::MemoryFor(std::uint64_t serial) {
    std::size_t chosen = 0;
    for (std::size_t k = 0; k < kRemembered; ++k) {
        if (memories_[k].Serial() == serial) {
            chosen = k;
            break;
        }
        if (lastUse_[k] < lastUse_[chosen]) {
            chosen = k;
        }
    }
    lastUse_[chosen] = ++uses_;
    return memories_[chosen];
}

void WindowlessScoreLayouter::LayoutScore(CVarnelDoc& doc) {
    RememberingPass(doc, nullptr);
    if (CheckEveryLayoutPass()) {
        // A whole pass reads no position an earlier pass wrote, so it leaves the document unchanged
        // exactly when the remembering pass left what a whole pass leaves.
        const std::vector<std::string> remembering = LaidOutState(doc);
        ::LayoutScore(doc);
        const std::vector<std::string> whole = LaidOutState(doc);
        if (remembering != whole) {
            std::fprintf(stderr, "layout check failed: %s\n", FirstDifference(remembering, whole).c_str());
            std::abort();
        }
    }
}

bool WindowlessScoreLayouter::LaysOutInParts(const CVarnelDoc& doc) const {
    if (SymbolsReadLayout(doc)) {
        return false;
    }
    for (int v = 0; v < kVoices; ++v) {
        for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
            const CNotePause& element = doc.GetNotePause(v, i);
            if (element.length == 0 && !element.IsPlaceholder()) {
                return false;
            }
        }
    }
    return true;
}

ScoreLayouter::LaidOutUpTo WindowlessScoreLayouter::LayoutScoreThrough(CVarnelDoc& doc, int voice,
                                                                       int index) {
    // No whole pass checks this one: it would write the positions after the part, which a pass in
    // parts leaves as they were. The next LayoutScore, which resumes from the part, is checked.
    const PassTarget target{voice, index};
    return RememberingPass(doc, &target);
}

ScoreLayouter::LaidOutUpTo WindowlessScoreLayouter::RememberingPass(CVarnelDoc& doc,
                                                                    const PassTarget* target) {
    LayoutMemory& memory = MemoryFor(doc.GetSerial());
    const LayoutMemory::Plan plan = memory.PlanPass(doc, target);
    if (plan.skip) {
        memory.RestoreResults(doc);
        lastSystemsLaidOut_ = 0;
        return memory.LaidOutUpTo(doc);
    }
    NullCanvas canvas;
    const LayoutSettings settings;
    ShowDueLayoutMessages(RunPass(doc, canvas, settings, nullptr, &memory, plan.resumeSystem, target));
    lastSystemsLaidOut_ = memory.SystemsLaidOut();
    return memory.LaidOutUpTo(doc);
}
