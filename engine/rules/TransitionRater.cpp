// The transition rules for the voicing search's hot path.
#include "engine/rules/TransitionRater.h"

#include "engine/harmonie/Harmonie.h"
#include "engine/harmonie/NoteRelations.h"
#include "harmony/schemas/Akkordschema.h"
#include "model/values/ParallelKind.h"
#include "model/values/Tonleiter.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kVoices = Akkord::kVoiceCount;
constexpr int kPairs = TransitionVoices::kPairCount;
// The voice pairs in the order the rules visit them: i < j, i outermost.
constexpr int kUpper[kPairs] = {0, 0, 0, 1, 1, 2};
// Index k names the same pair here and in `kUpper`, so k = 3 is voices 1 and 2. `Prepare` fills
// `interval` and `hiddenClass` in this order and the parallel rules read them by it, so both
// tables must change together.
constexpr int kLower[kPairs] = {1, 2, 3, 2, 3, 3};
constexpr int kRest = Note::kRestSemitone;

std::size_t At(int voice) {
    return static_cast<std::size_t>(voice);
}

int Sign(int x) {
    return (x > 0) - (x < 0);
}

// The range test counts every kind numbered from `kFifthParallel` to `kAntiOctaveParallel`, so a
// new kind placed between them would be charged as well.
bool IsRatedParallel(int kind) {
    return kind >= Note::kFifthParallel && kind <= Note::kAntiOctaveParallel;
}

} // namespace

// The melody voice keeps the motion value already in `rating`, although `motion` holds a distance
// for it too. With a `melodyVoice` outside 0..3 all four are written.
void TransitionRating::ApplyTo(Akkordbewertung& rating, int melodyVoice) const {
    rating.filter_spruenge = leaps;
    rating.filter_parallelen = parallels;
    rating.filter_dissonanzenaufloesung = resolution;
    rating.bew_aufloesung = resolutionKind;
    rating.filter_querstand = crossRelation;
    for (int v = 0; v < kVoices; ++v) {
        if (v != melodyVoice) {
            rating.bew_stimmf_einzeln[At(v)] = motion[At(v)];
        }
    }
    rating.bew_neutralitaet = neutrality;
    rating.bew_bewegtheit = activity;
    rating.bew_verdeckte_parallelen = hidden;
}

// Turns the settings of the step into a motion cost table and a lower bound, so that `Cost` only
// looks values up. `key` and `table` are kept by reference and must outlive the rater; of
// `previousHarmonie` only the entry number is copied.
TransitionRater::TransitionRater(const Tonleiter& key, int phrasePosition, const Harmonie& previousHarmonie,
                                 const Akkordschema& table, bool fourths, int melodyVoice,
                                 const MelodyMove& melody)
    : key_(key), table_(table), phrasePosition_(phrasePosition), fourths_(fourths),
      jazz_(table.GetSchema() == Akkordschema::kJazz), melodyVoice_(melodyVoice), melody_(melody) {
    // With -1 `Prepare` marks no voice, which makes `Resolution` free in jazz without a test of
    // its own.
    schemaEntry_ = jazz_ ? -1 : previousHarmonie.schemaeintrag;
    for (int v = 0; v < kVoices; ++v) {
        for (int d = 0; d <= TransitionCosts::kLargestMotion; ++d) {
            // Near a phrase end a held voice is welcome.
            float cost =
                phrasePosition > 0 && d == 0 ? 0.0f : static_cast<float>(TransitionCosts::kMotion[d]);
            // A motion of 6 semitones costs 25, which becomes 12.5 in voices 1 and 2 and 50 in the
            // bass.
            cost *= TransitionCosts::VoiceWeight(v);
            // The zeros for the melody voice also keep it out of `lowestCost_`, so the bound
            // matches what `Motion` can charge.
            motionCost_[At(v)][static_cast<std::size_t>(d)] = v == melodyVoice ? 0.0f : cost;
        }
        // Summed in the order `Motion` sums, so that no rated transition falls below it.
        lowestCost_ += *std::min_element(motionCost_[At(v)].begin(), motionCost_[At(v)].end());
    }
}

// A candidate that will stand as `p` in `Cost` needs `asPrevious`; otherwise `mustResolve` stays 0
// and its dissonances cost nothing.
TransitionVoices TransitionRater::Prepare(const Akkord& chord, bool asPrevious) const {
    TransitionVoices voices;
    for (int v = 0; v < kVoices; ++v) {
        const Note& note = chord.toene[At(v)];
        voices.semitones[At(v)] = note.GetSemitone(key_);
        // Counting seven steps to the octave keeps neighbours adjacent across its border: degree 6
        // in octave 4 gives 34, degree 0 in octave 5 gives 35.
        voices.steps[At(v)] = note.degree + 7 * note.octave;
        voices.degree[At(v)] = note.degree;
        voices.alteration[At(v)] = note.alteration;
    }
    for (int k = 0; k < kPairs; ++k) {
        const int upper = voices.semitones[At(kUpper[k])];
        const int lower = voices.semitones[At(kLower[k])];
        voices.interval[At(k)] = std::abs(upper - lower);
        // Adding 60, a multiple of 12, keeps the remainder from going negative when voices cross:
        // a difference of -5 gives 55 % 12 = 7.
        voices.hiddenClass[At(k)] = (upper - lower + 60) % 12;
    }
    if (asPrevious && schemaEntry_ >= 0) {
        const AkkordschemaEintrag& entry = table_.GetEntry(schemaEntry_);
        for (int v = 0; v < kVoices; ++v) {
            const Note& note = chord.toene[At(v)];
            if (note.IsRest()) {
                continue;
            }
            // Only chord dissonances (seventh, ninth) and tones outside the harmony must resolve.
            const int k = FindInSchemaEntry(note, entry, key_.minor);
            if (k == 3 || k == 4 || k == -1) {
                // Voices 1 and 3 together give binary 1010, the mask `Resolution` walks bit by
                // bit.
                voices.mustResolve |= 1u << v;
            }
        }
    }
    return voices;
}

// Adds up the rules, each of which writes its own rating fields. Every field is assigned on the
// way, so `rating` may be reused from an earlier pair.
float TransitionRater::Cost(const TransitionVoices& c, const TransitionVoices& p,
                            TransitionRating& rating) const {
    float cost = Leaps(c, p, rating);
    cost += Parallels(c, p, rating);
    // Must follow `Parallels`, which clears `rating.parallels`; this call only ever raises the
    // flag.
    cost += MelodyParallels(c, p, rating);
    cost += Resolution(c, p, rating);
    cost += CrossRelation(c, p, rating);
    cost += Motion(c, p, rating);
    int direction = 0;
    int moving = 0;
    for (int v = 0; v < kVoices; ++v) {
        // Opposite motions cancel: three voices up and one down give 2, a cost of 3, while all
        // four in one direction give 4 and cost 10. Four voices of at most one each keep the sum
        // inside the five entries of `kDirection`.
        direction += Sign(c.semitones[At(v)] - p.semitones[At(v)]);
        moving += c.semitones[At(v)] != p.semitones[At(v)] ? 1 : 0;
    }
    // Near a phrase end neither the direction nor the activity of the voices matters.
    const int neutrality = phrasePosition_ > 0 ? 0 : std::abs(direction);
    rating.neutrality = static_cast<uint8_t>(neutrality);
    cost += TransitionCosts::kDirection[neutrality];
    // Counting all voices as moving picks the entry that costs 0, so a chord held near the phrase
    // end escapes the 4 it would cost elsewhere. The rating then records 4 whatever the voices
    // did.
    if (phrasePosition_ > 0) {
        moving = kVoices;
    }
    rating.activity = static_cast<uint8_t>(moving);
    cost += TransitionCosts::kActivity[moving];
    cost += HiddenParallels(c, p, rating);
    return cost;
}

float TransitionRater::Leaps(const TransitionVoices& c, const TransitionVoices& p,
                             TransitionRating& rating) const {
    int total = 0;
    for (int v = 0; v < kVoices; ++v) {
        // A rest has no pitch to leap from or to, so its placeholder number must not enter the
        // sum.
        if (c.semitones[At(v)] != kRest && p.semitones[At(v)] != kRest) {
            total += std::abs(c.semitones[At(v)] - p.semitones[At(v)]);
        }
    }
    const int limit =
        phrasePosition_ == -1 ? TransitionCosts::kLeapLimitAtPhraseStart : TransitionCosts::kLeapLimit;
    // The limit itself is still allowed: four voices moving 6 semitones each make 24 and pass, 25
    // does not.
    rating.leaps = total > limit ? 1 : 0;
    return total > limit ? Akkord::kRuleCost : 0.0f;
}

float TransitionRater::Parallels(const TransitionVoices& c, const TransitionVoices& p,
                                 TransitionRating& rating) const {
    // Cleared before the jazz exit, so that no flag from an earlier pair survives.
    rating.parallels = 0;
    if (jazz_) {
        return 0.0f;
    }
    float cost = 0.0f;
    for (int k = 0; k < kPairs; ++k) {
        const int i = kUpper[k];
        const int j = kLower[k];
        // A pair counts only when both voices sound in both chords and both move; a held or
        // repeated note makes no parallel.
        if (c.semitones[At(i)] == kRest || p.semitones[At(i)] == kRest || c.semitones[At(j)] == kRest ||
            p.semitones[At(j)] == kRest || c.semitones[At(i)] == p.semitones[At(i)] ||
            c.semitones[At(j)] == p.semitones[At(j)]) {
            continue;
        }
        if (IsRatedParallel(ParallelKindOfIntervals(p.interval[At(k)], c.interval[At(k)], fourths_))) {
            // Charged per pair, so two faulty pairs cost twice as much although the flag stays 1.
            cost += Akkord::kRuleCost;
        }
    }
    if (cost > 0.0f) {
        rating.parallels = 1;
    }
    return cost;
}

// Checks the melody as it really sounds, from `melody_.from` to `melody_.to`, against the other
// voices, where `Parallels` knows only the melody notes inside the two chords.
float TransitionRater::MelodyParallels(const TransitionVoices& c, const TransitionVoices& p,
                                       TransitionRating& rating) const {
    const int m = melodyVoice_;
    const int from = melody_.from;
    const int to = melody_.to;
    // When the melody's move equals that of its chord notes, `Parallels` has already charged these
    // pairs and a second check would count them twice. The range test on `m` must come before `m`
    // is used as an index.
    if (jazz_ || m < 0 || m >= kVoices || from == kRest || to == kRest ||
        (from == p.semitones[At(m)] && to == c.semitones[At(m)])) {
        return 0.0f;
    }
    float cost = 0.0f;
    for (int j = 0; j < kVoices; ++j) {
        if (j != m && IsRatedParallel(Note::ParallelKindOfSemitones(to, from, c.semitones[At(j)],
                                                                    p.semitones[At(j)], fourths_))) {
            cost += Akkord::kRuleCost;
        }
    }
    if (cost > 0.0f) {
        rating.parallels = 1;
    }
    return cost;
}

// Each marked voice gets a kind: 1 when it moves by step itself, 3 when it stays on its degree, 2
// when another voice takes the step, 0 when nothing resolves it. Only 0 and 2 cost, and the costs
// add up, while `resolutionKind` keeps the kind of the last marked voice.
float TransitionRater::Resolution(const TransitionVoices& c, const TransitionVoices& p,
                                  TransitionRating& rating) const {
    rating.resolution = 0;
    rating.resolutionKind = 0;
    float cost = 0.0f;
    // The shift reaches zero after the highest marked voice, so an empty mask skips the loop.
    for (int v = 0; p.mustResolve >> v != 0; ++v) {
        if ((p.mustResolve >> v & 1u) == 0) {
            continue;
        }
        const int from = p.steps[At(v)];
        const int steps = c.steps[At(v)] - from;
        int kind = 0;
        if (steps == -1 || steps == 1) {
            // The degree alone is compared, so a change of octave or alteration also counts as
            // staying.
            kind = 1;
        } else if (c.degree[At(v)] == p.degree[At(v)]) {
            kind = 3;
        } else {
            for (int i = 0; i < kVoices; ++i) {
                // Steps include the octave, so the other voice must land next to the dissonance in
                // its own register.
                if (std::abs(c.steps[At(i)] - from) == 1) {
                    kind = 2;
                    break;
                }
            }
        }
        rating.resolutionKind = static_cast<uint8_t>(kind);
        if (kind == 0) {
            cost += Akkord::kRuleCost;
        } else if (kind == 2) {
            cost += Akkord::kWarningCost;
        }
    }
    if (cost > 0.0f) {
        rating.resolution = 1;
    }
    return cost;
}

// Looks for a degree that returns in another voice with a different alteration, such as F sharp in
// voice j followed by F in voice i. The first hit ends the search, so the rule is charged at most
// once.
float TransitionRater::CrossRelation(const TransitionVoices& c, const TransitionVoices& p,
                                     TransitionRating& rating) const {
    rating.crossRelation = 0;
    if (jazz_) {
        return 0.0f;
    }
    for (int i = 0; i < kVoices; ++i) {
        // A voice that stays on its degree carries any alteration change itself, which is no cross
        // relation.
        if (c.degree[At(i)] == p.degree[At(i)]) {
            continue;
        }
        for (int j = 0; j < kVoices; ++j) {
            if (i != j && c.degree[At(i)] == p.degree[At(j)] && c.alteration[At(i)] != p.alteration[At(j)] &&
                c.degree[At(j)] != p.degree[At(j)]) {
                rating.crossRelation = 1;
                return Akkord::kRuleCost;
            }
        }
    }
    return 0.0f;
}

float TransitionRater::Motion(const TransitionVoices& c, const TransitionVoices& p,
                              TransitionRating& rating) const {
    float cost = 0.0f;
    for (int v = 0; v < kVoices; ++v) {
        // The cap keeps the table index valid: a leap of 19 semitones reads entry 13, the cost for
        // anything above an octave.
        const int d =
            std::min(std::abs(c.semitones[At(v)] - p.semitones[At(v)]), TransitionCosts::kLargestMotion);
        rating.motion[At(v)] = static_cast<uint8_t>(d);
        cost += motionCost_[At(v)][static_cast<std::size_t>(d)];
    }
    return cost;
}

float TransitionRater::HiddenParallels(const TransitionVoices& c, const TransitionVoices& p,
                                       TransitionRating& rating) const {
    int count = 0;
    for (int k = 0; k < kPairs; ++k) {
        const int i = kUpper[k];
        const int j = kLower[k];
        // Moving +2 above and +5 below turns class 10 into 7, one hidden fifth at a cost of 5.
        count += TransitionCosts::HiddenParallelsOfPair(c.semitones[At(i)] - p.semitones[At(i)],
                                                        c.semitones[At(j)] - p.semitones[At(j)],
                                                        p.hiddenClass[At(k)], c.hiddenClass[At(k)]);
    }
    rating.hidden = static_cast<uint8_t>(count);
    return static_cast<float>(count) * TransitionCosts::kHiddenParallel;
}
