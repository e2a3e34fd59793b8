// The program's own multilayer perceptron: building the net and asking about it.
#include "engine/netz/Netz.h"

#include <cstdio>
#include <new>

namespace {

// Empties a container and gives its memory back (assigning {} would keep the capacity).
template <typename Container>
void Release(Container& container) {
    Container().swap(container);
}

} // namespace

Netz::Netz() {
    Init();
}

void Netz::Init() {
    // Freeing first means that `set_update_f` finds no links to reset and just stores the rule and
    // its parameters.
    Free();
    Params p{};
    p[0] = 0.1f;
    set_update_f(kBackpropagation, p);
    stilIndex_ = -1;
}

void Netz::Free() {
    Release(units_);
    Release(layers_);
    Release(inputScale_);
    Release(outputScale_);
    Release(scratch_);
    Release(inputBeforeScaling_);
    Release(outputBeforeScaling_);
    Release(linkIndex_);
    // No unit has number 0 as a link target, so 0 marks the index as belonging to no unit and the
    // first `FindLink` on a new net rebuilds it.
    linkIndexUnit_ = 0;
    inputLayout_ = 0;
    inputs_ = 0;
    outputs_ = 0;
    hidden_ = 0;
    N_ = 0;
    linkCount_ = 0;
}

int Netz::create_layers(std::span<const int> sizes) {
    if (N_ > 0) {
        std::fputs("Can't create layers - network already defined\n", stderr);
        return -1;
    }
    bool valid = sizes.size() >= 2 && sizes.size() <= static_cast<std::size_t>(kMaxLayers);
    // Once one size is bad, `valid` stays false and nothing more is added. The total is therefore
    // bounded by kMaxLayers times kMaxUnits, and the wide type keeps it exact until it is compared
    // with the limit.
    long long total = 0;
    for (const int size : sizes) {
        valid = valid && size >= 1 && size <= kMaxUnits;
        total += valid ? size : 0;
    }
    if (!valid || total > kMaxUnits) {
        std::fputs("Can't create layers - invalid topology\n", stderr);
        return -1;
    }
    N_ = static_cast<int>(total);
    inputs_ = sizes.front();
    outputs_ = sizes.back();
    hidden_ = N_ - inputs_ - outputs_;
    // Numbering starts at 1 because unit 0 is the bias. Sizes 3, 5, 2 give layers starting at 1, 4
    // and 9, with N_ = 10 and hidden_ = 5.
    int first = 1;
    for (const int size : sizes) {
        layers_.push_back(Layer{first, size});
        first += size;
    }
    // The counts and layers are already set here, so a failed allocation has to clear them again;
    // otherwise the net would count as defined without having units.
    if (!AllocateUnits()) {
        Free();
        return -1;
    }
    return 0;
}

bool Netz::AllocateUnits() {
    try {
        // One extra element holds the bias unit, so a unit's number is also its index in `units_`
        // and in `linkIndex_`.
        units_.assign(static_cast<std::size_t>(N_) + 1, Unit{});
        linkIndex_.assign(static_cast<std::size_t>(N_) + 1, -1);
        scratch_.assign(static_cast<std::size_t>(inputs_), 0.0f);
        inputBeforeScaling_.assign(static_cast<std::size_t>(inputs_), 0.0f);
        outputBeforeScaling_.assign(static_cast<std::size_t>(outputs_), 0.0f);
    } catch (const std::bad_alloc&) {
        // The limits make this unlikely; a net that cannot be made is refused, the program goes on.
        std::fputs("Error: Can't allocate units\n", stderr);
        return false;
    }
    for (int i = 0; i <= N_; ++i) {
        units_[static_cast<std::size_t>(i)].number = i;
        units_[static_cast<std::size_t>(i)].actId = i <= inputs_ ? kActIdentity : kActLogistic;
    }
    // With a constant output of 1, the weight of a bias link adds directly to the net input of its
    // target.
    units_[0].out = 1.0f;
    return true;
}

// The layer number is not checked here; callers must pass an existing one. The span points into
// `units_` and is valid only until that vector is reassigned or released.
std::span<Netz::Unit> Netz::UnitsOfLayer(int layer) {
    const Layer& l = layers_[static_cast<std::size_t>(layer)];
    return std::span<Unit>(units_).subspan(static_cast<std::size_t>(l.first),
                                           static_cast<std::size_t>(l.size));
}

void Netz::ForgetLinkIndex() {
    // Only the entries set for the indexed unit are put back to -1, so switching units costs as
    // much as their link lists are long and not a pass over all N_ entries.
    if (linkIndexUnit_ > 0 && linkIndexUnit_ <= N_) {
        for (const Link& link : units_[static_cast<std::size_t>(linkIndexUnit_)].links) {
            linkIndex_[static_cast<std::size_t>(link.from)] = -1;
        }
    }
    linkIndexUnit_ = 0;
}

// Both numbers must be in range already, since they are used as indices unchecked. The result is
// the end iterator when there is no such link, and adding a link to the same unit may invalidate
// it.
std::vector<Netz::Link>::iterator Netz::FindLink(int to, int from) {
    std::vector<Link>& links = units_[static_cast<std::size_t>(to)].links;
    if (linkIndexUnit_ != to) {
        ForgetLinkIndex();
        for (std::size_t i = 0; i < links.size(); ++i) {
            linkIndex_[static_cast<std::size_t>(links[i].from)] = static_cast<int>(i);
        }
        linkIndexUnit_ = to;
    }
    const int index = linkIndex_[static_cast<std::size_t>(from)];
    return index < 0 ? links.end() : links.begin() + index;
}

bool Netz::AddLinkAllowed(std::size_t extra, const char* caller) const {
    // The first test must come first: the values are unsigned, and kMaxLinks - extra would wrap
    // round to a huge number if `extra` were larger.
    if (extra > kMaxLinks || linkCount_ > kMaxLinks - extra) {
        std::fprintf(stderr, "%s: too many links (at most %zu)\n", caller, kMaxLinks);
        return false;
    }
    return true;
}

bool Netz::connect_units(int to, int from, float weight) {
    if (to < 1 || to > N_ || from < 0 || from > N_) {
        std::fprintf(stderr, "connect_units: not possible from %d to %d\n", from, to);
        return false;
    }
    const auto existing = FindLink(to, from);
    std::vector<Link>& links = units_[static_cast<std::size_t>(to)].links;
    // A repeated connection only replaces the weight, so a unit never has two links from one
    // source and `linkCount_` stays right.
    if (existing != links.end()) {
        existing->weight = weight;
        return true;
    }
    if (!AddLinkAllowed(1, "connect_units")) {
        return false;
    }
    links.push_back(Link{from, weight, 0.0f, 0.0f, 0.0f});
    // `FindLink` has just made `to` the indexed unit, so the new link must be entered here too;
    // otherwise the next call with the same pair would miss it and append a duplicate.
    linkIndex_[static_cast<std::size_t>(from)] = static_cast<int>(links.size() - 1);
    ++linkCount_;
    return true;
}

bool Netz::ConnectFromLayers(bool shortcut, const char* caller) {
    // The links are counted before any is made, so a refusal leaves the net unchanged. Sizes 3, 5,
    // 2 need 5 * (1 + 3) + 2 * (1 + 5) = 32 links, or 5 * (1 + 3) + 2 * (1 + 8) = 38 with
    // shortcuts.
    std::size_t extra = 0;
    std::size_t lowerUnits = 0;
    for (std::size_t i = 1; i < layers_.size(); ++i) {
        lowerUnits = shortcut ? lowerUnits + static_cast<std::size_t>(layers_[i - 1].size)
                              : static_cast<std::size_t>(layers_[i - 1].size);
        extra += static_cast<std::size_t>(layers_[i].size) * (1 + lowerUnits);
    }
    // Counting links that may exist already errs on the safe side.
    if (!AddLinkAllowed(extra, caller)) {
        return false;
    }
    for (std::size_t i = 1; i < layers_.size(); ++i) {
        const std::size_t lowest = shortcut ? 0 : i - 1;
        for (const Unit& unit : UnitsOfLayer(static_cast<int>(i))) {
            // The bias link is made first so that, in a unit without earlier links, it sits at
            // position 0, the one that mode 1 of `init_weights` sets to 0.
            connect_units(unit.number, 0, 0.0f);
            for (std::size_t j = lowest; j < i; ++j) {
                for (int from = layers_[j].first; from < layers_[j].first + layers_[j].size; ++from) {
                    connect_units(unit.number, from, 0.0f);
                }
            }
        }
    }
    return true;
}

bool Netz::connect_layers() {
    return ConnectFromLayers(false, "connect_layers");
}

bool Netz::connect_shortcut() {
    return ConnectFromLayers(true, "connect_shortcut");
}

bool Netz::set_unit_act_f(int unit, int id) {
    if (unit < 1 || unit > N_) {
        std::fprintf(stderr, "set act_f: Unit %d doesn't exists\n", unit);
        return false;
    }
    if (unit <= inputs_) {
        std::fprintf(stderr, "set act_f: No sense to set activation function of input unit %d\n", unit);
        return false;
    }
    if (!IsActivationId(id)) {
        std::fprintf(stderr, "set act_f: Unknown activation function %d\n", id);
        return false;
    }
    units_[static_cast<std::size_t>(unit)].actId = static_cast<short>(id);
    return true;
}

bool Netz::set_layer_act_f(int layer, int id) {
    if (layer < 0 || layer >= GetLayerCount()) {
        std::fprintf(stderr, "set_layer_act_f: Layer %d doesn't exist\n", layer);
        return false;
    }
    bool all = true;
    for (const Unit& unit : UnitsOfLayer(layer)) {
        // The call stands before `&& all` so that the remaining units are still set after one has
        // failed.
        all = set_unit_act_f(unit.number, id) && all;
    }
    return all;
}

int Netz::set_update_f(int id, Params& p) {
    if (id != kBackpropagation && id != kRprop) {
        std::fprintf(stderr, "set update_f: Unknown update function %d\n", id);
        return -1;
    }
    if (id == kRprop) {
        // The zero defaults are filled in before the two sizes are compared, so a first step of 60
        // with a largest step of 0 becomes 50 and 50.
        if (p[0] == 0.0f) {
            p[0] = 0.1f;
        }
        if (p[1] == 0.0f) {
            p[1] = 50.0f;
        }
        if (p[1] < p[0]) {
            p[0] = p[1];
        }
    }
    for (Unit& unit : units_) {
        for (Link& link : unit.links) {
            link.grad = 0.0f;
            link.step = 0.0f;
            // Only Rprop uses a step size per link; selecting backpropagation leaves the old one
            // standing.
            if (id == kRprop) {
                link.updateValue = p[0];
            }
        }
    }
    updateId_ = id;
    params_ = p;
    return 0;
}

void Netz::SetRandomSeed(int seed) {
    random_.Seed(static_cast<std::uint32_t>(seed));
}

void Netz::init_weights(int mode, float r) {
    init_weights(mode, r, random_);
}

void Netz::init_weights(int mode, float r, platform::RandomGenerator& random) {
    if (mode != 0 && mode != 1) {
        return;
    }
    // The factor maps a draw of 0 to -r and a draw of kRandMax to r.
    const float scale = 2.0f * r / static_cast<float>(platform::RandomGenerator::kRandMax);
    for (int u = inputs_ + 1; u <= N_; ++u) {
        std::vector<Link>& links = units_[static_cast<std::size_t>(u)].links;
        for (std::size_t k = 0; k < links.size(); ++k) {
            // In mode 1 the first link takes no draw, so from the same seed the two modes give
            // different weights to the links that follow.
            links[k].weight = (mode == 1 && k == 0) ? 0.0f : static_cast<float>(random.Next()) * scale - r;
        }
    }
}

bool Netz::AddScaling(ScalingSide side, int position, int type, float a, float b, float c) {
    ScalingList& list = side == ScalingSide::kInput ? inputScale_ : outputScale_;
    const int width = side == ScalingSide::kInput ? inputs_ : outputs_;
    if (position < 1 || position > width || list.size() >= kMaxScalings) {
        return false;
    }
    // Adding at the front reverses the order: the scaling added last is the first in the list.
    list.push_front(Scaling{type, position, a, b, c});
    return true;
}

bool Netz::HasWidths(int inputs, int outputs) const {
    // The test of `N_` keeps an empty net from matching a request for widths 0 and 0.
    return N_ > 0 && inputs_ == inputs && outputs_ == outputs;
}

const ScalingList& Netz::GetScaling(ScalingSide side) const {
    return side == ScalingSide::kInput ? inputScale_ : outputScale_;
}
