// Counting voice-leading faults of four sounding voices at their onsets, independently of the engine's
// rules: parallel fifths and octaves between consecutive onsets, crossings, spacing and range.
#pragma once

#include "tests/compose/ComposeCorpus.h"

#include <array>
#include <vector>

namespace onsetvoiceleading {

/// Four voices as they sound, soprano to bass, one entry per time unit.
using FourVoices = std::array<std::vector<composecorpus::SoundingUnit>, 4>;

/// The lowest and highest MIDI key each voice may take.
struct VoiceRanges {
    std::array<int, 4> lowest{};
    std::array<int, 4> highest{};
};

/// One parallel between two voices: from the onset at `from` to the next onset at `to`.
struct Parallel {
    int from = 0;
    int to = 0;
    int upper = 0;             ///< the voice nearer the soprano (0-3)
    int lower = 0;             ///< the other voice, below it in the score
    bool fifth = false;        ///< a fifth (else an octave or unison)
    bool contrary = false;     ///< the two voices move in opposite directions
    std::array<int, 4> keys{}; ///< the upper and lower voice's keys at `from`, then at `to`
};

/// What the count finds.
struct Counts {
    int onsets = 0;          ///< units where some note starts
    int parallelFifths = 0;  ///< both voices move the same way, fifth to fifth
    int parallelOctaves = 0; ///< both voices move the same way, octave (or unison) to octave
    int contraryFifths = 0;  ///< fifth to fifth in opposite directions
    int contraryOctaves = 0; ///< octave to octave in opposite directions
    int crossings = 0;       ///< neighbouring voices crossed at an onset, per pair
    int spacing = 0;         ///< soprano-alto or alto-tenor more than an octave apart at an onset
    int outOfRange = 0;      ///< notes of alto, tenor and bass that start outside their range
    std::vector<Parallel> parallels;

    Counts& operator+=(const Counts& other);
};

/// Counts the faults of `voices`. An onset is a unit where some voice starts a note; between two
/// consecutive onsets a voice moves when its key changes (a held or repeated note does not), and a pair
/// of voices that both move from a fifth (or octave, unison) to the same interval class forms a
/// parallel. Rests take part in nothing.
Counts Count(const FourVoices& voices, const VoiceRanges& ranges);

/// The sounding voices of a score, and of a chorale as Bach set it.
FourVoices VoicesOf(const CVarnelDoc& doc);
FourVoices VoicesOf(const ChoraleRecord& record);

/// The document's voice ranges (its TonsatzAmbitus) as MIDI keys.
VoiceRanges RangesOf(CVarnelDoc& doc);

/// `count` per 100 of `whole`; 0 when `whole` is 0.
double Per100(int count, int whole);

} // namespace onsetvoiceleading
