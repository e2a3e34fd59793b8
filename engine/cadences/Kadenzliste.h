// The cadence database: the cadences of the cadence file and the search for those that fit a melody.
#pragma once

#include "engine/cadences/Kadenz.h"
#include "engine/cadences/Kadmatchliste.h"
#include "model/options/StyleNames.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

class KadenzTxt;

/// Every cadence of the cadence file, loaded once and read-only afterwards except for `ausrichtung`,
/// which each harmonisation run sets. Owns its cadences.
class Kadenzliste {
public:
    /// The schema number of the jazz chord schema.
    static constexpr int kJazzSchema = 3;
    /// The style label of the cadences of the jazz composer column.
    static constexpr std::string_view kJazzStyleName = ::kJazzStyleName;

    std::vector<Kadenz> kadenzen;
    int ausrichtung = 0;      ///< 1: a cadence must end at the melody's fermata
    uint8_t minharmonien = 3; ///< a match starts at least this many harmonies before the end
    int geladen = 0;          ///< 1 once the file was read
    int raster = 2;           ///< pattern step in sixteenths
    int maxlaenge = 0;        ///< the largest `gesamtdauer` of all cadences

    /// Loads "Kadenz.txt" of the folder "cadences/" of the program data folder.
    bool Load();
    /// When not loaded yet, reads and builds the cadences of `file` (false, and the database left
    /// empty, when it cannot be read or is refused); then rebuilds every pattern with `raster`.
    bool Load(const std::filesystem::path& file, std::string* error = nullptr);
    /// `Load` from the text of a cadence file.
    bool LoadFromText(std::string_view text, std::string* error = nullptr);

    /// Appends a match for every cadence that fits the melody and suits the piece: `mode` is the
    /// piece's minor flag, `schema` its chord schema, `style` its style; at the last phrase chord
    /// progressions are left out. True when the list is not empty afterwards.
    bool FindMatches(const Tonmuster& melody, int mode, int schema, const std::string& style,
                     Kadmatchliste& matches, bool lastPhrase) const;

    /// The most tones any cadence's pattern holds: a match never compares a melody tone beyond it.
    std::size_t LongestPattern() const;

    /// The style label of a composer column.
    static std::string StyleLabelOf(const std::string& composer);

    /// Test output: every cadence's dump, headed by its index.
    void Dump(std::ostream& out) const;

private:
    bool LoadWith(const std::function<bool(KadenzTxt&)>& read, std::string* error);
    bool Build(const KadenzTxt& rows, std::string* error);
    void RebuildPatterns();
    bool Suits(const Kadenz& kadenz, int schema, const std::string& style, bool lastPhrase) const;
};
