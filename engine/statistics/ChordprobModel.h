// The chord statistics model: an n-gram model that gives the probabilities of the next harmony after
// the last few harmonies, and the harmony choice made with it.
#pragma once

#include "engine/harmonie/Harmonie.h"
#include "engine/statistics/Chordprobliste.h"
#include "platform/IndexSpread.h"
#include "platform/KeyedHash.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

class Motiv;
class Parameterliste;
struct Tonleiter;

namespace platform {
class RandomGenerator;
}

/// The hash of a harmony over every field that `Harmonie::operator==` compares (the cadence fields
/// take no part), under the run's key (platform::KeyedStringHash): the chords of a statistics file come
/// from the file, so no chords can be chosen to share one place of the model's index of them.
std::size_t HashHarmonie(const Harmonie& harmonie);

/// Hashes harmonies for the model's harmony-to-name map.
struct HarmonieHasher {
    std::size_t operator()(const Harmonie& harmonie) const { return HashHarmonie(harmonie); }
};

/// Context (names of the preceding harmonies, oldest first, joined by ",") to the chords that follow it,
/// placed by the keyed hash since the contexts come from the file.
using StatisticsMap = std::unordered_map<std::string, Chordprobliste, platform::KeyedStringHash>;

/// Outcome of loading a chord statistics file.
struct ChordStatisticsLoadResult {
    enum class Code {
        kOk,
        kAlreadyLoaded,       ///< the model already holds chords; nothing was read
        kCannotRead,          ///< the file is missing, unreadable or too large
        kMalformedLine,       ///< a chord or statistics line without a name
        kNoUnconditionalList, ///< no statistics line has the empty context
    };
    Code code = Code::kOk;
    std::string message; ///< readable reason when code is not kOk

    bool Ok() const { return code == Code::kOk; }
};

/// The chord statistics of one mode of a style: the chords of the file by name and the chord lists
/// of every context. Owns its harmonies and lists. Two process-wide models exist (see
/// `GetChordprobModel`); the style loader resets them and loads the mode's file.
///
/// Defined in ChordprobModel.cpp (hash, loading) and ChordprobModelPredict.cpp (the choice).
class ChordprobModel {
public:
    /// Largest statistics file accepted; a bigger one is taken as damaged.
    static constexpr std::size_t kMaxFileBytes = 32u * 1024u * 1024u;
    /// Lines are read in pieces of at most this many characters (a longer line is read as several).
    static constexpr std::size_t kLineBufferSize = 500;

    /// Empties the chords and lists and sets `stilIndex` to -1; `ordnung` keeps its value.
    void Reset();

    /// Reads a chord statistics file. Refused without reading when the model already holds chords;
    /// a refused file leaves the model without chords.
    ChordStatisticsLoadResult LoadChordStatistics(const std::filesystem::path& path);
    /// The same from text already in memory; `fileName` names it in messages.
    ChordStatisticsLoadResult LoadText(const std::string& text, const std::string& fileName);

    /// True when the model holds chords (a statistics file was loaded).
    bool HasChords() const { return !namen_.empty(); }

    /// Chooses the harmony of P[a] by backing off from the longest known context to the empty one;
    /// the last harmony of the last phrase always gets the most probable chord. `voice` is the melody
    /// voice (its chorale tone must be a chord tone); `strategy` 0 takes the best chord, any other
    /// value draws by probability from `random`. Writes the harmony with `time` and the key's index
    /// into P[a]. False (and P unchanged) when a or voice is outside its range or the model has no
    /// unconditional list.
    bool PredictChord(Parameterliste& P, const Tonleiter& key, int a, int time, int strategy,
                      const Motiv& motif, int voice, platform::RandomGenerator& random) const;

    /// One back-off level: scores the chords of `list` against the melody tone and the motif and
    /// picks one into `result`; false when none is allowed (or a draw falls past the end).
    bool Score(const Chordprobliste& list, const Parameterliste& P, const Tonleiter& key, int a, int strategy,
               const Motiv& motif, int voice, platform::RandomGenerator& random, Harmonie& result) const;

    int GetStilIndex() const { return stilIndex_; }
    void SetStilIndex(int index) { stilIndex_ = index; }
    /// The longest context (number of harmonies) of the statistics read.
    int GetOrdnung() const { return ordnung_; }
    /// The chord list of a context; null when the file has none.
    const Chordprobliste* FindList(const std::string& context) const;
    /// The chord of a name; null when the file has no chord line for it.
    const Harmonie* FindChord(const std::string& name) const;
    /// The name of a harmony (compared without time, key and schema entry); null when it is no chord of the
    /// file.
    const std::string* FindName(const Harmonie& harmonie) const;

    /// How evenly the indexes of the file's contexts, chord names and chords spread them over their places,
    /// which tells what reading and finding them costs, for tests that no choice of names makes it costly.
    platform::IndexSpread NameIndexSpread() const;

private:
    void ReadChordLine(const std::string& line);
    bool ReadStatisticsLine(const std::string& line);
    void CompleteUnconditionalList();
    std::string BuildContext(const Parameterliste& P, int a, int n) const;
    void ClearChords();

    int stilIndex_ = -1;
    std::unordered_map<Harmonie, std::string, HarmonieHasher> namen_;
    std::vector<Harmonie> namenOrder_; ///< keys of namen_ in file order, for a fixed completion order
    std::unordered_map<std::string, Harmonie, platform::KeyedStringHash> akkorde_;
    StatisticsMap statistik_;
    int8_t ordnung_ = 0;
};

/// The process-wide model of a mode: 0 major, 1 minor (any other value is a programming error and
/// gives the major model).
ChordprobModel& GetChordprobModel(int mode);
