// Reading, rules and texts of the chord-degree dialog's fields.
#include "harmony/ui/StufenDialogFields.h"

#include "harmony/ui/RomanDialogFields.h"
#include "harmony/ui/SymbolFieldText.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace stufenfields {
namespace {

using symbolfields::CharAt;

// Reads a degree, three figures and a third alteration into StufenFields, checks them and formats
// them for display. One integer holds both the degree and the kind of chord, so the letter case
// typed survives as an offset. A reader fills its field and then runs the rule that can reset it;
// reading the degree repeats the duplicate rule for the figures as well. Close packs the figures
// at the end.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

/// Pair (upper, lower) is swapped when the upper figure is set and the lower one is empty or larger.
void PackPair(AddedTone& upper, AddedTone& lower) {
    if (upper.IsSet() && (!lower.IsSet() || lower.number > upper.number)) {
        std::swap(upper, lower);
    }
}

} // namespace

int ReadDegreeCode(std::string_view text) {
    const std::string_view readable = text.substr(0, std::min<std::size_t>(text.size(), kDegreeLimit));
    const std::size_t letter = readable.find_first_of("iIvV");
    const bool minorChord =
        letter != std::string_view::npos && std::islower(static_cast<unsigned char>(readable[letter])) != 0;
    const int degree = romanfields::ReadNumeral(text);
    // "II" gives 2 and "ii" gives 2 + 7 = 9. The first letter alone decides, so "iV" is 11 and
    // "Iv" is 4.
    return degree != 0 && minorChord ? degree + kMinorChordOffset : degree;
}

void ResetWhenEmpty(StufenFields& fields) {
    if (fields.degree == 0) {
        fields.thirdAlteration = kAlterationNatural;
        fields.figures.fill(AddedTone{});
    }
}

unsigned ReadDegree(std::string_view text, bool minorKey, StufenFields& fields) {
    fields.degree = ReadDegreeCode(text);
    unsigned shown = kShowDegree;
    // With the figures 5, 5, 5, rounds 0 and 1 each find an equal figure and clear their own;
    // round 2 finds none, so the bottom one remains.
    for (int k = 0; k < StufenFields::kFigureCount; ++k) {
        shown |= ApplyDuplicateRule(k, fields);
    }
    return shown | ApplyThirdAlterationRule(minorKey, fields);
}

unsigned ReadFigure(int k, std::string_view text, StufenFields& fields) {
    AddedTone& figure = fields.figures.at(static_cast<std::size_t>(k));
    figure = AddedTone{};
    const std::string_view readable = symbolfields::SkipBlanks(text);
    const char first = CharAt(readable, 0);
    if (first >= '1' && first <= '9') {
        figure.number = first - '0';
        // The position of the sign: 1 in "6#", 2 in "10b". In "113" the figure is 11, and the 3 in
        // the sign's place leaves it unaltered.
        std::size_t next = 1;
        if (IsDigit(CharAt(readable, 1))) {
            figure.number = figure.number * 10 + (CharAt(readable, 1) - '0');
            next = 2;
        }
        const char sign = CharAt(readable, next);
        figure.alteration =
            sign == '#' ? kAlterationRaised : (sign == 'b' ? kAlterationLowered : kAlterationNatural);
    }
    return ApplyDuplicateRule(k, fields);
}

unsigned ReadThirdAlteration(std::string_view text, bool minorKey, StufenFields& fields) {
    fields.thirdAlteration = symbolfields::ReadAlterationSign(text);
    return ApplyThirdAlterationRule(minorKey, fields);
}

unsigned ApplyDuplicateRule(int k, StufenFields& fields) {
    AddedTone& figure = fields.figures.at(static_cast<std::size_t>(k));
    for (int other = 0; other < StufenFields::kFigureCount; ++other) {
        if (other != k && fields.figures[static_cast<std::size_t>(other)] == figure) {
            figure = AddedTone{};
            break;
        }
    }
    return kShowFigure << k;
}

unsigned ApplyThirdAlterationRule(bool minorKey, StufenFields& fields) {
    const int code = fields.degree;
    if (code < 1 || code > 2 * kMinorChordOffset) {
        return kShowThirdAlteration;
    }
    // Codes 8-14 are in neither list, so a minor chord loses a raised third: in a major key code 2
    // keeps "#", while code 9 is reset.
    const bool mayRaise =
        minorKey ? (code == 1 || code == 2 || code == 5) : (code == 2 || code == 3 || code == 6 || code == 7);
    if (fields.thirdAlteration == kAlterationLowered ||
        (fields.thirdAlteration == kAlterationRaised && !mayRaise)) {
        fields.thirdAlteration = kAlterationNatural;
    }
    return kShowThirdAlteration;
}

void Close(StufenFields& fields) {
    auto& f = fields.figures;
    // The lower pair is needed twice. From top to bottom, 4, empty, 6 passes the first step
    // unchanged, becomes empty, 4, 6 in the second and empty, 6, 4 in the third.
    PackPair(f[1], f[2]);
    PackPair(f[0], f[1]);
    PackPair(f[1], f[2]);
}

std::string DegreeText(int code) {
    if (code >= 1 && code <= kMinorChordOffset) {
        return romanfields::DegreeText(code);
    }
    if (code > kMinorChordOffset && code <= 2 * kMinorChordOffset) {
        // Code 9 becomes degree 2, "II", and is shown as "ii", which ReadDegreeCode turns into 9
        // again.
        std::string text = romanfields::DegreeText(code - kMinorChordOffset);
        for (char& c : text) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return text;
    }
    return {};
}

std::string FigureText(const AddedTone& figure) {
    return symbolfields::NumberWithSign(figure.number, figure.alteration, "b", "#");
}

} // namespace stufenfields
