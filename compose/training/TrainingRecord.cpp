// The training record: accepting and rejecting the trained nets, and the end of a run.
#include "compose/training/TrainingRecord.h"

#include "model/app/CVarnelApp.h"
#include "styles/Stilliste.h"
#include "styles/StyleFiles.h"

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

void TrainingRecord::AcceptNets() {
    const std::string folder = catalogue_.GetNetworksFolder();
    for (const std::string& name : netNames_) {
        // A net whose twin has gone keeps its old file.
        if (!name.empty() && !folder.empty()) {
            ReplaceByTwin(folder, name);
        }
    }
    const int index = catalogue_.FindStil(styleName_);
    if (index >= 0) {
        catalogue_.ElementAt(index).networksChanged = true;
    }
}

void TrainingRecord::RejectNets() {
    const std::string folder = catalogue_.GetNetworksFolder();
    for (const std::string& name : netNames_) {
        if (!name.empty() && !folder.empty()) {
            DeleteTwin(folder, name);
        }
    }
}

void TrainingRecord::Settle(bool accept) {
    if (accept) {
        AcceptNets();
    } else {
        RejectNets();
    }
    if (CVarnelApp* app = GetVarnelApp()) {
        app->SetTrainingMark(0);
    }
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
