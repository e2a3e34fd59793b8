// Making a document's harmonisation style ready for composing, with the fallback to "Pop style".
#include "engine/styleprep/PrepareStil.h"

#include "engine/styleprep/StilNetze.h"
#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "model/options/StyleNames.h"
#include "styles/Stilliste.h"

#include <string_view>

namespace {

constexpr int kStyleWordId = 32984;
constexpr int kNotAvailableId = 33021;
constexpr int kFallbackMajorFailedId = 33030;
constexpr int kFallbackMinorFailedId = 33031;
constexpr int kStyleMajorFailedId = 33076;
constexpr int kStyleMinorFailedId = 33077;
constexpr int kNoMinorNetworksId = 61233;

constexpr unsigned kStyleMessageStyle = kMbOk | kMbIconExclamation;

std::string& PreparedName() {
    static std::string name;
    return name;
}

std::string& Problem() {
    static std::string problem;
    return problem;
}

bool InBatchMode() {
    const CVarnelApp* app = GetVarnelApp();
    return app != nullptr && app->IsBatchMode();
}

void ShowStyleMessage(const std::string& text) {
    ShowMessageBox(text, kStyleMessageStyle, 0);
}

// The string's "%s" replaced by the style name.
void ShowFormatted(int id, const std::string& name) {
    ShowStyleMessage(FormatStringText(id, name));
}

// Loads one mode of the working style, falling back to the default style's files of that mode. A batch
// run never composes the document's mode in another style than it asked for: its reply says why instead.
bool PrepareMode(Stilliste& stilliste, const StilEintrag& working, const StilEintrag& fallback, int mode,
                 bool documentInMode) {
    std::string why;
    if (LoadStilNetze(stilliste, working, mode, &why) == 0) {
        return true;
    }
    if (documentInMode && InBatchMode()) {
        Problem() = why;
        return false;
    }
    if (documentInMode) {
        if (mode == 0) {
            ShowFormatted(kStyleMajorFailedId, working.name);
        } else if (working.name == ComposerStyleName) {
            ShowStyleMessage(LoadStringText(kNoMinorNetworksId));
        } else {
            ShowFormatted(kStyleMinorFailedId, working.name);
        }
    }
    why.clear();
    if (LoadStilNetze(stilliste, fallback, mode, &why) == 0) {
        return true;
    }
    Problem() = why;
    ShowFormatted(mode == 0 ? kFallbackMajorFailedId : kFallbackMinorFailedId, fallback.name);
    return false;
}

} // namespace

int PrepareStil(Stilliste& stilliste, KompPar& kompPar, bool minorKey) {
    Problem().clear();
    if (stilliste.IsEmpty()) {
        Problem() = "there is no style";
        // Without any style not even the default can be loaded.
        ShowFormatted(minorKey ? kFallbackMinorFailedId : kFallbackMajorFailedId, std::string(kPopStyleName));
        return 0;
    }
    const std::string name = kompPar.style;
    const int index = stilliste.FindStil(name);
    // GetAt clamps: a name that is not found reads the first style.
    StilEintrag working = stilliste.GetAt(index);
    const StilEintrag fallback = stilliste.GetAt(stilliste.FindStil(kPopStyleName));
    if (index < 0) {
        ShowStyleNotAvailable(name);
        kompPar = StyleDefaults(fallback);
        working = fallback;
    }
    if (name == PreparedName() && !working.networksChanged) {
        return 1;
    }
    // Cleared first, so that a preparation that fails half-way is not taken as done the next time.
    PreparedName().clear();
    if (!PrepareMode(stilliste, working, fallback, 0, !minorKey) ||
        !PrepareMode(stilliste, working, fallback, 1, minorKey)) {
        return 0;
    }
    PreparedName() = name;
    return 1;
}

void ShowStyleNotAvailable(const std::string& name) {
    ShowStyleMessage(std::string(LoadStringText(kStyleWordId)) + " " + name + " " +
                     LoadStringText(kNotAvailableId));
}

KompPar StyleDefaults(const StilEintrag& style) {
    KompPar defaults = style.komp;
    defaults.style = style.name;
    return defaults;
}

std::string GetStyleProblem() {
    std::string why = Problem();
    const CVarnelApp* app = GetVarnelApp();
    if (app != nullptr && app->IsUserFolderReplaced()) {
        why += (why.empty() ? "" : "; ") + app->GetUserFolderProblem();
    }
    return why;
}

const std::string& GetPreparedStilName() {
    return PreparedName();
}

void ForgetPreparedStil() {
    PreparedName().clear();
}
