// Playback of a score: starting (the copy, the start positions, the repeat state, the voices, the timer),
// the failed start, and the end of a player.
#include "document/playback/ScorePlayer.h"

#include "document/CVarnelDoc.h"
#include "document/playback/PlaybackListener.h"
#include "model/app/CMainFrame_t.h"
#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "model/log/Log.h"

#include <algorithm>
#include <string>

namespace {

// Sets a playback up before its first tick and takes it down when it fails or the player goes.
// StartPlay joins the old timer thread, copies the score, places the voices, rebuilds the repeat
// state and opens the library voices. The timer starts last, because from then on Playing uses all
// this on another thread. Each failure after the copy goes through FailStart, which leaves the
// document not playing and tells the listener. The free StartPlay reaches the document's single
// player through Of, which makes it on first use.
constexpr int kNoVoiceOccupiedText = 61273;
constexpr int kVoicesNotOpenedText = 61274;
/// Room for the repeat state, so that a tick does not allocate in the usual cases.
constexpr std::size_t kSpareRepeatEntries = 16;

} // namespace

ScorePlayer::ScorePlayer(CVarnelDoc& doc, CVarnelApp& app, std::unique_ptr<TickTimer> timer)
    : doc_(doc), app_(app), timer_(std::move(timer)) {}

ScorePlayer::~ScorePlayer() {
    // Once the timer has stopped, no tick can touch the members read and changed below.
    timer_->Stop();
    // ended_ is true before the first start and after each end, so a player that is not running
    // has nothing to close here.
    if (!ended_) {
        for (int v = 0; v < PlaybackScore::kVoices; ++v) {
            StopSoundingNote(v);
        }
        ended_ = true;
        ClosePlaybackVoices();
        if (frame_ != nullptr) {
            frame_->ClearPlayingDocument(&doc_);
        }
        doc_.SetPlaying(false);
    }
}

ScorePlayer* ScorePlayer::Of(CVarnelDoc& doc) {
    // The cast gives null for an empty session and for one of another type; in both cases a new
    // player is put in its place.
    if (auto* player = dynamic_cast<ScorePlayer*>(doc.GetPlaybackSession())) {
        return player;
    }
    CVarnelApp* app = GetVarnelApp();
    if (app == nullptr) {
        return nullptr;
    }
    auto player = std::make_unique<ScorePlayer>(doc, *app, MakePeriodicTickTimer());
    // Taken before the move, which hands ownership to the document and leaves the local pointer
    // empty.
    ScorePlayer* result = player.get();
    doc.SetPlaybackSession(std::move(player));
    return result;
}

bool ScorePlayer::StartPlay(CMainFrame_t* frame, PlaybackListener* listener, unsigned startTime) {
    if (doc_.IsPlaying()) {
        return false;
    }
    // The thread of a playback that ended by itself is joined before its state is used again.
    timer_->Stop();
    // Only after the timer has stopped, because a running tick reads score_.
    score_.CopyFrom(doc_);
    // A stop request left from the last playback would end this one on its first tick.
    doc_.ClearStopRequest();
    ended_ = false;
    position_ = startTime;
    for (int v = 0; v < PlaybackScore::kVoices; ++v) {
        voices_[static_cast<std::size_t>(v)].sounding = false;
        voices_[static_cast<std::size_t>(v)].started = false;
        SeekVoice(v, startTime);
    }
    RebuildRepeatState(startTime);
    // Set before anything can fail, since FailStart uses both pointers.
    frame_ = frame;
    listener_ = listener;

    OpenPlaybackVoices();
    const int status = app_.GetBrvtune().GetOpenStatus();
    if (status != 0) {
        ReportOpenFailure(status);
        FailStart();
        return false;
    }
    TellSilentSoundOnce();
    if (frame_ != nullptr) {
        frame_->SetPlayingDocument(&doc_);
    }
    // Set before the timer starts: the first tick may already end a very short score and set this
    // to false, and setting it afterwards would leave the document marked as playing.
    doc_.SetPlaying(true);
    // Integer milliseconds, as the tempo has always been played (500 ms per quarter: 41 ms, not 41.67).
    interval_ = std::chrono::milliseconds(score_.tempo * 4 / 48);
    if (!timer_->Start(interval_, [this] { Playing(); })) {
        LogPrintf("VNL", 2, "", 0, "Playback timer could not start (interval %lld ms)",
                  static_cast<long long>(interval_.count()));
        FailStart();
        return false;
    }
    return true;
}

void ScorePlayer::TellSilentSoundOnce() {
    if (app_.IsSilentSoundTold()) {
        return;
    }
    std::string state;
    // The flag is set only when there is something to tell, so the state is asked for again at
    // each start until then.
    if (app_.GetBrvtune().GetSoundState(state) != 1) {
        return;
    }
    // Told once per run: the playback itself goes on, silent, with its caret.
    app_.SetSilentSoundTold();
    ShowMessageBox("Playback is silent: the notes cannot be heard.\n\n" + state, kMbOk | kMbIconInformation,
                   0);
}

// With lengths 24, 24 and 48 and time 30, the voice stops at index 2 with nextTime 48 and stays
// silent until then. When `time` lies behind the last element, the index ends at the element count
// and the voice counts as finished.
void ScorePlayer::SeekVoice(int v, unsigned time) {
    VoiceState& state = voices_[static_cast<std::size_t>(v)];
    const std::vector<PlaybackElement>& elements = score_.voices[static_cast<std::size_t>(v)];
    state.nextTime = 0;
    state.index = 0;
    // An element still sounding at `time` is passed over: the voice starts with the first element of
    // positive length that starts at or after it.
    while (state.index < static_cast<int>(elements.size())) {
        const int length = elements[static_cast<std::size_t>(state.index)].length;
        if (length > 0) {
            if (state.nextTime >= time) {
                break;
            }
            state.nextTime += static_cast<unsigned>(length);
        }
        ++state.index;
    }
}

// Walks the bar lines in front of the start as if their repeats had been played out. A begin at 0,
// an end at 96 and a begin at 144 leave only 144 on the stack for a start at 200, so the next
// repeat end goes back to 144.
void ScorePlayer::RebuildRepeatState(unsigned startTime) {
    repeatStack_.clear();
    takenRepeatEnds_.clear();
    voltaStarts_.clear();
    voltaMap_.clear();
    const std::size_t barLines = score_.barLines.size();
    std::size_t endings = 0;
    for (const std::vector<PlaybackElement>& voice : score_.voices) {
        endings += static_cast<std::size_t>(
            std::count_if(voice.begin(), voice.end(), [](const PlaybackElement& e) { return e.volta > 0; }));
    }
    repeatStack_.reserve(2 * barLines + kSpareRepeatEntries);
    takenRepeatEnds_.reserve(barLines + kSpareRepeatEntries);
    voltaStarts_.reserve(endings + kSpareRepeatEntries);
    voltaMap_.reserve(endings + kSpareRepeatEntries);
    for (const PlaybackBarLine& barLine : score_.barLines) {
        // Leaving the loop here relies on the bar lines being in time order.
        if (barLine.time > startTime) {
            break;
        }
        if (barLine.time == startTime) {
            // A playback that starts on a repeat end does not jump back from it.
            if (barLine.type == 4 || barLine.type == 5) {
                takenRepeatEnds_.push_back(startTime);
            }
            // A repeat begin exactly at the start is left to the first tick, where TakeRepeats
            // puts it on the stack; adding it here too would enter it twice.
            continue;
        }
        if (barLine.type == 3) {
            repeatStack_.push_back(barLine.time);
        } else if (barLine.type == 4 && !repeatStack_.empty()) {
            repeatStack_.pop_back();
        } else if (barLine.type == 5) {
            if (!repeatStack_.empty()) {
                repeatStack_.pop_back();
            }
            // The double mark closes the open repeat and becomes the begin of the next: a begin at
            // 0 and this mark at 96 leave just 96.
            repeatStack_.push_back(barLine.time);
        }
    }
}

// Each voice starts from the library's request for -1 and replaces the parts that belong to the
// score. A voice that cannot be opened is not noticed here; StartPlay asks for the open status
// afterwards.
void ScorePlayer::OpenPlaybackVoices() {
    const Brvtune& library = app_.GetBrvtune();
    TuneRequest model;
    library.GetTuneRequest(-1, model);
    // Maps -7..7 to 0..14, so that the key fits the low four bits of keyAndMode: three flats (-3)
    // give 4. The high four bits are kept from the model.
    const int keyIndex = std::clamp(score_.keyAccidentals + 7, 0, 14);
    for (int v = 0; v < PlaybackScore::kVoices; ++v) {
        TuneRequest request = model;
        request.voiceFlag = 255;
        request.settings = score_.settings[static_cast<std::size_t>(v)];
        // Set after the settings are copied, because the copy overwrites the whole structure.
        request.settings.size = TuneVoiceSettings::kSize;
        request.program = static_cast<std::uint8_t>(request.settings.program);
        request.volume = static_cast<std::uint8_t>(score_.volumes[static_cast<std::size_t>(v)]);
        request.keyAndMode = static_cast<std::uint8_t>((model.keyAndMode & 0xF0) | keyIndex);
        request.reserved4 = 0;
        request.flags = static_cast<std::uint8_t>(request.flags & 0x07);
        voices_[static_cast<std::size_t>(v)].handle = library.OpenVoice(request);
    }
}

// The handles keep their values after closing, so ended_ is what stops the destructor from closing
// them again.
void ScorePlayer::ClosePlaybackVoices() {
    for (const VoiceState& state : voices_) {
        app_.GetBrvtune().CloseVoice(state.handle);
    }
}

void ScorePlayer::ReportOpenFailure(int status) const {
    std::string text;
    if (status == -3) {
        // Statuses -1 and -2 match neither branch and leave the text empty.
        text = LoadStringText(kNoVoiceOccupiedText);
    } else if (status != -1 && status != -2) {
        text = LoadStringText(kVoicesNotOpenedText);
        if (const std::size_t at = text.find("%i"); at != std::string::npos) {
            // Puts the status number in place of the first %i, as -5 for status -5; a text without
            // %i is shown unchanged.
            text.replace(at, 2, std::to_string(status));
        }
    }
    if (text.empty()) {
        return; // -1 and -2: no library, or nothing to say
    }
    ShowMessageBox(text, kMbOk, 0);
    LogWrite("VNL", 2, nullptr, 0, text.c_str(), false);
}

// Runs on the caller's thread before any tick, so no note has to be stopped. The listener is kept
// in a local variable because the member is cleared first, and the player holds neither pointer
// after a failed start.
void ScorePlayer::FailStart() {
    PlaybackListener* const listener = listener_;
    listener_ = nullptr;
    ended_ = true;
    ClosePlaybackVoices();
    if (frame_ != nullptr) {
        frame_->ClearPlayingDocument(&doc_);
    }
    frame_ = nullptr;
    doc_.SetPlaying(false);
    // Told last, as at the end of playback.
    if (listener != nullptr) {
        listener->OnPlaybackEnded(doc_);
    }
}

bool StartPlay(CVarnelDoc& doc, CMainFrame_t* frame, PlaybackListener* listener, unsigned startTime) {
    ScorePlayer* player = ScorePlayer::Of(doc);
    // Without a player FailStart cannot run, so the listener is told from here.
    if (player == nullptr) {
        if (listener != nullptr) {
            listener->OnPlaybackEnded(doc);
        }
        return false;
    }
    return player->StartPlay(frame, listener, startTime);
}
