// Backups of several install runs with the real support library: each run keeps its backup in a
// folder of its own, and restores in reverse order give back the installation as it was before each
// run, also after runs that stopped part-way.
#include "installer/SupportLibrary.h"
#include "installer/UpdateInstaller.h"
#include "tests/installer/InstallerFixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <thread>

namespace installertest {
namespace {

using Section = vandre::BackupRecord::Section;

class BackupRunsTest : public LibrarySandbox {
protected:
    void SetUp() override {
        LibrarySandbox::SetUp();
        UseSupportLibrary(VARNEL_DORSK_LIBRARY);
    }

    /// The installation and documents with every file's last-write time.
    std::map<std::string, std::string> State() { return LibrarySandbox::State(true); }

    /// A fresh update folder: the installer, its library, the description and the new files.
    void WriteUpdate(const std::string& ini, const std::map<std::string, std::string>& files) {
        fs::remove_all(update_);
        WriteFile(update_ / "vandre.ini", ini);
        WriteFile(update_ / "vandre", "installer program");
        WriteFile(update_ / "libdorsk.so", "support library");
        for (const auto& [name, content] : files) {
            WriteFile(update_ / name, content);
        }
    }

    /// One launched install run from the update folder; the backup folder it was given.
    fs::path Install(bool& complete) {
        view_.lines.clear();
        vandre::UpdateInstaller& installer = Start(true, update_);
        installer.InstallThreadProc();
        complete = !installer.LastRunFailed();
        return installer.BackupFolder();
    }

    /// The restore started from a backup folder, to its end; true when it says it is complete.
    bool RestoreFrom(const fs::path& folder) {
        view_.lines.clear();
        vandre::UpdateInstaller& installer = Start(true, folder);
        EXPECT_TRUE(installer.IsRestoreMode()) << folder;
        installer.RestoreThreadProc();
        const bool complete = !installer.LastRunFailed();
        installer.ShutDown();
        return complete;
    }
};

/// What lies in a backup folder that no record names: besides the record, only the installer and its
/// library, which the run places there so that it can be undone, are no kept elements.
std::vector<std::string> UnnamedElements(const fs::path& folder) {
    std::set<std::string> named = {vandre::kBackupRecordName, "vandre", "libdorsk.so"};
    const vandre::BackupRecord record(folder / vandre::kBackupRecordName);
    for (int i = 0; i < record.ReadCount(Section::kBackup); ++i) {
        named.insert(record.ReadKeptName(i).value_or(
            vandre::LastComponent(record.ReadEntry(i, Section::kBackup).value_or(""))));
    }
    std::vector<std::string> unnamed;
    for (const auto& element : fs::directory_iterator(folder)) {
        if (named.count(element.path().filename().string()) == 0) {
            unnamed.push_back(element.path().filename().string());
        }
    }
    return unnamed;
}

TEST_F(BackupRunsTest, ASecondUpdateOnTheSameDayIsUndoneOnItsOwn) {
    WriteFile(install_ / "notes.txt", "original notes");
    const auto original = State();
    WriteUpdate("[Vandre]\nVersion=12.0-09\nFileNum=2\nFile01=*notes.txt\nFile02=*extra.txt\n",
                {{"notes.txt", "notes of update 1"}, {"extra.txt", "extra of update 1"}});
    bool complete = false;
    const fs::path first = Install(complete);
    ASSERT_TRUE(complete) << Log();
    // Each update's log names its backup folder, so that the user can tell which one undoes it.
    EXPECT_TRUE(LogHas("Das Backup liegt in \"" + first.string() + "\".")) << Log();
    EXPECT_FALSE(LogHasLineWith("Zum Rückgängigmachen", "")) << Log();
    const auto afterFirst = State();

    // The second update replaces notes.txt again and stops at an entry whose installed file is missing.
    WriteUpdate("[Vandre]\nVersion=12.0-10\nFileNum=2\nFile01=*notes.txt\nFile02=missing.txt\n",
                {{"notes.txt", "notes of update 2"}, {"missing.txt", "missing"}});
    const fs::path second = Install(complete);
    EXPECT_FALSE(complete);
    EXPECT_EQ(ReadFile(install_ / "notes.txt"), "notes of update 2");
    EXPECT_NE(second, first);
    EXPECT_TRUE(UnnamedElements(first).empty());
    EXPECT_TRUE(UnnamedElements(second).empty());
    // The stopped run says where its backup is and how to undo it.
    EXPECT_TRUE(LogHas("Das Backup liegt in \"" + second.string() + "\".")) << Log();
    EXPECT_TRUE(LogHas("Zum Rückgängigmachen starten Sie vandre aus diesem Ordner mit denselben Argumenten."))
        << Log();

    EXPECT_TRUE(RestoreFrom(second)) << Log();
    EXPECT_EQ(State(), afterFirst) << Log();
    EXPECT_TRUE(RestoreFrom(first)) << Log();
    EXPECT_EQ(State(), original) << Log();
}

TEST_F(BackupRunsTest, ADeepInstallationKeepsItsBackup) {
    // Installations whose folder is longer than the buffer the library answers in, up to the longest
    // path the system takes with the backup's files in it.
    for (const std::size_t length : {std::size_t{261}, std::size_t{1000}, std::size_t{3900}}) {
        install_ = DeepPath(root_ / ("deep" + std::to_string(length)), length);
        WriteFile(install_ / "varnel", "program");
        WriteFile(install_ / "notes.txt", "original notes");
        OwnInstallation(install_);
        const auto original = State();
        WriteUpdate("[Vandre]\nVersion=12.0-09\nFileNum=2\nFile01=*notes.txt\nFile02=*new\\added.txt\n",
                    {{"notes.txt", "new notes"}, {"added.txt", "added"}});
        bool complete = false;
        const fs::path folder = Install(complete);
        EXPECT_TRUE(complete) << length << "\n" << Log();
        ASSERT_EQ(folder, install_ / TodaysFirstBackupName()) << length << "\n" << Log();
        EXPECT_EQ(ReadFile(install_ / "new" / "added.txt"), "added");
        EXPECT_TRUE(RestoreFrom(folder)) << length << "\n" << Log();
        EXPECT_EQ(State(), original) << length;
    }
    // An installation so deep that its backup's record cannot be written there: nothing changes, and
    // the log says why.
    install_ = DeepPath(root_ / "deepest", PATH_MAX - 60);
    WriteFile(install_ / "varnel", "program");
    WriteFile(install_ / "notes.txt", "original notes");
    OwnInstallation(install_);
    const auto original = State();
    bool complete = true;
    Install(complete);
    EXPECT_FALSE(complete);
    EXPECT_EQ(State(), original);
    EXPECT_TRUE(LogHas("Das Backup der Datei \"notes.txt\" schlug fehl. (File name too long)")) << Log();
}

TEST_F(BackupRunsTest, TheDaysBackupNamesUsedUpStopTheUpdateAndSayWhere) {
    // Every name of the day taken by entries of every kind (some of them the day's earlier backups).
    std::mt19937 random(105);
    for (int run = 1; run <= 999; ++run) {
        char number[8];
        std::snprintf(number, sizeof number, "-%03d", run);
        const fs::path at = install_ / (TodaysFirstBackupName() + (run > 1 ? number : ""));
        switch (random() % 4) {
        case 0:
            WriteFile(at, "");
            break;
        case 1:
            fs::create_directory(at);
            break;
        case 2:
            fs::create_symlink(install_, at);
            break;
        default:
            ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
        }
    }
    WriteFile(install_ / "notes.txt", "original notes");
    const auto installation = Snapshot(install_);
    WriteUpdate("[Vandre]\nVersion=12.0-09\nFileNum=1\nFile01=*notes.txt\n", {{"notes.txt", "new notes"}});
    bool complete = false;
    Install(complete);
    EXPECT_FALSE(complete);
    EXPECT_EQ(Snapshot(install_), installation);
    EXPECT_TRUE(LogHasLineWith("In \"" + install_.string() + "\" konnte kein Backup-Ordner angelegt werden: ",
                               "sind alle vergeben"))
        << Log();
}

// Two installers at once on one deep installation (a second start of the update while the first runs):
// each gets a backup folder of its own, nothing outside changes, and nothing that was in the
// installation before is lost: what one replaced is kept in its backup folder.
TEST_F(BackupRunsTest, TwoInstallersAtOnceKeepBackupsOfTheirOwn) {
    install_ = DeepPath(root_ / "deep", 1000);
    WriteFile(install_ / "varnel", "program");
    WriteFile(install_ / "notes.txt", "original notes");
    WriteFile(install_ / "gone.txt", "gone");
    OwnInstallation(install_);
    const auto outside = Snapshot(outside_);
    const std::multiset<std::string> before = Contents(install_);
    WriteUpdate("[Vandre]\nVersion=12.0-09\nFileNum=3\nFile01=*notes.txt\nFile02=*new\\added.txt\n"
                "File03=?gone.txt\n",
                {{"notes.txt", "new notes"}, {"added.txt", "added"}});
    std::vector<std::unique_ptr<vandre::UpdateInstaller>> installers;
    for (int i = 0; i < 2; ++i) {
        installers.push_back(std::make_unique<vandre::UpdateInstaller>(Environment(update_)));
        ASSERT_FALSE(installers.back()->StartUp(LaunchedArguments(update_), boxes_).has_value());
        installers.back()->SetView(&view_);
    }
    std::vector<std::thread> runs;
    for (const auto& installer : installers) {
        runs.emplace_back([&installer] { installer->InstallThreadProc(); });
    }
    for (std::thread& run : runs) {
        run.join();
    }
    EXPECT_NE(installers[0]->BackupFolder(), installers[1]->BackupFolder());
    EXPECT_EQ(Snapshot(outside_), outside);
    const std::multiset<std::string> after = Contents(install_);
    for (const std::string& content : before) {
        EXPECT_NE(after.count(content), 0u) << "\"" << content << "\" is gone\n" << Log();
    }
}

TEST_F(BackupRunsTest, ARunRecordsOnlyHowAFileWasBeforeItAndWhatItChanged) {
    struct Case {
        const char* what;
        std::string ini;
        std::vector<std::string> kept;  ///< what the backup folder holds besides installer, library, record
        std::vector<std::string> added; ///< the deletion records, below the installation
    };
    const std::string settings =
        "[DataFiles]\nFileNum=1\n[DataFile01]\nfile=conf\\settings.ini\nHeaderNum=1\nheader01=Main\n"
        "EntryNum01=1\nEntry0101=mode=b\n";
    const Case cases[] = {
        {"a file replaced twice",
         "[Vandre]\nFileNum=2\nFile01=*notes.txt\nFile02=*notes.txt\n",
         {"notes.txt"},
         {}},
        {"a file deleted, then added again",
         "[Vandre]\nFileNum=2\nFile01=?notes.txt\nFile02=*notes.txt\n",
         {"notes.txt"},
         {}},
        {"a file added, then replaced",
         "[Vandre]\nFileNum=2\nFile01=*extra.txt\nFile02=*extra.txt\n",
         {},
         {"extra.txt"}},
        {"a listed file that is a data file too",
         "[Vandre]\nFileNum=1\nFile01=*conf\\settings.ini\n" + settings,
         {"settings.ini"},
         {}},
        {"files of one name in two folders",
         "[Vandre]\nFileNum=2\nFile01=*a\\same.txt\nFile02=*b\\same.txt\n",
         {"same.txt", "same.txt~001"},
         {}},
        {"a file replaced in a folder, then the folder deleted",
         "[Vandre]\nFileNum=2\nFile01=*a\\same.txt\nFile02=?a\\\n",
         {"a", "same.txt"},
         {}},
        {"an addition that cannot be written, in a new folder",
         "[Vandre]\nFileNum=2\nFile01=*notes.txt\nFile02=*new\\big.txt\n",
         {"notes.txt"},
         {}},
    };
    for (const Case& c : cases) {
        fs::remove_all(install_);
        WriteFile(install_ / "varnel", "program");
        WriteFile(install_ / "notes.txt", "original notes");
        WriteFile(install_ / "a" / "same.txt", "same in a");
        WriteFile(install_ / "b" / "same.txt", "same in b");
        WriteFile(install_ / "conf" / "settings.ini", "[Main]\nmode=a\n");
        OwnInstallation(install_);
        const auto before = State();
        WriteUpdate(c.ini, {{"notes.txt", "new notes"},
                            {"extra.txt", "extra"},
                            {"same.txt", "new same"},
                            {"settings.ini", "[Main]\nmode=file\n"},
                            {"big.txt", std::string(64 * 1024, 'B')}});
        bool complete = false;
        fs::path folder;
        {
            testenv::ScopedFileSizeLimit diskFull(16 * 1024);
            folder = Install(complete);
        }
        std::vector<std::string> kept;
        for (const auto& element : fs::directory_iterator(folder)) {
            const std::string name = element.path().filename().string();
            if (name != vandre::kBackupRecordName && name != "vandre" && name != "libdorsk.so") {
                kept.push_back(name);
            }
        }
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, c.kept) << c.what << "\n" << Log();
        EXPECT_TRUE(UnnamedElements(folder).empty()) << c.what;
        const vandre::BackupRecord record(folder / vandre::kBackupRecordName);
        std::vector<std::string> added;
        for (int i = 0; i < record.ReadCount(Section::kDelete); ++i) {
            added.push_back(fs::path(record.ReadEntry(i, Section::kDelete).value_or(""))
                                .lexically_relative(install_)
                                .generic_string());
        }
        EXPECT_EQ(added, c.added) << c.what;
        // The restore undoes the run to the last byte, and says so.
        EXPECT_TRUE(RestoreFrom(folder)) << c.what << "\n" << Log();
        EXPECT_EQ(State(), before) << c.what;
        fs::remove_all(folder);
    }
}

// --- restores of generated update runs --------------------------------------------------------------

/// Entries an update of the generated runs picks from (repeats allowed): replacements, a plain entry
/// that replaces when newer, two files of one name in different folders, additions in new folders,
/// deletions of files and of a folder, a folder made, the support library and the data file itself.
const char* const kEntryPool[] = {
    "*notes.txt",   "notes.txt",           "*a\\same.txt",          "*b\\same.txt", "*extra.txt",
    "?extra.txt",   "?notes.txt",          "*new\\deep\\added.txt", "?old\\",       "tools\\",
    "*libdorsk.so", "*conf\\settings.ini", "*locked\\l.txt",
};

/// The data files a generated run may edit: one of the installation, one of the user's, and one the
/// first run that edits it creates.
struct DataFile {
    const char* file;
    const char* header;
    const char* key;
};
const DataFile kDataFiles[] = {
    {"conf\\settings.ini", "Main", "mode"},
    {"<U>Sub\\file.ini", "Settings", "size"},
    {"conf\\created.ini", "New", "key"},
};

/// How a generated run stops or fails part-way.
enum class Fault { kNone, kMissingFile, kMissingEntry, kDamagedDataEntry, kUnwritableTarget };

struct GeneratedRun {
    std::vector<std::string> entries; ///< the file list; an empty entry is a key missing from it
    std::vector<int> dataFiles;       ///< indices into kDataFiles, in order
    bool userFiles = false;           ///< installs a user file
    Fault fault = Fault::kNone;
    int damagedEntry = 0; ///< with kDamagedDataEntry: the entry (1 or 2) of the last data file without "="

    std::string Ini(int run) const {
        const std::string value = std::to_string(run);
        std::string ini = "[Vandre]\nVersion=12.0-" + std::to_string(run + 8) +
                          "\nFileNum=" + std::to_string(entries.size()) + "\n";
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (!entries[i].empty()) {
                ini +=
                    "File" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1) + "=" + entries[i] + "\n";
            }
        }
        if (userFiles) {
            ini += "[UserFiles]\nDirName=My Varnel\nFileNum=1\nFile01=*docs\\user.txt\n";
        }
        ini += "[DataFiles]\nFileNum=" + std::to_string(dataFiles.size()) + "\n";
        for (std::size_t i = 0; i < dataFiles.size(); ++i) {
            const DataFile& data = kDataFiles[dataFiles[i]];
            const int damaged = i + 1 == dataFiles.size() ? damagedEntry : 0;
            ini += "[DataFile0" + std::to_string(i + 1) + "]\nfile=" + data.file +
                   "\nHeaderNum=1\nheader01=" + data.header + "\nEntryNum01=2\nEntry0101=" + data.key +
                   (damaged == 1 ? "" : "=") + value + "\nEntry0102=level" + (damaged == 2 ? "" : "=") +
                   value + "\n";
        }
        return ini;
    }

    std::string Describe() const {
        std::string text;
        for (const std::string& entry : entries) {
            text += (entry.empty() ? "<missing key>" : entry) + " ";
        }
        for (int data : dataFiles) {
            text += std::string("+") + kDataFiles[data].file + " ";
        }
        return text + (userFiles ? "+user file " : "") + "fault " + std::to_string(static_cast<int>(fault)) +
               (damagedEntry != 0 ? " at entry " + std::to_string(damagedEntry) : "");
    }
};

GeneratedRun GenerateRun(std::mt19937& random) {
    const auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    GeneratedRun run;
    const int count = 1 + below(6);
    for (int i = 0; i < count; ++i) {
        run.entries.push_back(kEntryPool[below(static_cast<int>(std::size(kEntryPool)))]);
    }
    for (int data = 0; data < static_cast<int>(std::size(kDataFiles)); ++data) {
        if (below(3) == 0) {
            run.dataFiles.push_back(data);
        }
    }
    run.userFiles = below(3) == 0;
    run.fault = below(2) == 0 ? static_cast<Fault>(1 + below(4)) : Fault::kNone;
    const auto at = run.entries.begin() + below(count + 1);
    switch (run.fault) {
    case Fault::kMissingFile:
        run.entries.insert(at, "missing.txt");
        break;
    case Fault::kMissingEntry:
        run.entries.insert(at, "");
        break;
    case Fault::kDamagedDataEntry:
        if (run.dataFiles.empty()) {
            run.dataFiles.push_back(below(static_cast<int>(std::size(kDataFiles))));
        }
        run.damagedEntry = 1 + below(2);
        break;
    case Fault::kUnwritableTarget:
        run.entries.insert(at, below(2) == 0 ? "*locked\\l.txt" : "*locked\\big.txt");
        break;
    case Fault::kNone:
        break;
    }
    return run;
}

TEST_F(BackupRunsTest, RestoresInReverseOrderGiveBackEachEarlierState) {
    // A full disk makes the copies of the big new files fail, after the targets were kept.
    constexpr std::size_t kBigFile = 64 * 1024;
    constexpr rlim_t kDiskFullAt = 16 * 1024;
    constexpr unsigned kSeed = 101;
    constexpr int kSequences = 80;
    std::mt19937 random(kSeed);
    const auto now = fs::file_time_type::clock::now();
    for (int sequence = 0; sequence < kSequences; ++sequence) {
        fs::remove_all(install_);
        fs::remove_all(documents_);
        for (const auto& [file, content] : std::map<fs::path, std::string>{
                 {install_ / "varnel", "program"},
                 {install_ / "notes.txt", "original notes"},
                 {install_ / "a" / "same.txt", "same in a"},
                 {install_ / "b" / "same.txt", "same in b"},
                 {install_ / "conf" / "settings.ini", "[Main]\nmode=a\n"},
                 {install_ / "old" / "inner" / "o.txt", "old folder"},
                 {install_ / "libdorsk.so", "installed library"},
                 {install_ / "locked" / "l.txt", "locked"},
                 {documents_ / "My Varnel" / "mine.txt", "user's own"},
                 {documents_ / "Sub" / "file.ini", "[Settings]\nsize=10\n"},
             }) {
            WriteFile(file, content);
            fs::last_write_time(file, now - std::chrono::hours(24 * 30));
        }
        OwnInstallation(install_);

        const int runs = 1 + static_cast<int>(random() % 3);
        std::vector<std::map<std::string, std::string>> before;
        std::vector<fs::path> folders;
        std::vector<bool> kept;
        std::vector<GeneratedRun> generated;
        std::string trace = "sequence " + std::to_string(sequence) + " (seed " + std::to_string(kSeed) + ")";
        for (int run = 1; run <= runs; ++run) {
            const GeneratedRun& update = generated.emplace_back(GenerateRun(random));
            trace += "\nrun " + std::to_string(run) + ": " + update.Describe();
            std::map<std::string, std::string> files;
            for (const char* name : {"notes.txt", "same.txt", "extra.txt", "added.txt", "settings.ini",
                                     "l.txt", "big.txt", "user.txt", "missing.txt"}) {
                files[name] = std::string(name) + " of run " + std::to_string(run);
            }
            if (update.fault == Fault::kUnwritableTarget) {
                files["l.txt"] = files["big.txt"] = std::string(kBigFile, 'B');
            }
            WriteUpdate(update.Ini(run), files);
            WriteFile(update_ / "libdorsk.so", "library of run " + std::to_string(run));
            // Each update's files are newer than the installation's and than the last update's.
            for (const auto& element : fs::directory_iterator(update_)) {
                fs::last_write_time(element.path(), now - std::chrono::hours(10 - run));
            }
            before.push_back(State());
            bool complete = false;
            {
                std::optional<testenv::ScopedFileSizeLimit> diskFull;
                if (update.fault == Fault::kUnwritableTarget) {
                    diskFull.emplace(kDiskFullAt);
                }
                folders.push_back(Install(complete));
            }
            if (update.fault == Fault::kMissingFile || update.fault == Fault::kMissingEntry ||
                update.fault == Fault::kDamagedDataEntry) {
                EXPECT_FALSE(complete) << trace << "\n" << Log();
            }
            ASSERT_FALSE(folders.back().empty()) << trace;
            // A run that recorded nothing leaves no folder; the others have folders of their own, whose
            // names sort in the order the runs ran.
            kept.push_back(fs::exists(folders.back() / vandre::kBackupRecordName));
            EXPECT_EQ(fs::exists(folders.back()), kept.back()) << trace;
            for (std::size_t earlier = 0; earlier + 1 < folders.size(); ++earlier) {
                EXPECT_TRUE(!kept[earlier] || folders[earlier].filename() < folders.back().filename())
                    << trace;
            }
            if (kept.back()) {
                EXPECT_EQ(UnnamedElements(folders.back()), std::vector<std::string>()) << trace << "\n"
                                                                                       << Log();
            }
        }
        for (int run = runs; run >= 1; --run) {
            const fs::path& folder = folders[static_cast<std::size_t>(run - 1)];
            // A run that recorded nothing changed no file: there is nothing to restore.
            // A file the run added and deleted again is as before: that restore is complete too.
            if (kept[static_cast<std::size_t>(run - 1)]) {
                EXPECT_TRUE(RestoreFrom(folder)) << trace << "\nthe restore of run " << run << "\n" << Log();
            }
            ASSERT_EQ(State(), before[static_cast<std::size_t>(run - 1)])
                << trace << "\nafter the restore of run " << run << "\n"
                << Log();
        }
    }
}

} // namespace
} // namespace installertest
