// What playback tells the window that shows the score while it plays.
#pragma once

class CVarnelDoc;

/// The window's side of playback: ended, the position of the current voice, the play position. Called on
/// the playback timer's thread (a failed start calls OnPlaybackEnded on the caller's thread), so an
/// implementation only hands the news over (the Qt view posts queued events to a receiver that checks it
/// still exists) and never waits for the user-interface thread. It must stay alive while its playback runs.
class PlaybackListener {
public:
    virtual ~PlaybackListener() = default;

    /// Playback ended, was stopped, or could not start.
    virtual void OnPlaybackEnded(CVarnelDoc& doc) = 0;
    /// A note or rest of the main frame's current voice starts: the voice (0-3) and the element's index in
    /// it; for the symbol row (voice 5) the index of the harmony symbol at the first element starting.
    virtual void OnVoicePosition(int voice, int index) = 0;
    /// At least one element starts at this position (the play cursor of the fugue-schema graphic).
    virtual void OnPlayPosition(unsigned position) = 0;
};
