// The training of a style's eight networks, and the worker thread it runs on.
#include "compose/training/TrainingThread.h"

#include "compose/training/Netztrainer.h"
#include "compose/training/ProtocolText.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "platform/ThreadPriority.h"
#include "styles/StyleFiles.h"

#include <array>
#include <chrono>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

constexpr int kPatternFileNotLoadedId = 32894;
constexpr int kNetworkFileNotLoadedId = 32895;
constexpr int kStyleId = 32984;
constexpr int kLearningParameterId = 32985;
constexpr int kIterationsId = 32986;
constexpr int kNetSizeId = 32987;
constexpr int kComplexityId = 32988;
constexpr int kStartTrainingId = 32989;
constexpr int kFirstHeadingId = 32990;
constexpr int kAbortedId = 32898;
constexpr int kFailedId = 32899;
constexpr int kCompletedProtocolId = 32998;
constexpr int kCompletedBoxId = 32897;
constexpr int kStatisticsId = 32999;
constexpr int kStatisticsHeaderId = 33000;
constexpr int kNetsPerMode = 4;

/// The protocol's line for a run that a fault ended: the failure text with the fault's reason.
std::string FailureLine(const std::string& reason) {
    std::string text = LoadStringText(kFailedId);
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text + ": " + reason;
}

/// The window as the run reaches it: every call is dropped once the program is leaving.
class GuardedWindow final : public TrainingSink {
public:
    GuardedWindow(TrainingWindow& window, TrainingControl& control) : window_(window), control_(control) {}

    bool Quitting() const { return control_.Quitting(); }
    void AppendProtocol(const std::string& text, bool showInProgress) override {
        if (!Quitting()) {
            window_.AppendProtocol(text, showInProgress);
        }
    }
    void SetProgress(int percent) override {
        if (!Quitting()) {
            window_.SetProgress(percent);
        }
    }
    void SetRemainingTime(const std::string& text) override {
        if (!Quitting()) {
            window_.SetRemainingTime(text);
        }
    }
    void Message(int id, unsigned style) const {
        if (!Quitting()) {
            ShowMessageBoxId(id, style, 0);
        }
    }
    void MessageText(const std::string& text) const {
        if (!Quitting()) {
            ShowMessageBox(text, kMbOk | kMbIconExclamation, 0);
        }
    }
    TrainingWindow& Window() { return window_; }

private:
    TrainingWindow& window_;
    TrainingControl& control_;
};

/// One run: the style copy with its qualities, the temporary nets written.
struct TrainingRun {
    StilEintrag style;
    const TrainingOptions& options;
    GuardedWindow& window;
    TrainingControl& control;
    int total = 4;
    std::vector<std::string> written;

    /// Trains net k as number `number` of the run.
    int TrainNet(int k, int number);
    void WriteStatistics(bool major, bool minor);
};

int TrainingRun::TrainNet(int k, int number) {
    const int mode = k / kNetsPerMode;
    const int net = k % kNetsPerMode;
    const std::string& folder = options.networksFolder;
    const std::string& trainingName =
        style.files[static_cast<std::size_t>(StilEintrag::PatternSlot(mode, 0, net))];
    const std::string& testName =
        style.files[static_cast<std::size_t>(StilEintrag::PatternSlot(mode, 1, net))];
    const std::string& netName = style.NetzFile(mode, net);
    window.AppendProtocol(
        training::FormatText(kFirstHeadingId + k, {std::to_string(number), std::to_string(total)}), false);
    // Names come from the catalogue file: one that would reach outside the networks folder is refused.
    for (const std::string* name : {&trainingName, &testName}) {
        if (!name->empty() && !IsSafeStyleFileName(*name)) {
            window.MessageText(training::FormatText(kPatternFileNotLoadedId, {folder + *name}));
            return Netztrainer::kPatternFileFailed;
        }
    }
    const std::string netPath = folder + netName + kTwinSuffix;
    if (!IsSafeStyleFileName(netName)) {
        window.MessageText(training::FormatText(kNetworkFileNotLoadedId, {netPath}));
        return Netztrainer::kNetworkFileFailed;
    }
    Netztrainer trainer(window, control);
    trainer.SetSeed(options.seed);
    const LearningParameters parameters{style.akkordschema, style.anzEpochen, style.anzVerborgeneNeuronen,
                                        style.weightDecay};
    // The twin is this program's until its result is taken or rejected: another program's start leaves it.
    // Unclaimed, it could be taken by that start, so no net is trained without its claim.
    if (std::string why; !ClaimTwin(folder, netName, &why)) {
        window.MessageText("The network file " + netPath + " cannot be claimed for the training (" + why +
                           "), so another program's start could remove it: it is not trained.");
        return Netztrainer::kNetworkFileFailed;
    }
    const int result =
        trainer.Run(folder + trainingName, netPath, testName.empty() ? std::string() : folder + testName,
                    parameters, k, total);
    style.trainingQuality[static_cast<std::size_t>(k)] = trainer.GetTrainingQuality();
    if (!testName.empty()) {
        style.testQuality[static_cast<std::size_t>(k)] = trainer.GetTestQuality();
    }
    if (result == Netztrainer::kTrained) {
        written.push_back(netPath);
        if (!window.Quitting()) {
            window.Window().SetNetName(k, netName);
        }
    } else {
        // No twin of this run: one of that name is an earlier run's, whose result went unsettled.
        DeleteTwin(folder, netName);
    }
    return result;
}

void TrainingRun::WriteStatistics(bool major, bool minor) {
    std::string text = std::string(LoadStringText(kStatisticsId)) + LoadStringText(kStatisticsHeaderId);
    text.append(training::kQualityRuleLength, '-');
    for (int k = 0; k < StilEintrag::kNetzSlots; ++k) {
        if ((k < kNetsPerMode && !major) || (k >= kNetsPerMode && !minor)) {
            continue;
        }
        const auto i = static_cast<std::size_t>(k);
        text += training::QualityRow(k, style.trainingQuality[i], style.testQuality[i]);
    }
    text += "\r\n";
    window.AppendProtocol(text, false);
}

} // namespace

int RunTraining(const StilEintrag& entry, TrainingWindow& window, TrainingControl& control,
                const TrainingOptions& options) {
    GuardedWindow guarded(window, control);
    TrainingRun run{entry, options, guarded, control, 4, {}};
    const bool major = !entry.files[static_cast<std::size_t>(StilEintrag::PatternSlot(0, 0, 0))].empty();
    const bool minor = !entry.files[static_cast<std::size_t>(StilEintrag::PatternSlot(1, 0, 0))].empty();
    run.total = major && minor ? 2 * kNetsPerMode : kNetsPerMode;
    run.style.trainingQuality.fill(StilEintrag::kNotMeasured);
    run.style.testQuality.fill(StilEintrag::kNotMeasured);

    guarded.AppendProtocol(
        training::FillFormat("%s: %s\r\n\r\n", {LoadStringText(kStyleId), entry.name}) +
            LoadStringText(kLearningParameterId) +
            training::FormatText(kIterationsId, {std::to_string(entry.anzEpochen)}) +
            training::FormatText(kNetSizeId, {std::to_string(entry.anzVerborgeneNeuronen)}) +
            training::FormatText(kComplexityId, {training::Fixed2(entry.weightDecay)}) +
            LoadStringText(kStartTrainingId),
        false);
    int result = 0;
    try {
        for (int k = 0; major && k < kNetsPerMode && (k == 0 || result == 0); ++k) {
            result = run.TrainNet(k, k + 1);
        }
        for (int k = kNetsPerMode; minor && k < 2 * kNetsPerMode && result == 0; ++k) {
            result = run.TrainNet(k, major ? k + 1 : k - 3);
        }
    } catch (const std::exception& error) {
        // A fault of the program ends this run as failed, with its reason in the protocol; the program
        // and the user's scores go on.
        guarded.AppendProtocol("\r\n" + FailureLine(error.what()) + "\r\n", true);
        result = Netztrainer::kFailedWithError;
    }

    if (control.Quitting()) {
        // The program is leaving: nothing of this run stays behind, and the window is not touched.
        for (const std::string& path : run.written) {
            std::error_code error;
            std::filesystem::remove(path, error);
        }
        return Netztrainer::kStopped;
    }
    if (result != 0) {
        guarded.Message(result == Netztrainer::kStopped ? kAbortedId : kFailedId, kMbOk | kMbIconExclamation);
        if (!guarded.Quitting()) {
            window.EndFailedRun();
        }
    } else {
        if (!guarded.Quitting()) {
            window.ShowResults(entry.name);
        }
        guarded.AppendProtocol(LoadStringText(kCompletedProtocolId), true);
        guarded.Message(kCompletedBoxId, kMbOk | kMbIconInformation);
        run.WriteStatistics(major, minor);
    }
    if (!guarded.Quitting()) {
        window.PostTrainingEnded(
            TrainingOutcome{result, entry.name, run.style.trainingQuality, run.style.testQuality});
    }
    return result;
}

TrainingWorker::~TrainingWorker() {
    if (thread_.joinable()) {
        if (control_ != nullptr) {
            control_->quit.store(true);
        }
        thread_.join();
    }
}

void TrainingWorker::JoinEnded() {
    if (thread_.joinable() && !running_.load()) {
        thread_.join();
    }
}

bool TrainingWorker::Start(const StilEintrag& entry, TrainingWindow& window, TrainingOptions options) {
    if (running_.load()) {
        return false;
    }
    JoinEnded();
    control_ = &window.Record().Control();
    running_.store(true);
    thread_ = std::thread([this, entry, &window, options = std::move(options)] {
        platform::LowerCurrentThreadPriority();
        int result = Netztrainer::kFailedWithError;
        try {
            result = RunTraining(entry, window, *control_, options);
        } catch (const std::exception&) {
            // The run's own end failed (a call into the window): the run has failed, and nothing more
            // can be said to the window. An exception must not leave the thread, which would end the
            // program.
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            result_ = result;
            running_.store(false);
        }
        ended_.notify_all();
    });
    return true;
}

void TrainingWorker::StopForExit(const std::function<void()>& serveUiCalls) {
    if (!thread_.joinable()) {
        return;
    }
    if (control_ != nullptr) {
        control_->quit.store(true);
    }
    std::unique_lock<std::mutex> lock(mutex_);
    while (running_.load()) {
        lock.unlock();
        if (serveUiCalls) {
            serveUiCalls();
        }
        lock.lock();
        ended_.wait_for(lock, std::chrono::milliseconds(10), [this] { return !running_.load(); });
    }
    lock.unlock();
    thread_.join();
}

int TrainingWorker::Wait() {
    if (thread_.joinable()) {
        thread_.join();
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    return result_;
}
