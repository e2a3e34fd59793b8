// The program's own multilayer perceptron: units in layers, weighted links, activation functions,
// input and output scaling, the forward and backward passes, two update rules and the ".net" file.
#pragma once

#include "engine/netz/Activation.h"
#include "engine/netz/Scaling.h"
#include "platform/Random.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

/// A neural network of units in layers. Unit 0 is the bias unit (output 1, no links); units 1 ... N
/// follow layer by layer, the inputs first and the outputs last. Each unit owns the list of its incoming
/// links; a link from a unit with a higher number reads that unit's output of the previous pass. The net
/// owns its units, links, scaling lists, buffers and its random generator. It has no lock: one thread
/// uses it at a time (the harmoniser's nets on the user-interface thread, training nets on the worker).
///
/// Refusals and file errors are written to standard error and reported by the return values; nothing
/// here ends the program. Files are checked against the limits below and a file beyond them is refused.
///
/// Member map: building and queries in Netz.cpp, the passes and update rules in NetzPasses.cpp, saving
/// and the debug print in NetzFile.cpp, loading in NetzReader.cpp.
class Netz {
public:
    static constexpr int kMaxLayers = 100;
    /// Units of all layers together (the harmoniser's largest nets have a few hundred).
    static constexpr int kMaxUnits = 100000;
    static constexpr std::size_t kMaxLinks = 4000000;
    /// Entries of one scaling list.
    static constexpr std::size_t kMaxScalings = 100000;
    static constexpr int kParamCount = 10;
    using Params = std::array<float, kParamCount>;

    /// Results of Load and Save.
    static constexpr int kOk = 0;
    static constexpr int kUndefinedScalingPosition =
        -1;                                 ///< a scaling line names a position outside its vector
    static constexpr int kCannotOpen = -2;  ///< the file cannot be opened (or written)
    static constexpr int kDamagedFile = -3; ///< the file breaks a limit or is no network file

    /// Update rules (`updateId`).
    static constexpr int kBackpropagation = 0; ///< params: learning rate, momentum, weight decay
    static constexpr int kRprop = 1;           ///< params: first step size, largest step size, weight decay

    /// Which vector a scaling list applies to.
    enum class ScalingSide { kInput, kOutput };

    /// One incoming link of a unit.
    struct Link {
        int from = 0; ///< source unit; 0 is the bias unit
        float weight = 0.0f;
        float step = 0.0f;        ///< previous weight change
        float grad = 0.0f;        ///< gradient accumulated since the last update
        float updateValue = 0.0f; ///< Rprop step size
    };

    /// One unit with its incoming links and the values of the last passes.
    struct Unit {
        int number = 0;
        std::vector<Link> links;
        float error = 0.0f; ///< error accumulated by the backward pass
        float delta = 0.0f;
        float out = 0.0f; ///< activation
        float net = 0.0f; ///< net input
        short actId = kActLogistic;
    };

    /// The units of one layer: numbers first ... first + size - 1.
    struct Layer {
        int first = 0;
        int size = 0;
    };

    /// An empty net (see Init).
    Netz();

    // --- Building (Netz.cpp) ---

    /// Makes the net empty: no units, standard passes, params {0.1, 0, ...}, backpropagation, no
    /// scalings, style index -1. Frees what the net held.
    void Init();
    /// Frees the units, links, scalings and buffers and returns to input layout 0; the net can then be
    /// built or loaded again. The update rule, its parameters and the style index stay.
    void Free();
    /// Makes `sizes.size()` layers of the given sizes with unconnected units (inputs: identity, others:
    /// logistic). 0, or -1 when the net already has units or the sizes are outside the limits
    /// (at least two layers, each with at least one unit).
    int create_layers(std::span<const int> sizes);
    /// Adds a link from unit `from` (0 ... N) to unit `to` (1 ... N), or sets the weight of the existing
    /// one. False with a message when a number is out of range or the link limit is reached.
    bool connect_units(int to, int from, float weight);
    /// Links each unit of layers 1 ... last from the bias unit and from each unit of the layer below,
    /// weight 0 (existing links are kept and set to 0). False with a message beyond the link limit.
    bool connect_layers();
    /// As connect_layers, but from every unit of every lower layer.
    bool connect_shortcut();
    /// Sets the activation function of a unit that is no input unit; false with a message otherwise.
    bool set_unit_act_f(int unit, int id);
    /// set_unit_act_f for each unit of the layer; false with a message when there is no such layer.
    bool set_layer_act_f(int layer, int id);
    /// Selects the update rule and copies `p` into the parameters. Rprop first replaces a first step
    /// size of 0 by 0.1, a largest step size of 0 by 50 and a first step size above the largest by the
    /// largest (in `p` too), and gives every link that first step size. Clears the links' gradients and
    /// steps. 0, or -1 with a message for an unknown rule (nothing changed).
    int set_update_f(int id, Params& p);
    /// Seeds the net's own random generator.
    void SetRandomSeed(int seed);
    /// Mode 0: every link of every non-input unit gets a weight uniform in [-r, r]; mode 1: the same,
    /// but the first link of each unit (its bias link after connect_layers) gets 0. Other modes do
    /// nothing. Draws from the net's generator, or from `random`.
    void init_weights(int mode, float r);
    void init_weights(int mode, float r, platform::RandomGenerator& random);
    /// Puts a scaling at the front of the input or output list. False when the position is outside the
    /// vector (1 ... inputs or outputs) or the list is full.
    bool AddScaling(ScalingSide side, int position, int type, float a, float b, float c);

    // --- Queries (Netz.cpp) ---

    bool IsDefined() const { return N_ > 0; }
    int GetInputCount() const { return inputs_; }
    int GetOutputCount() const { return outputs_; }
    int GetHiddenCount() const { return hidden_; }
    /// All units but the bias unit (inputs + hidden + outputs).
    int GetUnitCount() const { return N_; }
    int GetLayerCount() const { return static_cast<int>(layers_.size()); }
    const std::vector<Layer>& GetLayers() const { return layers_; }
    /// True when the net is defined with exactly these input and output widths; callers check this
    /// before they run a loaded net on vectors of their own.
    bool HasWidths(int inputs, int outputs) const;
    /// Units 0 ... N (0 is the bias unit).
    const std::vector<Unit>& GetUnits() const { return units_; }
    std::size_t GetLinkCount() const { return linkCount_; }
    int GetUpdateId() const { return updateId_; }
    const Params& GetParams() const { return params_; }
    const ScalingList& GetScaling(ScalingSide side) const;
    int GetStilIndex() const { return stilIndex_; }
    void SetStilIndex(int index) { stilIndex_ = index; }
    /// The input layout the net was trained on: 0 for the layout every net had before layouts were
    /// numbered (files without an "input_layout" line), higher numbers for layouts that append inputs.
    /// The file keeps it; the net itself does not read it.
    int GetInputLayout() const { return inputLayout_; }
    void SetInputLayout(int layout) { inputLayout_ = layout < 0 ? 0 : layout; }

    // --- Passes and training (NetzPasses.cpp) ---

    /// Runs the net on `in` (at least the input width) and writes the outputs to `out` (at least the
    /// output width). The input scaling works on a copy; the output scaling is applied to `out`.
    /// False (a programming error) when the net is empty or a vector too short.
    bool Forward(std::span<const float> in, std::span<float> out);
    /// Carries the errors `err` (output - target per output; changed in place by the output scaling)
    /// back through the net, adding to every link's gradient, and writes the error of each input to
    /// `inGrad` (may be empty when not wanted). Works on the values of the last Forward.
    bool Backward(std::span<float> err, std::span<float> inGrad);
    /// Changes the weights of all links of the non-input units by the selected rule from the gradients
    /// accumulated since the last update, and clears the gradients.
    void UpdateWeights();

    // --- Files (NetzFile.cpp: Save, Print; NetzReader.cpp: Load) ---

    /// Writes the ".net" file (temporary file beside it, then renamed). 0, or kCannotOpen with a message.
    /// Each unit line carries, after the unit's number and activation, the number of links on the
    /// weights line that follows (readers that know only the first two numbers skip it).
    /// A link from a unit of the same or a higher layer (only connect_units makes one) is written as it
    /// is, and Load refuses the file: a net the program trains never has one.
    int Save(const std::filesystem::path& path) const;
    /// The text Save writes.
    std::string SaveText() const;
    /// Reads the ".net" file `name`, or `name` + ".net" when `name` cannot be opened. A net that already
    /// has units is left alone (message, result 0). On a non-zero result the net is as it was before and
    /// `problem`, when given, says why in a few words ("line 4: no unit line for unit 98"). A file is no
    /// network without a topology line, nor when a unit beyond the input layer lacks its unit line
    /// (Save writes one for each) unless the file makes its links with connect keywords. Nor does a
    /// file that lost links load: one that ends right after a unit line that declares links or inside a
    /// weights line (Save ends each with blanks and its line break; the file's last line may lack the
    /// break when its link count shows it whole), one with a weights line holding other than the links its
    /// unit line declares (Save writes the count as the unit line's third number), or, for a file without
    /// such counts that links by unit lines, one in which a unit is linked from fewer units than the
    /// others of its layer (only an output may have no link at all: training leaves those it never asks
    /// for unlinked). Nor does one whose unit and weights lines hold what Save never writes: a second
    /// unit line for a unit, one for the bias, an input or no unit of the net, an activation that does not
    /// exist, a link from no unit, from a unit that is neither the bias nor in a lower layer or from one
    /// unit twice, or a token that is no number as a whole ("abc", "0.5x", "2.5" for a unit). A weight or
    /// scaling value that is no finite number ("nan", "inf", "1e999") is refused too. Lines with keywords
    /// ("connect_units", "set_unit_act_f", ...) read their numbers as before and may link any units.
    /// Loading takes time linear in the file's size.
    int Load(const std::filesystem::path& name, std::string* problem = nullptr);
    /// Load from an open stream; `fileName` names it in messages.
    int LoadStream(std::istream& in, const std::string& fileName, std::string* problem = nullptr);
    /// Debug print of the topology, update rule and weights to standard output (or `out`).
    void Print() const;
    void PrintTo(std::ostream& out) const;

private:
    bool AllocateUnits();
    std::span<Unit> UnitsOfLayer(int layer);
    bool ConnectFromLayers(bool shortcut, const char* caller);
    bool AddLinkAllowed(std::size_t extra, const char* caller) const;
    std::vector<Link>::iterator FindLink(int to, int from);
    void ForgetLinkIndex();
    void ForwardPass();
    void BackwardPass();
    void UpdateBackpropagation();
    void UpdateRprop();

    std::vector<Unit> units_;
    std::vector<Layer> layers_;
    Params params_{};
    ScalingList inputScale_;
    ScalingList outputScale_;
    std::vector<float> scratch_;             ///< the scaled copy of the input vector
    std::vector<float> inputBeforeScaling_;  ///< the input of the last Forward, for the scaling's slope
    std::vector<float> outputBeforeScaling_; ///< the output of the last Forward before its scaling
    int stilIndex_ = -1;
    int inputLayout_ = 0;
    int inputs_ = 0;
    int outputs_ = 0;
    int hidden_ = 0;
    int N_ = 0;
    int updateId_ = kBackpropagation;
    std::size_t linkCount_ = 0;
    platform::RandomGenerator random_{0};
    /// For the unit last connected: the index in its link list of each source unit, or -1. Consecutive
    /// connect_units calls for one unit (a file's weight line) then find existing links at once.
    std::vector<int> linkIndex_;
    int linkIndexUnit_ = 0;
};
