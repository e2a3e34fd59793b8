// What plays a document back, as far as the document knows it.
#pragma once

/// The playback of one document (document/playback implements it). The document owns it, so that it
/// ends before the document does: its destructor stops the playback timer and waits for the tick that
/// may be running, and the tick never outlives the document it reads.
class PlaybackSession {
public:
    virtual ~PlaybackSession() = default;
};
