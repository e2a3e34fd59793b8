// The notes of a document file, read while its text is parsed.
#include "document/FileNoteStream.h"

#include "document/CVarnelDoc.h"
#include "document/ScoreObjectXml.h"
#include "model/xml/XmlNumber.h"
#include "model/xml/XmlPlainScanner.h"

#include <cstddef>

namespace {

/// The most elements a voice holds.
constexpr std::size_t kVoiceCapacity = CVarnelDoc::kVoiceCapacity;

} // namespace

bool FileNoteStream::Streams(const XMLNode& parent, int depth) {
    return depth == 2 && parent.GetName() == "notes";
}

// The last parent's entry is remembered, so a run of children from one element costs a single map
// lookup. The stored pointer survives later insertions because unordered_map does not move its
// elements when it rehashes.
FileNoteStream::Voice& FileNoteStream::VoiceOf(const XMLNode& parent) {
    if (currentParent_ != &parent) {
        currentParent_ = &parent;
        current_ = &voices_[&parent];
    }
    return *current_;
}

void FileNoteStream::Take(const XMLNode& parent, const XMLNode& child) {
    AddNote(VoiceOf(parent), child);
}

void FileNoteStream::AddNote(Voice& voice, const XMLNode& child) {
    if (child.GetName() != "note") {
        return;
    }
    CNotePause note(0, 0, 0, 0, false, 0);
    Keep(voice, ReadNoteXML(child, note), note);
}

// Returns the scanner's position behind the note, or 0 when the text has another form. Nothing is
// stored until the closing tag has matched, so a refused note leaves the voice as it was and can
// still come through Take without being kept twice.
std::size_t FileNoteStream::TakeText(const XMLNode& parent, std::string_view text) {
    XmlPlainScanner scanner(text);
    if (!scanner.StartTag("note")) {
        return 0;
    }
    NoteFieldReader fields;
    for (;;) {
        scanner.SkipWhitespace();
        if (scanner.EndTag("note")) {
            break;
        }
        std::string_view name;
        std::string_view number;
        if (!scanner.AnyStartTag(name) || !scanner.PlainText(number) || !scanner.EndTag(name)) {
            return 0;
        }
        fields.Add(name, ParseDecimal(number));
    }
    CNotePause note(0, 0, 0, 0, false, 0);
    Keep(VoiceOf(parent), fields.Finish(note), note);
    return scanner.Position();
}

void FileNoteStream::Keep(Voice& voice, bool read, const CNotePause& note) {
    if (voice.unreadable) {
        return;
    }
    // A voice may fill up exactly; one note more sets the flag, and ReadVoices then rejects the
    // file.
    if (!read || voice.notes.size() >= kVoiceCapacity) {
        voice.unreadable = true;
        return;
    }
    voice.notes.push_back(note);
}

// The key is the element's address, so a copy of the node would not be found.
const FileNoteStream::Voice* FileNoteStream::Find(const XMLNode& notes) const {
    const auto found = voices_.find(&notes);
    return found != voices_.end() ? &found->second : nullptr;
}
