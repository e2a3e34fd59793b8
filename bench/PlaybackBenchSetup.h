// Shared set-up of the playback figures: an application over a temporary folder with the playback library
// loaded (no audio output unless the caller chose one).
#pragma once

#include "model/app/CVarnelApp.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

/// The application of a playback figure, with the built playback library loaded.
struct PlaybackBenchApp {
    PlaybackBenchApp() {
        const auto root = std::filesystem::temp_directory_path() / "varnel-playback-bench";
        std::filesystem::create_directories(root);
        app.SetUserFolder(root.string());
        app.SetProgramFolder(root.string());
        app.SetBatchMode(true);
        ::setenv("BRVTUNE_AUDIO_DRIVER", "none", 0); // a caller's choice stands
        if (app.GetBrvtune().Load(VARNEL_BRVTUNE_LIBRARY, 10) != 0) {
            std::fprintf(stderr, "playback library not loaded: %s\n",
                         app.GetBrvtune().GetLoadError().c_str());
        }
    }
    CVarnelApp app;
};
