// Where the style analysis opens its example scores: the host without window.
#include "shell/startup/HeadlessScoreHost.h"

#include "platform/WholeFile.h"

// Holds at most one open score, with its layout registration beside it: opening a score closes the
// former one first, so a failed open leaves none. Members are destroyed in reverse order, which
// ends the registration before the layouter it points to.
HeadlessScoreHost::~HeadlessScoreHost() = default;

CVarnelDoc* HeadlessScoreHost::OpenScore(const std::string& path) {
    if (doc_ != nullptr) {
        CloseScore(*doc_);
    }
    const platform::FileReadResult file = platform::ReadWholeFile(path, kMaxScoreFileBytes);
    if (file.status != platform::FileReadResult::Status::kOk) {
        return nullptr;
    }
    if (GetScoreLayouter() == nullptr) {
        scope_ = std::make_unique<ScopedScoreLayouter>(&layouter_);
    }
    auto doc = std::make_unique<CVarnelDoc>();
    if (!doc->LoadFromBytes(file.bytes, path)) {
        scope_.reset();
        return nullptr;
    }
    doc->SetPathName(path, false);
    doc_ = std::move(doc);
    return doc_.get();
}

void HeadlessScoreHost::CloseScore(CVarnelDoc& doc) {
    // Another document is ignored; the held one is destroyed here, so the caller's reference
    // dangles afterwards.
    if (doc_.get() == &doc) {
        doc_.reset();
        scope_.reset();
    }
}
