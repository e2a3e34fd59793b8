// The program's main function: a batch run without any window, or the windowed program.
#pragma once

class CVarnelDoc;
class QtApplicationWindows;
class SigtermNotifier;
class VarnelApplication;

/// Runs the program with its command line and returns its exit code.
int RunVarnel(int argc, char** argv);

/// After a successful start-up: the event loop, until the main window has closed (SIGTERM closes it
/// as its close box does). Returns the event loop's exit code.
int RunEventLoop(QtApplicationWindows& windows, SigtermNotifier& sigterm);

/// The score the windows' commands work on, asked by the application before every event: the main
/// window's active score; none without a main window (before its construction ends, once its
/// destruction begins) or without a score.
CVarnelDoc* ActiveDocument(const QtApplicationWindows& windows);
