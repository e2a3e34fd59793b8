// One harmonisation style: its name, example scores, trained files, composing defaults and learning values.
#pragma once

#include "model/options/KompPar.h"
#include "model/options/SortStringArray.h"
#include "model/options/StyleNames.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

/// One style of the catalogue, a plain value: copies copy every field. The file slots hold bare file
/// names inside the networks folder; the score lists hold full paths that are only ever read.
///
/// The 26 file slots are kept in one array in the order of the catalogue file: 16 pattern files
/// (8 × mode + 4 × set + net), then 8 network files (4 × mode + net), then 2 statistics files (by mode).
/// Mode 0 is major, 1 minor; set 0 training, 1 test; net 0 harmony function, 1 bass, 2 upper voices,
/// 3 passing notes.
struct StilEintrag {
    static constexpr int kPatternSlots = 16;
    static constexpr int kNetzSlots = 8;
    static constexpr int kMarkovSlots = 2;
    static constexpr int kFileSlots = kPatternSlots + kNetzSlots + kMarkovSlots;
    static constexpr int kNotChosenSchema = -1;
    static constexpr int kDefaultEpochs = 50;
    static constexpr float kDefaultWeightDecay = 0.1f;
    static constexpr float kNotMeasured = -1.0f;

    std::string name;
    SortStringArray trainingScores;
    SortStringArray testScores;
    std::array<std::string, kFileSlots> files{};
    /// Training scores found in major and minor, then test scores in major and minor.
    std::array<std::int32_t, 4> analysisCounts{};
    /// Set when a training result is adopted; the compose frame then reloads the networks.
    bool networksChanged = false;
    /// Composing defaults; its style text is not used here.
    KompPar komp;
    /// 0 baroque, 1 romantic, 2 classical, 3 jazz; kNotChosenSchema until chosen.
    std::int32_t akkordschema = kNotChosenSchema;
    std::int32_t anzEpochen = kDefaultEpochs;
    /// Variable size of the hidden layer, in percent.
    std::int32_t anzVerborgeneNeuronen = 0;
    float weightDecay = kDefaultWeightDecay;
    std::array<float, kNetzSlots> trainingQuality = FilledQuality();
    std::array<float, kNetzSlots> testQuality = FilledQuality();

    static constexpr int PatternSlot(int mode, int set, int net) { return 8 * mode + 4 * set + net; }
    static constexpr int NetzSlot(int mode, int net) { return kPatternSlots + 4 * mode + net; }
    static constexpr int MarkovSlot(int mode) { return kPatternSlots + kNetzSlots + mode; }

    /// The network file of a mode and net; empty for indexes outside 0-1 and 0-3.
    const std::string& NetzFile(int mode, int net) const;
    /// The style has networks for a mode (0 major, 1 minor) when that mode's harmony-function network is
    /// named; false for a mode outside 0-1.
    bool HasNetworks(int mode) const { return !NetzFile(mode, 0).empty(); }
    /// A network style has networks for at least one mode: the training names the nets of each mode it
    /// had scores of, so a style trained from scores of one mode has that mode's alone. Any other style
    /// runs on its statistics.
    bool IsNetworkStyle() const { return HasNetworks(0) || HasNetworks(1); }
    /// Whether the style names files of its own for a mode: a network style its networks of the mode, any
    /// other style its statistics file of the mode. A mode it names none for is composed with another
    /// style's files.
    bool NamesFilesFor(int mode) const;

    /// Every field back to its default except the composing defaults, which keep their values.
    void Clear();

    /// Writes the style as a style file (StyleFilePackage.cpp): a one-style catalogue "_Stilliste.txt",
    /// the nets of every complete set from `networksFolder` and, when asked and all are found, the
    /// scores. Nothing is written into `networksFolder`. 1 on success; 0 when no net set is complete
    /// (message "The networks are missing. The style must be re-trained!") or the archive cannot be
    /// written, and then a file at `path` stays as it was and `problem`, when given, names the file and
    /// says why ("\"/out/A.vsf\" could not be written (Permission denied)").
    int Export(const std::string& path, bool exportScores, const std::string& networksFolder,
               std::string* problem = nullptr) const;

private:
    static constexpr std::array<float, kNetzSlots> FilledQuality() {
        std::array<float, kNetzSlots> values{};
        values.fill(kNotMeasured);
        return values;
    }
};

/// The key of each file slot in the catalogue file, in slot order.
extern const std::array<std::string_view, StilEintrag::kFileSlots> kStyleFileKeys;

/// True exactly for the five built-in style names (compared exactly).
bool IsBuiltInStyle(const StilEintrag& entry);
/// The same for a name on its own (a name the user is about to give a style).
bool IsBuiltInStyleName(std::string_view name);
