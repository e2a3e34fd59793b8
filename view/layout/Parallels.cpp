// Parallel fifths and octaves of a column, open (red) and hidden (blue).
#include "view/layout/Parallels.h"

#include "document/CVarnelDoc.h"
#include "view/layout/DrawContext.h"
#include "view/layout/DrawingObjects.h"
#include "view/layout/SpanningLines.h"

namespace {

constexpr int kVoices = 4;

// The order is a ranking: DrawParallels compares the values as integers, so a stronger mark must
// come later, and kNone must stay 0 because the marks array starts zeroed.
enum class Mark { kNone, kHidden, kOpen };

// Adding 12 lifts C++'s negative remainders into 0 to 11: a difference of -5 gives 7, so voice i a
// fourth below voice j counts as a fifth.
int PitchClass(int pitch) {
    return (pitch % 12 + 12) % 12;
}

/// The pair's mark by the rules of the parallels levels.
Mark PairMark(const DrawContext& ctx, int i, int j) {
    const ParallelsNote& previousI = ctx.previousParallelsNote[static_cast<std::size_t>(i)];
    const ParallelsNote& previousJ = ctx.previousParallelsNote[static_cast<std::size_t>(j)];
    const ParallelsNote& currentI = ctx.currentParallelsNote[static_cast<std::size_t>(i)];
    const ParallelsNote& currentJ = ctx.currentParallelsNote[static_cast<std::size_t>(j)];
    for (const ParallelsNote* note : {&previousI, &previousJ, &currentI, &currentJ}) {
        if (!note->valid || note->pitch == -1) {
            return Mark::kNone;
        }
    }
    // Equal classes also cover an octave leap: voice i going from 4 to 16 gets no mark.
    if (previousI.onset != previousJ.onset || PitchClass(previousI.pitch) == PitchClass(currentI.pitch)) {
        return Mark::kNone;
    }
    const int k = PitchClass(currentI.pitch - currentJ.pitch);
    if (k != 0 && k != 7) {
        return Mark::kNone;
    }
    // Compares signed distances, not classes: 7 over 0 moving to 9 over 2 is open, while an octave
    // closing into a unison (12, then 0) goes on to the hidden test.
    if (currentI.pitch - currentJ.pitch == previousI.pitch - previousJ.pitch) {
        return Mark::kOpen;
    }
    const int level = ctx.settings.parallelsLevel;
    const bool considered = level == 3 || (level == 2 && i == 0 && j == kVoices - 1);
    if (considered && currentI.line > previousI.line + 1 && currentJ.pitch > previousJ.pitch) {
        return Mark::kHidden;
    }
    return Mark::kNone;
}

void DrawMarkLine(DrawContext& ctx, int v, const CanvasPen& pen) {
    const ParallelsNote& previous = ctx.previousParallelsNote[static_cast<std::size_t>(v)];
    const ParallelsNote& current = ctx.currentParallelsNote[static_cast<std::size_t>(v)];
    DrawSpanningLine(ctx, pen, {{previous.x + 8.0, static_cast<double>(previous.y)}, previous.system},
                     {{static_cast<double>(current.x), static_cast<double>(current.y)}, current.system});
}

} // namespace

void RecordParallelsNote(DrawContext& ctx, int v, int pitch, int x, int y, int line) {
    const auto s = static_cast<std::size_t>(v);
    // The shift must come before the overwrite, or both records would hold the new note. The
    // column's time stored next is the onset PairMark compares.
    ctx.previousParallelsNote[s] = ctx.currentParallelsNote[s];
    ctx.currentParallelsNote[s] = {pitch, x, y, ctx.systemIndex, true, line, ctx.currentTime};
}

void DrawParallels(DrawContext& ctx, const std::array<bool, 4>& newNote) {
    const int level = ctx.settings.parallelsLevel;
    // Also in a system that is not drawn: the part of a line on the previous note's system may be.
    if (level < 1 || level > 3 || ctx.printing) {
        return;
    }
    for (int v = 0; v < kVoices; ++v) {
        const auto s = static_cast<std::size_t>(v);
        // PlaceVoice has already moved the index past a voice's last element when this runs, so
        // without the newNote test the final note would lose its pitch before PairMark reads it.
        if (!newNote[s] && ctx.elementIndex[s] >= ctx.document.GetNotePauseCount(v)) {
            ctx.currentParallelsNote[s].pitch = -1;
        }
    }
    std::array<Mark, kVoices> marks{};
    for (int i = 0; i < kVoices; ++i) {
        for (int j = i + 1; j < kVoices; ++j) {
            // A voice without a new note still holds the record of an earlier column, which must
            // not be paired with this column's notes.
            if (!newNote[static_cast<std::size_t>(i)] || !newNote[static_cast<std::size_t>(j)]) {
                continue;
            }
            const Mark mark = PairMark(ctx, i, j);
            for (const int v : {i, j}) {
                Mark& voiceMark = marks[static_cast<std::size_t>(v)];
                // A voice keeps its strongest mark over its pairs: hidden with one voice and open
                // with another ends as open, whichever pair comes first.
                if (static_cast<int>(mark) > static_cast<int>(voiceMark)) {
                    voiceMark = mark;
                }
            }
        }
    }
    // Lines wait until every pair is judged, since a later pair can still raise a voice's mark.
    for (int v = 0; v < kVoices; ++v) {
        const Mark mark = marks[static_cast<std::size_t>(v)];
        if (mark != Mark::kNone) {
            DrawMarkLine(ctx, v, mark == Mark::kOpen ? drawing::kRedPen : drawing::kBluePen);
        }
    }
}
