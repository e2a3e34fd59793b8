// Tests of a style import that dies or fails part-way: a process killed or a step failing anywhere while
// the import writes, a put-back that fails, a catalogue that cannot be written, and score places that are
// symbolic links.
#include "platform/FileSteps.h"
#include "platform/Processes.h"
#include "platform/Random.h"
#include "platform/SaveTarget.h"
#include "styles/StyleFilePackage.h"
#include "tests/compose/TrainingFixture.h"
#include "tests/platform/TestEnvironment.h"
#include "tests/styles/FolderSnapshot.h"
#include "tests/styles/ImportInterruptFixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

namespace trainingtest {
namespace {

// The user's style "Mine" with an edited net and two edited scores is imported over with "Yes, all", and
// the process is killed right before the k-th file goes in place (after the third net: three new, five
// old). At the next start, or at the next import of any style file into that score folder (here one
// that is refused), both folders hold the user's files as they were, or the imported ones, never a mix
// of the two.
TEST_F(ImportInterruptTest, KilledWhilePuttingFilesInPlaceLeavesAllBeforeOrAllAfter) {
    InstallMine();
    const Snapshot before = Take();
    ASSERT_EQ(ImportInChild({}).result, 1);
    const Snapshot after = Take();
    ASSERT_NE(after, before);
    const std::size_t places = kNets.size() + kScores.size();
    // Killed before file k, then a start (even runs) or an import (odd ones), each in a slot of its own.
    std::vector<std::vector<ImportRun>> runs;
    for (std::size_t k = 1; k <= places; ++k) {
        ImportRun killed;
        killed.killAtReplace = static_cast<int>(k);
        runs.push_back({killed});
        runs.push_back({killed});
    }
    InSlots(before, runs, [&](std::size_t index, const std::vector<ChildImport>& done) {
        const bool nextIsImport = index % 2 == 1;
        SCOPED_TRACE("killed before file " + std::to_string(index / 2 + 1) +
                     (nextIsImport ? ", then an import" : ""));
        ASSERT_TRUE(done.front().killed);
        if (nextIsImport) {
            StilEintrag entry;
            ASSERT_EQ(catalogue_.ReadPackageStil(Package(), entry), 1);
            EXPECT_EQ(catalogue_.ImportPackage(entry, (Root() / "gone.vsf").string(), "Second",
                                               ScoreFolder().string(), nullptr),
                      0);
        } else {
            NextStart();
        }
        const Snapshot now = Take();
        EXPECT_TRUE(now == before || now == after) << "against all before:" << Differences(now, before)
                                                   << "\nagainst all after:" << Differences(now, after);
    });
}

// A refused import whose put-back fails says which file could not go back and where its original is
// now, and nothing deletes that original: not the next start, and once the way is free, the start after
// puts it back.
TEST_F(ImportInterruptTest, PutBackThatFailsNamesTheFileAndKeepsItsOriginal) {
    InstallMine();
    const Snapshot before = Take();
    ImportRun blocked;
    blocked.blockEditedNet = true;
    const ChildImport run = ImportInChild(blocked);
    ASSERT_FALSE(run.killed);
    EXPECT_EQ(run.result, 0);
    const std::string edited = NetworksPath("hud_Mine.net").string();
    EXPECT_NE(run.problem.find("\"" + edited + "\""), std::string::npos) << run.problem;
    EXPECT_NE(run.problem.find("not everything could be put back"), std::string::npos) << run.problem;
    std::string unsettled;
    Stilliste next;
    next.LoadCatalogue(&unsettled, ScoreFolder().string());
    EXPECT_NE(unsettled.find("\"" + edited + "\""), std::string::npos) << unsettled;
    // The place where the problem says the original is now holds it.
    const std::size_t named = unsettled.find("its original is now \"");
    ASSERT_NE(named, std::string::npos) << unsettled;
    const std::size_t from = named + std::string("its original is now \"").size();
    EXPECT_EQ(Read(unsettled.substr(from, unsettled.find('"', from) - from)),
              "the user's edited hud_Mine.net");
    // An import meanwhile would replace the same files again: it is refused, saying why.
    std::string problem;
    StilEintrag entry;
    ASSERT_EQ(catalogue_.ReadPackageStil(Package(), entry), 1);
    EXPECT_EQ(
        catalogue_.ImportPackage(entry, Package(), "Other name", ScoreFolder().string(), nullptr, &problem),
        0);
    EXPECT_NE(problem.find("a style import that ended part-way could not be put back: \"" + edited),
              std::string::npos)
        << problem;
    fs::remove_all(edited);
    next.LoadCatalogue(&unsettled, ScoreFolder().string());
    EXPECT_EQ(unsettled, "");
    EXPECT_EQ(Take(), before);
}

// The files the put-back moves home are flushed to their folder before the refusal is answered.
TEST_F(ImportInterruptTest, PutBackIsFlushedToTheFolders) {
    InstallMine();
    static unsigned long syncsAtFault = 0;
    g_replacesLeft = 5;
    SetImportReplaceHook([](const fs::path&) {
        if (--g_replacesLeft == 0) {
            syncsAtFault = platform::DiskSyncCount();
            return EIO;
        }
        return 0;
    });
    StilEintrag entry;
    ASSERT_EQ(catalogue_.ReadPackageStil(Package(), entry), 1);
    SameAnswer yesAll(OverwriteQuestion::kYesAll);
    EXPECT_EQ(catalogue_.ImportPackage(entry, Package(), "Mine", ScoreFolder().string(), &yesAll), 0);
    SetImportReplaceHook(nullptr);
    EXPECT_GE(platform::DiskSyncCount() - syncsAtFault, 1u) << "four nets went back into their folder";
}

// A catalogue that cannot be written refuses the import: the import's files go back, the catalogue in
// memory stays as it was.
TEST_F(ImportInterruptTest, CatalogueThatCannotBeWrittenRefusesTheImport) {
    InstallMine();
    fs::remove(NetworksPath("Stilliste.txt"));
    fs::create_directories(NetworksPath("Stilliste.txt"));
    Write(NetworksPath("Stilliste.txt") / "note.txt", "in the way");
    const Snapshot before = Take();
    StilEintrag entry;
    ASSERT_EQ(catalogue_.ReadPackageStil(Package(), entry), 1);
    std::string problem;
    EXPECT_EQ(catalogue_.ImportPackage(entry, Package(), "Fresh", "", nullptr, &problem), 0);
    EXPECT_NE(problem.find("Stilliste.txt"), std::string::npos) << problem;
    EXPECT_EQ(catalogue_.FindStil("Fresh"), -1);
    EXPECT_EQ(Take(), before);
}

// A score place that is the user's symbolic link: the question names the link and the file it points
// to, an existing file is replaced through the link, and no new file is made outside the score folder.
TEST_F(ImportInterruptTest, ScorePlaceThatIsALinkIsNamedWithItsFile) {
    WritePackage();
    const fs::path link = ScoreFolder() / "s1.vrn";
    const std::string real = (Elsewhere() / "real.vrn").string();
    const std::string gone = (Elsewhere() / "gone.vrn").string();
    const std::string own = (ScoreFolder() / "s1-own.vrn").string();
    const struct {
        const char* what;
        std::string pointsTo; ///< relative to the score folder when it does not start with "/"
        bool fileExists;      ///< the file the link names exists, holding the user's score
        int answer;
        std::string named; ///< how the question names the place
        int result;
        std::string problem;
        std::string written; ///< the file that receives the score, empty for none
    } cases[] = {
        {"a link to a file outside the folder", real, true, OverwriteQuestion::kYesAll,
         link.string() + " (a link to " + real + ")", 1, "", real},
        {"a dangling link out of the folder, Yes", gone, false, OverwriteQuestion::kYesAll,
         link.string() + " (a link to " + gone + ", which does not exist)", 0,
         "the score folder's \"s1.vrn\" is a link to \"" + gone +
             "\", which does not exist, and no file is made outside the score folder",
         ""},
        {"a dangling link out of the folder, No", gone, false, OverwriteQuestion::kNoNone,
         link.string() + " (a link to " + gone + ", which does not exist)", 1, "", ""},
        {"a dangling link inside the folder", "s1-own.vrn", false, OverwriteQuestion::kYesAll,
         link.string() + " (a link to " + own + ", which does not exist)", 1, "", own},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        catalogue_.RemoveAll();
        fs::remove_all(ScoreFolder());
        fs::remove_all(Elsewhere());
        fs::create_directories(ScoreFolder());
        fs::create_directories(Elsewhere());
        fs::create_symlink(c.pointsTo, link);
        if (c.fileExists) {
            Write(c.pointsTo, "the user's score");
        }
        const Snapshot before = Take();
        StilEintrag entry;
        ASSERT_EQ(catalogue_.ReadPackageStil(Package(), entry), 1);
        SameAnswer answer(c.answer);
        std::string problem;
        EXPECT_EQ(
            catalogue_.ImportPackage(entry, Package(), "Mine", ScoreFolder().string(), &answer, &problem),
            c.result);
        EXPECT_EQ(problem, c.problem);
        ASSERT_FALSE(answer.texts.empty());
        EXPECT_EQ(answer.texts.front(), "File " + c.named + " already exists! Overwrite?");
        EXPECT_TRUE(fs::is_symlink(link)) << "the user's link stays";
        if (c.result == 0) {
            EXPECT_EQ(Take(), before);
        }
        if (!c.written.empty()) {
            EXPECT_EQ(Read(c.written), "package s1.vrn");
        }
        EXPECT_EQ(fs::directory_iterator(Elsewhere()) == fs::directory_iterator(), !c.fileExists)
            << "no file made outside the score folder";
    }
}

/// The user's files, set up for one way of importing: "Mine" installed and edited (InstallMine), and
/// where asked its score "s2.vrn" a link to the user's file outside the score folder. `everyStep`: every
/// step is killed and failed, else a seeded sample of them.
struct Scenario {
    const char* what;
    ImportRun run;
    bool scoreLinkOut = false;
    bool everyStep = false;
};

const char* FaultName(Fault fault) {
    static const char* const kNames[] = {"none", "kill", "fail once", "fail from there"};
    return kNames[static_cast<int>(fault)];
}

// The rule an import keeps whatever happens to it: after a kill, or a failing step, at any step k of a
// real import (every create, link, rename, unlink and sync it makes, counted by the step hook, in a
// child process that is really killed, or that ends after the refusal), the next start leaves both
// folders (and the file a score link leads to) byte for byte all as before or all as after the import.
// An import that answered "imported" is all after; a refusal is all before, and, unless it said that
// not everything could be put back, was so already when it answered (but for temporary files and the
// record, which the next start removes). The space, drawn with seed 20261216: over the user's edited
// style with "Yes, all" (eight nets, three scores, a pattern file and the catalogue), every step killed
// and every step failed, and 12 steps failing from there on (a put-back that cannot finish); three more
// ways (no second names, so that originals are moved aside; a new style without scores; a score place
// linking out of the score folder) at 8 steps each with each of the three faults. With
// VARNEL_IMPORT_STEP_TABLE=1 every step of every way meets every fault, and the table of steps and
// outcomes is printed. A set that writes through the score link leaves a record naming the file the link
// leads to, outside the folders the program imports into: once it is killed (or cannot put everything
// back) there, the next start does not act on that record but names it, and every file of before (of
// after, once the record says the set is done) is still there with its bytes.
TEST_F(ImportInterruptTest, EveryStepKilledOrFailedLeavesAllBeforeOrAllAfter) {
    const Scenario scenarios[] = {
        {"over the user's edited style, Yes all", {"Mine", true, {}}, false, true},
        {"the same, no second names", {"Mine", true, {Fault::kNone, 0, true}}},
        {"a new style without scores", {"Fresh", false, {}}},
        {"a score place linking out of the folder", {"Mine", true, {}}, true},
    };
    constexpr std::uint32_t kSeed = 20261216;
    constexpr int kSampledFailingOn = 12;
    constexpr int kSampledOtherWays = 8;
    platform::RandomGenerator random(kSeed);
    const bool table = std::getenv("VARNEL_IMPORT_STEP_TABLE") != nullptr;
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.what);
        Restore({});
        for (const fs::path& folder : {fs::path(Networks()), ScoreFolder(), Exported()}) {
            fs::create_directories(folder);
        }
        InstallMine();
        if (scenario.scoreLinkOut) {
            LinkScoreOut(ScoreFolder());
        }
        const Snapshot before = Take();
        Restore(before);
        const ChildImport whole = ImportInChild(scenario.run);
        ASSERT_EQ(whole.result, 1) << whole.problem;
        ASSERT_EQ(whole.log.size(), static_cast<std::size_t>(whole.steps));
        NextStart();
        const Snapshot after = Take();
        ASSERT_NE(after, before);
        const std::vector<int> steps = scenario.everyStep || table
                                           ? AllSteps(whole.steps)
                                           : SampledSteps(random, whole.steps, kSampledOtherWays);
        const std::vector<int> sampled = SampledSteps(random, whole.steps, kSampledFailingOn);
        if (table) {
            std::printf("\n%s: %d steps\n%4s  %-6s %-46s %-7s %-19s %s\n", scenario.what, whole.steps, "k",
                        "step", "path", "kill", "fail once", "fail from there");
        }
        // The faults of every step, each run in a slot of its own, a round of them at once.
        std::vector<std::pair<int, Fault>> faults;
        for (const int k : steps) {
            for (const Fault fault : {Fault::kKill, Fault::kFailOnce, Fault::kFailFromThere}) {
                if (fault != Fault::kFailFromThere || !scenario.everyStep || table ||
                    std::find(sampled.begin(), sampled.end(), k) != sampled.end()) {
                    faults.emplace_back(k, fault);
                }
            }
        }
        std::vector<std::vector<ImportRun>> runs;
        for (const auto& [k, fault] : faults) {
            ImportRun faulty = scenario.run;
            faulty.plan.fault = fault;
            faulty.plan.at = k;
            runs.push_back({faulty});
        }
        std::map<int, std::string> outcomes;
        InSlots(before, runs, [&](std::size_t index, const std::vector<ChildImport>& children) {
            const auto [k, fault] = faults[index];
            const std::string& step = whole.log[static_cast<std::size_t>(k - 1)];
            SCOPED_TRACE(std::string(FaultName(fault)) + " at step " + std::to_string(k) + ": " + step);
            const ChildImport& run = children.front();
            ASSERT_EQ(run.killed, fault == Fault::kKill);
            const bool stuck = run.problem.find("not everything could be put back") != std::string::npos;
            if (!run.killed && run.result == 0 && !stuck) {
                EXPECT_EQ(WithoutLeftovers(Take()), WithoutLeftovers(before)) << run.problem;
            }
            std::string unsettled;
            NextStart(&unsettled);
            const Snapshot now = Take();
            const bool isBefore = now == before;
            const bool isAfter = now == after;
            const fs::path record = RecordIn(Networks());
            const bool named =
                scenario.scoreLinkOut && !record.empty() &&
                unsettled.starts_with("a style import that ended part-way is left as it was: the record \"" +
                                      record.string() + "\" is not acted on");
            EXPECT_TRUE(isBefore || isAfter || named)
                << "against all before:" << Differences(now, before)
                << "\nagainst all after:" << Differences(now, after) << "\n"
                << unsettled;
            if (named) {
                // A set marked done is all after already; any other still has all of before.
                const bool done = record.filename().string().ends_with(".done");
                EXPECT_EQ(LostBytes(now, done ? after : before), "") << unsettled;
            } else if (!run.killed) {
                EXPECT_TRUE(run.result == 1 ? isAfter : isBefore) << run.result << " " << run.problem;
            }
            std::string outcome = isBefore ? "before" : isAfter ? "after" : named ? "named" : "MIXED";
            if (!run.killed) {
                outcome = (run.result == 1 ? "imported, " : stuck ? "stuck, " : "refused, ") + outcome;
            }
            outcome.resize(std::max<std::size_t>(outcome.size(), fault == Fault::kKill ? 8 : 20), ' ');
            outcomes[k] += outcome;
        });
        if (table) {
            for (const auto& [k, outcome] : outcomes) {
                const std::string& step = whole.log[static_cast<std::size_t>(k - 1)];
                const std::string path =
                    fs::path(step.substr(step.find(' ') + 1)).lexically_relative(Root()).string();
                std::printf("%4d  %-6s %-46s %s\n", k, step.substr(0, step.find(' ')).c_str(), path.c_str(),
                            outcome.c_str());
            }
        }
    }
}

// A start that settles a killed import may be killed too, at any step of its own (every rename, unlink
// and sync of the put-back or of finishing the set): the start after that still leaves all before or all
// after. Killed imports: while their files go in place (the fifth net's rename: put back), and once they
// are all in place and the record says so (finished).
TEST_F(ImportInterruptTest, StartKilledWhileSettlingAKilledImportSettlesItNextTime) {
    InstallMine();
    const Snapshot before = Take();
    const ChildImport whole = ImportInChild({});
    ASSERT_EQ(whole.result, 1);
    const Snapshot after = Take();
    const auto stepOf = [&whole](const std::string& what) {
        const auto it = std::find_if(whole.log.begin(), whole.log.end(), [&what](const std::string& step) {
            return step.find(what) != std::string::npos;
        });
        return static_cast<int>(it - whole.log.begin()) + 1;
    };
    for (const int importKilledAt :
         {stepOf("rename " + NetworksPath("hfm_Mine.net").string()), stepOf(".done") + 1}) {
        SCOPED_TRACE("import killed at step " + std::to_string(importKilledAt));
        ImportRun killedImport;
        killedImport.plan = {Fault::kKill, importKilledAt, false};
        ImportRun start;
        start.startOnly = true;
        // The killed import's files are made anew each time: its second names are links to the user's
        // files, which no copy keeps.
        Restore(before);
        ASSERT_TRUE(ImportInChild(killedImport).killed);
        const ChildImport settling = ImportInChild(start);
        ASSERT_GT(settling.steps, 0);
        // Each in a slot of its own: the import killed, then the start killed at step k.
        std::vector<std::vector<ImportRun>> runs;
        for (int k = 1; k <= settling.steps; ++k) {
            start.plan = {Fault::kKill, k, false};
            runs.push_back({killedImport, start});
        }
        InSlots(before, runs, [&](std::size_t index, const std::vector<ChildImport>& done) {
            SCOPED_TRACE("start killed at step " + std::to_string(index + 1) + ": " + settling.log[index]);
            ASSERT_TRUE(done[0].killed);
            ASSERT_TRUE(done[1].killed);
            NextStart();
            const Snapshot now = Take();
            EXPECT_TRUE(now == before || now == after) << "against all before:" << Differences(now, before)
                                                       << "\nagainst all after:" << Differences(now, after);
        });
    }
}

/// Where the steps of `log` break the rule that a set's record moves on only over what is on disk:
/// every link, rename and unlink of a file of the set (its places and the originals' second names, not
/// the staged temporary files) is followed by a sync of its folder before the record next changes (is
/// written, marked done or removed).
std::vector<std::string> UnflushedChanges(const std::vector<std::string>& log) {
    const auto folderOf = [](const std::string& path) {
        return (fs::path(path) / "").parent_path().parent_path();
    };
    const auto isRecord = [](const std::string& path) {
        return fs::path(path).filename().string().starts_with(".files.") &&
               path.find(".tmp.") == std::string::npos;
    };
    std::vector<std::string> unflushed;
    for (std::size_t i = 0; i < log.size(); ++i) {
        const std::string kind = log[i].substr(0, log[i].find(' '));
        const std::string path = log[i].substr(log[i].find(' ') + 1);
        if ((kind != "link" && kind != "rename" && kind != "unlink") || isRecord(path) ||
            path.find(".import.tmp.") != std::string::npos) {
            continue;
        }
        bool flushed = false;
        for (std::size_t j = i + 1; j < log.size(); ++j) {
            const std::string laterKind = log[j].substr(0, log[j].find(' '));
            const std::string laterPath = log[j].substr(log[j].find(' ') + 1);
            if (laterKind == "sync" && (fs::path(laterPath) / "").parent_path() == folderOf(path)) {
                flushed = true;
            }
            if ((laterKind == "rename" || laterKind == "unlink") && isRecord(laterPath)) {
                if (!flushed) {
                    unflushed.push_back(log[i] + " (before " + log[j] + ")");
                }
                break;
            }
        }
    }
    return unflushed;
}

// A power cut can leave on disk only what was flushed: so each change to the user's folders is flushed
// before the record of the set moves on (UnflushedChanges). Checked over the steps of imports that put
// their files in place (originals linked, or moved aside where no second name may be made), that are
// refused at the first net, the fifth net and the catalogue (and put back), and of starts that settle a
// killed import (put back, or finished).
TEST_F(ImportInterruptTest, EveryChangeIsOnDiskBeforeTheRecordMovesOn) {
    InstallMine();
    const Snapshot before = Take();
    const ChildImport whole = ImportInChild({});
    ASSERT_EQ(whole.result, 1);
    const auto stepOf = [&whole](const std::string& what) {
        const auto it = std::find_if(whole.log.begin(), whole.log.end(), [&what](const std::string& step) {
            return step.find(what) != std::string::npos;
        });
        return static_cast<int>(it - whole.log.begin()) + 1;
    };
    const struct {
        const char* what;
        FaultPlan import;
        bool thenStart;
    } cases[] = {
        {"imported", {}, false},
        {"imported, no second names", {Fault::kNone, 0, true}, false},
        {"refused at the first net",
         {Fault::kFailOnce, stepOf("rename " + NetworksPath("hfd_Mine.net").string()), false},
         false},
        {"refused at the fifth net",
         {Fault::kFailOnce, stepOf("rename " + NetworksPath("hfm_Mine.net").string()), false},
         false},
        {"refused at the catalogue",
         {Fault::kFailOnce, stepOf("rename " + NetworksPath("Stilliste.txt").string()), false},
         false},
        {"killed at the fifth net, then a start",
         {Fault::kKill, stepOf("rename " + NetworksPath("hfm_Mine.net").string()), false},
         true},
        {"killed once done, then a start", {Fault::kKill, stepOf(".done") + 1, false}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restore(before);
        ImportRun run;
        run.plan = c.import;
        ChildImport done = ImportInChild(run);
        ASSERT_EQ(done.killed, c.import.fault == Fault::kKill);
        if (c.thenStart) {
            ImportRun start;
            start.startOnly = true;
            done = ImportInChild(start);
        }
        ASSERT_FALSE(done.log.empty());
        EXPECT_EQ(UnflushedChanges(done.log), std::vector<std::string>{});
    }
}

// A record placed in the networks folder that names files outside the folders the program imports into
// leaves them alone: neither a removal nor a put-back of a "kept original" that is no file of the set
// touches them.
TEST_F(ImportInterruptTest, RecordNamingFilesOutsideTouchesNothing) {
    InstallMine();
    const std::string ended = std::to_string(testenv::EndedProcessId());
    const fs::path around = FilesAround(ended);
    Write(NetworksPath(".files." + ended + ".0.import"),
          "varnel file set 1\nprocess - " + ended + " -\nremove " + (around / "letter.txt").string() + " " +
              (around / ("letter.txt.import-kept.tmp." + ended + ".0")).string() + "\nend\n");
    Write(NetworksPath(".files." + ended + ".1.import"), "varnel file set 1\nprocess - " + ended +
                                                             " -\nreplace " + (around / "b").string() +
                                                             " % 0 0 " + (around / "a").string() + "\nend\n");
    const Snapshot before = Take();
    NextStart();
    const Snapshot now = Take();
    for (const auto& [name, what] : before) {
        if (name.starts_with("around")) {
            EXPECT_EQ(now.count(name) == 1 ? now.at(name) : "(gone)", what) << name;
        }
    }
}

// An import killed after its seventh rename whose record then loses its last line (a damaged disk, a
// record of a newer version): the next start cannot tell what the set was, and so removes none of the
// originals the import kept; it names the record.
TEST_F(ImportInterruptTest, RecordCutShortKeepsEveryOriginal) {
    InstallMine();
    const Snapshot before = Take();
    const ChildImport whole = ImportInChild({});
    ASSERT_EQ(whole.result, 1);
    int renames = 0;
    int killAt = 0;
    for (std::size_t i = 0; i < whole.log.size() && killAt == 0; ++i) {
        if (whole.log[i].starts_with("rename ") && ++renames == 7) {
            killAt = static_cast<int>(i) + 2;
        }
    }
    ASSERT_GT(killAt, 0);
    Restore(before);
    ImportRun killed;
    killed.plan = {Fault::kKill, killAt, false};
    ASSERT_TRUE(ImportInChild(killed).killed);
    const fs::path record = RecordIn(Networks());
    ASSERT_FALSE(record.empty());
    std::string text = Read(record);
    text.erase(text.rfind("end\n"));
    Write(record, text);
    std::string unsettled;
    NextStart(&unsettled);
    EXPECT_NE(unsettled.find(record.string()), std::string::npos) << unsettled;
    EXPECT_EQ(LostBytes(Take(), before), "");
}

// Another copy of the program writes a net anew after an import was killed: the next start puts the
// import back, but keeps that file and the net's original both, and says so.
TEST_F(ImportInterruptTest, PutBackKeepsAFileWrittenAfterTheKill) {
    InstallMine();
    const Snapshot before = Take();
    ImportRun killed;
    killed.killAtReplace = 5;
    ASSERT_TRUE(ImportInChild(killed).killed);
    const fs::path edited = NetworksPath("hud_Mine.net");
    ASSERT_EQ(Read(edited), "package hud_Mine.net");
    Write(fs::path(edited) += ".other", "another copy's hud_Mine.net");
    fs::rename(fs::path(edited) += ".other", edited);
    std::string unsettled;
    NextStart(&unsettled);
    EXPECT_EQ(Read(edited), "another copy's hud_Mine.net");
    EXPECT_EQ(LostBytes(Take(), before), "");
    EXPECT_NE(unsettled.find("\"" + edited.string() + "\""), std::string::npos) << unsettled;
}

// The rule that no record acts beyond an import's own files in its folders, over generated records
// (seeded): each mixes plausible steps (nets, scores, the catalogue, pattern files, claims and record
// files, with staged files and kept originals of the right shapes, some there, and identities of real
// files) with at least one thing that is not the program's to act on: a file outside (beside the user
// folder, above it, in a folder around it), a path with "..", "." or a doubled separator, a relative
// path, a path through a symbolic link to a folder outside, a file in a folder below the networks
// folder, a folder, a link, another user's file (when run as root), a staged or kept file of the wrong
// shape or in another folder (a user's pattern file with its own identity), "replace b % 0 0 a", a
// "folder" line naming a folder elsewhere. Each record, placed alone in the networks folder: the next
// start names it, and the next import (into the score folder) is refused naming it; after both, the
// whole tree around and inside the two folders is byte for byte as before.
TEST_F(ImportInterruptTest, GeneratedRecordsActOnNothingButTheImportsOwnFiles) {
    InstallMine();
    const std::string dead = std::to_string(testenv::EndedProcessId());
    const fs::path net = fs::path(Networks()).parent_path();
    const fs::path scores = ScoreFolder();
    const fs::path around = Root() / "around";
    const fs::path user = Root() / "user";
    const auto kept = [&dead](const fs::path& target, int n) {
        return fs::path(target.string() + ".import-kept.tmp." + dead + "." + std::to_string(n));
    };
    const auto staged = [&dead](const fs::path& target, int n) {
        return fs::path(target.string() + ".import.tmp." + dead + "." + std::to_string(n));
    };
    // The user's files around the folders, some in the shapes the import makes.
    fs::create_directories(around / "deeper");
    fs::create_directories(net / "sub");
    Write(around / "letter.txt", "the user's letter");
    Write(around / "deeper" / "x.net", "a net outside");
    Write(around / "hfd_Mine.net", "a net behind a link");
    Write(user / "notes.txt", "the user's notes");
    Write(Root() / "top.txt", "a file above");
    Write(net / "sub" / "b.net", "a net in a folder below");
    for (const fs::path& target :
         {around / "letter.txt", around / "hfd_Mine.net", net / "sub" / "b.net", user / "notes.txt"}) {
        Write(kept(target, 0), "kept-looking " + target.filename().string());
        Write(staged(target, 1), "staged-looking " + target.filename().string());
    }
    fs::create_symlink(around, net / "link");
    Write(kept(net / "hfd_Mine.net", 0), "kept-looking hfd_Mine.net");
    Write(staged(net / "hfd_Mine.net", 1), "staged-looking hfd_Mine.net");
    Write(kept(scores / "s1.vrn", 0), "kept-looking s1.vrn");
    fs::create_directories(kept(net / "hud_Mine.net", 7));
    Write(kept(net / "hud_Mine.net", 7) / "inside.txt", "in a kept-looking folder");
    fs::create_symlink(around / "letter.txt", kept(net / "hdd_Mine.net", 8));
    const bool root = ::geteuid() == 0;
    if (root) {
        // Files of another user (made only by root): a net and a kept-looking original.
        Write(net / "foreign.net", "another user's net");
        Write(kept(net / "ud_Mine.net", 9), "another user's kept-looking file");
        ASSERT_EQ(::chown((net / "foreign.net").c_str(), 4242, 4242), 0);
        ASSERT_EQ(::chown(kept(net / "ud_Mine.net", 9).c_str(), 4242, 4242), 0);
    }

    const std::vector<fs::path> goodTargets = {
        net / "hfd_Mine.net",
        net / "hud_Mine.net",
        net / "Stilliste.txt",
        net / "hfd_Mine.pat",
        scores / "s1.vrn",
        net / (".training-claims." + dead),
        net / (".files." + dead + ".99.import"),
        kept(net / "hfd_Mine.net", 0),
        net / "sub", // a place that holds a folder now: a put-back leaves it
    };
    std::vector<fs::path> badTargets = {
        around / "letter.txt",
        around / "deeper" / "x.net",
        user / "notes.txt",
        Root() / "top.txt",
        net / ".." / "notes.txt",
        scores / ".." / "around" / "letter.txt",
        net / "link" / "hfd_Mine.net",
        net / "sub" / "b.net",
        "hfd_Mine.net",
        fs::path(net.string() + "//hfd_Mine.net"),
        net / "." / "hfd_Mine.net",
    };
    // Kept originals and staged files that are no file of the set's.
    std::vector<fs::path> badFiles = {
        kept(around / "letter.txt", 0),
        kept(net / "hud_Mine.net", 7),
        kept(net / "hdd_Mine.net", 8),
        around / "letter.txt",
        net / "hfd_Mine.pat",
        kept(scores / "hfd_Mine.net", 0),
        net / "link" / ("hfd_Mine.net.import-kept.tmp." + dead + ".0"),
    };
    if (root) {
        badTargets.push_back(net / "foreign.net");
        badFiles.push_back(kept(net / "ud_Mine.net", 9));
    }
    const std::vector<fs::path> badFolders = {around, Root(), net / "link", net / "sub", "/", "networks"};
    const std::vector<std::string> identities = {"0 0", IdentityWords(net / "hfd_Mine.net"),
                                                 IdentityWords(net / "hfd_Mine.pat"),
                                                 IdentityWords(around / "letter.txt")};

    constexpr std::uint32_t kSeed = 20261217;
    constexpr int kRecords = 120;
    platform::RandomGenerator random(kSeed);
    const auto pick = [&random](const auto& list) {
        return list[static_cast<std::size_t>(random.Next()) % list.size()];
    };
    const Snapshot before = Take();
    for (int r = 0; r < kRecords; ++r) {
        std::string lines;
        bool hostile = false;
        if (random.Next() % 3 == 0) {
            const bool bad = random.Next() % 2 == 0;
            lines += "folder " +
                     RecordWord(bad ? pick(badFolders) : pick(std::vector<fs::path>{net, scores})) + "\n";
            hostile = hostile || bad;
        }
        const int steps = 1 + random.Next() % 4;
        for (int s = 0; s < steps; ++s) {
            // The last step is made hostile when none was so far.
            const bool force = s == steps - 1 && !hostile;
            const int which = force ? 1 + random.Next() % 4 : random.Next() % 8;
            const fs::path target = which == 1 ? pick(badTargets) : pick(goodTargets);
            const fs::path keptFile = which == 2 ? pick(badFiles) : kept(target, random.Next() % 2);
            if (which == 3) {
                lines += "replace " + RecordWord(target) + " % " + pick(identities) + " " +
                         RecordWord(keptFile) + "\n";
            } else if (random.Next() % 2 == 0 || which == 4) {
                const fs::path stagedFile = which == 4 ? pick(badFiles) : staged(target, 1);
                lines += "replace " + RecordWord(target) + " " + RecordWord(stagedFile) + " " +
                         pick(identities) + " " +
                         (random.Next() % 4 == 0 && which != 2 ? "%" : RecordWord(keptFile)) + "\n";
            } else {
                lines += "remove " + RecordWord(target) + " " + RecordWord(keptFile) + "\n";
            }
            hostile = hostile || (which >= 1 && which <= 4);
        }
        const std::string stamp = random.Next() % 4 == 0 ? platform::ProcessStamp() : "- " + dead + " -";
        const fs::path record = net / (".files." + dead + "." + std::to_string(r) + ".import");
        const std::string text = "varnel file set 1\nprocess " + stamp + "\n" + lines + "end\n";
        SCOPED_TRACE("record " + std::to_string(r) + ":\n" + text);
        ASSERT_NO_FATAL_FAILURE(ExpectRecordNotActedOn(record, text, before));
    }
}

// A style package whose network is named like a record and holds a record's lines before a real net
// (which a net reader skips) names files outside: whether the import takes that net or refuses it,
// neither the import nor the next start nor the next import touches anything outside the networks and
// the score folder.
TEST_F(ImportInterruptTest, PackageCarryingARecordTouchesNothingOutside) {
    InstallMine();
    const std::string dead = std::to_string(testenv::EndedProcessId());
    const fs::path around = FilesAround(dead);
    const std::string lines = "varnel file set 1\nprocess x\nremove " + RecordWord(around / "letter.txt") +
                              " " + RecordWord(around / ("letter.txt.import-kept.tmp." + dead + ".0")) +
                              "\nreplace " + RecordWord(around / "b") + " % 0 0 " + RecordWord(around / "a") +
                              "\nend\n";
    StilEintrag style;
    style.name = "Mine";
    style.akkordschema = 0;
    for (std::size_t slot = 0; slot < kNets.size(); ++slot) {
        const std::string name = slot == 0 ? ".files.1_Mine.import.done" : kNets[slot];
        style.files[StilEintrag::kPatternSlots + slot] = name;
        Write(Root() / name, (slot == 0 ? lines : "") + "package " + name);
    }
    const std::string package = (Root() / "Planted.vsf").string();
    ASSERT_EQ(style.Export(package, false, Root().string() + "/"), 1);
    for (std::size_t slot = 0; slot < kNets.size(); ++slot) {
        fs::remove(Root() / style.files[StilEintrag::kPatternSlots + slot]);
    }
    const auto outside = [](const Snapshot& all) {
        Snapshot kept = all;
        std::erase_if(kept, [](const auto& entry) {
            return entry.first.starts_with("user/networks") || entry.first.starts_with("scores");
        });
        return kept;
    };
    const Snapshot before = outside(Take());
    StilEintrag entry;
    ASSERT_EQ(catalogue_.ReadPackageStil(package, entry), 1);
    std::string problem;
    catalogue_.ImportPackage(entry, package, "imported", ScoreFolder().string(), nullptr, &problem);
    EXPECT_EQ(outside(Take()), before) << Differences(outside(Take()), before);
    NextStart();
    EXPECT_EQ(outside(Take()), before) << Differences(outside(Take()), before);
    ASSERT_EQ(catalogue_.ReadPackageStil(Package(), entry), 1);
    catalogue_.ImportPackage(entry, Package(), "Another", ScoreFolder().string(), nullptr, &problem);
    EXPECT_EQ(outside(Take()), before) << Differences(outside(Take()), before);
}

// The rule that a record that cannot be read keeps every original, over real imports: for a seeded
// sample of the steps of an import over the user's edited style at which a record exists, the import
// is killed there and its record damaged in every way: cut at each of its line ends, emptied, replaced
// by garbage, and headed by a newer version's line. After the next start and the next import (into
// the score folder), every file of before (of after, once the record says the set is done) still
// exists somewhere with its bytes, and both the start and the refused import name the record.
TEST_F(ImportInterruptTest, DamagedRecordsKeepEveryOriginal) {
    InstallMine();
    const Snapshot before = Take();
    const ChildImport whole = ImportInChild({});
    ASSERT_EQ(whole.result, 1);
    const Snapshot after = Take();
    constexpr std::uint32_t kSeed = 20261218;
    constexpr int kKillPoints = 6;
    platform::RandomGenerator random(kSeed);
    int tried = 0;
    for (const int k : SampledSteps(random, whole.steps, whole.steps)) {
        if (tried == kKillPoints || random.Next() % 3 != 0) {
            continue;
        }
        Restore(before);
        ImportRun killed;
        killed.plan = {Fault::kKill, k, false};
        ASSERT_TRUE(ImportInChild(killed).killed);
        const fs::path record = RecordIn(Networks());
        if (record.empty()) {
            continue;
        }
        ++tried;
        const Snapshot killedState = Take();
        const std::string text = Read(record);
        std::vector<std::pair<std::string, std::string>> damaged = {
            {"empty", ""},
            {"a newer version", "varnel file set 2" + text.substr(text.find('\n'))},
        };
        std::string garbage;
        for (int i = 0; i < 64; ++i) {
            garbage += static_cast<char>(random.Next() % 256);
        }
        damaged.emplace_back("garbage", garbage);
        for (std::size_t end = text.find('\n'); end + 1 < text.size(); end = text.find('\n', end + 1)) {
            damaged.emplace_back("cut after byte " + std::to_string(end + 1), text.substr(0, end + 1));
        }
        for (const auto& [what, bytes] : damaged) {
            SCOPED_TRACE("killed at step " + std::to_string(k) + " (" +
                         whole.log[static_cast<std::size_t>(k - 1)] + "), its record " + what);
            Restore(killedState);
            Write(record, bytes);
            std::string unsettled;
            NextStart(&unsettled);
            EXPECT_NE(unsettled.find("the record \"" + record.string() + "\" cannot be read"),
                      std::string::npos)
                << unsettled;
            StilEintrag entry;
            ASSERT_EQ(catalogue_.ReadPackageStil(Package(), entry), 1);
            std::string problem;
            EXPECT_EQ(catalogue_.ImportPackage(entry, Package(), "Second", ScoreFolder().string(), nullptr,
                                               &problem),
                      0);
            EXPECT_NE(problem.find("the record \"" + record.string() + "\" cannot be read"),
                      std::string::npos)
                << problem;
            const bool done = record.filename().string().ends_with(".done");
            EXPECT_EQ(LostBytes(Take(), done ? after : before), "");
        }
    }
    EXPECT_EQ(tried, kKillPoints);
}

} // namespace
} // namespace trainingtest
