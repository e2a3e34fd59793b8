// How evenly a hash index spreads its keys over its places: the work of finding them, for tests.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace platform {

/// The keys of one or more hash indexes and what finding them costs: finding a key passes at most the keys
/// in its place, so finding each key once passes at most the sum over the places of the square of the keys
/// in each, and finding a key that is not there at most the keys of the fullest place. Near the number of
/// keys (and one) for keys spread evenly; the number of keys times as much for keys all in one place.
struct IndexSpread {
    std::uint64_t keys = 0;
    std::uint64_t passedFindingEach = 0;
    std::uint64_t mostInOnePlace = 0;

    /// The spread of this index and another together.
    IndexSpread& operator+=(const IndexSpread& other) {
        keys += other.keys;
        passedFindingEach += other.passedFindingEach;
        mostInOnePlace = std::max(mostInOnePlace, other.mostInOnePlace);
        return *this;
    }
};

/// The spread of a std::unordered_map or std::unordered_set over its places (buckets).
template <typename Index>
IndexSpread SpreadOf(const Index& index) {
    IndexSpread spread;
    spread.keys = index.size();
    for (std::size_t place = 0; place < index.bucket_count(); ++place) {
        const std::uint64_t inPlace = index.bucket_size(place);
        spread.passedFindingEach += inPlace * inPlace;
        spread.mostInOnePlace = std::max(spread.mostInOnePlace, inPlace);
    }
    return spread;
}

} // namespace platform
