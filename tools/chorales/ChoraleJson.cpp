// The chorale reader: JSON text to a checked chorale record, with a readable reason for every refusal.
#include "tools/chorales/ChoraleJson.h"

#include "platform/WholeFile.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

namespace {

using Json = nlohmann::json;

/// Deeper nesting than a chorale has is refused before parsing, so no damaged file can drive the
/// parser or the tree's destruction deep.
constexpr int kMaxNestingDepth = 16;
// A whole note counts 48 units, so a sixteenth takes 48 / 16 = 3. ReadNote refuses a length that
// is not a multiple of it.
constexpr int kUnitsPerSixteenth = 3;
// Keeps bar lengths small: the longest accepted bar, 32/1, comes to 48 * 32 = 1536 units, so the
// filler's int arithmetic on the metre cannot overflow.
constexpr int kMaxMetreNumerator = 32;

/// Whether brackets outside strings nest deeper than the limit.
bool NestsTooDeep(std::string_view text) {
    // One flat pass without recursion, so the check itself costs no stack however deep the text
    // nests. A stray closing bracket may take the depth below zero; that does no harm, because the
    // parser stops at the first such bracket.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is consumed whatever it is. So \" does not end the
            // string, while in \\" the second backslash is used up and the quote does end it.
            // Without this, brackets inside a title could be counted as nesting.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The sixteenth open level still passes; the seventeenth is refused.
            if (++depth > kMaxNestingDepth) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

/// The value of an integer JSON number; unsigned values past the signed range saturate.
std::int64_t IntegerOf(const Json& number) {
    // A plain cast would turn a number above INT64_MAX negative. Saturating keeps it large, so the
    // callers' upper limits refuse it like any other number that is too big.
    if (number.is_number_unsigned()) {
        return static_cast<std::int64_t>(std::min<std::uint64_t>(number.get<std::uint64_t>(), INT64_MAX));
    }
    return number.get<std::int64_t>();
}

/// Reads one integer member within [low, high]; false with a reason naming `where` otherwise.
bool ReadInt(const Json& object, const char* name, std::int64_t low, std::int64_t high,
             const std::string& where, int& value, std::string& error) {
    const auto it = object.find(name);
    if (it == object.end()) {
        error = where + ": \"" + name + "\" is missing";
        return false;
    }
    // True for signed and unsigned integers alike but not for floating-point numbers, so 4.0 is
    // refused even though its value is whole.
    if (!it->is_number_integer()) {
        error = where + ": \"" + name + "\" is not an integer";
        return false;
    }
    // The range is tested in 64 bits before the value is narrowed. Otherwise 4294967300 could wrap
    // to 4 and pass as a valid field.
    const std::int64_t n = IntegerOf(*it);
    if (n < low || n > high) {
        error = where + ": \"" + name + "\" is " + std::to_string(n) + ", outside " + std::to_string(low) +
                ".." + std::to_string(high);
        return false;
    }
    value = static_cast<int>(n);
    return true;
}

bool ReadBool(const Json& object, const char* name, const std::string& where, bool& value,
              std::string& error) {
    const auto it = object.find(name);
    // Numbers do not stand in for booleans: 0 and 1 are refused. Both failures share this test,
    // and the message tells them apart.
    if (it == object.end() || !it->is_boolean()) {
        error = where + ": \"" + name + "\" " + (it == object.end() ? "is missing" : "is not true or false");
        return false;
    }
    value = it->get<bool>();
    return true;
}

bool IsPowerOfTwo(int n) {
    // n & (n - 1) clears the lowest set bit, so only a single-bit number gives 0: 8 & 7 is 0, but
    // 12 & 11 is 8. Zero would pass that test too, hence n > 0.
    return n > 0 && (n & (n - 1)) == 0;
}

bool ReadMetre(const Json& meta, ChoraleRecord& record, std::string& error) {
    const auto it = meta.find("metre");
    // The order matters: the type and the size must hold before elements 0 and 1 are touched,
    // since indexing a constant JSON array past its end is undefined.
    if (it == meta.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number_integer() ||
        !(*it)[1].is_number_integer()) {
        error = "meta: \"metre\" is not a pair of integers";
        return false;
    }
    const std::int64_t numerator = IntegerOf((*it)[0]);
    const std::int64_t denominator = IntegerOf((*it)[1]);
    // The bar must be a whole number of sixteenths.
    if (numerator < 1 || numerator > kMaxMetreNumerator || denominator < 1 || denominator > 16 ||
        !IsPowerOfTwo(static_cast<int>(denominator))) {
        error = "meta: \"metre\" " + std::to_string(numerator) + "/" + std::to_string(denominator) +
                " is not a time signature";
        return false;
    }
    // Only 1, 2, 4, 8 and 16 get this far as denominators. Each divides 48, so the filler's bar
    // length 48 * numerator / denominator is exact: 3/8 gives 144 / 8 = 18 units.
    record.metreNumerator = static_cast<int>(numerator);
    record.metreDenominator = static_cast<int>(denominator);
    return true;
}

bool ReadBars(const Json& meta, ChoraleRecord& record, std::string& error) {
    const auto it = meta.find("bars");
    if (it == meta.end() || !it->is_array()) {
        error = "meta: \"bars\" is not a list";
        return false;
    }
    if (it->size() > static_cast<std::size_t>(kMaxChoraleBars)) {
        error = "meta: more than " + std::to_string(kMaxChoraleBars) + " bar lines";
        return false;
    }
    record.bars.clear();
    for (const Json& bar : *it) {
        const std::string where = "meta: bar line " + std::to_string(record.bars.size() + 1);
        if (!bar.is_number_integer()) {
            error = where + " is not an integer";
            return false;
        }
        const std::int64_t t = IntegerOf(bar);
        // Starting from 0 makes the first bar line lie above 0, and the comparison below refuses
        // duplicates as well as steps backwards. An empty list is accepted.
        const int previous = record.bars.empty() ? 0 : record.bars.back();
        // The upper limit here is only the general one, because the voices have not been read yet.
        // ParseUnguarded compares the last bar line with the real end afterwards.
        if (t <= previous || t > kMaxChoraleLength) {
            error = where + " at " + std::to_string(t) + " does not follow " + std::to_string(previous);
            return false;
        }
        record.bars.push_back(static_cast<int>(t));
    }
    return true;
}

/// Named character references the corpus titles use, with their UTF-8 text.
struct NamedCharacter {
    std::string_view name;
    std::string_view text;
};
// Names stand without the ampersand and semicolon, and their case counts: "auml" and "Auml" are
// different letters.
constexpr NamedCharacter kNamedCharacters[] = {
    {"auml", "\u00e4"}, {"ouml", "\u00f6"},  {"uuml", "\u00fc"}, {"Auml", "\u00c4"}, {"Ouml", "\u00d6"},
    {"Uuml", "\u00dc"}, {"szlig", "\u00df"}, {"amp", "&"},       {"quot", "\""},     {"apos", "'"},
};

/// Titles carry letters as HTML character references ("Wasserfl&uuml;ssen"); the known ones become
/// UTF-8 text, anything else stays as written.
std::string DecodeCharacterReferences(std::string_view text) {
    std::string decoded;
    // Enough for the whole result, since every replacement is shorter than its reference: "&uuml;"
    // takes six bytes and becomes two.
    decoded.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // Each round either replaces one whole reference or copies one byte. After an unknown name
        // only the ampersand is copied and the scan goes on right behind it, so in "&x &uuml;" the
        // second reference is still found. Replaced text is not scanned again: "&amp;uuml;"
        // becomes "&uuml;" and stays so.
        const std::size_t end = text[i] == '&' ? text.find(';', i) : std::string_view::npos;
        bool replaced = false;
        if (end != std::string_view::npos) {
            const std::string_view name = text.substr(i + 1, end - i - 1);
            for (const NamedCharacter& c : kNamedCharacters) {
                if (c.name == name) {
                    decoded += c.text;
                    i = end + 1;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) {
            decoded += text[i++];
        }
    }
    return decoded;
}

bool ReadMeta(const Json& root, ChoraleRecord& record, std::string& error) {
    const auto it = root.find("meta");
    if (it == root.end() || !it->is_object()) {
        error = "\"meta\" is missing or not an object";
        return false;
    }
    const Json& meta = *it;
    // The readers run left to right and stop at the first refusal, so `error` holds the reason for
    // that one field.
    if (!ReadInt(meta, "keysig", -7, 7, "meta", record.keysig, error) ||
        !ReadBool(meta, "minor", "meta", record.minor, error) || !ReadMetre(meta, record, error)) {
        return false;
    }
    const auto title = meta.find("title");
    if (title == meta.end() || !title->is_string()) {
        error = "meta: \"title\" is missing or not a text";
        return false;
    }
    record.title = DecodeCharacterReferences(title->get<std::string>());
    // Measured after decoding and in bytes, not letters: an umlaut counts two, however it was
    // written in the file.
    if (record.title.size() > kMaxChoraleTitleBytes) {
        error = "meta: \"title\" is longer than " + std::to_string(kMaxChoraleTitleBytes) + " bytes";
        return false;
    }
    return ReadBars(meta, record, error);
}

bool ReadNote(const Json& item, const std::string& where, int expectedOnset, ChoraleNote& note,
              std::string& error) {
    if (!item.is_object()) {
        error = where + " is not an object";
        return false;
    }
    if (!ReadInt(item, "t48", 0, kMaxChoraleLength, where, note.t48, error) ||
        !ReadInt(item, "d48", 1, kMaxChoraleLength, where, note.d48, error) ||
        !ReadBool(item, "fermata", where, note.fermata, error)) {
        return false;
    }
    const auto key = item.find("key");
    if (key == item.end()) {
        error = where + ": \"key\" is missing";
        return false;
    }
    // Null is the only way to write a rest. A literal -1, the value of kRest, falls outside 0..127
    // and is refused below.
    if (key->is_null()) {
        note.key = ChoraleNote::kRest;
    } else if (!ReadInt(item, "key", 0, 127, where, note.key, error)) {
        return false;
    }
    // Equality rules out gaps and overlaps alike, so silence has to be written as a rest. The
    // filler depends on this, because it appends notes by length and does not place them by onset.
    if (note.t48 != expectedOnset) {
        error = where + ": onset " + std::to_string(note.t48) + " does not follow the previous note's end " +
                std::to_string(expectedOnset);
        return false;
    }
    // Checking lengths is enough to keep onsets on the grid too: a voice starts at 0, and each
    // onset is a sum of lengths that are multiples of 3.
    if (note.d48 % kUnitsPerSixteenth != 0) {
        error = where + ": length " + std::to_string(note.d48) + " is not a whole number of sixteenths";
        return false;
    }
    // Both terms are at most 120000 by now, so the sum cannot overflow an int.
    if (note.t48 + note.d48 > kMaxChoraleLength) {
        error = where + ": the voice runs past " + std::to_string(kMaxChoraleLength);
        return false;
    }
    return true;
}

bool ReadVoices(const Json& root, ChoraleRecord& record, std::string& error) {
    const auto it = root.find("voices");
    if (it == root.end() || !it->is_array() || it->size() != ChoraleRecord::kVoiceCount) {
        error = "\"voices\" is not a list of four voices";
        return false;
    }
    for (int v = 0; v < ChoraleRecord::kVoiceCount; ++v) {
        const Json& voice = (*it)[static_cast<std::size_t>(v)];
        const std::string name = "voice " + std::to_string(v + 1);
        // An empty voice is refused here, which makes the calls to back() further down valid.
        if (!voice.is_array() || voice.empty()) {
            error = name + " is not a list of notes";
            return false;
        }
        if (voice.size() > static_cast<std::size_t>(kMaxChoraleNotesPerVoice)) {
            error = name + " has more than " + std::to_string(kMaxChoraleNotesPerVoice) + " notes";
            return false;
        }
        std::vector<ChoraleNote>& notes = record.voices[static_cast<std::size_t>(v)];
        notes.clear();
        // The end of the notes read so far, handed to ReadNote as the onset it must find. The
        // initial 0 forces the voice to start at the beginning.
        int end = 0;
        for (const Json& item : voice) {
            ChoraleNote note;
            if (!ReadNote(item, name + " note " + std::to_string(notes.size() + 1), end, note, error)) {
                return false;
            }
            end = note.t48 + note.d48;
            notes.push_back(note);
        }
        // Voice 1 sets the end for the other three. GetLength looks at that voice alone and relies
        // on this check.
        if (v > 0 && end != record.voices[0].back().t48 + record.voices[0].back().d48) {
            error = name + " ends at " + std::to_string(end) + ", not with voice 1";
            return false;
        }
    }
    return true;
}

bool ParseUnguarded(std::string_view text, ChoraleRecord& record, std::string& error) {
    // Has to come before the parse: once the tree is built, its depth has already been paid for.
    if (NestsTooDeep(text)) {
        error = "not a chorale: nested deeper than " + std::to_string(kMaxNestingDepth) + " levels";
        return false;
    }
    // With exceptions switched off, a syntax error comes back as a discarded value, which is
    // tested next.
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        error = "not valid JSON (damaged or truncated)";
        return false;
    }
    if (!root.is_object()) {
        error = "not a chorale: the top level is not an object";
        return false;
    }
    // Everything is read into a local record and moved out only after the last check, so a refusal
    // or an exception halfway leaves the caller's record untouched.
    ChoraleRecord read;
    if (!ReadMeta(root, read, error) || !ReadVoices(root, read, error)) {
        return false;
    }
    // Possible only now that both parts are read. The bar lines ascend strictly, so testing the
    // last one covers them all.
    if (!read.bars.empty() && read.bars.back() > read.GetLength()) {
        error = "meta: bar line at " + std::to_string(read.bars.back()) + " lies after the end " +
                std::to_string(read.GetLength());
        return false;
    }
    record = std::move(read);
    return true;
}

} // namespace

int ChoraleRecord::GetLength() const {
    const std::vector<ChoraleNote>& first = voices[0];
    // A record that has not been filled has empty voices and gives 0.
    return first.empty() ? 0 : first.back().t48 + first.back().d48;
}

bool ParseChorale(std::string_view text, ChoraleRecord& record, std::string& error) {
    // Only allocation can still throw past the checks above; it is reported like any other refusal.
    try {
        return ParseUnguarded(text, record, error);
    } catch (const std::exception& e) {
        error = std::string("cannot read the chorale: ") + e.what();
        return false;
    }
}

bool LoadChorale(const std::filesystem::path& path, ChoraleRecord& record, std::string& error) {
    const platform::FileReadResult file = platform::ReadWholeFile(path, kMaxChoraleFileBytes);
    if (file.status == platform::FileReadResult::Status::kMissing) {
        error = path.string() + ": no such file";
        return false;
    }
    if (file.status != platform::FileReadResult::Status::kOk) {
        error = path.string() + ": " + file.error;
        return false;
    }
    // ParseChorale puts its reason into `error` first; the path is then set in front of it.
    if (!ParseChorale(file.bytes, record, error)) {
        error = path.string() + ": " + error;
        return false;
    }
    return true;
}

std::vector<std::filesystem::path> ListChoraleFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // With an error code, an unreadable folder yields the end iterator at once, so the loop does
    // not run and the list stays empty.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting makes it repeatable. Names compare as text, so
    // chor10.json comes before chor2.json.
    std::sort(files.begin(), files.end());
    return files;
}
