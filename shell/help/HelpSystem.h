// The program's help: numeric help contexts opened as pages of the help folder.
#pragma once

#include "model/app/HelpHandler.h"
#include "shell/help/HelpTopics.h"

#include <filesystem>

class CVarnelApp;
class HelpBrowser;

/// Answers the application's help requests by showing the page and anchor of the context in the
/// browser, from the application's help folder. Browser and application are observed only and must
/// outlive this object.
class HelpSystem final : public HelpHandler {
public:
    HelpSystem(HelpBrowser& browser, const CVarnelApp& app);

    void WinHelp(std::uint32_t data, unsigned command) override;

    /// The full path of a page of the help folder.
    std::filesystem::path PagePath(const std::string& page) const;

private:
    HelpBrowser& browser_;
    const CVarnelApp& app_;
};
