// The three passes of the accompaniment renderer: chord degrees, intervals and chord tones.
#include "engine/context/Satzkontext.h"
#include "engine/harmonie/Akkordtoene.h"
#include "engine/harmonie/Harmonie.h"
#include "engine/search/Akkordfolge.h"
#include "engine/search/AkkordlisteSearch.h"
#include "forms/accompaniment/Begleitsatz.h"
#include "model/ranges/Ambitus.h"
#include "model/values/Lengths.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

/// Octave moves tried to bring a chord degree near the middle of its range (a bound for ranges read
/// from a damaged file; real ranges need one or two).
constexpr int kMaxDegreeOctaves = 10;

constexpr unsigned Bit(int kind) {
    return 1u << static_cast<unsigned>(kind);
}

std::size_t Slot(int voice) {
    return static_cast<std::size_t>(voice);
}

/// Whether two harmonies are the same chord for a melodic step: a jazz chord by its root and the root's
/// shift, any other harmony by its function and the function it is a secondary of.
bool SameChord(const Harmonie& earlier, const Harmonie& later) {
    if (earlier.ist_jazz != 0) {
        return earlier.jazz_base == later.jazz_base && earlier.jazz_base_shift == later.jazz_base_shift;
    }
    return earlier.function_type == later.function_type && earlier.inter == later.inter;
}

/// The note of `grid` at index p; a rest outside the grid.
Note NoteAt(const Notenliste& grid, int p, int minor) {
    if (p >= 0 && p < grid.GetSize()) {
        return grid[p];
    }
    Note rest;
    rest.SetFromSemitone(Note::kRestSemitone, minor, 0);
    return rest;
}

} // namespace

void Begleitsatz::RenderChordDegrees(const Patternstimmen& part, int bars, int time) {
    for (const Placed& placed : Walk(part, bars, time, Bit(Patternereignis::kChordDegree))) {
        Akkordtoene tones;
        if (ChordAt(placed.time, tones) == nullptr || tones.anzahl == 0) {
            continue;
        }
        const int number = std::clamp(placed.event->degree, 1, static_cast<int>(tones.anzahl));
        Note note = tones.toene[Slot(number - 1)];
        if (note.IsRest()) {
            continue;
        }
        // Within half an octave of the middle of the range; not fitted into the range itself.
        const int s = note.GetSemitone(context_.tonleiter);
        const double middle =
            (ranges_.min_pitch[Slot(placed.voice)] + ranges_.max_pitch[Slot(placed.voice)]) / 2.0;
        const int direction = GetFloatSign(static_cast<float>(middle - s));
        int octaves = 0;
        while (std::abs(s + 12 * octaves - middle) > 6.0 && std::abs(octaves) < kMaxDegreeOctaves) {
            octaves += direction;
        }
        note.octave = static_cast<int8_t>(note.octave + octaves);
        WriteNote(placed.voice, placed.position, placed.event->duration, note);
    }
}

void Begleitsatz::RenderIntervals(const Patternstimmen& part, int bars, int time) {
    const unsigned kinds = Bit(Patternereignis::kMelodicInterval) | Bit(Patternereignis::kHarmonicInterval);
    for (const Placed& placed : Walk(part, bars, time, kinds)) {
        RenderInterval(placed);
    }
}

void Begleitsatz::RenderInterval(const Placed& placed) {
    const Notenliste& grid = Grid(placed.voice);
    if (placed.position >= grid.GetSize()) {
        return;
    }
    // The start of the last note before the event, written by anything before it.
    int previous = placed.position - 1;
    while (previous >= 0 && (grid[previous].held != 0 || grid[previous].IsRest())) {
        --previous;
    }
    if (previous < 0) {
        return;
    }
    Akkordtoene tones;
    const Harmonie* harmonie = ChordAt(placed.time, tones);
    if (harmonie == nullptr) {
        return;
    }
    const int interval =
        std::clamp(placed.event->interval, -Begleitpattern::kMaxInterval, Begleitpattern::kMaxInterval);
    Note note = grid[previous];
    if (placed.event->kind == Patternereignis::kMelodicInterval) {
        note.TransposeSteps(interval);
        const Harmonie* before = context_.harmonien.FindHarmonieAt(context_.start + previous);
        if (before != nullptr && !SameChord(*before, *harmonie) && tones.FindTone(note.degree) < 0) {
            note.TransposeSteps(1);
            if (tones.FindTone(note.degree) < 0) {
                note.TransposeSteps(-2);
            }
        }
        note.alteration = 0;
        const Note melody =
            melody_ >= 0 ? NoteAt(Grid(melody_), placed.position, context_.tonleiter.minor) : Note{};
        if (!melody.IsRest() && melody.degree == note.degree) {
            note.alteration = melody.alteration;
        } else if (const int tone = tones.FindTone(note.degree); tone >= 0) {
            note.alteration = tones.toene[Slot(tone)].alteration;
        }
    } else {
        // Counting needs a chord tone to land on; without one the event would never end.
        if (tones.anzahl == 0) {
            return;
        }
        const int direction = GetSign(interval);
        int reached = 0;
        // Seven steps always meet a chord tone; the bound only guards a chord of no real degree.
        for (int steps = 0; reached < std::abs(interval); ++steps) {
            if (steps > 7 * (std::abs(interval) + 1)) {
                return;
            }
            note.TransposeSteps(direction);
            if (const int tone = tones.FindTone(note.degree); tone >= 0) {
                note.alteration = tones.toene[Slot(tone)].alteration;
                ++reached;
            }
        }
    }
    WriteNote(placed.voice, placed.position, placed.event->duration, FitIntoRange(note, placed.voice));
}

void Begleitsatz::RenderChordTones(const Patternstimmen& part, int bars, int time) {
    std::vector<Placed> events = Walk(part, bars, time, Bit(Patternereignis::kChordTone));
    // By time, and at one time line by line: a later line sees the notes of the earlier ones as fixed.
    std::stable_sort(events.begin(), events.end(),
                     [](const Placed& a, const Placed& b) { return a.time < b.time; });
    for (const Placed& placed : events) {
        RenderChordTone(placed);
    }
}

void Begleitsatz::RenderChordTone(const Placed& placed) {
    const int p = placed.position;
    Akkordtoene tones;
    if (ChordAt(placed.time, tones) == nullptr || tones.anzahl == 0 || context_.parameter.IsEmpty() ||
        p >= Grid(placed.voice).GetSize()) {
        return;
    }
    const int j = context_.parameter.FindIndexAt(placed.time);
    const Parameter& current = context_.parameter.GetAt(j);
    const Parameter& previous = context_.parameter.GetAt(j - 1);
    const int minor = context_.tonleiter.minor;

    // Step 0: the notes sounding where the previous harmony began.
    Akkordfolge lattice;
    auto before = std::make_unique<Akkordliste>();
    Akkord held;
    for (int v = 0; v < Satzkontext::kVoiceCount; ++v) {
        held.toene[Slot(v)] = NoteAt(Grid(v), previous.Harmonie.zeit - context_.start, minor);
    }
    before->AddCopy(held);
    lattice.Add(std::move(before));

    // Step 1: every voicing in which the melody and the silent voices move and the sounding ones stay.
    // The event's own voice is always free: a note still sounding there (the end of an event the part
    // before laid whole past its bars) is replaced, not repeated.
    VoiceFlags free{};
    for (int v = 0; v < Satzkontext::kVoiceCount; ++v) {
        free[Slot(v)] = v == melody_ || v == placed.voice || Grid(v)[p].IsRest();
    }
    auto candidates = std::make_unique<Akkordliste>();
    Enumerate(*candidates, tones, context_.tonleiter, ranges_, current, melody_, free, Akkord::kBass);
    for (int c = 0; c < candidates->GetSize(); ++c) {
        Akkord& candidate = candidates->ElementAt(c);
        for (int v = 0; v < Satzkontext::kVoiceCount; ++v) {
            if (!free[Slot(v)]) {
                candidate.toene[Slot(v)] = Grid(v)[p];
            }
        }
    }
    lattice.Add(std::move(candidates));

    Akkordfolge::Step step;
    step.key = &context_.tonleiter;
    step.tones = &tones;
    step.current = &current;
    step.previous = &previous;
    step.table = &context_.akkordschema;
    step.narrow = komp_.narrow;
    step.fourths = false;
    step.voiceCount = Satzkontext::kVoiceCount;
    step.figuredBass = 0;
    step.melodyVoice = melody_;
    lattice.EvaluateStep(1, j > 0, step);
    const Akkordliste* rated = lattice.GetAt(1);
    // No voicing in the ranges: the silence stays.
    if (rated == nullptr || rated->IsEmpty()) {
        return;
    }
    const Note chosen = rated->ElementAt(0).toene[Slot(placed.voice)];
    if (!chosen.IsRest()) {
        WriteNote(placed.voice, p, placed.event->duration, FitIntoRange(chosen, placed.voice));
    }
}
