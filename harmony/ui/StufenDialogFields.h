// How the chord-degree dialog reads its edits, the rules that keep its fields consistent, and how
// each field is shown. The fields are the chord-degree form of a symbol (StufenFields).
#pragma once

#include "harmony/displaymodes/DisplayFields.h"

#include <string>
#include <string_view>

namespace stufenfields {

/// Which controls a reader or rule changed and must show again (a bit mask; figure k is bit
/// kShowFigure << k).
enum Shown : unsigned {
    kShowNothing = 0,
    kShowDegree = 1u << 0,
    kShowThirdAlteration = 1u << 1,
    kShowFigure = 1u << 2,
};

/// The edits' text limits.
inline constexpr int kDegreeLimit = 3;
inline constexpr int kFigureLimit = 3;
inline constexpr int kAlterationLimit = 1;
/// Degree codes 8-14 are the minor chords of degrees 1-7.
inline constexpr int kMinorChordOffset = 7;

/// The degree code of a text: the numeral as the roman dialog reads it (either case), plus 7 when the
/// first "i" or "v" of the text is lower case; 0 when no numeral is read.
int ReadDegreeCode(std::string_view text);

/// Opening: a symbol without degree starts without figures and third alteration.
void ResetWhenEmpty(StufenFields& fields);

/// The degree edit lost the focus: the code, the duplicate rule for all three figures and the
/// third-alteration rule. `minorKey` is the mode of the dialog's key.
unsigned ReadDegree(std::string_view text, bool minorKey, StufenFields& fields);
/// Figure edit k (0 top to 2 bottom) lost the focus: one or two digits, then "#" raised or "b"
/// lowered; then the duplicate rule for it.
unsigned ReadFigure(int k, std::string_view text, StufenFields& fields);
/// The third-alteration edit lost the focus: the alteration, then the third-alteration rule.
unsigned ReadThirdAlteration(std::string_view text, bool minorKey, StufenFields& fields);

/// Another figure with the same number and alteration clears figure k.
unsigned ApplyDuplicateRule(int k, StufenFields& fields);
/// A lowered third is never kept; a raised one only on the degree codes that may take it in the mode.
unsigned ApplyThirdAlterationRule(bool minorKey, StufenFields& fields);

/// Closing after OK: the figures are packed to the bottom with the largest on top.
void Close(StufenFields& fields);

/// The texts the controls show.
std::string DegreeText(int code);
std::string FigureText(const AddedTone& figure);

} // namespace stufenfields
