// Test fixture for playback: a document, the recording playback library, a timer the test drives, and a
// listener and main frame that record what playback tells them.
#pragma once

#include "document/playback/PlaybackListener.h"
#include "document/playback/ScorePlayer.h"
#include "model/app/CMainFrame_t.h"
#include "tests/document/DocumentFixture.h"
#include "tests/support/RecordingTune.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

/// A timer that never runs by itself: it keeps the period it was started with, refuses a period below
/// 1 ms like the real one, and the test calls the ticks.
class ManualTimer : public TickTimer {
public:
    bool Start(std::chrono::milliseconds period, std::function<void()>) override {
        period_ = period;
        running_ = period.count() > 0;
        return running_;
    }
    void Stop() override { running_ = false; }
    std::chrono::milliseconds period_{0};
    bool running_ = false;
};

/// Records the news of playback, from any thread.
class RecordingListener : public PlaybackListener {
public:
    void OnPlaybackEnded(CVarnelDoc& doc) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        ++ended;
        // Whoever hears of the end may start again at once: the document must have ended by then.
        endedWhilePlaying += doc.IsPlaying() ? 1 : 0;
    }
    void OnVoicePosition(int voice, int index) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        positions.emplace_back(voice, index);
    }
    void OnPlayPosition(unsigned position) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        playPositions.push_back(position);
    }
    int Ended() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return ended;
    }

    int ended = 0;
    int endedWhilePlaying = 0;
    std::vector<std::pair<int, int>> positions;
    std::vector<unsigned> playPositions;

private:
    std::mutex mutex_;
};

/// A document with the recording library loaded and a player on a manual timer.
class PlaybackTest : public DocumentTest {
protected:
    PlaybackTest() {
        EXPECT_EQ(app_.GetBrvtune().Load(RecordingTuneLibraryPath(), 10), 0);
        library_.emplace();
        auto timer = std::make_unique<ManualTimer>();
        timer_ = timer.get();
        auto player = std::make_unique<ScorePlayer>(*doc, app_, std::move(timer));
        player_ = player.get();
        doc->SetPlaybackSession(std::move(player));
        ClearRecordedTuneCalls();
    }

    /// Starts playback at `start` and ticks until it ends (at most `limit` ticks). The notes the library
    /// heard, as "<tick> on <pitch byte>" and "<tick> off <pitch byte>", ticks counted from the start.
    std::vector<std::string> Play(unsigned start, CMainFrame_t* frame = nullptr, int limit = 2000) {
        started_ = player_->StartPlay(frame, &listener_, start);
        EXPECT_TRUE(started_);
        TakeNotes(0);
        int tick = 0;
        for (; doc->IsPlaying() && tick < limit; ++tick) {
            player_->Playing();
            TakeNotes(tick);
        }
        EXPECT_FALSE(doc->IsPlaying()) << "still playing after " << limit << " ticks";
        return notes_;
    }

    /// Moves the calls the library saw into notes_, labelled with the tick.
    void TakeNotes(int tick) {
        for (const std::string& call : TakeRecordedTuneCalls()) {
            calls_.push_back(call);
            int pitch = 0;
            unsigned id = 0;
            if (std::sscanf(call.c_str(), "C20 h=%*u p=%d a=%*u x=%*u id=%*u -> %u", &pitch, &id) == 2) {
                pitchOfNote_[id] = pitch;
                notes_.push_back(std::to_string(tick) + " on " + std::to_string(pitch));
            } else if (std::sscanf(call.c_str(), "C22 %u", &id) == 1) {
                notes_.push_back(std::to_string(tick) + " off " +
                                 (pitchOfNote_.count(id) ? std::to_string(pitchOfNote_[id]) : "?"));
            }
        }
    }
    /// The calls of one entry ("C14", "C15", ...) among those seen.
    int CountCalls(const std::string& entry) const {
        int count = 0;
        for (const std::string& call : calls_) {
            count += call.rfind(entry + " ", 0) == 0 || call == entry ? 1 : 0;
        }
        return count;
    }

    /// Appends a note to voice v: staff line, length, ending number.
    void Note(int v, int line, int length, int volta = 0) {
        doc->InsertNote(v, doc->GetNotePauseCount(v), 0, 0, line, length, false, volta);
    }

    std::optional<RecordingTuneControl> library_;
    ManualTimer* timer_ = nullptr;
    ScorePlayer* player_ = nullptr;
    RecordingListener listener_;
    CMainFrame_t frame_;
    bool started_ = false;
    std::vector<std::string> notes_;
    std::vector<std::string> calls_;
    std::map<unsigned, int> pitchOfNote_;
};
