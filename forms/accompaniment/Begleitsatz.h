// The accompaniment renderer: one pattern laid bar by bar over a passage of a working context, in the
// voices other than the melody, with the pattern's closing part at the end of the piece.
#pragma once

#include "forms/accompaniment/Begleitpattern.h"
#include "model/options/KompPar.h"
#include "model/values/Note.h"

#include <array>
#include <vector>

class Ambitus;
class Notenliste;
class Satzkontext;
struct Akkordtoene;
struct Harmonie;

/// Lays one accompaniment pattern over the range [start, end) of a working context. The constructor
/// does all the work and writes only into the context's four voice grids; the caller writes them back
/// into the score. It observes the context, the options, the ranges and the pattern for its own life
/// and owns nothing; one object per run, without window (the batch mode can use it as it is).
///
/// The accompanying voices are the voices other than the melody voice, soprano to bass; line i of a
/// pattern part is rendered into the i-th of them. Over the range they are first silenced; the pattern's
/// repeat part is then laid from the first bar line at or after the range start, anew every R bars,
/// and, when the range reaches the end of the piece, its final part over the last F bars. Each part is
/// rendered in three passes per bar group: chord degrees, then intervals (which build on the notes
/// before them), then chord tones found by the engine's voicing search. Voices that the composing
/// options leave out (`SelectVoicesToSet`) end silent over the range.
class Begleitsatz {
public:
    /// One laying of a pattern part, in the order laid (for the command's report and for tests).
    struct Placement {
        bool final = false; ///< the final part (else the repeat part)
        int time = 0;       ///< start time of its first bar
        int bars = 0;       ///< bars laid
        bool operator==(const Placement&) const = default;
    };

    /// Renders `pattern` over [start, end) of `context`. `melodyVoice` is the melody voice 0-3; any
    /// other value means there is none and all four voices accompany. `ranges` are the voice ranges
    /// the notes are fitted to. A range whose start is not before its end, or a context whose metre
    /// has no bar length, changes nothing.
    Begleitsatz(Satzkontext& context, const KompPar& komp, const Ambitus& ranges, int start, int end,
                const Begleitpattern& pattern, int melodyVoice);
    Begleitsatz(const Begleitsatz&) = delete;
    Begleitsatz& operator=(const Begleitsatz&) = delete;

    const std::vector<Placement>& GetPlacements() const { return placements_; }

    /// The three passes over `bars` bars of `part` from `time`, in their order.
    void RenderPart(const Patternstimmen& part, int bars, int time);
    /// Chord-degree events: the chord tone of that number, moved by octaves to within half an octave of
    /// the middle of the voice's range.
    void RenderChordDegrees(const Patternstimmen& part, int bars, int time);
    /// Melodic and harmonic intervals from the voice's previous note, fitted into the voice's range.
    void RenderIntervals(const Patternstimmen& part, int bars, int time);
    /// Chord-tone events: each voice's tone of the cheapest voicing of the harmony with the voices that
    /// already sound, fitted into the voice's range.
    void RenderChordTones(const Patternstimmen& part, int bars, int time);

private:
    /// One event of a part as the walk meets it.
    struct Placed {
        int voice;
        const Patternereignis* event;
        int time;
        int position; ///< grid index
    };

    /// The events of `part` whose kind is in `kinds` (bit 1 << kind) within `bars` bars from `time`,
    /// line by line, each line in time order: a line ends at its first event starting after the bars
    /// (an event starting inside them is laid whole); events before the grid, lines without a voice and
    /// everything of a context without harmonies are left out.
    std::vector<Placed> Walk(const Patternstimmen& part, int bars, int time, unsigned kinds) const;

    /// The accompanying voice of line i; -1 when there is none.
    int VoiceOfLine(int i) const;
    Notenliste& Grid(int voice);
    /// Rests over [from, to) of `voice`: one rest that starts at the first unit written.
    void Silence(int voice, int from, int to);
    /// The note over `duration` units from grid index p; what follows starts anew.
    void WriteNote(int voice, int p, int duration, Note note);
    /// Moves the note by octaves into the voice's range: up while below it, then down while above it.
    Note FitIntoRange(Note note, int voice) const;
    /// The harmony in force at `time` (null when the context has none) and its chord tones.
    const Harmonie* ChordAt(int time, Akkordtoene& tones) const;

    void RenderInterval(const Placed& placed);
    void RenderChordTone(const Placed& placed);

    Satzkontext& context_;
    const KompPar& komp_;
    const Ambitus& ranges_;
    int melody_ = -1;            ///< 0-3, or -1
    std::array<int, 4> lines_{}; ///< voice of line i, -1 none
    int barLength_ = 0;
    std::vector<Placement> placements_;
};
