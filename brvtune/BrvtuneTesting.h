/* The test entries of the playback library: outside the numbered entries, never called by the program.
 * Tests (and headless tools) look them up by name with dlsym in the loaded library. */
#ifndef VARNEL_BRVTUNE_BRVTUNETESTING_H
#define VARNEL_BRVTUNE_BRVTUNETESTING_H

#include "model/sound/BrvtuneEntries.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Renders `frames` stereo frames of the synthesizer into the two buffers, as an audio output would.
 * Only while no audio output runs (audio driver "none"); answers the frames rendered, or -1. */
BRVTUNE_ENTRY int32_t BrvtuneTest_Render(float* left, float* right, int32_t frames);
/* The MIDI key of a sounding note id, -1 when that id does not sound. */
BRVTUNE_ENTRY int32_t BrvtuneTest_NoteKey(uint16_t note);
/* The MIDI channel of a port (an open voice or BRVTUNE_DEFAULT_PORT), -1 when it has none. */
BRVTUNE_ENTRY int32_t BrvtuneTest_PortChannel(uint16_t port);
/* The program and volume the synthesizer holds on a channel; -1 without a synthesizer. */
BRVTUNE_ENTRY int32_t BrvtuneTest_ChannelState(int32_t channel, int32_t* program, int32_t* volume);
/* Feeds one MIDI message into the input's delivery path, as if it came from the input port: it reaches
 * the callback of C57 on the input thread. -1 when no input is open. */
BRVTUNE_ENTRY int32_t BrvtuneTest_FeedMidiInput(uint8_t status, uint8_t key, uint8_t velocity);
/* The state of the sound output as text, as the music dialog shows it ("Sound: <soundfont>",
 * "Audio output: none, notes are silent (...)"),
 * into buffer (cut to size, always terminated); answers the full length. It needs the sound: the
 * synthesizer is made first. */
BRVTUNE_ENTRY int32_t BrvtuneTest_Status(char* buffer, int32_t size);
/* 1 once the synthesizer and its soundfont are made, 0 before (without a call that needs sound). */
BRVTUNE_ENTRY int32_t BrvtuneTest_SoundLoaded(void);

#ifdef __cplusplus
}
#endif

#endif
