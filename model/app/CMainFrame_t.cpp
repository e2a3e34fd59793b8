// The main frame's core state: the current input voice, the working and import folders.
#include "model/app/CMainFrame_t.h"

#include "model/app/CVarnelApp.h"
#include "platform/Assert.h"

void CMainFrame_t::SetInputVoice(int voice) {
    if (!VARNEL_ASSERT((voice >= 0 && voice <= 3) || voice == kSymbolRow)) {
        return;
    }
    inputVoice_ = voice;
}

void CMainFrame_t::SetWorkingDir(const std::string& folder) {
    workingDir_ = folder;
    if (CVarnelApp* app = GetVarnelApp()) {
        app->WriteMyProfileString("Files", "Working Dir", folder);
    }
}

void CMainFrame_t::SetImportDir(const std::string& folder) {
    importDir_ = folder;
    if (CVarnelApp* app = GetVarnelApp()) {
        app->WriteMyProfileString("Files", "Import Dir", folder);
    }
}
