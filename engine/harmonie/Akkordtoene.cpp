// The chord tones of a harmony: the symbol's chord slots written as notes of the working key.
#include "engine/harmonie/Akkordtoene.h"

#include "engine/harmonie/Harmonie.h"
#include "harmony/chords/ChordSlots.h"
#include "harmony/chords/GeneralbassChordTones.h"
#include "harmony/chords/JazzChordTones.h"
#include "harmony/chords/StandardChordTones.h"
#include "model/values/Tonart.h"
#include "model/values/Tonleiter.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <ostream>

namespace {

constexpr int kKeyIndexCount = 30;
// A figure of this interval number or more names the position (the voice) of its chord tone.
constexpr int kPositionFigure = 8;

bool IsFunctionTheory(const Harmonie& h) {
    return h.ist_jazz == 0 && h.bass_isakkord == 0;
}

// The chord slots of the harmony in its own key: `plain` without the written bass, `withBass` with
// it (both alike for figured bass).
void ComputeSlots(const Harmonie& h, ChordSlots& plain, ChordSlots& withBass) {
    Tonart chordKey;
    chordKey.SetIndex(std::clamp(h.tonartindex, 0, kKeyIndexCount - 1));
    if (h.ist_jazz != 0) {
        ComputeJazzFunktionChord(chordKey, h.jazz_base, h.jazz_base_shift, h.jazz_info1, h.jazz_info2, 0, 0,
                                 plain);
        if (h.jazz_bass == 0) {
            withBass = plain;
        } else {
            ComputeJazzFunktionChord(chordKey, h.jazz_base, h.jazz_base_shift, h.jazz_info1, h.jazz_info2,
                                     h.jazz_bass, h.jazz_bass_shift, withBass);
        }
    } else if (h.bass_isakkord != 0) {
        ComputeGeneralbassFunktionChord(chordKey, h.bezifferung, true, h.bass_stufe, h.bass_tonhoehe, plain);
        withBass = plain;
    } else {
        // The omitted root of a shortened chord stays in the set; `ohne_grundton` keeps voices off it.
        ComputeStandardFunktionChord(chordKey, h.function_type, h.parallel, h.inter, 0, h.z1, h.alt1, h.z2,
                                     h.alt2, 0, plain);
        if (h.bass == 0) {
            withBass = plain;
        } else {
            ComputeStandardFunktionChord(chordKey, h.function_type, h.parallel, h.inter, h.bass, h.z1, h.alt1,
                                         h.z2, h.alt2, 0, withBass);
        }
    }
}

bool HoldsTone(const ChordSlots& chord, int step, int alteration) {
    for (int k = 0; k < ChordSlots::kSlotCount && chord.IsUsed(k); ++k) {
        const auto slot = static_cast<std::size_t>(k);
        if (chord.steps[slot] == step && chord.alterations[slot] == alteration) {
            return true;
        }
    }
    return false;
}

// The number written by the figure's leading decimal digits (0 without any), capped so that a long
// run of digits cannot overflow.
int LeadingNumber(const std::string& figure) {
    int value = 0;
    for (const char c : figure) {
        if (c < '0' || c > '9') {
            break;
        }
        value = std::min(value * 10 + (c - '0'), 1000);
    }
    return value;
}

} // namespace

void Akkordtoene::SetHarmonie(const Harmonie& harmonie, const Tonleiter& key) {
    *this = Akkordtoene{};
    ChordSlots plain;
    ChordSlots withBass;
    ComputeSlots(harmonie, plain, withBass);
    // A bass outside the plain chord (an added bass tone) makes the chord with the bass the chord.
    if (!HoldsTone(plain, withBass.steps[0], withBass.alterations[0])) {
        plain = withBass;
    }

    anzahl = static_cast<uint8_t>(plain.GetUsedCount());
    for (int k = 0; k < anzahl; ++k) {
        const auto slot = static_cast<std::size_t>(k);
        const Note inC{static_cast<int8_t>(plain.steps[slot] + 1), kToneOctave,
                       static_cast<int8_t>(plain.alterations[slot]), 0};
        toene[slot].SetFromSemitoneWithAccidental(inC.GetSemitoneInC() - key.tonic, key,
                                                  plain.alterations[slot]);
    }

    ohne_grundton = IsFunctionTheory(harmonie) && harmonie.shortened == 1 ? 1 : 0;
    basston = 0;
    for (int k = 0; k < anzahl; ++k) {
        if (plain.labels[static_cast<std::size_t>(k)] == withBass.labels[0]) {
            basston = static_cast<uint8_t>(k);
            break;
        }
    }
    if (ohne_grundton == 1 && basston == 0) {
        basston = 1;
    }

    if (harmonie.bass_isakkord == 0 || harmonie.ist_jazz != 0) {
        return;
    }
    // Position figures, read from the top figure down together with the chord tones from the top
    // down, give their tones to the voices from the soprano down.
    int voice = 0;
    int tone = anzahl - 1;
    for (auto figure = harmonie.bezifferung.rbegin(); figure != harmonie.bezifferung.rend() && tone >= 0;
         ++figure, --tone) {
        if (LeadingNumber(*figure) >= kPositionFigure) {
            lage_stimme[static_cast<std::size_t>(tone)] = static_cast<int8_t>(voice);
            ++voice;
        }
    }
}

int Akkordtoene::FindTone(int degree) const {
    for (int k = 0; k < anzahl && k < kMaxTones; ++k) {
        if (toene[static_cast<std::size_t>(k)].degree == degree) {
            return k;
        }
    }
    return -1;
}

int Akkordtoene::FindPitchClass(const Note& note, const Tonleiter& key) const {
    if (note.IsRest()) {
        return -1;
    }
    const int pitchClass = note.GetPitchClass(key);
    for (int k = 0; k < anzahl && k < kMaxTones; ++k) {
        if (toene[static_cast<std::size_t>(k)].GetPitchClass(key) == pitchClass) {
            return k;
        }
    }
    return -1;
}

void Akkordtoene::Dump(std::ostream& out, float kosten) const {
    for (int k = 0; k < anzahl && k < kMaxTones; ++k) {
        const Note& tone = toene[static_cast<std::size_t>(k)];
        out << '(' << int{tone.degree} << ' ' << int{tone.octave} << ' ' << int{tone.alteration} << ")  ";
    }
    char cost[64];
    std::snprintf(cost, sizeof cost, " Kosten: %f\n", static_cast<double>(kosten));
    out << cost;
}
