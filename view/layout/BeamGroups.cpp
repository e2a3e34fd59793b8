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
/// The virtual distance between the last note of a system and the first of the next.
constexpr double kBreakDistance = 25.0;
/// A beam of one note (a lone sixteenth's secondary beam) is this long.
constexpr double kStubLength = 6.0;
/// Across a system break the beam runs on past the system's last note and starts before the next
/// system's first note.
constexpr double kBreakRunOn = 12.0;
constexpr double kBreakRunIn = 10.0;
constexpr double kBeamWidth = 2.0;

/// A group laid along its virtual beam line.
struct BeamLine {
    std::vector<int> slotTop;
    std::vector<int> height; ///< b: the beam's height within the note's slot
    double slope = 0.0;
    int breakIndex = -1; ///< the last note before a system break; -1 none
};

BeamLine LayBeamLine(const DrawContext& ctx, const std::vector<BeamEntry>& group, bool stemsUp) {
    const std::size_t n = group.size();
    BeamLine line;
    std::vector<double> vx(n, 0.0);
    std::vector<double> vy(n, 0.0);
    for (std::size_t r = 0; r < n; ++r) {
        line.slotTop.push_back(GetSystemSlotTop(ctx.document, group[r].y));
        vy[r] = group[r].y - line.slotTop[r];
        if (r > 0) {
            const bool sameSlot = line.slotTop[r] == line.slotTop[r - 1];
            if (!sameSlot && line.breakIndex < 0) {
                line.breakIndex = static_cast<int>(r - 1);
            }
            vx[r] = vx[r - 1] + (sameSlot ? group[r].x - group[r - 1].x : kBreakDistance);
        }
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

/// One beam from note c to note d at a level.
void DrawBeamSegment(DrawContext& ctx, const CanvasPen& pen, const std::vector<BeamEntry>& group,
                     const BeamLine& line, std::size_t c, std::size_t d, bool stemsUp, int level) {
    const auto point = [&](std::size_t r) {
        return CanvasPoint{static_cast<double>(group[r].x),
                           static_cast<double>(line.slotTop[r] + line.height[r])};
    };
    const auto along = [&](CanvasPoint p, double dx) { return CanvasPoint{p.x + dx, p.y + dx * line.slope}; };
    const auto draw = [&](CanvasPoint from, CanvasPoint to) {
        ApplyStemOffset(from, to, level, stemsUp);
        ctx.canvas.DrawLine(from, to, pen);
    };
    if (c == d) {
        const bool last = c + 1 == group.size();
        draw(point(c), along(point(c), last ? -kStubLength : kStubLength));
        return;
    }
    const int e = line.breakIndex;
    if (e >= 0 && static_cast<std::size_t>(e) >= c && static_cast<std::size_t>(e) < d) {
        const auto ue = static_cast<std::size_t>(e);
        draw(point(c), along(point(ue), kBreakRunOn));
        draw(along(point(ue + 1), -kBreakRunIn), point(d));
        return;
    }
    draw(point(c), point(d));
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
    if (ctx.drawSystem || ctx.closePending) {
        DrawBeamGroup(ctx, group, v % 2 == 0);
    }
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
    const double dx = stemsUp ? 8.0 : 1.34;
    const double dy = stemsUp ? -(23 - level) : 21 - level;
    for (CanvasPoint* p : {&from, &to}) {
        p->x += dx;
        p->y += dy;
    }
}

void DrawBeamGroup(DrawContext& ctx, const std::vector<BeamEntry>& group, bool stemsUp) {
    if (group.empty()) {
        return;
    }
    const Argb colour = BeamGroupColour(group);
    const CanvasPen stemPen{colour, 1.0};
    const CanvasPen beamPen{colour, kBeamWidth};
    const BeamLine line = LayBeamLine(ctx, group, stemsUp);
    DrawBeamSegment(ctx, beamPen, group, line, 0, group.size() - 1, stemsUp, 0);
    for (std::size_t r = 0; r < group.size();) {
        if (group[r].count != 2) {
            ++r;
            continue;
        }
        std::size_t last = r;
        while (last + 1 < group.size() && group[last + 1].count == 2) {
            ++last;
        }
        DrawBeamSegment(ctx, beamPen, group, line, r, last, stemsUp, kSecondaryLevel);
        r = last + 1;
    }
    for (std::size_t r = 0; r < group.size(); ++r) {
        const double beamY = line.slotTop[r] + line.height[r];
        if (stemsUp) {
            const double x = group[r].x + 8.0;
            ctx.canvas.DrawLine({x, group[r].y - 3.0}, {x, beamY - 23.0}, stemPen);
        } else {
            const double x = group[r].x + 1.34;
            ctx.canvas.DrawLine({x, group[r].y + 3.0}, {x, beamY + 21.0}, stemPen);
        }
    }
}
