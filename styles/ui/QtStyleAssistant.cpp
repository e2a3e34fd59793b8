// The style assistant in windows.
#include "styles/ui/QtStyleAssistant.h"

#include "styles/Stilliste.h"
#include "styles/ui/CStilbearbeitung.h"
#include "styles/ui/StyleAssistantPages.h"
#include "styles/ui/StyleOptions.h"
#include "styles/ui/StyleWindowServices.h"

namespace {

// The page comes by reference and its backMark is read only in here. Callers pass exec() as the
// other argument, so the mark is read after the dialog has closed, whatever order the arguments
// are evaluated in.
AssistantPageEnd EndOf(int result, const WizardPageMarks& page) {
    return {result == QDialog::Accepted, page.backMark};
}

} // namespace

// All seven pages are built up front and kept for the whole assistant, so going back and forth
// shows the same dialog objects again. Each Run method therefore loads its page's inputs before
// exec().
QtStyleAssistantPages::QtStyleAssistantPages(const StyleWindowServices& services, QWidget* parent)
    : start_(std::make_unique<CStilassist1>(parent)),
      production1_(std::make_unique<CStilassist2_1>(services, parent)),
      production2_(std::make_unique<CStilassist3_1>(parent)),
      production3_(std::make_unique<CStilassist4_1>(parent)),
      import1_(std::make_unique<CStilassist2_2>(services.files, parent)),
      import2_(std::make_unique<CStilassist3_2>(services.catalogue, services.files, parent)),
      closing_(std::make_unique<CStilassistn>(parent)) {}

// Deleting the pages through unique_ptr needs their complete types, which the includes of this
// source provide.
QtStyleAssistantPages::~QtStyleAssistantPages() = default;

// `choice` goes in as the preset and comes back changed only after an accepted dialog; otherwise
// it keeps the caller's value.
bool QtStyleAssistantPages::RunStart(int& choice) {
    start_->choice = choice;
    if (start_->exec() != QDialog::Accepted) {
        return false;
    }
    choice = start_->choice;
    return true;
}

// `edited` is output only: the page gets just the mode and the index, and the entry is copied out
// after acceptance. Otherwise the caller's entry stays as it was.
AssistantPageEnd QtStyleAssistantPages::RunProductionStyle(int mode, int styleIndex, StilEintrag& edited) {
    production1_->mode = mode;
    production1_->sourceIndex = styleIndex;
    const AssistantPageEnd end = EndOf(production1_->exec(), *production1_);
    if (end.ok) {
        edited = production1_->edited;
    }
    return end;
}

// The name is passed in but not read back, so this page can change only the three training values
// of `style`.
AssistantPageEnd QtStyleAssistantPages::RunProductionLearning(StilEintrag& style) {
    production2_->name = style.name;
    production2_->iterations = style.anzEpochen;
    production2_->netSize = style.anzVerborgeneNeuronen;
    production2_->complexity = style.weightDecay;
    const AssistantPageEnd end = EndOf(production2_->exec(), *production2_);
    if (end.ok) {
        style.anzEpochen = production2_->iterations;
        style.anzVerborgeneNeuronen = production2_->netSize;
        style.weightDecay = production2_->complexity;
    }
    return end;
}

AssistantPageEnd QtStyleAssistantPages::RunProductionOptions(StilEintrag& style, bool cadencesOffered) {
    ShowStyleOptions(*production3_, style, style.name, cadencesOffered);
    const AssistantPageEnd end = EndOf(production3_->exec(), *production3_);
    if (end.ok) {
        // Reading back gets the same `cadencesOffered` as the filling above, so both treat the
        // cadence choice alike. Only `style.komp` is handed over for change.
        TakeStyleOptions(*production3_, cadencesOffered, style.komp);
    }
    return end;
}

AssistantPageEnd QtStyleAssistantPages::RunImportFile(std::string& path) {
    import1_->path = path;
    const AssistantPageEnd end = EndOf(import1_->exec(), *import1_);
    if (end.ok) {
        path = import1_->path;
    }
    return end;
}

AssistantPageEnd QtStyleAssistantPages::RunImportOptions(StyleImportChoice& choice) {
    import2_->name = choice.name;
    // The page holds the flag as an int: true goes in as 1, and any value other than 0 comes back
    // as true.
    import2_->scoresFlag = choice.withScores ? 1 : 0;
    import2_->folder = choice.folder;
    const AssistantPageEnd end = EndOf(import2_->exec(), *import2_);
    if (end.ok) {
        choice.name = import2_->name;
        choice.withScores = import2_->scoresFlag != 0;
        choice.folder = import2_->folder;
    }
    return end;
}

void QtStyleAssistantPages::RunClosing(const std::string& text) {
    closing_->message = text;
    // The result is dropped, so closing this page either way makes no difference to the caller.
    closing_->exec();
}

void StyleWindowAssistantHost::SelectStyleLine(const std::string& name) {
    window_.SelectStyleLine(name);
}

void StyleWindowAssistantHost::StyleRemoved() {
    // The window takes over the catalogue first, so that the selection handler runs after the
    // removal has reached it.
    window_.MirrorCatalogue();
    window_.OnSelchangeStilliste();
}

void StyleWindowAssistantHost::TrainSelectedStyle() {
    window_.OnTrainieren();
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

OverwriteQuestion* StyleWindowAssistantHost::ScoreQuestion() {
    // The pointer is never null and stays owned by the window's services; the caller must not
    // delete it.
    return &window_.Services().scoreQuestion;
}

void RunStyleAssistant(CStilbearbeitung& window, QWidget* parent) {
    // Pages and host are locals declared ahead of the temporary assistant, so they outlive its
    // Run() and are destroyed when this function returns.
    QtStyleAssistantPages pages(window.Services(), parent);
    StyleWindowAssistantHost host(window);
    StyleAssistant(window.Services().catalogue, pages, host).Run();
}
