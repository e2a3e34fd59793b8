// The once-per-run marks of the layout pass's messages and their showing.
#include "view/layout/LayoutMessages.h"

#include "model/app/MessageBox.h"
#include "model/app/MusicFontFile.h"
#include "model/app/StringTable.h"
#include "view/layout/LayoutSettings.h"

#include <atomic>

namespace {

constexpr int kMusicFontMessage = 33029;
constexpr int kPageLimitMessage = 61270;
/// Systems from this index on are laid out but not drawn: two systems a page.
constexpr int kMaxPages = 100;

std::atomic<bool> musicFontMessageShown{false};
std::atomic<bool> pageLimitMessageShown{false};

} // namespace

bool TakeMusicFontMessage() {
    return !musicFontMessageShown.exchange(true);
}

bool TakePageLimitMessage() {
    return !pageLimitMessageShown.exchange(true);
}

std::string PageLimitMessageText() {
    // The text holds the program name and the page count; the string table fills only "%s".
    std::string text = FormatStringText(kPageLimitMessage, "varnel");
    const std::size_t at = text.find("%i");
    if (at != std::string::npos) {
        text.replace(at, 2, std::to_string(kMaxPages));
    }
    return text;
}

void ShowDueLayoutMessages(const LayoutResult& result) {
    if (result.musicFontMessageDue) {
        // The file as the program looks for it, with its folder: the user can see what is missing where.
        ShowMessageBox(FormatStringText(kMusicFontMessage, MusicFontFile().string()), kMbOk | kMbIconStop, 0);
    }
    if (result.pageLimitMessageDue) {
        ShowMessageBox(PageLimitMessageText(), kMbOk, 0);
    }
}

void ResetLayoutMessagesForTest() {
    musicFontMessageShown = false;
    pageLimitMessageShown = false;
}
