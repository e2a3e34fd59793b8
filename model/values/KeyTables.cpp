// Key tables over the key index (accidentals + 7, plus 15 in minor).
#include "model/values/KeyTables.h"

#include <algorithm>

namespace {

// Derives a key's tonic, padded name and signature steps from its accidental count, flats negative
// and sharps positive, using constant tables only.
const char* const kMajorNames[15] = {"C flat", "G flat", "D flat", "A flat",  "E flat",
                                     "B flat", "F",      "C",      "G",       "D",
                                     "A",      "E",      "B",      "F sharp", "C sharp"};
const char* const kMinorNames[15] = {"a flat",  "e flat",  "b flat",  "f",       "c",
                                     "g",       "d",       "a",       "e",       "b",
                                     "f sharp", "c sharp", "g sharp", "d sharp", "a sharp"};

} // namespace

int GetKeyTonicPitchClass(const Tonart& key) {
    const int a = key.accidentals;
    // Each accidental moves the tonic a fifth, 7 semitones; minor adds 9, so one sharp in minor
    // gives 16, pitch class 4.
    const int base = key.minor ? 7 * a + 9 : 7 * a;
    // The remainder keeps its sign in C++, hence the second round: -7 (one flat, major) becomes 5.
    return ((base % 12) + 12) % 12;
}

std::string GetKeyNameOf(const Tonart& key) {
    if (key.accidentals < -7 || key.accidentals > 7) {
        return {};
    }
    const std::string name = (key.minor ? kMinorNames : kMajorNames)[key.accidentals + 7];
    // The size test keeps the unsigned subtraction from wrapping.
    return std::string(name.size() < 7 ? 7 - name.size() : 0, ' ') + name;
}

void FillKeyAlterations(int8_t alterations[7], int accidentals) {
    std::fill(alterations, alterations + 7, int8_t{0});
    // Clamping keeps both loops inside the seven-entry orders; at most one loop runs.
    const int n = std::clamp(accidentals, -7, 7);
    for (int i = 0; i < n; ++i) {
        alterations[kSharpOrder[i]] = 1;
    }
    for (int i = 0; i < -n; ++i) {
        alterations[kFlatOrder[i]] = -1;
    }
}

void CopyAlterations(int8_t destination[7], const int8_t source[7]) {
    std::copy(source, source + 7, destination);
}
