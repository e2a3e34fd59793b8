// The list entries of the option dialogs and the values in sixteenths they stand for.
#pragma once

#include <array>

/// Values of the harmonisation-rhythm list in entry order ("Whole note" to "Eighth note"); the analysis
/// list has the same entries and then "Sixteenth note".
inline constexpr std::array<int, 7> kRhythmValues = {16, 12, 8, 6, 4, 3, 2};
inline constexpr std::array<int, 8> kAnalysisValues = {16, 12, 8, 6, 4, 3, 2, 1};
/// The string ids of their names, in the same order.
inline constexpr std::array<int, 8> kAnalysisNameIds = {33078, 33068, 33009, 33032,
                                                        33010, 33033, 33011, 33012};

/// The rhythm entry of a value in sixteenths; `unchanged` for a value the list does not hold.
int RhythmEntryOf(int value, int unchanged);
/// The value of a rhythm entry; -1 for an entry outside the list (none chosen).
int RhythmValueOf(int entry);
/// The same for the analysis list, which also holds 1.
int AnalysisEntryOf(int value, int unchanged);
int AnalysisValueOf(int entry);

/// The variation-rhythm list follows the style's rhythm divisor: 3 offers 3 and 6, 4 offers 4 and 8, 6
/// offers 6 alone, any other divisor nothing. The entry of a value: entry 0 for the divisor itself, 1 for
/// any other value (0 for divisor 6), `unchanged` for an unknown divisor.
int VariationRhythmEntryOf(int divisor, int value, int unchanged);
/// The value of an entry: 0 gives the divisor, any other entry twice the divisor (6 for divisor 6); -1 for
/// an unknown divisor.
int VariationRhythmValueOf(int divisor, int entry);

/// The cadence setting "Ne&ver": the only one offered when no cadence database is loaded.
inline constexpr int kCadenceNever = 2;
/// The voices list offers 2, 3 and 4 voices: entry = number of voices - kFewestVoices.
inline constexpr int kFewestVoices = 2;
inline constexpr int kVoicesEntries = 3;
