// Fuzz target of the version marker reader (platform::ReadFileVersion), which the installer runs over
// the files of an update: any bytes as a file. A version is found exactly when the bytes hold the marker
// with its four numbers, and it is the first one they hold.
#include "fuzz/FuzzFiles.h"
#include "platform/Version.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = fuzzfiles::WorkFolder("varnel-versionfuzz-") / "program";
    if (!fuzzfiles::WriteInput(file, data, size)) {
        return 0;
    }
    const std::optional<platform::FileVersion> found = platform::ReadFileVersion(file);
    // Independent of the reader: the marker's fixed bytes are those of any version's marker.
    const std::string magic = platform::FileVersionMarkerBytes({}).substr(0, 16);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t at = bytes.find(magic);
    const bool complete = at != std::string::npos && at + magic.size() + 8 <= bytes.size();
    if (found.has_value() != complete) {
        std::abort();
    }
    if (found && bytes.compare(at, magic.size() + 8, platform::FileVersionMarkerBytes(*found)) != 0) {
        std::abort();
    }
    return 0;
}
