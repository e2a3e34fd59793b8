// Fuzz entry point of the network-file reader: any bytes load or are refused cleanly; a net loaded from
// unit lines alone links each unit only from the bias and lower layers; a loaded net runs forward and
// backward, and its saved text loads again into the same structure, or, when "connect_units" lines
// linked a unit from its own or a higher layer (which no unit line may), is refused with a reason.
#include "engine/netz/Netz.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Round trips of very large nets would only slow the fuzzer down without reaching new code.
constexpr std::size_t kMaxRoundTripLinks = 100000;

// Layer sizes, activation ids and link sources of the units Save writes, and the scaling positions.
std::string Structure(const Netz& net, bool reversedScaling) {
    std::string out;
    for (const Netz::Layer& layer : net.GetLayers()) {
        out += std::to_string(layer.size) + ",";
    }
    out += "|" + std::to_string(net.GetUpdateId()) + "|";
    for (int u = net.GetInputCount() + 1; u <= net.GetUnitCount(); ++u) {
        const Netz::Unit& unit = net.GetUnits()[static_cast<std::size_t>(u)];
        out += std::to_string(unit.actId) + ":";
        for (const Netz::Link& link : unit.links) {
            out += std::to_string(link.from) + " ";
        }
        out += ";";
    }
    for (const auto side : {Netz::ScalingSide::kInput, Netz::ScalingSide::kOutput}) {
        const ScalingList& list = net.GetScaling(side);
        std::vector<Scaling> entries(list.begin(), list.end());
        if (reversedScaling) {
            entries.assign(list.rbegin(), list.rend());
        }
        out += "|";
        for (const Scaling& s : entries) {
            out += std::to_string(s.position) + "/" + std::to_string(s.type) + " ";
        }
    }
    return out;
}

// Every link of a unit beyond the inputs (the units Save writes) comes from the bias or from a unit of a
// lower layer.
bool LinksFromBelow(const Netz& net) {
    const std::vector<Netz::Layer>& layers = net.GetLayers();
    for (std::size_t l = 1; l < layers.size(); ++l) {
        for (int u = layers[l].first; u < layers[l].first + layers[l].size; ++u) {
            for (const Netz::Link& link : net.GetUnits()[static_cast<std::size_t>(u)].links) {
                if (link.from != 0 && link.from >= layers[l].first) {
                    return false;
                }
            }
        }
    }
    return true;
}

// No input unit has a link (no unit line may give one).
bool InputsUnlinked(const Netz& net) {
    for (int u = 1; u <= net.GetInputCount(); ++u) {
        if (!net.GetUnits()[static_cast<std::size_t>(u)].links.empty()) {
            return false;
        }
    }
    return true;
}

bool AllWeightsFinite(const Netz& net) {
    for (const Netz::Unit& unit : net.GetUnits()) {
        for (const Netz::Link& link : unit.links) {
            if (!std::isfinite(link.weight)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream in(bytes);
    Netz net;
    if (net.LoadStream(in, "fuzz.net") != Netz::kOk) {
        // A refused file must leave the net empty.
        if (net.IsDefined()) {
            std::abort();
        }
        return 0;
    }
    if (!net.IsDefined()) {
        std::abort();
    }
    // Only the connect keywords may link units otherwise.
    if (bytes.find("connect_") == std::string::npos && (!LinksFromBelow(net) || !InputsUnlinked(net))) {
        std::abort();
    }
    std::vector<float> input(static_cast<std::size_t>(net.GetInputCount()), 0.5f);
    std::vector<float> output(static_cast<std::size_t>(net.GetOutputCount()));
    std::vector<float> inGrad(input.size());
    if (!net.Forward(input, output) || !net.Backward(output, inGrad)) {
        std::abort();
    }
    net.UpdateWeights();
    if (net.GetLinkCount() > kMaxRoundTripLinks || !AllWeightsFinite(net)) {
        // A net that learned a weight that is no number is one the reader refuses, rightly.
        return 0;
    }
    Netz again;
    std::istringstream text(net.SaveText());
    std::string problem;
    const int result = again.LoadStream(text, "again.net", &problem);
    if (!LinksFromBelow(net)) {
        if (result == Netz::kOk || problem.empty()) {
            std::abort();
        }
        return 0;
    }
    // Loading turns the order of the scaling lists, everything else comes back as it was.
    if (result != Netz::kOk || Structure(again, true) != Structure(net, false)) {
        std::abort();
    }
    return 0;
}
