// The candidate-list operations of the voicing search.
#include "engine/search/AkkordlisteSearch.h"

#include "engine/harmonie/Akkordtoene.h"
#include "engine/harmonie/NoteRelations.h"
#include "engine/harmonie/Parameter.h"
#include "model/values/Tonleiter.h"
#include "platform/Assert.h"

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <utility>
#include <vector>

namespace {

constexpr int kVoices = Akkord::kVoiceCount;
constexpr int kLowestOctave = 0;
constexpr int kHighestOctave = 8;
// The start of the cheapest transition, as the search has always had it.
constexpr float kTransitionStart = 1000000.0f;

std::size_t Slot(int voice) {
    return static_cast<std::size_t>(voice);
}

// The notes one voice may take, in the order the enumeration tries them.
std::vector<Note> VoiceChoices(int voice, const Akkordtoene& tones, const Tonleiter& key,
                               const Ambitus& ranges, const Parameter& parameter, int melodyVoice,
                               const VoiceFlags& voices, int lowestSetVoice) {
    std::vector<Note> choices;
    if (voice == melodyVoice) {
        choices.push_back(parameter.Choralton[Slot(voice)]);
        return choices;
    }
    if (!voices[Slot(voice)]) {
        Note rest;
        rest.SetFromSemitone(Note::kRestSemitone, key.minor, 1);
        choices.push_back(rest);
        return choices;
    }
    const int count = std::min<int>(tones.anzahl, Akkordtoene::kMaxTones);
    for (int octave = kLowestOctave; octave <= kHighestOctave; ++octave) {
        for (int k = 0; k < count; ++k) {
            if (k == 0 && tones.ohne_grundton == 1) {
                continue;
            }
            if (voice == lowestSetVoice && k != tones.basston) {
                continue;
            }
            Note note = tones.toene[static_cast<std::size_t>(k)];
            note.octave = static_cast<int8_t>(octave);
            if (CompareWithAmbitus(note, ranges, key, voice) == 0) {
                choices.push_back(note);
            }
        }
    }
    return choices;
}

} // namespace

VoiceFlags SelectVoicesToSet(int voiceCount, int melodyVoice, int narrow) {
    constexpr bool S = true;
    constexpr bool o = false;
    // Rows: melody voice 0-4; columns: 4 voices, 3 voices, 3 voices narrow, 2 voices, 1 voice.
    static constexpr VoiceFlags kTable[5][5] = {
        {{S, S, S, S}, {S, o, S, S}, {S, S, o, S}, {S, o, o, S}, {S, o, o, S}},
        {{S, S, S, S}, {S, S, o, S}, {S, S, o, S}, {o, S, o, S}, {o, S, o, o}},
        {{S, S, S, S}, {S, o, S, S}, {S, o, S, S}, {o, o, S, S}, {o, o, S, o}},
        {{S, S, S, S}, {S, o, S, S}, {S, S, o, S}, {S, o, o, S}, {S, o, o, S}},
        {{S, S, S, S}, {S, o, S, S}, {S, S, o, S}, {o, o, o, S}, {o, o, o, o}},
    };
    const int row = melodyVoice >= 0 && melodyVoice < kVoices ? melodyVoice : kVoices;
    int column = 0;
    switch (std::clamp(voiceCount, 1, kVoices)) {
    case 4:
        column = 0;
        break;
    case 3:
        column = narrow != 0 ? 2 : 1;
        break;
    case 2:
        column = 3;
        break;
    default:
        column = 4;
        break;
    }
    return kTable[row][column];
}

int LowestSetVoice(const VoiceFlags& voices) {
    for (int v = kVoices - 1; v >= 0; --v) {
        if (voices[Slot(v)]) {
            return v;
        }
    }
    return -1;
}

void Enumerate(Akkordliste& list, const Akkordtoene& tones, const Tonleiter& key, const Ambitus& ranges,
               const Parameter& parameter, int melodyVoice, const VoiceFlags& voices, int lowestSetVoice) {
    // The choices of one voice never depend on another's, so the depth-first walk is the product of
    // the per-voice choices, soprano outermost.
    std::array<std::vector<Note>, kVoices> choices;
    for (int v = 0; v < kVoices; ++v) {
        choices[Slot(v)] =
            VoiceChoices(v, tones, key, ranges, parameter, melodyVoice, voices, lowestSetVoice);
    }
    Akkord working;
    for (const Note& soprano : choices[0]) {
        working.toene[0] = soprano;
        for (const Note& alto : choices[1]) {
            working.toene[1] = alto;
            for (const Note& tenor : choices[2]) {
                working.toene[2] = tenor;
                for (const Note& bass : choices[3]) {
                    working.toene[3] = bass;
                    list.AddCopy(working);
                }
            }
        }
    }
}

float FindBestPredecessor(const Akkordliste& previous, Akkord& candidate, float& verticalCost,
                          const Tonleiter& key, const Parameter& current, const Parameter& before,
                          const Akkordschema& table, bool fourths, int melodyVoice,
                          const MelodyMove& melody) {
    return FindBestPredecessor(previous, SemitonesOf(previous, key), candidate, verticalCost, key, current,
                               before, table, fourths, melodyVoice, melody);
}

std::vector<Akkord::Semitones> SemitonesOf(const Akkordliste& list, const Tonleiter& key) {
    std::vector<Akkord::Semitones> semitones;
    semitones.reserve(static_cast<std::size_t>(list.GetSize()));
    for (int i = 0; i < list.GetSize(); ++i) {
        semitones.push_back(list.ElementAt(i).GetSemitones(key));
    }
    return semitones;
}

float FindBestPredecessor(const Akkordliste& previous, std::span<const Akkord::Semitones> previousSemitones,
                          Akkord& candidate, float& verticalCost, const Tonleiter& key,
                          const Parameter& current, const Parameter& before, const Akkordschema& table,
                          bool fourths, int melodyVoice, const MelodyMove& melody) {
    if (!VARNEL_ASSERT(previousSemitones.size() == static_cast<std::size_t>(previous.GetSize()))) {
        return verticalCost;
    }
    const Akkord::Semitones c = candidate.GetSemitones(key);
    // The best path starts above every possible total, so the cheapest predecessor is always linked
    // (a finite start would leave a candidate unlinked at cost 0 when every path costs more).
    bool linked = false;
    float best = 0.0f;
    float cheapestTransition = kTransitionStart;
    Akkordbewertung bestRating;
    const int phrasePosition = current.Phrasenposition;
    for (int i = 0; i < previous.GetSize(); ++i) {
        const Akkord& q = previous.ElementAt(i);
        const float transition =
            candidate.TransitionCost(q, c, previousSemitones[static_cast<std::size_t>(i)], key,
                                     phrasePosition, before.Harmonie, table, fourths, melodyVoice, melody);
        if (cheapestTransition > transition) {
            cheapestTransition = transition;
        }
        const float total = q.kosten + verticalCost + transition;
        if (!linked || best > total) {
            linked = true;
            best = total;
            candidate.kosten = total;
            candidate.vorgaenger = i;
            bestRating = candidate.bewertung;
        }
    }
    candidate.bewertung = std::move(bestRating);
    verticalCost += cheapestTransition;
    return verticalCost;
}

bool LinkCheapestPredecessor(const Akkordliste& previous, std::span<const TransitionVoices> previousVoices,
                             bool previousSorted, Akkord& candidate, float verticalCost,
                             const TransitionRater& rater, float limit) {
    if (!VARNEL_ASSERT(previousVoices.size() == static_cast<std::size_t>(previous.GetSize()) &&
                       candidate.bewertung.fehler_erfassen == 0)) {
        return false;
    }
    if (previous.IsEmpty()) {
        // As the rule-by-rule linking leaves it: unlinked, with a fresh rating, above every limit.
        candidate.bewertung = Akkordbewertung();
        return verticalCost + kTransitionStart < limit;
    }
    // Every transition costs at least `floor`, so along a list ordered by path cost no later predecessor
    // can give a total below the best once its path plus `floor` reaches it. Whether the cheapest
    // transition keeps the candidate below the limit is settled by the first transition that does (or,
    // transitions never being negative, by a vertical cost at the limit already).
    const float floor = rater.LowestCost();
    bool belowLimit = false;
    bool limitSettled = !(verticalCost < limit);
    float best = 0.0f;
    float cheapestTransition = kTransitionStart;
    const TransitionVoices c = rater.Prepare(candidate, false);
    TransitionRating rating;
    TransitionRating bestRating;
    for (int i = 0; i < previous.GetSize(); ++i) {
        const float path = previous.ElementAt(i).kosten + verticalCost;
        if (previousSorted && i > 0 && limitSettled && path + floor >= best) {
            break;
        }
        const float transition = rater.Cost(c, previousVoices[static_cast<std::size_t>(i)], rating);
        if (cheapestTransition > transition) {
            cheapestTransition = transition;
        }
        if (!limitSettled && verticalCost + transition < limit) {
            belowLimit = true;
            limitSettled = true;
        }
        // The first predecessor is always linked (see FindBestPredecessor); a later one only when strictly
        // cheaper.
        const float total = path + transition;
        if (i == 0 || best > total) {
            best = total;
            candidate.kosten = total;
            candidate.vorgaenger = i;
            bestRating = rating;
        }
    }
    bestRating.ApplyTo(candidate.bewertung, rater.MelodyVoice());
    return belowLimit || verticalCost + cheapestTransition < limit;
}

void SortByCost(Akkordliste& list) {
    const int count = list.GetSize();
    // The exchanges run on (cost, index) pairs, which gives the same order as exchanging the
    // candidates themselves; the candidates are then moved once.
    std::vector<std::pair<float, int>> order;
    order.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        order.emplace_back(list.ElementAt(i).kosten, i);
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        for (std::size_t j = i + 1; j < order.size(); ++j) {
            if (order[j].first < order[i].first) {
                std::swap(order[i], order[j]);
            }
        }
    }
    // Apply the permutation cycle by cycle: position i receives the candidate that was at order[i].
    std::vector<bool> placed(order.size(), false);
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (placed[start] || static_cast<std::size_t>(order[start].second) == start) {
            placed[start] = true;
            continue;
        }
        Akkord held = std::move(list.ElementAt(static_cast<int>(start)));
        std::size_t at = start;
        while (true) {
            placed[at] = true;
            const auto from = static_cast<std::size_t>(order[at].second);
            if (from == start) {
                list.ElementAt(static_cast<int>(at)) = std::move(held);
                break;
            }
            list.ElementAt(static_cast<int>(at)) = std::move(list.ElementAt(static_cast<int>(from)));
            at = from;
        }
    }
}

void DumpAkkordliste(std::ostream& out, const Akkordliste& list) {
    for (int i = 0; i < list.GetSize(); ++i) {
        const Akkord& akkord = list.ElementAt(i);
        out << i << ". Akkord = ";
        akkord.Dump(out, Akkord::kVoiceCount);
        akkord.bewertung.Dump(out);
    }
}
