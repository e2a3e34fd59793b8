// The FluidSynth functions the synthesizer calls, bound from the system's library when sound is first made.
#include "brvtune/FluidSynthCalls.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace brvtune {

namespace {

std::mutex g_loadMutex;
FluidSynthCalls g_calls;
std::atomic<const FluidSynthCalls*> g_loaded{nullptr};
std::string g_loadError;

template <class Fn>
bool Bind(void* library, const char* name, Fn& function, std::string& missing) {
    function = reinterpret_cast<Fn>(::dlsym(library, name));
    if (function == nullptr) {
        missing += (missing.empty() ? "" : ", ") + std::string(name);
    }
    return function != nullptr;
}

/// Binds every function; the names of the missing ones otherwise.
std::string BindAll(void* library, FluidSynthCalls& calls) {
    std::string missing;
    Bind(library, "fluid_set_log_function", calls.set_log_function, missing);
    Bind(library, "fluid_default_log_function", calls.default_log_function, missing);
    Bind(library, "new_fluid_settings", calls.new_settings, missing);
    Bind(library, "delete_fluid_settings", calls.delete_settings, missing);
    Bind(library, "fluid_settings_setint", calls.settings_setint, missing);
    Bind(library, "fluid_settings_setnum", calls.settings_setnum, missing);
    Bind(library, "fluid_settings_setstr", calls.settings_setstr, missing);
    Bind(library, "new_fluid_synth", calls.new_synth, missing);
    Bind(library, "delete_fluid_synth", calls.delete_synth, missing);
    Bind(library, "fluid_synth_sfload", calls.synth_sfload, missing);
    Bind(library, "new_fluid_audio_driver", calls.new_audio_driver, missing);
    Bind(library, "delete_fluid_audio_driver", calls.delete_audio_driver, missing);
    Bind(library, "fluid_synth_program_change", calls.synth_program_change, missing);
    Bind(library, "fluid_synth_cc", calls.synth_cc, missing);
    Bind(library, "fluid_synth_noteon", calls.synth_noteon, missing);
    Bind(library, "fluid_synth_noteoff", calls.synth_noteoff, missing);
    Bind(library, "fluid_synth_all_sounds_off", calls.synth_all_sounds_off, missing);
    Bind(library, "fluid_synth_write_float", calls.synth_write_float, missing);
    Bind(library, "fluid_synth_get_program", calls.synth_get_program, missing);
    Bind(library, "fluid_synth_get_cc", calls.synth_get_cc, missing);
    return missing;
}

} // namespace

const FluidSynthCalls* LoadFluidSynth(std::string* error) {
    if (const FluidSynthCalls* loaded = g_loaded.load(std::memory_order_acquire)) {
        return loaded;
    }
    const std::lock_guard<std::mutex> lock(g_loadMutex);
    if (g_loaded.load(std::memory_order_relaxed) == nullptr && g_loadError.empty()) {
        // By the name the library was linked against at build time, found as the system finds libraries.
        void* library = ::dlopen(BRVTUNE_FLUIDSYNTH_SONAME, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (library == nullptr) {
            const char* why = ::dlerror();
            g_loadError = std::string(BRVTUNE_FLUIDSYNTH_SONAME) +
                          " could not be loaded: " + (why != nullptr ? why : "unknown reason");
        } else if (const std::string missing = BindAll(library, g_calls); !missing.empty()) {
            g_loadError = std::string(BRVTUNE_FLUIDSYNTH_SONAME) + " lacks " + missing;
        } else {
            g_loaded.store(&g_calls, std::memory_order_release);
        }
    }
    const FluidSynthCalls* loaded = g_loaded.load(std::memory_order_relaxed);
    if (loaded == nullptr && error != nullptr) {
        *error = g_loadError;
    }
    return loaded;
}

const FluidSynthCalls* LoadedFluidSynth() {
    return g_loaded.load(std::memory_order_acquire);
}

} // namespace brvtune
