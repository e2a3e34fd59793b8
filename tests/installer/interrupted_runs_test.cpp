// Install and restore runs killed at every step that changes a folder, then restored (again): whatever
// the step, the installation and the user's files end as they were before the install, with the user's
// later versions kept beside them, in installations of every depth up to the longest paths the system
// takes.
//
// A process killed right before a step leaves the disk as it is at that moment: every step is asked of
// the step hook first (platform/FileSteps.h), which takes the state of the installation and documents
// there; each such state is then put back in turn, its temporary files named as those of a process that
// has ended, and the restore run on it, as the user would after the kill. The sandbox's installation
// and every update that deletes and makes one path are killed in every state, the deep ones and the
// runs with seeded user changes in a seeded draw of them (seed 105), which keeps the suite to seconds;
// VARNEL_INSTALLER_EXHAUSTIVE=1 kills every run in every state. Whatever the restore says is checked
// against what it left: complete exactly when all is as before.
#include "installer/SupportLibrary.h"
#include "installer/UpdateInstaller.h"
#include "platform/FileSteps.h"
#include "tests/installer/InstallerFixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace installertest {
namespace {

/// The installation and documents as a step finds them.
struct Disk {
    Tree install;
    Tree documents;
    std::string step;
    bool operator==(const Disk& other) const {
        return install == other.install && documents == other.documents;
    }
};

std::function<void(platform::FileStep, const fs::path&)>* g_beforeStep = nullptr;

int CapturingStep(platform::FileStep step, const fs::path& path) {
    (*g_beforeStep)(step, path);
    return 0;
}

/// The steps' kinds as the traces name them, in the order of platform::FileStep.
constexpr const char* kStepKinds[] = {"create", "link", "rename to", "unlink", "sync", "mkdir", "rmdir"};
static_assert(std::size(kStepKinds) == static_cast<std::size_t>(platform::FileStep::kRemoveFolder) + 1);

const char* StepKind(platform::FileStep step) {
    return kStepKinds[static_cast<std::size_t>(step)];
}

class InterruptedRunsTest : public LibrarySandbox {
protected:
    void SetUp() override {
        LibrarySandbox::SetUp();
        UseSupportLibrary(VARNEL_DORSK_LIBRARY);
    }

    /// The installation and documents as each run of a test starts.
    void Reset() {
        fs::remove_all(install_);
        fs::remove_all(documents_);
        const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 30);
        for (const auto& [file, content] : std::map<fs::path, std::string>{
                 {install_ / "varnel", "program"},
                 {install_ / "notes.txt", "original notes"},
                 {install_ / "plain.txt", "old plain"},
                 {install_ / "gone.txt", "gone"},
                 {install_ / "old" / "inner" / "o.txt", "old folder"},
                 {install_ / "conf" / "settings.ini", "[Main]\nmode=a\n"},
                 {documents_ / "My Varnel" / "mine.txt", "user's own"},
                 {documents_ / "My Varnel" / "scores" / "Other.vrn", "another score"},
                 {documents_ / "Sub" / "file.ini", "[Settings]\nsize=10\n"},
             }) {
            WriteFile(file, content);
            fs::last_write_time(file, old);
        }
        if (strays_) {
            // Entries of the day's backup names that are no backups: the run takes the first free one.
            WriteFile(install_ / RunName(1), "");
            ASSERT_EQ(::mkfifo((install_ / RunName(2)).c_str(), 0600), 0);
            fs::create_symlink(outside_, install_ / RunName(3));
            fs::create_directory(install_ / RunName(999));
        }
        OwnInstallation(install_);
    }

    /// The name of the day's `run`-th backup folder.
    static std::string RunName(int run) {
        char number[8];
        std::snprintf(number, sizeof number, "-%03d", run);
        return TodaysFirstBackupName() + (run > 1 ? number : "");
    }

    /// An update of every kind of entry: replacements (one listed twice), a newer file, an addition in
    /// new folders, a folder made, deletions of a file and a folder, user files, and data files edited
    /// and created.
    void WriteEverythingUpdate() {
        fs::remove_all(update_);
        Describe(
            "[Vandre]\nVersion=12.0-09\nFileNum=7\nFile01=*notes.txt\nFile02=plain.txt\n"
            "File03=*new\\deep\\added.txt\nFile04=tools\\sub\\\nFile05=?gone.txt\nFile06=?old\\\n"
            "File07=*notes.txt\n"
            "[UserFiles]\nDirName=My Varnel\nFileNum=2\nFile01=*scores\\Added.vrn\nFile02=*mine.txt\n"
            "[DataFiles]\nFileNum=3\n"
            "[DataFile01]\nfile=conf\\settings.ini\nHeaderNum=1\nheader01=Main\nEntryNum01=2\n"
            "Entry0101=mode=b\nEntry0102=level=2\n"
            "[DataFile02]\nfile=<U>Sub\\file.ini\nHeaderNum=1\nheader01=Settings\nEntryNum01=1\n"
            "Entry0101=size=12\n"
            "[DataFile03]\nfile=conf\\created.ini\nHeaderNum=1\nheader01=S\nEntryNum01=1\nEntry0101=k=v\n");
        for (const char* name : {"notes.txt", "plain.txt", "added.txt", "Added.vrn", "mine.txt"}) {
            WriteFile(update_ / name, std::string(name) + " of the update");
        }
    }

    /// The install run from the update folder, to its end; true when it says it is complete.
    bool Install() {
        view_.lines.clear();
        vandre::UpdateInstaller& installer = Start(true, update_);
        installer.InstallThreadProc();
        return !installer.LastRunFailed();
    }

    /// The restore from the backup folder the install left, to its end; true when it says it is complete.
    bool Restore() {
        view_.lines.clear();
        vandre::UpdateInstaller& installer = Start(true, *BackupLeft());
        EXPECT_TRUE(installer.IsRestoreMode());
        installer.RestoreThreadProc();
        installer.ShutDown();
        return !installer.LastRunFailed();
    }

    /// The backup folder the install left with the installer in it, from which the user can start a
    /// restore.
    std::optional<fs::path> BackupLeft() {
        for (const auto& entry : fs::directory_iterator(install_)) {
            if (entry.path().filename().string().rfind("varnel-Backup-", 0) == 0 &&
                fs::is_directory(fs::symlink_status(entry.path())) && fs::exists(entry.path() / "vandre")) {
                return entry.path();
            }
        }
        return std::nullopt;
    }

    /// Whether the verdict `complete` of the restore just run is true: it is complete exactly when the
    /// installation and the user's files are as `before` (the user's versions set aside left out), and
    /// when it is not, the log says what stays and why. Every version set aside as the user's is the
    /// user's: each file in it holds what the user wrote ("the user's ...").
    ::testing::AssertionResult VerdictIsTrue(bool complete,
                                             const std::map<std::string, std::string>& before) {
        std::map<std::string, std::string> state = State();
        for (auto it = state.begin(); it != state.end();) {
            const bool inAside = it->first.find(" (eigene Version") != std::string::npos;
            if (inAside && it->second != "d" && it->second.rfind("the user's", 0) != 0) {
                return ::testing::AssertionFailure()
                       << "\"" << it->first << "\" is set aside as the user's, but holds \"" << it->second
                       << "\"\n"
                       << Log();
            }
            it = inAside ? state.erase(it) : std::next(it);
        }
        const bool asBefore = state == before;
        if (complete != asBefore) {
            return ::testing::AssertionFailure()
                   << "the restore says it is " << (complete ? "" : "not ")
                   << "complete, yet the installation is " << (asBefore ? "" : "not ") << "as before\n"
                   << ::testing::PrintToString(state) << "\n"
                   << Log();
        }
        // A restore that is not complete names what it left, with the reason in parentheses.
        const bool saysWhy = std::any_of(view_.lines.begin(), view_.lines.end(), [](const std::string& line) {
            return (line.find("konnte nicht gelöscht werden. (") != std::string::npos ||
                    line.find("konnte nicht zurückkopiert werden. (") != std::string::npos ||
                    line.find("konnte nicht beiseitegelegt werden (") != std::string::npos);
        });
        if (!complete && !saysWhy) {
            return ::testing::AssertionFailure() << "the restore is not complete and does not say why\n"
                                                 << Log();
        }
        return ::testing::AssertionSuccess();
    }

    /// The disk right before each step `run` takes, each state once (a flush changes nothing on it).
    std::vector<Disk> StatesBeforeEachStep(const std::function<void()>& run) {
        std::vector<Disk> states;
        std::function<void(platform::FileStep, const fs::path&)> capture = [&](platform::FileStep step,
                                                                               const fs::path& path) {
            Disk disk{Capture(install_), Capture(documents_),
                      std::string(StepKind(step)) + " " + path.lexically_relative(root_).string()};
            if (states.empty() || !(states.back() == disk)) {
                states.push_back(std::move(disk));
            }
        };
        g_beforeStep = &capture;
        platform::SetFileStepHook(CapturingStep);
        run();
        platform::SetFileStepHook(nullptr);
        g_beforeStep = nullptr;
        return states;
    }

    /// Puts a state back as a process killed in it leaves it.
    void PutBackKilled(const Disk& disk) {
        PutBack(install_, disk.install, ::getpid(), ended_);
        PutBack(documents_, disk.documents, ::getpid(), ended_);
        OwnInstallation(install_);
    }

    /// The id of the killed process, which has ended.
    const pid_t ended_ = testenv::EndedProcessId();

    /// The installation at `depth` bytes (0: the sandbox's own, shallow one), with stray entries of
    /// the day's backup names in it or without.
    void UseInstallationOf(std::size_t depth, bool strays = false) {
        install_ = depth == 0 ? root_ / "varnel" : DeepPath(root_ / ("deep" + std::to_string(depth)), depth);
        strays_ = strays;
    }

    bool strays_ = false;
};

/// Depths of the installations: the sandbox's, one past the 260 bytes of a library's buffer, and one
/// that leaves just room for the deepest path a run makes (the temporary file beside a backup record).
const std::size_t kDepths[] = {0, 300, PATH_MAX - 400};

/// The states a test kills its run in: every one with VARNEL_INSTALLER_EXHAUSTIVE=1 set, or where
/// `every` is set; otherwise a seeded draw of `sample` of them (all when there are no more).
std::vector<std::size_t> KilledStates(std::size_t states, bool every, std::size_t sample,
                                      std::mt19937& random) {
    std::vector<std::size_t> chosen;
    const bool all = every || std::getenv("VARNEL_INSTALLER_EXHAUSTIVE") != nullptr || states <= sample;
    for (std::size_t k = 0; k < states; ++k) {
        if (all || random() % states < sample) {
            chosen.push_back(k);
        }
    }
    return chosen;
}

// The install killed right before each of its steps, then restored from the backup folder it left: the
// installation and the user's files are as before the install, nothing outside them changed, and the
// restore says it is complete (also where the install was killed between a record and its step).
// Killed before its first record, an install has changed nothing but its backup folder, whose restore
// says there is nothing to undo. The whole install names its backup folder. One installation holds
// entries of the day's first backup names of every kind (a file, a FIFO, a link leading out, and a
// folder of the day's last name), which the run leaves as they are.
TEST_F(InterruptedRunsTest, AnInstallKilledAtAnyStepIsUndoneByItsRestore) {
    std::mt19937 random(105);
    for (const std::size_t depth : kDepths) {
        UseInstallationOf(depth, depth == kDepths[1]);
        Reset();
        WriteEverythingUpdate();
        const auto before = State();
        const auto outside = Snapshot(outside_);
        bool complete = false;
        const std::vector<Disk> states = StatesBeforeEachStep([&] { complete = Install(); });
        ASSERT_TRUE(complete) << depth << "\n" << Log();
        ASSERT_EQ(BackupLeft()->filename(), RunName(depth == kDepths[1] ? 4 : 1));
        // The log names the backup folder that undoes this update.
        EXPECT_TRUE(LogHas("Das Backup liegt in \"" + BackupLeft()->string() + "\".")) << Log();
        // Every state in the sandbox's installation; a sample in the deep ones, whose paths make each
        // restore slower.
        for (const std::size_t k : KilledStates(states.size(), depth == 0, 16, random)) {
            SCOPED_TRACE("installation of " + std::to_string(install_.native().size()) +
                         " bytes, killed before " + states[k].step + " (state " + std::to_string(k + 1) +
                         " of " + std::to_string(states.size()) + ")");
            PutBackKilled(states[k]);
            if (const std::optional<fs::path> folder = BackupLeft()) {
                const vandre::BackupRecord record(*folder / vandre::kBackupRecordName);
                const bool nothingRecorded = record.ReadCount(vandre::BackupRecord::Section::kBackup) <= 0 &&
                                             record.ReadCount(vandre::BackupRecord::Section::kDelete) <= 0;
                EXPECT_TRUE(VerdictIsTrue(Restore(), before));
                // Killed before its first record, the install changed nothing: there is nothing to undo.
                EXPECT_EQ(
                    LogHasLineWith("Das Backup \"" + folder->string() + "\" enthält keine Änderungen", ""),
                    nothingRecorded)
                    << Log();
            }
            ASSERT_EQ(State(), before) << Log();
            ASSERT_EQ(Snapshot(outside_), outside);
            if (strays_) {
                for (const auto& [run, kind] :
                     {std::pair{1, 'f'}, std::pair{2, 'p'}, std::pair{3, 'l'}, std::pair{999, 'd'}}) {
                    ASSERT_EQ(Capture(install_).at(RunName(run)).kind, kind) << run;
                }
            }
        }
    }
}

/// What the user does to a path between the update and the restore.
enum class Touch { kNone, kChange, kDelete, kAdd, kAddFolder };

/// A path an update touches, as the user may find it after the update.
struct UserPath {
    const char* path;                      ///< below the sandbox: "install/..." or "documents/..."
    bool there;                            ///< the update left something there
    std::vector<std::string> folders = {}; ///< the folders the update made for it, which stay with
                                           ///< the user's version in them
};
const UserPath kUserPaths[] = {
    {"install/notes.txt", true},
    {"install/new/deep/added.txt", true, {"install/new", "install/new/deep"}},
    {"install/gone.txt", false},
    {"install/old", false}, // the update moved the folder away
    {"install/conf/created.ini", true},
    {"documents/My Varnel/mine.txt", true},
    {"documents/My Varnel/scores/Added.vrn", true},
    {"documents/Sub/file.ini", true},
};

/// The name beside `path` the user's version of it gets: a folder's keeps its whole name.
std::string AsideOf(const std::string& path, bool folder) {
    const fs::path p(path);
    const std::string extension = folder ? "" : p.extension().string();
    const std::string name = p.filename().string();
    return (p.parent_path() /
            (name.substr(0, name.size() - extension.size()) + " (eigene Version)" + extension))
        .string();
}

/// The touches a user can make to a path: change or delete what the update left there, or add a file
/// or a folder where it left nothing.
std::vector<Touch> TouchesOf(const UserPath& user) {
    return user.there ? std::vector<Touch>{Touch::kChange, Touch::kDelete}
                      : std::vector<Touch>{Touch::kAdd, Touch::kAddFolder};
}

/// What the user adds where the update left nothing, when it is one thing: a folder where the update
/// deleted one, a file where it deleted one.
Touch AddedTo(const UserPath& user) {
    return std::string(user.path) == "install/old" ? Touch::kAddFolder : Touch::kAdd;
}

// The user changes, deletes or adds files at the paths an update touched: each path each way alone,
// then a seeded draw of what each path gets, and one where every path is changed or added. Then the
// restore runs, killed right before each of its steps and run again: in the end every path is as before
// the update, every version of the user's lies beside its path under "<name> (eigene Version)" and the
// log names it, nothing else changed (but for a folder the update made, which stays with the user's
// version in it), and the restore's verdict is true: complete exactly when all is as before but for the
// user's versions set aside (a file the user deleted that the update had added is as before), and
// otherwise saying what stays and why. The single touches are killed in a seeded draw of two states
// each, the drawn ones in eight, the one of every path in every state.
TEST_F(InterruptedRunsTest, ARestoreKeepsTheUsersLaterVersionsWhereverItIsKilled) {
    std::mt19937 random(105);
    struct Plan {
        std::string what;
        std::function<Touch(const UserPath&)> touch;
        std::size_t depth = 0;
        bool killEverywhere = false;
        std::size_t sample = 2;
    };
    std::vector<Plan> plans;
    for (const UserPath& only : kUserPaths) {
        for (const Touch way : TouchesOf(only)) {
            plans.push_back({std::string(only.path) + " alone", [&only, way](const UserPath& user) {
                                 return &user == &only ? way : Touch::kNone;
                             }});
        }
    }
    plans.push_back({"every path",
                     [](const UserPath& user) { return user.there ? Touch::kChange : AddedTo(user); }, 0,
                     true});
    for (int drawn = 1; drawn <= 3; ++drawn) {
        plans.push_back({"drawn",
                         [&random](const UserPath& user) {
                             return user.there ? static_cast<Touch>(random() % 3)
                                               : (random() % 2 == 0 ? Touch::kNone : AddedTo(user));
                         },
                         drawn == 3 ? kDepths[2] : 0, false, 8});
    }
    for (const Plan& plan : plans) {
        UseInstallationOf(plan.depth);
        Reset();
        WriteEverythingUpdate();
        const auto before = State();
        auto expected = before;
        ASSERT_TRUE(Install()) << Log();
        std::string touched = plan.what + ": ";
        std::vector<std::string> asides;
        for (const UserPath& user : kUserPaths) {
            const Touch touch = plan.touch(user);
            const std::string path = user.path;
            const fs::path at =
                (path.rfind("install/", 0) == 0 ? install_ : documents_) / path.substr(path.find('/') + 1);
            touched += path + ":" + std::to_string(static_cast<int>(touch)) + " ";
            if (touch == Touch::kDelete) {
                fs::remove(at);
            } else if (touch == Touch::kAddFolder) {
                WriteFile(at / "mine.txt", "the user's own folder");
                expected[AsideOf(path, true)] = "d";
                expected[AsideOf(path, true) + "/mine.txt"] = "the user's own folder";
                asides.push_back(AsideOf(path, true));
            } else if (touch != Touch::kNone) {
                WriteFile(at, "the user's version of " + path);
                expected[AsideOf(path, false)] = "the user's version of " + path;
                asides.push_back(AsideOf(path, false));
                // A folder the update made stays with the user's version in it: not as before.
                for (const std::string& folder : user.folders) {
                    expected[folder] = "d";
                }
            }
        }
        const auto named = [&](const std::string& aside) {
            const fs::path full =
                (aside.rfind("install/", 0) == 0 ? install_ : documents_) / aside.substr(aside.find('/') + 1);
            return LogHasLineWith("", "Ihre Version liegt nun in \"" + full.string() + "\".");
        };
        bool complete = false;
        const std::vector<Disk> states = StatesBeforeEachStep([&] { complete = Restore(); });
        ASSERT_EQ(State(), expected) << touched << "\n" << Log();
        ASSERT_TRUE(VerdictIsTrue(complete, before)) << touched;
        for (const std::string& aside : asides) {
            EXPECT_TRUE(named(aside)) << aside << "\n" << Log();
        }
        for (const std::size_t k : KilledStates(states.size(), plan.killEverywhere, plan.sample, random)) {
            SCOPED_TRACE(touched + "\nthe restore killed before " + states[k].step + " (state " +
                         std::to_string(k + 1) + " of " + std::to_string(states.size()) +
                         "), then run again");
            PutBackKilled(states[k]);
            EXPECT_EQ(Restore(), complete) << Log();
            ASSERT_EQ(State(), expected) << Log();
            for (const std::string& aside : asides) {
                EXPECT_TRUE(named(aside)) << aside << "\n" << Log();
            }
        }
    }
}

/// How the path "p" of the pairs below is before the update: nothing, a file, or a folder with a file.
enum class PathBefore { kNothing, kFile, kFolder };

/// The entries that delete "p" (as a file, as a folder) and that make it (a file, a folder, a folder
/// made for a new file in it).
const char* const kDeletingEntries[] = {"?p", "?p\\"};
const char* const kMakingEntries[] = {"*p", "p\\", "*p\\made.txt"};

// Every pair of entries of one update that delete and make one path, in either order, on a path that
// was a file, a folder or nothing before: the install, whole and killed right before each of its steps,
// is undone by the restore from the backup folder it left (and, after the whole install, by that
// restore run again): the
// installation and the user's files are as before, nothing of the update's is set aside as the user's,
// and the restore says it is complete.
TEST_F(InterruptedRunsTest, AnUpdateThatDeletesAndMakesOnePathIsUndoneWhole) {
    for (const PathBefore was : {PathBefore::kNothing, PathBefore::kFile, PathBefore::kFolder}) {
        for (const char* deleting : kDeletingEntries) {
            for (const char* making : kMakingEntries) {
                for (const bool deleteFirst : {true, false}) {
                    const std::string first = deleteFirst ? deleting : making;
                    const std::string second = deleteFirst ? making : deleting;
                    const std::string what = "p " +
                                             std::string(was == PathBefore::kNothing ? "missing"
                                                         : was == PathBefore::kFile  ? "a file"
                                                                                     : "a folder") +
                                             ", then " + first + " and " + second;
                    SCOPED_TRACE(what);
                    Reset();
                    if (was == PathBefore::kFile) {
                        WriteFile(install_ / "p", "p before");
                    } else if (was == PathBefore::kFolder) {
                        WriteFile(install_ / "p" / "inner.txt", "inside p before");
                    }
                    fs::remove_all(update_);
                    Describe("[Vandre]\nVersion=12.0-09\nFileNum=3\nFile01=" + first + "\nFile02=" + second +
                             "\nFile03=*notes.txt\n");
                    for (const char* name : {"p", "made.txt", "notes.txt"}) {
                        WriteFile(update_ / name, std::string(name) + " of the update");
                    }
                    const auto before = State();
                    const std::vector<Disk> states = StatesBeforeEachStep([&] { Install(); });
                    ASSERT_TRUE(BackupLeft()) << Log();
                    const Disk installed{Capture(install_), Capture(documents_), "the end of the install"};
                    std::vector<const Disk*> killedIn = {&installed};
                    for (const Disk& state : states) {
                        killedIn.push_back(&state);
                    }
                    for (const Disk* disk : killedIn) {
                        SCOPED_TRACE("the install killed before " + disk->step);
                        PutBackKilled(*disk);
                        if (BackupLeft()) {
                            // Run again after the whole install: a later run finds all as before too.
                            for (int run = 1; run <= (disk == &installed ? 2 : 1); ++run) {
                                const bool complete = Restore();
                                ASSERT_TRUE(VerdictIsTrue(complete, before)) << "run " << run;
                                ASSERT_TRUE(complete) << "run " << run << "\n" << Log();
                            }
                        }
                        ASSERT_EQ(State(), before) << Log();
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace installertest
