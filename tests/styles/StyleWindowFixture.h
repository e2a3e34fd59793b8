// The style windows on the offscreen platform with everything around them scripted: the main window, the
// file dialogs, the management window's own boxes, the overwrite question, the analysis and the
// training record; a catalogue of shipped styles and a user style with its files.
#pragma once

#include "compose/training/PatternFiles.h"
#include "compose/training/StilTraining.h"
#include "compose/training/TrainingThread.h"
#include "compose/ui/styles/StyleWindowServices.h"
#include "document/CVarnelDoc.h"
#include "model/app/HelpHandler.h"
#include "platform/AsciiText.h"
#include "platform/FileSteps.h"
#include "platform/Processes.h"
#include "platform/WholeFile.h"
#include "styles/StyleFilePackage.h"
#include "styles/StyleNameHold.h"
#include "tests/compose/TrainingFixture.h"

#include <QApplication>
#include <QEventLoop>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <optional>

namespace trainingtest {

/// The main window: one active document (or none) and a count of style-box refills.
class FakeShell final : public StyleWindowShell {
public:
    CVarnelDoc* ActiveDocument() override { return doc; }
    void RefillStyleBox() override { ++refills; }
    CVarnelDoc* doc = nullptr;
    int refills = 0;
};

/// File dialogs answering from queues; what they were asked is recorded.
class ScriptedFiles final : public StyleFileDialogs {
public:
    std::vector<std::string> OpenFiles(QWidget* /*parent*/, const std::string& title,
                                       const std::string& filter, const std::string& start,
                                       bool multiple) override {
        asked.push_back({title, filter, start, multiple});
        if (opens.empty()) {
            return {};
        }
        std::vector<std::string> files = opens.front();
        opens.pop_front();
        return files;
    }
    std::optional<std::string> SaveFile(QWidget* /*parent*/, const std::string& title,
                                        const std::string& filter, const std::string& suffix,
                                        const std::string& initialPath) override {
        asked.push_back({title, filter, initialPath, false});
        savedSuffix = suffix;
        if (saves.empty()) {
            return std::nullopt;
        }
        std::optional<std::string> path = saves.front();
        saves.pop_front();
        return path;
    }
    std::optional<std::string> ChooseFolder(QWidget* /*parent*/, const std::string& start) override {
        asked.push_back({"folder", "", start, false});
        if (folders.empty()) {
            return std::nullopt;
        }
        std::optional<std::string> folder = folders.front();
        folders.pop_front();
        return folder;
    }

    struct Asked {
        std::string title;
        std::string filter;
        std::string start;
        bool multiple;
    };
    std::vector<Asked> asked;
    std::deque<std::vector<std::string>> opens;
    std::deque<std::optional<std::string>> saves;
    std::deque<std::optional<std::string>> folders;
    std::string savedSuffix;
};

/// The overwrite question answering Yes to everything.
class YesQuestion final : public OverwriteQuestion {
public:
    int Ask(const std::string& /*title*/, const std::string& text) override {
        texts.push_back(text);
        return kYes;
    }
    std::vector<std::string> texts;
};

/// The analysis as the record would end it: accepted (every harmony-function pattern name of the style
/// set, its file written, the counts set) or refused. It records whether each run's hold said the name
/// must be free, and with `claim` it claims the name in the hold first and writes the pattern file as
/// its twin, put in place as the record's OK puts it (patternfiles::TakePatterns), as the analysis does,
/// showing a refusal of either as the analysis does.
class FakeAnalysis final : public AnalysisRunner {
public:
    explicit FakeAnalysis(const Stilliste& catalogue) : catalogue_(catalogue) {}
    bool Run(StilEintrag& working, StyleNameHold& hold) override {
        ++runs;
        namesMustBeFree.push_back(hold.NameMustBeFree());
        if (!accept) {
            return false;
        }
        if (const std::optional<std::string> refusal =
                claim ? hold.Claim(catalogue_.GetNetworksFolder(), working.name) : std::nullopt) {
            ShowMessageBox(platform::AsSentence(*refusal), kMbOk | kMbIconExclamation, 0);
            return false;
        }
        const std::string folder = catalogue_.GetNetworksFolder();
        const std::string name = "hfd_" + working.name + ".pat";
        working.files[static_cast<std::size_t>(StilEintrag::PatternSlot(0, 0, 0))] = name;
        working.analysisCounts = {working.trainingScores.GetSize(), 0, working.testScores.GetSize(), 0};
        if (!claim) {
            std::ofstream(folder + name) << "patterns";
            return true;
        }
        // Written as the twin the claim holds, and put in place as the record's OK does.
        std::ofstream(folder + name + kTwinSuffix) << "patterns";
        if (const std::optional<std::string> refusal = patternfiles::TakePatterns(working, folder, hold)) {
            ShowMessageBox(platform::AsSentence(*refusal), kMbOk | kMbIconExclamation, 0);
            return false;
        }
        return true;
    }
    bool accept = true;
    bool claim = false;
    int runs = 0;
    std::vector<bool> namesMustBeFree;

private:
    const Stilliste& catalogue_;
};

class RecordingHelp final : public HelpHandler {
public:
    void WinHelp(std::uint32_t data, unsigned command) override { calls.emplace_back(data, command); }
    std::vector<std::pair<std::uint32_t, unsigned>> calls;
};

/// This process's claims in the networks folder as they stood each time the catalogue file was written
/// (ClaimsAtEachSave installed as the file step hook): the claims file's text, empty when there was none.
inline std::vector<std::string>& ClaimsAtSaves() {
    static std::vector<std::string> claims;
    return claims;
}

inline int ClaimsAtEachSave(platform::FileStep step, const std::filesystem::path& path) {
    if (step == platform::FileStep::kCreate && path.filename().string().starts_with("Stilliste.txt")) {
        ClaimsAtSaves().push_back(
            platform::ReadWholeFile(path.parent_path() /
                                    (".training-claims." + std::to_string(platform::CurrentProcessId())))
                .bytes);
    }
    return 0;
}

/// Runs the event loop (which serves a training worker's calls into its window at once) until the
/// condition holds (at most a minute).
inline bool WaitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

/// The texts of a list's lines, first to last.
inline std::vector<std::string> ListLines(const QListWidget& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.count(); ++i) {
        lines.push_back(list.item(i)->text().toStdString());
    }
    return lines;
}

/// Acts on each modal dialog as it comes up, one action per dialog, while `run` runs; false when an
/// action was left over.
inline bool WithModalScript(std::vector<std::function<void(QWidget&)>> actions,
                            const std::function<void()>& run) {
    std::deque<std::function<void(QWidget&)>> pending(actions.begin(), actions.end());
    QPointer<QWidget> last;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() || modal == last || pending.empty()) {
            return;
        }
        last = modal;
        const auto action = pending.front();
        pending.pop_front();
        action(*modal);
    });
    timer.start();
    run();
    timer.stop();
    return pending.empty();
}

/// The sandbox with a catalogue of "Jazz style" and "Pop style" (shipped), a user style "Mine" with
/// two training scores, a test score, its pattern file and its major nets, and the services of the
/// style windows around it.
class StyleWindowSandbox : public TrainingSandbox {
protected:
    void SetUp() override {
        TrainingSandbox::SetUp();
        app_.SetHelpHandler(&help_);
        app_.SetTrainingMark(0);
        fs::create_directories(ScoresFolder());
        StilEintrag jazz;
        jazz.name = "Jazz style";
        jazz.trainingScores.Add("/shipped/jazz.vrn");
        catalogue_.AddStil(jazz);
        StilEintrag pop;
        pop.name = "Pop style";
        catalogue_.AddStil(pop);
        StilEintrag mine = Mine();
        catalogue_.AddStil(mine);
        shell_.doc = &doc_;
    }
    void TearDown() override {
        app_.SetHelpHandler(nullptr);
        TrainingSandbox::TearDown();
    }
    fs::path ScoresFolder() const { return temp_.Path() / "scores"; }
    std::string ScorePath(const char* name) const { return (ScoresFolder() / name).string(); }

    StilEintrag Mine() {
        StilEintrag mine;
        mine.name = "Mine";
        for (const char* name : {"a.vrn", "b.vrn", "c.vrn"}) {
            Write(ScoresFolder() / name, "score");
        }
        mine.trainingScores.Add(ScorePath("a.vrn"));
        mine.trainingScores.Add(ScorePath("b.vrn"));
        mine.testScores.Add(ScorePath("c.vrn"));
        mine.akkordschema = 0;
        const char* const nets[] = {"hfd_Mine.net", "hud_Mine.net", "hdd_Mine.net", "ud_Mine.net"};
        for (int net = 0; net < 4; ++net) {
            mine.files[static_cast<std::size_t>(StilEintrag::NetzSlot(0, net))] = nets[net];
            Write(NetworksPath(nets[net]), "net");
        }
        mine.files[static_cast<std::size_t>(StilEintrag::PatternSlot(0, 0, 0))] = "hfd_Mine.pat";
        Write(NetworksPath("hfd_Mine.pat"), "patterns");
        return mine;
    }

    /// Lists "Mine" a second time, last, with a score and a net ("hfd_Mine_2.net") of its own, in the
    /// catalogue and its file.
    void ListMineTwice() {
        StilEintrag second;
        second.name = "Mine";
        second.akkordschema = 0;
        second.trainingScores.Add(ScorePath("a.vrn"));
        second.files[static_cast<std::size_t>(StilEintrag::NetzSlot(0, 0))] = "hfd_Mine_2.net";
        Write(NetworksPath("hfd_Mine_2.net"), "the second net");
        catalogue_.AddStil(second);
        ASSERT_TRUE(catalogue_.Save());
    }

    RecordingHelp help_;
    CVarnelDoc doc_;
    FakeShell shell_;
    ScriptedBoxes windowBoxes_;
    ScriptedFiles files_;
    YesQuestion question_;
    FakeTrainingWindow training_{catalogue_};
    TrainingWorker worker_;
    FakeAnalysis analysis_{catalogue_};
    StyleWindowServices services_{catalogue_,   training_, worker_,   analysis_, shell_,
                                  windowBoxes_, files_,    question_, nullptr};
};

} // namespace trainingtest
