// Fitting the notes of one subject entry's voice to the harmonies of another entry sounding with it.
#pragma once

struct Fugensatz;
struct Themeneinsatz;

/// Re-fits the notes of `b`'s voice in result positions [start, start + length) to the harmonies that
/// `a`'s material has at the same moment, in `a`'s key: each harmony's stretch of units is realised
/// over its chord tones (`Motiv::ApplyToHarmonie`, at most Motiv::kMaxLength units at a time), a tie
/// into the stretch is kept only where the note still continues the one before, and every note is
/// moved by octaves into `b`'s voice range. The harmony in force at the first unit covers the units
/// before the first harmony that starts inside the span; nothing after the span is changed, and
/// positions past the end of the voice are not written.
void FitEntryToHarmonies(Fugensatz& satz, const Themeneinsatz& a, const Themeneinsatz& b, int start,
                         int length);
