// One network of a harmonisation style trained from its pattern files: the epochs and the quality.
#include "compose/training/Netztrainer.h"
#include "compose/training/ProtocolText.h"
#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"

#include <chrono>

namespace {

// Trains the net over its epochs and scores it after each one. Train builds the topology and hands
// over to RunEpochs, where every epoch runs all patterns forward and backward, updates the weights
// once, measures the quality and reports progress. A stop request is looked at only between
// epochs, whereas leaving the program is also noticed between patterns. The group bounds must be
// prepared beforehand: with none, Quality counts every pattern as correct.
constexpr int kAbortQuestionId = 32896;
constexpr int kRemainingTimeId = 32778;
constexpr int kTrainingQualityId = 33015;
constexpr int kTestQualityId = 33016;

std::int64_t NowSeconds() {
    // A steady clock keeps the time estimate unaffected by changes to the system time.
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

int Netztrainer::Train() {
    Free();
    Init();
    if (!BuildTopology()) {
        return kNetworkFileFailed;
    }
    if (RunEpochs() != kTrained) {
        return kStopped;
    }
    AppendProtocol(training::FormatText(kTrainingQualityId, {training::Fixed2(trainingQuality_)}));
    if (hasTest_) {
        AppendProtocol(training::FormatText(kTestQualityId, {training::Fixed2(testQuality_)}));
    }
    return kTrained;
}

int Netztrainer::RunEpochs() {
    Params params{};
    // First and largest step 0: the library takes 0.1 and 50.
    params[2] = parameters_.weightDecay;
    set_update_f(kRprop, params);
    // Seeding comes before init_weights so that a given seed determines the start weights.
    SetRandomSeed(static_cast<int>(seed_.value_or(GetRunSeed())));
    init_weights(0, kInitialWeightRange);
    output_.assign(static_cast<std::size_t>(GetOutputCount()), 0.0f);
    error_.assign(output_.size(), 0.0f);
    const std::int64_t started = NowSeconds();
    for (int epoch = 0; epoch < parameters_.epochs; ++epoch) {
        if (!TrainEpoch()) {
            return kStopped;
        }
        trainingQuality_ = Quality(training_);
        // Without a test set the training quality stands in for the test quality.
        testQuality_ = hasTest_ ? Quality(test_) : trainingQuality_;
        if (control_.Quitting()) {
            return kStopped;
        }
        if (control_.stopRequest.load() == 1) {
            if (ShowMessageBoxId(kAbortQuestionId, kMbYesNo | kMbIconQuestion, 0) == kIdYes) {
                return kStopped;
            }
            // After a "No" the request is cleared, otherwise the question would return after every
            // epoch.
            control_.stopRequest.store(0);
        }
        ReportEpoch(epoch, started);
    }
    return kTrained;
}

bool Netztrainer::TrainEpoch() {
    for (int p = 0; p < training_.GetCount(); ++p) {
        if (control_.Quitting()) {
            return false;
        }
        const std::span<const float> target = training_.GetTarget(p);
        Forward(training_.GetInput(p), output_);
        for (std::size_t j = 0; j < output_.size(); ++j) {
            // The error is output minus target, so 0.8 against a target of 1 gives -0.2.
            error_[j] = output_[j] - target[j];
        }
        Backward(error_, {});
    }
    // Batch learning: one update after all patterns.
    UpdateWeights();
    return true;
}

void Netztrainer::ReportEpoch(int epoch, std::int64_t started) {
    if (control_.Quitting()) {
        return;
    }
    const int epochs = parameters_.epochs;
    sink_.SetProgress(static_cast<int>((epoch + 1) * 100.0 / epochs));
    const std::int64_t done = epoch + 1;
    // Average time per epoch times the epochs left, multiplied first to keep integer precision: 10
    // of 50 epochs in 30 s leave 30 * 40 / 10 = 120 s.
    const std::int64_t remaining = (NowSeconds() - started) * (epochs - done) / done;
    sink_.SetRemainingTime(RemainingTimeText(remaining));
}

float Netztrainer::Quality(const PatternSet& set) {
    if (set.GetCount() == 0 || !HasWidths(set.GetInputWidth(), set.GetOutputWidth())) {
        return 0.0f;
    }
    std::vector<float> output(static_cast<std::size_t>(GetOutputCount()), 0.0f);
    int correct = 0;
    for (int p = 0; p < set.GetCount(); ++p) {
        if (control_.Quitting()) {
            // This 0 is not a real score; RunEpochs checks for leaving right after measuring and
            // stops.
            return 0.0f;
        }
        Forward(set.GetInput(p), output);
        const std::span<const float> target = set.GetTarget(p);
        bool right = true;
        // One wrong group makes the whole pattern wrong and ends the loop. Bounds {0, 3, 5}
        // compare outputs 0 to 2 and then 3 to 4.
        for (std::size_t k = 0; right && k + 1 < bounds_.size(); ++k) {
            right = FindMaxIndex(output, bounds_[k], bounds_[k + 1]) ==
                    FindMaxIndex(target, bounds_[k], bounds_[k + 1]);
        }
        correct += right ? 1 : 0;
    }
    return static_cast<float>(correct * 100.0 / set.GetCount());
}

// 3725 seconds give 1 h, 62 - 60 = 2 min and 3725 - 3720 = 5 s.
std::string Netztrainer::RemainingTimeText(std::int64_t seconds) {
    const std::int64_t hours = seconds / 3600;
    const std::int64_t minutes = seconds / 60 - hours * 60;
    const std::int64_t rest = seconds - (seconds / 60) * 60;
    std::string text = std::string(LoadStringText(kRemainingTimeId)) + ": ";
    if (hours != 0) {
        text += std::to_string(hours) + " h ";
    }
    if (minutes != 0) {
        text += std::to_string(minutes) + " min ";
    }
    return text + std::to_string(rest) + " s";
}
