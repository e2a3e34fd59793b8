// What the score view needs of the fugue command's schema window: the play position and closing it.
#pragma once

/// The schema window of a composed fugue as the score view drives it. The view hands it the playback
/// position of each tick, the time -1 when playback ends (the cursor goes back to time 0), and closes it
/// before it deletes it (when it composes again or closes). Calls come on the user-interface thread.
class FugueSchemaDisplay {
public:
    virtual ~FugueSchemaDisplay() = default;
    /// Moves the play cursor to `time48` (1/48 whole notes from the start of the fugue).
    virtual void SetPlayPosition(int time48) = 0;
    /// Closes (hides) the window.
    virtual void Close() = 0;
};
