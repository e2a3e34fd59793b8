// Beam and tie flags and triplet groups of the score document's voices.
#include "document/CVarnelDoc.h"
#include "model/values/Lengths.h"

#include <algorithm>
#include <cstddef>
#include <utility>

bool CVarnelDoc::CanBeamToNext(int v, int i) const {
    if (!IsIndex(v, i)) {
        return false;
    }
    const int j = NextSoundingIndex(v, i + 1);
    if (j >= GetNotePauseCount(v)) {
        return false;
    }
    const std::vector<CNotePause>& voice = std::as_const(voices_)[v];
    return voice[static_cast<std::size_t>(i)].IsBeamable() && voice[static_cast<std::size_t>(j)].IsBeamable();
}

// The validations write only a flag that is set, so that checking a voice shared with the undo history
// leaves it shared.
void CVarnelDoc::ValidateBeam(int v, int i) {
    if (IsIndex(v, i) && std::as_const(voices_)[v][static_cast<std::size_t>(i)].beam != 0 &&
        !CanBeamToNext(v, i)) {
        voices_.At(v, static_cast<std::size_t>(i)).beam = 0;
    }
}

void CVarnelDoc::SetBeam(int v, int i, bool value) {
    if (!IsIndex(v, i)) {
        return;
    }
    CNotePause& element = voices_.At(v, static_cast<std::size_t>(i));
    if (!element.IsBeamable()) {
        element.beam = 0;
        return;
    }
    element.beam = value ? 1 : 0;
    ValidateBeam(v, i);
}

bool CVarnelDoc::GetBeam(int v, int i) const {
    if (!IsIndex(v, i)) {
        return false;
    }
    const CNotePause& element = std::as_const(voices_)[v][static_cast<std::size_t>(i)];
    return element.IsBeamable() && element.beam != 0;
}

void CVarnelDoc::ToggleBeam(int v, int i) {
    if (IsIndex(v, i)) {
        SetBeam(v, i, !GetBeam(v, i));
    }
}

bool CVarnelDoc::CanTieToNext(int v, int i) const {
    if (!IsIndex(v, i)) {
        return false;
    }
    const int j = NextSoundingIndex(v, i + 1);
    if (j >= GetNotePauseCount(v)) {
        return false;
    }
    const CNotePause& element = std::as_const(voices_)[v][static_cast<std::size_t>(i)];
    const CNotePause& next = std::as_const(voices_)[v][static_cast<std::size_t>(j)];
    const auto isNote = [](const CNotePause& e) { return e.length > 0 && e.pitch >= 0; };
    return isNote(element) && isNote(next) && element.line == next.line && element.pitch == next.pitch;
}

void CVarnelDoc::ValidateTie(int v, int i) {
    if (IsIndex(v, i) && std::as_const(voices_)[v][static_cast<std::size_t>(i)].tie != 0 &&
        !CanTieToNext(v, i)) {
        voices_.At(v, static_cast<std::size_t>(i)).tie = 0;
    }
}

void CVarnelDoc::SetTie(int v, int i, bool value) {
    if (!IsIndex(v, i)) {
        return;
    }
    CNotePause& element = voices_.At(v, static_cast<std::size_t>(i));
    if (element.pitch < 0 || element.length <= 0) {
        element.tie = 0;
        return;
    }
    element.tie = value ? 1 : 0;
    ValidateTie(v, i);
}

bool CVarnelDoc::GetTie(int v, int i) const {
    if (!IsIndex(v, i)) {
        return false;
    }
    const CNotePause& element = std::as_const(voices_)[v][static_cast<std::size_t>(i)];
    return element.pitch >= 0 && element.length > 0 && element.tie != 0;
}

void CVarnelDoc::ToggleTie(int v, int i) {
    if (IsIndex(v, i)) {
        SetTie(v, i, !GetTie(v, i));
    }
}

bool CVarnelDoc::IsInTriplet(int v, int i) const {
    return IsIndex(v, i) && voices_[v][static_cast<std::size_t>(i)].IsTriplet();
}

bool CVarnelDoc::IsTripletStart(int v, int i) const {
    return IsIndex(v, i) && voices_[v][static_cast<std::size_t>(i)].IsTripletStart();
}

bool CVarnelDoc::CanMakeTriplet(int v, int from, int to) const {
    if (!IsVoice(v) || from < 0 || from >= to || to >= GetNotePauseCount(v)) {
        return false;
    }
    int sum = 0;
    for (int k = from; k <= to; ++k) {
        const CNotePause& element = std::as_const(voices_)[v][static_cast<std::size_t>(k)];
        if (element.IsTriplet()) {
            return false;
        }
        sum += element.length;
    }
    return IsDottedLength(sum);
}

void CVarnelDoc::SetTriplet(int v, int from, int to, bool make) {
    const int count = GetNotePauseCount(v);
    if (!IsVoice(v) || from < 0 || from >= count || to <= from || to >= count) {
        return;
    }
    from = NextSoundingIndex(v, from);
    to = PrevSoundingIndex(v, to + 1);
    std::vector<CNotePause>& voice = voices_[v];
    if (!make) {
        int last = 0;
        int sum = 0;
        GetTripletGroup(v, from, last, sum);
        if (sum > 0) {
            // A group that runs off the end of the voice ends at its last element.
            for (int k = from; k <= std::min(last, count - 1); ++k) {
                if (voice[static_cast<std::size_t>(k)].length != 0) {
                    voice[static_cast<std::size_t>(k)].ClearTriplet();
                }
            }
        }
        return;
    }
    if (!CanMakeTriplet(v, from, to)) {
        return;
    }
    for (int k = from; k <= to; ++k) {
        CNotePause& element = voice[static_cast<std::size_t>(k)];
        if (element.length == 0) {
            continue;
        }
        if (k == from) {
            element.SetTripletStart();
        } else if (k == to) {
            element.SetTripletEnd();
        } else {
            element.MakeTripletMember();
        }
    }
}

void CVarnelDoc::GetTripletGroup(int v, int i, int& last, int& sum) const {
    last = i;
    sum = 0;
    const int count = GetNotePauseCount(v);
    // `last` grows on every turn, so the walk ends within the voice.
    while (last >= 0 && last < count) {
        const CNotePause& element = std::as_const(voices_)[v][static_cast<std::size_t>(last)];
        if (!element.IsTriplet() || (sum == 0 && !element.IsTripletStart())) {
            return;
        }
        sum += element.length;
        if (element.IsTripletEnd()) {
            return;
        }
        last = NextSoundingIndex(v, last + 1);
    }
}

void CVarnelDoc::RepairTriplets(int v, int i) {
    if (!IsVoice(v)) {
        return;
    }
    i = std::max(i, 0);
    // Read afresh at every step (a write may copy a voice shared with the undo history) and written only
    // where a mark goes, so that a repair that changes nothing leaves the voice shared and reports no
    // change to the layout pass.
    const auto at = [this, v](int index) -> const CNotePause& {
        return std::as_const(voices_)[v][static_cast<std::size_t>(index)];
    };
    const int count = GetNotePauseCount(v);

    // Back to the start of the group that may reach the change (or the start of the voice).
    int j = PrevSoundingIndex(v, i);
    while (j > 0) {
        j = PrevSoundingIndex(v, j);
        if (j < 0) {
            j = 0;
            break;
        }
        const CNotePause& element = at(j);
        if (element.IsTripletStart() || !element.IsTriplet()) {
            break;
        }
    }
    j = std::max(j, 0);

    // Forward: keep complete groups (three of one value written: a plain or dotted value, or whole bars,
    // as a notation file may bring them), dissolve every triplet mark that does not belong to one.
    const int barLength = GetBarLength48();
    const int k = NextSoundingIndex(v, i + 1);
    while (j < count) {
        const CNotePause& element = at(j);
        if (j > k && (element.IsTripletStart() || !element.IsTriplet())) {
            break;
        }
        if (element.IsTripletStart()) {
            int last = 0;
            int sum = 0;
            GetTripletGroup(v, j, last, sum);
            if (IsTripletGroupLength(sum, barLength) && last < count && at(last).IsTripletEnd()) {
                j = last;
            } else {
                voices_.At(v, static_cast<std::size_t>(j)).ClearTriplet();
            }
        } else if (element.IsTriplet()) {
            voices_.At(v, static_cast<std::size_t>(j)).ClearTriplet();
        }
        j = NextSoundingIndex(v, j + 1);
    }
}
