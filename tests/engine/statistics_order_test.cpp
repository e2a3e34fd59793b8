// Tests of the order of the chord statistics' per-context lists and of the work that reading a file takes
// to put them in order.
#include "engine/statistics/ChordprobModel.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

/// One statistics line: its context, chord name, probability as written and the value it must read as.
struct Line {
    std::string context;
    std::string name;
    std::string written;
    float value = 0.0f;
};

/// The chords of the chord section of the generated files, in file order.
const std::vector<std::string> kChords = {"K0", "K1", "K2", "K3", "K4"};

std::string FileOf(const std::vector<Line>& lines, bool withChords) {
    std::string text;
    if (withChords) {
        text = "# chords\n";
        for (std::size_t i = 0; i < kChords.size(); ++i) {
            text += kChords[i] + "\t" + std::to_string(i + 1) + " 0   0 0\n";
        }
    }
    text += "# statistics\n";
    for (const Line& line : lines) {
        text += line.context + "\t" + line.name + "\t" + line.written + "\n";
    }
    return text;
}

/// The order the reader kept its lists in when it inserted each line into its context's list at once:
/// before the first element of lower probability, found by a binary search (so an equal probability goes
/// after the ones already there). Then the unconditional list is completed by the chords it lacks, with 0.
std::map<std::string, std::vector<Chordprob>> ReferenceLists(const std::vector<Line>& lines,
                                                             bool withChords) {
    std::map<std::string, std::vector<Chordprob>> lists;
    for (const Line& line : lines) {
        std::vector<Chordprob>& list = lists[line.context];
        std::size_t low = 0;
        std::size_t high = list.size();
        while (low < high) {
            const std::size_t mid = low + (high - low) / 2;
            if (list[mid].prob < line.value) {
                high = mid;
            } else {
                low = mid + 1;
            }
        }
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(low), Chordprob{line.name, line.value});
    }
    if (withChords) {
        std::vector<Chordprob>& unconditional = lists[std::string()];
        for (const std::string& chord : kChords) {
            bool listed = false;
            for (const Chordprob& entry : unconditional) {
                listed = listed || entry.name == chord;
            }
            if (!listed) {
                unconditional.push_back(Chordprob{chord, 0.0f});
            }
        }
    }
    return lists;
}

/// The name and probability of each entry, one per line, for readable differences.
std::string Dump(const std::vector<Chordprob>& list) {
    std::string text;
    for (const Chordprob& entry : list) {
        char value[32];
        // A zero read from "-0" equals 0 (and ties with it); the text shows both alike.
        std::snprintf(value, sizeof value, "%g", static_cast<double>(entry.prob + 0.0f));
        text += entry.name + " " + value + "\n";
    }
    return text;
}

std::vector<Chordprob> Entries(const Chordprobliste& list) {
    std::vector<Chordprob> entries;
    for (const Chordprob& entry : list) {
        entries.push_back(entry);
    }
    return entries;
}

/// A number written so that it reads back exactly (shortest form).
std::string Shortest(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

/// `count` lines of the empty context whose probabilities rise by one step each.
std::vector<Line> RisingLines(std::size_t count) {
    std::vector<Line> lines;
    for (std::size_t i = 0; i < count; ++i) {
        const double value = static_cast<double>(i) / 16.0;
        lines.push_back(Line{"", "c" + std::to_string(i), Shortest(value), static_cast<float>(value)});
    }
    return lines;
}

// Reading a file whose probabilities rise down the file puts each line before all the earlier ones; the
// work of ordering the list stays within a sort's bound all the same.
TEST(StatisticsOrder, RisingProbabilitiesTakeTheWorkOfASort) {
    for (const std::size_t count : {std::size_t{500}, std::size_t{4000}}) {
        const std::vector<Line> lines = RisingLines(count);
        ChordprobModel model;
        ASSERT_TRUE(model.LoadText(FileOf(lines, false), "rising.txt").Ok());
        const Chordprobliste& list = *model.FindList("");
        ASSERT_EQ(list.GetSize(), static_cast<int>(count));
        EXPECT_EQ(list.ElementAt(0).name, "c" + std::to_string(count - 1));
        const OrderingWork& work = list.GetOrderingWork();
        EXPECT_LE(work.comparisons + work.moves, StableSortWorkBound(count))
            << count << " lines: " << work.comparisons << " comparisons, " << work.moves << " moves";
    }
}

// The fuzz corpus keeps a file of 4,000 rising probabilities of the empty context and 1,000 of another as a
// seed: read from the file, its lists are in order within a sort's work.
TEST(StatisticsOrder, CorpusSeedOfRisingProbabilitiesIsReadWithinTheWorkOfASort) {
    ChordprobModel model;
    ASSERT_TRUE(model
                    .LoadChordStatistics(std::string(VARNEL_SOURCE_ROOT) +
                                         "/fuzz/statistics_load_fuzz_corpus/rising_probabilities.txt")
                    .Ok());
    const struct {
        const char* context;
        std::size_t lines;
        const char* first;
    } cases[] = {{"", 4000, "c3999"}, {"I", 1000, "c3996"}};
    for (const auto& c : cases) {
        const Chordprobliste& list = *model.FindList(c.context);
        ASSERT_GE(list.GetSize(), static_cast<int>(c.lines)) << c.context;
        EXPECT_EQ(list.ElementAt(0).name, c.first) << c.context;
        const OrderingWork& work = list.GetOrderingWork();
        EXPECT_LE(work.comparisons + work.moves, StableSortWorkBound(c.lines)) << c.context;
    }
}

/// Ways of writing a probability of 0, and texts that are no readable probability (they read as 0).
const std::vector<std::string> kZeros = {"0", "0.0", "-0", "+0", "0e7", "-0.000", "0x1", "00", "0 zero"};
const std::vector<std::string> kUnreadable = {"",       "x",      "nan",    "-nan", "inf", "-inf", "1e400",
                                              "-1e400", "3.5e38", "abc0.5", ".",    "-",   "+",    " 0.5"};

/// The shape of the probabilities of one context's lines down the file.
enum class Shape { kRising, kFalling, kEqual, kRandom };

/// A generated file: up to five contexts whose lines interleave, each context's probabilities of one
/// shape, drawn from a coarse grid so that ties are common; numbers are written in several forms, with
/// zeros in several ways, negative numbers and unreadable texts among them.
class StatisticsFile {
public:
    explicit StatisticsFile(std::mt19937& random) : random_(random) {}

    std::vector<Line> Lines() {
        static const std::vector<std::string> kContexts = {"", "K0", "K1,K2", "K3", "K4,K0,K1"};
        const std::size_t contexts = Draw(1, kContexts.size());
        std::vector<std::vector<Line>> perContext(contexts);
        for (std::size_t c = 0; c < contexts; ++c) {
            const auto shape = static_cast<Shape>(Draw(0, 3));
            const std::size_t count = Draw(0, 120);
            const int start = static_cast<int>(Draw(0, 40)) - 20;
            const int linesPerStep = static_cast<int>(Draw(1, 3));
            for (std::size_t i = 0; i < count; ++i) {
                perContext[c].push_back(
                    LineOf(kContexts[c], ValueStep(shape, start, static_cast<int>(i) / linesPerStep)));
            }
        }
        // The empty context needs a line for the file to be read.
        perContext[0].push_back(LineOf("", 0));
        std::vector<Line> lines;
        std::vector<std::size_t> next(contexts, 0);
        std::size_t left = 0;
        for (const auto& context : perContext) {
            left += context.size();
        }
        for (; left > 0; --left) {
            std::size_t c = Draw(0, contexts - 1);
            while (next[c] == perContext[c].size()) {
                c = (c + 1) % contexts;
            }
            lines.push_back(perContext[c][next[c]++]);
        }
        return lines;
    }

private:
    std::size_t Draw(std::size_t low, std::size_t high) {
        return std::uniform_int_distribution<std::size_t>(low, high)(random_);
    }

    /// The probability of a line `step` steps into its context's run, in steps of 1/8 from `start`, so that
    /// runs meet and tie.
    int ValueStep(Shape shape, int start, int step) {
        switch (shape) {
        case Shape::kRising:
            return start + step;
        case Shape::kFalling:
            return start - step;
        case Shape::kEqual:
            return start;
        case Shape::kRandom:
            break;
        }
        return static_cast<int>(Draw(0, 16)) - 4;
    }

    /// A line of the context with a probability of steps/8, written in one of several forms; now and then
    /// a zero of another form or an unreadable text (both read as 0) instead. The chord name is often one
    /// of the chord section's, so the completion of the unconditional list finds some of them listed.
    Line LineOf(const std::string& context, int steps) {
        Line line;
        line.context = context;
        line.name = Draw(0, 3) == 0 ? kChords[Draw(0, kChords.size() - 1)] : "n" + std::to_string(names_++);
        const double value = steps / 8.0;
        line.value = static_cast<float>(value);
        switch (Draw(0, 9)) {
        case 0:
            line.written = kZeros[Draw(0, kZeros.size() - 1)];
            line.value = 0.0f;
            break;
        case 1:
            line.written = kUnreadable[Draw(0, kUnreadable.size() - 1)];
            line.value = 0.0f;
            break;
        case 2:
            line.written = (value >= 0 ? "+" : "") + Shortest(value);
            break;
        case 3:
            line.written = Shortest(value) + " after a blank";
            break;
        case 4: {
            char text[64];
            std::snprintf(text, sizeof text, Draw(0, 1) == 0 ? "%.6f" : "%.8e", value);
            line.written = text;
            break;
        }
        default:
            line.written = Shortest(value);
        }
        return line;
    }

    std::mt19937& random_;
    int names_ = 0;
};

// Over generated files (seeded): every list is in exactly the order the reader kept when it inserted each
// line into its list at once (descending, equal probabilities in file order, zeros of every form and
// unreadable numbers equal, the unconditional list completed after its lines), and ordering each list
// takes no more work than a sort of its lines.
TEST(StatisticsOrder, ListsKeepTheInsertionOrderWithinTheWorkOfASort) {
    constexpr unsigned kSeed = 20240611;
    constexpr int kFiles = 300;
    std::mt19937 random(kSeed);
    for (int file = 0; file < kFiles; ++file) {
        SCOPED_TRACE("file " + std::to_string(file) + " of seed " + std::to_string(kSeed));
        StatisticsFile generated(random);
        const std::vector<Line> lines = generated.Lines();
        const bool withChords = file % 2 == 0;
        ChordprobModel model;
        ASSERT_TRUE(model.LoadText(FileOf(lines, withChords), "generated.txt").Ok());
        std::map<std::string, std::size_t> lineCounts;
        for (const Line& line : lines) {
            ++lineCounts[line.context];
        }
        for (const auto& [context, expected] : ReferenceLists(lines, withChords)) {
            const Chordprobliste* list = model.FindList(context);
            ASSERT_NE(list, nullptr) << "context \"" << context << "\"";
            ASSERT_EQ(Dump(Entries(*list)), Dump(expected)) << "context \"" << context << "\"";
            const OrderingWork& work = list->GetOrderingWork();
            ASSERT_LE(work.comparisons + work.moves, StableSortWorkBound(lineCounts[context]))
                << "context \"" << context << "\": " << work.comparisons << " comparisons, " << work.moves
                << " moves";
        }
    }
}

} // namespace
