// The example scores of a style analysis read straight from the chorale corpus.
#include "tools/styledata/ChoraleScoreHost.h"

#include "tools/chorales/ChoraleDocument.h"
#include "tools/chorales/ChoraleJson.h"

CVarnelDoc* ChoraleScoreHost::OpenScore(const std::string& path) {
    doc_.reset();
    error_.clear();
    ChoraleRecord record;
    auto doc = std::make_unique<CVarnelDoc>();
    if (!LoadChorale(path, record, error_) || !FillDocument(record, *doc, ChoraleVoices::kAllFour, error_)) {
        return nullptr;
    }
    doc->SetPathName(path, false);
    doc_ = std::move(doc);
    return doc_.get();
}

void ChoraleScoreHost::CloseScore(CVarnelDoc& doc) {
    if (doc_.get() == &doc) {
        doc_.reset();
    }
}
