// What the demos of the score's drawing start from: an application without windows of its own.
#pragma once

#include "document/ScoreLayouter.h"
#include "harmony/chordnames/ChordNameTables.h"
#include "model/app/CVarnelApp.h"
#include "view/layout/DrawScore.h"

#include <filesystem>
#include <string>

/// An application in batch and test mode over a temporary folder named after the demo (message boxes
/// stay silent, composing repeats exactly), the window-less layout pass registered for the demo's life
/// and the chord-name tables built, as at start-up (the conversions between jazz names and function
/// theory need them).
struct DemoApplication {
    explicit DemoApplication(const std::string& name) {
        const std::filesystem::path root = std::filesystem::temp_directory_path() / ("varnel-" + name);
        std::filesystem::create_directories(root);
        app.SetUserFolder(root.string());
        app.SetProgramFolder(root.string());
        app.SetBatchMode(true);
        app.SetTestMode(true);
        BuildChordNameTables();
    }
    DemoApplication(const DemoApplication&) = delete;
    DemoApplication& operator=(const DemoApplication&) = delete;

    CVarnelApp app;
    WindowlessScoreLayouter layouter;
    ScopedScoreLayouter scope{&layouter};
};
