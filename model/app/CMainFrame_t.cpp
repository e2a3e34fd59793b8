// The main frame's core state: the current input voice, the working and import folders and the
// playback switches.
#include "model/app/CMainFrame_t.h"

#include "model/app/CVarnelApp.h"
#include "model/app/SettingsKeys.h"
#include "platform/Assert.h"

#include <algorithm>

void CMainFrame_t::SetInputVoice(int voice) {
    if (!VARNEL_ASSERT(voice <= 3 || voice == kSymbolRow)) {
        return;
    }
    inputVoice_ = voice;
}

void CMainFrame_t::SetVolta(int volta) {
    if (volta >= 0 && volta <= 2) {
        volta_ = volta;
    }
}

void CMainFrame_t::SetParallelsLevel(int level) {
    parallelsLevel_ = std::clamp(level, 0, kMaxParallelsLevel);
}

void CMainFrame_t::SetPrintSize(int percent) {
    printSize_ = std::clamp(percent, ini::kPrintingSizeMin, ini::kPrintingSizeMax);
}

void CMainFrame_t::SetWorkingDir(const std::string& folder) {
    workingDir_ = folder;
    if (CVarnelApp* app = GetVarnelApp()) {
        app->WriteMyProfileString("Files", "Working Dir", folder);
    }
}

bool CMainFrame_t::IsVoiceAudible(int v) const {
    return v >= 0 && v < static_cast<int>(voiceAudible_.size()) &&
           voiceAudible_[static_cast<std::size_t>(v)].load();
}

void CMainFrame_t::SetVoiceAudible(int v, bool audible) {
    if (v >= 0 && v < static_cast<int>(voiceAudible_.size())) {
        voiceAudible_[static_cast<std::size_t>(v)].store(audible);
    }
}

void CMainFrame_t::ClearPlayingDocument(const CVarnelDoc* doc) {
    CVarnelDoc* expected = const_cast<CVarnelDoc*>(doc);
    playingDocument_.compare_exchange_strong(expected, nullptr);
}

void CMainFrame_t::SetImportDir(const std::string& folder) {
    importDir_ = folder;
    if (CVarnelApp* app = GetVarnelApp()) {
        app->WriteMyProfileString("Files", "Import Dir", folder);
    }
}

void CMainFrame_t::SetExportDir(const std::string& folder) {
    exportDir_ = folder;
    if (CVarnelApp* app = GetVarnelApp()) {
        app->WriteMyProfileString(ini::kExportDir.section, ini::kExportDir.key, folder);
    }
}
