// The chord-name tables, filled by enumerating every function-theory symbol and jazz chord name.
#include "harmony/chordnames/ChordNameTables.h"

#include "harmony/chords/JazzChordTones.h"
#include "harmony/chords/KeyLetters.h"
#include "harmony/chords/StandardChordTones.h"
#include "model/values/Tonart.h"
#include "platform/Assert.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

/// A jazz suffix and alteration text as the program writes them.
struct JazzSuffix {
    const char* info1;
    const char* info2;
};

// The order decides which name a chord keeps: the first one found. Two pairs appear twice; the later
// copies find every chord taken already.
constexpr std::array<JazzSuffix, 47> kJazzSuffixes{{
    {"", ""},         {"6", ""},         {"maj7", ""},     {"maj9", ""},    {"maj11", ""},   {"maj13", ""},
    {"maj7", "/ 6"},  {"maj7", "(#11)"}, {"(add9)", ""},   {"6", "(add9)"}, {"6", "/ 9"},    {"m", ""},
    {"m6", ""},       {"m7", ""},        {"m9", ""},       {"m11", ""},     {"m13", ""},     {"m", "(add9)"},
    {"m6", "/ 9"},    {"m", "(maj7)"},   {"m7", "(b5)"},   {"7", ""},       {"9", ""},       {"11", ""},
    {"13", ""},       {"7", "(b5)"},     {"7", "(#5)"},    {"7", "(b9)"},   {"7", "(#9)"},   {"7", "(b5 b9)"},
    {"7", "(b5 #9)"}, {"7", "(#5 b9)"},  {"7", "(#5 #9)"}, {"9", "(b5)"},   {"9", "(#5)"},   {"7", "(sus4)"},
    {"7", "/ 6"},     {"7", "(#11)"},    {"(sus4)", ""},   {"m", "(sus4)"}, {"7", "(sus4)"}, {"11", ""},
    {"aug", ""},      {"aug7", ""},      {"dim", ""},      {"dim7", ""},    {"5", ""},
}};

// Semitone shifts of root and bass, unaltered first.
constexpr std::array<int, 3> kShifts{0, 1, -1};

/// The added tones of a function-theory symbol: z1, alt1, z2, alt2.
struct AddedTones {
    uint8_t z1;
    uint8_t alt1;
    uint8_t z2;
    uint8_t alt2;
};

// None, seventh, lowered seventh, raised seventh, seventh and ninth, seventh and lowered ninth, six-four.
constexpr std::array<AddedTones, 7> kAddedTones{{
    {0, 1, 0, 1},
    {0, 1, 7, 1},
    {0, 1, 7, 0},
    {0, 1, 7, 2},
    {9, 1, 7, 1},
    {9, 0, 7, 1},
    {6, 1, 4, 1},
}};

/// A function and its relative: `function_type`, `parallel`.
struct FunctionAndRelative {
    uint8_t function_type;
    uint8_t parallel;
};

// The plain functions first; a secondary function is enumerated only over the first three (T, S, D).
constexpr std::array<FunctionAndRelative, 20> kFunctions{{
    {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {1, 2}, {2, 2},
    {3, 2}, {4, 1}, {5, 1}, {6, 1}, {1, 4}, {2, 4}, {3, 4}, {4, 3}, {5, 3}, {6, 3},
}};
constexpr std::size_t kSecondaryFunctionCount = 3;
constexpr int kLargestInter = 5;

const Tonart kCMajor(0, false);
const Tonart kCMinor(-3, true);

// A candidate list grows only from its first entry, so it never holds more than the first and seven more.
constexpr std::size_t kMaxCandidates = 8;

void StoreFirst(ChordNameTables::Map& table, std::string signature, const std::string& value) {
    table.try_emplace(std::move(signature), value);
}

// A strictly simpler symbol replaces the stored one; on a tie the first stays.
void StoreSimplest(ChordNameTables::Map& table, std::string signature, const std::string& value,
                   const FunktionFields& fields) {
    const auto [entry, inserted] = table.try_emplace(std::move(signature), value);
    if (inserted) {
        return;
    }
    FunktionFields stored;
    ParseFunktionValue(entry->second, stored);
    if (ScoreFunktion(fields) < ScoreFunktion(stored)) {
        entry->second = value;
    }
}

// Bass degrees to try after the root position: every degree while the chord leaves room for an added
// bass tone, otherwise the degree classes of the chord's upper tones.
void AppendJazzBassCandidates(const ChordSlots& chord, std::vector<int>& candidates) {
    const int used = chord.GetUsedCount();
    if (used < ChordSlots::kSlotCount) {
        for (int degree = 1; degree <= 7; ++degree) {
            candidates.push_back(degree);
        }
        return;
    }
    for (int slot = 1; slot < used; ++slot) {
        const int label = chord.labels[static_cast<std::size_t>(slot)];
        candidates.push_back(WrapModulo(label - 1, 7) + 1);
    }
}

// The root position and each of the chord's upper tones in the bass.
void AppendFunktionBassCandidates(const ChordSlots& chord, std::vector<int>& candidates) {
    const int used = chord.GetUsedCount();
    for (int slot = 1; slot < used; ++slot) {
        candidates.push_back(chord.labels[static_cast<std::size_t>(slot)]);
    }
}

} // namespace

void ChordNameTables::Build() {
    for (Map& table : tables_) {
        table.clear();
    }
    BuildJazzNames();
    BuildFunktionNames();
    built_ = true;
}

const std::string* ChordNameTables::Find(ChordNameTable table, const std::string& signature) const {
    const Map& map = GetTable(table);
    const auto found = map.find(signature);
    return found == map.end() ? nullptr : &found->second;
}

const ChordNameTables::Map& ChordNameTables::GetTable(ChordNameTable table) const {
    const auto index = static_cast<std::size_t>(table);
    if (!VARNEL_ASSERT(index < kTableCount)) {
        return tables_[0];
    }
    return tables_[index];
}

ChordNameTables::Map& ChordNameTables::Table(ChordNameTable table) {
    return tables_[static_cast<std::size_t>(table)];
}

void ChordNameTables::BuildJazzNames() {
    for (const int bassShift : kShifts) {
        for (const int rootShift : kShifts) {
            for (const JazzSuffix& suffix : kJazzSuffixes) {
                for (int degree = 1; degree <= 7; ++degree) {
                    AddJazzName(degree, rootShift, suffix.info1, suffix.info2, bassShift);
                }
            }
        }
    }
}

void ChordNameTables::AddJazzName(int degree, int rootShift, const char* info1, const char* info2,
                                  int bassShift) {
    Map& byChord = Table(ChordNameTable::JazzNameByChord);
    Map& byTones = Table(ChordNameTable::JazzNameByTones);
    std::vector<int> candidates{0};
    candidates.reserve(kMaxCandidates);
    for (std::size_t i = 0; i < candidates.size() && i < kMaxCandidates; ++i) {
        const int bass = candidates[i];
        ChordSlots chord;
        if (!ComputeJazzFunktionChord(kCMajor, degree, rootShift, info1, info2, bass, bassShift, chord)) {
            continue;
        }
        if (i == 0) {
            AppendJazzBassCandidates(chord, candidates);
        }
        const JazzFields fields{static_cast<int8_t>(degree), static_cast<int8_t>(rootShift), info1, info2,
                                static_cast<int8_t>(bass),   static_cast<int8_t>(bassShift)};
        const std::string value = MakeJazzValue(fields);
        StoreFirst(byChord, MakeChordSignature(chord, true), value);
        StoreFirst(byTones, MakeChordSignature(chord, false), value);
    }
}

void ChordNameTables::BuildFunktionNames() {
    FunktionFields fields;
    for (uint8_t shortened = 0; shortened <= 1; ++shortened) {
        for (uint8_t inter = 0; inter <= kLargestInter; ++inter) {
            for (const bool minor : {false, true}) {
                for (const AddedTones& added : kAddedTones) {
                    const std::size_t functionCount =
                        inter == 0 ? kFunctions.size() : kSecondaryFunctionCount;
                    for (std::size_t f = 0; f < functionCount; ++f) {
                        fields.function_type = kFunctions[f].function_type;
                        fields.parallel = kFunctions[f].parallel;
                        fields.inter = inter;
                        fields.z1 = added.z1;
                        fields.alt1 = added.alt1;
                        fields.z2 = added.z2;
                        fields.alt2 = added.alt2;
                        fields.shortened = shortened;
                        AddFunktionName(minor, fields);
                    }
                }
            }
        }
    }
}

void ChordNameTables::AddFunktionName(bool minor, FunktionFields fields) {
    Map& byChord = Table(minor ? ChordNameTable::MinorFunktionByChord : ChordNameTable::MajorFunktionByChord);
    Map& byTones = Table(minor ? ChordNameTable::MinorFunktionByTones : ChordNameTable::MajorFunktionByTones);
    const Tonart& key = minor ? kCMinor : kCMajor;
    std::vector<int> candidates{0};
    candidates.reserve(kMaxCandidates);
    for (std::size_t i = 0; i < candidates.size() && i < kMaxCandidates; ++i) {
        fields.bass = static_cast<uint8_t>(candidates[i]);
        ChordSlots chord;
        ComputeStandardFunktionChord(key, fields.function_type, fields.parallel, fields.inter, fields.bass,
                                     fields.z1, fields.alt1, fields.z2, fields.alt2, fields.shortened, chord);
        if (i == 0) {
            AppendFunktionBassCandidates(chord, candidates);
        }
        NormalizeChordLabels(chord);
        const std::string value = MakeFunktionValue(fields);
        StoreFirst(byChord, MakeChordSignature(chord, true), value);
        StoreSimplest(byTones, MakeChordSignature(chord, false), value, fields);
    }
}

namespace {

// The process-wide instance: created empty on first use, built at start-up, destroyed at exit.
ChordNameTables& ProcessChordNameTables() {
    static ChordNameTables tables;
    return tables;
}

} // namespace

void BuildChordNameTables() {
    ChordNameTables& tables = ProcessChordNameTables();
    if (!tables.IsBuilt()) {
        tables.Build();
    }
}

const ChordNameTables& GetChordNameTables() {
    return ProcessChordNameTables();
}
