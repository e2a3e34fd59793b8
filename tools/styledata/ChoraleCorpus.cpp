// Reading the chorale corpus and grouping its chorales by tune.
#include "tools/styledata/ChoraleCorpus.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <numeric>
#include <system_error>

namespace {

/// The number of a file named "chorNNN.json"; -1 for another name.
int ChoraleNumber(const std::filesystem::path& file) {
    const std::string stem = file.stem().string();
    // At least one character must follow "chor", so the parse below starts inside the stem.
    if (stem.size() <= 4 || stem.rfind("chor", 0) != 0) {
        return -1;
    }
    int number = -1;
    // The digits must reach the end of the stem: "chor012" gives 12, while "chor12a" stops at the
    // "a" and gives -1.
    const auto [end, error] = std::from_chars(stem.data() + 4, stem.data() + stem.size(), number);
    return error == std::errc() && end == stem.data() + stem.size() ? number : -1;
}

/// The soprano's first pitch moves between its notes (rests passed over).
std::vector<int> OpeningMoves(const ChoraleRecord& record) {
    std::vector<int> moves;
    // kRest doubles as the mark for "no note yet", since the loop never stores a rest here.
    int previous = ChoraleNote::kRest;
    for (const ChoraleNote& note : record.voices[0]) {
        if (note.IsRest()) {
            continue;
        }
        if (previous != ChoraleNote::kRest) {
            // Differences make the list independent of the key: 60, 62, 64 and 65, 67, 69 both
            // give 2, 2. A rest leaves `previous` alone, so the move spans it, and a repeated note
            // counts as a move of 0.
            moves.push_back(note.key - previous);
            if (static_cast<int>(moves.size()) == CorpusSplitRule::kOpeningMoves) {
                break;
            }
        }
        previous = note.key;
    }
    return moves;
}

/// Union-find over chorale indexes; the root of a set is its lowest index.
class TuneSets {
public:
    explicit TuneSets(std::size_t count) : parent_(count) { std::iota(parent_.begin(), parent_.end(), 0); }
    std::size_t Find(std::size_t i) {
        while (parent_[i] != i) {
            // Each step hangs the node on its grandparent, which shortens the path for later
            // searches without changing the root.
            parent_[i] = parent_[parent_[i]];
            i = parent_[i];
        }
        return i;
    }
    void Join(std::size_t a, std::size_t b) {
        a = Find(a);
        b = Find(b);
        if (a != b) {
            // The higher root goes under the lower one; this keeps the lowest index as root.
            parent_[std::max(a, b)] = std::min(a, b);
        }
    }

private:
    std::vector<std::size_t> parent_;
};

} // namespace

CorpusPart PartOfGroup(int group) {
    const int remainder = group % CorpusSplitRule::kModulus;
    // For example, group 10 leaves 3 and is held out, group 12 leaves 5 and is validation, group
    // 14 leaves 0 and is training.
    if (remainder == CorpusSplitRule::kHeldOutRemainder) {
        return CorpusPart::kHeldOut;
    }
    return remainder == CorpusSplitRule::kValidationRemainder ? CorpusPart::kValidation
                                                              : CorpusPart::kTraining;
}

bool LoadCorpus(const std::filesystem::path& folder, std::vector<CorpusChorale>& chorales,
                std::string& error) {
    chorales.clear();
    for (const std::filesystem::path& file : ListChoraleFiles(folder)) {
        CorpusChorale chorale;
        chorale.number = ChoraleNumber(file);
        // A file with another name is passed over before it is opened, so it cannot make the load
        // fail.
        if (chorale.number < 0) {
            continue;
        }
        chorale.file = file;
        if (!LoadChorale(file, chorale.record, error)) {
            return false;
        }
        chorales.push_back(std::move(chorale));
    }
    if (chorales.empty()) {
        error = "no chorale file (chorNNN.json) in " + folder.string();
        return false;
    }
    // Sorting by value puts 9 before 10 whatever the file order was; the selections below keep
    // this order.
    std::sort(chorales.begin(), chorales.end(),
              [](const CorpusChorale& a, const CorpusChorale& b) { return a.number < b.number; });
    GroupByTune(chorales);
    return true;
}

void GroupByTune(std::vector<CorpusChorale>& chorales) {
    TuneSets sets(chorales.size());
    std::map<std::string, std::size_t> byTitle;
    std::map<std::vector<int>, std::size_t> byOpening;
    for (std::size_t i = 0; i < chorales.size(); ++i) {
        // emplace leaves an existing entry alone, so `title` points to the first chorale with this
        // title; joining each later one to it is enough to connect them all.
        const auto [title, newTitle] = byTitle.emplace(chorales[i].record.title, i);
        if (!newTitle) {
            sets.Join(i, title->second);
        }
        const auto [opening, newOpening] = byOpening.emplace(OpeningMoves(chorales[i].record), i);
        if (!newOpening) {
            sets.Join(i, opening->second);
        }
    }
    // A root can change until the last join, so the lowest numbers are gathered in a pass of their
    // own. If 20 shares its title with 8 and its opening with 31, all three get group 8.
    std::map<std::size_t, int> lowest;
    for (std::size_t i = 0; i < chorales.size(); ++i) {
        const auto [entry, added] = lowest.emplace(sets.Find(i), chorales[i].number);
        if (!added) {
            entry->second = std::min(entry->second, chorales[i].number);
        }
    }
    for (std::size_t i = 0; i < chorales.size(); ++i) {
        chorales[i].group = lowest[sets.Find(i)];
    }
}

std::vector<const CorpusChorale*> TrainingChorales(const std::vector<CorpusChorale>& chorales,
                                                   bool withoutValidation) {
    std::vector<const CorpusChorale*> chosen;
    for (const CorpusChorale& chorale : chorales) {
        const CorpusPart part = PartOfGroup(chorale.group);
        if (part == CorpusPart::kTraining || (part == CorpusPart::kValidation && !withoutValidation)) {
            // The pointers lead into `chorales`, which must outlive the result and must not be
            // resized or reordered meanwhile.
            chosen.push_back(&chorale);
        }
    }
    return chosen;
}

std::vector<const CorpusChorale*> ChoralesOfPart(const std::vector<CorpusChorale>& chorales,
                                                 CorpusPart part) {
    std::vector<const CorpusChorale*> chosen;
    for (const CorpusChorale& chorale : chorales) {
        if (PartOfGroup(chorale.group) == part) {
            chosen.push_back(&chorale);
        }
    }
    return chosen;
}
