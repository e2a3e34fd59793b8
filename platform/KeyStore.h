// A file-backed store of registry-like keys: a tree of named keys, each with named string values.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// Keeps a tree of keys ("Software\\Maker\\Product") with string values in one text file whose path the
/// owner gives. Key paths accept '\\' and '/' as separators and never become file paths, so a component
/// such as ".." is only a name. Keys and value names are matched without regard to ASCII case and keep
/// the spelling they were created with; the empty value name is the key's default value.
///
/// Every operation reads the file afresh and every change is saved at once through a temporary file and
/// rename, so several objects and processes see each other's changes (the last writer wins). A file that
/// cannot be read or understood is never overwritten: reads then find nothing and changes fail, and
/// LastError() says why. An object is meant for one thread at a time.
///
/// File format: "[a\\b\\c]" lines name a key, "name=value" lines below give its values; '%' followed by
/// two hexadecimal digits stands for a byte that would otherwise break the format.
class KeyStore {
public:
    explicit KeyStore(std::filesystem::path file);

    const std::filesystem::path& File() const { return file_; }

    /// Creates the key and any missing parents; true when it exists afterwards.
    bool CreateKey(std::string_view key);
    bool KeyExists(std::string_view key) const;

    /// Sets a value, creating the key when missing. The root key (an empty path) holds no values.
    bool SetValue(std::string_view key, std::string_view name, std::string_view value);
    std::optional<std::string> GetValue(std::string_view key, std::string_view name) const;

    /// Names of the direct subkeys, or of the values, of a key in stored order; empty for a missing key.
    std::vector<std::string> EnumerateSubkeys(std::string_view key) const;
    std::vector<std::string> EnumerateValues(std::string_view key) const;

    /// Deletes a key with all its subkeys and values; the root cannot be deleted. False when the key
    /// does not exist or the file cannot be saved.
    bool DeleteKey(std::string_view key);
    /// Deletes one value; false when it does not exist or the file cannot be saved.
    bool DeleteValue(std::string_view key, std::string_view name);

    /// Why the last failed operation failed.
    const std::string& LastError() const { return lastError_; }

private:
    std::filesystem::path file_;
    mutable std::string lastError_;
};

} // namespace platform
