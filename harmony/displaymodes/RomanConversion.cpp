// Conversions between function theory and roman numerals: the root placed in the key, every chord
// tone's alteration measured against the key scale, and back through the numeral table.
#include "harmony/displaymodes/RomanConversion.h"

#include "harmony/chords/FunktionRoot.h"
#include "harmony/chords/KeyLetters.h"
#include "harmony/displaymodes/DisplayModeTables.h"
#include "harmony/symbols/CFunktionStandard.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace {

using Scale = std::array<int, 7>;

constexpr int kNeapolitan = 15;
constexpr int kLastInter = 5;
// Inversion codes of the roman form.
constexpr int kRootPosition = 1;
constexpr int kFirstInversion = 2;
constexpr int kSecondInversion = 3;
constexpr int kThirdInversion = 4;
constexpr int kFourthInversion = 5;

int Mod12(int value) {
    return WrapModulo(value, 12);
}

int ScaleAt(const Scale& scale, int degree) {
    return scale[static_cast<std::size_t>(WrapModulo(degree, 7))];
}

/// The natural minor scale or the major scale.
const Scale& ScaleOf(bool minor) {
    return minor ? kNaturalMinorSemitones : kMajorSemitones;
}

/// The scale a function counts its intervals in: minor for t, s and d, major for the others.
const Scale& FunctionScale(int function_type) {
    return ScaleOf(function_type >= CFunktionStandard::kMinorTonic &&
                   function_type <= CFunktionStandard::kMinorDominant);
}

/// The two added tones of a function-theory symbol in the order z1, z2.
using ToneSlots = std::array<AddedTone, 2>;

/// Puts the larger of two added tones into the first slot (drawn on top) and a single one into the
/// second (the lower place).
void PutLargerFirst(ToneSlots& tones) {
    if ((tones[0].IsSet() && !tones[1].IsSet()) ||
        (tones[0].IsSet() && tones[1].IsSet() && tones[0].number < tones[1].number)) {
        std::swap(tones[0], tones[1]);
    }
}

/// Index of the first slot holding this interval number, or -1.
int FindTone(const ToneSlots& tones, int number) {
    for (std::size_t i = 0; i < tones.size(); ++i) {
        if (tones[i].number == number) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// ---- Function theory to roman numeral ----

/// Measures the tones of a placed chord against the key scale.
class ToneReader {
public:
    ToneReader(const FunktionRoot& root, const Scale& keyScale, const Scale& functionScale)
        : root_(root), key_(keyScale), function_(functionScale) {}

    /// The alteration code against the key of the chord's interval k (0 root, 1 second, ... 8 ninth)
    /// when the symbol gives it the alteration code a.
    int Alt(int k, int a) const {
        if (k == 0) {
            return Mod12(root_.semitones - ScaleAt(key_, root_.step) + 24 + a);
        }
        const int interval = ScaleAt(function_, root_.modeDegree + k) - ScaleAt(function_, root_.modeDegree);
        return Mod12(root_.semitones + interval - ScaleAt(key_, root_.step + k) + 24 + a);
    }

private:
    FunktionRoot root_;
    const Scale& key_;
    const Scale& function_;
};

/// The flat-II numeral of a Neapolitan sixth; its first inversion stands over the subdominant's root.
RomanFields NeapolitanNumeral(int bass) {
    RomanFields roman;
    roman.degree = 2;
    roman.rootAlteration = kAlterationLowered;
    if (bass == 3 || bass == 4) {
        roman.inversion = kSecondInversion;
    } else if (bass == 5 || bass == 6) {
        roman.inversion = kRootPosition;
    } else {
        roman.inversion = kFirstInversion;
    }
    return roman;
}

bool IsNeapolitan(const FunktionFields& f) {
    if (f.z1 == kNeapolitan || f.z2 == kNeapolitan) {
        return true;
    }
    const bool lowSixthAbove = f.z1 == 6 && f.alt1 == kAlterationLowered && f.z2 == 0;
    const bool lowSixthBelow = f.z2 == 6 && f.alt2 == kAlterationLowered && f.z1 == 0;
    return f.function_type == CFunktionStandard::kMinorSubdominant && (lowSixthAbove || lowSixthBelow);
}

/// A shortened dominant seventh chord is the diminished triad on the seventh degree: the unaltered
/// seventh becomes its fifth, so it goes; the bass and the other tones move two steps down.
void ReadAsLeadingToneChord(ToneSlots& tones, int& bass, int& shortened) {
    for (AddedTone& tone : tones) {
        if (tone.number == 7 && tone.alteration == kAlterationNatural) {
            tone = AddedTone{};
        }
        if (tone.number >= 2) {
            tone.number -= 2;
        }
    }
    if (bass >= 4) {
        bass -= 2;
    }
    shortened = 0;
}

/// Places the root of the symbol in the key (secondary function included); false for a function or
/// relative outside the tables, 66 among them.
bool PlaceRoot(bool minor, const FunktionFields& f, ToneSlots& tones, int& bass, int& shortened,
               FunktionRoot& root) {
    if (f.function_type == CFunktionStandard::kDominant && shortened != 0 && FindTone(tones, 7) >= 0) {
        root = FunktionRoot{11, 6, 6};
        ReadAsLeadingToneChord(tones, bass, shortened);
    } else if (!FindFunktionRoot(f.function_type, f.parallel, root)) {
        return false;
    }
    int shiftSemitones = 0;
    int shiftSteps = 0;
    FindInterShift(minor, f.inter > kLastInter ? 0 : f.inter, shiftSemitones, shiftSteps);
    root.semitones = Mod12(root.semitones + shiftSemitones);
    root.step = WrapModulo(root.step + shiftSteps, 7);
    return true;
}

/// Root, third and fifth against the key: an added 1 or 3 gives the root's or third's alteration, the
/// suspensions 2 and 4 stay added tones in the slot they came from, and a fifth (written or not) is
/// an added tone only where it differs from the key's.
void ReadTriad(const ToneSlots& tones, const ToneReader& reader, bool keyMinor, int keyDegree,
               RomanFields& roman, ToneSlots& added) {
    if (const int slot = FindTone(tones, 2); slot >= 0) {
        added[static_cast<std::size_t>(slot)] =
            AddedTone{2, reader.Alt(1, tones[static_cast<std::size_t>(slot)].alteration)};
    } else {
        const int root = FindTone(tones, 1);
        roman.rootAlteration =
            reader.Alt(0, root >= 0 ? tones[static_cast<std::size_t>(root)].alteration : kAlterationNatural);
    }
    if (const int slot = FindTone(tones, 4); slot >= 0) {
        added[static_cast<std::size_t>(slot)] =
            AddedTone{4, reader.Alt(3, tones[static_cast<std::size_t>(slot)].alteration)};
    } else {
        const int third = FindTone(tones, 3);
        roman.thirdAlteration = reader.Alt(2, third >= 0 ? tones[static_cast<std::size_t>(third)].alteration
                                                         : kAlterationNatural);
    }
    // A raised third on VII in major and on II in minor makes a major chord: its fifth goes up too.
    int fifth = reader.Alt(4, kAlterationNatural);
    if (roman.thirdAlteration == kAlterationRaised &&
        ((!keyMinor && keyDegree == 6) || (keyMinor && keyDegree == 1))) {
        fifth = Mod12(fifth - 1);
    }
    if (const int slot = FindTone(tones, 5); slot >= 0) {
        const int alteration = Mod12(fifth + tones[static_cast<std::size_t>(slot)].alteration + 11);
        if (alteration != kAlterationNatural) {
            added[static_cast<std::size_t>(slot)] = AddedTone{5, alteration};
        }
    } else if (FindTone(tones, 6) < 0 && fifth != kAlterationNatural) {
        if (tones[1].number == 0) {
            added[1] = AddedTone{5, fifth};
        } else if (tones[0].number == 0) {
            added[0] = AddedTone{5, fifth};
        }
    }
}

// ---- Roman numeral to function theory ----

/// The function a numeral stands for: function fields, the root's degree (1-7) in the function's own
/// scale and the root's semitones above the tonic.
struct NumeralReading {
    int function_type = 0;
    int parallel = 0;
    int inter = 0;
    int rootDegree = 1;
    int rootSemitones = 0;
};

/// The roman added tones in normal order: the larger in the first slot, a single one in the second.
ToneSlots NormalRomanTones(const RomanFields& roman) {
    ToneSlots tones{roman.added1, roman.added2};
    PutLargerFirst(tones);
    return tones;
}

bool HasTone(const ToneSlots& tones, int number, int alteration) {
    const int slot = FindTone(tones, number);
    return slot >= 0 && tones[static_cast<std::size_t>(slot)].alteration == alteration;
}

/// The numerals of a major key that are no entry of the numeral table.
bool ReadSpecialMajorNumeral(const RomanFields& roman, const ToneSlots& tones, NumeralReading& reading) {
    const bool flatRoot = roman.rootAlteration == kAlterationLowered;
    if (roman.degree == 7 && flatRoot) {
        reading = NumeralReading{CFunktionStandard::kDoubleSubdominant, 0, 0, 4, 10};
    } else if (roman.degree == 1 && HasTone(tones, 7, kAlterationLowered)) {
        reading = NumeralReading{CFunktionStandard::kDominant, 0, 1, 5, 0}; // the dominant of S
    } else if (flatRoot && roman.degree == 3) {
        reading = NumeralReading{CFunktionStandard::kMinorTonic, 1, 0, 3, 3}; // tP
    } else if (flatRoot && roman.degree == 6) {
        reading = NumeralReading{CFunktionStandard::kMinorSubdominant, 1, 0, 6, 8}; // sP
    } else if (flatRoot && roman.degree == 2) {
        reading = NumeralReading{CFunktionStandard::kMinorSubdominant, 3, 0, 6, 1}; // sG
    } else {
        return false;
    }
    return true;
}

/// The function of a numeral with its degree 1-7 and third alteration 0-2: the special major numerals,
/// else the numeral table (the root then lies on the key scale's tone of the degree).
NumeralReading ReadNumeral(bool keyMinor, const RomanFields& roman, const ToneSlots& tones) {
    NumeralReading reading;
    if (!keyMinor && ReadSpecialMajorNumeral(roman, tones, reading)) {
        return reading;
    }
    if (const RomanDegreeEntry* entry = FindRomanDegreeEntry(keyMinor, roman.degree, roman.thirdAlteration)) {
        reading = NumeralReading{entry->function_type, entry->parallel, entry->inter, entry->rootDegree,
                                 ScaleAt(ScaleOf(keyMinor), roman.degree - 1)};
    }
    return reading;
}

/// VII with root and third unaltered, at most one added tone and no fourth inversion, in major: the
/// dominant seventh chord without its root.
bool IsLeadingToneChord(const RomanFields& roman, const ToneSlots& tones) {
    return roman.degree == 7 && roman.rootAlteration == kAlterationNatural &&
           roman.thirdAlteration == kAlterationNatural && !tones[0].IsSet() && roman.shortened == 0 &&
           roman.inversion < kFourthInversion;
}

/// Writes the shortened dominant for a leading-tone chord: each tone two steps higher over the
/// dominant's root, the seventh added when missing; the larger tone in z1, a single one in z2.
void MakeShortenedDominant(const ToneSlots& tones, FunktionFields& f) {
    f.function_type = CFunktionStandard::kDominant;
    f.shortened = 1;
    ToneSlots moved{};
    for (std::size_t slot = 0; slot < tones.size(); ++slot) {
        if (tones[slot].number >= 1 && tones[slot].number <= 7) {
            moved[slot] = AddedTone{tones[slot].number + 2, Mod12(tones[slot].alteration)};
        }
    }
    if (FindTone(moved, 7) < 0) {
        AddedTone& free = !moved[0].IsSet() ? moved[0] : moved[1];
        if (!free.IsSet()) {
            free = AddedTone{7, kAlterationNatural};
        }
    }
    PutLargerFirst(moved);
    f.z1 = static_cast<uint8_t>(moved[0].number);
    f.alt1 = static_cast<uint8_t>(moved[0].alteration);
    f.z2 = static_cast<uint8_t>(moved[1].number);
    f.alt2 = static_cast<uint8_t>(moved[1].alteration);
}

/// Rebuilds the added tones of a function from the numeral. A tone written at interval k above the
/// numeral's root (k = number - 1) with the key's alteration a is, in the function's own scale,
/// Code(k, a); each tone goes into z2 while that is free, then into z1, else it is dropped.
class TonePlacer {
public:
    TonePlacer(const RomanFields& roman, const Scale& keyScale, const Scale& functionScale,
               const NumeralReading& reading, FunktionFields& f)
        : degree_(roman.degree), key_(keyScale), function_(functionScale), reading_(reading), f_(f) {}

    int Code(int k, int a) const {
        const int e = reading_.rootDegree - 1;
        const int interval = ScaleAt(function_, e + k) - ScaleAt(function_, e);
        return ScaleAt(key_, degree_ - 1 + k) + 25 - (reading_.rootSemitones + interval) - 1 + a;
    }

    void Place(int number, int alteration) {
        const auto code = static_cast<uint8_t>(Mod12(alteration));
        if (f_.z2 == 0) {
            f_.z2 = static_cast<uint8_t>(number);
            f_.alt2 = code;
        } else if (f_.z1 == 0) {
            f_.z1 = static_cast<uint8_t>(number);
            f_.alt1 = code;
        }
    }

    /// Places the written tone of this number, if any; true when there was one.
    bool PlaceWritten(const ToneSlots& tones, int number) {
        const int slot = FindTone(tones, number);
        if (slot < 0) {
            return false;
        }
        Place(number, Code(number - 1, tones[static_cast<std::size_t>(slot)].alteration));
        return true;
    }

private:
    int degree_;
    const Scale& key_;
    const Scale& function_;
    NumeralReading reading_;
    FunktionFields& f_;
};

/// Root, third and fifth become added tones where their alteration differs from the function's own
/// chord tone; written added tones take the place of the chord tone they belong to.
void PlaceNumeralTones(const RomanFields& roman, const ToneSlots& tones, bool keyMinor, TonePlacer& placer) {
    if (!placer.PlaceWritten(tones, 1) && !placer.PlaceWritten(tones, 2)) {
        if (const int root = Mod12(placer.Code(0, roman.rootAlteration)); root != kAlterationNatural) {
            placer.Place(1, root);
        }
    }
    if (!placer.PlaceWritten(tones, 3) && !placer.PlaceWritten(tones, 4)) {
        if (const int third = Mod12(placer.Code(2, roman.thirdAlteration)); third != kAlterationNatural) {
            placer.Place(3, third);
        }
    }
    // A raised third on VII in major and on II in minor makes a major chord: its fifth goes up too.
    const bool majorChord = roman.thirdAlteration == kAlterationRaised &&
                            ((!keyMinor && roman.degree == 7) || (keyMinor && roman.degree == 2));
    const int fifth = placer.Code(4, kAlterationNatural) + (majorChord ? 1 : 0);
    if (const int slot = FindTone(tones, 5); slot >= 0) {
        placer.Place(5, fifth - 1 + tones[static_cast<std::size_t>(slot)].alteration);
    } else if (!placer.PlaceWritten(tones, 6) && Mod12(fifth) != kAlterationNatural) {
        placer.Place(5, fifth);
    }
    for (const int number : {7, 8, 9}) {
        placer.PlaceWritten(tones, number);
    }
}

/// The bass degree of an inversion; an added fourth, sixth or octave stands in for third, fifth and
/// seventh.
int BassOfInversion(int inversion, const FunktionFields& f) {
    const auto has = [&f](int number) { return f.z1 == number || f.z2 == number; };
    switch (inversion) {
    case kFirstInversion:
        return has(4) ? 4 : 3;
    case kSecondInversion:
        return has(6) ? 6 : 5;
    case kThirdInversion:
        return has(8) ? 8 : 7;
    case kFourthInversion:
        return 9;
    default:
        return 0;
    }
}

} // namespace

void FunktionToRoman(bool minor, const FunktionFields& funktion, RomanFields& roman) {
    roman = RomanFields{};
    if (funktion.function_type == CFunktionStandard::kEmpty) {
        return;
    }
    if (IsNeapolitan(funktion)) {
        roman = NeapolitanNumeral(funktion.bass);
        return;
    }
    ToneSlots tones{AddedTone{funktion.z1, funktion.alt1}, AddedTone{funktion.z2, funktion.alt2}};
    int bass = funktion.bass;
    int shortened = funktion.shortened;
    FunktionRoot root;
    if (!PlaceRoot(minor, funktion, tones, bass, shortened, root)) {
        roman.degree = RomanFields::kNotConvertible;
        return;
    }
    // The dominant keeps its major third in minor, so its degree is measured in major.
    const bool keyMinor = minor && root.step != 4;
    const ToneReader reader(root, ScaleOf(keyMinor), FunctionScale(funktion.function_type));

    ToneSlots added{};
    ReadTriad(tones, reader, keyMinor, root.step, roman, added);
    for (std::size_t slot = 0; slot < tones.size(); ++slot) {
        const int number = tones[slot].number;
        if (number >= 6 && number <= 9) {
            added[slot] = AddedTone{number, reader.Alt(number - 1, tones[slot].alteration)};
        }
    }
    PutLargerFirst(added);
    roman.added1 = added[0];
    roman.added2 = added[1];

    if (bass == 3 || bass == 4) {
        roman.inversion = kFirstInversion;
    } else if (bass == 5 || bass == 6) {
        roman.inversion = kSecondInversion;
    } else if (bass == 7 || bass == 8) {
        roman.inversion = kThirdInversion;
    } else if (bass == 9) {
        roman.inversion = kFourthInversion;
    }
    roman.shortened = shortened;
    roman.degree = root.step + 1;
}

void RomanToFunktion(bool minor, const RomanFields& roman, FunktionFields& funktion) {
    funktion = FunktionFields{};
    if (roman.degree < 1 || roman.degree > 7 || roman.rootAlteration < 0 || roman.rootAlteration > 2 ||
        roman.thirdAlteration < 0 || roman.thirdAlteration > 2 || roman.inversion < 0 ||
        roman.inversion > kFourthInversion) {
        return;
    }
    const ToneSlots tones = NormalRomanTones(roman);
    // The dominant keeps its major third in minor.
    const bool keyMinor = minor && roman.degree != 5;
    funktion.shortened = static_cast<uint8_t>(roman.shortened);
    int inversion = roman.inversion;

    if (roman.degree == 2 && roman.rootAlteration == kAlterationLowered &&
        roman.thirdAlteration == kAlterationNatural && !tones[1].IsSet() && inversion >= kFirstInversion) {
        // The Neapolitan sixth: its first inversion is the subdominant's root position.
        funktion.function_type = CFunktionStandard::kMinorSubdominant;
        funktion.z2 = kNeapolitan;
        --inversion;
    } else if (!keyMinor && IsLeadingToneChord(roman, tones)) {
        MakeShortenedDominant(tones, funktion);
        if (inversion >= kFirstInversion) {
            ++inversion;
        }
    } else {
        const NumeralReading reading = ReadNumeral(keyMinor, roman, tones);
        funktion.function_type = static_cast<uint8_t>(reading.function_type);
        funktion.parallel = static_cast<uint8_t>(reading.parallel);
        funktion.inter = static_cast<uint8_t>(reading.inter);
        TonePlacer placer(roman, ScaleOf(keyMinor), FunctionScale(reading.function_type), reading, funktion);
        PlaceNumeralTones(roman, tones, keyMinor, placer);
    }
    funktion.bass = static_cast<uint8_t>(BassOfInversion(inversion, funktion));
}
