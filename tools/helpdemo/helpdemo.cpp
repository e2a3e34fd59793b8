// helpdemo: opens the program's help window at the topic of one help context, for a look at the help
// pages before every command that asks for help exists. Usage: helpdemo <context> (decimal or 0x hex),
// for example "helpdemo 0x1801A" for the topic of "Harmonize".
#include "model/app/CVarnelApp.h"
#include "platform/Folders.h"
#include "shell/help/HelpSystem.h"
#include "shell/ui/HelpWindow.h"

#include <QApplication>
#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: helpdemo <help context>\n";
        return 2;
    }
    char* end = nullptr;
    const unsigned long context = std::strtoul(argv[1], &end, 0);
    if (end == argv[1] || *end != '\0' || context > 0xFFFFFFFFul) {
        std::cerr << "helpdemo: not a help context: " << argv[1] << '\n';
        return 2;
    }
    CVarnelApp app;
    app.SetHelpFolder((platform::ProgramDataFolder() / "help").string());
    HelpWindow window;
    window.setAttribute(Qt::WA_QuitOnClose, true);
    HelpSystem help(window, app);
    app.SetHelpHandler(&help);
    app.WinHelp(static_cast<std::uint32_t>(context), kHelpContext);
    const int result = QApplication::exec();
    app.SetHelpHandler(nullptr);
    return result;
}
