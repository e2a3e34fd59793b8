// Commands that fail with an exception leave their document as it was before them.
#pragma once

#include <functional>
#include <optional>
#include <string>

class CVarnelDoc;

/// The document a command works on, asked before the command and again after a failure; null for none.
using CommandDocument = std::function<CVarnelDoc*()>;

/// Runs one command. When it throws, the document it worked on is put back as it was before the command
/// (CVarnelDoc::RollBackTo) and the answer is the error's text ("unknown error" for an exception that
/// carries none); nothing when the command ran through. A document the command closed is not touched:
/// the rollback happens only when `document` still answers the same one. Windows and batch requests run
/// every command through it, so that a failed command neither ends the program nor leaves half an edit
/// behind.
std::optional<std::string> RunGuardedCommand(const CommandDocument& document,
                                             const std::function<void()>& command);
