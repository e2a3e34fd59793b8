// The main frame's state that the core reads and writes: the current input voice, the working and import
// folders.
#pragma once

#include <string>

/// The main window's core side. The shell's main window owns one (or derives from it) and registers it
/// with the application object, which only observes it; batch runs construct one too.
class CMainFrame_t {
public:
    /// Input voices: 0-3 soprano to bass, kSymbolRow the harmony-symbol row.
    static constexpr int kSymbolRow = 5;

    virtual ~CMainFrame_t() = default;

    int GetInputVoice() const { return inputVoice_; }
    /// Accepts 0-3 and kSymbolRow; other values are a programming error and are ignored.
    void SetInputVoice(int voice);

    /// Keeps `folder` as the working folder and writes it to the settings as [Files] "Working Dir".
    void SetWorkingDir(const std::string& folder);
    const std::string& GetWorkingDir() const { return workingDir_; }
    /// Keeps `folder` as the import folder (the import dialogs start there) and writes it to the
    /// settings as [Files] "Import Dir".
    void SetImportDir(const std::string& folder);
    const std::string& GetImportDir() const { return importDir_; }

private:
    int inputVoice_ = 0;
    std::string workingDir_;
    std::string importDir_;
};
