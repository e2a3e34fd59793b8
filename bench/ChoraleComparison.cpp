// Comparing the engine's settings of a chorale melody with Bach's own setting: the chord of every
// harmonic-rhythm step, the pitch classes and the bass sounding on every quarter beat, and the off-beat
// motion of the lower voices.
#include "bench/ChoraleComparison.h"

#include "engine/analysis/Harmonieanalyse.h"
#include "engine/context/Satzkontext.h"
#include "engine/harmonie/Akkordtoene.h"
#include "tests/compose/ComposeCorpus.h"

namespace choralecomparison {

namespace {

constexpr int kQuarter = 12;
constexpr int kBaroqueSchema = 0;

int PitchClass(const Note& note, const Tonleiter& key) {
    return ((note.GetSemitone(key) % 12) + 12) % 12;
}

int Phase(const std::vector<int>& bars) {
    return bars.empty() ? 0 : bars.front() % kQuarter;
}

int Phase(const CVarnelDoc& doc) {
    return doc.GetTaktstrichCount() > 0 ? static_cast<int>(doc.GetTaktstrichTime(0)) % kQuarter : 0;
}

using Voices = std::vector<std::vector<composecorpus::SoundingUnit>>;

std::vector<BeatSound> SoundsAt(const Voices& voices, int phase, int length) {
    std::vector<BeatSound> beats;
    for (int u = phase; u < length; u += kQuarter) {
        BeatSound beat;
        beat.time = u;
        for (const auto& voice : voices) {
            if (static_cast<std::size_t>(u) < voice.size() && voice[static_cast<std::size_t>(u)].key >= 0) {
                beat.pitchClasses |= 1u << (voice[static_cast<std::size_t>(u)].key % 12);
            }
        }
        const auto& bass = voices.back();
        if (static_cast<std::size_t>(u) < bass.size() && bass[static_cast<std::size_t>(u)].key >= 0) {
            beat.bass = bass[static_cast<std::size_t>(u)].key % 12;
        }
        beats.push_back(beat);
    }
    return beats;
}

int CountOffBeat(const Voices& voices, int phase) {
    int count = 0;
    for (std::size_t v = 1; v < voices.size(); ++v) {
        for (std::size_t u = 0; u < voices[v].size(); ++u) {
            const int offset = ((static_cast<int>(u) - phase) % kQuarter + kQuarter) % kQuarter;
            count += voices[v][u].onset && voices[v][u].key >= 0 && offset != 0 ? 1 : 0;
        }
    }
    return count;
}

} // namespace

ChordShape ShapeOf(const Harmonie& harmonie, const Tonleiter& key) {
    Akkordtoene tones;
    tones.SetHarmonie(harmonie, key);
    ChordShape shape;
    if (tones.anzahl < 3) {
        return shape;
    }
    shape.valid = true;
    shape.root = PitchClass(tones.toene[0], key);
    const int third = (PitchClass(tones.toene[1], key) - shape.root + 12) % 12;
    const int fifth = (PitchClass(tones.toene[2], key) - shape.root + 12) % 12;
    shape.quality = 12 * third + fifth;
    shape.bass = PitchClass(tones.toene[tones.basston < tones.anzahl ? tones.basston : 0], key);
    for (int i = tones.ohne_grundton != 0 ? 1 : 0; i < tones.anzahl; ++i) {
        shape.tones |= 1u << PitchClass(tones.toene[static_cast<std::size_t>(i)], key);
    }
    return shape;
}

std::vector<StepChord> SymbolChords(CVarnelDoc& doc, int schema) {
    const int end = doc.GetScoreLength();
    Satzkontext context(&doc, doc.GetKompPar(), doc.GetVarPar(), 0, end, schema, Satzkontext::kModusCompose);
    std::vector<StepChord> steps;
    if (context.GetExtractResult() != Satzkontext::ExtractResult::kOk) {
        return steps;
    }
    for (int k = 0; k < context.zeitpunkte.GetCount(); ++k) {
        const int t = static_cast<int>(context.zeitpunkte.GetAt(k));
        if (t >= end) {
            break;
        }
        const Harmonie* harmonie = context.harmonien.FindHarmonieAt(t);
        steps.push_back({t, harmonie != nullptr ? ShapeOf(*harmonie, context.tonleiter) : ChordShape{}});
    }
    return steps;
}

std::vector<ChordShape> AnalysedChords(CVarnelDoc& fourVoices, const std::vector<StepChord>& steps,
                                       int stepSixteenths) {
    KompPar komp = fourVoices.GetKompPar();
    komp.ana_distance = stepSixteenths;
    int from = 0;
    const Harmonieanalyse analysis(&fourVoices, komp, from, fourVoices.GetScoreLength(), kBaroqueSchema);
    std::vector<ChordShape> chords;
    for (const StepChord& step : steps) {
        const int end = step.time + 3 * stepSixteenths;
        ChordShape found;
        bool onset = false;
        for (const Harmonie& harmonie : analysis.harmonien) {
            if (harmonie.zeit >= step.time && harmonie.zeit < end) {
                onset = true;
                found = ShapeOf(harmonie, analysis.tonleiter);
                found.onStepStart = harmonie.zeit == step.time;
                if (found.valid) {
                    break;
                }
            }
        }
        // No voice begins a note in the step: the chord of the step before still sounds (the analysis
        // rates onsets only and would leave the step without a chord).
        if (!onset && !chords.empty() && chords.back().valid) {
            found = chords.back();
            found.onStepStart = true;
            found.held = true;
        }
        chords.push_back(found);
    }
    return chords;
}

Agreement CompareChords(const std::vector<StepChord>& engine, const std::vector<ChordShape>& bach) {
    Agreement agreement;
    for (std::size_t i = 0; i < engine.size() && i < bach.size(); ++i) {
        if (!bach[i].valid) {
            ++agreement.unrecognised;
            continue;
        }
        ++agreement.steps;
        agreement.held += bach[i].held ? 1 : 0;
        const ChordShape& mine = engine[i].chord;
        const bool same = mine.valid && mine.root == bach[i].root && mine.quality == bach[i].quality;
        agreement.rootAndQuality += same ? 1 : 0;
        agreement.heldRootAndQuality += same && bach[i].held ? 1 : 0;
    }
    return agreement;
}

std::vector<BeatSound> BeatSounds(const ChoraleRecord& bach) {
    Voices voices;
    for (const auto& voice : bach.voices) {
        voices.push_back(composecorpus::Sounding(voice));
    }
    return SoundsAt(voices, Phase(bach.bars), bach.GetLength());
}

std::vector<BeatSound> BeatSounds(const CVarnelDoc& doc, const ChoraleRecord& bach) {
    Voices voices;
    for (int v = 0; v < ChoraleRecord::kVoiceCount; ++v) {
        voices.push_back(composecorpus::Sounding(doc, v));
    }
    return SoundsAt(voices, Phase(bach.bars), bach.GetLength());
}

BeatAgreement CompareBeats(const std::vector<BeatSound>& bach, const std::vector<BeatSound>& mine) {
    BeatAgreement agreement;
    for (std::size_t i = 0; i < bach.size(); ++i) {
        ++agreement.beats;
        if (i < mine.size()) {
            agreement.samePitchClasses += bach[i].pitchClasses == mine[i].pitchClasses ? 1 : 0;
            agreement.sameBass += bach[i].bass == mine[i].bass ? 1 : 0;
        }
    }
    return agreement;
}

int OffBeatOnsets(const CVarnelDoc& doc) {
    Voices voices;
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        voices.push_back(composecorpus::Sounding(doc, v));
    }
    return CountOffBeat(voices, Phase(doc));
}

int OffBeatOnsets(const ChoraleRecord& bach) {
    Voices voices;
    for (const auto& voice : bach.voices) {
        voices.push_back(composecorpus::Sounding(voice));
    }
    return CountOffBeat(voices, Phase(bach.bars));
}

} // namespace choralecomparison
