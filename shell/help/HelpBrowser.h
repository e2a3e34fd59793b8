// The window that shows help pages, as the help system sees it.
#pragma once

#include <filesystem>
#include <string>

/// Shows a help page at an anchor, in one window that is reused. The Qt shell implements it with its
/// help window; tests record the requests.
class HelpBrowser {
public:
    virtual ~HelpBrowser() = default;
    /// Shows `page` (a full path) scrolled to `anchor` (empty: the top); a missing page is reported
    /// inside the window.
    virtual void ShowPage(const std::filesystem::path& page, const std::string& anchor) = 0;
    /// Closes every help window (at shutdown).
    virtual void CloseAll() = 0;
};
