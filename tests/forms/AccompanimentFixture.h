// A working context built by hand for the accompaniment renderer (C major, chosen metre and upbeat, a
// melody, harmonies from the baroque schema at chosen times) and the readers of what it wrote.
#pragma once

#include "engine/context/Satzkontext.h"
#include "engine/harmonie/Akkordtoene.h"
#include "forms/accompaniment/Begleitpattern.h"
#include "model/xml/XMLConverter.h"
#include "model/xml/XMLNode.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace accomptest {

// Rows of the baroque major schema.
constexpr int kTonic = 0;          ///< C E G
constexpr int kDominant = 1;       ///< G B D (F)
constexpr int kSubdominant = 2;    ///< F A C
constexpr int kFlatSeventh = 11;   ///< B flat D F
constexpr int kDoubleDominant = 6; ///< D F sharp A C

/// One harmony of the context: its start and its schema row.
struct Chord {
    int time;
    int row;
};

/// A melody note: start, length, semitone number (middle C = 48).
struct MelodyNote {
    int time;
    int length;
    int pitch;
};

/// Fills `context` without document: C major, `metre`, `upbeat` (the first bar line's time modulo the
/// bar), a score of `length` units (the score length `pieceLength`, at least `length`), every voice a
/// rest except the melody's notes in voice `melodyVoice`, the harmonies given, each with its record.
inline void FillContext(Satzkontext& context, int length, const std::vector<Chord>& chords,
                        const std::vector<MelodyNote>& melody = {}, int melodyVoice = 0,
                        Taktart metre = Taktart{4, 4}, int upbeat = 0, int pieceLength = 0) {
    context.tonleiter = Tonleiter{0, 0, 0};
    context.taktart = metre;
    context.schritt = 12;
    context.auftakt = upbeat;
    context.start = 0;
    context.laenge = length;
    context.ende = length;
    context.stuecklaenge = std::max(length, pieceLength);
    context.akkordschema.SetSchema(Akkordschema::kBaroque).Build(0);
    for (auto& grid : context.stimmen) {
        grid.RemoveAll();
        Note rest;
        for (int u = 0; u < length; ++u) {
            rest.SetFromSemitone(Note::kRestSemitone, 0, u > 0 ? 1 : 0);
            grid.Add(rest);
        }
    }
    for (const MelodyNote& m : melody) {
        Note note;
        for (int u = 0; u < m.length && m.time + u < length; ++u) {
            note.SetFromSemitone(m.pitch, 0, u > 0 ? 1 : 0);
            context.stimmen[static_cast<std::size_t>(melodyVoice)].SetAt(m.time + u, note);
        }
    }
    context.harmonien.RemoveAll();
    context.parameter.RemoveAll();
    for (const Chord& chord : chords) {
        Harmonie harmonie;
        harmonie.schemaeintrag = static_cast<int8_t>(chord.row);
        harmonie.umkehrung = Harmonie::kRootPosition;
        harmonie.zusatzton = Harmonie::kNoAddedTone;
        harmonie.SetFromAkkordschema(context.akkordschema, context.tonleiter);
        harmonie.tonartindex = context.tonleiter.GetIndex();
        harmonie.zeit = chord.time;
        context.harmonien.Add(harmonie);
        Parameter record;
        record.Harmonie = harmonie;
        for (std::size_t v = 0; v < 4; ++v) {
            if (chord.time < length) {
                record.Choralton[v] = context.stimmen[v][chord.time];
            }
        }
        context.parameter.Add(record);
    }
}

/// A pattern read from the text of one "accompaniment-pattern" element.
inline Begleitpattern Pattern(const std::string& xml) {
    Begleitpattern pattern;
    if (const std::unique_ptr<XMLNode> root = XMLConverter::Parse(xml); root != nullptr) {
        pattern.ReadXML(*root);
    }
    return pattern;
}

/// One note or rest of a grid as it sounds: start, length and semitone (-1 a rest).
struct Sounding {
    int time;
    int length;
    int pitch;
    bool operator==(const Sounding&) const = default;
};

/// The notes and rests of a grid over [from, to), each from its start unit (held 0) to the next start.
inline std::vector<Sounding> Notes(const Satzkontext& context, int voice, int from = 0, int to = -1) {
    const Notenliste& grid = context.stimmen[static_cast<std::size_t>(voice)];
    if (to < 0 || to > grid.GetSize()) {
        to = grid.GetSize();
    }
    std::vector<Sounding> notes;
    for (int u = from; u < to; ++u) {
        const Note& note = grid[u];
        if (note.held == 0 || notes.empty()) {
            notes.push_back({u, 1, note.IsRest() ? -1 : note.GetSemitone(context.tonleiter)});
        } else {
            ++notes.back().length;
        }
    }
    return notes;
}

/// The pitches (semitones, -1 rests) started in a grid over [from, to), in order.
inline std::vector<int> Pitches(const Satzkontext& context, int voice, int from = 0, int to = -1) {
    std::vector<int> pitches;
    for (const Sounding& s : Notes(context, voice, from, to)) {
        pitches.push_back(s.pitch);
    }
    return pitches;
}

/// True when the pitch is one of the chord tones of the context's harmony in force at `time`.
inline bool IsChordTone(const Satzkontext& context, int time, int pitch) {
    const Harmonie* harmonie = context.harmonien.FindHarmonieAt(time);
    if (harmonie == nullptr || pitch < 0) {
        return false;
    }
    Akkordtoene tones;
    tones.SetHarmonie(*harmonie, context.tonleiter);
    for (int i = 0; i < tones.anzahl; ++i) {
        if ((tones.toene[static_cast<std::size_t>(i)].GetSemitone(context.tonleiter) - pitch) % 12 == 0) {
            return true;
        }
    }
    return false;
}

} // namespace accomptest
