// Letters and scales of a key: the letter table of pitch classes, the tonic's letter, the key scale.
#pragma once

#include "model/values/Tonart.h"

#include <array>

/// Semitones of the natural minor scale by degree 0-6.
inline constexpr std::array<int, 7> kNaturalMinorSemitones{0, 2, 3, 5, 7, 8, 10};
/// Semitones of the major scale by degree 0-6 (also by letter step from C).
inline constexpr std::array<int, 7> kMajorSemitones{0, 2, 4, 5, 7, 9, 11};

/// Step class (0 C .. 6 B) of a pitch class, written with flats or with sharps. Any integer is taken
/// modulo 12.
int StepOfPitchClass(int pitchClass, bool flats);

/// Letter step of the key's tonic: the letter of its pitch class, with flats when the signature has
/// flats and with sharps otherwise.
int GetKeyTonicStep(const Tonart& key);

/// The major scale in a major key, the natural minor scale in a minor key.
const std::array<int, 7>& GetKeyScale(const Tonart& key);

/// a modulo m in 0..m-1 for any sign of a (m > 0).
int WrapModulo(int a, int m);

/// Semitones brought into -5..6 modulo 12: the distance of a pitch from a natural note.
int WrapAlteration(int semitones);
