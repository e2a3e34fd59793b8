// An accompaniment laid end to end as the accompaniment command lays it, without window: a chorale
// melody harmonised and set by "Score" with the shipped "Pop style", a working context over the whole
// piece with its feature records, the renderer, and the checks of what it wrote. Shared by the music
// tests and the accompaniment report.
#pragma once

#include "engine/context/Satzkontext.h"
#include "engine/harmonie/Akkordtoene.h"
#include "forms/accompaniment/Begleitsatz.h"
#include "model/ranges/Ambitus.h"
#include "tests/compose/ComposeCorpus.h"
#include "tests/forms/AccompanimentFixture.h"
#include "tools/chorales/ChoraleDocument.h"
#include "tools/chorales/ChoraleJson.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace accompmaterial {

/// The chord schema of "Pop style".
constexpr int kPopSchema = 3;
/// The melody voice of every chorale here.
constexpr int kMelody = 0;

/// Makes `doc` the chorale's melody, harmonised and set by "Score" (with a harmonic rhythm of
/// `rhythm16` sixteenths when it is above 0, as "Adapt harmonization rhythm" gives it); false with the
/// reason otherwise.
inline bool PrepareChorale(composecorpus::ShippedCompose& compose, const ChoraleRecord& chorale,
                           CVarnelDoc& doc, std::string& error, int rhythm16 = 0) {
    doc.OnNewDocument();
    if (!FillDocument(chorale, doc, ChoraleVoices::kMelody, error)) {
        return false;
    }
    if (rhythm16 > 0) {
        doc.GetKompPar().distance = rhythm16;
    }
    compose.layouter.LayoutScore(doc);
    if (const int result = compose.Score(doc); result != kComposeDone) {
        error = "\"Score\" gave " + std::to_string(result);
        return false;
    }
    compose.ui.UpdateAfterEdit(doc);
    return true;
}

/// What one laying left: the working context it wrote into (null when the score could not be read)
/// and the parts it laid.
struct Laid {
    std::unique_ptr<Satzkontext> context;
    std::vector<Begleitsatz::Placement> placements;
    int start = 0;
    int end = 0;
};

/// Lays `pattern` over the whole of `doc` with the melody in the soprano, as the command does after its
/// dialog: a context over the piece, its feature records rebuilt from the start, the renderer. The
/// document is not changed; `WriteBack` does that.
inline Laid LayPattern(CVarnelDoc& doc, const Begleitpattern& pattern, const Ambitus& ranges) {
    Laid laid;
    laid.end = doc.GetScoreLength();
    laid.context = std::make_unique<Satzkontext>(&doc, doc.GetKompPar(), doc.GetVarPar(), laid.start,
                                                 laid.end, kPopSchema, Satzkontext::kModusCompose);
    if (laid.context->GetExtractResult() != Satzkontext::ExtractResult::kOk) {
        laid.context.reset();
        return laid;
    }
    laid.context->BuildParameters(laid.start);
    const Begleitsatz satz(*laid.context, doc.GetKompPar(), ranges, laid.start, laid.end, pattern, kMelody);
    laid.placements = satz.GetPlacements();
    return laid;
}

/// Writes every voice but the melody back into the document over the laid range and the harmonies
/// again beside them (the symbols sit at note onsets, which the new voices change), as the compose
/// commands write back.
inline void WriteBack(composecorpus::ShippedCompose& compose, CVarnelDoc& doc, Laid& laid) {
    Satzkontext& context = *laid.context;
    context.RemoveFunktionen(laid.start, laid.end);
    context.WriteVoices(laid.start, laid.end, kMelody);
    doc.ApplyAccidentals(0);
    doc.AddFunktionenForOnsets();
    context.WriteFunktionen(laid.start, laid.end);
    doc.AddFunktionenForOnsets();
    doc.TrimFunktionen(false);
    compose.ui.UpdateAfterEdit(doc);
}

/// The checks of one laying, as counts.
struct Check {
    int notes = 0;             ///< notes started in the accompanying voices over the range
    int checkedChordNotes = 0; ///< notes of chord-degree, chord-tone and harmonic-interval events
    int notChordTones = 0;     ///< of those, notes outside the harmony in force at their start
    int outOfRange = 0;   ///< notes outside their voice's range (chord degrees: more than 6 from its middle)
    int silentEvents = 0; ///< sounding events that left no note (no earlier note, no voicing)
    std::vector<std::string> faults; ///< a description of each note counted in the three above
};

inline int PitchOf(const Note& note, const Tonleiter& key) {
    return note.IsRest() ? -1 : note.GetSemitone(key);
}

/// The chord tones (semitones) of the harmony in force at `time` and where that harmony starts.
inline std::string DescribeChord(const Satzkontext& context, int time) {
    const Harmonie* harmonie = context.harmonien.FindHarmonieAt(time);
    if (harmonie == nullptr) {
        return " no harmony";
    }
    Akkordtoene tones;
    tones.SetHarmonie(*harmonie, context.tonleiter);
    std::string text;
    for (int i = 0; i < tones.anzahl; ++i) {
        text += " " + std::to_string(tones.toene[static_cast<std::size_t>(i)].GetSemitone(context.tonleiter));
    }
    return text + " (the harmony from " + std::to_string(harmonie->zeit) + ")";
}

/// Checks every event the pattern laid (walked from the placements) against the note it left.
inline Check CheckLaid(const Laid& laid, const Begleitpattern& pattern, const Ambitus& ranges) {
    Check check;
    const Satzkontext& context = *laid.context;
    const int bar = context.GetBarLength();
    for (int v = 0; v < 4; ++v) {
        if (v == kMelody) {
            continue;
        }
        const Notenliste& grid = context.stimmen[static_cast<std::size_t>(v)];
        for (int t = std::max(laid.start, context.start); t < laid.end && t - context.start < grid.GetSize();
             ++t) {
            const Note& note = grid[t - context.start];
            check.notes += note.held == 0 && !note.IsRest() ? 1 : 0;
        }
    }
    for (const Begleitsatz::Placement& placement : laid.placements) {
        const Patternstimmen& part = placement.final ? pattern.finalPattern : pattern.repeatPattern;
        for (int line = 0; line < part.count; ++line) {
            const int v = line + (line >= kMelody ? 1 : 0);
            const auto s = static_cast<std::size_t>(v);
            int offset = 0;
            for (const Patternereignis& event : part.lists[static_cast<std::size_t>(line)]) {
                if (offset >= placement.bars * bar) {
                    break;
                }
                const int time = placement.time + offset;
                offset += event.duration;
                const int p = time - context.start;
                if (event.kind == Patternereignis::kRest || time >= laid.end ||
                    p >= context.stimmen[s].GetSize()) {
                    continue;
                }
                const int pitch = PitchOf(context.stimmen[s][p], context.tonleiter);
                const std::string where = "voice " + std::to_string(v) + " at " + std::to_string(time) + ": ";
                if (pitch < 0) {
                    ++check.silentEvents;
                    continue;
                }
                const bool chordNote =
                    event.kind == Patternereignis::kChordDegree ||
                    event.kind == Patternereignis::kChordTone ||
                    (event.kind == Patternereignis::kHarmonicInterval && event.interval != 0);
                if (chordNote) {
                    ++check.checkedChordNotes;
                    if (!accomptest::IsChordTone(context, time, pitch)) {
                        ++check.notChordTones;
                        check.faults.push_back(where + std::to_string(pitch) + " is no tone of" +
                                               DescribeChord(context, time));
                    }
                }
                const bool inside =
                    event.kind == Patternereignis::kChordDegree
                        ? std::abs(pitch - (ranges.min_pitch[s] + ranges.max_pitch[s]) / 2.0) <= 6.0
                        : pitch >= ranges.min_pitch[s] && pitch <= ranges.max_pitch[s];
                if (!inside) {
                    ++check.outOfRange;
                    check.faults.push_back(where + std::to_string(pitch) + " is outside the range");
                }
            }
        }
    }
    return check;
}

} // namespace accompmaterial
