// Where the notation writers start a new system: at bar lines, following the lines of the layout.
#include "exchange/notation/SystemBreaks.h"

#include "document/CVarnelDoc.h"

#include <algorithm>
#include <climits>
#include <map>

std::vector<int> LayoutLineStarts(const CVarnelDoc& doc) {
    std::map<int, long long> firstStart; // line -> earliest start of an element on it
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        long long time = 0;
        int line = 0;
        for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
            const CNotePause& element = doc.GetNotePause(v, i);
            if (element.length <= 0) {
                continue; // placeholders take no time
            }
            line = std::max(line, element.systemLine);
            if (line > 0) {
                const auto [at, added] = firstStart.emplace(line, time);
                if (!added && time < at->second) {
                    at->second = time;
                }
            }
            time += element.length;
        }
    }
    std::vector<int> starts;
    for (const auto& [line, time] : firstStart) {
        if (time > 0 && time <= INT_MAX && (starts.empty() || time > starts.back())) {
            starts.push_back(static_cast<int>(time));
        }
    }
    return starts;
}

std::vector<int> NotationSystemBreaks(const CVarnelDoc& doc) {
    std::vector<int> barTimes;
    for (int i = 0; i < doc.GetTaktstrichCount(); ++i) {
        const unsigned int time = doc.GetTaktstrichTime(i);
        if (time > 0 && time <= INT_MAX) {
            barTimes.push_back(static_cast<int>(time));
        }
    }
    std::sort(barTimes.begin(), barTimes.end());
    std::vector<int> breaks;
    int previous = 0;
    for (const int lineStart : LayoutLineStarts(doc)) {
        if (lineStart <= previous) {
            continue;
        }
        // The last bar line after the previous break and not after the layout's break.
        const auto after = std::upper_bound(barTimes.begin(), barTimes.end(), lineStart);
        const bool barInside = after != barTimes.begin() && *std::prev(after) > previous;
        previous = barInside ? *std::prev(after) : lineStart;
        breaks.push_back(previous);
    }
    return breaks;
}
