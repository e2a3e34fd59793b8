// The window side of the application in Qt: message boxes, clipboard, help window, picture, main window.
#pragma once

#include "compose/ui/styles/MeldungQuestion.h"
#include "shell/desktop/AssociationQuestion.h"
#include "shell/startup/ApplicationWindows.h"
#include "shell/ui/FileDialogs.h"
#include "shell/ui/HelpWindow.h"
#include "shell/ui/MainWindowStyleShell.h"
#include "shell/ui/QtCatalogueWait.h"
#include "shell/ui/QtMessagePresenter.h"
#include "shell/ui/QtTextClipboard.h"

#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>

class AnalysisRunner;
class CStilbearbeitung;
class CTrainingStatus;
class ScoreHost;
class MainFrameWindow;
class StartupPictureWindow;
class VarnelApplication;

/// Owns the program's windows for its life: the help window (made when first needed), the start-up
/// picture while it is up and the main window. Needs a QApplication for its whole life.
class QtApplicationWindows final : public ApplicationWindows {
public:
    QtApplicationWindows();
    ~QtApplicationWindows() override;

    MessagePresenter* GetMessagePresenter() override { return &presenter_; }
    TextClipboard* GetTextClipboard() override { return &clipboard_; }
    HelpBrowser* GetHelpBrowser() override { return &help_; }
    CatalogueWaitNotice* GetCatalogueWaitNotice() override { return &catalogueWait_; }

    /// The primary screen's size.
    ScreenSize GetScreenSize() const override;
    /// The primary screen without the panels of the desktop: where the main window is placed.
    QRect AvailableArea() const;
    /// The main window, placed from the settings and shown; then the document named among the
    /// arguments opens (none named: a new score). False when that document cannot be opened. With a
    /// print switch the main window stays hidden: the score is printed, the application's start exit
    /// code says whether it was, and the answer is false (the start-up ends).
    bool CreateMainWindow(VarnelApplication& application) override;
    void DestroyMainWindow() override;
    /// The training record and the style management window, made hidden for the program's life
    /// (closing the main window while a style is trained asks first). The management window's example
    /// scores open in score windows of the main window; its own boxes are modal to it.
    void CreateStyleWindows() override;
    /// The management window goes; a training still going is stopped and waited for, and its temporary
    /// nets are deleted.
    void CloseStyleWindows() override;

    void ShowPicture() override;
    bool IsPictureShown() const override;
    void WaitWithPicture(std::chrono::milliseconds wait) override;
    void ClosePicture() override;

    /// Start-up step 21: the "Links" dialog when ".vrn" files are not linked with the program or its
    /// launcher is missing from the desktop (freedesktop folders of the environment).
    void AskFileAssociation() override;
    /// Start-up step 22: the support library's update check with the main window.
    void CheckForUpdate() override;
    /// The dialog of the file-association question (tests put a scripted one in; null goes back to the
    /// "Links" dialog).
    void SetLinksDialog(LinksDialog dialog) { linksDialog_ = std::move(dialog); }

    /// Command 32887: the style editor, shown, restored and brought to the front.
    void ShowStyleEditor() override;
    bool HasStyleEditor() const override { return !styleEditor_.isNull(); }
    /// Command 32890: the style assistant's driver, modal to the main window.
    void RunStyleAssistant() override;
    bool HasStyleAssistant() const override { return static_cast<bool>(styleAssistant_); }
    /// The style editor window (observed) and the style assistant's driver of the two commands;
    /// CreateStyleWindows sets them (tests may put stand-ins). While they are not set, both commands are
    /// disabled.
    void SetStyleEditor(QWidget* editor) { styleEditor_ = editor; }
    void SetStyleAssistant(std::function<void(QWidget* parent)> driver) {
        styleAssistant_ = std::move(driver);
    }

    /// Null until CreateMainWindow.
    MainFrameWindow* MainWindow() const { return mainWindow_.get(); }
    /// The file dialogs the main window's commands use (tests put scripted ones in before the window
    /// is made; null goes back to the desktop's).
    void SetFileDialogs(FileDialogs* dialogs) { fileDialogs_ = dialogs; }
    /// Null until CreateStyleWindows.
    CTrainingStatus* TrainingWindow() const { return trainingWindow_.get(); }
    /// The style management window ("Edit harmonization style" shows it; the style assistant runs on it
    /// with RunStyleAssistant). Null until CreateStyleWindows.
    CStilbearbeitung* StyleWindow() const { return styleWindow_.get(); }
    /// Null while no picture is up.
    StartupPictureWindow* Picture() const { return picture_.get(); }
    HelpWindow& Help() { return help_.Window(); }

private:
    QtMessagePresenter presenter_;
    QtTextClipboard clipboard_;
    QtCatalogueWait catalogueWait_;
    HelpOnDemand help_;
    std::unique_ptr<StartupPictureWindow> picture_;
    QtFileDialogs desktopDialogs_;
    FileDialogs* fileDialogs_ = nullptr;
    std::unique_ptr<MainFrameWindow> mainWindow_;
    VarnelApplication* application_ = nullptr;
    std::unique_ptr<CTrainingStatus> trainingWindow_;
    LinksDialog linksDialog_;
    QPointer<QWidget> styleEditor_;
    std::function<void(QWidget* parent)> styleAssistant_;
    // The style management window and what it works with.
    MainWindowStyleShell styleShell_;
    QtMessagePresenter styleBoxes_;
    QtStyleFileDialogs styleFiles_;
    MeldungQuestion scoreQuestion_;
    std::unique_ptr<ScoreHost> styleScores_;
    std::unique_ptr<AnalysisRunner> styleAnalysis_;
    std::unique_ptr<StyleWindowServices> styleServices_;
    std::unique_ptr<CStilbearbeitung> styleWindow_;
};

/// The program's icon as PNG bytes (256 pixels), for the desktop entries.
std::string ProgramIconPng();
