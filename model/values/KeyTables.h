// The key tables: tonic, name and signature alterations of every key index.
#pragma once

#include "model/values/Tonart.h"

#include <cstdint>
#include <string>

/// Order of sharps as letter steps from C (F C G D A E B) and of flats (B E A D G C F).
inline constexpr int kSharpOrder[7] = {3, 0, 4, 1, 5, 2, 6};
inline constexpr int kFlatOrder[7] = {6, 2, 5, 1, 4, 0, 3};
/// Semitones of the major scale by letter step from C.
inline constexpr int kMajorScaleSemitones[7] = {0, 2, 4, 5, 7, 9, 11};

/// Tonic pitch class 0-11 of the key.
int GetKeyTonicPitchClass(const Tonart& key);

/// The key's name, right-aligned in seven characters ("     F", "F sharp", " e flat").
/// A key outside -7..7 accidentals has no name: the result is empty.
std::string GetKeyNameOf(const Tonart& key);

/// Signature alterations by letter step from C: +1 on the first n steps of the order of sharps
/// (n > 0), -1 on the first -n steps of the order of flats (n < 0), all others 0.
void FillKeyAlterations(int8_t alterations[7], int accidentals);

/// Copies seven step alterations.
void CopyAlterations(int8_t destination[7], const int8_t source[7]);
