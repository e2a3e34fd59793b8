// A chord of the pop progression list: a Roman-numeral symbol read into the jazz fields of a harmony.
#pragma once

#include "engine/harmonie/Harmonie.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// One chord symbol of the progression list, such as "I", "vi", "bVII", "ii7b5", "V7sus4" or "V/7".
/// Accidentals in the symbol count from the tonic's major scale, as pop musicians write them ("bVI" in
/// a minor key is the sixth of the natural minor scale); the jazz fields count from the key's own scale
/// (major, or natural minor in a minor key), which is how a harmony names its root and bass.
struct PopChord {
    std::string name;      ///< the symbol as written; also the chord's name in the statistics file
    int rootSemitones = 0; ///< root above the tonic, 0-11
    int8_t jazz_base = 0;  ///< root degree 1-7 of the key's own scale
    int8_t jazz_base_shift = 0;
    std::string jazz_info1; ///< quality and extension text ("", "m", "7", "maj7", "m7", "dim", ...)
    std::string jazz_info2; ///< alteration or suspension text ("", "b5", "sus4")
    int8_t jazz_bass = 0;   ///< bass degree of a slash chord, 0 for none
    int8_t jazz_bass_shift = 0;

    /// The jazz harmony of the chord, with time 0 and key index 0 as the statistics model keeps it.
    Harmonie ToHarmonie() const;
    /// True when the two chords make the same harmony (whatever their names).
    bool SameHarmonie(const PopChord& other) const;
};

/// Reads a chord symbol for a major (minor false) or minor key. Grammar: an optional accidental "b" or
/// "#", a Roman numeral I-VII all in capitals (major quality) or all in small letters (minor quality),
/// a suffix from a fixed table, and an optional slash with a bass degree ("/3", "/b7"). Returns nothing
/// and fills `error` for any other text.
std::optional<PopChord> ParsePopChord(std::string_view symbol, bool minor, std::string& error);
