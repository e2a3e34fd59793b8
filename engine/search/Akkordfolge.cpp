// The lattice of the voicing search.
#include "engine/search/Akkordfolge.h"

#include "engine/harmonie/Parameter.h"
#include "engine/search/AkkordlisteSearch.h"
#include "harmony/schemas/Akkordschema.h"
#include "platform/Assert.h"

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <utility>
#include <vector>

// Finds the cheapest path through a row of candidate lists by dynamic programming. EvaluateStep
// rates the candidates at one index against the list before it and stores in each the path cost so
// far and the predecessor's position. Backtrack then follows those positions from the cheapest end
// candidate towards the start. Steps must therefore run in ascending index order, and a list must
// not be reordered or replaced once the next one links into it, except by Backtrack itself.
// Entries must be non-null, since evaluation, backtracking and dumping dereference them unchecked.
int Akkordfolge::Add(std::unique_ptr<Akkordliste> list) {
    lists_.push_back(std::move(list));
    return GetSize() - 1;
}

Akkordliste* Akkordfolge::GetAt(int i) {
    // Must precede the clamp, whose upper bound would be -1, below its lower bound, in an empty
    // lattice. With three lists, index 7 gives list 2 and index -1 gives list 0.
    if (lists_.empty()) {
        return nullptr;
    }
    return lists_[static_cast<std::size_t>(std::clamp(i, 0, GetSize() - 1))].get();
}

const Akkordliste* Akkordfolge::GetAt(int i) const {
    if (lists_.empty()) {
        return nullptr;
    }
    return lists_[static_cast<std::size_t>(std::clamp(i, 0, GetSize() - 1))].get();
}

bool Akkordfolge::SetAt(int i, std::unique_ptr<Akkordliste> list) {
    // Unlike GetAt, an index outside is refused rather than clamped; the list passed in is then
    // destroyed with the parameter.
    if (i < 0 || i >= GetSize()) {
        return false;
    }
    lists_[static_cast<std::size_t>(i)] = std::move(list);
    return true;
}

void Akkordfolge::EvaluateStep(int a, bool hasPredecessor, const Step& step) {
    if (!VARNEL_ASSERT(a >= 0 && a < GetSize() && step.key != nullptr && step.tones != nullptr &&
                       step.current != nullptr && step.previous != nullptr && step.table != nullptr)) {
        return;
    }
    // The reverse is allowed: a step with a > 0 and no predecessor starts a new path there.
    if (!VARNEL_ASSERT(!hasPredecessor || a > 0)) {
        return;
    }
    Akkordliste& list = *lists_[static_cast<std::size_t>(a)];
    const Akkordliste* previous = hasPredecessor ? lists_[static_cast<std::size_t>(a - 1)].get() : nullptr;
    const int schema = step.table->GetSchema();
    auto kept = std::make_unique<Akkordliste>();
    // What the rules read of the previous candidates, worked out once for the whole step; the semitone
    // numbers alone only for a candidate that records violations (the examination's).
    const TransitionRater rater(*step.key, step.current->Phrasenposition, step.previous->Harmonie,
                                *step.table, step.fourths, step.melodyVoice, step.melodyMove);
    previousVoices_.clear();
    bool previousSorted = true;
    if (previous != nullptr) {
        for (int i = 0; i < previous->GetSize(); ++i) {
            previousVoices_.push_back(rater.Prepare(previous->ElementAt(i), true));
            // Equal neighbours count as sorted: costs 3, 5, 5 pass, 3, 5, 4 do not. A false result
            // only turns off the early exit in LinkCheapestPredecessor.
            previousSorted = previousSorted &&
                             (i == 0 || !(previous->ElementAt(i).kosten < previous->ElementAt(i - 1).kosten));
        }
    }
    for (int i = 0; i < list.GetSize(); ++i) {
        Akkord& candidate = list.ElementAt(i);
        float cost = candidate.VerticalCost(*step.key, *step.tones, schema, step.narrow, step.voiceCount,
                                            step.figuredBass);
        // On this path cost stays the vertical cost alone, so the pruning decision comes from the
        // returned flag, not from the comparison further down.
        if (previous != nullptr && candidate.bewertung.fehler_erfassen == 0) {
            if (LinkCheapestPredecessor(*previous, previousVoices_, previousSorted, candidate, cost, rater,
                                        kPruneLimit)) {
                kept->AddCopy(candidate);
            }
            continue;
        }
        if (previous != nullptr) {
            // Raises cost by the cheapest transition, which the limit test below relies on.
            FindBestPredecessor(*previous, SemitonesOf(*previous, *step.key), candidate, cost, *step.key,
                                *step.current, *step.previous, *step.table, step.fourths, step.melodyVoice,
                                step.melodyMove);
        } else {
            // Marks the start of a path: no predecessor, and a path cost that is just the vertical
            // cost.
            candidate.vorgaenger = -1;
            candidate.kosten = cost;
        }
        // The accumulated path does not count here. With a predecessor path of 12000, a vertical
        // cost of 300 and a transition of 50, kosten is 12350, yet the candidate stays because 350
        // is below the limit.
        if (cost < kPruneLimit) {
            kept->AddCopy(candidate);
        }
    }
    // When every candidate was pruned, the old list stays; its candidates were rated and linked in
    // place, so the path can still continue through them.
    if (!kept->IsEmpty()) {
        lists_[static_cast<std::size_t>(a)] = std::move(kept);
    }
    // Reads the entry again because the reference list dangles once the entry has been replaced.
    // Sorting comes last: Backtrack takes position 0 as the cheapest, and the next step stores
    // positions in this order.
    SortByCost(*lists_[static_cast<std::size_t>(a)]);
}

void Akkordfolge::Backtrack(int a, int count, Parameterliste& parameters,
                            const std::vector<int>& parameterIndexes, int melodyVoice) {
    if (!VARNEL_ASSERT(a >= 0 && a < GetSize() && static_cast<std::size_t>(a) < parameterIndexes.size())) {
        return;
    }
    if (parameters.IsEmpty()) {
        return;
    }
    // With a = 5, a count of 9 becomes 6 and ends at index 0; a negative count becomes 0 and
    // changes nothing.
    count = std::clamp(count, 0, a + 1);
    // First walk: write the chosen notes and ratings into the records.
    const Akkord* chosen = &lists_[static_cast<std::size_t>(a)]->GetAt(0);
    for (int i = 0; i < count; ++i) {
        const int at = a - i;
        Parameter& record = parameters.GetAt(parameterIndexes[static_cast<std::size_t>(at)]);
        for (int v = 0; v < Akkord::kVoiceCount; ++v) {
            // A melodyVoice outside the voice range, such as 4, matches no voice, so all the notes
            // are written.
            if (v != melodyVoice) {
                record.Choralton[static_cast<std::size_t>(v)] = chosen->toene[static_cast<std::size_t>(v)];
            }
        }
        record.Akkordbewertung = chosen->bewertung;
        if (at > 0) {
            chosen = &lists_[static_cast<std::size_t>(at - 1)]->GetAt(chosen->vorgaenger);
        }
    }
    // Second walk: reduce each list of the path to its chosen candidate.
    Akkord kept = lists_[static_cast<std::size_t>(a)]->GetAt(0);
    for (int i = 0; i < count; ++i) {
        const int at = a - i;
        const int next = kept.vorgaenger;
        auto single = std::make_unique<Akkordliste>();
        single->AddCopy(kept);
        // Destroys the full list, which is why kept is a copy and not a pointer into it. The list
        // before is still complete when next is looked up in it.
        lists_[static_cast<std::size_t>(at)] = std::move(single);
        if (at > 0 && i + 1 < count) {
            kept = lists_[static_cast<std::size_t>(at - 1)]->GetAt(next);
        }
    }
}

// Shows the lists as they stand: in cost order after EvaluateStep, with a single candidate for
// each harmony Backtrack has fixed.
void Akkordfolge::Dump(std::ostream& out) const {
    for (int i = 0; i < GetSize(); ++i) {
        out << '[' << i << "]\n";
        DumpAkkordliste(out, *lists_[static_cast<std::size_t>(i)]);
    }
}
