// The hand-written list of idiomatic pop progressions that the "Pop style" statistics are made from.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

/// One progression of the list: the chord symbols in order, how often it is heard relative to the
/// others, and whether it repeats as a loop or is played once as a phrase.
struct PopProgression {
    bool minor = false;              ///< the key's mode: false major, true minor
    bool loop = false;               ///< true: the last chord is followed by the first again
    double weight = 0.0;             ///< relative frequency, shared by the progression's chords
    std::vector<std::string> chords; ///< Roman-numeral symbols (see ParsePopChord)
    std::string comment;             ///< where the progression is idiomatic
    int lineNumber = 0;              ///< line in the list, for messages
};

/// Outcome of reading a progression list: the progressions, or the first fault with its line.
struct PopProgressionListResult {
    enum class Code { kOk, kCannotRead, kMalformedLine, kEmpty };
    Code code = Code::kOk;
    std::string message; ///< readable reason when code is not kOk
    std::vector<PopProgression> progressions;

    bool Ok() const { return code == Code::kOk; }
};

/// Limits that keep a damaged list from running away.
inline constexpr std::size_t kMaxProgressionListBytes = 1024u * 1024u;
inline constexpr std::size_t kMaxChordsPerProgression = 64;
inline constexpr double kMaxProgressionWeight = 1000.0;

/// Reads the list's text. Empty lines and lines starting with "#" are skipped; every other line is
///   <major|minor> <loop|phrase> <weight> <chord> <chord> ... ; <where it is idiomatic>
/// with blanks between the fields, a weight above 0, at least two chords and a comment after ";".
/// Chord symbols are checked later, against the mode.
PopProgressionListResult ReadPopProgressionList(const std::string& text, const std::string& fileName);

/// ReadPopProgressionList on a file's bytes.
PopProgressionListResult LoadPopProgressionList(const std::filesystem::path& path);
