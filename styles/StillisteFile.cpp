// Reading and writing the catalogue file "Stilliste.txt": Windows-1252 text, CR LF lines, one tab
// between key and value, numbers in the C locale.
#include "model/log/Log.h"
#include "model/xml/TextEncoding.h"
#include "platform/WholeFile.h"
#include "styles/CatalogueText.h"
#include "styles/Stilliste.h"

#include <locale.h>

#include <array>
#include <charconv>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <string>

namespace {

// The catalogue stores a distance as its position in this table, not as the number of sixteenths,
// so the order is part of the file format. Reordering or inserting entries would change the
// meaning of files already written. New distances can only go at the end.
constexpr std::array<int, 8> kDistanceTable = {8, 4, 2, 1, 6, 3, 12, 16};

// A fixed set of characters, so the result does not depend on the process locale, and a char with
// a negative value is compared without harm.
bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view SkipSpace(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) {
        ++i;
    }
    return text.substr(i);
}

// The leading integer as the C library reads it (no digits gives 0); out-of-range values saturate.
int ReadInt(std::string_view text) {
    text = SkipSpace(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        // Only one sign is taken. In "+-5" the minus then stops the digit loop at once and the
        // result is 0.
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        // Clamping at every digit keeps the multiplication far from overflow however long the
        // number is. The bound is INT_MAX + 1 so that -2147483648 can still be reached; the
        // positive side is cut to INT_MAX after the loop. "99999999999" gives 2147483647, with a
        // minus sign -2147483648.
        value = std::min<long long>(value * 10 + (c - '0'), static_cast<long long>(INT_MAX) + 1);
    }
    value = negative ? -value : std::min<long long>(value, INT_MAX);
    return static_cast<int>(value);
}

// The leading decimal as the C library reads it in the C locale, whatever the process locale is; no
// number gives 0.
float ReadFloat(std::string_view text) {
    // Created on the first call and kept for the rest of the process, so later calls reuse it.
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    if (cLocale == locale_t{}) {
        return 0.0f;
    }
    // A string_view need not end in a null character, which strtof_l relies on to stop.
    const std::string copy(text);
    return ::strtof_l(copy.c_str(), nullptr, cLocale);
}

std::string FormatWeightDecay(float value) {
    std::array<char, 128> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 2);
    return error == std::errc() ? std::string(buffer.data(), end) : std::string("0.00");
}

std::string ToWindows1252(std::string_view utf8) {
    // Invalid sequences are replaced before the conversion. If the conversion still gives nothing,
    // the bytes are returned as they came, while a failure of the second step gives an empty
    // value.
    const std::optional<std::u16string> wide = ConvertToWide(kCodePageUtf8, ReplaceInvalidUtf8(utf8));
    if (!wide) {
        return std::string(utf8);
    }
    return ConvertFromWide(kCodePageWindows1252, *wide).value_or(std::string());
}

void WriteLine(std::string& out, std::string_view key, std::string_view value) {
    out.append(key);
    out.push_back('\t');
    out.append(value);
    out.append("\r\n");
}

// The name line must come first, because ApplyLine gives every following line to the style added
// last. StyleBytes uses this same function, so SeenInFile compares blocks in exactly the form the
// file has.
void WriteStyle(std::string& out, const StilEintrag& style) {
    WriteLine(out, kStyleNameKey, ToWindows1252(style.name));
    for (const std::string& score : style.trainingScores) {
        WriteLine(out, kTrainingScoreKey, ToWindows1252(score));
    }
    for (const std::string& score : style.testScores) {
        WriteLine(out, kTestScoreKey, ToWindows1252(score));
    }
    for (std::size_t slot = 0; slot < style.files.size(); ++slot) {
        // An empty slot gets no line. The slot number picks the key here and in ApplyLine, so
        // kStyleFileKeys and the files array must keep the same order.
        if (!style.files[slot].empty()) {
            WriteLine(out, kStyleFileKeys[slot], ToWindows1252(style.files[slot]));
        }
    }
    // The index is written: a distance of 6 becomes "4", which ApplyLine turns back into 6.
    WriteLine(out, "Harmonisierungsabstand", std::to_string(IndexFromDistance(style.komp.distance)));
    WriteLine(out, "Harmanaabstand", std::to_string(IndexFromDistance(style.komp.ana_distance)));
    WriteLine(out, "Auswahl", std::to_string(style.komp.choice));
    WriteLine(out, "EngeLage", std::to_string(style.komp.narrow));
    WriteLine(out, "Kadenz", std::to_string(style.komp.cadence));
    WriteLine(out, "AnzStimmen", std::to_string(style.komp.nr_of_voices));
    WriteLine(out, "Akkordschema", std::to_string(style.akkordschema));
    // The training settings are written only for a style with training scores; when other styles
    // are read back, these fields keep the values a new StilEintrag has.
    if (!style.trainingScores.IsEmpty()) {
        WriteLine(out, "AnzEpochen", std::to_string(style.anzEpochen));
        WriteLine(out, "AnzVerborgeneNeuronen", std::to_string(style.anzVerborgeneNeuronen));
        WriteLine(out, "WeightDecay", FormatWeightDecay(style.weightDecay));
    }
    out.append("\r\n");
}

} // namespace

int DistanceFromIndex(int index) {
    if (index < 0 || index >= static_cast<int>(kDistanceTable.size())) {
        return 0;
    }
    return kDistanceTable[static_cast<std::size_t>(index)];
}

// 0 is also the index of distance 8, so the result alone does not tell 8 from a distance missing
// in the table.
int IndexFromDistance(int distance) {
    for (std::size_t i = 0; i < kDistanceTable.size(); ++i) {
        if (kDistanceTable[i] == distance) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

bool Stilliste::LoadFromFile(const std::string& path) {
    const platform::FileReadResult file = platform::ReadWholeFile(path, kMaxFileBytes);
    if (file.status != platform::FileReadResult::Status::kOk) {
        LogWrite("VNL", 1, nullptr, 0, ("Could not find network file: " + path).c_str(), false);
        return false;
    }
    // Styles are appended to those already listed; nothing is emptied first.
    LoadFromBytes(file.bytes);
    return true;
}

void Stilliste::LoadFromBytes(std::string_view bytes) {
    // Text mode: CR LF is one line end; a lone CR stays part of the line.
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) {
            text.push_back(bytes[i]);
        }
    }
    std::string_view rest = text;
    while (!rest.empty()) {
        // The length includes the line feed. Without one, find gives npos and the minimum falls
        // back to the last position: "ab" gives 1 + 1 = 2, the whole rest.
        std::size_t length = std::min(rest.find('\n'), rest.size() - 1) + 1;
        // The remainder of a longer line is not dropped; the next round reads it as a line of its
        // own.
        length = std::min(length, kCatalogueLineBytes);
        std::string_view line = rest.substr(0, length);
        rest.remove_prefix(length);
        if (line.empty() || line[0] == '\n' || line[0] == '#') {
            continue;
        }
        const std::size_t separator = line.find_first_of(" \t");
        if (separator == std::string_view::npos) {
            continue;
        }
        // Only the first space or tab separates, so spaces inside names and file names survive.
        std::string value(line.substr(separator + 1));
        std::erase(value, '\n');
        ApplyLine(line.substr(0, separator), value);
    }
}

void Stilliste::ApplyLine(std::string_view key, std::string_view value) {
    if (key == kStyleNameKey) {
        if (GetSize() >= kMaxStyles) {
            return;
        }
        StilEintrag entry;
        entry.name = Windows1252ToUtf8(value);
        // AddStil fills in an unchosen chord schema from the name; an "Akkordschema" line further
        // down overwrites it.
        AddStil(entry);
        return;
    }
    // Keys after the style limit would otherwise change the last style read.
    if (IsEmpty() || GetSize() > kMaxStyles) {
        return;
    }
    StilEintrag& style = ElementAt(GetSize() - 1);
    if (key == kTrainingScoreKey) {
        style.trainingScores.Add(Windows1252ToUtf8(value));
    } else if (key == kTestScoreKey) {
        style.testScores.Add(Windows1252ToUtf8(value));
    } else if (key == "Harmonisierungsabstand") {
        style.komp.distance = DistanceFromIndex(ReadInt(value));
    } else if (key == "Harmanaabstand") {
        style.komp.ana_distance = DistanceFromIndex(ReadInt(value));
    } else if (key == "Auswahl") {
        style.komp.choice = ReadInt(value);
    } else if (key == "EngeLage") {
        style.komp.narrow = ReadInt(value);
    } else if (key == "Kadenz") {
        style.komp.cadence = ReadInt(value);
    } else if (key == "AnzStimmen") {
        style.komp.nr_of_voices = ReadInt(value);
    } else if (key == "Dreistimmig") {
        // This key is read but not written: WriteStyle stores the number of voices as
        // "AnzStimmen". Any nonzero value means 3 voices, zero means 4.
        style.komp.nr_of_voices = ReadInt(value) != 0 ? 3 : 4;
    } else if (key == "Akkordschema") {
        style.akkordschema = ReadInt(value);
    } else if (key == "AnzEpochen") {
        style.anzEpochen = ReadInt(value);
    } else if (key == "AnzVerborgeneNeuronen") {
        style.anzVerborgeneNeuronen = ReadInt(value);
    } else if (key == "WeightDecay") {
        style.weightDecay = ReadFloat(value);
    } else {
        // A key that matches no slot either is ignored, and so is missing from the file after the
        // next save.
        for (std::size_t slot = 0; slot < kStyleFileKeys.size(); ++slot) {
            if (key == kStyleFileKeys[slot]) {
                style.files[slot] = Windows1252ToUtf8(value);
                return;
            }
        }
    }
}

std::string Stilliste::ToBytes() const {
    // The header lines start with '#', which LoadFromBytes skips.
    std::string out = "# Style Administration File\r\n# this file should not be edited!\r\n\r\n";
    for (const StilEintrag& style : *this) {
        WriteStyle(out, style);
    }
    return out;
}

std::string Stilliste::StyleBytes(const StilEintrag& style) {
    std::string out;
    WriteStyle(out, style);
    return out;
}

bool Stilliste::SeenInFile(const StilEintrag& style) const {
    // A block begins with its name's line, and no value holds a line break: a block found is a whole one.
    return fileSeen_.find(StyleBytes(style)) != std::string::npos;
}

bool Stilliste::SaveToFile(const std::string& path) const {
    return platform::WriteFileAtomically(path, ToBytes());
}
