// The accidental passes of the score document: pitches from the written spelling, and signs from pitches.
#include "document/CVarnelDoc.h"
#include "document/StaffSigns.h"
#include "model/values/KeyTables.h"
#include "platform/Assert.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr int kStaffCount = 2;
constexpr int kMaxWrittenAlteration = 2;

int FloorDiv7(int d) {
    return d >= 0 ? d / 7 : -((6 - d) / 7);
}

/// Key-relative pitch of a staff position under the alterations in force.
int PitchOfPosition(int staff, int line, const int8_t alterations[7], int tonic, int* alteration) {
    const int d = DiatonicStepOfLine(staff, line);
    const int letter = LetterOfLine(staff, line);
    const int inForce = alterations[letter];
    if (alteration != nullptr) {
        *alteration = inForce;
    }
    return (FloorDiv7(d) + 1) * 12 + kMajorScaleSemitones[letter] + inForce - tonic;
}

/// Key-relative pitch of a staff position without an alteration.
int NaturalPitch(int staff, int line, int tonic) {
    constexpr int8_t kNone[7] = {};
    return PitchOfPosition(staff, line, kNone, tonic, nullptr);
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

/// The fields of a note that the reading writes.
struct Spelling {
    int pitch;
    int alteration;
    int accidental;
    bool operator==(const Spelling&) const = default;
};

/// A note where the reading meets it: its staff, the alterations in force on that staff before it,
/// and the tied note before it on its line whose pitch it takes when it carries no sign.
struct NotePlace {
    int staff;
    const int8_t* inForce;
    const CNotePause* tiedFrom;
    int tonic;
};

/// Pitch and alteration note e sounds with the sign `accidental` where it stands.
Spelling SoundWith(const CNotePause& e, int accidental, const NotePlace& at) {
    if (accidental == 0 && at.tiedFrom != nullptr) {
        return {at.tiedFrom->pitch, at.tiedFrom->alteration, accidental};
    }
    const int natural = NaturalPitch(at.staff, e.line, at.tonic);
    const int alteration =
        accidental != 0 ? AlterationOfSign(accidental) : at.inForce[LetterOfLine(at.staff, e.line)];
    return {natural + alteration, alteration, accidental};
}

/// Whether a sign can make note e sound the pitch meant: it lies within a double sign of its line.
bool Writable(const CNotePause& e, const MeantPitch& meant, const NotePlace& at) {
    return std::abs(meant.pitch - NaturalPitch(at.staff, e.line, at.tonic)) <= kMaxWrittenAlteration;
}

/// The sign note e gets so that it sounds the pitch meant: none where it sounds the pitch without one,
/// else the alteration from its line (a sign that gives the pitch already stays). kFewest also removes a
/// sign where the alteration in force gives the pitch, but not one that only a tie makes redundant, so
/// that the note keeps its pitch when the tie goes; kStated writes the sign outright. A pitch more than
/// a double sign from the line cannot be written: the note keeps its sign.
int MeantSign(const CNotePause& e, const MeantPitch& meant, const NotePlace& at) {
    if (!Writable(e, meant, at)) {
        return e.accidental;
    }
    const int needed = meant.pitch - NaturalPitch(at.staff, e.line, at.tonic);
    if (meant.rule == SignRule::kStated) {
        return SignOfAlteration(needed);
    }
    const auto sounds = [&](int accidental) { return SoundWith(e, accidental, at).pitch == meant.pitch; };
    if (meant.rule == SignRule::kFewest && e.accidental != 0 &&
        at.inForce[LetterOfLine(at.staff, e.line)] == needed && sounds(0)) {
        return 0;
    }
    if (sounds(e.accidental)) {
        return e.accidental;
    }
    return sounds(0) ? 0 : SignOfAlteration(needed);
}

/// Where the reading stops: before element `index` of `voice` is read, or where a note appended to
/// the voice would be read when `index` is its count.
struct StopBefore {
    int voice;
    int index;
};

/// The document's reading of its signs, shared by every accidental pass. The four voices are walked
/// in time order: each turn takes, at the current time, the first element of positive length of every
/// voice standing there (placeholders are passed over), in voice order. A note that carries no sign
/// and follows a note of its voice tied to it on the same line takes that note's pitch; otherwise its
/// sign (if any) comes into force for its letter on its staff, for both voices of the staff, and its
/// pitch follows from its line and the alteration in force. Both staves start from the key signature;
/// each advance of the time passes at most one bar line and resets both staves to the key there, so
/// of a note that spans two bar lines, the second resets the staves only after the onset that follows
/// the first has been read.
class SignReading {
public:
    /// Reads the voices of `doc` under `key` (the score's own, or one it is about to take).
    SignReading(const CVarnelDoc& doc, const ScoreVoices& voices, const Tonart& key)
        : doc_(doc), voices_(voices), tonic_(GetKeyTonicPitchClass(key)) {
        FillKeyAlterations(key_, key.accidentals);
        for (auto& staff : staves_) {
            CopyAlterations(staff.data(), key_);
        }
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            counts_[static_cast<std::size_t>(v)] = static_cast<int>(voices[v].size());
        }
    }

    /// Walks to the end, or up to `stop`; calls `read`(v, i, onset) for every note (not rest) in the
    /// order of the reading, which reads it through `Place` and `Read`. True when it stopped.
    template <typename Read>
    bool Run(Read&& read, const StopBefore* stop = nullptr) {
        for (;;) {
            bool moved = false;
            for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
                Cursor& cursor = cursors_[static_cast<std::size_t>(v)];
                if (cursor.time != now_) {
                    continue;
                }
                const int from = cursor.index;
                const int count = counts_[static_cast<std::size_t>(v)];
                while (cursor.index < count && Element(v, cursor.index).length <= 0) {
                    ++cursor.index;
                }
                if (stop != nullptr && stop->voice == v && cursor.index >= stop->index) {
                    return true;
                }
                if (cursor.index < count) {
                    const CNotePause& e = Element(v, cursor.index);
                    // The length is read first: `read` may write the element.
                    const int length = e.length;
                    if (!e.IsRest()) {
                        read(v, cursor.index, cursor.time);
                    }
                    cursor.time += length;
                    cursor.previous = cursor.index;
                    ++cursor.index;
                }
                moved = moved || cursor.index != from;
            }
            bool left = false;
            for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
                const Cursor& cursor = cursors_[static_cast<std::size_t>(v)];
                // A voice the walk stops in stays in it, also past its end.
                if (cursor.index < counts_[static_cast<std::size_t>(v)] ||
                    (stop != nullptr && stop->voice == v)) {
                    now_ = left ? std::min(now_, cursor.time) : cursor.time;
                    left = true;
                }
            }
            if (!left || !moved) {
                return false;
            }
            PassBarLine();
        }
    }

    /// The place of note i of voice v for the reading now: its staff's alterations in force and the
    /// tied note before it.
    NotePlace Place(int v, int i) const {
        const int staff = StaffOfVoice(v);
        const int previous = cursors_[static_cast<std::size_t>(v)].previous;
        const CNotePause* tiedFrom = nullptr;
        if (previous >= 0) {
            const CNotePause& p = Element(v, previous);
            if (!p.IsRest() && p.tie != 0 && p.line == Element(v, i).line) {
                tiedFrom = &p;
            }
        }
        return {staff, staves_[static_cast<std::size_t>(staff)].data(), tiedFrom, tonic_};
    }

    /// Reads note e, now written with `accidental`, at `at`: its sign comes into force for its letter
    /// (a tie carries only a note without one). Gives its spelling; the pitch only when it lies above
    /// 0, as the document keeps it.
    Spelling Read(const CNotePause& e, int accidental, const NotePlace& at) {
        if (accidental != 0) {
            staves_[static_cast<std::size_t>(at.staff)]
                   [static_cast<std::size_t>(LetterOfLine(at.staff, e.line))] = AlterationOfSign(accidental);
        }
        Spelling spelled = SoundWith(e, accidental, at);
        if (spelled.pitch <= 0) {
            spelled.pitch = e.pitch;
        }
        return spelled;
    }

    const int8_t* InForce(int staff) const { return staves_[static_cast<std::size_t>(staff)].data(); }
    int TimeOf(int v) const { return cursors_[static_cast<std::size_t>(v)].time; }
    /// The element of voice v read before the one being read (-1 at its start).
    int Previous(int v) const { return cursors_[static_cast<std::size_t>(v)].previous; }
    int End() const {
        int end = 0;
        for (const Cursor& cursor : cursors_) {
            end = std::max(end, cursor.time);
        }
        return end;
    }

    /// Element i of voice v as it stands now (a write may have given the voice new storage).
    const CNotePause& Element(int v, int i) const { return voices_[v][static_cast<std::size_t>(i)]; }

private:
    struct Cursor {
        int index = 0;
        int time = 0;
        int previous = -1; ///< index of the last element of positive length taken, -1 at the start
    };

    void PassBarLine() {
        if (bar_ >= doc_.GetTaktstrichCount()) {
            return;
        }
        const unsigned int barTime = doc_.GetTaktstrich(bar_).time;
        if (ReachesBarLine(now_, barTime)) {
            if (ResetsAt(barTime)) {
                for (auto& staff : staves_) {
                    CopyAlterations(staff.data(), key_);
                }
            }
            ++bar_;
        }
    }

    const CVarnelDoc& doc_;
    const ScoreVoices& voices_;
    int8_t key_[7] = {};
    std::array<std::array<int8_t, 7>, kStaffCount> staves_{};
    std::array<int, CVarnelDoc::kVoiceCount> counts_{};
    std::array<Cursor, CVarnelDoc::kVoiceCount> cursors_{};
    int tonic_;
    int now_ = 0;
    int bar_ = 0;
};

} // namespace

int CVarnelDoc::PitchFromLine(int staff, int line, const int8_t alterations[7], int* alteration) const {
    return PitchOfPosition(staff == 0 ? 0 : 1, line, alterations, GetTonicPitchClass(), alteration);
}

int CVarnelDoc::ReadSigns(const MeantPitchOf* meant, bool asEdit, int* end, const Tonart& key) {
    int changed = 0;
    // The first change of a writing takes the undo snapshot of an edit.
    const auto change = [&] {
        if (asEdit && changed == 0) {
            PushUndo(kUndoNoteEntry);
        }
        ++changed;
    };
    SignReading reading(*this, std::as_const(voices_), key);
    reading.Run([&](int v, int i, int onset) {
        NotePlace at = reading.Place(v, i);
        int accidental = reading.Element(v, i).accidental;
        if (meant != nullptr) {
            const CNotePause& e = reading.Element(v, i);
            const SignedNote note{v, i, onset, &e, SoundWith(e, e.accidental, at).pitch};
            if (const std::optional<MeantPitch> m = (*meant)(note)) {
                if (at.tiedFrom != nullptr && at.tiedFrom->pitch != m->pitch && Writable(e, *m, at)) {
                    // A tie joins equal pitches: a note meant to sound another pitch than the note tied
                    // into it is no longer tied to it.
                    change();
                    voices_.At(v, static_cast<std::size_t>(reading.Previous(v))).tie = 0;
                    at.tiedFrom = nullptr;
                }
                accidental = MeantSign(reading.Element(v, i), *m, at);
            }
        }
        const CNotePause& e = reading.Element(v, i);
        const Spelling spelled = reading.Read(e, accidental, at);
        // An element is written only when its spelling changes, so that a pass that changes nothing
        // leaves a voice shared with the undo history shared.
        if (spelled == Spelling{e.pitch, e.alteration, e.accidental}) {
            return;
        }
        if (spelled.accidental != e.accidental) {
            change();
        }
        CNotePause& written = voices_.At(v, static_cast<std::size_t>(i));
        written.pitch = spelled.pitch;
        written.alteration = spelled.alteration;
        written.accidental = spelled.accidental;
    });
    if (end != nullptr) {
        *end = reading.End();
    }
    return changed;
}

int CVarnelDoc::ApplyAccidentals(int mode) {
    if (!VARNEL_ASSERT(mode == 0 || mode == 1)) {
        return 0;
    }
    int end = 0;
    if (mode == 0) {
        ReadSigns(nullptr, false, &end, key_);
        return end;
    }
    // Signs where the alterations the notes hold are no longer in force (after bar lines moved).
    const int tonic = GetTonicPitchClass();
    const MeantPitchOf held = [tonic](const SignedNote& note) -> std::optional<MeantPitch> {
        const CNotePause& e = *note.element;
        return MeantPitch{NaturalPitch(StaffOfVoice(note.voice), e.line, tonic) + e.alteration,
                          SignRule::kAdd};
    };
    ReadSigns(&held, false, &end, key_);
    return end;
}

int CVarnelDoc::WriteSigns(const MeantPitchOf& meant) {
    const int changed = ReadSigns(&meant, true, nullptr, key_);
    // The walk stored every pitch as the pitch pass does: the ties are what is left of a refresh.
    EndRefresh();
    if (changed > 0) {
        SetModifiedFlag(true);
        UpdateAfterEdit();
    }
    return changed;
}

void CVarnelDoc::RefreshAccidentalsAndTies() {
    // The refresh is its own fixed point: the pitches follow from the writing, and a tie it keeps
    // joins equal pitches, so a second refresh over the same writing, bar lines and key changes
    // nothing. The compose commands refresh the whole score several times in a row.
    if (lastRefresh_ && lastRefresh_->Covers(CurrentRefreshMark())) {
        return;
    }
    ApplyAccidentals(0);
    EndRefresh();
}

CVarnelDoc::RefreshMark CVarnelDoc::CurrentRefreshMark() const {
    return RefreshMark{voices_.Writes(), taktstriche_.Change().generation, key_.accidentals, key_.minor};
}

void CVarnelDoc::EndRefresh() {
    bool signsWritten = false;
    for (int v = 0; v < kVoiceCount; ++v) {
        const int count = GetNotePauseCount(v);
        for (int i = 0; i < count; ++i) {
            ValidateTie(v, i);
            signsWritten =
                signsWritten || std::as_const(voices_)[v][static_cast<std::size_t>(i)].accidental != 0;
        }
    }
    lastRefresh_ = CurrentRefreshMark();
    lastRefresh_->signsWritten = signsWritten;
}

int CVarnelDoc::GetAlterationsAt(int v, int i, int8_t alterations[7]) const {
    GetKeyAlterations(alterations);
    if (!IsVoice(v)) {
        return 0;
    }
    SignReading reading(*this, voices_, key_);
    const StopBefore stop{v, std::clamp(i, 0, GetNotePauseCount(v))};
    reading.Run(
        [&reading](int voice, int index, int) {
            const CNotePause& e = reading.Element(voice, index);
            reading.Read(e, e.accidental, reading.Place(voice, index));
        },
        &stop);
    CopyAlterations(alterations, reading.InForce(StaffOfVoice(v)));
    return reading.TimeOf(v);
}

void CVarnelDoc::RemoveRedundantAccidentals() {
    WriteSigns([](const SignedNote& note) { return MeantPitch{note.pitch, SignRule::kFewest}; });
}
