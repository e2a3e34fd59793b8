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

int LoadStatistics(const std::string& folder, const StilEintrag& entry, int mode) {
    const std::string& name = entry.files[static_cast<std::size_t>(StilEintrag::MarkovSlot(mode))];
    if (!IsLoadableName(name)) {
        return 1;
    }
    return GetChordprobModel(mode).LoadChordStatistics(folder + name).Ok() ? 0 : 1;
}

int LoadNetworks(const std::string& folder, const StilEintrag& entry, int mode) {
    int failures = 0;
    for (int net = 0; net < kStilNetzCount; ++net) {
        const std::string& name = entry.NetzFile(mode, net);
        // Failures are counted, not added: results of mixed signs must never sum to success.
        if (!IsLoadableName(name) || GetStilNetz(mode, net).Load(folder + name) != Netz::kOk) {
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

int LoadStilNetze(Stilliste& stilliste, const StilEintrag& entry, int mode) {
    if (!VARNEL_ASSERT(IsMode(mode))) {
        return 1;
    }
    GetChordprobModel(mode).Reset();
    for (int net = 0; net < kStilNetzCount; ++net) {
        GetStilNetz(mode, net).Init();
    }
    const std::string folder = stilliste.GetNetworksFolder();
    const bool networks = entry.IsNetworkStyle();
    const int failures = networks ? LoadNetworks(folder, entry, mode) : LoadStatistics(folder, entry, mode);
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
