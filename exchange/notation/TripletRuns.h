// How a run of triplet notes of a notation file splits into the triplet groups of the score.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

/// Whether triplet members of these written lengths (in 1/48) in all make one complete group: three of
/// one value a file may write (a plain or dotted value, or a whole number of bars of `barLength`, dotted
/// too). Sixteenth, sixteenth, eighth, eighth make three eighths; a dotted quarter and a dotted eighth
/// three dotted eighths. A `barLength` of 0 takes no whole bars.
bool IsCompleteTripletGroup(long long written, int barLength);

/// How a run of triplet members (their written lengths, in order) splits into complete groups: the
/// index of the first member of each group; nothing when no split completes the run, with `unfinished`
/// the member where the longest complete reading of the run ends (where the group begins that cannot
/// be completed). Every member sounds two thirds of its written length whatever the split, so the
/// split only decides which members are bracketed together: where a run splits in more ways, each
/// group is the size its first member proposes (three of its own value) when that can be, else the
/// shortest group of more than one member, else the member alone; groups of whole bars, which are no
/// note value, only where the run splits no other way.
std::optional<std::vector<std::size_t>> SplitTripletRun(const std::vector<long long>& written, int barLength,
                                                        std::size_t& unfinished);

/// The written lengths of a run of triplet members as a voice reads them, which tells after any member
/// whether the run so far splits into complete groups (whether SplitTripletRun splits it) at the cost
/// of the members added since it was last asked, however long the run already is. For each bar length
/// asked it carries the ends of the run's complete readings forward: a new member ends one when the
/// members since an earlier end (a group's length at most) make a complete group; the run is never
/// split again from its first member.
class TripletRun {
public:
    void Append(long long written);
    /// Where the run would be refused in a bar of `barLength` (0: no whole bars): nothing when
    /// SplitTripletRun splits it, else the member where its unfinished group begins, as SplitTripletRun
    /// gives it (the end of the run's longest complete reading).
    std::optional<std::size_t> Unfinished(int barLength);
    const std::vector<long long>& Written() const { return written_; }
    bool Empty() const { return written_.empty(); }
    void Clear();

private:
    /// The run so far read in one bar length: the members taken on and the ends (counted in members
    /// from the run's start, ascending) up to which the run splits into complete groups.
    struct Reach {
        int barLength = 0;
        std::size_t taken = 0;
        std::vector<std::size_t> ends;
    };

    std::vector<long long> written_;
    /// sums_[i]: the written lengths of the members before member i.
    std::vector<long long> sums_{0};
    /// One for each bar length asked (a score's metres give few).
    std::vector<Reach> reaches_;
};

/// How many times this thread has taken a member of a triplet run as where groups begin or end
/// (SplitTripletRun, TripletRun): the work of reading runs, each time bounded (a member against the
/// groups of at most 192 members it can begin or end). Tests compare it between files of different
/// sizes.
std::uint64_t TripletMembersExamined();
