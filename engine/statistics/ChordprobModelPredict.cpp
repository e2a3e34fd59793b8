// The harmony choice of the chord statistics model: back-off over the contexts and the scoring of one
// context's chords.
#include "engine/harmonie/NoteRelations.h"
#include "engine/harmonie/Parameter.h"
#include "engine/motifs/Motiv.h"
#include "engine/statistics/ChordprobModel.h"
#include "model/values/Tonleiter.h"
#include "platform/Assert.h"
#include "platform/Random.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Every chord keeps a tiny chance, so a chord never seen after a context can still be chosen there.
constexpr float kProbabilityFloor = 0.00001f;

} // namespace

std::string ChordprobModel::BuildContext(const Parameterliste& P, int a, int n) const {
    std::string context;
    std::string lastName;
    for (int k = n; k >= 1; --k) {
        // A harmony that is no chord of the file repeats the name found last, so the context keeps
        // its length.
        if (const std::string* name = FindName(P.ElementAt(a - k).Harmonie)) {
            lastName = *name;
        }
        if (k != n) {
            context += ',';
        }
        context += lastName;
    }
    return context;
}

bool ChordprobModel::PredictChord(Parameterliste& P, const Tonleiter& key, int a, int time, int strategy,
                                  const Motiv& motif, int voice, platform::RandomGenerator& random) const {
    if (!VARNEL_ASSERT(a >= 0 && a < P.GetSize()) ||
        !VARNEL_ASSERT(voice >= 0 && voice < Parameter::kVoiceCount)) {
        return false;
    }
    const Chordprobliste* unconditional = FindList(std::string());
    if (unconditional == nullptr || unconditional->IsEmpty()) {
        return false;
    }
    Harmonie result;
    bool chosen = false;
    for (int n = ordnung_; n >= 0 && !chosen; --n) {
        if (a < n) {
            continue;
        }
        if (const Chordprobliste* list = FindList(BuildContext(P, a, n))) {
            chosen = Score(*list, P, key, a, strategy, motif, voice, random, result);
        }
    }
    const Parameter& point = P.ElementAt(a);
    if (!chosen || (point.Choralposition == 1 && point.Phrasenposition == 1)) {
        const Harmonie* best = FindChord(unconditional->ElementAt(0).name);
        result = best != nullptr ? *best : Harmonie{};
    }
    result.tonartindex = key.GetIndex();
    result.zeit = time;
    P.ElementAt(a).Harmonie = result;
    return true;
}

bool ChordprobModel::Score(const Chordprobliste& list, const Parameterliste& P, const Tonleiter& key, int a,
                           int strategy, const Motiv& motif, int voice, platform::RandomGenerator& random,
                           Harmonie& result) const {
    if (!VARNEL_ASSERT(a >= 0 && a < P.GetSize()) ||
        !VARNEL_ASSERT(voice >= 0 && voice < Parameter::kVoiceCount) || list.IsEmpty()) {
        return false;
    }
    const Note& melody = P.ElementAt(a).Choralton[static_cast<std::size_t>(voice)];
    std::vector<std::pair<float, Harmonie>> scored;
    scored.reserve(static_cast<std::size_t>(list.GetSize()));
    Harmonie harmonie;
    float sum = 0.0f;
    for (const Chordprob& entry : list) {
        // A name without a chord line keeps the harmony of the entry before it.
        if (const Harmonie* chord = FindChord(entry.name)) {
            harmonie = *chord;
        }
        harmonie.tonartindex = key.GetIndex();
        float p = std::max(entry.prob, kProbabilityFloor);
        if (FindInHarmonie(melody, harmonie, key) == -1 || !motif.IsValidOverHarmonie(harmonie, key)) {
            p = 0.0f;
        }
        sum += p;
        scored.emplace_back(p, harmonie);
    }
    // The exchange sort moves a chord up only past a strictly less probable one; its exact order
    // decides which chord a random draw lands on.
    for (std::size_t j = 0; j < scored.size(); ++j) {
        for (std::size_t k = j + 1; k < scored.size(); ++k) {
            if (scored[k].first > scored[j].first) {
                std::swap(scored[j], scored[k]);
            }
        }
    }
    if (scored.front().first <= 0.0f) {
        return false;
    }
    if (strategy == 0) {
        result = scored.front().second;
        return true;
    }
    const float r = static_cast<float>(random.Next()) * (1.0f / 32767.0f);
    float s = 0.0f;
    for (const auto& [p, chord] : scored) {
        s += p / sum;
        if (s > r) {
            result = chord;
            return true;
        }
    }
    return false;
}
