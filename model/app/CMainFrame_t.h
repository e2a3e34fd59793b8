// The main frame's state that the core reads and writes: the current input voice, the working, import and
// export folders, the voice switches of playback, the document being played, the switches the score view
// reads, the note-input preferences and the state of a rhythmic playing-in.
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
    /// Input voices: 0-3 soprano to bass, kSymbolRow the harmony-symbol row, negative none.
    static constexpr int kSymbolRow = 5;
    /// The parallels display: 0 none, up to 3 (every kind of parallels marked).
    static constexpr int kMaxParallelsLevel = 3;

    virtual ~CMainFrame_t() = default;

    int GetInputVoice() const { return inputVoice_.load(); }
    /// Accepts 0-3, kSymbolRow and a negative voice (no voice is edited); 4 and values above 5 are a
    /// programming error and are ignored.
    void SetInputVoice(int voice);

    /// The next note entered gets a fermata.
    bool GetFermata() const { return fermata_; }
    void SetFermata(bool fermata) { fermata_ = fermata; }
    /// The volta mark of the next note: 0 none, 1 or 2; other values are ignored.
    int GetVolta() const { return volta_; }
    void SetVolta(int volta);
    /// Place-holders are drawn in the score windows.
    bool ArePlaceholdersShown() const { return placeholdersShown_; }
    void SetPlaceholdersShown(bool shown) { placeholdersShown_ = shown; }
    /// The page background picture is drawn behind the score.
    bool IsBackgroundShown() const { return background_; }
    void SetBackgroundShown(bool shown) { background_ = shown; }
    /// How parallels are marked in the score (0 to kMaxParallelsLevel; other values are clamped).
    int GetParallelsLevel() const { return parallelsLevel_; }
    void SetParallelsLevel(int level);
    /// The print size in percent of a page (kPrintingSizeMin to kPrintingSizeMax; other values are
    /// clamped into that range).
    int GetPrintSize() const { return printSize_; }
    void SetPrintSize(int percent);

    /// Keeps `folder` as the working folder and writes it to the settings as [Files] "Working Dir".
    void SetWorkingDir(const std::string& folder);
    const std::string& GetWorkingDir() const { return workingDir_; }
    /// Keeps `folder` as the import folder (the import dialogs start there) and writes it to the
    /// settings as [Files] "Import Dir".
    void SetImportDir(const std::string& folder);
    const std::string& GetImportDir() const { return importDir_; }
    /// Keeps `folder` as the export folder (the export dialog starts there) and writes it to the settings
    /// as [Files] "Export Dir".
    void SetExportDir(const std::string& folder);
    const std::string& GetExportDir() const { return exportDir_; }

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
    bool fermata_ = false;
    int volta_ = 0;
    bool placeholdersShown_ = true;
    bool background_ = false;
    int parallelsLevel_ = 0;
    int printSize_ = 100;
    std::string exportDir_;
    MusikIOSettings musikIO_;
    EinspielenState einspielen_;
};
