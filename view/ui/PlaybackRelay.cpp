// Playback's news for the score view, handed from the playback thread to the user-interface thread.
#include "view/ui/PlaybackRelay.h"

#include <QCoreApplication>

void PlaybackRelay::OnPlaybackEnded(CVarnelDoc& doc) {
    QCoreApplication::postEvent(&receiver_, new News(kEnded, &doc, -1, 0));
}

void PlaybackRelay::OnVoicePosition(int voice, int index) {
    QCoreApplication::postEvent(&receiver_, new News(kVoicePosition, nullptr, voice, index));
}

void PlaybackRelay::OnPlayPosition(unsigned position) {
    QCoreApplication::postEvent(&receiver_, new News(kPlayPosition, nullptr, -1, position));
}
