// The voicing search: four voices set over the harmonies of a section by the cheapest path through
// their chord candidates, and the examination of the voices a score already has.
#pragma once

#include "engine/harmonie/Parameter.h"
#include "engine/search/Akkordfolge.h"
#include "engine/search/AkkordlisteSearch.h"

#include <vector>

class Ambitus;
class Satzkontext;
struct Akkordbewertung;
struct Akkordtoene;
struct Harmonie;
struct KompPar;
struct Parameter;

/// Sets the voices of a working context over its harmonies, or examines the voices it holds.
///
/// For every harmony of the section that gets a chord, the search enumerates all voicings of its chord
/// tones inside the voice ranges around the fixed melody, rates each by the single-chord rules plus the
/// cheapest transition from a candidate of the harmony before, and at every phrase end follows the
/// cheapest path back, writes the chosen notes and ratings into the context's `Parameter` records and
/// reduces the lattice to that path. The examination runs the same machinery with the score's own
/// chord as the only candidate and violation records on, then drops the violations the voices explain
/// between two harmonies.
///
/// Observes the context (the caller's, which must outlive the run) and owns the lattice; one object
/// serves one run. Akkordaussetzung.cpp holds the search, AkkordaussetzungExamination.cpp the
/// examination.
class Akkordaussetzung {
public:
    /// The string shown when some harmony has no allowed voicing.
    static constexpr int kNoChordMessageId = 61221;

    /// An empty lattice without a context; run `Realise` or `ExamineVoices` on it.
    Akkordaussetzung() = default;
    /// Runs `Realise`; when it fails, shows "No chord could be determined" (exclamation icon; nothing
    /// in batch mode).
    Akkordaussetzung(Satzkontext* context, const KompPar& komp, const Ambitus& ranges, int start, int end,
                     int voiceCount, bool fourths);
    Akkordaussetzung(const Akkordaussetzung&) = delete;
    Akkordaussetzung& operator=(const Akkordaussetzung&) = delete;

    // ---- the search (Akkordaussetzung.cpp) ----

    /// Voices every harmony with time in [start, end) that gets a chord (the first of equal times only):
    /// `voiceCount` voices (taken into 1..4) inside `ranges`, "narrow" from `komp`, `fourths` rating
    /// parallel fourths too. 0 when every such harmony got a chord; -1 without a context or when some
    /// harmony has no allowed voicing (phrases finished before keep their chords, nothing later is
    /// written). The chosen notes and ratings go into the context's `parameter` records.
    int Realise(Satzkontext* context, const KompPar& komp, const Ambitus& ranges, int start, int end,
                int voiceCount, bool fourths);

    /// The lattice of the last run: after each phrase end one candidate per harmony of that phrase.
    const Akkordfolge& GetAkkordfolge() const { return lattice_; }

    // ---- the examination (AkkordaussetzungExamination.cpp) ----

    /// Rates the context's own chords (the `Choralton` notes of each record) of the harmonies with time
    /// in [start, end), with transitions only inside a phrase, and leaves each examined record with its
    /// rating and the violations its voices do not explain. Nothing without a context; `ranges` is not
    /// used.
    void ExamineVoices(Satzkontext* context, const KompPar& komp, const Ambitus& ranges, int start, int end,
                       int voiceCount, bool fourths);

    /// Removes from `rating` the violations that the voices explain: missing chord tones, dissonances and
    /// figured-bass tones completed, or foreign tones resolved, within [time, nextTime); leaps filled in
    /// and dissonances resolved within [previousTime, time). Every other violation stays.
    void DropExplainedErrors(Akkordbewertung& rating, const Parameter& current, const Parameter& previous,
                             const Akkordtoene& tones, int voiceCount, int previousTime, int time,
                             int nextTime) const;

    /// True when the chord of some unit in [from, to) misses less than `limit` for completeness.
    bool CompleteWithin(float limit, const Akkordtoene& tones, int from, int to) const;
    /// True when the chord of some unit in [from, to) has every voice inside the harmony.
    bool CorrectWithin(const Akkordtoene& tones, int from, int to) const;
    /// True when the chord of some unit in [from, to) holds every figured-bass tone.
    bool FiguredBassCompleteWithin(const Akkordtoene& tones, int voiceCount, int from, int to) const;
    /// False as soon as the step from some unit u in [from, to) to u + 1 leaps too far.
    bool NoLeapWithin(int phrasePosition, int from, int to) const;
    /// True when the chord of some unit u + 1, u in [from, to), resolves the dissonances of the chord at
    /// `from` (of `previousHarmonie`).
    bool ResolvedWithin(const Harmonie& previousHarmonie, int from, int to) const;

private:
    /// Per-run state shared by the search and the examination.
    struct Run {
        int phrase = 0;              ///< index of the current phrase
        int lastTime = -1;           ///< time of the last harmony handled
        int fixedUpTo = -1;          ///< lattice index up to which the path is fixed
        int latticeIndex = -1;       ///< lattice index of the last voiced harmony
        int previousVoicedTime = -1; ///< time of the last voiced harmony (the examination)
        int melodyVoice = 0;
        std::vector<int> parameterIndexes; ///< lattice index -> index of its `Parameter`
        ParameterTimes parameterTimes;     ///< the records' times, which the run does not change
    };

    /// Starts a run on `context` from time `start`: empties the lattice and the per-run state.
    void BeginRun(Satzkontext* context, int start);
    /// The start of phrase `index` (clamped); a time beyond every other when the piece has no phrases.
    long long PhraseStart(int index) const;
    /// Adds the lattice index of the harmony at time t and returns its record's index; -1 when the
    /// context has no records.
    int AddParameterIndex(int t);
    /// Enumerates, rates and links the candidates of `harmonie` at the next lattice index; false when
    /// the context has no records or the harmony has no allowed voicing.
    bool VoiceHarmony(const Harmonie& harmonie, const KompPar& komp, const Ambitus& ranges,
                      const VoiceFlags& voices, int voiceCount, bool fourths);
    /// Rates harmony j's own chord with violation records and drops what its voices explain; false
    /// when the context has no records.
    bool ExamineHarmony(int j, const KompPar& komp, int end, int voiceCount, bool fourths);
    /// False for a harmony that gets no chord of its own (a passing, bass-less or anticipated figured bass).
    bool GetsChord(const Harmonie& harmonie) const;
    /// The time of the next harmony after j that gets a chord and starts before `end`; `end` when none.
    int NextVoicedTime(int j, int end) const;
    /// The rating arguments of one harmony's step.
    Akkordfolge::Step StepFor(const Akkordtoene& tones, const Parameter& current, const Parameter& previous,
                              const Harmonie& harmonie, const KompPar& komp, int voiceCount,
                              bool fourths) const;
    /// The phrase-end step after harmony j: fixes the path at a phrase end, then records j's time.
    void EndHarmony(int j, int end);
    /// The chord of the context's grids at time u (rests outside the grids).
    Akkord ChordAt(int u) const;
    /// True when `test` holds for the chord of some unit in [from, to) inside the grids.
    template <typename Test>
    bool AnyUnitWithin(int from, int to, Test test) const;
    /// Narrows the unit range [from, to) to the units u whose u and u + reach lie inside the grids.
    void ClampToGrid(int& from, int& to, int reach) const;

    Satzkontext* context_ = nullptr;
    Akkordfolge lattice_;
    Run run_;
};
