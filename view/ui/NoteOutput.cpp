// The score view's way to the playback library, through the application's binding and the player.
#include "view/ui/NoteOutput.h"

#include "document/playback/ScorePlayer.h"
#include "model/app/CVarnelApp.h"
#include "model/sound/TuneRecords.h"

// Without an application the note itself gets kNoNote too, because NotePreviewer reads the id from
// the note and ignores the returned value.
std::uint16_t NoteOutput::StartNote(TuneNote& note) {
    const CVarnelApp* app = GetVarnelApp();
    if (app == nullptr) {
        note.noteId = TuneNote::kNoNote;
        return TuneNote::kNoNote;
    }
    return app->StartNote(note);
}

void NoteOutput::StopNote(std::uint16_t noteId) {
    if (const CVarnelApp* app = GetVarnelApp()) {
        app->GetBrvtune().StopNote(noteId);
    }
}

void NoteOutput::Reset() {
    if (const CVarnelApp* app = GetVarnelApp()) {
        app->GetBrvtune().Reset();
    }
}

bool NoteOutput::StartPlay(CVarnelDoc& doc, CMainFrame_t* frame, PlaybackListener* listener,
                           unsigned startTime) {
    // The leading :: picks the free function of the playback; a plain StartPlay would find this
    // member again.
    return ::StartPlay(doc, frame, listener, startTime);
}

NoteOutput& NoteOutput::Library() {
    // Built on the first call and kept until the program exits, so pointers to it stay valid in
    // previewers' queues.
    static NoteOutput output;
    return output;
}
