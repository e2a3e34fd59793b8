// Runs of triplet notes written as notation files and read back: a run that splits into complete
// groups puts every note at its written time (and keeps it when the score is written again), and one
// that does not is refused at the group that cannot be completed.
#include "exchange/notation/TripletRuns.h"
#include "model/values/Lengths.h"
#include "model/zip/ZipHelpers.h"
#include "tests/exchange/NotationFixture.h"
#include "tests/exchange/TripletRunShapes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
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
    /// The triplet members of the voice: each triplet element is `count` of them.
    long long TripletMembers() const {
        long long members = 0;
        for (const FileElement& e : elements) {
            members += e.triplet ? e.value.count : 0;
        }
        return members;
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

    /// Writes the voice as a notation file and reads it back into the document. Work, not time: the
    /// reading may examine each triplet member (TripletMembersExamined) once in the one bar length the
    /// voice asks its runs in and at most twice in each of the split's two readings where a run ends.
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
        const std::uint64_t before = TripletMembersExamined();
        EXPECT_EQ(ImportNotationFile(*doc, file, &provider, nullptr, &report), kNotationImported);
        EXPECT_LE(TripletMembersExamined() - before, 5 * static_cast<std::uint64_t>(voice.TripletMembers()))
            << voice.TripletMembers() << " triplet members";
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
    // Both outcomes of a cut are tried.
    EXPECT_GT(refusals, kVoices / 4);
    EXPECT_GT(stillWhole, 0);
}

/// The members the splitting of runs examines while the score text is read (TripletMembersExamined).
std::uint64_t MembersExaminedReading(const std::string& text) {
    const std::unique_ptr<XMLNode> root = XMLConverter::Parse(text);
    CVarnelDoc doc;
    doc.OnNewDocument();
    doc.SetBusy(true);
    const std::uint64_t before = TripletMembersExamined();
    ReadNotationScore(doc, *root, nullptr);
    return TripletMembersExamined() - before;
}

TEST_F(NotationTripletRunsTest, EachMemberOfARunCostsTheSameHoweverLongTheRunAlreadyIs) {
    // Work, not time: eight times the repeats of each shape may take at most nine times the members
    // examined, where splitting a run again from its first member at every try takes sixty-four times.
    constexpr int kRepeats = 50;
    for (const tripletshapes::Shape shape : tripletshapes::kShapes) {
        const std::uint64_t small = MembersExaminedReading(tripletshapes::ScoreOf(shape, kRepeats));
        const std::uint64_t large = MembersExaminedReading(tripletshapes::ScoreOf(shape, 8 * kRepeats));
        EXPECT_GT(small, 0u) << tripletshapes::NameOf(shape);
        EXPECT_LE(large, 9 * small) << tripletshapes::NameOf(shape) << ": " << small
                                    << " members examined for " << kRepeats << " repeats, " << large
                                    << " for " << 8 * kRepeats;
    }
}

TEST(TripletRunTest, TellsWhereTheRunIsRefusedAsSplittingItAgainFromItsFirstMemberWould) {
    // Runs of the written lengths a voice's run takes in the bars of every metre the score holds, short
    // ones and ones longer than a group's most members, asked as the reader asks: after some members, in
    // the bar length of the moment (a metre may change inside a run), and begun again once they split.
    constexpr unsigned kSeed = 20250315;
    constexpr int kRuns = 4000;
    constexpr int kBars[] = {48, 36, 30, 84, 18, 72, 21, 3, 960, 15, 24, 60};
    // A group holds at most 192 members: one of 1155 (385 sixteenths) and 191 sixteenths make 576 only as
    // one group, and one of 2880 and 192 sixteenths would need a group of 193.
    for (const auto& [first, sixteenths, splits] :
         {std::tuple{1155, 191, true}, std::tuple{2880, 192, false}}) {
        TripletRun run;
        std::vector<long long> written = {first};
        written.insert(written.end(), static_cast<std::size_t>(sixteenths), 3);
        for (const long long length : written) {
            run.Append(length);
        }
        std::size_t unfinished = 0;
        EXPECT_EQ(SplitTripletRun(written, 0, unfinished).has_value(), splits) << first;
        EXPECT_EQ(run.Unfinished(0), splits ? std::nullopt : std::optional<std::size_t>(0)) << first;
    }
    std::mt19937 random(kSeed);
    const auto pick = [&random](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    int splits = 0;
    int refusals = 0;
    for (int r = 0; r < kRuns; ++r) {
        const bool longRun = r % 100 == 0;
        int bar = kBars[pick(std::size(kBars))];
        TripletRun run;
        std::vector<long long> written;
        std::string members;
        for (std::size_t m = 0, count = longRun ? 200 + pick(200) : 1 + pick(24); m < count; ++m) {
            // Mostly sixteenths in a long run, so that its groups may be as long as a group can be.
            std::vector<long long> lengths = {3, 6, 12, 24, 48, 9, 18, 36, 72, bar};
            if (bar % 2 == 0) {
                lengths.push_back(bar * 3 / 2);
            }
            const long long length = longRun && pick(8) != 0 ? 3 : lengths[pick(lengths.size())];
            run.Append(length);
            written.push_back(length);
            members += " " + std::to_string(length);
            if (pick(longRun ? 16 : 2) != 0) {
                continue;
            }
            if (pick(6) == 0) {
                bar = kBars[pick(std::size(kBars))];
                members += " (bar " + std::to_string(bar) + ")";
            }
            std::size_t unfinished = 0;
            const bool splitsAgain = SplitTripletRun(written, bar, unfinished).has_value();
            ASSERT_EQ(run.Unfinished(bar),
                      splitsAgain ? std::nullopt : std::optional<std::size_t>(unfinished))
                << "run " << r << ":" << members;
            ASSERT_EQ(run.Written(), written);
            splits += splitsAgain ? 1 : 0;
            refusals += splitsAgain ? 0 : 1;
            if (splitsAgain && pick(2) == 0) {
                run.Clear();
                written.clear();
                members += " |";
            }
        }
    }
    // Both answers are tried often.
    EXPECT_GT(splits, kRuns / 2);
    EXPECT_GT(refusals, kRuns / 2);
}

/// Seeded small files of one or two staves of one to three voices over one to four systems, for
/// comparing readings: triplet runs of complete groups of members of every written value the reader
/// takes (plain and dotted, whole bars and a dotted bar, two of a double whole or of two bars; some of
/// a pitch the score cannot hold) and stray members that leave a group unfinished, plain notes and rests,
/// elements the score cannot hold (dropping whole sixteenths, or time no rest holds, or time the file
/// does not say), bar lines, metres the score holds and some it does not, chords of two notes, ties,
/// voices missing from a system, and voices beyond the four the score takes. A file is clean (none of
/// what cannot be held, no stray member), now and then hostile, or hostile throughout.
class ReadCaseGenerator {
public:
    explicit ReadCaseGenerator(unsigned seed) : random_(seed) {}

    std::string Next() {
        hostility_ = Pick(3);
        const int staves = Chance(4) ? 2 : 1;
        std::vector<int> voices;
        for (int i = 0; i < staves; ++i) {
            voices.push_back(1 + Pick(3));
        }
        std::vector<int> bars(6, 48); ///< each voice's bar as the generator knows it
        std::string systems;
        const int count = 1 + Pick(4);
        for (int s = 0; s < count; ++s) {
            std::string staffText;
            for (int i = 0, k = 0; i < staves; ++i) {
                std::string voicesText;
                for (int v = 0; v < voices[static_cast<std::size_t>(i)]; ++v, ++k) {
                    if (s > 0 && Chance(6)) {
                        voicesText += "<voice/>";
                        continue;
                    }
                    int& bar = bars[static_cast<std::size_t>(k)];
                    std::string objects = s == 0 && !Chance(8) ? TimeSign(bar) : "";
                    for (int e = Pick(6); e > 0; --e) {
                        objects += Segment(bar, k == 0);
                    }
                    voicesText += "<voice><noteObjects>" + objects + "</noteObjects></voice>";
                }
                staffText += "<staff><voices>" + voicesText + "</voices></staff>";
            }
            systems += "<system><staves>" + staffText + "</staves></system>";
        }
        return "<score><systems>" + systems + "</systems></score>";
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool Chance(int in) { return Pick(in) == 0; }
    /// Something that cannot be held, never in a clean file, now and then in a hostile one.
    bool Hostile(int in) { return hostility_ > 0 && Chance(hostility_ == 1 ? 4 * in : in); }

    /// A time signature; `bar` becomes its bar (unchanged for one the score cannot hold).
    std::string TimeSign(int& bar) {
        struct Metre {
            const char* text;
            int bar;
        };
        static constexpr Metre kHeld[] = {{"4/4", 48}, {"3/4", 36}, {"6/8", 36},      {"5/8", 30},
                                          {"2/2", 48}, {"C", 48},   {"7/16", 21},     {"12/8", 72},
                                          {"3/8", 18}, {"7/4", 84}, {"allaBreve", 48}};
        static constexpr const char* kUnheld[] = {"21/8", "x", "0/4"};
        if (Hostile(3)) {
            return std::string("<timeSign time=\"") + kUnheld[Pick(3)] + "\"/>";
        }
        const Metre& metre = kHeld[Pick(std::size(kHeld))];
        bar = metre.bar;
        return std::string("<timeSign time=\"") + metre.text + "\"/>";
    }

    /// A `chord` (or `rest`) of `base` with these attributes and, for a chord, one head or two.
    std::string Chord(const std::string& base, const std::string& attributes, bool triplet,
                      const char* tuplet, bool rest, bool firstVoice) {
        std::string duration = "<duration base=\"" + base + "\"" + attributes;
        duration += triplet ? std::string("><tuplet count=\"") + tuplet + "\"/></duration>" : "/>";
        if (rest) {
            return "<rest>" + duration + "</rest>";
        }
        static constexpr const char* kPitches[] = {"C5", "E5", "G4", "A4", "D5"};
        const char* pitch = Hostile(4) ? "C12" : kPitches[Pick(5)];
        std::string head = std::string("<head pitch=\"") + pitch + "\">";
        if (Chance(6)) {
            head += Chance(2) ? "<tie begin=\"true\"/>" : "<tie end=\"true\"/>";
        }
        head += "</head>";
        if (firstVoice && Chance(10)) {
            head += "<head pitch=\"G5\"/>";
        }
        return "<chord>" + duration + "<heads>" + head + "</heads></chord>";
    }

    /// An element of a value the score holds: `written` is its length (for count equal elements).
    struct Value {
        std::string base;
        bool dotted;
        int written;
        int count;
    };
    std::vector<Value> ValuesIn(int bar) const {
        std::vector<Value> values = {{"1/16", false, 3, 1}, {"1/8", false, 6, 1},  {"1/4", false, 12, 1},
                                     {"1/2", false, 24, 1}, {"1/1", false, 48, 1}, {"2/1", false, 48, 2},
                                     {"1/8", true, 9, 1},   {"1/4", true, 18, 1},  {"1/2", true, 36, 1},
                                     {"1/1", true, 72, 1},  {"1", false, bar, 1},  {"2", false, bar, 2}};
        if (bar % 2 == 0) {
            values.push_back({"1", true, bar * 3 / 2, 1});
        }
        return values;
    }

    std::string Element(const Value& value, bool triplet, bool firstVoice) {
        return Chord(value.base, value.dotted ? " dots=\"1\"" : "", triplet, "3", Chance(5), firstVoice);
    }

    /// Triplet members of values up to what is left of a group of three of one value.
    std::string Group(int bar, bool firstVoice) {
        static constexpr int kGroups[] = {3, 6, 12, 24, 48, 9, 18, 36};
        const std::vector<Value> values = ValuesIn(bar);
        int left = 3 * (Chance(8) ? bar : kGroups[Pick(std::size(kGroups))]);
        std::string members;
        while (left > 0) {
            std::vector<const Value*> fitting;
            for (const Value& v : values) {
                if (v.written * v.count <= left) {
                    fitting.push_back(&v);
                }
            }
            if (fitting.empty()) {
                break;
            }
            const Value& value = *fitting[static_cast<std::size_t>(Pick(static_cast<int>(fitting.size())))];
            members += Element(value, true, firstVoice);
            left -= value.written * value.count;
        }
        return members;
    }

    std::string Segment(int& bar, bool firstVoice) {
        const std::vector<Value> values = ValuesIn(bar);
        const int kind = Pick(100);
        if (kind < 30) {
            return Element(values[static_cast<std::size_t>(Pick(static_cast<int>(values.size())))], false,
                           firstVoice);
        }
        if (kind < 62) {
            return Group(bar, firstVoice);
        }
        if (kind < 72) {
            return "<barline" +
                   std::string(Chance(2)   ? ""
                               : Chance(2) ? " type=\"double\""
                                           : " type=\"repEnd\"") +
                   "/>";
        }
        if (kind < 77) {
            return TimeSign(bar);
        }
        if (kind < 84 && Hostile(1)) {
            // A stray member: its run splits only where other members make up for it.
            return Element(values[static_cast<std::size_t>(Pick(static_cast<int>(values.size())))], true,
                           firstVoice);
        }
        if (Hostile(1)) {
            struct Dropped {
                const char* base;
                const char* attributes;
                const char* tuplet;
            };
            static constexpr Dropped kDropped[] = {
                {"1/4", " dots=\"2\"", nullptr},  // seven sixteenths
                {"3/16", "", nullptr},            // three sixteenths
                {"1/2", " dots=\"2\"", nullptr},  // fourteen sixteenths
                {"3/8", "", nullptr},             // six sixteenths
                {"1/16", " dots=\"1\"", "3"},     // a triplet of one sixteenth
                {"1/32", "", nullptr},            // no whole sixteenths
                {"1/16", " dots=\"1\"", nullptr}, // no whole sixteenths
                {"1/8", "", "5"},                 // a time the file does not say plainly
                {"0", "", nullptr},
                {"1/4", " noDuration=\"true\"", nullptr},
            };
            // Mostly ones of whole sixteenths, which end the run before them where it splits.
            const Dropped& d = kDropped[static_cast<std::size_t>(Chance(3) ? Pick(10) : Pick(5))];
            if (Chance(12)) {
                return "<chord><heads><head pitch=\"C5\"/></heads></chord>";
            }
            return Chord(d.base, d.attributes, d.tuplet != nullptr, d.tuplet != nullptr ? d.tuplet : "",
                         Chance(3), firstVoice);
        }
        return Element(values[static_cast<std::size_t>(Pick(static_cast<int>(values.size())))], false,
                       firstVoice);
    }

    std::mt19937 random_;
    int hostility_ = 0;
};

/// What a reading gave, as text: every element of the four voices, the bar lines, key, metre and tempo,
/// the report and the messages shown.
std::string ReadOutcome(const CVarnelDoc& doc, const NotationReadReport& report,
                        const std::vector<std::string>& shown) {
    std::ostringstream out;
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        out << "voice " << v << ":";
        for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
            const CNotePause& e = doc.GetNotePause(v, i);
            out << " " << e.pitch << "/" << e.line << "/" << e.length << "/" << e.accidental << "/"
                << int{e.tie} << "/" << e.triplet << "/" << int{e.fermata} << "/" << int{e.beam};
        }
        out << "\nelements " << report.elements[static_cast<std::size_t>(v)] << "\n";
    }
    out << "bars:";
    for (const auto& [time, type] : BarLinesOf(doc)) {
        out << " " << time << ":" << type;
    }
    int numerator = 0;
    int denominator = 0;
    doc.GetTaktart(numerator, denominator);
    out << "\nkey " << doc.GetKey().accidentals << " " << int{doc.GetKey().minor} << " metre " << numerator
        << "/" << denominator << " tempo " << doc.GetTempo() << "\nuneven " << report.unevenChordBar
        << " unread " << report.unreadVoice.voices << "/" << report.unreadVoice.staff << "/"
        << report.unreadVoice.voice << "/" << report.unreadVoice.note << "/" << report.unreadVoice.bar
        << "\n";
    for (const NotationProblem* p :
         {&report.unheld, &report.timeLost, &report.metreChange, &report.firstMetre}) {
        out << p->bar << " " << p->what << "\n";
    }
    for (const std::string& text : shown) {
        out << "shown " << text << "\n";
    }
    return out.str();
}

/// FNV-1a of the text, in hexadecimal.
std::string Digest(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    std::ostringstream out;
    out << std::hex << std::setw(16) << std::setfill('0') << hash;
    return out.str();
}

// Set VARNEL_UPDATE_GOLDEN=1 to rewrite the digests from the current reader. They were made by the
// reader that split a run again from its first member at every try, before the runs carried their
// complete readings forward: every file that reader read reads the same.
TEST_F(NotationTripletRunsTest, GeneratedFilesReadAsBeforeTheRunsCarriedTheirReadingsForward) {
    constexpr unsigned kSeed = 20250314;
    constexpr int kCases = 2000;
    const fs::path golden =
        fs::path(VARNEL_TEST_DATA_DIR) / "notation_triplet_runs_data" / "generated_reads.txt";
    ReadCaseGenerator generator(kSeed);
    std::vector<std::string> digests;
    for (int n = 0; n < kCases; ++n) {
        const std::string text = generator.Next();
        const std::unique_ptr<XMLNode> root = XMLConverter::Parse(text);
        ASSERT_NE(root, nullptr) << text;
        doc->OnNewDocument();
        doc->SetBusy(true);
        presenter_.shown.clear();
        const NotationReadReport report = ReadNotationScore(*doc, *root, nullptr);
        digests.push_back(Digest(ReadOutcome(*doc, report, presenter_.shown)));
    }
    if (std::getenv("VARNEL_UPDATE_GOLDEN") != nullptr) {
        fs::create_directories(golden.parent_path());
        std::ofstream out(golden, std::ios::binary);
        for (int n = 0; n < kCases; ++n) {
            out << n << " " << digests[static_cast<std::size_t>(n)] << "\n";
        }
        return;
    }
    std::ifstream in(golden, std::ios::binary);
    ASSERT_TRUE(in.is_open()) << golden;
    ReadCaseGenerator again(kSeed);
    int n = 0;
    int differ = 0;
    std::string digest;
    while (in >> n >> digest) {
        ASSERT_LT(n, kCases);
        const std::string text = again.Next();
        if (digest != digests[static_cast<std::size_t>(n)] && ++differ <= 3) {
            ADD_FAILURE() << "case " << n << " reads otherwise: " << text;
        }
    }
    EXPECT_EQ(n, kCases - 1);
    EXPECT_EQ(differ, 0);
}

} // namespace
