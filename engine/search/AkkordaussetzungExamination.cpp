// The voice-leading examination: the score's own chords rated by the part-writing rules, keeping only
// the violations the voices do not explain between two harmonies.
#include "engine/context/Satzkontext.h"
#include "engine/harmonie/Akkordtoene.h"
#include "engine/search/Akkordaussetzung.h"
#include "model/options/KompPar.h"

#include <algorithm>
#include <cstddef>
#include <memory>

namespace {

// Costs below these mean the chord of a unit is complete.
constexpr float kChordToneLimit = 1000.0f;
// Both limits are applied to the same completeness cost: 500 explains a missing chord tone but not
// a dissonance violation.
constexpr float kChordDissonanceLimit = 100.0f;
constexpr float kFiguredBassLimit = 1000.0f;
// The resolution kind a rule leaves when the dissonance resolved properly.
constexpr int kResolvedProperly = 1;

} // namespace

// Walks the harmonies once. `ExamineHarmony` puts the score's chord into the lattice and rates it,
// then `EndHarmony` fixes the path at a phrase end, so the ratings must be final before that call.
void Akkordaussetzung::ExamineVoices(Satzkontext* context, const KompPar& komp, const Ambitus& /*ranges*/,
                                     int start, int end, int voiceCount, bool fourths) {
    if (context == nullptr) {
        return;
    }
    BeginRun(context, start);
    const Harmoniefolge& harmonien = context->harmonien;
    for (int j = 0; j < harmonien.GetSize(); ++j) {
        const int t = harmonien.ElementAt(j).zeit;
        if (t < start || t >= end || t == run_.lastTime) {
            continue;
        }
        // A harmony without a chord skips the examination but still reaches `EndHarmony`, as it
        // may be the last of its phrase. A failure means the context has no records, which holds
        // for every later harmony too.
        if (GetsChord(harmonien.ElementAt(j)) && !ExamineHarmony(j, komp, end, voiceCount, fourths)) {
            return;
        }
        EndHarmony(j, end);
    }
}

// Makes the score's own chord the only candidate, rates it, and removes the explained violations
// from that candidate inside the lattice.
bool Akkordaussetzung::ExamineHarmony(int j, const KompPar& komp, int end, int voiceCount, bool fourths) {
    const Satzkontext& context = *context_;
    const Harmonie& harmonie = context.harmonien.ElementAt(j);
    const int t = harmonie.zeit;
    Akkordtoene tones;
    tones.SetHarmonie(harmonie, context.tonleiter);
    // Also advances `run_.latticeIndex`, so it must come before `a` is read and be matched by one
    // `lattice_.Add`.
    const int index = AddParameterIndex(t);
    if (index < 0) {
        return false;
    }
    const int a = run_.latticeIndex;
    // Transitions across a phrase boundary are not examined.
    const bool hasPredecessor =
        a > 0 && j > 0 && context.harmonien.ElementAt(j - 1).zeit >= PhraseStart(run_.phrase);
    const Parameter& current = context.parameter.GetAt(index);
    const Parameter& previous =
        hasPredecessor ? context.parameter.GetAt(run_.parameterIndexes[static_cast<std::size_t>(a - 1)])
                       : current;
    Akkord own;
    for (std::size_t v = 0; v < Parameter::kVoiceCount; ++v) {
        own.toene[v] = current.Choralton[v];
    }
    // Set before the chord is copied into the list, because the copy is what gets rated.
    own.bewertung.fehler_erfassen = 1;
    auto list = std::make_unique<Akkordliste>();
    list->AddCopy(own);
    lattice_.Add(std::move(list));

    const Akkordfolge::Step step = StepFor(tones, current, previous, harmonie, komp, voiceCount, fourths);
    lattice_.EvaluateStep(a, hasPredecessor, step);
    // Without a predecessor the range before the chord becomes [t, t), which is empty.
    const int previousTime = hasPredecessor ? run_.previousVoicedTime : t;
    // Works on the rating in the lattice by reference; `list` was moved away and can no longer be
    // used.
    DropExplainedErrors(lattice_.GetAt(a)->ElementAt(0).bewertung, current, previous, tones, step.voiceCount,
                        previousTime, t, NextVoicedTime(j, end));
    // Updated last, since the range above still needs the time of the chord before.
    run_.previousVoicedTime = t;
    return true;
}

bool Akkordaussetzung::GetsChord(const Harmonie& harmonie) const {
    return !harmonie.HasNoChord(context_->rasterphase, context_->schritt);
}

// Chordless harmonies and those at the same time are passed over, so the voices get until the next
// real chord: with chords at 0 and 8 and a chordless harmony at 4, the answer for 0 is 8.
int Akkordaussetzung::NextVoicedTime(int j, int end) const {
    const Harmoniefolge& harmonien = context_->harmonien;
    const int t = harmonien.ElementAt(j).zeit;
    for (int k = j + 1; k < harmonien.GetSize(); ++k) {
        const Harmonie& next = harmonien.ElementAt(k);
        if (next.zeit > t && next.zeit < end && GetsChord(next)) {
            return next.zeit;
        }
    }
    return end;
}

// Violations of the chord itself are checked against the units from this chord to the next, those
// of the transition against the units from the previous chord to this one. Rules not named in the
// switch always stay.
void Akkordaussetzung::DropExplainedErrors(Akkordbewertung& rating, const Parameter& current,
                                           const Parameter& previous, const Akkordtoene& tones,
                                           int voiceCount, int previousTime, int time, int nextTime) const {
    if (context_ == nullptr) {
        return;
    }
    Stimmfuehrungsfehlerliste& fehler = rating.fehler;
    int i = 0;
    while (i < fehler.GetSize()) {
        bool explained = false;
        switch (fehler.ElementAt(i).regel) {
        case Regel::kAkkordtoene:
            explained = CompleteWithin(kChordToneLimit, tones, time, nextTime);
            break;
        case Regel::kAkkorddissonanzen:
            explained = CompleteWithin(kChordDissonanceLimit, tones, time, nextTime);
            break;
        case Regel::kKorrektheit:
            explained = CorrectWithin(tones, time, nextTime);
            break;
        case Regel::kGeneralbassVollstaendig:
            explained = FiguredBassCompleteWithin(tones, voiceCount, time, nextTime);
            break;
        case Regel::kSpruenge:
            explained = NoLeapWithin(current.Phrasenposition, previousTime, time);
            break;
        case Regel::kFalscheAufloesung:
            // The dissonance belongs to the chord before, so it is judged by that record's
            // harmony.
            explained = ResolvedWithin(previous.Harmonie, previousTime, time);
            break;
        default:
            break;
        }
        if (explained) {
            // Removal moves the next violation into place i, so the index advances only when
            // nothing was removed.
            fehler.RemoveAt(i);
        } else {
            ++i;
        }
    }
}

bool Akkordaussetzung::CompleteWithin(float limit, const Akkordtoene& tones, int from, int to) const {
    // The fallback only avoids reading a null context; `AnyUnitWithin` then returns false before
    // the test runs.
    const int schema = context_ != nullptr ? context_->akkordschema.GetSchema() : 0;
    return AnyUnitWithin(from, to, [&](Akkord& chord) {
        return chord.RateCompleteness(context_->tonleiter, tones, schema) < limit;
    });
}

bool Akkordaussetzung::CorrectWithin(const Akkordtoene& tones, int from, int to) const {
    return AnyUnitWithin(from, to, [&](Akkord& chord) {
        // The verdict is read from the rating field this call fills, where 0 means no foreign tone
        // was found.
        chord.RateCorrectness(context_->tonleiter, tones);
        return chord.bewertung.filter_korrektheit == 0;
    });
}

bool Akkordaussetzung::FiguredBassCompleteWithin(const Akkordtoene& tones, int voiceCount, int from,
                                                 int to) const {
    return AnyUnitWithin(from, to, [&](Akkord& chord) {
        return chord.RateFiguredBassCompleteness(context_->tonleiter, tones, voiceCount) < kFiguredBassLimit;
    });
}

// Stops at the first unit that passes. Each unit gets a fresh chord, which `test` may change
// because the rating methods write into it.
template <typename Test>
bool Akkordaussetzung::AnyUnitWithin(int from, int to, Test test) const {
    if (context_ == nullptr) {
        return false;
    }
    ClampToGrid(from, to, 0);
    for (int u = from; u < to; ++u) {
        Akkord chord = ChordAt(u);
        if (test(chord)) {
            return true;
        }
    }
    return false;
}

// Here every step must pass, unlike the other checks, where one good unit is enough; an empty
// range therefore gives true. A total leap of 30 semitones is explained when passing notes split
// it into two steps of 15.
bool Akkordaussetzung::NoLeapWithin(int phrasePosition, int from, int to) const {
    if (context_ == nullptr) {
        return true;
    }
    // A reach of 1 keeps u + 1, the second chord of each step, inside the grids.
    ClampToGrid(from, to, 1);
    for (int u = from; u < to; ++u) {
        const Akkord before = ChordAt(u);
        Akkord after = ChordAt(u + 1);
        after.RateLeaps(before, context_->tonleiter, phrasePosition);
        if (after.bewertung.filter_spruenge != 0) {
            return false;
        }
    }
    return true;
}

bool Akkordaussetzung::ResolvedWithin(const Harmonie& previousHarmonie, int from, int to) const {
    if (context_ == nullptr) {
        return false;
    }
    // Taken before the clamp, which may move `from` away from the chord that holds the dissonance.
    const Akkord dissonant = ChordAt(from);
    ClampToGrid(from, to, 1);
    for (int u = from; u < to; ++u) {
        Akkord later = ChordAt(u + 1);
        // Every later chord is compared with that same dissonant chord, not with its neighbour, so
        // a delayed resolution counts as well.
        later.RateResolution(dissonant, context_->tonleiter, previousHarmonie, context_->akkordschema);
        if (later.bewertung.bew_aufloesung == kResolvedProperly) {
            return true;
        }
    }
    return false;
}

// The shortest of the voice grids sets the end. With a start of 16, 32 units and a reach of 1,
// [10, 60) becomes [16, 47): the last u is 46, and u + 1 = 47 is the final unit. A range wholly
// outside ends up empty.
void Akkordaussetzung::ClampToGrid(int& from, int& to, int reach) const {
    int units = context_->stimmen[0].GetSize();
    for (const Notenliste& grid : context_->stimmen) {
        units = std::min(units, grid.GetSize());
    }
    // Units outside the grids hold no chord; the range stops where u + reach would leave them.
    from = std::max(from, context_->start);
    to = std::min(to, context_->start + units - reach);
}

Akkord Akkordaussetzung::ChordAt(int u) const {
    Akkord chord;
    for (int v = 0; v < Akkord::kVoiceCount; ++v) {
        const Notenliste& grid = context_->stimmen[static_cast<std::size_t>(v)];
        // Grids are indexed from the context's start, so time u becomes u - start. The check is
        // made per voice: one whose grid does not reach u keeps its default note while the others
        // are filled.
        const int g = u - context_->start;
        if (g >= 0 && g < grid.GetSize()) {
            chord.toene[static_cast<std::size_t>(v)] = grid.ElementAt(g);
        }
    }
    return chord;
}
