// Holes in a composed canon or fugue: stretches of a bar in which a voice shows neither note nor rest.
#pragma once

#include "document/CVarnelDoc.h"
#include "model/score/CNotePause.h"
#include "model/score/CTaktstrich.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

/// One stretch of time that a voice leaves empty, or a bar line that ends the piece too early.
struct FormHole {
    int voice = -1; ///< -1: the bar lines
    int time = 0;
    std::string what;
    bool operator==(const FormHole&) const = default;
};

inline void PrintTo(const FormHole& hole, std::ostream* out) {
    *out << "voice " << hole.voice << " at " << hole.time << ": " << hole.what;
}

/// Where the score leaves a hole: a final bar line that is not the last bar line; a voice that does not
/// reach the last bar line or runs past it; an element without length; a rest that reaches over a bar
/// line (the layout splits notes at bar lines but draws a rest once, at its start, so the stretch after
/// the bar line would show nothing). A silent voice holds rests in every bar.
inline std::vector<FormHole> FindFormHoles(const CVarnelDoc& doc) {
    std::vector<FormHole> holes;
    const int barLines = doc.GetTaktstrichCount();
    const auto barTime = [&doc](int i) { return static_cast<int>(doc.GetTaktstrichTime(i)); };
    const int end = barLines > 0 ? barTime(barLines - 1) : 0;
    for (int i = 0; i + 1 < barLines; ++i) {
        if (doc.GetTaktstrichType(i) == CTaktstrich::kFinal) {
            holes.push_back({-1, barTime(i), "final bar line before the end"});
        }
    }
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        int t = 0;
        int next = 0; // the first bar line after t
        for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
            const CNotePause& e = doc.GetNotePause(v, i);
            while (next < barLines && barTime(next) <= t) {
                ++next;
            }
            if (e.length <= 0) {
                holes.push_back({v, t, "element without length"});
            } else if (e.IsRest() && next < barLines && t + e.length > barTime(next)) {
                holes.push_back({v, barTime(next), "rest from " + std::to_string(t) + " over the bar line"});
            }
            t += std::max(e.length, 0);
        }
        if (t != end) {
            holes.push_back({v, t, "voice ends, the last bar line is at " + std::to_string(end)});
        }
    }
    return holes;
}
