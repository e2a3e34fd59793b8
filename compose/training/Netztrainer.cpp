// One network of a harmonisation style trained from its pattern files: loading, groups, topology.
#include "compose/training/Netztrainer.h"

#include "compose/training/ProtocolText.h"
#include "engine/encoder/Musterkodierer.h"
#include "engine/harmonie/Parameter.h"
#include "harmony/schemas/Akkordschema.h"
#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "model/values/Tonleiter.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

// Takes one network from its pattern files to a saved net, or measures a stored one. Run loads the
// patterns, fixes the group bounds, trains, sets the input layout and saves; Evaluate loads a
// finished net instead and only computes the qualities. The training set shapes nearly everything:
// its widths give the layer sizes, its positive values decide which units get links, and those
// counts size the hidden layer. It must therefore be in place before the bounds, the layout or the
// topology are worked out.
constexpr int kPatternFileNotLoadedId = 32894;
constexpr int kNetworkFileNotLoadedId = 32895;
constexpr int kTrainingPatternsLoadedId = 33001;
constexpr int kTestPatternsLoadedId = 33002;
constexpr int kTrainingNetworkId = 33003;
constexpr int kNetworkSavedId = 33004;
constexpr int kTopologyId = 33017;

constexpr int kNetKinds = 4;

} // namespace

// The range is first cut to the span, and the result is an index into the whole span, not into the
// range. For {0.1, 0.9, 0.3, 0.8} with from 2 and to 9, the search covers 2 and 3 and returns 3.
// The strict comparison keeps the earlier of two equal values.
int FindMaxIndex(std::span<const float> values, int from, int to) {
    float best = -1000000.0f;
    int index = -1;
    const int end = std::min(to, static_cast<int>(values.size()));
    for (int i = std::max(from, 0); i < end; ++i) {
        if (values[static_cast<std::size_t>(i)] > best) {
            best = values[static_cast<std::size_t>(i)];
            index = i;
        }
    }
    return index;
}

Netztrainer::Netztrainer(TrainingSink& sink, TrainingControl& control) : sink_(sink), control_(control) {}

void Netztrainer::SetParameters(const LearningParameters& parameters, int netIndex) {
    parameters_ = parameters;
    netIndex_ = netIndex;
}

void Netztrainer::SetPatternSets(PatternSet training, std::optional<PatternSet> test) {
    training_ = std::move(training);
    hasTest_ = test.has_value();
    // Without a test set the member is replaced by an empty one, so patterns of an earlier call do
    // not linger.
    test_ = test ? std::move(*test) : PatternSet();
}

// Each step returns at its first failure. A load that fails while the program is leaving counts as
// stopped, not as a file error, so the caller does not blame the file.
int Netztrainer::Run(const std::string& trainingPath, const std::string& netPath, const std::string& testPath,
                     const LearningParameters& parameters, int netIndex, int /*netCount*/) {
    if (!LoadPatterns(trainingPath, training_)) {
        return control_.Quitting() ? kStopped : kPatternFileFailed;
    }
    AppendProtocol(training::FormatText(kTrainingPatternsLoadedId, {trainingPath}));
    hasTest_ = !testPath.empty();
    if (hasTest_) {
        if (!LoadPatterns(testPath, test_)) {
            return control_.Quitting() ? kStopped : kPatternFileFailed;
        }
        // A test set must fit the net built from the training set.
        if (test_.GetInputWidth() != training_.GetInputWidth() ||
            test_.GetOutputWidth() != training_.GetOutputWidth()) {
            test_ = PatternSet();
            if (!control_.Quitting()) {
                ShowMessage(kPatternFileNotLoadedId, testPath);
            }
            return control_.Quitting() ? kStopped : kPatternFileFailed;
        }
        AppendProtocol(training::FormatText(kTestPatternsLoadedId, {testPath}));
    }
    SetParameters(parameters, netIndex);
    // The bounds depend on the schema, the net index and the widths of the loaded sets, so this
    // follows both loads and SetParameters. It must precede Train, which scores each epoch by
    // these bounds.
    PrepareSegments();
    AppendProtocol(training::FormatText(kTrainingNetworkId, {netPath}), true);
    const int result = Train();
    // Leaving the program after the last epoch still ends the run as stopped, before anything is
    // written.
    if (result == kStopped || control_.Quitting()) {
        return kStopped;
    }
    SetInputLayout(PatternLayout());
    // The short circuit keeps a net that could not be built from being saved; both failures share
    // one message.
    if (result != kTrained || Save(netPath) != kOk) {
        ShowMessage(kNetworkFileNotLoadedId, netPath);
        return kNetworkFileFailed;
    }
    AppendProtocol(training::FormatText(kNetworkSavedId, {netPath}));
    return kTrained;
}

// The qualities are written only after the patterns and the net have loaded. After -1 or -2 the
// getters still return earlier values, so read them only when the result is kTrained.
int Netztrainer::Evaluate(const std::string& folder, const std::string& trainingName,
                          const std::string& netName, const std::string& testName, int schema, int netIndex) {
    const bool withTraining = !trainingName.empty();
    hasTest_ = !testName.empty();
    if ((withTraining && !LoadPatterns(folder + trainingName, training_)) ||
        (hasTest_ && !LoadPatterns(folder + testName, test_))) {
        return kPatternFileFailed;
    }
    Init();
    if (Load(folder + netName) != kOk) {
        ShowMessage(kNetworkFileNotLoadedId, folder + netName);
        return kNetworkFileFailed;
    }
    // Only the schema and the net index matter for the group bounds; the other learning values
    // stay as they were.
    parameters_.schema = schema;
    netIndex_ = netIndex;
    PrepareSegments();
    // A stored net that does not fit its pattern files cannot be measured on them.
    const auto fits = [this](const PatternSet& set) {
        return HasWidths(set.GetInputWidth(), set.GetOutputWidth());
    };
    // -1 lies outside the 0 to 100 of a real quality, so "not measured" stays distinct from
    // "nothing correct".
    trainingQuality_ = withTraining && fits(training_) ? Quality(training_) : -1.0f;
    testQuality_ = hasTest_ && fits(test_) ? Quality(test_) : -1.0f;
    return kTrained;
}

bool Netztrainer::LoadPatterns(const std::string& path, PatternSet& set) {
    // A set without input or output values cannot make a net.
    if (set.Load(path) == 0 && set.GetInputWidth() > 0 && set.GetOutputWidth() > 0) {
        return true;
    }
    // A failed load leaves an empty set, never a partly read or unusable one.
    set = PatternSet();
    if (!control_.Quitting()) {
        ShowMessage(kPatternFileNotLoadedId, path);
    }
    return false;
}

void Netztrainer::ShowMessage(int id, const std::string& path) const {
    ShowMessageBox(training::FormatText(id, {path}), kMbOk | kMbIconExclamation, 0);
}

void Netztrainer::AppendProtocol(const std::string& text, bool showInProgress) {
    if (!control_.Quitting()) {
        sink_.AppendProtocol(text, showInProgress);
    }
}

// Bounds work like fence posts: group k covers bounds_[k] up to but not including bounds_[k + 1],
// so n groups need n + 1 entries. Bounds given by the caller win over those of the net kind, but
// both are cut to the pattern width at the end.
void Netztrainer::PrepareSegments() {
    bounds_.clear();
    if (!givenBounds_.empty()) {
        bounds_ = givenBounds_;
    } else {
        // The second modulo keeps the kind in 0 to 3 even for a negative index: -1 gives -1, then
        // 3. Index 6 gives kind 2 in minor.
        const int kind = ((netIndex_ % kNetKinds) + kNetKinds) % kNetKinds;
        const int minor = netIndex_ >= kNetKinds ? 1 : 0;
        Parameterliste list;
        // One default parameter is enough, because the encoder is run here only for its segment
        // limits; the pattern it builds is not used.
        list.Add(Parameter());
        Tonleiter key;
        key.minor = minor;
        key.ComputeSignature();
        Akkordschema schema;
        schema.SetSchema(parameters_.schema).Build(minor);
        Musterkodierer encoder;
        switch (kind) {
        case 0:
            encoder.BuildAusgabemusterHF(list, 0, key, schema);
            break;
        case 1:
            encoder.BuildAusgabemusterHU(list, 0);
            break;
        case 2:
            encoder.BuildAusgabemusterHD(list, 0);
            break;
        default:
            encoder.BuildAusgabemusterU(list, 0, schema);
            break;
        }
        // The loop includes the segment count itself, since the end of the last segment is a bound
        // too.
        for (int i = 0; i <= encoder.GetAnzahlSegmente(); ++i) {
            bounds_.push_back(encoder.GetSegment(i));
        }
    }
    // Groups reaching past the patterns' targets are cut there, so no group reads beyond a vector.
    const int width = std::max(training_.GetOutputWidth(), test_.GetOutputWidth());
    for (int& bound : bounds_) {
        // With width 40 the bounds 0, 30, 50, 60 become 0, 30, 40, 40. The last group is then
        // empty, FindMaxIndex gives -1 for output and target alike, and the group counts as
        // correct.
        bound = std::clamp(bound, 0, width);
    }
}

int Netztrainer::PatternLayout() const {
    // Only the function and inversion vectors differ between layouts; a pattern file of an earlier
    // layout (narrower) gives a net of layout 0, which the harmoniser runs as it always did.
    const int kind = ((netIndex_ % kNetKinds) + kNetKinds) % kNetKinds;
    if (kind > 1) {
        return 0;
    }
    Akkordschema schema;
    schema.SetSchema(parameters_.schema).Build(netIndex_ >= kNetKinds ? 1 : 0);
    const auto role = Musterkodierer::GetEingabeRolle(kind == 0 ? Musterkodierer::Netzart::kHF
                                                                : Musterkodierer::Netzart::kHU);
    const int latest =
        Musterkodierer::GetBreite(role, parameters_.schema, schema.GetCount(), Musterkodierer::kNoMelodyVoice,
                                  Musterkodierer::kInputLayout);
    // The layout is recognised by width alone and must match exactly; any other width, even a
    // larger one, gives 0.
    return training_.GetInputWidth() == latest ? Musterkodierer::kInputLayout : 0;
}

// Only the training set is looked at, and a unit once marked stays marked. Inputs {0, 1, 0} and
// {0, 0, -1} leave just the middle unit active. An input that is positive only in the test set
// therefore gets no link.
void Netztrainer::SelectActiveUnits() {
    const auto inputs = static_cast<std::size_t>(training_.GetInputWidth());
    const auto outputs = static_cast<std::size_t>(training_.GetOutputWidth());
    activeInput_.assign(inputs, 0);
    activeOutput_.assign(outputs, 0);
    for (int p = 0; p < training_.GetCount(); ++p) {
        const std::span<const float> in = training_.GetInput(p);
        const std::span<const float> target = training_.GetTarget(p);
        for (std::size_t i = 0; i < inputs && i < in.size(); ++i) {
            activeInput_[i] = static_cast<char>(activeInput_[i] != 0 || in[i] > 0.0f);
        }
        for (std::size_t j = 0; j < outputs && j < target.size(); ++j) {
            activeOutput_[j] = static_cast<char>(activeOutput_[j] != 0 || target[j] > 0.0f);
        }
    }
    activeInputs_ = static_cast<int>(std::count(activeInput_.begin(), activeInput_.end(), 1));
    activeOutputs_ = static_cast<int>(std::count(activeOutput_.begin(), activeOutput_.end(), 1));
}

// With 90 active inputs, 20 active outputs and 25 percent, g is about 42.43 and the size 21.2, cut
// to 21. The product is formed in double so that large counts cannot overflow an int.
int Netztrainer::HiddenSize(int percent, int activeInputs, int activeOutputs) {
    if (percent <= 0 || activeInputs <= 0 || activeOutputs <= 0) {
        return 0;
    }
    const auto g = static_cast<float>(std::sqrt(static_cast<double>(activeInputs) * activeOutputs));
    const double size = static_cast<double>(g) * 2.0 * (percent / 100.0);
    // The limit is compared before the cast, because converting a double too large for int is
    // undefined.
    return size >= static_cast<double>(kMaxUnits) ? kMaxUnits : static_cast<int>(size);
}

int Netztrainer::LimitHiddenSize(int hidden) const {
    // A percentage beyond what the network library holds gives the largest hidden layer it builds.
    const long long unitRoom =
        static_cast<long long>(kMaxUnits) - training_.GetInputWidth() - training_.GetOutputWidth();
    // Links needed without any hidden unit: each active output takes every active input and unit
    // 0. With 80 active inputs and 20 active outputs that is 1620, and each hidden unit adds 81
    // incoming and 20 outgoing links, 101 in all. These terms must match what BuildTopology
    // connects.
    const long long directLinks = static_cast<long long>(activeOutputs_) * (activeInputs_ + 1);
    const long long perHidden = static_cast<long long>(activeInputs_) + 1 + activeOutputs_;
    const long long linkRoom = (static_cast<long long>(kMaxLinks) - directLinks) / perHidden;
    // The inner maximum keeps the upper limit at 0 or above when no room is left; std::clamp
    // requires limits in ascending order.
    return static_cast<int>(std::clamp<long long>(hidden, 0, std::max(0LL, std::min(unitRoom, linkRoom))));
}

bool Netztrainer::BuildTopology() {
    // This comes first because both size calculations below read the active counts.
    SelectActiveUnits();
    hiddenSize_ = LimitHiddenSize(HiddenSize(parameters_.hiddenPercent, activeInputs_, activeOutputs_));
    const int inputs = training_.GetInputWidth();
    const int outputs = training_.GetOutputWidth();
    // The library builds no empty layer: without hidden units the net has two layers, the same links
    // and the same forward pass as a three-layer net with an empty middle.
    std::vector<int> sizes{inputs};
    if (hiddenSize_ > 0) {
        sizes.push_back(hiddenSize_);
    }
    sizes.push_back(outputs);
    if (create_layers(sizes) != 0) {
        return false;
    }
    // Units are numbered through all layers: 0 is the extra unit, then inputs, hidden units and
    // outputs. With 5 inputs and 3 hidden units, the inputs are 1 to 5, the hidden units start at
    // 6 and the outputs at 9.
    const int firstHidden = inputs + 1;
    const int firstOutput = inputs + hiddenSize_ + 1;
    for (int h = 0; h < hiddenSize_; ++h) {
        // The weights are only placeholders here; RunEpochs draws the random start values once all
        // links exist.
        connect_units(firstHidden + h, 0, 0.0f);
        for (int i = 0; i < inputs; ++i) {
            if (activeInput_[static_cast<std::size_t>(i)] != 0) {
                connect_units(firstHidden + h, i + 1, 0.0f);
            }
        }
    }
    for (int j = 0; j < outputs; ++j) {
        // An inactive output keeps its place in the layer but gets no links, so output indices
        // still match the target vector and the group bounds.
        if (activeOutput_[static_cast<std::size_t>(j)] == 0) {
            continue;
        }
        connect_units(firstOutput + j, 0, 0.0f);
        for (int h = 0; h < hiddenSize_; ++h) {
            connect_units(firstOutput + j, firstHidden + h, 0.0f);
        }
        // Direct links from input to output exist beside the hidden layer; with no hidden units
        // they carry the whole net.
        for (int i = 0; i < inputs; ++i) {
            if (activeInput_[static_cast<std::size_t>(i)] != 0) {
                connect_units(firstOutput + j, i + 1, 0.0f);
            }
        }
    }
    const std::string label = LoadStringText(kTopologyId);
    const std::string in = std::to_string(activeInputs_);
    const std::string out = std::to_string(activeOutputs_);
    // The protocol shows the active counts, which can be smaller than the layer widths passed to
    // create_layers.
    AppendProtocol(hiddenSize_ > 0 ? training::FillFormat("%s: %d - %d - %d\r\n",
                                                          {label, in, std::to_string(hiddenSize_), out})
                                   : training::FillFormat("%s: %d - %d\r\n", {label, in, out}));
    return true;
}
