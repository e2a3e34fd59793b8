// A voicing candidate: four voices for one harmony, with the part-writing rules that rate it.
#pragma once

#include "engine/rules/Akkordbewertung.h"
#include "model/values/Note.h"

#include <array>
#include <iosfwd>

class Akkordschema;
struct Akkordtoene;
struct Harmonie;
struct Tonleiter;

/// The melody's move into a chord as it sounds, as semitone numbers in the key (-1 a rest): its note
/// just before the chord's onset and its note at the onset. They differ from the melody's chord tones when
/// the melody has notes of its own between two harmonies or starts a harmony outside it.
struct MelodyMove {
    int from = Note::kRestSemitone;
    int to = Note::kRestSemitone;
};

/// One candidate of the voicing search: a note per voice (slots 0-3 soprano to bass, slot 4 spare),
/// the cost of the cheapest path ending here, the chosen predecessor and the rating the rules leave.
/// A value: copying copies every field, the rating deeply.
///
/// The rules come in two groups: the single-chord rules look at this candidate and the chord tones of
/// its harmony (AkkordSingleChordRules.cpp); the transition rules rate it against a candidate of the
/// previous harmony (AkkordTransitionRules.cpp). Every rule sets its own rating fields anew and returns
/// its cost; violations are recorded only when `bewertung.fehler_erfassen` is 1, and then nothing
/// else allocates.
class Akkord {
public:
    static constexpr int kSlotCount = 5;
    static constexpr int kVoiceCount = 4;
    static constexpr int kBass = 3;
    /// What a violated error rule costs, and what a warning rule costs.
    static constexpr float kRuleCost = 1000.0f;
    static constexpr float kWarningCost = 100.0f;
    /// What a triad without its fifth costs: a preference, not a violation, so it stays below the cost of
    /// any violation; at an equal price the search would as soon keep a parallel or a crossing as leave
    /// a fifth out, which chorale writing does freely.
    static constexpr float kOmittedFifthCost = 500.0f;
    /// Semitone numbers of the four voices in a key (-1 for a rest).
    using Semitones = std::array<int, kVoiceCount>;

    std::array<Note, kSlotCount> toene{};
    float kosten = 0.0f; ///< accumulated cost of the cheapest path ending here
    int vorgaenger = -1; ///< index of the chosen candidate of the previous harmony; -1 none
    Akkordbewertung bewertung;

    /// Semitone numbers of voices 0-3 in the key.
    Semitones GetSemitones(const Tonleiter& key) const;

    /// The application's melody voice (0-3, 4 none); the soprano when no application object exists.
    static int CurrentMelodyVoice();

    // --- single-chord rules (AkkordSingleChordRules.cpp) -----------------------------------------------
    /// The sum of the single-chord rules in order: crossing, spacing, seconds, completeness,
    /// correctness, then with `figuredBass` the two figured-bass rules, then doubling, unison and outer
    /// spacing. `schema` 3 is jazz; `narrow` the compose option of that name; `voiceCount` the number
    /// of voices composed.
    float VerticalCost(const Tonleiter& key, const Akkordtoene& chordTones, int schema, int narrow,
                       int voiceCount, int figuredBass);
    /// Neighbouring voices crossed (the lower one above the upper one).
    float RateCrossing(const Tonleiter& key);
    /// Neighbouring upper voices more than an octave apart; with `narrow` also soprano and tenor.
    float RateSpacing(const Tonleiter& key, int narrow);
    /// A minor second, or two seconds, between neighbouring voices.
    float RateSeconds(const Tonleiter& key);
    /// Missing chord tones (an error) and missing chord dissonances (a warning).
    float RateCompleteness(const Tonleiter& key, const Akkordtoene& chordTones, int schema);
    /// Flags voices outside the harmony; costs nothing.
    float RateCorrectness(const Tonleiter& key, const Akkordtoene& chordTones);
    /// Chord tones of a figured bass that no voice holds.
    float RateFiguredBassCompleteness(const Tonleiter& key, const Akkordtoene& chordTones, int voiceCount);
    /// Chord tones that a figured-bass position figure assigns to a voice which does not hold them.
    float RateFiguredBassPositions(const Akkordtoene& chordTones);
    /// Preferences and warnings about which chord tones are doubled.
    float RateDoubling(const Akkordtoene& chordTones);
    /// Two neighbouring voices on the same pitch.
    float RateUnison(const Tonleiter& key);
    /// Preference for soprano and bass further apart.
    float RateOuterSpacing(const Tonleiter& key);

    // --- transition rules (AkkordTransitionRules.cpp) ---------------------------------------------------
    // `phrasePosition`: -1, -2 first and second harmony of a phrase, 1-4 last to fourth-last, 0 else.
    /// Total motion of the voices above 24 semitones (36 at a phrase's first harmony).
    float RateLeaps(const Akkord& previous, const Tonleiter& key, int phrasePosition);
    /// Open and anti parallels of every voice pair (fourths only with `fourths`); nothing in schema 3.
    float RateParallels(const Akkord& previous, const Tonleiter& key, int schema, bool fourths);
    /// Chord dissonances and foreign tones of the previous harmony that are not resolved by step;
    /// nothing in the jazz schema or when the previous harmony has no schema entry.
    float RateResolution(const Akkord& previous, const Tonleiter& key, const Harmonie& previousHarmonie,
                         const Akkordschema& table);
    /// A degree altered from one chord to the next in different voices; nothing in schema 3.
    float RateCrossRelation(const Akkord& previous, int schema);
    /// Preferences for small steps in every voice but the melody voice (the application's).
    float RateMotion(const Akkord& previous, const Tonleiter& key, int phrasePosition);
    /// `RateMotion` with the melody voice given (0-3; any other value sets every voice).
    float RateMotion(const Akkord& previous, const Tonleiter& key, int phrasePosition, int melodyVoice);
    /// Preference for voices moving in different directions.
    float RateDirection(const Akkord& previous, const Tonleiter& key, int phrasePosition);
    /// Preference for some voices moving.
    float RateActivity(const Akkord& previous, const Tonleiter& key, int phrasePosition);
    /// Hidden fifths and octaves of voice pairs in similar motion.
    float RateHiddenParallels(const Akkord& previous, const Tonleiter& key);
    /// Open and anti parallels between the melody voice and each other voice as the melody sounds: it
    /// moves from `from` (its note just before this chord's onset, a passing note after `previous`) to
    /// `to` (its note at the onset, which may lie outside the chord) while the other voices move from
    /// `previous` to this chord. Nothing when either note is a rest, when they are the melody's notes of
    /// the two chords, or in schema 3. Sets `filter_parallelen` when it fires and leaves it as it was
    /// otherwise.
    float RateMelodyParallels(const Akkord& previous, const Note& from, const Note& to, const Tonleiter& key,
                              int melodyVoice, int schema, bool fourths);
    /// The sum of all transition rules after `previous`, in the order the voicing search adds them:
    /// leaps, parallels, the melody's parallels as it sounds (`melody`; rests for none), resolution,
    /// cross-relation, motion, direction, activity, hidden parallels. Works out the semitone numbers
    /// once, so it is cheaper than calling the rules one by one.
    float TransitionCost(const Akkord& previous, const Tonleiter& key, int phrasePosition,
                         const Harmonie& previousHarmonie, const Akkordschema& table, bool fourths,
                         int melodyVoice, const MelodyMove& melody = {});
    /// `TransitionCost` with the semitone numbers in `key` already worked out: `c` of this candidate,
    /// `p` of `previous`, which the rules read when they record violations. Without records both
    /// overloads rate through `TransitionRater` (TransitionRater.h), which the search uses directly.
    float TransitionCost(const Akkord& previous, const Semitones& c, const Semitones& p, const Tonleiter& key,
                         int phrasePosition, const Harmonie& previousHarmonie, const Akkordschema& table,
                         bool fourths, int melodyVoice, const MelodyMove& melody = {});

    /// Test output: "(degree octave alteration)  " for the first `slotCount` slots, then " Kosten: "
    /// and the cost with six decimals and a line end.
    void Dump(std::ostream& out, int slotCount) const;

private:
    float RateCrossing(const Semitones& s);
    float RateSpacing(const Semitones& s, int narrow);
    float RateSeconds(const Semitones& s);
    float RateCompleteness(const Tonleiter& key, const Semitones& s, const Akkordtoene& chordTones,
                           int schema);
    float RateCorrectness(const Tonleiter& key, const Semitones& s, const Akkordtoene& chordTones);
    float RateFiguredBassCompleteness(const Tonleiter& key, const Semitones& s, const Akkordtoene& chordTones,
                                      int voiceCount);
    float RateUnison(const Semitones& s);
    float RateOuterSpacing(const Semitones& s);

    float RateLeaps(const Semitones& c, const Semitones& p, int phrasePosition);
    float RateParallels(const Semitones& c, const Semitones& p, int schema, bool fourths);
    float RateMelodyParallels(const Semitones& c, const Semitones& p, const MelodyMove& melody,
                              int melodyVoice, int schema, bool fourths);
    float RateMotion(const Semitones& c, const Semitones& p, int phrasePosition, int melodyVoice);
    float RateDirection(const Semitones& c, const Semitones& p, int phrasePosition);
    float RateActivity(const Semitones& c, const Semitones& p, int phrasePosition);
    float RateHiddenParallels(const Semitones& c, const Semitones& p);
};
