// How the roman-numeral dialog reads its edits, the rules that keep its fields consistent, and how
// each field is shown. The fields are the roman-numeral form of a symbol (RomanFields).
#pragma once

#include "harmony/displaymodes/DisplayFields.h"

#include <string>
#include <string_view>

namespace romanfields {

/// Which controls a reader or rule changed and must show again (a bit mask).
enum Shown : unsigned {
    kShowNothing = 0,
    kShowDegree = 1u << 0,
    kShowRootAlteration = 1u << 1,
    kShowThirdAlteration = 1u << 2,
    kShowInversion = 1u << 3,
    kShowAdded1 = 1u << 4,
    kShowAdded2 = 1u << 5,
};

/// The edits' text limits.
inline constexpr int kDegreeLimit = 3;
inline constexpr int kAlterationLimit = 1;
inline constexpr int kInversionLimit = 1;
inline constexpr int kAddedToneLimit = 2;

/// "I" to "VII" (lower-case "i" and "v" read as upper case, leading blanks skipped) as 1-7 when the
/// numeral ends the text or a blank follows it; 0 for anything else ("IIII" included).
int ReadNumeral(std::string_view text);

/// Opening: a symbol without degree starts from root position without added tones or alterations.
void ResetWhenEmpty(RomanFields& fields);

/// The numeral edit lost the focus: the degree, then the duplicate rule for both added tones, the
/// third-alteration rule and the inversion rule. `minor` is the mode of the dialog's key.
unsigned ReadDegree(std::string_view text, bool minor, RomanFields& fields);
/// The root-alteration edit lost the focus.
unsigned ReadRootAlteration(std::string_view text, RomanFields& fields);
/// The third-alteration edit lost the focus: the alteration, then the third-alteration rule.
unsigned ReadThirdAlteration(std::string_view text, bool minor, RomanFields& fields);
/// The inversion edit lost the focus: "b" to "e" give 2-5, anything else root position (1).
unsigned ReadInversion(std::string_view text, RomanFields& fields);
/// An added-tone edit (slot 1 or 2) lost the focus: the tone, then the duplicate and inversion rules.
unsigned ReadAddedTone(int slot, std::string_view text, RomanFields& fields);

/// The same tone in both slots clears the slot.
unsigned ApplyDuplicateRule(int slot, RomanFields& fields);
/// The third keeps only the alteration the degree's chord may take in the key's mode.
unsigned ApplyThirdAlterationRule(bool minor, RomanFields& fields);
/// Inversion "d" needs an added 7 or 9, "e" an added 9; otherwise root position.
unsigned ApplyInversionRule(RomanFields& fields);

/// Closing after OK: a single added tone goes to the second slot, of two the larger to the first.
void Close(RomanFields& fields);

/// The texts the controls show.
std::string DegreeText(int degree);
std::string InversionText(int inversion);
std::string AddedToneText(const AddedTone& tone);

} // namespace romanfields
