// The notes of a document file, read while its text is parsed rather than from its element tree.
#pragma once

#include "model/score/CNotePause.h"
#include "model/xml/XMLNode.h"
#include "model/xml/XmlChildSink.h"

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

/// Receives the children of every "notes" element below the root and keeps only the notes read from
/// them: a full score holds tens of thousands of notes of ten elements each, and as a tree they took
/// more memory and time than everything else in the file. The "notes" elements themselves stay in the
/// tree, so that their "voice" attributes are read in file order with the rest (ReadDocumentXml).
class FileNoteStream final : public XmlChildSink {
public:
    /// The notes of one "notes" element, their lengths in the units of the file (ReadNoteXML).
    struct Voice {
        std::vector<CNotePause> notes;
        /// A "note" did not read, or there were more than a voice holds (the rest are not kept).
        bool unreadable = false;
    };

    bool Streams(const XMLNode& parent, int depth) override;
    void Take(const XMLNode& parent, const XMLNode& child) override;
    /// Reads a note in the form the writer gives it ("<note>" and one "<field>number</field>" per
    /// field, whitespace between) straight from the text; any other form goes to the parser.
    std::size_t TakeText(const XMLNode& parent, std::string_view text) override;

    /// Adds a child element of a "notes" element to `voice`: a "note" is read, any other is passed over.
    static void AddNote(Voice& voice, const XMLNode& child);

    /// What was read from the children of that "notes" element; null when they were not streamed.
    const Voice* Find(const XMLNode& notes) const;

private:
    Voice& VoiceOf(const XMLNode& parent);
    /// Adds a note read (when `read`) to the voice, or marks the voice unreadable.
    static void Keep(Voice& voice, bool read, const CNotePause& note);

    std::unordered_map<const XMLNode*, Voice> voices_;
    /// The entry of the "notes" element whose children arrive now.
    const XMLNode* currentParent_ = nullptr;
    Voice* current_ = nullptr;
};
