// Fuzz target of the style-file import: the input is read as a style file and imported into a catalogue
// whose networks folder and score folder are private folders, emptied after every input.
#include "fuzz/FuzzFiles.h"
#include "styles/Stilliste.h"
#include "styles/StyleFilePackage.h"

#include <cstddef>
#include <cstdint>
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
    if (!fuzzfiles::WriteInput(vsf, data, size)) {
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
    return 0;
}
