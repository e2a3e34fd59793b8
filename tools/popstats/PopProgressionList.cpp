// Reading the hand-written list of pop progressions.
#include "tools/popstats/PopProgressionList.h"

#include "platform/WholeFile.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>

namespace {

// Turns the progression list's text into PopProgression records, stopping at the first malformed
// line. LoadPopProgressionList fetches the bytes and hands them to ReadPopProgressionList, which
// splits them into lines, skips blank and "#" lines and passes the rest, trimmed, to ReadLine.
// ReadLine reports a fault as a bare phrase, and its caller adds file name, line number and full
// stop. Chord symbols pass through as plain text, so a misspelt chord is not noticed here.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Text made up of blanks alone gives an empty string, because the first loop then moves begin up
// to end.
std::string Trimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && IsBlank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

std::vector<std::string> Fields(const std::string& text) {
    std::vector<std::string> fields;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && IsBlank(text[pos])) {
            ++pos;
        }
        const std::size_t start = pos;
        while (pos < text.size() && !IsBlank(text[pos])) {
            ++pos;
        }
        // Trailing blanks leave start at the end of the text; without this test they would add an
        // empty field.
        if (pos > start) {
            fields.push_back(text.substr(start, pos - start));
        }
    }
    return fields;
}

// A whole field read as a number in the C locale; nothing for any other text.
std::optional<double> ReadWeight(const std::string& field) {
    double value = 0.0;
    const char* end = field.data() + field.size();
    const auto [ptr, ec] = std::from_chars(field.data(), end, value);
    // The ptr test rejects trailing text such as "2x". from_chars also accepts "inf" and "nan",
    // and a NaN would slip through both range comparisons in ReadLine, hence the isfinite test.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Reads one progression line; the text of the fault when it is malformed.
std::string ReadLine(const std::string& line, PopProgression& progression) {
    // The first semicolon ends the chords; later ones stay part of the comment.
    const std::size_t semicolon = line.find(';');
    if (semicolon == std::string::npos || Trimmed(line.substr(semicolon + 1)).empty()) {
        return "the line needs \"; <where the progression is idiomatic>\" after its chords";
    }
    progression.comment = Trimmed(line.substr(semicolon + 1));
    const std::vector<std::string> fields = Fields(line.substr(0, semicolon));
    // Mode, form and weight plus two chords make five. This must come before the fixed indexes
    // below and keeps the unsigned size() - 3 from wrapping.
    if (fields.size() < 5) {
        return "the line needs a mode, a form, a weight and at least two chords";
    }
    if (fields[0] != "major" && fields[0] != "minor") {
        return "the mode \"" + fields[0] + "\" is neither \"major\" nor \"minor\"";
    }
    progression.minor = fields[0] == "minor";
    if (fields[1] != "loop" && fields[1] != "phrase") {
        return "the form \"" + fields[1] + "\" is neither \"loop\" nor \"phrase\"";
    }
    progression.loop = fields[1] == "loop";
    const std::optional<double> weight = ReadWeight(fields[2]);
    if (!weight || *weight <= 0.0 || *weight > kMaxProgressionWeight) {
        return "the weight \"" + fields[2] + "\" is no number above 0 and at most 1000";
    }
    progression.weight = *weight;
    if (fields.size() - 3 > kMaxChordsPerProgression) {
        return "the progression has more than " + std::to_string(kMaxChordsPerProgression) + " chords";
    }
    progression.chords.assign(fields.begin() + 3, fields.end());
    return {};
}

} // namespace

PopProgressionListResult ReadPopProgressionList(const std::string& text, const std::string& fileName) {
    PopProgressionListResult result;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // Trimming also removes the "\r" that getline leaves on lines ending in "\r\n", and lets
        // an indented "#" start a comment.
        const std::string trimmed = Trimmed(line);
        if (trimmed.empty() || trimmed.front() == '#') {
            continue;
        }
        PopProgression progression;
        // Skipped lines are counted too, so the number matches what an editor shows.
        progression.lineNumber = lineNumber;
        const std::string fault = ReadLine(trimmed, progression);
        if (!fault.empty()) {
            result.code = PopProgressionListResult::Code::kMalformedLine;
            result.message = fileName + ", line " + std::to_string(lineNumber) + ": " + fault + ".";
            // Progressions read before the fault are dropped, so a failed result never carries a
            // partial list.
            result.progressions.clear();
            return result;
        }
        result.progressions.push_back(std::move(progression));
    }
    // Reached without a fault, for instance when the text holds nothing but comments.
    if (result.progressions.empty()) {
        result.code = PopProgressionListResult::Code::kEmpty;
        result.message = fileName + " holds no progression.";
    }
    return result;
}

PopProgressionListResult LoadPopProgressionList(const std::filesystem::path& path) {
    const platform::FileReadResult file = platform::ReadWholeFile(path, kMaxProgressionListBytes);
    if (file.status != platform::FileReadResult::Status::kOk) {
        PopProgressionListResult result;
        result.code = PopProgressionListResult::Code::kCannotRead;
        result.message = "The progression list \"" + path.string() + "\" cannot be read: " +
                         (file.status == platform::FileReadResult::Status::kMissing
                              ? std::string("the file does not exist")
                              : file.error) +
                         ".";
        return result;
    }
    return ReadPopProgressionList(file.bytes, path.string());
}
