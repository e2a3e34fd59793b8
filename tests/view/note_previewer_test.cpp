// Tests of the note preview's worker: note-offs in the order they fall due, waiting for silence, and
// every note-off at once when the previewer ends.
#include "model/sound/TuneRecords.h"
#include "view/ui/NoteOutput.h"
#include "view/ui/NotePreviewer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

/// Hands out ids 1, 2, 3 ... and records the note-offs with the thread that sent them.
class RecordingOutput final : public NoteOutput {
public:
    std::uint16_t StartNote(TuneNote& note) override {
        // The previewer's worker sends note-offs while the test thread starts notes and reads the
        // lists, so each method takes the lock.
        const std::lock_guard<std::mutex> lock(mutex_);
        note.noteId = ++lastId_;
        return note.noteId;
    }
    void StopNote(std::uint16_t noteId) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        ended_.push_back(noteId);
        threads_.push_back(std::this_thread::get_id());
    }
    std::vector<std::uint16_t> Ended() {
        const std::lock_guard<std::mutex> lock(mutex_);
        // The list is copied while the lock is held, so the caller can compare it while the worker
        // goes on recording.
        return ended_;
    }
    std::vector<std::thread::id> Threads() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return threads_;
    }

private:
    std::mutex mutex_;
    std::uint16_t lastId_ = 0;
    std::vector<std::uint16_t> ended_;
    std::vector<std::thread::id> threads_;
};

// The note lives only for this call. The ids the tests expect are those the output hands out, in
// the order of the calls.
void Start(NotePreviewer& previewer, NoteOutput& output, std::chrono::milliseconds sounding) {
    TuneNote note{};
    note.noteId = TuneNote::kNoNote;
    previewer.Start(output, note, sounding);
}

TEST(NotePreviewerTest, NotesEndInTheOrderTheyFallDueOnOneWorker) {
    // Declared before the previewer and so destroyed after it: note-offs sent while the previewer
    // ends still find their output.
    RecordingOutput output;
    NotePreviewer previewer;
    Start(previewer, output, 300ms);
    Start(previewer, output, 100ms);
    Start(previewer, output, 200ms);
    EXPECT_EQ(previewer.Pending(), 3);
    const auto started = std::chrono::steady_clock::now();
    previewer.WaitUntilSilent();
    // The clock is read after the three starts, when part of the 300 ms has already run, so the
    // bound leaves 50 ms of room.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 250ms) << "the wait lasts until the last note-off";
    EXPECT_EQ(previewer.Pending(), 0);
    // Ids follow the starts, 1 for 300 ms, 2 for 100 ms and 3 for 200 ms, so the due times give 2,
    // 3, 1.
    EXPECT_EQ(output.Ended(), (std::vector<std::uint16_t>{2, 3, 1}));
    const std::vector<std::thread::id> threads = output.Threads();
    EXPECT_NE(threads.front(), std::this_thread::get_id());
    EXPECT_EQ(threads.front(), threads.back()) << "one worker for every note";
}

TEST(NotePreviewerTest, EndingSendsEveryNoteOffAtOnceAndStartsAgain) {
    RecordingOutput output;
    NotePreviewer previewer;
    for (int k = 0; k < 3; ++k) {
        Start(previewer, output, 10s);
    }
    Start(previewer, output, -5ms);
    const auto started = std::chrono::steady_clock::now();
    previewer.EndAll();
    // Far below the 10 s the notes would sound, with ample room for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    // Note 4 was already due when it was started; the other three fall due in the order of their
    // starts.
    EXPECT_EQ(output.Ended(), (std::vector<std::uint16_t>{4, 1, 2, 3})) << "a negative time is due at once";
    EXPECT_EQ(previewer.Pending(), 0);
    previewer.WaitUntilSilent();
    Start(previewer, output, 10ms);
    previewer.WaitUntilSilent();
    EXPECT_EQ(output.Ended().size(), 5u) << "a new worker after the end";
}

TEST(NotePreviewerTest, WaitingWithoutNotesReturnsAtOnce) {
    NotePreviewer previewer;
    previewer.WaitUntilSilent();
    previewer.EndAll();
    EXPECT_EQ(previewer.Pending(), 0);
}

} // namespace
