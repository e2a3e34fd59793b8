// Conversions between function theory and chord degrees: the pair table, then the plain triads and
// seventh chords of the main functions and their relatives.
#include "harmony/displaymodes/StufenConversion.h"

#include "harmony/displaymodes/DisplayModeTables.h"
#include "harmony/symbols/CFunktionStandard.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

namespace {

constexpr int kLastInter = 5;
constexpr int kTop = 0;
constexpr int kMiddle = 1;
constexpr int kBottom = 2;

/// The symbol's fields in the form the pair table is searched with.
PairFunktion Normalise(const FunktionFields& f) {
    PairFunktion n;
    n.function_type = f.function_type;
    n.parallel = f.parallel;
    n.inter = f.inter > kLastInter ? 0 : f.inter;
    n.bass = f.bass;
    n.shortened = f.shortened != 0 ? 1 : 0;
    const AddedTone upper = f.z1 != 0 ? AddedTone{f.z1, f.alt1} : AddedTone{};
    const AddedTone lower = f.z2 != 0 ? AddedTone{f.z2, f.alt2} : AddedTone{};
    if (!lower.IsSet() || (upper.IsSet() && upper.number < lower.number)) {
        n.first = upper;
        n.second = lower;
    } else {
        n.first = lower;
        n.second = upper;
    }
    return n;
}

/// A main function or relative that has a chord-degree form without a row of the pair table.
struct PlainChord {
    int function_type;
    int parallel;
    int degree;
};

// The plain chords of a major key: the main functions, their minor forms and the relatives p.
constexpr PlainChord kPlainMajor[] = {{1, 0, 1},  {2, 0, 4},  {3, 0, 5}, {4, 0, 8}, {5, 0, 11},
                                      {6, 0, 12}, {1, 2, 13}, {2, 2, 9}, {3, 2, 10}};
// The plain chords of a minor key: the main functions, their relatives P and their major forms.
constexpr PlainChord kPlainMinor[] = {{4, 0, 8}, {5, 0, 11}, {6, 0, 12}, {4, 1, 3}, {5, 1, 6},
                                      {6, 1, 7}, {1, 0, 1},  {2, 0, 4},  {3, 0, 5}};

std::span<const PlainChord> PlainChords(bool minor) {
    if (minor) {
        return kPlainMinor;
    }
    return kPlainMajor;
}

/// The plain chord of a function and relative; null when there is none.
const PlainChord* FindPlainChord(bool minor, int function_type, int parallel) {
    const auto chords = PlainChords(minor);
    const auto found = std::find_if(chords.begin(), chords.end(), [&](const PlainChord& chord) {
        return chord.function_type == function_type && chord.parallel == parallel;
    });
    return found != chords.end() ? &*found : nullptr;
}

/// The plain chord of a degree code; null when there is none.
const PlainChord* FindPlainDegree(bool minor, int degree) {
    const auto chords = PlainChords(minor);
    const auto found = std::find_if(chords.begin(), chords.end(),
                                    [&](const PlainChord& chord) { return chord.degree == degree; });
    return found != chords.end() ? &*found : nullptr;
}

/// The stored form of a pair's function-theory fields.
FunktionFields ToFields(const PairFunktion& pair) {
    FunktionFields f;
    f.function_type = static_cast<uint8_t>(pair.function_type);
    f.parallel = static_cast<uint8_t>(pair.parallel);
    f.inter = static_cast<uint8_t>(pair.inter);
    f.bass = static_cast<uint8_t>(pair.bass);
    f.z1 = static_cast<uint8_t>(pair.second.number);
    f.alt1 = static_cast<uint8_t>(pair.second.alteration);
    f.z2 = static_cast<uint8_t>(pair.first.number);
    f.alt2 = static_cast<uint8_t>(pair.first.alteration);
    f.shortened = static_cast<uint8_t>(pair.shortened);
    return f;
}

/// The lower two figures of a plain chord over one of its chord tones.
struct PlainInversion {
    int middle;
    int bottom;
    int bass;
    bool seventh;
};

// Triad: root position, sixth chord, six-four chord; seventh chord: 7, 6/5, 4/3, 2.
constexpr PlainInversion kPlainInversions[] = {{0, 0, 0, false}, {0, 6, 3, false}, {6, 4, 5, false},
                                               {0, 7, 0, true},  {6, 5, 3, true},  {4, 3, 5, true},
                                               {0, 2, 7, true}};

/// Writes the figures of a triad or seventh chord over the bass degree; false for another bass.
bool PlainFigures(bool seventh, int bass, StufenFields& stufen) {
    for (const PlainInversion& inversion : kPlainInversions) {
        if (inversion.seventh == seventh && inversion.bass == bass) {
            stufen.figures[kMiddle].number = inversion.middle;
            stufen.figures[kBottom].number = inversion.bottom;
            return true;
        }
    }
    return false;
}

/// Bass and seventh of a plain chord from its lower two figures; false for other figures.
bool PlainBass(int middle, int bottom, FunktionFields& f) {
    for (const PlainInversion& inversion : kPlainInversions) {
        if (inversion.middle == middle && inversion.bottom == bottom) {
            f.bass = static_cast<uint8_t>(inversion.bass);
            if (inversion.seventh) {
                f.z2 = 7;
                f.alt2 = kAlterationNatural;
            }
            return true;
        }
    }
    return false;
}

/// The figures packed to the bottom and sorted with the larger on top; an empty figure is natural.
StufenFields NormaliseFigures(const StufenFields& stufen) {
    StufenFields n = stufen;
    auto& f = n.figures;
    for (AddedTone& figure : f) {
        if (!figure.IsSet()) {
            figure = AddedTone{};
        }
    }
    // Two passes move every set figure down into the free places below it.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i + 1 < f.size(); ++i) {
            if (f[i].IsSet() && !f[i + 1].IsSet()) {
                std::swap(f[i], f[i + 1]);
            }
        }
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i + 1 < f.size(); ++i) {
            if (f[i].IsSet() && f[i].number < f[i + 1].number) {
                std::swap(f[i], f[i + 1]);
            }
        }
    }
    return n;
}

} // namespace

void FunktionToStufen(bool minor, const FunktionFields& funktion, StufenFields& stufen) {
    stufen = StufenFields{};
    if (funktion.function_type == CFunktionStandard::kEmpty) {
        return;
    }
    stufen.degree = StufenFields::kNotConvertible;
    if (funktion.function_type == CFunktionStandard::kNotConvertible) {
        return;
    }
    const PairFunktion n = Normalise(funktion);
    for (const StufenTableRow& row : GetStufenTable(minor)) {
        if (row.funktion == n) {
            stufen = row.stufen;
            return;
        }
    }
    if (n.shortened != 0 || n.inter != 0 || n.second.IsSet()) {
        return;
    }
    const bool seventh = n.first.IsSet();
    if (seventh && n.first.number != 7) {
        return;
    }
    const PlainChord* chord = FindPlainChord(minor, n.function_type, n.parallel);
    StufenFields plain;
    if (chord != nullptr && PlainFigures(seventh, n.bass, plain)) {
        plain.degree = chord->degree;
        stufen = plain;
    }
}

namespace {

/// A chord-degree form the plain conversion takes: unaltered third, no top figure, unaltered figures.
bool IsPlainForm(const StufenFields& n) {
    const auto& f = n.figures;
    return n.thirdAlteration == kAlterationNatural && !f[kTop].IsSet() &&
           f[kMiddle].alteration == kAlterationNatural && f[kBottom].alteration == kAlterationNatural;
}

} // namespace

void StufenToFunktion(bool minor, const StufenFields& stufen, FunktionFields& funktion) {
    funktion = FunktionFields{};
    if (stufen.degree == 0) {
        return;
    }
    const StufenFields n = NormaliseFigures(stufen);
    for (const StufenTableRow& row : GetStufenTable(minor)) {
        // A secondary function without added tones names a plain diatonic triad ((D)S is shown as
        // I): read back, that triad is the diatonic chord of its degree (I is T), which the plain
        // conversion below gives; taking the row would turn every entered I into (D)S.
        if (row.funktion.inter != 0 && row.funktion.first.number == 0 && row.funktion.second.number == 0 &&
            IsPlainForm(row.stufen)) {
            continue;
        }
        if (row.stufen == n) {
            funktion = ToFields(row.funktion);
            return;
        }
    }
    const auto& f = n.figures;
    const PlainChord* chord = IsPlainForm(n) && n.degree != 0 ? FindPlainDegree(minor, n.degree) : nullptr;
    if (chord != nullptr) {
        funktion.function_type = static_cast<uint8_t>(chord->function_type);
        funktion.parallel = static_cast<uint8_t>(chord->parallel);
    }
    if (chord == nullptr || !PlainBass(f[kMiddle].number, f[kBottom].number, funktion)) {
        funktion = FunktionFields{};
        funktion.function_type = CFunktionStandard::kNotConvertible;
    }
}
