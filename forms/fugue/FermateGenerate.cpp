// Composing a held chord: the tonic chord of the part's mode moved to its root, voiced by the engine's
// search after the notes before it, held, and followed by rests that bring the next part onto the
// subject's place in the bar.
#include "engine/formhelpers/FormSpelling.h"
#include "engine/harmonie/Akkordtoene.h"
#include "engine/search/Akkordfolge.h"
#include "engine/search/AkkordlisteSearch.h"
#include "forms/fugue/Fugensatz.h"
#include "forms/fugue/Zwischenspiel.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>

namespace {

using Chord = std::array<Note, Fugensatz::kVoiceCount>;

std::size_t Index(int v) {
    return static_cast<std::size_t>(v);
}

/// The notes of the result voices at unit u (a rest where a voice has none).
Chord NotesAt(const Fugensatz& satz, int u) {
    Chord chord{};
    for (int v = 0; v < Fugensatz::kVoiceCount; ++v) {
        const Notenliste& voice = satz.result[Index(v)];
        if (u >= 0 && u < voice.GetSize()) {
            chord[Index(v)] = voice[u];
        }
    }
    return chord;
}

/// The chord tones of the first schema entry, in root position and without added tone, in the
/// fermata's key, moved up by `root` semitones and spelled in the piece's mode (the key the result
/// voices are written in).
Akkordtoene FermataTones(const Fugensatz& satz, int minor, int root) {
    Tonleiter key = satz.key;
    key.minor = minor;
    key.ComputeSignature();
    Harmonie harmonie;
    harmonie.schemaeintrag = 0;
    harmonie.umkehrung = Harmonie::kRootPosition;
    harmonie.zusatzton = Harmonie::kNoAddedTone;
    harmonie.SetFromAkkordschema(satz.akkordschema, key);
    harmonie.tonartindex = key.GetIndex();
    Akkordtoene tones;
    tones.SetHarmonie(harmonie, key);
    for (int i = 0; i < tones.anzahl; ++i) {
        Note& tone = tones.toene[Index(i)];
        if (!tone.IsRest()) {
            tone.SetFromSemitone(tone.GetSemitone(key) - key.tonic + root, satz.key.minor, tone.held);
        }
    }
    return tones;
}

/// The cheapest voicing of the tones after the chord before `pos`. Without feature records, or when
/// no voicing is left, the voices keep the notes before `pos`.
Chord ChooseChord(const Fugensatz& satz, const Akkordtoene& tones, int pos) {
    const Chord before = NotesAt(satz, pos - 1);
    if (satz.parameter.IsEmpty()) {
        return before;
    }
    // Records 1 and 0 rate the step; a single record serves as both (the list clamps its index).
    const Parameter& current = satz.parameter.GetAt(1);
    const Parameter& previous = satz.parameter.GetAt(0);
    Akkordfolge lattice;
    auto held = std::make_unique<Akkordliste>();
    Akkord chord;
    std::copy(before.begin(), before.end(), chord.toene.begin());
    held->AddCopy(chord);
    lattice.Add(std::move(held));
    VoiceFlags voices{};
    for (int v = 0; v < Fugensatz::kVoiceCount; ++v) {
        voices[Index(v)] = satz.active[Index(v)] != 0;
    }
    auto candidates = std::make_unique<Akkordliste>();
    Enumerate(*candidates, tones, satz.key, satz.ranges, current, -1, voices, LowestSetVoice(voices));
    lattice.Add(std::move(candidates));
    Akkordfolge::Step step;
    step.key = &satz.key;
    step.tones = &tones;
    step.current = &current;
    step.previous = &previous;
    step.table = &satz.akkordschema;
    step.narrow = satz.komp.narrow;
    step.voiceCount = satz.komp.nr_of_voices;
    step.melodyVoice = -1;
    lattice.EvaluateStep(1, true, step);
    const Akkordliste* rated = lattice.GetAt(1);
    if (rated == nullptr || rated->IsEmpty()) {
        return before;
    }
    Chord chosen{};
    std::copy_n(rated->ElementAt(0).toene.begin(), Fugensatz::kVoiceCount, chosen.begin());
    return chosen;
}

/// Writes `note` into result voice v over [from, from + count): the first unit starts anew, the
/// others continue it.
void Hold(Fugensatz& satz, int v, Note note, int from, int count) {
    PadWithRests(satz, v, from);
    Notenliste& voice = satz.result[Index(v)];
    const int end = std::min(from + count, kMaxFormUnits);
    for (int u = from; u < end; ++u) {
        note.held = u > from ? 1 : 0;
        voice.SetOrAdd(u, note);
    }
}

} // namespace

void ZwischenspielFermate::Generate(Fugensatz& satz) {
    // The chord starts at the point of the bar (or half bar) where the subject ended.
    const int bar = satz.taktart.GetBarLength48();
    const int span = satz.taktart.numerator % 2 == 0 ? bar / 2 : bar;
    const int offset = span > 0 ? PositiveMod(satz.subjectEnd, span) : 0;
    const int before = satz.ResultLength(0);
    const int pos = std::max(before - offset, 0);
    if (satz.phrasen != nullptr) {
        satz.phrasen->Add(static_cast<uint32_t>(pos + 1));
    }
    const Akkordtoene tones = FermataTones(satz, ResolveMode(satz.key), Grundton);
    const Chord chord = ChooseChord(satz, tones, pos);
    start = before;
    const int units = std::max(3 * satz.ConvertLength(Dauer), 0);
    for (int v = 0; v < Fugensatz::kVoiceCount; ++v) {
        Hold(satz, v, chord[Index(v)], pos, units);
    }
    // What follows begins at the same point of the bar as the subject did.
    const int restFrom = std::max(pos + units, before);
    Note rest;
    for (int v = 0; v < Fugensatz::kVoiceCount; ++v) {
        Hold(satz, v, rest, restFrom, satz.subjectStart);
    }
    length = satz.ResultLength(0) - start;
}
