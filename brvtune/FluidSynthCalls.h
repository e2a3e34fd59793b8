// The FluidSynth functions the synthesizer calls, bound from the system's library when sound is first made.
#pragma once

#include <fluidsynth.h>

#include <string>

namespace brvtune {

/// FluidSynth and what it pulls in (some forty libraries: audio servers, codecs, SDL) take longer to load
/// than the rest of the playback library: it is loaded with the synthesizer, on the thread that makes the
/// sound, not when the program loads the library. It stays loaded for the life of the process (its OpenMP
/// threads outlive any synthesizer).
struct FluidSynthCalls {
    decltype(&::fluid_set_log_function) set_log_function = nullptr;
    decltype(&::fluid_default_log_function) default_log_function = nullptr;
    decltype(&::new_fluid_settings) new_settings = nullptr;
    decltype(&::delete_fluid_settings) delete_settings = nullptr;
    decltype(&::fluid_settings_setint) settings_setint = nullptr;
    decltype(&::fluid_settings_setnum) settings_setnum = nullptr;
    decltype(&::fluid_settings_setstr) settings_setstr = nullptr;
    decltype(&::new_fluid_synth) new_synth = nullptr;
    decltype(&::delete_fluid_synth) delete_synth = nullptr;
    decltype(&::fluid_synth_sfload) synth_sfload = nullptr;
    decltype(&::new_fluid_audio_driver) new_audio_driver = nullptr;
    decltype(&::delete_fluid_audio_driver) delete_audio_driver = nullptr;
    decltype(&::fluid_synth_program_change) synth_program_change = nullptr;
    decltype(&::fluid_synth_cc) synth_cc = nullptr;
    decltype(&::fluid_synth_noteon) synth_noteon = nullptr;
    decltype(&::fluid_synth_noteoff) synth_noteoff = nullptr;
    decltype(&::fluid_synth_all_sounds_off) synth_all_sounds_off = nullptr;
    decltype(&::fluid_synth_write_float) synth_write_float = nullptr;
    decltype(&::fluid_synth_get_program) synth_get_program = nullptr;
    decltype(&::fluid_synth_get_cc) synth_get_cc = nullptr;
};

/// The bound functions, loading the library on the first call (thread-safe; later calls only look). Null
/// when it cannot be loaded or lacks a function; `error` (when given) then says why.
const FluidSynthCalls* LoadFluidSynth(std::string* error = nullptr);

/// The bound functions when an earlier call loaded them, else null; never loads.
const FluidSynthCalls* LoadedFluidSynth();

} // namespace brvtune
