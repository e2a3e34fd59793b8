// Fuzz target of the ini reader and writer (settings, "vandre.ini", the backup record, the data files an
// update edits): any file text, then reads, writes and deletions of fuzzed names. A value written is read
// back as written, a file that cannot be read is never replaced, and the reader never fails on any text.
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzInput.h"
#include "platform/AsciiText.h"
#include "platform/IniFile.h"
#include "platform/WholeFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

/// What the reader gives for a value the writer stored: blanks trimmed, one pair of quotes taken off.
std::string AsRead(std::string_view value) {
    value = platform::TrimBlanks(value);
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == '"' || value.front() == '\'')) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

void Operate(const fs::path& file, fuzzinput::Fields& fields) {
    const std::uint8_t operation = fields.Byte();
    const std::string section = fields.Counted();
    const std::string key = fields.Counted();
    const std::string value = fields.Counted();
    switch (operation % 5) {
    case 0:
        platform::GetProfileString(file, section, key, "default");
        break;
    case 1:
        platform::GetProfileInt(file, section, key, 7);
        break;
    case 2:
        platform::GetProfileSection(file, section);
        break;
    case 3:
        if (platform::WriteProfileString(file, section, key, value) &&
            platform::GetProfileString(file, section, key, "\x01missing") != AsRead(value)) {
            std::abort(); // a write that says it succeeded must be found again
        }
        break;
    default:
        platform::DeleteProfileKey(file, section, key);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzinput::Fields fields(data, size);
    const fs::path file = fuzzfiles::WorkFolder("varnel-inifuzz-") / "settings.ini";
    const std::string text = fields.Text();
    // The first byte chooses what lies at the path: the text as a file, nothing, or a folder.
    const std::uint8_t shape = fields.Byte() % 8;
    std::error_code ignored;
    fs::remove_all(file, ignored);
    if (shape == 1) {
        fs::create_directory(file, ignored);
    } else if (shape != 0 && !platform::WriteFileAtomically(file, text)) {
        return 0;
    }
    for (int i = 0; i < 16 && !fields.AtEnd(); ++i) {
        Operate(file, fields);
    }
    if (shape == 1 && !fs::is_directory(file, ignored)) {
        std::abort(); // what cannot be read as a file is never replaced
    }
    return 0;
}
