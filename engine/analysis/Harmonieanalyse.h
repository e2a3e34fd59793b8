// The harmonic analysis: the chords sounding in the four voices of a score recognised and written as
// harmony symbols under it.
#pragma once

#include "engine/context/Satzkontext.h"
#include "engine/harmonie/Harmonie.h"
#include "model/options/KompPar.h"

#include <array>
#include <vector>

class CVarnelDoc;

/// A working context that recognises chords instead of composing them. The constructor reads the four
/// voices of [start, end) (as spans of their note grids, not into `stimmen`, which stays empty), rates every
/// onset of any voice against every entry of the chord-schema table and keeps, per harmonic-rhythm step, the
/// recognised chord on the strongest beat; `WriteFunktionen` writes the result as symbols. The analysis
/// observes the document and owns its harmonies, grids and the beat weights (these only while the constructor
/// runs).
///
/// Unlike the compose context, `zeitpunkte` holds grid indexes (times minus `start`) of the analysis
/// time points, and `taktabstand` the time of the first bar line modulo the bar length.
class Harmonieanalyse : public Satzkontext {
public:
    /// The name the analysis gives `stil`.
    static constexpr const char* kStilName = "_Analyse_";
    /// Score of an entry that cannot be the chord sounding.
    static constexpr double kImpossible = -1000.0;

    /// With `doc` null only the members are built; otherwise the analysis of [from, to) runs with the
    /// step `ana_distance` of `komp` (0 or below gives the default) and the chord schema `chordSchema`
    /// of the style in use. `from` is read, not changed.
    Harmonieanalyse(CVarnelDoc* doc, const KompPar& komp, int& from, int to, int chordSchema);

    /// Writes `harmonien` into the symbols of the document whose onsets lie in [`start`, `ende`), in the
    /// context key: a symbol at a harmony's time gets it, any other an empty symbol, and a symbol at
    /// the same onset as the symbol before it is deleted. Symbols outside the range stay as they are,
    /// in their columns: where the keys differ at the range's ends, an empty symbol carries the key over.
    void WriteFunktionen();

    /// The rating of one time point against one chord-schema entry.
    struct Rating {
        /// Voices whose note is no chord tone of the entry (index 0) and voices on each of the
        /// entry's tone positions 0-4 (indexes 1-5).
        std::array<int, 6> counters{};
        double score = 0.0;
    };

    /// Rates the sounding notes `notes` (bass last, rests ignored) against `entry` in a mode (minor != 0).
    static Rating RateEntry(const std::array<Note, kVoiceCount>& notes, const AkkordschemaEintrag& entry,
                            int minor);

    /// Where each voice's note stands among an entry's tones: 0-4 a tone position, kNoChordTone none,
    /// kRest a rest (bass last).
    using Positions = std::array<int, kVoiceCount>;
    static constexpr int kNoChordTone = -1;
    static constexpr int kRest = -2;
    /// Pitch classes of an entry's tone positions; kNoTone past its tones (and for a rest).
    using ToneClasses = std::array<int, AkkordschemaEintrag::kMaxTones>;
    static constexpr int kNoTone = -1000;
    /// The rating of `RateEntry` from the voices' positions among the tones of `entry`.
    static Rating RatePositions(const Positions& positions, const AkkordschemaEintrag& entry);

    Harmonie besteHarmonie;        ///< best harmony of the current harmonic-rhythm step
    int besterZeitpunkt = -1;      ///< index of its analysis time point; -1 none
    double besteGewichtung = 0;    ///< its weight; 0 at the start of each step
    std::vector<int> taktgewichte; ///< beat weights of one bar, alive only while the constructor runs

private:
    /// The key handed over at both ends of the symbols [first, after) written (`WriteFunktionen`).
    void KeepKeysAtTheEnds(int first, int after);

    /// What one element of a voice gives its note grid: from grid index `first`, the note at its onset
    /// when `head` (with the note's held value), then the note held up to the next span.
    struct Span {
        int first;
        bool head;
        Note note;
    };

    /// Reads the four voices over [start, ende) as spans of their note grids: the analysis needs the
    /// notes at onsets only, and a grid unit by unit costs a heap element per unit of a long score.
    void ReadSpans();
    /// The grid note of voice v at grid index t, 0 <= t < its grid size.
    Note GridNoteAt(int v, int t) const;
    /// Appends every grid index at which some voice begins a note or rest, with an empty harmony.
    void FindTimePoints();
    /// Keeps, per harmonic-rhythm step, the best-weighted recognised chord of the step.
    void Walk();
    /// Rates time point k at grid index t and makes it the best of the step when it weighs more.
    void RateTimePoint(int k, int t);
    /// The sounding grid notes of the four voices at grid index t.
    std::array<Note, kVoiceCount> NotesAt(int t) const;
    /// Fills `tonePitchClasses_` from `akkordschema`: every time point is rated against every entry,
    /// so each entry's tones are spelled once instead of once per note and time point.
    void CollectTonePitchClasses();

    /// The tone pitch classes of each entry of `akkordschema` in the key's mode.
    std::vector<ToneClasses> tonePitchClasses_;
    /// Each voice's grid as spans, ascending by `first`, and the grid's size in units.
    std::array<std::vector<Span>, kVoiceCount> spans_;
    std::array<int, kVoiceCount> gridSizes_{};
};
