// Construction of a Harmonie from a harmony symbol and from a chord-schema entry, and its comparisons.
#include "engine/harmonie/Harmonie.h"

#include "engine/harmonie/Akkordtoene.h"
#include "harmony/schemas/Akkordschema.h"
#include "model/values/Tonleiter.h"

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <utility>

namespace {

int Mod7(int v) {
    const int r = v % 7;
    return r < 0 ? r + 7 : r;
}

// The number written by the decimal digits of the text taken in order ("7(b9)" gives 79), 0 without
// digits. It is stored in a byte, so it is kept modulo 256 while it is read.
uint8_t DigitsNumber(const std::string& text) {
    unsigned value = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            value = (value * 10 + static_cast<unsigned>(c - '0')) & 0xFFu;
        }
    }
    return static_cast<uint8_t>(value);
}

uint8_t InversionOfBass(int bass) {
    switch (bass) {
    case 0:
    case 1:
        return Harmonie::kRootPosition;
    case 3:
        return Harmonie::kThirdInBass;
    case 5:
        return Harmonie::kFifthInBass;
    case 6:
    case 7:
        return Harmonie::kSeventhInBass;
    default:
        return Harmonie::kOtherInversion;
    }
}

uint8_t AddedToneOf(int z1, int z2) {
    uint8_t added = Harmonie::kNoAddedTone;
    switch (z2) {
    case 4:
        added = Harmonie::kAddedFourth;
        break;
    case 6:
        added = Harmonie::kAddedSixth;
        break;
    case 7:
        added = Harmonie::kAddedSeventh;
        break;
    case 9:
        added = Harmonie::kAddedNinth;
        break;
    default:
        break;
    }
    if (z1 == 6) {
        added = Harmonie::kAddedSeventh;
    } else if (z1 == 9) {
        added = Harmonie::kAddedNinth;
    }
    return added;
}

bool IsUsableSymbol(const Harmonie& symbol) {
    if (symbol.ist_jazz != 0) {
        return symbol.jazz_base >= 1 && symbol.jazz_base <= 7;
    }
    return symbol.bass_isakkord != 0 || (symbol.function_type >= 1 && symbol.function_type <= 8);
}

// The first entry of the table whose tones match the chord tones pairwise, as far as the shorter of
// the two lists goes, by pitch class in the key; -1 when none does.
int FindMatchingEntry(const Akkordschema& schema, const Akkordtoene& tones, const Tonleiter& key) {
    for (int n = 0; n < schema.GetCount(); ++n) {
        const AkkordschemaEintrag& entry = schema.GetEntry(n);
        const int compared =
            std::min<int>(std::min<int>(entry.tone_count, AkkordschemaEintrag::kMaxTones), tones.anzahl);
        bool matches = true;
        for (int k = 0; k < compared && matches; ++k) {
            const auto slot = static_cast<std::size_t>(k);
            const Note entryTone{static_cast<int8_t>(entry.degree[slot]), Akkordtoene::kToneOctave,
                                 entry.alteration[slot], 0};
            matches = entryTone.HasPitchClassOf(tones.toene[slot], key);
        }
        if (matches) {
            return n;
        }
    }
    return -1;
}

// The alteration code (0 lowered, 1 natural, 2 raised) that turns the chord's own added tone into the
// entry's tone.
uint8_t AlterationCode(int entryAlteration, int chordAlteration) {
    return static_cast<uint8_t>(entryAlteration - chordAlteration + 1);
}

} // namespace

bool Harmonie::SetFromFunktion(const Akkordschema& schema, const Tonleiter& key, const Harmonie& symbol) {
    if (!IsUsableSymbol(symbol)) {
        return false;
    }
    // Work on a copy: the symbol may be this record itself.
    Harmonie values = symbol;
    Akkordtoene tones;
    tones.SetHarmonie(values, key);
    const int entry = FindMatchingEntry(schema, tones, key);

    if (values.ist_jazz != 0) {
        values.bass = values.jazz_bass == 0
                          ? 0
                          : static_cast<uint8_t>(Mod7(values.jazz_bass - tones.toene[0].degree + 7) + 1);
        values.z2 = DigitsNumber(values.jazz_info1);
        values.z1 = DigitsNumber(values.jazz_info2);
    }

    const int keptZeit = zeit;
    const int keptWert1 = kadenz_wert1;
    const int keptWert2 = kadenz_wert2;
    *this = std::move(values);
    zeit = keptZeit;
    kadenz_wert1 = keptWert1;
    kadenz_wert2 = keptWert2;
    kadenz_nr = -1;
    schemaeintrag = static_cast<int8_t>(entry);
    umkehrung = InversionOfBass(bass);
    zusatzton = AddedToneOf(z1, z2);
    return true;
}

int Harmonie::SetFromAkkordschema(const Akkordschema& schema, const Tonleiter& key) {
    const int result =
        schema.GetFunktionFields(schemaeintrag, zusatzton, key.minor, tonartindex, function_type, parallel,
                                 inter, jazz_base, jazz_base_shift, jazz_info1, jazz_info2);
    const AkkordschemaEintrag& entry = schema.GetEntry(schemaeintrag);
    const bool isShortened = entry.chord_type == AkkordschemaEintrag::kRootless ||
                             entry.chord_type == AkkordschemaEintrag::kHalfDiminished;
    const bool isSixthKind = entry.chord_type == AkkordschemaEintrag::kMinor ||
                             entry.chord_type == AkkordschemaEintrag::kMajorSixth;

    // A shortened entry's tones begin above the omitted root, so its inversions count one further.
    switch (umkehrung + (isShortened ? 1 : 0)) {
    case 1:
        bass = 3;
        break;
    case 2:
        bass = 5;
        break;
    case 3:
        bass = isSixthKind ? 6 : 7;
        break;
    case 4:
        bass = 2;
        break;
    default:
        // Root position, and the inversion class 4 of a shortened entry, which has no bass value.
        bass = 0;
        break;
    }
    if (umkehrung == 0 || umkehrung >= AkkordschemaEintrag::kMaxTones) {
        jazz_bass = 0;
        jazz_bass_shift = 0;
    } else {
        jazz_bass = static_cast<int8_t>(entry.degree[umkehrung]);
        jazz_bass_shift = entry.alteration[umkehrung];
    }
    z1 = 0;
    alt1 = 1;
    z2 = 0;
    alt2 = 1;
    shortened = isShortened ? 1 : 0;
    ist_jazz = schema.GetSchema() == Akkordschema::kJazz ? 1 : 0;
    bass_isakkord = 0;
    if (zusatzton == kNoAddedTone) {
        return result;
    }

    if (isSixthKind) {
        z1 = 6;
        z2 = 5;
    } else {
        if (zusatzton == kAddedNinth) {
            z1 = 9;
        }
        if (!isShortened) {
            jazz_info1 += zusatzton == kAddedNinth ? "9" : "7";
        }
        z2 = 7;
    }
    // The added tones are compared in C of the key's mode, where the entry's alterations (against the
    // mode's scale) and the chord's own alterations meet.
    Tonleiter inC;
    inC.tonic = 0;
    inC.minor = key.minor != 0 ? 1 : 0;
    inC.ComputeSignature();
    Harmonie inCHarmonie = *this;
    inCHarmonie.tonartindex = inC.GetIndex();
    Akkordtoene tones;
    tones.SetHarmonie(inCHarmonie, inC);
    const int s = isShortened ? 1 : 0;
    if (isSixthKind) {
        alt1 = AlterationCode(entry.alteration[static_cast<std::size_t>(3 - s)], tones.toene[3].alteration);
    } else {
        if (zusatzton == kAddedNinth) {
            alt1 =
                AlterationCode(entry.alteration[static_cast<std::size_t>(4 - s)], tones.toene[4].alteration);
        }
        alt2 = AlterationCode(entry.alteration[static_cast<std::size_t>(3 - s)], tones.toene[3].alteration);
    }
    return result;
}

bool Harmonie::IsPassingBass(int phase, int step) const {
    if (step < 1) {
        return false;
    }
    return bass_isakkord == 1 && bezifferung.empty() && (phase + zeit) % step != 0;
}

bool Harmonie::HasNoChord(int phase, int step) const {
    return bass_isakkord == 1 && (IsPassingBass(phase, step) || bass_stufe == -1 || bass_isvorrausnahme == 1);
}

bool Harmonie::operator==(const Harmonie& other) const {
    return schemaeintrag == other.schemaeintrag && umkehrung == other.umkehrung &&
           zusatzton == other.zusatzton && zeit == other.zeit && tonartindex == other.tonartindex &&
           function_type == other.function_type && parallel == other.parallel && inter == other.inter &&
           bass == other.bass && z1 == other.z1 && alt1 == other.alt1 && z2 == other.z2 &&
           alt2 == other.alt2 && shortened == other.shortened && ist_jazz == other.ist_jazz &&
           jazz_base == other.jazz_base && jazz_base_shift == other.jazz_base_shift &&
           jazz_info1 == other.jazz_info1 && jazz_info2 == other.jazz_info2 && jazz_bass == other.jazz_bass &&
           jazz_bass_shift == other.jazz_bass_shift && bass_isakkord == other.bass_isakkord &&
           bass_isvorrausnahme == other.bass_isvorrausnahme && bezifferung == other.bezifferung &&
           bass_stufe == other.bass_stufe && bass_tonhoehe == other.bass_tonhoehe;
}

void Harmonie::Dump(std::ostream& out) const {
    if (ist_jazz != 0) {
        out << '(' << int{jazz_base} << ' ' << int{jazz_base_shift} << ' ' << jazz_info1 << ' ' << jazz_info2
            << ' ' << int{jazz_bass} << ' ' << int{jazz_bass_shift} << ' ' << zeit << ")\n";
        return;
    }
    out << '(' << int{schemaeintrag} << ' ' << int{umkehrung} << ' ' << int{zusatzton} << ' ' << zeit
        << ")  (" << tonartindex << ' ' << int{function_type} << ' ' << int{parallel} << ' ' << int{inter}
        << ' ' << int{bass} << ' ' << int{z1} << ' ' << int{alt1} << ' ' << int{z2} << ' ' << int{alt2} << ' '
        << int{shortened} << ")\n";
}
