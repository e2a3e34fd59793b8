// Note and rest editing of the score document: insertion, change, deletion, part lengths and searches.
#include "document/CVarnelDoc.h"
#include "model/app/MessageBox.h"
#include "model/lists/Objektliste.h"
#include "model/values/Lengths.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace {

// Edits one voice of the score at a time, held as a flat list of notes, rests and zero-length
// placeholders addressed by voice and index. Insertions, changes and deletions check their
// arguments, take an undo snapshot, change voices_ and then have beams, ties or triplets next to
// the change checked again; AppendNotePause and the small setters do without the snapshot.
// Insertions and changes share EditTail for the last step, while deletions look for the nearest
// element with a length before the gap. Onset times are not stored: the searches add up lengths
// from the start of the voice.
constexpr int kMinAccidental = -2;
constexpr int kMaxAccidental = CNotePause::kNaturalSign;
/// The longest plain value a split produces (a whole note).
constexpr int kLongestPlainPart = 48;

// Length 0 fails this test, which is why placeholders go in through InsertElement directly.
bool IsNoteLength(int length) {
    return length >= 1 && length <= kMaxNoteLength;
}
bool IsAccidental(int accidental) {
    return accidental >= kMinAccidental && accidental <= kMaxAccidental;
}

} // namespace

// Checks nothing itself: the cast would turn a negative index into a huge one, so callers test i
// against 0 and the element count first. An i equal to the count appends.
void CVarnelDoc::InsertElement(int v, int i, const CNotePause& element) {
    voices_.Insert(v, static_cast<std::size_t>(i), element);
}

// Runs after the change to voices_, since the checks must see the edited voice. They are given the
// element before i, whose beam or triplet may reach into the edited one; for i = 0 that index is
// -1.
void CVarnelDoc::EditTail(int v, int i) {
    SetModifiedFlag(true);
    UpdateAfterEdit();
    ValidateBeam(v, i - 1);
    RepairTriplets(v, i - 1);
}

void CVarnelDoc::InsertNote(int v, int i, int pitch, int accidental, int line, int length, bool fermata,
                            int volta) {
    // Pitch 0 passes: a recording inserts its notes with pitch 0 and has the pitches worked out at
    // its end.
    if (!IsVoice(v) || pitch < 0 || !IsNoteLength(length) || !IsAccidental(accidental)) {
        return;
    }
    const int count = GetNotePauseCount(v);
    // An i equal to the count is allowed and puts the note at the end. Every refusal comes before
    // PushUndo, so a rejected call leaves no undo step behind.
    if (count > kMaxVoiceElements || i < 0 || i > count) {
        return;
    }
    PushUndo(kUndoNoteEntry);
    InsertElement(v, i, CNotePause(pitch, accidental, line, length, fermata, volta));
    EditTail(v, i);
}

void CVarnelDoc::InsertNoteNoVolta(int v, int i, int pitch, int accidental, int line, int length,
                                   bool fermata) {
    InsertNote(v, i, pitch, accidental, line, length, fermata, 0);
}

void CVarnelDoc::ChangeNote(int v, int i, int pitch, int accidental, int line, int length, bool fermata) {
    if (!IsIndex(v, i) || pitch < 0 || !IsNoteLength(length) || !IsAccidental(accidental)) {
        return;
    }
    PushUndo(kUndoNoteEntry);
    // The element is changed in place, so its volta and alteration keep their values.
    CNotePause& element = voices_.At(v, static_cast<std::size_t>(i));
    element.pitch = pitch;
    element.accidental = accidental;
    element.line = line;
    element.length = length;
    element.fermata = fermata ? 1 : 0;
    EditTail(v, i);
}

void CVarnelDoc::ChangeToRest(int v, int i, int length, bool fermata) {
    if (!IsIndex(v, i) || !IsNoteLength(length)) {
        return;
    }
    PushUndo(kUndoNoteEntry);
    CNotePause& element = voices_.At(v, static_cast<std::size_t>(i));
    element.pitch = CNotePause::kRest;
    element.accidental = 0;
    element.line = 0;
    element.length = length;
    element.fermata = fermata ? 1 : 0;
    EditTail(v, i);
}

void CVarnelDoc::InsertRest(int v, int i, int length) {
    // Callers pass voices 0-3; another voice is refused rather than reaching outside the voices.
    if (!IsVoice(v) || !IsNoteLength(length)) {
        return;
    }
    const int count = GetNotePauseCount(v);
    if (count > kMaxVoiceElements || i < 0 || i > count) {
        return;
    }
    PushUndo(kUndoNoteEntry);
    InsertElement(v, i, CNotePause(CNotePause::kRest, 0, 0, length, false, 0));
    EditTail(v, i);
}

// Takes no snapshot, sets no modified flag and checks no beams. The result false means that the
// voice is invalid or full.
bool CVarnelDoc::AppendNotePause(int v, const CNotePause& element) {
    if (!IsVoice(v) || GetNotePauseCount(v) > kMaxVoiceElements) {
        return false;
    }
    voices_.Insert(v, std::as_const(voices_)[v].size(), element);
    return true;
}

void CVarnelDoc::InsertPlaceholder(int v, int i) {
    if (!IsVoice(v)) {
        return;
    }
    const int count = GetNotePauseCount(v);
    if (count > kMaxVoiceElements || i < 0 || i > count) {
        return;
    }
    PushUndo(kUndoNoteEntry);
    // Length 0 takes no time, so the onsets of later elements stay where they were.
    InsertElement(v, i, CNotePause(CNotePause::kPlaceholder, 0, 0, 0, false, 0));
    SetModifiedFlag(true);
    // The annotation tooltips are registered by index, which has just shifted.
    noteAnnotationsDrawn_ = 0;
}

void CVarnelDoc::DeleteNote(int v, int i, bool refresh) {
    if (!IsVoice(v) || i >= GetNotePauseCount(v)) {
        return;
    }
    if (i < 0) {
        // An access outside the voice, raised before anything changes.
        throw InvalidArgumentError("element index " + std::to_string(i) + " outside the voice");
    }
    PushUndo(kUndoNoteDelete);
    voices_.Erase(v, static_cast<std::size_t>(i), static_cast<std::size_t>(i) + 1);
    SetModifiedFlag(true);
    // With refresh false, a caller that deletes several notes can run UpdateAfterEdit once itself.
    if (refresh) {
        UpdateAfterEdit();
    }
    // Index i now holds the element behind the gap, so the search starts at i - 1 and passes over
    // placeholders. After deleting index 3 with a placeholder at 2, j is 1 if that element has a
    // length.
    const int j = PrevSoundingIndex(v, i);
    ValidateBeam(v, j);
    ValidateTie(v, j);
    RepairTriplets(v, j);
}

void CVarnelDoc::DeleteNotes(int v, int first, int count) {
    if (!IsVoice(v) || count <= 0 || first >= GetNotePauseCount(v)) {
        return;
    }
    if (first < 0) {
        throw InvalidArgumentError("element index " + std::to_string(first) + " outside the voice");
    }
    PushUndo(kUndoNoteDelete);
    const auto from = static_cast<std::size_t>(first);
    // A count reaching past the end is cut: with 10 elements, first 7 and count 5, indices 7 to 9
    // go.
    voices_.Erase(v, from, from + static_cast<std::size_t>(std::min(count, GetNotePauseCount(v) - first)));
    SetModifiedFlag(true);
    const int j = PrevSoundingIndex(v, first);
    ValidateBeam(v, j);
    ValidateTie(v, j);
    RepairTriplets(v, j);
}

void CVarnelDoc::KeepNotes(int v, int first, int count) {
    if (!IsVoice(v)) {
        return;
    }
    const int size = GetNotePauseCount(v);
    // first is clamped before count, because the room left for count depends on it. With 10
    // elements, first 3 and count 4, end is 7 and indices 3 to 6 stay; a count of 0 empties the
    // voice.
    first = std::clamp(first, 0, size);
    const int end = first + std::clamp(count, 0, size - first);
    if (first == 0 && end == size) {
        return;
    }
    PushUndo(kUndoNoteDelete);
    voices_.Keep(v, static_cast<std::size_t>(first), static_cast<std::size_t>(end));
    SetModifiedFlag(true);
    if (end < size) {
        // The kept run now starts at index 0, so end - first is its size: 7 - 3 = 4 makes the
        // search begin at its last element, index 3.
        const int j = PrevSoundingIndex(v, end - first);
        ValidateBeam(v, j);
        ValidateTie(v, j);
        RepairTriplets(v, j);
    }
    if (first > 0) {
        RepairTriplets(v, PrevSoundingIndex(v, 0));
    }
}

void CVarnelDoc::SetNotePitch(int v, int i, int pitch) {
    // Pitches of 0 or below are ignored without notice.
    if (pitch > 0) {
        GetNotePause(v, i).pitch = pitch;
    }
}

void CVarnelDoc::SetNoteAlteration(int v, int i, int alteration) {
    GetNotePause(v, i).alteration = alteration;
}

void CVarnelDoc::SetNoteVolta(int v, int i, int volta) {
    if (IsIndex(v, i)) {
        voices_.At(v, static_cast<std::size_t>(i)).volta = volta;
    }
}

int CVarnelDoc::GetNotePitch(int v, int i) const {
    return IsIndex(v, i) ? voices_[v][static_cast<std::size_t>(i)].pitch : CNotePause::kRest;
}

void CVarnelDoc::GetNote(int v, int i, int& pitch, int& accidental, int& line, int& length,
                         bool& fermata) const {
    // A length of -1 tells the caller that the index was invalid. fermata is not written on this
    // path and keeps the caller's value.
    if (!IsIndex(v, i)) {
        pitch = CNotePause::kRest;
        accidental = 0;
        line = 0;
        length = -1;
        return;
    }
    const CNotePause& element = std::as_const(voices_)[v][static_cast<std::size_t>(i)];
    pitch = element.pitch;
    accidental = element.accidental;
    line = element.line;
    length = element.length;
    fermata = element.fermata != 0;
}

void CVarnelDoc::GetNoteWithVolta(int v, int i, int& pitch, int& accidental, int& line, int& length,
                                  bool& fermata, int& volta) const {
    GetNote(v, i, pitch, accidental, line, length, fermata);
    if (IsIndex(v, i)) {
        volta = voices_[v][static_cast<std::size_t>(i)].volta;
    }
}

int CVarnelDoc::MakePartLength(int length) {
    if (length > kMaxNoteLength) {
        return kLongestPlainPart;
    }
    // A loop that subtracts the returned parts must not come here, since a part of 0 would leave
    // its remainder unchanged.
    if (length < 2) {
        ShowMessageBox("Internal Error: CVarnelDoc::MakePartLength Length=" + std::to_string(length),
                       kMbIconExclamation, 0);
        return 0;
    }
    if (IsTripletLength(length) || IsDottedLength(length)) {
        return length;
    }
    // The halving runs 48, 24, 12, 6, 3, 1 until the value fits: 30 gives 24 and leaves 6 for
    // another call.
    int part = kLongestPlainPart;
    while (part > length) {
        part /= 2;
    }
    return part;
}

int CVarnelDoc::NextSoundingIndex(int v, int i) const {
    const int count = GetNotePauseCount(v);
    // The search includes i itself, unlike PrevSoundingIndex. Rests count too, since just the
    // length is tested.
    for (int k = std::max(i, 0); k < count; ++k) {
        if (voices_[v][static_cast<std::size_t>(k)].length > 0) {
            return k;
        }
    }
    return count;
}

int CVarnelDoc::PrevSoundingIndex(int v, int i) const {
    for (int k = std::min(i - 1, GetNotePauseCount(v) - 1); k >= 0; --k) {
        if (voices_[v][static_cast<std::size_t>(k)].length > 0) {
            return k;
        }
    }
    return -1;
}

int CVarnelDoc::FindNoteStartingAt(int v, int t) const {
    const int count = GetNotePauseCount(v);
    int onset = 0;
    for (int k = 0; k < count; ++k) {
        // Takes the first onset at or after t: with lengths 12, 0, 12, both t = 5 and t = 12 give
        // index 1, the zero-length element at onset 12.
        if (onset >= t) {
            return k;
        }
        onset += std::max(voices_[v][static_cast<std::size_t>(k)].length, 0);
    }
    return count;
}

int CVarnelDoc::FindNoteSoundingAt(int v, int t) const {
    const int count = GetNotePauseCount(v);
    int onset = 0;
    for (int k = 0; k < count; ++k) {
        // The last element with an onset not after t wins, so lengths 12, 0, 12 and t = 12 give
        // index 2. A t behind the end gives the last element; an empty voice or a negative t gives
        // -1.
        if (onset > t) {
            return k - 1;
        }
        onset += std::max(voices_[v][static_cast<std::size_t>(k)].length, 0);
    }
    return count - 1;
}
