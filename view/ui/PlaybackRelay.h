// Playback's news for the score view, handed from the playback thread to the user-interface thread.
#pragma once

#include "document/playback/PlaybackListener.h"

#include <QEvent>

class QObject;

/// The score view's listener of playback. Playback calls it on its timer thread; it only posts an
/// event to the view for each piece of news, which Qt delivers on the user-interface thread in the
/// order posted (and drops when the view is destroyed first). The view ends its document's playback
/// before it is destroyed, so nothing is posted to a view that is gone.
class PlaybackRelay final : public PlaybackListener {
public:
    /// The three kinds of news, as the view receives them.
    static constexpr QEvent::Type kEnded = static_cast<QEvent::Type>(QEvent::User + 1);
    static constexpr QEvent::Type kVoicePosition = static_cast<QEvent::Type>(QEvent::User + 3);
    static constexpr QEvent::Type kPlayPosition = static_cast<QEvent::Type>(QEvent::User + 4);

    /// One piece of news: the document that ended, the voice and element index of a position, or the
    /// play position in 1/48 units.
    class News final : public QEvent {
    public:
        News(Type type, const CVarnelDoc* doc, int voice, long long value)
            : QEvent(type), doc_(doc), voice_(voice), value_(value) {}
        const CVarnelDoc* Document() const { return doc_; }
        int Voice() const { return voice_; }
        long long Value() const { return value_; }

    private:
        const CVarnelDoc* doc_;
        int voice_;
        long long value_;
    };

    explicit PlaybackRelay(QObject& receiver) : receiver_(receiver) {}

    void OnPlaybackEnded(CVarnelDoc& doc) override;
    void OnVoicePosition(int voice, int index) override;
    void OnPlayPosition(unsigned position) override;

private:
    QObject& receiver_;
};
