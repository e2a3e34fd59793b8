// The chord statistics model: the harmony hash, the statistics file reader and the two process-wide
// models.
#include "engine/statistics/ChordprobModel.h"

#include "model/xml/XmlNumber.h"
#include "platform/Assert.h"
#include "platform/WholeFile.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace {

constexpr const char* kChordsHeader = "# chords";
constexpr const char* kStatisticsHeader = "# statistics";

/// The bytes of a number, appended to a harmony's key text.
template <typename Number>
void AppendBytes(std::string& bytes, Number value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

/// A text appended with its length first, so that no two lists of texts give the same bytes.
void AppendText(std::string& bytes, const std::string& text) {
    AppendBytes(bytes, text.size());
    bytes += text;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string Trimmed(const std::string& line) {
    std::size_t begin = 0;
    std::size_t end = line.size();
    while (begin < end && IsBlank(line[begin])) {
        ++begin;
    }
    while (end > begin && IsBlank(line[end - 1])) {
        --end;
    }
    return line.substr(begin, end - begin);
}

// The text up to the delimiter (or the end); `pos` moves past the delimiter, or to the end.
std::string NextToken(const std::string& line, std::size_t& pos, char delimiter) {
    if (pos >= line.size()) {
        return {};
    }
    const std::size_t stop = line.find(delimiter, pos);
    const std::size_t end = stop == std::string::npos ? line.size() : stop;
    std::string token = line.substr(pos, end - pos);
    pos = stop == std::string::npos ? line.size() : stop + 1;
    return token;
}

// A leading decimal number after blanks in the C locale; anything unreadable, infinite or outside the
// range of a float reads as 0.
float ReadProbability(const std::string& token) {
    std::size_t i = 0;
    while (i < token.size() && IsBlank(token[i])) {
        ++i;
    }
    if (i < token.size() && token[i] == '+') {
        ++i;
    }
    double value = 0.0;
    const char* begin = token.data() + i;
    const auto [ptr, ec] = std::from_chars(begin, token.data() + token.size(), value);
    if (ec != std::errc() || ptr == begin || !std::isfinite(value) ||
        std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
        return 0.0f;
    }
    return static_cast<float>(value);
}

// Splits the text the way a fixed line buffer reads it: each piece ends after a line break or when
// the buffer is full; the pieces keep their line break.
std::vector<std::string> SplitIntoBufferLines(const std::string& text, std::size_t bufferSize) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t limit = std::min(text.size(), pos + bufferSize - 1);
        std::size_t end = text.find('\n', pos);
        end = end == std::string::npos || end >= limit ? limit : end + 1;
        lines.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    return lines;
}

std::string WithoutLineBreak(const std::string& line) {
    std::size_t end = line.size();
    while (end > 0 && (line[end - 1] == '\n' || line[end - 1] == '\r')) {
        --end;
    }
    return line.substr(0, end);
}

} // namespace

std::size_t HashHarmonie(const Harmonie& h) {
    // Every field that operator== compares, as bytes: equal harmonies give equal bytes, different ones
    // different bytes.
    std::string bytes;
    for (const int field :
         {int{h.schemaeintrag}, h.zeit, h.tonartindex, h.ist_jazz, h.bass_stufe, h.bass_tonhoehe}) {
        AppendBytes(bytes, field);
    }
    for (const uint8_t field : {h.umkehrung, h.zusatzton, h.function_type, h.parallel, h.inter, h.bass, h.z1,
                                h.alt1, h.z2, h.alt2, h.shortened, h.bass_isakkord, h.bass_isvorrausnahme}) {
        AppendBytes(bytes, field);
    }
    for (const int8_t field : {h.jazz_base, h.jazz_base_shift, h.jazz_bass, h.jazz_bass_shift}) {
        AppendBytes(bytes, field);
    }
    AppendText(bytes, h.jazz_info1);
    AppendText(bytes, h.jazz_info2);
    for (const std::string& figure : h.bezifferung) {
        AppendText(bytes, figure);
    }
    return platform::KeyedStringHash{}(bytes);
}

void ChordprobModel::Reset() {
    ClearChords();
    stilIndex_ = -1;
}

void ChordprobModel::ClearChords() {
    namen_.clear();
    namenOrder_.clear();
    akkorde_.clear();
    statistik_.clear();
}

ChordStatisticsLoadResult ChordprobModel::LoadChordStatistics(const std::filesystem::path& path) {
    if (HasChords()) {
        return {ChordStatisticsLoadResult::Code::kAlreadyLoaded,
                "The chord statistics are already loaded; \"" + path.string() + "\" was not read."};
    }
    platform::FileReadResult file = platform::ReadWholeFile(path, kMaxFileBytes);
    if (file.status != platform::FileReadResult::Status::kOk) {
        const std::string reason = file.status == platform::FileReadResult::Status::kMissing
                                       ? std::string("the file does not exist")
                                       : file.error;
        return {ChordStatisticsLoadResult::Code::kCannotRead,
                "The chord statistics \"" + path.string() + "\" cannot be read: " + reason + "."};
    }
    return LoadText(file.bytes, path.string());
}

ChordStatisticsLoadResult ChordprobModel::LoadText(const std::string& text, const std::string& fileName) {
    if (HasChords()) {
        return {ChordStatisticsLoadResult::Code::kAlreadyLoaded,
                "The chord statistics are already loaded; \"" + fileName + "\" was not read."};
    }
    const int8_t previousOrdnung = ordnung_;
    bool chordSection = false;
    bool statisticsSection = false;
    int lineNumber = 0;
    for (const std::string& piece : SplitIntoBufferLines(text, kLineBufferSize)) {
        ++lineNumber;
        const std::string trimmed = Trimmed(piece);
        if (trimmed.empty()) {
            continue;
        }
        if (trimmed.find(kChordsHeader) != std::string::npos) {
            chordSection = true;
            continue;
        }
        if (trimmed.find(kStatisticsHeader) != std::string::npos) {
            statisticsSection = true;
            chordSection = false;
            ordnung_ = 0;
            continue;
        }
        const std::string line = WithoutLineBreak(piece);
        bool ok = true;
        if (chordSection) {
            // A line read as both kinds may be a statistics line of the empty context; only a line
            // of the chord section alone must name a chord.
            const bool namesChord = line.find('\t') != std::string::npos && line.front() != '\t';
            if (namesChord) {
                ReadChordLine(line);
            }
            ok = namesChord || statisticsSection;
        }
        if (ok && statisticsSection) {
            ok = ReadStatisticsLine(line);
        }
        if (!ok) {
            ClearChords();
            ordnung_ = previousOrdnung;
            return {ChordStatisticsLoadResult::Code::kMalformedLine,
                    "Line " + std::to_string(lineNumber) + " of the chord statistics \"" + fileName +
                        "\" has no tab-separated chord name."};
        }
    }
    if (statistik_.find(std::string()) == statistik_.end()) {
        ClearChords();
        ordnung_ = previousOrdnung;
        return {ChordStatisticsLoadResult::Code::kNoUnconditionalList,
                "The chord statistics \"" + fileName + "\" hold no probabilities without a context."};
    }
    // Each list is ordered once, when all its lines are in: inserting each line at its place would move
    // every line before it, n^2 / 2 moves for probabilities that rise down the file.
    for (auto& [context, list] : statistik_) {
        list.SortByProbability();
    }
    CompleteUnconditionalList();
    return {};
}

void ChordprobModel::ReadChordLine(const std::string& line) {
    std::size_t pos = 0;
    const std::string name = NextToken(line, pos, '\t');
    Harmonie chord;
    chord.ist_jazz = 1;
    chord.jazz_base = static_cast<int8_t>(ParseDecimal(NextToken(line, pos, ' ')));
    chord.jazz_base_shift = static_cast<int8_t>(ParseDecimal(NextToken(line, pos, ' ')));
    chord.jazz_info1 = NextToken(line, pos, ' ');
    chord.jazz_info2 = NextToken(line, pos, ' ');
    chord.jazz_bass = static_cast<int8_t>(ParseDecimal(NextToken(line, pos, ' ')));
    chord.jazz_bass_shift = static_cast<int8_t>(ParseDecimal(line.substr(std::min(pos, line.size()))));
    if (namen_.emplace(chord, name).second) {
        namenOrder_.push_back(chord);
    }
    akkorde_[name] = chord;
}

bool ChordprobModel::ReadStatisticsLine(const std::string& line) {
    std::size_t pos = line.find('\t');
    if (pos == std::string::npos) {
        return false;
    }
    const std::string context = line.substr(0, pos);
    ++pos;
    const std::string name = NextToken(line, pos, '\t');
    if (name.empty()) {
        return false;
    }
    const std::string probText = line.substr(std::min(pos, line.size()));
    Chordprob entry{name, ReadProbability(probText.substr(0, probText.find(' ')))};
    if (!context.empty()) {
        std::size_t commas = 0;
        for (const char c : context) {
            commas += c == ',' ? 1u : 0u;
        }
        const std::size_t order = std::min<std::size_t>(commas + 1, INT8_MAX);
        ordnung_ = std::max<int8_t>(ordnung_, static_cast<int8_t>(order));
    }
    statistik_[context].Add(entry);
    return true;
}

void ChordprobModel::CompleteUnconditionalList() {
    Chordprobliste& unconditional = statistik_[std::string()];
    std::unordered_set<std::string, platform::KeyedStringHash> listed;
    // Room for every name at once: a list of many lines would otherwise rehash the set again and again.
    listed.reserve(static_cast<std::size_t>(unconditional.GetSize()) + namenOrder_.size());
    for (const Chordprob& entry : unconditional) {
        listed.insert(entry.name);
    }
    for (const Harmonie& chord : namenOrder_) {
        const std::string& name = namen_.at(chord);
        if (listed.insert(name).second) {
            unconditional.Add(Chordprob{name, 0.0f});
        }
    }
}

const Chordprobliste* ChordprobModel::FindList(const std::string& context) const {
    const auto found = statistik_.find(context);
    return found == statistik_.end() ? nullptr : &found->second;
}

const Harmonie* ChordprobModel::FindChord(const std::string& name) const {
    const auto found = akkorde_.find(name);
    return found == akkorde_.end() ? nullptr : &found->second;
}

const std::string* ChordprobModel::FindName(const Harmonie& harmonie) const {
    Harmonie key = harmonie;
    key.zeit = 0;
    key.tonartindex = 0;
    // The file's chords carry schema entry 0; the harmoniser sets the entry of the piece's chord schema
    // after each prediction, and the chord must still be known by its name as a later context.
    key.schemaeintrag = 0;
    const auto found = namen_.find(key);
    return found == namen_.end() ? nullptr : &found->second;
}

platform::IndexSpread ChordprobModel::NameIndexSpread() const {
    platform::IndexSpread spread = platform::SpreadOf(statistik_);
    spread += platform::SpreadOf(akkorde_);
    spread += platform::SpreadOf(namen_);
    return spread;
}

ChordprobModel& GetChordprobModel(int mode) {
    static std::array<ChordprobModel, 2> models;
    if (!VARNEL_ASSERT(mode == 0 || mode == 1)) {
        return models[0];
    }
    return models[static_cast<std::size_t>(mode)];
}
