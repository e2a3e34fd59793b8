// Runs of triplet notes written as notation files and read back: a run that splits into complete
// groups puts every note at its written time (and keeps it when the score is written again), and one
// that does not is refused at the group that cannot be completed.
#include "model/values/Lengths.h"
#include "model/zip/ZipHelpers.h"
#include "tests/exchange/NotationFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// A metre as the file writes it and its bar in 1/48.
struct Metre {
    const char* text;
    int bar;
};
constexpr Metre kMetres[] = {{"4/4", 48}, {"3/4", 36}, {"6/8", 36}, {"2/2", 48}, {"C", 48},
                             {"5/8", 30}, {"7/4", 84}, {"3/8", 18}, {"12/8", 72}};

/// A written value the reader takes: the `base` text, dots and the written length of each of the
/// `count` equal notes it stands for.
struct Value {
    std::string base;
    bool dotted = false;
    int written = 0;
    int count = 1;
};

/// The values the reader takes in a bar of `bar`: sixteenth to whole, dotted eighth to dotted whole,
/// a double whole (two tied wholes), a whole bar and a dotted one.
std::vector<Value> ValuesOf(int bar) {
    std::vector<Value> values = {{"1/16", false, 3}, {"1/8", false, 6},  {"1/4", false, 12},
                                 {"1/2", false, 24}, {"1/1", false, 48}, {"2/1", false, 48, 2},
                                 {"1/8", true, 9},   {"1/4", true, 18},  {"1/2", true, 36},
                                 {"1/1", true, 72},  {"1", false, bar}};
    if (bar % 2 == 0) {
        values.push_back({"1", true, bar * 3 / 2});
    }
    return values;
}

/// One `chord` or `rest` of a generated voice.
struct FileElement {
    Value value;
    bool triplet = false;
    bool rest = false;
    int line = 8; ///< staff line of a note (C5 is 8)
    bool tieBegin = false;
    bool tieEnd = false;

    int Sounding() const { return value.count * (triplet ? value.written * 2 / 3 : value.written); }

    std::string Xml() const {
        static constexpr const char* kLetters = "CDEFGAB";
        std::string text = std::string(rest ? "<rest>" : "<chord>") + "<duration base=\"" + value.base +
                           "\"" + (value.dotted ? " dots=\"1\"" : "") + ">" +
                           (triplet ? "<tuplet count=\"3\"/>" : "") + "</duration>";
        if (rest) {
            return text + "</rest>";
        }
        const int step = line + 27;
        text +=
            "<heads><head pitch=\"" + std::string(1, kLetters[step % 7]) + std::to_string(step / 7) + "\">";
        if (tieBegin || tieEnd) {
            text += std::string("<tie") + (tieBegin ? " begin=\"true\"" : "") +
                    (tieEnd ? " end=\"true\"" : "") + "/>";
        }
        return text + "</head></heads></chord>";
    }
};

/// A generated voice: its metre and elements.
struct Voice {
    Metre metre;
    std::vector<FileElement> elements;

    std::string Text() const {
        std::string objects = "<timeSign time=\"" + std::string(metre.text) + "\"/>";
        for (const FileElement& e : elements) {
            objects += e.Xml();
        }
        return "<score><systems><system><staves><staff><voices><voice><noteObjects>" + objects +
               "</noteObjects></voice></voices></staff></staves></system></systems></score>";
    }
    /// In short, for a failure message: "4/4: 1/4 3(1/8 1/8.) r1/2 ...".
    std::string Describe() const {
        std::ostringstream out;
        out << metre.text << ":";
        for (const FileElement& e : elements) {
            out << " " << (e.rest ? "r" : "") << e.value.base << (e.value.dotted ? "." : "")
                << (e.triplet ? "t" : "") << (e.tieBegin ? "~" : "");
        }
        return out.str();
    }
};

/// Whether members of these written lengths make one complete triplet group: three of one value the
/// file may write (plain, dotted, or a whole number of bars, dotted too).
bool MakesThreeOfAValue(long long written, int bar) {
    if (written % 3 != 0) {
        return false;
    }
    const long long value = written / 3;
    const auto powerOfTwoTimes = [value](long long unit) {
        if (value % unit != 0) {
            return false;
        }
        const long long factor = value / unit;
        return (factor & (factor - 1)) == 0;
    };
    return powerOfTwoTimes(3) || powerOfTwoTimes(9) || value % bar == 0 || (2 * value) % (3 * bar) == 0;
}

/// What reading the voice gives: the start of the first group that no split of its run completes (-1
/// when every run splits), from the members' written lengths and onsets.
int FirstUnfinishedGroupStart(const Voice& voice) {
    // Each element of a triplet run is `count` members.
    struct Member {
        int written;
        int start;
    };
    int time = 0;
    std::vector<Member> run;
    const auto check = [&voice, &run]() {
        // reach[i]: the members before i split into complete groups.
        std::vector<bool> reach(run.size() + 1, false);
        reach[0] = true;
        std::size_t furthest = 0;
        for (std::size_t i = 0; i < run.size(); ++i) {
            if (!reach[i]) {
                continue;
            }
            furthest = i;
            long long sum = 0;
            for (std::size_t j = i; j < run.size(); ++j) {
                sum += run[j].written;
                if (MakesThreeOfAValue(sum, voice.metre.bar)) {
                    reach[j + 1] = true;
                }
            }
        }
        const int start = reach[run.size()] ? -1 : run[furthest].start;
        run.clear();
        return start;
    };
    for (const FileElement& e : voice.elements) {
        if (!e.triplet && !run.empty()) {
            if (const int start = check(); start >= 0) {
                return start;
            }
        }
        for (int k = 0; k < e.value.count; ++k) {
            if (e.triplet) {
                run.push_back({e.value.written, time});
            }
            time += e.triplet ? e.value.written * 2 / 3 : e.value.written;
        }
    }
    return run.empty() ? -1 : check();
}

/// Seeded voices of triplet runs made of complete groups of mixed values, with plain notes and rests
/// between them (so that groups start on and off the beat), rests inside groups and ties inside and
/// into them.
class RunGenerator {
public:
    explicit RunGenerator(unsigned seed) : random_(seed) {}

    Voice Next() {
        Voice voice{kMetres[Pick(std::size(kMetres))], {}};
        values_ = ValuesOf(voice.metre.bar);
        const int segments = 2 + static_cast<int>(Pick(5));
        for (int s = 0; s < segments; ++s) {
            if (Chance(2)) {
                Append(voice, values_[Pick(values_.size())], false);
            }
            // A run of one to three groups, each three of a plain or dotted value.
            for (int g = 1 + static_cast<int>(Pick(3)); g > 0; --g) {
                static constexpr int kGroupValues[] = {3, 6, 12, 24, 48, 9, 18, 36};
                FillGroup(voice, 3 * kGroupValues[Pick(std::size(kGroupValues))]);
            }
        }
        return voice;
    }

    /// A random index below n.
    std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
    /// True once in `in` times.
    bool Chance(int in) { return Pick(static_cast<std::size_t>(in)) == 0; }

private:
    /// Members of any value up to what is left of the group: the first one often longer than the
    /// others, so that the size it suggests is not the group's.
    void FillGroup(Voice& voice, int total) {
        for (int left = total; left > 0;) {
            std::vector<const Value*> fitting;
            for (const Value& v : values_) {
                if (v.written * v.count <= left) {
                    fitting.push_back(&v);
                }
            }
            const Value& value = *fitting[Pick(fitting.size())];
            Append(voice, value, true);
            left -= value.written * value.count;
        }
    }

    void Append(Voice& voice, const Value& value, bool triplet) {
        FileElement e{value, triplet};
        e.rest = Chance(5);
        e.line = static_cast<int>(Pick(14)) + 2;
        if (!e.rest && !voice.elements.empty() && !voice.elements.back().rest && Chance(4)) {
            FileElement& before = voice.elements.back();
            before.tieBegin = true;
            e.tieEnd = true;
            e.line = before.line;
        }
        voice.elements.push_back(e);
    }

    std::mt19937 random_;
    std::vector<Value> values_;
};

class NotationTripletRunsTest : public NotationTest {
protected:
    using NotationTest::ReadBack;

    /// Writes the voice as a notation file and reads it back into the document.
    NotationReadReport ReadBack(const Voice& voice) {
        const fs::path text = root_ / "score.xml";
        std::ofstream(text, std::ios::binary) << voice.Text();
        const fs::path file = root_ / "runs.brvx";
        fs::remove(file);
        ZipWriteHandle archive = OpenZipForWriting(file);
        AddFileToZip(archive.get(), text, "score.xml");
        CloseZipForWriting(std::move(archive));
        doc->OnNewDocument();
        doc->SetBusy(true);
        StaffPairsProvider provider;
        provider.answer = {{0, 0}};
        NotationReadReport report;
        EXPECT_EQ(ImportNotationFile(*doc, file, &provider, nullptr, &report), kNotationImported);
        doc->SetBusy(false);
        return report;
    }

    /// Where the soprano first differs from the voice's elements at their written times; empty when
    /// every element starts at its time with its length, rest or staff line (long ones in tied pieces).
    std::string Misplaced(const Voice& voice) const {
        int i = 0;
        int time = 0;
        const int count = doc->GetNotePauseCount(0);
        for (std::size_t n = 0; n < voice.elements.size(); ++n) {
            const FileElement& e = voice.elements[n];
            const int start = time;
            int held = 0;
            while (held < e.Sounding() && i < count) {
                const CNotePause& piece = doc->GetNotePause(0, i++);
                if (piece.IsRest() != e.rest || (!e.rest && piece.line != e.line)) {
                    return "element " + std::to_string(n) + " at " + std::to_string(start) +
                           " is read as another note";
                }
                held += piece.length;
                time += piece.length;
            }
            if (held != e.Sounding()) {
                return "element " + std::to_string(n) + " at " + std::to_string(start) + " holds " +
                       std::to_string(held) + " instead of " + std::to_string(e.Sounding());
            }
        }
        return i == count ? std::string() : "more elements than written";
    }

    /// The events without their triplet marks: a group cut at a bar line by the writer may be split
    /// otherwise when read back, at the same times.
    static std::vector<Sounding> Untripled(std::vector<Sounding> events) {
        for (Sounding& e : events) {
            e.triplet = 0;
        }
        return events;
    }

    /// Whether the score keeps every triplet group it was given: repairing the groups at every element
    /// changes no length.
    bool ScoreKeepsItsGroups() const {
        CVarnelDoc copy;
        copy.CopyFrom(*doc);
        for (int i = 0; i < copy.GetNotePauseCount(0); ++i) {
            copy.RepairTriplets(0, i);
        }
        for (int i = 0; i < copy.GetNotePauseCount(0); ++i) {
            if (copy.GetNotePause(0, i).length != doc->GetNotePause(0, i).length) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(NotationTripletRunsTest, EveryRunOfCompleteGroupsIsReadAtItsTimesAndABrokenOneRefusedAtItsBar) {
    constexpr unsigned kSeed = 20240611;
    constexpr int kVoices = 100;
    const auto began = std::chrono::steady_clock::now();
    // One system: the layout pass keeps a triplet group on one line, which the test's layout by bars
    // does not.
    layouter.barsPerSystem = 1000;
    RunGenerator generator(kSeed);
    int refusals = 0;
    int stillWhole = 0;
    for (int n = 0; n < kVoices; ++n) {
        const Voice voice = generator.Next();
        SCOPED_TRACE("seed " + std::to_string(kSeed) + ", voice " + std::to_string(n) + ": " +
                     voice.Describe());
        const NotationReadReport report = ReadBack(voice);
        ASSERT_FALSE(report.unheld) << report.unheld.bar << " " << report.unheld.what;
        ASSERT_EQ(Misplaced(voice), "");
        ASSERT_TRUE(ScoreKeepsItsGroups());
        // Written again and read back, every note keeps its time.
        const std::vector<Sounding> read = Untripled(SoundingOf(*doc, 0));
        const std::unique_ptr<XMLNode> tree = Tree();
        const std::unique_ptr<CVarnelDoc> again = ReadBack(*tree, {{0, 0}});
        ASSERT_EQ(FirstDifference(Untripled(SoundingOf(*again, 0)), read), "")
            << ::testing::PrintToString(presenter_.shown);

        // One triplet member taken out: refused at the group it leaves unfinished, unless what is left
        // still splits into complete groups.
        Voice cut = voice;
        std::vector<std::size_t> members;
        for (std::size_t i = 0; i < cut.elements.size(); ++i) {
            if (cut.elements[i].triplet) {
                members.push_back(i);
            }
        }
        const std::size_t removed = members[generator.Pick(members.size())];
        cut.elements.erase(cut.elements.begin() + static_cast<std::ptrdiff_t>(removed));
        if (removed > 0) {
            cut.elements[removed - 1].tieBegin = false;
        }
        if (removed < cut.elements.size()) {
            cut.elements[removed].tieEnd = false;
        }
        SCOPED_TRACE("without element " + std::to_string(removed) + ": " + cut.Describe());
        const NotationReadReport cutReport = ReadBack(cut);
        const int unfinished = FirstUnfinishedGroupStart(cut);
        if (unfinished < 0) {
            ++stillWhole;
            EXPECT_FALSE(cutReport.unheld) << cutReport.unheld.bar << " " << cutReport.unheld.what;
            EXPECT_EQ(Misplaced(cut), "");
        } else {
            ++refusals;
            const NotationProblem expected{unfinished / cut.metre.bar + 1,
                                           "an unfinished triplet group cannot be held"};
            EXPECT_EQ(cutReport.timeLost.bar, expected.bar);
            EXPECT_EQ(cutReport.timeLost.what, expected.what);
            EXPECT_TRUE(doc->IsEmpty()) << "nothing of a refused file is read";
        }
    }
    // Both outcomes of a cut are tried, and the whole stays within seconds.
    EXPECT_GT(refusals, kVoices / 4);
    EXPECT_GT(stillWhole, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(20));
}

} // namespace
