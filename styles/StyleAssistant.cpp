// The style assistant: the order of its pages and what is done with each page's result.
#include "styles/StyleAssistant.h"

#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "styles/Stilliste.h"
#include "styles/StyleChange.h"
#include "styles/StyleFilePackage.h"
#include "styles/StyleImportCheck.h"
#include "styles/StyleNameHold.h"

namespace {

constexpr int kProducedId = 33022;
constexpr int kReadFailedId = 33025;
constexpr int kImportFailedId = 33026;
constexpr int kImportedId = 33027;
constexpr int kImportEndId = 33028;

constexpr int kStartStep = 0;
constexpr int kProduce = 0;

} // namespace

void StyleAssistant::Run() {
    // The first option is chosen when the start page opens.
    choice_ = kProduce;
    int step = kStartStep;
    while (step != kEnd) {
        if (step == kStartStep) {
            step = pages_.RunStart(choice_) ? 1 : kEnd;
        } else {
            step = choice_ == kProduce ? RunProductionStep(step) : RunImportStep(step);
        }
    }
}

int StyleAssistant::RunProductionStep(int step) {
    switch (step) {
    case 1:
        return ProductionStyle();
    case 2:
        return ProductionLearning();
    case 3:
        return ProductionOptions();
    default:
        if (trainingStarted_) {
            // The closing page says "Finished": the style is to be ready to use by then.
            host_.AwaitTraining();
        }
        pages_.RunClosing(closingText_);
        return kEnd;
    }
}

int StyleAssistant::RunImportStep(int step) {
    switch (step) {
    case 1:
        return ImportFile();
    case 2:
        return ImportOptions();
    default:
        pages_.RunClosing(closingText_);
        return kEnd;
    }
}

int StyleAssistant::ProducedIndex() {
    const int index = producedName_.empty() ? -1 : catalogue_.FindStil(producedName_);
    if (index < 0) {
        // Removed meanwhile by another running copy of the program: there is no produced style.
        producedName_.clear();
    }
    return index;
}

bool StyleAssistant::Changed(const CatalogueEdit& edit, StyleNameHold* hold) {
    const CatalogueChangeResult result = catalogue_.Change(edit);
    if (hold != nullptr) {
        hold->Settle(result.InMemory());
    }
    if (const std::optional<std::string> message = result.Message()) {
        ShowMessageBox(*message, kMbOk | kMbIconExclamation, 0);
    }
    return result.InMemory();
}

int StyleAssistant::ProductionStyle() {
    const int index = ProducedIndex();
    const int mode = index < 0 ? kNewStyle : kChangeStyle;
    StilEintrag edited;
    // Held until the change below is made: no other running copy's analysis of the name puts its patterns
    // in place before the catalogue names this style's; they go again with it when the change is refused.
    StyleNameHold hold;
    const AssistantPageEnd end = pages_.RunProductionStyle(mode, index, edited, hold);
    if (end.ok) {
        // Refused (a name another running copy took meanwhile, or too long for the style's files), or not
        // made: the page is shown again.
        if (!Changed(index < 0 ? AddingStyle(edited)
                               : ReplacingStyle(producedName_, edited, catalogue_.GetAt(index)),
                     &hold)) {
            return 1;
        }
        producedName_ = edited.name;
        return 2;
    }
    RemoveProduced();
    return end.backMark == AssistantPageEnd::kBack ? kStartStep : kEnd;
}

int StyleAssistant::ProductionLearning() {
    const int index = ProducedIndex();
    if (index < 0) {
        return kEnd;
    }
    StilEintrag values = catalogue_.GetAt(index);
    const AssistantPageEnd end = pages_.RunProductionLearning(values);
    if (!end.ok) {
        if (end.backMark == AssistantPageEnd::kBack) {
            return 1;
        }
        RemoveProduced();
        return kEnd;
    }
    const std::string name = producedName_;
    Changed(SettingLearningValues(name, values.anzEpochen, values.anzVerborgeneNeuronen, values.weightDecay));
    host_.RefillStyleBox();
    host_.SelectStyleLine(name);
    closingText_ = FormatStringText(kProducedId, name);
    if (end.backMark == AssistantPageEnd::kFinish) {
        // Trained later in the management window: the composing defaults are skipped.
        closingText_ += LoadStringText(kTrainLaterId);
        return 4;
    }
    closingText_ += LoadStringText(kTrainingStartedId);
    host_.TrainSelectedStyle();
    trainingStarted_ = true;
    return 3;
}

int StyleAssistant::ProductionOptions() {
    const int index = ProducedIndex();
    if (index < 0) {
        return kEnd;
    }
    StilEintrag values = catalogue_.GetAt(index);
    if (!pages_.RunProductionOptions(values, host_.CadencesLoaded()).ok) {
        return kEnd;
    }
    // The training started on the style reads a copy of it: only the defaults change.
    Changed(SettingComposingDefaults(producedName_, values.komp));
    host_.RefillStyleBox();
    return 4;
}

int StyleAssistant::ImportFile() {
    const AssistantPageEnd end = pages_.RunImportFile(path_);
    if (!end.ok) {
        if (end.backMark == AssistantPageEnd::kBack) {
            path_.clear();
            return kStartStep;
        }
        return kEnd;
    }
    imported_ = StilEintrag{};
    std::string problem;
    if (catalogue_.ReadPackageStil(path_, imported_, &problem) == 0) {
        ShowMessageBox(WithReason(LoadStringText(kReadFailedId), problem), kMbOk | kMbIconExclamation, 0);
        return kEnd;
    }
    return 2;
}

int StyleAssistant::ImportOptions() {
    StyleImportChoice choice;
    choice.name = imported_.name;
    choice.withScores = !imported_.trainingScores.IsEmpty() || !imported_.testScores.IsEmpty();
    if (choice.withScores) {
        choice.folder = host_.DefaultScoreFolder();
    }
    const AssistantPageEnd end = pages_.RunImportOptions(choice);
    if (!end.ok) {
        return end.backMark == AssistantPageEnd::kBack ? 1 : kEnd;
    }
    const std::string folder = ImportScoreFolder(choice.withScores, choice.folder);
    std::string problem;
    if (catalogue_.ImportPackage(imported_, path_, choice.name, folder, host_.ScoreQuestion(), &problem) ==
        0) {
        ShowMessageBox(WithReason(LoadStringText(kImportFailedId), problem), kMbOk | kMbIconExclamation, 0);
        return kEnd;
    }
    host_.SelectStyleLine(choice.name);
    host_.RefillStyleBox();
    closingText_ = FormatStringText(kImportedId, choice.name) + LoadStringText(kImportEndId);
    return 3;
}

void StyleAssistant::RemoveProduced() {
    if (producedName_.empty()) {
        return;
    }
    Changed(RemovingStyle(producedName_));
    producedName_.clear();
    host_.StyleRemoved();
}
