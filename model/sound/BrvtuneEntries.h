/* The entries of the playback library libbrvtune.so that the program calls, one declaration each.
 *
 * The library defines them; the binding (Brvtune) looks each up by its name and calls it through a
 * pointer of exactly the declared type, so a library built against this header and the program agree
 * on every signature. Plain C: the records are passed by address and laid out byte for byte in
 * model/sound/TuneRecords.h. Every entry tolerates null pointers (it then answers -1, or 0 where noted). */
#ifndef VARNEL_MODEL_SOUND_BRVTUNEENTRIES_H
#define VARNEL_MODEL_SOUND_BRVTUNEENTRIES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct TuneRequest;       /* 395 bytes: an 11-byte header and a TuneVoiceSettings block */
struct TuneVoiceSettings; /* 384 bytes: program, device name, sound name, a third text */
struct TuneNote;          /* 8 bytes: voice handle, pitch, alteration + 2, extra, note id */

/* A screen rectangle in pixels: the button a chooser opens from. */
struct BrvtuneRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

/* The message of a MIDI input callback that carries one short MIDI message. */
#define BRVTUNE_MIM_DATA 0x3C3u
/* The voice handle of the library's default port. */
#define BRVTUNE_DEFAULT_PORT 0xFFFFu

/* Called on the library's input thread for every note-on and note-off: the input handle returned by
 * C57, BRVTUNE_MIM_DATA, the instance given to C57, status | key << 8 | velocity << 16, and the
 * milliseconds since C57. */
typedef void (*BrvtuneMidiInCallback)(intptr_t input, uint32_t message, void* instance, uint32_t data,
                                      uint32_t milliseconds);

#if defined(BRVTUNE_BUILDING_LIBRARY)
#define BRVTUNE_ENTRY __attribute__((visibility("default")))
#else
#define BRVTUNE_ENTRY
#endif

/* Version: *version holds four bytes, highest first (read as "%i.%i.%i.%i"); *build a second number. */
BRVTUNE_ENTRY int32_t C00(int32_t* version, int32_t* build);
/* Exit notice: everything falls silent and the synthesizer stops. */
BRVTUNE_ENTRY int32_t C04(void);
/* Opens a playback voice with the request's sound, volume and key; answers its 16-bit handle. */
BRVTUNE_ENTRY int32_t C14(struct TuneRequest* request);
/* Closes a playback voice and silences it. */
BRVTUNE_ENTRY int32_t C15(uint16_t voice);
/* Applies a request's sound and volume to a port (BRVTUNE_DEFAULT_PORT or an open voice). */
BRVTUNE_ENTRY int32_t C17(uint16_t port, struct TuneRequest* request);
/* Fills a request with a port's settings; -1 for an unknown port, the request then unchanged. */
BRVTUNE_ENTRY int32_t C18(uint16_t port, struct TuneRequest* request);
/* Sounds a note; answers its 16-bit id (also written into the note), -1 when it cannot sound. */
BRVTUNE_ENTRY int32_t C20(struct TuneNote* note);
/* Ends the note with that id. */
BRVTUNE_ENTRY int32_t C22(uint16_t note);
/* Silences everything. */
BRVTUNE_ENTRY int32_t C25(void);
/* Opens MIDI input and starts delivering to the callback; answers a handle, 0 when there is none. */
BRVTUNE_ENTRY intptr_t C57(BrvtuneMidiInCallback callback, void* instance, uint32_t flags);
/* Stops MIDI input and closes it; nothing when none is open. */
BRVTUNE_ENTRY int32_t C58(void);
/* Sees a message of the program's event loop first; non-zero when it consumed it. */
BRVTUNE_ENTRY int32_t C64(void* message);
/* The library's music input/output dialog; owner is the caller's QWidget*. 1 when confirmed. */
BRVTUNE_ENTRY int32_t C85(void* owner, int32_t mode, int32_t parameter);
/* Chooses the output device or the sound (C108) of a record, opening at a button; 1 when chosen. */
BRVTUNE_ENTRY int32_t C107(void* owner, const struct BrvtuneRect* button, uint32_t flags,
                           struct TuneVoiceSettings* record);
BRVTUNE_ENTRY int32_t C108(void* owner, const struct BrvtuneRect* button, uint32_t flags,
                           struct TuneVoiceSettings* record);
/* Completes a record from its program and names (the first two arguments are 0). */
BRVTUNE_ENTRY int32_t C109(int32_t reserved1, int32_t reserved2, struct TuneVoiceSettings* record);
/* 0 when every voice opened since the last call is usable, -3 when none is, -4 when some are not. */
BRVTUNE_ENTRY int32_t C111(void);
/* Whether notes are heard: 0 when a soundfont and an audio output sound them, 1 when they are silent. The
 * state as text ("Sound: ...", "Audio output: ...", with the reason of what is missing) goes into buffer
 * (cut to size, always terminated); -1 for a null buffer or a size below 1. */
BRVTUNE_ENTRY int32_t C114(char* buffer, int32_t size);
/* The start calls right after loading: the start parameter (C112), then the start (C105). */
BRVTUNE_ENTRY int32_t C105(void);
/* The end call right before unloading. */
BRVTUNE_ENTRY int32_t C106(void);
BRVTUNE_ENTRY int32_t C112(int32_t parameter);
/* Makes the sound ready on a thread of the library's own, so that the first note need not wait for the
 * soundfont; the program calls it once its window shows, never in a batch run. Sound is made when it is
 * first needed in any case. */
BRVTUNE_ENTRY int32_t C113(void);
/* The program's help file and the page of the library's topics. */
BRVTUNE_ENTRY int32_t C116(const char* helpFile, const char* page);

#ifdef __cplusplus
}
#endif

#endif
