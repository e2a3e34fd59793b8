// The three-on-one notation layout: soprano, alto and tenor as chords on one staff, the bass alone.
#pragma once

#include "exchange/notation/NotationElements.h"
#include "exchange/notation/SymbolAnchorMap.h"
#include "exchange/notation/WrittenPieces.h"

#include <array>
#include <string>
#include <vector>

class CVarnelDoc;
class ExportModel;
class Notenereignisliste;
class XMLNode;

/// The running state of one staff of the layout, kept from system to system.
struct ChordStaffState {
    int time = 0;        ///< running time in 1/48 units
    int nextBar = 0;     ///< index of the next bar line to write
    int lastBarTime = 0; ///< time of the last bar line written
    TupletBracketState tuplet;
    /// Per voice (0-3) whether its last note written is tied onward: a tie across a system break
    /// must end on the first note of the next system.
    std::array<bool, 4> tiedOnward{};
    /// Whether a reader takes every column written back at its time.
    WrittenVoiceCheck check{0};
};

/// Fills the layout's `staves` with staff layout 1 ("Sopran / Alt / Tenor", treble, the sounds of
/// voices 0-2) and 2 ("Bass", bass, the sound of voice 3), then appends `systems` to `score` and
/// writes them. The document must be laid out. Returns what a reader would not take back at its time
/// ("bar 3, bass: ..."), empty when every column is.
std::string BuildThreeOnOneLayout(const CVarnelDoc& doc, XMLNode& score, XMLNode& staves);

/// Writes one `system` per system of the layout: the upper three voices cut at bar lines and at every
/// common onset, so that their notes stand as chord columns on staff 1; the bass, cut at bar lines,
/// on staff 2. Every harmony symbol is written (the key with the first one only, and with the second
/// of a modulation pair); there is no title, label or volta. A triplet column of an odd length, which no
/// triplet value holds, is written at its sounding length in plain values. Returns what a reader would
/// not take back at its time, as BuildThreeOnOneLayout.
std::string WriteThreeOnOneSystems(const CVarnelDoc& doc, XMLNode& systems);

/// Splits every note of voices first..last that crosses a bar line there.
bool SplitAtBarLines(const CVarnelDoc& doc, int first, int last, ExportModel& model);
/// Splits the notes of voices first..last at every start time and list end of any of them; true when
/// something was split.
bool SplitAtCommonOnsets(int first, int last, ExportModel& model);
/// Splits the notes of voices first..last at the given times (ascending), then gives each chord column
/// of a system (the k-th nodes of the voices' lists) the first triplet mark any of its notes carries,
/// in voice order. True when a note was split. The first piece of a split note keeps its source.
bool SplitVoicesAtTimes(int first, int last, ExportModel& model, const std::vector<long long>& times);

/// Writes the chord columns of one staff and system: `voices` are the voice numbers, `lists` their
/// lists of this system (null where a voice has none). The first voice with a note sets the column:
/// its elements go into `noteObjects`; a later sounding note puts its heads into them, or replaces the
/// column's rest. Symbols anchored to a note of the column go on the column's first element, with
/// their key where `keyNames` (SymbolKeyNames) says so; bar lines follow the column that reaches them.
/// Every column goes into the staff's `check`: one in triplet values where WrittenKindOf gives them,
/// else in plain values; a column whose notes differ in length is refused there.
void WriteChordColumns(const CVarnelDoc& doc, const std::vector<int>& voices,
                       const std::vector<bool>& keyNames, const std::vector<const Notenereignisliste*>& lists,
                       XMLNode& noteObjects, ChordStaffState& staff, const SymbolAnchorMap& map,
                       int staffNumber, int barLength);
