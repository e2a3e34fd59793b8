// The sounding of previewed notes: each starts at once and is ended by one worker when its time is up.
#include "view/ui/NotePreviewer.h"

#include "model/sound/TuneRecords.h"
#include "view/ui/NoteOutput.h"

#include <algorithm>

NotePreviewer::~NotePreviewer() {
    // The worker must be joined before its std::thread is destroyed, since destroying a joinable
    // thread terminates the program.
    EndAll();
}

void NotePreviewer::Start(NoteOutput& output, TuneNote& note, std::chrono::milliseconds sounding) {
    // Held from the note-on to the entry in due_, so WaitUntilSilent cannot see an empty map while
    // this note already sounds.
    const std::lock_guard<std::mutex> lock(mutex_);
    output.StartNote(note);
    const Clock::time_point when = Clock::now() + std::max(sounding, std::chrono::milliseconds(0));
    // Sorted by due time, so begin() is the next note-off; notes due at the same moment keep their
    // order of entry.
    due_.emplace(when, Due{&output, note.noteId});
    // True for the first note and again after EndAll has joined the last worker. A new worker
    // waits at mutex_ until this call returns.
    if (!worker_.joinable()) {
        worker_ = std::thread([this] { Run(); });
    }
    // The new note may be due before the one the worker sleeps for, so it has to look at the map
    // again.
    wake_.notify_one();
}

void NotePreviewer::WaitUntilSilent() {
    std::unique_lock<std::mutex> lock(mutex_);
    silent_.wait(lock, [this] { return due_.empty(); });
}

int NotePreviewer::Pending() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(due_.size());
}

void NotePreviewer::EndAll() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!worker_.joinable()) {
            return;
        }
        ending_ = true;
    }
    wake_.notify_one();
    // Joined with the lock released, because Run needs it to send the remaining note-offs and
    // return.
    worker_.join();
    const std::lock_guard<std::mutex> lock(mutex_);
    // Left set, it would make the next worker end its notes at once.
    ending_ = false;
}

void NotePreviewer::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // The map is looked at before ending_, so the worker returns only after every note-off
        // still due has been sent.
        if (due_.empty()) {
            if (ending_) {
                return;
            }
            wake_.wait(lock, [this] { return ending_ || !due_.empty(); });
        } else if (ending_ || Clock::now() >= due_.begin()->first) {
            EndFirst();
        } else {
            // Sleeps with the lock released; a new note or the end wakes it early.
            wake_.wait_until(lock, due_.begin()->first);
        }
    }
}

void NotePreviewer::EndFirst() {
    const auto first = due_.begin();
    first->second.output->StopNote(first->second.noteId);
    due_.erase(first);
    if (due_.empty()) {
        silent_.notify_all();
    }
}
