// The library of accompaniment patterns and its file.
#include "forms/accompaniment/Begleitpatternliste.h"

#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"
#include "model/log/Log.h"
#include "model/xml/XMLConverter.h"
#include "model/xml/XMLNode.h"
#include "platform/Folders.h"
#include "platform/WholeFile.h"

#include <memory>
#include <string>

namespace {

// Holds the accompaniment patterns, fills the list from an XML file on demand and looks patterns
// up by index, id or metre. A load reads the file's bytes, parses them into a tree and hands its
// root to ReadXML, which adds the patterns that pass their check. Loading appends, so LoadIfEmpty
// loads only into an empty list and does not double one already filled. Separately, one registered
// pointer makes a list reachable from elsewhere.
constexpr const char* kLogTag = "VNL";

// Borrowed: the registered list must outlive its registration, as nothing here deletes it or
// notices its end.
Begleitpatternliste* registered = nullptr;

} // namespace

const Begleitpattern* Begleitpatternliste::GetAt(int i) const {
    // The pointer leads into the vector, so a later Add or DeleteAll can invalidate it.
    return i >= 0 && i < GetSize() ? &patterns_[static_cast<std::size_t>(i)] : nullptr;
}

bool Begleitpatternliste::LoadIfEmpty(const std::filesystem::path& file) {
    if (!IsEmpty()) {
        return true;
    }
    if (LoadFromFile(file)) {
        return true;
    }
    ShowMessageBoxId(kLoadFailedMessageId, kMbIconExclamation | kMbOk, 0);
    return false;
}

bool Begleitpatternliste::LoadIfEmpty() {
    return LoadIfEmpty(GetPatternLibraryPath());
}

bool Begleitpatternliste::LoadFromFile(const std::filesystem::path& file) {
    const platform::FileReadResult read = platform::ReadWholeFile(file, kMaxFileBytes);
    if (read.status != platform::FileReadResult::Status::kOk) {
        return false;
    }
    // The tree is freed on return; the patterns keep copies of its values.
    const std::unique_ptr<XMLNode> root = XMLConverter::Parse(read.bytes);
    if (root == nullptr) {
        return false;
    }
    ReadXML(*root);
    return true;
}

int Begleitpatternliste::ReadXML(const XMLNode& root) {
    int dropped = 0;
    for (const XMLNode* element : root.FindChildren("accompaniment-pattern")) {
        // A new pattern for each element, because ReadXML leaves fields without an attribute as
        // they were.
        Begleitpattern pattern;
        pattern.ReadXML(*element);
        if (const std::string fault = pattern.FindFault(); !fault.empty()) {
            // One damaged pattern must not cost the user the others.
            const std::string text = "Accompaniment pattern \"" + pattern.id + "\" left out: " + fault;
            LogWrite(kLogTag, 2, "", 0, text.c_str(), false);
            ++dropped;
            continue;
        }
        Add(pattern);
    }
    return dropped;
}

int Begleitpatternliste::FindById(std::string_view id) const {
    for (int i = 0; i < GetSize(); ++i) {
        if (patterns_[static_cast<std::size_t>(i)].id == id) {
            return i;
        }
    }
    return -1;
}

int Begleitpatternliste::FindForBeats(int numerator) const {
    // The remainders keep the sign of the dividend, so -3 counts as a multiple of 3.
    const bool triple = numerator % 3 == 0;
    // The sign test is needed for -1, whose remainder by 2 is -1. A numerator of 6 is both triple
    // and duple, so the first pattern with beats divisible by 3 or 2 wins; 5 is neither and finds
    // nothing.
    const bool duple = numerator < 0 || numerator % 2 == 0;
    for (int i = 0; i < GetSize(); ++i) {
        const int beats = patterns_[static_cast<std::size_t>(i)].beats;
        if ((triple && beats % 3 == 0) || (duple && beats % 2 == 0)) {
            return i;
        }
    }
    return -1;
}

std::filesystem::path GetPatternLibraryPath() {
    std::filesystem::path data;
    if (const CVarnelApp* app = GetVarnelApp(); app != nullptr) {
        data = app->GetProgramDataFolder();
    }
    // This also covers an application object whose folder is empty.
    if (data.empty()) {
        data = platform::ProgramDataFolder();
    }
    return data / Begleitpatternliste::kFileName;
}

void SetBegleitpatternliste(Begleitpatternliste* list) {
    registered = list;
}

Begleitpatternliste* GetBegleitpatternliste() {
    return registered;
}
