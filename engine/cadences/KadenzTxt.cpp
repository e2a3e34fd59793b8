// The cadence file's rows: splitting lines into columns and converting the numeric ones.
#include "engine/cadences/KadenzTxt.h"

#include "model/xml/XmlNumber.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kColumnCount = 32;

bool IsLineBreak(char c) {
    return c == '\n' || c == '\r';
}

// The columns of one line: each ends at the next TAB or line break; after the line break every
// further column is empty.
std::array<std::string_view, kColumnCount> SplitColumns(std::string_view line) {
    std::array<std::string_view, kColumnCount> columns{};
    std::size_t pos = 0;
    for (auto& column : columns) {
        if (pos >= line.size()) {
            break;
        }
        std::size_t end = pos;
        while (end < line.size() && line[end] != '\t' && !IsLineBreak(line[end])) {
            ++end;
        }
        column = line.substr(pos, end - pos);
        if (end < line.size() && IsLineBreak(line[end])) {
            break;
        }
        pos = end + 1;
    }
    return columns;
}

KadenzEintrag MakeRow(std::string_view line) {
    const auto c = SplitColumns(line);
    KadenzEintrag r;
    r.composer = c[0];
    r.number = ParseDecimal(c[1]);
    r.work = c[2];
    r.text_line = c[3];
    r.chorale_line = ParseDecimal(c[4]);
    r.category = c[5];
    r.tonic = ParseDecimal(c[6]);
    r.mode = c[7];
    r.cadence_type = c[8];
    r.idiom = c[9];
    r.antepenultimate = c[10];
    r.penultimate = c[11];
    r.harmony_number = ParseDecimal(c[12]);
    r.duration = ParseDecimal(c[13]);
    r.melody_step = ParseDecimal(c[14]);
    r.melody_alteration = ParseDecimal(c[15]);
    r.kind = ParseDecimal(c[16]);
    r.function = c[17];
    r.bass = ParseDecimal(c[18]);
    r.z1 = ParseDecimal(c[19]);
    r.alt1 = c[20];
    r.z2 = ParseDecimal(c[21]);
    r.alt2 = c[22];
    r.inter = c[23];
    r.shortened = ParseDecimal(c[24]);
    r.degree = c[25];
    r.degree_shift = c[26];
    r.jazz_info1 = c[27];
    r.jazz_info2 = c[28];
    r.bass_degree = c[29];
    r.bass_shift = c[30];
    r.editor = c[31];
    return r;
}

// Why the row cannot be used, or empty when it can.
std::string CheckRow(const KadenzEintrag& r) {
    if (r.tonic < 0 || r.tonic > 11) {
        return "tonic outside 0-11";
    }
    if (r.duration < 0 || r.duration > KadenzTxt::kMaxDuration) {
        return "harmony duration out of range";
    }
    if (r.melody_step < 0 || r.melody_step > 7) {
        return "melody step outside 0-7";
    }
    if (r.melody_alteration < -2 || r.melody_alteration > 2) {
        return "melody alteration outside -2..2";
    }
    if (r.harmony_number < 0) {
        return "negative harmony number";
    }
    return {};
}

void SetError(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
}

} // namespace

bool KadenzTxt::Read(const std::filesystem::path& file, std::string* error) {
    const platform::FileReadResult read = platform::ReadWholeFile(file, kMaxFileBytes);
    if (read.status != platform::FileReadResult::Status::kOk) {
        rows_.clear();
        SetError(error, read.status == platform::FileReadResult::Status::kMissing
                            ? "The cadence file " + file.string() + " does not exist."
                            : read.error);
        return false;
    }
    return Parse(read.bytes, error);
}

bool KadenzTxt::Parse(std::string_view text, std::string* error) {
    rows_.clear();
    if (text.find('\0') != std::string_view::npos) {
        SetError(error, "The cadence file holds binary data.");
        return false;
    }
    // Every line gives at least one row: room for them at once, so that the rows (some twenty strings
    // each) are not moved at every growth.
    rows_.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    std::size_t pos = 0;
    int lineNumber = 0;
    while (pos < text.size()) {
        // As a fixed line buffer reads it: up to the line end included, at most kLineBuffer - 1 bytes.
        const std::size_t limit = std::min(text.size(), pos + kLineBuffer - 1);
        std::size_t end = pos;
        while (end < limit && text[end] != '\n') {
            ++end;
        }
        if (end < limit) {
            ++end;
        }
        KadenzEintrag row = MakeRow(text.substr(pos, end - pos));
        ++lineNumber;
        const std::string why = CheckRow(row);
        if (!why.empty()) {
            rows_.clear();
            SetError(error, "Cadence file line " + std::to_string(lineNumber) + ": " + why + ".");
            return false;
        }
        rows_.push_back(std::move(row));
        pos = end;
    }
    return true;
}
