// Tests of playback driven tick by tick: repeats and endings, tied chains, starting inside a note, the
// positions reported, switched-off voices, failed starts, silent notes, the stop request and the tick
// interval.
#include "tests/exchange/PlaybackFixture.h"
#include "tests/support/FunctionSymbols.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Notes = std::vector<std::string>;

// Staff lines of the upper staff and the pitch bytes the library receives for them (line - 8).
constexpr int kA = 10; // pitch byte 2
constexpr int kB = 11; // 3
constexpr int kC = 12; // 4
constexpr int kD = 13; // 5

TEST_F(PlaybackTest, ARepeatIsPlayedTwiceFromTheStartButNotFromItsEnd) {
    Note(0, kA, 12);
    Note(0, kD, 12);
    doc->InsertTaktstrich(12, CTaktstrich::kRepeatEnd, false);
    // An entry reads tick, on or off, pitch byte. Ticks count from where playback started: the D
    // that stands at 12 in the score sounds at 24 after the repeated A, and at 0 when playback
    // starts on it.
    EXPECT_EQ(Play(0), (Notes{"0 on 2", "12 off 2", "12 on 2", "24 off 2", "24 on 5", "36 off 5"}));

    notes_.clear();
    EXPECT_EQ(Play(12), (Notes{"0 on 5", "12 off 5"})) << "started on the repeat end: no jump back";
}

TEST_F(PlaybackTest, TheRepeatStateInFrontOfTheStartIsRebuilt) {
    // A |: B C :| started at C goes back to B, not to the beginning.
    Note(0, kA, 12);
    Note(0, kB, 12);
    Note(0, kC, 12);
    doc->InsertTaktstrich(12, CTaktstrich::kRepeatBegin, false);
    doc->InsertTaktstrich(24, CTaktstrich::kPlain, false);
    doc->InsertTaktstrich(36, CTaktstrich::kRepeatEnd, false);
    // From 24 the C runs to the repeat end at 36, which goes back to the begin bar at 12, a bar
    // this playback has not passed. C, B, C make 36 ticks.
    EXPECT_EQ(Play(24), (Notes{"0 on 4", "12 off 4", "12 on 3", "24 off 3", "24 on 4", "36 off 4"}));
}

TEST_F(PlaybackTest, FirstAndSecondEndings) {
    // |: A | 1. B | 2. C :| D
    Note(0, kA, 12);
    // The last argument is the ending a note belongs to. The first pass leaves out the C of ending
    // 2 and the second the B of ending 1, and neither costs ticks: 5 x 12 = 60 from a score of 48.
    Note(0, kB, 12, 1);
    Note(0, kC, 12, 2);
    Note(0, kD, 12);
    doc->InsertTaktstrich(12, CTaktstrich::kPlain, false);
    doc->InsertTaktstrich(24, CTaktstrich::kPlain, false);
    doc->InsertTaktstrich(36, CTaktstrich::kRepeatEnd, false);
    EXPECT_EQ(Play(0), (Notes{"0 on 2", "12 off 2", "12 on 3", "24 off 3", "24 on 2", "36 off 2", "36 on 4",
                              "48 off 4", "48 on 5", "60 off 5"}))
        << "A B A C D";
}

TEST_F(PlaybackTest, ARepeatEndAndBeginRepeatsBothParts) {
    // A :|: B :| C
    Note(0, kA, 12);
    Note(0, kB, 12);
    Note(0, kC, 12);
    // This bar closes the first repeat and opens the second, so the repeat end at 24 goes back to
    // 12 and not to 0.
    doc->InsertTaktstrich(12, CTaktstrich::kRepeatEndBegin, false);
    doc->InsertTaktstrich(24, CTaktstrich::kRepeatEnd, false);
    EXPECT_EQ(Play(0), (Notes{"0 on 2", "12 off 2", "12 on 2", "24 off 2", "24 on 3", "36 off 3", "36 on 3",
                              "48 off 3", "48 on 4", "60 off 4"}))
        << "A A B B C";
}

TEST_F(PlaybackTest, ATiedChainSoundsAsOneNote) {
    Note(0, kA, 12);
    Note(0, kA, 6);
    Note(0, kA, 6);
    Note(0, kB, 12);
    doc->InsertTaktstrich(12, CTaktstrich::kPlain, false);
    doc->SetTie(0, 0, true);
    doc->SetTie(0, 1, true);
    // The chain is 12 + 6 + 6 = 24 ticks and crosses a bar line. Asserting the tie first tells a
    // tie that was not set from a playback that ignores it.
    ASSERT_TRUE(doc->GetTie(0, 1));
    EXPECT_EQ(Play(0), (Notes{"0 on 2", "24 off 2", "24 on 3", "36 off 3"}));
    EXPECT_EQ(CountCalls("C20"), 2);
}

TEST_F(PlaybackTest, AStartInsideALongNoteWaitsForTheNextElement) {
    // Started at 12, this A is already under way and stays silent, and the B after it waits until
    // tick 12. The B of voice 3 begins exactly at 12 and sounds from tick 0.
    Note(0, kA, 24);
    Note(0, kB, 12);
    Note(3, kA, 12);
    Note(3, kB, 24);
    // Voice 3 sits on the lower staff: pitch bytes line - 20.
    EXPECT_EQ(Play(12), (Notes{"0 on -9", "12 on 3", "24 off 3", "24 off -9"}));
}

TEST_F(PlaybackTest, TheCurrentVoiceIsFollowedEvenWhenSwitchedOff) {
    Note(0, kA, 12);
    Note(0, kB, 12);
    Note(1, kC, 24);
    frame_.SetInputVoice(1);
    frame_.SetVoiceAudible(1, false);
    EXPECT_EQ(Play(0, &frame_), (Notes{"0 on 2", "12 off 2", "12 on 3", "24 off 3"}))
        << "voice 1 is not heard";
    // A position is a pair of voice and element. Voice 1 has one note and reports one position
    // although it is silent; the play positions also count the note voice 0 starts at 12.
    EXPECT_EQ(listener_.positions, (std::vector<std::pair<int, int>>{{1, 0}}));
    EXPECT_EQ(listener_.playPositions, (std::vector<unsigned>{0, 12}))
        << "once per position where notes start";
    EXPECT_EQ(listener_.ended, 1);
}

TEST_F(PlaybackTest, TheSymbolRowFollowsTheSymbolUnderTheFirstVoiceStarting) {
    Note(1, kA, 12);
    Note(1, kB, 12);
    Note(2, kA, 6);
    Note(2, kB, 6);
    for (int n = 0; n < 3; ++n) {
        StoreFunction(*doc, n, std::nullopt,
                      {.function_type = CFunktionStandard::kTonic,
                       .alt1 = CFunktionStandard::kLowered,
                       .alt2 = CFunktionStandard::kLowered});
        doc->SetFunktionLayout(n, 0, 10 + 30 * n, 0);
    }
    // The symbols stand at x 10, 40 and 70. The notes starting at ticks 0, 6 and 12 lie at 11, 38
    // and 68, nearest to symbols 0, 1 and 2, which are reported in row 5.
    doc->SetNoteLayout(1, 0, 0, 11);
    doc->SetNoteLayout(1, 1, 0, 68); // nearer the third symbol
    doc->SetNoteLayout(2, 0, 0, 12);
    doc->SetNoteLayout(2, 1, 0, 38); // under the second symbol; voice 2 is the only one starting at 6
    frame_.SetInputVoice(CMainFrame_t::kSymbolRow);
    Play(0, &frame_);
    EXPECT_EQ(listener_.positions, (std::vector<std::pair<int, int>>{{5, 0}, {5, 1}, {5, 2}}));
}

TEST_F(PlaybackTest, FailedOpeningsAreReportedAndNothingPlays) {
    Note(0, kA, 12);
    const struct {
        int status;
        std::vector<std::string> messages;
    } cases[] = {
        {-3, {"No voice occupied."}},
        {-5, {"Voices could not be opened, Error code -5."}},
        {-4, {"Voices could not be opened, Error code -4."}},
        {-2, {}},
        {-1, {}},
    };
    for (const auto& c : cases) {
        library_->SetOpenStatus(c.status);
        presenter_.shown.clear();
        listener_.ended = 0;
        ClearRecordedTuneCalls();
        frame_.SetPlayingDocument(nullptr);
        // StartPlay gives false for each of these statuses, yet the listener is still told once
        // that playback ended. Statuses -2 and -1 show no message.
        EXPECT_FALSE(player_->StartPlay(&frame_, &listener_, 0)) << c.status;
        EXPECT_EQ(presenter_.shown, c.messages) << c.status;
        EXPECT_EQ(listener_.ended, 1) << c.status;
        EXPECT_FALSE(doc->IsPlaying());
        EXPECT_EQ(frame_.GetPlayingDocument(), nullptr);
        TakeNotes(0);
        EXPECT_EQ(CountCalls("C14"), 4);
        EXPECT_EQ(CountCalls("C15"), 4) << "the voices are closed again";
        calls_.clear();
    }
}

TEST_F(PlaybackTest, WithoutALibraryNothingPlaysAndNothingIsSaid) {
    Note(0, kA, 12);
    library_.reset();
    app_.GetBrvtune().Unload();
    EXPECT_FALSE(player_->StartPlay(&frame_, &listener_, 0));
    EXPECT_TRUE(presenter_.shown.empty());
    EXPECT_EQ(listener_.ended, 1);
    EXPECT_FALSE(doc->IsPlaying());
    EXPECT_EQ(frame_.GetPlayingDocument(), nullptr);
}

TEST_F(PlaybackTest, SilentNotesAreToldOnceWithTheLibrarysReasonAndPlaybackGoesOn) {
    Note(0, kA, 12);
    Note(0, kD, 12);
    library_->SetSoundState(1, "Sound: default-GM.sf2\nAudio output: none, notes are silent (no device)");
    // The first playback of the run says why nothing is heard, and plays on: the caret follows.
    EXPECT_EQ(Play(0, &frame_), (Notes{"0 on 2", "12 off 2", "12 on 5", "24 off 5"}));
    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(presenter_.shown.front(),
              "Playback is silent: the notes cannot be heard.\n\n"
              "Sound: default-GM.sf2\nAudio output: none, notes are silent (no device)");
    EXPECT_EQ(listener_.positions, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}})) << "the play caret";
    EXPECT_EQ(listener_.playPositions, (std::vector<unsigned>{0, 12}));
    // Later playbacks say nothing more.
    notes_.clear();
    EXPECT_EQ(Play(0).size(), 4u);
    EXPECT_EQ(presenter_.shown.size(), 1u);
    library_->SetSoundState(0, "Sound: recorded\nAudio output: recorded");
}

TEST_F(PlaybackTest, HeardNotesAreNotTalkedAbout) {
    Note(0, kA, 12);
    EXPECT_EQ(Play(0).size(), 2u);
    EXPECT_TRUE(presenter_.shown.empty());
    EXPECT_EQ(CountCalls("C114"), 1) << "the library is asked";
}

TEST_F(PlaybackTest, TheTickIntervalIsTheTempoInWholeMilliseconds) {
    Note(0, kA, 12);
    const struct {
        int tempo;
        long long interval;
        bool starts;
    } cases[] = {{500, 41, true}, {600, 50, true}, {12, 1, true}, {11, 0, false}, {-500, -41, false}};
    // The interval is the tempo divided by 12, cut towards zero: 500 gives 41, 12 gives 1, 11
    // gives 0 and -500 gives -41. Below 1 ms nothing starts, and the listener hears of the end at
    // once.
    for (const auto& c : cases) {
        doc->SetTempo(c.tempo);
        listener_.ended = 0;
        EXPECT_EQ(player_->StartPlay(&frame_, &listener_, 0), c.starts) << c.tempo;
        EXPECT_EQ(player_->GetTickInterval().count(), c.interval) << c.tempo;
        EXPECT_EQ(timer_->period_.count(), c.interval) << c.tempo;
        EXPECT_EQ(doc->IsPlaying(), c.starts) << c.tempo;
        EXPECT_EQ(frame_.GetPlayingDocument(), c.starts ? doc.get() : nullptr) << c.tempo;
        EXPECT_EQ(listener_.ended, c.starts ? 0 : 1) << "a timer that cannot start ends the playback";
        // A stop request takes effect in the tick after it, so both calls are needed to end this
        // case's playback before the next one starts.
        doc->RequestStopPlay();
        player_->Playing();
        EXPECT_FALSE(doc->IsPlaying());
    }
}

TEST_F(PlaybackTest, AStopRequestEndsWhatSoundsAtTheNextTick) {
    Note(0, kA, 24);
    Note(2, kA, 24);
    ASSERT_TRUE(player_->StartPlay(&frame_, &listener_, 0));
    EXPECT_FALSE(player_->StartPlay(&frame_, &listener_, 0)) << "one playback at a time";
    player_->Playing();
    TakeNotes(0);
    // A second tick passes before the stop request, so the notes end in the third, which TakeNotes
    // labels 2, long before their 24 ticks are over.
    player_->Playing();
    doc->RequestStopPlay();
    EXPECT_TRUE(doc->IsPlaying()) << "until the next tick";
    player_->Playing();
    TakeNotes(2);
    EXPECT_EQ(notes_, (Notes{"0 on 2", "0 on -10", "2 off 2", "2 off -10"}));
    EXPECT_FALSE(doc->IsPlaying());
    EXPECT_EQ(listener_.ended, 1);
    EXPECT_EQ(frame_.GetPlayingDocument(), nullptr);
    EXPECT_FALSE(timer_->running_);
    EXPECT_EQ(CountCalls("C15"), 4);
}

TEST_F(PlaybackTest, TheTickReadsTheScoreAsItWasWhenPlaybackStarted) {
    Note(0, kA, 12);
    Note(0, kB, 12);
    ASSERT_TRUE(player_->StartPlay(nullptr, &listener_, 0));
    // Voice 0 is emptied and refilled after the start. The tick must still send the A that was
    // there when playback began, not the new D.
    doc->ClearVoice(0);
    Note(0, kD, 6);
    player_->Playing();
    TakeNotes(0);
    EXPECT_EQ(notes_, Notes{"0 on 2"});
    doc->RequestStopPlay();
    player_->Playing();
}

TEST_F(PlaybackTest, VoicesOpenWithTheirSoundsVolumesAndTheKey) {
    Note(0, kA, 12);
    doc->SetKey(Tonart(2, false));
    for (int v = 0; v < 4; ++v) {
        doc->GetVoiceSettings(v).program = 40 + v;
        doc->GetVoiceSettings(v).SetDeviceName("Device " + std::to_string(v));
        doc->SetVolume(v, 60 + v);
    }
    // The model's values are chosen to be recognised in the calls: flags 0xFF come out as f=255,
    // 0xA3 comes out as k=0xa9 with its upper half kept, and the 9 in `reserved4` comes out as
    // b4=0. So the request is neither a plain copy of the model nor built without it.
    TuneRequest model;
    model.keyAndMode = 0xA3;
    model.flags = 0xFF;
    model.reserved4 = 9;
    library_->SetRequest(TuneNote::kDefaultPort, &model);
    ASSERT_TRUE(player_->StartPlay(nullptr, &listener_, 0));
    TakeNotes(0);
    std::vector<std::string> opened;
    for (const std::string& call : calls_) {
        // The blank after C14 keeps out entries whose longer number begins the same way.
        if (call.rfind("C14 ", 0) == 0) {
            opened.push_back(call);
        }
    }
    ASSERT_EQ(opened.size(), 4u);
    for (int v = 0; v < 4; ++v) {
        const std::string expected = "C14 f=255 p=" + std::to_string(40 + v) +
                                     " v=" + std::to_string(60 + v) +
                                     " k=0xa9 b4=0 b6=7 ref=11 size=384 prog=" + std::to_string(40 + v) +
                                     " device=Device " + std::to_string(v) + " -> " + std::to_string(v + 1);
        EXPECT_EQ(opened[static_cast<std::size_t>(v)], expected);
    }
    doc->RequestStopPlay();
    player_->Playing();
}

} // namespace
