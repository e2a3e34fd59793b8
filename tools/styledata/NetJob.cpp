// One network of the data build trained as a job: its pattern sets, settings, seed and report.
#include "tools/styledata/NetJob.h"

#include "compose/training/TrainingSink.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

/// A console sink writing into memory, so that jobs running side by side keep their protocols apart.
class MemorySink {
public:
    MemorySink() : file_(open_memstream(&buffer_, &size_)) {}
    ~MemorySink() {
        // Closing comes first, as it can still write to the buffer and move it; the buffer is then
        // the caller's to free.
        if (file_ != nullptr) {
            std::fclose(file_);
        }
        std::free(buffer_);
    }
    MemorySink(const MemorySink&) = delete;
    MemorySink& operator=(const MemorySink&) = delete;

    std::FILE* File() const { return file_ != nullptr ? file_ : stderr; }
    std::string Text() {
        if (file_ == nullptr) {
            return {};
        }
        // The stream brings buffer_ and size_ up to date only on a flush or a close.
        std::fflush(file_);
        return std::string(buffer_, size_);
    }

private:
    // These two must stay declared before file_: members are set up in this order, and opening the
    // stream takes the addresses of both, so a later initialisation would overwrite what it
    // stored.
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_;
};

std::string Topology(const Netztrainer& trainer) {
    std::string text = std::to_string(trainer.GetActiveInputCount()) + " - ";
    // Without a hidden layer the middle number is left out: 20 inputs and 4 outputs give "20 - 4".
    if (trainer.GetHiddenSize() > 0) {
        text += std::to_string(trainer.GetHiddenSize()) + " - ";
    }
    return text + std::to_string(trainer.GetActiveOutputCount());
}

} // namespace

std::string TrainNet(const NetJob& job, NetResult& result) {
    const auto started = std::chrono::steady_clock::now();
    MemorySink memory;
    ConsoleTrainingSink sink(memory.File());
    TrainingControl control;
    auto trainer = std::make_unique<Netztrainer>(sink, control);
    trainer->SetSeed(job.seed);
    trainer->SetSegmentBounds(job.segmentBounds);
    // Clears what an earlier use left behind, so that the return for missing patterns below
    // reports code -1.
    result = NetResult{};
    result.name = job.name;
    const std::string netPath = job.folder + job.name;
    bool hasTest = !job.testPath.empty();
    if (job.makePatterns) {
        PatternSet training;
        std::optional<PatternSet> test;
        if (!job.makePatterns(training, test)) {
            return "No patterns for " + job.name + "\n";
        }
        // The counts are read before the sets are moved into the trainer.
        result.patterns = training.GetCount();
        result.testPatterns = test ? test->GetCount() : 0;
        hasTest = test.has_value();
        std::fprintf(memory.File(), "Training network %s (%d patterns, %d test patterns) ...\n",
                     netPath.c_str(), result.patterns, result.testPatterns);
        trainer->SetPatternSets(std::move(training), std::move(test));
        trainer->SetParameters(job.parameters, job.netIndex);
        trainer->PrepareSegments();
        result.code = trainer->Train();
        // On this path saving is a step of its own, done only after a successful training; if it
        // fails, its code replaces the success.
        if (result.code == Netztrainer::kTrained && trainer->Save(netPath) != Netz::kOk) {
            result.code = Netztrainer::kNetworkFileFailed;
        }
    } else {
        // Here the trainer reads the pattern files itself, and the pattern counts in the result
        // stay 0.
        result.code = trainer->Run(job.trainingPath, netPath, job.testPath, job.parameters, job.netIndex, 1);
    }
    result.trainingQuality = trainer->GetTrainingQuality();
    // The -1 keeps a missing test set apart from a test quality of 0 percent.
    result.testQuality = hasTest ? trainer->GetTestQuality() : -1.0f;
    result.topology = Topology(*trainer);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return memory.Text();
}
