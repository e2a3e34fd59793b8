// The chorale record: one four-part chorale read from its JSON file, checked field by field.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

/// One note or rest of a chorale voice; times count 1/48 of a whole note.
struct ChoraleNote {
    static constexpr int kRest = -1;

    int t48 = 0;          ///< onset
    int d48 = 0;          ///< length, above 0
    int key = kRest;      ///< MIDI key 0-127, kRest for a rest
    bool fermata = false; ///< the note ends a phrase

    bool IsRest() const { return key == kRest; }
    bool operator==(const ChoraleNote&) const = default;
};

/// A chorale as its JSON file gives it: key, metre, title, bar-line times and four gapless voices
/// (0 soprano, 1 alto, 2 tenor, 3 bass). Plain data; the reader guarantees the invariants listed
/// with ParseChorale.
struct ChoraleRecord {
    static constexpr int kVoiceCount = 4;

    int keysig = 0; ///< sharps (> 0) or flats (< 0) of the signature, -7..7
    bool minor = false;
    int metreNumerator = 4;
    int metreDenominator = 4;
    std::string title;     ///< UTF-8; the character references of umlauts and sharp s decoded
    std::vector<int> bars; ///< bar-line times, strictly ascending, each above 0 and at most the end
    std::array<std::vector<ChoraleNote>, kVoiceCount> voices;

    /// The end of the voices (all four end together).
    int GetLength() const;
};

/// Limits of the reader: a file or a score beyond them is refused as damaged.
inline constexpr std::size_t kMaxChoraleFileBytes = 4u * 1024u * 1024u;
inline constexpr int kMaxChoraleNotesPerVoice = 16000;
inline constexpr int kMaxChoraleBars = 16000;
/// The longest score read: 2500 bars of 4/4.
inline constexpr int kMaxChoraleLength = 2500 * 48;
inline constexpr std::size_t kMaxChoraleTitleBytes = 256;

/// Reads chorale JSON text into `record`. Checks every field's type and range: keysig -7..7, minor a
/// boolean, metre [numerator 1-32, denominator 1, 2, 4, 8 or 16], title a string, bars ascending
/// integers inside the score, exactly four voices of notes {t48, d48, key (0-127 or null), fermata}
/// with onsets and lengths on the sixteenth grid (multiples of 3), each voice starting at 0 and
/// gapless, all four ending together. On failure returns false, leaves `record` as it was and puts
/// a readable reason into `error`; never throws.
bool ParseChorale(std::string_view text, ChoraleRecord& record, std::string& error);

/// Reads the chorale JSON file at `path` (at most kMaxChoraleFileBytes) with ParseChorale; the error
/// names the file.
bool LoadChorale(const std::filesystem::path& path, ChoraleRecord& record, std::string& error);

/// The chorale files (".json") directly in `folder`, sorted by name; none when the folder cannot be read.
std::vector<std::filesystem::path> ListChoraleFiles(const std::filesystem::path& folder);
