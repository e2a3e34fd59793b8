// The style assistant in windows.
#include "compose/ui/styles/QtStyleAssistant.h"

#include "compose/training/TrainingRecord.h"
#include "compose/ui/styles/CStilbearbeitung.h"
#include "compose/ui/styles/StyleAssistantPages.h"
#include "compose/ui/styles/StyleOptions.h"
#include "compose/ui/styles/StyleWindowServices.h"
#include "styles/Stilliste.h"

namespace {

// Takes the page by reference on purpose: callers pass exec() as the other argument, and the mark
// is read in this body, after the page has closed, whatever the order in which the arguments are
// evaluated.
AssistantPageEnd EndOf(int result, const WizardPageMarks& page) {
    return {result == QDialog::Accepted, page.backMark};
}

} // namespace

QtStyleAssistantPages::QtStyleAssistantPages(const StyleWindowServices& services, QWidget* parent)
    : start_(std::make_unique<StyleAssistantStartPage>(parent)),
      examples_(std::make_unique<StyleAssistantExamplesPage>(services, parent)),
      learning_(std::make_unique<StyleAssistantLearningPage>(parent)),
      options_(std::make_unique<StyleAssistantOptionsPage>(parent)),
      importFile_(std::make_unique<StyleAssistantImportFilePage>(services.files, parent)),
      importOptions_(
          std::make_unique<StyleAssistantImportOptionsPage>(services.catalogue, services.files, parent)),
      closing_(std::make_unique<StyleAssistantClosingPage>(parent)) {}

// Defined here, where the included page headers make the page classes complete. The header only
// declares them, and a unique_ptr needs the full type to delete its page.
QtStyleAssistantPages::~QtStyleAssistantPages() = default;

// The choice goes in as the preset and comes back only when the page is accepted; otherwise the
// caller's value stays as it was.
bool QtStyleAssistantPages::RunStart(int& choice) {
    start_->choice = choice;
    if (start_->exec() != QDialog::Accepted) {
        return false;
    }
    choice = start_->choice;
    return true;
}

// The page starts from the mode and the style index; what `edited` holds on entry is not handed to
// it. `edited` is overwritten only when the page ends with OK.
AssistantPageEnd QtStyleAssistantPages::RunProductionStyle(int mode, int styleIndex, StilEintrag& edited,
                                                           StyleNameHold& hold) {
    examples_->mode = mode;
    examples_->sourceIndex = styleIndex;
    examples_->nameHold = &hold;
    const AssistantPageEnd end = EndOf(examples_->exec(), *examples_);
    // The hold belongs to the caller and is lent for this one exec(). The page outlives the call,
    // so the pointer is cleared to keep it from dangling.
    examples_->nameHold = nullptr;
    if (end.ok) {
        edited = examples_->edited;
    }
    return end;
}

// Copies the three learning values into the page and back, the latter only on OK, so a page left
// otherwise changes nothing in the style. The name is for display and is not read back.
AssistantPageEnd QtStyleAssistantPages::RunProductionLearning(StilEintrag& style) {
    learning_->name = style.name;
    learning_->iterations = style.anzEpochen;
    learning_->netSize = style.anzVerborgeneNeuronen;
    learning_->complexity = style.weightDecay;
    const AssistantPageEnd end = EndOf(learning_->exec(), *learning_);
    if (end.ok) {
        style.anzEpochen = learning_->iterations;
        style.anzVerborgeneNeuronen = learning_->netSize;
        style.weightDecay = learning_->complexity;
    }
    return end;
}

// Both helpers get the same `cadencesOffered`, so the values are taken back under the condition
// they were shown under. Only the `komp` part of the style is written.
AssistantPageEnd QtStyleAssistantPages::RunProductionOptions(StilEintrag& style, bool cadencesOffered) {
    ShowStyleOptions(*options_, style, style.name, cadencesOffered);
    const AssistantPageEnd end = EndOf(options_->exec(), *options_);
    if (end.ok) {
        TakeStyleOptions(*options_, cadencesOffered, style.komp);
    }
    return end;
}

AssistantPageEnd QtStyleAssistantPages::RunImportFile(std::string& path) {
    importFile_->path = path;
    const AssistantPageEnd end = EndOf(importFile_->exec(), *importFile_);
    if (end.ok) {
        path = importFile_->path;
    }
    return end;
}

// The page keeps the scores choice as a number: true goes in as 1, and any value but 0 comes back
// as true. The three fields are taken over together or not at all.
AssistantPageEnd QtStyleAssistantPages::RunImportOptions(StyleImportChoice& choice) {
    importOptions_->name = choice.name;
    importOptions_->scoresFlag = choice.withScores ? 1 : 0;
    importOptions_->folder = choice.folder;
    const AssistantPageEnd end = EndOf(importOptions_->exec(), *importOptions_);
    if (end.ok) {
        choice.name = importOptions_->name;
        choice.withScores = importOptions_->scoresFlag != 0;
        choice.folder = importOptions_->folder;
    }
    return end;
}

void QtStyleAssistantPages::RunClosing(const std::string& text) {
    closing_->message = text;
    closing_->exec();
}

void StyleWindowAssistantHost::SelectStyleLine(const std::string& name) {
    window_.SelectStyleLine(name);
}

// The order matters: the window first takes over the catalogue without the removed style, then the
// selection handler runs on the list as it now stands.
void StyleWindowAssistantHost::StyleRemoved() {
    window_.MirrorCatalogue();
    window_.OnSelchangeStilliste();
}

void StyleWindowAssistantHost::TrainSelectedStyle() {
    window_.OnTrainieren();
}

// With CTrainingStatus as the training window this returns at once when the record is not shown.
// Otherwise it blocks in a modal loop until the results are settled, the run fails or the wait is
// ended from outside.
void StyleWindowAssistantHost::AwaitTraining() {
    window_.Services().training.AwaitSettled();
}

void StyleWindowAssistantHost::RefillStyleBox() {
    window_.Services().shell.RefillStyleBox();
}

bool StyleWindowAssistantHost::CadencesLoaded() const {
    return CadencesOffered(window_.Services());
}

std::string StyleWindowAssistantHost::DefaultScoreFolder() const {
    return StyleStartFolder();
}

// Hands out the address of the object the services refer to; the caller must not delete it.
OverwriteQuestion* StyleWindowAssistantHost::ScoreQuestion() {
    return &window_.Services().scoreQuestion;
}

// Blocks until the assistant ends. The host keeps a reference to `window`, which therefore has to
// outlive the run. The pages are deleted on return by their unique_ptrs, which also takes them out
// of `parent`, so Qt does not delete them a second time.
void RunStyleAssistant(CStilbearbeitung& window, QWidget* parent) {
    QtStyleAssistantPages pages(window.Services(), parent);
    StyleWindowAssistantHost host(window);
    StyleAssistant(window.Services().catalogue, pages, host).Run();
}
