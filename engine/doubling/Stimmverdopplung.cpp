// Voice doubling: a second voice that follows the melody at a diatonic interval.
#include "engine/doubling/Stimmverdopplung.h"

#include "engine/context/Satzkontext.h"
#include "engine/harmonie/Akkordtoene.h"
#include "engine/harmonie/Harmonie.h"
#include "engine/harmonie/NoteRelations.h"
#include "model/ranges/Ambitus.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

/// Octave moves into a range stop after this many: a note cannot lie further from any sane range,
/// and a damaged range (lowest above highest) must not loop. Range middles further apart than this
/// many octaves count as this many.
constexpr int kMaxOctaveMoves = 12;

/// Computed in double: a damaged range read from a file may hold pitches near the ends of int.
double RangeMiddle(const Ambitus& range, int voice) {
    const auto v = static_cast<std::size_t>(voice);
    return (static_cast<double>(range.min_pitch[v]) + static_cast<double>(range.max_pitch[v])) / 2.0;
}

Note Moved(const Note& note, int steps) {
    Note moved = note;
    moved.TransposeStepsNatural(steps);
    return moved;
}

} // namespace

int Stimmverdopplung::DoublingDistance(int steps, const Ambitus& range, int melodyVoice, int doubledVoice) {
    const double melodyMiddle = RangeMiddle(range, melodyVoice);
    const double doubledMiddle = RangeMiddle(range, doubledVoice);
    // Whole octaves of the truncated distance, as integer division of the truncated value does it.
    const double octaves = std::floor(std::fabs(std::trunc(doubledMiddle - melodyMiddle)) / 12.0);
    const int s = steps + 7 * static_cast<int>(std::min(octaves, static_cast<double>(kMaxOctaveMoves)));
    return doubledMiddle < melodyMiddle ? -s : s;
}

Stimmverdopplung::Stimmverdopplung(Satzkontext* context, const Ambitus* range, signed char doubledVoice,
                                   int steps, int start, int end)
    : context_(context), range_(range), doubledVoice_(doubledVoice) {
    const int melodyVoice = Satzkontext::GetMelodyVoice();
    if (context_ == nullptr || range_ == nullptr || melodyVoice < 0 ||
        melodyVoice >= Satzkontext::kVoiceCount || doubledVoice_ < 0 ||
        doubledVoice_ >= Satzkontext::kVoiceCount || doubledVoice_ == melodyVoice) {
        return;
    }
    const int s = DoublingDistance(steps, *range_, melodyVoice, doubledVoice_);
    const Notenliste& melodyGrid = context_->stimmen[static_cast<std::size_t>(melodyVoice)];
    Notenliste& doubledGrid = context_->stimmen[static_cast<std::size_t>(doubledVoice_)];
    const Harmoniefolge& harmonies = context_->harmonien;
    const Harmonie* harmony = nullptr;
    int j = 0;
    const int first = std::max(start, context_->start);
    for (int t = first; t < end; ++t) {
        const int g = t - context_->start;
        if (g >= melodyGrid.GetSize() || g >= doubledGrid.GetSize()) {
            break;
        }
        // Harmonies that begin before the walk are in force at its first unit without being new.
        bool newHarmony = false;
        while (j < harmonies.GetSize() && harmonies[j].zeit <= t) {
            harmony = &harmonies[j];
            newHarmony = newHarmony || harmonies[j].zeit == t;
            ++j;
        }
        const Note& melody = melodyGrid[g];
        if (melody.IsRest()) {
            doubledGrid[g] = melody;
            continue;
        }
        // At the walk's first unit the unit before belongs to no doubling: a held note starts anew.
        const Note* previous = melody.held != 0 && t > first ? &doubledGrid[g - 1] : nullptr;
        doubledGrid[g] = DoubleUnit(melody, previous, newHarmony ? harmony : nullptr, harmony, s);
    }
}

Note Stimmverdopplung::DoubleUnit(const Note& melody, const Note* previous, const Harmonie* newHarmony,
                                  const Harmonie* harmony, int s) const {
    Note doubled;
    if (newHarmony == nullptr && previous != nullptr) {
        doubled = *previous;
        doubled.held = 1;
    } else if (newHarmony == nullptr) {
        doubled = Moved(melody, s);
        if (harmony != nullptr) {
            FitChordTone(doubled, *harmony);
        }
        doubled.held = 0;
    } else {
        doubled = FitAtHarmonyChange(melody, s, *newHarmony);
    }
    // Octave doublings (one octave, or more when the ranges lie further apart) keep the melody's
    // accidental wherever the doubled note stayed on the melody's degree.
    if (s != 0 && s % 7 == 0 && doubled.degree == melody.degree) {
        doubled.alteration = melody.alteration;
    }
    PlaceInRange(doubled);
    if (newHarmony != nullptr) {
        // Tied over only when the note placed in range is the one already sounding.
        doubled.held = previous != nullptr && doubled == *previous ? 1 : 0;
    }
    return doubled;
}

bool Stimmverdopplung::FitChordTone(Note& note, const Harmonie& harmony) const {
    Akkordtoene tones;
    tones.SetHarmonie(harmony, context_->tonleiter);
    const int tone = tones.FindTone(note.degree);
    if (tone < 0) {
        return false;
    }
    note.alteration = tones.toene[static_cast<std::size_t>(tone)].alteration;
    return true;
}

Note Stimmverdopplung::FitAtHarmonyChange(const Note& melody, int s, const Harmonie& harmony) const {
    Note doubled = Moved(melody, s);
    if (!FitChordTone(doubled, harmony)) {
        // A neighbouring step that is a chord tone, first in the direction away from the melody's
        // own degree class.
        const int e = ((s + 42) % 7 + 7) % 7 <= 3 ? 1 : -1;
        for (const int shift : {s + e, s - e}) {
            Note candidate = Moved(melody, shift);
            if (FitChordTone(candidate, harmony)) {
                doubled = candidate;
                break;
            }
        }
    }
    return doubled;
}

void Stimmverdopplung::PlaceInRange(Note& note) const {
    if (note.IsRest()) {
        return;
    }
    const Tonleiter& key = context_->tonleiter;
    for (int k = 0; k < kMaxOctaveMoves && CompareWithAmbitus(note, *range_, key, doubledVoice_) < 0; ++k) {
        ++note.octave;
    }
    for (int k = 0; k < kMaxOctaveMoves && CompareWithAmbitus(note, *range_, key, doubledVoice_) > 0; ++k) {
        --note.octave;
    }
}
