// The entry of the style list that the user chose, found again in the list as the catalogue file holds it
// later.
#include "styles/HeldStyle.h"

#include "styles/CatalogueChange.h"
#include "styles/Stilliste.h"
#include "styles/StyleFileNames.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

using Fate = HeldStyleFound::Fate;

/// The most cells of the table that pairs the changed middles of two lists (4 MiB): a change of more
/// than a thousand styles at once pairs only the entries before and after it.
constexpr std::size_t kMostCells = std::size_t{1} << 21;

/// Each entry of `a` paired with an entry of `b` of the same bytes, so that the pairs keep the order of
/// both lists and are as many as can be; -1 for an entry of `a` left unpaired.
std::vector<int> PairedEntries(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    // Equal bytes get equal numbers, and the table compares numbers.
    std::unordered_map<std::string_view, int> numbers;
    const auto numbered = [&numbers](const std::vector<std::string>& list) {
        std::vector<int> ofList;
        for (const std::string& bytes : list) {
            ofList.push_back(numbers.emplace(bytes, static_cast<int>(numbers.size())).first->second);
        }
        return ofList;
    };
    const std::vector<int> x = numbered(a);
    const std::vector<int> y = numbered(b);
    std::vector<int> partner(x.size(), -1);
    // Most changes leave the lists alike at both ends.
    std::size_t head = 0;
    while (head < x.size() && head < y.size() && x[head] == y[head]) {
        partner[head] = static_cast<int>(head);
        ++head;
    }
    std::size_t tail = 0;
    while (head + tail < x.size() && head + tail < y.size() &&
           x[x.size() - 1 - tail] == y[y.size() - 1 - tail]) {
        partner[x.size() - 1 - tail] = static_cast<int>(y.size() - 1 - tail);
        ++tail;
    }
    const std::size_t n = x.size() - head - tail;
    const std::size_t m = y.size() - head - tail;
    if (n == 0 || m == 0 || (n + 1) * (m + 1) > kMostCells) {
        return partner;
    }
    // longest[i][j]: the most pairs the middles give from their entries i and j on.
    std::vector<std::uint16_t> longest((n + 1) * (m + 1), 0);
    const auto cell = [m](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            longest[cell(i, j)] = x[head + i] == y[head + j]
                                      ? static_cast<std::uint16_t>(longest[cell(i + 1, j + 1)] + 1)
                                      : std::max(longest[cell(i + 1, j)], longest[cell(i, j + 1)]);
        }
    }
    for (std::size_t i = 0, j = 0; i < n && j < m;) {
        if (x[head + i] == y[head + j] && longest[cell(i, j)] == longest[cell(i + 1, j + 1)] + 1) {
            partner[head + i] = static_cast<int>(head + j);
            ++i;
            ++j;
        } else if (longest[cell(i + 1, j)] >= longest[cell(i, j + 1)]) {
            ++i;
        } else {
            ++j;
        }
    }
    return partner;
}

/// A style's training and test scores, one text.
std::string Scores(const StilEintrag& style) {
    std::string text;
    for (const std::string& score : style.trainingScores) {
        text += score + '\n';
    }
    text += '\n';
    for (const std::string& score : style.testScores) {
        text += score + '\n';
    }
    return text;
}

/// Whether `entry` may be `held` renamed: it names every file `held` named, under its name or the one a
/// rename to its name gives it; with no file named, it has the same scores.
bool Carries(const StilEintrag& held, const StilEintrag& entry) {
    bool named = false;
    for (std::size_t slot = 0; slot < held.files.size(); ++slot) {
        const std::string& file = held.files[slot];
        if (file.empty()) {
            continue;
        }
        named = true;
        if (entry.files[slot] != file &&
            entry.files[slot] != RenamedStyleFileName(file, held.name, entry.name)) {
            return false;
        }
    }
    return named || Scores(held) == Scores(entry);
}

} // namespace

HeldStyle::HeldStyle(const Stilliste& styles, int index) {
    if (index < 0 || index >= styles.GetSize()) {
        return;
    }
    entry_ = styles.GetAt(index);
    index_ = index;
    seenInFile_ = styles.SeenInFile(entry_);
    for (const StilEintrag& style : styles) {
        listed_.push_back(Stilliste::StyleBytes(style));
        names_.push_back(style.name);
    }
}

HeldStyleFound FindHeldStyle(const HeldStyle& held, const Stilliste& now) {
    if (!held.IsSet()) {
        return {};
    }
    std::vector<std::string> nowBytes;
    for (const StilEintrag& style : now) {
        nowBytes.push_back(Stilliste::StyleBytes(style));
    }
    const std::vector<int> partner = PairedEntries(held.ListedBytes(), nowBytes);
    const int target = held.Index();
    if (partner[static_cast<std::size_t>(target)] >= 0) {
        return {Fate::kListed, partner[static_cast<std::size_t>(target)]};
    }
    // The stretch of unpaired entries around it: held[first0, end0) stands where now[first1, end1) does.
    int first0 = target;
    while (first0 > 0 && partner[static_cast<std::size_t>(first0 - 1)] < 0) {
        --first0;
    }
    const int heldCount = static_cast<int>(partner.size());
    int end0 = target + 1;
    while (end0 < heldCount && partner[static_cast<std::size_t>(end0)] < 0) {
        ++end0;
    }
    const int first1 = first0 > 0 ? partner[static_cast<std::size_t>(first0 - 1)] + 1 : 0;
    // Behind the last paired entry the stretch also holds the styles added since.
    const bool atEnd = end0 == heldCount;
    const int end1 = atEnd ? now.GetSize() : partner[static_cast<std::size_t>(end0)];
    const Fate gone = held.SeenInFile() ? Fate::kRemoved : Fate::kOnlyHere;
    if (first1 == end1) {
        return {gone, -1};
    }
    const std::string& name = held.Entry().name;
    const std::vector<std::string>& heldNames = held.ListedNames();
    const int place = first1 + target - first0;
    // The entries of the stretch changed in place: as many on both sides, each of the others keeping its
    // name (at the end, followed by those added).
    bool inPlace = atEnd ? end1 - first1 >= end0 - first0 : end1 - first1 == end0 - first0;
    for (int i = first0; inPlace && atEnd && i < end0; ++i) {
        inPlace = i == target || heldNames[static_cast<std::size_t>(i)] == now[first1 + i - first0].name;
    }
    if (inPlace) {
        const StilEintrag& there = now[place];
        if (there.name == name) {
            return {Fate::kListed, place};
        }
        if (!atEnd || Carries(held.Entry(), there)) {
            return {Fate::kRenamed, place};
        }
    }
    int heldNamed = 0;
    for (int i = first0; i < end0; ++i) {
        heldNamed += heldNames[static_cast<std::size_t>(i)] == name ? 1 : 0;
    }
    std::vector<int> named;
    std::vector<int> renamed;
    const std::unordered_set<std::string_view> wasListed(heldNames.begin(), heldNames.end());
    for (int i = first1; i < end1; ++i) {
        const StilEintrag& style = now[i];
        if (style.name == name) {
            named.push_back(i);
        } else if (!wasListed.contains(style.name) && Carries(held.Entry(), style)) {
            renamed.push_back(i);
        }
    }
    if (named.size() == 1 && heldNamed == 1) {
        return {Fate::kListed, named.front()};
    }
    if (named.empty() && renamed.size() == 1) {
        return {Fate::kRenamed, renamed.front()};
    }
    if (named.empty() && renamed.empty()) {
        return {gone, -1};
    }
    return {Fate::kUnclear, -1};
}

std::string HeldStyleChangedText(const HeldStyle& held, const HeldStyleFound& found, const Stilliste& now) {
    const std::string& name = held.Entry().name;
    switch (found.fate) {
    case Fate::kListed:
        break;
    case Fate::kRenamed:
        return "the style \"" + name + "\" has been renamed to \"" + now[found.index].name +
               "\" meanwhile by another running copy of the program";
    case Fate::kRemoved:
        return RemovedStyleText(name);
    case Fate::kOnlyHere:
        return "the style list file does not list the style \"" + name +
               "\": only this copy of the program lists it, as its change could not be saved there";
    case Fate::kUnclear: {
        const std::vector<std::string>& names = held.ListedNames();
        const bool repeated = std::count(names.begin(), names.end(), name) > 1;
        return "the style list has been changed meanwhile by another running copy of the program, so that "
               "the " +
               (repeated
                    ? "line of the style \"" + name +
                          "\" chosen can no longer be told from the other styles listed as \"" + name + "\""
                    : "style \"" + name + "\" chosen can no longer be found in it for certain") +
               ": select it again";
    }
    }
    return {};
}

std::optional<std::string> FirstOfNameProblem(const Stilliste& listed, const HeldStyle& held, bool training) {
    if (!held.IsSet()) {
        return std::nullopt;
    }
    const std::string& name = held.Entry().name;
    const HeldStyleFound found = FindHeldStyle(held, listed);
    const int first = listed.FindStil(name);
    if (found.Listed()) {
        if (found.index == first) {
            return std::nullopt;
        }
        return training ? RepeatedStyleTrainingText(name) : RepeatedStyleAnalysisText(name);
    }
    // A style only this copy lists, with none of its name in the file: nothing of another's is written.
    if (first < 0 && found.fate == HeldStyleFound::Fate::kOnlyHere) {
        return std::nullopt;
    }
    return HeldStyleChangedText(held, found, listed);
}
