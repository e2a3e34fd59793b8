// The style assistant: the order of its pages and what is done with each page's result.
#include "styles/StyleAssistant.h"

#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "styles/Stilliste.h"
#include "styles/StyleChange.h"
#include "styles/StyleFilePackage.h"
#include "styles/StyleImportCheck.h"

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

int StyleAssistant::ProductionStyle() {
    const int mode = produced_ < 0 ? kNewStyle : kChangeStyle;
    StilEintrag edited;
    const AssistantPageEnd end = pages_.RunProductionStyle(mode, produced_, edited);
    if (end.ok) {
        if (produced_ < 0) {
            produced_ = catalogue_.AddStil(edited);
        } else if (!catalogue_.ReplaceStil(produced_, edited)) {
            // The page checked the name against the style as it was when it opened: shown again.
            ShowMessageBox(LongStyleNameRefusal(catalogue_, edited.name, kChangeStyle, catalogue_[produced_])
                               .value_or(std::string()),
                           kMbOk | kMbIconExclamation, 0);
            return 1;
        }
        return 2;
    }
    RemoveProduced();
    return end.backMark == AssistantPageEnd::kBack ? kStartStep : kEnd;
}

int StyleAssistant::ProductionLearning() {
    if (produced_ < 0 || produced_ >= catalogue_.GetSize()) {
        return kEnd;
    }
    StilEintrag values = catalogue_.ElementAt(produced_);
    const AssistantPageEnd end = pages_.RunProductionLearning(values);
    if (!end.ok) {
        if (end.backMark == AssistantPageEnd::kBack) {
            return 1;
        }
        RemoveProduced();
        return kEnd;
    }
    StilEintrag& style = catalogue_.ElementAt(produced_);
    style.anzEpochen = values.anzEpochen;
    style.anzVerborgeneNeuronen = values.anzVerborgeneNeuronen;
    style.weightDecay = values.weightDecay;
    const std::string name = style.name;
    catalogue_.Save();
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
    if (produced_ < 0 || produced_ >= catalogue_.GetSize()) {
        return kEnd;
    }
    StilEintrag values = catalogue_.ElementAt(produced_);
    if (!pages_.RunProductionOptions(values, host_.CadencesLoaded()).ok) {
        return kEnd;
    }
    // Only the defaults change: the entry stays the same object, which a training started on it reads.
    KompPar& komp = catalogue_.ElementAt(produced_).komp;
    const std::string style = komp.style;
    komp = values.komp;
    komp.style = style;
    host_.RefillStyleBox();
    catalogue_.Save();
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
    if (produced_ < 0) {
        return;
    }
    catalogue_.RemoveStil(produced_);
    produced_ = -1;
    host_.StyleRemoved();
}
