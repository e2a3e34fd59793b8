// Composing the canon and the sequence episode: a fragment of the part's subject variant repeated,
// transposed or moved along the scale, with the voices exchanged and an optional pedal point.
#include "engine/formhelpers/FormSpelling.h"
#include "forms/fugue/Fugensatz.h"
#include "forms/fugue/Zwischenspiel.h"

#include <algorithm>
#include <cstdlib>

namespace {

/// The stretch [from, to) of the working material an episode repeats.
struct Fragment {
    int from = 0;
    int to = 0;

    int Length() const { return std::max(to - from, 0); }
};

/// A positive Dauer takes the beginning of the part's variant, a negative one its end, 0 nothing.
Fragment FragmentOf(const Zwischenspiel& part, const Fugensatz& satz) {
    const Themaabschnitt& section = part.themaabschnitt;
    const int d = satz.ConvertLength(part.Dauer) * (part.Notenwertaenderung + 1);
    Fragment fragment;
    if (d <= 0) {
        fragment.from = std::max(section.start + section.length + 3 * d, section.start);
        fragment.to = section.start + section.length;
    } else {
        fragment.from = section.start;
        fragment.to = section.start + std::min(3 * d, section.length);
    }
    return fragment;
}

/// A sequence step's scale shift for the voice writer. Beyond four octaves the shift is taken modulo
/// the octave: the writer moves the passage into the voice's range anyway, and the notes' octave
/// numbers stay small.
int WritableSteps(int steps) {
    return std::abs(steps) < 28 ? steps : PositiveMod(steps, 7);
}

/// One entry or step of an episode from `pos`: each voice its source's fragment (or rests), the pedal
/// voice its held note instead when the episode has a pedal point.
void WriteStep(Fugensatz& satz, const Zwischenspiel& part, const VoiceMapping& mapping,
               const Fragment& fragment, int rotation, int semitones, int steps, int sourceMinor) {
    const int pos = satz.ResultLength(0);
    for (int v = 0; v < Fugensatz::kVoiceCount; ++v) {
        if (v == mapping.pedalVoice && part.Orgelpunkt != -1) {
            WritePedalPoint(satz, v, part.Orgelpunkt, pos, fragment.Length());
        } else {
            WriteMaterial(satz, v, mapping.SourceOf(v, rotation, satz.activeCount), fragment.from,
                          fragment.to, pos, semitones, steps, sourceMinor, false);
        }
    }
}

} // namespace

void ZwischenspielKanon::Generate(Fugensatz& satz) {
    const VoiceMapping mapping = MapVoices(satz, StimmeAktiv, Startstimme, false);
    start = satz.ResultLength(0);
    const Fragment fragment = FragmentOf(*this, satz);
    int t = Startintervall - Einsatzintervall;
    int rotation = 0;
    for (int entry = 0; entry < AnzahlEinsaetze && satz.ResultLength(0) < kMaxFormUnits; ++entry) {
        // The remainder keeps the dividend's sign: transpositions downwards stay downwards.
        t = (t + Einsatzintervall) % 12;
        WriteStep(satz, *this, mapping, fragment, rotation, t, 0, satz.key.minor);
        ++rotation;
        // The lowest voice never takes over the subject's own line.
        if (mapping.pedalVoice != VoiceMapping::kNone &&
            mapping.SourceOf(mapping.pedalVoice, rotation, satz.activeCount) == satz.melodyVoice) {
            ++rotation;
        }
    }
    length = satz.ResultLength(0) - start;
}

void ZwischenspielSequenz::Generate(Fugensatz& satz) {
    const VoiceMapping mapping = MapVoices(satz, StimmeAktiv, Startstimme, false);
    start = satz.ResultLength(0);
    const Fragment fragment = FragmentOf(*this, satz);
    const int mode = ResolveMode(satz.key);
    int steps = Startstufe - 1 - Richtung;
    for (int step = 0; step < AnzahlEinsaetze && satz.ResultLength(0) < kMaxFormUnits; ++step) {
        steps += Richtung;
        WriteStep(satz, *this, mapping, fragment, 0, Intervall, WritableSteps(steps), mode);
    }
    length = satz.ResultLength(0) - start;
}
