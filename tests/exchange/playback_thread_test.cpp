// Tests of playback on its real timer thread: a score played to its end, and a document destroyed while
// it plays (clean under the sanitizers: the timer is stopped and joined first).
#include "document/playback/ScorePlayer.h"
#include "tests/exchange/PlaybackFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

class PlaybackThreadTest : public DocumentTest {
protected:
    PlaybackThreadTest() {
        EXPECT_EQ(app_.GetBrvtune().Load(RecordingTuneLibraryPath(), 10), 0);
        doc->SetTempo(48); // 4 ms a tick
        ClearRecordedTuneCalls();
    }
    int Count(const std::vector<std::string>& calls, const std::string& entry) {
        int count = 0;
        for (const std::string& call : calls) {
            count += call.rfind(entry + " ", 0) == 0 ? 1 : 0;
        }
        return count;
    }

    RecordingListener listener_;
    CMainFrame_t frame_;
};

TEST_F(PlaybackThreadTest, TheTimerPlaysAScoreToItsEnd) {
    for (int i = 0; i < 4; ++i) {
        doc->InsertNote(0, i, 0, 0, 10 + i, 6, false, 0);
        doc->InsertNote(3, i, 0, 0, 10 - i, 6, false, 0);
    }
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(StartPlay(*doc, &frame_, &listener_, 0));
    EXPECT_EQ(frame_.GetPlayingDocument(), doc.get());
    while (listener_.Ended() == 0 && std::chrono::steady_clock::now() - started < std::chrono::seconds(20)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_EQ(listener_.Ended(), 1);
    EXPECT_EQ(listener_.endedWhilePlaying, 0) << "told of the end while the document still played";
    EXPECT_FALSE(doc->IsPlaying());
    EXPECT_EQ(frame_.GetPlayingDocument(), nullptr);
    EXPECT_GE(took, std::chrono::milliseconds(24 * 4)) << "24 ticks of 4 ms";
    const std::vector<std::string> calls = TakeRecordedTuneCalls();
    EXPECT_EQ(Count(calls, "C20"), 8);
    EXPECT_EQ(Count(calls, "C22"), 8);
    EXPECT_EQ(Count(calls, "C15"), 4);

    // The same document plays again; its player is reused.
    ASSERT_TRUE(StartPlay(*doc, &frame_, &listener_, 12));
    doc->RequestStopPlay();
    while (listener_.Ended() == 1 && std::chrono::steady_clock::now() - started < std::chrono::seconds(20)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(listener_.Ended(), 2);
}

TEST_F(PlaybackThreadTest, DestroyingThePlayingDocumentStopsThePlaybackFirst) {
    for (int i = 0; i < 200; ++i) {
        doc->InsertNote(i % 4, doc->GetNotePauseCount(i % 4), 0, 0, 10, 6, false, 0);
    }
    frame_.SetInputVoice(0);
    ASSERT_TRUE(StartPlay(*doc, &frame_, &listener_, 0));
    // Destroyed while notes sound: once the first has gone out, with the rest of a second still to play.
    ASSERT_TRUE(WaitForRecordedTuneCall("C20"));
    ASSERT_TRUE(doc->IsPlaying());
    doc.reset();
    EXPECT_EQ(frame_.GetPlayingDocument(), nullptr) << "the frame forgets the document";
    EXPECT_EQ(listener_.Ended(), 0) << "the window hears nothing from a document that is gone";
    const std::vector<std::string> calls = TakeRecordedTuneCalls();
    EXPECT_GT(Count(calls, "C20"), 0);
    EXPECT_EQ(Count(calls, "C20"), Count(calls, "C22")) << "every note sent was ended";
    EXPECT_EQ(Count(calls, "C15"), 4);
}

} // namespace
