// The fugue templates of the program: the list, its file "fugenschemata.xml" and where that file lives.
#pragma once

#include "forms/fugue/Formschema.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

class XMLNode;

/// Where the template file is read from and written to. The program data folder may be read-only, so
/// the templates the user edits live in the user folder (copied there on the first run); the shipped
/// copy is read when the user folder has none, and the standard copy restores the shipped templates.
struct FugenschemataPaths {
    std::filesystem::path user;     ///< user folder + "fugenschemata.xml": read first, always written
    std::filesystem::path shipped;  ///< program data folder + "fugenschemata.xml"
    std::filesystem::path standard; ///< program data folder + "fugenschemata_standard.xml"
};

/// The paths of the running program, from the application's folders (without an application object:
/// the platform's program data folder and no user copy).
FugenschemataPaths GetFugenschemataPaths();

/// An ordered, owning list of fugue templates. One list lives for the whole process
/// (`GetFormschemaliste`); it stays empty until a command first needs it.
class Formschemaliste {
public:
    /// Largest template file read; a bigger one is refused as damaged.
    static constexpr std::size_t kMaxFileBytes = 4u * 1024u * 1024u;
    /// The text of string 33216, shown when no template file can be read.
    static constexpr int kLoadFailedMessageId = 33216;
    /// The text of string 33217, for the callers whose save fails.
    static constexpr int kSaveFailedMessageId = 33217;

    Formschemaliste() = default;
    Formschemaliste(const Formschemaliste&) = delete;
    Formschemaliste& operator=(const Formschemaliste&) = delete;

    int GetSize() const { return static_cast<int>(templates_.size()); }
    bool IsEmpty() const { return templates_.empty(); }
    /// Template i; null outside the list.
    Formschema* GetAt(int i);
    const Formschema* GetAt(int i) const;
    /// Appends a template (null is ignored).
    void Add(std::unique_ptr<Formschema> schema);
    /// Deletes template i; nothing outside the list.
    void RemoveAt(int i);
    /// Deletes every template.
    void DeleteAll() { templates_.clear(); }
    /// A new list with a clone of every template, in order.
    std::unique_ptr<Formschemaliste> Clone() const;

    /// When the list is empty, reads the user copy, else the shipped copy; when neither reads, shows
    /// "Fugue template could not be loaded." (exclamation icon) and leaves the list empty. A list that
    /// holds templates is left as it is. True when the list holds the templates of a file afterwards.
    bool LoadIfEmpty(const FugenschemataPaths& paths);
    bool LoadIfEmpty() { return LoadIfEmpty(GetFugenschemataPaths()); }

    /// Appends the templates of the file. False, and the list unchanged, when the file cannot be read,
    /// is larger than kMaxFileBytes or holds no XML element.
    bool LoadFromFile(const std::filesystem::path& path);
    /// Writes the declaration, the document-type line and every template (ISO-8859-1, CR LF) through a
    /// temporary file renamed over the target; false, and the old file as it was, when that fails.
    bool SaveToFile(const std::filesystem::path& path) const;

    /// Appends one template for each "Formschema" child of `root`, in order.
    void ReadXML(const XMLNode& root);
    /// "Formschemata" with one child per template.
    std::unique_ptr<XMLNode> WriteXML() const;
    /// The whole file as `SaveToFile` writes it.
    std::string WriteFile() const;

private:
    std::vector<std::unique_ptr<Formschema>> templates_;
};

/// The process-wide template list: created on first use, destroyed at the end of the process. The shell
/// empties it (`DeleteAll`) at exit; only the user-interface thread uses it.
Formschemaliste& GetFormschemaliste();
