// The process-wide style networks of both modes and the loading of a style's files into them.
#include "engine/styleprep/StilNetze.h"

#include "engine/statistics/ChordprobModel.h"
#include "platform/Assert.h"
#include "styles/Stilliste.h"
#include "styles/StyleFiles.h"

#include <array>
#include <string>

namespace {

bool IsMode(int mode) {
    return mode == 0 || mode == 1;
}

std::array<std::array<Netz, kStilNetzCount>, 2>& AllStilNetze() {
    static std::array<std::array<Netz, kStilNetzCount>, 2> nets;
    return nets;
}

// Only names that stay inside the networks folder are opened.
bool IsLoadableName(const std::string& name) {
    return !name.empty() && IsSafeStyleFileName(name);
}

/// Notes the first file of a style that failed to load, and why, in `problem`.
void NoteFailure(std::string* problem, const StilEintrag& entry, const std::string& name,
                 const std::string& why) {
    if (problem != nullptr && problem->empty()) {
        *problem = (name.empty() ? std::string("a file") : "\"" + name + "\"") + " of style \"" + entry.name +
                   "\": " + why;
    }
}

int LoadStatistics(const std::string& folder, const StilEintrag& entry, int mode, std::string* problem) {
    const std::string& name = entry.files[static_cast<std::size_t>(StilEintrag::MarkovSlot(mode))];
    if (!IsLoadableName(name)) {
        NoteFailure(problem, entry, name, name.empty() ? "not named" : "no plain file name");
        return 1;
    }
    if (!GetChordprobModel(mode).LoadChordStatistics(folder + name).Ok()) {
        NoteFailure(problem, entry, name, "it cannot be read");
        return 1;
    }
    return 0;
}

int LoadNetworks(const std::string& folder, const StilEintrag& entry, int mode, std::string* problem) {
    int failures = 0;
    for (int net = 0; net < kStilNetzCount; ++net) {
        const std::string& name = entry.NetzFile(mode, net);
        // Failures are counted, not added: results of mixed signs must never sum to success.
        std::string why;
        if (!IsLoadableName(name)) {
            NoteFailure(problem, entry, name, name.empty() ? "not named" : "no plain file name");
            ++failures;
        } else if (GetStilNetz(mode, net).Load(folder + name, &why) != Netz::kOk) {
            NoteFailure(problem, entry, name, why.empty() ? "it is no network" : why);
            ++failures;
        }
    }
    return failures;
}

} // namespace

Netz& GetStilNetz(int mode, int net) {
    if (!VARNEL_ASSERT(IsMode(mode) && net >= 0 && net < kStilNetzCount)) {
        return AllStilNetze()[0][0];
    }
    return AllStilNetze()[static_cast<std::size_t>(mode)][static_cast<std::size_t>(net)];
}

int LoadStilNetze(Stilliste& stilliste, const StilEintrag& entry, int mode, std::string* problem) {
    if (!VARNEL_ASSERT(IsMode(mode))) {
        return 1;
    }
    GetChordprobModel(mode).Reset();
    for (int net = 0; net < kStilNetzCount; ++net) {
        GetStilNetz(mode, net).Init();
    }
    const std::string folder = stilliste.GetNetworksFolder();
    const bool networks = entry.IsNetworkStyle();
    const int failures =
        networks ? LoadNetworks(folder, entry, mode, problem) : LoadStatistics(folder, entry, mode, problem);
    if (failures != 0) {
        return failures;
    }
    const int index = stilliste.FindStil(entry.name);
    if (networks) {
        for (int net = 0; net < kStilNetzCount; ++net) {
            GetStilNetz(mode, net).SetStilIndex(index);
        }
    } else {
        GetChordprobModel(mode).SetStilIndex(index);
    }
    if (index >= 0) {
        stilliste.ElementAt(index).networksChanged = false;
    }
    return 0;
}

int GetLoadedStilIndex(int mode) {
    if (!VARNEL_ASSERT(IsMode(mode))) {
        return -1;
    }
    const int index = GetStilNetz(mode, 0).GetStilIndex();
    return index != -1 ? index : GetChordprobModel(mode).GetStilIndex();
}

std::optional<std::string> NetworkFileProblem(const std::filesystem::path& path) {
    Netz net;
    std::string why;
    if (net.Load(path, &why) != Netz::kOk) {
        return why.empty() ? std::string("it cannot be read") : why;
    }
    return std::nullopt;
}
