// Fuzz target of the style-file import: the input is read as a style file and imported into a catalogue
// whose networks folder and score folder are private folders, emptied after every input. An input that
// begins with "PK" is the archive itself; any other describes the archive entry by entry
// (fuzzzip::Package), so that the catalogue, the nets and the scores behind the zip layer are reached.
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/ZipPackage.h"
#include "styles/Stilliste.h"
#include "styles/StyleFilePackage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

/// Answers every overwrite question with "Yes, all".
class YesToAll final : public OverwriteQuestion {
public:
    int Ask(const std::string& /*title*/, const std::string& /*text*/) override { return kYesAll; }
};

/// What the import wrote: the bytes below the folder, which may not pass the style file's bound.
std::uintmax_t BytesBelow(const fs::path& folder) {
    std::uintmax_t total = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        total += it->is_regular_file(ec) ? it->file_size(ec) : 0;
    }
    return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path root = fuzzfiles::WorkFolder("varnel-vsffuzz-");
    const fs::path networks = root / "networks";
    const fs::path scores = root / "scores";
    std::error_code ignored;
    fs::remove_all(networks, ignored);
    fs::remove_all(scores, ignored);
    fs::create_directories(networks, ignored);
    fs::create_directories(scores, ignored);
    const fs::path vsf = root / "input.vsf";
    fuzzinput::Fields fields(data, size);
    const bool raw = size >= 2 && data[0] == 'P' && data[1] == 'K';
    if (raw ? !fuzzfiles::WriteInput(vsf, data, size)
            : !fuzzzip::WritePackage(fuzzzip::ReadPackage(fields), vsf)) {
        return 0;
    }
    Stilliste catalogue;
    catalogue.SetNetworksFolder(networks.string() + "/");
    StilEintrag entry;
    if (catalogue.ReadPackageStil(vsf.string(), entry) == 1) {
        YesToAll question;
        StilEintrag copy = entry;
        catalogue.ImportPackage(entry, vsf.string(), entry.name.empty() ? "x" : entry.name, scores.string(),
                                &question);
        catalogue.ImportPackage(copy, vsf.string(), "Other", "", nullptr);
    }
    // Two imports, each within the bound, and the catalogue beside them.
    if (BytesBelow(root) > 2 * kMaxStyleFileTotalBytes + Stilliste::kMaxFileBytes + size) {
        std::abort();
    }
    return 0;
}
