// The class-tree file of a variation model: the dendrogram in prefix order, the cut levels and the
// example motifs, written and checked by reading it back.
#include "tools/styledata/ClassTreeFile.h"

#include "engine/motifs/MotivTree.h"
#include "engine/motifs/MotivTreeNodeListe.h"

#include <cstdio>

namespace {

std::string FloatText(float value) {
    char text[32];
    // Nine significant digits are enough to bring any finite float back exactly, so a threshold
    // compares with the levels after reading as it did before writing. 0.1f becomes 0.100000001.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

/// The node lines in prefix order, right subtree first; an explicit stack, since the tree may be deep.
std::string TreeLines(const Dendrogram& tree) {
    std::string lines;
    std::vector<int> pending = {tree.Root()};
    while (!pending.empty()) {
        const int node = pending.back();
        pending.pop_back();
        if (tree.IsLeaf(node)) {
            lines += std::to_string(node) + " 0\n";
            continue;
        }
        // Inner nodes are numbered after the leaves: with 5 leaves, node 5 is inner[0] and node 6
        // is inner[1].
        const Dendrogram::Inner& inner = tree.inner[static_cast<std::size_t>(node - tree.leafCount)];
        lines += "-1 " + FloatText(inner.level) + "\n";
        // The stack gives back the last entry first, so the left child goes in before the right
        // one. A root with leaf 0 on the left and leaf 1 on the right gives the "-1" line, then "1
        // 0", then "0 0".
        pending.push_back(inner.left);
        pending.push_back(inner.right);
    }
    return lines;
}

} // namespace

bool ClassTreeText(const Dendrogram& tree, const std::vector<std::string>& motifTokens,
                   const std::vector<int>& classCounts, std::string& text, std::string& error) {
    // Leaf i belongs to motifTokens[i], so both counts must agree, and an empty tree has no root
    // to start from.
    if (tree.leafCount != static_cast<int>(motifTokens.size()) || tree.leafCount < 1) {
        error = "the tree and the motif list differ";
        return false;
    }
    if (tree.Depth() > MotivTree::kMaxDepth) {
        error = "the tree is " + std::to_string(tree.Depth()) + " levels deep, more than the reader takes";
        return false;
    }
    text = "# Klassifikationsbaum (Praefix-Notation):\n" + TreeLines(tree);
    text += "\n# Level:\n";
    for (const int count : classCounts) {
        // The thresholds keep the order of `classCounts`, because CheckClassTreeFile matches them
        // by position. When a cut is missing, `text` is left with the part built so far and must
        // not be used.
        const std::optional<float> threshold = CutThreshold(tree, count);
        if (!threshold) {
            error = "no cut into " + std::to_string(count) + " classes of " + std::to_string(tree.leafCount) +
                    " motifs";
            return false;
        }
        text += FloatText(*threshold) + "\n";
    }
    text += "\n# Motivliste:\n";
    for (std::size_t i = 0; i < motifTokens.size(); ++i) {
        const std::string line = std::to_string(i) + ": | " + motifTokens[i];
        // The length is taken with number and separator but without the line end.
        if (line.size() > static_cast<std::size_t>(MotivTree::kMaxLineLength)) {
            error = "motif line longer than the reader takes: " + line;
            return false;
        }
        text += line + "\n";
    }
    return true;
}

bool CheckClassTreeFile(const std::filesystem::path& file, const std::vector<int>& classCounts,
                        int motifLength, std::string& error) {
    for (int minor = 0; minor < 2; ++minor) {
        MotivTree tree;
        const MotivTree::ReadResult read = tree.ReadFile(file, motifLength, minor);
        if (!read.Ok()) {
            error = file.string() + ": " + read.message;
            return false;
        }
        for (std::size_t k = 0; k < classCounts.size(); ++k) {
            MotivTreeNodeListe classes;
            // `count` goes in as the level's number, starting at 1, and comes back as the number
            // of classes that level cuts. For k = 0 it enters as 1 and must return as
            // classCounts[0].
            int count = static_cast<int>(k) + 1;
            classes.SelectLevel(tree, count);
            if (count != classCounts[k]) {
                error = file.string() + ": level " + std::to_string(k + 1) + " cuts " +
                        std::to_string(count) + " classes, not " + std::to_string(classCounts[k]);
                return false;
            }
        }
    }
    return true;
}
