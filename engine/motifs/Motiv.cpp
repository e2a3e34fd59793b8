// The motif: construction, reading a motif line, and the contour and rhythm distance of two motifs.
#include "engine/motifs/Motiv.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// A rest with the given held mark, written the way a semitone number of -1 is.
Note RestNote(int held) {
    Note rest;
    rest.SetFromSemitone(Note::kRestSemitone, 0, held);
    return rest;
}

bool IsSeparator(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

std::vector<std::string_view> SplitTokens(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && IsSeparator(text[pos])) {
            ++pos;
        }
        const std::size_t start = pos;
        while (pos < text.size() && !IsSeparator(text[pos])) {
            ++pos;
        }
        if (pos > start) {
            tokens.push_back(text.substr(start, pos - start));
        }
    }
    return tokens;
}

// The token's leading integer the way atoi reads it (0 without digits), clamped so that the octave of
// the note it makes stays a small number.
int TokenSemitone(std::string_view token) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < token.size() && (token[pos] == '-' || token[pos] == '+')) {
        negative = token[pos] == '-';
        ++pos;
    }
    int value = 0;
    for (; pos < token.size() && token[pos] >= '0' && token[pos] <= '9'; ++pos) {
        value = std::min(value * 10 + (token[pos] - '0'), Motiv::kMaxTokenSemitone);
    }
    return negative ? -value : value;
}

int Sign(int v) {
    return (v > 0) - (v < 0);
}

// A motif as a line of diatonic pitch numbers and rhythm marks: a rest continues the pitch before it,
// and a rest in slot 0 takes the pitch of slot 2.
struct DiatonicSeries {
    std::array<int, Motiv::kMaxLength> pitch{};
    std::array<int, Motiv::kMaxLength> rhythm{};

    explicit DiatonicSeries(const Motiv& motif) {
        const int n = motif.GetLength();
        for (int i = 0; i < n; ++i) {
            const Note& note = motif.GetNote(i);
            const auto slot = static_cast<std::size_t>(i);
            pitch[slot] = note.degree + 7 * note.octave;
            rhythm[slot] = note.held;
            if (note.IsRest()) {
                const Note& source = motif.GetNote(i == 0 ? 2 : i - 1);
                pitch[slot] = i == 0 ? source.degree + 7 * source.octave : pitch[slot - 1];
                rhythm[slot] = 1;
            }
        }
    }
};

} // namespace

Motiv::Motiv(int n) {
    n = std::clamp(n, 0, kMaxLength);
    for (int i = 0; i < n; ++i) {
        notes_.Add(RestNote(i == 0 ? 0 : 1));
    }
}

int Motiv::ReadText(std::string& line, int minor) {
    std::string_view rest(line);
    for (const char mark : {':', '|'}) {
        const std::size_t pos = rest.find(mark);
        if (pos != std::string_view::npos) {
            rest.remove_prefix(pos + 1);
        }
    }
    const std::vector<std::string_view> tokens = SplitTokens(rest);
    const int n = GetLength();
    const int used = std::min(n, static_cast<int>(tokens.size()));
    for (int i = 0; i < used; ++i) {
        const std::string_view token = tokens[static_cast<std::size_t>(i)];
        Note& note = notes_.ElementAt(i);
        if (token == ".") {
            note = RestNote(1);
        } else {
            note.SetFromSemitone(TokenSemitone(token), minor, 0);
        }
    }
    std::string left;
    for (std::size_t i = static_cast<std::size_t>(used); i < tokens.size(); ++i) {
        left.append(tokens[i]);
        left.push_back(' ');
    }
    line = std::move(left);
    return 1;
}

float Motiv::Distance(const Motiv& other) const {
    const int n = GetLength();
    // A rest in slot 0 looks at slot 2, so shorter motifs have no series.
    if (n < 3 || other.GetLength() != n) {
        return kNoDistance;
    }
    const DiatonicSeries a(*this);
    const DiatonicSeries b(other);
    int sameDirection = 0;
    int sizeTerm = 0;
    for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(n); ++i) {
        int dA = a.pitch[i + 1] - a.pitch[i];
        const int dB = b.pitch[i + 1] - b.pitch[i];
        if (Sign(dA) == Sign(dB)) {
            ++sameDirection;
        } else if (dA != 0 && dB != 0) {
            dA *= Sign(dB);
        }
        // Interval sizes that differ by whole octaves count as equal.
        sizeTerm += std::abs(dA - dB) % 7;
    }
    const double contour = 2.0 * (n - 1 - sameDirection) + sizeTerm;
    int rhythm = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
        rhythm += a.rhythm[i] != b.rhythm[i] ? 1 : 0;
    }
    return static_cast<float>(contour + rhythm);
}

bool Motiv::operator==(const Motiv& other) const {
    if (classNumber != other.classNumber || GetLength() != other.GetLength()) {
        return false;
    }
    for (int i = 0; i < GetLength(); ++i) {
        if (GetNote(i) != other.GetNote(i) || GetNote(i).held != other.GetNote(i).held) {
            return false;
        }
    }
    return true;
}
