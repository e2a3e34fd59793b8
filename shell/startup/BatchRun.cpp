// A batch run: one request file read, processed and answered by a reply file beside it.
#include "shell/startup/BatchRun.h"

#include "exchange/requests/RequestTree.h"
#include "exchange/requests/ScoreRequestProcessor.h"
#include "model/xml/XMLConverter.h"
#include "model/xml/XMLNode.h"
#include "platform/WholeFile.h"

#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Carries one request from file to reply: its bytes are parsed into a tree, the root's request
// element is processed inside that tree, and the same tree is written back. Each early return goes
// through NoReply, which prints the reason and yields the exit status, so a failing step can
// return its result directly. PrintReply runs only once the reply is on disk.
int NoReply(std::ostream& err, const std::string& why) {
    err << "varnel: " << why << '\n';
    err.flush();
    return kBatchNoReply;
}

void PrintReply(std::ostream& out, const ScoreRequestProcessor& processor, const XMLNode& request) {
    if (!processor.GetResultPath().empty()) {
        out << "result: " << processor.GetResultPath().string() << '\n';
    }
    out << "reply: " << processor.GetReplyPath().lexically_normal().string() << '\n';
    // A result name without "." ends the operation with neither output nor error.
    if (const XMLNode* error = request.FindChild("error")) {
        const std::string* code = error->GetAttribute("error-code");
        const std::string text = error->GetText();
        // An error element with code "12" and text "bad key" prints "error-code: 12: bad key".
        // Without the attribute the line still appears, with nothing where the code belongs.
        out << "error-code: " << (code != nullptr ? *code : std::string())
            << (text.empty() ? "" : ": " + text) << '\n';
    }
    out.flush();
}

} // namespace

int RunBatchFile(const fs::path& requestPath, ComposeServices& services, RequestScoreFiles& files,
                 std::ostream& out, std::ostream& err) {
    const platform::FileReadResult read = platform::ReadWholeFile(requestPath, kMaxRequestBytes);
    if (read.status != platform::FileReadResult::Status::kOk) {
        const std::string reason =
            read.status == platform::FileReadResult::Status::kMissing ? "no such file" : read.error;
        return NoReply(err, "request unreadable: " + requestPath.string() + " (" + reason + ")");
    }
    XmlParseError why;
    std::unique_ptr<XMLNode> root = ParseRequestFile(read.bytes, &why);
    if (!root) {
        return NoReply(err, "request is not XML: " + requestPath.string() + " (line " +
                                std::to_string(why.line) + ": " + why.reason + ")");
    }
    ScoreRequestProcessor processor(requestPath, services, files);
    XMLNode* request = FindRequestElement(*root);
    if (request == nullptr) {
        return NoReply(err, "request is empty (its root holds no element): " + requestPath.string());
    }
    // The request points into the tree that root owns, so root has to outlive both this call and
    // PrintReply, which looks in the same element for an error.
    processor.Process(request);
    std::string error;
    if (!processor.WriteResult(*root, &error)) {
        return NoReply(err, "reply not writable: " + processor.GetReplyPath().string() + " (" + error + ")");
    }
    PrintReply(out, processor, *request);
    return kBatchReplyWritten;
}
