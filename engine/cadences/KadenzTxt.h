// The cadence file's rows: 32 TAB-separated columns per line, read as text and numbers.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

/// One line of the cadence file: the source of the cadence, its key, and one harmony with the melody
/// note over it, given either in function theory (kind 0) or as a roman degree (any other kind).
struct KadenzEintrag {
    std::string composer;
    int number = 0; ///< lines with equal numbers in a row form one cadence
    std::string work;
    std::string text_line;
    int chorale_line = 0;
    std::string category; ///< "B": chord progression; anything else: final cadence
    int tonic = 0;        ///< tonic pitch class 0-11
    std::string mode;     ///< "D": major; anything else: minor
    std::string cadence_type;
    std::string idiom;
    std::string antepenultimate;
    std::string penultimate;
    int harmony_number = 0; ///< position counted from the end (1 = last); 0 none
    int duration = 0;       ///< sixteenths
    int melody_step = 0;    ///< scale step 1-7 of the melody note; 0 no note
    int melody_alteration = 0;
    int kind = 0; ///< 0 function theory, else roman degree
    std::string function;
    int bass = 0;
    int z1 = 0;
    std::string alt1;
    int z2 = 0;
    std::string alt2;
    std::string inter;
    int shortened = 0;
    std::string degree;
    std::string degree_shift;
    std::string jazz_info1;
    std::string jazz_info2;
    std::string bass_degree;
    std::string bass_shift;
    std::string editor;
};

/// The rows of a cadence file in file order. Every line gives one row, an empty one too; a line longer
/// than the read buffer is split into two rows. Values that could not be used safely (a tonic outside
/// 0-11, a negative or huge duration, a melody step outside 0-7) make the whole file refused.
class KadenzTxt {
public:
    /// Characters read per line including its line end; the rest of a longer line is the next row.
    static constexpr std::size_t kLineBuffer = 500;
    /// Largest cadence file accepted.
    static constexpr std::size_t kMaxFileBytes = 16u * 1024u * 1024u;
    /// Largest duration of one harmony, in sixteenths.
    static constexpr int kMaxDuration = 1024;

    /// Reads the file; false (and `error` set) when it cannot be read or is refused.
    bool Read(const std::filesystem::path& file, std::string* error = nullptr);
    /// Parses the text of a cadence file; false (and `error` set) when it is refused. The rows read
    /// before a refusal are dropped.
    bool Parse(std::string_view text, std::string* error = nullptr);

    const std::vector<KadenzEintrag>& GetRows() const { return rows_; }
    int GetCount() const { return static_cast<int>(rows_.size()); }

private:
    std::vector<KadenzEintrag> rows_;
};
