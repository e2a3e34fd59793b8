// Cutting the motif tree at a level, and the class probabilities of a motif.
#include "engine/motifs/MotivTreeNodeListe.h"

#include "engine/motifs/Motiv.h"
#include "engine/motifs/MotivTree.h"
#include "engine/motifs/Motivliste.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

namespace {

// A node above the threshold is split into the classes of its left and then its right subtree.
// The tree's reader bounds its depth, so the recursion is bounded too.
void Collect(const MotivTreeNode* node, float threshold, std::vector<const MotivTreeNode*>& out) {
    // A tree without nodes has a null root, so the cut then appends no class.
    if (node == nullptr) {
        return;
    }
    // The comparison is strict, so a node whose level equals the threshold stays whole. With
    // threshold 0.5, a root at 0.8 is split; its left child at 0.5 becomes class 0 and its right
    // child at 0.2 becomes class 1.
    if (threshold < node->level) {
        Collect(node->left.get(), threshold, out);
        Collect(node->right.get(), threshold, out);
    } else {
        out.push_back(node);
    }
}

// Sum and count are carried separately through the recursion, so that each counted leaf weighs the
// same in the mean, however deep it lies in the subtree.
struct DistanceSum {
    double sum = 0.0;
    int leaves = 0;
};

void AddLeafDistances(const MotivTreeNode* node, const Motiv& motif, const Motivliste& motive,
                      DistanceSum& total) {
    if (node == nullptr) {
        return;
    }
    if (node->IsLeaf()) {
        // A leaf skipped here enters neither the sum nor the count, so the mean runs over the
        // remaining leaves only.
        if (node->index >= 0 && node->index < motive.GetSize()) {
            total.sum += motif.Distance(motive.ElementAt(node->index));
            ++total.leaves;
        }
        return;
    }
    AddLeafDistances(node->left.get(), motif, motive, total);
    AddLeafDistances(node->right.get(), motif, motive, total);
}

} // namespace

// `k` carries the level number in and the class count out, so a caller that needs the level again
// must keep its own copy. The threshold is looked up before the list is touched.
bool MotivTreeNodeListe::SelectLevel(const MotivTree& tree, int& k) {
    if (k == 0) {
        return true;
    }
    const std::optional<float> threshold = tree.GetLevelValue(k);
    if (!threshold) {
        k = 0;
        return false;
    }
    // The list may already hold nodes, so the count is taken as the growth in size, not as the
    // size itself.
    const std::size_t before = nodes_.size();
    Collect(tree.GetRoot(), *threshold, nodes_);
    k = static_cast<int>(nodes_.size() - before);
    return true;
}

int MotivTreeNodeListe::MostProbableClass(const Motiv& motif, const Motivliste& motive) const {
    std::vector<float> probabilities;
    ClassifyMotiv(motif, motive, probabilities);
    int best = -1;
    // The start value lies below every probability, so the first class is taken even at 0, and the
    // strict comparison keeps the earlier class on a tie.
    float highest = -1000000.0f;
    for (std::size_t c = 0; c < probabilities.size(); ++c) {
        if (probabilities[c] > highest) {
            highest = probabilities[c];
            best = static_cast<int>(c);
        }
    }
    return best;
}

void MotivTreeNodeListe::ClassifyMotiv(const Motiv& motif, const Motivliste& motive,
                                       std::vector<float>& probabilities) const {
    std::vector<double> distances;
    distances.reserve(nodes_.size());
    for (const MotivTreeNode* node : nodes_) {
        DistanceSum total;
        AddLeafDistances(node, motif, motive, total);
        // A class with no counted leaf has no mean; the constant stands in and avoids dividing by
        // zero.
        distances.push_back(total.leaves > 0 ? total.sum / total.leaves : Motiv::kNoDistance);
    }
    probabilities.assign(nodes_.size(), 0.0f);
    if (distances.empty()) {
        return;
    }
    // Several classes can be at 0 at once: means 0, 0 and 2 give 1, 1 and 0, so the values need
    // not add up to 1.
    if (std::find(distances.begin(), distances.end(), 0.0) != distances.end()) {
        for (std::size_t c = 0; c < distances.size(); ++c) {
            probabilities[c] = distances[c] == 0.0 ? 1.0f : 0.0f;
        }
        return;
    }
    // Shifting by the smallest distance leaves the quotients unchanged and keeps the sum from
    // underflowing to zero.
    const double nearest = *std::min_element(distances.begin(), distances.end());
    double sum = 0.0;
    for (const double d : distances) {
        sum += std::exp(nearest - d);
    }
    // For means 1000 and 1001 the terms are 1 and 0.368 and the sum 1.368, which gives about 0.73
    // and 0.27.
    for (std::size_t c = 0; c < distances.size(); ++c) {
        probabilities[c] = static_cast<float>(std::exp(nearest - distances[c]) / sum);
    }
}

const MotivTreeNode* MotivTreeNodeListe::GetAt(int i) const {
    // With an empty list the upper bound below would be -1, and `std::clamp` is undefined when the
    // upper bound is less than the lower.
    if (nodes_.empty()) {
        return nullptr;
    }
    return nodes_[static_cast<std::size_t>(std::clamp(i, 0, GetSize() - 1))];
}
