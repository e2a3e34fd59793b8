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

NoteClipboard& GetNoteClipboard() {
    static NoteClipboard clipboard;
    return clipboard;
}

void ClearClipboard() {
    GetNoteClipboard().Clear();
}
