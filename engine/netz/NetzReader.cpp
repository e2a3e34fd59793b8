// Reading the network file (".net"): keyword lines, unit lines and their weight lines.
#include "engine/netz/Netz.h"
#include "engine/netz/NetzText.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

namespace {

/// Longest line read; a file with a longer one is refused. Twice what the widest unit within the limits
/// needs for its weight line, so every file Save writes can be read back.
constexpr std::size_t kMaxLineChars = std::size_t{4} << 20;

/// A keyword is recognised by its first n characters only.
bool Matches(std::string_view line, std::string_view keyword, std::size_t n) {
    return line.size() >= n && line.substr(0, n) == keyword.substr(0, n);
}

bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t\r\v\f") == std::string_view::npos;
}

/// Reads one network file into an empty net through the net's own building operations, so that the
/// file's numbers meet the same checks as a caller's. Keeps the state the format carries from line to
/// line: whether a connect keyword was seen, the unit whose weight line comes next, and the value an
/// "init_weights" line leaves for later "connect_units" lines.
class NetzReader {
public:
    NetzReader(Netz& net, const std::string& fileName) : net_(net), fileName_(fileName) {}

    int Read(std::istream& in);
    /// Why the file was refused, in a few words ("line 3: no topology line"); empty while it was not.
    const std::string& Problem() const { return problem_; }

private:
    /// Nothing to go on reading; otherwise the result loading ends with.
    using Outcome = std::optional<int>;

    Outcome HandleLine(std::string_view line);
    Outcome Topology(std::string_view line);
    Outcome UpdateRule(std::string_view line);
    Outcome InputLayout(std::string_view line);
    Outcome Connect(bool shortcut);
    Outcome ConnectUnits(std::string_view line);
    Outcome InitWeights(std::string_view line);
    Outcome ActivationLine(std::string_view line, bool wholeLayer);
    Outcome ScalingLine(std::string_view line, Netz::ScalingSide side);
    Outcome UnitLine(std::string_view line);
    Outcome WeightLine(std::string_view line);
    bool ReadTwoInts(std::string_view line, bool skipKeyword, int& first, int& second) const;
    int Damaged(const std::string& why);
    /// A unit beyond the input layer that the file gives no unit line; 0 when each has one, or when the
    /// file makes its links with connect keywords instead.
    int UnitWithoutLine() const;

    Netz& net_;
    const std::string& fileName_;
    int lineNumber_ = 0;
    bool connected_ = false;
    bool weightsDue_ = false;
    int weightUnit_ = 0;
    float lastWeight_ = 0.0f;      ///< set by "init_weights", given to "connect_units" links
    bool linkedByKeyword_ = false; ///< a connect keyword made links
    std::vector<bool> unitLines_;  ///< by unit number: whether a unit line was read
    std::string problem_;
};

int NetzReader::Read(std::istream& in) {
    netztext::ChunkReader reader(in);
    std::string chunk;
    while (reader.Read(chunk, kMaxLineChars + 1)) {
        ++lineNumber_;
        if (chunk.size() == kMaxLineChars && chunk.back() != '\n' && !reader.AtEnd()) {
            return Damaged("line too long");
        }
        const std::string_view line = netztext::WithoutLineBreak(chunk);
        Outcome outcome;
        if (weightsDue_) {
            weightsDue_ = false;
            outcome = WeightLine(line);
        } else if (!line.empty() && line[0] != '#' && !IsBlank(line)) {
            outcome = HandleLine(line);
        }
        if (outcome && *outcome != Netz::kOk) {
            return *outcome;
        }
        if (outcome) {
            break;
        }
    }
    if (!net_.IsDefined()) {
        return Damaged("no topology line");
    }
    // Save writes a unit line for every unit beyond the input layer: a file without one for each was cut
    // short or never was a network.
    if (const int unit = UnitWithoutLine(); unit != 0) {
        return Damaged("no unit line for unit " + std::to_string(unit));
    }
    return Netz::kOk;
}

int NetzReader::UnitWithoutLine() const {
    if (linkedByKeyword_) {
        return 0;
    }
    for (int unit = net_.GetInputCount() + 1; unit <= net_.GetUnitCount(); ++unit) {
        if (static_cast<std::size_t>(unit) >= unitLines_.size() ||
            !unitLines_[static_cast<std::size_t>(unit)]) {
            return unit;
        }
    }
    return 0;
}

NetzReader::Outcome NetzReader::HandleLine(std::string_view line) {
    if (Matches(line, "topology", 7)) {
        return Topology(line);
    }
    if (Matches(line, "set_update_f", 12)) {
        return UpdateRule(line);
    }
    if (Matches(line, "input_layout", 12)) {
        return InputLayout(line);
    }
    if (!net_.IsDefined()) {
        return std::nullopt;
    }
    if (Matches(line, "connect_layers", 12)) {
        return Connect(false);
    }
    if (Matches(line, "connect_shortcut", 12)) {
        return Connect(true);
    }
    if (Matches(line, "connect_units", 12)) {
        return ConnectUnits(line);
    }
    if (Matches(line, "init_weights", 10)) {
        return InitWeights(line);
    }
    if (Matches(line, "set_layer_act_f", 12)) {
        return ActivationLine(line, true);
    }
    if (Matches(line, "set_unit_act_f", 12)) {
        return ActivationLine(line, false);
    }
    if (Matches(line, "input_scale", 10)) {
        return ScalingLine(line, Netz::ScalingSide::kInput);
    }
    if (Matches(line, "output_scale", 10)) {
        return ScalingLine(line, Netz::ScalingSide::kOutput);
    }
    if (connected_) {
        return std::nullopt;
    }
    return UnitLine(line);
}

NetzReader::Outcome NetzReader::Topology(std::string_view line) {
    if (net_.IsDefined()) {
        // A second topology ends loading; what was read so far stays and counts as loaded.
        std::fputs("Can't create layers - network already defined\n", stderr);
        return Netz::kOk;
    }
    netztext::TokenSplitter tokens(line);
    tokens.Next();
    std::vector<int> sizes;
    while (const auto token = tokens.Next()) {
        if (sizes.size() == static_cast<std::size_t>(Netz::kMaxLayers)) {
            return Damaged("more than 100 layers");
        }
        sizes.push_back(netztext::ParseInt(*token));
    }
    if (net_.create_layers(sizes) != 0) {
        return Damaged("topology outside the limits");
    }
    return std::nullopt;
}

NetzReader::Outcome NetzReader::UpdateRule(std::string_view line) {
    netztext::LineScanner scanner(line);
    int id = 0;
    if (!scanner.SkipWord() || !scanner.ReadInt(id)) {
        return Damaged("set_update_f without its rule");
    }
    Netz::Params p{};
    for (float& value : p) {
        if (!scanner.ReadFloat(value)) {
            break;
        }
    }
    net_.set_update_f(id, p);
    return std::nullopt;
}

NetzReader::Outcome NetzReader::InputLayout(std::string_view line) {
    netztext::LineScanner scanner(line);
    int layout = 0;
    if (!scanner.SkipWord() || !scanner.ReadInt(layout) || layout < 0) {
        return Damaged("input_layout without a layout number");
    }
    net_.SetInputLayout(layout);
    return std::nullopt;
}

NetzReader::Outcome NetzReader::Connect(bool shortcut) {
    connected_ = true;
    linkedByKeyword_ = true;
    const bool done = shortcut ? net_.connect_shortcut() : net_.connect_layers();
    return done ? Outcome() : Outcome(Damaged("too many links"));
}

NetzReader::Outcome NetzReader::ConnectUnits(std::string_view line) {
    int to = 0;
    int from = 0;
    if (!ReadTwoInts(line, true, to, from)) {
        return Damaged("connect_units without its units");
    }
    linkedByKeyword_ = true;
    if (net_.GetLinkCount() >= Netz::kMaxLinks) {
        return Damaged("too many links");
    }
    net_.connect_units(to, from, lastWeight_);
    return std::nullopt;
}

NetzReader::Outcome NetzReader::InitWeights(std::string_view line) {
    netztext::LineScanner scanner(line);
    int mode = 0;
    if (!scanner.SkipWord() || !scanner.ReadInt(mode)) {
        return Damaged("init_weights without its mode");
    }
    // Without a range the line takes the value left from before, as the format always has.
    scanner.ReadFloat(lastWeight_);
    net_.init_weights(mode, lastWeight_);
    return std::nullopt;
}

NetzReader::Outcome NetzReader::ActivationLine(std::string_view line, bool wholeLayer) {
    int target = 0;
    int id = 0;
    if (!ReadTwoInts(line, true, target, id)) {
        return Damaged("activation line without its numbers");
    }
    if (wholeLayer) {
        net_.set_layer_act_f(target, id);
    } else {
        net_.set_unit_act_f(target, id);
    }
    return std::nullopt;
}

NetzReader::Outcome NetzReader::ScalingLine(std::string_view line, Netz::ScalingSide side) {
    netztext::LineScanner scanner(line);
    int position = 0;
    int type = 0;
    if (!scanner.SkipWord() || !scanner.ReadInt(position) || !scanner.ReadInt(type)) {
        return Damaged("scaling line without its position and type");
    }
    float values[3] = {0.0f, 0.0f, 0.0f};
    for (float& value : values) {
        if (!scanner.ReadFloat(value)) {
            break;
        }
    }
    const bool input = side == Netz::ScalingSide::kInput;
    const int width = input ? net_.GetInputCount() : net_.GetOutputCount();
    if (position < 1 || position > width) {
        std::fprintf(stderr,
                     input ? "Error: Input_scale - undefined position %d\n"
                           : "Error: Output_scale - undefined position %d\n",
                     position);
        problem_ = "line " + std::to_string(lineNumber_) + ": a scaling of a position the net does not have";
        return Netz::kUndefinedScalingPosition;
    }
    if (!net_.AddScaling(side, position, type, values[0], values[1], values[2])) {
        return Damaged("too many scaling lines");
    }
    return std::nullopt;
}

NetzReader::Outcome NetzReader::UnitLine(std::string_view line) {
    int unit = 0;
    int id = 0;
    if (!ReadTwoInts(line, false, unit, id)) {
        return Damaged("neither a keyword nor a unit line");
    }
    net_.set_unit_act_f(unit, id);
    if (unit > 0 && unit <= net_.GetUnitCount()) {
        unitLines_.resize(static_cast<std::size_t>(net_.GetUnitCount()) + 1);
        unitLines_[static_cast<std::size_t>(unit)] = true;
    }
    weightsDue_ = true;
    weightUnit_ = unit;
    return std::nullopt;
}

NetzReader::Outcome NetzReader::WeightLine(std::string_view line) {
    netztext::TokenSplitter tokens(line);
    while (const auto from = tokens.Next()) {
        const auto weight = tokens.Next();
        if (!weight) {
            break; // a last pair without its weight ends the line
        }
        if (net_.GetLinkCount() >= Netz::kMaxLinks) {
            return Damaged("too many links");
        }
        net_.connect_units(weightUnit_, netztext::ParseInt(*from), netztext::ParseFloat(*weight));
    }
    return std::nullopt;
}

bool NetzReader::ReadTwoInts(std::string_view line, bool skipKeyword, int& first, int& second) const {
    netztext::LineScanner scanner(line);
    if (skipKeyword && !scanner.SkipWord()) {
        return false;
    }
    return scanner.ReadInt(first) && scanner.ReadInt(second);
}

int NetzReader::Damaged(const std::string& why) {
    std::fprintf(stderr, "Error: %s line %d: %s\n", fileName_.c_str(), lineNumber_, why.c_str());
    problem_ = "line " + std::to_string(lineNumber_) + ": " + why;
    return Netz::kDamagedFile;
}

} // namespace

int Netz::Load(const std::filesystem::path& name, std::string* problem) {
    if (N_ > 0) {
        std::fputs("Can't load net - already defined\n", stderr);
        return kOk;
    }
    std::ifstream in;
    std::filesystem::path opened = name;
    if (!netztext::OpenForReading(in, opened)) {
        opened = name.string() + ".net";
        if (!netztext::OpenForReading(in, opened)) {
            std::fprintf(stderr, "Neither %s nor %s can be opened\n", name.string().c_str(),
                         opened.string().c_str());
            if (problem != nullptr) {
                *problem = "it cannot be opened";
            }
            return kCannotOpen;
        }
    }
    return LoadStream(in, opened.string(), problem);
}

int Netz::LoadStream(std::istream& in, const std::string& fileName, std::string* problem) {
    if (N_ > 0) {
        std::fputs("Can't load net - already defined\n", stderr);
        return kOk;
    }
    // Read into a net of its own, so that a refused file leaves this one as it was. What an empty net
    // keeps (update rule, style index, generator) goes with it.
    Netz loaded;
    loaded.params_ = params_;
    loaded.updateId_ = updateId_;
    loaded.stilIndex_ = stilIndex_;
    loaded.random_ = random_;
    NetzReader reader(loaded, fileName);
    const int result = reader.Read(in);
    if (result == kOk) {
        *this = std::move(loaded);
    } else if (problem != nullptr) {
        *problem = reader.Problem();
    }
    return result;
}
