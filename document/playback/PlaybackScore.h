// The copy of a score that playback reads while the document stays free for editing.
#pragma once

#include "model/score/CGeoObject.h"
#include "model/sound/TuneRecords.h"

#include <array>
#include <vector>

class CVarnelDoc;

/// One element of a voice as playback reads it.
struct PlaybackElement {
    int pitch = 0;      ///< key-relative semitones; below 0 a rest (-1) or placeholder (-2)
    int alteration = 0; ///< effective alteration -2..2
    int line = 0;       ///< staff position
    int length = 0;     ///< 1/48 units; 0 for a placeholder
    bool tie = false;   ///< tied to the next element
    int volta = 0;      ///< ending number, 0 none
    int systemLine = 0; ///< layout position (for the symbol under it)
    int x = 0;
};

/// One bar line as playback reads it.
struct PlaybackBarLine {
    unsigned time = 0;
    int type = 0; ///< 3 repeat begin, 4 repeat end, 5 both
};

/// What the playback tick reads, copied from the document when playback starts: the elements of the
/// four voices (at the document's indices, which the positions report), the bar lines, the layout
/// positions of the harmony symbols, tempo, key and the sound of each voice. The user-interface thread
/// may edit, undo or lay out the document meanwhile (the layout pass replaces elements); the tick never
/// sees it. Copying again reuses the storage.
struct PlaybackScore {
    static constexpr int kVoices = 4;

    std::array<std::vector<PlaybackElement>, kVoices> voices;
    std::vector<PlaybackBarLine> barLines; ///< in time order, as the document keeps them
    std::vector<CGeoObject> symbols;       ///< layout positions of the harmony symbols
    int tempo = 500;                       ///< milliseconds per quarter
    int keyAccidentals = 0;                ///< -7..7
    std::array<TuneVoiceSettings, kVoices> settings{};
    std::array<int, kVoices> volumes{};

    void CopyFrom(const CVarnelDoc& doc);

    /// The bar line exactly at time t, or -1.
    int FindBarLineAt(unsigned t) const;
    /// The first bar line later than t (the one closing the bar that holds t), or -1.
    int FindBarLineAfter(unsigned t) const;
    /// The harmony symbol at a layout position, the nearer neighbour (the document's search, mode 1).
    int FindSymbolAt(int line, int x) const;
};
