// What the style windows reach of the program around them: the catalogue and the training, the main
// window, file dialogs, message boxes and the question before an imported score overwrites a file.
#pragma once

#include <optional>
#include <string>
#include <vector>

class AnalysisRunner;
class CVarnelDoc;
class Kadenzliste;
class MessagePresenter;
class OverwriteQuestion;
class QWidget;
class Stilliste;
class TrainingWindow;
class TrainingWorker;

/// The main window as the style windows see it. The program's main window implements it; tests fake it.
class StyleWindowShell {
public:
    virtual ~StyleWindowShell() = default;
    /// The document of the active score window; null when no score window is open.
    virtual CVarnelDoc* ActiveDocument() = 0;
    /// The main window's style box filled again from the catalogue, showing the active document's style.
    virtual void RefillStyleBox() = 0;

protected:
    StyleWindowShell() = default;
    StyleWindowShell(const StyleWindowShell&) = default;
    StyleWindowShell& operator=(const StyleWindowShell&) = default;
};

/// The file dialogs of the style windows. Filters are given in the stored form ("name|pattern||").
/// The program uses QtStyleFileDialogs; tests answer from a script.
class StyleFileDialogs {
public:
    virtual ~StyleFileDialogs() = default;
    /// Existing files: one, or several with `multiple`, starting at `start` (a folder or a file). Empty:
    /// cancelled.
    virtual std::vector<std::string> OpenFiles(QWidget* parent, const std::string& title,
                                               const std::string& filter, const std::string& start,
                                               bool multiple) = 0;
    /// A file to write, proposed as `initialPath`; the dialog asks before an existing file is
    /// overwritten and adds `suffix` to a name without one. None: cancelled.
    virtual std::optional<std::string> SaveFile(QWidget* parent, const std::string& title,
                                                const std::string& filter, const std::string& suffix,
                                                const std::string& initialPath) = 0;
    /// A folder, starting at `start`. None: cancelled.
    virtual std::optional<std::string> ChooseFolder(QWidget* parent, const std::string& start) = 0;

protected:
    StyleFileDialogs() = default;
    StyleFileDialogs(const StyleFileDialogs&) = default;
    StyleFileDialogs& operator=(const StyleFileDialogs&) = default;
};

/// The dialogs of the desktop.
class QtStyleFileDialogs final : public StyleFileDialogs {
public:
    std::vector<std::string> OpenFiles(QWidget* parent, const std::string& title, const std::string& filter,
                                       const std::string& start, bool multiple) override;
    std::optional<std::string> SaveFile(QWidget* parent, const std::string& title, const std::string& filter,
                                        const std::string& suffix, const std::string& initialPath) override;
    std::optional<std::string> ChooseFolder(QWidget* parent, const std::string& start) override;
};

/// Everything the style windows work with, observed; it must outlive them.
struct StyleWindowServices {
    Stilliste& catalogue;
    /// The training record and the worker that runs a training (the Train command).
    TrainingWindow& training;
    TrainingWorker& worker;
    /// The analysis of example scores with its record (the style modification dialog and a training
    /// start without patterns).
    AnalysisRunner& analysis;
    StyleWindowShell& shell;
    /// The management window's own questions and messages: plain boxes, not logged.
    MessagePresenter& boxes;
    StyleFileDialogs& files;
    /// The question before an imported score overwrites a file.
    OverwriteQuestion& scoreQuestion;
    /// The cadence database: the options offer the cadence choice only while it is loaded (null: never).
    const Kadenzliste* cadences = nullptr;
};

/// Whether the cadence choice is offered (the cadence database is loaded).
bool CadencesOffered(const StyleWindowServices& services);

/// Where the file dialogs of the style windows and the score folder of an import start: the program data
/// folder, or the user folder when the program data folder cannot be written (an installed program's
/// data folder is read-only).
std::string StyleStartFolder();
