// How a run of triplet notes of a notation file splits into the triplet groups of the score.
#include "exchange/notation/TripletRuns.h"

#include "model/values/Lengths.h"

#include <algorithm>
#include <limits>

namespace {

/// The most members one group is looked for in: three double wholes in sixteenths take 96.
constexpr std::size_t kMostMembersOfAGroup = 192;

thread_local std::uint64_t membersExamined = 0;

} // namespace

bool IsCompleteTripletGroup(long long written, int barLength) {
    // Held, the members take two thirds of what they write.
    return written > 0 && written % 3 == 0 && written / 3 * 2 <= std::numeric_limits<int>::max() &&
           IsTripletGroupLength(static_cast<int>(written / 3 * 2), barLength);
}

namespace {

/// SplitTripletRun with the groups IsCompleteTripletGroup takes for `barLength` (0: no whole bars).
std::optional<std::vector<std::size_t>> SplitInto(const std::vector<long long>& written, int barLength,
                                                  std::size_t& unfinished) {
    const std::size_t n = written.size();
    // The ends j (exclusive) of the complete groups that begin at member i, each group at most
    // kMostMembersOfAGroup members long.
    const auto forEachGroupEnd = [&](std::size_t i, auto&& take) {
        ++membersExamined;
        long long sum = 0;
        for (std::size_t j = i; j < n && j - i < kMostMembersOfAGroup; ++j) {
            sum += written[j];
            if (IsCompleteTripletGroup(sum, barLength)) {
                take(j + 1, sum);
            }
        }
    };
    // completes[i]: the members from i to the end split into complete groups.
    std::vector<bool> completes(n + 1, false);
    completes[n] = true;
    for (std::size_t i = n; i-- > 0;) {
        forEachGroupEnd(i,
                        [&](std::size_t end, long long) { completes[i] = completes[i] || completes[end]; });
    }
    if (!completes[0]) {
        // The furthest member that the members before it reach in complete groups.
        std::vector<bool> reached(n + 1, false);
        reached[0] = true;
        unfinished = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (reached[i]) {
                unfinished = i;
                forEachGroupEnd(i, [&](std::size_t end, long long) { reached[end] = true; });
            }
        }
        return std::nullopt;
    }
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < n;) {
        starts.push_back(i);
        std::size_t proposed = 0;
        std::size_t shortest = 0;
        bool alone = false;
        forEachGroupEnd(i, [&](std::size_t end, long long sum) {
            if (!completes[end]) {
                return;
            }
            if (sum == 3 * written[i] && proposed == 0) {
                proposed = end;
            }
            if (end == i + 1) {
                alone = true;
            } else if (shortest == 0) {
                shortest = end;
            }
        });
        i = proposed != 0 ? proposed : shortest != 0 ? shortest : (alone ? i + 1 : n);
    }
    return starts;
}

} // namespace

std::optional<std::vector<std::size_t>> SplitTripletRun(const std::vector<long long>& written, int barLength,
                                                        std::size_t& unfinished) {
    // Groups of three of a note value are the ones the score keeps through its edits: groups of whole
    // bars only where the run splits no other way.
    std::size_t ignored = 0;
    if (std::optional<std::vector<std::size_t>> starts = SplitInto(written, 0, ignored)) {
        return starts;
    }
    return SplitInto(written, barLength, unfinished);
}

void TripletRun::Append(long long written) {
    written_.push_back(written);
    sums_.push_back(sums_.back() + written);
}

std::optional<std::size_t> TripletRun::Unfinished(int barLength) {
    auto reach = std::find_if(reaches_.begin(), reaches_.end(),
                              [barLength](const Reach& r) { return r.barLength == barLength; });
    if (reach == reaches_.end()) {
        reach = reaches_.insert(reaches_.end(), Reach{barLength, 0, {0}});
    }
    std::vector<std::size_t>& ends = reach->ends;
    for (std::size_t end = reach->taken + 1; end <= written_.size(); ++end) {
        ++membersExamined;
        // The latest ends first; one further back than a group's most members begins no group here.
        for (auto from = ends.rbegin(); from != ends.rend() && end - *from <= kMostMembersOfAGroup; ++from) {
            if (IsCompleteTripletGroup(sums_[end] - sums_[*from], barLength)) {
                ends.push_back(end);
                break;
            }
        }
    }
    reach->taken = written_.size();
    return ends.back() == written_.size() ? std::nullopt : std::optional<std::size_t>(ends.back());
}

void TripletRun::Clear() {
    written_.clear();
    sums_.resize(1);
    reaches_.clear();
}

std::uint64_t TripletMembersExamined() {
    return membersExamined;
}
