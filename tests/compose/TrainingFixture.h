// Shared pieces of the style-training tests: a sandbox with an application object and a networks
// folder, scripted message boxes that may be answered from the training thread, a recording training
// window, and pattern files written from plain vectors.
#pragma once

#include "compose/training/TrainingRecord.h"
#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"
#include "platform/WholeFile.h"
#include "styles/Stilliste.h"
#include "tests/platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <locale>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace trainingtest {

namespace fs = std::filesystem;

/// Message boxes answered by rules (the first rule whose text part occurs in the box's text), else by
/// the default answer; safe to call from the training thread.
class ScriptedBoxes final : public MessagePresenter {
public:
    int Show(const std::string& text, unsigned /*style*/, int /*helpId*/) override {
        std::function<void(const std::string&)> whenShown;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            shown_.push_back(text);
            whenShown = whenShown_;
        }
        // What the user could see, or a crash could leave, while the box is up.
        if (whenShown) {
            whenShown(text);
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [part, answer] : rules_) {
            if (text.find(part) != std::string::npos) {
                return answer;
            }
        }
        return defaultAnswer_;
    }
    /// Calls `look` with the text of each box shown from now on, while the box is up.
    void WhenShown(std::function<void(const std::string&)> look) {
        const std::lock_guard<std::mutex> lock(mutex_);
        whenShown_ = std::move(look);
    }
    void Answer(std::string part, int answer) {
        const std::lock_guard<std::mutex> lock(mutex_);
        rules_.emplace_back(std::move(part), answer);
    }
    void ClearRules() {
        const std::lock_guard<std::mutex> lock(mutex_);
        rules_.clear();
    }
    std::vector<std::string> Shown() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return shown_;
    }
    /// How many boxes showed a text containing `part`.
    int Count(const std::string& part) const {
        int count = 0;
        for (const std::string& text : Shown()) {
            count += text.find(part) != std::string::npos ? 1 : 0;
        }
        return count;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, int>> rules_;
    std::vector<std::string> shown_;
    std::function<void(const std::string&)> whenShown_;
    int defaultAnswer_ = kIdOk;
};

/// An application object with a user folder, a networks folder and a program data folder of their own,
/// scripted message boxes, and a catalogue working in that networks folder.
class TrainingSandbox : public ::testing::Test {
protected:
    void SetUp() override {
        app_.SetUserFolder((temp_.Path() / "user").string());
        app_.SetProgramDataFolder((temp_.Path() / "data").string());
        fs::create_directories(temp_.Path() / "user" / "networks");
        fs::create_directories(temp_.Path() / "data");
        app_.SetMessagePresenter(&boxes_);
        app_.SetTestMode(true);
    }
    void TearDown() override { app_.SetMessagePresenter(nullptr); }

    std::string Networks() const { return catalogue_.GetNetworksFolder(); }
    fs::path NetworksPath(const std::string& name) const { return fs::path(Networks()) / name; }
    std::string Read(const fs::path& path) const { return platform::ReadWholeFile(path).bytes; }
    void Write(const fs::path& path, const std::string& bytes) const {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    bool Exists(const fs::path& path) const { return fs::exists(path); }
    /// The files of the networks folder, sorted, but the lock file of the catalogue, which every change
    /// of the catalogue makes once and leaves.
    std::vector<std::string> NetworkFiles() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(Networks())) {
            if (entry.path().filename() != kCatalogueLockName) {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    testenv::ScopedTempFolder temp_;
    CVarnelApp app_;
    ScriptedBoxes boxes_;
    Stilliste catalogue_;
};

/// A pattern: input and target values.
using Pattern = std::pair<std::vector<float>, std::vector<float>>;

/// A pattern file in the format the analysis writes (CR LF lines, one line per vector).
inline std::string PatternFileText(const std::vector<Pattern>& patterns, int inputs, int outputs) {
    std::string text = "SNNS pattern definition file V1.4\r\ngenerated at Thu Jan  1 00:00:00 1970\r\n\r\n";
    text += "No. of patterns     : " + std::to_string(patterns.size()) + "\r\n";
    text += "No. of input units  : " + std::to_string(inputs) + "\r\n";
    text += "No. of output units : " + std::to_string(outputs) + "\r\n\r\n";
    // Values as short as the analysis writes them ("0", "1", "0.5"), so that the widest harmony vectors
    // stay within the reader's line length.
    const auto line = [](const std::vector<float>& values) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        for (const float v : values) {
            out << v << ' ';
        }
        return out.str() + "\r\n";
    };
    for (const Pattern& p : patterns) {
        text += line(p.first) + line(p.second);
    }
    return text;
}

/// What the training window was told; safe across the training thread and the test thread.
struct WindowLog {
    std::string protocol;
    std::string progressLine;
    std::vector<int> progress;
    std::vector<std::string> remaining;
    std::vector<TrainingOutcome> ended;
    bool resultsShown = false;
    int failedRuns = 0;
};

/// The training window of the tests: records every call; the calls of the worker run on its own
/// thread. `onProgress` runs after each progress report (to press Stop! or leave the program then).
class FakeTrainingWindow final : public TrainingWindow {
public:
    explicit FakeTrainingWindow(Stilliste& catalogue) : record_(catalogue), catalogue_(catalogue) {}

    TrainingRecord& Record() override { return record_; }
    bool IsShown() const override { return shown_; }
    void ResetAndShow(const std::string& caption) override {
        record_.Reset();
        caption_ = caption;
        shown_ = true;
        const std::lock_guard<std::mutex> lock(mutex_);
        log_ = WindowLog();
    }
    void AppendProtocol(const std::string& text, bool showInProgress) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        log_.protocol += text;
        if (showInProgress) {
            log_.progressLine = text;
        }
    }
    void SetProgress(int percent) override {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            log_.progress.push_back(percent);
        }
        if (onProgress) {
            onProgress(percent);
        }
    }
    void SetRemainingTime(const std::string& text) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        log_.remaining.push_back(text);
    }
    void AwaitSettled() override { ++awaited; }
    void SetNetName(int index, const std::string& name) override { record_.SetNetName(index, name); }
    void ShowResults(const std::string& styleName) override {
        record_.SetStyleName(styleName);
        const std::lock_guard<std::mutex> lock(mutex_);
        log_.resultsShown = true;
    }
    void EndFailedRun() override {
        record_.Settle(false);
        shown_ = false;
        const std::lock_guard<std::mutex> lock(mutex_);
        ++log_.failedRuns;
    }
    void PostTrainingEnded(const TrainingOutcome& outcome) override {
        SettleTrainingEnd(outcome, catalogue_, styleWindowExists);
        const std::lock_guard<std::mutex> lock(mutex_);
        log_.ended.push_back(outcome);
    }

    WindowLog Log() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return log_;
    }
    const std::string& Caption() const { return caption_; }
    void Hide() { shown_ = false; }

    std::function<void(int)> onProgress;
    bool styleWindowExists = false;
    int awaited = 0;

private:
    TrainingRecord record_;
    Stilliste& catalogue_;
    std::atomic<bool> shown_{false};
    std::string caption_;
    mutable std::mutex mutex_;
    WindowLog log_;
};

} // namespace trainingtest
