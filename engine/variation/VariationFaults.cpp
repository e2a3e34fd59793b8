// The voice-leading faults by which the variation generator compares the motifs of its class groups.
#include "engine/context/Satzkontext.h"
#include "engine/harmonie/NoteRelations.h"
#include "engine/variation/Variationsgenerator.h"
#include "engine/variation/Variationsmodell.h"

#include <cstdlib>
#include <vector>

namespace {

// Rates a motif by the voice-leading faults it would cause at its place in a voice. CountFaults
// writes the motif into the voice's grid, lets CountSlotFaults judge each slot against its
// neighbours and the other voices, and puts the old notes back. A slot adds at most one fault of
// each kind, and times are offsets from the context's start.
bool Sounds(const Note& note) {
    return !note.IsRest() && note.held == 0;
}

// A rest, or a time without a harmony, gives false; a note sounding where no harmony stands is
// therefore treated as a non-chord tone.
bool IsChordTone(const Satzkontext& context, const Note& note, int t) {
    const Harmonie* harmonie = context.harmonien.FindHarmonieAt(context.start + t);
    return !note.IsRest() && harmonie != nullptr && FindInHarmonie(note, *harmonie, context.tonleiter) != -1;
}

} // namespace

int Variationsgenerator::CountFaults(int rel, int v) {
    Notenliste& grid = context_->stimmen[static_cast<std::size_t>(v)];
    std::vector<Note> saved;
    // Saves one beat, cut off at the grid's end; restoring works only as long as WriteMotif
    // changes nothing beyond these notes.
    for (int u = rel; u < rel + beatLength_ && u < grid.GetCount(); ++u) {
        saved.push_back(grid[u]);
    }
    WriteMotif(MotifAt(rel / beatLength_), rel, v);
    int faults = 0;
    for (int c = 0; c < model_->motifLength; ++c) {
        // The first slots look back before the beat and the last looks past it, so the count
        // depends on what the grid holds around the motif.
        faults += CountSlotFaults(rel + c * slotLength_, v);
    }
    for (std::size_t k = 0; k < saved.size(); ++k) {
        grid.SetAt(rel + static_cast<int>(k), saved[k]);
    }
    return faults;
}

int Variationsgenerator::CountSlotFaults(int t, int v) const {
    const Satzkontext& context = *context_;
    const Tonleiter& key = context.tonleiter;
    const int s = slotLength_;
    const Note note = GridAt(v, t);
    const Note before = GridAt(v, t - s);
    const Note after = GridAt(v, t + s);
    int faults = 0;

    // An unprepared non-chord tone: neither approached nor left by step from a chord tone.
    if (Sounds(note) && !IsChordTone(context, note, t)) {
        bool fault = true;
        // At time 0 there is no earlier slot and neither step test runs, so a non-chord tone there
        // counts as a fault.
        if (t > 0) {
            fault = !(IsChordTone(context, before, t - s) && std::abs(before.StepsTo(note)) == 1);
            if (fault && IsChordTone(context, after, t + s) && std::abs(note.StepsTo(after)) == 1) {
                fault = false;
            }
        }
        faults += fault ? 1 : 0;
    }
    // A repeated pitch (two rests count as one too).
    if (t > 0 && note.held == 0 && note.GetSemitone(key) == before.GetSemitone(key)) {
        ++faults;
    }
    // Two large leaps in a row; a rest has no pitch to leap from.
    const Note twoBefore = GridAt(v, t - 2 * s);
    // t > s makes sure the slot two back exists: with t = 2 * s it is slot 0. Five steps are a
    // sixth, and the direction of the leaps does not matter.
    if (t > s && !note.IsRest() && !before.IsRest() && !twoBefore.IsRest() &&
        std::abs(twoBefore.StepsTo(before)) >= 5 && std::abs(before.StepsTo(note)) >= 5) {
        ++faults;
    }
    // The checks against other voices need a note that starts in both slots.
    if (t <= 0 || !Sounds(note) || !Sounds(before)) {
        return faults;
    }
    bool dissonances = false;
    bool parallels = false;
    for (int w = 0; w < Satzkontext::kVoiceCount; ++w) {
        const Note other = GridAt(w, t);
        const Note otherBefore = GridAt(w, t - s);
        if (w == v || !Sounds(other) || !Sounds(otherBefore)) {
            continue;
        }
        // A clash counts only if the same pair of voices is dissonant in both slots. The flags
        // keep it to one fault, however many voices clash.
        dissonances =
            dissonances || (note.IsDissonantWith(other, key) && before.IsDissonantWith(otherBefore, key));
        parallels =
            parallels || note.ParallelKind(before, other, otherBefore, key, true) != Note::kNoParallel;
    }
    return faults + (dissonances ? 1 : 0) + (parallels ? 1 : 0);
}
