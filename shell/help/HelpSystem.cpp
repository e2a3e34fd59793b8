// The program's help: numeric help contexts opened as pages of the help folder.
#include "shell/help/HelpSystem.h"

#include "model/app/CVarnelApp.h"
#include "shell/help/HelpBrowser.h"

HelpSystem::HelpSystem(HelpBrowser& browser, const CVarnelApp& app) : browser_(browser), app_(app) {}

void HelpSystem::WinHelp(std::uint32_t data, unsigned command) {
    const HelpTarget target = ResolveHelp(data, command);
    browser_.ShowPage(PagePath(target.page), target.anchor);
}

std::filesystem::path HelpSystem::PagePath(const std::string& page) const {
    return std::filesystem::path(app_.GetHelpFolder()) / page;
}
