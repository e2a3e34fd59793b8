// The fixture of the tests of a style import that dies or fails part-way: the user's style "Mine" and
// its style file, imports run in child processes that are killed or whose steps fail where a test says,
// and the folders compared before and after.
#pragma once

#include "platform/FileSteps.h"
#include "platform/Random.h"
#include "styles/CatalogueChange.h"
#include "styles/StyleFilePackage.h"
#include "tests/compose/TrainingFixture.h"
#include "tests/platform/TestEnvironment.h"
#include "tests/styles/ChildProcesses.h"
#include "tests/styles/FolderSnapshot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace trainingtest {

inline const std::vector<std::string> kNets = {"hfd_Mine.net", "hud_Mine.net", "hdd_Mine.net", "ud_Mine.net",
                                               "hfm_Mine.net", "hum_Mine.net", "hdm_Mine.net", "um_Mine.net"};
inline const std::vector<std::string> kScores = {"s1.vrn", "s2.vrn", "s3.vrn"};

/// Answers every overwrite question with the same button and keeps the texts.
class SameAnswer final : public OverwriteQuestion {
public:
    explicit SameAnswer(int answer) : answer_(answer) {}
    int Ask(const std::string& /*title*/, const std::string& text) override {
        texts.push_back(text);
        return answer_;
    }
    std::vector<std::string> texts;

private:
    int answer_;
};

/// A snapshot without what the next start removes once its process has ended: temporary files, and
/// records of file sets that are settled.
inline Snapshot WithoutLeftovers(Snapshot snapshot) {
    std::erase_if(snapshot, [](const auto& entry) {
        return entry.first.find(".tmp.") != std::string::npos ||
               fs::path(entry.first).filename().string().starts_with(".files.");
    });
    return snapshot;
}

/// The record of a file set in `folder` (not one of its temporary files); empty when there is none.
inline fs::path RecordIn(const fs::path& folder) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".files.") && name.find(".tmp.") == std::string::npos) {
            return entry.path();
        }
    }
    return {};
}

/// Whether every file's bytes of `before` are still held by some file of `now`.
inline std::string LostBytes(const Snapshot& now, const Snapshot& before) {
    std::multiset<std::string> held;
    for (const auto& [name, what] : now) {
        held.insert(what);
    }
    std::string lost;
    for (const auto& [name, what] : before) {
        if (what != "folder" && !what.starts_with("link to ") && !held.contains(what)) {
            lost += " " + name + " (\"" + what.substr(0, 40) + "\")";
        }
    }
    return lost;
}

/// What a child does at the k-th step of its import (every create, link, rename, unlink and sync).
enum class Fault { kNone, kKill, kFailOnce, kFailFromThere };

struct FaultPlan {
    Fault fault = Fault::kNone;
    int at = 0;
    bool noLinks = false; ///< every link fails, as in a folder that allows no second name for a file
};

inline FaultPlan g_plan;
inline int g_steps = 0;
inline std::vector<std::string> g_stepLog;
/// Whether the steps are counted yet: from the start of an import or a start's settling, and from the
/// end of its edit for a change of the style list (ImportRun::change), whose own file steps those are
/// (before them it settles what killed imports left, as the start does).
inline bool g_counting = true;

inline void StartCounting() {
    g_counting = true;
}

inline const char* StepName(platform::FileStep step) {
    static const char* const kNames[] = {"create", "link", "rename", "unlink", "sync"};
    return kNames[static_cast<int>(step)];
}

/// Once the steps are counted (g_counting), counts and logs each step ("<kind> <path>", the kind followed
/// by "!" when the step is made to fail) and kills or fails it as the plan says.
inline int FaultyStep(platform::FileStep step, const fs::path& path) {
    if (!g_counting) {
        return 0;
    }
    ++g_steps;
    const bool here = g_steps == g_plan.at;
    if (here && g_plan.fault == Fault::kKill) {
        std::raise(SIGKILL);
    }
    int code = 0;
    if ((here && g_plan.fault == Fault::kFailOnce) ||
        (g_steps >= g_plan.at && g_plan.fault == Fault::kFailFromThere)) {
        code = EIO;
    } else if (g_plan.noLinks && step == platform::FileStep::kLink) {
        code = EPERM;
    }
    g_stepLog.push_back(std::string(StepName(step)) + (code != 0 ? "! " : " ") + path.string());
    return code;
}

/// What an import run in a child process did: killed, or its result and reason; the steps it took; and
/// whether, right after a refusal, its folders were as before but for temporary files.
struct ChildImport {
    bool killed = false;
    int result = -1;
    std::string problem;
    int steps = 0;
    bool sawBefore = false;
    std::vector<std::string> log;
};

/// How one import is run: the name, with the score folder or without scores, the faults of its steps,
/// and where asked the file put in place before which it is killed, or the edited net's place made a
/// folder before the fourth file fails.
struct ImportRun {
    std::string name = "Mine";
    bool withScores = true;
    FaultPlan plan;
    int killAtReplace = 0;
    bool blockEditedNet = false;
    bool startOnly = false; ///< no import: the next start's sweep, with the faults
    int into = 0;           ///< the score folder (ImportInterruptTest::ScoreFolderOf)
    int slot = 0;           ///< the copy of the folders it runs in (ImportInterruptTest::UseSlot)
    /// No import: another running copy's change of the style list (ImportInterruptTest::CopysChange),
    /// made with the faults at its own file steps (g_counting: those after its edit, once it has settled
    /// what killed imports left), after the change `earlier` (empty: none) made without.
    std::string change = {};
    std::string earlier = {};
};

/// A word of a run's line: "-" for the empty text.
inline std::string Word(const std::string& text) {
    return text.empty() ? "-" : text;
}
inline std::string Unword(const std::string& word) {
    return word == "-" ? std::string() : word;
}

/// A run as one line of words, and back.
inline std::string Encoded(const ImportRun& run) {
    return run.name + " " + std::to_string(run.withScores) + " " +
           std::to_string(static_cast<int>(run.plan.fault)) + " " + std::to_string(run.plan.at) + " " +
           std::to_string(run.plan.noLinks) + " " + std::to_string(run.killAtReplace) + " " +
           std::to_string(run.blockEditedNet) + " " + std::to_string(run.startOnly) + " " +
           std::to_string(run.into) + " " + std::to_string(run.slot) + " " + Word(run.change) + " " +
           Word(run.earlier);
}

inline ImportRun Decoded(const std::string& line) {
    std::istringstream words(line);
    ImportRun run;
    int fault = 0;
    words >> run.name >> run.withScores >> fault >> run.plan.at >> run.plan.noLinks >> run.killAtReplace >>
        run.blockEditedNet >> run.startOnly >> run.into >> run.slot >> run.change >> run.earlier;
    run.plan.fault = static_cast<Fault>(fault);
    run.change = Unword(run.change);
    run.earlier = Unword(run.earlier);
    return run;
}

/// How many more files the import puts in place before the child kills itself, or fails one.
inline int g_replacesLeft = 0;

inline int KillAtReplace(const fs::path& /*target*/) {
    if (--g_replacesLeft == 0) {
        std::raise(SIGKILL);
    }
    return 0;
}

/// Fails the fourth file put in place, after making the place of the second one (the user's edited net)
/// a folder with a file of the user's in it, so that its original cannot go back there.
inline int BlockEditedNetAndFailFourth(const fs::path& target) {
    if (--g_replacesLeft == 0) {
        const fs::path edited = target.parent_path() / "hud_Mine.net";
        fs::remove(edited);
        fs::create_directories(edited);
        std::ofstream(edited / "note.txt") << "the user's note";
        return EIO;
    }
    return 0;
}

/// How many children of one round run at once: as many as the machine has cores, at least two and at
/// most eight.
inline std::size_t ChildrenAtOnce() {
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 8);
}

class ImportInterruptTest : public TrainingSandbox {
protected:
    static void SetUpTestSuite() { s_memoryTemp = TemporaryFoldersInMemory(); }
    static void TearDownTestSuite() { s_memoryTemp.reset(); }

    void SetUp() override {
        TrainingSandbox::SetUp();
        UseSlot(0);
    }
    /// The folders the test works in: the user folder (with the networks folder), the program data
    /// folder, the score folders and the folders around them, all below one root: slot 0's, or the
    /// copy of another slot, where a child of a round works beside the others (UseSlot).
    const fs::path& Root() const { return root_; }
    /// The root of slot `slot`.
    fs::path SlotRoot(int slot) const { return temp_.Path() / ("slot" + std::to_string(slot)); }
    /// Makes the folders of slot `slot` this process's: its user folder and program data folder are the
    /// application's, and every path of the fixture lies below its root. The style file stays shared.
    void UseSlot(int slot) {
        root_ = SlotRoot(slot);
        app_.SetUserFolder((root_ / "user").string());
        for (const fs::path& folder :
             {root_ / "user" / "networks", root_ / "data", Exported(), ScoreFolder()}) {
            fs::create_directories(folder);
        }
        app_.SetProgramDataFolder(ProgramDataFolder());
    }
    /// The program data folder, where the score folder imports start with lies (DefaultScoreFolder).
    virtual std::string ProgramDataFolder() const { return (root_ / "data").string(); }
    fs::path Exported() const { return root_ / "exported"; }
    fs::path ScoreFolder() const { return root_ / "scores"; }
    /// A score folder other than the one imports start with, and the same reached through a link.
    fs::path OtherScores() const { return root_ / "others"; }
    fs::path OtherScoresByLink() const { return root_ / "via"; }
    /// The score folder of ImportRun::into: 0 the one imports start with, 1 another, 2 that one by a link.
    fs::path ScoreFolderOf(int into) const {
        return into == 1 ? OtherScores() : into == 2 ? OtherScoresByLink() : ScoreFolder();
    }
    fs::path Elsewhere() const { return root_ / "elsewhere"; }
    /// The style file, one for every slot.
    std::string Package() const { return (temp_.Path() / "Mine.vsf").string(); }

    /// The style file of "Mine": eight nets and three scores, each holding "package <name>".
    void WritePackage() {
        StilEintrag style;
        style.name = "Mine";
        style.akkordschema = 0;
        for (std::size_t slot = 0; slot < kNets.size(); ++slot) {
            style.files[StilEintrag::kPatternSlots + slot] = kNets[slot];
            Write(NetworksPath(kNets[slot]), "package " + kNets[slot]);
        }
        for (const std::string& score : kScores) {
            Write(Exported() / score, "package " + score);
            (score == "s3.vrn" ? style.testScores : style.trainingScores).Add((Exported() / score).string());
        }
        ASSERT_EQ(style.Export(Package(), true, Networks()), 1);
        for (const std::string& net : kNets) {
            fs::remove(NetworksPath(net));
        }
    }

    /// The user's "Mine", installed from that file earlier, then edited: one net and two scores, and
    /// analysed (a pattern file); beside it the style "Other"; the catalogue saved.
    void InstallMine() {
        WritePackage();
        StilEintrag entry;
        ASSERT_EQ(catalogue_.ReadPackageStil(Package(), entry), 1);
        SameAnswer yesAll(OverwriteQuestion::kYesAll);
        ASSERT_EQ(catalogue_.ImportPackage(entry, Package(), "Mine", ScoreFolder().string(), &yesAll), 1);
        Write(NetworksPath("hud_Mine.net"), "the user's edited hud_Mine.net");
        Write(ScoreFolder() / "s1.vrn", "the user's edited s1.vrn");
        Write(ScoreFolder() / "s2.vrn", "the user's edited s2.vrn");
        Write(NetworksPath("hfd_Mine.pat"), "patterns of the user's analysis");
        const int mine = catalogue_.FindStil("Mine");
        catalogue_.ElementAt(mine).files[0] = "hfd_Mine.pat";
        StilEintrag other;
        other.name = "Other";
        other.files[StilEintrag::MarkovSlot(0)] = "Other_d.mm";
        catalogue_.AddStil(other);
        ASSERT_TRUE(catalogue_.Save());
    }

    /// Everything below the root, with the root's path written "<root>" wherever a file or a link names
    /// it, so that the snapshots of all slots compare alike.
    Snapshot Take() const {
        Snapshot snapshot = TakeSnapshot(root_);
        for (auto& [name, what] : snapshot) {
            what = Replaced(what, root_.string(), kRootWord);
        }
        return snapshot;
    }
    /// Puts the root back to a snapshot (of this slot or another), and the catalogue in memory to what
    /// its file says.
    void Restore(const Snapshot& snapshot) {
        for (const fs::path& top :
             {root_ / "user", ScoreFolder(), Exported(), Elsewhere(), OtherScores(), OtherScoresByLink()}) {
            fs::remove_all(top);
        }
        for (const auto& [name, taken] : snapshot) {
            const fs::path path = root_ / name;
            const std::string what = Replaced(taken, kRootWord, root_.string());
            if (what == "folder") {
                fs::create_directories(path);
            } else if (what.starts_with("link to ")) {
                fs::create_symlink(what.substr(8), path);
            } else {
                Write(path, what);
            }
        }
        catalogue_.RemoveAll();
        catalogue_.LoadFromFile(NetworksPath("Stilliste.txt"));
    }
    static constexpr const char* kRootWord = "<root>";
    /// `text` with every `from` made `to`.
    static std::string Replaced(std::string text, const std::string& from, const std::string& to) {
        for (std::size_t at = text.find(from); at != std::string::npos;
             at = text.find(from, at + to.size())) {
            text.replace(at, from.size(), to);
        }
        return text;
    }
    /// The folder "around" beside the user folder with the user's files: a letter, "a" and "b", and a
    /// file named like a kept original of the letter, of the ended process `ended`.
    fs::path FilesAround(const std::string& ended) const {
        const fs::path around = root_ / "around";
        fs::create_directories(around);
        Write(around / "letter.txt", "the user's letter");
        Write(around / "a", "file a");
        Write(around / "b", "file b");
        Write(around / ("letter.txt.import-kept.tmp." + ended + ".0"), "kept-looking file");
        return around;
    }
    /// The catalogue as the program reads it at its start, after the start-up's sweep, with the score
    /// folder as the one imports start with; `unsettled`, when given, receives the start's problem.
    Stilliste NextStart(std::string* unsettled = nullptr) const {
        Stilliste next;
        next.LoadCatalogue(unsettled, ScoreFolder().string());
        return next;
    }
    /// Makes the score "s2.vrn" of `folder` a symbolic link to the user's file "s2-real.vrn" elsewhere.
    void LinkScoreOut(const fs::path& folder) const {
        fs::create_directories(Elsewhere());
        Write(Elsewhere() / "s2-real.vrn", "the user's s2 outside the score folder");
        fs::remove(folder / "s2.vrn");
        fs::create_symlink(Elsewhere() / "s2-real.vrn", folder / "s2.vrn");
    }
    /// Writes `text` as the record `record` in the networks folder, where no other lies: the next start
    /// names it as not acted on, and so does an import into the score folder, which is refused; neither
    /// changes anything in the sandbox. Then the record goes, and the sandbox must be `before` again.
    void ExpectRecordNotActedOn(const fs::path& record, const std::string& text, const Snapshot& before) {
        Write(record, text);
        const Snapshot planted = Take();
        std::string unsettled;
        NextStart(&unsettled);
        const std::string named = "the record \"" + record.string() + "\" is not acted on";
        EXPECT_NE(unsettled.find(named), std::string::npos) << unsettled;
        EXPECT_EQ(Take(), planted) << Differences(Take(), planted);
        StilEintrag entry;
        ASSERT_EQ(catalogue_.ReadPackageStil(Package(), entry), 1);
        SameAnswer yesAll(OverwriteQuestion::kYesAll);
        std::string problem;
        EXPECT_EQ(
            catalogue_.ImportPackage(entry, Package(), "Second", ScoreFolder().string(), &yesAll, &problem),
            0);
        EXPECT_NE(problem.find(named), std::string::npos) << problem;
        EXPECT_EQ(Take(), planted) << Differences(Take(), planted);
        fs::remove(record);
        ASSERT_EQ(Take(), before);
    }

    /// Reads the style file and imports it (answering "Yes, all") as `run` says, in a child process; the
    /// child may be killed. `before`, when given, is what the folders are compared with after a refusal
    /// (ChildImport::sawBefore).
    ChildImport ImportInChild(const ImportRun& run, const Snapshot* before = nullptr) {
        const auto [killed, report] = Children().Run(Encoded(run));
        return Reported(killed, report, before);
    }

    /// Runs each of `runs` as ImportInChild does, each in a child of its own in the folders of its slot
    /// (ImportRun::slot, which the runs must not share), ChildrenAtOnce() at a time; what each did, in
    /// order. The test stays in the folders of the slot it uses.
    std::vector<ChildImport> ImportsInChildren(const std::vector<ImportRun>& runs) {
        std::vector<ChildImport> done;
        for (std::size_t first = 0; first < runs.size(); first += ChildrenAtOnce()) {
            std::vector<std::string> commands;
            for (std::size_t i = first; i < std::min(runs.size(), first + ChildrenAtOnce()); ++i) {
                commands.push_back(Encoded(runs[i]));
            }
            for (const auto& [killed, report] : Children().RunTogether(commands)) {
                done.push_back(Reported(killed, report, nullptr));
            }
        }
        return done;
    }

    /// Runs each sequence of `sequences` in a slot of its own (1, 2, ...; ChildrenAtOnce() slots at a
    /// time), which starts as `start` (Restore): its first imports all at once, each in a child, then its
    /// second ones, and so on; then `check` is called with each sequence's index and what its children
    /// did, in the folders of its slot, with the catalogue in memory as its file reads. The test is in slot
    /// 0's folders again after.
    void InSlots(const Snapshot& start, const std::vector<std::vector<ImportRun>>& sequences,
                 const std::function<void(std::size_t, const std::vector<ChildImport>&)>& check) {
        for (std::size_t first = 0; first < sequences.size(); first += ChildrenAtOnce()) {
            const std::size_t count = std::min(sequences.size() - first, ChildrenAtOnce());
            std::vector<std::vector<ChildImport>> done(count);
            std::size_t longest = 0;
            for (std::size_t i = 0; i < count; ++i) {
                UseSlot(static_cast<int>(i) + 1);
                Restore(start);
                longest = std::max(longest, sequences[first + i].size());
            }
            for (std::size_t step = 0; step < longest; ++step) {
                std::vector<ImportRun> round;
                std::vector<std::size_t> of;
                for (std::size_t i = 0; i < count; ++i) {
                    if (step < sequences[first + i].size()) {
                        round.push_back(sequences[first + i][step]);
                        round.back().slot = static_cast<int>(i) + 1;
                        of.push_back(i);
                    }
                }
                const std::vector<ChildImport> results = ImportsInChildren(round);
                for (std::size_t r = 0; r < results.size(); ++r) {
                    done[of[r]].push_back(results[r]);
                }
            }
            for (std::size_t i = 0; i < count; ++i) {
                UseSlot(static_cast<int>(i) + 1);
                catalogue_.RemoveAll();
                catalogue_.LoadFromFile(NetworksPath("Stilliste.txt"));
                check(first + i, done[i]);
            }
        }
        UseSlot(0);
        catalogue_.RemoveAll();
        catalogue_.LoadFromFile(NetworksPath("Stilliste.txt"));
    }

    /// A change another running copy makes to the style list, by a word: "new" (a style "New"), and of
    /// the style "Other" or "Mine": "set-<style>" (a composing default), "rename-<style>" ("Other" to
    /// "Renamed", "Mine" to "Mine2", from the style as this copy holds it, as its window makes it),
    /// "remove-<style>".
    CatalogueEdit CopysChange(const std::string& word) const {
        if (word == "new") {
            StilEintrag fresh;
            fresh.name = "New";
            return AddingStyle(fresh);
        }
        const std::string style = word.substr(word.find('-') + 1);
        if (word.starts_with("rename-") && catalogue_.FindStil(style) >= 0) {
            const StilEintrag old = catalogue_.GetAt(catalogue_.FindStil(style));
            StilEintrag renamed = old;
            renamed.name = style == "Other" ? "Renamed" : style + "2";
            return ReplacingStyle(style, renamed, old);
        }
        if (word.starts_with("remove-")) {
            return RemovingStyle(style);
        }
        EXPECT_TRUE(word.starts_with("set-")) << word;
        KompPar komp;
        komp.distance = 8;
        return SettingComposingDefaults(style, komp);
    }

    /// The maker of the children, made at the first child, while the test is small.
    ChildMaker& Children() {
        if (!children_) {
            children_ = std::make_unique<ChildMaker>(
                [this](const std::string& command) { return RunImport(command); });
        }
        return *children_;
    }

    /// What a child's report says it did.
    ChildImport Reported(bool killed, const std::string& report, const Snapshot* before) {
        ChildImport done;
        done.killed = killed;
        std::istringstream lines(report);
        std::string line;
        if (!killed && std::getline(lines, line)) {
            done.result = std::stoi(line);
            std::getline(lines, line);
            done.steps = std::stoi(line);
            std::getline(lines, line);
            done.problem = line;
            while (std::getline(lines, line)) {
                done.log.push_back(line);
            }
        } else if (!killed) {
            ADD_FAILURE() << "the child reported nothing";
        }
        done.sawBefore = before != nullptr && WithoutLeftovers(Take()) == WithoutLeftovers(*before);
        return done;
    }

    /// In the child: the import a command line asks for; its result, step count, reason and steps.
    std::string RunImport(const std::string& command) {
        const ImportRun run = Decoded(command);
        UseSlot(run.slot);
        catalogue_.RemoveAll();
        catalogue_.LoadFromFile(NetworksPath("Stilliste.txt"));
        g_replacesLeft = run.killAtReplace > 0 ? run.killAtReplace : 4;
        SetImportReplaceHook(run.killAtReplace > 0 ? KillAtReplace
                             : run.blockEditedNet  ? BlockEditedNetAndFailFourth
                                                   : nullptr);
        g_plan = run.plan;
        g_steps = 0;
        g_stepLog.clear();
        StilEintrag entry;
        std::string problem;
        SameAnswer yesAll(OverwriteQuestion::kYesAll);
        int result = catalogue_.ReadPackageStil(Package(), entry, &problem) == 1 ? 0 : -1;
        if (!run.earlier.empty() && !catalogue_.Change(CopysChange(run.earlier)).Made()) {
            result = -1;
            problem = "the earlier change was not made";
        }
        g_counting = run.change.empty();
        SetCatalogueChangeHook(run.change.empty() ? nullptr : StartCounting);
        platform::SetFileStepHook(FaultyStep);
        if (!run.change.empty()) {
            if (result == 0) {
                const CatalogueChangeResult made = catalogue_.Change(CopysChange(run.change));
                result = made.Made() ? 1 : 0;
                problem = made.Message().value_or("");
            }
        } else if (run.startOnly) {
            Stilliste().LoadCatalogue(&problem, ScoreFolder().string());
        } else if (result == 0) {
            result = catalogue_.ImportPackage(
                entry, Package(), run.name, run.withScores ? ScoreFolderOf(run.into).string() : std::string(),
                &yesAll, &problem);
        }
        platform::SetFileStepHook(nullptr);
        SetCatalogueChangeHook(nullptr);
        std::string report = std::to_string(result) + "\n" + std::to_string(g_steps) + "\n" + problem + "\n";
        for (const std::string& line : g_stepLog) {
            report += line + "\n";
        }
        return report;
    }

    std::unique_ptr<ChildMaker> children_;
    fs::path root_;
    inline static std::unique_ptr<testenv::ScopedEnv> s_memoryTemp;
};

/// `count` different steps of 1..steps drawn with `random`, in order (all of them when there are no more).
inline std::vector<int> SampledSteps(platform::RandomGenerator& random, int steps, int count) {
    std::set<int> drawn;
    while (static_cast<int>(drawn.size()) < std::min(count, steps)) {
        drawn.insert(1 + random.Next() % steps);
    }
    return {drawn.begin(), drawn.end()};
}

inline std::vector<int> AllSteps(int steps) {
    std::vector<int> all(static_cast<std::size_t>(steps));
    std::iota(all.begin(), all.end(), 1);
    return all;
}

/// A path as a word of a record line: the blank written "%20" (the sandbox's paths have no other byte
/// that a record writes otherwise).
inline std::string RecordWord(const fs::path& path) {
    std::string text = path.string();
    for (std::size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', at)) {
        text.replace(at, 1, "%20");
    }
    return text;
}

/// The identity of a file as a record writes it, "<device> <inode>"; "0 0" when there is none.
inline std::string IdentityWords(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return "0 0";
    }
    return std::to_string(info.st_dev) + " " + std::to_string(info.st_ino);
}

} // namespace trainingtest
