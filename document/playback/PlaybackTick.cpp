// Playback of a score: one tick (stop request, endings, repeats, note ends, note starts, the end), the
// jump to another position and the end of playback.
#include "document/CVarnelDoc.h"
#include "document/playback/PlaybackListener.h"
#include "document/playback/ScorePlayer.h"
#include "model/app/CMainFrame_t.h"
#include "model/app/CVarnelApp.h"
#include "model/log/Log.h"

#include <algorithm>
#include <optional>

namespace {

// Moves a playback on by one time unit per tick, on state that StartPlay has prepared. Jumps come
// first: an ending or a repeat may change position_ and seek all voices again, and the rest of the
// same tick then works at the new position. After that, notes that are due end, new ones start,
// and the end of the score is checked. The lists of endings and taken repeat ends remember what
// has been played, so that a second pass goes a different way from the first.
constexpr int kSymbolRow = CMainFrame_t::kSymbolRow;
// An entry of voltaMap_ packs two values: the index in the low 13 bits (0 to 8191) and the
// ending's number above them. Index 5 of a second ending is stored as 2 * 8192 + 5 = 16389.
constexpr unsigned kVoltaIndexMask = 0x1FFF;
constexpr int kVoltaNumberShift = 13;

} // namespace

// The order of the steps matters. Endings come before repeats, so that a jump onto a repeat end is
// followed by that repeat end's own handling in the same tick. Notes end before others start,
// because StartNotes overwrites the voice's noteId and endTime, and the old note could then no
// longer be stopped.
void ScorePlayer::Playing() {
    if (doc_.IsStopRequested()) {
        for (int v = 0; v < PlaybackScore::kVoices; ++v) {
            StopSoundingNote(v);
        }
        // A tick that still arrives after the end must not close the voices or tell the listener a
        // second time.
        if (!ended_) {
            EndPlayback();
        }
        return;
    }
    TakeEndings();
    TakeRepeats();
    EndNotes();
    StartNotes();
    if (!ended_ && AllVoicesFinished()) {
        EndPlayback();
    }
    ++position_;
}

// Both flags are cleared here, so a second call for the same note sends nothing.
void ScorePlayer::StopSoundingNote(int v) {
    VoiceState& state = voices_[static_cast<std::size_t>(v)];
    // A note that was sent is always ended, even when its voice was switched off meanwhile.
    if (state.sounding && state.started) {
        app_.GetBrvtune().StopNote(state.noteId);
    }
    state.sounding = false;
    state.started = false;
}

// Sounding notes are ended first, because after a jump back their endTime would be reached late,
// or be overwritten by a new note. The repeat and ending lists stay as they are; callers update
// them before they jump.
void ScorePlayer::PlayJumpTo(unsigned time) {
    for (int v = 0; v < PlaybackScore::kVoices; ++v) {
        StopSoundingNote(v);
    }
    position_ = time;
    for (int v = 0; v < PlaybackScore::kVoices; ++v) {
        SeekVoice(v, time);
    }
}

// The pointer leads into voltaMap_ and holds only until the next entry is added.
const std::pair<unsigned, std::uint16_t>* ScorePlayer::FindVolta(unsigned time) const {
    const auto found =
        std::find_if(voltaMap_.begin(), voltaMap_.end(),
                     [time](const std::pair<unsigned, std::uint16_t>& entry) { return entry.first == time; });
    return found != voltaMap_.end() ? &*found : nullptr;
}

void ScorePlayer::TakeEndings() {
    // The first voice with an ending starting here decides.
    for (int v = 0; v < PlaybackScore::kVoices; ++v) {
        const VoiceState& state = voices_[static_cast<std::size_t>(v)];
        const std::vector<PlaybackElement>& elements = score_.voices[static_cast<std::size_t>(v)];
        if (state.index < static_cast<int>(elements.size()) && state.nextTime == position_) {
            const int number = elements[static_cast<std::size_t>(state.index)].volta;
            if (number > 0) {
                // Handling one voice is enough, and handling more would go wrong: the first call
                // records the ending, so a second voice with the same ending would find the entry
                // and take it for the second pass.
                TakeEnding(number);
                return;
            }
        }
    }
}

// Example: a first ending at 96, a repeat end and the second ending at 144, a later plain bar
// line, and the repeat begin at 0. The first pass records 96, then 144, and the repeat end jumps
// to 0. Back at 96 the entry is found, and the target is 144. There the repeat end counts as
// taken, so the second ending plays.
void ScorePlayer::TakeEnding(int number) {
    const std::pair<unsigned, std::uint16_t>* entry = FindVolta(position_);
    if (entry == nullptr) {
        // The ending sounds for the first time. A second ending met first (its first ending was
        // played before) leads to the repeat end, which jumps back.
        voltaMap_.emplace_back(position_, static_cast<std::uint16_t>((voltaStarts_.size() & kVoltaIndexMask) |
                                                                     (number & 3) << kVoltaNumberShift));
        // The entry above used the list's size as its index, so this push must come after it.
        voltaStarts_.push_back(position_);
        if (number == 2) {
            if (const long long target = FindRepeatEndFrom(position_); target >= 0) {
                PlayJumpTo(static_cast<unsigned>(target));
            }
        }
        return;
    }
    // Another ending met again simply plays on.
    if (number != 1) {
        return;
    }
    // The first ending comes round again: on to the second ending when it lies before the repeat end.
    const long long repeatEnd = FindRepeatEndFrom(position_);
    std::optional<unsigned> target;
    if (repeatEnd >= 0) {
        target = static_cast<unsigned>(repeatEnd);
    }
    // voltaStarts_ is in the order in which endings were first reached, so the search begins
    // behind this ending's own place.
    for (std::size_t i = (entry->second & kVoltaIndexMask) + 1; i < voltaStarts_.size(); ++i) {
        const unsigned start = voltaStarts_[i];
        // An ending that starts behind the repeat end is no target for this repeat.
        if (target && start > *target) {
            break;
        }
        const std::pair<unsigned, std::uint16_t>* later = FindVolta(start);
        if (later != nullptr && (later->second >> kVoltaNumberShift) == 2) {
            if (!target || start < *target) {
                target = start;
            }
            break;
        }
    }
    if (target) {
        PlayJumpTo(*target);
    }
}

// The wider signed type keeps -1 apart from every unsigned time.
long long ScorePlayer::FindRepeatEndFrom(unsigned position) const {
    const int first = std::max(score_.FindBarLineAfter(position), 0);
    for (std::size_t i = static_cast<std::size_t>(first); i < score_.barLines.size(); ++i) {
        if (score_.barLines[i].type == 4 || score_.barLines[i].type == 5) {
            return score_.barLines[i].time;
        }
    }
    return -1;
}

// Entries stay until the next start, so a repeat end jumps back at most once per playback.
bool ScorePlayer::IsTakenRepeatEnd(unsigned time) const {
    return std::find(takenRepeatEnds_.begin(), takenRepeatEnds_.end(), time) != takenRepeatEnds_.end();
}

void ScorePlayer::TakeRepeats() {
    const int i = score_.FindBarLineAt(position_);
    if (i < 0) {
        return;
    }
    const int type = score_.barLines[static_cast<std::size_t>(i)].type;
    if (type == 3) {
        repeatStack_.push_back(position_);
    } else if (type == 4 && !IsTakenRepeatEnd(position_)) {
        JumpBack();
    } else if (type == 5) {
        // A double mark closes one repeat and opens the next. With a begin at 0 and this mark at
        // 96, the first arrival jumps to 0, and the second puts 96 on the stack for the next
        // repeat end.
        if (IsTakenRepeatEnd(position_)) {
            repeatStack_.push_back(position_);
        } else {
            JumpBack();
        }
    }
}

void ScorePlayer::JumpBack() {
    // Noted before the jump, since PlayJumpTo overwrites position_.
    takenRepeatEnds_.push_back(position_);
    // Without an open repeat begin, the repeat goes back to time 0.
    unsigned target = 0;
    if (!repeatStack_.empty()) {
        target = repeatStack_.back();
        repeatStack_.pop_back();
    }
    PlayJumpTo(target);
}

void ScorePlayer::EndNotes() {
    for (int v = 0; v < PlaybackScore::kVoices; ++v) {
        const VoiceState& state = voices_[static_cast<std::size_t>(v)];
        // Testing for equality is enough: the position grows by one per tick, and a jump silences
        // all notes itself.
        if (state.sounding && state.endTime == position_) {
            StopSoundingNote(v);
        }
    }
}

void ScorePlayer::StartNotes() {
    // Keeps the play position and the symbol row to one report per tick, made for the first voice
    // that starts an element.
    bool first = true;
    for (int v = 0; v < PlaybackScore::kVoices; ++v) {
        VoiceState& state = voices_[static_cast<std::size_t>(v)];
        const std::vector<PlaybackElement>& elements = score_.voices[static_cast<std::size_t>(v)];
        const int count = static_cast<int>(elements.size());
        if (state.index >= count || state.nextTime != position_) {
            continue;
        }
        const PlaybackElement& element = elements[static_cast<std::size_t>(state.index)];
        if (frame_ != nullptr) {
            const int current = frame_->GetInputVoice();
            if (listener_ != nullptr && current == v) {
                listener_->OnVoicePosition(v, state.index);
            } else if (listener_ != nullptr && current == kSymbolRow && first) {
                listener_->OnVoicePosition(kSymbolRow, score_.FindSymbolAt(element.systemLine, element.x));
            }
            if (first && listener_ != nullptr) {
                listener_->OnPlayPosition(position_);
            }
            first = false;
        }
        // A tied chain sounds as one note: the lengths of the elements tied on are added, placeholders
        // between them passed over.
        int length = element.length;
        int last = state.index;
        int next = state.index + 1;
        // Lengths 12 (tied), 24 and 12 give one note of 36; `last` is then the 24, and `next` the
        // final 12, where the voice goes on.
        while (next < count) {
            const PlaybackElement& following = elements[static_cast<std::size_t>(next)];
            if (following.length > 0) {
                if (!elements[static_cast<std::size_t>(next - 1)].tie) {
                    break;
                }
                length += following.length;
                last = next;
            }
            ++next;
        }
        if (element.pitch >= 0) {
            state.sounding = true;
            state.started = false;
            // The voice's switch is read only when a note starts. Switched off, the note still
            // counts as sounding until endTime but is never sent, so no stop is sent for it
            // either.
            if (frame_ == nullptr || frame_->IsVoiceAudible(v)) {
                const PlaybackElement& lastElement = elements[static_cast<std::size_t>(last)];
                const int staffOffset = v < 2 ? 20 : 8;
                TuneNote note{state.handle, static_cast<std::int8_t>(lastElement.line + staffOffset - 28),
                              static_cast<std::uint8_t>(lastElement.alteration + 2), 0, TuneNote::kNoNote};
                app_.StartNote(note);
                state.noteId = note.noteId;
                state.started = true;
            }
            // Needs nextTime before it is advanced below; afterwards the note would last twice its
            // length.
            state.endTime = state.nextTime + static_cast<unsigned>(length);
        }
        state.nextTime += static_cast<unsigned>(length);
        state.index = next;
    }
}

bool ScorePlayer::AllVoicesFinished() const {
    for (int v = 0; v < PlaybackScore::kVoices; ++v) {
        const VoiceState& state = voices_[static_cast<std::size_t>(v)];
        // The index alone is not enough: it reaches the end when the last note starts. A last note
        // of 48 at time 96 holds playback until nextTime, 144. An empty voice counts as finished
        // from the start.
        if (state.index < static_cast<int>(score_.voices[static_cast<std::size_t>(v)].size()) ||
            state.nextTime > position_) {
            return false;
        }
    }
    return true;
}

void ScorePlayer::EndPlayback() {
    LogWrite("VNL", 3, "varnelDoc", __LINE__, "CVarnelDoc::Playing: End reached", true);
    ended_ = true;
    // This runs inside a tick, on the timer's own thread, so joining that thread is left to the
    // next StartPlay or the destructor.
    timer_->Stop();
    ClosePlaybackVoices();
    if (frame_ != nullptr) {
        frame_->ClearPlayingDocument(&doc_);
    }
    doc_.SetPlaying(false);
    // The window is told last: on its own thread it may start playing again at once, and must find the
    // document ended by then.
    if (listener_ != nullptr) {
        listener_->OnPlaybackEnded(doc_);
    }
}
