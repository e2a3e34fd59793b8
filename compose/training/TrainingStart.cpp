// The start of a style training, and the analysis without window.
#include "compose/training/PatternFiles.h"
#include "compose/training/StilTraining.h"
#include "compose/training/TrainingThread.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "platform/AsciiText.h"
#include "styles/Stilliste.h"
#include "styles/StyleFileNames.h"
#include "styles/StyleNameHold.h"

namespace {

constexpr int kAdoptQuestionId = 32951;
constexpr int kCaptionId = 32952;

/// The nets a training of `entry` writes: the default names of each mode it has patterns of (`analysing`:
/// of both modes, as its scores are still to be analysed).
std::vector<std::string> TrainedNets(const StilEintrag& entry, bool analysing) {
    std::vector<std::string> nets;
    for (int mode = 0; mode < 2; ++mode) {
        if (analysing ||
            !entry.files[static_cast<std::size_t>(StilEintrag::PatternSlot(mode, 0, 0))].empty()) {
            for (int net = 0; net < kStyleNetKinds; ++net) {
                nets.push_back(NetFileName(net, mode == 1, entry.name));
            }
        }
    }
    return nets;
}

/// The default net names of a mode: "hfd_", "hud_", "hdd_", "ud_" (major) or the same with "m", then the
/// style name and ".net".
void SetDefaultNetNames(StilEintrag& entry, int mode) {
    for (int net = 0; net < kStyleNetKinds; ++net) {
        entry.files[static_cast<std::size_t>(StilEintrag::NetzSlot(mode, net))] =
            NetFileName(net, mode == 1, entry.name);
    }
}

} // namespace

bool HeadlessAnalysisRunner::Run(StilEintrag& working, StyleNameHold& hold) {
    StilTraining analysis(host_, protocol_, folder_);
    analysis.SetHistorySource(history_);
    analysis.SetNameHold(&hold);
    const int result = analysis.AnalyseScores(working);
    if (result == StilTraining::kNotClaimed) {
        // Nothing was written, and the twins there may be another copy's.
        return false;
    }
    if (result == StilTraining::kNoTrainingScore) {
        patternfiles::RejectPatterns(working, folder_);
        return false;
    }
    if (const std::optional<std::string> refusal = patternfiles::TakePatterns(working, folder_, hold)) {
        ShowMessageBox(platform::AsSentence(*refusal), kMbOk | kMbIconExclamation, 0);
        return false;
    }
    return true;
}

int StilTraining::Start(StilEintrag entry, const TrainingStartServices& services, const HeldStyle& held) {
    const auto hasPatterns = [&entry](int mode) {
        return !entry.files[static_cast<std::size_t>(StilEintrag::PatternSlot(mode, 0, 0))].empty();
    };
    Stilliste& catalogue = services.catalogue;
    // A net the training would write that another listed style names as well is refused before anything
    // is analysed or written; the change that names the nets looks again under the lock.
    const bool analysing = !hasPatterns(0) && !hasPatterns(1);
    std::string why;
    if (const std::optional<std::string> shared = TrainedFilesProblem(
            catalogue.ReadForChange(why).value_or(catalogue), entry.name, TrainedNets(entry, analysing))) {
        ShowMessageBox(platform::AsSentence(*shared), kMbOk | kMbIconExclamation, 0);
        return -1;
    }
    // Held until the catalogue file names the analysed patterns, so that no other copy's analysis of the
    // style puts its own in place meanwhile; they go again with the hold unless it does.
    StyleNameHold hold;
    hold.SetAnalysedEntry(held);
    if (analysing && Analyse(entry, services.analysis, &hold) != 0) {
        return -1;
    }
    if (services.worker.IsRunning()) {
        return -2;
    }
    TrainingWindow& window = services.window;
    if (window.IsShown()) {
        const int answer = ShowMessageBoxId(kAdoptQuestionId, kMbYesNoCancel | kMbIconQuestion, 0);
        if (answer == kIdYes) {
            if (const std::optional<std::string> refusal = window.Record().AcceptNets()) {
                ShowMessageBox(platform::AsSentence(*refusal), kMbOk | kMbIconExclamation, 0);
                return -2;
            }
        } else if (answer == kIdNo) {
            window.Record().RejectNets();
        } else {
            return -2;
        }
    }
    for (int mode = 0; mode < 2; ++mode) {
        if (hasPatterns(mode)) {
            SetDefaultNetNames(entry, mode);
        }
    }
    // The catalogue file names the nets from now on, as every running copy of the program reads it.
    const CatalogueChangeResult named =
        catalogue.Change(NamingStyleFiles(entry, TrainedNets(entry, false), held));
    hold.Settle(named.InMemory());
    if (const std::optional<std::string> message = named.Message()) {
        ShowMessageBox(*message, kMbOk | kMbIconExclamation, 0);
    }
    if (named.outcome == CatalogueChangeResult::Outcome::kRefused) {
        return -1;
    }
    window.ResetAndShow(LoadStringText(kCaptionId) + entry.name);
    const int index = catalogue.FindStil(entry.name);
    // The worker reads a copy taken now; the catalogue style may change while it runs.
    const StilEintrag& trained = named.InMemory() && index >= 0 ? catalogue.GetAt(index) : entry;
    services.worker.Start(trained, window, TrainingOptions{catalogue.GetNetworksFolder(), services.seed});
    return 0;
}
