// The accidental passes of the score document: pitches from the written spelling, and signs from pitches.
#include "document/CVarnelDoc.h"
#include "model/values/KeyTables.h"
#include "platform/Assert.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

constexpr int kStaffCount = 2;
constexpr int kVoicesPerStaff = 2;

/// The staff of a voice: voices 0 and 1 share the upper staff, voices 2 and 3 the lower.
int StaffOfVoice(int v) {
    return v / kVoicesPerStaff;
}

/// Diatonic step number of a staff position (7 per octave, counted from C).
int DiatonicStep(int staff, int line) {
    return staff == 0 ? line + 13 : line + 1;
}

int FloorDiv7(int d) {
    return d >= 0 ? d / 7 : -((6 - d) / 7);
}

/// Letter step 0 (C) to 6 (B) of a staff position; positive also far below the staff.
int LetterStep(int staff, int line) {
    return DiatonicStep(staff, line) - 7 * FloorDiv7(DiatonicStep(staff, line));
}

/// The alteration a written accidental puts in force: the natural sign counts as 0. Values outside
/// -2..2 only come from damaged files and are bounded so the arrays stay meaningful.
int8_t WrittenAlteration(int accidental) {
    if (accidental == CNotePause::kNaturalSign) {
        return 0;
    }
    return static_cast<int8_t>(std::clamp(accidental, -2, 2));
}

/// Key-relative pitch of a staff position under the alterations in force.
int PitchOfPosition(int staff, int line, const int8_t alterations[7], int tonic, int* alteration) {
    const int d = DiatonicStep(staff, line);
    const int letter = LetterStep(staff, line);
    const int inForce = alterations[letter];
    if (alteration != nullptr) {
        *alteration = inForce;
    }
    return (FloorDiv7(d) + 1) * 12 + kMajorScaleSemitones[letter] + inForce - tonic;
}

/// Whether a walk standing at time t has reached a bar line. A bar line at time 0 cannot exist in a
/// sound score (insertion refuses it); one read from a damaged file is passed at once and resets
/// nothing (see ResetsAt).
bool ReachesBarLine(int t, unsigned int barTime) {
    return barTime == 0 || static_cast<long long>(t) >= static_cast<long long>(barTime);
}
bool ResetsAt(unsigned int barTime) {
    return barTime != 0;
}

/// The fields of a note that the accidental passes write.
struct Spelling {
    int pitch;
    int alteration;
    int accidental;
    bool operator==(const Spelling&) const = default;
};

/// Mode 0 derives the note's pitch and effective alteration from its writing; mode 1 writes a sign
/// where the stored alteration differs from what the writing gives. `previous` is the last sounding
/// element of the same voice, or null. Gives the note's spelling afterwards.
Spelling SpellNote(const CNotePause& e, const CNotePause* previous, int staff, int8_t alterations[7],
                   int tonic, int mode) {
    Spelling spelled{e.pitch, e.alteration, e.accidental};
    int pitch = 0;
    int alteration = 0;
    const bool tieCarry = previous != nullptr && !previous->IsRest() && previous->tie != 0 &&
                          previous->line == e.line && e.accidental == 0;
    if (tieCarry) {
        pitch = previous->pitch;
        alteration = previous->alteration;
    } else {
        if (e.accidental != 0) {
            alterations[LetterStep(staff, e.line)] = WrittenAlteration(e.accidental);
        }
        pitch = PitchOfPosition(staff, e.line, alterations, tonic, &alteration);
    }
    if (mode == 0) {
        if (pitch > 0) {
            spelled.pitch = pitch;
        }
        spelled.alteration = alteration;
    } else if (e.alteration != alteration) {
        spelled.accidental = e.alteration == 0 ? CNotePause::kNaturalSign : e.alteration;
        alterations[LetterStep(staff, e.line)] = WrittenAlteration(e.alteration);
    }
    return spelled;
}

/// Position of one voice in the time-ordered walk of ApplyAccidentals.
struct VoiceCursor {
    int index = 0;
    int time = 0;
    int previous = -1; ///< index of the last sounding element taken, -1 at the start
};

/// One voice's share of a turn of ApplyAccidentals: skips placeholders and spells the first
/// sounding element. The voice is read through a const reference and an element is written only when
/// its spelling changes, so that a pass that changes nothing leaves a voice shared with the undo
/// history shared. Returns whether the cursor moved (so every turn makes progress or ends).
bool TakeSoundingElement(ScoreVoices& voices, int v, VoiceCursor& cursor, int staff, int8_t alterations[7],
                         int tonic, int mode) {
    const std::vector<CNotePause>& voice = std::as_const(voices)[v];
    const int count = static_cast<int>(voice.size());
    const int from = cursor.index;
    while (cursor.index < count && voice[static_cast<std::size_t>(cursor.index)].length <= 0) {
        ++cursor.index;
    }
    if (cursor.index < count) {
        const auto i = static_cast<std::size_t>(cursor.index);
        const CNotePause& e = voice[i];
        const int length = e.length;
        if (!e.IsRest()) {
            const Spelling spelled = SpellNote(
                e, cursor.previous >= 0 ? &voice[static_cast<std::size_t>(cursor.previous)] : nullptr, staff,
                alterations, tonic, mode);
            if (!(spelled == Spelling{e.pitch, e.alteration, e.accidental})) {
                CNotePause& written = voices.At(v, i);
                written.pitch = spelled.pitch;
                written.alteration = spelled.alteration;
                written.accidental = spelled.accidental;
            }
        }
        cursor.time += length;
        cursor.previous = cursor.index;
        ++cursor.index;
    }
    return cursor.index != from;
}

/// Walks the two voices of one staff together in time order: each turn takes one element (any
/// element, placeholders included) of every voice that stands at the current time, and each advance
/// passes at most one bar line, resetting the alterations in force to the key signature there.
/// The alterations array belongs to the caller.
class StaffWalk {
public:
    StaffWalk(const CVarnelDoc& doc, int staff, int8_t alterations[7])
        : doc_(doc), staff_(staff), alterations_(alterations) {
        doc.GetKeyAlterations(key_);
        CopyAlterations(alterations_, key_);
    }

    int Index(int k) const { return index_[k]; }
    int Now() const { return now_; }

    /// Takes one element of each voice at the current time and hands (voice, index) to `visit`;
    /// returns how many were taken.
    template <typename Visit>
    int Turn(Visit&& visit) {
        int taken = 0;
        for (int k = 0; k < kVoicesPerStaff; ++k) {
            if (time_[k] != now_ || !HasElementsLeft(k)) {
                continue;
            }
            const int i = index_[k]++;
            // The length is read first: the visitor may edit the element.
            time_[k] += doc_.GetNotePause(Voice(k), i).length;
            visit(Voice(k), i);
            ++taken;
        }
        return taken;
    }

    /// Puts a written accidental of a note on this staff in force.
    void Write(int line, int accidental) { InForce(line) = WrittenAlteration(accidental); }
    int8_t& InForce(int line) { return alterations_[LetterStep(staff_, line)]; }

    /// Moves to the earliest time of a voice with elements left (or to the time of voice
    /// `fallback` when none is left) and passes one bar line there; false when none is left.
    bool Advance(int fallback) {
        bool left = false;
        for (int k = 0; k < kVoicesPerStaff; ++k) {
            if (HasElementsLeft(k)) {
                now_ = left ? std::min(now_, time_[k]) : time_[k];
                left = true;
            }
        }
        if (!left) {
            now_ = time_[fallback];
        }
        if (bar_ < doc_.GetTaktstrichCount()) {
            const unsigned int barTime = doc_.GetTaktstrich(bar_).time;
            if (ReachesBarLine(now_, barTime)) {
                if (ResetsAt(barTime)) {
                    CopyAlterations(alterations_, key_);
                }
                ++bar_;
            }
        }
        return left;
    }

private:
    int Voice(int k) const { return staff_ * kVoicesPerStaff + k; }
    bool HasElementsLeft(int k) const { return index_[k] < doc_.GetNotePauseCount(Voice(k)); }

    const CVarnelDoc& doc_;
    int staff_;
    int8_t* alterations_;
    int8_t key_[7] = {};
    int index_[kVoicesPerStaff] = {};
    int time_[kVoicesPerStaff] = {};
    int now_ = 0;
    int bar_ = 0;
};

} // namespace

int CVarnelDoc::PitchFromLine(int staff, int line, const int8_t alterations[7], int* alteration) const {
    return PitchOfPosition(staff == 0 ? 0 : 1, line, alterations, GetTonicPitchClass(), alteration);
}

int CVarnelDoc::ApplyAccidentals(int mode) {
    if (!VARNEL_ASSERT(mode == 0 || mode == 1)) {
        return 0;
    }
    int8_t key[7];
    GetKeyAlterations(key);
    int8_t staffAlterations[kStaffCount][7];
    CopyAlterations(staffAlterations[0], key);
    CopyAlterations(staffAlterations[1], key);
    const int tonic = GetTonicPitchClass();
    VoiceCursor cursors[kVoiceCount];
    // The pass writes elements in place only: the counts stay as they are until it ends.
    int counts[kVoiceCount];
    for (int v = 0; v < kVoiceCount; ++v) {
        counts[v] = GetNotePauseCount(v);
    }
    const int barCount = GetTaktstrichCount();
    int t = 0;
    int bar = 0;
    for (;;) {
        bool moved = false;
        for (int v = 0; v < kVoiceCount; ++v) {
            if (cursors[v].time == t) {
                const int staff = StaffOfVoice(v);
                moved |=
                    TakeSoundingElement(voices_, v, cursors[v], staff, staffAlterations[staff], tonic, mode);
            }
        }
        bool left = false;
        for (int v = 0; v < kVoiceCount; ++v) {
            if (cursors[v].index < counts[v]) {
                t = left ? std::min(t, cursors[v].time) : cursors[v].time;
                left = true;
            }
        }
        if (!left || !moved) {
            break;
        }
        // One bar line per turn: of a note spanning two bar lines, the second bar line resets the
        // arrays only after the onset that follows the first has been spelled.
        if (bar < barCount) {
            const unsigned int barTime = std::as_const(taktstriche_)[static_cast<std::size_t>(bar)].time;
            if (ReachesBarLine(t, barTime)) {
                if (ResetsAt(barTime)) {
                    CopyAlterations(staffAlterations[0], key);
                    CopyAlterations(staffAlterations[1], key);
                }
                ++bar;
            }
        }
    }
    int end = 0;
    for (const VoiceCursor& cursor : cursors) {
        end = std::max(end, cursor.time);
    }
    return end;
}

void CVarnelDoc::RefreshAccidentalsAndTies() {
    // The refresh is its own fixed point: the pitches follow from the writing, and a tie it keeps
    // joins equal pitches, so a second refresh over the same writing, bar lines and key changes
    // nothing. The compose commands refresh the whole score several times in a row.
    const auto mark = [this] {
        return RefreshMark{voices_.Writes(), taktstriche_.Change().generation, key_.accidentals, key_.minor};
    };
    if (lastRefresh_ && lastRefresh_->Covers(mark())) {
        return;
    }
    ApplyAccidentals(0);
    bool signsWritten = false;
    for (int v = 0; v < kVoiceCount; ++v) {
        const int count = GetNotePauseCount(v);
        for (int i = 0; i < count; ++i) {
            ValidateTie(v, i);
            signsWritten =
                signsWritten || std::as_const(voices_)[v][static_cast<std::size_t>(i)].accidental != 0;
        }
    }
    lastRefresh_ = mark();
    lastRefresh_->signsWritten = signsWritten;
}

int CVarnelDoc::GetAlterationsAt(int v, int i, int8_t alterations[7]) const {
    GetKeyAlterations(alterations);
    if (!IsVoice(v)) {
        return 0;
    }
    StaffWalk walk(*this, StaffOfVoice(v), alterations);
    const int k = v % kVoicesPerStaff;
    const int target = std::min(i, GetNotePauseCount(v));
    while (walk.Index(k) < target) {
        const int taken = walk.Turn([&walk, this](int voice, int index) {
            const CNotePause& e = GetNotePause(voice, index);
            if (e.accidental != 0) {
                walk.Write(e.line, e.accidental);
            }
        });
        walk.Advance(k);
        if (taken == 0) {
            break;
        }
    }
    return walk.Now();
}

void CVarnelDoc::RemoveRedundantAccidentals() {
    for (int staff = 0; staff < kStaffCount; ++staff) {
        int8_t alterations[7];
        StaffWalk walk(*this, staff, alterations);
        int taken = 0;
        do {
            taken = walk.Turn([&walk, this](int voice, int index) {
                const CNotePause e = GetNotePause(voice, index);
                if (e.accidental == 0) {
                    return;
                }
                int8_t& inForce = walk.InForce(e.line);
                if (inForce == WrittenAlteration(e.accidental)) {
                    ChangeNote(voice, index, e.pitch, 0, e.line, e.length, e.fermata != 0);
                } else {
                    inForce = WrittenAlteration(e.accidental);
                }
            });
        } while (walk.Advance(0) && taken > 0);
    }
}
