// Tests of the network library: passes, gradients, update rules, scaling and the ".net" file.
#include "engine/netz/Netz.h"
#include "platform/Random.h"
#include "tests/engine/NetFileChanges.h"
#include "tests/engine/NetFileCuts.h"
#include "tests/platform/TestEnvironment.h"
#include "tests/support/GermanNumbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Side = Netz::ScalingSide;

// Feeds text straight to LoadStream under the name "test.net", which the library puts into its
// messages ("Error: test.net ..."). The messages go to stderr, so a caller that expects a refusal
// and wants quiet output captures stderr itself.
int Load(Netz& net, const std::string& text) {
    std::istringstream in(text);
    return net.LoadStream(in, "test.net");
}

// Loads `text` with the library's messages kept off the output; `problem` takes the reason of a refusal.
int LoadQuietly(Netz& net, const std::string& text, std::string& problem) {
    std::istringstream in(text);
    // GoogleTest allows one stderr capture at a time, so this helper must not be called while the
    // caller holds a capture of its own. The captured text is thrown away; the reason of a refusal
    // comes back through `problem` alone.
    testing::internal::CaptureStderr();
    const int result = net.LoadStream(in, "test.net", &problem);
    testing::internal::GetCapturedStderr();
    return result;
}

// Runs one forward pass and returns the outputs after output scaling. The net is taken by
// non-const reference because the pass stores each unit's output in it, and a following Backward
// reads those stored values.
std::vector<float> Outputs(Netz& net, const std::vector<float>& in) {
    std::vector<float> out(static_cast<std::size_t>(net.GetOutputCount()));
    // EXPECT rather than ASSERT, because an ASSERT can only return from a function without a
    // return value.
    EXPECT_TRUE(net.Forward(in, out));
    return out;
}

// Looks up the link by unit numbers: 0 is the bias, then come the inputs, the hidden units and the
// outputs. The result points into the net's own link list, so it must not be kept across calls
// that add links or free the net. It is null when `to` has no link from `from`.
const Netz::Link* FindLink(const Netz& net, int to, int from) {
    for (const Netz::Link& link : net.GetUnits()[static_cast<std::size_t>(to)].links) {
        if (link.from == from) {
            return &link;
        }
    }
    return nullptr;
}

// Keeps the stored order of the links instead of sorting it. Several tests depend on this, since
// the order shows in which sequence the links were made: {1, 2, 0} means the bias was linked last.
std::vector<int> Sources(const Netz& net, int unit) {
    std::vector<int> from;
    for (const Netz::Link& link : net.GetUnits()[static_cast<std::size_t>(unit)].links) {
        from.push_back(link.from);
    }
    return from;
}

// A 3-4-2 net with shortcut links and weights in [-r, r] from a fixed seed.
Netz MakeShortcutNet(int hiddenAct, int outputAct, float r) {
    Netz net;
    // The units get the numbers 1-3 (inputs), 4-7 (hidden) and 8-9 (outputs), with 0 as the bias.
    // Tests that start a loop at unit 4 or name unit 8 rely on these sizes.
    EXPECT_EQ(net.create_layers(std::array{3, 4, 2}), 0);
    EXPECT_TRUE(net.connect_shortcut());
    // Layers count from 0 with the inputs as layer 0, so 1 is the hidden layer and 2 the output
    // layer.
    net.set_layer_act_f(1, hiddenAct);
    net.set_layer_act_f(2, outputAct);
    // The seed has to be set before init_weights draws, otherwise the weights would not be those
    // of seed 7. The generator test below compares these weights with a separate generator that
    // starts from 7 as well.
    net.SetRandomSeed(7);
    net.init_weights(0, r);
    return net;
}

// Half the squared distance of the net's (scaled) outputs from the targets.
float Loss(Netz& net, const std::vector<float>& in, const std::vector<float>& target) {
    const std::vector<float> out = Outputs(net, in);
    float loss = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The factor 0.5 makes the derivative with respect to an output exactly out - target,
        // which is the error ExpectGradientsMatch hands to Backward. Without it the numeric slopes
        // would be twice the analytic ones.
        loss += 0.5f * (out[i] - target[i]) * (out[i] - target[i]);
    }
    return loss;
}

// Compares the gradients of Backward (links and inputs) with central differences of the loss.
void ExpectGradientsMatch(Netz& net, const std::vector<float>& in, const std::vector<float>& target) {
    // The forward pass must come first: Backward works on the unit outputs this pass leaves in the
    // net. The outputs are then turned in place into the errors out - target, the slope of Loss.
    std::vector<float> err = Outputs(net, in);
    for (std::size_t i = 0; i < err.size(); ++i) {
        err[i] -= target[i];
    }
    std::vector<float> inGrad(in.size());
    ASSERT_TRUE(net.Backward(err, inGrad));
    constexpr float h = 1e-3f;
    const auto expectNear = [](float analytic, float numeric, const std::string& what) {
        // The tolerance is a fixed part for the rounding of float losses divided by the small 2h,
        // plus one percent of the slope. For a numeric slope of 0.5 it is 0.0003 + 0.005 = 0.0053.
        EXPECT_NEAR(analytic, numeric, 3e-4f + 1e-2f * std::fabs(numeric)) << what;
    };
    // A copy, because the loop overwrites weights in the net and runs more passes. The copy keeps
    // the gradients as Backward left them and the weights to go back to.
    const std::vector<Netz::Unit> units = net.GetUnits();
    // Starts behind the inputs, as these units have no links of their own.
    for (int u = net.GetInputCount() + 1; u <= net.GetUnitCount(); ++u) {
        for (const Netz::Link& link : units[static_cast<std::size_t>(u)].links) {
            // For a link that exists, connect_units replaces the weight and adds no second link,
            // so it serves here to move one weight by h either way.
            net.connect_units(u, link.from, link.weight + h);
            const float up = Loss(net, in, target);
            net.connect_units(u, link.from, link.weight - h);
            const float down = Loss(net, in, target);
            // Puts the old weight back before the next link is tried. Otherwise the later
            // differences would be taken at another point than the one Backward worked at.
            net.connect_units(u, link.from, link.weight);
            expectNear(link.grad, (up - down) / (2 * h),
                       "link " + std::to_string(link.from) + "->" + std::to_string(u));
        }
    }
    for (std::size_t i = 0; i < in.size(); ++i) {
        // A fresh copy for each input, so only one value is off its place at a time. With input
        // scalings set, the slope measured here is that of the unscaled value, and inGrad has to
        // contain the scaling's slope too.
        std::vector<float> moved = in;
        moved[i] = in[i] + h;
        const float up = Loss(net, moved, target);
        moved[i] = in[i] - h;
        const float down = Loss(net, moved, target);
        expectNear(inGrad[i], (up - down) / (2 * h), "input " + std::to_string(i));
    }
}

class NetzGradientTest : public testing::TestWithParam<int> {};

// The parameter is an activation id, used for the hidden and the output layer alike, so its
// derivative enters both directly at the outputs and through the chain to the hidden units. The
// shortcut links add the paths from the inputs straight to the outputs.
TEST_P(NetzGradientTest, BackwardMatchesFiniteDifferences) {
    Netz net = MakeShortcutNet(GetParam(), GetParam(), 0.5f);
    ExpectGradientsMatch(net, {0.3f, -0.2f, 0.5f}, {0.2f, -0.1f});
}

// The exponential activation is not in this list: its backward pass takes the error as the unit's
// delta without a slope, which does not match the differences of a squared loss. The test
// ExponentialUnitsPassTheirErrorUnchanged covers it.
INSTANTIATE_TEST_SUITE_P(ActivationIds, NetzGradientTest,
                         testing::Values(kActLogistic, kActSymmetricLogistic, kActIdentity, kActTanh));

// Runs the difference check with scalings at both ends of the net. Type 4 has a bend at a, so the
// chosen values must lie farther than h = 0.001 from it; on the bend the central difference would
// mix both slopes.
TEST(NetzGradient, ScalingSlopesJoinTheChain) {
    Netz net = MakeShortcutNet(kActTanh, kActLogistic, 0.5f);
    // Input 1 lies outside [-a, a] of its type-4 scaling, input 3 inside; output 1 is linear, output 2
    // passes a type-4 scaling whose inside it leaves (logistic outputs exceed 0.1).
    ASSERT_TRUE(net.AddScaling(Side::kInput, 1, 4, 0.2f, 2.0f, 0.5f));
    // Input 3 is 0.5, inside 0.8, so it becomes 1.5 * 0.5 = 0.75 with slope 1.5. Input 1 is 0.3,
    // beyond 0.2, so it becomes 2 * 0.2 + 0.5 * 0.1 = 0.45 with slope 0.5.
    ASSERT_TRUE(net.AddScaling(Side::kInput, 3, 4, 0.8f, 1.5f, 0.25f));
    ASSERT_TRUE(net.AddScaling(Side::kOutput, 1, 1, 2.0f, 0.5f, 0.0f));
    ASSERT_TRUE(net.AddScaling(Side::kOutput, 2, 4, 0.1f, 3.0f, 0.75f));
    ExpectGradientsMatch(net, {0.3f, -0.2f, 0.5f}, {0.2f, -0.1f});
}

// Checks the backward pass by its own formulas instead of differences: delta is the error as
// given, a link's gradient is delta times the source's output, and an input's gradient is the sum
// of delta times weight over the links leaving it.
TEST(NetzGradient, ExponentialUnitsPassTheirErrorUnchanged) {
    Netz net;
    ASSERT_EQ(net.create_layers(std::array{2, 3}), 0);
    ASSERT_TRUE(net.connect_layers());
    net.set_layer_act_f(1, kActExponential);
    net.SetRandomSeed(3);
    net.init_weights(0, 1.0f);
    const std::vector<float> out = Outputs(net, {0.4f, -0.7f});
    // The outputs of an exponential layer are normalised over the layer, so they add up to 1
    // whatever the weights are.
    EXPECT_NEAR(out[0] + out[1] + out[2], 1.0f, 1e-6f);

    std::vector<float> err = {0.3f, -0.1f, 0.2f};
    // Backward takes the errors by a non-const argument, so the comparison below uses a copy made
    // before the call.
    const std::vector<float> errCopy = err;
    std::vector<float> inGrad(2);
    ASSERT_TRUE(net.Backward(err, inGrad));
    const auto& units = net.GetUnits();
    std::array<float, 2> expectedInGrad{};
    for (int k = 0; k < 3; ++k) {
        // Units 1 and 2 are the inputs, so output k is unit 3 + k.
        const Netz::Unit& unit = units[static_cast<std::size_t>(3 + k)];
        EXPECT_EQ(unit.delta, errCopy[static_cast<std::size_t>(k)]);
        for (const Netz::Link& link : unit.links) {
            // Exact equality holds because this is the first pass: gradients add up over Backward
            // calls until UpdateWeights clears them, and here the product is added to 0. For the
            // bias, whose output is 1, the gradient is delta itself.
            EXPECT_EQ(link.grad, unit.delta * units[static_cast<std::size_t>(link.from)].out);
            // The bias is no input and has no place in inGrad. Input unit 1 goes to index 0, unit
            // 2 to index 1.
            if (link.from > 0) {
                expectedInGrad[static_cast<std::size_t>(link.from - 1)] += unit.delta * link.weight;
            }
        }
    }
    EXPECT_NEAR(inGrad[0], expectedInGrad[0], 1e-6f);
    EXPECT_NEAR(inGrad[1], expectedInGrad[1], 1e-6f);
}

// Unit 3 is linked from input 1 alone, whose value is 0, so its logistic output is 0.5. Unit 4 has
// no link and gives 0, not the 0.5 a logistic function would make of an empty sum; the 5.0 of
// input 2 reaches neither.
TEST(NetzPasses, UnitWithoutLinksOutputsZero) {
    Netz net;
    ASSERT_EQ(net.create_layers(std::array{2, 2}), 0);
    ASSERT_TRUE(net.connect_units(3, 1, 1.0f));
    const std::vector<float> out = Outputs(net, {0.0f, 5.0f});
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_EQ(out[1], 0.0f);
}

// Traces one value through both scalings: the input 1 becomes 2 * 1 + 1 = 3, the identity unit
// passes 3 on, and the type-3 output scaling turns it into 0 because 3 lies between -1 and 4. The
// unit keeps 3; only the delivered output is scaled.
TEST(NetzPasses, ScalingOfInputsWorksOnACopy) {
    Netz net;
    ASSERT_EQ(net.create_layers(std::array{1, 1}), 0);
    net.set_unit_act_f(2, kActIdentity);
    ASSERT_TRUE(net.connect_units(2, 1, 1.0f));
    ASSERT_TRUE(net.AddScaling(Side::kInput, 1, 1, 2.0f, 1.0f, 0.0f));
    ASSERT_TRUE(net.AddScaling(Side::kOutput, 1, 3, -1.0f, 4.0f, 0.0f));
    const std::vector<float> in = {1.0f};
    std::vector<float> out(1);
    ASSERT_TRUE(net.Forward(in, out));
    EXPECT_EQ(in[0], 1.0f);
    EXPECT_EQ(net.GetUnits()[2].out, 3.0f);
    EXPECT_EQ(out[0], 0.0f);
    // Positions count from 1 on their own side, so 2 is outside a net with one input, and 0 is
    // outside on either side.
    EXPECT_FALSE(net.AddScaling(Side::kInput, 2, 1, 1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(net.AddScaling(Side::kOutput, 0, 1, 1.0f, 0.0f, 0.0f));
}

// Table of the scaling types for value and slope. Type 0 multiplies positive values by a and
// negative ones by b, type 1 gives a * v + b, and type 3 gives -1, 0 or 1. Type 4 has slope b up
// to a and slope c beyond: 3 becomes 2 * 1 + 0.5 * (3 - 1) = 3. The unknown type 7 leaves value
// and error alone.
TEST(Scaling, ValuesAndSlopes) {
    struct Case {
        Scaling s;
        float v;
        float scaled;
        float slope; // factor applied to an error of +1 at that value
    };
    const Case cases[] = {
        {{0, 1, 2.0f, 0.5f, 0.0f}, 3.0f, 6.0f, 2.0f},   {{0, 1, 2.0f, 0.5f, 0.0f}, -3.0f, -1.5f, 2.0f},
        {{1, 1, 2.0f, 0.5f, 0.0f}, 3.0f, 6.5f, 2.0f},   {{2, 1, 0.2f, 0.8f, 0.0f}, 0.2f, 0.0f, 1.0f},
        {{2, 1, 0.2f, 0.8f, 0.0f}, 0.5f, 0.5f, 1.0f},   {{2, 1, 0.2f, 0.8f, 0.0f}, 0.8f, 1.0f, 1.0f},
        {{3, 1, 0.2f, 0.8f, 0.0f}, 0.1f, -1.0f, 1.0f},  {{3, 1, 0.2f, 0.8f, 0.0f}, 0.5f, 0.0f, 1.0f},
        {{3, 1, 0.2f, 0.8f, 0.0f}, 0.9f, 1.0f, 1.0f},   {{4, 1, 1.0f, 2.0f, 0.5f}, 0.5f, 1.0f, 2.0f},
        {{4, 1, 1.0f, 2.0f, 0.5f}, 1.0f, 2.0f, 2.0f},   {{4, 1, 1.0f, 2.0f, 0.5f}, 3.0f, 3.0f, 0.5f},
        {{4, 1, 1.0f, 2.0f, 0.5f}, -3.0f, -3.0f, 0.5f}, {{7, 1, 1.0f, 2.0f, 0.5f}, 3.0f, 3.0f, 1.0f},
    };
    for (const Case& c : cases) {
        const ScalingList list = {c.s};
        // The second value has no scaling of its position and must stay 9, which shows that a
        // scaling touches its own position only.
        std::array<float, 2> values = {c.v, 9.0f};
        ApplyScaling(list, values);
        EXPECT_FLOAT_EQ(values[0], c.scaled) << "type " << c.s.type << " v " << c.v;
        EXPECT_EQ(values[1], 9.0f);
        std::array<float, 1> errors = {1.0f};
        const std::array<float, 1> before = {c.v};
        // The derivative needs the value from before the scaling. For type 4 with a = 1, the value
        // 1 lies inside and has slope 2, but its scaled value 2 would lie beyond a and pick slope
        // 0.5.
        ApplyScalingDerivative(list, errors, before);
        EXPECT_FLOAT_EQ(errors[0], c.slope) << "type " << c.s.type << " v " << c.v;
    }
    // Type 0 takes its slope from the error's sign.
    std::array<float, 1> negative = {-1.0f};
    // The value 3 is positive, yet the factor is b: the error -1 becomes -1 * 0.5. This is why the
    // table's rows for type 0 show slope 2 at 3 and at -3 alike, as both use an error of +1.
    ApplyScalingDerivative({{0, 1, 2.0f, 0.5f, 0.0f}}, negative, std::array<float, 1>{3.0f});
    EXPECT_FLOAT_EQ(negative[0], -0.5f);
}

// Follows one 2-3-1 net through building, refused calls and freeing. Units 1-2 are inputs, 3-5
// hidden and 6 the output; links are listed with the bias first. The steps build on each other, so
// their order matters.
TEST(NetzBuilding, LayersShortcutsAndLinks) {
    Netz net;
    EXPECT_FALSE(net.IsDefined());
    ASSERT_EQ(net.create_layers(std::array{2, 3, 1}), 0);
    EXPECT_TRUE(net.HasWidths(2, 1));
    EXPECT_FALSE(net.HasWidths(2, 3));
    EXPECT_EQ(net.GetHiddenCount(), 3);
    EXPECT_EQ(net.GetUnitCount(), 6);
    EXPECT_EQ(net.GetUnits()[1].actId, kActIdentity);
    EXPECT_EQ(net.GetUnits()[3].actId, kActLogistic);
    EXPECT_EQ(net.GetUnits()[0].out, 1.0f);
    ASSERT_TRUE(net.connect_layers());
    EXPECT_EQ(Sources(net, 3), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Sources(net, 6), (std::vector<int>{0, 3, 4, 5}));
    ASSERT_TRUE(net.connect_shortcut());
    // Adding shortcuts to a net that is already linked by layers keeps the links it has and
    // appends the missing ones, here from the inputs 1 and 2.
    EXPECT_EQ(Sources(net, 6), (std::vector<int>{0, 3, 4, 5, 1, 2}));
    // Three hidden units with 3 links each and one output with 6 make 15.
    EXPECT_EQ(net.GetLinkCount(), 15u);

    // Linking the same pair twice leaves one link with the weight given last. File loading and the
    // difference check rely on this.
    ASSERT_TRUE(net.connect_units(6, 3, 0.5f));
    ASSERT_TRUE(net.connect_units(6, 3, -0.75f));
    EXPECT_EQ(net.GetUnits()[6].links.size(), 6u);
    EXPECT_EQ(FindLink(net, 6, 3)->weight, -0.75f);

    testing::internal::CaptureStderr();
    // The arguments are target first, then source, while the message names the source first: "from
    // 0 to 7".
    EXPECT_FALSE(net.connect_units(7, 0, 1.0f));
    EXPECT_FALSE(net.connect_units(1, -1, 1.0f));
    EXPECT_FALSE(net.set_unit_act_f(0, 1));
    EXPECT_FALSE(net.set_unit_act_f(2, 1));
    EXPECT_FALSE(net.set_unit_act_f(3, 5));
    EXPECT_FALSE(net.set_layer_act_f(3, 1));
    EXPECT_EQ(net.create_layers(std::array{1, 1}), -1);
    // The messages are compared to the letter and in the order of the calls above, so a change of
    // wording in the library has to be made here as well.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "connect_units: not possible from 0 to 7\n"
              "connect_units: not possible from -1 to 1\n"
              "set act_f: Unit 0 doesn't exists\n"
              "set act_f: No sense to set activation function of input unit 2\n"
              "set act_f: Unknown activation function 5\n"
              "set_layer_act_f: Layer 3 doesn't exist\n"
              "Can't create layers - network already defined\n");
    EXPECT_EQ(net.GetUnitCount(), 6);

    // Free is what makes the net ready for a new topology; without it create_layers gives -1, as
    // checked above.
    net.Free();
    EXPECT_FALSE(net.IsDefined());
    EXPECT_EQ(net.GetLinkCount(), 0u);
    EXPECT_EQ(net.create_layers(std::array{4, 4}), 0);
}

// The refused lists are no layer, a single layer, an empty layer, a negative size, 101 layers and
// 60000 + 50000 = 110000 units. A refusal leaves the net undefined, so the same object could still
// take a topology.
TEST(NetzBuilding, TopologiesOutsideTheLimitsAreRefused) {
    const std::vector<std::vector<int>> topologies = {
        {}, {5}, {2, 0, 1}, {2, -3}, std::vector<int>(101, 1), {60000, 50000},
    };
    for (const std::vector<int>& sizes : topologies) {
        Netz net;
        testing::internal::CaptureStderr();
        EXPECT_EQ(net.create_layers(sizes), -1) << sizes.size();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Can't create layers - invalid topology\n");
        EXPECT_FALSE(net.IsDefined());
    }
    Netz wide;
    ASSERT_EQ(wide.create_layers(std::array{40000, 40000}), 0);
    testing::internal::CaptureStderr();
    // 80000 units are accepted, but linking them would need 40000 * 40000 = 1.6 billion links and
    // more for the bias. The call is refused as a whole: not a single link is left behind.
    EXPECT_FALSE(wide.connect_layers());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("too many links"), std::string::npos);
    EXPECT_EQ(wide.GetLinkCount(), 0u);
}

TEST(NetzBuilding, InitWeightsDrawsFromTheGivenGenerator) {
    Netz a = MakeShortcutNet(kActLogistic, kActLogistic, 0.5f);
    Netz b = MakeShortcutNet(kActLogistic, kActLogistic, 0.0f);
    platform::RandomGenerator random(7);
    // b was made with range 0 and so holds zero weights until this call. Equal weights afterwards
    // mean that the generator passed in and the net's own generator, both started from 7, are
    // drawn from in the same way and order.
    b.init_weights(0, 0.5f, random);
    bool anyNonZero = false;
    for (int u = 4; u <= a.GetUnitCount(); ++u) {
        const auto& la = a.GetUnits()[static_cast<std::size_t>(u)].links;
        const auto& lb = b.GetUnits()[static_cast<std::size_t>(u)].links;
        ASSERT_EQ(la.size(), lb.size());
        for (std::size_t k = 0; k < la.size(); ++k) {
            EXPECT_EQ(la[k].weight, lb[k].weight);
            EXPECT_LE(std::fabs(la[k].weight), 0.5f);
            anyNonZero = anyNonZero || la[k].weight != 0.0f;
        }
    }
    // Guards the comparison: two nets full of zeros would be equal as well.
    EXPECT_TRUE(anyNonZero);

    // Mode 1 gives the bias links the weight 0. The bias is the first link of each unit here,
    // hence front().
    a.init_weights(1, 0.5f);
    for (int u = 4; u <= a.GetUnitCount(); ++u) {
        EXPECT_EQ(a.GetUnits()[static_cast<std::size_t>(u)].links.front().weight, 0.0f);
    }
    const float before = a.GetUnits()[5].links[1].weight;
    // Mode 2 leaves the weights as they are.
    a.init_weights(2, 0.5f);
    EXPECT_EQ(a.GetUnits()[5].links[1].weight, before);
}

// set_update_f corrects the parameters and writes them back into p. A 0 for the first or the
// largest step size stands for the default, 0.1 and 50; a first size above the largest is cut down
// to it, so {80, 50} becomes {50, 50}. Existing links take over the first step size at once.
TEST(NetzUpdate, RpropStartValues) {
    struct Case {
        Netz::Params p;
        float first;
        float largest;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.01f}, 0.1f, 50.0f},
        {{80.0f, 50.0f}, 50.0f, 50.0f},
        {{0.2f, 10.0f}, 0.2f, 10.0f},
    };
    for (const Case& c : cases) {
        Netz net;
        ASSERT_EQ(net.create_layers(std::array{2, 1}), 0);
        ASSERT_TRUE(net.connect_layers());
        Netz::Params p = c.p;
        ASSERT_EQ(net.set_update_f(Netz::kRprop, p), 0);
        EXPECT_EQ(p[0], c.first);
        EXPECT_EQ(p[1], c.largest);
        EXPECT_EQ(net.GetParams(), p);
        EXPECT_EQ(net.GetUpdateId(), Netz::kRprop);
        EXPECT_EQ(net.GetUnits()[3].links[1].updateValue, c.first);
    }
    // An unknown rule changes nothing: the net keeps backpropagation and its start value of 0.1,
    // not the 0.5 passed in.
    Netz net;
    Netz::Params p{0.5f};
    testing::internal::CaptureStderr();
    EXPECT_EQ(net.set_update_f(2, p), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "set update_f: Unknown update function 2\n");
    EXPECT_EQ(net.GetUpdateId(), Netz::kBackpropagation);
    EXPECT_EQ(net.GetParams()[0], 0.1f);
}

// One identity unit fed by one input of 1 through a single link: its gradient is the error passed in.
class SingleLinkNet {
public:
    // Without a bias link and with identity activation the unit's output is the weight itself, and
    // both factors in the gradient, the input and the slope, are 1. So a test can set the gradient
    // of the link directly through the error.
    explicit SingleLinkNet(int rule, Netz::Params p, float weight) {
        EXPECT_EQ(net_.create_layers(std::array{1, 1}), 0);
        net_.set_unit_act_f(2, kActIdentity);
        net_.connect_units(2, 1, weight);
        EXPECT_EQ(net_.set_update_f(rule, p), 0);
    }
    // Runs one full training step. The returned reference is to the net's own link, so its values
    // change at the next call: a test has to check one step before it trains the next.
    const Netz::Link& Train(float gradient) {
        std::vector<float> out(1);
        net_.Forward(std::vector<float>{1.0f}, out);
        std::vector<float> err = {gradient};
        // An empty span for the input gradients tells Backward that they are not wanted.
        net_.Backward(err, {});
        EXPECT_EQ(net_.GetUnits()[2].links[0].grad, gradient);
        net_.UpdateWeights();
        // UpdateWeights clears the gradient it has used. Without that, the next call would add its
        // error to the old one and the equality above would fail.
        EXPECT_EQ(net_.GetUnits()[2].links[0].grad, 0.0f);
        return net_.GetUnits()[2].links[0];
    }

private:
    Netz net_;
};

// The parameters are learning rate, momentum and decay. Decay acts on the weight before the step
// and is not multiplied by the learning rate; the step stored in the link is the one the momentum
// term uses next time.
TEST(NetzUpdate, BackpropagationWithMomentumAndDecay) {
    SingleLinkNet net(Netz::kBackpropagation, {0.5f, 0.9f, 0.1f}, 1.0f);
    // s = -0.5 * 2 + 0.9 * 0 - 0.1 * 1 = -1.1
    const Netz::Link& first = net.Train(2.0f);
    EXPECT_FLOAT_EQ(first.step, -1.1f);
    EXPECT_FLOAT_EQ(first.weight, -0.1f);
    // s = -0.5 * 1 + 0.9 * -1.1 - 0.1 * -0.1 = -1.48
    const Netz::Link& second = net.Train(1.0f);
    EXPECT_FLOAT_EQ(second.step, -1.48f);
    EXPECT_FLOAT_EQ(second.weight, -1.58f);
}

TEST(NetzUpdate, RpropSteps) {
    struct Step {
        float gradient;
        float step;
        float updateValue;
    };
    // First step size 0.1, largest 0.15, no decay.
    const Step steps[] = {
        {1.0f, -0.1f, 0.1f},     // no previous step: against the gradient
        {2.0f, -0.12f, 0.12f},   // same sign: grow by 1.2
        {0.5f, -0.144f, 0.144f}, //
        {3.0f, -0.15f, 0.15f},   // capped at the largest
        {-1.0f, 0.0f, 0.075f},   // sign changed: no step, halve
        {-1.0f, 0.075f, 0.075f}, // after a pause: step with the halved size
        {0.0f, 0.0f, 0.075f},    // zero gradient after a step: pause, size kept
        {0.0f, 0.0f, 0.075f},    // zero gradient without a step
    };
    // The rows of the table form one sequence on one net, since step and step size carry over from
    // row to row; a row moved or left out changes the results of those after it.
    SingleLinkNet net(Netz::kRprop, {0.1f, 0.15f, 0.0f}, 1.0f);
    float weight = 1.0f;
    for (const Step& s : steps) {
        const Netz::Link& link = net.Train(s.gradient);
        // Adds up the expected steps to follow the weight: it ends at 1 - 0.1 - 0.12 - 0.144 -
        // 0.15 + 0.075 = 0.561. When the sign changes the step is 0, so the step before is not
        // taken back.
        weight += s.step;
        EXPECT_FLOAT_EQ(link.step, s.step) << s.gradient;
        EXPECT_FLOAT_EQ(link.updateValue, s.updateValue) << s.gradient;
        EXPECT_NEAR(link.weight, weight, 1e-6f) << s.gradient;
    }
    // Decay counts as gradient: a positive weight with no error still moves towards 0.
    SingleLinkNet decaying(Netz::kRprop, {0.1f, 50.0f, 0.5f}, 2.0f);
    // The gradient is 0 + 0.5 * 2 = 1, which is positive, so the first step of 0.1 goes down from
    // 2.0 to 1.9.
    EXPECT_FLOAT_EQ(decaying.Train(0.0f).weight, 1.9f);
    // The step size never falls below 1e-6.
    SingleLinkNet shrinking(Netz::kRprop, {0.000001f, 50.0f, 0.0f}, 0.0f);
    // The change of sign in the second call would halve the size to 0.0000005; the lower limit
    // lifts it back to 0.000001.
    shrinking.Train(1.0f);
    EXPECT_FLOAT_EQ(shrinking.Train(-1.0f).updateValue, 0.000001f);
}

// Batch training: the gradients of the four patterns add up and the weights move once per epoch.
// The fixed seed makes the run repeatable, so 500 epochs either suffice every time or not at all.
TEST(NetzTraining, RpropLearnsXor) {
    Netz net;
    ASSERT_EQ(net.create_layers(std::array{2, 3, 1}), 0);
    ASSERT_TRUE(net.connect_layers());
    net.SetRandomSeed(0);
    net.init_weights(0, 0.5f);
    Netz::Params p{0.0f, 0.0f, 0.0f};
    ASSERT_EQ(net.set_update_f(Netz::kRprop, p), 0);
    const std::array<std::array<float, 3>, 4> patterns = {{{0, 0, 0}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}}};
    std::vector<float> out(1);
    std::vector<float> err(1);
    for (int epoch = 0; epoch < 500; ++epoch) {
        for (const auto& pattern : patterns) {
            // The span covers the two inputs of the pattern; the third number is the target.
            net.Forward(std::span<const float>(pattern.data(), 2), out);
            err[0] = out[0] - pattern[2];
            net.Backward(err, {});
        }
        net.UpdateWeights();
    }
    for (const auto& pattern : patterns) {
        net.Forward(std::span<const float>(pattern.data(), 2), out);
        EXPECT_NEAR(out[0], pattern[2], 0.1f) << pattern[0] << " xor " << pattern[1];
    }
}

// Pins down the file format to the letter. Parameters are written with six decimals, weights and
// scaling values with six significant digits (123456789 becomes 1.23457e+08). The scaling added
// last comes first, and "3 3 3" gives unit 3, activation 3 and the count of its links.
TEST(NetzFile, TextOfASmallNet) {
    Netz net;
    ASSERT_EQ(net.create_layers(std::array{2, 1}), 0);
    ASSERT_TRUE(net.connect_layers());
    net.connect_units(3, 1, -0.25f);
    net.connect_units(3, 2, 1e-5f);
    net.set_unit_act_f(3, kActTanh);
    Netz::Params p{0.0f, 0.0f, 0.001f};
    net.set_update_f(Netz::kRprop, p);
    net.AddScaling(Side::kInput, 2, 1, 0.5f, 0.0f, 0.0f);
    net.AddScaling(Side::kInput, 1, 0, 2.0f, 1.0f, 123456789.0f);
    net.AddScaling(Side::kOutput, 1, 4, 1.0f, 2.0f, 0.5f);
    EXPECT_EQ(net.SaveText(), "# Layers: 2\n"
                              "# Topology (input - hidden - output)\n"
                              "topology: 2 1 \n"
                              "set_update_f 1 0.100000 50.000000 0.001000 0.000000 0.000000 0.000000 "
                              "0.000000 0.000000 0.000000 0.000000 \n"
                              "input_scale 1 0 2 1 1.23457e+08\n"
                              "input_scale 2 1 0.5 0 0\n"
                              "\n"
                              "output_scale 1 4 1 2 0.5\n"
                              "\n\n"
                              "# Connection structure - format:\n"
                              "# <unit_no> <act_id>\n"
                              "# Weights <from_unit> <value>\n\n"
                              "3 3 3\n"
                              "0 0  1 -0.25  2 1e-05  \n");
}

// Saving rounds, so the comparisons allow for what the format loses. The parameter 0.0012345678 is
// written as 0.001235, off by about 0.0000004 and so within 6e-7; weights lose digits in
// proportion to their size and get a relative tolerance.
TEST(NetzFile, SaveAndLoadKeepTheNet) {
    testenv::ScopedTempFolder folder;
    Netz net = MakeShortcutNet(kActTanh, kActSymmetricLogistic, 2.0f);
    net.connect_units(8, 2, 0.000123456789f);
    Netz::Params p{0.0f, 0.0f, 0.0012345678f};
    net.set_update_f(Netz::kRprop, p);
    net.AddScaling(Side::kInput, 1, 1, 0.5f, 0.25f, 0.0f);
    net.AddScaling(Side::kInput, 3, 0, 2.0f, 1.0f, 0.0f);
    net.AddScaling(Side::kOutput, 2, 1, 3.0f, -1.0f, 0.0f);
    ASSERT_EQ(net.Save(folder.Path() / "hf.net"), Netz::kOk);

    Netz loaded;
    ASSERT_EQ(loaded.Load(folder.Path() / "hf"), Netz::kOk); // ".net" is added when needed
    EXPECT_EQ(loaded.GetLayerCount(), 3);
    EXPECT_TRUE(loaded.HasWidths(3, 2));
    EXPECT_EQ(loaded.GetUpdateId(), Netz::kRprop);
    for (int i = 0; i < Netz::kParamCount; ++i) {
        EXPECT_NEAR(loaded.GetParams()[static_cast<std::size_t>(i)],
                    net.GetParams()[static_cast<std::size_t>(i)], 6e-7f);
    }
    EXPECT_EQ(loaded.GetLinkCount(), net.GetLinkCount());
    for (int u = 1; u <= net.GetUnitCount(); ++u) {
        const Netz::Unit& a = net.GetUnits()[static_cast<std::size_t>(u)];
        const Netz::Unit& b = loaded.GetUnits()[static_cast<std::size_t>(u)];
        EXPECT_EQ(a.actId, b.actId);
        ASSERT_EQ(Sources(net, u), Sources(loaded, u));
        for (std::size_t k = 0; k < a.links.size(); ++k) {
            EXPECT_NEAR(b.links[k].weight, a.links[k].weight, 1e-5f * std::fabs(a.links[k].weight));
        }
    }
    // Runs both nets on the same inputs, one of them with values beyond 1, to show that
    // activations, links and scalings together give the same function and not just the same lists.
    for (const auto& in : {std::vector<float>{0.1f, 0.2f, 0.3f}, std::vector<float>{-1.0f, 0.5f, 2.0f}}) {
        const std::vector<float> expected = Outputs(net, in);
        const std::vector<float> actual = Outputs(loaded, in);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(actual[i], expected[i], 1e-4f * (1.0f + std::fabs(expected[i])));
        }
    }

    // Each load puts the scaling lines at the head of their list, so the order turns at every load.
    const auto order = [](const Netz& n, Side side) {
        std::vector<int> positions;
        for (const Scaling& s : n.GetScaling(side)) {
            positions.push_back(s.position);
        }
        return positions;
    };
    EXPECT_EQ(order(net, Side::kInput), (std::vector<int>{3, 1}));
    EXPECT_EQ(order(loaded, Side::kInput), (std::vector<int>{1, 3}));
    EXPECT_EQ(order(loaded, Side::kOutput), (std::vector<int>{2}));
    ASSERT_EQ(loaded.Save(folder.Path() / "again.net"), Netz::kOk);
    Netz twice;
    ASSERT_EQ(twice.Load(folder.Path() / "again.net"), Netz::kOk);
    EXPECT_EQ(order(twice, Side::kInput), (std::vector<int>{3, 1}));
    // After two loads the order is that of the first net again, so the lists can be compared
    // whole. Their values are short decimals, which the text keeps exactly.
    EXPECT_EQ(twice.GetScaling(Side::kInput), net.GetScaling(Side::kInput));
}

TEST(NetzFile, InputLayoutIsWrittenOnlyWhenSetAndReadBack) {
    testenv::ScopedTempFolder folder;
    Netz net;
    ASSERT_EQ(net.create_layers(std::array{2, 1}), 0);
    ASSERT_TRUE(net.connect_layers());
    const std::string plain = net.SaveText();
    EXPECT_EQ(plain.find("input_layout"), std::string::npos) << "layout 0 files stay as they were";

    net.SetInputLayout(3);
    const std::string text = net.SaveText();
    // The layout line stands directly after the first line and before the topology; the rest of
    // the text is the same as without a layout.
    EXPECT_EQ(text, "# Layers: 2\ninput_layout 3\n" + plain.substr(plain.find("# Topology")));
    ASSERT_EQ(net.Save(folder.Path() / "layout.net"), Netz::kOk);
    Netz loaded;
    ASSERT_EQ(loaded.Load(folder.Path() / "layout.net"), Netz::kOk);
    EXPECT_EQ(loaded.GetInputLayout(), 3);
    EXPECT_EQ(loaded.SaveText(), text);
    // Freeing returns to layout 0, so that a file without the line loaded next reads as layout 0.
    loaded.Free();
    EXPECT_EQ(loaded.GetInputLayout(), 0);
    EXPECT_EQ(Load(loaded, plain), Netz::kOk);
    EXPECT_EQ(loaded.GetInputLayout(), 0);
}

// Load tries the path as given and then with ".net" added, and its message names both. Loading
// into a defined net leaves that net as it is and returns kOk with a message, so a caller who
// wants the file's net has to free the old one first.
TEST(NetzFile, LoadRefusesADefinedNetAndMissingFiles) {
    testenv::ScopedTempFolder folder;
    Netz net;
    testing::internal::CaptureStderr();
    EXPECT_EQ(net.Load(folder.Path() / "none"), Netz::kCannotOpen);
    const std::string missing = (folder.Path() / "none").string();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Neither " + missing + " nor " + missing + ".net can be opened\n");

    ASSERT_EQ(net.create_layers(std::array{2, 1}), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Load(net, "topology: 5 5\n"), Netz::kOk);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Can't load net - already defined\n");
    EXPECT_TRUE(net.HasWidths(2, 1));

    Netz unwritable;
    testing::internal::CaptureStderr();
    // Save does not make missing folders; it reports that the file cannot be opened.
    EXPECT_EQ(unwritable.Save(folder.Path() / "no" / "such.net"), Netz::kCannotOpen);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot be opened"), std::string::npos);
}

// One file that uses the looser forms the reader accepts. Lines act in the order they stand: the
// update rule is kept from before the topology, and whatever follows the second topology line is
// not read.
TEST(NetzFile, KeywordsByTheirFirstCharacters) {
    Netz net;
    testing::internal::CaptureStderr();
    ASSERT_EQ(Load(net, "set_update_f 1 0.2 7\n"
                        "3 0\n"              // before the topology: ignored
                        "topologyX: 2 2 1\n" // the first seven letters make a topology line
                        "connect_unitsXY 3 1\n"
                        "init_weights 7 0.75\n"
                        "connect_unit 3 2\n" // takes the range of the init_weights line
                        "3 1\n"
                        "0 0.5\t1 -2  2\n" // the last pair lacks its weight
                        "5 2\n"
                        "\n"
                        "set_unit_act_f 4 3\n"
                        "set_layer_act_f 2 4\n"
                        "topology: 7 7\n" // a second topology ends loading, the net stays
                        "output_scale 1 1 1 1 1\n"),
              Netz::kOk);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Can't create layers - network already defined\n");
    EXPECT_EQ(net.GetUpdateId(), Netz::kRprop);
    EXPECT_FLOAT_EQ(net.GetParams()[0], 0.2f);
    EXPECT_FLOAT_EQ(net.GetParams()[1], 7.0f);
    EXPECT_EQ(net.GetUnits()[3].actId, kActSymmetricLogistic);
    EXPECT_EQ(net.GetUnits()[4].actId, kActTanh);
    EXPECT_EQ(net.GetUnits()[5].actId, kActExponential);
    // The two connect_units lines made the links from 1 and 2, then the unit's weights line added
    // the bias and changed the weight from 1. A link keeps its place when its weight is replaced.
    EXPECT_EQ(Sources(net, 3), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(FindLink(net, 3, 1)->weight, -2.0f);
    // The weights line ends with a 2 that has no weight, so this link keeps the 0.75 it got from
    // the range of the init_weights line.
    EXPECT_EQ(FindLink(net, 3, 2)->weight, 0.75f);
    EXPECT_EQ(FindLink(net, 3, 0)->weight, 0.5f);
    EXPECT_TRUE(Sources(net, 5).empty());
    // The output_scale line stands behind the second topology line, where loading had already
    // ended.
    EXPECT_TRUE(net.GetScaling(Side::kOutput).empty());

    Netz fresh;
    ASSERT_EQ(Load(fresh, "topology: 2 1\nconnect_units 3 1\n"), Netz::kOk);
    EXPECT_EQ(FindLink(fresh, 3, 1)->weight, 0.0f); // no range given yet

    Netz connected;
    ASSERT_EQ(Load(connected, "topology: 2 1\nconnect_layers\n3 2\n0 9\n"), Netz::kOk);
    EXPECT_EQ(connected.GetUnits()[3].actId, kActLogistic); // unit lines after a connect keyword are ignored
    EXPECT_EQ(Sources(connected, 3), (std::vector<int>{0, 1, 2}));
}

// A file cut inside its last weights line or right after its last unit line has lost what that unit was
// saved with: it is refused, while a weights line whose last pair lacks its weight, ended by its line
// break, still ends at that number.
TEST(NetzFile, CrLfAndTruncatedFiles) {
    Netz full;
    ASSERT_EQ(Load(full, "topology: 2 1\r\n\r\n3 0\r\n0 0.5  1 0.25  2 -1  \r\n"), Netz::kOk);
    EXPECT_EQ(FindLink(full, 3, 2)->weight, -1.0f);
    Netz shortLine;
    ASSERT_EQ(Load(shortLine, "topology: 2 1\n3 0\n0 0.5  1 0.2  2\n"), Netz::kOk);
    EXPECT_EQ(Sources(shortLine, 3), (std::vector<int>{0, 1}));
    EXPECT_FLOAT_EQ(FindLink(shortLine, 3, 1)->weight, 0.2f);
    testing::internal::CaptureStderr();
    Netz cut;
    EXPECT_EQ(Load(cut, "topology: 2 1\n3 0\n0 0.5  1 0.2"), Netz::kDamagedFile);
    EXPECT_FALSE(cut.IsDefined());
    Netz cutInCrLf;
    // The pairs of this line are complete, but its line break is cut in half. The unit line
    // declares no link count, so nothing tells the reader that no further pair was to follow, and
    // it refuses.
    EXPECT_EQ(Load(cutInCrLf, "topology: 2 1\r\n3 0\r\n0 0.5  1 0.25  2 -1  \r"), Netz::kDamagedFile);
    Netz noWeights;
    EXPECT_EQ(Load(noWeights, "topology: 2 1\n3 0"), Netz::kDamagedFile);
    EXPECT_FALSE(noWeights.IsDefined());
    testing::internal::GetCapturedStderr();
}

TEST(NetzFile, DamagedFilesAreRefused) {
    struct Case {
        const char* name;
        std::string text;
        int result;
    };
    // Builds a topology line with 101 layers of one unit each, which is refused for the number of
    // its layers, as the unit count is small.
    std::string manyLayers = "topology:";
    for (int i = 0; i < 101; ++i) {
        manyLayers += " 1";
    }
    // Each row gives a text and the code it must lead to. A scaling position the net lacks has a
    // code of its own; the other faults share kDamagedFile. The "garbage" row passes its length 17
    // explicitly, because its bytes contain a zero at which the string would otherwise end.
    const Case cases[] = {
        {"empty", "", Netz::kDamagedFile},
        {"only comments", "# Layers: 2\nset_update_f 0 0.1\n", Netz::kDamagedFile},
        {"empty layer", "topology: 2 0 1\n", Netz::kDamagedFile},
        {"negative layer", "topology: 2 -4 1\n", Netz::kDamagedFile},
        {"one layer", "topology: 5\n", Netz::kDamagedFile},
        {"no sizes", "topology:\n", Netz::kDamagedFile},
        {"101 layers", manyLayers + "\n", Netz::kDamagedFile},
        {"too many units", "topology: 99999 2\n", Netz::kDamagedFile},
        {"huge size", "topology: 2 99999999999999999999\n", Netz::kDamagedFile},
        {"too many links", "topology: 40000 40000\nconnect_shortcut\n", Netz::kDamagedFile},
        {"no unit line", "topology: 2 1\n3 0\n\nweights\n", Netz::kDamagedFile},
        {"half a unit line", "topology: 2 1\n3\n", Netz::kDamagedFile},
        {"connect without units", "topology: 2 1\nconnect_units 3\n", Netz::kDamagedFile},
        {"rule without id", "topology: 2 1\nset_update_f\n", Netz::kDamagedFile},
        {"init without mode", "topology: 2 1\ninit_weights x\n", Netz::kDamagedFile},
        {"scaling without type", "topology: 2 1\ninput_scale 1\n", Netz::kDamagedFile},
        {"long line", "topology: 2 1\n#" + std::string(5u << 20, 'x') + "\n", Netz::kDamagedFile},
        {"input position", "topology: 2 1\ninput_scale 3 1 1 0 0\n3 0\n0 1\n",
         Netz::kUndefinedScalingPosition},
        {"output position", "topology: 2 1\noutput_scale 0 1 1 0 0\n", Netz::kUndefinedScalingPosition},
        {"layout without number", "input_layout\ntopology: 2 1\n", Netz::kDamagedFile},
        {"layout not a number", "input_layout x\ntopology: 2 1\n", Netz::kDamagedFile},
        {"negative layout", "input_layout -1\ntopology: 2 1\n", Netz::kDamagedFile},
        {"garbage", std::string("PK\x03\x04\x14\0garbage\n\xff\xfe\n", 17), Netz::kDamagedFile},
        {"cut after the topology line", "# Layers: 3\ntopology: 2 2 1\n", Netz::kDamagedFile},
        {"cut after the update line", "topology: 2 2 1\nset_update_f 0 0.1 0\n\n", Netz::kDamagedFile},
        {"cut after a hidden unit", "topology: 2 2 1\n3 0\n0 0.5  1 0.25\n", Netz::kDamagedFile},
        {"a hidden unit without its line", "topology: 2 2 1\n3 0\n0 1\n5 0\n0 1\n", Netz::kDamagedFile},
        {"the output unit without its line", "topology: 2 2 1\n3 0\n0 1\n4 0\n0 1\n", Netz::kDamagedFile},
        {"unit lines of other numbers", "topology: 2 1\n2 0\n0 1\n9 0\n0 1\n", Netz::kDamagedFile},
    };
    for (const Case& c : cases) {
        Netz net;
        // Set before loading to show that a refused load clears the layers but keeps the style
        // index given to the net.
        net.SetStilIndex(4);
        testing::internal::CaptureStderr();
        EXPECT_EQ(Load(net, c.text), c.result) << c.name;
        const std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(messages.empty()) << c.name;
        EXPECT_FALSE(net.IsDefined()) << c.name;
        EXPECT_EQ(net.GetStilIndex(), 4) << c.name;
    }
}

// The refusal names what is wrong and where: the words a caller shows beside the file's name.
TEST(NetzFile, RefusalSaysWhy) {
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {"garbage\nmore garbage\n", "line 2: no topology line"},
        {"# Layers: 3\ntopology: 97 40 12\n", "line 2: no unit line for unit 98"},
        {"topology: 2 2 1\n3 0\n0 1\n4 0\n", "line 4: no unit line for unit 5"},
        {"topology: 2 1\noutput_scale 2 1 1 0 0\n", "line 2: a scaling of a position the net does not have"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Netz net;
        std::string problem;
        EXPECT_NE(LoadQuietly(net, c.text, problem), Netz::kOk);
        EXPECT_EQ(problem, c.problem);
    }
    testenv::ScopedTempFolder folder;
    Netz net;
    std::string problem;
    testing::internal::CaptureStderr();
    EXPECT_EQ(net.Load(folder.Path() / "none", &problem), Netz::kCannotOpen);
    testing::internal::GetCapturedStderr();
    // No line number here, as no line was ever read.
    EXPECT_EQ(problem, "it cannot be opened");
}

// A net shaped as the trainer makes them: inputs 2 and 5 are never linked, each hidden unit is linked from
// the bias and the other inputs, each output but the third (one training never asks for, unlinked) from
// the bias, the hidden units and the linked inputs. Units 1-6 inputs, 7-9 hidden, 10-13 outputs.
std::string TrainedShapeText() {
    Netz net;
    EXPECT_EQ(net.create_layers(std::array{6, 3, 4}), 0);
    // Inputs 2 and 5 are left out, so they appear in no weights line.
    const std::array<int, 4> inputs = {1, 3, 4, 6};
    float weight = 0.125f;
    const auto link = [&net, &weight](int to, int from) {
        EXPECT_TRUE(net.connect_units(to, from, weight));
        // Changes sign and grows by a quarter with each link: 0.125, -0.15625, 0.1953125 and so
        // on. The weights lines all begin with the bias, so only differing weights let WithLine
        // find the line it is meant to replace.
        weight = -weight * 1.25f;
    };
    for (int hidden = 7; hidden <= 9; ++hidden) {
        link(hidden, 0);
        for (const int input : inputs) {
            link(hidden, input);
        }
    }
    // Output 12 is skipped. The saved text still has a unit line for it, declaring 0 links,
    // followed by a blank weights line.
    for (const int output : {10, 11, 13}) {
        link(output, 0);
        for (int hidden = 7; hidden <= 9; ++hidden) {
            link(output, hidden);
        }
        for (const int input : inputs) {
            link(output, input);
        }
    }
    return net.SaveText();
}

// `text` with the line that starts with `start` (at a line start) replaced by `line`.
std::string WithLine(const std::string& text, const std::string& start, const std::string& line) {
    // `start` must occur at the beginning of a line other than the first: when find comes back
    // with npos, adding 1 gives 0 and the first line would be replaced. The line's own break is
    // kept, as `end` points to it.
    const std::size_t at = text.find("\n" + start) + 1;
    const std::size_t end = text.find('\n', at);
    return text.substr(0, at) + line + text.substr(end);
}

// The line after the unit line of `unit`.
std::string WeightsLineOf(const std::string& text, int unit) {
    // Finds "<unit> 0" at a line start, so it works for units with activation id 0, which the nets
    // of TrainedShapeText have. The line comes back without its break but with the two blanks that
    // end it; the cuts below count on them.
    const std::size_t at = text.find('\n', text.find("\n" + std::to_string(unit) + " 0") + 1) + 1;
    return text.substr(at, text.find('\n', at) - at);
}

// The text as versions wrote it before unit lines declared their links: "<unit> <act>" only.
std::string WithoutDeclarations(const std::string& text) {
    // Matches lines that consist of exactly three whole numbers. Weights lines contain decimals
    // and the topology line starts with a word, so both stay. The line numbers do not change,
    // which lets the tests expect the same ones for both forms.
    return std::regex_replace(text, std::regex("(^|\n)([0-9]+ [0-9]+) [0-9]+\n"), "$1$2\n");
}

// A net that lost links or holds a weight that is no number cannot run as it was trained: it is refused,
// and the reason says where. A line lost links when it holds fewer than its unit line declares; in an
// older file without declarations, when its unit is linked from fewer units than the others of its layer
// (an output without any link is one training left unlinked). Files with every line ending read.
TEST(NetzFile, NetsThatLostLinksOrHoldNoNumbersAreRefused) {
    const std::string whole = TrainedShapeText();
    const std::string older = WithoutDeclarations(whole);
    const std::string last = WeightsLineOf(whole, 13);
    // Three cuts near the end. The first takes about half of the last weights line. The second
    // takes four characters, the break, two blanks and the last digit, so a shorter but valid
    // number remains. The third takes the whole line and leaves the unit line with its break.
    const std::string cutInLast = whole.substr(0, whole.size() - last.size() / 2 - 1);
    const std::string cutInNumber = whole.substr(0, whole.size() - 4);
    const std::string cutAfterUnit = whole.substr(0, whole.size() - last.size() - 1);
    const std::string hidden = WeightsLineOf(whole, 8);
    const std::string output = WeightsLineOf(whole, 11);
    // Drops the last pair. The search starts at size - 3, the last digit, and so passes over the
    // two blanks at the end and finds those before the pair; + 2 keeps them. Of 8 pairs 7 remain.
    const std::string shortOutput = output.substr(0, output.rfind("  ", output.size() - 3) + 2);
    // Takes the last weight together with its two closing blanks; withLastWeight cuts off this
    // length plus the line break before it appends the new weight.
    const std::string lastWeight = last.substr(last.rfind(' ', last.size() - 3) + 1);
    const auto withLastWeight = [&](const std::string& weight) {
        return whole.substr(0, whole.size() - lastWeight.size() - 1) + weight + "  \n";
    };
    const struct {
        const char* what;
        std::string text;
        const char* problem; ///< empty: loads
    } cases[] = {
        {"as saved", whole, ""},
        {"with CR LF line ends", std::regex_replace(whole, std::regex("\n"), "\r\n"), ""},
        {"with a comment after the last line", whole + "# end\n", ""},
        {"cut inside the last weights line", cutInLast,
         "line 25: the file ends inside the weights line of unit 13"},
        {"cut inside the last number", cutInNumber,
         "line 25: the file ends inside the weights line of unit 13"},
        {"cut right after the last unit line", cutAfterUnit,
         "line 24: the file ends after the unit line of unit 13"},
        {"a hidden unit's weights line blank", WithLine(whole, hidden, ""),
         "line 15: the weights line of unit 8 holds 0 of the 5 links its unit line declares"},
        {"an output's weights line short", WithLine(whole, output, shortOutput),
         "line 21: the weights line of unit 11 holds 7 of the 8 links its unit line declares"},
        {"an output's weights line blank", WithLine(whole, output, ""),
         "line 21: the weights line of unit 11 holds 0 of the 8 links its unit line declares"},
        {"a weight that is NaN", withLastWeight("nan"),
         "line 25: the weight of the link from unit 6 to unit 13 is no finite number"},
        {"a weight that is infinite", withLastWeight("-inf"),
         "line 25: the weight of the link from unit 6 to unit 13 is no finite number"},
        {"a weight beyond a float", withLastWeight("1e999"),
         "line 25: the weight of the link from unit 6 to unit 13 is no finite number"},
        {"a scaling value that is NaN",
         whole.substr(0, whole.find("# Conn")) + "output_scale 1 1 nan 0 0\n" +
             whole.substr(whole.find("# Conn")),
         "line 8: a scaling value is no finite number"},
        {"weights drawn from an infinite range", "topology: 2 1\nconnect_layers\ninit_weights 0 inf\n",
         "line 3: init_weights with a range that is no finite number"},
        {"older, as saved", older, ""},
        {"older, cut right after the last unit line", older.substr(0, older.size() - last.size() - 1),
         "line 24: the file ends after the unit line of unit 13"},
        {"older, a hidden unit's weights line blank", WithLine(older, hidden, ""),
         "line 15: unit 8 is linked from 0 units, the others of its layer from 5"},
        {"older, an output's weights line short", WithLine(older, output, shortOutput),
         "line 21: unit 11 is linked from 7 units, the others of its layer from 8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Netz net;
        std::string problem;
        const int result = LoadQuietly(net, c.text, problem);
        // An empty text stands for a file that must load; the other rows must give exactly this
        // reason and leave the net undefined.
        if (*c.problem == '\0') {
            EXPECT_EQ(result, Netz::kOk) << problem;
        } else {
            EXPECT_EQ(result, Netz::kDamagedFile);
            EXPECT_EQ(problem, c.problem);
            EXPECT_FALSE(net.IsDefined());
        }
    }
    // An older file cannot tell a blank output line from an output training left unlinked: it reads.
    Netz blankOutput;
    EXPECT_EQ(Load(blankOutput, WithLine(older, output, "")), Netz::kOk);
}

// A file the program can run makes every link its unit lines declare, once each, from the bias or a unit
// of a lower layer (training links the inputs straight to the outputs too), and each of its tokens is a
// number; a unit line names a unit beyond the inputs that no other unit line names. A file that breaks
// this was damaged: it is refused, with the line and why. Files as Save and training write them read,
// also without the last line break.
TEST(NetzFile, PairsThatCannotBeTheirLinksAreRefused) {
    using netfilechanges::WithToken;
    // Units 1-6 inputs, 7-9 hidden, 10-13 outputs; unit 8: unit line 14, weights line 15 ("0 w 1 w 3 w 4 w
    // 6 w"); unit 9: unit line 16; unit 11: weights line 21 ("0 w 7 w 8 w 9 w 1 w 3 w 4 w 6 w").
    const std::string whole = TrainedShapeText();
    const std::string older = WithoutDeclarations(whole);
    const std::string hidden = WeightsLineOf(whole, 8);
    // A 2-2 net whose last unit has no links. Its text ends with "4 0 0" and a blank line, so
    // without the last break the file ends right after the unit line. That loads, because the unit
    // line declares 0 links and nothing can be missing.
    Netz unlinkedLastNet;
    ASSERT_EQ(unlinkedLastNet.create_layers(std::array{2, 2}), 0);
    ASSERT_TRUE(unlinkedLastNet.connect_units(3, 0, 0.5f));
    ASSERT_TRUE(unlinkedLastNet.connect_units(3, 1, 0.25f));
    const std::string unlinkedLast = unlinkedLastNet.SaveText();
    // Takes the last weight with the two blanks and the line break. The search starts at size - 4,
    // the last digit, to pass over them.
    const std::string lastWeight = whole.substr(whole.rfind(' ', whole.size() - 4) + 1);
    const std::string crlf = std::regex_replace(whole, std::regex("\n"), "\r\n");
    const std::string withExponent = whole.substr(0, whole.size() - lastWeight.size()) + "-1.5e-03  \n";
    const struct {
        const char* what;
        std::string text;
        const char* problem; ///< empty: loads
    } cases[] = {
        {"a from of no unit", WithToken(whole, 15, 2, "99999"),
         "line 15: the weights line of unit 8 links from unit 99999, which the net does not have"},
        {"a negative from", WithToken(whole, 15, 2, "-1"),
         "line 15: the weights line of unit 8 links from unit -1, which the net does not have"},
        {"an output feeding a hidden unit", WithToken(whole, 15, 2, "11"),
         "line 15: the weights line of unit 8 links from unit 11, which is not in a layer below it"},
        {"a hidden unit feeding another", WithToken(whole, 15, 2, "9"),
         "line 15: the weights line of unit 8 links from unit 9, which is not in a layer below it"},
        {"a hidden unit feeding itself", WithToken(whole, 15, 2, "8"),
         "line 15: the weights line of unit 8 links from unit 8, which is not in a layer below it"},
        {"an output feeding another", WithToken(whole, 21, 2, "12"),
         "line 21: the weights line of unit 11 links from unit 12, which is not in a layer below it"},
        {"a from repeated", WithToken(whole, 15, 2, "3"),
         "line 15: the weights line of unit 8 links from unit 3 twice"},
        {"a weight that is a word", WithToken(whole, 15, 3, "abc"),
         "line 15: the weights line of unit 8 holds \"abc\" where a weight belongs"},
        {"a weight with a letter after it", WithToken(whole, 15, 3, "0.5x"),
         "line 15: the weights line of unit 8 holds \"0.5x\" where a weight belongs"},
        {"a from that is a word", WithToken(whole, 15, 2, "xyz"),
         "line 15: the weights line of unit 8 holds \"xyz\" where a unit's number belongs"},
        {"a from with a letter after it", WithToken(whole, 15, 2, "2x"),
         "line 15: the weights line of unit 8 holds \"2x\" where a unit's number belongs"},
        {"a from with decimals", WithToken(whole, 15, 2, "2.5"),
         "line 15: the weights line of unit 8 holds \"2.5\" where a unit's number belongs"},
        {"a link more than declared", WithLine(whole, hidden, hidden + "2 0.5  "),
         "line 15: the weights line of unit 8 holds 6 links where its unit line declares 5"},
        {"a from without its weight", WithLine(whole, hidden, hidden + "2"),
         "line 15: the weights line of unit 8 ends with unit 2 without its weight"},
        {"a second unit line for a unit", whole + "8 0 5\n" + hidden + "\n",
         "line 26: a second unit line for unit 8 (the first is line 14)"},
        {"a unit line for a unit beyond the net", whole + "99 0 5\n" + hidden + "\n",
         "line 26: a unit line for unit 99, which the net does not have"},
        {"a unit line for unit 0", whole + "0 0 5\n" + hidden + "\n",
         "line 26: a unit line for unit 0, the bias, which takes no links"},
        {"a unit line for a negative unit", whole + "-3 0 5\n" + hidden + "\n",
         "line 26: a unit line for unit -3, which the net does not have"},
        {"a unit line for an input", whole + "2 0 5\n" + hidden + "\n",
         "line 26: a unit line for unit 2, an input, which takes no links"},
        {"a unit line for an input, in place of another's", WithToken(whole, 16, 0, "2"),
         "line 16: a unit line for unit 2, an input, which takes no links"},
        {"an activation that does not exist", WithToken(whole, 14, 1, "7"),
         "line 14: the unit line of unit 8 gives the activation function 7, which does not exist"},
        {"an activation that is a word", WithToken(whole, 14, 1, "x"),
         "line 14: the unit line of unit 8 holds \"x\" where its activation function belongs"},
        {"a link count that is a word", WithToken(whole, 14, 2, "x"),
         "line 14: the unit line of unit 8 holds \"x\" where its link count belongs"},
        {"a negative link count", WithToken(whole, 14, 2, "-5"),
         "line 14: the unit line of unit 8 holds \"-5\" where its link count belongs"},
        {"a unit line with more numbers", WithToken(whole, 14, 2, "5 5"),
         "line 14: the unit line of unit 8 holds more than its unit, activation function and link count"},
        {"older, a from of no unit", WithToken(older, 15, 2, "99999"),
         "line 15: the weights line of unit 8 links from unit 99999, which the net does not have"},
        {"older, an output feeding a hidden unit", WithToken(older, 15, 2, "11"),
         "line 15: the weights line of unit 8 links from unit 11, which is not in a layer below it"},
        {"older, a from repeated", WithToken(older, 15, 2, "3"),
         "line 15: the weights line of unit 8 links from unit 3 twice"},
        {"older, a weight that is a word", WithToken(older, 15, 3, "abc"),
         "line 15: the weights line of unit 8 holds \"abc\" where a weight belongs"},
        {"older, a second unit line for a unit", older + "8 0\n" + hidden + "\n",
         "line 26: a second unit line for unit 8 (the first is line 14)"},
        {"older, a unit line for an input", older + "2 0\n" + hidden + "\n",
         "line 26: a unit line for unit 2, an input, which takes no links"},
        {"as saved, without the last line break", whole.substr(0, whole.size() - 1), ""},
        {"with CR LF line ends, without the last line feed", crlf.substr(0, crlf.size() - 1), ""},
        {"an unlinked output last, without the last line break",
         unlinkedLast.substr(0, unlinkedLast.size() - 1), ""},
        // Without link counts, a last line that ends with blanks may have lost pairs after them.
        {"older, without the last line break", older.substr(0, older.size() - 1),
         "line 25: the file ends inside the weights line of unit 13"},
        {"a weight in exponent form", withExponent, ""},
        {"without the last line break and the blanks before it", whole.substr(0, whole.size() - 3),
         "line 25: the file ends inside the weights line of unit 13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Netz net;
        std::string problem;
        std::istringstream in(c.text);
        // Captures here instead of using LoadQuietly, because the messages themselves are checked:
        // a file that loads prints nothing, and a refused one prints a single line.
        testing::internal::CaptureStderr();
        const int result = net.LoadStream(in, "test.net", &problem);
        const std::string messages = testing::internal::GetCapturedStderr();
        if (*c.problem == '\0') {
            EXPECT_EQ(result, Netz::kOk) << problem;
            EXPECT_EQ(messages, "");
        } else {
            EXPECT_EQ(result, Netz::kDamagedFile);
            EXPECT_EQ(problem, c.problem);
            EXPECT_FALSE(net.IsDefined());
            // The refusal says it all: no message of the library's building operations beside it.
            EXPECT_EQ(messages, "Error: test.net " + std::string(c.problem) + "\n");
        }
    }
}

// Every proper prefix of a shipped network of each role (the major nets of "Bach I"), cut after each line
// and at drawn places inside lines, is refused: a file cut short has lost links or the end of a weight
// and cannot run as it was trained. So is every cut of a net of the trainer's shape.
TEST(NetzFile, EveryCutOfAShippedNetworkIsRefused) {
    const std::filesystem::path networks = std::filesystem::path(VARNEL_SOURCE_DATA_DIR) / "networks";
    for (const char* name : {"hfd_Bach I.net", "hud_Bach I.net", "hdd_Bach I.net", "ud_Bach I.net"}) {
        // Opened in binary mode so that the cuts fall on the bytes as shipped, without any
        // translation of line ends.
        std::ifstream file(networks / name, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // A file that cannot be opened gives an empty text, which has nothing to cut; without this
        // check the test would pass without having tested it.
        ASSERT_FALSE(text.empty()) << name;
        ExpectEveryCutRefused(text, name, 64, 1);
    }
    ExpectEveryCutRefused(TrainedShapeText(), "trained shape", 256, 2);
}

// A net of the trainer's shape (TrainedShapeText's links) trained here with Rprop on drawn patterns.
std::string TrainedHereText() {
    Netz net;
    EXPECT_EQ(net.create_layers(std::array{6, 3, 4}), 0);
    // Takes the links over from the shape's text in their stored order but with weight 0;
    // init_weights then draws the real ones after the links exist.
    std::istringstream shape(TrainedShapeText());
    Netz linked;
    EXPECT_EQ(linked.LoadStream(shape, "shape.net"), Netz::kOk);
    for (int u = 7; u <= 13; ++u) {
        for (const Netz::Link& link : linked.GetUnits()[static_cast<std::size_t>(u)].links) {
            net.connect_units(u, link.from, 0.0f);
        }
    }
    net.set_layer_act_f(1, kActTanh);
    net.SetRandomSeed(11);
    net.init_weights(0, 0.5f);
    Netz::Params p{0.0f, 0.0f, 0.0f};
    net.set_update_f(Netz::kRprop, p);
    platform::RandomGenerator random(12);
    std::vector<float> in(6);
    std::vector<float> out(4);
    for (int epoch = 0; epoch < 40; ++epoch) {
        for (int pattern = 0; pattern < 8; ++pattern) {
            for (float& value : in) {
                value = static_cast<float>(random.Next() % 2);
            }
            net.Forward(in, out);
            for (std::size_t k = 0; k < out.size(); ++k) {
                // Turns the outputs in place into errors. The target of output k is the product of
                // inputs k and k + 2, so it is 1 when both are 1. Output 12 has no links, so its
                // error moves no weight.
                out[k] -= in[k] * in[k + 2];
            }
            net.Backward(out, {});
        }
        net.UpdateWeights();
    }
    return net.SaveText();
}

// Every single-token change of a unit or weights line (a drawn sample over every line of a shipped net of
// each kind and of a net trained here: out of range, repeated, no number, another unit, a unit of another
// layer, another weight or activation or count) is refused, when no sound file holds the changed numbers,
// or loads to a net that runs exactly as the net built from them.
TEST(NetzFile, EveryTokenChangeIsRefusedOrRunsAsBuilt) {
    const std::filesystem::path networks = std::filesystem::path(VARNEL_SOURCE_DATA_DIR) / "networks";
    // Raised before each use, so the shipped files get the seeds 21 to 27 and the net trained here
    // 28. The samples differ from net to net but repeat from run to run; a name inserted into the
    // list shifts the seeds of those after it.
    std::uint32_t seed = 20;
    for (const char* name : {"hfd_Bach I.net", "hud_Bach I.net", "hdd_Bach I.net", "ud_Bach I.net",
                             "motivseq-quarnmix-6kl_trained.net", "reftone-quarn1p_trained.net",
                             "tone-quarn1p-3kl_trained.net"}) {
        std::ifstream file(networks / name, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(text.empty()) << name;
        netfilechanges::ExpectEveryTokenChangeRefusedOrRunAsBuilt(text, name, 1, ++seed);
    }
    netfilechanges::ExpectEveryTokenChangeRefusedOrRunAsBuilt(TrainedHereText(), "trained here", 12, ++seed);
}

// However a file spreads a unit's links over "connect_units" lines and its one unit line, in turn with other
// units' lines and lines that change every link, loading makes the links as the lines give them one by
// one: each unit's sources in the order they first appear, each link with the weight given last. Drawn
// files, seeded.
TEST(NetzFile, LinksGivenInTurnLoadAsGivenOneByOne) {
    platform::RandomGenerator random(5);
    // Gives a number from 0 to below - 1, so nets here have 2 to 7 inputs and 2 to 5 outputs.
    const auto draw = [&random](int below) { return static_cast<int>(random.Next() % below); };
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        const int inputs = 2 + draw(6);
        const int outputs = 2 + draw(4);
        // The reference: it gets the same links through connect_units, one call at a time, while
        // the text for the loader is written beside it.
        Netz model;
        ASSERT_EQ(model.create_layers(std::array{inputs, outputs}), 0);
        std::string text = "topology: " + std::to_string(inputs) + " " + std::to_string(outputs) + "\n";
        // The units still without their unit line, in the order the file gives them.
        std::vector<int> unitLinesDue;
        for (int o = 1; o <= outputs; ++o) {
            // Inserting at a drawn place shuffles the units. Before the insertion the list holds o
            // - 1 entries, so a place from 0 to o - 1 is valid.
            unitLinesDue.insert(unitLinesDue.begin() + draw(o), inputs + o);
        }
        // Follows the range the loader remembers from the last init_weights line, since a
        // connect_units line takes it as its weight. It is 0 until such a line has come.
        float connectWeight = 0.0f;
        const int lines = 1 + draw(30);
        // Goes on past the drawn number of lines until each output has had its unit line, because
        // a file that lacks one is refused. About half of the lines are connect_units lines, which
        // may come before or after the unit line of the same unit.
        for (int l = 0; l < lines || !unitLinesDue.empty(); ++l) {
            const int what = draw(10);
            if (what < 5) {
                const int unit = inputs + 1 + draw(outputs);
                const int from = draw(inputs + 1);
                ASSERT_TRUE(model.connect_units(unit, from, connectWeight));
                text += "connect_units " + std::to_string(unit) + " " + std::to_string(from) + "\n";
            } else if (what == 5) {
                // Multiples of 1/8 from -2 to 2 are exact both in a float and in the six decimals
                // std::to_string writes, so the weights can be compared for equality at the end.
                connectWeight = static_cast<float>(draw(33) - 16) / 8.0f;
                text += "init_weights 2 " + std::to_string(connectWeight) + "\n"; // changes no weight
            } else if (what == 6) {
                text += "set_update_f 0 0.1\n";
            } else if (!unitLinesDue.empty()) {
                const int unit = unitLinesDue.back();
                unitLinesDue.pop_back();
                std::vector<int> sources;
                // Shuffles the bias and the inputs, then keeps the first few: from none to all of
                // them. No source can come twice, which the loader would refuse.
                for (int from = 0; from <= inputs; ++from) {
                    sources.insert(sources.begin() + draw(from + 1), from);
                }
                sources.resize(static_cast<std::size_t>(draw(inputs + 2)));
                std::string weights;
                for (const int from : sources) {
                    const float weight = static_cast<float>(draw(33) - 16) / 8.0f;
                    ASSERT_TRUE(model.connect_units(unit, from, weight));
                    weights += std::to_string(from) + " " + std::to_string(weight) + "  ";
                }
                // The count declared is that of the pairs on this weights line. Links the unit
                // already has from connect_units lines are not part of it.
                text += std::to_string(unit) + " 0 " + std::to_string(sources.size()) + "\n" + weights + "\n";
            }
        }
        Netz loaded;
        std::string problem;
        ASSERT_EQ(LoadQuietly(loaded, text, problem), Netz::kOk) << problem << "\n" << text;
        for (int u = inputs + 1; u <= inputs + outputs; ++u) {
            // Compares the order as well as the set. The lookup below may then use FindLink
            // without a null check, as both nets have the same sources.
            ASSERT_EQ(Sources(loaded, u), Sources(model, u)) << "unit " << u << "\n" << text;
            for (const Netz::Link& link : model.GetUnits()[static_cast<std::size_t>(u)].links) {
                EXPECT_EQ(FindLink(loaded, u, link.from)->weight, link.weight) << "unit " << u;
            }
        }
    }
}

// Every network the program ships reads as a network: the rules that refuse damaged files hold for them,
// and the file is what the program saves for that net.
TEST(NetzFile, ShippedNetworksLoad) {
    int count = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(VARNEL_SOURCE_DATA_DIR) / "networks")) {
        if (entry.path().extension() != ".net") {
            continue;
        }
        SCOPED_TRACE(entry.path().filename().string());
        Netz net;
        std::string problem;
        EXPECT_EQ(net.Load(entry.path(), &problem), Netz::kOk) << problem;
        EXPECT_TRUE(net.IsDefined());
        // Written as the program saves: each unit line declares the links of its weights line.
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // A comparison inside EXPECT_TRUE, so a mismatch reports the file's name from the trace
        // and not two whole network texts.
        EXPECT_TRUE(net.SaveText() == text);
        ++count;
    }
    // Without a lower bound the test would pass on a folder that holds no networks.
    EXPECT_GE(count, 12);
}

// A net the program saves, whatever its layers and links, reads back as a network.
TEST(NetzFile, SavedNetsLoadBack) {
    // From the smallest net, one input and one output, to one with two hidden layers. The weights
    // are left undrawn, as the test is about layers and links; the second save has to give the
    // same text as the first.
    const std::vector<std::vector<int>> topologies = {{1, 1}, {3, 2}, {4, 3, 2}, {2, 5, 4, 1}};
    for (const std::vector<int>& sizes : topologies) {
        SCOPED_TRACE(sizes.size());
        for (const bool shortcut : {false, true}) {
            Netz net;
            ASSERT_EQ(net.create_layers(sizes), 0);
            ASSERT_TRUE(shortcut ? net.connect_shortcut() : net.connect_layers());
            Netz loaded;
            EXPECT_EQ(Load(loaded, net.SaveText()), Netz::kOk);
            EXPECT_EQ(loaded.SaveText(), net.SaveText());
        }
        // Nothing is linked here, not even the hidden units. The saved unit lines declare 0 links,
        // and that is what lets the loader take the blank weights lines as intended.
        Netz unlinked;
        ASSERT_EQ(unlinked.create_layers(sizes), 0);
        Netz loaded;
        EXPECT_EQ(Load(loaded, unlinked.SaveText()), Netz::kOk) << "units without links";
    }
}

// With a decimal comma in force, number functions that follow the locale would stop reading "0.25"
// at the point and would write "0,25". Both loading and saving therefore happen while the German
// locale is active.
TEST(NetzFile, NumbersUseAPointWhateverTheLocale) {
    Netz net;
    int loaded = 0;
    std::string text;
    {
        const testsupport::GermanNumbers german;
        ASSERT_TRUE(german.Active()) << testsupport::kMissingGermanLocale;
        loaded = Load(net, "topology: 1 1\nset_update_f 0 0.25\n2 2\n1 1.5  \n");
        text = net.SaveText();
    }
    ASSERT_EQ(loaded, Netz::kOk);
    EXPECT_EQ(net.GetParams()[0], 0.25f);
    EXPECT_EQ(FindLink(net, 2, 1)->weight, 1.5f);
    EXPECT_NE(text.find("set_update_f 0 0.250000 0.000000"), std::string::npos) << text;
    EXPECT_NE(text.find("1 1.5  "), std::string::npos) << text;
}

} // namespace
