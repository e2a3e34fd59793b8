// The internal note clipboard: copied ranges of voices and symbols, shared by every open score.
#pragma once

#include "harmony/symbols/CAbstractFunktion.h"
#include "model/score/CNotePause.h"

#include <array>
#include <memory>
#include <vector>

/// What a range copy holds: up to five rows (voices 0-3 or the symbol row 4) with owned copies of
/// their elements, the bar lines copied with a range of all four voices, and the span copied.
/// One process-wide instance serves every document, so ranges can be copied between scores.
class NoteClipboard {
public:
    static constexpr int kSlotCount = 5;
    static constexpr int kSymbolRow = 4;
    static constexpr int kEmpty = -1;

    struct Slot {
        int voice = kEmpty; ///< source row: 0-3 a voice, 4 the symbol row, -1 empty
        std::vector<CNotePause> notes;
        std::vector<std::unique_ptr<CAbstractFunktion>> symbols;
    };

    /// Deletes every copy, marks every slot empty, empties both bar lists and sets the span to 0.
    void Clear();
    /// True while a row holds a copy or a bar line was copied: there is something to paste.
    bool HoldsSomething() const;
    /// The number of copies in slot s (notes or symbols); 0 outside the slots. (Window code cannot name
    /// the slots member: Qt defines "slots" as a word of its own.)
    int GetSlotSize(int s) const;

    std::array<Slot, kSlotCount> slots;
    std::vector<unsigned int> barOffsets; ///< time of each copied bar line minus the span's start
    std::vector<int> barTypes;            ///< type of each copied bar line
    int span = 0;                         ///< length of the copied time span
};

/// The process-wide clipboard, created on first use and destroyed at exit.
NoteClipboard& GetNoteClipboard();

/// Empties the process-wide clipboard (at start-up and shutdown, and before each copy).
void ClearClipboard();
