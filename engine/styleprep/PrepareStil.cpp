// Making a document's harmonisation style ready for composing, with the fallback to "Pop style".
#include "engine/styleprep/PrepareStil.h"

#include "engine/styleprep/StilNetze.h"
#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "model/options/StyleNames.h"
#include "styles/Stilliste.h"

#include <array>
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

/// The style last prepared, and for each mode the message that the mode is composed with the fallback
/// style's files instead of the style's own (empty when its own were loaded) and whether it was shown.
struct Prepared {
    /// Whether a preparation succeeded since the start: an empty name is no style that was prepared.
    bool done = false;
    std::string name;
    std::array<std::string, 2> notices;
    std::array<bool, 2> shown{};
};

Prepared& LastPrepared() {
    static Prepared prepared;
    return prepared;
}

std::string& PreparedName() {
    return LastPrepared().name;
}

/// The notice of the document's mode in the last preparation.
std::string& Notice() {
    static std::string notice;
    return notice;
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

/// The message that a mode of the style is composed with other networks.
std::string FallbackNotice(const StilEintrag& working, int mode) {
    if (mode == 0) {
        return FormatStringText(kStyleMajorFailedId, working.name);
    }
    if (working.name == ComposerStyleName) {
        return LoadStringText(kNoMinorNetworksId);
    }
    return FormatStringText(kStyleMinorFailedId, working.name);
}

/// Shows the fallback notice of the document's mode once per preparation of the style.
void ShowNotice(int mode) {
    Prepared& prepared = LastPrepared();
    const auto m = static_cast<std::size_t>(mode);
    if (!prepared.notices[m].empty() && !prepared.shown[m]) {
        prepared.shown[m] = true;
        ShowStyleMessage(prepared.notices[m]);
    }
}

// Loads one mode of the working style, falling back to the default style's files of that mode. A batch
// run never composes the document's mode in another style than it asked for when that style names files
// of the mode that cannot be read: its reply says why instead. A mode the style names no files for (a
// style trained from scores of the other mode only) is composed with the fallback's, in a batch run too.
bool PrepareMode(Stilliste& stilliste, const StilEintrag& working, const StilEintrag& fallback, int mode,
                 bool documentInMode) {
    std::string why;
    if (LoadStilNetze(stilliste, working, mode, &why) == 0) {
        return true;
    }
    if (documentInMode && InBatchMode() && working.NamesFilesFor(mode)) {
        Problem() = why;
        return false;
    }
    LastPrepared().notices[static_cast<std::size_t>(mode)] = FallbackNotice(working, mode);
    if (documentInMode) {
        ShowNotice(mode);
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
    Notice().clear();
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
    // A batch run shows no message box: its reply carries the notice instead.
    std::string notAvailable;
    if (index < 0) {
        notAvailable = StyleNotAvailableText(name);
        ShowStyleMessage(notAvailable);
        kompPar = StyleDefaults(fallback);
        working = fallback;
    }
    const int mode = minorKey ? 1 : 0;
    if (!LastPrepared().done || name != PreparedName() || working.networksChanged) {
        // Cleared first, so that a preparation that fails half-way is not taken as done the next time.
        LastPrepared() = Prepared();
        if (!PrepareMode(stilliste, working, fallback, 0, !minorKey) ||
            !PrepareMode(stilliste, working, fallback, 1, minorKey)) {
            return 0;
        }
        PreparedName() = name;
        LastPrepared().done = true;
    }
    // A piece in a mode the prepared style fell back in hears of it, also when another piece's command
    // prepared the style.
    ShowNotice(mode);
    const std::string& modeNotice = LastPrepared().notices[static_cast<std::size_t>(mode)];
    Notice() = notAvailable.empty() ? modeNotice
               : modeNotice.empty() ? notAvailable
                                    : notAvailable + " " + modeNotice;
    return 1;
}

std::string StyleNotAvailableText(const std::string& name) {
    return std::string(LoadStringText(kStyleWordId)) + " " + name + " " + LoadStringText(kNotAvailableId);
}

void ShowStyleNotAvailable(const std::string& name) {
    ShowStyleMessage(StyleNotAvailableText(name));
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

const std::string& GetStyleNotice() {
    return Notice();
}

const std::string& GetPreparedStilName() {
    return PreparedName();
}

void ForgetPreparedStil() {
    LastPrepared() = Prepared();
}
