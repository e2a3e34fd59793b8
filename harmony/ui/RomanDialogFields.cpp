// Reading, rules and texts of the roman-numeral dialog's fields.
#include "harmony/ui/RomanDialogFields.h"

#include "harmony/ui/SymbolFieldText.h"

#include <array>
#include <utility>

namespace romanfields {
namespace {

using symbolfields::CharAt;

// Reads the roman-numeral edits into RomanFields, corrects the fields against one another and
// formats them again. Apart from the root alteration, an edit's reader ends in rules that may
// change what was just read or a field that depends on it: degree and mode limit the alteration of
// the third, and the added tones limit the inversion. The rules work in place and return the bits
// of their controls whether or not a value changed. Close settles the order of the added tones.
constexpr std::array<const char*, 7> kNumerals = {"I", "II", "III", "IV", "V", "VI", "VII"};
constexpr int kRootPosition = 1;
constexpr int kInversionD = 4;
constexpr int kInversionE = 5;

AddedTone& Slot(RomanFields& fields, int slot) {
    return slot == 1 ? fields.added1 : fields.added2;
}

bool HasAddedTone(const RomanFields& fields, int number) {
    return fields.added1.number == number || fields.added2.number == number;
}

} // namespace

int ReadNumeral(std::string_view text) {
    const std::string_view readable = symbolfields::SkipBlanks(text);
    const std::string_view word = readable.substr(0, readable.find(' '));
    std::string upper(word);
    for (char& c : upper) {
        if (c == 'i' || c == 'v') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    // The whole word must equal a numeral: "iv" has become "IV" and returns 4, while "IVb" returns
    // 0.
    for (std::size_t k = 0; k < kNumerals.size(); ++k) {
        if (upper == kNumerals[k]) {
            return static_cast<int>(k) + 1;
        }
    }
    return 0;
}

void ResetWhenEmpty(RomanFields& fields) {
    if (fields.degree == 0) {
        fields = RomanFields{};
        fields.inversion = kRootPosition;
    }
}

unsigned ReadDegree(std::string_view text, bool minor, RomanFields& fields) {
    fields.degree = ReadNumeral(text);
    unsigned shown = kShowDegree | kShowRootAlteration;
    // Slot 1 goes first, so of two equal tones the one in slot 2 remains, and an inversion that
    // needs its number survives the inversion rule below.
    shown |= ApplyDuplicateRule(1, fields);
    shown |= ApplyDuplicateRule(2, fields);
    shown |= ApplyThirdAlterationRule(minor, fields);
    shown |= ApplyInversionRule(fields);
    return shown;
}

unsigned ReadRootAlteration(std::string_view text, RomanFields& fields) {
    fields.rootAlteration = symbolfields::ReadAlterationSign(text);
    return kShowRootAlteration;
}

unsigned ReadThirdAlteration(std::string_view text, bool minor, RomanFields& fields) {
    fields.thirdAlteration = symbolfields::ReadAlterationSign(text);
    return ApplyThirdAlterationRule(minor, fields);
}

unsigned ReadInversion(std::string_view text, RomanFields& fields) {
    const char c = CharAt(symbolfields::SkipOneBlank(text), 0);
    fields.inversion = c >= 'b' && c <= 'e' ? c - 'b' + 2 : kRootPosition;
    return ApplyInversionRule(fields);
}

unsigned ReadAddedTone(int slot, std::string_view text, RomanFields& fields) {
    const bool blank = !text.empty() && text.front() == ' ';
    const std::string_view readable = symbolfields::SkipOneBlank(text);
    AddedTone& tone = Slot(fields, slot);
    tone.number = symbolfields::DigitValue(CharAt(readable, 0));
    tone.alteration = kAlterationNatural;
    // A leading blank switches the sign off: "7<" gives a raised 7, " 7<" an unaltered one.
    if (!blank) {
        const char sign = CharAt(readable, 1);
        tone.alteration =
            sign == '<' ? kAlterationRaised : (sign == '>' ? kAlterationLowered : kAlterationNatural);
    }
    // C++ leaves the order of these two calls open. The result does not depend on it: the
    // duplicate rule clears only one of two equal tones, so HasAddedTone still finds the number.
    return ApplyDuplicateRule(slot, fields) | ApplyInversionRule(fields);
}

unsigned ApplyDuplicateRule(int slot, RomanFields& fields) {
    if (fields.added1 == fields.added2) {
        Slot(fields, slot) = AddedTone{};
    }
    return slot == 1 ? kShowAdded1 : kShowAdded2;
}

unsigned ApplyThirdAlterationRule(bool minor, RomanFields& fields) {
    const int degree = fields.degree;
    if (degree < 1 || degree > 7) {
        return kShowThirdAlteration;
    }
    // The degrees whose chord has a major third in the mode may not raise it, the others may not
    // lower it.
    const bool majorThird = minor ? (degree == 3 || degree == 5 || degree == 6 || degree == 7)
                                  : (degree == 1 || degree == 4 || degree == 5);
    // In a major key degree 2 refuses "b" and keeps "#", while degree 5 refuses "#" and keeps "b".
    const int refused = majorThird ? kAlterationRaised : kAlterationLowered;
    if (fields.thirdAlteration == refused) {
        fields.thirdAlteration = kAlterationNatural;
    }
    return kShowThirdAlteration;
}

unsigned ApplyInversionRule(RomanFields& fields) {
    // Only the number of an added tone counts, so a raised or lowered 9 also allows "d" and "e".
    // Callers run this after a change of the added tones: once the only 9 is gone, inversion 5
    // falls back to 1.
    if ((fields.inversion == kInversionD && !HasAddedTone(fields, 7) && !HasAddedTone(fields, 9)) ||
        (fields.inversion == kInversionE && !HasAddedTone(fields, 9))) {
        fields.inversion = kRootPosition;
    }
    return kShowInversion;
}

void Close(RomanFields& fields) {
    // A 7 in added1 and a 9 in added2 change places; equal numbers with different alterations
    // stay.
    if (fields.added1.IsSet() && (!fields.added2.IsSet() || fields.added2.number > fields.added1.number)) {
        std::swap(fields.added1, fields.added2);
    }
}

std::string DegreeText(int degree) {
    return degree >= 1 && degree <= 7 ? kNumerals[static_cast<std::size_t>(degree - 1)] : "";
}

std::string InversionText(int inversion) {
    // The reverse of ReadInversion: 2 gives "b" and 5 gives "e", while root position shows
    // nothing.
    return inversion >= 2 && inversion <= kInversionE ? std::string(1, static_cast<char>('b' + inversion - 2))
                                                      : std::string();
}

std::string AddedToneText(const AddedTone& tone) {
    return symbolfields::NumberWithSign(tone.number, tone.alteration, ">", "<");
}

} // namespace romanfields
