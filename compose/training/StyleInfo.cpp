// The text of the style management window's Info command.
#include "compose/training/StyleInfo.h"

#include "compose/training/Netztrainer.h"
#include "compose/training/ProtocolText.h"
#include "model/app/StringTable.h"

#include <algorithm>

namespace {

constexpr int kStyleNameId = 32931;
constexpr int kAnalysedId = 32932;
constexpr int kNoneId = 32953;
constexpr int kStatisticsId = 32937;
constexpr int kTableHeadingId = 32938;
constexpr int kNoNetworksId = 32939;
// Net slots run through one mode's four nets and then the other's, so the divisions and loops
// below rely on this stride.
constexpr int kNetsPerMode = 4;

/// The counts in the order the text gives them, with their texts: training scores in major, test scores
/// in major, training scores in minor, test scores in minor (the entry holds both training counts first).
struct CountLine {
    // Index into the style's analysisCounts, not the position of the line in the text.
    int countIndex;
    int textId;
};
constexpr CountLine kCountLines[] = {{0, 32933}, {2, 32934}, {1, 32935}, {3, 32936}};

/// Measuring reports nothing while it runs.
class SilentSink final : public TrainingSink {
public:
    void AppendProtocol(const std::string& /*text*/, bool /*showInProgress*/) override {}
    void SetProgress(int /*percent*/) override {}
    void SetRemainingTime(const std::string& /*text*/) override {}
};

// `set` is 0 for training patterns and 1 for test patterns. The reference points into `style`, so
// it must not outlive the entry.
const std::string& PatternName(const StilEintrag& style, int mode, int set, int net) {
    return style.files[static_cast<std::size_t>(StilEintrag::PatternSlot(mode, set, net))];
}

} // namespace

StyleQualities MeasureStyleQualities(const StilEintrag& style, const std::string& networksFolder) {
    StyleQualities qualities;
    SilentSink sink;
    // Nothing here sets its flags, so no stop or quit request reaches the measuring.
    TrainingControl control;
    for (int k = 0; k < StilEintrag::kNetzSlots; ++k) {
        // Slot 6, for example, gives mode 1 and net 2.
        const int mode = k / kNetsPerMode;
        const int net = k % kNetsPerMode;
        const std::string& netName = style.NetzFile(mode, net);
        if (netName.empty()) {
            continue;
        }
        Netztrainer trainer(sink, control);
        // The qualities are read only after a successful evaluation; after any other result the
        // slot keeps the -1 set by the constructor.
        if (trainer.Evaluate(networksFolder, PatternName(style, mode, 0, net), netName,
                             PatternName(style, mode, 1, net), style.akkordschema,
                             k) == Netztrainer::kTrained) {
            qualities.training[static_cast<std::size_t>(k)] = trainer.GetTrainingQuality();
            qualities.test[static_cast<std::size_t>(k)] = trainer.GetTestQuality();
        }
    }
    return qualities;
}

std::string StyleInfoText(const StilEintrag& style, const StyleQualities& qualities) {
    std::string text = LoadStringText(kStyleNameId) + style.name + "\r\n";
    text += std::string("\r\n") + LoadStringText(kAnalysedId) + "\r\n";
    const auto& counts = style.analysisCounts;
    if (std::all_of(counts.begin(), counts.end(), [](std::int32_t count) { return count == 0; })) {
        text += std::string(LoadStringText(kNoneId)) + "\r\n";
    }
    // Zero counts get no line, so these lines never appear together with the "none" text above.
    // Counts of {3, 0, 1, 0} give text 32933 with 3, then text 32934 with 1.
    for (const CountLine& line : kCountLines) {
        const std::int32_t count = counts[static_cast<std::size_t>(line.countIndex)];
        if (count != 0) {
            text += training::FormatText(line.textId, {std::to_string(count)});
        }
    }
    text += LoadStringText(kStatisticsId);
    // A quality of 0 percent is a real result and counts as measured; only negative values mean
    // that there is none.
    const auto measured = [](float quality) { return quality >= 0.0f; };
    if (std::any_of(qualities.training.begin(), qualities.training.end(), measured) ||
        std::any_of(qualities.test.begin(), qualities.test.end(), measured)) {
        text += LoadStringText(kTableHeadingId);
        text.append(training::kQualityRuleLength, '-');
    } else {
        text += LoadStringText(kNoNetworksId);
    }
    for (int mode = 0; mode < 2; ++mode) {
        // The name in net 0's training slot stands for the whole mode: when it is empty, all four
        // rows are left out, even if qualities exist.
        if (PatternName(style, mode, 0, 0).empty()) {
            continue;
        }
        // Mode 0 covers slots 0 to 3, mode 1 slots 4 to 7.
        for (int k = mode * kNetsPerMode; k < (mode + 1) * kNetsPerMode; ++k) {
            const auto i = static_cast<std::size_t>(k);
            // The training quality alone decides whether the row appears; the test quality is
            // passed on unchecked.
            if (measured(qualities.training[i])) {
                text += training::QualityRow(k, qualities.training[i], qualities.test[i]);
            }
        }
    }
    return text;
}
