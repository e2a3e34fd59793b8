// The classes of a cut through the motif tree, and the class probabilities of a motif.
#pragma once

#include <vector>

class Motiv;
class Motivliste;
class MotivTree;
struct MotivTreeNode;

/// The nodes of one cut through a `MotivTree`; the position of a node in the list is its class number.
/// The list observes nodes that the tree owns: it is valid while the tree is neither cleared nor read.
class MotivTreeNodeListe {
public:
    /// Appends the classes of the cut at level k (1-based; callers empty the list first) and sets k to
    /// the number of classes appended. k = 0 appends nothing. A k outside the tree's level list appends
    /// nothing, sets k to 0 and gives false.
    bool SelectLevel(const MotivTree& tree, int& k);

    /// One probability per class (the vector is resized to the class count): the classes whose example
    /// motifs lie at mean distance 0 share certainty 1, else a softmax over the negated mean distances.
    /// Leaves whose motif number lies outside `motive` are not counted.
    void ClassifyMotiv(const Motiv& motif, const Motivliste& motive, std::vector<float>& probabilities) const;

    /// The class of the highest probability `ClassifyMotiv` gives (the first of equal ones); -1 for an
    /// empty list.
    int MostProbableClass(const Motiv& motif, const Motivliste& motive) const;

    /// The node at index i clamped into the list; null for an empty list.
    const MotivTreeNode* GetAt(int i) const;
    int GetSize() const { return static_cast<int>(nodes_.size()); }
    void RemoveAll() { nodes_.clear(); }

private:
    std::vector<const MotivTreeNode*> nodes_;
};
