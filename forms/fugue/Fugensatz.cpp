// The operations the parts of a fugue share: voice mapping, template lengths in the piece's metre,
// and writing material, rests and pedal points into the result voices.
#include "forms/fugue/Fugensatz.h"

#include "engine/formhelpers/FormSpelling.h"
#include "engine/formhelpers/ThemaInsertion.h"
#include "engine/harmonie/NoteRelations.h"
#include "engine/search/AkkordlisteSearch.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace {

/// Octave moves of a pedal note stop after this many: no pitch lies further below a range.
constexpr int kMaxOctaveMoves = 12;

std::size_t Index(int v) {
    return static_cast<std::size_t>(v);
}

} // namespace

// Scales only the size and puts the sign back afterwards, since a negative Dauer or Engfuehrung is
// read differently from a positive one. Zero leaves early and stays exactly 0, which
// Thema::Generate tests for as "full length" and "no stretto".
int Fugensatz::ConvertLength(int length16) const {
    if (length16 == 0) {
        return 0;
    }
    // The cap is applied before scaling to bound what goes in, and again on the result because a
    // change of metre can enlarge it.
    const int magnitude = std::min(std::abs(BoundMagnitude(length16)), Formteil::kMaxLength16);
    const int scaled =
        std::min(taktart.ScaleLength(magnitude, templateMetre, komp.distance), Formteil::kMaxLength16);
    return length16 < 0 ? -scaled : scaled;
}

int VoiceMapping::SourceOf(int v, int rotation, int activeCount) const {
    if (v < 0 || v >= Fugensatz::kVoiceCount || place[Index(v)] == kNone || activeCount <= 0) {
        return kRestSource;
    }
    // The wrap uses the fugue's active count, not the number of places given out. With 3 active
    // voices, place 1 and rotation 2 give (1 + 2) % 3 = 0, the first source; a place beyond the
    // sources rests.
    const int k = (place[Index(v)] + rotation) % activeCount;
    return k < static_cast<int>(sources.size()) ? sources[Index(k)] : kRestSource;
}

// Only t is clamped here. The result indexes voice arrays directly, so it relies on
// voice_assignment already holding values 0-3.
int AssignedVoice(const Fugensatz& satz, int t) {
    return satz.fugen.voice_assignment[Index(std::clamp(t, 0, Fugensatz::kVoiceCount - 1))];
}

VoiceMapping MapVoices(const Fugensatz& satz, const StimmenAktiv& aktiv, int reference, bool subjectEntry) {
    VoiceMapping mapping;
    std::array<bool, Fugensatz::kVoiceCount> partVoice{};
    // Several template voices may be assigned to one score voice; collecting flags first gives
    // that voice a single place.
    for (int t = 0; t < std::min(satz.voiceCount, Fugensatz::kVoiceCount); ++t) {
        if (aktiv[Index(t)]) {
            partVoice[Index(AssignedVoice(satz, t))] = true;
        }
    }
    const int r = AssignedVoice(satz, reference);
    int next = 0;
    // Places are numbered without gaps from the reference voice upwards. With r = 2 and voice 3
    // not taking part, voices 2, 0 and 1 get places 0, 1 and 2. A subject entry's voice therefore
    // has place 0 and, unrotated, draws on the first source.
    for (int i = 0; i < Fugensatz::kVoiceCount; ++i) {
        const int v = (r + i) % Fugensatz::kVoiceCount;
        if ((satz.active[Index(v)] != 0 && partVoice[Index(v)]) || (subjectEntry && i == 0)) {
            mapping.place[Index(v)] = next++;
        }
    }
    // Higher indices are lower voices, so the scan starts at 3 and stops at the first voice with a
    // place.
    for (int v = Fugensatz::kVoiceCount - 1; v >= 0; --v) {
        if (mapping.place[Index(v)] != VoiceMapping::kNone && !(subjectEntry && v == r)) {
            mapping.pedalVoice = v;
            break;
        }
    }
    const VoiceFlags carried = SelectVoicesToSet(satz.activeCount, satz.melodyVoice, satz.komp.narrow);
    // Sources run downwards in index from the melody voice, wrapping below 0: melody voice 1 gives
    // 1, 0, 3, 2 when all four carry music.
    for (int i = 0; i < Fugensatz::kVoiceCount; ++i) {
        const int v = PositiveMod(satz.melodyVoice - i, Fugensatz::kVoiceCount);
        if (carried[Index(v)]) {
            mapping.sources.push_back(v);
        }
    }
    return mapping;
}

// Does nothing when the voice already reaches `at`. A voice of 96 units padded to 144 gains 48
// units that form one rest, as only the first is untied.
void PadWithRests(Fugensatz& satz, int v, int at) {
    Notenliste& voice = satz.result[Index(v)];
    const int end = std::min(at, kMaxFormUnits);
    for (int u = voice.GetSize(), first = u; u < end; ++u) {
        Note rest;
        rest.held = u > first ? 1 : 0;
        voice.Add(rest);
    }
}

// Invalid bounds return before the padding, so the voice stays untouched. Otherwise the passage is
// cut where the result would pass kMaxFormUnits: at unit 262100 only 44 units still fit.
void WriteMaterial(Fugensatz& satz, int v, int source, int first, int last, int at, int semitones, int steps,
                   int sourceMinor, bool keepOrder) {
    if (v < 0 || v >= Fugensatz::kVoiceCount || first >= last || at < 0 || at >= kMaxFormUnits) {
        return;
    }
    PadWithRests(satz, v, at);
    InsertThemaArgs args;
    args.sourceVoice = source;
    args.targetVoice = v;
    args.key = satz.key;
    args.first = first;
    // A damaged request must not grow the fugue without end.
    args.last = first + std::min(last - first, kMaxFormUnits - at);
    args.semitoneShift = semitones;
    args.stepShift = steps;
    args.sourceMinor = sourceMinor;
    for (int s = 0; s < Fugensatz::kVoiceCount; ++s) {
        args.sources[Index(s)] = &satz.input[Index(s)];
        args.targets[Index(s)] = &satz.result[Index(s)];
    }
    args.range = &satz.ranges;
    args.position = at;
    args.keepOrder = keepOrder;
    InsertThemaIntoVoice(args);
}

void WritePedalPoint(Fugensatz& satz, int v, int semitone, int from, int count) {
    if (v < 0 || v >= Fugensatz::kVoiceCount || count <= 0 || from < 0 || from >= kMaxFormUnits) {
        return;
    }
    PadWithRests(satz, v, from);
    Notenliste& voice = satz.result[Index(v)];
    Note pedal;
    pedal.SetFromSemitone(semitone, satz.key.minor, 0);
    // Only upward moves are made; a pitch already above the range is left there.
    for (int k = 0; k < kMaxOctaveMoves && CompareWithAmbitus(pedal, satz.ranges, satz.key, v) < 0; ++k) {
        ++pedal.octave;
    }
    const int end = from + std::min(count, kMaxFormUnits - from);
    for (int u = from; u < end; ++u) {
        // Tying the first unit to an equal note before it lets pedal points in adjoining parts
        // sound as one long note. The test u > 0 keeps the look back inside the list.
        pedal.held = u > from || (u > 0 && voice[u - 1] == pedal) ? 1 : 0;
        voice.SetOrAdd(u, pedal);
    }
}
