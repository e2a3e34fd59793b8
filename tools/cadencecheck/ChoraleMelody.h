// The melody of a chorale file and the melody patterns the harmoniser builds from it.
#pragma once

#include "engine/cadences/Kadenz.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

/// The soprano of one chorale file as a grid of sounding pitch classes (relative to the tonic), with
/// its fermata notes, phrase starts and harmony time points. Built once per file; a value.
class ChoraleMelody {
public:
    /// Time units (1/48 whole note) per sixteenth.
    static constexpr int kUnitsPerSixteenth = 3;

    /// One note of the soprano; `pitch` is -1 for a rest.
    struct Element {
        int onset = 0;
        int length = 0;
        int pitch = -1;
        bool fermata = false;
    };

    /// Reads the soprano of a chorale file; an empty optional (and `error` set) when it is missing or
    /// malformed.
    static std::optional<ChoraleMelody> Read(const std::filesystem::path& file, std::string& error);

    /// Builds the melody from its elements (gapless, in order, each longer than 0) and key.
    ChoraleMelody(std::vector<Element> elements, int tonic, bool minor, int firstBarLine);

    bool IsMinor() const { return minor_; }
    int GetLength() const { return length_; }
    const std::vector<Element>& GetElements() const { return elements_; }
    /// Indexes of the elements that carry a fermata, in order.
    std::vector<int> FermataElements() const;
    /// Start of the phrase that contains the time `onset`.
    int PhraseStartOf(int onset) const;
    /// The harmony time points at harmonic rhythm `distance` sixteenths, aligned with the first bar line.
    std::vector<int> TimePoints(int distance) const;

    /// The melody pattern from time `t` to the end as the harmoniser samples it (every `step` units),
    /// with the position of the fermata that closes the phrase containing `t`; `lastPhrase` tells whether
    /// that fermata is the melody's last one.
    Tonmuster BuildPattern(int t, int step, bool& lastPhrase) const;

private:
    int PitchClassAt(int time) const;
    bool IsStruckAt(int time) const;

    std::vector<Element> elements_;
    std::vector<int> phraseStarts_; ///< ascending, ending with the melody's length
    std::vector<int> grid_;         ///< element index sounding at each time unit
    int tonic_ = 0;
    bool minor_ = false;
    int firstBarLine_ = 0;
    int length_ = 0;
};
