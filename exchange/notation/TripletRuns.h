// How a run of triplet notes of a notation file splits into the triplet groups of the score.
#pragma once

#include <cstddef>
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
