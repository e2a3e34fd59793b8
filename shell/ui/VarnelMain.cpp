// The program's main function: a batch run without any window, or the windowed program.
#include "shell/ui/VarnelMain.h"

#include "platform/Folders.h"
#include "shell/startup/VarnelApplication.h"
#include "shell/ui/CChildFrame.h"
#include "shell/ui/GuardedApplication.h"
#include "shell/ui/MainFrameWindow.h"
#include "shell/ui/QtApplicationWindows.h"
#include "shell/ui/SigtermNotifier.h"

#include <QApplication>

namespace {

int RunBatch(RunModes modes) {
    NoApplicationWindows windows;
    VarnelApplication application(std::move(modes), windows);
    application.InitInstance();
    // The exit status says whether a reply was written; the request's own errors are inside it.
    return application.ExitInstance(application.GetBatchExitCode());
}

} // namespace

CVarnelDoc* ActiveDocument(const QtApplicationWindows& windows) {
    // The main window is known only between the end of its construction and the start of its
    // destruction; a score window owns its document until its own destruction ends, so the document is
    // asked of the window, not of its view.
    const MainFrameWindow* mainWindow = windows.MainWindow();
    CChildFrame* child = mainWindow != nullptr ? mainWindow->ActiveChild() : nullptr;
    return child != nullptr ? &child->GetDocument() : nullptr;
}

int RunEventLoop(QtApplicationWindows& windows, SigtermNotifier& sigterm) {
    MainFrameWindow* mainWindow = windows.MainWindow();
    if (mainWindow == nullptr) {
        return 0;
    }
    // The program ends with its main window, not with the last window: the help window may stay open.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Once its close is accepted the program ends, whatever other windows would say to a close: the
    // training record, which a close only asks to stop, must not keep the program running.
    const QMetaObject::Connection quit = QObject::connect(
        mainWindow, &MainFrameWindow::closed, qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    sigterm.SetWindow(mainWindow);
    const int result = QCoreApplication::exec();
    sigterm.SetWindow(nullptr);
    QObject::disconnect(quit);
    return result;
}

int RunVarnel(int argc, char** argv) {
    // The start-up moves into the user folder: a relative HOME would then name another folder for every
    // folder derived from it (user folder, settings, key store). It is made absolute once, before any
    // thread reads the environment.
    platform::AnchorHomeFolder();
    RunModes modes = ParseCommandLine(argc, argv);
    // A batch run needs no display: it never makes a Qt application.
    if (modes.batch) {
        return RunBatch(std::move(modes));
    }
    GuardedApplication qtApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("varnel"));
    // From here on SIGTERM asks the main window to close; until it exists the request waits.
    SigtermNotifier sigterm;
    QtApplicationWindows windows;
    // A command that fails puts the active score back.
    qtApplication.SetDocument([&windows] { return ActiveDocument(windows); });
    int result = 0;
    {
        VarnelApplication application(std::move(modes), windows);
        result = application.InitInstance() ? RunEventLoop(windows, sigterm) : application.GetStartExitCode();
        result = application.ExitInstance(result);
    }
    qtApplication.SetDocument({});
    return result;
}
