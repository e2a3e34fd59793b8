// Playback of a score through the playback library: voices, the tick with repeats and endings, positions.
#pragma once

#include "document/PlaybackSession.h"
#include "document/playback/PlaybackScore.h"
#include "document/playback/TickTimer.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CMainFrame_t;
class CVarnelApp;
class CVarnelDoc;
class PlaybackListener;

/// Plays one document: opens one library voice per part with the part's sound, then a periodic timer
/// ticks once per time unit (1/48 whole note) and each tick ends and starts notes, follows repeats and
/// first and second endings, and reports the position. The document owns its player (as its
/// PlaybackSession), so the timer is stopped and joined before the document goes.
///
/// Threads: StartPlay, the destructor and RequestStopPlay (on the document) run on the user-interface
/// thread; Playing runs on the timer's thread and reads only the player's copy of the score
/// (PlaybackScore), the document's stop request and the main frame's voice switches and current voice.
/// The main frame must outlive the playback; so must the listener.
class ScorePlayer : public PlaybackSession {
public:
    ScorePlayer(CVarnelDoc& doc, CVarnelApp& app, std::unique_ptr<TickTimer> timer);
    /// Stops the timer (waiting for a running tick); a playback still running is ended without a word to
    /// the listener: its notes and voices are closed and the main frame forgets the document.
    ~ScorePlayer() override;
    ScorePlayer(const ScorePlayer&) = delete;
    ScorePlayer& operator=(const ScorePlayer&) = delete;

    /// The player of `doc`, made with the registered application and the periodic timer and handed to
    /// the document on first use; null without an application.
    static ScorePlayer* Of(CVarnelDoc& doc);

    /// Copies the score, finds where each voice starts at `startTime`, rebuilds the repeat state in front
    /// of it, opens the voices and starts the timer. On failure (the library cannot open the voices, the
    /// timer cannot start) it reports, tells the listener that playback ended and returns false; nothing
    /// is left playing. False without a word while this document plays already.
    bool StartPlay(CMainFrame_t* frame, PlaybackListener* listener, unsigned startTime);
    /// One tick at the current position.
    void Playing();
    /// Moves the playing position, ending what sounds.
    void PlayJumpTo(unsigned time);
    void OpenPlaybackVoices();
    void ClosePlaybackVoices();

    /// The period the timer was started with: the tempo × 4 / 48 ms, in whole milliseconds.
    std::chrono::milliseconds GetTickInterval() const { return interval_; }

private:
    struct VoiceState {
        unsigned nextTime = 0;         ///< when the element at `index` starts
        int index = 0;                 ///< the next element
        unsigned endTime = 0;          ///< when the sounding note ends (valid while `sounding`)
        bool sounding = false;         ///< a note (not a rest) sounds
        bool started = false;          ///< that note was sent to the library (its voice was audible)
        std::uint16_t noteId = 0;      ///< the library's id of the sent note
        std::uint16_t handle = 0xFFFF; ///< the library voice of this part
    };

    void SeekVoice(int v, unsigned time);
    void RebuildRepeatState(unsigned startTime);
    void ReportOpenFailure(int status) const;
    /// At the first playback of the run whose notes the library cannot sound (no audio output or no
    /// soundfont): a message with the library's reason; later playbacks say nothing.
    void TellSilentSoundOnce();
    void FailStart();
    void StopSoundingNote(int v);
    void TakeEndings();
    void TakeEnding(int number);
    /// The time of the first repeat end from the bar closing the position's bar on; none: -1.
    long long FindRepeatEndFrom(unsigned position) const;
    void TakeRepeats();
    void JumpBack();
    void EndNotes();
    void StartNotes();
    bool AllVoicesFinished() const;
    void EndPlayback();
    const std::pair<unsigned, std::uint16_t>* FindVolta(unsigned time) const;
    bool IsTakenRepeatEnd(unsigned time) const;

    CVarnelDoc& doc_;
    CVarnelApp& app_;
    std::unique_ptr<TickTimer> timer_;
    PlaybackScore score_;
    std::array<VoiceState, PlaybackScore::kVoices> voices_{};
    unsigned position_ = 0;
    bool ended_ = true;
    std::vector<unsigned> repeatStack_;
    std::vector<unsigned> takenRepeatEnds_;
    std::vector<unsigned> voltaStarts_;
    /// time → index into voltaStarts_ in bits 0-12, the ending's number in bits 13-14
    std::vector<std::pair<unsigned, std::uint16_t>> voltaMap_;
    CMainFrame_t* frame_ = nullptr;
    PlaybackListener* listener_ = nullptr;
    std::chrono::milliseconds interval_{0};
};

/// Plays `doc` from `startTime` through its player (see ScorePlayer::StartPlay). Without an application
/// nothing plays and the listener hears that playback ended.
bool StartPlay(CVarnelDoc& doc, CMainFrame_t* frame, PlaybackListener* listener, unsigned startTime);
