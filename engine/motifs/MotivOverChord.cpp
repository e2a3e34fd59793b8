// The motif over a chord: whether it is a valid figuration of the chord, and fitting it to a harmony.
#include "engine/harmonie/Akkordtoene.h"
#include "engine/harmonie/Harmonie.h"
#include "engine/harmonie/NoteRelations.h"
#include "engine/motifs/Motiv.h"
#include "model/values/Tonleiter.h"

#include <array>
#include <cstddef>
#include <cstdlib>
#include <utility>

namespace {

// Every note that is neither held nor a chord tone must lie one diatonic step from a chord tone in
// the slot before it or, failing that, in the slot after it.
template <typename IsChordTone>
bool IsValidFigure(const Motiv& motif, IsChordTone isChordTone) {
    const int n = motif.GetLength();
    for (int i = 0; i < n; ++i) {
        const Note& note = motif.GetNote(i);
        if (note.IsRest() || note.held != 0 || isChordTone(note)) {
            continue;
        }
        const auto isStepFromChordTone = [&](int j) {
            const Note& neighbour = motif.GetNote(j);
            return isChordTone(neighbour) && std::abs(neighbour.StepsTo(note)) == 1;
        };
        const bool approached = i > 0 && isStepFromChordTone(i - 1);
        if (!approached && !(i + 1 < n && isStepFromChordTone(i + 1))) {
            return false;
        }
    }
    return true;
}

int Mod7(int v) {
    return ((v % 7) + 7) % 7;
}

// Moves the note to the nearest chord-tone step: shifts 0, +s, -s, +2s, -2s, +3s, -3s in this order.
// The note takes the alteration of the first chord tone on the step it reaches; a moved note is no
// longer held. No matching step leaves the note as it was.
void MoveToChordTone(Note& note, int direction, const Akkordtoene& tones) {
    static constexpr std::array<int, 7> kShifts{0, 1, -1, 2, -2, 3, -3};
    for (const int factor : kShifts) {
        const int shift = factor * direction;
        const int tone = tones.FindTone(Mod7(note.degree - 1 + shift) + 1);
        if (tone >= 0) {
            note.TransposeSteps(shift);
            note.alteration = tones.toene[static_cast<std::size_t>(tone)].alteration;
            if (shift != 0) {
                note.held = 0;
            }
            return;
        }
    }
}

} // namespace

bool Motiv::IsValidOverSchemaEntry(const AkkordschemaEintrag& entry, int minor) const {
    return IsValidFigure(*this, [&](const Note& note) { return FindInSchemaEntry(note, entry, minor) >= 0; });
}

bool Motiv::IsValidOverHarmonie(const Harmonie& harmonie, const Tonleiter& key) const {
    Akkordtoene tones;
    tones.SetHarmonie(harmonie, key);
    return IsValidFigure(*this, [&](const Note& note) { return tones.FindPitchClass(note, key) >= 0; });
}

void Motiv::ApplyToHarmonie(const Tonleiter& key, Harmonie harmonie, const Tonleiter& harmonyKey) {
    harmonie.tonartindex = harmonyKey.GetIndex();
    Akkordtoene tones;
    tones.SetHarmonie(harmonie, key);

    const Motiv before = *this;
    Motiv work = *this;
    const int n = GetLength();
    for (int i = 0; i < n; ++i) {
        Note& slot = work.notes_.ElementAt(i);
        if (i > 0 && slot.held != 0) {
            slot = work.GetNote(i - 1);
            slot.held = 1;
        }
        // Steps count only between two notes: a rest has no place on the scale.
        int d = 0;
        if (i > 0 && !before.GetNote(i - 1).IsRest() && !before.GetNote(i).IsRest()) {
            d = before.GetNote(i - 1).StepsTo(before.GetNote(i));
        }
        if (std::abs(d) == 1 && i % 2 == 1 && !work.GetNote(i - 1).IsRest()) {
            // A passing or neighbour note follows the realised note before it.
            const Note& previous = work.GetNote(i - 1);
            slot.degree = previous.degree;
            slot.octave = previous.octave;
            slot.TransposeSteps(d);
            slot.alteration = 0;
            slot.held = 0;
        } else if (!slot.IsRest()) {
            MoveToChordTone(slot, d < 0 ? -1 : 1, tones);
        }
    }
    for (int i = 0; i < n; ++i) {
        Note& slot = work.notes_.ElementAt(i);
        slot.held = before.GetNote(i).held;
        if (i > 0 && slot.held != 0) {
            slot = work.GetNote(i - 1);
            slot.held = 1;
        }
    }
    *this = std::move(work);
}
