// A working context built by hand for the fugue and canon composers: a key, a metre, note grids given
// quarter by quarter, one tonic harmony per quarter and its feature record.
#pragma once

#include "engine/context/Satzkontext.h"
#include "forms/fugue/Formschema.h"
#include "forms/fugue/Thema.h"
#include "forms/fugue/Zwischenspiel.h"
#include "model/ranges/Ambitus.h"

#include <memory>
#include <vector>

namespace formstest {

constexpr int kQuarter = 12;
constexpr int kRest = -1;

/// A grid of quarters: each value a semitone number above C of octave 0 (middle C = 48), or kRest.
inline Notenliste Quarters(const std::vector<int>& semitones, int units = kQuarter) {
    Notenliste grid;
    for (const int s : semitones) {
        for (int u = 0; u < units; ++u) {
            Note note;
            note.SetFromSemitone(s, 0, u > 0 ? 1 : 0);
            grid.Add(note);
        }
    }
    return grid;
}

/// Fills a context without document: C major, `metre`, a harmonic step of a quarter, the baroque major
/// schema, the four grids, and a tonic harmony with its record on every quarter of the material.
inline void FillContext(Satzkontext& context, const std::array<std::vector<int>, 4>& voices,
                        Taktart metre = Taktart{4, 4}) {
    context.tonleiter = Tonleiter{0, 0, 0};
    context.taktart = metre;
    context.schritt = kQuarter;
    context.akkordschema.SetSchema(Akkordschema::kBaroque).Build(0);
    int length = 0;
    for (std::size_t v = 0; v < voices.size(); ++v) {
        context.stimmen[v] = Quarters(voices[v]);
        length = std::max(length, context.stimmen[v].GetSize());
    }
    context.laenge = length;
    context.harmonien.RemoveAll();
    context.parameter.RemoveAll();
    for (int t = 0; t < length; t += kQuarter) {
        Harmonie harmonie;
        harmonie.schemaeintrag = 0;
        harmonie.umkehrung = Harmonie::kRootPosition;
        harmonie.zusatzton = Harmonie::kNoAddedTone;
        harmonie.SetFromAkkordschema(context.akkordschema, context.tonleiter);
        harmonie.tonartindex = context.tonleiter.GetIndex();
        harmonie.zeit = t;
        context.harmonien.Add(harmonie);
        Parameter record;
        record.Harmonie = harmonie;
        for (std::size_t v = 0; v < 4; ++v) {
            if (t < context.stimmen[v].GetSize()) {
                record.Choralton[v] = context.stimmen[v][t];
            }
        }
        context.parameter.Add(record);
    }
    context.phrasen.RemoveAll();
    context.phrasen.Add(static_cast<uint32_t>(length));
}

/// The working material most tests use: the subject C D E F alone in the soprano over [0, 48), then
/// its harmonised variant over [48, 96).
inline std::array<std::vector<int>, 4> SubjectMaterial() {
    return {std::vector<int>{48, 50, 52, 53, 48, 50, 52, 53},
            std::vector<int>{kRest, kRest, kRest, kRest, 55, 55, 55, 57},
            std::vector<int>{kRest, kRest, kRest, kRest, 52, 53, 55, 53},
            std::vector<int>{kRest, kRest, kRest, kRest, 36, 43, 36, 41}};
}

inline std::unique_ptr<Thema> SubjectEntry(int voice, StimmenAktiv aktiv = {true, true, true, true}) {
    auto entry = std::make_unique<Thema>();
    entry->Themastimme = voice;
    entry->StimmeAktiv = aktiv;
    entry->themaabschnitt = Themaabschnitt(48, 48);
    return entry;
}

/// Every note of result voice v lies in the voice's range (rests pass).
inline bool InRange(const Notenliste& voice, const Ambitus& ranges, const Tonleiter& key, int v) {
    for (const Note& note : voice) {
        const int s = note.GetSemitone(key);
        if (!note.IsRest() && (s < ranges.min_pitch[static_cast<std::size_t>(v)] ||
                               s > ranges.max_pitch[static_cast<std::size_t>(v)])) {
            return false;
        }
    }
    return true;
}

} // namespace formstest
