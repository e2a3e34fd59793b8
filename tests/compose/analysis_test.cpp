// Tests of the analysis of example scores into pattern files, on chorales of the corpus: the files of
// each mode and list, their headers over several scores, the failures of a list and the paths found
// below the program data folder.
#include "compose/training/PatternFiles.h"
#include "compose/training/StilTraining.h"
#include "document/CVarnelDoc.h"
#include "engine/context/Satzkontext.h"
#include "engine/encoder/Musterkodierer.h"
#include "engine/netz/PatternSet.h"
#include "harmony/schemas/Akkordschema.h"
#include "shell/startup/HeadlessScoreHost.h"
#include "tests/compose/ChoraleScores.h"
#include "tests/compose/TrainingFixture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <set>
#include <span>

namespace trainingtest {
namespace {

/// The headless host, recording which files it opened.
class RecordingHost final : public ScoreHost {
public:
    // The path is recorded before the call is passed on, so a file that the host then fails to
    // open still counts as asked for. A path that the analysis turns down by itself does not
    // appear in the list.
    CVarnelDoc* OpenScore(const std::string& path) override {
        opened.push_back(path);
        return host_.OpenScore(path);
    }
    void CloseScore(CVarnelDoc& doc) override { host_.CloseScore(doc); }
    std::vector<std::string> opened;

private:
    HeadlessScoreHost host_;
};

// Appends every text with nothing in between, so the line breaks in Text() are those of the
// analysis itself. The text grows over all analyses of one test: comparing the whole text only
// works after a single run, and tests with several runs search for a passage.
class RecordingProtocol final : public AnalysisProtocol {
public:
    void AppendProtocol(const std::string& text) override { text_ += text; }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

/// The numbers of a pattern file's header.
struct Header {
    // The -1 values stand for a header that could not be read, which keeps that case apart from a
    // file with zero patterns.
    long long count = -1;
    int inputs = -1;
    int outputs = -1;
};

class AnalysisTest : public TrainingSandbox {
protected:
    // The scores folder is made here because some tests write files into it directly, without
    // going through Score().
    void SetUp() override {
        TrainingSandbox::SetUp();
        fs::create_directories(Scores());
    }
    fs::path Scores() const { return temp_.Path() / "scores"; }

    /// A score file from a corpus chorale; with `unison` every voice sings the soprano, so no chord sounds.
    std::string Score(const std::string& chorale, bool unison = false) {
        return WriteChoraleScore(Scores(), chorale, unison);
    }

    // The name S becomes part of every pattern file name, as in hfd_S.pat. Schema 0 has to match
    // the schema that the width checks build, since the input widths follow from its number of
    // entries.
    StilEintrag Style(std::vector<std::string> training, std::vector<std::string> test = {}) const {
        StilEintrag entry;
        entry.name = "S";
        entry.akkordschema = 0;
        for (std::string& path : training) {
            entry.trainingScores.Add(std::move(path));
        }
        for (std::string& path : test) {
            entry.testScores.Add(std::move(path));
        }
        return entry;
    }

    // Each call uses a new StilTraining but the fixture's one host and protocol. The entry is
    // changed by the run: its counts, its file names and possibly its list elements. The result
    // stays pending as .pat.tmp files until something accepts or rejects it.
    int Analyse(StilEintrag& entry) {
        StilTraining analysis(host_, protocol_, Networks());
        return analysis.AnalyseScores(entry);
    }

    /// The files of the networks folder but the hidden ones (such as the claims of the pending result).
    std::vector<std::string> PatternFiles() const {
        std::vector<std::string> names = NetworkFiles();
        std::erase_if(names, [](const std::string& name) { return name.starts_with('.'); });
        return names;
    }

    Header ReadHeader(const std::string& name) const {
        const std::string bytes = Read(NetworksPath(name));
        Header header;
        // A shorter file returns the -1 values here, before the reads at fixed offsets, where
        // substr throws if it starts beyond the end and stoll throws on text without digits.
        if (bytes.size() < 170) {
            return header;
        }
        header.count = std::stoll(bytes.substr(patternfiles::kCountOffset, patternfiles::kCountField));
        header.inputs = std::stoi(bytes.substr(patternfiles::kInputWidthOffset, patternfiles::kWidthField));
        header.outputs = std::stoi(bytes.substr(patternfiles::kOutputWidthOffset, patternfiles::kWidthField));
        return header;
    }

    /// Every line of the file ends in CR LF and the file loads with the header's numbers.
    void ExpectLoadable(const std::string& name) const {
        SCOPED_TRACE(name);
        const std::string bytes = Read(NetworksPath(name));
        // Looks at every line feed in turn. The test for at > 0 comes first because a line feed at
        // byte 0 has no byte before it to compare.
        for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1)) {
            ASSERT_TRUE(at > 0 && bytes[at - 1] == '\r') << "bare line feed at byte " << at;
        }
        const Header header = ReadHeader(name);
        PatternSet set;
        // Load gives 0 on success. The check is fatal because the comparisons below mean nothing
        // for a set that was not loaded; it leaves only this helper, and the calling test goes on.
        ASSERT_EQ(set.Load(NetworksPath(name)), 0);
        EXPECT_EQ(set.GetCount(), header.count);
        EXPECT_EQ(set.GetInputWidth(), header.inputs);
        EXPECT_EQ(set.GetOutputWidth(), header.outputs);
    }

    RecordingHost host_;
    RecordingProtocol protocol_;
};

// Analyses each score alone and adds up the counts, then analyses both together and expects the
// same sums in the headers. A header that held only the last score's count would fail here.
TEST_F(AnalysisTest, HeadersSumOverScoresOfAGroup) {
    const std::string first = Score("chor001");
    const std::string second = Score("chor002");
    const std::vector<std::string> kinds = {"hfd_S.pat.tmp", "hud_S.pat.tmp", "hdd_S.pat.tmp",
                                            "ud_S.pat.tmp"};
    std::map<std::string, long long> single;
    for (const std::string& score : {first, second}) {
        StilEintrag entry = Style({score});
        ASSERT_EQ(Analyse(entry), StilTraining::kAllScores);
        for (const std::string& kind : kinds) {
            // The count is read before the next score is analysed, because every run with this
            // style name writes the same file names.
            single[kind] += ReadHeader(kind).count;
        }
    }
    StilEintrag entry = Style({first, second});
    ASSERT_EQ(Analyse(entry), StilTraining::kAllScores);
    // Element 0 counts the training scores in major, and both chorales belong there.
    EXPECT_EQ(entry.analysisCounts, (std::array<std::int32_t, 4>{2, 0, 0, 0}));
    Akkordschema schema;
    schema.SetSchema(0).Build(0);
    // The widths are worked out from the schema's own number of entries, so they stay right when
    // entries are added to it. The argument 0 of Build is the major mode.
    const int e = schema.GetCount();
    // The function and inversion inputs end with the melody's course (47 values, input layout 1).
    const int course = 47;
    // Each pair is input width and output width. If e were 20, hfd_S would have 6 * 20 + 30 + 47 =
    // 197 inputs and 20 outputs, one for each schema entry. The passing-note file ud_S does not
    // depend on e.
    const std::map<std::string, std::pair<int, int>> widths = {{"hfd_S.pat.tmp", {6 * e + 30 + course, e}},
                                                               {"hud_S.pat.tmp", {7 * e + 25 + course, 5}},
                                                               {"hdd_S.pat.tmp", {5 * e + 25, 5}},
                                                               {"ud_S.pat.tmp", {34, 15}}};
    for (const std::string& kind : kinds) {
        SCOPED_TRACE(kind);
        const Header header = ReadHeader(kind);
        // Without this lower bound the equality below would also hold for files that contain no
        // patterns at all.
        EXPECT_GT(single[kind], 20);
        EXPECT_EQ(header.count, single[kind]);
        EXPECT_EQ(std::make_pair(header.inputs, header.outputs), widths.at(kind));
        ExpectLoadable(kind);
    }
    // The patterns carry the chords the analysis recognised: several functions, inversions and added
    // tones, and figuration in some voice.
    const std::map<std::string, std::size_t> classes = {
        {"hfd_S.pat.tmp", 6}, {"hud_S.pat.tmp", 2}, {"hdd_S.pat.tmp", 2}, {"ud_S.pat.tmp", 2}};
    for (const auto& [kind, least] : classes) {
        PatternSet set;
        ASSERT_EQ(set.Load(NetworksPath(kind)), 0);
        // The set keeps each different target vector once, so its size is the number of different
        // answers among the patterns. An analysis that gave the same chord everywhere would leave
        // a size of 1.
        std::set<std::vector<float>> targets;
        for (int p = 0; p < set.GetCount(); ++p) {
            const std::span<const float> target = set.GetTarget(p);
            targets.emplace(target.begin(), target.end());
        }
        EXPECT_GE(targets.size(), least) << kind;
    }
    // The entry holds the final names although the data still lies in the .pat.tmp twins, which is
    // why the checks above add the ending themselves.
    EXPECT_EQ(entry.files[0], "hfd_S.pat");
    EXPECT_EQ(entry.files[3], "ud_S.pat");
    EXPECT_EQ(entry.files[8], "") << "no minor score";
    const std::string bytes = Read(NetworksPath("hfd_S.pat.tmp"));
    // Each score's patterns begin with a blank line and a heading with its title. Finding both
    // headings shows that the second score was added to the file and did not replace the first.
    EXPECT_NE(bytes.find("\r\n\r\n# Patterns aus Choral <Aus meines Herzens Grunde>\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\n\r\n# Patterns aus Choral <Ich dank dir, lieber Herre>\r\n"),
              std::string::npos);
}

TEST_F(AnalysisTest, MinorScoresGoIntoTheMinorFilesOnly) {
    // A minor training score and a major test score differ in both mode and list, so a mix-up of
    // either would put patterns under a wrong name.
    StilEintrag entry = Style({Score("chor010")}, {Score("chor001")});
    ASSERT_EQ(Analyse(entry), StilTraining::kAllScores);
    EXPECT_EQ(entry.analysisCounts, (std::array<std::int32_t, 4>{0, 1, 1, 0}));
    // Two of the four groups have a score and each gives four files, hence eight names. The groups
    // without a score leave no file, not even an empty one.
    EXPECT_EQ(PatternFiles(),
              (std::vector<std::string>{"hdd_S_test.pat.tmp", "hdm_S.pat.tmp", "hfd_S_test.pat.tmp",
                                        "hfm_S.pat.tmp", "hud_S_test.pat.tmp", "hum_S.pat.tmp",
                                        "ud_S_test.pat.tmp", "um_S.pat.tmp"}));
    // The slots run in fours: training major from 0, test major from 4, training minor from 8 and
    // test minor from 12. A group without scores keeps empty names.
    EXPECT_EQ(entry.files[0], "");
    EXPECT_EQ(entry.files[4], "hfd_S_test.pat");
    EXPECT_EQ(entry.files[8], "hfm_S.pat");
    EXPECT_EQ(entry.files[12], "");
    for (const std::string& name : PatternFiles()) {
        ExpectLoadable(name);
    }
    // The passage is matched as one piece, so a line for a group without scores, such as one
    // between the heading and the test files, would make the search fail.
    EXPECT_NE(protocol_.Text().find(
                  "\r\nvarnel files analyzed:\r\nTest files major: 1\r\nTraining files minor: 1\r\n"),
              std::string::npos);
}

TEST_F(AnalysisTest, ScoreWithoutChordsIsPassedOverWithoutTouchingTheFiles) {
    StilEintrag first = Style({Score("chor001")});
    ASSERT_EQ(Analyse(first), StilTraining::kAllScores);
    // Read now, because the second analysis writes to the same file name.
    const std::string before = Read(NetworksPath("hfd_S.pat.tmp"));
    StilEintrag both = Style({Score("chor001"), Score("chor001", true)});
    EXPECT_EQ(Analyse(both), StilTraining::kSomeScoresFailed);
    // The score that was passed over is not counted, although the list names two.
    EXPECT_EQ(both.analysisCounts[0], 1);
    EXPECT_NE(
        protocol_.Text().find("chor001-unison.vrn\r\nError: No harmonies found. File passed over...\r\n"),
        std::string::npos);
    // Only the date line may differ from the first run's file.
    EXPECT_EQ(Read(NetworksPath("hfd_S.pat.tmp")).substr(74), before.substr(74));
    ExpectLoadable("hfd_S.pat.tmp");
}

// The two training scores fail in different ways: one path does not exist, the other file exists
// but holds no score.
TEST_F(AnalysisTest, NoTrainingScoreEndsBeforeTheTestList) {
    Write(Scores() / "damaged.vrn", "not a score");
    const std::string damaged = (Scores() / "damaged.vrn").string();
    const std::string missing = (Scores() / "missing.vrn").string();
    const std::string test = Score("chor001");
    StilEintrag entry = Style({missing, damaged}, {test});
    EXPECT_EQ(Analyse(entry), StilTraining::kNoTrainingScore);
    // The missing file never reaches the host, and neither does the test score, since the run ends
    // once the training list has given nothing.
    EXPECT_EQ(host_.opened, std::vector<std::string>{damaged});
    EXPECT_EQ(protocol_.Text(), "Start style analysis...\r\nAnalyze training file " + missing +
                                    "\r\nError: File cannot be read.\r\nAnalyze training file " + damaged +
                                    "\r\nError: Invalid file " + damaged + "\r\n");
    // This looks at all files, the hidden ones too, so no claim of a pending result may remain
    // either.
    EXPECT_TRUE(NetworkFiles().empty());
}

TEST_F(AnalysisTest, SomeScoresFailing) {
    const std::string missing = (Scores() / "missing.vrn").string();
    StilEintrag entry = Style({Score("chor001"), missing});
    // One usable training score is enough for the run to finish, and the result still tells that
    // another failed. With no usable one it would be kNoTrainingScore.
    EXPECT_EQ(Analyse(entry), StilTraining::kSomeScoresFailed);
    EXPECT_EQ(entry.analysisCounts[0], 1);
}

TEST_F(AnalysisTest, PathBelowTheProgramDataFolderReplacesTheListElement) {
    fs::create_directories(temp_.Path() / "data" / "Example");
    fs::copy_file(Score("chor001"), temp_.Path() / "data" / "Example" / "one.vrn");
    StilEintrag entry = Style({"Example/one.vrn"});
    ASSERT_EQ(Analyse(entry), StilTraining::kAllScores);
    // The full path is written back into the entry's list. It is the folder and the element simply
    // joined, so the folder's text must bring its own separator at the end.
    EXPECT_EQ(entry.trainingScores.GetAt(0), app_.GetProgramDataFolder() + "Example/one.vrn");
    EXPECT_EQ(host_.opened, std::vector<std::string>{app_.GetProgramDataFolder() + "Example/one.vrn"});
}

// A second history gives every harmony pattern of a training score a twin whose earlier harmonies are
// the given ones while its target stays the analysed harmony; test scores and the passing-note
// patterns keep one pattern per step, and a history that does not fit the score adds nothing.
TEST_F(AnalysisTest, SecondHistoryAddsATwinOfEveryTrainingHarmonyPattern) {
    const std::string training = Score("chor001");
    const std::string test = Score("chor002");
    const std::vector<std::string> kinds = {"hfd_S", "hud_S", "hdd_S", "ud_S"};
    std::map<std::string, long long> plain;
    {
        // The baseline runs without a history source. Its counts are stored at once because the
        // later analyses write the same files again.
        StilEintrag entry = Style({training}, {test});
        ASSERT_EQ(Analyse(entry), StilTraining::kAllScores);
        for (const std::string& kind : kinds) {
            plain[kind] = ReadHeader(kind + ".pat.tmp").count;
            plain[kind + "_test"] = ReadHeader(kind + "_test.pat.tmp").count;
        }
    }
    // Every step gets this one harmony as its history, so the place of each 1 in a twin's input is
    // known in advance.
    constexpr int kEntry = 3;
    constexpr int kInversion = Harmonie::kFifthInBass;
    // kOtherInversion is the last class, so one more than it is the width of a one-hot inversion
    // block.
    constexpr int kInversionClasses = Harmonie::kOtherInversion + 1;
    std::vector<std::string> asked;
    // The extra value is added to the length of the history: 0 gives one harmony per step of the
    // score, 1 gives a history that does not fit. The paths asked for are collected outside the
    // lambda and add up over the calls.
    const auto analyse = [&](int extra) {
        StilTraining analysis(host_, protocol_, Networks());
        analysis.SetHistorySource([&asked, extra](const std::string& path, const Satzkontext& context) {
            asked.push_back(path);
            Harmonie chosen;
            chosen.schemaeintrag = kEntry;
            chosen.umkehrung = kInversion;
            chosen.zusatzton = Harmonie::kNoAddedTone;
            return std::vector<Harmonie>(static_cast<std::size_t>(context.parameter.GetSize() + extra),
                                         chosen);
        });
        StilEintrag entry = Style({training}, {test});
        return analysis.AnalyseScores(entry);
    };
    // A history that does not fit is not an error: the run still reports success, and the counts
    // stay those of the baseline.
    ASSERT_EQ(analyse(1), StilTraining::kAllScores);
    for (const std::string& kind : kinds) {
        EXPECT_EQ(ReadHeader(kind + ".pat.tmp").count, plain[kind]) << kind << " with a history too long";
    }
    // The run before has also asked for the history, so its path must go before the next check.
    asked.clear();
    ASSERT_EQ(analyse(0), StilTraining::kAllScores);
    EXPECT_EQ(asked, std::vector<std::string>{training}) << "asked for the training score only";
    for (const std::string& kind : kinds) {
        SCOPED_TRACE(kind);
        // A harmony file with 40 patterns in the baseline must now have 80, while the passing-note
        // file keeps its number.
        const long long factor = kind == "ud_S" ? 1 : 2;
        EXPECT_EQ(ReadHeader(kind + ".pat.tmp").count, factor * plain[kind]);
        EXPECT_EQ(ReadHeader(kind + "_test.pat.tmp").count, plain[kind + "_test"]);
        ExpectLoadable(kind + ".pat.tmp");
    }
    // In the function net's input, after three melody blocks, the three earlier functions and the three
    // earlier inversions, one-hot each.
    Akkordschema schema;
    schema.SetSchema(0).Build(0);
    const int e = schema.GetCount();
    PatternSet set;
    ASSERT_EQ(set.Load(NetworksPath("hfd_S.pat.tmp")), 0);
    int differing = 0;
    // Patterns lie in pairs, the analysed one at an even index and its twin right after it. Index
    // 6 is the fourth step, the first that has three steps before it, so all three history blocks
    // are filled from there on. The bound keeps p + 1 inside the set.
    for (int p = 6; p + 1 < set.GetCount(); p += 2) {
        SCOPED_TRACE(p);
        const std::span<const float> analysed = set.GetInput(p);
        const std::span<const float> twin = set.GetInput(p + 1);
        ASSERT_TRUE(
            std::equal(set.GetTarget(p).begin(), set.GetTarget(p).end(), set.GetTarget(p + 1).begin()));
        ASSERT_TRUE(std::equal(analysed.begin(), analysed.begin() + 3 * e, twin.begin())) << "melody";
        for (int r = 0; r < 3; ++r) {
            for (int i = 0; i < e; ++i) {
                // The function blocks begin after the 3 * e melody values. If e were 20, block r =
                // 1 would start at 80 and its single 1 would stand at 83.
                EXPECT_EQ(twin[static_cast<std::size_t>(3 * e + r * e + i)], i == kEntry ? 1.0f : 0.0f);
            }
            for (int i = 0; i < kInversionClasses; ++i) {
                // The inversion blocks follow the three melody and three function blocks, so they
                // begin at 6 * e.
                EXPECT_EQ(twin[static_cast<std::size_t>(6 * e + r * kInversionClasses + i)],
                          i == kInversion ? 1.0f : 0.0f);
            }
        }
        // A twin may equal its pattern where the analysis itself found the chosen harmony in all
        // three earlier steps. The pairs that differ are therefore counted and not demanded one by
        // one.
        differing += std::equal(analysed.begin(), analysed.end(), twin.begin()) ? 0 : 1;
    }
    EXPECT_GT(differing, 10);
}

TEST_F(AnalysisTest, HeadlessRunAcceptsUnlessNoTrainingScoreGavePatterns) {
    // The same runner serves a failing and a successful analysis, so the first must leave nothing
    // behind that spoils the second.
    HeadlessAnalysisRunner runner(host_, protocol_, Networks());
    StilEintrag failing = Style({(Scores() / "missing.vrn").string()});
    EXPECT_EQ(StilTraining::Analyse(failing, runner), -1);
    EXPECT_EQ(failing.files[0], "");
    StilEintrag entry = Style({Score("chor001")});
    EXPECT_EQ(StilTraining::Analyse(entry, runner), 0);
    EXPECT_EQ(entry.files[0], "hfd_S.pat");
    // Once the result is accepted, the patterns lie under their final name and the .pat.tmp twin
    // is gone.
    EXPECT_TRUE(Exists(NetworksPath("hfd_S.pat")));
    EXPECT_FALSE(Exists(NetworksPath("hfd_S.pat.tmp")));
}

// The pattern twins of an analysis whose program was killed before its result was taken or rejected go
// at the next start; those whose result waits in a running program stay until it settles them.
TEST_F(AnalysisTest, PatternsOfAKilledAnalysisGoAtTheNextStart) {
    StilEintrag entry = Style({Score("chor001")}, {Score("chor004")});
    const auto twins = [this] {
        std::vector<std::string> names = NetworkFiles();
        std::erase_if(names, [](const std::string& name) { return !name.ends_with(".pat.tmp"); });
        return names;
    };
    // The child gets its own copy of memory, so what its analysis writes into the entry never
    // reaches the parent; only the files in the networks folder are shared.
    const pid_t child = ::fork();
    if (child == 0) {
        Analyse(entry);
        // SIGKILL cannot be caught, so the child ends right here. It runs no destructors that
        // could tidy up its files or the test folder, and it never reaches the rest of the test.
        std::raise(SIGKILL); // while the analysis window waits for OK
    }
    int status = 0;
    // Waiting makes sure the child is dead before its files are counted and the catalogue is
    // loaded.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the analysis was killed";
    const std::size_t written = twins().size();
    ASSERT_GE(written, 4u) << "the killed analysis left its twins";
    catalogue_.LoadCatalogue(); // as the next start does
    EXPECT_EQ(twins(), std::vector<std::string>{});

    // Now the analysis runs in the parent, which stays alive, so its twins belong to a running
    // program when the catalogue is loaded again.
    ASSERT_EQ(Analyse(entry), StilTraining::kAllScores);
    ASSERT_EQ(twins().size(), written);
    catalogue_.LoadCatalogue(); // another program starts while the result waits
    EXPECT_EQ(twins().size(), written) << "the pending result stays";
    // Rejecting settles the pending result and removes its twins at once, without waiting for
    // another load of the catalogue.
    patternfiles::RejectPatterns(entry, Networks());
    EXPECT_EQ(twins(), std::vector<std::string>{});
    catalogue_.LoadCatalogue();
    EXPECT_EQ(twins(), std::vector<std::string>{});
}

} // namespace
} // namespace trainingtest
