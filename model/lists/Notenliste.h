// A voice of the engine as a list of pitch values, one per time unit.
#pragma once

#include "model/lists/Objektliste.h"
#include "model/values/Note.h"

/// One `Note` per time unit of a voice (a note grid); owns its notes.
class Notenliste : public Objektliste<Note> {
public:
    /// Overwrites element i when it exists, otherwise appends the note.
    void SetOrAdd(int i, const Note& note) {
        if (i < GetSize()) {
            SetAt(i, note);
        } else {
            Add(note);
        }
    }
};
