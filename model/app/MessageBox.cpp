// Message boxes of the core: logged, attached to a help context, shown by the installed presenter.
#include "model/app/MessageBox.h"

#include "model/app/CVarnelApp.h"
#include "model/app/StringTable.h"
#include "model/log/Log.h"

namespace {

constexpr const char* kLogTag = "VNL";
constexpr int kLogLevel = 1;

int ShowLogged(const std::string& text, unsigned style, int helpId) {
    CVarnelApp* app = GetVarnelApp();
    if (app != nullptr && app->IsBatchMode()) {
        return 0;
    }
    LogPrintf(kLogTag, kLogLevel, "", 0, "MsgBox%i: %s", static_cast<int>(style), text.c_str());
    MessagePresenter* presenter = app != nullptr ? app->GetMessagePresenter() : nullptr;
    if (app != nullptr) {
        app->SetPromptContext(static_cast<std::uint32_t>(helpId) + kMessageBoxHelpContextBase);
    }
    const int answer =
        presenter != nullptr ? presenter->Show(text, style, helpId) : DefaultMessageBoxAnswer(style);
    if (app != nullptr) {
        app->SetPromptContext(0);
    }
    LogPrintf(kLogTag, kLogLevel, "", 0, "BoxRes: %i", answer);
    return answer;
}

} // namespace

int ShowMessageBox(std::string_view text, unsigned style, int helpId) {
    return ShowLogged(std::string(text), style, helpId);
}

int ShowMessageBoxId(int id, unsigned style, int helpId) {
    return ShowLogged(LoadStringText(id), style, helpId);
}

int DefaultMessageBoxAnswer(unsigned style) {
    switch (style & kMbButtonsMask) {
    case kMbOk:
        return kIdOk;
    case kMbAbortRetryIgnore:
        return kIdAbort;
    case kMbYesNo:
        return kIdNo;
    default: // OK/Cancel, Yes/No/Cancel, Retry/Cancel, Cancel/Try again/Continue
        return kIdCancel;
    }
}

int AskLogQuestion(int /*stringId*/, const char* text, unsigned style) {
    const CVarnelApp* app = GetVarnelApp();
    // Where no box can be shown, the answer keeps logging as it is: Yes to "Continue Logging?".
    if (app == nullptr || app->IsBatchMode() || app->GetMessagePresenter() == nullptr) {
        return (style & kMbButtonsMask) == kMbYesNo ? kIdYes : kIdOk;
    }
    // The log's texts name the log file, so they are shown as the log composed them.
    return ShowMessageBox(text != nullptr ? text : "", style, 0);
}
