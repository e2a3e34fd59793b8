// A score document as the main frame's core sees it.
#pragma once

/// What the main frame's core needs of a score document, which stands above it: a handle of the
/// document that plays (compared with the documents of the score windows) and the request that stops
/// its playback. The document implements it.
class FrameDocument {
public:
    virtual ~FrameDocument() = default;

    /// Asks the playback of this document to stop at its next tick; any thread.
    virtual void RequestStopPlay() = 0;

protected:
    FrameDocument() = default;
    FrameDocument(const FrameDocument&) = default;
    FrameDocument& operator=(const FrameDocument&) = default;
};
