// A set of training patterns (input and target vectors) read from a pattern definition file (".pat").
#include "engine/netz/PatternSet.h"

#include "engine/netz/NetzText.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <new>
#include <string>
#include <string_view>

namespace {

/// Lines are read as into a buffer of 1000 characters; a pattern line that fills it (999 characters
/// with its line break) is refused rather than split.
constexpr std::size_t kLineBuffer = 1000;
// Read hands over at most 999 characters, so a chunk of that size may be a whole line or the start
// of a longer one. The two are not told apart.
constexpr std::size_t kTooWide = kLineBuffer - 1;

// The fields are long long so that the product in HeaderWithinLimits is formed in 64 bits. A count
// whose line is missing or holds no number stays 0.
struct Header {
    long long count = 0;
    long long inputs = 0;
    long long outputs = 0;
};

// The three count lines of the header ("No. of patterns : 10", "No. of input units : 4", "No. of
// output units : 1"); every other line before them is passed over.
Header ReadHeader(netztext::ChunkReader& reader) {
    Header header;
    int found = 0;
    std::string chunk;
    while (found < 3 && reader.Read(chunk, kLineBuffer)) {
        if (!chunk.starts_with("No")) {
            continue;
        }
        // Splitting on blanks puts the number at a different place per line: "No. of patterns :
        // 10" has it in words[4], "No. of input units : 4" in words[5]. Words past the end of a
        // short line are empty and parse as 0. The views point into chunk, so they must be used
        // before the next Read.
        std::array<std::string_view, 6> words{};
        netztext::TokenSplitter splitter(netztext::WithoutLineBreak(chunk));
        for (std::string_view& word : words) {
            word = splitter.Next().value_or(std::string_view());
        }
        if (words[2].starts_with("patter")) {
            header.count = netztext::ParseInt(words[4]);
            ++found;
        } else if (words[2].starts_with("input")) {
            header.inputs = netztext::ParseInt(words[5]);
            ++found;
        } else if (words[2].starts_with("outpu")) {
            header.outputs = netztext::ParseInt(words[5]);
            ++found;
        }
    }
    return header;
}

// Each count is checked on its own first, so the multiplication only runs on values already known
// to be in range.
bool HeaderWithinLimits(const Header& h) {
    return h.count >= 0 && h.count <= PatternSet::kMaxPatterns && h.inputs >= 0 &&
           h.inputs <= PatternSet::kMaxWidth && h.outputs >= 0 && h.outputs <= PatternSet::kMaxWidth &&
           h.count * (h.inputs + h.outputs) <= PatternSet::kMaxValues;
}

// Fills `values` from the next tokens of the line; the rest keep their value. The number of values read.
std::size_t ReadValues(netztext::TokenSplitter& tokens, std::vector<float>& values) {
    std::size_t read = 0;
    // Tokens beyond the vector's size stay in the splitter, which lets a second call go on with
    // the targets on the same line. A token that is no number is stored as 0 and still counts as
    // read.
    while (read < values.size()) {
        const auto token = tokens.Next();
        if (!token) {
            break;
        }
        values[read++] = netztext::ParseFloat(*token);
    }
    return read;
}

} // namespace

// Tries the name as given, then with ".pat" added, so "xor" also finds "xor.pat". When neither
// opens, the patterns loaded earlier stay, since only LoadStream clears them.
int PatternSet::Load(const std::filesystem::path& name) {
    std::ifstream in;
    if (!netztext::OpenForReading(in, name)) {
        const std::filesystem::path withExtension = name.string() + ".pat";
        if (!netztext::OpenForReading(in, withExtension)) {
            std::fprintf(stderr, "Can't open patternfile neither %s nor %s\n", name.string().c_str(),
                         withExtension.string().c_str());
            return -1;
        }
    }
    return LoadStream(in);
}

int PatternSet::LoadStream(std::istream& in) {
    Clear();
    netztext::ChunkReader reader(in);
    const Header header = ReadHeader(reader);
    if (!HeaderWithinLimits(header)) {
        std::fputs("Falscher Patternkopf!\n", stdout);
        return -1;
    }
    const int wanted = static_cast<int>(header.count);
    inputWidth_ = static_cast<int>(header.inputs);
    outputWidth_ = static_cast<int>(header.outputs);
    int result = 0;
    try {
        // The header's count is only a promise: memory grows with the patterns actually read.
        inputs_.reserve(static_cast<std::size_t>(std::min(wanted, 4096)));
        targets_.reserve(inputs_.capacity());
        std::string chunk;
        while (static_cast<int>(inputs_.size()) < wanted && reader.Read(chunk, kLineBuffer)) {
            if (chunk.size() >= kTooWide) {
                std::fputs("Pattern zu breit!\n", stdout);
                result = -1;
                break;
            }
            const char first = chunk.front();
            // Read returned true, so chunk has a first character. Values must start in the first
            // column, because a line with a leading blank is passed over.
            if (first == '%' || first == ' ' || first == '\n' || first == '#') {
                continue;
            }
            std::vector<float> input(static_cast<std::size_t>(inputWidth_), 0.0f);
            std::vector<float> target(static_cast<std::size_t>(outputWidth_), 0.0f);
            netztext::TokenSplitter tokens(netztext::WithoutLineBreak(chunk));
            ReadValues(tokens, input);
            // The targets may follow the inputs or stand on the next line. With 4 inputs and 1
            // output, "1 0 1 0 1" fills both, while "1 0 1 0" yields no target and the next line
            // is read for it. One target on the first line is enough to stop that; those not given
            // stay 0.
            if (outputWidth_ > 0 && ReadValues(tokens, target) == 0 && reader.Read(chunk, kLineBuffer)) {
                if (chunk.size() >= kTooWide) {
                    std::fputs("Pattern zu breit!\n", stdout);
                    result = -1;
                    break;
                }
                netztext::TokenSplitter next(netztext::WithoutLineBreak(chunk));
                ReadValues(next, target);
            }
            inputs_.push_back(std::move(input));
            targets_.push_back(std::move(target));
        }
        // The check on result keeps a refused wide line from being reported a second time as a
        // shortage.
        if (result == 0 && static_cast<int>(inputs_.size()) < wanted) {
            std::fputs("Falsche Anzahl von Patterns!\n", stdout);
            result = -1;
        }
    } catch (const std::bad_alloc&) {
        std::fputs("Kein Speicherplatz bei Patternset!\n", stdout);
        result = -1;
    }
    // Runs on failure too, so the complete patterns read before an error stay available although
    // -1 is returned.
    KeepComplete();
    return result;
}

void PatternSet::Clear() {
    count_ = 0;
    inputWidth_ = 0;
    outputWidth_ = 0;
    inputs_.clear();
    targets_.clear();
}

// If memory runs out between the two push_back calls, inputs_ is one longer than targets_, and the
// unpaired input is dropped here.
void PatternSet::KeepComplete() {
    // Only patterns with both vectors count, whatever step a refusal came from.
    const std::size_t complete = std::min(inputs_.size(), targets_.size());
    inputs_.resize(complete);
    targets_.resize(complete);
    count_ = static_cast<int>(complete);
}

void PatternSet::Print() const {
    PrintTo(std::cout);
}

void PatternSet::PrintTo(std::ostream& out) const {
    std::string text = "no patterns " + std::to_string(count_) + "\nno inputs " +
                       std::to_string(inputWidth_) + "\nno outputs " + std::to_string(outputWidth_) + "\n\n";
    for (int i = 0; i < count_; ++i) {
        for (const float value : inputs_[static_cast<std::size_t>(i)]) {
            // The width of 5 is a minimum: 0.5 gives "0.500" and -0.5 gives the longer "-0.500".
            text += netztext::FormatFixed(value, 5, 3) + "  ";
        }
        text += '\n';
        for (const float value : targets_[static_cast<std::size_t>(i)]) {
            text += netztext::FormatFixed(value, 5, 3) + "  ";
        }
        text += "\n\n";
    }
    out << text;
}

// The span refers to the stored vector, so it must not be used after the next load or Clear. An
// index out of range gives an empty span, as does a set with no inputs.
std::span<const float> PatternSet::GetInput(int index) const {
    if (index < 0 || index >= count_) {
        return {};
    }
    return inputs_[static_cast<std::size_t>(index)];
}

std::span<const float> PatternSet::GetTarget(int index) const {
    if (index < 0 || index >= count_) {
        return {};
    }
    return targets_[static_cast<std::size_t>(index)];
}
