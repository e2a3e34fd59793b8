// SIGTERM as a readable descriptor, for an event loop that ends the program its own way.
#pragma once

namespace platform {

/// Installs a SIGTERM handler whose only action is one byte written into a pipe (safe inside a signal
/// handler) and returns the pipe's read end, which becomes readable with each request; an event loop
/// watches it. One per process: -1 when one is installed already or the pipe or the handler could not
/// be set up (SIGTERM then keeps its default action).
int InstallTerminationPipe();

/// Reads every request waiting in the pipe, so that it is readable again only with the next one.
void DrainTerminationPipe();

/// Puts SIGTERM's default action back and closes the pipe.
void RemoveTerminationPipe();

} // namespace platform
