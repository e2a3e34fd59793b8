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
    const int barLength = doc.GetBarLength48();
    long long end = 0; // where the music ends
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        long long time = 0;
        for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
            time += std::max(doc.GetNotePause(v, i).length, 0);
        }
        end = std::max(end, time);
    }
    std::vector<int> breaks;
    int previous = 0;
    for (const int lineStart : LayoutLineStarts(doc)) {
        if (lineStart <= previous) {
            continue;
        }
        // The last bar line after the previous break and not after the layout's break.
        const auto after = std::upper_bound(barTimes.begin(), barTimes.end(), lineStart);
        if (after != barTimes.begin() && *std::prev(after) > previous) {
            previous = *std::prev(after);
        } else {
            // The layout breaks the bar that began the system. One of the metre's length (or shorter)
            // stays whole and ends its system; a longer one, which a reader divides after each bar
            // length anyway, is cut where the layout breaks it.
            const int barStart = after != barTimes.begin() ? *std::prev(after) : 0;
            const long long barEnd = after != barTimes.end() ? *after : end;
            if (barEnd - barStart > barLength) {
                previous = lineStart;
            } else if (after != barTimes.end()) {
                previous = *after;
            } else {
                break; // the bar runs to the end: the last system holds it
            }
        }
        breaks.push_back(previous);
    }
    return breaks;
}
