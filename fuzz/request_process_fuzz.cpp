// Fuzz entry point of the batch requests: any request bytes are refused or processed and answered
// without crashing, as the batch run does (parse, the root's first element child, Process, reply).
// Score paths of a fuzzed request stay inside the run's own folder.
#include "compose/ComposeServices.h"
#include "engine/cadences/Kadenzliste.h"
#include "exchange/requests/NotationRequestFiles.h"
#include "exchange/requests/RequestTree.h"
#include "exchange/requests/ScoreRequestProcessor.h"
#include "model/app/CVarnelApp.h"
#include "model/xml/XMLNode.h"
#include "styles/Stilliste.h"
#include "view/layout/DrawScore.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace {

namespace fs = std::filesystem;

/// The notation files behind a guard: a path outside the run's folder reads and writes as a file that
/// cannot be opened, so fuzzed paths never touch other files.
class ConfinedFiles final : public RequestScoreFiles {
public:
    explicit ConfinedFiles(fs::path folder) : folder_(std::move(folder)) {}

    bool ReadFile(CVarnelDoc& doc, const fs::path& path, int melodyVoice, std::string& problem,
                  NotationReadReport& report) override {
        return Inside(path) && files_.ReadFile(doc, path, melodyVoice, problem, report);
    }
    void ReadTree(CVarnelDoc& doc, const XMLNode& score, int melodyVoice,
                  NotationReadReport& report) override {
        files_.ReadTree(doc, score, melodyVoice, report);
    }
    std::unique_ptr<XMLNode> BuildTree(const CVarnelDoc& doc, bool symbols, std::string& problem) override {
        return files_.BuildTree(doc, symbols, problem);
    }
    bool WriteFile(const CVarnelDoc& doc, const fs::path& path, bool symbols, std::string& problem) override {
        return Inside(path) && files_.WriteFile(doc, path, symbols, problem);
    }

private:
    bool Inside(const fs::path& path) const {
        std::error_code ec;
        const fs::path resolved = fs::weakly_canonical(path, ec);
        if (ec) {
            return false;
        }
        const fs::path relative = resolved.lexically_relative(folder_);
        return !relative.empty() && *relative.begin() != "..";
    }

    fs::path folder_;
    NotationRequestFiles files_;
};

/// What a batch run has in place when its request comes: the application in batch and test mode, the
/// shipped catalogue and cadences, the layout pass; the run's folder holds the shipped example score.
struct BatchSetting {
    BatchSetting() {
        std::string pattern = (fs::temp_directory_path() / "varnel-request-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            folder = fs::canonical(pattern);
        }
        const fs::path data = VARNEL_SOURCE_DATA_DIR;
        app.SetBatchMode(true);
        app.SetTestMode(true);
        app.SetUserFolder(folder.string());
        app.SetProgramDataFolder(data.string() + "/");
        styles.SetNetworksFolder((data / "networks").string() + "/");
        styles.LoadFromFile((data / "networks" / Stilliste::kCatalogueFileName).string());
        cadences.Load((data / "cadences" / "Kadenz.txt").string());
        std::error_code ec;
        fs::copy_file(data / "requests" / "chorale-001.brvx", folder / "chorale-001.brvx", ec);
        SetScoreLayouter(&layouter);
    }
    ~BatchSetting() {
        SetScoreLayouter(nullptr);
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    fs::path folder;
    CVarnelApp app;
    Stilliste styles;
    Kadenzliste cadences;
    ComposeServices services{styles, cadences};
    WindowlessScoreLayouter layouter;
    ConfinedFiles files{folder};
};

BatchSetting& Setting() {
    static BatchSetting setting;
    return setting;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BatchSetting& setting = Setting();
    const std::unique_ptr<XMLNode> root =
        ParseRequestFile(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!root) {
        return 0;
    }
    XMLNode* request = FindRequestElement(*root);
    if (request == nullptr) {
        return 0;
    }
    ScoreRequestProcessor processor(setting.folder / "request.xml", setting.services, setting.files);
    processor.Process(request);
    processor.WriteResult(*root);
    return 0;
}
