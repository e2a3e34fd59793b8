// Shared set-up of the playback figures: the benchmarks' application with the playback library loaded (no
// audio output unless the caller chose one).
#pragma once

#include "bench/BenchDocuments.h"

#include <cstdio>
#include <cstdlib>

/// The application of a playback figure, with the built playback library loaded.
struct PlaybackBenchApp : BenchApp {
    PlaybackBenchApp() {
        ::setenv("BRVTUNE_AUDIO_DRIVER", "none", 0); // a caller's choice stands
        if (app.GetBrvtune().Load(VARNEL_BRVTUNE_LIBRARY, 10) != 0) {
            std::fprintf(stderr, "playback library not loaded: %s\n",
                         app.GetBrvtune().GetLoadError().c_str());
        }
    }
};
