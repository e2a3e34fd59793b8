// The pitch of the note at the caret changed in place by the O and P keys.
#include "view/entry/PitchChange.h"

#include "document/CVarnelDoc.h"
#include "view/entry/NoteEntryRules.h"

#include <vector>

namespace entry {

namespace {

/// The writing of a note that the semitone search tries; `restore` puts the note's copy back instead.
struct Writing {
    int line = 0;
    int accidental = 0;
    bool restore = false;
};

/// Recomputes the pitches from the writing and checks the ties around the note, as the repaint after
/// each tried form does.
void Recompute(CVarnelDoc& doc, int v, int i) {
    doc.ApplyAccidentals(0);
    doc.ValidateTie(v, i);
    const int before = doc.PrevSoundingIndex(v, i);
    if (before >= 0) {
        doc.ValidateTie(v, before);
    }
}

bool Try(CVarnelDoc& doc, int v, int i, const Writing& writing, const CNotePause& copy, int target) {
    CNotePause& note = doc.GetNotePause(v, i);
    if (writing.restore) {
        note = copy;
    } else {
        note.line = writing.line;
        note.accidental = writing.accidental;
    }
    Recompute(doc, v, i);
    return !writing.restore && doc.GetNotePause(v, i).pitch == target;
}

} // namespace

bool IsNoteAt(const CVarnelDoc& doc, int v, int i) {
    return IsVoice(v) && i >= 0 && i < doc.GetNotePauseCount(v) && doc.GetNotePause(v, i).pitch >= 0;
}

bool StepStaffLine(CVarnelDoc& doc, int v, int i, bool up) {
    if (!IsNoteAt(doc, v, i)) {
        return false;
    }
    CNotePause& note = doc.GetNotePause(v, i);
    if (up && note.line < kHighestStaffLine) {
        ++note.line;
        return true;
    }
    if (!up && note.line > 0) {
        --note.line;
        return true;
    }
    return false;
}

bool ChangeBySemitone(CVarnelDoc& doc, int v, int i, bool up) {
    if (!IsNoteAt(doc, v, i)) {
        return false;
    }
    const CNotePause copy = doc.GetNotePause(v, i);
    const int target = copy.pitch + (up ? 1 : -1);
    if (!up && target <= 0) {
        return false;
    }
    const int line = copy.line;
    const bool neighbourAllowed = up ? line < 28 : line > 1;
    const int neighbour = line + (up ? 1 : -1);
    const int sign = doc.GetKeyAccidentals() < 0 ? -1 : 1;
    std::vector<Writing> forms = {{line, 0}, {line, CNotePause::kNaturalSign}};
    if (neighbourAllowed) {
        forms.push_back({neighbour, 0});
        forms.push_back({neighbour, CNotePause::kNaturalSign});
        // The copy is written back before the signed forms are tried.
        forms.push_back({0, 0, true});
    }
    forms.push_back({line, sign});
    if (neighbourAllowed) {
        forms.push_back({neighbour, sign});
    }
    for (const Writing& writing : forms) {
        if (Try(doc, v, i, writing, copy, target)) {
            return true;
        }
    }
    doc.GetNotePause(v, i) = copy;
    Recompute(doc, v, i);
    return false;
}

} // namespace entry
