// The window side of the application: the services and the start-up steps that need a window.
#pragma once

#include "shell/frame/WindowPlacement.h"

#include <chrono>

class CatalogueWaitNotice;
class HelpBrowser;
class MessagePresenter;
class TextClipboard;
class VarnelApplication;

/// What the start-up and the shutdown ask of windows. The Qt shell implements it; a batch run uses
/// NoApplicationWindows, and tests record the calls. The application only observes the object, which
/// must outlive it.
class ApplicationWindows {
public:
    virtual ~ApplicationWindows() = default;

    // Services installed on the application object before the first start-up step (null: none).
    virtual MessagePresenter* GetMessagePresenter() { return nullptr; }
    virtual TextClipboard* GetTextClipboard() { return nullptr; }
    virtual HelpBrowser* GetHelpBrowser() { return nullptr; }
    /// How a wait for another running copy's change of the style list is shown (null: a batch run writes
    /// it to standard error).
    virtual CatalogueWaitNotice* GetCatalogueWaitNotice() { return nullptr; }

    /// The primary screen's size, which some defaults of the settings follow. A run without a screen
    /// answers a common size; nothing it places is ever shown.
    virtual ScreenSize GetScreenSize() const { return {kNoScreenWidth, kNoScreenHeight}; }
    static constexpr int kNoScreenWidth = 1024;
    static constexpr int kNoScreenHeight = 768;

    /// Interactive runs: makes and shows the main window for the application's main frame and processes
    /// the remaining arguments; false ends the start-up.
    virtual bool CreateMainWindow(VarnelApplication& application) = 0;
    /// Destroys the main window, if one exists, with its score windows: the shutdown's first step, and
    /// before the main frame is released. Doing it twice does nothing.
    virtual void DestroyMainWindow() {}
    /// Interactive runs: the style-editor and training windows, made hidden for the program's life.
    virtual void CreateStyleWindows() = 0;
    /// First step of the shutdown: the style windows end while the catalogue they use still exists (a
    /// style training still going is stopped and its temporary files deleted).
    virtual void CloseStyleWindows() {}

    /// The start-up picture: shown, kept painted and answering input for at most `wait` (returning
    /// as soon as it closes), closed.
    virtual void ShowPicture() = 0;
    virtual bool IsPictureShown() const = 0;
    virtual void WaitWithPicture(std::chrono::milliseconds wait) = 0;
    virtual void ClosePicture() = 0;

    /// Interactive runs, while the settings allow it: the question whether to link score files with the
    /// program.
    virtual void AskFileAssociation() = 0;
    /// Interactive runs: the update check.
    virtual void CheckForUpdate() = 0;

    /// The style editor (made hidden with the style windows): shown when hidden, else restored and
    /// activated. Nothing, and HasStyleEditor false, while there is no style editor window.
    virtual void ShowStyleEditor() {}
    virtual bool HasStyleEditor() const { return false; }
    /// The style assistant, run modally to its end. Nothing, and HasStyleAssistant false, while there is
    /// none.
    virtual void RunStyleAssistant() {}
    virtual bool HasStyleAssistant() const { return false; }
};

/// A run without windows (batch mode): no services, and every window step does nothing.
class NoApplicationWindows : public ApplicationWindows {
public:
    bool CreateMainWindow(VarnelApplication& /*application*/) override { return true; }
    void CreateStyleWindows() override {}
    void ShowPicture() override {}
    bool IsPictureShown() const override { return false; }
    void WaitWithPicture(std::chrono::milliseconds /*wait*/) override {}
    void ClosePicture() override {}
    void AskFileAssociation() override {}
    void CheckForUpdate() override {}
};
