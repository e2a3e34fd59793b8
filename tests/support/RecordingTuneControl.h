// The extra exports of the recording playback library used by the tests, and the sink it reports to.
#pragma once

#include "model/sound/TuneRecords.h"

#include <cstdint>

extern "C" {

/// Defined by the test program (exported from it): receives one line per call the library saw, and
/// "unload" when the library is unmapped. The library finds it by name in the program.
void RecordingTuneSink(const char* line);

/// C109's behaviour: the function fills the record (null: the record is left as it is).
using RecordingTuneCompleter = void (*)(TuneVoiceSettings* record);

/// What C111 answers from now on (0 at load).
void RecordingTune_SetOpenStatus(std::int32_t status);
/// What C114 answers from now on, and its text (0, notes heard, at load).
void RecordingTune_SetSoundState(std::int32_t state, const char* text);
void RecordingTune_SetCompleter(RecordingTuneCompleter completer);
/// Makes C18 of `port` answer a copy of `request` (null: C18 of that port fails with -1).
void RecordingTune_SetRequest(std::uint16_t port, const TuneRequest* request);
/// C108's behaviour: the function is the user's choice, made on the record, and C108 answers 1 (null:
/// the chooser is cancelled, the record stays and C108 answers 0, as at load).
void RecordingTune_SetSoundChoice(RecordingTuneCompleter choice);
}
