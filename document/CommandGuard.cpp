// Commands that fail with an exception leave their document as it was before them.
#include "document/CommandGuard.h"

#include "document/CVarnelDoc.h"

#include <exception>

namespace {

std::string ErrorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

} // namespace

std::optional<std::string> RunGuardedCommand(const CommandDocument& document,
                                             const std::function<void()>& command) {
    CVarnelDoc* doc = document ? document() : nullptr;
    const std::optional<CVarnelDoc::UndoMark> mark =
        doc != nullptr ? std::optional(doc->MarkUndo()) : std::nullopt;
    std::exception_ptr error;
    try {
        command();
        return std::nullopt;
    } catch (...) {
        error = std::current_exception();
    }
    // Outside the handler: the rollback refreshes the views, which may run code of their own.
    if (doc != nullptr && document() == doc) {
        doc->RollBackTo(*mark);
    }
    return ErrorText(error);
}
