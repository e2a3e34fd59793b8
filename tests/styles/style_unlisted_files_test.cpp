// Tests that no change of the style list replaces or deletes a file of the user's without a refusal: a
// name whose files lie in the networks folder though no listed style names them (a backup put back by
// hand, the networks of a style whose list entry was lost) is refused wherever a style gets a name, and a
// list that names one style twice keeps each entry's files whatever the other entry is called. Then the
// guards of the import's second look at the list, of the lock file and of the "_test" names, and the rule
// over a generated space of lists, stray files and changes. Last, the line of the style window chosen in a
// list that names one style twice, while another running copy changes the list: a change acts on that
// entry, or is refused saying what became of it, and leaves nothing of its own.
#include "compose/training/PatternFiles.h"
#include "compose/training/TrainingRecord.h"
#include "platform/Random.h"
#include "styles/CatalogueChange.h"
#include "styles/StyleAssistant.h"
#include "styles/StyleChange.h"
#include "styles/StyleFileNames.h"
#include "styles/StyleFileOwners.h"
#include "styles/StyleFilePackage.h"
#include "styles/StyleFiles.h"
#include "styles/StyleImportCheck.h"
#include "styles/StyleNameHold.h"
#include "tests/compose/TrainingFixture.h"
#include "tests/styles/FolderSnapshot.h"
#include "tests/styles/RawZip.h"
#include "tests/styles/StyleAssistantFakes.h"
#include "tests/styles/StyleRename.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace trainingtest {
namespace {

constexpr std::size_t Slot(int slot) {
    return static_cast<std::size_t>(slot);
}

const int kTrainingPatterns = StilEintrag::PatternSlot(0, 0, 0);
const int kTestPatterns = StilEintrag::PatternSlot(0, 1, 0);
const int kMajorNet = StilEintrag::NetzSlot(0, 0);

/// The files of a style by slot.
using Files = std::vector<std::pair<int, std::string>>;

/// What a refusal says the user can do: one of these.
const std::vector<std::string> kRemedies = {"give the style another name",
                                            "import the style under another name", "move that file away",
                                            "remove the other style"};

bool SaysWhatToDo(const std::string& refusal) {
    return std::any_of(kRemedies.begin(), kRemedies.end(), [&refusal](const std::string& remedy) {
        return refusal.find(remedy) != std::string::npos;
    });
}

/// The host of the style assistant: nothing to show, no question.
class QuietHost final : public StyleAssistantHost {
public:
    void SelectStyleLine(const std::string& /*name*/) override {}
    void StyleRemoved() override {}
    void TrainSelectedStyle() override {}
    void AwaitTraining() override {}
    void RefillStyleBox() override {}
    bool CadencesLoaded() const override { return false; }
    std::string DefaultScoreFolder() const override { return {}; }
    OverwriteQuestion* ScoreQuestion() override { return nullptr; }
};

/// A sandbox whose networks folder holds the files of the listed styles, each holding "<owner> <file>",
/// and files no listed style names, so that a test sees whose bytes a file holds after a change.
class UnlistedFilesTest : public TrainingSandbox {
protected:
    static void SetUpTestSuite() { s_memoryTemp = TemporaryFoldersInMemory(); }
    static void TearDownTestSuite() { s_memoryTemp.reset(); }

    /// A style `name` with a training score and the files `files`, each written with the bytes
    /// "<owner> <file>" (`owner` defaults to the name).
    StilEintrag MakeStyle(const std::string& name, const Files& files, const std::string& owner = {}) const {
        StilEintrag style;
        style.name = name;
        style.akkordschema = 3;
        style.trainingScores.Add("/scores/" + name + ".vrn");
        for (const auto& [slot, file] : files) {
            style.files[Slot(slot)] = file;
            Write(NetworksPath(file), (owner.empty() ? name : owner) + " " + file);
        }
        return style;
    }
    /// Lists the styles, in this order, in this copy's catalogue and its file.
    void List(std::vector<StilEintrag> styles) {
        catalogue_.RemoveAll();
        for (StilEintrag& style : styles) {
            catalogue_.AddStil(style);
        }
        ASSERT_TRUE(catalogue_.Save());
    }
    /// A file no listed style names.
    void Stray(const std::string& file) const { Write(NetworksPath(file), "the user's " + file); }
    /// An empty networks folder and an empty catalogue, for the next case of a table.
    void Reset() {
        catalogue_.RemoveAll();
        for (const fs::directory_entry& entry : fs::directory_iterator(Networks())) {
            fs::remove_all(entry.path());
        }
    }
    /// The first listed style of the name, as every change by name finds it.
    const StilEintrag& Style(const std::string& name) const { return catalogue_[catalogue_.FindStil(name)]; }
    /// Renames the style `from` to `to` as the Modify command does.
    CatalogueChangeResult Rename(const std::string& from, const std::string& to, int occurrence = 0) {
        return RenameStyle(catalogue_, from, to, occurrence);
    }
    /// The user's files of the networks folder, with the catalogue file: none of the program's work files
    /// (the claims of an analysis, the lock).
    Snapshot UserFiles() const {
        Snapshot files = TakeSnapshot(Networks());
        std::erase_if(files, [](const auto& entry) {
            return entry.first != Stilliste::kCatalogueFileName && WorkFileShape(entry.first).has_value();
        });
        return files;
    }
    /// A style file of the style "P" whose major harmony-function net is `net`, with the score "s.vrn"
    /// when `withScore`.
    fs::path Package(const std::string& net, bool withScore = false) {
        const fs::path path = packages_.Path() / (net + (withScore ? ".s" : "") + ".vsf");
        if (!Exists(path)) {
            StilEintrag style;
            style.name = "P";
            style.akkordschema = 0;
            style.files[Slot(kMajorNet)] = net;
            if (withScore) {
                style.trainingScores.Add("/scores/s.vrn");
            }
            Stilliste single;
            single.AddStil(style);
            std::vector<std::pair<std::string, std::string>> entries = {
                {kPackageCatalogueName, single.ToBytes()}, {net, "package " + net}};
            if (withScore) {
                entries.emplace_back("s.vrn", "package score");
            }
            WriteRawZip(path, entries);
        }
        return path;
    }
    /// Imports the style file `package` under `name` without scores; the problem, empty when imported.
    std::string Import(const fs::path& package, const std::string& name) {
        StilEintrag entry;
        EXPECT_EQ(catalogue_.ReadPackageStil(package.string(), entry), 1);
        std::string problem;
        if (catalogue_.ImportPackage(entry, package.string(), name, "", nullptr, &problem) == 1) {
            return {};
        }
        return problem.empty() ? "refused without a word" : problem;
    }
    /// The analysis of the style dialog's OK for `edited` once its checks passed: the twins of its name
    /// claimed (`mustBeFree`: the style is made under the name), then the two major harmony-function
    /// pattern files written, as the analysis record's OK puts them in place. The claim's refusal, with
    /// nothing written.
    std::optional<std::string> Analyse(StilEintrag& edited, bool mustBeFree) {
        if (std::optional<std::string> refusal = ClaimPatternTwins(Networks(), edited.name, mustBeFree)) {
            return refusal;
        }
        for (const bool test : {false, true}) {
            const std::string file = PatternFileName(0, false, edited.name, test);
            edited.files[Slot(test ? kTestPatterns : kTrainingPatterns)] = file;
            Write(NetworksPath(file), "analysed " + file + " " + std::to_string(++written_));
        }
        ReleasePatternTwins(Networks(), edited.name);
        return std::nullopt;
    }

    inline static std::unique_ptr<testenv::ScopedEnv> s_memoryTemp;
    testenv::ScopedTempFolder packages_;
    int written_ = 0;
};

// ---- a name whose files lie unlisted in the networks folder ---------------------------------------------

/// A style "A" and a file no listed style names that a change of A's name to "Q" would take.
struct StrayCase {
    const char* what;
    Files aFiles;
    std::string stray;
};
const StrayCase kRenameStrays[] = {
    {"the new name's net", {{kTrainingPatterns, "hfd_A.pat"}, {kMajorNet, "hfd_A.net"}}, "hfd_Q.net"},
    {"the new name of an older net", {{kMajorNet, "hfd_A_old.net"}}, "hfd_Q_old.net"},
    {"a pattern file a later analysis of the style writes",
     {{kTrainingPatterns, "hfd_A.pat"}},
     "um_Q_test.pat"},
};

// The reproduction: with "hfd_Q.net" (or "hfd_Q_old.net") in the networks folder and no listed style
// naming it, Modify renamed the style "A" (whose net is "hfd_A.net", or "hfd_A_old.net") to "Q" without a
// word, and the file held A's net. The dialog's OK refuses the name, naming the file and what to do, and
// so does the change itself, with nothing written.
TEST_F(UnlistedFilesTest, ARenameOntoAFileNoStyleNamesIsRefusedAndWritesNothing) {
    for (const StrayCase& c : kRenameStrays) {
        SCOPED_TRACE(c.what);
        Reset();
        List({MakeStyle("A", c.aFiles)});
        Stray(c.stray);
        const Snapshot before = UserFiles();
        const StilEintrag a = Style("A");
        StilEintrag edited = a;
        EXPECT_EQ(ValidateStyleChange(catalogue_, kChangeStyle, 0, a, "Q", RowsOfStyle(a), 3, edited),
                  StyleChangeProblem::kFilesOfAnother);
        const std::string refusal = StyleFileClashRefusal(catalogue_, "Q", kChangeStyle, a).value_or("");
        EXPECT_NE(refusal.find("\"" + c.stray + "\""), std::string::npos) << refusal;
        EXPECT_NE(refusal.find("move that file away or give the style another name"), std::string::npos)
            << refusal;

        const CatalogueChangeResult result = Rename("A", "Q");
        EXPECT_FALSE(result.InMemory());
        EXPECT_NE(result.Message().value_or("").find("\"" + c.stray + "\""), std::string::npos)
            << result.Message().value_or("");
        EXPECT_EQ(UserFiles(), before) << Differences(UserFiles(), before);
        EXPECT_GE(catalogue_.FindStil("A"), 0);
    }
}

// A new style or a copy named "Q" beside such a file would have it written over by its analysis or its
// training: the dialog's OK refuses the name, the analysis claims nothing, the list takes no such style.
TEST_F(UnlistedFilesTest, ANewStyleOrACopyOfSuchANameIsRefusedBeforeItsAnalysis) {
    for (const std::string stray : {"hfd_Q.net", "hfd_Q.pat", "um_Q_test.pat"}) {
        SCOPED_TRACE(stray);
        Reset();
        List({MakeStyle("A", {{kTrainingPatterns, "hfd_A.pat"}})});
        Stray(stray);
        const Snapshot before = UserFiles();
        for (const int mode : {kNewStyle, kCopyStyle}) {
            const StilEintrag source = mode == kCopyStyle ? Style("A") : StilEintrag{};
            StilEintrag edited;
            EXPECT_EQ(ValidateStyleChange(catalogue_, mode, mode == kCopyStyle ? 0 : -1, source, "Q",
                                          {{"/s/a.vrn", true}}, 3, edited),
                      StyleChangeProblem::kFilesOfAnother)
                << mode;
            EXPECT_NE(StyleFileClashRefusal(catalogue_, "Q", mode, source).value_or("").find(stray),
                      std::string::npos);
        }
        const std::optional<std::string> claim = ClaimPatternTwins(Networks(), "Q", true);
        EXPECT_NE(claim.value_or("").find("\"" + stray + "\""), std::string::npos) << claim.value_or("");
        StilEintrag q;
        q.name = "Q";
        const CatalogueChangeResult added = catalogue_.Change(AddingStyle(q));
        EXPECT_FALSE(added.InMemory());
        EXPECT_NE(added.Message().value_or("").find("move that file away"), std::string::npos)
            << added.Message().value_or("");
        EXPECT_EQ(UserFiles(), before) << Differences(UserFiles(), before);
    }
}

// The reproduction: the import refused some of these shapes, but took a file of the new style's own plain
// name ("hfd_Q.net") for that style's earlier net and wrote over it, with no style "Q" listed. It is
// refused, by the import dialog and by the import, before anything is written; so is a name whose pattern
// file lies there unlisted. A style "Q" that is listed owns the files made of its name: its import
// replaces them.
TEST_F(UnlistedFilesTest, AnImportOntoAFileNoStyleNamesIsRefusedAndWritesNothing) {
    for (const std::string stray : {"hfd_Q.net", "um_Q_test.pat"}) {
        SCOPED_TRACE(stray);
        Reset();
        List({MakeStyle("A", {{kMajorNet, "hfd_A.net"}})});
        Stray(stray);
        const Snapshot before = UserFiles();
        EXPECT_EQ(CheckStyleImport(catalogue_, "Q", false, ""), StyleImportCheck::kFilesOfAnother);
        EXPECT_NE(ImportNameClashRefusal(catalogue_, "Q").value_or("").find("\"" + stray + "\""),
                  std::string::npos);
        const std::string problem = Import(Package("hfd_P.net"), "Q");
        EXPECT_NE(problem.find("\"" + stray + "\""), std::string::npos) << problem;
        EXPECT_NE(problem.find("move that file away"), std::string::npos) << problem;
        EXPECT_EQ(UserFiles(), before) << Differences(UserFiles(), before);
        EXPECT_LT(catalogue_.FindStil("Q"), 0);
    }

    Reset();
    List({MakeStyle("Q", {{kTrainingPatterns, "hfd_Q.pat"}})});
    Write(NetworksPath("hfd_Q.net"), "a net Q was trained to earlier");
    EXPECT_EQ(CheckStyleImport(catalogue_, "Q", false, ""), StyleImportCheck::kAskOverwrite);
    EXPECT_EQ(Import(Package("hfd_P.net"), "Q"), "");
    EXPECT_EQ(Read(NetworksPath("hfd_Q.net")), "package hfd_P.net");
}

// ---- a list that names one style twice ---------------------------------------------------------------

/// Two entries named "B": sharing their files, or each with files of its own.
struct RepeatedCase {
    const char* what;
    Files first;
    Files second;
};
const RepeatedCase kRepeated[] = {
    {"shared files",
     {{kTrainingPatterns, "hfd_B.pat"}, {kMajorNet, "hfd_B.net"}},
     {{kTrainingPatterns, "hfd_B.pat"}, {kMajorNet, "hfd_B.net"}}},
    {"files of its own",
     {{kTrainingPatterns, "hfd_B.pat"}, {kMajorNet, "hfd_B.net"}},
     {{kMajorNet, "hfd_B_2.net"}}},
    {"the first naming the second's made names",
     {{kMajorNet, "hfd_B_1.net"}},
     {{kTrainingPatterns, "hfd_B.pat"}, {kMajorNet, "hfd_B.net"}}},
};

// The reproduction: "Stilliste.txt" lists "B" twice, both naming "hfd_B.net"; removing one "B" deleted
// the file, renaming the first "B" to "D" moved it, and the other "B" was left without its net. Owners
// are entries, not names: a removal or a rename keeps every file the other entry names, with its bytes.
TEST_F(UnlistedFilesTest, ARepeatedNameKeepsTheFilesOfTheOtherEntry) {
    for (const RepeatedCase& c : kRepeated) {
        for (const bool rename : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (rename ? ", rename" : ", removal"));
            Reset();
            const StilEintrag first = MakeStyle("B", c.first, "first");
            const StilEintrag second = MakeStyle("B", c.second, "second");
            List({first, second});
            const Snapshot before = UserFiles();
            const CatalogueChangeResult result =
                rename ? Rename("B", "D") : catalogue_.Change(RemovingStyle("B"));
            ASSERT_TRUE(result.Made()) << result.why;
            ASSERT_EQ(catalogue_.GetSize(), rename ? 2 : 1);
            const StilEintrag& kept = catalogue_[rename ? 1 : 0];
            EXPECT_EQ(kept.name, "B");
            EXPECT_EQ(kept.files, second.files);
            for (const auto& [slot, file] : c.second) {
                EXPECT_EQ(UserFiles()[file], before.at(file)) << file << " of the other \"B\"";
            }
            for (const auto& [slot, file] : c.first) {
                const bool shared = std::count(second.files.begin(), second.files.end(), file) > 0;
                if (!rename && !shared) {
                    EXPECT_FALSE(Exists(NetworksPath(file))) << file << " of the removed \"B\" alone";
                }
            }
            if (rename) {
                const StilEintrag& renamed = catalogue_[0];
                EXPECT_EQ(renamed.name, "D");
                for (const std::string& file : renamed.files) {
                    EXPECT_TRUE(file.empty() || Exists(NetworksPath(file))) << file;
                }
            }
        }
    }
}

// A change that writes a file another entry of the same name names is refused, saying what to do: an
// import under that name, an analysis of the style, a training naming its nets.
TEST_F(UnlistedFilesTest, ARepeatedNameRefusesToWriteTheOtherEntrysFiles) {
    const RepeatedCase& shared = kRepeated[0];
    List({MakeStyle("B", shared.first, "first"), MakeStyle("B", shared.second, "second")});
    const Snapshot before = UserFiles();

    const std::string imported = Import(Package("hfd_P.net"), "B");
    EXPECT_NE(imported.find("another style listed as \"B\""), std::string::npos) << imported;
    EXPECT_TRUE(SaysWhatToDo(imported)) << imported;
    EXPECT_EQ(CheckStyleImport(catalogue_, "B", false, ""), StyleImportCheck::kFilesOfAnother);

    const std::optional<std::string> claim = ClaimPatternTwins(Networks(), "B", false);
    EXPECT_NE(claim.value_or("").find("\"hfd_B.pat\""), std::string::npos) << claim.value_or("");
    EXPECT_TRUE(SaysWhatToDo(claim.value_or(""))) << claim.value_or("");

    StilEintrag trained = Style("B");
    trained.files[Slot(kMajorNet)] = "hfd_B.net";
    const CatalogueChangeResult named = catalogue_.Change(NamingStyleFiles(trained, {"hfd_B.net"}));
    EXPECT_FALSE(named.InMemory());
    EXPECT_NE(named.Message().value_or("").find("\"hfd_B.net\""), std::string::npos)
        << named.Message().value_or("");
    EXPECT_TRUE(SaysWhatToDo(named.Message().value_or(""))) << named.Message().value_or("");
    EXPECT_EQ(UserFiles(), before) << Differences(UserFiles(), before);
}

// ---- guards ---------------------------------------------------------------------------------------------

/// The overwrite question of an import that, while it is asked (the import holds no lock then), lets
/// another running copy of the program list a style "Z" naming the net the import is about to write.
class ListingMeanwhile final : public OverwriteQuestion {
public:
    explicit ListingMeanwhile(std::function<void()> meanwhile) : meanwhile_(std::move(meanwhile)) {}
    int Ask(const std::string& /*title*/, const std::string& /*text*/) override {
        meanwhile_();
        ++asked;
        return kNo;
    }
    int asked = 0;

private:
    std::function<void()> meanwhile_;
};

// The import looks at the owners of the files it writes twice: before its questions and again under the
// lock, with the list as the file holds it then. A style another copy lists meanwhile naming the net the
// import writes keeps its file; the import is refused naming it.
TEST_F(UnlistedFilesTest, AnImportSeesAStyleListedWhileItAsked) {
    List({MakeStyle("A", {{kMajorNet, "hfd_A.net"}})});
    const fs::path scores = temp_.Path() / "data" / "imported";
    fs::create_directories(scores);
    Write(scores / "s.vrn", "the user's score");
    ListingMeanwhile question([this] {
        Stilliste other;
        other.SetNetworksFolder(Networks());
        ASSERT_TRUE(other.LoadFromFile(NetworksPath(Stilliste::kCatalogueFileName).string()));
        const CatalogueChangeResult added =
            other.Change(AddingStyle(MakeStyle("Z", {{kMajorNet, "hfd_Q.net"}})));
        ASSERT_TRUE(added.Made()) << added.why;
    });
    const fs::path package = Package("hfd_P.net", true);
    StilEintrag entry;
    ASSERT_EQ(catalogue_.ReadPackageStil(package.string(), entry), 1);
    std::string problem;
    EXPECT_EQ(catalogue_.ImportPackage(entry, package.string(), "Q", scores.string(), &question, &problem),
              0);
    EXPECT_EQ(question.asked, 1);
    EXPECT_NE(problem.find("\"hfd_Q.net\""), std::string::npos) << problem;
    EXPECT_NE(problem.find("\"Z\""), std::string::npos) << problem;
    EXPECT_EQ(Read(NetworksPath("hfd_Q.net")), "Z hfd_Q.net");
    EXPECT_EQ(Read(scores / "s.vrn"), "the user's score");
}

/// The pipes between the test and another copy held in its work (HeldCopy): the copy writes a byte to
/// `g_inside` once it is there and waits for one on `g_release` (a minute at most).
int g_inside = -1;
int g_release = -1;

bool AwaitByte(int fd) {
    pollfd ready{fd, POLLIN, 0};
    int polled = 0;
    do {
        polled = ::poll(&ready, 1, 60000);
    } while (polled < 0 && errno == EINTR);
    char byte = 0;
    return polled == 1 && ::read(fd, &byte, 1) == 1;
}

/// In the other copy: says that it is there and waits until the test lets it go on.
void HoldHere() {
    const char byte = 'i';
    if (::write(g_inside, &byte, 1) != 1 || !AwaitByte(g_release)) {
        ::_exit(3);
    }
}

/// An import's hook: held right before the import puts the catalogue file in place, its nets in place.
int HoldBeforeTheList(const fs::path& target) {
    if (target.filename() == Stilliste::kCatalogueFileName) {
        HoldHere();
    }
    return 0;
}

/// Another running copy of the program, a child process doing `work` (which holds at HoldHere): while it
/// is held, `meanwhile` runs here; then it goes on. Whether it ended well (`work` true).
void WithHeldCopy(const std::function<bool()>& work, const std::function<void()>& meanwhile) {
    int inside[2] = {-1, -1};
    int release[2] = {-1, -1};
    ASSERT_EQ(::pipe2(inside, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(release, O_CLOEXEC), 0);
    const pid_t other = ::fork();
    if (other == 0) {
        ::close(inside[0]);
        ::close(release[1]);
        g_inside = inside[1];
        g_release = release[0];
        ::_exit(work() ? 0 : 1);
    }
    ::close(inside[1]);
    ::close(release[0]);
    ASSERT_GT(other, 0);
    const bool held = AwaitByte(inside[0]);
    ::close(inside[0]);
    EXPECT_TRUE(held) << "the other copy never got there";
    if (held) {
        meanwhile();
    }
    const char go = 'g';
    EXPECT_EQ(::write(release[1], &go, 1), 1);
    ::close(release[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// The files of another copy's work under way are in place before its list names them: they are no files
// of the user's, so the checks of the name made meanwhile (the dialogs', the import's before its
// questions) do not call them so; the change itself then finds the name taken, or being analysed. An
// import under way (its nets in place, its list not yet), and an analysis of a new style (its patterns in
// place, their twins claimed until its style is listed).
TEST_F(UnlistedFilesTest, AnotherCopysWorkUnderWayLeavesNoFileOfTheUsers) {
    List({MakeStyle("A", {{kMajorNet, "hfd_A.net"}})});
    const fs::path package = Package("hfd_P.net");
    const auto expectNoRefusal = [this, &package](const std::string& file) {
        EXPECT_TRUE(Exists(NetworksPath(file)));
        EXPECT_EQ(ImportNameClashRefusal(catalogue_, "Q").value_or(""), "");
        EXPECT_EQ(StyleFileClashRefusal(catalogue_, "Q", kNewStyle, StilEintrag{}).value_or(""), "");
        // The import's own look before its questions, at a style file of "Q" whose net goes to "hfd_Q.net".
        StilEintrag read;
        ASSERT_EQ(catalogue_.ReadPackageStil(package.string(), read), 1);
        StilEintrag imported = read;
        imported.name = "Q";
        imported.files[Slot(kMajorNet)] = "hfd_Q.net";
        EXPECT_EQ(ImportedFilesProblem(catalogue_, read, imported).value_or(""), "");
    };
    WithHeldCopy(
        [&] {
            SetImportReplaceHook(HoldBeforeTheList);
            return Import(package, "Q").empty();
        },
        [&] { expectNoRefusal("hfd_Q.net"); });
    EXPECT_EQ(CheckStyleImport(catalogue_, "Q", false, ""), StyleImportCheck::kAskOverwrite);

    WithHeldCopy(
        [&] {
            // The style window's hold claims the name's pattern files from before the analysis until the
            // style is listed; the analysis has put its patterns in place.
            if (ClaimPatternTwins(Networks(), "N", true)) {
                return false;
            }
            StilEintrag analysed;
            analysed.name = "N";
            analysed.files[Slot(kTrainingPatterns)] = "hfd_N.pat";
            Write(NetworksPath("hfd_N.pat"), "analysed hfd_N.pat");
            HoldHere();
            const bool listed = catalogue_.Change(AddingStyle(analysed)).Made();
            ReleasePatternTwins(Networks(), "N");
            return listed;
        },
        [&] {
            EXPECT_TRUE(Exists(NetworksPath("hfd_N.pat")));
            EXPECT_EQ(StyleFileClashRefusal(catalogue_, "N", kNewStyle, StilEintrag{}).value_or(""), "");
            EXPECT_EQ(ImportNameClashRefusal(catalogue_, "N").value_or(""), "");
            EXPECT_NE(ClaimPatternTwins(Networks(), "N", true).value_or("").find("being analysed"),
                      std::string::npos);
        });
    EXPECT_TRUE(catalogue_.FileListsStyle("N"));
}

// A FIFO in the lock file's place gives no lock: every change of the list, the import and the analysis's
// claim are refused, naming the lock file and why, and nothing changes.
TEST_F(UnlistedFilesTest, ALockFileThatIsAFifoRefusesEveryChange) {
    List({MakeStyle("A", {{kMajorNet, "hfd_A.net"}})});
    const fs::path lock = NetworksPath(kCatalogueLockName);
    ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
    const Snapshot before = UserFiles();
    const std::string named = "\"" + lock.string() + "\" cannot be opened (it is no plain file)";
    StilEintrag added;
    added.name = "X";
    const CatalogueChangeResult change = catalogue_.Change(AddingStyle(added));
    EXPECT_EQ(change.outcome, CatalogueChangeResult::Outcome::kNotLocked);
    EXPECT_NE(change.Message().value_or("").find(named), std::string::npos) << change.Message().value_or("");
    EXPECT_NE(Rename("A", "C").Message().value_or("").find(named), std::string::npos);
    EXPECT_NE(catalogue_.Change(RemovingStyle("A")).Message().value_or("").find(named), std::string::npos);
    const std::string imported = Import(Package("hfd_P.net"), "S");
    EXPECT_NE(imported.find(named), std::string::npos) << imported;
    EXPECT_NE(ClaimPatternTwins(Networks(), "N", true).value_or("").find(named), std::string::npos);
    EXPECT_EQ(UserFiles(), before) << Differences(UserFiles(), before);
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(lock)));
}

// Two names of which one is the other with "_test" make one file name ("hfd_B_test.pat": B's test
// patterns, B_test's training patterns), so they are never listed together, also when the listed one
// names no file yet: every place a style gets a name refuses the other, naming the file and the style.
TEST_F(UnlistedFilesTest, ANameAndItsTestNameAreNeverListedTogether) {
    const struct {
        const char* listed;
        const char* name;
    } cases[] = {{"B", "B_test"}, {"B_test", "B"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.listed) + " listed, " + c.name + " given");
        Reset();
        List({MakeStyle(c.listed, {}), MakeStyle("A", {{kTrainingPatterns, "hfd_A.pat"}})});
        const Snapshot before = UserFiles();
        const auto expectRefusal = [&c](const std::string& refusal, const std::string& where) {
            EXPECT_NE(refusal.find("\"hfd_B_test.pat\""), std::string::npos) << where << ": " << refusal;
            EXPECT_NE(refusal.find("the style \"" + std::string(c.listed) + "\""), std::string::npos)
                << where << ": " << refusal;
        };
        const StilEintrag a = Style("A");
        for (const int mode : {kNewStyle, kCopyStyle, kChangeStyle}) {
            const StilEintrag source = mode == kNewStyle ? StilEintrag{} : a;
            StilEintrag edited = source;
            EXPECT_EQ(ValidateStyleChange(catalogue_, mode, mode == kNewStyle ? -1 : 1, source, c.name,
                                          {{"/s/a.vrn", true}}, 3, edited),
                      StyleChangeProblem::kFilesOfAnother)
                << mode;
            expectRefusal(StyleFileClashRefusal(catalogue_, c.name, mode, source).value_or(""), "the dialog");
        }
        StilEintrag added;
        added.name = c.name;
        expectRefusal(catalogue_.Change(AddingStyle(added)).Message().value_or(""), "the new style");
        expectRefusal(Rename("A", c.name).Message().value_or(""), "the rename");
        EXPECT_EQ(CheckStyleImport(catalogue_, c.name, false, ""), StyleImportCheck::kFilesOfAnother);
        expectRefusal(ImportNameClashRefusal(catalogue_, c.name).value_or(""), "the import dialog");
        expectRefusal(Import(Package("hfd_P.net"), c.name), "the import");
        expectRefusal(ClaimPatternTwins(Networks(), c.name, true).value_or(""), "the analysis");
        EXPECT_EQ(UserFiles(), before) << Differences(UserFiles(), before);
    }
}

// ---- the rule over a generated space -------------------------------------------------------------------

/// What a change did: refused (with what it said) or made, and the style it changed by name ("" for a
/// new style), as every change finds it: the first listed of the name.
struct Outcome {
    std::optional<std::string> refusal;
    std::string changed;
    int occurrence = 0; ///< of the changed entry among those of its name (the window's line)
};

class ChangeSpaceTest : public UnlistedFilesTest {
protected:
    /// The files each listed entry names, entry by entry.
    static std::vector<std::pair<std::string, std::vector<std::string>>> Entries(const Stilliste& styles) {
        std::vector<std::pair<std::string, std::vector<std::string>>> entries;
        for (const StilEintrag& style : styles) {
            std::vector<std::string> files;
            for (const std::string& file : style.files) {
                if (!file.empty()) {
                    files.push_back(file);
                }
            }
            entries.emplace_back(style.name, files);
        }
        return entries;
    }
    Stilliste Listed() const {
        Stilliste listed;
        listed.LoadFromFile(NetworksPath(Stilliste::kCatalogueFileName).string());
        return listed;
    }
    /// The files of the folder that a listed style would write at its next analysis or training (a name
    /// the program makes of its name) though no listed style names them: a file of the user's the list
    /// holds no word about. Files among `left` (what the changed style named: an import that replaces a
    /// style leaves its nets of other names) are the style's own.
    std::string UnlistedFilesOfListedNames(const std::vector<std::string>& left) const {
        const Stilliste listed = Listed();
        std::string found;
        for (const StilEintrag& style : listed) {
            for (const std::string& file : StyleFileNames(style.name)) {
                bool named = false;
                for (const StilEintrag& other : listed) {
                    named = named || std::count(other.files.begin(), other.files.end(), file) > 0;
                }
                if (!named && Exists(NetworksPath(file)) && std::count(left.begin(), left.end(), file) == 0) {
                    found += " \"" + file + "\" of \"" + style.name + "\";";
                }
            }
        }
        return found;
    }
    /// What the style dialog's OK in `mode` says to the name `name` for the style `source` at `index`
    /// (`edited` then taking it), as the dialog shows it: the refusal of a name that takes another's file
    /// or one no listed style names, or, for the other refusals of a name, that the name is not taken.
    std::optional<std::string> DialogRefusal(int mode, int index, const StilEintrag& source,
                                             const std::string& name, StilEintrag& edited) {
        const StyleChangeProblem problem =
            ValidateStyleChange(catalogue_, mode, index, source, name, {{"/scores/s.vrn", true}}, 3, edited);
        if (problem == StyleChangeProblem::kFilesOfAnother) {
            return StyleFileClashRefusal(catalogue_, name, mode, source).value_or("no refusal");
        }
        if (problem != StyleChangeProblem::kNone) {
            return "give the style another name (the dialog's check " +
                   std::to_string(static_cast<int>(problem)) + ")";
        }
        return std::nullopt;
    }
    /// The style dialog's OK in `mode` giving the name `name` (the source: the listed style `source` with
    /// `occurrence` others of its name before it, as the window's line gives it), then its analysis and
    /// the change the window makes (`withAnalysis` false: a Modify that needs none).
    Outcome DialogChange(int mode, const std::string& source, const std::string& name, bool withAnalysis,
                         int occurrence = 0) {
        const int index = source.empty() ? -1 : catalogue_.FindStil(source, occurrence);
        const StilEintrag sourceStyle = index >= 0 ? catalogue_[index] : StilEintrag{};
        StilEintrag edited = sourceStyle;
        const std::string changed = mode == kChangeStyle ? source : "";
        if (std::optional<std::string> refusal = DialogRefusal(mode, index, sourceStyle, name, edited)) {
            return {refusal, changed, occurrence};
        }
        if (withAnalysis || mode != kChangeStyle) {
            if (std::optional<std::string> refusal =
                    Analyse(edited, MakesStyleName(mode, sourceStyle, name))) {
                return {refusal, changed, occurrence};
            }
        }
        const CatalogueChangeResult result =
            mode == kChangeStyle ? catalogue_.Change(ReplacingStyle(HeldStyle(catalogue_, index), edited))
                                 : catalogue_.Change(AddingStyle(edited));
        return {result.Message(), changed, occurrence};
    }
    /// The style assistant producing a style named `name`: its first page the style dialog (its checks and
    /// analysis), then Finish on the learning page, or Cancel there, which removes the style again.
    Outcome Assistant(const std::string& name, bool cancel) {
        StilEintrag edited;
        std::optional<std::string> refusal = DialogRefusal(kNewStyle, -1, StilEintrag{}, name, edited);
        if (!refusal) {
            refusal = Analyse(edited, true);
        }
        std::vector<PageAnswer> script = {{Page::kStart}};
        if (refusal) {
            // The page stays open on its refusal; the user cancels.
            script.push_back({Page::kStyle, false});
        } else {
            script.push_back({Page::kStyle});
            script.push_back(cancel ? PageAnswer{Page::kLearning, false}
                                    : PageAnswer{Page::kLearning, true, AssistantPageEnd::kFinish});
            if (!cancel) {
                script.push_back({Page::kClosing});
            }
        }
        ScriptedPages pages(script);
        pages.made = edited;
        QuietHost host;
        const std::size_t shown = boxes_.Shown().size();
        StyleAssistant(catalogue_, pages, host).Run();
        EXPECT_TRUE(pages.Finished());
        const std::vector<std::string> boxes = boxes_.Shown();
        if (!refusal && boxes.size() > shown) {
            refusal = boxes.back();
        }
        return {refusal, ""};
    }
    /// The import of a style file whose net is `net` under `name`, after the import dialog's checks (a
    /// style of the name is replaced, as the user agreed), or without them; through the style assistant
    /// when `assistant`.
    Outcome ImportChange(const std::string& net, const std::string& name, bool dialog, bool assistant) {
        const bool listed = catalogue_.FindStil(name) >= 0;
        const std::string changed = listed ? name : "";
        if (dialog) {
            const StyleImportCheck check = CheckStyleImport(catalogue_, name, false, "");
            if (check == StyleImportCheck::kFilesOfAnother) {
                return {ImportNameClashRefusal(catalogue_, name).value_or("no refusal"), changed};
            }
            if (check != StyleImportCheck::kOk && check != StyleImportCheck::kAskOverwrite) {
                return {"give the style another name (the import dialog's check)", changed};
            }
        }
        if (!assistant) {
            const std::string problem = Import(Package(net), name);
            return {problem.empty() ? std::nullopt : std::optional<std::string>(problem), changed};
        }
        ScriptedPages pages({{Page::kStart}, {Page::kImportFile}, {Page::kImportOptions}, {Page::kClosing}});
        pages.chosen = 1;
        pages.importPath = Package(net).string();
        pages.importName = name;
        QuietHost host;
        const std::size_t shown = boxes_.Shown().size();
        StyleAssistant(catalogue_, pages, host).Run();
        const std::vector<std::string> boxes = boxes_.Shown();
        return {boxes.size() > shown ? std::optional<std::string>(boxes.back()) : std::nullopt, changed};
    }
    /// A training of the style `name`: its major nets named after it in the list, then trained and put in
    /// place by the training record's OK. Not started when the list refuses the names.
    Outcome Training(const std::string& name) {
        StilEintrag trained = Style(name);
        std::vector<std::string> nets;
        for (int net = 0; net < kStyleNetKinds; ++net) {
            nets.push_back(NetFileName(net, false, name));
            trained.files[Slot(StilEintrag::NetzSlot(0, net))] = nets.back();
        }
        const CatalogueChangeResult named = catalogue_.Change(NamingStyleFiles(trained, nets));
        if (!named.Made()) {
            return {named.Message().value_or("not made"), name};
        }
        TrainingRecord record(catalogue_);
        record.SetStyleName(name);
        for (int net = 0; net < kStyleNetKinds; ++net) {
            record.SetNetName(net, nets[Slot(net)]);
            Write(NetworksPath(nets[Slot(net)] + kTwinSuffix), "trained " + nets[Slot(net)]);
        }
        return {record.AcceptNets(), name};
    }
    /// A Modify of the style `name` that keeps its name and has its scores analysed again.
    Outcome Reanalysis(const std::string& name) {
        const StilEintrag old = Style(name);
        StilEintrag edited = old;
        if (std::optional<std::string> refusal = Analyse(edited, false)) {
            return {refusal, name};
        }
        return {catalogue_.Change(ReplacingStyle(name, edited, old)).Message(), name};
    }
};

// The rule: over seeded rounds, each of a list of one to four styles (names repeated in it, sharing their
// files or each with its own), files no listed style names of every name the program makes for a new
// name (and older nets' names, "hfd_Q_old.net"), and one change through every entry point (New, Copy,
// Modify with and without its dialog and analysis, the removal, the style assistant producing and
// importing, the import with and without its dialog, a training, an analysis of a listed style), nothing
// of the user's is replaced or deleted without a refusal: a refused change writes nothing and says what
// to do; a made one leaves every file that no listed entry names, and every file an entry other than the
// changed one names, with its bytes; and no file a listed style would write at its next analysis or
// training lies there unlisted.
TEST_F(ChangeSpaceTest, NothingOfTheUsersIsReplacedOrDeletedWithoutARefusal) {
    constexpr std::uint32_t kSeed = 20270105;
    constexpr int kRounds = 400;
    platform::RandomGenerator random(kSeed);
    const auto below = [&random](int count) {
        return static_cast<int>(random.Next() % static_cast<std::uint32_t>(count));
    };
    const std::vector<std::string> listedNames = {"A", "B", "C"};
    const std::vector<std::string> newNames = {"Q", "D"};
    const std::vector<std::string> packageNets = {"hfd_P.net", "hfd_P_old.net", "hfd_P_2.net"};
    constexpr int kKinds = 12;
    constexpr int kRemoval = 5;
    std::vector<int> made(kKinds, 0);
    std::vector<int> refused(kKinds, 0);
    for (int round = 0; round < kRounds; ++round) {
        Reset();
        // The list: each style names its pattern files or not, and its net under its name, under an older
        // name or not at all; a repeated name shares the first entry's files or has its own.
        std::vector<StilEintrag> styles;
        const int count = 1 + below(3);
        for (int i = 0; i < count; ++i) {
            const std::string name = listedNames[Slot(below(static_cast<int>(listedNames.size())))];
            const auto same = std::find_if(styles.begin(), styles.end(),
                                           [&name](const StilEintrag& s) { return s.name == name; });
            const std::string owner = name + std::to_string(i);
            if (same != styles.end() && below(2) == 0) {
                StilEintrag repeated = *same;
                styles.push_back(repeated);
                continue;
            }
            const std::string field = same != styles.end() ? name + "_" + std::to_string(i) : name;
            Files files;
            if (below(3) != 0) {
                files.push_back({kTrainingPatterns, PatternFileName(0, false, field, false)});
                files.push_back({kTestPatterns, PatternFileName(0, false, field, true)});
            }
            const int net = below(3);
            if (net != 0) {
                files.push_back(
                    {kMajorNet, net == 1 ? NetFileName(0, false, field) : "hfd_" + field + "_old.net"});
            }
            styles.push_back(MakeStyle(name, files, owner));
        }
        List(styles);
        // Files no listed style names, of the names a change may give.
        const std::string target = newNames[Slot(below(static_cast<int>(newNames.size())))];
        std::vector<std::string> strayNames = StyleFileNames(target);
        strayNames.push_back("hfd_" + target + "_old.net");
        strayNames.push_back("hfd_" + target + "_2.net");
        for (int strays = below(3); strays > 0; --strays) {
            Stray(strayNames[Slot(below(static_cast<int>(strayNames.size())))]);
        }
        const Stilliste listedBefore = Listed();
        const auto entriesBefore = Entries(listedBefore);
        const Snapshot before = UserFiles();
        const int sourceIndex = below(static_cast<int>(styles.size()));
        const std::string source = styles[Slot(sourceIndex)].name;
        // Modify and Delete act on the window's line: a list naming the style twice has a line for each.
        const int occurrence = listedBefore.OccurrenceOf(sourceIndex);
        const std::string name = below(5) == 0 ? source : target;
        const int kind = below(kKinds);
        std::string what;
        Outcome outcome;
        switch (kind) {
        case 0:
            what = "New " + name;
            outcome = DialogChange(kNewStyle, "", name, true);
            break;
        case 1: {
            what = "New " + name + " without the dialog";
            StilEintrag added;
            added.name = name;
            outcome = {catalogue_.Change(AddingStyle(added)).Message(), ""};
            break;
        }
        case 2:
            what = "Copy of " + source + " as " + name;
            outcome = DialogChange(kCopyStyle, source, name, true);
            break;
        case 3:
            what = "Modify of " + source + " to " + name;
            outcome = DialogChange(kChangeStyle, source, name, below(2) == 0, occurrence);
            break;
        case 4:
            what = "rename of " + source + " to " + name + " without the dialog";
            outcome = {Rename(source, name, occurrence).Message(), source, occurrence};
            break;
        case kRemoval:
            what = "removal of " + source;
            outcome = {catalogue_.Change(RemovingStyle(HeldStyle(catalogue_, sourceIndex))).Message(), source,
                       occurrence};
            break;
        case 6:
            what = "the style assistant producing " + name;
            outcome = Assistant(name, below(2) == 0);
            break;
        case 7:
        case 8:
        case 9: {
            const std::string net = packageNets[Slot(below(static_cast<int>(packageNets.size())))];
            const std::string as = below(3) == 0 ? source : name;
            what = "import of a style file with \"" + net + "\" as " + as +
                   (kind == 8 ? " without the dialog" : "") + (kind == 9 ? " by the style assistant" : "");
            outcome = ImportChange(net, as, kind != 8, kind == 9);
            break;
        }
        case 10:
            what = "training of " + source;
            outcome = Training(source);
            break;
        default:
            what = "analysis of " + source;
            outcome = Reanalysis(source);
            break;
        }
        SCOPED_TRACE("seed " + std::to_string(kSeed) + ", round " + std::to_string(round) + ": " + what);
        const Snapshot after = UserFiles();
        ++(outcome.refusal ? refused : made)[Slot(kind)];
        if (outcome.refusal) {
            EXPECT_TRUE(SaysWhatToDo(*outcome.refusal)) << *outcome.refusal;
            EXPECT_EQ(after, before) << "a refused change wrote" << Differences(after, before);
        }
        // The changed entry (the window's line of its name) may move, replace or delete its own files;
        // every other file keeps its name and its bytes.
        const int changedIndex =
            outcome.changed.empty() ? -1 : listedBefore.FindStil(outcome.changed, outcome.occurrence);
        for (const auto& [file, bytes] : before) {
            if (file == Stilliste::kCatalogueFileName) {
                continue;
            }
            bool others = false;
            bool own = false;
            for (int i = 0; i < listedBefore.GetSize(); ++i) {
                const auto& files = listedBefore[i].files;
                if (std::count(files.begin(), files.end(), file) > 0) {
                    (i == changedIndex ? own : others) = true;
                }
            }
            if (others || !own) {
                const auto it = after.find(file);
                EXPECT_TRUE(it != after.end() && it->second == bytes)
                    << "\"" << file << "\" (" << (others ? "another entry's" : "named by no entry")
                    << ") was " << (it == after.end() ? "deleted" : "replaced");
            }
        }
        // Every entry but the changed one is still listed, naming the same files.
        auto untouched = entriesBefore;
        if (changedIndex >= 0) {
            untouched.erase(untouched.begin() + changedIndex);
        }
        auto entriesAfter = Entries(Listed());
        for (const auto& entry : untouched) {
            const auto it = std::find(entriesAfter.begin(), entriesAfter.end(), entry);
            EXPECT_TRUE(it != entriesAfter.end()) << "the entry \"" << entry.first << "\" changed";
            if (it != entriesAfter.end()) {
                entriesAfter.erase(it);
            }
        }
        EXPECT_EQ(UnlistedFilesOfListedNames(changedIndex >= 0 ? entriesBefore[Slot(changedIndex)].second
                                                               : std::vector<std::string>{}),
                  "");
        if (HasFailure()) {
            break;
        }
    }
    // Every kind of change was made, and every kind but the removal was refused, somewhere in the space.
    for (int kind = 0; kind < kKinds; ++kind) {
        EXPECT_GT(made[Slot(kind)], 0) << kind;
        EXPECT_TRUE(refused[Slot(kind)] > 0 || kind == kRemoval) << kind;
    }
}

// ---- a change of the line chosen, overtaken by another running copy ------------------------------------

namespace chosen {

/// What another running copy of the program does to the list between this copy's choice of a line and
/// its change of it.
enum Meanwhile {
    kNothing,
    kRemoveEarlier, ///< removes an entry before the chosen one, one of its name where there is one
    kRemoveLater,   ///< the same after it
    kRemoveChosen,
    kRenameChosen, ///< to "R", its files with it
    kRenameOther,  ///< another entry, one of the chosen one's name where there is one, to "S"
    kAppend,       ///< a new style "N", at the end as the program adds one
    kInsertBefore, ///< an entry of the chosen one's name with files of its own, put before it by hand
    kTrainFirst,   ///< names the nets of the first entry of the chosen one's name, as its training does
    kMeanwhileKinds
};
/// This copy's command on the chosen line.
enum Command {
    kModify,       ///< the style dialog's OK keeping the name, the scores analysed again
    kModifyRename, ///< the same giving the name "Z"
    kRename,       ///< a rename to "Z" that needs no analysis
    kDelete,
    kTrain, ///< the window's Train: its check, the analysis of a style without patterns, the nets named
    kCommands
};
const char* const kMeanwhileNames[] = {"nothing",
                                       "an earlier entry removed",
                                       "a later entry removed",
                                       "the chosen entry removed",
                                       "the chosen entry renamed to R",
                                       "another entry renamed to S",
                                       "a style N added",
                                       "an entry of the name put before it by hand",
                                       "the first of the name trained"};
const char* const kCommandNames[] = {"Modify", "Modify to Z", "rename to Z", "Delete", "Train"};

/// What became of the chosen entry through the other copy's change, as the test made it: where it stands
/// in the list now (-1: removed), and its name there.
struct Fate {
    int index = -1;
    std::string name;
};

} // namespace chosen

class ChosenLineTest : public ChangeSpaceTest {
protected:
    /// Each entry as the list file holds it.
    static std::vector<std::string> AllBytes(const Stilliste& styles) {
        std::vector<std::string> all;
        for (const StilEintrag& style : styles) {
            all.push_back(Stilliste::StyleBytes(style));
        }
        return all;
    }

    /// The analysis of `edited` as the style dialog's OK and the training start run it: the twins of its
    /// name claimed in `hold`, its two major harmony-function pattern files written as twins (`during`
    /// runs then), and the analysis record's OK putting them in place. The refusal, nothing put in place.
    std::optional<std::string> AnalyseUnder(StyleNameHold& hold, StilEintrag& edited,
                                            const std::function<void()>& during) {
        if (std::optional<std::string> refusal = hold.Claim(Networks(), edited.name)) {
            return refusal;
        }
        for (const bool test : {false, true}) {
            const std::string file = PatternFileName(0, false, edited.name, test);
            edited.files[Slot(test ? kTestPatterns : kTrainingPatterns)] = file;
            Write(NetworksPath(file + kTwinSuffix), "analysed " + file + " " + std::to_string(++written_));
        }
        during();
        return patternfiles::TakePatterns(edited, Networks(), hold);
    }

    /// The other copy: a catalogue of its own over the same networks folder, as it reads the file now.
    Stilliste OtherCopy() const {
        Stilliste other;
        other.SetNetworksFolder(Networks());
        EXPECT_TRUE(other.LoadCatalogue());
        return other;
    }

    /// The other copy's change `meanwhile` of the list; what became of the entry at `chosen`.
    chosen::Fate Meanwhile(int meanwhile, int chosen, const std::function<int(int)>& below) {
        using namespace chosen;
        Stilliste other = OtherCopy();
        const std::string name = other[chosen].name;
        // An entry other than the chosen one: before it (`before`) or after it, one of its name where
        // there is one; -1 for none.
        const auto pick = [&](bool before, bool anyPlace) {
            std::vector<int> named;
            std::vector<int> any;
            for (int i = 0; i < other.GetSize(); ++i) {
                if (i != chosen && (anyPlace || (i < chosen) == before)) {
                    (other[i].name == name ? named : any).push_back(i);
                }
            }
            const std::vector<int>& from = named.empty() ? any : named;
            return from.empty() ? -1 : from[Slot(below(static_cast<int>(from.size())))];
        };
        Fate fate{chosen, name};
        switch (meanwhile) {
        case kRemoveEarlier:
        case kRemoveLater:
            if (const int removed = pick(meanwhile == kRemoveEarlier, false); removed >= 0) {
                EXPECT_TRUE(other.Change(RemovingStyle(HeldStyle(other, removed))).Made());
                fate.index -= removed < chosen ? 1 : 0;
            }
            break;
        case kRemoveChosen:
            EXPECT_TRUE(other.Change(RemovingStyle(HeldStyle(other, chosen))).Made());
            fate = {-1, name};
            break;
        case kRenameChosen:
            EXPECT_TRUE(RenameStyle(other, name, "R", other.OccurrenceOf(chosen)).Made());
            fate.name = "R";
            break;
        case kRenameOther:
            if (const int renamed = pick(false, true); renamed >= 0) {
                const CatalogueChangeResult result =
                    RenameStyle(other, other[renamed].name, "S", other.OccurrenceOf(renamed));
                EXPECT_TRUE(result.Made()) << result.Message().value_or("");
            }
            break;
        case kAppend: {
            StilEintrag added = MakeStyle("N", {{kTrainingPatterns, "hfd_N.pat"}});
            EXPECT_TRUE(other.Change(AddingStyle(added)).Made());
            break;
        }
        case kInsertBefore: {
            const int at = below(chosen + 1);
            StilEintrag inserted =
                MakeStyle(name, {{kTrainingPatterns, PatternFileName(0, false, name + "_h", false)}});
            inserted.trainingScores.Add("/scores/inserted.vrn");
            std::vector<StilEintrag> styles;
            for (const StilEintrag& style : other) {
                styles.push_back(style);
            }
            styles.insert(styles.begin() + at, inserted);
            other.RemoveAll();
            for (StilEintrag& style : styles) {
                other.AddStil(style);
            }
            EXPECT_TRUE(other.Save());
            fate.index += 1;
            break;
        }
        case kTrainFirst: {
            StilEintrag trained = other[other.FindStil(name)];
            std::vector<std::string> nets;
            for (int net = 0; net < kStyleNetKinds; ++net) {
                nets.push_back(NetFileName(net, false, name));
                trained.files[Slot(StilEintrag::NetzSlot(0, net))] = nets.back();
            }
            // Refused where another entry of the name names one of the nets; the list then stays.
            other.Change(NamingStyleFiles(trained, nets));
            break;
        }
        default:
            break;
        }
        return fate;
    }

    /// This copy's command on the line `chosen` of `held`, its list when the user chose the line (this
    /// copy has not read the file since), `otherCopy` acting before it, or, with `duringAnalysis`, while
    /// its analysis runs, where it has one; what it said, nothing when it was made. `refusedFirst` tells
    /// whether the analysis refused before the other copy acted.
    std::optional<std::string> Run(int command, const Stilliste& held, int chosen,
                                   const std::function<void()>& otherCopy, bool duringAnalysis,
                                   bool& refusedFirst) {
        refusedFirst = false;
        using namespace chosen;
        bool acted = false;
        const std::function<void()> otherCopyActs = [&] {
            if (!acted) {
                acted = true;
                otherCopy();
            }
        };
        if (!duringAnalysis) {
            otherCopyActs();
        }
        const StilEintrag& line = held[chosen];
        StilEintrag edited = line;
        switch (command) {
        case kModify:
        case kModifyRename: {
            edited.name = command == kModify ? line.name : "Z";
            edited.testScores.Add("/scores/another.vrn");
            StyleNameHold hold;
            hold.SetNameMustBeFree(edited.name != line.name);
            hold.SetAnalysedEntry(HeldStyle(held, chosen));
            if (std::optional<std::string> refusal = AnalyseUnder(hold, edited, otherCopyActs)) {
                refusedFirst = !acted;
                otherCopyActs();
                return refusal;
            }
            const CatalogueChangeResult result =
                catalogue_.Change(ReplacingStyle(HeldStyle(held, chosen), edited));
            if (result.InMemory()) {
                hold.KeepPatterns();
            }
            return result.Message();
        }
        case kRename:
            otherCopyActs();
            edited.name = "Z";
            return catalogue_.Change(ReplacingStyle(HeldStyle(held, chosen), edited)).Message();
        case kDelete:
            otherCopyActs();
            return catalogue_.Change(RemovingStyle(HeldStyle(held, chosen))).Message();
        default: {
            // The window trains the first line of a name only.
            if (held.OccurrenceOf(chosen) > 0) {
                otherCopyActs();
                return "the style list names the style more than once";
            }
            StyleNameHold hold;
            hold.SetAnalysedEntry(HeldStyle(held, chosen));
            if (edited.files[Slot(kTrainingPatterns)].empty()) {
                if (std::optional<std::string> refusal = AnalyseUnder(hold, edited, otherCopyActs)) {
                    refusedFirst = !acted;
                    otherCopyActs();
                    return refusal;
                }
            }
            otherCopyActs();
            std::vector<std::string> nets;
            for (int net = 0; net < kStyleNetKinds; ++net) {
                nets.push_back(NetFileName(net, false, edited.name));
                edited.files[Slot(StilEintrag::NetzSlot(0, net))] = nets.back();
            }
            const CatalogueChangeResult result =
                catalogue_.Change(NamingStyleFiles(edited, nets, HeldStyle(held, chosen)));
            if (result.InMemory()) {
                hold.KeepPatterns();
            }
            return result.Message();
        }
        }
    }
};

// The entry chosen found again in the list as another copy left it, or what became of it, case by case.
// A case reads "<held list> > <list now> = <fate> <index>": each entry "<name>:<file>" (its major net, "-"
// for none, and a score of that name), "*" marking the line chosen and "~" an entry the other copy changed
// in place (another score); "!" at the start: the held list is not what this copy last saw in the file.
TEST_F(ChosenLineTest, TheEntryChosenIsFoundAgainOrWhatBecameOfItIsSaid) {
    using Fate = HeldStyleFound::Fate;
    const std::map<std::string, Fate> fates = {{"listed", Fate::kListed},
                                               {"renamed", Fate::kRenamed},
                                               {"removed", Fate::kRemoved},
                                               {"only-here", Fate::kOnlyHere},
                                               {"unclear", Fate::kUnclear}};
    const char* const cases[] = {
        "A:a B:b1 *B:b2 > A:a B:b2 = listed 1",   // an earlier entry of the name removed
        "A:a *B:b1 B:b2 > A:a B:b2 = removed -1", // the chosen one removed
        "*B:hfd_B.net X:x > Q:hfd_Q.net X:x = renamed 0",
        "A:a *B:- > A:a Q:- N:n = renamed 1",      // renamed last, with no files; a style added
        "A:a *B:hfd_B.net > A:a N:- = removed -1", // removed last, another style added
        "*B:hfd_B.net X:x > Q:hfd_Q.net X:x B:hfd_B_2.net = renamed 0", // and a new one of its name
        "*B:b1 B:b2 X:x > ~B:b1 ~B:b2 X:x = listed 0",                  // both changed in place
        "A:a B:b1 *B:b2 > A:a ~B:b1 ~B:b2 = listed 2",                  // the same, last
        "B:b1 *B:b2 B:b3 > ~B:b1 ~B:b3 = unclear -1",                   // one removed, the others changed
        "A:a *B:b1 > B:h A:a B:b1 = listed 2",                          // one of the name put before it
        "! A:a *B:b1 > A:a = only-here -1",                             // never in the file
    };
    // The list of the entries read from `in`, up to ">" or "=", and the place of the one marked.
    const auto listOf = [this](std::istringstream& in, int& marked) {
        Stilliste list;
        list.SetNetworksFolder(Networks());
        for (std::string word; in >> word && word != ">" && word != "=";) {
            const bool chosen = word.starts_with("*");
            const bool changed = word.starts_with("~");
            const std::string entry = chosen || changed ? word.substr(1) : word;
            const std::size_t colon = entry.find(':');
            StilEintrag style;
            style.name = entry.substr(0, colon);
            style.akkordschema = 3;
            const std::string file = entry.substr(colon + 1);
            if (file != "-") {
                style.files[Slot(kMajorNet)] = file;
            }
            // A rename keeps the scores; a change in place adds one.
            style.trainingScores.Add("/scores/" + file + ".vrn");
            if (changed) {
                style.testScores.Add("/scores/changed.vrn");
            }
            if (chosen) {
                marked = list.GetSize();
            }
            list.AddStil(style);
        }
        return list;
    };
    const std::map<Fate, std::string> texts = {
        {Fate::kRenamed,
         "the style \"B\" has been renamed to \"Q\" meanwhile by another running copy of the program"},
        {Fate::kRemoved, "the style \"B\" has been removed meanwhile by another running copy of the program"},
        {Fate::kOnlyHere,
         "the style list file does not list the style \"B\": only this copy of the program lists "
         "it, as its change could not be saved there"},
        {Fate::kUnclear,
         "the style list has been changed meanwhile by another running copy of the program, so that "
         "the line of the style \"B\" chosen can no longer be told from the other styles listed as "
         "\"B\": select it again"}};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        std::istringstream in(text);
        const bool saved = in.peek() != '!';
        if (!saved) {
            in.ignore(1);
        }
        int chosen = -1;
        Stilliste heldList = listOf(in, chosen);
        if (saved) {
            ASSERT_TRUE(heldList.Save());
        }
        int unused = -1;
        const Stilliste now = listOf(in, unused);
        std::string fate;
        int index = 0;
        in >> fate >> index;
        const HeldStyle held(heldList, chosen);
        const HeldStyleFound found = FindHeldStyle(held, now);
        EXPECT_EQ(found.fate, fates.at(fate));
        EXPECT_EQ(found.index, index);
        if (!found.Listed()) {
            EXPECT_EQ(HeldStyleChangedText(held, found, now), texts.at(found.fate));
        }
    }
}

// The rule: over lists of two to four styles that name "B" more than once (each entry with pattern files
// and a net of its own, with none, or sharing an earlier entry's), any line chosen, each thing another
// running copy of the program may do meanwhile (nothing; remove, rename or train another entry or the
// chosen one; add a style; an entry of the name put before it by hand) and each command (Modify with and
// without a new name, a rename, Delete, Train), the command acts on the chosen entry alone or is refused:
// a refused command leaves the networks folder and the list as the other copy left them, nothing of its
// own (its analysed patterns neither), and says what became of the entry when it was renamed or removed,
// never that it was removed when it is still listed; a made one changes no other entry. A command on an
// entry still listed and told apart from the others of its name is made.
TEST_F(ChosenLineTest, AChangeActsOnTheChosenEntryOrIsRefusedSayingWhatHappened) {
    using namespace chosen;
    constexpr std::uint32_t kSeed = 20270211;
    constexpr int kRoundsPerPair = 3;
    platform::RandomGenerator random(kSeed);
    const std::function<int(int)> below = [&random](int count) {
        return static_cast<int>(random.Next() % static_cast<std::uint32_t>(count));
    };
    std::vector<int> made(kCommands, 0);
    std::vector<int> refused(kCommands, 0);
    for (int round = 0; round < int{kMeanwhileKinds} * kCommands * kRoundsPerPair; ++round) {
        const int meanwhile = round / kRoundsPerPair % kMeanwhileKinds;
        const int command = round / (kRoundsPerPair * kMeanwhileKinds);
        Reset();
        std::vector<StilEintrag> styles;
        const int count = 2 + below(3);
        for (int i = 0; i < count; ++i) {
            const std::string name = i > 0 && below(4) == 0 ? "C" : "B";
            const auto same = std::find_if(styles.begin(), styles.end(),
                                           [&name](const StilEintrag& s) { return s.name == name; });
            const int kind = below(4);
            if (same != styles.end() && kind == 0) {
                styles.push_back(*same);
                continue;
            }
            const std::string field = same != styles.end() ? name + "_" + std::to_string(i) : name;
            Files files;
            if (kind != 1) {
                files.push_back({kTrainingPatterns, PatternFileName(0, false, field, false)});
                files.push_back({kTestPatterns, PatternFileName(0, false, field, true)});
            }
            if (kind == 3) {
                files.push_back({kMajorNet, NetFileName(0, false, field)});
            }
            StilEintrag style = MakeStyle(name, files, name + std::to_string(i));
            style.trainingScores.Add("/scores/" + std::to_string(i) + ".vrn");
            styles.push_back(style);
        }
        List(styles);
        const int chosenLine = below(count);
        const Stilliste held = catalogue_;
        // The other copy acts before the command, or while its analysis runs (where it has one).
        const bool duringAnalysis = below(2) == 0;
        Fate fate;
        Stilliste now;
        std::vector<std::string> nowBytes;
        Snapshot before;
        const auto otherCopy = [&] {
            fate = Meanwhile(meanwhile, chosenLine, below);
            now = Listed();
            nowBytes = AllBytes(now);
            before = UserFiles();
        };
        SCOPED_TRACE("seed " + std::to_string(kSeed) + ", round " + std::to_string(round) + ": line " +
                     std::to_string(chosenLine) + " of " + std::to_string(count) + ", " +
                     kMeanwhileNames[meanwhile] + (duringAnalysis ? " while it analyses" : "") + ", then " +
                     kCommandNames[command]);

        bool refusedFirst = false;
        const std::optional<std::string> said =
            Run(command, held, chosenLine, otherCopy, duringAnalysis, refusedFirst);
        const std::vector<std::string> afterBytes = AllBytes(Listed());
        const Snapshot after = UserFiles();
        ++(said ? refused : made)[Slot(command)];
        const std::string text = said.value_or("");
        const bool tellsRemoved = text.find("removed meanwhile") != std::string::npos;
        const bool tellsRenamed = text.find("renamed to \"R\"") != std::string::npos;
        // An entry the list holds twice, byte for byte, is one to every copy: which of the two the other
        // copy changed, and which this copy changes, no one can tell.
        const std::vector<std::string> heldBytes = AllBytes(held);
        const std::string& chosenBytes = heldBytes[Slot(chosenLine)];
        const bool twin = std::count(heldBytes.begin(), heldBytes.end(), chosenBytes) > 1;
        const bool listed = fate.index >= 0 && fate.name == held[chosenLine].name;
        if (said) {
            EXPECT_EQ(after, before) << *said << ": a refused command wrote" << Differences(after, before);
        }
        if ((command == kTrain && held.OccurrenceOf(chosenLine) > 0) || refusedFirst) {
            // The window's own refusal on the list it shows, or the analysis's on the list before the
            // other copy changed it.
            EXPECT_TRUE(said.has_value());
        } else if (!twin && fate.index < 0) {
            // Removed: nothing to change; a Delete may say nothing, as there is nothing left to delete.
            EXPECT_TRUE(tellsRemoved || (command == kDelete && !said)) << text;
        } else if (!twin && !listed) {
            EXPECT_TRUE(said && tellsRenamed) << text;
        } else if (listed) {
            EXPECT_FALSE(tellsRemoved || tellsRenamed) << "the entry is listed: " << text;
        }
        if (said && listed && !refusedFirst) {
            // Made where the entry is told apart from the others of its name and the command may act on
            // it: an analysis under the name and a Train only on the first line of its name.
            const bool alike = std::count(nowBytes.begin(), nowBytes.end(), nowBytes[Slot(fate.index)]) > 1;
            const bool first = held.OccurrenceOf(chosenLine) == 0 && now.FindStil(fate.name) == fate.index;
            const bool analysed = command == kModify || command == kTrain;
            EXPECT_TRUE(alike || twin || (analysed && (!first || now.FindStil(fate.name, 1) >= 0))) << *said;
        }
        if (said) {
            continue;
        }
        // Made: on an entry alike the chosen one, every other entry and every file no other entry names
        // as they were.
        std::vector<int> targets;
        for (int i = 0; i < now.GetSize(); ++i) {
            if ((listed && nowBytes[Slot(i)] == nowBytes[Slot(fate.index)]) ||
                (twin && nowBytes[Slot(i)] == chosenBytes)) {
                targets.push_back(i);
            }
        }
        if (targets.empty() || (twin && command == kDelete && afterBytes == nowBytes)) {
            // Made on nothing: the entry was removed (or, where the list held it twice, its twin was).
            EXPECT_EQ(afterBytes, nowBytes) << "made on no entry of the chosen one's, yet changed the list";
            EXPECT_EQ(after, before) << Differences(after, before);
            continue;
        }
        int actedOn = -1;
        for (const int target : targets) {
            std::vector<std::string> others = nowBytes;
            others.erase(others.begin() + target);
            std::vector<std::string> left = afterBytes;
            if (command != kDelete) {
                if (target >= static_cast<int>(left.size())) {
                    continue;
                }
                Stilliste changed;
                changed.LoadFromBytes(left[Slot(target)]);
                // A Modify adds a test score; a Train may name nets the entry names already.
                const std::string& name = changed[0].name;
                const bool changedSo = command == kTrain    ? name == now[target].name
                                       : command == kModify ? name == now[target].name &&
                                                                  left[Slot(target)] != nowBytes[Slot(target)]
                                                            : name == "Z";
                if (!changedSo) {
                    continue;
                }
                left.erase(left.begin() + target);
            }
            if (left == others) {
                actedOn = target;
                break;
            }
        }
        EXPECT_GE(actedOn, 0) << "another entry changed, or the chosen one did not";
        for (const auto& [file, bytes] : before) {
            bool others = false;
            for (int i = 0; i < now.GetSize(); ++i) {
                others = others ||
                         (i != actedOn && std::count(now[i].files.begin(), now[i].files.end(), file) > 0);
            }
            const bool own =
                actedOn >= 0 && std::count(now[actedOn].files.begin(), now[actedOn].files.end(), file) > 0;
            if (file != Stilliste::kCatalogueFileName && (others || !own)) {
                const auto it = after.find(file);
                EXPECT_TRUE(it != after.end() && it->second == bytes)
                    << "\"" << file << "\" (" << (others ? "another entry's" : "named by no entry")
                    << ") was " << (it == after.end() ? "deleted" : "replaced");
            }
        }
        if (HasFailure()) {
            break;
        }
    }
    for (int command = 0; command < kCommands; ++command) {
        EXPECT_GT(made[Slot(command)], 0) << kCommandNames[command];
        EXPECT_GT(refused[Slot(command)], 0) << kCommandNames[command];
    }
}

} // namespace
} // namespace trainingtest
