// Single-token changes of a saved network file's unit and weights lines, and the check that each changed
// file is refused or runs exactly as a net built from its numbers would.
#pragma once

#include "engine/netz/Activation.h"
#include "engine/netz/Netz.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace netfilechanges {

/// The lines of `text`, split at each line break (the break itself is not kept).
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

/// Where each token of `line` starts and how long it is (tokens are separated by blanks and tabs).
inline std::vector<std::pair<std::size_t, std::size_t>> TokenSpans(std::string_view line) {
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::size_t pos = 0;
    while (pos < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t", pos);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
        spans.emplace_back(start, end - start);
        pos = end;
    }
    return spans;
}

inline std::vector<std::string> Tokens(std::string_view line) {
    std::vector<std::string> tokens;
    for (const auto& [start, length] : TokenSpans(line)) {
        tokens.emplace_back(line.substr(start, length));
    }
    return tokens;
}

/// `text` with token `token` (from 0) of line `line` (from 1) replaced by `replacement`; the blanks stay.
inline std::string WithToken(const std::string& text, int line, std::size_t token,
                             const std::string& replacement) {
    std::size_t start = 0;
    for (int l = 1; l < line; ++l) {
        start = text.find('\n', start) + 1;
    }
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const auto [at, length] = TokenSpans(std::string_view(text).substr(start, end - start)).at(token);
    std::string changed = text;
    changed.replace(start + at, length, replacement);
    return changed;
}

/// The number of each unit line of a saved file (from 1): the lines after the topology line that begin
/// with a digit. Each is followed by its weights line.
inline std::vector<int> UnitLineNumbers(const std::vector<std::string>& lines) {
    std::vector<int> numbers;
    bool topology = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (!topology) {
            topology = line.rfind("topology", 0) == 0;
            continue;
        }
        if (!line.empty() && line[0] >= '0' && line[0] <= '9') {
            numbers.push_back(static_cast<int>(i) + 1);
            ++i; // its weights line
        }
    }
    return numbers;
}

/// The whole token as an int; nothing when it is not one.
inline std::optional<int> WholeInt(std::string_view token) {
    int value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc() || end != token.data() + token.size() || token.empty()) {
        return std::nullopt;
    }
    return value;
}

/// The whole token as a weight, read as a double and then narrowed (as the network files are read);
/// nothing when it is no number or no finite float.
inline std::optional<float> WholeWeight(std::string_view token) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc() || end != token.data() + token.size() || token.empty() ||
        !std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
        return std::nullopt;
    }
    return static_cast<float>(value);
}

/// The layer of unit `unit` (0 for the bias unit, which stands below every layer).
inline int LayerOf(const Netz& net, int unit) {
    const std::vector<Netz::Layer>& layers = net.GetLayers();
    for (std::size_t l = 0; l < layers.size(); ++l) {
        if (unit >= layers[l].first && unit < layers[l].first + layers[l].size) {
            return static_cast<int>(l);
        }
    }
    return -1;
}

/// The tokens of a unit line and of its weights line.
struct UnitLines {
    int line = 0; ///< the unit line's number (from 1)
    std::vector<std::string> head;
    std::vector<std::string> pairs;
};

inline std::vector<UnitLines> UnitLinesOf(const std::vector<std::string>& lines) {
    std::vector<UnitLines> units;
    for (const int at : UnitLineNumbers(lines)) {
        units.push_back(UnitLines{at, Tokens(lines[static_cast<std::size_t>(at - 1)]),
                                  Tokens(lines[static_cast<std::size_t>(at)])});
    }
    return units;
}

/// The net the numbers of a saved file's unit and weights lines make, built through the library's own
/// operations on the layers and scalings of `original` (lines the changes never touch); nothing when a
/// sound file cannot hold them: a unit line names no unit beyond the inputs, names one named before, gives
/// an activation that does not exist or another link count than its weights line holds; a weights line
/// links from no unit, from a unit that is neither the bias nor in a lower layer, or from one unit twice;
/// a token is no number; a unit beyond the inputs has no unit line.
inline std::optional<Netz> BuildFromNumbers(const Netz& original, const std::vector<UnitLines>& units) {
    Netz net;
    std::vector<int> sizes;
    for (const Netz::Layer& layer : original.GetLayers()) {
        sizes.push_back(layer.size);
    }
    if (net.create_layers(sizes) != 0) {
        return std::nullopt;
    }
    for (const auto side : {Netz::ScalingSide::kInput, Netz::ScalingSide::kOutput}) {
        const ScalingList& list = original.GetScaling(side);
        // Each scaling goes to the front: added last to first they keep their order.
        for (auto s = list.rbegin(); s != list.rend(); ++s) {
            net.AddScaling(side, s->position, s->type, s->a, s->b, s->c);
        }
    }
    const int n = net.GetUnitCount();
    std::vector<int> layers(static_cast<std::size_t>(n) + 1);
    for (int u = 1; u <= n; ++u) {
        layers[static_cast<std::size_t>(u)] = LayerOf(net, u);
    }
    std::vector<char> named(static_cast<std::size_t>(n) + 1, 0);
    std::vector<int> sourceOf(static_cast<std::size_t>(n) + 1, 0); // the unit last linked from each
    int unitLineCount = 0;
    for (const UnitLines& lines : units) {
        if (lines.head.size() != 3) {
            return std::nullopt;
        }
        const std::optional<int> unit = WholeInt(lines.head[0]);
        const std::optional<int> act = WholeInt(lines.head[1]);
        const std::optional<int> count = WholeInt(lines.head[2]);
        if (!unit || !act || !count || *unit <= net.GetInputCount() || *unit > n ||
            named[static_cast<std::size_t>(*unit)]++ != 0 || !IsActivationId(*act) || *count < 0 ||
            lines.pairs.size() != 2 * static_cast<std::size_t>(*count)) {
            return std::nullopt;
        }
        ++unitLineCount;
        net.set_unit_act_f(*unit, *act);
        for (std::size_t k = 0; k < lines.pairs.size(); k += 2) {
            const std::optional<int> from = WholeInt(lines.pairs[k]);
            const std::optional<float> weight = WholeWeight(lines.pairs[k + 1]);
            if (!from || !weight || *from < 0 || *from > n ||
                sourceOf[static_cast<std::size_t>(*from)] == *unit ||
                (*from != 0 &&
                 layers[static_cast<std::size_t>(*from)] >= layers[static_cast<std::size_t>(*unit)])) {
                return std::nullopt;
            }
            sourceOf[static_cast<std::size_t>(*from)] = *unit;
            net.connect_units(*unit, *from, *weight);
        }
    }
    if (unitLineCount != n - net.GetInputCount()) {
        return std::nullopt;
    }
    return net;
}

/// The texts a token may be changed to: out of range, repeated from the line, no number, another unit,
/// a unit of another layer; for weights, no number, no finite number and other numbers.
inline std::vector<std::string> Replacements(const Netz& net, const std::vector<std::string>& tokens,
                                             std::size_t token, bool unitLine,
                                             platform::RandomGenerator& random) {
    const auto draw = [&random](int below) {
        return below <= 0 ? 0 : static_cast<int>(random.Next() % below);
    };
    const int n = net.GetUnitCount();
    const std::string& was = tokens[token];
    const auto unitOfLayer = [&](int layer) {
        const Netz::Layer& l = net.GetLayers()[static_cast<std::size_t>(layer)];
        return std::to_string(l.first + draw(l.size));
    };
    if (!unitLine && token % 2 == 1) {
        return {"abc",
                was + "x",
                "nan",
                "inf",
                "1e999",
                std::to_string(draw(2001) - 1000) + "e-3",
                std::to_string(draw(64) - 32) + ".125",
                "-2.5E+1"};
    }
    std::vector<std::string> texts = {"abc",
                                      was + "x",
                                      was + ".5",
                                      std::to_string(n + 1 + draw(5)),
                                      std::to_string(-1 - draw(3)),
                                      "99999",
                                      std::to_string(draw(n + 1)),
                                      unitOfLayer(draw(net.GetLayerCount()))};
    if (!unitLine && tokens.size() >= 4) {
        // Another "from" of the same line.
        const std::size_t other = 2 * static_cast<std::size_t>(draw(static_cast<int>(tokens.size() / 2)));
        texts.push_back(tokens[other]);
    }
    if (unitLine) {
        texts.push_back("0");
        texts.push_back(std::to_string(draw(7)));
        texts.push_back(std::to_string(draw(3) - 1 + WholeInt(was).value_or(0)));
    }
    return texts;
}

/// Outputs of `net` for `in`, as bits.
inline std::vector<std::uint32_t> OutputBits(Netz& net, const std::vector<float>& in) {
    std::vector<float> out(static_cast<std::size_t>(net.GetOutputCount()));
    net.Forward(in, out);
    std::vector<std::uint32_t> bits(out.size());
    std::memcpy(bits.data(), out.data(), out.size() * sizeof(float));
    return bits;
}

/// Changes `changesPerLine` drawn tokens of every unit and weights line of the saved network file `text`,
/// each to a drawn replacement, one change per file, and expects each changed file refused with a reason
/// when BuildFromNumbers says no sound file holds its numbers, and otherwise loaded to a net whose outputs
/// on drawn inputs are those of the net built from its numbers, bit for bit.
inline void ExpectEveryTokenChangeRefusedOrRunAsBuilt(const std::string& text, const std::string& name,
                                                      int changesPerLine, std::uint32_t seed) {
    Netz original;
    {
        std::istringstream in(text);
        std::string problem;
        ASSERT_EQ(original.LoadStream(in, name, &problem), Netz::kOk) << name << ": " << problem;
    }
    std::vector<UnitLines> units = UnitLinesOf(Lines(text));
    ASSERT_FALSE(units.empty()) << name;
    ASSERT_TRUE(BuildFromNumbers(original, units).has_value()) << name << " as saved";
    platform::RandomGenerator random(seed);
    std::vector<std::vector<float>> inputs(
        3, std::vector<float>(static_cast<std::size_t>(original.GetInputCount())));
    for (std::vector<float>& in : inputs) {
        for (float& value : in) {
            value = static_cast<float>(random.Next() % 2001) / 1000.0f - 1.0f;
        }
    }
    int refused = 0;
    int loaded = 0;
    testing::internal::CaptureStderr();
    for (UnitLines& unit : units) {
        for (const bool head : {true, false}) {
            std::vector<std::string>& tokens = head ? unit.head : unit.pairs;
            const int line = head ? unit.line : unit.line + 1;
            for (int c = 0; c < changesPerLine && !tokens.empty(); ++c) {
                const std::size_t token = random.Next() % tokens.size();
                const std::vector<std::string> texts = Replacements(original, tokens, token, head, random);
                const std::string replacement = texts[random.Next() % texts.size()];
                const std::string was = tokens[token];
                const std::string where = name + " line " + std::to_string(line) + " token " +
                                          std::to_string(token) + " \"" + was + "\" -> \"" + replacement +
                                          "\"";
                // A replacement with a blank in it is two tokens, as the file then holds.
                const std::vector<std::string> saved = tokens;
                const std::vector<std::string> parts = Tokens(replacement);
                tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(token));
                tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(token), parts.begin(),
                              parts.end());
                std::optional<Netz> expected = BuildFromNumbers(original, units);
                tokens = saved;
                Netz net;
                std::istringstream in(WithToken(text, line, token, replacement));
                std::string problem;
                const int result = net.LoadStream(in, name, &problem);
                if (!expected) {
                    ++refused;
                    EXPECT_NE(result, Netz::kOk) << where << ": loaded";
                    EXPECT_FALSE(problem.empty()) << where;
                    continue;
                }
                ++loaded;
                if (result != Netz::kOk) {
                    ADD_FAILURE() << where << ": refused (" << problem << ")";
                    continue;
                }
                for (const std::vector<float>& input : inputs) {
                    EXPECT_EQ(OutputBits(net, input), OutputBits(*expected, input)) << where;
                }
            }
        }
    }
    testing::internal::GetCapturedStderr();
    // Both kinds of change are drawn for every file.
    EXPECT_GT(refused, 0) << name;
    EXPECT_GT(loaded, 0) << name;
}

} // namespace netfilechanges
