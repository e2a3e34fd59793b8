// The sounding of previewed notes: each starts at once and is ended by one worker when its time is up.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

class NoteOutput;
struct TuneNote;

/// The score view's note preview. A previewed note is started on the caller's thread and its note-off
/// falls due after its sounding time; one worker thread (started with the first note, ended with the
/// previewer) sends the note-offs in the order they fall due, so any number of quick entries needs no
/// more than that one thread.
///
/// One lock serialises each note-on with the worker's note-offs and guards the notes still sounding, so
/// that a playback waiting for silence (WaitUntilSilent) never starts while a preview note sounds. The
/// outputs passed in must outlive the note-offs they are used for; EndAll sends every note-off still due
/// at once and joins the worker, so the owner calls it (or destroys the previewer) before its outputs go.
class NotePreviewer {
public:
    using Clock = std::chrono::steady_clock;

    NotePreviewer() = default;
    /// EndAll.
    ~NotePreviewer();
    NotePreviewer(const NotePreviewer&) = delete;
    NotePreviewer& operator=(const NotePreviewer&) = delete;

    /// Under the lock: starts the note through `output` (the library writes its id back into `note`),
    /// counts it, and lets its note-off fall due after `sounding` (a negative time counts as 0).
    void Start(NoteOutput& output, TuneNote& note, std::chrono::milliseconds sounding);
    /// Blocks until every previewed note has been ended.
    void WaitUntilSilent();
    /// The previewed notes whose note-off has not been sent.
    int Pending() const;
    /// Sends every note-off still due at once and ends the worker; the next Start starts a new one.
    void EndAll();

private:
    struct Due {
        NoteOutput* output;
        std::uint16_t noteId;
    };

    void Run();
    /// Sends the first due note-off (lock held) and tells the waiters when none is left.
    void EndFirst();

    mutable std::mutex mutex_;
    std::condition_variable wake_;   ///< the worker: a new note, or the end
    std::condition_variable silent_; ///< the waiters: the last note ended
    std::multimap<Clock::time_point, Due> due_;
    bool ending_ = false;
    std::thread worker_;
};
