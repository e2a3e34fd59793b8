// The training record: accepting and rejecting the trained nets, and the end of a run.
#include "compose/training/TrainingRecord.h"

#include "model/app/CVarnelApp.h"
#include "styles/Stilliste.h"
#include "styles/StyleFiles.h"

#include <algorithm>
#include <span>

namespace {

/// The network slots of a style.
std::span<const std::string> NetFiles(const StilEintrag& style) {
    return {style.files.begin() + StilEintrag::kPatternSlots, StilEintrag::kNetzSlots};
}

} // namespace

void TrainingRecord::Reset() {
    control_.stopRequest.store(0);
    styleName_.clear();
    for (std::string& name : netNames_) {
        name.clear();
    }
}

void TrainingRecord::SetNetName(int index, std::string name) {
    if (index >= 0 && index < StilEintrag::kNetzSlots) {
        netNames_[static_cast<std::size_t>(index)] = std::move(name);
    }
}

const std::string& TrainingRecord::GetNetName(int index) const {
    static const std::string kNone;
    return index >= 0 && index < StilEintrag::kNetzSlots ? netNames_[static_cast<std::size_t>(index)] : kNone;
}

std::optional<std::string> TrainingRecord::AcceptNets() {
    // Under the catalogue's lock, with the catalogue as its file holds it now: a net goes in place only
    // while the style still names it (another running copy of the program may have removed or changed
    // the style since the training began); the twins of the others go.
    const CatalogueEdit accept = [this](Stilliste& styles) -> std::optional<std::string> {
        const std::string folder = styles.GetNetworksFolder();
        const int index = styles.FindStil(styleName_);
        for (const std::string& name : netNames_) {
            if (name.empty() || folder.empty()) {
                continue;
            }
            const bool named = index >= 0 && std::ranges::count(NetFiles(styles.GetAt(index)), name) > 0;
            // A net whose twin has gone keeps its old file.
            if (named) {
                ReplaceByTwin(folder, name);
            } else {
                DeleteTwin(folder, name);
            }
        }
        if (index >= 0) {
            styles.ElementAt(index).networksChanged = true;
        }
        return std::nullopt;
    };
    const CatalogueLock lock(catalogue_.GetNetworksFolder());
    if (!lock.Held()) {
        // Another running copy could change the style meanwhile: the twins wait for the next OK.
        return lock.Problem();
    }
    if (catalogue_.Change(accept).outcome == CatalogueChangeResult::Outcome::kUnreadable) {
        // The file cannot tell what the style names now: this copy's catalogue does, as it always did.
        accept(catalogue_);
    }
    return std::nullopt;
}

void TrainingRecord::RejectNets() {
    const std::string folder = catalogue_.GetNetworksFolder();
    for (const std::string& name : netNames_) {
        if (!name.empty() && !folder.empty()) {
            DeleteTwin(folder, name);
        }
    }
}

std::optional<std::string> TrainingRecord::Settle(bool accept) {
    if (!accept) {
        RejectNets();
    } else if (std::optional<std::string> refusal = AcceptNets()) {
        return refusal;
    }
    if (CVarnelApp* app = GetVarnelApp()) {
        app->SetTrainingMark(0);
    }
    return std::nullopt;
}

void SettleTrainingEnd(const TrainingOutcome& outcome, Stilliste& catalogue, bool styleWindowExists) {
    const int index = catalogue.FindStil(outcome.styleName);
    if (index >= 0) {
        StilEintrag& style = catalogue.ElementAt(index);
        style.trainingQuality = outcome.trainingQuality;
        style.testQuality = outcome.testQuality;
    }
    if (!styleWindowExists) {
        if (CVarnelApp* app = GetVarnelApp()) {
            app->SetTrainingMark(0);
        }
    }
}
