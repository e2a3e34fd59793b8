// What a harmonic analysis of a score could not describe, said in the reply.
#include "exchange/requests/AnalysisGaps.h"

#include "document/BarNumbers.h"
#include "document/CVarnelDoc.h"
#include "model/score/CNotePause.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <vector>

namespace {

constexpr int kVoicesOfAChord = 3;

std::vector<int> BarsFromTo(int first, int last) {
    std::vector<int> bars;
    for (int bar = first; bar <= last; ++bar) {
        bars.push_back(bar);
    }
    return bars;
}

bool HasHarmony(const CVarnelDoc& doc) {
    for (int n = 0; n < doc.GetFunktionCount(); ++n) {
        if (!doc.GetFunktion(n).IsEmpty()) {
            return true;
        }
    }
    return false;
}

/// The bars of [start, end) in which fewer than three voices ever sound together, numbered as the score
/// shows them. The analysis names a harmony from three tones of a chord, or two with the root doubled,
/// so it needs three voices.
std::vector<int> BarsWithFewerThanThreeVoices(const CVarnelDoc& doc, const BarNumbers& bars, int start,
                                              int end) {
    if (end <= start) {
        return {};
    }
    // How many voices begin (+) or stop (-) sounding at each time of the range.
    std::map<int, int> changes;
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        for (int i = 0, time = 0; i < doc.GetNotePauseCount(v) && time < end; ++i) {
            const CNotePause& element = doc.GetNotePause(v, i);
            const int from = std::max(time, start);
            const int to = std::min(time + element.length, end);
            if (!element.IsRest() && from < to) {
                ++changes[from];
                --changes[to];
            }
            time += element.length;
        }
    }
    const int first = bars.At(start);
    std::vector<bool> chordal(static_cast<std::size_t>(bars.At(end - 1) - first + 1));
    int sounding = 0;
    for (auto change = changes.begin(); change != changes.end(); ++change) {
        sounding += change->second;
        if (sounding >= kVoicesOfAChord) {
            // The count falls back to 0 at the last change, so a next one exists.
            const int until = std::next(change)->first;
            for (int bar = bars.At(change->first), last = bars.At(until - 1); bar <= last; ++bar) {
                chordal[static_cast<std::size_t>(bar - first)] = true;
            }
        }
    }
    std::vector<int> thin;
    for (std::size_t b = 0; b < chordal.size(); ++b) {
        if (!chordal[b]) {
            thin.push_back(first + static_cast<int>(b));
        }
    }
    return thin;
}

/// Bar numbers as text, runs joined: "bar 2", "bars 1-24", "bars 3, 21-24".
std::string BarsText(const std::vector<int>& bars) {
    std::string text;
    for (std::size_t i = 0; i < bars.size();) {
        std::size_t j = i;
        while (j + 1 < bars.size() && bars[j + 1] == bars[j] + 1) {
            ++j;
        }
        text += (text.empty() ? "" : ", ") + std::to_string(bars[i]);
        if (j > i) {
            text += "-" + std::to_string(bars[j]);
        }
        i = j + 1;
    }
    return (bars.size() == 1 ? "bar " : "bars ") + text;
}

} // namespace

AnalysisGaps FindAnalysisGaps(const CVarnelDoc& doc, int start, int end) {
    const BarNumbers bars(doc);
    const std::vector<int> thin = BarsWithFewerThanThreeVoices(doc, bars, start, end);
    if (!HasHarmony(doc)) {
        const std::vector<int> all =
            end > start ? BarsFromTo(bars.At(start), bars.At(end - 1)) : std::vector<int>{bars.At(start)};
        if (thin == all) {
            return {true, "the score holds fewer than three voices in " + BarsText(all) +
                              "; no harmony can be described"};
        }
        return {true, "no harmony can be described in " + BarsText(all)};
    }
    if (thin.empty()) {
        return {};
    }
    return {false, "fewer than three voices sound in " + BarsText(thin) + "; no harmony is described there"};
}
