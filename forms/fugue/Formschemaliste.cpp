// The list of fugue templates and its file.
#include "forms/fugue/Formschemaliste.h"

#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"
#include "model/xml/XMLConverter.h"
#include "platform/Folders.h"
#include "platform/WholeFile.h"

#include <string>

namespace {

constexpr const char* kFileName = "fugenschemata.xml";
constexpr const char* kStandardFileName = "fugenschemata_standard.xml";
constexpr const char* kDocType = "<!DOCTYPE Formschemata SYSTEM \"fugenschemata.dtd\">";

} // namespace

// `user` stays empty when there is no application object or it has no user folder. `LoadIfEmpty`
// takes the empty path as a sign to go straight to the shipped copy.
FugenschemataPaths GetFugenschemataPaths() {
    FugenschemataPaths paths;
    std::filesystem::path data;
    if (const CVarnelApp* app = GetVarnelApp(); app != nullptr) {
        data = app->GetProgramDataFolder();
        if (!app->GetUserFolder().empty()) {
            paths.user = std::filesystem::path(app->GetUserFolder()) / kFileName;
        }
    }
    // Covers both a missing application object and one that reports an empty data folder.
    if (data.empty()) {
        data = platform::ProgramDataFolder();
    }
    paths.shipped = data / kFileName;
    paths.standard = data / kStandardFileName;
    return paths;
}

Formschema* Formschemaliste::GetAt(int i) {
    return i >= 0 && i < GetSize() ? templates_[static_cast<std::size_t>(i)].get() : nullptr;
}

const Formschema* Formschemaliste::GetAt(int i) const {
    return i >= 0 && i < GetSize() ? templates_[static_cast<std::size_t>(i)].get() : nullptr;
}

void Formschemaliste::Add(std::unique_ptr<Formschema> schema) {
    if (schema != nullptr) {
        templates_.push_back(std::move(schema));
    }
}

void Formschemaliste::RemoveAt(int i) {
    if (i >= 0 && i < GetSize()) {
        // Later templates move down one index but keep their addresses, since the vector holds
        // owning pointers. Only pointers to the removed template become invalid.
        templates_.erase(templates_.begin() + i);
    }
}

std::unique_ptr<Formschemaliste> Formschemaliste::Clone() const {
    auto copy = std::make_unique<Formschemaliste>();
    for (const auto& schema : templates_) {
        copy->Add(schema->Clone());
    }
    return copy;
}

bool Formschemaliste::LoadIfEmpty(const FugenschemataPaths& paths) {
    if (!IsEmpty()) {
        return true;
    }
    // The order matters: the shipped copy is tried only when there is no user path or the user
    // file fails to load, so the user's edits take precedence.
    if ((!paths.user.empty() && LoadFromFile(paths.user)) || LoadFromFile(paths.shipped)) {
        return true;
    }
    ShowMessageBoxId(kLoadFailedMessageId, kMbIconExclamation, 0);
    return false;
}

bool Formschemaliste::LoadFromFile(const std::filesystem::path& path) {
    const platform::FileReadResult file = platform::ReadWholeFile(path, kMaxFileBytes);
    if (file.status != platform::FileReadResult::Status::kOk) {
        return false;
    }
    // The whole file is parsed before the list is touched, which is why a failed read leaves the
    // list unchanged.
    const std::unique_ptr<XMLNode> root = XMLConverter::Parse(file.bytes);
    if (root == nullptr) {
        return false;
    }
    ReadXML(*root);
    return true;
}

bool Formschemaliste::SaveToFile(const std::filesystem::path& path) const {
    // The complete text is built in memory before the file is written, so the target is replaced
    // only by a finished document.
    return platform::WriteFileAtomically(path, WriteFile());
}

void Formschemaliste::ReadXML(const XMLNode& root) {
    for (const XMLNode* element : root.FindChildren("Formschema")) {
        auto schema = std::make_unique<Formschema>();
        // Each template bounds itself while reading, so what joins the list here already has its
        // head and parts in range.
        schema->ReadXML(*element);
        Add(std::move(schema));
    }
}

std::unique_ptr<XMLNode> Formschemaliste::WriteXML() const {
    auto root = std::make_unique<XMLNode>("Formschemata");
    for (const auto& schema : templates_) {
        root->AddChild(schema->WriteXML());
    }
    return root;
}

std::string Formschemaliste::WriteFile() const {
    const std::unique_ptr<XMLNode> root = WriteXML();
    // The tree is only lent to the writer through a raw pointer; `root` keeps owning it until the
    // text is returned.
    return XMLConverter::Write(root.get(), false, kDocType);
}

Formschemaliste& GetFormschemaliste() {
    // A function-local static is constructed on the first call, and every caller gets a reference
    // to the same list.
    static Formschemaliste list;
    return list;
}
