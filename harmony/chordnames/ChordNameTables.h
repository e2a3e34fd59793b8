// The chord-name tables: which function-theory symbol or jazz chord name produces a given chord.
//
// Operations:
//   BuildChordNameTables()                  builds the process-wide tables once; later calls do nothing
//   GetChordNameTables()                    the process-wide tables (empty until built)
//   ChordNameTables::Build()                fills one object by enumerating every symbol the program writes
//   ChordNameTables::Find(table, signature) exact lookup of a signature; null when absent
//   ChordNameTables::GetTable(table)        one whole table
//   MakeChordSignature(slots, withLabels)   the key text of a chord (ChordSignature.h)
//   NormalizeChordLabels(slots)             labels renumbered from 1, as the "ByChord" keys are
//   MakeFunktionValue, ParseFunktionValue, ScoreFunktion   function-theory values (FunktionValue.h)
//   MakeJazzValue, ParseJazzValue                          jazz values (JazzValue.h)
#pragma once

#include "harmony/chordnames/ChordSignature.h"
#include "harmony/chordnames/FunktionValue.h"
#include "harmony/chordnames/JazzValue.h"

#include <array>
#include <cstddef>
#include <string>
#include <unordered_map>

/// The six tables. "ByChord" tables are keyed by the long signature (with labels), "ByTones" tables by
/// the short one. Function-theory chords are computed in C major or C minor, jazz chords in C major.
enum class ChordNameTable {
    MajorFunktionByChord, ///< function-theory value, first found
    MajorFunktionByTones, ///< function-theory value, simplest (`ScoreFunktion`), first on a tie
    MinorFunktionByChord,
    MinorFunktionByTones,
    JazzNameByChord, ///< jazz value, first found
    JazzNameByTones, ///< jazz value, first found
};

/// Six maps from a chord signature to the value text of the symbol that produces the chord, filled by
/// enumerating every function-theory symbol and jazz chord name the program writes, in a fixed order
/// that decides which name a signature keeps. Owns its maps. The program holds one process-wide
/// instance (`GetChordNameTables`), built at start-up and only read afterwards, on the user-interface
/// thread.
class ChordNameTables {
public:
    static constexpr std::size_t kTableCount = 6;
    using Map = std::unordered_map<std::string, std::string>;

    /// Empties the tables and fills them anew.
    void Build();
    bool IsBuilt() const { return built_; }

    /// The value filed under the signature, or null when there is none.
    const std::string* Find(ChordNameTable table, const std::string& signature) const;
    const Map& GetTable(ChordNameTable table) const;

    bool operator==(const ChordNameTables&) const = default;

private:
    void BuildJazzNames();
    void BuildFunktionNames();
    /// Files a jazz name in root position and over each bass it can be written with.
    void AddJazzName(int degree, int rootShift, const char* info1, const char* info2, int bassShift);
    /// Files a function-theory symbol (its `bass` ignored) in root position and in each inversion.
    void AddFunktionName(bool minor, FunktionFields fields);
    Map& Table(ChordNameTable table);

    std::array<Map, kTableCount> tables_;
    bool built_ = false;
};

/// Builds the process-wide tables unless they are built already.
void BuildChordNameTables();

/// The process-wide tables; empty until `BuildChordNameTables` has run.
const ChordNameTables& GetChordNameTables();
