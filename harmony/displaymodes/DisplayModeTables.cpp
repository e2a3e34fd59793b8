// The constant tables of the roman-numeral and chord-degree forms, one row per line as music theory
// writes them.
#include "harmony/displaymodes/DisplayModeTables.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace {

// Not constexpr on purpose: reaching it while a table is evaluated stops the compilation, so a
// malformed row can never build.
void RejectRow(const char* /*reason*/) {}

/// The numbers of a row written as digits between spaces, slashes, bars and one arrow "->"; `arrowAt`
/// receives how many numbers stand before the arrow (-1 without one).
template <std::size_t N>
consteval std::array<int, N> ReadNumbers(std::string_view text, int& arrowAt) {
    std::array<int, N> numbers{};
    std::size_t count = 0;
    arrowAt = -1;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            int value = 0;
            for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
                value = value * 10 + (text[i] - '0');
            }
            if (count >= N) {
                RejectRow("too many numbers");
            }
            numbers[count++] = value;
            continue;
        }
        if (text.substr(i, 2) == "->") {
            arrowAt = static_cast<int>(count);
            i += 2;
            continue;
        }
        if (c != ' ' && c != '/' && c != '|') {
            RejectRow("a character that is no digit or separator");
        }
        ++i;
    }
    if (count != N) {
        RejectRow("too few numbers");
    }
    return numbers;
}

/// Reads the six entries of one numeral "function_type parallel inter root-degree", separated by bars:
/// major key with the third lowered, natural, raised, then minor key in the same order.
consteval std::array<RomanDegreeEntry, 6> Numeral(std::string_view text) {
    int arrowAt = 0;
    const std::array<int, 24> n = ReadNumbers<24>(text, arrowAt);
    if (arrowAt != -1) {
        RejectRow("an arrow in a numeral row");
    }
    std::array<RomanDegreeEntry, 6> entries{};
    for (std::size_t k = 0; k < entries.size(); ++k) {
        entries[k] = RomanDegreeEntry{n[4 * k], n[4 * k + 1], n[4 * k + 2], n[4 * k + 3]};
        if (entries[k].rootDegree < 1 || entries[k].rootDegree > 7) {
            RejectRow("a root degree outside 1-7");
        }
    }
    return entries;
}

/// Reads one pair "function_type parallel inter bass  second first  shortened -> degree third  figure
/// figure figure", tones and figures as number/alteration, figures from top to bottom.
consteval StufenTableRow Pair(std::string_view text) {
    int arrowAt = 0;
    const std::array<int, 17> n = ReadNumbers<17>(text, arrowAt);
    if (arrowAt != 9) {
        RejectRow("the arrow must follow the nine function-theory numbers");
    }
    StufenTableRow row;
    row.funktion = PairFunktion{n[0], n[1], n[2], n[3], AddedTone{n[4], n[5]}, AddedTone{n[6], n[7]}, n[8]};
    row.stufen.degree = n[9];
    row.stufen.thirdAlteration = n[10];
    row.stufen.figures = {AddedTone{n[11], n[12]}, AddedTone{n[13], n[14]}, AddedTone{n[15], n[16]}};
    return row;
}

// clang-format off

// The numerals I-VII as function theory. Columns: major key with the third lowered | natural |
// raised, then minor key with the third lowered | natural | raised; each entry function_type,
// parallel, inter and the root's degree in the function's own scale.
constexpr std::array<std::array<RomanDegreeEntry, 6>, 7> kNumerals{
    Numeral("4 0 0 1 | 1 0 0 1 | 1 0 0 1 | 4 0 0 1 | 4 0 0 1 | 1 0 0 1"), // I
    Numeral("2 2 0 2 | 2 2 0 2 | 8 0 0 5 | 8 0 0 5 | 8 0 0 5 | 8 0 0 5"), // II
    Numeral("3 2 0 3 | 3 2 0 3 | 3 0 3 5 | 4 1 0 3 | 4 1 0 3 | 4 1 0 3"), // III
    Numeral("5 0 0 4 | 2 0 0 4 | 2 0 0 4 | 5 0 0 4 | 5 0 0 4 | 2 0 0 4"), // IV
    Numeral("6 0 0 5 | 3 0 0 5 | 3 0 0 5 | 6 0 0 5 | 3 0 0 5 | 3 0 0 5"), // V
    Numeral("1 2 0 6 | 1 2 0 6 | 3 0 4 5 | 5 1 0 3 | 5 1 0 6 | 5 1 0 3"), // VI
    Numeral("3 0 5 5 | 3 0 5 5 | 3 0 5 5 | 7 0 0 4 | 6 1 0 7 | 6 1 0 3"), // VII
};

// Function theory and chord degrees of the same chord in a major key. Left of the arrow:
// function_type parallel inter bass, the second (larger) and first added tone, shortened; right:
// degree code, third alteration, the figures from top to bottom.
constexpr std::array<StufenTableRow, 62> kMajorPairs{
    Pair("4 1 0 0   0/1  0/1  0  ->   3 1   0/1  5/0  1/0"), //  0 tP        III
    Pair("4 1 0 3   0/1  0/1  0  ->   3 1   6/0  3/0  1/0"), //  1 tP        III
    Pair("4 1 0 5   0/1  0/1  0  ->   3 1   6/1  4/0  1/0"), //  2 tP        III
    Pair("4 1 0 0   0/1  7/1  0  ->   3 1   7/0  5/0  1/0"), //  3 tP7       III
    Pair("4 1 0 3   0/1  7/1  0  ->   3 1   6/0  5/0  1/0"), //  4 tP7       III
    Pair("4 1 0 5   0/1  7/1  0  ->   3 1   4/0  3/0  1/0"), //  5 tP7       III
    Pair("4 1 0 7   0/1  7/1  0  ->   3 1   6/0  2/0  1/0"), //  6 tP7       III
    Pair("5 1 0 0   0/1  0/1  0  ->   6 1   0/1  5/0  1/0"), //  7 sP        VI
    Pair("5 1 0 3   0/1  0/1  0  ->   6 1   6/0  3/0  1/0"), //  8 sP        VI
    Pair("5 1 0 5   0/1  0/1  0  ->   6 1   6/1  4/0  1/0"), //  9 sP        VI
    Pair("5 1 0 0   0/1  7/1  0  ->   6 1   7/0  5/0  1/0"), // 10 sP7       VI
    Pair("5 1 0 3   0/1  7/1  0  ->   6 1   6/0  5/0  1/0"), // 11 sP7       VI
    Pair("5 1 0 5   0/1  7/1  0  ->   6 1   4/0  3/0  1/0"), // 12 sP7       VI
    Pair("5 1 0 7   0/1  7/1  0  ->   6 1   6/0  2/0  1/0"), // 13 sP7       VI
    Pair("6 1 0 0   0/1  0/1  0  ->   7 1   0/1  0/1  1/0"), // 14 dP        VII
    Pair("6 1 0 3   0/1  0/1  0  ->   7 1   0/1  6/0  1/0"), // 15 dP        VII
    Pair("6 1 0 5   0/1  0/1  0  ->   7 1   6/1  4/0  1/0"), // 16 dP        VII
    Pair("6 1 0 0   0/1  7/1  0  ->   7 1   0/1  7/0  1/0"), // 17 dP7       VII
    Pair("6 1 0 3   0/1  7/1  0  ->   7 1   6/0  5/0  1/0"), // 18 dP7       VII
    Pair("6 1 0 5   0/1  7/1  0  ->   7 1   4/0  3/0  1/0"), // 19 dP7       VII
    Pair("6 1 0 7   0/1  7/1  0  ->   7 1   6/0  2/0  1/0"), // 20 dP7       VII
    Pair("8 0 0 0   0/1  0/1  0  ->   2 2   0/1  0/1  0/1"), // 21 DD        II
    Pair("8 0 0 3   0/1  0/1  0  ->   2 2   0/1  0/1  6/1"), // 22 DD        II
    Pair("8 0 0 5   0/1  0/1  0  ->   2 1   0/1  6/2  4/1"), // 23 DD        II
    Pair("8 0 0 0   0/1  7/1  0  ->   2 2   0/1  0/1  7/1"), // 24 DD7       II
    Pair("8 0 0 3   0/1  7/1  0  ->   2 2   0/1  6/1  5/1"), // 25 DD7       II
    Pair("8 0 0 5   0/1  7/1  0  ->   2 1   6/2  4/1  3/1"), // 26 DD7       II
    Pair("8 0 0 7   0/1  7/1  0  ->   2 1   6/1  4/2  2/1"), // 27 DD7       II
    Pair("3 0 3 0   0/1  0/1  0  ->   3 2   0/1  0/1  0/1"), // 28 (D)Tp     III
    Pair("3 0 3 3   0/1  0/1  0  ->   3 1   6/1  3/2  1/2"), // 29 (D)Tp     III
    Pair("3 0 3 5   0/1  0/1  0  ->   3 1   0/1  6/2  4/1"), // 30 (D)Tp     III
    Pair("3 0 3 0   0/1  7/1  0  ->   3 2   0/1  0/1  7/1"), // 31 (D7)Tp    III
    Pair("3 0 3 3   0/1  7/1  0  ->   3 2   0/1  6/1  5/1"), // 32 (D7)Tp    III
    Pair("3 0 3 5   0/1  7/1  0  ->   3 2   6/2  4/1  3/1"), // 33 (D7)Tp    III
    Pair("3 0 3 7   0/1  7/1  0  ->   3 1   0/1  4/2  2/1"), // 34 (D7)Tp    III
    Pair("3 0 4 0   0/1  0/1  0  ->   6 2   0/1  0/1  0/1"), // 35 (D)Sp     VI
    Pair("3 0 4 3   0/1  0/1  0  ->   6 1   6/1  3/2  1/2"), // 36 (D)Sp     VI
    Pair("3 0 4 5   0/1  0/1  0  ->   6 1   0/1  6/2  4/1"), // 37 (D)Sp     VI
    Pair("3 0 4 0   0/1  7/1  0  ->   6 2   0/1  0/1  7/1"), // 38 (D7)Sp    VI
    Pair("3 0 4 3   0/1  7/1  0  ->   6 2   0/1  6/1  5/1"), // 39 (D7)Sp    VI
    Pair("3 0 4 5   0/1  7/1  0  ->   6 1   6/2  4/1  3/1"), // 40 (D7)Sp    VI
    Pair("3 0 4 7   0/1  7/1  0  ->   6 1   0/1  4/2  2/1"), // 41 (D7)Sp    VI
    Pair("3 0 5 0   0/1  0/1  0  ->   7 2   0/1  0/1  0/1"), // 42 (D)Dp     VII
    Pair("3 0 5 3   0/1  0/1  0  ->   7 1   6/1  3/2  1/2"), // 43 (D)Dp     VII
    Pair("3 0 5 5   0/1  0/1  0  ->   7 1   0/1  6/2  4/1"), // 44 (D)Dp     VII
    Pair("3 0 5 0   0/1  7/1  0  ->   7 2   0/1  0/1  7/1"), // 45 (D7)Dp    VII
    Pair("3 0 5 3   0/1  7/1  0  ->   7 2   0/1  6/1  5/1"), // 46 (D7)Dp    VII
    Pair("3 0 5 5   0/1  7/1  0  ->   7 2   6/2  4/1  3/1"), // 47 (D7)Dp    VII
    Pair("3 0 5 7   0/1  7/1  0  ->   7 1   0/1  4/2  2/1"), // 48 (D7)Dp    VII
    Pair("3 0 1 0   0/1  0/1  0  ->   1 1   0/1  0/1  0/1"), // 49 (D)S      I
    Pair("3 0 1 3   0/1  0/1  0  ->   1 1   0/1  0/1  6/1"), // 50 (D)S      I
    Pair("3 0 1 5   0/1  0/1  0  ->   1 1   0/1  6/1  4/1"), // 51 (D)S      I
    Pair("3 0 1 0   0/1  7/1  0  ->   1 1   0/1  0/1  7/0"), // 52 (D7)S     I
    Pair("3 0 1 3   0/1  7/1  0  ->   1 1   0/1  6/1  5/0"), // 53 (D7)S     I
    Pair("3 0 1 5   0/1  7/1  0  ->   1 1   0/1  4/1  3/0"), // 54 (D7)S     I
    Pair("3 0 1 7   0/1  7/1  0  ->   1 1   0/1  2/1  1/0"), // 55 (D7)S     I
    Pair("3 0 0 0   0/1  9/1  0  ->   5 1   0/1  0/1  9/1"), // 56 D9        V
    Pair("3 0 0 3   0/1  9/1  0  ->   5 1   0/1 13/1  7/1"), // 57 D9        V
    Pair("3 0 0 5   0/1  9/1  0  ->   5 1   7/1  6/1  5/1"), // 58 D9        V
    Pair("3 0 0 7   0/1  9/1  0  ->   5 1  11/1  4/1  2/1"), // 59 D9        V
    Pair("3 0 0 0   0/1  7/1  1  ->   7 1   0/1  0/1  0/1"), // 60 D7 short  VII
    Pair("5 0 0 0   0/1 15/1  0  ->   2 1   0/1  6/0  3/0"), // 61 sN        II
};

// The same for a minor key.
constexpr std::array<StufenTableRow, 15> kMinorPairs{
    Pair("8 0 0 0   0/1  0/1  0  ->   2 1   0/1  5/2  3/2"), //  0 DD        II
    Pair("8 0 0 3   0/1  0/1  0  ->   2 1   0/1  6/1  3/2"), //  1 DD        II
    Pair("8 0 0 5   0/1  0/1  0  ->   2 1   6/2  4/1  1/2"), //  2 DD        II
    Pair("8 0 0 0   0/1  7/1  0  ->   2 1   7/1  5/2  3/2"), //  3 DD7       II
    Pair("8 0 0 3   0/1  7/1  0  ->   2 2   0/1  6/1  5/1"), //  4 DD7       II
    Pair("8 0 0 5   0/1  7/1  0  ->   2 1   6/2  4/1  3/1"), //  5 DD7       II
    Pair("8 0 0 7   0/1  7/1  0  ->   2 1   6/2  4/2  2/1"), //  6 DD7       II
    Pair("3 0 1 0   0/1  0/1  0  ->   1 2   0/1  0/1  0/1"), //  7 (D)s      I
    Pair("3 0 1 0   0/1  7/1  0  ->   1 1   0/1  0/1  7/0"), //  8 (D7)s     I
    Pair("3 0 0 0   0/1  9/1  0  ->   5 2   0/1  9/1  7/1"), //  9 D9        V
    Pair("3 0 0 3   0/1  9/1  0  ->   5 1  13/1  7/1  1/2"), // 10 D9        V
    Pair("3 0 0 5   0/1  9/1  0  ->   5 1   7/1  6/2  5/1"), // 11 D9        V
    Pair("3 0 0 7   0/1  9/1  0  ->   5 1  11/1  4/2  2/1"), // 12 D9        V
    Pair("8 0 0 0   5/0  3/0  0  ->   2 1   0/1  0/1  0/1"), // 13 DD 3b 5b  II
    Pair("5 0 0 0   0/1 15/1  0  ->   2 1   0/1  6/0  3/0"), // 14 sN        II
};

// clang-format on

} // namespace

const RomanDegreeEntry* FindRomanDegreeEntry(bool minor, int degree, int thirdAlteration) {
    if (degree < 1 || degree > 7 || thirdAlteration < 0 || thirdAlteration > 2) {
        return nullptr;
    }
    const auto column = static_cast<std::size_t>((minor ? 3 : 0) + thirdAlteration);
    return &kNumerals[static_cast<std::size_t>(degree - 1)][column];
}

std::span<const StufenTableRow> GetStufenTable(bool minor) {
    if (minor) {
        return kMinorPairs;
    }
    return kMajorPairs;
}
