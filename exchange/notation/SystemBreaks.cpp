// Where the notation writers start a new system: at bar lines, following the lines of the layout.
#include "exchange/notation/SystemBreaks.h"

#include "document/CVarnelDoc.h"
#include "exchange/notation/WrittenPieces.h"

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <optional>

namespace {

/// Whether the voices can be cut at a time so that a reader takes every piece back at its time: the
/// element a cut falls into is divided into pieces with written values (WrittenKindOf), and where a
/// triplet member's piece has to be written in plain values, the triplet members on either side of it
/// still split into complete groups. Observes the document for one NotationSystemBreaks.
class SystemCuts {
public:
    explicit SystemCuts(const CVarnelDoc& doc) : barLength_(doc.GetBarLength48()) {
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            long long time = 0;
            for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
                const CNotePause& element = doc.GetNotePause(v, i);
                if (element.length > 0 && time + element.length <= INT_MAX) {
                    voices_[static_cast<std::size_t>(v)].push_back(
                        {static_cast<int>(time), element.length, element.IsTriplet(), element.IsRest()});
                }
                time += std::max(element.length, 0);
            }
        }
    }

    /// Where a system wanted at `wanted` ends: there when every voice can be cut there, else at the last
    /// bar line (of `barTimes`, ascending) after `previous` where they can; nothing when none can.
    std::optional<int> Settle(int wanted, const std::vector<int>& barTimes, int previous) {
        if (CanCut(wanted)) {
            return wanted;
        }
        // A walk that found nothing tried every bar line before its wanted time: a later walk stops there.
        const int tried = std::max(previous, failedThrough_);
        for (auto bar = std::lower_bound(barTimes.begin(), barTimes.end(), wanted);
             bar != barTimes.begin() && *std::prev(bar) > tried; --bar) {
            if (CanCut(*std::prev(bar))) {
                return *std::prev(bar);
            }
        }
        failedThrough_ = std::max(failedThrough_, wanted);
        return std::nullopt;
    }

    /// Cuts the voices at t, after every cut made before.
    void Make(int t) {
        made_.push_back(t);
        allowed_.clear();
        failedThrough_ = INT_MIN;
    }

    /// The cuts made, ascending.
    const std::vector<int>& Made() const { return made_; }

private:
    /// Whether every voice can be cut at t after the cuts made. What a time allows depends on those, so
    /// it is worked out once between two cuts.
    bool CanCut(int t) {
        const auto [known, added] = allowed_.emplace(t, false);
        if (added) {
            known->second =
                std::all_of(voices_.begin(), voices_.end(),
                            [&](const std::vector<Element>& voice) { return CanCut(voice, t, made_); });
        }
        return known->second;
    }

    struct Element {
        int time;
        int length;
        bool triplet;
        bool rest;
        int End() const { return time + length; }
    };

    /// The most triplet members on either side of a cut whose runs are checked: a longer run is checked
    /// in part here, and whole when the voice is written.
    static constexpr std::size_t kRunReach = 64;

    bool CanCut(const std::vector<Element>& voice, int t, const std::vector<int>& made) const {
        const auto after = std::upper_bound(voice.begin(), voice.end(), t,
                                            [](int time, const Element& e) { return time < e.time; });
        if (after == voice.begin() || std::prev(after)->End() <= t || std::prev(after)->time == t) {
            return true; // no element sounds across t
        }
        const std::size_t index = static_cast<std::size_t>(std::prev(after) - voice.begin());
        const Element& element = voice[index];
        const int from = !made.empty() && made.back() > element.time ? made.back() : element.time;
        const WrittenKind before = WrittenKindOf(element.triplet, t - from);
        const WrittenKind rest = WrittenKindOf(element.triplet, element.End() - t);
        if (before == WrittenKind::kNone || rest == WrittenKind::kNone) {
            return false;
        }
        if (!element.triplet || (before == WrittenKind::kTriplet && rest == WrittenKind::kTriplet)) {
            return true; // the runs of triplet members stay as they were
        }
        // A piece in plain values ends the reader's run of triplet members: the run around the element,
        // cut as it will be written, must still split into complete groups on either side.
        std::size_t first = index;
        while (first > 0 && index - first < kRunReach && voice[first - 1].triplet) {
            --first;
        }
        std::size_t last = index;
        while (last + 1 < voice.size() && last - index < kRunReach && voice[last + 1].triplet) {
            ++last;
        }
        std::vector<int> cuts(std::lower_bound(made.begin(), made.end(), voice[first].time), made.end());
        cuts.push_back(t);
        WrittenVoiceCheck check(barLength_);
        auto cut = cuts.begin();
        for (std::size_t i = first; i <= last; ++i) {
            const Element& e = voice[i];
            int start = e.time;
            for (; cut != cuts.end() && *cut < e.End(); ++cut) {
                if (*cut > start) {
                    check.Add(WrittenKindOf(e.triplet, *cut - start), *cut - start, start, e.rest);
                    start = *cut;
                }
            }
            check.Add(WrittenKindOf(e.triplet, e.End() - start), e.End() - start, start, e.rest);
        }
        check.End();
        return !check.Problem();
    }

    int barLength_;
    std::array<std::vector<Element>, CVarnelDoc::kVoiceCount> voices_;
    std::vector<int> made_;
    std::map<int, bool> allowed_; ///< whether the voices can be cut at a time, after the cuts made
    /// No bar line after the last cut and up to this time can be cut, as walks since that cut found.
    int failedThrough_ = INT_MIN;
};

} // namespace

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
    SystemCuts cuts(doc);
    int previous = 0;
    for (const int lineStart : LayoutLineStarts(doc)) {
        if (lineStart <= previous) {
            continue;
        }
        // The last bar line after the previous break and not after the layout's break.
        int candidate = 0;
        const auto after = std::upper_bound(barTimes.begin(), barTimes.end(), lineStart);
        if (after != barTimes.begin() && *std::prev(after) > previous) {
            candidate = *std::prev(after);
        } else {
            // The layout breaks the bar that began the system. One of the metre's length (or shorter)
            // stays whole and ends its system; a longer one, which a reader divides after each bar
            // length anyway, is cut where the layout breaks it.
            const int barStart = after != barTimes.begin() ? *std::prev(after) : 0;
            const long long barEnd = after != barTimes.end() ? *after : end;
            if (barEnd - barStart > barLength) {
                candidate = lineStart;
            } else if (after != barTimes.end()) {
                candidate = *after;
            } else {
                break; // the bar runs to the end: the last system holds it
            }
        }
        // A system ends only where every voice can be cut into pieces a reader takes back at their
        // times; else at the last bar line before that can be, else the system goes on.
        if (const std::optional<int> settled = cuts.Settle(candidate, barTimes, previous)) {
            previous = *settled;
            cuts.Make(previous);
        }
    }
    return cuts.Made();
}
