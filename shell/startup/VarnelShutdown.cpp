// The shutdown of the application and its application-wide commands (help, logging, style windows).
#include "document/NoteClipboard.h"
#include "model/log/Log.h"
#include "platform/ThreadPriority.h"
#include "shell/help/HelpBrowser.h"
#include "shell/startup/ApplicationWindows.h"
#include "shell/startup/VarnelApplication.h"

namespace {

constexpr const char* kLogTag = "VNL";

} // namespace

int VarnelApplication::ExitInstance(int frameworkResult) {
    // A first start's copies are on disk before the program ends (and before the log closes).
    WaitForFirstRunFlush();
    // The main window and its score windows are gone before the shutdown (they use the main frame).
    windows_.DestroyMainWindow();
    windows_.CloseStyleWindows();
    CloseHelpWindows();
    tuneLibraryLoaded_ = false;
    ClearClipboard();
    NotifyTuneLibrary();
    LowerThreadPriority();
    FreeSupportLibrary();
    UnloadTuneLibrary();
    LogWrite(kLogTag, 2, "", 0, "Brvtune closed", false);
    ReleasePatternLibrary();
    // Drawing needs no shutdown, and the event loop has already ended with frameworkResult.
    LogWrite(kLogTag, 1, "", 0, "Application ended", false);
    return frameworkResult;
}

void VarnelApplication::OnHelpIndex() {
    app_.ShowHelpIndex();
}

void VarnelApplication::OnToggleLogging() {
    SetLoggingActive(!IsLoggingActive(), false);
}

void VarnelApplication::OnStilbearbeitung() {
    if (!modes_.batch) {
        windows_.ShowStyleEditor();
    }
}

void VarnelApplication::OnStilassistent() {
    if (!modes_.batch) {
        windows_.RunStyleAssistant();
    }
}

bool VarnelApplication::CanShowStyleEditor() const {
    return !modes_.batch && windows_.HasStyleEditor();
}

bool VarnelApplication::CanRunStyleAssistant() const {
    return !modes_.batch && windows_.HasStyleAssistant();
}

void VarnelApplication::CloseHelpWindows() {
    if (HelpBrowser* browser = windows_.GetHelpBrowser()) {
        browser->CloseAll();
    }
}

void VarnelApplication::NotifyTuneLibrary() {
    // The library stays bound, so that the unload below still ends it.
    app_.GetBrvtune().NotifyShutdown();
}

void VarnelApplication::LowerThreadPriority() {
    // The rest of the shutdown must not compete with other programs.
    platform::NiceCurrentThread();
}

void VarnelApplication::FreeSupportLibrary() {
    supportLibrary_.Close();
}

void VarnelApplication::ReleasePatternLibrary() {
    patterns_.DeleteAll();
    if (GetBegleitpatternliste() == &patterns_) {
        SetBegleitpatternliste(nullptr);
    }
}

void VarnelApplication::UnloadTuneLibrary() {
    app_.GetBrvtune().Unload();
}
