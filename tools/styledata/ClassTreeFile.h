// The class-tree file of a variation model: the dendrogram in prefix order, the cut levels and the
// example motifs, written and checked by reading it back.
#pragma once

#include "tools/styledata/MotifClustering.h"

#include <filesystem>
#include <string>
#include <vector>

/// The text of a class-tree file: the tree section (one "index level" line per node in prefix order,
/// an inner node followed by its right and then its left subtree; leaves at level 0), the level section
/// (one threshold per class count, in the given order) and the motif section ("n: | tokens", one line
/// per leaf motif in number order). Each section opens with its comment line. False with a reason when
/// a cut does not exist, a line would be longer than the reader takes or the tree is deeper than it
/// takes.
bool ClassTreeText(const Dendrogram& tree, const std::vector<std::string>& motifTokens,
                   const std::vector<int>& classCounts, std::string& text, std::string& error);

/// Reads the file back as the variation generator does, in both modes, and checks that level line k
/// cuts it into classCounts[k] classes. False with a reason otherwise.
bool CheckClassTreeFile(const std::filesystem::path& file, const std::vector<int>& classCounts,
                        int motifLength, std::string& error);
