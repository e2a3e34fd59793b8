// The lattice of the voicing search: one candidate list per voiced harmony, rated, linked and pruned.
#pragma once

#include "engine/rules/Akkordliste.h"
#include "engine/rules/TransitionRater.h"

#include <iosfwd>
#include <memory>
#include <vector>

class Akkordschema;
class Parameterliste;
struct Akkordtoene;
struct Parameter;
struct Tonleiter;

/// The candidate lists of the voiced harmonies of one run, in time order; the lattice index counts
/// voiced harmonies only. Owns its lists. Each candidate links to a candidate of the list before it
/// (`vorgaenger`), and its `kosten` is the cost of the cheapest path ending there.
class Akkordfolge {
public:
    /// Candidates whose vertical cost plus cheapest transition reaches this are pruned, unless every
    /// candidate of the harmony does.
    static constexpr float kPruneLimit = 10000.0f;

    /// Everything a rating step needs besides the lattice index.
    struct Step {
        const Tonleiter* key = nullptr;
        const Akkordtoene* tones = nullptr;
        const Parameter* current = nullptr;
        const Parameter* previous = nullptr;
        const Akkordschema* table = nullptr;
        int narrow = 0;
        bool fourths = false;
        int voiceCount = 4;
        int figuredBass = 0;
        int melodyVoice = 0;
        /// The melody's move into the harmony as it sounds, when the transition is to see it too (rests:
        /// none).
        MelodyMove melodyMove;
    };

    int GetSize() const { return static_cast<int>(lists_.size()); }

    /// Appends a list; returns its lattice index.
    int Add(std::unique_ptr<Akkordliste> list);

    /// The list at i clamped into the lattice; null for an empty lattice.
    Akkordliste* GetAt(int i);
    const Akkordliste* GetAt(int i) const;

    /// Replaces (and deletes) the list at i; false, and nothing changed, outside the lattice.
    bool SetAt(int i, std::unique_ptr<Akkordliste> list);

    /// Rates every candidate at index a: its vertical cost and, with a predecessor, the cheapest path
    /// through the list before. Keeps only the candidates whose vertical cost plus cheapest transition
    /// stays below kPruneLimit (all of them when none does) and sorts the list by path cost.
    void EvaluateStep(int a, bool hasPredecessor, const Step& step);

    /// Fixes the path of the `count` harmonies ending at index a: from the cheapest candidate of list a
    /// back along the predecessors, writes each chosen candidate's notes (all but the melody voice's)
    /// and rating into the harmony's record of `parameters` (`parameterIndexes` maps a lattice index to
    /// its record), then reduces each of these lists to its chosen candidate.
    void Backtrack(int a, int count, Parameterliste& parameters, const std::vector<int>& parameterIndexes,
                   int melodyVoice);

    /// Test output: "[%d]" and the list for every lattice index.
    void Dump(std::ostream& out) const;

private:
    std::vector<std::unique_ptr<Akkordliste>> lists_;
    /// What the rules read of the previous list's candidates in the step being rated; kept between
    /// steps so that its storage is reused.
    std::vector<TransitionVoices> previousVoices_;
};
