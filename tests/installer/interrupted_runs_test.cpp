// Install and restore runs killed at every step that changes a folder, then restored (again): whatever
// the step, the installation and the user's files end as they were before the install, with the user's
// later versions kept beside them, in installations of every depth up to the longest paths the system
// takes.
//
// A process killed right before a step leaves the disk as it is at that moment: every step is asked of
// the step hook first (platform/FileSteps.h), which takes the state of the installation and documents
// there; each such state is then put back in turn, its temporary files named as those of a process that
// has ended, and the restore run on it, as the user would after the kill. The sandbox's installation is
// killed in every state, the deep ones and the runs with seeded user changes in a seeded draw of them
// (seed 105), which keeps the suite to seconds; VARNEL_INSTALLER_EXHAUSTIVE=1 kills every run in every
// state.
#include "installer/SupportLibrary.h"
#include "installer/UpdateInstaller.h"
#include "platform/FileSteps.h"
#include "tests/installer/InstallerFixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

    /// The backup folder the install left with a record, from which a restore can start.
    std::optional<fs::path> BackupLeft() {
        for (const auto& entry : fs::directory_iterator(install_)) {
            if (entry.path().filename().string().rfind("varnel-Backup-", 0) == 0 &&
                fs::is_directory(fs::symlink_status(entry.path())) &&
                fs::exists(entry.path() / vandre::kBackupRecordName)) {
                return entry.path();
            }
        }
        return std::nullopt;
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
// installation and the user's files are as before the install, and nothing outside them changed. Killed
// before its first record, an install has changed nothing but its backup folder. One installation holds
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
        // Every state in the sandbox's installation; a sample in the deep ones, whose paths make each
        // restore slower.
        for (const std::size_t k : KilledStates(states.size(), depth == 0, 16, random)) {
            SCOPED_TRACE("installation of " + std::to_string(install_.native().size()) +
                         " bytes, killed before " + states[k].step + " (state " + std::to_string(k + 1) +
                         " of " + std::to_string(states.size()) + ")");
            PutBackKilled(states[k]);
            if (BackupLeft()) {
                Restore();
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
enum class Touch { kNone, kChange, kDelete, kAdd };

/// A path an update touches, as the user may find it after the update.
struct UserPath {
    const char* path; ///< below the sandbox: "install/..." or "documents/..."
    bool there;       ///< the update left something there
    bool added;       ///< the update added it: without it the restore has nothing to remove
    std::vector<std::string> folders = {}; ///< the folders the update made for it, which stay with
                                           ///< the user's version in them
};
const UserPath kUserPaths[] = {
    {"install/notes.txt", true, false},
    {"install/new/deep/added.txt", true, true, {"install/new", "install/new/deep"}},
    {"install/gone.txt", false, false},
    {"install/old", false, false}, // the update moved the folder away; the user makes one there
    {"install/conf/created.ini", true, true},
    {"documents/My Varnel/mine.txt", true, false},
    {"documents/My Varnel/scores/Added.vrn", true, true},
    {"documents/Sub/file.ini", true, false},
};

/// The name beside `path` the user's version of it gets.
std::string AsideOf(const std::string& path) {
    const fs::path p(path);
    const bool folder = path == "install/old";
    const std::string extension = folder ? "" : p.extension().string();
    const std::string name = p.filename().string();
    return (p.parent_path() /
            (name.substr(0, name.size() - extension.size()) + " (eigene Version)" + extension))
        .string();
}

// The user changes, deletes or adds files at the paths an update touched (a seeded draw of what each
// path gets, and one where every path is changed or added), then the restore runs, killed right before
// each of its steps and run again: in the end every path is as before the update, every version of the
// user's lies beside its path under "<name> (eigene Version)" and the log names it, nothing else
// changed (but for a folder the update made, which stays with the user's version in it), and the
// restore says it is complete unless the user deleted a file the update added (which the restore then
// has not removed itself) or a folder the update made stays.
TEST_F(InterruptedRunsTest, ARestoreKeepsTheUsersLaterVersionsWhereverItIsKilled) {
    std::mt19937 random(105);
    for (int scenario = 0; scenario < 4; ++scenario) {
        UseInstallationOf(scenario == 3 ? kDepths[2] : 0);
        Reset();
        WriteEverythingUpdate();
        auto expected = State();
        ASSERT_TRUE(Install()) << Log();
        std::string touched;
        bool expectComplete = true;
        std::vector<std::string> asides;
        for (const UserPath& user : kUserPaths) {
            const Touch touch = scenario == 0 ? (user.there ? Touch::kChange : Touch::kAdd)
                                : user.there  ? static_cast<Touch>(random() % 3)
                                              : (random() % 2 == 0 ? Touch::kNone : Touch::kAdd);
            const std::string path = user.path;
            const fs::path at =
                (path.rfind("install/", 0) == 0 ? install_ : documents_) / path.substr(path.find('/') + 1);
            touched += path + ":" + std::to_string(static_cast<int>(touch)) + " ";
            if (touch == Touch::kDelete) {
                fs::remove(at);
                expectComplete = expectComplete && !user.added;
            } else if (touch != Touch::kNone && path == "install/old") {
                WriteFile(at / "mine.txt", "the user's own folder");
                expected[AsideOf(path)] = "d";
                expected[AsideOf(path) + "/mine.txt"] = "the user's own folder";
                asides.push_back(AsideOf(path));
            } else if (touch != Touch::kNone) {
                WriteFile(at, "the user's version of " + path);
                expected[AsideOf(path)] = "the user's version of " + path;
                asides.push_back(AsideOf(path));
                // A folder the update made stays with the user's version in it: not as before.
                for (const std::string& folder : user.folders) {
                    expected[folder] = "d";
                    expectComplete = false;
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
        ASSERT_EQ(complete, expectComplete) << touched << "\n" << Log();
        for (const std::string& aside : asides) {
            EXPECT_TRUE(named(aside)) << aside << "\n" << Log();
        }
        for (const std::size_t k : KilledStates(states.size(), scenario == 0, 8, random)) {
            SCOPED_TRACE(touched + "\nthe restore killed before " + states[k].step + " (state " +
                         std::to_string(k + 1) + " of " + std::to_string(states.size()) +
                         "), then run again");
            PutBackKilled(states[k]);
            EXPECT_EQ(Restore(), expectComplete) << Log();
            ASSERT_EQ(State(), expected) << Log();
            for (const std::string& aside : asides) {
                EXPECT_TRUE(named(aside)) << aside << "\n" << Log();
            }
        }
    }
}

} // namespace
} // namespace installertest
