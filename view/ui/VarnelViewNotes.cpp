// The note-property commands of the score view: beams, ties, triplets, accidentals, dot, fermata and
// voltas at the caret or on the marking, and the update rules of the beam and tie buttons.
#include "document/CVarnelDoc.h"
#include "model/app/CMainFrame_t.h"
#include "model/app/CommandIds.h"
#include "view/entry/NoteEntryRules.h"
#include "view/entry/NotePropertyRules.h"
#include "view/ui/CVarnelView.h"

#include <optional>

namespace {

/// The accidental of an accidental button.
std::optional<int> AccidentalOf(int id) {
    // An empty result marks an id that is no accidental button. The number 0 could not serve for
    // that, since it already means no accidental.
    switch (id) {
    case cmd::kNatural:
        return CMainFrame_t::kNaturalSign;
    case cmd::kSharp:
        return 1;
    case cmd::kFlat:
        return -1;
    case cmd::kDoubleSharp:
        return 2;
    case cmd::kDoubleFlat:
        return -2;
    default:
        return std::nullopt;
    }
}

/// A mark that a second press of the same button clears.
int Toggled(int mark, int value) {
    // With mark 1, pressing 1 gives 0, while pressing -1 gives -1: another button replaces the
    // mark at once, without clearing it first.
    return mark == value ? 0 : value;
}

} // namespace

// True means that the id belongs to this group, even if the command found nothing to change. False
// leaves the id to the caller.
bool CVarnelView::OnNotePropertyCommand(int id) {
    if (const std::optional<int> accidental = AccidentalOf(id)) {
        SetAccidental(*accidental);
        return true;
    }
    switch (id) {
    case cmd::kSplitBeams:
        OnSplitBeams();
        return true;
    case cmd::kConnectBeams:
        OnConnectBeams();
        return true;
    case cmd::kRemoveTie:
        OnRemoveTie();
        return true;
    case cmd::kSetTie:
        OnSetTie();
        return true;
    case cmd::kDeleteTriplet:
        OnDeleteTriplet();
        return true;
    case cmd::kCreateTriplet:
        OnCreateTriplet();
        return true;
    case cmd::kDot:
        OnPunktieren();
        return true;
    case cmd::kFermata:
        OnFermate();
        return true;
    case cmd::kPrimaVolta:
        OnVoltaPrima();
        return true;
    case cmd::kSecundaVolta:
        OnVoltaSecunda();
        return true;
    default:
        return false;
    }
}

// Returns true for the ids whose state is set here. For the buttons left to the main frame it
// returns false and does not touch the state.
bool CVarnelView::OnUpdateNotePropertyCommand(int id, CommandState& state) const {
    // The accidental, dot, fermata and volta buttons take their check marks from the main frame.
    switch (id) {
    case cmd::kSplitBeams:
        OnUpdateSplitBeams(state);
        return true;
    case cmd::kConnectBeams:
        OnUpdateConnectBeams(state);
        return true;
    case cmd::kRemoveTie:
        OnUpdateRemoveTie(state);
        return true;
    case cmd::kSetTie:
        OnUpdateSetTie(state);
        return true;
    case cmd::kDeleteTriplet:
        // The same tests guard ToggleTriplet, so the buttons and the triplet key agree on what is
        // possible.
        state.enabled = CanDeleteTriplet();
        return true;
    case cmd::kCreateTriplet:
        state.enabled = CanCreateTriplet();
        return true;
    default:
        return false;
    }
}

// ---- beams and ties ----

void CVarnelView::SetBeams(bool value) {
    const int voice = frame_->GetInputVoice();
    bool changed = false;
    // The beam is read back after setting, because the document may leave it as it was. One real
    // change among the elements is enough for the modified flag.
    const auto set = [this, value, &changed](int v, int i) {
        const bool before = doc_.GetBeam(v, i);
        doc_.SetBeam(v, i, value);
        changed = changed || doc_.GetBeam(v, i) != before;
    };
    if (HasMarking()) {
        for (const int v : noteprops::MarkedVoices(marking_)) {
            const noteprops::Span span = noteprops::MarkedElements(doc_, marking_, v);
            // The last element is left out, because a beam leads from an element to the next and
            // its beam would reach beyond the marking. A span from 3 to 6 sets 3, 4 and 5.
            for (int i = span.first; i < span.last; ++i) {
                set(v, i);
            }
        }
    } else if (const int before = noteprops::ElementBeforeCaret(doc_, voice, cursorIndex_); before >= 0) {
        set(voice, before);
    }
    // Beams change in place, without a snapshot: the document must still ask to be saved.
    if (changed) {
        doc_.SetModifiedFlag(true);
    }
    RepaintScore();
}

void CVarnelView::OnSplitBeams() {
    SetBeams(false);
}

void CVarnelView::OnConnectBeams() {
    SetBeams(true);
}

// Works on the element before the caret even when there is a marking; beams, in contrast, follow
// the marking.
void CVarnelView::SetTies(bool value) {
    const int voice = frame_->GetInputVoice();
    const int before = noteprops::ElementBeforeCaret(doc_, voice, cursorIndex_);
    if (before >= 0) {
        const bool tied = doc_.GetTie(voice, before);
        doc_.SetTie(voice, before, value);
        // A tie that the document refused, or that already had this value, leaves the document
        // unmodified.
        if (doc_.GetTie(voice, before) != tied) {
            doc_.SetModifiedFlag(true);
        }
    }
    RepaintScore();
}

void CVarnelView::OnRemoveTie() {
    SetTies(false);
}

void CVarnelView::OnSetTie() {
    SetTies(true);
}

namespace {

/// Split (false) or connect (true) as the update rule allows it.
bool BeamButtonEnabled(const CVarnelDoc& doc, const CMainFrame_t& frame, const ScoreMarking& marking,
                       bool hasMarking, int cursor, bool connect) {
    const int voice = frame.GetInputVoice();
    if (!entry::IsVoice(voice) || frame.GetPlayingDocument() != nullptr) {
        return false;
    }
    if (hasMarking) {
        // Connecting needs two short elements to join, while splitting is offered from one on.
        return noteprops::CountShortMarkedElements(doc, marking) >= (connect ? 2 : 1);
    }
    const int before = noteprops::ElementBeforeCaret(doc, voice, cursor);
    // At the caret the button is enabled only if it would change something: connecting asks for a
    // beam that is not there yet, splitting for one that is.
    return before >= 0 && doc.CanBeamToNext(voice, before) && doc.GetBeam(voice, before) != connect;
}

bool TieButtonEnabled(const CVarnelDoc& doc, const CMainFrame_t& frame, int cursor, bool set) {
    const int voice = frame.GetInputVoice();
    if (!entry::IsVoice(voice) || frame.GetPlayingDocument() != nullptr) {
        return false;
    }
    const int before = noteprops::ElementBeforeCaret(doc, voice, cursor);
    // Setting needs an untied element and removing a tied one, so at most one of the two tie
    // buttons is enabled at a time.
    return before >= 0 && doc.CanTieToNext(voice, before) && doc.GetTie(voice, before) != set;
}

} // namespace

void CVarnelView::OnUpdateSplitBeams(CommandState& state) const {
    state.enabled = BeamButtonEnabled(doc_, *frame_, marking_, HasMarking(), cursorIndex_, false);
}

void CVarnelView::OnUpdateConnectBeams(CommandState& state) const {
    state.enabled = BeamButtonEnabled(doc_, *frame_, marking_, HasMarking(), cursorIndex_, true);
}

void CVarnelView::OnUpdateRemoveTie(CommandState& state) const {
    state.enabled = TieButtonEnabled(doc_, *frame_, cursorIndex_, false);
}

void CVarnelView::OnUpdateSetTie(CommandState& state) const {
    state.enabled = TieButtonEnabled(doc_, *frame_, cursorIndex_, true);
}

// ---- triplets ----

bool CVarnelView::CanCreateTriplet() const {
    int voice = 0;
    int first = 0;
    int last = 0;
    // The voice and range are results that TripletOfMarking insists on filling. Here the answer
    // alone counts, and OnCreateTriplet asks again for the values.
    return HasMarking() && noteprops::TripletOfMarking(doc_, marking_, voice, first, last);
}

bool CVarnelView::CanDeleteTriplet() const {
    if (!HasMarking()) {
        return doc_.IsInTriplet(frame_->GetInputVoice(), cursorIndex_);
    }
    int first = -1;
    int last = -1;
    // With a marking it is enough that its first row is a voice. Whether an element is in a
    // triplet is tested one by one in OnDeleteTriplet.
    return marking::MarkingToVoiceRange(marking_.mask, first, last) && entry::IsVoice(first);
}

void CVarnelView::OnCreateTriplet() {
    int voice = 0;
    int first = 0;
    int last = 0;
    if (HasMarking() && noteprops::TripletOfMarking(doc_, marking_, voice, first, last)) {
        doc_.SetTriplet(voice, first, last, true);
        // Whether the triplet came about is read from the document, so a refused one does not mark
        // it as modified.
        if (doc_.IsInTriplet(voice, doc_.NextSoundingIndex(voice, first))) {
            doc_.SetModifiedFlag(true);
        }
    }
    PlaceCaret(1);
}

void CVarnelView::OnDeleteTriplet() {
    const auto dissolve = [this](int v, int i) {
        // Tested anew for each element, because repairing the triplets after an earlier one may
        // already have changed its neighbours.
        if (doc_.IsInTriplet(v, i)) {
            doc_.GetNotePause(v, i).ClearTriplet();
            doc_.RepairTriplets(v, i);
            // In place, without a snapshot: the document must still ask to be saved.
            doc_.SetModifiedFlag(true);
        }
    };
    // The notes get back their written lengths, half as long again.
    const bool dissolved = EditWithinFinalBarLine([&] {
        // An element that lasted 8 as part of a triplet lasts 12 again, so the voice grows. That
        // is why the whole change runs inside EditWithinFinalBarLine, as one edit.
        if (!HasMarking()) {
            dissolve(frame_->GetInputVoice(), cursorIndex_);
            // Leaves only the lambda; the result of the edit is still examined below.
            return;
        }
        for (const int v : noteprops::MarkedVoices(marking_)) {
            const noteprops::Span span = noteprops::MarkedElements(doc_, marking_, v);
            // Here the last element is included, unlike in SetBeams, since belonging to a triplet
            // is a property of each element and not a link to the next.
            for (int i = span.first; i <= span.last; ++i) {
                dissolve(v, i);
            }
        }
    });
    if (dissolved) {
        PlaceCaret(1);
    }
}

// Creating comes first and needs a marking, so without one the key can only dissolve the triplet
// at the caret.
void CVarnelView::ToggleTriplet() {
    if (CanCreateTriplet()) {
        OnCreateTriplet();
    } else if (CanDeleteTriplet()) {
        OnDeleteTriplet();
    }
}

// ---- accidentals, dot, fermata and voltas ----

void CVarnelView::SetAccidental(int accidental) {
    // With a note value chosen the sign is kept for the next note and the score is left alone. A
    // rest value does not count here, so the element at the caret is changed then.
    if (entry::IsNoteValue(frame_->GetNoteValue())) {
        frame_->SetAccidental(Toggled(frame_->GetAccidental(), accidental));
        return;
    }
    const int voice = frame_->GetInputVoice();
    const int i = noteprops::ElementAtCaret(doc_, voice, cursorIndex_);
    if (i < 0) {
        return;
    }
    int pitch = 0;
    int written = 0;
    int line = 0;
    int length = 0;
    bool fermata = false;
    // All properties are fetched because ChangeNote takes the full set; those not meant to change
    // are handed back as they were.
    doc_.GetNote(voice, i, pitch, written, line, length, fermata);
    // The document refuses a rest or a place-holder here.
    doc_.ChangeNote(voice, i, pitch, Toggled(written, accidental), line, length, fermata);
    PlaceCaret(1);
    // The pitches are recomputed now: a tie that no longer joins equal pitches goes.
    doc_.ValidateTie(voice, i);
    // The tie leading into this note comes from the element before it and depends on the changed
    // pitch just as much.
    doc_.ValidateTie(voice, doc_.PrevSoundingIndex(voice, i));
    PlaceCaret(1);
}

void CVarnelView::OnPunktieren() {
    const int value = frame_->GetNoteValue();
    if (entry::IsNoteValue(value) || entry::IsRestValue(value)) {
        // A sixteenth takes no dot: for it the expression below is false, whether a dot was set
        // before or not.
        const bool sixteenth = value == CMainFrame_t::kSixteenthNote || value == CMainFrame_t::kSixteenthRest;
        frame_->SetDotted(!frame_->IsDotted() && !sixteenth);
        return;
    }
    const int voice = frame_->GetInputVoice();
    if (entry::IsVoice(voice)) {
        // The element found may be missing; the overload called here checks the index itself.
        ToggleDot(voice, noteprops::DotElement(doc_, voice, cursorIndex_));
    }
}

void CVarnelView::ToggleDot(int voice, int index) {
    if (!entry::IsVoice(voice) || index < 0 || index >= doc_.GetNotePauseCount(voice)) {
        return;
    }
    // An element without a length has nothing that a dot could lengthen.
    if (doc_.GetNotePause(voice, index).length <= 0) {
        return;
    }
    const bool toggled = EditWithinFinalBarLine([&] {
        CNotePause& element = doc_.GetNotePause(voice, index);
        // The triplet flag is passed along because a triplet's length is shortened, and the length
        // alone would not tell whether it is dotted.
        const int length = noteprops::ToggledDotLength(element.length, element.IsTriplet());
        if (length != element.length) {
            // In place, without a snapshot: the document must still ask to be saved.
            element.length = length;
            doc_.SetModifiedFlag(true);
        }
        // A changed length can upset the triplet that the element belongs to, so the group is put
        // in order within the same edit.
        doc_.RepairTriplets(voice, index);
    });
    if (toggled) {
        PlaceCaret(1);
    }
}

// On entry voice must hold the input row, which is used when nothing is marked. With a marking it
// is overwritten by the marked voice, so callers pass a copy. The fermata asks for the last
// element, the volta for the first.
int CVarnelView::MarkedOrCaretElement(bool first, int& voice) const {
    if (!HasMarking()) {
        return noteprops::ElementAtCaret(doc_, voice, cursorIndex_);
    }
    // The highest marked voice: soprano before alto before tenor before bass.
    const std::vector<int> voices = noteprops::MarkedVoices(marking_);
    if (voices.empty()) {
        return -1;
    }
    voice = voices.front();
    const noteprops::Span span = noteprops::MarkedElements(doc_, marking_, voice);
    if (span.IsEmpty()) {
        return -1;
    }
    return first ? span.first : span.last;
}

void CVarnelView::OnFermate() {
    const int value = frame_->GetNoteValue();
    const int voice = frame_->GetInputVoice();
    if (entry::IsNoteValue(value)) {
        // Outside the voices the pending fermata is switched off, not toggled.
        frame_->SetFermata(entry::IsVoice(voice) && !frame_->GetFermata());
        return;
    }
    int v = voice;
    const int i = MarkedOrCaretElement(false, v);
    if (i < 0) {
        frame_->SetFermata(false);
        return;
    }
    int pitch = 0;
    int accidental = 0;
    int line = 0;
    int length = 0;
    bool fermata = false;
    doc_.GetNote(v, i, pitch, accidental, line, length, fermata);
    // Only the fermata is inverted; the other values go back as GetNote gave them.
    doc_.ChangeNote(v, i, pitch, accidental, line, length, !fermata);
    RepaintScore();
}

void CVarnelView::SetVolta(int volta) {
    const int value = frame_->GetNoteValue();
    const int voice = frame_->GetInputVoice();
    if (entry::IsNoteValue(value) || entry::IsRestValue(value)) {
        // With volta 2 pending, pressing 1 gives 1 and pressing 1 again gives 0. Outside the
        // voices the result is 0 for either button. Unlike the fermata, the volta is also kept
        // pending for a rest value.
        frame_->SetVolta(entry::IsVoice(voice) ? Toggled(frame_->GetVolta(), volta) : 0);
        return;
    }
    int v = voice;
    const int i = MarkedOrCaretElement(true, v);
    if (i < 0) {
        // No element can take the volta, so a pending one is dropped as well; left standing, it
        // would keep mousePressEvent from treating a click as a plain click.
        frame_->SetVolta(0);
        return;
    }
    // In place, without a snapshot: the document must still ask to be saved.
    doc_.SetNoteVolta(v, i, Toggled(doc_.GetNotePause(v, i).volta, volta));
    doc_.SetModifiedFlag(true);
    RepaintScore();
}
