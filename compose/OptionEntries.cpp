// The list entries of the option dialogs and the values in sixteenths they stand for.
#include "compose/OptionEntries.h"

#include <algorithm>
#include <span>

namespace {

// Translates between list positions and values in sixteenths, in both directions. The two fixed
// lists share one linear search and one bounds-checked lookup, so a position is simply an index
// into the header's arrays. The variation list has no array: its values are computed from the
// divisor after a check that the divisor is a known one.
int EntryOf(std::span<const int> values, int value, int unchanged) {
    const auto found = std::find(values.begin(), values.end(), value);
    return found != values.end() ? static_cast<int>(found - values.begin()) : unchanged;
}

int ValueOf(std::span<const int> values, int entry) {
    return entry >= 0 && entry < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(entry)]
                                                                 : -1;
}

bool IsVariationDivisor(int divisor) {
    return divisor == 3 || divisor == 4 || divisor == 6;
}

constexpr int kSingleEntryDivisor = 6;

} // namespace

int RhythmEntryOf(int value, int unchanged) {
    return EntryOf(kRhythmValues, value, unchanged);
}

int RhythmValueOf(int entry) {
    return ValueOf(kRhythmValues, entry);
}

int AnalysisEntryOf(int value, int unchanged) {
    return EntryOf(kAnalysisValues, value, unchanged);
}

int AnalysisValueOf(int entry) {
    return ValueOf(kAnalysisValues, entry);
}

// With divisor 4, value 4 gives entry 0 and value 8 gives entry 1, but value 5 also gives 1, so
// `unchanged` signals only a bad divisor here.
int VariationRhythmEntryOf(int divisor, int value, int unchanged) {
    if (!IsVariationDivisor(divisor)) {
        return unchanged;
    }
    if (divisor == kSingleEntryDivisor) {
        return 0;
    }
    return value == divisor ? 0 : 1;
}

int VariationRhythmValueOf(int divisor, int entry) {
    if (!IsVariationDivisor(divisor)) {
        return -1;
    }
    if (divisor == kSingleEntryDivisor) {
        return divisor;
    }
    return entry == 0 ? divisor : 2 * divisor;
}
