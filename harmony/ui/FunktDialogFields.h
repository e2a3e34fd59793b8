// How the function-theory dialog reads its edits, the rules that keep its fields consistent, and how
// each field is shown. The fields are those of a function-theory symbol (FunktionFields; the
// dialog's own start is its default: everything 0, both alterations unaltered).
#pragma once

#include "harmony/chordnames/FunktionValue.h"

#include <string>
#include <string_view>

namespace funktfields {

/// Which controls a reader or rule changed and must show again (a bit mask).
enum Shown : unsigned {
    kShowNothing = 0,
    kShowFunction = 1u << 0,
    kShowInter = 1u << 1,
    kShowBass = 1u << 2,
    kShowZ1 = 1u << 3,
    kShowZ2 = 1u << 4,
    kShowShortened = 1u << 5,
};

/// The edits' text limits.
inline constexpr int kFunctionLimit = 2;
inline constexpr int kInterLimit = 2;
inline constexpr int kBassLimit = 1;
inline constexpr int kAddedToneLimit = 2;
/// The added-tone value of the "n".
inline constexpr int kNeapolitan = 15;

/// Opening: a symbol without function (type 0) starts from the empty fields.
void ResetWhenEmpty(FunktionFields& fields);

/// The function edit lost the focus: reads type and parallel, then runs the inter, bass, added-tone
/// (both slots) and shortened rules. Returns the controls to show again.
unsigned ReadFunction(std::string_view text, FunktionFields& fields);
/// The secondary-function edit lost the focus: reads it, then the inter rule.
unsigned ReadInter(std::string_view text, FunktionFields& fields);
/// The bass edit lost the focus: reads it, then the bass rule.
unsigned ReadBass(std::string_view text, FunktionFields& fields);
/// An added-tone edit (slot 1 or 2) lost the focus: reads it, then the added-tone rule of the slot.
unsigned ReadAddedTone(int slot, std::string_view text, FunktionFields& fields);

/// D with secondary D becomes DD, S with secondary S becomes SS; a secondary function stays only on S
/// or D without parallel.
unsigned ApplyInterRule(FunktionFields& fields);
/// A bass above 9 becomes 0.
unsigned ApplyBassRule(FunktionFields& fields);
/// The same tone twice clears the slot; an "n" stays only over S or s, and moves to the second slot.
unsigned ApplyAddedToneRule(int slot, FunktionFields& fields);
/// Shortened stays only on D, d and DD.
unsigned ApplyShortenedRule(FunktionFields& fields);

/// Closing after OK: a single added tone goes to the second slot, of two the larger to the first;
/// then the shortened rule.
void Close(FunktionFields& fields);

/// The texts the controls show.
std::string FunctionText(const FunktionFields& fields);
std::string InterText(int inter);
std::string BassText(int bass);
std::string AddedToneText(int tone, int alteration);

} // namespace funktfields
