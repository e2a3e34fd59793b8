// Reading and writing of private-profile (ini) files: "[section]" lines followed by "key=value" lines.
#include "platform/IniFile.h"

#include "platform/AsciiText.h"
#include "platform/WholeFile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace platform {

namespace {

/// One line of an ini text, with offsets into that text.
struct IniLine {
    // kOther covers blank lines and ";" comments. They are kept in the list too, so that the lines
    // follow each other without a gap and edits can leave them untouched.
    enum class Kind { kOther, kSection, kEntry };
    Kind kind = Kind::kOther;
    std::size_t begin = 0; ///< first byte of the line
    std::size_t end = 0;   ///< one past the last byte before the line end
    // Equal to `end` only for a last line without a line break, which is how SetEntry recognises
    // one.
    std::size_t next = 0;  ///< first byte of the following line
    // Both views point into the parsed text and are void once that text is changed or moved; the
    // offsets are plain numbers.
    std::string_view name; ///< section name or key, trimmed
    std::string_view value;
    // Tells "key" from "key=". Both have an empty value, but GetProfileSection gives them back
    // differently.
    bool hasEquals = false;
};

/// The lines of one section: the header line and the entries up to the next header.
struct SectionSpan {
    // Indexes into the vector of lines, not offsets into the text. The entries lie from header + 1
    // up to but not including endLine, so a section with nothing below it has endLine == header +
    // 1.
    std::size_t header = 0;
    std::size_t endLine = 0;
};

// Leaves `next` at 0, as it does not know the length of the line break; ParseLines fills it in.
// Blanks are trimmed first, so an indented header or comment is still recognised.
IniLine ClassifyLine(std::string_view text, std::size_t begin, std::size_t end) {
    IniLine line;
    line.begin = begin;
    line.end = end;
    const std::string_view content = TrimBlanks(text.substr(begin, end - begin));
    if (content.empty() || content.front() == ';') {
        return line;
    }
    if (content.front() == '[') {
        // The last "]" closes the name and what follows it is ignored: "[a]b] x" names "a]b".
        // Without any "]" the rest of the line is the name.
        std::string_view inner = content.substr(1);
        const std::size_t close = inner.rfind(']');
        if (close != std::string_view::npos) {
            inner = inner.substr(0, close);
        }
        line.kind = IniLine::Kind::kSection;
        line.name = TrimBlanks(inner);
        return line;
    }
    line.kind = IniLine::Kind::kEntry;
    // The first "=" divides: "a=b=c" is key "a" with value "b=c". Without one, npos makes the
    // whole line the name.
    const std::size_t equals = content.find('=');
    line.hasEquals = equals != std::string_view::npos;
    line.name = TrimBlanks(content.substr(0, equals));
    if (line.hasEquals) {
        line.value = TrimBlanks(content.substr(equals + 1));
    }
    return line;
}

/// Where the line break at or after pos begins (the text's size when there is none), and its length:
/// CR LF, LF or CR alone. Reading and writing both go by this one rule, so that a key written into a
/// file is found there again whatever line ends the file has.
std::pair<std::size_t, std::size_t> NextLineBreak(std::string_view text, std::size_t pos) {
    const std::size_t at = text.find_first_of("\r\n", pos);
    if (at == std::string_view::npos) {
        return {text.size(), 0};
    }
    // CR LF must count as one break, or each such line would be followed by an empty one.
    return {at, text.substr(at, 2) == "\r\n" ? 2 : 1};
}

// Cuts the text into consecutive lines. "a=1\r\nb=2" gives begin 0, end 3, next 5 and then begin
// 5, end 8, next 8. A break at the very end adds no empty line after it.
std::vector<IniLine> ParseLines(std::string_view text) {
    std::vector<IniLine> lines;
    // Skips a UTF-8 byte order mark, which would otherwise hide a header on the first line. That
    // line then begins at 3, so edits leave the mark in place.
    std::size_t pos = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    while (pos < text.size()) {
        const auto [end, breakLength] = NextLineBreak(text, pos);
        const std::size_t next = end + breakLength;
        IniLine line = ClassifyLine(text, pos, end);
        line.next = next;
        lines.push_back(line);
        pos = next;
    }
    return lines;
}

// The first section of that name wins, and it ends at the next header whatever its name. A second
// section of the same name is therefore not found by reading or writing, nor are entries above the
// first header.
std::optional<SectionSpan> FindSection(const std::vector<IniLine>& lines, std::string_view section) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != IniLine::Kind::kSection || !EqualsIgnoreAsciiCase(lines[i].name, section)) {
            continue;
        }
        std::size_t end = i + 1;
        while (end < lines.size() && lines[end].kind != IniLine::Kind::kSection) {
            ++end;
        }
        return SectionSpan{i, end};
    }
    return std::nullopt;
}

// The first of several equal keys wins, for reading, replacing and removing alike.
std::optional<std::size_t> FindKey(const std::vector<IniLine>& lines, SectionSpan span,
                                   std::string_view key) {
    for (std::size_t i = span.header + 1; i < span.endLine; ++i) {
        if (lines[i].kind == IniLine::Kind::kEntry && EqualsIgnoreAsciiCase(lines[i].name, key)) {
            return i;
        }
    }
    return std::nullopt;
}

/// The stored value of the key in the parsed lines, or nothing when the section or key is missing.
std::optional<std::string> LookUpIn(const std::vector<IniLine>& lines, std::string_view section,
                                    std::string_view key) {
    // The names in the parsed lines are trimmed, so the ones asked for must be as well, or " key"
    // would not match "key".
    const std::optional<SectionSpan> span = FindSection(lines, TrimBlanks(section));
    if (!span) {
        return std::nullopt;
    }
    const std::optional<std::size_t> index = FindKey(lines, *span, TrimBlanks(key));
    if (!index) {
        return std::nullopt;
    }
    // One pair of equal quotes is taken off, which is how a value can keep blanks at its ends. The
    // size test stops a lone quote, which is its own front and back, from making size - 2 wrap
    // around.
    std::string_view value = lines[*index].value;
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == '"' || value.front() == '\'')) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

/// The stored value of the key, or nothing when the file, section or key is missing.
std::optional<std::string> LookUp(const std::filesystem::path& file, std::string_view section,
                                  std::string_view key) {
    // Reads and parses the whole file for a single key; ProfileSnapshot does that once for many.
    // The result is a copy, since the bytes end with this call.
    const FileReadResult read = ReadWholeFile(file);
    if (read.status != FileReadResult::Status::kOk) {
        return std::nullopt;
    }
    return LookUpIn(ParseLines(read.bytes), section, key);
}

/// A stored value read as GetProfileInt reads it.
int IntOf(const std::optional<std::string>& value, int defaultValue) {
    // Only a missing or empty value gives the default. Text without leading digits, such as "abc",
    // gives 0.
    if (!value || value->empty()) {
        return defaultValue;
    }
    std::string_view digits = TrimBlanks(*value);
    bool negative = false;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // Unsigned, so that too many digits wrap around instead of overflowing a signed int:
    // "4294967296" gives 0. Reading stops at the first other character, so "12abc" gives 12.
    std::uint32_t number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            break;
        }
        number = number * 10u + static_cast<std::uint32_t>(c - '0');
    }
    // The sign is applied while still unsigned: for "-5", 0 - 5 wraps to 4294967291, which as an
    // int is -5.
    return static_cast<int>(negative ? 0u - number : number);
}

/// The line end of the file's first line; LF for a file without one.
std::string_view LineEndOf(std::string_view text) {
    const auto [at, length] = NextLineBreak(text, 0);
    return length == 0 ? std::string_view("\n") : text.substr(at, length);
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Refuses what would not be read back as the same entry: key "a=b" with value "c" would return as
// key "a" with value "b=c", and a line break would start a new line. The arguments must be trimmed
// already, as only the key's very first character is tested for "[" and ";". An empty value or
// section name is allowed.
bool IsStorableEntry(std::string_view section, std::string_view key, std::string_view value) {
    if (HasLineBreak(section) || section.find(']') != std::string_view::npos) {
        return false;
    }
    return !key.empty() && !HasLineBreak(key) && key.find('=') == std::string_view::npos &&
           key.front() != '[' && key.front() != ';' && !HasLineBreak(value);
}

/// Reads the file (a missing one as empty), lets edit change the text and saves it when it changed.
template <typename Edit>
bool EditFile(const std::filesystem::path& file, Edit edit) {
    FileReadResult read = ReadWholeFile(file);
    // A file that is there but cannot be read must stop the edit: taken as empty, it would be
    // replaced by one that holds just the new entry.
    if (read.status == FileReadResult::Status::kError) {
        return false;
    }
    std::string text = std::move(read.bytes);
    const std::string before = text;
    edit(text);
    // Unchanged text counts as success without a write. Removing a key from a missing file thus
    // returns true and creates no file.
    return text == before || WriteFileAtomically(file, text);
}

// Expects names and value trimmed and passed by IsStorableEntry. It parses the text afresh and
// makes its change in one of three ways: a new section at the end, a replaced line, or a new line
// in the section found.
void SetEntry(std::string& text, std::string_view section, std::string_view key, std::string_view value) {
    const std::vector<IniLine> lines = ParseLines(text);
    const std::string eol(LineEndOf(text));
    const std::optional<SectionSpan> span = FindSection(lines, section);
    if (!span) {
        // Ends an unfinished last line first, or the header would be glued to it.
        if (!text.empty() && text.back() != '\n' && text.back() != '\r') {
            text += eol;
        }
        // Sets the new section off with an empty line unless the last line is empty already:
        // "[a]\nx=1" becomes "[a]\nx=1\n\n[b]\ny=2\n". Only the offsets of `lines` may be used
        // here, since the text may have changed just above.
        if (!lines.empty() && lines.back().end > lines.back().begin) {
            text += eol;
        }
        text.append("[").append(section).append("]").append(eol);
        text.append(key).append("=").append(value).append(eol);
        return;
    }
    if (const std::optional<std::size_t> index = FindKey(lines, *span, key)) {
        const IniLine& line = lines[*index];
        // Built as a string of its own before the replace, because line.name views the text being
        // changed. The file's spelling of the key stays, blanks around it go: setting "size" to 4
        // turns "  Size = 3" into "Size=4". The line break is not part of the range replaced.
        const std::string replacement = std::string(line.name) + "=" + std::string(value);
        text.replace(line.begin, line.end - line.begin, replacement);
        return;
    }
    // The new entry goes after the section's last entry, or after the header if it has none, so
    // that empty lines and comments before the next header stay below it.
    std::size_t last = span->header;
    for (std::size_t i = span->header + 1; i < span->endLine; ++i) {
        if (lines[i].kind == IniLine::Kind::kEntry) {
            last = i;
        }
    }
    const std::string entry = std::string(key) + "=" + std::string(value);
    const IniLine& after = lines[last];
    // Here the line break goes in front of the entry, and the file still ends without one:
    // "[a]\nx=1" becomes "[a]\nx=1\ny=2".
    if (after.next == after.end) {
        // The line is the last of a file that does not end with a line break.
        text.insert(after.next, eol + entry);
    } else {
        text.insert(after.next, entry + eol);
    }
}

// Takes out the first matching line together with its line break, so no empty line is left. The
// header stays even when the section becomes empty, and a second entry with the same key would be
// found from then on.
void RemoveEntry(std::string& text, std::string_view section, std::string_view key) {
    const std::vector<IniLine> lines = ParseLines(text);
    const std::optional<SectionSpan> span = FindSection(lines, section);
    if (!span) {
        return;
    }
    if (const std::optional<std::size_t> index = FindKey(lines, *span, key)) {
        text.erase(lines[*index].begin, lines[*index].next - lines[*index].begin);
    }
}

} // namespace

// A key stored with an empty value gives an empty string, not the default; GetProfileInt gives the
// default there.
std::string GetProfileString(const std::filesystem::path& file, std::string_view section,
                             std::string_view key, std::string_view defaultValue) {
    std::optional<std::string> value = LookUp(file, section, key);
    return value ? std::move(*value) : std::string(defaultValue);
}

int GetProfileInt(const std::filesystem::path& file, std::string_view section, std::string_view key,
                  int defaultValue) {
    return IntOf(LookUp(file, section, key), defaultValue);
}

// Keeps the bytes and the views into them in one heap object, so that they live and end together
// and the bytes keep their address.
struct ProfileSnapshot::Parsed {
    std::string bytes;
    std::vector<IniLine> lines; ///< views into bytes
};

ProfileSnapshot::ProfileSnapshot(const std::filesystem::path& file) {
    auto parsed = std::make_shared<Parsed>();
    FileReadResult read = ReadWholeFile(file);
    if (read.status == FileReadResult::Status::kOk) {
        // The move has to come before the parsing: a short string stores its characters inside
        // itself, so views into read.bytes would not hold after the move.
        parsed->bytes = std::move(read.bytes);
        parsed->lines = ParseLines(parsed->bytes);
    }
    // Set even if the read failed, then with no lines, so that GetString and GetInt can use the
    // pointer untested and return their defaults.
    parsed_ = std::move(parsed);
}

// Answers from the bytes read at construction; later writes to the file do not show.
std::string ProfileSnapshot::GetString(std::string_view section, std::string_view key,
                                       std::string_view defaultValue) const {
    std::optional<std::string> value = LookUpIn(parsed_->lines, section, key);
    return value ? std::move(*value) : std::string(defaultValue);
}

int ProfileSnapshot::GetInt(std::string_view section, std::string_view key, int defaultValue) const {
    return IntOf(LookUpIn(parsed_->lines, section, key), defaultValue);
}

bool WriteProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                        std::string_view value) {
    // Blanks at the ends would be lost in reading anyway. Trimming before the check also lets
    // IsStorableEntry see the key's real first character. A value that must keep such blanks has
    // to come in quotes, which LookUpIn takes off again.
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    value = TrimBlanks(value);
    if (!IsStorableEntry(section, key, value)) {
        return false;
    }
    return EditFile(file, [&](std::string& text) { SetEntry(text, section, key, value); });
}

bool WriteProfileInt(const std::filesystem::path& file, std::string_view section, std::string_view key,
                     int value) {
    return WriteProfileString(file, section, key, std::to_string(value));
}

bool WriteProfileEntries(const std::filesystem::path& file, std::string_view section,
                         const std::vector<ProfileChange>& changes) {
    section = TrimBlanks(section);
    // Every change is checked before the file is touched, so one bad entry means that none is
    // written. A removal has no value and is checked with an empty one, but its key must pass too.
    for (const ProfileChange& change : changes) {
        if (!IsStorableEntry(section, TrimBlanks(change.key), TrimBlanks(change.value.value_or("")))) {
            return false;
        }
    }
    // The changes are applied in order to one text and saved in one write; for a key named twice
    // the later change wins. SetEntry and RemoveEntry parse again each time because the change
    // before has shifted the offsets.
    return EditFile(file, [&](std::string& text) {
        for (const ProfileChange& change : changes) {
            if (change.value) {
                SetEntry(text, section, TrimBlanks(change.key), TrimBlanks(*change.value));
            } else {
                RemoveEntry(text, section, TrimBlanks(change.key));
            }
        }
    });
}

// Also returns true if there was nothing to remove; false means that the file could not be read or
// written.
bool DeleteProfileKey(const std::filesystem::path& file, std::string_view section, std::string_view key) {
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    return EditFile(file, [&](std::string& text) { RemoveEntry(text, section, key); });
}

// Lists the entries of the first section of that name in file order, repeated keys included. A
// missing file, a missing section and an empty section all give an empty list.
std::vector<std::string> GetProfileSection(const std::filesystem::path& file, std::string_view section) {
    std::vector<std::string> entries;
    const FileReadResult read = ReadWholeFile(file);
    if (read.status != FileReadResult::Status::kOk) {
        return entries;
    }
    const std::vector<IniLine> lines = ParseLines(read.bytes);
    const std::optional<SectionSpan> span = FindSection(lines, TrimBlanks(section));
    if (!span) {
        return entries;
    }
    for (std::size_t i = span->header + 1; i < span->endLine; ++i) {
        if (lines[i].kind != IniLine::Kind::kEntry) {
            continue;
        }
        // The entry is put together anew from the trimmed parts, so " a = 1 " comes out as "a=1".
        // Quotes around a value stay, unlike in GetProfileString, and a line without "=" comes out
        // as the bare key.
        std::string entry(lines[i].name);
        if (lines[i].hasEquals) {
            entry.append("=").append(lines[i].value);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace platform
