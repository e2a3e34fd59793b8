// The library's own windows: the music input/output dialog and the device and sound choosers (Qt).
#pragma once

#include "model/sound/BrvtuneEntries.h"

#include <cstdint>

namespace brvtune {

/// True when a window can be shown: the program has a QApplication and this is its thread.
bool CanShowWindows();

/// The modal "Music input and output" dialog over `owner` (a QWidget* or null): the MIDI input source
/// and the audio output, kept in the library's settings and applied at once. 1 when confirmed, else 0.
std::int32_t RunMusicIoDialog(void* owner);
/// Chooses the output device of a record; the chooser opens below `button` (screen pixels, may be
/// null). 1 when the user picked one (the record then names it), else 0.
std::int32_t RunDeviceChooser(void* owner, const BrvtuneRect* button, TuneVoiceSettings* record);
/// Chooses the sound of a record among the 128 programs of bank 0; 1 when the user picked one (the
/// record then holds its program and name), else 0.
std::int32_t RunSoundChooser(void* owner, const BrvtuneRect* button, TuneVoiceSettings* record);

} // namespace brvtune
