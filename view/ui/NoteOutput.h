// What the score view sends to the playback library: the notes it previews, a reset, and the playback
// of its document.
#pragma once

#include <cstdint>

class CMainFrame_t;
class CVarnelDoc;
class PlaybackListener;
struct TuneNote;

/// The score view's way to the playback library. The program uses this class as it is: notes go
/// through the application's note glue and binding, playback through the document's player. Tests
/// derive from it to replace what they watch (a fake playback thread, for instance).
///
/// StopNote is called from the view's preview worker while the user-interface thread may call the
/// others, and playback runs its own thread: the library's note entries must be thread-safe.
class NoteOutput {
public:
    NoteOutput() = default;
    virtual ~NoteOutput() = default;
    NoteOutput(const NoteOutput&) = delete;
    NoteOutput& operator=(const NoteOutput&) = delete;

    /// Starts the note on its voice handle (CVarnelApp::StartNote); the library's note id is written back
    /// into the note and returned (0xFFFF without a library or an application).
    virtual std::uint16_t StartNote(TuneNote& note);
    /// Ends the note with that id (Brvtune::StopNote).
    virtual void StopNote(std::uint16_t noteId);
    /// Silences every output of the library (Brvtune::Reset).
    virtual void Reset();
    /// Plays the document from `startTime` (1/48 units) and tells `listener` how it goes (see the
    /// playback's StartPlay); false when it did not start (the listener has heard that it ended).
    virtual bool StartPlay(CVarnelDoc& doc, CMainFrame_t* frame, PlaybackListener* listener,
                           unsigned startTime);

    /// The program's output, shared by every view.
    static NoteOutput& Library();
};
