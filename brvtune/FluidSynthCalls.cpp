// The FluidSynth functions the synthesizer calls, bound from the system's library when sound is first made.
#include "brvtune/FluidSynthCalls.h"

#include "brvtune/SystemLibrary.h"

namespace brvtune {

namespace {

// Holds one process-wide table of function pointers and fills it the first time LoadFluidSynth
// runs. Library() hands BindAll to a SystemLibrary, which serves as the single gate to the table:
// both public functions ask it for the state and return the table's address only when it reports
// the library as loaded. Callers therefore share one table and must check for null before they
// call through it.
FluidSynthCalls g_calls;

/// Binds every function; the names of the missing ones otherwise.
std::string BindAll(void* library) {
    FluidSynthCalls& calls = g_calls;
    std::string missing;
    BindCall(library, "fluid_set_log_function", calls.set_log_function, missing);
    BindCall(library, "fluid_default_log_function", calls.default_log_function, missing);
    BindCall(library, "new_fluid_settings", calls.new_settings, missing);
    BindCall(library, "delete_fluid_settings", calls.delete_settings, missing);
    BindCall(library, "fluid_settings_setint", calls.settings_setint, missing);
    BindCall(library, "fluid_settings_setnum", calls.settings_setnum, missing);
    BindCall(library, "fluid_settings_setstr", calls.settings_setstr, missing);
    BindCall(library, "new_fluid_synth", calls.new_synth, missing);
    BindCall(library, "delete_fluid_synth", calls.delete_synth, missing);
    BindCall(library, "fluid_synth_sfload", calls.synth_sfload, missing);
    BindCall(library, "new_fluid_audio_driver", calls.new_audio_driver, missing);
    BindCall(library, "delete_fluid_audio_driver", calls.delete_audio_driver, missing);
    BindCall(library, "fluid_synth_program_change", calls.synth_program_change, missing);
    BindCall(library, "fluid_synth_cc", calls.synth_cc, missing);
    BindCall(library, "fluid_synth_noteon", calls.synth_noteon, missing);
    BindCall(library, "fluid_synth_noteoff", calls.synth_noteoff, missing);
    BindCall(library, "fluid_synth_all_sounds_off", calls.synth_all_sounds_off, missing);
    BindCall(library, "fluid_synth_write_float", calls.synth_write_float, missing);
    BindCall(library, "fluid_synth_get_program", calls.synth_get_program, missing);
    BindCall(library, "fluid_synth_get_cc", calls.synth_get_cc, missing);
    return missing;
}

SystemLibrary& Library() {
    // A local static is built on the first call, and C++ guarantees that this happens once even
    // when several threads arrive together.
    static SystemLibrary library(BRVTUNE_FLUIDSYNTH_SONAME, &BindAll);
    return library;
}

} // namespace

const FluidSynthCalls* LoadFluidSynth(std::string* error) {
    // A failed load can leave some pointers in g_calls set and others null, so the caller gets
    // null rather than the half-filled table.
    return Library().Load(error) ? &g_calls : nullptr;
}

const FluidSynthCalls* LoadedFluidSynth() {
    return Library().IsLoaded() ? &g_calls : nullptr;
}

} // namespace brvtune
