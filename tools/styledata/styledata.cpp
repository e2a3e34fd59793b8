// styledata: makes the shipped trained data from the chorale corpus with the project's own code: the
// networks of the chorale styles "Bach I" and "Bach II", the style catalogue, and the variation models.
//   styledata --corpus corpus/chorales --out data/networks --jobs 4 --seed 1
// The same corpus and seed give the same bytes, whatever the number of jobs.
#include "document/ScoreLayouter.h"
#include "model/app/CVarnelApp.h"
#include "tools/styledata/DataBuild.h"
#include "tools/styledata/DataBuildOptions.h"
#include "view/layout/DrawScore.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv) {
    DataBuildOptions options;
    std::string error;
    if (!ReadDataBuildOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "styledata: %s\n%s", error.c_str(), DataBuildUsage());
        return 2;
    }
    // The application services the analysis and the trainer read: no message box is ever shown, and
    // the user folder is a scratch folder that the build removes at its end.
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("varnel-styledata-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::create_directories(scratch / "networks", ec);
    CVarnelApp app;
    app.SetUserFolder(scratch.string());
    app.SetProgramDataFolder(scratch.string());
    app.SetBatchMode(true);
    app.SetTestMode(true);
    WindowlessScoreLayouter layouter;
    const ScopedScoreLayouter layout(&layouter);
    const bool ok = RunDataBuild(options, (scratch / "networks").string() + "/", error);
    std::filesystem::remove_all(scratch, ec);
    if (!ok) {
        std::fprintf(stderr, "styledata: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
