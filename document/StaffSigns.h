// The rules of the written signs on a staff that every accidental pass shares, and what a caller asks
// of the document when it wants notes to sound given pitches (`CVarnelDoc::WriteSigns`).
#pragma once

#include "model/score/CNotePause.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>

/// The staff of a voice: voices 0 and 1 share the upper staff (0), voices 2 and 3 the lower (1).
constexpr int StaffOfVoice(int v) {
    return v <= 1 ? 0 : 1;
}

/// Diatonic step number (7 per octave, counted from C) of a staff line.
constexpr int DiatonicStepOfLine(int staff, int line) {
    return staff == 0 ? line + 13 : line + 1;
}

/// The letter 0 (C) to 6 (B) written on a staff line, also far below the staff.
constexpr int LetterOfLine(int staff, int line) {
    const int d = DiatonicStepOfLine(staff, line);
    const int r = d % 7;
    return r < 0 ? r + 7 : r;
}

/// The alteration a written sign puts in force for its letter: the natural sign counts as 0, and a
/// value past a double sign (only a damaged file holds one) counts as the double sign.
constexpr int8_t AlterationOfSign(int accidental) {
    if (accidental == CNotePause::kNaturalSign) {
        return 0;
    }
    return static_cast<int8_t>(std::clamp(accidental, -2, 2));
}

/// The sign that states an alteration -2..2 outright: the alteration itself, the natural sign for 0.
constexpr int SignOfAlteration(int alteration) {
    return alteration == 0 ? CNotePause::kNaturalSign : alteration;
}

/// How `CVarnelDoc::WriteSigns` writes the sign of a note whose pitch a caller names.
enum class SignRule {
    /// A sign only where the note would not sound the pitch as it is written; a sign that already
    /// gives the pitch stays, even where the note would not need it.
    kAdd,
    /// As kAdd, and a sign is removed where the alteration in force gives the pitch (one that only a
    /// tie into the note makes redundant stays, so that the note keeps its pitch when the tie goes).
    kFewest,
    /// The sign is written outright whether needed or not (the natural sign for no alteration), so
    /// that the note sounds its pitch wherever it is moved.
    kStated,
};

/// The pitch a caller means a note to sound (key-relative, as the document keeps it) and how its
/// sign is written.
struct MeantPitch {
    int pitch = 0;
    SignRule rule = SignRule::kAdd;
};

/// One note as the walk of `CVarnelDoc::WriteSigns` meets it, before its sign is decided.
struct SignedNote {
    int voice = 0;
    int index = 0;
    int onset = 0;                  ///< time units from the score's start
    const CNotePause* element = {}; ///< the note as written (its pitch as last stored)
    int pitch = 0;                  ///< what it sounds as written, read where it stands
};

/// The pitch a caller means a note to sound, or nothing to leave the note as it is written.
using MeantPitchOf = std::function<std::optional<MeantPitch>(const SignedNote&)>;
