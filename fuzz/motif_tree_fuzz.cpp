// Fuzz entry point of the class-tree reader: any bytes load or are refused cleanly, and a loaded tree cuts
// at its levels and classifies a motif into finite probabilities.
#include "engine/motifs/Motiv.h"
#include "engine/motifs/MotivTree.h"
#include "engine/motifs/MotivTreeNodeListe.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Cutting at every level of a file with thousands of level lines only slows the fuzzer down.
constexpr int kMaxCuts = 8;

void Exercise(const std::string& text, int n, int minor) {
    MotivTree tree;
    std::istringstream in(text);
    if (!tree.Read(in, n, minor).Ok()) {
        if (tree.GetRoot() != nullptr || !tree.GetMotive().IsEmpty()) {
            std::abort();
        }
        return;
    }
    Motiv query(n);
    if (!tree.GetMotive().IsEmpty()) {
        query = tree.GetMotive()[0];
        query.GetNote(n - 1).held = 1;
    }
    const int cuts = std::min(static_cast<int>(tree.GetLevels().size()), kMaxCuts);
    for (int level = 0; level <= cuts + 1; ++level) {
        MotivTreeNodeListe classes;
        int k = level;
        const bool ok = classes.SelectLevel(tree, k);
        if (ok != (level <= static_cast<int>(tree.GetLevels().size())) || k != classes.GetSize()) {
            std::abort();
        }
        std::vector<float> p;
        classes.ClassifyMotiv(query, tree.GetMotive(), p);
        if (p.size() != static_cast<std::size_t>(classes.GetSize())) {
            std::abort();
        }
        for (const float v : p) {
            if (!std::isfinite(v) || v < 0.0f || v > 1.0f) {
                std::abort();
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Exercise(text, 4, 0);
    Exercise(text, 3, 1);
    return 0;
}
