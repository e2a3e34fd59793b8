// Numbers, tokens and lines of the network and pattern text files, read and written in the C locale.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace netztext {

/// Appends `value` as "%g" would print it in the C locale (six significant digits).
void AppendG(std::string& text, double value);
/// Appends `value` as "%.<decimals>f" would print it in the C locale.
void AppendFixed(std::string& text, double value, int decimals);
/// "%<width>.<decimals>f" in the C locale: the fixed form padded with blanks on the left.
std::string FormatFixed(double value, int width, int decimals);

/// Reads a number the way atof does (leading white space, optional sign, the longest valid prefix, 0
/// when there is none), with a point as the decimal sign whatever the process locale says. A value
/// beyond the range of float becomes an infinity.
float ParseFloat(std::string_view text);
/// Reads `token` as a number only when the whole of it is one (strtod's forms in the C locale: "0.5",
/// "-1.5e-03", "nan", "inf"); a value beyond the range of float becomes an infinity. Nothing otherwise.
std::optional<float> ParseWholeFloat(std::string_view token);
/// Reads `token` as a whole number only when the whole of it is one: an optional sign and digits. Values
/// beyond the range of int saturate at its limits. Nothing otherwise.
std::optional<int> ParseWholeInt(std::string_view token);
/// Reads a whole number the way atoi does (leading white space, optional sign, digits, 0 when there are
/// none); values beyond the range of int saturate at its limits.
int ParseInt(std::string_view text);

/// Reads one line the way a formatted scan does: numbers separated by any white space, with fields
/// skipped or read one at a time. Each read reports whether a value was there.
class LineScanner {
public:
    explicit LineScanner(std::string_view line) : rest_(line) {}

    /// Skips white space and then one word of other characters ("%*s"); false when the line ends first.
    bool SkipWord();
    /// "%d": false (and `value` unchanged) when no digits follow the white space.
    bool ReadInt(int& value);
    /// "%f": false (and `value` unchanged) when no number follows the white space.
    bool ReadFloat(float& value);

private:
    void SkipSpace();
    std::string_view rest_;
};

/// Splits a line into tokens separated by blanks and tabs only, as the files' writers separate them, or
/// by any white space (a carriage return or a form feed too).
class TokenSplitter {
public:
    enum class Separators { kBlanksAndTabs, kAnyWhiteSpace };

    explicit TokenSplitter(std::string_view line, Separators separators = Separators::kBlanksAndTabs)
        : rest_(line), anyWhiteSpace_(separators == Separators::kAnyWhiteSpace) {}
    /// The next token, or nothing at the end of the line.
    std::optional<std::string_view> Next();

private:
    bool IsSeparator(char c) const;

    std::string_view rest_;
    bool anyWhiteSpace_;
};

/// Reads a text stream in chunks the way fgets does with a buffer of a given size, with each CR LF
/// read as a single line break (as the files' home system reads them in text mode).
class ChunkReader {
public:
    explicit ChunkReader(std::istream& in) : in_(in) {}

    /// Reads at most bufferSize - 1 characters into `chunk`, stopping after a line break. False when
    /// nothing was left to read.
    bool Read(std::string& chunk, std::size_t bufferSize);
    /// True when every character of the stream has been read.
    bool AtEnd();

private:
    std::istream& in_;
};

/// Opens a file for reading as bytes; false when it cannot be opened or is a folder.
bool OpenForReading(std::ifstream& in, const std::filesystem::path& path);

/// True for the white space the C library skips (blank, tab, line feed, vertical tab, form feed, carriage
/// return).
bool IsCSpace(char c);

/// `text` without one trailing line break.
std::string_view WithoutLineBreak(std::string_view text);

} // namespace netztext
