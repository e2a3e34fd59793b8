// One built-in variation style: its display name, description, motif length and the names of its trained
// files.
#pragma once

#include <array>
#include <cstdint>
#include <string>

/// One variation style, a plain value: copies copy every field. The file names are bare names inside
/// the networks folder (user data folder + "networks/").
///
/// A style has `levelCount` class groups. Group g cuts the style's motif tree at the 1-based line
/// `levels[g]` of the class-tree file's level list into `classCounts[g]` motif classes; its
/// motif-sequence and tone networks carry that class count in their file names.
struct VariationsstilEintrag {
    static constexpr int kMaxLevels = 4;

    std::string name;                                   ///< display name; the key the style is found by
    std::string description;                            ///< one line shown by the options dialog
    std::string classTreeFile;                          ///< "class-" + file word + ".tre"
    std::int32_t levelCount = 0;                        ///< class groups, at most kMaxLevels
    std::array<std::int32_t, kMaxLevels> classCounts{}; ///< motif classes per group
    std::array<std::int32_t, kMaxLevels> levels{};      ///< 1-based line of the tree's level list per group
    std::string reftoneNet;                             ///< "reftone-" + file word + "_trained.net"
    std::array<std::string, kMaxLevels>
        motivseqNets{};                             ///< "motivseq-" + word + "-" + count + "kl_trained.net"
    std::array<std::string, kMaxLevels> toneNets{}; ///< "tone-" + word + "-" + count + "kl_trained.net"
    std::int32_t motifLength = 0;                   ///< notes per motif (slots per beat)
};
