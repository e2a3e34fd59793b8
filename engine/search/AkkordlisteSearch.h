// The candidate-list operations of the voicing search: which voices are set, enumerating the voicings
// of one harmony, linking a candidate to its cheapest predecessor and ordering a list by cost.
#pragma once

#include "engine/rules/Akkordliste.h"
#include "engine/rules/TransitionRater.h"

#include <array>
#include <iosfwd>
#include <span>
#include <vector>

class Akkordschema;
class Ambitus;
struct Akkordtoene;
struct Parameter;
struct Tonleiter;

/// For each voice 0-3 (soprano to bass), whether the search sets it.
using VoiceFlags = std::array<bool, Akkord::kVoiceCount>;

/// The voices the search sets for `voiceCount` voices (taken into 1..4) and the melody voice (0-3,
/// 4 none); `narrow` chooses the alto instead of the tenor in some three-voice settings. The melody
/// voice, when it is set, counts among the voices.
VoiceFlags SelectVoicesToSet(int voiceCount, int melodyVoice, int narrow);

/// The highest voice index whose flag is set; -1 when none is.
int LowestSetVoice(const VoiceFlags& voices);

/// Appends to `list` every voicing of the chord tones inside the ranges: the melody voice (0-3) keeps
/// its chorale tone from `parameter`, voices not set are rests, each set voice takes every chord tone
/// in octaves 0-8 (the root not when it is omitted, the lowest set voice only the bass tone). Soprano
/// choices vary slowest, bass choices fastest; within a voice lower octaves come first, then the chord
/// tones in their order.
void Enumerate(Akkordliste& list, const Akkordtoene& tones, const Tonleiter& key, const Ambitus& ranges,
               const Parameter& parameter, int melodyVoice, const VoiceFlags& voices, int lowestSetVoice);

/// Rates `candidate` after every candidate of `previous` (the list of the harmony before) and links it
/// to the predecessor with the cheapest accumulated path: its `kosten` becomes that path's cost
/// (predecessor's cost + `verticalCost` + transition), `vorgaenger` that predecessor's index (the first
/// of equal totals) and its rating the rating left by that transition. `verticalCost` grows by the
/// cheapest transition from any predecessor, which is also returned. `melody` is the melody's move into
/// the candidate's harmony as it sounds, whose parallels count too (rests: none).
float FindBestPredecessor(const Akkordliste& previous, Akkord& candidate, float& verticalCost,
                          const Tonleiter& key, const Parameter& current, const Parameter& before,
                          const Akkordschema& table, bool fourths, int melodyVoice,
                          const MelodyMove& melody = {});
/// `FindBestPredecessor` with the semitone numbers in `key` of every candidate of `previous` already
/// worked out (`previousSemitones`, one per candidate, from `SemitonesOf`): the search works them out
/// once per harmony instead of once for every pair of candidates it rates.
float FindBestPredecessor(const Akkordliste& previous, std::span<const Akkord::Semitones> previousSemitones,
                          Akkord& candidate, float& verticalCost, const Tonleiter& key,
                          const Parameter& current, const Parameter& before, const Akkordschema& table,
                          bool fourths, int melodyVoice, const MelodyMove& melody = {});

/// Links a candidate that records no violations as `FindBestPredecessor` does (the same `kosten`,
/// `vorgaenger` and rating), rated by `rater`, the step's; `previousVoices` holds what the rules read of
/// every candidate of `previous`, in its order (`TransitionRater::Prepare` as the chord before). Returns
/// whether `verticalCost` plus the cheapest transition from any predecessor stays below `limit`, which
/// is all the search asks of that transition. When `previous` is ordered by ascending `kosten`
/// (`previousSorted`), the predecessors whose path alone leaves no room for a cheaper total are not
/// rated. The search's hot path: nothing is allocated and the rating is written once.
bool LinkCheapestPredecessor(const Akkordliste& previous, std::span<const TransitionVoices> previousVoices,
                             bool previousSorted, Akkord& candidate, float verticalCost,
                             const TransitionRater& rater, float limit);

/// The semitone numbers in `key` of every candidate of `list`, in its order.
std::vector<Akkord::Semitones> SemitonesOf(const Akkordliste& list, const Tonleiter& key);

/// Orders the candidates by ascending `kosten` with the exchange sort the search has always used:
/// for each position, every later candidate that costs less is exchanged into it. Equal costs are
/// never exchanged directly, so which of them ends first depends on that procedure.
void SortByCost(Akkordliste& list);

/// Test output: "%d. Akkord = ", the four voices and the cost, then the rating, for every candidate.
void DumpAkkordliste(std::ostream& out, const Akkordliste& list);
