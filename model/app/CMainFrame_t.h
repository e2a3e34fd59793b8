// The main frame's state that the core reads and writes: the current input voice, the working and import
// folders, the voice switches of playback, the document being played, the note-input preferences and the
// state of a rhythmic playing-in.
#pragma once

#include "model/app/EinspielenState.h"
#include "model/app/MusikIOSettings.h"

#include <array>
#include <atomic>
#include <string>

class CVarnelDoc;

/// The main window's core side. The shell's main window owns one (or derives from it) and registers it
/// with the application object, which only observes it; batch runs construct one too. The playback
/// timer reads the input voice and the voice switches and sets the playing document, so those are
/// atomic; everything else belongs to the user-interface thread.
class CMainFrame_t {
public:
    /// Input voices: 0-3 soprano to bass, kSymbolRow the harmony-symbol row.
    static constexpr int kSymbolRow = 5;

    virtual ~CMainFrame_t() = default;

    int GetInputVoice() const { return inputVoice_.load(); }
    /// Accepts 0-3 and kSymbolRow; other values are a programming error and are ignored.
    void SetInputVoice(int voice);

    /// Keeps `folder` as the working folder and writes it to the settings as [Files] "Working Dir".
    void SetWorkingDir(const std::string& folder);
    const std::string& GetWorkingDir() const { return workingDir_; }
    /// Keeps `folder` as the import folder (the import dialogs start there) and writes it to the
    /// settings as [Files] "Import Dir".
    void SetImportDir(const std::string& folder);
    const std::string& GetImportDir() const { return importDir_; }

    /// Whether voice v (0-3) sounds during playback; a voice switched off is followed but not heard.
    /// Outside 0-3: false.
    bool IsVoiceAudible(int v) const;
    /// Sets the switch of voice v (0-3; other values are ignored).
    void SetVoiceAudible(int v, bool audible);

    /// The document being played back, null when none; set and cleared by playback.
    CVarnelDoc* GetPlayingDocument() const { return playingDocument_.load(); }
    void SetPlayingDocument(CVarnelDoc* doc) { playingDocument_.store(doc); }
    /// Clears the playing document only when it is `doc`, so that one document's playback never clears
    /// another's.
    void ClearPlayingDocument(const CVarnelDoc* doc);

    /// The [MusikIO] preferences of note input and playing-in (the shell reads them when it makes the
    /// frame, MusikIOSettings::Read).
    MusikIOSettings& GetMusikIO() { return musikIO_; }
    const MusikIOSettings& GetMusikIO() const { return musikIO_; }
    /// The state of the rhythmic playing-in (idle unless a playing-in window is open).
    EinspielenState& GetEinspielen() { return einspielen_; }
    const EinspielenState& GetEinspielen() const { return einspielen_; }

private:
    std::atomic<int> inputVoice_{0};
    std::array<std::atomic<bool>, 4> voiceAudible_{true, true, true, true};
    std::atomic<CVarnelDoc*> playingDocument_{nullptr};
    std::string workingDir_;
    std::string importDir_;
    MusikIOSettings musikIO_;
    EinspielenState einspielen_;
};
