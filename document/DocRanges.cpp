// Range editing of the score: copy, cut and paste through the internal clipboard, and scaling note values.
#include "document/CVarnelDoc.h"
#include "document/NoteClipboard.h"

#include <algorithm>
#include <array>

namespace {

/// A staff position moved from one staff to the other: the upper staff's lines sit five steps
/// above the same pitch's lines on the lower staff.
int MoveLineBetweenStaves(int line, int sourceVoice, int targetVoice) {
    // Voices 0 and 1 belong to the upper staff, the others to the lower. A move within one staff
    // leaves the line as it is.
    const bool fromUpper = sourceVoice < 2;
    const bool toUpper = targetVoice < 2;
    if (fromUpper && !toUpper) {
        line += 5;
        // Seven steps are an octave, so folding keeps the note's letter while bringing the line
        // back to 30 or less: 28 becomes 33, then 26.
        while (line > 30) {
            line -= 7;
        }
    } else if (!fromUpper && toUpper) {
        line -= 5;
        // The same from below: 3 becomes -2, then 5.
        while (line < 0) {
            line += 7;
        }
    }
    return line;
}

} // namespace

// Turns a layout selection into a first and last index, both inclusive, for a voice or the symbol
// row. Any other v leaves the range as RowRange initialises it, apart from the cap on last.
CVarnelDoc::RowRange CVarnelDoc::GetRowRange(int v, const LayoutSpan& span) const {
    RowRange range;
    if (v == NoteClipboard::kSymbolRow) {
        range.first = FindFunktionAtPosition(span.startLine, span.startX, 0);
        // For the same selection, the symbol search ends 16 further left than the note search.
        range.last = FindFunktionAtPosition(span.endLine, span.endX - 16, 2);
        range.count = GetFunktionCount();
    } else if (IsVoice(v)) {
        range.first = FindNoteAtLayout(v, span.startLine, span.startX, 0);
        range.last = FindNoteAtLayout(v, span.endLine, span.endX, 2);
        range.count = GetNotePauseCount(v);
    }
    // A search result behind the last element is pulled back: with 5 elements, 5 becomes 4. In an
    // empty row last cannot exceed -1.
    range.last = std::min(range.last, range.count - 1);
    return range;
}

void CVarnelDoc::CopyRange(int firstVoice, int lastVoice, int startLine, int startX, int endLine, int endX) {
    // Returns before Clear, so the earlier clipboard contents survive a call with a negative
    // voice.
    if (firstVoice < 0 || lastVoice < 0) {
        return;
    }
    const LayoutSpan span{startLine, startX, endLine, endX};
    NoteClipboard& clipboard = GetNoteClipboard();
    clipboard.Clear();
    for (int v = firstVoice; v <= lastVoice && v - firstVoice < NoteClipboard::kSlotCount; ++v) {
        if (v > NoteClipboard::kSymbolRow) {
            break;
        }
        // Slots count from the first copied voice, so voices 2 and 3 fill slots 0 and 1.
        NoteClipboard::Slot& slot = clipboard.slots[static_cast<std::size_t>(v - firstVoice)];
        const RowRange range = GetRowRange(v, span);
        // Set even when the range is empty, because PasteRange uses this field to tell a copied
        // voice from an unused slot and to recognise a copy of all four voices.
        slot.voice = v;
        for (int i = range.first; !range.IsEmpty() && i <= range.last; ++i) {
            if (v == NoteClipboard::kSymbolRow) {
                // The clipboard gets a clone of its own, so later edits to the score's symbols do
                // not reach it.
                slot.symbols.push_back(funktionen_[static_cast<std::size_t>(i)]->Clone(false));
            } else {
                slot.notes.push_back(voices_[v][static_cast<std::size_t>(i)]);
            }
        }
    }
    const int startTime = GetTimeAtLayout(startLine, startX);
    const int endTime = GetTimeAtLayout(endLine, endX);
    clipboard.span = endTime - startTime;
    // Bar lines are shared by the voices, so they are copied just when the selection covers all
    // four of them.
    if (firstVoice == 0 && (lastVoice == 3 || lastVoice == 4)) {
        for (const CTaktstrich& barLine : taktstriche_) {
            // A bar line at the start belongs to the music before it, while one at the end is
            // taken. For 48 to 96, a line at 48 is left out and one at 96 is stored as offset 48.
            // The wider type keeps the comparison signed if a time is negative.
            if (static_cast<long long>(barLine.time) > startTime &&
                static_cast<long long>(barLine.time) <= endTime) {
                clipboard.barOffsets.push_back(barLine.time - static_cast<unsigned int>(startTime));
                clipboard.barTypes.push_back(barLine.type);
            }
        }
    }
}

// Serves both WouldDeleteRange and DeleteRange, so that the test and the deletion agree on what is
// affected. Empty ranges are left out, which lets the deletion erase each entry without a further
// check.
std::vector<std::pair<int, CVarnelDoc::RowRange>> CVarnelDoc::GetDeletedRanges(int firstVoice, int lastVoice,
                                                                               const LayoutSpan& span) const {
    std::vector<std::pair<int, RowRange>> ranges;
    for (int v = firstVoice; v <= std::min(lastVoice, NoteClipboard::kSymbolRow); ++v) {
        const RowRange range = GetRowRange(v, span);
        if (!range.IsEmpty()) {
            ranges.emplace_back(v, range);
        }
    }
    return ranges;
}

bool CVarnelDoc::WouldDeleteRange(int firstVoice, int lastVoice, int startLine, int startX, int endLine,
                                  int endX) const {
    if (firstVoice < 0 || lastVoice < 0) {
        return false;
    }
    const bool withBarLines = firstVoice == 0 && (lastVoice == 3 || lastVoice == 4);
    // Negative layout times are raised to 0 first, since the cast would make them huge.
    const auto t1 = static_cast<unsigned int>(std::max(GetTimeAtLayout(startLine, startX), 0));
    // Elements are not required: an all-voice selection without them still counts if
    // GetTaktIndexAt gives an index for its start.
    return !GetDeletedRanges(firstVoice, lastVoice, {startLine, startX, endLine, endX}).empty() ||
           (withBarLines && GetTaktIndexAt(t1) >= 0);
}

void CVarnelDoc::DeleteRange(int firstVoice, int lastVoice, int startLine, int startX, int endLine,
                             int endX) {
    // Leaves before PushUndo, so a selection with nothing to delete adds no undo step.
    if (!WouldDeleteRange(firstVoice, lastVoice, startLine, startX, endLine, endX)) {
        return;
    }
    const LayoutSpan span{startLine, startX, endLine, endX};
    // Indices and times are looked up here, before the first change, while the layout still
    // matches the selection.
    const std::vector<std::pair<int, RowRange>> ranges = GetDeletedRanges(firstVoice, lastVoice, span);
    const bool withBarLines = firstVoice == 0 && (lastVoice == 3 || lastVoice == 4);
    const auto t1 = static_cast<unsigned int>(std::max(GetTimeAtLayout(startLine, startX), 0));
    const auto t2 = static_cast<unsigned int>(std::max(GetTimeAtLayout(endLine, endX), 0));
    // One snapshot before any change, and busy to the end, so that one Undo restores a Cut exactly.
    PushUndo(kUndoCut);
    // The earlier value is put back at the end, so a caller that was already busy stays busy.
    const uint8_t wasBusy = busy_;
    busy_ = 1;
    SetModifiedFlag(true);
    ClearFunktionAnnotations();
    UpdateAfterEdit();
    if (withBarLines) {
        // Runs from the back so that DeleteTaktstrich does not move the indices still to be
        // visited, and relies on ascending times to stop at the first line not after t1. With t1 =
        // 48 and t2 = 96, a line at 48 stays, one at 96 goes and one at 144 moves to 96.
        for (int i = GetTaktstrichCount() - 1; i >= 0; --i) {
            CTaktstrich& barLine = taktstriche_[static_cast<std::size_t>(i)];
            if (barLine.time <= t1) {
                break;
            }
            if (barLine.time <= t2) {
                DeleteTaktstrich(i);
            } else {
                barLine.time -= t2 - t1;
            }
        }
        RefreshAccidentalsAndTies();
    }
    // Each entry concerns a different row, so erasing one leaves the ranges of the others valid.
    for (const auto& [v, range] : ranges) {
        if (v == NoteClipboard::kSymbolRow) {
            funktionen_.erase(funktionen_.begin() + range.first, funktionen_.begin() + range.last + 1);
            continue;
        }
        voices_.Erase(v, static_cast<std::size_t>(range.first), static_cast<std::size_t>(range.last) + 1);
        // range.first now names the element behind the gap, so the search finds the nearest
        // element with a length before it. At the start of a voice there is none and the checks
        // are skipped.
        const int j = PrevSoundingIndex(v, range.first);
        if (j >= 0) {
            ValidateBeam(v, j);
            ValidateTie(v, j);
            RepairTriplets(v, j);
        }
    }
    busy_ = wasBusy;
}

void CVarnelDoc::PasteRange(int targetVoice, int line, int x) {
    if (line < 0 || x < 0 || targetVoice < 0 || targetVoice > NoteClipboard::kSymbolRow) {
        return;
    }
    // One snapshot, and busy to the end, so that one Undo restores a paste exactly.
    PushUndo(kUndoInsert);
    const uint8_t wasBusy = busy_;
    busy_ = 1;
    SetModifiedFlag(true);
    ClearFunktionAnnotations();
    UpdateAfterEdit();
    const int t = GetTimeAtLayout(line, x);
    const NoteClipboard& clipboard = GetNoteClipboard();
    // Where the paste goes into each voice, moved on past the notes pasted there, and the voice's length.
    std::array<int, kVoiceCount> pasteEnd{};
    std::array<int, kVoiceCount> lengths{};
    // All voices are measured before anything is inserted, because the padding compares their
    // later lengths with these, including those of voices that receive no notes.
    for (int v = 0; v < kVoiceCount; ++v) {
        pasteEnd[static_cast<std::size_t>(v)] =
            std::clamp(FindNoteAtLayout(v, line, x, 0), 0, GetNotePauseCount(v));
        lengths[static_cast<std::size_t>(v)] = GetVoiceLength(v);
    }
    for (int s = 0; s < NoteClipboard::kSlotCount; ++s) {
        const NoteClipboard::Slot& slot = clipboard.slots[static_cast<std::size_t>(s)];
        // The spacing of the copied voices is kept: slots 0 and 1 pasted at voice 2 go to voices 2
        // and 3.
        const int target = targetVoice + s;
        if (slot.voice == NoteClipboard::kEmpty || target > NoteClipboard::kSymbolRow) {
            continue;
        }
        // Symbols go only onto the symbol row, notes only into voices.
        if ((slot.voice == NoteClipboard::kSymbolRow) != (target == NoteClipboard::kSymbolRow)) {
            // Ends the whole loop rather than skipping one slot; what earlier slots have pasted
            // stays in.
            break;
        }
        if (target == NoteClipboard::kSymbolRow) {
            int p = std::clamp(FindFunktionAtPosition(line, x, 0), 0, GetFunktionCount());
            for (const auto& symbol : slot.symbols) {
                // Cloning again lets the same clipboard be pasted repeatedly. Once the list has
                // passed its limit, the remaining symbols are dropped.
                if (GetFunktionCount() <= kMaxFunktionen) {
                    funktionen_.insert(funktionen_.begin() + p, symbol->Clone(false));
                    ++p;
                }
            }
            continue;
        }
        // pasteEnd goes in by reference and comes back behind the last pasted note, where
        // PadPastedVoices puts its rests.
        PasteNotes(target, slot.voice, slot.notes, pasteEnd[static_cast<std::size_t>(target)]);
    }
    const bool allFourVoices = clipboard.slots[0].voice == 0 && clipboard.slots[1].voice == 1 &&
                               clipboard.slots[2].voice == 2 && clipboard.slots[3].voice == 3;
    if (allFourVoices && t >= 0) {
        PadPastedVoices(t, clipboard.span, pasteEnd, lengths);
        // The shift must come before the insertions, or the new bar lines would be moved as well.
        // With t = 48, a span of 96 and offsets 48 and 96, an old line at 96 moves to 192 and new
        // ones stand at 96 and 144.
        ShiftTaktstriche(clipboard.span, static_cast<unsigned int>(t));
        for (std::size_t k = 0; k < clipboard.barOffsets.size(); ++k) {
            InsertTaktstrich(static_cast<unsigned int>(t) + clipboard.barOffsets[k], clipboard.barTypes[k],
                             true);
        }
    }
    busy_ = wasBusy;
}

void CVarnelDoc::PasteNotes(int target, int source, const std::vector<CNotePause>& notes, int& p) {
    const int p0 = p;
    for (const CNotePause& note : notes) {
        // A full voice drops the remaining notes, and p stays behind the last one that went in.
        if (GetNotePauseCount(target) > kMaxVoiceElements) {
            continue;
        }
        CNotePause copy(note);
        // Elements with a negative pitch keep their line as copied.
        if (copy.pitch >= 0) {
            copy.line = MoveLineBetweenStaves(copy.line, source, target);
        }
        InsertElement(target, p, copy);
        ++p;
    }
    // Both seams are checked from either side: three notes pasted at 5 give p0 = 5 and p = 8,
    // hence indices 4, 5, 7 and 8.
    for (const int i : {p0 - 1, p0, p - 1, p}) {
        RepairTriplets(target, i);
    }
}

void CVarnelDoc::PadPastedVoices(int t, int span, const std::array<int, kVoiceCount>& pasteEnd,
                                 const std::array<int, kVoiceCount>& lengths) {
    // The bar lines behind the paste move by the span. A voice that goes on behind it and grew by less
    // gets rests after its pasted notes, so that what follows stays in its bars and every voice still
    // reaches the final bar line.
    for (int v = 0; v < kVoiceCount; ++v) {
        const int before = lengths[static_cast<std::size_t>(v)];
        // A voice of 192 units with t = 48 and a span of 96 that grew by 72 gets 24 units of rest.
        // One that ended at or before t has nothing behind the paste to hold in place.
        const int grown = GetVoiceLength(v) - before;
        if (before > t && grown < span) {
            InsertRests(v, pasteEnd[static_cast<std::size_t>(v)], span - grown);
        }
    }
}

void CVarnelDoc::ScaleDurations(int firstVoice, int lastVoice, int startLine, int startX, int endLine,
                                int endX, int direction) {
    const LayoutSpan span{startLine, startX, endLine, endX};
    std::vector<std::pair<int, RowRange>> ranges;
    // The limit kVoiceCount keeps the symbol row out, so a selection reaching it scales just the
    // voices.
    for (int v = std::max(firstVoice, 0); v <= lastVoice && v < kVoiceCount; ++v) {
        const RowRange range = GetRowRange(v, span);
        if (!range.IsEmpty()) {
            ranges.emplace_back(v, range);
        }
    }
    if (ranges.empty() || (direction != 1 && direction != -1)) {
        return;
    }
    // No caller takes a snapshot for this edit, so it takes its own.
    PushUndo(kUndoNoteEntry);
    for (const auto& [v, range] : ranges) {
        for (int i = range.first; i <= range.last; ++i) {
            CNotePause& element = voices_.At(v, static_cast<std::size_t>(i));
            // Placeholders have no length to scale, and triplet members are left alone so that
            // their group stays complete.
            if (element.length == 0 || element.IsTriplet()) {
                continue;
            }
            // Lengths of 48 and more are not doubled, while 36 still becomes 72. Halving asks for
            // an even length of at least 6, so the result is a whole number of units and not below
            // 3: 18 becomes 9, and 9 stays.
            if (direction > 0 && element.length < 48) {
                element.length *= 2;
            } else if (direction < 0 && element.length >= 6 && element.length % 2 == 0) {
                element.length /= 2;
            }
            SetModifiedFlag(true);
        }
        // A doubled eighth can no longer carry a beam; ties and triplets are checked the same way.
        for (int i = std::max(range.first - 1, 0); i <= range.last; ++i) {
            // The loop begins one element before the range, since a beam or tie from there can
            // reach into it.
            ValidateBeam(v, i);
            ValidateTie(v, i);
        }
        RepairTriplets(v, range.first);
    }
}
