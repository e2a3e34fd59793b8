// The main frame's core: state, settings, the current voice and the services other parts call.
#include "model/app/CMainFrame_t.h"

#include "model/app/CVarnelApp.h"
#include "model/app/MainFrameHost.h"
#include "model/app/SettingsKeys.h"
#include "model/app/ZoomText.h"
#include "model/log/Log.h"
#include "platform/Assert.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

/// A stored folder of fewer characters is taken as unset.
constexpr std::size_t kMinFolderLength = 2;

// Without an application object nothing is written. The folder setters have already stored the new
// value by then, so it still holds for this process.
void WriteFolder(const IniStringKey& key, const std::string& folder) {
    if (CVarnelApp* app = GetVarnelApp()) {
        app->WriteMyProfileString(key.section, key.key, folder);
    }
}

void LogFrame(const char* text) {
    LogWrite("VNL", 2, "", 0, text, false);
}

} // namespace

void CMainFrame_t::LoadSettings(CVarnelApp& app, int screenHeight) {
    musikIO_.Read(app);
    // An out-of-range stored size is clamped in memory only; the settings entry keeps its old
    // value until StorePrintSize writes it.
    SetPrintSize(app.GetSetting(ini::kPrintingSize));

    workingDir_ = app.GetSetting(ini::kWorkingDir);
    exportDir_ = app.GetSetting(ini::kExportDir);
    importDir_ = app.GetSetting(ini::kImportDir);
    std::error_code error;
    // An empty entry or "C" (length 1) counts as unset, while "C:" (length 2) is tried as a
    // folder. The error_code overloads keep a file system failure from throwing out of start-up;
    // if the current directory can't be read, the short value stays and nothing is written.
    if (workingDir_.size() < kMinFolderLength) {
        const std::filesystem::path current = std::filesystem::current_path(error);
        if (!error) {
            workingDir_ = current.string();
            app.WriteMyProfileString(ini::kWorkingDir.section, ini::kWorkingDir.key, workingDir_);
        }
    } else {
        // A folder that has gone leaves the current directory where it is.
        std::filesystem::current_path(workingDir_, error);
    }

    dialogPositions_.upX = app.GetSetting(ini::kUpX);
    dialogPositions_.upY = app.GetSetting(ini::kUpY);
    dialogPositions_.downX = app.GetSetting(ini::kDownX);
    dialogPositions_.downY = app.GetSetting(ini::kDownY, 0, screenHeight);
    parallelsLevel_ = 0;
}

// ---- the current voice ----

void CMainFrame_t::SetInputVoice(int voice) {
    // Negative voices pass the first half of this test, so code that uses the voice as an index or
    // for sound must check the lower bound itself. A refused voice leaves the previous one in
    // force.
    if (!VARNEL_ASSERT(voice <= 3 || voice == kSymbolRow)) {
        return;
    }
    inputVoice_ = voice;
}

void CMainFrame_t::SetCurrentVoice(int voice) {
    SetInputVoice(voice);
    ApplyVoiceInstrument();
}

// The voice is read once into a local, so the range check and the lookup use the same value even
// though the member is atomic. The symbol row, a negative voice, or a missing application or view
// leaves the library's port unchanged.
void CMainFrame_t::ApplyVoiceInstrument() {
    const int voice = GetInputVoice();
    CVarnelApp* app = GetVarnelApp();
    FrameScoreView* view = host_ != nullptr ? host_->GetActiveScoreView() : nullptr;
    if (voice < 0 || voice > 3 || app == nullptr || view == nullptr) {
        return;
    }
    TuneVoiceSettings settings{};
    int volume = 0;
    if (!view->GetVoiceSound(voice, settings, volume)) {
        return;
    }
    // The default port's other settings stay as the library has them; without a library the request
    // keeps its reset header and the hand-back fails silently.
    TuneRequest request;
    // The request is read, changed and handed back, so fields not set here survive. Both calls
    // must name the same port, -1.
    app->GetBrvtune().GetTuneRequest(-1, request);
    request.settings = settings;
    // The size is set after the settings are copied, since the copy would overwrite it.
    request.settings.size = TuneVoiceSettings::kSize;
    // The program keeps its low byte, so 300 becomes 44, whereas the volume below is limited, so
    // 300 becomes 255 and -5 becomes 0.
    request.program = static_cast<std::uint8_t>(settings.program & 0xFF);
    request.volume = static_cast<std::uint8_t>(std::clamp(volume, 0, 255));
    app->GetBrvtune().SetTuneRequest(-1, request);
}

// The input voice is not stored here; the request goes to the active view, and -1 is passed on
// unchanged. The marks are cleared before the host check, so that happens even in a batch run.
void CMainFrame_t::SelectVoice(int voice) {
    if (voice == -1) {
        ClearEntryMarks();
    }
    if (host_ == nullptr) {
        return;
    }
    if (FrameScoreView* view = host_->GetActiveScoreView()) {
        if (CVarnelApp* app = GetVarnelApp()) {
            app->ForwardVoiceChange(*view, voice);
        } else {
            view->ChangeVoice(voice);
        }
    }
}

// ---- the note-entry state ----

void CMainFrame_t::SetNoteValue(int value) {
    // A value out of range is ignored and the old one stays, unlike the octave shift, which is
    // clamped. The setter doesn't touch the bar-line kind or placeholder mode, so keeping them
    // exclusive is up to the caller.
    if (value >= kNoValue && value <= kSixteenthRest) {
        noteValue_ = value;
    }
}

void CMainFrame_t::SetAccidental(int accidental) {
    if (accidental >= -2 && accidental <= kNaturalSign) {
        accidental_ = accidental;
    }
}

void CMainFrame_t::SetOctaveShift(int shift) {
    // A shift of 5 becomes 2, and -5 becomes -2.
    octaveShift_ = std::clamp(shift, -kMaxOctaveShift, kMaxOctaveShift);
}

void CMainFrame_t::SetVolta(int volta) {
    if (volta >= 0 && volta <= 2) {
        volta_ = volta;
    }
}

void CMainFrame_t::SetBarLineKind(int kind) {
    // kNoBarLine lies far outside 0-5, so it needs its own test; a plain range check would make it
    // impossible to leave bar-line mode through this setter.
    if ((kind >= 0 && kind <= kMaxBarLineKind) || kind == kNoBarLine) {
        barLineKind_ = kind;
    }
}

// The octave shift, bar-line kind, placeholder mode and saved note value are left as they are.
void CMainFrame_t::ClearEntryMarks() {
    noteValue_ = kNoValue;
    dotted_ = false;
    accidental_ = 0;
    fermata_ = false;
    volta_ = 0;
}

bool CMainFrame_t::IsNoteVoice() const {
    const int voice = GetInputVoice();
    return voice >= 0 && voice <= 3;
}

// ---- playback ----

bool CMainFrame_t::IsVoiceAudible(int v) const {
    // The bounds are tested before the index is formed, so a negative voice never reaches the cast
    // to an unsigned type.
    return v >= 0 && v < static_cast<int>(voiceAudible_.size()) &&
           voiceAudible_[static_cast<std::size_t>(v)].load();
}

void CMainFrame_t::SetVoiceAudible(int v, bool audible) {
    if (v >= 0 && v < static_cast<int>(voiceAudible_.size())) {
        voiceAudible_[static_cast<std::size_t>(v)].store(audible);
    }
}

void CMainFrame_t::ClearPlayingDocument(const FrameDocument* doc) {
    // The exchange needs a pointer of the atomic's own type; the document itself is not modified.
    FrameDocument* expected = const_cast<FrameDocument*>(doc);
    // Compare and clear are one atomic step, so a document set by another thread in between is not
    // lost. On a mismatch only the local changes. The strong form can't fail spuriously, so no
    // loop is needed.
    playingDocument_.compare_exchange_strong(expected, nullptr);
}

// ---- the frame's settings ----

void CMainFrame_t::SetParallelsLevel(int level) {
    parallelsLevel_ = std::clamp(level, 0, kMaxParallelsLevel);
}

void CMainFrame_t::SetPrintSize(int percent) {
    printSize_ = std::clamp(percent, ini::kPrintingSizeMin, ini::kPrintingSizeMax);
}

void CMainFrame_t::StorePrintSize(int percent) {
    SetPrintSize(percent);
    if (CVarnelApp* app = GetVarnelApp()) {
        // The clamped member is written, not the argument: a request for 150 is stored as 100.
        app->WriteMyProfileInt(ini::kPrintingSize.section, ini::kPrintingSize.key, printSize_);
    }
}

void CMainFrame_t::SetWorkingDir(const std::string& folder) {
    workingDir_ = folder;
    WriteFolder(ini::kWorkingDir, folder);
}

void CMainFrame_t::SetExportDir(const std::string& folder) {
    exportDir_ = folder;
    WriteFolder(ini::kExportDir, folder);
}

void CMainFrame_t::SetImportDir(const std::string& folder) {
    importDir_ = folder;
    WriteFolder(ini::kImportDir, folder);
}

// ---- services ----

void CMainFrame_t::SetZoomText(int percent) {
    if (host_ != nullptr) {
        host_->ShowZoomText(zoomtext::FormatZoomText(zoomtext::ClampZoom(percent)));
    }
}

void CMainFrame_t::FillStilCombo(bool refill) {
    if (host_ != nullptr) {
        host_->FillStilCombo(refill);
    }
}

void CMainFrame_t::DeaktivateMenu() {
    LogFrame("CMainFrame_t::DeaktivateMenu");
    if (host_ != nullptr) {
        host_->RemoveMenus();
    }
}

void CMainFrame_t::AktivateMenu() {
    LogFrame("CMainFrame_t::AktivateMenu");
    if (host_ != nullptr) {
        host_->RestoreMenus();
    }
}

void CMainFrame_t::FlashText(const std::string& text) {
    if (host_ != nullptr) {
        host_->FlashText(text);
    }
}

void CMainFrame_t::JumpToTime(int time) {
    // The symbol row (5) and negative voices both switch to voice 0. This comes before the cursor
    // moves and also sends the soprano's instrument when a view is active; without a host the
    // voice still changes.
    if (!IsNoteVoice()) {
        SetCurrentVoice(0);
    }
    if (host_ == nullptr) {
        return;
    }
    if (FrameScoreView* view = host_->GetActiveScoreView()) {
        view->SetCursorToTime(time);
    }
    // The focus goes back even when no score window is active.
    host_->ReturnFocus();
}

void CMainFrame_t::OnTrainingEnded() {
    if (CVarnelApp* app = GetVarnelApp()) {
        app->SetTrainingMark(0);
    }
}

void CMainFrame_t::CloseMidiInput() {
    // The zero handle makes a repeated call harmless. After the close the handle is reset even if
    // there is no application object to reach the library through.
    if (midiInHandle_ == 0) {
        return;
    }
    if (CVarnelApp* app = GetVarnelApp()) {
        app->GetBrvtune().CloseMidiIn();
    }
    midiInHandle_ = 0;
}
