// Comparing the engine's settings of a chorale melody with Bach's own setting: the chord of every
// harmonic-rhythm step, the pitch classes sounding on every quarter beat and the off-beat motion of the
// lower voices.
#include "bench/ChoraleComparison.h"

#include "engine/analysis/Harmonieanalyse.h"
#include "engine/context/Satzkontext.h"
#include "engine/harmonie/Akkordtoene.h"
#include "tests/compose/ComposeCorpus.h"

#include <set>

namespace choralecomparison {

namespace {

// Reduces chords and sounding voices to pitch classes, so that a setting can be compared with
// Bach's without regard to octave. SymbolChords reads the steps and chords of a score,
// AnalysedChords finds Bach's chord for those same steps, and CompareChords pairs the two lists by
// index. The beat and off-beat counts work on the sounding units of the voices instead, on a grid
// of quarters of 12 time units aligned to the first bar line.
constexpr int kQuarter = 12;
constexpr int kBaroqueSchema = 0;

// The remainder of a negative semitone is negative in C++, hence the second step: -1 becomes 11,
// not -1.
int PitchClass(const Note& note, const Tonleiter& key) {
    return ((note.GetSemitone(key) % 12) + 12) % 12;
}

// Where the quarter grid begins within the first quarter: a first bar line at 6, after an upbeat
// of an eighth, gives 6, one at 12 gives 0. Without bar lines the grid starts at time 0.
int Phase(const std::vector<int>& bars) {
    return bars.empty() ? 0 : bars.front() % kQuarter;
}

int Phase(const CVarnelDoc& doc) {
    return doc.GetTaktstrichCount() > 0 ? static_cast<int>(doc.GetTaktstrichTime(0)) % kQuarter : 0;
}

// A voice that rests (negative key) or has already ended adds nothing, so the set is empty when no
// voice sounds. Doublings count once.
std::set<int> PitchClassesAt(const std::vector<std::vector<composecorpus::SoundingUnit>>& voices,
                             std::size_t u) {
    std::set<int> classes;
    for (const auto& voice : voices) {
        if (u < voice.size() && voice[u].key >= 0) {
            classes.insert(voice[u].key % 12);
        }
    }
    return classes;
}

int CountOffBeat(const std::vector<std::vector<composecorpus::SoundingUnit>>& voices, int phase) {
    int count = 0;
    // Voice 0, the melody, is left out: it is given, and only the motion of the other voices is
    // compared.
    for (std::size_t v = 1; v < voices.size(); ++v) {
        for (std::size_t u = 0; u < voices[v].size(); ++u) {
            // The cast to int comes before the subtraction, which would wrap around in an unsigned
            // type. Unit 0 with phase 6 gives -6 and then 6, so it counts as off the beat.
            const int offset = ((static_cast<int>(u) - phase) % kQuarter + kQuarter) % kQuarter;
            count += voices[v][u].onset && voices[v][u].key >= 0 && offset != 0 ? 1 : 0;
        }
    }
    return count;
}

} // namespace

// Takes the first three chord tones as root, third and fifth; with fewer than three the shape
// stays invalid. The intervals are packed into one number, 12 * third + fifth, so a major triad (4
// and 7) is 55 and a minor one (3 and 7) is 43.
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
    // A bass index outside the chord's tones falls back to the root.
    shape.bass = PitchClass(tones.toene[tones.basston < tones.anzahl ? tones.basston : 0], key);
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
        // Time points at or after the end of the score begin no step; stopping at the first relies
        // on their ascending order.
        if (t >= end) {
            break;
        }
        const Harmonie* harmonie = context.harmonien.FindHarmonieAt(t);
        // A step without a harmony is kept with an invalid shape, so that the list still has one
        // entry per step and can be paired by index.
        steps.push_back({t, harmonie != nullptr ? ShapeOf(*harmonie, context.tonleiter) : ChordShape{}});
    }
    return steps;
}

// Returns one shape per entry of `steps`, in the same order, which CompareChords relies on.
std::vector<ChordShape> AnalysedChords(CVarnelDoc& fourVoices, const std::vector<StepChord>& steps,
                                       int stepSixteenths) {
    KompPar komp = fourVoices.GetKompPar();
    komp.ana_distance = stepSixteenths;
    int from = 0;
    const Harmonieanalyse analysis(&fourVoices, komp, from, fourVoices.GetScoreLength(), kBaroqueSchema);
    std::vector<ChordShape> chords;
    for (const StepChord& step : steps) {
        ChordShape found;
        for (const Harmonie& harmonie : analysis.harmonien) {
            // The window is half open and 3 time units long per sixteenth: a step of 4 sixteenths
            // at 24 takes harmonies from 24 to 35. The first valid shape in it wins; an invalid
            // one lets the search go on.
            if (harmonie.zeit >= step.time && harmonie.zeit < step.time + 3 * stepSixteenths) {
                found = ShapeOf(harmonie, analysis.tonleiter);
                if (found.valid) {
                    break;
                }
            }
        }
        chords.push_back(found);
    }
    return chords;
}

// Steps beyond the shorter list are ignored. A step where Bach's chord is invalid counts as
// unrecognised only, while an invalid chord of the engine counts as a compared step that
// disagrees.
Agreement CompareChords(const std::vector<StepChord>& engine, const std::vector<ChordShape>& bach) {
    Agreement agreement;
    for (std::size_t i = 0; i < engine.size() && i < bach.size(); ++i) {
        if (!bach[i].valid) {
            ++agreement.unrecognised;
            continue;
        }
        ++agreement.steps;
        const ChordShape& mine = engine[i].chord;
        if (mine.valid && mine.root == bach[i].root && mine.quality == bach[i].quality) {
            ++agreement.rootAndQuality;
            agreement.withBass += mine.bass == bach[i].bass ? 1 : 0;
        }
    }
    return agreement;
}

int SamePitchClassBeats(const ChoraleRecord& bach, const CVarnelDoc& doc, int& total) {
    std::vector<std::vector<composecorpus::SoundingUnit>> theirs;
    std::vector<std::vector<composecorpus::SoundingUnit>> ours;
    for (int v = 0; v < ChoraleRecord::kVoiceCount; ++v) {
        theirs.push_back(composecorpus::Sounding(bach.voices[static_cast<std::size_t>(v)]));
        ours.push_back(composecorpus::Sounding(doc, v));
    }
    total = 0;
    int same = 0;
    // Both sides are read on Bach's grid and over his length, so the score must share his time
    // base. A length of 48 with phase 0 gives the beats 0, 12, 24 and 36. A beat where both sides
    // are silent counts as the same.
    for (int u = Phase(bach.bars); u < bach.GetLength(); u += kQuarter) {
        ++total;
        same += PitchClassesAt(theirs, static_cast<std::size_t>(u)) ==
                        PitchClassesAt(ours, static_cast<std::size_t>(u))
                    ? 1
                    : 0;
    }
    return same;
}

int OffBeatOnsets(const CVarnelDoc& doc) {
    std::vector<std::vector<composecorpus::SoundingUnit>> voices;
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        voices.push_back(composecorpus::Sounding(doc, v));
    }
    return CountOffBeat(voices, Phase(doc));
}

int OffBeatOnsets(const ChoraleRecord& bach) {
    std::vector<std::vector<composecorpus::SoundingUnit>> voices;
    for (const auto& voice : bach.voices) {
        voices.push_back(composecorpus::Sounding(voice));
    }
    return CountOffBeat(voices, Phase(bach.bars));
}

} // namespace choralecomparison
