// Reading, rules and texts of the function-theory dialog's fields.
#include "harmony/ui/FunktDialogFields.h"

#include "harmony/ui/SymbolFieldText.h"

#include <algorithm>
#include <array>
#include <utility>

namespace funktfields {
namespace {

using symbolfields::CharAt;
using symbolfields::kNatural;

// Translates edit texts into small integer codes, adjusts the codes to one another and turns them
// back into text. A reader writes its codes into the shared FunktionFields, then runs the rules
// that depend on them; a rule corrects the fields in place and returns the mask of controls to
// redraw. The function type decides which other entries may stay, so reading it runs all the rules
// again. Type codes 1-3 are T, S, D, 4-6 are t, s, d, and 7 and 8 are SS and DD. Close puts the
// added tones in their final order.
constexpr int kT = 1;
constexpr int kS = 2;
constexpr int kD = 3;
constexpr int kMinorS = 5;
constexpr int kMinorD = 6;
constexpr int kSS = 7;
constexpr int kDD = 8;
constexpr int kInterS = 1;
constexpr int kInterD = 2;
constexpr int kLargestInter = 5;
constexpr int kLargestBass = 9;

/// What a reader looks at: at most `limit` characters, then one leading blank skipped.
std::string_view ReadableText(std::string_view text, int limit) {
    // The cut comes before the blank is skipped, so a leading blank uses up one of the characters:
    // with limit 2, " Dp" becomes " D" and then "D"; with limit 1, " 7" reads as empty.
    return symbolfields::SkipOneBlank(text.substr(0, std::min(text.size(), static_cast<std::size_t>(limit))));
}

int FunctionTypeOf(char c) {
    switch (c) {
    case 'T':
        return kT;
    case 'S':
        return kS;
    case 'D':
        return kD;
    case 't':
        return 4;
    case 's':
        return kMinorS;
    case 'd':
        return kMinorD;
    default:
        return 0;
    }
}

/// The parallel a second letter gives: after a major function "p" and "g", after a minor one "P"
/// and "G".
int ParallelOf(int functionType, char c) {
    // The results are indexes into kParallels of FunctionText: 1 "P", 2 "p", 3 "G", 4 "g". So "Sp"
    // gives 2 and "sP" gives 1, while "SP" gives 0 because the case does not fit.
    if (functionType >= kT && functionType <= kD) {
        return c == 'p' ? 2 : (c == 'g' ? 4 : 0);
    }
    if (functionType >= 4 && functionType <= kMinorD) {
        return c == 'P' ? 1 : (c == 'G' ? 3 : 0);
    }
    return 0;
}

uint8_t& Tone(FunktionFields& fields, int slot) {
    return slot == 1 ? fields.z1 : fields.z2;
}

uint8_t& Alteration(FunktionFields& fields, int slot) {
    return slot == 1 ? fields.alt1 : fields.alt2;
}

} // namespace

void ResetWhenEmpty(FunktionFields& fields) {
    if (fields.function_type == 0) {
        fields = FunktionFields{};
    }
    if (fields.inter > kLargestInter) {
        fields.inter = 0;
    }
}

unsigned ReadFunction(std::string_view text, FunktionFields& fields) {
    const std::string_view readable = ReadableText(text, kFunctionLimit);
    const char first = CharAt(readable, 0);
    const char second = CharAt(readable, 1);
    fields.function_type = FunctionTypeOf(first);
    if ((first == 'S' || first == 'D') && second == first) {
        fields.function_type = first == 'S' ? kSS : kDD;
    }
    fields.parallel = ParallelOf(fields.function_type, second);
    unsigned shown = kShowFunction;
    // The inter rule goes first because it can turn S into SS or D into DD, and later rules test
    // the type. With "S" read while inter is 1, the type becomes 7, and an "n" in the second slot
    // is then cleared.
    shown |= ApplyInterRule(fields);
    shown |= ApplyBassRule(fields);
    // Of two equal tones slot 1 is cleared here; slot 2 then has no twin left and keeps its tone.
    shown |= ApplyAddedToneRule(1, fields);
    shown |= ApplyAddedToneRule(2, fields);
    shown |= ApplyShortenedRule(fields);
    return shown;
}

unsigned ReadInter(std::string_view text, FunktionFields& fields) {
    const std::string_view readable = ReadableText(text, kInterLimit);
    const char first = CharAt(readable, 0);
    fields.inter = first == 'D' ? kInterD : (first == 'S' ? kInterS : 0);
    // A following "p" replaces the code of the plain letter: "Sp" is first 1, then 4. "T" counts
    // only with the "p"; alone it leaves 0.
    if (CharAt(readable, 1) == 'p') {
        switch (first) {
        case 'D':
            fields.inter = 5;
            break;
        case 'S':
            fields.inter = 4;
            break;
        case 'T':
            fields.inter = 3;
            break;
        default:
            break;
        }
    }
    return ApplyInterRule(fields);
}

unsigned ReadBass(std::string_view text, FunktionFields& fields) {
    fields.bass = symbolfields::DigitValue(CharAt(ReadableText(text, kBassLimit), 0));
    return ApplyBassRule(fields);
}

unsigned ReadAddedTone(int slot, std::string_view text, FunktionFields& fields) {
    const std::string_view readable = ReadableText(text, kAddedToneLimit);
    const char first = CharAt(readable, 0);
    const char second = CharAt(readable, 1);
    Tone(fields, slot) = first == 'n' ? kNeapolitan : symbolfields::DigitValue(first);
    uint8_t& alteration = Alteration(fields, slot);
    alteration = second == '<' ? symbolfields::kRaised : (second == '>' ? symbolfields::kLowered : kNatural);
    return ApplyAddedToneRule(slot, fields);
}

unsigned ApplyInterRule(FunktionFields& fields) {
    unsigned shown = kShowInter;
    if (fields.function_type == kD && fields.inter == kInterD) {
        fields.function_type = kDD;
        fields.inter = 0;
        shown |= kShowFunction;
    } else if (fields.function_type == kS && fields.inter == kInterS) {
        fields.function_type = kSS;
        fields.inter = 0;
        shown |= kShowFunction;
    }
    const bool mayHaveInter =
        (fields.function_type == kS || fields.function_type == kD) && fields.parallel == 0;
    if (!mayHaveInter) {
        fields.inter = 0;
    }
    return shown;
}

unsigned ApplyBassRule(FunktionFields& fields) {
    if (fields.bass > kLargestBass) {
        fields.bass = 0;
    }
    return kShowNothing;
}

unsigned ApplyAddedToneRule(int slot, FunktionFields& fields) {
    unsigned shown = slot == 1 ? kShowZ1 : kShowZ2;
    uint8_t& tone = Tone(fields, slot);
    uint8_t& alteration = Alteration(fields, slot);
    // Number and alteration must both match, so 5 and 5< can stand together. Two empty, unaltered
    // slots match as well, and clearing one of them changes nothing.
    if (fields.z1 == fields.z2 && fields.alt1 == fields.alt2) {
        tone = 0;
        alteration = kNatural;
    }
    if (tone == kNeapolitan) {
        if (fields.function_type == kS || fields.function_type == kMinorS) {
            // The sign is saved because alteration is a reference into the fields: emptying slot 1
            // would otherwise lose the "<" of an "n<" typed there. A tone in the other slot is
            // overwritten or cleared.
            const uint8_t kept = alteration;
            fields.z1 = 0;
            fields.alt1 = kNatural;
            fields.z2 = kNeapolitan;
            fields.alt2 = kept;
            shown |= kShowZ1 | kShowZ2;
        } else {
            tone = 0;
            alteration = kNatural;
        }
    }
    return shown;
}

unsigned ApplyShortenedRule(FunktionFields& fields) {
    const int type = fields.function_type;
    if (type == kD || type == kMinorD || type == kDD) {
        return kShowNothing;
    }
    fields.shortened = 0;
    return kShowShortened;
}

void Close(FunktionFields& fields) {
    // A lone 6 in z1 moves to z2, and 4 with 6 becomes 6 with 4. Equal numbers with different
    // signs stay where they are.
    if (fields.z1 != 0 && (fields.z2 == 0 || fields.z1 < fields.z2)) {
        std::swap(fields.z1, fields.z2);
        std::swap(fields.alt1, fields.alt2);
    }
    ApplyShortenedRule(fields);
}

std::string FunctionText(const FunktionFields& fields) {
    static constexpr char kLetters[] = {'T', 'S', 'D', 't', 's', 'd'};
    static constexpr char kParallels[] = {' ', 'P', 'p', 'G', 'g'};
    const int type = fields.function_type;
    if (type == kSS) {
        return "SS";
    }
    if (type == kDD) {
        return "DD";
    }
    if (type < kT || type > kMinorD) {
        return {};
    }
    const int parallel = fields.parallel <= 4 ? fields.parallel : 0;
    // The braces build a string of two characters, so a function without parallel is shown with a
    // trailing blank, such as "T ". ReadFunction finds no parallel letter in that blank and gets 0
    // again.
    return {kLetters[type - 1], kParallels[parallel]};
}

std::string InterText(int inter) {
    static constexpr std::array<const char*, 6> kTexts = {"", "S", "D", "Tp", "Sp", "Dp"};
    return inter >= 0 && inter <= kLargestInter ? kTexts[static_cast<std::size_t>(inter)] : "";
}

std::string BassText(int bass) {
    return bass == 0 ? std::string() : std::to_string(bass);
}

std::string AddedToneText(int tone, int alteration) {
    const std::string sign =
        alteration == symbolfields::kLowered ? ">" : (alteration == symbolfields::kRaised ? "<" : "");
    if (tone == kNeapolitan) {
        return "n" + sign;
    }
    return tone == 0 ? std::string() : std::to_string(tone) + sign;
}

} // namespace funktfields
