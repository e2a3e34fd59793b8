// Beam groups: their collection during the column steps, and their beams and stems.
#include "view/layout/BeamGroups.h"

#include "view/layout/DrawContext.h"
#include "view/layout/DrawingObjects.h"
#include "view/layout/SpanningLines.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr int kSecondaryLevel = 4;
/// A beam of one note (a lone sixteenth's secondary beam) is this long.
constexpr double kStubLength = 6.0;
constexpr double kBeamWidth = 2.0;
/// A stem stands this far right of the note's x: at the right of the head going up, at its left going
/// down.
constexpr double kUpStemX = 8.0;
constexpr double kDownStemX = 1.34;
/// A stem leaves the head this far from the note's y.
constexpr double kStemFromHead = 3.0;
/// The main beam (level 0) lies this far above the beam line for stems up, below it for stems down;
/// a secondary beam one level closer.
constexpr double kUpBeamAboveLine = 23.0;
constexpr double kDownBeamBelowLine = 21.0;

/// A group (or the part of one within a system) laid along its beam line.
struct BeamLine {
    std::vector<int> slotTop;
    std::vector<int> height; ///< b: the beam's height within the note's slot
    double slope = 0.0;
};

/// Where the direction of a beam of one note points: to the next note of the group, or back to the
/// previous one.
enum class StubSide { kFollowing, kPreceding };

BeamLine LayBeamLine(const DrawContext& ctx, const std::vector<BeamEntry>& group, bool stemsUp) {
    const std::size_t n = group.size();
    BeamLine line;
    std::vector<double> vx(n, 0.0);
    std::vector<double> vy(n, 0.0);
    for (std::size_t r = 0; r < n; ++r) {
        line.slotTop.push_back(GetSystemSlotTop(ctx.document, group[r].y));
        vy[r] = group[r].y - line.slotTop[r];
        vx[r] = group[r].x - group[0].x;
    }
    // Notes at one x add a slope of 0.
    double slopes = 0.0;
    for (std::size_t r = 1; r < n; ++r) {
        const double dx = vx[r] - vx[r - 1];
        slopes += dx != 0.0 ? (vy[r] - vy[r - 1]) / dx : 0.0;
    }
    line.slope = n > 1 ? slopes / static_cast<double>(n - 1) : 0.0;
    double offset = 0.0;
    for (std::size_t r = 0; r < n; ++r) {
        const double d = vy[r] - (vy[0] + (vx[r] - vx[0]) * line.slope);
        offset = stemsUp ? std::min(offset, d) : std::max(offset, d);
    }
    for (std::size_t r = 0; r < n; ++r) {
        line.height.push_back(static_cast<int>(vy[0] + offset + (vx[r] - vx[0]) * line.slope));
    }
    return line;
}

/// One beam from note c to note d at a level; a beam of one note is a stub towards `stub`.
void DrawBeamSegment(DrawContext& ctx, const CanvasPen& pen, const std::vector<BeamEntry>& group,
                     const BeamLine& line, std::size_t c, std::size_t d, bool stemsUp, int level,
                     StubSide stub) {
    const auto point = [&](std::size_t r) {
        return CanvasPoint{static_cast<double>(group[r].x),
                           static_cast<double>(line.slotTop[r] + line.height[r])};
    };
    const auto along = [&](CanvasPoint p, double dx) { return CanvasPoint{p.x + dx, p.y + dx * line.slope}; };
    CanvasPoint from = point(c);
    CanvasPoint to =
        c == d ? along(from, stub == StubSide::kPreceding ? -kStubLength : kStubLength) : point(d);
    ApplyStemOffset(from, to, level, stemsUp);
    ctx.canvas.DrawLine(from, to, pen);
}

/// The first note of the group that stands on another system than the one before it; the group's
/// size when all stand on one system.
std::size_t SystemBreakIn(const std::vector<BeamEntry>& group) {
    for (std::size_t r = 1; r < group.size(); ++r) {
        if (group[r].system != group[r - 1].system) {
            return r;
        }
    }
    return group.size();
}

/// Beams and stems of a group within one system; `continues` when the group goes on on the next
/// system. A lone note's beams point to the rest of its group (back, when nothing follows on).
void DrawBeamPart(DrawContext& ctx, const std::vector<BeamEntry>& group, bool stemsUp, Argb colour,
                  bool continues) {
    const StubSide lone = continues ? StubSide::kFollowing : StubSide::kPreceding;
    const CanvasPen stemPen{colour, 1.0};
    const CanvasPen beamPen{colour, kBeamWidth};
    const BeamLine line = LayBeamLine(ctx, group, stemsUp);
    const std::size_t n = group.size();
    DrawBeamSegment(ctx, beamPen, group, line, 0, n - 1, stemsUp, 0, lone);
    for (std::size_t r = 0; r < n;) {
        if (group[r].count != 2) {
            ++r;
            continue;
        }
        std::size_t last = r;
        while (last + 1 < n && group[last + 1].count == 2) {
            ++last;
        }
        // A lone sixteenth's stub points into the group: back from its last note.
        const StubSide side = n == 1                     ? lone
                              : r + 1 == n && !continues ? StubSide::kPreceding
                                                         : StubSide::kFollowing;
        DrawBeamSegment(ctx, beamPen, group, line, r, last, stemsUp, kSecondaryLevel, side);
        r = last + 1;
    }
    for (std::size_t r = 0; r < n; ++r) {
        const double beamY = line.slotTop[r] + line.height[r];
        if (stemsUp) {
            const double x = group[r].x + kUpStemX;
            ctx.canvas.DrawLine({x, group[r].y - kStemFromHead}, {x, beamY - kUpBeamAboveLine}, stemPen);
        } else {
            const double x = group[r].x + kDownStemX;
            ctx.canvas.DrawLine({x, group[r].y + kStemFromHead}, {x, beamY + kDownBeamBelowLine}, stemPen);
        }
    }
}

} // namespace

void AddToBeamGroup(DrawContext& ctx, int v, const BeamEntry& note, bool beamedToNext, int writtenLength) {
    std::vector<BeamEntry>& group = ctx.beamGroups[static_cast<std::size_t>(v)];
    if (beamedToNext) {
        group.push_back(note);
        return;
    }
    if (group.empty() || writtenLength > kLongestBeamedLength) {
        return;
    }
    group.push_back(note);
    DrawBeamGroup(ctx, group, v % 2 == 0);
    group.clear();
}

Argb BeamGroupColour(const std::vector<BeamEntry>& group) {
    std::map<int, int> counts;
    for (const BeamEntry& note : group) {
        ++counts[note.colour];
    }
    int best = 0;
    int bestCount = 0;
    bool shared = false;
    for (const auto& [colour, count] : counts) {
        if (count > bestCount) {
            best = colour;
            bestCount = count;
            shared = false;
        } else if (count == bestCount) {
            shared = true;
        }
    }
    return shared ? drawing::kBlack : drawing::ElementColour(best);
}

void ApplyStemOffset(CanvasPoint& from, CanvasPoint& to, int level, bool stemsUp) {
    const double dx = stemsUp ? kUpStemX : kDownStemX;
    const double dy = stemsUp ? -(kUpBeamAboveLine - level) : kDownBeamBelowLine - level;
    for (CanvasPoint* p : {&from, &to}) {
        p->x += dx;
        p->y += dy;
    }
}

void DrawBeamGroup(DrawContext& ctx, const std::vector<BeamEntry>& group, bool stemsUp) {
    const auto drawn = [&ctx](const BeamEntry& note) { return ctx.DrawsSystem(note.system); };
    if (std::none_of(group.begin(), group.end(), drawn)) {
        return;
    }
    const Argb colour = BeamGroupColour(group);
    // A group cut by a system break is drawn as one beamed part on each system, when that system is.
    std::size_t first = 0;
    while (first < group.size()) {
        const std::vector<BeamEntry> rest(group.begin() + static_cast<std::ptrdiff_t>(first), group.end());
        const std::size_t end = first + SystemBreakIn(rest);
        if (ctx.DrawsSystem(group[first].system)) {
            const std::vector<BeamEntry> part(group.begin() + static_cast<std::ptrdiff_t>(first),
                                              group.begin() + static_cast<std::ptrdiff_t>(end));
            DrawBeamPart(ctx, part, stemsUp, colour, end < group.size());
        }
        first = end;
    }
}
