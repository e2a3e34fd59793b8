// A set of training patterns (input and target vectors) read from a pattern definition file (".pat").
#pragma once

#include <filesystem>
#include <istream>
#include <ostream>
#include <span>
#include <vector>

/// The patterns of one "SNNS pattern definition file V1.4": a count, the input and output widths and,
/// per pattern, an input vector and a target vector of those widths. The set owns its vectors; it is
/// loaded once and then read by the training caller.
///
/// Messages of a refused file go to standard output ("Pattern zu breit!", "Falsche Anzahl von
/// Patterns!"), except a file that cannot be opened, which is reported on standard error.
class PatternSet {
public:
    /// Widest vector accepted. A pattern line holds at most 998 characters, so no more than 499 values
    /// can ever be read into one vector.
    static constexpr int kMaxWidth = 1000;
    static constexpr int kMaxPatterns = 10000000;
    /// Values of all vectors together that a header may announce.
    static constexpr long long kMaxValues = 1LL << 28;

    PatternSet() = default;
    virtual ~PatternSet() = default;
    PatternSet(const PatternSet&) = default;
    PatternSet& operator=(const PatternSet&) = default;

    /// Reads the file `name`, or `name` + ".pat" when `name` cannot be opened. 0, or -1 with a message:
    /// no file, a header outside the limits, an over-wide line, or fewer patterns than announced (the
    /// patterns read are kept and counted).
    virtual int Load(const std::filesystem::path& name);
    /// Load from an open stream.
    int LoadStream(std::istream& in);
    /// Writes the counts and every pattern's values ("%5.3f") to standard output.
    virtual void Print() const;
    void PrintTo(std::ostream& out) const;

    int GetCount() const { return count_; }
    int GetInputWidth() const { return inputWidth_; }
    int GetOutputWidth() const { return outputWidth_; }
    /// The input vector of pattern `index` (0 ... count - 1); empty for another index.
    std::span<const float> GetInput(int index) const;
    /// The target vector of pattern `index`; empty for another index.
    std::span<const float> GetTarget(int index) const;

private:
    void Clear();
    void KeepComplete();

    int count_ = 0;
    int inputWidth_ = 0;
    int outputWidth_ = 0;
    std::vector<std::vector<float>> inputs_;
    std::vector<std::vector<float>> targets_;
};
