// Fuzz target of the style-file import: the input is read as a style file and imported into a catalogue
// whose networks folder and score folder are private folders, emptied after every input.
#include "styles/Stilliste.h"
#include "styles/StyleFilePackage.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

char g_folderName[4096];

// A private folder for the style file, the networks folder and the score folder, removed at exit.
fs::path WorkFolder() {
    static const bool made = [] {
        std::string pattern = (fs::temp_directory_path() / "varnel-vsffuzz-XXXXXX").string();
        if (pattern.size() >= sizeof(g_folderName) || ::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        std::memcpy(g_folderName, pattern.c_str(), pattern.size() + 1);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(g_folderName, ignored);
        });
        return true;
    }();
    return made ? fs::path(g_folderName) : fs::path();
}

/// Answers every overwrite question with "Yes, all".
class YesToAll final : public OverwriteQuestion {
public:
    int Ask(const std::string& /*title*/, const std::string& /*text*/) override { return kYesAll; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path root = WorkFolder();
    const fs::path networks = root / "networks";
    const fs::path scores = root / "scores";
    std::error_code ignored;
    fs::remove_all(networks, ignored);
    fs::remove_all(scores, ignored);
    fs::create_directories(networks, ignored);
    fs::create_directories(scores, ignored);
    const fs::path vsf = root / "input.vsf";
    {
        std::FILE* file = std::fopen(vsf.c_str(), "wb");
        if (file == nullptr) {
            return 0;
        }
        const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
        std::fclose(file);
        if (!written) {
            return 0;
        }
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
