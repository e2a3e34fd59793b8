// The style assistant: the order of its pages and what is done with each page's result, for producing a
// style from example scores or importing a style file.
#pragma once

#include "styles/CatalogueChange.h"
#include "styles/StilEintrag.h"

#include <string>

class OverwriteQuestion;
class Stilliste;
class StyleNameHold;

/// How a page of the assistant ended: with OK (Next, Finish, Finished) or not (Cancel, Back), and its
/// back mark.
struct AssistantPageEnd {
    static constexpr int kNoMark = 0; ///< Next or Cancel
    static constexpr int kBack = 1;   ///< Back
    static constexpr int kFinish = 4; ///< Finish on the learning page

    bool ok = false;
    int backMark = kNoMark;
};

/// What the second import page shows and gives back: the name the style is imported under, whether its
/// example scores are unpacked, and the folder they go to.
struct StyleImportChoice {
    std::string name;
    bool withScores = false;
    std::string folder;
};

/// The seven pages, each run modally. A page object lives for the whole run of the assistant, so a page
/// shown again still holds what it was given back last time.
class StyleAssistantPages {
public:
    virtual ~StyleAssistantPages() = default;
    /// The start page with its choice (0 produce a style, 1 import one, -1 none); false for Cancel.
    virtual bool RunStart(int& choice) = 0;
    /// Production step 1, the style modification dialog in `mode` (kNewStyle, or kChangeStyle on the
    /// catalogue style at `styleIndex`); on OK `edited` is the finished style, analysed, its name held in
    /// `hold` (CStilaenderung::nameHold) until the assistant's change of the catalogue is made.
    virtual AssistantPageEnd RunProductionStyle(int mode, int styleIndex, StilEintrag& edited,
                                                StyleNameHold& hold) = 0;
    /// Production step 2: the learning values of `style`, given back on OK.
    virtual AssistantPageEnd RunProductionLearning(StilEintrag& style) = 0;
    /// Production step 3: the composing defaults of `style` (the cadence choice only when offered), given
    /// back on OK.
    virtual AssistantPageEnd RunProductionOptions(StilEintrag& style, bool cadencesOffered) = 0;
    /// Import step 1: the style file's path.
    virtual AssistantPageEnd RunImportFile(std::string& path) = 0;
    /// Import step 2: the import dialog on `choice`.
    virtual AssistantPageEnd RunImportOptions(StyleImportChoice& choice) = 0;
    /// The closing page with its text.
    virtual void RunClosing(const std::string& text) = 0;
};

/// What the assistant reaches outside its pages: the style management window, the main window's style
/// box and the cadence database.
class StyleAssistantHost {
public:
    virtual ~StyleAssistantHost() = default;
    /// The management window's list mirrors the catalogue and the line of exactly `name` is selected, the
    /// window's buttons updated.
    virtual void SelectStyleLine(const std::string& name) = 0;
    /// A style was removed from the catalogue: the list mirrors it again.
    virtual void StyleRemoved() = 0;
    /// The management window's Train command on its selected line.
    virtual void TrainSelectedStyle() = 0;
    /// Returns once the training that TrainSelectedStyle started is settled: its nets accepted or rejected
    /// in the training record, or the run failed. The record stands in front meanwhile.
    virtual void AwaitTraining() = 0;
    /// The main window refills its style box.
    virtual void RefillStyleBox() = 0;
    virtual bool CadencesLoaded() const = 0;
    /// Where the example scores of an imported style are proposed to go.
    virtual std::string DefaultScoreFolder() const = 0;
    /// The question before an imported score overwrites a file (null: existing files are kept).
    virtual OverwriteQuestion* ScoreQuestion() = 0;
};

/// One run of the assistant on the application's catalogue.
///
/// Every change goes through Stilliste::Change, which takes in what other running copies of the program
/// changed meanwhile and saves the catalogue file; the assistant finds its style again by name, and says
/// why when a change is refused or the file could not be saved.
///
/// Producing: step 1 adds the new style (or, shown again after Back, replaces it), its analysis holding the
/// name (StyleNameHold) until that change is made, and is shown once more when the catalogue refuses the
/// name (another running copy took it meanwhile; a new name too long for the style's files) or the change
/// could not be made; Cancel or Back there removes a style it added,
/// with its files and its line. Step 2 stores the learning values and selects the style's line
/// (appended once); Finish then skips step 3, Next starts the training. Step 3 stores the composing
/// defaults; a training started then is settled in its record before the closing page says "Finished".
/// Cancel on step 2 removes the style. Importing: step 1
/// reads the style file (message 33025 when it cannot), Back clears the path; step 2 imports it (message
/// 33026 when that fails) and selects the line of exactly the imported name, appending it when missing.
/// Both paths end on the closing page. Observes everything it is given.
class StyleAssistant {
public:
    /// The closing page's last line after a production: the training comes later, or has started.
    static constexpr int kTrainLaterId = 33023;
    static constexpr int kTrainingStartedId = 33024;

    StyleAssistant(Stilliste& catalogue, StyleAssistantPages& pages, StyleAssistantHost& host)
        : catalogue_(catalogue), pages_(pages), host_(host) {}

    void Run();

private:
    /// Each step answers the next step, or kEnd.
    static constexpr int kEnd = -1;
    int RunProductionStep(int step);
    int RunImportStep(int step);
    int ProductionStyle();
    int ProductionLearning();
    int ProductionOptions();
    int ImportFile();
    int ImportOptions();
    void RemoveProduced();
    /// The catalogue index of the produced style; -1 (and no produced style) when there is none, also
    /// when another running copy of the program removed it.
    int ProducedIndex();
    /// Makes a change of the catalogue and shows its message when it was refused or not saved; whether it
    /// stands in the catalogue. With `hold`, the patterns it put in place stay when the change stands and
    /// go when it does not, and its claims are given up, before the message shows.
    bool Changed(const CatalogueEdit& edit, StyleNameHold* hold = nullptr);

    Stilliste& catalogue_;
    StyleAssistantPages& pages_;
    StyleAssistantHost& host_;
    int choice_ = 0;
    /// The name of the style step 1 added; empty when there is none.
    std::string producedName_;
    bool trainingStarted_ = false;
    std::string path_;
    StilEintrag imported_;
    std::string closingText_;
};
