// The update installer vandre: start-up, the window, the message loop and the end.
#include "installer/CommandLine.h"
#include "installer/UpdateInstaller.h"
#include "installer/ui/InstallerWindow.h"

#include <QApplication>
#include <iostream>
#include <string>
#include <vector>

// The command line is checked first, then come the QApplication, StartUp, PrepareMainDialog, the
// window and its message loop. An exit code from either installer step ends the program before a
// window exists.
int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv, argv + argc);
    // A wrong command line ends before any window system is needed.
    if (vandre::ParseCommandLine(arguments).kind == vandre::CommandLine::Kind::kUsage) {
        // No QApplication exists on this path. If StartUp gives no exit code, the program ends
        // with 2.
        vandre::UpdateInstaller installer(vandre::InstallerEnvironment::FromSystem());
        vandre::QtMessageBoxes none;
        return installer.StartUp(arguments, none).value_or(2);
    }
    QApplication application(argc, argv);
    vandre::UpdateInstaller installer(vandre::InstallerEnvironment::FromSystem());
    vandre::QtMessageBoxes boxes;
    if (const std::optional<int> exitCode = installer.StartUp(arguments, boxes)) {
        return *exitCode;
    }
    int exitCode = 0;
    {
        // This block ends the window's life before ShutDown runs, because the window refers to
        // both the installer and the boxes.
        if (const std::optional<int> refused = installer.PrepareMainDialog(boxes)) {
            return *refused;
        }
        vandre::InstallerWindow window(installer, boxes);
        boxes.SetParent(&window);
        window.show();
        if (!installer.IsStandalone()) {
            window.StartLaunchedRun();
        }
        exitCode = application.exec();
        // The window is destroyed at the end of this block, so the boxes must drop their pointer
        // to it first.
        boxes.SetParent(nullptr);
    }
    installer.ShutDown();
    return exitCode;
}
