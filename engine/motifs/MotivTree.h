// The motif classification tree: a dendrogram over example motifs, read from a class-tree file.
#pragma once

#include "engine/motifs/Motivliste.h"
#include "model/lists/Objektliste.h"

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// One line of the tree section of a class-tree file: a motif number for a leaf, -1 for an inner
/// node, and the node's level.
struct MotivTreeElement {
    int index = -1;
    float level = 0.0f;
};

/// The tree section's lines in prefix order; owns its elements. Lives only while a file is read.
class MotivTreeElementListe : public Objektliste<MotivTreeElement> {};

/// A node of the tree. A leaf has no children and the number of its motif in the tree's motif list;
/// an inner node has index -1 and both children. The node owns its children.
struct MotivTreeNode {
    int index = -1;
    float level = 0.0f;
    std::unique_ptr<MotivTreeNode> left;
    std::unique_ptr<MotivTreeNode> right;

    bool IsLeaf() const { return !left && !right; }
};

/// The classification tree of a variation style: the nodes (owned through the root), the example
/// motifs its leaves number (from 0 in file order) and the cut levels as text lines. The process keeps
/// one; a variation style clears and reads it when it is loaded.
class MotivTree {
public:
    /// Longest line accepted, without its line end.
    static constexpr int kMaxLineLength = 254;
    /// Deepest tree accepted; every walk over the tree recurses at most this deep.
    static constexpr int kMaxDepth = 1000;
    /// Most lines accepted in each section.
    static constexpr int kMaxSectionLines = 100000;

    /// Outcome of `Read`: kOk, or why the file was refused with a readable message.
    struct ReadResult {
        enum class Code {
            kOk,
            kCannotOpen,
            kBadSlotCount,
            kLineTooLong,
            kTooManyLines,
            kBadTreeLine,
            kTreeTooDeep,
            kTreeIncomplete,
            kLeafOutsideMotifs,
        };
        Code code = Code::kOk;
        std::string message;

        bool Ok() const { return code == Code::kOk; }
    };

    MotivTree() = default;
    MotivTree(MotivTree&&) noexcept = default;
    MotivTree& operator=(MotivTree&&) noexcept = default;

    /// Reads a class-tree file of motifs with n slots (3..Motiv::kMaxLength), spelled in the given mode
    /// (minor != 0). Three sections, each ending at an empty line or the end of the file: the nodes in
    /// prefix order ("index level" per line), the cut levels (one per line) and the example motifs (one
    /// motif line each). Lines starting with "#" are comments. On success the tree holds the file; a
    /// refused file leaves the tree as it was.
    ReadResult Read(std::istream& in, int n, int minor);
    /// `Read` from the named file.
    ReadResult ReadFile(const std::filesystem::path& file, int n, int minor);

    /// Frees nodes, motifs and levels; the root becomes null.
    void Clear();

    const MotivTreeNode* GetRoot() const { return root_.get(); }
    const Motivliste& GetMotive() const { return motive_; }
    /// The cut levels, one text line each, in file order.
    const std::vector<std::string>& GetLevels() const { return levels_; }
    /// The threshold of cut level k (1-based) read as a number; none for k outside the level list.
    std::optional<float> GetLevelValue(int k) const;

private:
    std::unique_ptr<MotivTreeNode> root_;
    Motivliste motive_;
    std::vector<std::string> levels_;
};
