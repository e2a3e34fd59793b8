// The process-wide internal note clipboard.
#include "document/NoteClipboard.h"

void NoteClipboard::Clear() {
    for (Slot& slot : slots) {
        slot.voice = kEmpty;
        slot.notes.clear();
        slot.symbols.clear();
    }
    barOffsets.clear();
    barTypes.clear();
    span = 0;
}

// The span is not consulted: bar lines alone count as content, a bare span does not.
bool NoteClipboard::HoldsSomething() const {
    for (const Slot& slot : slots) {
        if (!slot.notes.empty() || !slot.symbols.empty()) {
            return true;
        }
    }
    return !barOffsets.empty();
}

int NoteClipboard::GetSlotSize(int s) const {
    // Checked before the cast, which would turn a negative s into a huge index.
    if (s < 0 || s >= kSlotCount) {
        return 0;
    }
    const Slot& slot = slots[static_cast<std::size_t>(s)];
    return static_cast<int>(slot.notes.size() + slot.symbols.size());
}

NoteClipboard& GetNoteClipboard() {
    // Clear empties this one object in place, so references to it stay valid.
    static NoteClipboard clipboard;
    return clipboard;
}

void ClearClipboard() {
    GetNoteClipboard().Clear();
}
