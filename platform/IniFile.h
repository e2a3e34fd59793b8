// Reading and writing of private-profile (ini) files: "[section]" lines followed by "key=value" lines.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Every function reads the file afresh, so a value written is seen by the next read at once.
// Sections and keys are matched without regard to ASCII case; the first matching section and, in it, the
// first matching key win. Blanks around section names, keys and values are ignored, and a value enclosed
// in a pair of matching quotes (" or ') is read without them. Lines beginning with ';' are comments.
// Lines end with LF, CR LF or CR alone, for readers and writers alike. Writers change only the line
// concerned, keep the file's line ends (LF for a new file) and save through a temporary file and
// rename, so a failed write leaves the old file. A file that exists but cannot be read is never
// overwritten.

/// The value of key in section, or defaultValue when the file, section or key is missing.
std::string GetProfileString(const std::filesystem::path& file, std::string_view section,
                             std::string_view key, std::string_view defaultValue);

/// The value read as an optional sign and decimal digits (stopping at the first other character, wrapping
/// like 32-bit arithmetic). A missing key or an empty value gives defaultValue; a value without leading
/// digits, such as "abc", gives 0.
int GetProfileInt(const std::filesystem::path& file, std::string_view section, std::string_view key,
                  int defaultValue);

/// The file read once, for a reader that asks many values of it as it is at one moment: answers as
/// GetProfileString and GetProfileInt would have at that moment (a file that cannot be read as empty).
/// Copies share what was read.
class ProfileSnapshot {
public:
    explicit ProfileSnapshot(const std::filesystem::path& file);
    std::string GetString(std::string_view section, std::string_view key,
                          std::string_view defaultValue) const;
    int GetInt(std::string_view section, std::string_view key, int defaultValue) const;

private:
    struct Parsed;
    std::shared_ptr<const Parsed> parsed_;
};

/// Sets key in section to value, creating the file, the section and the key when missing. False when
/// the file cannot be read or written, or when a name or the value cannot be stored (line breaks in any
/// of them, an empty key, a key containing '=' or beginning with '[' or ';', a section containing ']').
bool WriteProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                        std::string_view value);

/// Writes value as signed decimal text.
bool WriteProfileInt(const std::filesystem::path& file, std::string_view section, std::string_view key,
                     int value);

/// One change of WriteProfileEntries: the key set to the value, or its line removed (no value).
struct ProfileChange {
    std::string key;
    std::optional<std::string> value;
};

/// Makes the changes to the keys of one section in order, in one save: the file holds all of them or,
/// when one cannot be stored (as WriteProfileString refuses) or the save fails, none (false).
bool WriteProfileEntries(const std::filesystem::path& file, std::string_view section,
                         const std::vector<ProfileChange>& changes);

/// Removes the line of key from section; true also when there was no such key.
bool DeleteProfileKey(const std::filesystem::path& file, std::string_view section, std::string_view key);

/// The entries of the section as "key=value" lines (a line without '=' as its key alone), in file order;
/// empty when the file or section is missing.
std::vector<std::string> GetProfileSection(const std::filesystem::path& file, std::string_view section);

} // namespace platform
