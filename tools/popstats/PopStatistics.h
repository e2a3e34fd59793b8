// The chord statistics of "Pop style": an n-gram model of the chords of the pop progression list.
#pragma once

#include "tools/popstats/PopProgressionList.h"

#include <filesystem>
#include <string>

/// How the statistics are made; the file header states these values.
struct PopStatisticsSettings {
    /// Longest context: the number of preceding chords a probability depends on.
    static constexpr int kOrder = 2;
    /// Added to every chord's count before the probabilities without context are taken, so a chord
    /// that the list names rarely is still possible everywhere.
    static constexpr double kUnigramPrior = 0.5;
    /// Weight of the next shorter context's probabilities in every context's list (additive smoothing
    /// towards the shorter context): a context heard seldom leans on it, one heard often on its own counts.
    static constexpr double kContextPrior = 2.0;
    /// Every scale degree must be a chord tone of at least this many chords of a mode; otherwise a
    /// melody note on it would often fit no chord and the choice would fall back to the tonic.
    static constexpr int kMinChordsPerDegree = 3;
};

/// Outcome of making the statistics text of one mode.
struct PopStatisticsResult {
    bool ok = false;
    std::string message; ///< readable reason when not ok
    std::string text;    ///< the statistics file's bytes when ok
};

/// File names of the two statistics files of "Pop style".
inline constexpr const char* kPopMajorStatisticsFile = "Popstil_d.mm";
inline constexpr const char* kPopMinorStatisticsFile = "Popstil_m.mm";

/// The names a statistics file pair carries: the style named in the files' headers, the progression
/// list they say they were made from, and the two file names. The defaults are "Pop style"'s.
struct StatisticsNames {
    std::string style = "Pop style";
    std::string list = "pop-progressions.txt";
    std::string majorFile = kPopMajorStatisticsFile;
    std::string minorFile = kPopMinorStatisticsFile;
};

/// Makes the statistics file of one mode (minor false: the major file, true: the minor file) from
/// the progressions of that mode. Fails with a message when a chord symbol is unknown, two symbols make
/// the same harmony, a scale degree has too few chords, or the tonic is not the most probable chord.
/// The same progressions and names always give the same bytes.
PopStatisticsResult BuildPopStatistics(const std::vector<PopProgression>& progressions, bool minor,
                                       const StatisticsNames& names = {});

/// The whole tool: reads the progression list and writes the two statistics files named in `names`
/// into the folder (the list's own file name goes into the headers). False with a message when the list
/// is faulty or a file cannot be written; `report` then names the fault, otherwise the files written.
bool WritePopStatistics(const std::filesystem::path& listPath, const std::filesystem::path& folder,
                        std::string& report, StatisticsNames names = {});
