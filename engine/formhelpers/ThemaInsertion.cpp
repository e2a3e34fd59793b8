// Placing a subject (or rests) into one voice of a set of voice lists.
#include "engine/formhelpers/ThemaInsertion.h"

#include "engine/formhelpers/FormSpelling.h"
#include "engine/harmonie/NoteRelations.h"
#include "model/lists/Notenliste.h"
#include "model/ranges/Ambitus.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <limits>

namespace {

/// Octave moves stop after this many: no pitch lies further from a range, and a damaged range or a
/// neighbour voice out of reach must not loop.
constexpr int kMaxOctaveMoves = 12;
/// Units written by one call at most (a damaged request must not grow a list without end).
constexpr int kMaxUnits = 1 << 20;

/// The note of a neighbour voice at unit q, or null when that voice, its list or the unit is missing
/// or the unit does not sound.
const Note* NeighbourAt(const InsertThemaArgs& args, int voice, int q) {
    if (voice < 0 || voice >= 4) {
        return nullptr;
    }
    const Notenliste* list = args.targets[static_cast<std::size_t>(voice)];
    if (list == nullptr || q >= list->GetSize() || (*list)[q].IsRest()) {
        return nullptr;
    }
    return &(*list)[q];
}

Note Written(const Note& source, const InsertThemaArgs& args) {
    Note note = source;
    if (note.IsRest()) {
        return note;
    }
    // The third, sixth and seventh degrees lie a semitone apart in the two modes: the alteration is
    // carried over into the result's mode so that the note keeps its pitch.
    if (IsModalDegree(note.degree)) {
        note.alteration = static_cast<int8_t>(note.alteration + args.key.minor - args.sourceMinor);
    }
    note.TransposeStepsNatural(args.stepShift);
    // A move clears the alteration: the note now stands on its new degree as the source's mode has
    // it. An unmoved note was carried over above already and is not shifted a second time.
    if (args.stepShift != 0 && IsModalDegree(note.degree) && note.alteration == 0) {
        note.alteration = static_cast<int8_t>(args.key.minor - args.sourceMinor);
    }
    note.SetFromSemitone(note.GetSemitone(args.key) + args.semitoneShift - args.key.tonic, args.key.minor,
                         note.held);
    return note;
}

/// Moves a written note by the passage's octaves, then into order with its neighbours and its range.
void Place(Note& note, int octaves, int q, const InsertThemaArgs& args) {
    const Tonleiter& key = args.key;
    note.octave = static_cast<int8_t>(note.octave + octaves);
    if (args.keepOrder) {
        const Note* above = NeighbourAt(args, args.targetVoice - 1, q);
        for (int k = 0;
             k < kMaxOctaveMoves && above != nullptr && note.GetSemitone(key) >= above->GetSemitone(key);
             ++k) {
            --note.octave;
        }
        const Note* below = NeighbourAt(args, args.targetVoice + 1, q);
        for (int k = 0;
             k < kMaxOctaveMoves && below != nullptr && note.GetSemitone(key) <= below->GetSemitone(key);
             ++k) {
            ++note.octave;
        }
    }
    for (int k = 0; k < kMaxOctaveMoves && CompareWithAmbitus(note, *args.range, key, args.targetVoice) < 0;
         ++k) {
        ++note.octave;
    }
    for (int k = 0; k < kMaxOctaveMoves && CompareWithAmbitus(note, *args.range, key, args.targetVoice) > 0;
         ++k) {
        --note.octave;
    }
}

/// The octaves that bring the mean within six semitones of the middle. In long long: a damaged range
/// read from a file may hold pitches near the ends of int.
int OctavesTowards(long long mean, long long middle) {
    const int direction = middle > mean ? 1 : -1;
    long long k = 0;
    for (int n = 0; n < 64 && std::llabs(12 * k + mean - middle) > 6; ++n) {
        k += direction;
    }
    return static_cast<int>(k);
}

} // namespace

bool InsertThemaIntoVoice(const InsertThemaArgs& args) {
    const bool restsOnly = args.sourceVoice == InsertThemaArgs::kRestSource;
    if (args.targetVoice < 0 || args.targetVoice >= 4 || args.sourceVoice < 0 || args.sourceVoice > 4 ||
        args.targets[static_cast<std::size_t>(args.targetVoice)] == nullptr ||
        (!restsOnly &&
         (args.sources[static_cast<std::size_t>(args.sourceVoice)] == nullptr || args.range == nullptr))) {
        return false;
    }
    Notenliste& target = *args.targets[static_cast<std::size_t>(args.targetVoice)];
    const Notenliste* source = restsOnly ? nullptr : args.sources[static_cast<std::size_t>(args.sourceVoice)];
    const int first = std::max(args.first, 0);
    const int last = std::min(restsOnly ? args.last : std::min(args.last, source->GetSize()),
                              first + std::min(kMaxUnits, std::numeric_limits<int>::max() - first));
    const int position = std::clamp(args.position, 0, target.GetSize());
    int q = position;
    long long sum = 0;
    int sounding = 0;
    for (int j = first; j < last; ++j, ++q) {
        if (restsOnly) {
            Note rest;
            rest.held = q > 0 && target[q - 1].IsRest() ? 1 : 0;
            target.SetOrAdd(q, rest);
            continue;
        }
        const Note note = Written((*source)[j], args);
        if (!note.IsRest()) {
            sum += note.GetSemitone(args.key);
            ++sounding;
        }
        target.SetOrAdd(q, note);
    }
    // Rests only (or a silent passage): there is no mean pitch to place.
    if (restsOnly || sounding == 0) {
        return true;
    }
    const auto voice = static_cast<std::size_t>(args.targetVoice);
    const long long middle =
        (static_cast<long long>(args.range->min_pitch[voice]) + args.range->max_pitch[voice]) / 2;
    const int octaves = OctavesTowards(sum / sounding, middle);
    for (int u = q - 1; u >= position; --u) {
        Note note = target[u];
        if (!note.IsRest()) {
            Place(note, octaves, u, args);
            target[u] = note;
        }
    }
    return true;
}
