// The transition rules: one candidate rated against a candidate of the previous harmony.
#include "engine/harmonie/Harmonie.h"
#include "engine/harmonie/NoteRelations.h"
#include "engine/rules/Akkord.h"
#include "engine/rules/TransitionRater.h"
#include "harmony/schemas/Akkordschema.h"
#include "model/values/Tonleiter.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Rates the move from one four-voice chord to the next by adding up the costs of separate rules;
// the rated chord is the object itself and the earlier one is passed in. Most rules come as
// overloads: one turns both chords into semitones under the same key, the other works on those
// numbers, so TransitionCost can convert once and share the result. The rules return a cost and
// leave flags or measures in bewertung. TransitionCost runs them in sequence when violations are
// to be recorded and otherwise hands the work to TransitionRater.
constexpr int kError = Stimmfuehrungsfehler::kError;
constexpr int kWarning = Stimmfuehrungsfehler::kWarning;
constexpr int kPrevious = 1; // the chord before the rated one, in references
constexpr int kCurrent = 0;

// Reduces a movement to 1, 0 or -1, so that RateDirection counts a leap of 7 semitones no more
// than a step of 1.
int Sign(int x) {
    return (x > 0) - (x < 0);
}

Stimmfuehrungsbezug Ref(int chord, int voice) {
    return {chord, voice};
}

// The cast turns a negative voice into a huge index, so a voice number that may be out of range
// has to be checked before it gets here.
std::size_t At(int voice) {
    return static_cast<std::size_t>(voice);
}

} // namespace

float Akkord::RateLeaps(const Akkord& previous, const Tonleiter& key, int phrasePosition) {
    return RateLeaps(GetSemitones(key), previous.GetSemitones(key), phrasePosition);
}

// Judges the summed movement of all voices, not the widest single leap: one voice moving 12
// semitones weighs the same as four voices moving 3 each.
float Akkord::RateLeaps(const Semitones& c, const Semitones& p, int phrasePosition) {
    bewertung.filter_spruenge = 0;
    int total = 0;
    for (int v = 0; v < kVoiceCount; ++v) {
        // A semitone of -1 stands for no pitch; subtracting it from a real pitch would count as an
        // enormous leap, so such a voice adds nothing.
        if (c[At(v)] != -1 && p[At(v)] != -1) {
            total += std::abs(c[At(v)] - p[At(v)]);
        }
    }
    const int limit =
        phrasePosition == -1 ? TransitionCosts::kLeapLimitAtPhraseStart : TransitionCosts::kLeapLimit;
    // A total exactly at the limit still passes.
    if (total <= limit) {
        return 0.0f;
    }
    bewertung.filter_spruenge = 1;
    bewertung.Record(
        kError, Regel::kSpruenge,
        {Ref(kPrevious, Stimmfuehrungsbezug::kWholeChord), Ref(kCurrent, Stimmfuehrungsbezug::kWholeChord)});
    return kRuleCost;
}

float Akkord::RateParallels(const Akkord& previous, const Tonleiter& key, int schema, bool fourths) {
    return RateParallels(GetSemitones(key), previous.GetSemitones(key), schema, fourths);
}

// Compares each pair of voices once, and each offending pair adds a full kRuleCost, so two
// parallels cost twice as much as one. CheckSuccessionParallels depends on this when it tests for
// exactly one rule cost.
float Akkord::RateParallels(const Semitones& c, const Semitones& p, int schema, bool fourths) {
    bewertung.filter_parallelen = 0;
    if (schema == Akkordschema::kJazz) {
        return 0.0f;
    }
    float cost = 0.0f;
    for (int i = 0; i < kVoiceCount; ++i) {
        for (int j = i + 1; j < kVoiceCount; ++j) {
            const int kind = Note::ParallelKindOfSemitones(c[At(i)], p[At(i)], c[At(j)], p[At(j)], fourths);
            if (kind < Note::kFifthParallel || kind > Note::kAntiOctaveParallel) {
                continue;
            }
            cost += kRuleCost;
            // Rule numbers follow the kinds in order from kQuintparallele: kind 1 gives 12 - 1 + 1
            // = 12 and kind 3 gives 14. Reordering either set of constants would attach the wrong
            // message.
            bewertung.Record(kError, Regel::kQuintparallele - 1 + kind,
                             {Ref(kPrevious, i), Ref(kPrevious, j), Ref(kCurrent, i), Ref(kCurrent, j)});
        }
    }
    if (cost > 0.0f) {
        bewertung.filter_parallelen = 1;
    }
    return cost;
}

float Akkord::RateMelodyParallels(const Akkord& previous, const Note& from, const Note& to,
                                  const Tonleiter& key, int melodyVoice, int schema, bool fourths) {
    return RateMelodyParallels(GetSemitones(key), previous.GetSemitones(key),
                               MelodyMove{from.GetSemitone(key), to.GetSemitone(key)}, melodyVoice, schema,
                               fourths);
}

// Checks the melody as it sounds between the chords, which may differ from the chord tones in its
// voice, against the other voices. It sets filter_parallelen but does not clear it, so it must run
// after RateParallels, whose finding would otherwise be lost.
float Akkord::RateMelodyParallels(const Semitones& c, const Semitones& p, const MelodyMove& melody,
                                  int melodyVoice, int schema, bool fourths) {
    const int from = melody.from;
    const int to = melody.to;
    // The range test on melodyVoice has to come before the last condition, which indexes with it.
    // That condition leaves out a melody that moves exactly as the chord tones do, since
    // RateParallels has already charged those pairs.
    if (schema == Akkordschema::kJazz || melodyVoice < 0 || melodyVoice >= kVoiceCount ||
        from == Note::kRestSemitone || to == Note::kRestSemitone ||
        (from == p[At(melodyVoice)] && to == c[At(melodyVoice)])) {
        return 0.0f;
    }
    const int m = melodyVoice;
    float cost = 0.0f;
    for (int j = 0; j < kVoiceCount; ++j) {
        if (j == m) {
            continue;
        }
        const int kind = Note::ParallelKindOfSemitones(to, from, c[At(j)], p[At(j)], fourths);
        if (kind < Note::kFifthParallel || kind > Note::kAntiOctaveParallel) {
            continue;
        }
        cost += kRuleCost;
        // The melody is passed as the first voice of the pair even when it lies lower, so the
        // references are put back in order: melody voice 2 against voice 0 is recorded as 0, then
        // 2.
        const int upper = std::min(m, j);
        const int lower = std::max(m, j);
        bewertung.Record(
            kError, Regel::kQuintparallele - 1 + kind,
            {Ref(kPrevious, upper), Ref(kPrevious, lower), Ref(kCurrent, upper), Ref(kCurrent, lower)});
    }
    if (cost > 0.0f) {
        bewertung.filter_parallelen = 1;
    }
    return cost;
}

// Looks at each sounding voice of the previous chord and asks where its dissonance goes in this
// one. Membership is judged by the previous harmony's schema entry, and a negative entry index
// ends the rule before the table is read.
float Akkord::RateResolution(const Akkord& previous, const Tonleiter& key, const Harmonie& previousHarmonie,
                             const Akkordschema& table) {
    bewertung.filter_dissonanzenaufloesung = 0;
    bewertung.bew_aufloesung = 0;
    if (table.GetSchema() == Akkordschema::kJazz || previousHarmonie.schemaeintrag < 0) {
        return 0.0f;
    }
    const AkkordschemaEintrag& entry = table.GetEntry(previousHarmonie.schemaeintrag);
    float cost = 0.0f;
    for (int v = 0; v < kVoiceCount; ++v) {
        const Note& from = previous.toene[At(v)];
        if (from.IsRest()) {
            continue;
        }
        // Only chord dissonances (seventh, ninth) and tones outside the harmony must resolve.
        const int k = FindInSchemaEntry(from, entry, key.minor);
        if (k != 3 && k != 4 && k != -1) {
            continue;
        }
        // Kinds: 0 unresolved, 1 a step in the same voice, 2 a step found in another voice, 3 the
        // same degree kept. Kinds 1 and 3 cost nothing.
        int kind = 0;
        int resolvingVoice = -1;
        const int steps = from.StepsTo(toene[At(v)]);
        if (steps == -1 || steps == 1) {
            kind = 1;
        } else if (toene[At(v)].degree == from.degree) {
            kind = 3;
        } else {
            // Searches from the soprano down and stops at the first voice holding a neighbouring
            // step, so that voice is the one named in the warning.
            for (int i = 0; i < kVoiceCount && resolvingVoice < 0; ++i) {
                if (std::abs(from.StepsTo(toene[At(i)])) == 1) {
                    resolvingVoice = i;
                    kind = 2;
                }
            }
        }
        // Overwritten for each dissonant voice, so a later voice's kind replaces an earlier one,
        // while the cost keeps adding up.
        bewertung.bew_aufloesung = static_cast<uint8_t>(kind);
        if (kind == 0) {
            cost += kRuleCost;
            bewertung.Record(kError, Regel::kFalscheAufloesung, {Ref(kPrevious, v), Ref(kCurrent, v)});
        } else if (kind == 2) {
            cost += kWarningCost;
            bewertung.Record(kWarning, Regel::kAufloesungAndereStimme,
                             {Ref(kPrevious, v), Ref(kCurrent, resolvingVoice)});
        }
    }
    if (cost > 0.0f) {
        bewertung.filter_dissonanzenaufloesung = 1;
    }
    return cost;
}

// Finds a degree that returns in a different voice with another alteration. It stops at the first
// hit, so the cost is at most one kRuleCost however many pairs clash.
float Akkord::RateCrossRelation(const Akkord& previous, int schema) {
    bewertung.filter_querstand = 0;
    if (schema == Akkordschema::kJazz) {
        return 0.0f;
    }
    for (int i = 0; i < kVoiceCount; ++i) {
        for (int j = 0; j < kVoiceCount; ++j) {
            const Note& current = toene[At(i)];
            const Note& other = previous.toene[At(j)];
            // Both voices must also change degree. If F moves to F sharp within voice j, its
            // degree stays the same and the chromatic step there excuses an F sharp in voice i.
            if (i != j && current.degree == other.degree && current.alteration != other.alteration &&
                current.degree != previous.toene[At(i)].degree &&
                toene[At(j)].degree != previous.toene[At(j)].degree) {
                bewertung.filter_querstand = 1;
                bewertung.Record(kError, Regel::kQuerstand, {Ref(kPrevious, j), Ref(kCurrent, i)});
                return kRuleCost;
            }
        }
    }
    return 0.0f;
}

// Takes the melody voice from the application-wide setting; the next overload lets the caller name
// it instead.
float Akkord::RateMotion(const Akkord& previous, const Tonleiter& key, int phrasePosition) {
    return RateMotion(GetSemitones(key), previous.GetSemitones(key), phrasePosition, CurrentMelodyVoice());
}

float Akkord::RateMotion(const Akkord& previous, const Tonleiter& key, int phrasePosition, int melodyVoice) {
    return RateMotion(GetSemitones(key), previous.GetSemitones(key), phrasePosition, melodyVoice);
}

// The melody voice is left out of the cost, and its entry in bew_stimmf_einzeln keeps its earlier
// value. A melodyVoice outside the voice range leaves no voice out.
float Akkord::RateMotion(const Semitones& c, const Semitones& p, int phrasePosition, int melodyVoice) {
    float cost = 0.0f;
    for (int v = 0; v < kVoiceCount; ++v) {
        if (v == melodyVoice) {
            continue;
        }
        // The cap keeps d usable as an index into kMotion, whatever the distance.
        const int d = std::min(std::abs(c[At(v)] - p[At(v)]), TransitionCosts::kLargestMotion);
        bewertung.bew_stimmf_einzeln[At(v)] = static_cast<uint8_t>(d);
        // Near a phrase end a held voice is welcome.
        const float voiceCost =
            phrasePosition > 0 && d == 0 ? 0.0f : static_cast<float>(TransitionCosts::kMotion[d]);
        cost += voiceCost * TransitionCosts::VoiceWeight(v);
    }
    return cost;
}

float Akkord::RateDirection(const Akkord& previous, const Tonleiter& key, int phrasePosition) {
    return RateDirection(GetSemitones(key), previous.GetSemitones(key), phrasePosition);
}

// Opposite directions cancel: movements of +2, +1, -3 and 0 give 1 + 1 - 1 + 0 = 1, while four
// rising voices give 4. The result indexes kDirection, so that table must cover 0 to kVoiceCount.
float Akkord::RateDirection(const Semitones& c, const Semitones& p, int phrasePosition) {
    int t = 0;
    for (int v = 0; v < kVoiceCount; ++v) {
        t += Sign(c[At(v)] - p[At(v)]);
    }
    const int neutrality = phrasePosition > 0 ? 0 : std::abs(t);
    bewertung.bew_neutralitaet = static_cast<uint8_t>(neutrality);
    return TransitionCosts::kDirection[neutrality];
}

float Akkord::RateActivity(const Akkord& previous, const Tonleiter& key, int phrasePosition) {
    return RateActivity(GetSemitones(key), previous.GetSemitones(key), phrasePosition);
}

float Akkord::RateActivity(const Semitones& c, const Semitones& p, int phrasePosition) {
    int moving = 0;
    for (int v = 0; v < kVoiceCount; ++v) {
        moving += c[At(v)] != p[At(v)] ? 1 : 0;
    }
    // Near a phrase end nothing is asked of the voices.
    if (phrasePosition > 0) {
        // Rates the chord as if every voice moved, so bew_bewegtheit then holds kVoiceCount and
        // not the real count.
        moving = kVoiceCount;
    }
    bewertung.bew_bewegtheit = static_cast<uint8_t>(moving);
    return TransitionCosts::kActivity[moving];
}

float Akkord::RateHiddenParallels(const Akkord& previous, const Tonleiter& key) {
    return RateHiddenParallels(GetSemitones(key), previous.GetSemitones(key));
}

float Akkord::RateHiddenParallels(const Semitones& c, const Semitones& p) {
    int count = 0;
    for (int i = 0; i < kVoiceCount; ++i) {
        for (int j = i + 1; j < kVoiceCount; ++j) {
            // Adding 60 keeps the remainder from going negative when voices cross: 60 - 67 = -7
            // becomes 53, which leaves 5. Without it C++ would yield -7.
            count += TransitionCosts::HiddenParallelsOfPair(c[At(i)] - p[At(i)], c[At(j)] - p[At(j)],
                                                            (p[At(i)] - p[At(j)] + 60) % 12,
                                                            (c[At(i)] - c[At(j)] + 60) % 12);
        }
    }
    bewertung.bew_verdeckte_parallelen = static_cast<uint8_t>(count);
    return static_cast<float>(count) * TransitionCosts::kHiddenParallel;
}

float Akkord::TransitionCost(const Akkord& previous, const Tonleiter& key, int phrasePosition,
                             const Harmonie& previousHarmonie, const Akkordschema& table, bool fourths,
                             int melodyVoice, const MelodyMove& melody) {
    return TransitionCost(previous, GetSemitones(key), previous.GetSemitones(key), key, phrasePosition,
                          previousHarmonie, table, fourths, melodyVoice, melody);
}

// A change to the cost or fields of a rule must be made in TransitionRater too, or a candidate
// would be rated differently depending on fehler_erfassen.
float Akkord::TransitionCost(const Akkord& previous, const Semitones& c, const Semitones& p,
                             const Tonleiter& key, int phrasePosition, const Harmonie& previousHarmonie,
                             const Akkordschema& table, bool fourths, int melodyVoice,
                             const MelodyMove& melody) {
    if (bewertung.fehler_erfassen == 0) {
        // Nothing to record: the rater gives the same cost and fields without visiting rule by rule.
        const TransitionRater rater(key, phrasePosition, previousHarmonie, table, fourths, melodyVoice,
                                    melody);
        TransitionRating rating;
        const float cost = rater.Cost(rater.Prepare(*this, false), rater.Prepare(previous, true), rating);
        rating.ApplyTo(bewertung, melodyVoice);
        return cost;
    }
    const int schema = table.GetSchema();
    float cost = RateLeaps(c, p, phrasePosition);
    // Must stay ahead of the melody check, because it resets the flag they share.
    cost += RateParallels(c, p, schema, fourths);
    cost += RateMelodyParallels(c, p, melody, melodyVoice, schema, fourths);
    cost += RateResolution(previous, key, previousHarmonie, table);
    cost += RateCrossRelation(previous, schema);
    cost += RateMotion(c, p, phrasePosition, melodyVoice);
    cost += RateDirection(c, p, phrasePosition);
    cost += RateActivity(c, p, phrasePosition);
    cost += RateHiddenParallels(c, p);
    return cost;
}
