// Reading the network file (".net"): keyword lines, unit lines and their weight lines.
#include "engine/netz/Netz.h"
#include "engine/netz/NetzText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

/// Longest line read; a file with a longer one is refused. Twice what the widest unit within the limits
/// needs for its weight line, so every file Save writes can be read back.
constexpr std::size_t kMaxLineChars = std::size_t{4} << 20;
/// Links read but not yet made, at most; beyond it they are made at once. Bounds the memory they take.
constexpr std::size_t kMaxPendingLinks = std::size_t{1} << 20;
/// How many links and units the keywords that change the whole net ("connect_layers", "init_weights",
/// "set_update_f", ...) may touch in one file, all lines together: a few times what the largest net
/// within the limits needs, so that repeating such lines cannot keep a load busy for hours.
constexpr std::size_t kMaxWholeNetWork = 8 * Netz::kMaxLinks;

/// A keyword is recognised by its first n characters only.
bool Matches(std::string_view line, std::string_view keyword, std::size_t n) {
    return line.size() >= n && line.substr(0, n) == keyword.substr(0, n);
}

bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t\r\v\f") == std::string_view::npos;
}

/// Longest part of a token a message quotes.
constexpr std::size_t kShownChars = 24;

/// A token of the file as a message shows it: its first characters, with any that are not printable ASCII
/// shown as '?'.
std::string Shown(std::string_view token) {
    std::string shown;
    for (const char c : token.substr(0, kShownChars)) {
        shown += c > ' ' && c < 127 ? c : '?';
    }
    return token.size() > kShownChars ? shown + "..." : shown;
}

std::string Quoted(std::string_view token) {
    return "\"" + Shown(token) + "\"";
}

/// Reads one network file into an empty net through the net's own building operations, so that the
/// file's numbers meet the same checks as a caller's. Keeps the state the format carries from line to
/// line: whether a connect keyword was seen, the unit whose weight line comes next, and the value an
/// "init_weights" line leaves for later "connect_units" lines.
///
/// A link is made at once while its unit is the one linked last or has no links yet (a file as Save writes
/// it); once a line links a unit that has links and was not linked last, links are collected and made
/// unit by unit (before any line that reads or changes them, and at the end). So a file whose lines link
/// unit after unit in turn loads as fast as one that gives each unit one line: the net finds a unit's
/// existing links through an index it builds for one unit at a time.
///
/// A file the program can run holds every link it was saved with, and nothing else: one unit line for every
/// unit beyond the inputs, each with its weights line, which holds exactly the links the unit line
/// declares (its third number, which Save writes), each from the bias or from a unit of a lower layer
/// (training links the inputs straight to the outputs too) and from no unit twice. Each token of these
/// lines is a number as a whole. A weights line ends with its line break, or, the last line of the file,
/// with the blanks after its last pair (a line that ends inside a number may have lost its end). In a file
/// without declarations (older versions wrote none) the units of a layer are linked from as many units
/// each instead (training leaves only outputs it never asks for without any link), and a unit number
/// without its weight ends a weights line. Every weight and scaling value is a finite number. Lines with
/// keywords ("connect_units", "set_unit_act_f", ...) are read as the library's operations read their
/// numbers.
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
    /// A weights line; `ended`: it ends with its line break (otherwise it is the file's last line).
    Outcome WeightLine(std::string_view line, bool ended);
    /// The reason the pair `from`, `weight` of the weights line cannot be a link of the unit whose line it
    /// follows; nothing when it can, with the link noted.
    Outcome WeightPair(std::string_view from, std::string_view weight);
    /// The layer of unit `unit` (1 ... N); the bias unit stands below every layer.
    int LayerOf(int unit) const;
    bool ReadTwoInts(std::string_view line, bool skipKeyword, int& first, int& second) const;
    int Damaged(const std::string& why);
    int Damaged(int line, const std::string& why);
    /// Notes a link to make; false when the net would hold more links than the library allows.
    bool QueueLink(int to, int from, float weight);
    /// Makes the links noted so far, unit by unit, in the order the file gives them for each unit.
    void MakeQueuedLinks();
    /// Counts the links and units a keyword line that changes the whole net touches; false once the file
    /// has made them touch more than kMaxWholeNetWork.
    bool CountWholeNetWork(std::size_t touched);
    /// The checks of a whole file once it is read: a result when it is refused.
    Outcome CheckComplete();
    /// A unit beyond the input layer that the file gives no unit line; 0 when each has one, or when the
    /// file makes its links with connect keywords instead.
    int UnitWithoutLine() const;
    /// The reason a unit of a layer has fewer links than the others of its layer (outputs without any
    /// link aside); nothing when none has.
    std::optional<int> UnitWithLostLinks();
    /// The reason a link holds a weight that is no finite number; nothing when all are finite.
    std::optional<int> NonFiniteWeight();

    /// A link read from the file and not yet made.
    struct QueuedLink {
        int to;
        int from;
        float weight;
    };

    Netz& net_;
    const std::string& fileName_;
    int lineNumber_ = 0;
    bool connected_ = false;
    bool weightsDue_ = false;
    int weightUnit_ = 0;
    int unitLineNumber_ = 0;        ///< the line of the unit line whose weights line comes next
    int declaredLinks_ = -1;        ///< the links that unit line declares; -1 when it declares none
    bool undeclared_ = false;       ///< a unit line declares no link count
    int cutWeightsLine_ = 0;        ///< the line of a weights line the end of the file cut, or 0
    bool lastLineEnded_ = true;     ///< the last line read other than a weights line ended with a break
    float lastWeight_ = 0.0f;       ///< set by "init_weights", given to "connect_units" links
    bool linkedByKeyword_ = false;  ///< a connect keyword made links
    std::vector<int> unitLines_;    ///< by unit number: the line of its unit line, or 0
    std::vector<int> weightsLines_; ///< by unit number: the line of its weights line, or 0
    std::vector<int> sourceLines_;  ///< by unit number: the weights line that last linked from it, or 0
    std::vector<QueuedLink> queued_;
    int lastLinked_ = 0; ///< the unit of the last link made at once, whose links the net has indexed
    std::size_t wholeNetWork_ = 0;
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
            // Save ends every weights line with blanks and its line break. The file's last line may lack the
            // break: when it ends inside a token, or holds no link count to check it by, the end of the file
            // may have cut it.
            const bool ended = chunk.back() == '\n';
            if (!ended && (declaredLinks_ < 0 || !netztext::IsCSpace(chunk.back()))) {
                cutWeightsLine_ = lineNumber_;
            } else {
                outcome = WeightLine(line, ended);
            }
        } else if (!line.empty() && line[0] != '#' && !IsBlank(line)) {
            outcome = HandleLine(line);
            lastLineEnded_ = chunk.back() == '\n';
        }
        if (outcome && *outcome != Netz::kOk) {
            return *outcome;
        }
        if (outcome) {
            break;
        }
    }
    MakeQueuedLinks();
    if (const Outcome refused = CheckComplete()) {
        return *refused;
    }
    return Netz::kOk;
}

NetzReader::Outcome NetzReader::CheckComplete() {
    if (!net_.IsDefined()) {
        return Damaged("no topology line");
    }
    // Save writes a unit line for every unit beyond the input layer: a file without one for each was cut
    // short or never was a network.
    if (const int unit = UnitWithoutLine(); unit != 0) {
        return Damaged("no unit line for unit " + std::to_string(unit));
    }
    // A unit line that declares no link, ended by its line break, has lost nothing when the file ends
    // after it.
    if (weightsDue_ && (declaredLinks_ != 0 || !lastLineEnded_)) {
        return Damaged(unitLineNumber_,
                       "the file ends after the unit line of unit " + std::to_string(weightUnit_));
    }
    if (cutWeightsLine_ != 0) {
        return Damaged(cutWeightsLine_,
                       "the file ends inside the weights line of unit " + std::to_string(weightUnit_));
    }
    if (const Outcome lost = UnitWithLostLinks()) {
        return lost;
    }
    return NonFiniteWeight();
}

int NetzReader::UnitWithoutLine() const {
    if (linkedByKeyword_) {
        return 0;
    }
    for (int unit = net_.GetInputCount() + 1; unit <= net_.GetUnitCount(); ++unit) {
        if (static_cast<std::size_t>(unit) >= unitLines_.size() ||
            unitLines_[static_cast<std::size_t>(unit)] == 0) {
            return unit;
        }
    }
    return 0;
}

std::optional<int> NetzReader::UnitWithLostLinks() {
    // Declared counts were checked line by line; a file that links by keywords has no weights lines.
    if (linkedByKeyword_ || !undeclared_) {
        return std::nullopt;
    }
    const std::vector<Netz::Layer>& layers = net_.GetLayers();
    const std::vector<Netz::Unit>& units = net_.GetUnits();
    for (std::size_t l = 1; l < layers.size(); ++l) {
        const auto first = static_cast<std::size_t>(layers[l].first);
        const auto end = first + static_cast<std::size_t>(layers[l].size);
        std::size_t most = 0;
        for (std::size_t u = first; u < end; ++u) {
            most = std::max(most, units[u].links.size());
        }
        const bool outputs = l + 1 == layers.size();
        for (std::size_t u = first; u < end; ++u) {
            const std::size_t count = units[u].links.size();
            if (count < most && (count > 0 || !outputs)) {
                const int line = u < weightsLines_.size() ? weightsLines_[u] : 0;
                return Damaged(line, "unit " + std::to_string(u) + " is linked from " +
                                         std::to_string(count) + " units, the others of its layer from " +
                                         std::to_string(most));
            }
        }
    }
    return std::nullopt;
}

std::optional<int> NetzReader::NonFiniteWeight() {
    const std::vector<Netz::Unit>& units = net_.GetUnits();
    for (const Netz::Unit& unit : units) {
        for (const Netz::Link& link : unit.links) {
            if (!std::isfinite(link.weight)) {
                return Damaged("the weight of the link from unit " + std::to_string(link.from) + " to unit " +
                               std::to_string(unit.number) + " is no finite number");
            }
        }
    }
    return std::nullopt;
}

bool NetzReader::QueueLink(int to, int from, float weight) {
    const int n = net_.GetUnitCount();
    if (to < 1 || to > n || from < 0 || from > n) {
        // Refused at once with the library's message, as the file gives it.
        net_.connect_units(to, from, weight);
        return true;
    }
    if (net_.GetLinkCount() + queued_.size() >= Netz::kMaxLinks) {
        // Links given twice are made once: count what is really there before refusing.
        MakeQueuedLinks();
        if (net_.GetLinkCount() >= Netz::kMaxLinks) {
            return false;
        }
    }
    // Made at once while that costs no index of another unit's links; links made later come after them.
    if (queued_.empty() &&
        (to == lastLinked_ || net_.GetUnits()[static_cast<std::size_t>(to)].links.empty())) {
        net_.connect_units(to, from, weight);
        lastLinked_ = to;
        return true;
    }
    queued_.push_back(QueuedLink{to, from, weight});
    if (queued_.size() >= kMaxPendingLinks) {
        MakeQueuedLinks();
    }
    return true;
}

void NetzReader::MakeQueuedLinks() {
    // Grouped by unit, each unit's links in file order: the net then indexes each unit's links once.
    std::stable_sort(queued_.begin(), queued_.end(),
                     [](const QueuedLink& a, const QueuedLink& b) { return a.to < b.to; });
    for (const QueuedLink& link : queued_) {
        net_.connect_units(link.to, link.from, link.weight);
    }
    queued_.clear();
    // Whatever the net indexed last, a keyword line may index another unit next.
    lastLinked_ = 0;
}

bool NetzReader::CountWholeNetWork(std::size_t touched) {
    wholeNetWork_ += touched;
    return wholeNetWork_ <= kMaxWholeNetWork;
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
    // The rule resets every link made so far.
    MakeQueuedLinks();
    if (!CountWholeNetWork(net_.GetLinkCount())) {
        return Damaged("lines that change every link, over and over");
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
    MakeQueuedLinks();
    const std::size_t before = net_.GetLinkCount();
    const bool done = shortcut ? net_.connect_shortcut() : net_.connect_layers();
    if (!done) {
        return Damaged("too many links");
    }
    // The links are set to 0 whether they were there or not.
    if (!CountWholeNetWork(before + net_.GetLinkCount())) {
        return Damaged("lines that change every link, over and over");
    }
    return std::nullopt;
}

NetzReader::Outcome NetzReader::ConnectUnits(std::string_view line) {
    int to = 0;
    int from = 0;
    if (!ReadTwoInts(line, true, to, from)) {
        return Damaged("connect_units without its units");
    }
    linkedByKeyword_ = true;
    if (!QueueLink(to, from, lastWeight_)) {
        return Damaged("too many links");
    }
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
    if (!std::isfinite(lastWeight_)) {
        return Damaged("init_weights with a range that is no finite number");
    }
    MakeQueuedLinks();
    if (!CountWholeNetWork(net_.GetLinkCount())) {
        return Damaged("lines that change every link, over and over");
    }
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
        const int layers = net_.GetLayerCount();
        const std::size_t size =
            target >= 0 && target < layers
                ? static_cast<std::size_t>(net_.GetLayers()[static_cast<std::size_t>(target)].size)
                : 0;
        if (!CountWholeNetWork(size)) {
            return Damaged("lines that change every unit, over and over");
        }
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
    if (!std::isfinite(values[0]) || !std::isfinite(values[1]) || !std::isfinite(values[2])) {
        return Damaged("a scaling value is no finite number");
    }
    if (!net_.AddScaling(side, position, type, values[0], values[1], values[2])) {
        return Damaged("too many scaling lines");
    }
    return std::nullopt;
}

NetzReader::Outcome NetzReader::UnitLine(std::string_view line) {
    netztext::TokenSplitter tokens(line, netztext::TokenSplitter::Separators::kAnyWhiteSpace);
    const auto unitToken = tokens.Next();
    const auto idToken = tokens.Next();
    const std::optional<int> number = unitToken ? netztext::ParseWholeInt(*unitToken) : std::nullopt;
    if (!number || !idToken) {
        return Damaged("neither a keyword nor a unit line");
    }
    const int unit = *number;
    // The reasons are put together only when the line is refused.
    const auto named = [&] { return "unit line for unit " + Shown(*unitToken); };
    if (unit < 0 || unit > net_.GetUnitCount()) {
        return Damaged("a " + named() + ", which the net does not have");
    }
    if (unit == 0) {
        return Damaged("a " + named() + ", the bias, which takes no links");
    }
    if (unit <= net_.GetInputCount()) {
        return Damaged("a " + named() + ", an input, which takes no links");
    }
    unitLines_.resize(static_cast<std::size_t>(net_.GetUnitCount()) + 1, 0);
    int& first = unitLines_[static_cast<std::size_t>(unit)];
    if (first != 0) {
        return Damaged("a second " + named() + " (the first is line " + std::to_string(first) + ")");
    }
    const auto ofUnit = [unit] { return "the unit line of unit " + std::to_string(unit); };
    const std::optional<int> id = netztext::ParseWholeInt(*idToken);
    if (!id) {
        return Damaged(ofUnit() + " holds " + Quoted(*idToken) + " where its activation function belongs");
    }
    if (!IsActivationId(*id)) {
        return Damaged(ofUnit() + " gives the activation function " + Shown(*idToken) +
                       ", which does not exist");
    }
    // Older files have no third number; their layers are checked instead.
    declaredLinks_ = -1;
    if (const auto countToken = tokens.Next()) {
        const std::optional<int> count = netztext::ParseWholeInt(*countToken);
        if (!count || *count < 0) {
            return Damaged(ofUnit() + " holds " + Quoted(*countToken) + " where its link count belongs");
        }
        declaredLinks_ = *count;
    } else {
        undeclared_ = true;
    }
    if (tokens.Next()) {
        return Damaged(ofUnit() + " holds more than its unit, activation function and link count");
    }
    net_.set_unit_act_f(unit, *id);
    first = lineNumber_;
    weightsDue_ = true;
    weightUnit_ = unit;
    unitLineNumber_ = lineNumber_;
    return std::nullopt;
}

NetzReader::Outcome NetzReader::WeightLine(std::string_view line, bool ended) {
    const auto units = static_cast<std::size_t>(net_.GetUnitCount()) + 1;
    weightsLines_.resize(units, 0);
    weightsLines_[static_cast<std::size_t>(weightUnit_)] = lineNumber_;
    sourceLines_.resize(units, 0);
    netztext::TokenSplitter tokens(line, netztext::TokenSplitter::Separators::kAnyWhiteSpace);
    int pairs = 0;
    while (const auto from = tokens.Next()) {
        const auto weight = tokens.Next();
        if (!weight) {
            if (!netztext::ParseWholeInt(*from)) {
                return Damaged("the weights line of unit " + std::to_string(weightUnit_) + " holds " +
                               Quoted(*from) + " where a unit's number belongs");
            }
            if (declaredLinks_ < 0) {
                break; // in an older file, a last pair without its weight ends the line
            }
            if (!ended) {
                cutWeightsLine_ = lineNumber_;
                return std::nullopt;
            }
            return Damaged("the weights line of unit " + std::to_string(weightUnit_) + " ends with unit " +
                           Shown(*from) + " without its weight");
        }
        ++pairs;
        if (const Outcome refused = WeightPair(*from, *weight)) {
            return refused;
        }
    }
    const auto weightsLine = [this] {
        return "the weights line of unit " + std::to_string(weightUnit_) + " holds ";
    };
    if (pairs < declaredLinks_ && !ended) {
        // The file's end cut the line's last pairs; that is reported once the file is read.
        cutWeightsLine_ = lineNumber_;
        return std::nullopt;
    }
    if (pairs < declaredLinks_) {
        return Damaged(weightsLine() + std::to_string(pairs) + " of the " + std::to_string(declaredLinks_) +
                       " links its unit line declares");
    }
    if (declaredLinks_ >= 0 && pairs > declaredLinks_) {
        return Damaged(weightsLine() + std::to_string(pairs) + " links where its unit line declares " +
                       std::to_string(declaredLinks_));
    }
    return std::nullopt;
}

NetzReader::Outcome NetzReader::WeightPair(std::string_view fromToken, std::string_view weightToken) {
    // The reasons are put together only when the pair is refused.
    const auto weightsLine = [this] { return "the weights line of unit " + std::to_string(weightUnit_); };
    const auto linksFrom = [&] { return weightsLine() + " links from unit " + Shown(fromToken); };
    const std::optional<int> from = netztext::ParseWholeInt(fromToken);
    if (!from) {
        return Damaged(weightsLine() + " holds " + Quoted(fromToken) + " where a unit's number belongs");
    }
    if (*from < 0 || *from > net_.GetUnitCount()) {
        return Damaged(linksFrom() + ", which the net does not have");
    }
    if (*from != 0 && LayerOf(*from) >= LayerOf(weightUnit_)) {
        return Damaged(linksFrom() + ", which is not in a layer below it");
    }
    int& linkedOn = sourceLines_[static_cast<std::size_t>(*from)];
    if (linkedOn == lineNumber_) {
        return Damaged(linksFrom() + " twice");
    }
    linkedOn = lineNumber_;
    const std::optional<float> value = netztext::ParseWholeFloat(weightToken);
    if (!value) {
        return Damaged(weightsLine() + " holds " + Quoted(weightToken) + " where a weight belongs");
    }
    if (!std::isfinite(*value)) {
        return Damaged("the weight of the link from unit " + std::to_string(*from) + " to unit " +
                       std::to_string(weightUnit_) + " is no finite number");
    }
    if (!QueueLink(weightUnit_, *from, *value)) {
        return Damaged("too many links");
    }
    return std::nullopt;
}

int NetzReader::LayerOf(int unit) const {
    const std::vector<Netz::Layer>& layers = net_.GetLayers();
    // The last layer that starts at or before the unit.
    const auto after = std::upper_bound(layers.begin(), layers.end(), unit,
                                        [](int u, const Netz::Layer& layer) { return u < layer.first; });
    return static_cast<int>(after - layers.begin()) - 1;
}

bool NetzReader::ReadTwoInts(std::string_view line, bool skipKeyword, int& first, int& second) const {
    netztext::LineScanner scanner(line);
    if (skipKeyword && !scanner.SkipWord()) {
        return false;
    }
    return scanner.ReadInt(first) && scanner.ReadInt(second);
}

int NetzReader::Damaged(const std::string& why) {
    return Damaged(lineNumber_, why);
}

int NetzReader::Damaged(int line, const std::string& why) {
    std::fprintf(stderr, "Error: %s line %d: %s\n", fileName_.c_str(), line, why.c_str());
    problem_ = "line " + std::to_string(line) + ": " + why;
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
