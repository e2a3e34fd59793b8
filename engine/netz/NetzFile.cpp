// Writing the network file (".net") and the network's debug print.
#include "engine/netz/Netz.h"
#include "engine/netz/NetzText.h"
#include "platform/WholeFile.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace {

void AppendScalingLines(std::string& text, const char* keyword, const ScalingList& list) {
    for (const Scaling& s : list) {
        text += keyword;
        text += ' ' + std::to_string(s.position) + ' ' + std::to_string(s.type) + ' ';
        netztext::AppendG(text, s.a);
        text += ' ';
        netztext::AppendG(text, s.b);
        text += ' ';
        netztext::AppendG(text, s.c);
        text += '\n';
    }
}

// A unit's links as "%d %g  " pairs, in list order.
void AppendLinks(std::string& text, const Netz::Unit& unit) {
    for (const Netz::Link& link : unit.links) {
        text += std::to_string(link.from) + ' ';
        netztext::AppendG(text, link.weight);
        text += "  ";
    }
    text += '\n';
}

} // namespace

std::string Netz::SaveText() const {
    std::string text = "# Layers: " + std::to_string(GetLayerCount()) + "\n";
    // Only a net on a numbered layout says so: a file of layout 0 stays as it always was, and a reader
    // that does not know the line skips it (it stands before the topology).
    if (inputLayout_ != 0) {
        text += "input_layout " + std::to_string(inputLayout_) + "\n";
    }
    text += "# Topology (input - hidden - output)\n";
    text += "topology: ";
    for (const Layer& layer : layers_) {
        text += std::to_string(layer.size) + ' ';
    }
    text += "\nset_update_f " + std::to_string(updateId_) + ' ';
    for (const float p : params_) {
        netztext::AppendFixed(text, p, 6);
        text += ' ';
    }
    text += '\n';
    AppendScalingLines(text, "input_scale", inputScale_);
    text += '\n';
    AppendScalingLines(text, "output_scale", outputScale_);
    text += "\n\n";
    text += "# Connection structure - format:\n";
    text += "# <unit_no> <act_id>\n";
    text += "# Weights <from_unit> <value>\n\n";
    for (std::size_t i = 1; i < layers_.size(); ++i) {
        for (int u = layers_[i].first; u < layers_[i].first + layers_[i].size; ++u) {
            const Unit& unit = units_[static_cast<std::size_t>(u)];
            // The third number declares the links of the weights line, so that a reader can tell a line
            // that lost links from one of a unit that has none.
            text += std::to_string(unit.number) + ' ' + std::to_string(unit.actId) + ' ' +
                    std::to_string(unit.links.size()) + '\n';
            AppendLinks(text, unit);
        }
    }
    return text;
}

int Netz::Save(const std::filesystem::path& path) const {
    if (!platform::WriteFileAtomically(path, SaveText())) {
        std::fprintf(stderr, "Output file %s cannot be opened\n", path.string().c_str());
        return kCannotOpen;
    }
    return kOk;
}

void Netz::Print() const {
    PrintTo(std::cout);
}

void Netz::PrintTo(std::ostream& out) const {
    std::string text = "# Layers:\n" + std::to_string(GetLayerCount()) + "\n";
    text += "# Topology (input - hidden - output)\n";
    for (const Layer& layer : layers_) {
        text += std::to_string(layer.size) + ' ';
    }
    text += "\nUpdate Function: " + std::to_string(updateId_) + "\nCurrent update Params: ";
    for (const float p : params_) {
        netztext::AppendFixed(text, p, 6);
        text += "  ";
    }
    text += "\n\n# Weights:\n";
    for (const Layer& layer : layers_) {
        for (int u = layer.first; u < layer.first + layer.size; ++u) {
            const Unit& unit = units_[static_cast<std::size_t>(u)];
            text += "unit " + std::to_string(unit.number) + ") act_id: " + std::to_string(unit.actId) +
                    "   net_in:  ";
            netztext::AppendG(text, unit.net);
            text += "   out ";
            netztext::AppendG(text, unit.out);
            text += '\n';
            AppendLinks(text, unit);
        }
    }
    out << text;
}
