// Tests of what the record of a style import that ended part-way makes the program do: a record that
// names a path with a control character, or a work file of the program as the place of a file, is not
// acted on; an import that ended before it replaced anything holds no later import, whatever score folder
// it wrote into; a message about a record left alone says what is left and what puts it back; another
// copy's change of the style list applies to the list as the killed import leaves it once settled, and
// nothing of it is lost; and a style's file that is a symbolic link is never replaced.
#include "platform/Processes.h"
#include "platform/Random.h"
#include "styles/StyleFilePackage.h"
#include "tests/compose/TrainingFixture.h"
#include "tests/platform/LiveChild.h"
#include "tests/platform/TestEnvironment.h"
#include "tests/styles/FolderSnapshot.h"
#include "tests/styles/ImportInterruptFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace trainingtest {
namespace {

/// "%XX": a byte as a record writes it.
std::string Escaped(unsigned char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    return {'%', kHex[byte >> 4], kHex[byte & 0x0F]};
}

/// The quoted paths of `text` that follow `lead` ("move \"a\" back to \"b\""): each the text between the
/// quotes after one occurrence of `lead` and, with `pair`, the one after the next "\"" too.
std::vector<std::pair<std::string, std::string>> QuotedAfter(const std::string& text, const std::string& lead,
                                                             bool pair) {
    std::vector<std::pair<std::string, std::string>> found;
    for (std::size_t at = text.find(lead); at != std::string::npos; at = text.find(lead, at + 1)) {
        const std::size_t from = at + lead.size();
        const std::size_t end = text.find('"', from);
        std::pair<std::string, std::string> paths{text.substr(from, end - from), ""};
        if (pair) {
            const std::size_t second = text.find('"', end + 1) + 1;
            paths.second = text.substr(second, text.find('"', second) - second);
        }
        found.push_back(paths);
    }
    return found;
}

/// What another copy changed after an import over "Mine" was killed, as the runs of ImportRun::change and
/// ImportRun::earlier say it (ImportInterruptTest::CopysChange), and whether the change is to be made.
struct OthersChange {
    std::string change;  ///< "rename-Other", "remove-Other", "rename-Mine", "remove-Mine"
    std::string earlier; ///< "", "set-Other", "new", "set-Mine"
    bool made;
};

class ImportRecordsTest : public ImportInterruptTest {
protected:
    /// The score folder imports start with is ScoreFolder(), for the import as for the start (NextStart).
    std::string ProgramDataFolder() const override { return ScoreFolder().string() + "/"; }
    /// Imports the style file as "Second" into the score folder `folder`, keeping every score there ("No,
    /// none"); its result, with the reason in `problem`.
    int ImportSecond(const fs::path& folder, std::string& problem) {
        StilEintrag entry;
        EXPECT_EQ(catalogue_.ReadPackageStil(Package(), entry), 1);
        SameAnswer keep(OverwriteQuestion::kNoNone);
        problem.clear();
        return catalogue_.ImportPackage(entry, Package(), "Second", folder.string(), &keep, &problem);
    }
    /// The user's style "Other" of InstallMine also names a net of its own, "hfd_Other.net", which a
    /// rename of it moves and its removal deletes; the catalogue saved.
    void GiveOtherANet() {
        Write(NetworksPath("hfd_Other.net"), "Other's net");
        catalogue_.ElementAt(catalogue_.FindStil("Other")).files[StilEintrag::NetzSlot(0, 0)] =
            "hfd_Other.net";
        ASSERT_TRUE(catalogue_.Save());
    }
    /// The import over "Mine" run whole in a child, and the next start: what the import did, with the
    /// folders then in `after`; the folders are `before` again after.
    ChildImport ImportWhole(const Snapshot& before, Snapshot& after) {
        const ChildImport whole = ImportInChild({});
        NextStart();
        after = Take();
        Restore(before);
        return whole;
    }
    /// Settles what killed imports and changes of the style list left: by an import of "Second"
    /// (ImportSecond) into `into` (empty: the score folder imports start with), which must go ahead, or by
    /// the next start, which must say nothing; either way no record is left.
    void SettleByImportOrStart(bool import, const fs::path& into = {}) {
        if (import) {
            std::string problem;
            EXPECT_EQ(ImportSecond(into.empty() ? ScoreFolder() : into, problem), 1) << problem;
        } else {
            std::string unsettled;
            NextStart(&unsettled);
            EXPECT_EQ(unsettled, "");
        }
        EXPECT_TRUE(RecordIn(Networks()).empty());
    }
    /// Another running copy of the program reads the style list and makes the change `edit`, which must be
    /// made.
    void ChangeByAnotherCopy(const CatalogueEdit& edit) {
        Stilliste other;
        ASSERT_TRUE(other.LoadFromFile(NetworksPath(Stilliste::kCatalogueFileName).string()));
        const CatalogueChangeResult made = other.Change(edit);
        ASSERT_TRUE(made.Made()) << made.Message().value_or("");
    }
    /// The next start, which must say nothing and leave no record; the folders then, without leftovers.
    Snapshot SilentStart() {
        std::string unsettled;
        NextStart(&unsettled);
        EXPECT_EQ(unsettled, "");
        EXPECT_TRUE(RecordIn(Networks()).empty());
        return WithoutLeftovers(Take());
    }
    /// The folders, without leftovers, once `make` has run on the folders as `start` holds them (the
    /// catalogue in memory as its file reads), remembered under `key` for the rest of the test: `make`
    /// must do the same each time. The folders are left as `make` left them, or as they were when `key`
    /// was known already.
    const Snapshot& Made(const std::string& key, const Snapshot& start, const std::function<void()>& make) {
        auto known = made_.find(key);
        if (known == made_.end()) {
            Restore(start);
            make();
            known = made_.emplace(key, WithoutLeftovers(Take())).first;
        }
        return known->second;
    }
    /// Expects the folders, without leftovers, as another copy's changes leave them around an import over
    /// "Mine" settled all before it or all after it (`importLeft`, called `left`): the earlier change of
    /// `change` made, and its change made whole where `change.made` says so and not at all where not, each
    /// as another copy makes it by name without a kill, and then "Second" imported into `secondInto`
    /// (empty: none; ImportSecond); and every net and pattern file the list names there. Nothing of the
    /// other copy's change is lost, and the list and the files agree.
    void ExpectSettledAround(const std::string& left, const Snapshot& importLeft, const OthersChange& change,
                             const fs::path& secondInto) {
        const Snapshot now = WithoutLeftovers(Take());
        const std::string networks = "user/networks/";
        Stilliste listed;
        listed.LoadFromBytes(now.at(networks + Stilliste::kCatalogueFileName));
        for (const StilEintrag& style : listed) {
            for (int slot = 0; slot < StilEintrag::kPatternSlots + StilEintrag::kNetzSlots; ++slot) {
                const std::string& file = style.files[static_cast<std::size_t>(slot)];
                EXPECT_TRUE(file.empty() || now.contains(networks + file)) << style.name << " names " << file;
            }
        }
        const std::string key = left + " " + Word(change.earlier) + " " +
                                (change.made ? change.change : "-") + " " + Word(secondInto.string());
        const Snapshot& expected = Made(key, importLeft, [&] {
            for (const std::string& word : {change.earlier, change.made ? change.change : std::string()}) {
                if (!word.empty()) {
                    const CatalogueChangeResult made = catalogue_.Change(CopysChange(word));
                    ASSERT_TRUE(made.Made()) << word << ": " << made.Message().value_or("");
                }
            }
            if (!secondInto.empty()) {
                std::string problem;
                ASSERT_EQ(ImportSecond(secondInto, problem), 1) << problem;
            }
        });
        EXPECT_EQ(now, expected) << Differences(now, expected);
    }
    /// Begins an import into `folder` of a style file that is not there: it settles what earlier imports
    /// left, as every import does first, and is then refused; the reason.
    std::string RefusedImportInto(const fs::path& folder) {
        StilEintrag entry;
        EXPECT_EQ(catalogue_.ReadPackageStil(Package(), entry), 1);
        std::string problem;
        EXPECT_EQ(catalogue_.ImportPackage(entry, (Root() / "gone.vsf").string(), "Second", folder.string(),
                                           nullptr, &problem),
                  0);
        return problem;
    }
    /// Does what a message about an import left part-way asks: the import into the score folder it names
    /// (RefusedImportInto), or the steps by hand; false when it asks for neither.
    bool FollowAdvice(const std::string& message) {
        const auto into = QuotedAfter(message, "an import into the score folder \"", false);
        if (!into.empty()) {
            const std::string problem = RefusedImportInto(into.front().first);
            EXPECT_EQ(problem.find("ended part-way"), std::string::npos) << problem;
            return true;
        }
        if (message.find(" by hand") == std::string::npos) {
            return false;
        }
        for (const auto& [kept, place] : QuotedAfter(message, " move \"", true)) {
            fs::rename(kept, place);
        }
        for (const auto& [file, unused] : QuotedAfter(message, " remove \"", false)) {
            fs::remove(file);
        }
        for (const auto& [record, unused] : QuotedAfter(message, "remove the record \"", false)) {
            fs::remove(record);
        }
        return true;
    }

private:
    std::map<std::string, Snapshot> made_;
};

// A record that names another record as the place of its set's new file, with that record's identity,
// and that the start reads first: the other record (of an import killed while it put its files in place)
// stays and is settled, so that no later start sweeps the originals it kept.
TEST_F(ImportRecordsTest, RecordNamingAnotherRecordLeavesIt) {
    InstallMine();
    const Snapshot before = Take();
    ImportRun killed;
    killed.killAtReplace = 5;
    ASSERT_TRUE(ImportInChild(killed).killed);
    const fs::path record = RecordIn(Networks());
    ASSERT_FALSE(record.empty());
    const std::string dead = std::to_string(testenv::EndedProcessId());
    // Read before the killed import's record, whose name gives a longer process id.
    const fs::path naming = NetworksPath(".files.1.0.import");
    Write(naming, "varnel file set 1\nprocess - " + dead + " -\nreplace " + RecordWord(record) + " " +
                      RecordWord(record.string() + ".import.tmp." + dead + ".0") + " " +
                      IdentityWords(record) + " %\nend\n");
    std::string unsettled;
    NextStart(&unsettled);
    EXPECT_NE(unsettled.find("the record \"" + naming.string() + "\" is not acted on"), std::string::npos)
        << unsettled;
    NextStart();
    EXPECT_EQ(LostBytes(Take(), before), "");
    EXPECT_EQ(WithoutLeftovers(Take()), WithoutLeftovers(before));
}

// The rule that a record naming a path with a control character (written "%XX"), or naming a work file
// of the program as the place of a file, acts on nothing, over generated records (seeded): each holds at
// least one such step beside plausible ones. Control characters (NUL, the others below a blank, DEL) go
// into the file name of a place (the catalogue, a net, a pattern file, a score) or its end, of a kept
// original or a staged file, or of a folder, with the staged and kept names of the place after them, and
// with the identity of the file the name before a NUL gives; work files named as places with their own
// identity: a record of a running copy and one of another kind, a running copy's claims and its net in
// training, an original an import kept, a file it staged, the catalogue lock, the style file's
// catalogue; and places in a folder elsewhere. Each record, alone in the networks folder: the next start
// names it, and the next import is refused naming it; after both, no file anywhere in the sandbox has
// changed, byte for byte.
TEST_F(ImportRecordsTest, GeneratedRecordsNamingControlCharactersOrWorkFilesChangeNothing) {
    InstallMine();
    const testenv::LiveChild other;
    const std::string dead = std::to_string(testenv::EndedProcessId());
    const fs::path net = fs::path(Networks()).parent_path();
    const fs::path scores = ScoreFolder();
    const fs::path around = Root() / "around";
    const auto kept = [&dead](const fs::path& target, int n) {
        return fs::path(target.string() + ".import-kept.tmp." + dead + "." + std::to_string(n));
    };
    const auto staged = [&dead](const fs::path& target, int n) {
        return fs::path(target.string() + ".import.tmp." + dead + "." + std::to_string(n));
    };
    // The work files that lie in the folders: of another copy at work now, and what ended ones left.
    const std::vector<std::pair<fs::path, std::string>> workFiles = {
        {net / (".files." + other.Pid() + ".0.import"),
         "varnel file set 1\nprocess " + other.Stamp() + "\nfolder " + RecordWord(scores) + "\nend\n"},
        {net / (".files." + dead + ".1.training"), "varnel file set 1\nprocess - " + dead + " -\nend\n"},
        {net / (".training-claims." + other.Pid()), "process " + other.Stamp() + "\nhud_Mine.net.tmp\n"},
        {net / "hud_Mine.net.tmp", "a net in training"},
        {kept(net / "hfd_Mine.net", 3), "an original an import kept"},
        {staged(net / "hdd_Mine.net", 4), "a net an import staged"},
        {kept(scores / "s1.vrn", 2), "a score an import kept"},
        {net / ".Stilliste.lock", ""},
        {net / "_Stilliste.txt", "a style file's catalogue"},
    };
    for (const auto& [path, bytes] : workFiles) {
        Write(path, bytes);
    }
    fs::create_directories(around);
    Write(around / "letter.txt", "the user's letter");
    const std::vector<fs::path> places = {net / "Stilliste.txt", net / "hfd_Mine.net", net / "hfd_Mine.pat",
                                          scores / "s1.vrn"};
    const std::vector<std::string> tails = {"", "", "x", ".net"};

    constexpr std::uint32_t kSeed = 20261219;
    constexpr int kRecords = 150;
    platform::RandomGenerator random(kSeed);
    const auto pick = [&random](const auto& list) {
        return list[static_cast<std::size_t>(random.Next()) % list.size()];
    };
    /// The path as a record word with a control character in its file name (at its end half of the
    /// time) and perhaps more after it.
    const auto withControl = [&](const fs::path& path) {
        const std::string word = RecordWord(path);
        const std::size_t name = path.filename().string().size();
        const std::size_t at =
            random.Next() % 2 == 0 ? word.size() : word.size() - random.Next() % (name + 1);
        const int code = random.Next() % 33;
        return word.substr(0, at) + Escaped(static_cast<unsigned char>(code == 32 ? 0x7F : code)) +
               word.substr(at) + pick(tails);
    };
    /// A line that names `target` (a record word) as the place of the set's new file or of a removed
    /// one, with the staged and kept names a set gives it, and `identity` for the new file.
    const auto stepLine = [&](const std::string& target, const std::string& identity) {
        const std::string stagedWord = target + ".import.tmp." + dead + ".1";
        const std::string keptWord = target + ".import-kept.tmp." + dead + ".0";
        switch (random.Next() % 3) {
        case 0:
            return "replace " + target + " " + stagedWord + " " + identity + " " + keptWord + "\n";
        case 1:
            return "replace " + target + " " + stagedWord + " " + identity + " %\n";
        default:
            return "remove " + target + " " + keptWord + "\n";
        }
    };
    const Snapshot before = Take();
    for (int r = 0; r < kRecords; ++r) {
        std::string lines;
        if (random.Next() % 4 == 0) {
            lines += "folder " + (random.Next() % 2 == 0 ? withControl(scores) : RecordWord(scores)) + "\n";
        }
        const int steps = 1 + random.Next() % 3;
        const int hostile = random.Next() % steps;
        for (int s = 0; s < steps; ++s) {
            const fs::path place = pick(places);
            const int kind = s == hostile ? random.Next() % 4 : 4;
            if (kind == 0) {
                lines += stepLine(withControl(place), IdentityWords(place));
            } else if (kind == 1) {
                const std::string plain = RecordWord(place);
                lines += "remove " + plain + " " +
                         (random.Next() % 2 == 0 ? withControl(kept(place, 0))
                                                 : RecordWord(kept(place, 0)) + Escaped(0)) +
                         "\n";
            } else if (kind == 2) {
                const fs::path work = pick(workFiles).first;
                lines += stepLine(RecordWord(work), IdentityWords(work));
            } else if (kind == 3) {
                lines += stepLine(RecordWord(around / "letter.txt"), IdentityWords(around / "letter.txt"));
            } else {
                lines += "remove " + RecordWord(place) + " " + RecordWord(kept(place, 9)) + "\n";
            }
        }
        const std::string stamp = random.Next() % 4 == 0 ? platform::ProcessStamp() : "- " + dead + " -";
        const fs::path record = net / (".files." + dead + "." + std::to_string(r) + ".import");
        const std::string text = "varnel file set 1\nprocess " + stamp + "\n" + lines + "end\n";
        SCOPED_TRACE("record " + std::to_string(r) + ":\n" + text);
        ASSERT_NO_FATAL_FAILURE(ExpectRecordNotActedOn(record, text, before));
    }
}

/// The index in `log` of the first step that renames a file of the import into a place (not its record
/// into its own): the first file put in place.
std::size_t FirstPlaced(const std::vector<std::string>& log) {
    const auto it = std::find_if(log.begin(), log.end(), [](const std::string& step) {
        return step.starts_with("rename ") &&
               !fs::path(step.substr(7)).filename().string().starts_with(".files.");
    });
    return static_cast<std::size_t>(it - log.begin());
}

/// The index in `log` of the first step that renames the import's record into its place.
std::size_t FirstRecord(const std::vector<std::string>& log) {
    const auto it = std::find_if(log.begin(), log.end(), [](const std::string& step) {
        return step.starts_with("rename ") &&
               fs::path(step.substr(7)).filename().string().starts_with(".files.");
    });
    return static_cast<std::size_t>(it - log.begin());
}

// An import into a score folder other than the one imports start with, killed before it put any file in
// place (once its record names the folders where it stages files, and right before the first file goes
// in place): the next start settles it without a word and removes what it staged, there too; or the next
// import, into the folder imports start with, goes ahead. Also where a score of that folder is a link to
// a file elsewhere, whose folder the import stages in too.
TEST_F(ImportRecordsTest, ImportIntoAnotherFolderKilledBeforeReplacingHoldsNothing) {
    InstallMine();
    fs::create_directories(OtherScores());
    Write(OtherScores() / "s1.vrn", "the user's s1.vrn in the other folder");
    const Snapshot base = Take();
    for (const bool linkOut : {false, true}) {
        SCOPED_TRACE(linkOut ? "a score linking out of the folder" : "the other folder");
        Restore(base);
        if (linkOut) {
            LinkScoreOut(OtherScores());
        }
        const Snapshot before = Take();
        ImportRun into;
        into.into = 1;
        const ChildImport whole = ImportInChild(into);
        ASSERT_EQ(whole.result, 1) << whole.problem;
        ASSERT_LT(FirstPlaced(whole.log), whole.log.size());
        // Each kill twice (then a start, or an import), each in a slot of its own.
        const std::size_t kills[] = {FirstRecord(whole.log) + 2, FirstPlaced(whole.log) + 1};
        std::vector<std::vector<ImportRun>> runs;
        for (const std::size_t kill : kills) {
            ImportRun killed = into;
            killed.plan = {Fault::kKill, static_cast<int>(kill), false};
            runs.push_back({killed});
            runs.push_back({killed});
        }
        InSlots(before, runs, [&](std::size_t index, const std::vector<ChildImport>& done) {
            const std::size_t kill = kills[index / 2];
            const bool start = index % 2 == 0;
            SCOPED_TRACE("killed at step " + std::to_string(kill) + " (" + whole.log[kill - 1] + "), then " +
                         (start ? "a start" : "an import"));
            ASSERT_TRUE(done.front().killed);
            if (start) {
                std::string unsettled;
                NextStart(&unsettled);
                EXPECT_EQ(unsettled, "");
                EXPECT_EQ(Take(), before) << Differences(Take(), before);
            } else {
                std::string problem;
                EXPECT_EQ(ImportSecond(ScoreFolder(), problem), 1) << problem;
            }
        });
    }
}

// A style's file that the import would replace or remove is a symbolic link (a net, to a file elsewhere,
// to one beside it, to none; the old pattern file): the import refuses before it writes anything, naming
// the link and where it points; killed where it would have put its fifth file in place, it is not, and
// the next start finds everything as before.
TEST_F(ImportRecordsTest, StyleFileThatIsALinkIsRefusedBeforeAnythingIsWritten) {
    InstallMine();
    const Snapshot base = Take();
    const struct {
        const char* what;
        std::string file;     ///< the style's file made a link
        std::string pointsTo; ///< relative to the networks folder when it does not start with "/"
        bool made;            ///< the file it points to is made, holding the original's bytes
    } cases[] = {
        {"a net linking elsewhere", "hud_Mine.net", (Elsewhere() / "hud.net").string(), true},
        {"a net linking beside it", "hud_Mine.net", "hud-own.net", true},
        {"a net linking to nothing", "hdm_Mine.net", "gone.net", false},
        {"the pattern file", "hfd_Mine.pat", (Elsewhere() / "patterns.pat").string(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restore(base);
        fs::create_directories(Elsewhere());
        const fs::path link = NetworksPath(c.file);
        const fs::path real = c.pointsTo.starts_with("/") ? fs::path(c.pointsTo) : NetworksPath(c.pointsTo);
        if (c.made) {
            Write(real, Read(link));
        }
        fs::remove(link);
        fs::create_symlink(c.pointsTo, link);
        const Snapshot before = Take();
        ImportRun killed;
        killed.killAtReplace = 5;
        const ChildImport run = ImportInChild(killed, &before);
        EXPECT_FALSE(run.killed);
        EXPECT_EQ(run.result, 0);
        EXPECT_TRUE(run.sawBefore);
        EXPECT_NE(run.problem.find("\"" + c.file + "\" in the networks folder is a symbolic link to \"" +
                                   c.pointsTo + "\""),
                  std::string::npos)
            << run.problem;
        for (const std::string& step : run.log) {
            EXPECT_FALSE(step.starts_with("create ")) << step;
        }
        NextStart();
        EXPECT_EQ(Take(), before) << Differences(Take(), before);
    }
}

// A record left alone names what is left and what to do, and never says that a put-back failed when
// none was tried: an import killed while it put its files in place whose record is cut short; the import
// refused meanwhile names the record and each original the killed import kept that its file no longer
// is (a second name of a file still at home holds nothing to put back).
TEST_F(ImportRecordsTest, RecordThatCannotBeReadNamesTheOriginalsKept) {
    InstallMine();
    ImportRun killed;
    killed.killAtReplace = 5;
    ASSERT_TRUE(ImportInChild(killed).killed);
    const fs::path record = RecordIn(Networks());
    ASSERT_FALSE(record.empty());
    const std::string text = Read(record);
    Write(record, text.substr(0, text.rfind("end\n")));
    std::string problem;
    EXPECT_EQ(ImportSecond(ScoreFolder(), problem), 0);
    EXPECT_EQ(problem.find("could not be put back"), std::string::npos) << problem;
    EXPECT_NE(problem.find("the record \"" + record.string() + "\" cannot be read: it is cut short"),
              std::string::npos)
        << problem;
    int keptOriginals = 0;
    for (const fs::path& folder : {fs::path(Networks()), ScoreFolder()}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            const std::size_t at = name.find(".import-kept.tmp.");
            if (at != std::string::npos && !fs::equivalent(entry.path(), folder / name.substr(0, at))) {
                ++keptOriginals;
                EXPECT_NE(problem.find("\"" + entry.path().string() + "\""), std::string::npos)
                    << entry.path() << " is not named: " << problem;
            }
        }
    }
    EXPECT_EQ(keptOriginals, 4) << "four nets were put in place";
}

// The rule that a record holds an import only when something needs putting back, and that a message
// about one left alone asks for what puts it back, over imports into the score folder imports start
// with, into another one, into that one through a link, and into another one whose score links out of it
// to a file elsewhere, each killed at a seeded sample (seed 20261220) of its steps before the first file
// goes in place and after: then an import into the folder imports start with and one into the other
// folder (each keeping the scores there) goes ahead when nothing needed putting back; where it is
// refused, it says no put-back failed, and doing what it asks (an import into the folder it names, or
// the steps by hand) and starting anew leaves every folder all as before the killed import or all as
// after it, with nothing said at the start. With VARNEL_IMPORT_STEP_TABLE=1 every step is killed.
TEST_F(ImportRecordsTest, KilledImportsIntoEachFolderHoldOnlyWhatNeedsPuttingBack) {
    InstallMine();
    fs::create_directories(OtherScores());
    Write(OtherScores() / "s1.vrn", "the user's s1.vrn in the other folder");
    fs::create_directory_symlink(OtherScores(), OtherScoresByLink());
    const Snapshot base = Take();
    const struct {
        const char* what;
        int into;
        bool linkOut;
    } setups[] = {
        {"into the folder imports start with", 0, false},
        {"into another folder", 1, false},
        {"into that folder through a link", 2, false},
        {"into another folder with a score linking out", 1, true},
    };
    constexpr std::uint32_t kSeed = 20261220;
    constexpr int kSampledBefore = 3;
    constexpr int kSampledAfter = 4;
    platform::RandomGenerator random(kSeed);
    const bool every = std::getenv("VARNEL_IMPORT_STEP_TABLE") != nullptr;
    for (const auto& setup : setups) {
        SCOPED_TRACE(setup.what);
        Restore(base);
        if (setup.linkOut) {
            LinkScoreOut(OtherScores());
        }
        const Snapshot before = Take();
        ImportRun into;
        into.into = setup.into;
        const ChildImport whole = ImportInChild(into);
        ASSERT_EQ(whole.result, 1) << whole.problem;
        NextStart();
        const Snapshot after = Take();
        Restore(before);
        const int placed = static_cast<int>(FirstPlaced(whole.log)) + 1;
        std::vector<int> steps = SampledSteps(random, placed, kSampledBefore);
        for (const int k : SampledSteps(random, whole.steps - placed, kSampledAfter)) {
            steps.push_back(placed + k);
        }
        if (every) {
            steps = AllSteps(whole.steps);
        }
        // Each kill twice (then an import into the folder imports start with, or into the other one),
        // each in a slot of its own: killed anew each time, since the second names it gives the
        // originals are links, which no copy of the folders keeps.
        std::vector<std::vector<ImportRun>> runs;
        for (const int k : steps) {
            ImportRun killed = into;
            killed.plan = {Fault::kKill, k, false};
            runs.push_back({killed});
            runs.push_back({killed});
        }
        InSlots(before, runs, [&](std::size_t index, const std::vector<ChildImport>& done) {
            const int k = steps[index / 2];
            const fs::path next = index % 2 == 0 ? ScoreFolder() : OtherScores();
            SCOPED_TRACE("killed at step " + std::to_string(k) + ": " +
                         whole.log[static_cast<std::size_t>(k - 1)] + ", then an import into " +
                         next.string());
            ASSERT_TRUE(done.front().killed);
            const bool nothingReplaced = k <= placed;
            std::string problem;
            const int result = ImportSecond(next, problem);
            if (nothingReplaced) {
                EXPECT_EQ(result, 1) << problem;
            }
            if (result == 1) {
                return;
            }
            EXPECT_EQ(problem.find("could not be put back"), std::string::npos) << problem;
            EXPECT_TRUE(FollowAdvice(problem)) << "it asks for no step: " << problem;
            std::string unsettled;
            NextStart(&unsettled);
            EXPECT_EQ(unsettled, "") << "after doing what it asked: " << problem;
            // What its process left in a score folder no start looks into may stay, as the message says.
            const Snapshot now = WithoutLeftovers(Take());
            EXPECT_TRUE(now == WithoutLeftovers(before) || now == WithoutLeftovers(after))
                << problem << "\nagainst all before:" << Differences(now, before)
                << "\nagainst all after:" << Differences(now, after);
        });
    }
}

/// The catalogue block of the style `name` as `catalogue` lists it (a one-style catalogue's bytes);
/// "(not listed)" when it lists none.
std::string StyleBlock(const Stilliste& catalogue, const std::string& name) {
    const int index = catalogue.FindStil(name);
    if (index < 0) {
        return "(not listed)";
    }
    Stilliste one;
    StilEintrag style = catalogue.GetAt(index);
    one.AddStil(style);
    return one.ToBytes();
}

/// The catalogue that the bytes `text` of a catalogue file give.
Stilliste CatalogueOf(const std::string& text) {
    Stilliste catalogue;
    catalogue.LoadFromBytes(text);
    return catalogue;
}

/// The index in `log` (1 on) of the first step that renames a file to `name` in some folder, or whose
/// renamed path ends in `name` (".done": the record marked done); 0 when none does.
int StepRenaming(const std::vector<std::string>& log, const std::string& name) {
    const auto it = std::find_if(log.begin(), log.end(), [&name](const std::string& step) {
        return step.starts_with("rename ") && step.ends_with(name);
    });
    return it == log.end() ? 0 : static_cast<int>(it - log.begin()) + 1;
}

/// The rename of the style `from` to `to` as another running copy's window makes it of the style it
/// lists (its settings and files as they are, the name changed).
CatalogueEdit RenamingStyle(const std::string& from, const std::string& to) {
    return [from, to](Stilliste& styles) -> std::optional<std::string> {
        const int index = styles.FindStil(from);
        if (index < 0) {
            return "\"" + from + "\" is not listed";
        }
        const StilEintrag old = styles.GetAt(index);
        StilEintrag renamed = old;
        renamed.name = to;
        return ReplacingStyle(from, renamed, old)(styles);
    };
}

/// A change another running copy of the program makes to the style list while an import over "Mine" lies
/// killed, and what the list shows of it.
struct OtherCopysChange {
    const char* what;
    CatalogueEdit edit;
    std::string other; ///< what the block of "Other" holds after the change
    bool added;        ///< "New" is listed
    bool ofMine;       ///< the change is one of the imported style "Mine" itself
    bool mineListed;   ///< "Mine" is listed after the change
};

/// The changes of another copy: a setting of "Other", "Other" removed, a new style "New", and of "Mine"
/// itself a setting, its rename to "Mine2" and its removal.
std::vector<OtherCopysChange> OtherCopysChanges() {
    KompPar komp;
    komp.distance = 8;
    StilEintrag fresh;
    fresh.name = "New";
    return {
        {"a setting of Other", SettingComposingDefaults("Other", komp), "Harmonisierungsabstand\t0", false,
         false, true},
        {"Other removed", RemovingStyle("Other"), "(not listed)", false, false, true},
        {"a new style", AddingStyle(fresh), "Harmonisierungsabstand\t1", true, false, true},
        {"a setting of Mine", SettingComposingDefaults("Mine", komp), "Harmonisierungsabstand\t1", false,
         true, true},
        {"Mine renamed to Mine2", RenamingStyle("Mine", "Mine2"), "Harmonisierungsabstand\t1", false, true,
         false},
        {"Mine removed", RemovingStyle("Mine"), "Harmonisierungsabstand\t1", false, true, false},
    };
}

// Another running copy changes the style list after an import over "Mine" was killed: before the import
// put anything in place (its record names the catalogue's original, at home then), and once it had put
// the catalogue in place but had not marked its record done. The next start settles the import without a
// word: the first needed nothing put back, and the second has "Mine" put back by name in the list as the
// other copy left it; the other copy's change stays (a setting of "Other", "Other" removed, a new style),
// every file is as before the import, and the next import goes ahead.
TEST_F(ImportRecordsTest, KilledImportIsSettledAroundAnotherCopysChange) {
    InstallMine();
    const Snapshot before = Take();
    const std::string catalogueName = "user/networks/" + std::string(Stilliste::kCatalogueFileName);
    const Stilliste listedBefore = CatalogueOf(before.at(catalogueName));
    const ChildImport whole = ImportInChild({});
    ASSERT_EQ(whole.result, 1) << whole.problem;
    const auto catalogueRename =
        std::find(whole.log.begin(), whole.log.end(), "rename " + NetworksPath("Stilliste.txt").string());
    ASSERT_NE(catalogueRename, whole.log.end());
    const struct {
        const char* what;
        int killAt;
    } kills[] = {
        {"killed before it put anything in place", static_cast<int>(FirstPlaced(whole.log)) + 1},
        {"killed with the catalogue in place", static_cast<int>(catalogueRename - whole.log.begin()) + 2},
    };
    for (const auto& kill : kills) {
        for (const OtherCopysChange& change : OtherCopysChanges()) {
            if (change.ofMine) {
                continue;
            }
            SCOPED_TRACE(std::string(kill.what) + " (step " + std::to_string(kill.killAt) + ": " +
                         whole.log[static_cast<std::size_t>(kill.killAt - 1)] + "), then " + change.what);
            Restore(before);
            ImportRun killed;
            killed.plan = {Fault::kKill, kill.killAt, false};
            ASSERT_TRUE(ImportInChild(killed).killed);
            Stilliste other;
            ASSERT_TRUE(other.LoadFromFile(NetworksPath("Stilliste.txt").string()));
            ASSERT_TRUE(other.Change(change.edit).Made());
            std::string unsettled;
            NextStart(&unsettled);
            EXPECT_EQ(unsettled, "");
            Snapshot now = WithoutLeftovers(Take());
            const Stilliste listed = CatalogueOf(now[catalogueName]);
            EXPECT_EQ(StyleBlock(listed, "Mine"), StyleBlock(listedBefore, "Mine"));
            EXPECT_NE(StyleBlock(listed, "Other").find(change.other), std::string::npos)
                << StyleBlock(listed, "Other");
            EXPECT_EQ(listed.FindStil("New") >= 0, change.added);
            Snapshot files = WithoutLeftovers(before);
            files.erase(catalogueName);
            now.erase(catalogueName);
            EXPECT_EQ(now, files) << Differences(now, files);
            std::string problem;
            EXPECT_EQ(ImportSecond(ScoreFolder(), problem), 1) << problem;
        }
    }
}

// The rule that an import killed at any step is settled around what another running copy changed in the
// style list meanwhile, and that nothing of that change is lost: the import over the user's edited "Mine"
// ("Yes, all") is killed at a step, then another copy changes the list (a setting of "Other", "Other"
// removed, a new style "New", a setting of "Mine", its rename to "Mine2", "Mine" removed), then the next
// start runs. It says nothing; no record is left; the other copy's change stands in the list; and the list
// and every file are what the same change makes, without a kill, of the list and the files as they were
// before the import or, once the import had marked its record done, as they were after it: the change
// applies to the settled list, in every window of the import (a change of "Mine" made while the import's
// catalogue was in place went back with the import, or left "Mine2" listed with the imported nets while
// Mine's own files went back under their old names, unlisted); and the next import goes ahead. The space,
// drawn with seed 20261221: every step of the import, each with one of the six changes; with
// VARNEL_IMPORT_STEP_TABLE=1 every step meets every change.
TEST_F(ImportRecordsTest, KilledAtEveryStepWithAnotherCopysChangeInBetweenLosesNothing) {
    InstallMine();
    const Snapshot before = Take();
    Snapshot after;
    const ChildImport whole = ImportWhole(before, after);
    ASSERT_EQ(whole.result, 1) << whole.problem;
    const std::string catalogueName = "user/networks/" + std::string(Stilliste::kCatalogueFileName);
    // The import's record is marked done at this step.
    const int doneStep = StepRenaming(whole.log, ".done");
    ASSERT_GT(doneStep, StepRenaming(whole.log, "/" + std::string(Stilliste::kCatalogueFileName)));
    ASSERT_LE(doneStep, whole.steps);
    const std::vector<OtherCopysChange> changes = OtherCopysChanges();
    constexpr std::uint32_t kSeed = 20261221;
    platform::RandomGenerator random(kSeed);
    const bool every = std::getenv("VARNEL_IMPORT_STEP_TABLE") != nullptr;
    std::vector<std::pair<int, std::size_t>> space;
    for (const int k : AllSteps(whole.steps)) {
        if (every) {
            for (std::size_t c = 0; c < changes.size(); ++c) {
                space.emplace_back(k, c);
            }
        } else {
            space.emplace_back(k, static_cast<std::size_t>(random.Next() % changes.size()));
        }
    }
    std::vector<std::vector<ImportRun>> runs;
    for (const auto& [k, change] : space) {
        ImportRun killed;
        killed.plan = {Fault::kKill, k, false};
        runs.push_back({killed});
    }
    InSlots(before, runs, [&](std::size_t index, const std::vector<ChildImport>& done) {
        const auto& [k, c] = space[index];
        const auto& change = changes[c];
        SCOPED_TRACE("killed at step " + std::to_string(k) + " (" +
                     whole.log[static_cast<std::size_t>(k - 1)] + "), then " + change.what);
        ASSERT_TRUE(done.front().killed);
        ASSERT_NO_FATAL_FAILURE(ChangeByAnotherCopy(change.edit));
        const Snapshot now = SilentStart();
        const Stilliste listed = CatalogueOf(now.at(catalogueName));
        EXPECT_NE(StyleBlock(listed, "Other").find(change.other), std::string::npos)
            << StyleBlock(listed, "Other");
        EXPECT_EQ(listed.FindStil("New") >= 0, change.added);
        EXPECT_EQ(listed.FindStil("Mine") >= 0, change.mineListed);
        std::string problem;
        EXPECT_EQ(ImportSecond(ScoreFolder(), problem), 1) << problem;
        const bool imported = k > doneStep;
        const Snapshot& expected =
            Made(std::string(imported ? "after" : "before") + ", then " + change.what,
                 imported ? after : before, [this, &change] { ChangeByAnotherCopy(change.edit); });
        EXPECT_EQ(now, expected) << Differences(now, expected);
    });
}

/// The changes of another copy of the imported style "Mine" itself: a setting, a rename to "Mine2", its
/// removal.
std::vector<std::pair<const char*, CatalogueEdit>> ChangesOfMine() {
    KompPar komp;
    komp.distance = 8;
    return {{"a setting of Mine", SettingComposingDefaults("Mine", komp)},
            {"Mine renamed to Mine2", RenamingStyle("Mine", "Mine2")},
            {"Mine removed", RemovingStyle("Mine")}};
}

// Another running copy changes the imported style itself after an import over "Mine" was killed once it
// had put its catalogue in place: a setting of "Mine", its rename to "Mine2", its removal. The change
// applies to "Mine" as the settled import leaves it, so that the next start says nothing and the list and
// every file are what the same change makes of them without the import: the setting on the old "Mine",
// "Mine2" listed with Mine's own files under their new names, "Mine" gone with its own files.
TEST_F(ImportRecordsTest, AnotherCopysChangeOfTheImportedStyleAppliesToItAsPutBack) {
    InstallMine();
    const Snapshot before = Take();
    const ChildImport whole = ImportInChild({});
    ASSERT_EQ(whole.result, 1) << whole.problem;
    Restore(before);
    const int placed = StepRenaming(whole.log, "/" + std::string(Stilliste::kCatalogueFileName));
    ASSERT_GT(placed, 0);
    const auto changes = ChangesOfMine();
    std::vector<Snapshot> expected;
    std::vector<std::vector<ImportRun>> runs;
    for (const auto& [what, edit] : changes) {
        Restore(before);
        ASSERT_NO_FATAL_FAILURE(ChangeByAnotherCopy(edit)) << what;
        expected.push_back(WithoutLeftovers(Take()));
        ImportRun killed;
        killed.plan = {Fault::kKill, placed + 1, false};
        runs.push_back({killed});
    }
    Restore(before);
    InSlots(before, runs, [&](std::size_t c, const std::vector<ChildImport>& done) {
        SCOPED_TRACE(std::string("killed once its catalogue was in place, then ") + changes[c].first);
        ASSERT_TRUE(done.front().killed);
        ASSERT_NO_FATAL_FAILURE(ChangeByAnotherCopy(changes[c].second));
        const Snapshot now = SilentStart();
        EXPECT_EQ(now, expected[c]) << Differences(now, expected[c]);
    });
}

// An import over "Mine" into a score folder other than the one imports start with, killed once it had put
// a net in place and once its catalogue was in place, is left for an import into that folder to settle:
// a change of "Mine" by another copy meanwhile (a setting, a rename, its removal), which the import's
// settling would undo as it puts "Mine" back by name, is refused, saying so and what settles the import,
// and changes nothing; a setting of "Other" is made. The import into that folder then settles the killed
// one around it: "Mine" and every file as before, the setting of "Other" kept, nothing said at the start.
TEST_F(ImportRecordsTest, AChangeOfAStyleAnUnsettledImportWouldPutBackIsRefused) {
    InstallMine();
    fs::create_directories(OtherScores());
    const Snapshot before = Take();
    ImportRun into;
    into.into = 1;
    const ChildImport whole = ImportInChild(into);
    ASSERT_EQ(whole.result, 1) << whole.problem;
    Restore(before);
    const int catalogueStep = StepRenaming(whole.log, "/" + std::string(Stilliste::kCatalogueFileName));
    ASSERT_GT(catalogueStep, 0);
    const int kills[] = {static_cast<int>(FirstPlaced(whole.log)) + 2, catalogueStep + 1};
    std::vector<std::vector<ImportRun>> runs;
    for (const int k : kills) {
        ImportRun killed = into;
        killed.plan = {Fault::kKill, k, false};
        runs.push_back({killed});
    }
    KompPar komp;
    komp.distance = 8;
    const std::string catalogueName = "user/networks/" + std::string(Stilliste::kCatalogueFileName);
    InSlots(before, runs, [&](std::size_t index, const std::vector<ChildImport>& done) {
        const int k = kills[index];
        SCOPED_TRACE("killed at step " + std::to_string(k) + " (" +
                     whole.log[static_cast<std::size_t>(k - 1)] + ")");
        ASSERT_TRUE(done.front().killed);
        const Snapshot killed = Take();
        for (const auto& [what, edit] : ChangesOfMine()) {
            SCOPED_TRACE(what);
            Stilliste other;
            ASSERT_TRUE(other.LoadFromFile(NetworksPath(Stilliste::kCatalogueFileName).string()));
            const CatalogueChangeResult refused = other.Change(edit);
            EXPECT_EQ(refused.outcome, CatalogueChangeResult::Outcome::kNotMade);
            const std::string message = refused.Message().value_or("");
            EXPECT_NE(
                message.find("The style \"Mine\" cannot be changed until a style import of it that ended "
                             "part-way is settled: "),
                std::string::npos)
                << message;
            EXPECT_NE(message.find("an import into the score folder \"" + OtherScores().string() +
                                   "\" settles it first"),
                      std::string::npos)
                << message;
            EXPECT_EQ(Take(), killed) << Differences(Take(), killed);
        }
        ASSERT_NO_FATAL_FAILURE(ChangeByAnotherCopy(SettingComposingDefaults("Other", komp)));
        EXPECT_EQ(RefusedImportInto(OtherScores()).find("ended part-way"), std::string::npos);
        Snapshot now = SilentStart();
        const Stilliste listed = CatalogueOf(now.at(catalogueName));
        EXPECT_EQ(StyleBlock(listed, "Mine"), StyleBlock(CatalogueOf(before.at(catalogueName)), "Mine"));
        EXPECT_NE(StyleBlock(listed, "Other").find("Harmonisierungsabstand\t0"), std::string::npos)
            << StyleBlock(listed, "Other");
        Snapshot files = WithoutLeftovers(before);
        files.erase(catalogueName);
        now.erase(catalogueName);
        EXPECT_EQ(now, files) << Differences(now, files);
    });
}

// An import over "Mine" killed once it had put its catalogue in place (before its record was marked
// done), then another copy's setting of "Other" and its rename of "Other" to "Renamed", killed at each step
// after its set had put its catalogue in place, before and after it marked its record done; then a start
// or an import. The import goes into the score folder imports start with, and the setting settles it
// before the rename begins; or into another one, and it is left for an import into that folder: the
// setting and the rename of "Other" go ahead beside it, and that import settles the rename, always the
// newer, first: its catalogue goes back to the one the import's settling then puts "Mine" back in, whole
// or by name. Nothing is said, "Mine" is all as before, the rename is made wholly (once its record was
// marked done) or not at all, and the setting stays. (The import settled first put "Mine" back by name into
// the rename's catalogue, and the rename's put-back of its catalogue then found a file it had not written
// there.)
TEST_F(ImportRecordsTest, AnImportAndARenameKilledOneAfterTheOtherAreSettledNewestFirst) {
    InstallMine();
    GiveOtherANet();
    // The user's own scores in the other folder, which the import there replaces, and "Second" keeps.
    fs::create_directories(OtherScores());
    for (const std::string& score : kScores) {
        Write(OtherScores() / score, "the user's " + score + " in the other folder");
    }
    const Snapshot before = Take();
    // Where each import put its catalogue in place.
    std::vector<int> importPlaced;
    ImportRun intoOther;
    intoOther.into = 1;
    InSlots(before, {{ImportRun{}}, {intoOther}},
            [&](std::size_t /*index*/, const std::vector<ChildImport>& done) {
                ASSERT_EQ(done.front().result, 1) << done.front().problem;
                importPlaced.push_back(
                    StepRenaming(done.front().log, "/" + std::string(Stilliste::kCatalogueFileName)));
                ASSERT_GT(importPlaced.back(), 0);
            });
    ASSERT_EQ(importPlaced.size(), 2u);
    ImportRun rename;
    rename.change = "rename-Other";
    rename.earlier = "set-Other";
    struct Case {
        int into;         ///< the killed import's score folder (ImportInterruptTest::ScoreFolderOf)
        int k;            ///< the rename's step killed
        bool importAfter; ///< an import settles, or a start
    };
    std::vector<Case> cases;
    std::vector<std::vector<ImportRun>> runs;
    std::vector<std::pair<int, int>> renameSteps; ///< where the rename put its catalogue and marked it done
    for (const int into : {0, 1}) {
        ImportRun killedImport;
        killedImport.into = into;
        killedImport.plan = {Fault::kKill, importPlaced[static_cast<std::size_t>(into)] + 1, false};
        std::vector<ChildImport> probe;
        InSlots(before, {{killedImport, rename}},
                [&probe](std::size_t /*index*/, const std::vector<ChildImport>& done) { probe = done; });
        ASSERT_EQ(probe.size(), 2u);
        ASSERT_TRUE(probe[0].killed);
        ASSERT_EQ(probe[1].result, 1) << probe[1].problem;
        const int renamePlaced = StepRenaming(probe[1].log, "/" + std::string(Stilliste::kCatalogueFileName));
        const int renameDone = StepRenaming(probe[1].log, ".done");
        ASSERT_GT(renamePlaced, 0);
        ASSERT_GT(renameDone, renamePlaced);
        renameSteps.emplace_back(renamePlaced, renameDone);
        for (int k = renamePlaced + 1; k <= probe[1].steps; ++k) {
            // A start leaves an import into another folder for an import into that folder.
            for (const bool importAfter : {false, true}) {
                if (into == 0 || importAfter) {
                    cases.push_back({into, k, importAfter});
                    ImportRun killedRename = rename;
                    killedRename.plan = {Fault::kKill, k, false};
                    runs.push_back({killedImport, killedRename});
                }
            }
        }
    }
    InSlots(before, runs, [&](std::size_t index, const std::vector<ChildImport>& done) {
        const Case& c = cases[index];
        SCOPED_TRACE(std::string(c.into == 0 ? "into the score folder imports start with" : "into another") +
                     ", the rename killed at step " + std::to_string(c.k) + ", then " +
                     (c.importAfter ? "an import" : "a start"));
        ASSERT_TRUE(done[0].killed);
        ASSERT_TRUE(done[1].killed);
        const fs::path into = ScoreFolderOf(c.into);
        SettleByImportOrStart(c.importAfter, into);
        ExpectSettledAround(
            "before", before,
            {"rename-Other", "set-Other", c.k > renameSteps[static_cast<std::size_t>(c.into)].second},
            c.importAfter ? into : fs::path());
    });
}

// The rule that an import killed at any step, and then another copy's rename or removal of a style killed
// at any step, are settled whole by the next start or import, and that nothing of the other copy's change
// is lost: the import over "Mine" is killed at a step, another copy makes a change of its own first (none,
// a setting of "Other", a new style "New", a setting of "Mine") and then renames "Other" to "Renamed" or
// "Mine" to "Mine2", or removes "Other" or "Mine", and is killed at a step of that (or not), then a start
// or an import runs. Nothing is said, no record is left, and the list and every file are what the earlier
// change and, once its record was marked done (or it ran to its end), the rename or removal make, without
// a kill, of the list and the files as they were before the import or, once the import had marked its
// record done, as they were after it; every net and pattern file the list names is there. The space,
// drawn with seed 20261218: every step of the import, each with one change killed at one of its steps (or
// not), one earlier change and one ending; with VARNEL_IMPORT_STEP_TABLE=1 every step of the import meets
// each change killed at each of its steps, with each ending.
TEST_F(ImportRecordsTest, KilledAtEveryStepWithAnotherCopysRenameOrRemovalKilledAfterLosesNothing) {
    InstallMine();
    GiveOtherANet();
    const Snapshot before = Take();
    Snapshot after;
    const ChildImport whole = ImportWhole(before, after);
    ASSERT_EQ(whole.result, 1) << whole.problem;
    const int importDone = StepRenaming(whole.log, ".done");
    ASSERT_GT(importDone, 0);
    // The steps of each change, as the import leaves the folders (all before it, all after it: Mine's
    // pattern file goes with the import), and the step that marks its record done.
    const std::vector<std::string> changes = {"rename-Other", "remove-Other", "rename-Mine", "remove-Mine"};
    std::vector<std::vector<ImportRun>> probes;
    for (const std::string& change : changes) {
        ImportRun run;
        run.change = change;
        probes.push_back({run});
    }
    const Snapshot* const lefts[] = {&before, &after};
    std::vector<std::pair<int, int>> changeSteps[2]; ///< steps, the step marking it done
    for (int imported = 0; imported < 2; ++imported) {
        changeSteps[imported].resize(changes.size());
        InSlots(*lefts[imported], probes, [&](std::size_t c, const std::vector<ChildImport>& done) {
            ASSERT_EQ(done.front().result, 1) << done.front().problem;
            changeSteps[imported][c] = {done.front().steps, StepRenaming(done.front().log, ".done")};
        });
        for (const auto& [steps, doneAt] : changeSteps[imported]) {
            ASSERT_GT(doneAt, 0);
            ASSERT_LE(doneAt, steps);
        }
    }
    const std::vector<std::string> earlier = {"", "set-Other", "new", "set-Mine"};
    constexpr std::uint32_t kSeed = 20261218;
    platform::RandomGenerator random(kSeed);
    const bool every = std::getenv("VARNEL_IMPORT_STEP_TABLE") != nullptr;
    struct Point {
        int importStep;
        std::size_t change;
        int changeStep; ///< past its steps: it runs to its end
        std::size_t earlier;
        bool importAfter;
    };
    std::vector<Point> space;
    for (const int k : AllSteps(whole.steps)) {
        const auto& steps = changeSteps[k > importDone ? 1 : 0];
        if (!every) {
            const std::size_t c = random.Next() % changes.size();
            const int j =
                1 + static_cast<int>(random.Next() % static_cast<std::uint32_t>(steps[c].first + 1));
            space.push_back({k, c, j, random.Next() % earlier.size(), random.Next() % 2 == 1});
            continue;
        }
        for (std::size_t c = 0; c < changes.size(); ++c) {
            for (int j = 1; j <= steps[c].first + 1; ++j) {
                for (const bool importAfter : {false, true}) {
                    space.push_back({k, c, j, random.Next() % earlier.size(), importAfter});
                }
            }
        }
    }
    std::vector<std::vector<ImportRun>> runs;
    for (const Point& point : space) {
        ImportRun killedImport;
        killedImport.plan = {Fault::kKill, point.importStep, false};
        ImportRun change;
        change.change = changes[point.change];
        change.earlier = earlier[point.earlier];
        change.plan = {Fault::kKill, point.changeStep, false};
        runs.push_back({killedImport, change});
    }
    InSlots(before, runs, [&](std::size_t index, const std::vector<ChildImport>& done) {
        const Point& point = space[index];
        const int imported = point.importStep > importDone ? 1 : 0;
        const auto& [steps, doneAt] = changeSteps[imported][point.change];
        SCOPED_TRACE("the import killed at step " + std::to_string(point.importStep) + " (" +
                     whole.log[static_cast<std::size_t>(point.importStep - 1)] + "), then " +
                     (earlier[point.earlier].empty() ? "" : earlier[point.earlier] + " and ") +
                     changes[point.change] + " killed at step " + std::to_string(point.changeStep) + " of " +
                     std::to_string(steps) + ", then " + (point.importAfter ? "an import" : "a start"));
        ASSERT_TRUE(done[0].killed);
        ASSERT_EQ(done[1].killed, point.changeStep <= steps) << done[1].problem;
        SettleByImportOrStart(point.importAfter);
        ExpectSettledAround(imported == 1 ? "after" : "before", *lefts[imported],
                            {changes[point.change], earlier[point.earlier], point.changeStep > doneAt},
                            point.importAfter ? ScoreFolder() : fs::path());
    });
}

} // namespace
} // namespace trainingtest
