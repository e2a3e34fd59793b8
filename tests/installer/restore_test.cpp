// Restore runs: an install undone from its backup folder, the minimum restore version, what a restore
// keeps of the user's own files, and backup records that must not reach outside.
#include "installer/UpdateInstaller.h"
#include "platform/IniFile.h"
#include "tests/installer/InstallerFixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <set>

namespace installertest {
namespace {

using Strings = std::vector<std::string>;

class RestoreTest : public InstallerSandbox {
protected:
    fs::path backup_ = install_ / "varnel-Backup-20260101";
    fs::path record_ = backup_ / "brevant-software-Backup.ini";

    void SetUp() override {
        InstallerSandbox::SetUp();
        WriteFile(install_ / "a" / "same.txt", "first");
        WriteFile(install_ / "b" / "same.txt", "second");
        WriteFile(install_ / "gone.txt", "gone");
        WriteFile(install_ / "old" / "inner" / "o.txt", "old folder");
        WriteFile(install_ / "libdorsk.so", "old library");
        WriteFile(install_ / "conf" / "program.ini", "[Main]\r\nmode=a\r\n");
        WriteFile(documents_ / "Sub" / "file.ini", "[Settings]\nsize=10\n");
        WriteFile(documents_ / "My Varnel" / "mine.txt", "user's own");
        WriteFile(update_ / "same.txt", "new");
        WriteFile(update_ / "added.txt", "added");
        WriteFile(update_ / "user.txt", "user file");
    }

    /// Installs an update touching every kind of element, with backups.
    void InstallEverything() {
        Describe(
            "[Vandre]\nVersion=12.0-08\nFileNum=7\nFile01=*a\\same.txt\nFile02=*b\\same.txt\nFile03=?gone."
            "txt\n"
            "File04=?old\\\nFile05=*new\\deep\\added.txt\nFile06=tools\\\nFile07=*libdorsk.so\n"
            "[UserFiles]\nDirName=My Varnel\nFileNum=1\nFile01=*docs\\user.txt\n"
            "[Registry]\nnreg=1\nSoftware\\N\\V=x\n"
            "[DataFiles]\nFileNum=3\n"
            "[DataFile01]\nfile=conf\\program.ini\nHeaderNum=1\nheader01=Main\nEntryNum01=1\nEntry0101=mode="
            "b\n"
            "[DataFile02]\nfile=<U>Sub\\file.ini\nHeaderNum=1\nheader01=Settings\nEntryNum01=1\n"
            "Entry0101=size=12\n"
            "[DataFile03]\nfile=conf\\created.ini\nHeaderNum=1\nheader01=S\nEntryNum01=1\nEntry0101=k=v\n");
        ASSERT_TRUE(Start(true, update_).RunInstall()) << Log();
        ASSERT_EQ(ReadFile(install_ / "b" / "same.txt"), "new");
    }

    /// The restore, started from the backup folder as the library would start it.
    bool Restore(std::optional<int> minimum = {}) {
        view_.lines.clear();
        vandre::UpdateInstaller& installer = Start(true, backup_, minimum);
        EXPECT_TRUE(installer.IsRestoreMode());
        installer.RestoreThreadProc();
        return !installer.LastRunFailed();
    }
};

TEST_F(RestoreTest, InstallThenRestoreGivesBackTheTree) {
    const auto installation = Installation();
    const auto documents = Snapshot(documents_);
    InstallEverything();
    ASSERT_NE(Installation(), installation);
    ASSERT_NE(Snapshot(documents_), documents);

    // The installer never writes "Version" of the record; the library does.
    platform::WriteProfileString(record_, "Backup", "Version", "12.0-08");
    EXPECT_TRUE(Restore()) << Log();
    EXPECT_EQ(Installation(), installation);
    EXPECT_EQ(Snapshot(documents_), documents);
    EXPECT_TRUE(LogHas("T543"));
    EXPECT_TRUE(LogHas("T526 varnel"));
    // Registry lines are not kept by a backup: the value the update set stays.
    EXPECT_EQ(platform::KeyStore(registry_).GetValue("Software\\varnel\\Software\\N", "V"), "x");
    // The kept library was copied back, not moved: it stays until the installer ends.
    EXPECT_TRUE(fs::exists(backup_ / "libdorsk.so~001"));
    installer_->ShutDown();
    EXPECT_FALSE(fs::exists(backup_ / "libdorsk.so~001"));
    EXPECT_EQ(library_.calls.back(), "uninstallversion 8 0");
}

/// The last-write time of every regular file below root but the backup folders, by its path below root.
std::map<std::string, fs::file_time_type> FileTimes(const fs::path& root) {
    std::map<std::string, fs::file_time_type> times;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = fs::relative(it->path(), root).generic_string();
        if (name.rfind("varnel-Backup-", 0) == 0) {
            it.disable_recursion_pending();
        } else if (it->is_regular_file() && !it->is_symlink()) {
            times[name] = it->last_write_time();
        }
    }
    return times;
}

/// Gives every regular file below root a time of its own, days before now, one minute apart.
void AgeFiles(const fs::path& root, std::chrono::hours age) {
    auto time = fs::file_time_type::clock::now() - age;
    for (const auto& [name, unused] : FileTimes(root)) {
        fs::last_write_time(root / name, time);
        time += std::chrono::minutes(1);
    }
}

TEST_F(RestoreTest, AnInstallAndItsRestoreKeepEveryFilesTime) {
    AgeFiles(install_, std::chrono::hours(24 * 30));
    AgeFiles(documents_, std::chrono::hours(24 * 30));
    AgeFiles(update_, std::chrono::hours(24 * 10));
    const auto installation = Installation();
    const auto installedTimes = FileTimes(install_);
    const auto documentTimes = FileTimes(documents_);
    InstallEverything();
    // The installed copy has the time of the update's copy, as the "newer" test compares those.
    EXPECT_EQ(fs::last_write_time(install_ / "b" / "same.txt"), fs::last_write_time(update_ / "same.txt"));

    platform::WriteProfileString(record_, "Backup", "Version", "12.0-08");
    ASSERT_TRUE(Restore()) << Log();
    EXPECT_EQ(Installation(), installation);
    EXPECT_EQ(FileTimes(install_), installedTimes);
    EXPECT_EQ(FileTimes(documents_), documentTimes);

    // A later update that replaces a file only when its copy is newer still finds the original older.
    view_.lines.clear();
    fs::remove_all(backup_);
    WriteFile(update_ / "same.txt", "newer");
    fs::last_write_time(update_ / "same.txt", fs::file_time_type::clock::now() - std::chrono::hours(24));
    Describe("[Vandre]\nVersion=12.0-09\nFileNum=1\nFile01=a\\same.txt\n");
    EXPECT_TRUE(Start(true, update_).RunInstall()) << Log();
    EXPECT_EQ(ReadFile(install_ / "a" / "same.txt"), "newer") << Log();
}

TEST_F(RestoreTest, TemporaryFilesOfAKilledInstallGoToo) {
    const auto installation = Installation();
    InstallEverything();
    // An install killed while copying leaves its temporary file beside the target, up to its full size.
    const std::string killed = ".tmp." + std::to_string(testenv::EndedProcessId()) + ".0";
    for (const fs::path& target : {install_ / "b" / "same.txt", install_ / "new" / "deep" / "added.txt"}) {
        WriteFile(target.string() + killed, std::string(100000, 'x'));
    }
    platform::WriteProfileString(record_, "Backup", "Version", "12.0-08");
    EXPECT_TRUE(Restore()) << Log();
    EXPECT_EQ(Installation(), installation);
}

TEST_F(RestoreTest, FilesTheUserSavedInAnAddedFolderStay) {
    InstallEverything();
    WriteFile(install_ / "new" / "deep" / "saved.txt", "saved later");
    EXPECT_FALSE(Restore());
    EXPECT_EQ(ReadFile(install_ / "new" / "deep" / "saved.txt"), "saved later");
    EXPECT_TRUE(
        LogHas("T549 new (der Ordner enthält Dateien, die nicht von der Online-Aktualisierung stammen)"))
        << Log();
    EXPECT_TRUE(LogHas("T544"));
    EXPECT_FALSE(fs::exists(install_ / "new" / "deep" / "added.txt"));
    EXPECT_FALSE(fs::exists(install_ / "tools"));
    EXPECT_EQ(ReadFile(install_ / "b" / "same.txt"), "second");
    // Not complete: the library hears nothing.
    EXPECT_NE(library_.calls.back().rfind("uninstallversion", 0), 0u);
}

TEST_F(RestoreTest, NestedAddedFoldersGoDeepestFirstAndTheRestoreIsComplete) {
    struct Case {
        const char* what;
        std::string entries; ///< the file list of the update
        Strings deletions;   ///< the deletion records it leaves, below the installation
    };
    const Case cases[] = {
        {"a folder, then a file in a new folder below it",
         "File01=tools\\\nFile02=*tools\\sub\\added.txt\n",
         {"tools/", "tools/sub/added.txt", "tools/sub/"}},
        {"a file in new folders, then a new folder below them",
         "File01=*tools\\sub\\added.txt\nFile02=tools\\sub\\deeper\\\n",
         {"tools/sub/added.txt", "tools/", "tools/sub/deeper/"}},
    };
    for (const Case& c : cases) {
        fs::remove_all(backup_);
        fs::remove_all(install_ / "tools");
        const auto installation = Installation();
        Describe("[Vandre]\nVersion=12.0-08\nFileNum=2\n" + c.entries);
        ASSERT_TRUE(Start(true, update_).RunInstall()) << c.what << "\n" << Log();
        ASSERT_TRUE(fs::exists(install_ / "tools" / "sub" / "added.txt")) << c.what;
        const vandre::BackupRecord record(record_);
        Strings deletions;
        for (int i = 0; i < record.ReadCount(vandre::BackupRecord::Section::kDelete); ++i) {
            deletions.push_back(
                fs::path(record.ReadEntry(i, vandre::BackupRecord::Section::kDelete).value_or(""))
                    .lexically_relative(install_)
                    .generic_string());
        }
        ASSERT_EQ(deletions, c.deletions) << c.what;

        platform::WriteProfileString(record_, "Backup", "Version", "12.0-08");
        EXPECT_TRUE(Restore()) << c.what << "\n" << Log();
        EXPECT_EQ(Installation(), installation) << c.what;
        EXPECT_TRUE(LogHas("T543")) << c.what;
        EXPECT_FALSE(LogHas("T544")) << c.what;
        EXPECT_EQ(library_.calls.back(), "uninstallversion 8 0") << c.what;
    }
}

TEST_F(RestoreTest, TheUsersLaterVersionsAreKeptBesideWhatTheRestorePutsBack) {
    const fs::path mine = documents_ / "My Varnel";
    WriteFile(mine / "scores" / "Other.vrn", "another score");
    WriteFile(update_ / "Added.vrn", "the update's score");
    WriteFile(update_ / "mine.txt", "the update's text");
    Describe("[Vandre]\nVersion=12.0-08\n[UserFiles]\nDirName=My Varnel\nFileNum=2\n"
             "File01=*scores\\Added.vrn\nFile02=*mine.txt\n");
    ASSERT_TRUE(Start(true, update_).RunInstall()) << Log();
    // The user works on both after the update.
    WriteFile(mine / "scores" / "Added.vrn", "the user's score");
    WriteFile(mine / "mine.txt", "the user's text");

    EXPECT_TRUE(Restore()) << Log();
    // Each file is as before the update, and the user's version lies beside it, named in the log.
    EXPECT_FALSE(fs::exists(mine / "scores" / "Added.vrn"));
    EXPECT_EQ(ReadFile(mine / "mine.txt"), "user's own");
    const fs::path score = mine / "scores" / "Added (eigene Version).vrn";
    const fs::path text = mine / "mine (eigene Version).txt";
    EXPECT_EQ(ReadFile(score), "the user's score");
    EXPECT_EQ(ReadFile(text), "the user's text");
    EXPECT_TRUE(LogHasLineWith("Die Datei \"" + (mine / "scores" / "Added.vrn").string() + "\"",
                               "\"" + score.string() + "\""))
        << Log();
    EXPECT_TRUE(
        LogHasLineWith("Die Datei \"" + (mine / "mine.txt").string() + "\"", "\"" + text.string() + "\""))
        << Log();
    EXPECT_EQ(ReadFile(mine / "scores" / "Other.vrn"), "another score");
}

/// The byte positions a record is cut at: every one with VARNEL_INSTALLER_EXHAUSTIVE=1, otherwise every
/// line end and a seeded draw of the others.
std::vector<std::size_t> CutsOf(const std::string& record, std::size_t sample) {
    std::mt19937 random(105);
    const bool every = std::getenv("VARNEL_INSTALLER_EXHAUSTIVE") != nullptr;
    std::vector<std::size_t> cuts;
    for (std::size_t at = 0; at < record.size(); ++at) {
        if (every || record[at] == '\n' || random() % record.size() < sample) {
            cuts.push_back(at);
        }
    }
    return cuts;
}

// The record cut short at every line end and at a seeded draw of its bytes (every byte with
// VARNEL_INSTALLER_EXHAUSTIVE=1), as a damaged disk or a hand edit may leave it: whatever the restore
// makes of it, nothing outside the installation and documents changes, and everything that was there
// before the update, and the user's version of a file changed since, is still somewhere in them (at its
// place, beside it, or kept in the backup folder).
TEST_F(RestoreTest, ARecordCutAnywhereLosesNothing) {
    const auto outside = Snapshot(outside_);
    std::multiset<std::string> precious = Contents(install_);
    precious.merge(Contents(documents_));
    InstallEverything();
    WriteFile(documents_ / "My Varnel" / "docs" / "user.txt", "the user's version");
    precious.insert("the user's version");
    const Tree installation = Capture(install_);
    const Tree documents = Capture(documents_);
    const std::string record = ReadFile(record_);
    for (const std::size_t cut : CutsOf(record, 40)) {
        SCOPED_TRACE("the record cut after " + std::to_string(cut) + " bytes: ..." +
                     record.substr(cut > 40 ? cut - 40 : 0, std::min<std::size_t>(cut, 40)));
        PutBack(install_, installation);
        PutBack(documents_, documents);
        OwnInstallation(install_);
        WriteFile(record_, record.substr(0, cut));
        Restore();
        installer_->ShutDown();
        ASSERT_EQ(Snapshot(outside_), outside) << Log();
        std::multiset<std::string> there = Contents(install_);
        there.merge(Contents(documents_));
        for (const std::string& content : precious) {
            ASSERT_NE(there.count(content), 0u) << "\"" << content << "\" is gone\n" << Log();
        }
    }
}

// Links leading out where the restore expects a folder or a kept element, and FIFOs where it expects
// files: the restore reads and writes nothing outside, never blocks, and moves no link into the
// installation in place of a kept element.
TEST_F(RestoreTest, LinksAndFifosInItsWayLeadTheRestoreNowhereOutside) {
    const auto outside = Snapshot(outside_);
    const Tree installation = Capture(install_);
    const Tree documents = Capture(documents_);
    const auto linkOut = [](const fs::path& at, const fs::path& to) {
        fs::remove_all(at);
        fs::create_symlink(to, at);
    };
    const auto fifo = [](const fs::path& at) {
        fs::remove_all(at);
        ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
    };
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"an added folder", [&] { linkOut(install_ / "new", outside_); }},
        {"the user files' folder", [&] { linkOut(documents_ / "My Varnel", outside_); }},
        {"a kept file", [&] { linkOut(backup_ / "same.txt", outside_ / "x"); }},
        {"a kept folder", [&] { linkOut(backup_ / "old", outside_); }},
        {"a FIFO for an added file", [&] { fifo(install_ / "new" / "deep" / "added.txt"); }},
        {"a FIFO for a kept file", [&] { fifo(backup_ / "gone.txt"); }},
        {"a FIFO for a replaced file", [&] { fifo(install_ / "b" / "same.txt"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutBack(install_, installation);
        PutBack(documents_, documents);
        OwnInstallation(install_);
        InstallEverything();
        c.make();
        Restore();
        installer_->ShutDown();
        EXPECT_EQ(Snapshot(outside_), outside) << Log();
        for (const fs::path& put : {install_ / "a" / "same.txt", install_ / "old", install_ / "gone.txt"}) {
            EXPECT_FALSE(fs::is_symlink(fs::symlink_status(put))) << put << "\n" << Log();
        }
    }
}

// An update that deletes a path and makes it again, as a folder or as a file, is undone whole: the path
// is as before, nothing the update put there is taken for the user's, and the restore says it is
// complete, also when it is run again.
TEST_F(RestoreTest, APathDeletedAndMadeAgainByOneUpdateComesBackWhole) {
    const char* const cases[] = {
        "File01=?old\\\nFile02=old\\\n",                   // the folder made again, empty
        "File01=?old\\\nFile02=*old\\added.txt\n",         // the folder made again for a file in it
        "File01=?old\\\nFile02=*old\n",                    // a file where the folder was
        "File01=?gone.txt\nFile02=gone.txt\\\n",           // a folder where the file was
        "File01=?gone.txt\nFile02=*gone.txt\\added.txt\n", // a folder with a file where the file was
    };
    WriteFile(update_ / "old", "the update's file");
    const Tree installation = Capture(install_);
    for (const char* entries : cases) {
        PutBack(install_, installation);
        OwnInstallation(install_);
        const auto before = Installation();
        Describe("[Vandre]\nVersion=12.0-08\nFileNum=2\n" + std::string(entries));
        ASSERT_TRUE(Start(true, update_).RunInstall()) << entries << Log();
        ASSERT_NE(Installation(), before) << entries;
        for (int run = 1; run <= 2; ++run) {
            EXPECT_TRUE(Restore()) << entries << "run " << run << "\n" << Log();
            EXPECT_EQ(Installation(), before) << entries << "run " << run << "\n" << Log();
            EXPECT_EQ(Log().find("eigene Version"), std::string::npos) << entries << "run " << run << "\n"
                                                                       << Log();
        }
    }
}

// A file the update added that the user deleted since is as before the update: the restore has
// nothing to do for it and says it is complete, every time it runs.
TEST_F(RestoreTest, AnAddedFileTheUserDeletedSinceLeavesTheRestoreComplete) {
    WriteFile(update_ / "Added.vrn", "the update's score");
    const auto installation = Installation();
    const auto documents = Snapshot(documents_);
    Describe("[Vandre]\nVersion=12.0-08\nFileNum=1\nFile01=*new\\added.txt\n"
             "[UserFiles]\nDirName=My Varnel\nFileNum=1\nFile01=*scores\\Added.vrn\n");
    ASSERT_TRUE(Start(true, update_).RunInstall()) << Log();
    fs::remove(documents_ / "My Varnel" / "scores" / "Added.vrn");
    fs::remove(install_ / "new" / "added.txt");
    for (int run = 1; run <= 2; ++run) {
        EXPECT_TRUE(Restore()) << "run " << run << "\n" << Log();
        EXPECT_TRUE(LogHas("T543")) << Log();
        EXPECT_EQ(Installation(), installation) << Log();
        EXPECT_EQ(Snapshot(documents_), documents) << Log();
    }
}

TEST_F(RestoreTest, MinimumRestoreVersion) {
    struct Case {
        std::optional<int> minimum;
        bool restores;
    };
    const Case cases[] = {{8, false}, {9, true}, {std::nullopt, true}};
    for (const Case& c : cases) {
        WriteFile(install_ / "b" / "same.txt", "new");
        WriteFile(backup_ / "same.txt", "second");
        WriteFile(record_, "[Backup]\nVersion=12.0-08\nFileNum=1\nFile001=" +
                               (install_ / "b" / "same.txt").string() + "\n");
        EXPECT_TRUE(Restore(c.minimum));
        EXPECT_EQ(ReadFile(install_ / "b" / "same.txt"), c.restores ? "second" : "new")
            << c.minimum.value_or(-1);
        EXPECT_EQ(LogHas("T552"), !c.restores);
    }
}

TEST_F(RestoreTest, KeptElementMissingLeavesTheTargetAlone) {
    InstallEverything();
    fs::remove(backup_ / "same.txt");
    EXPECT_FALSE(Restore());
    EXPECT_EQ(ReadFile(install_ / "a" / "same.txt"), "new");
    // The list stopped at the first record: nothing after it was touched either.
    EXPECT_EQ(ReadFile(install_ / "b" / "same.txt"), "new");
}

TEST_F(RestoreTest, RecordsThatLeadOutAreRefused) {
    const auto before = Snapshot(outside_);
    fs::create_directories(backup_);
    WriteFile(backup_ / "x", "kept");
    WriteFile(backup_ / "libdorsk.so", "lib");
    const std::string cases[] = {
        "[Backup]\nFileNum=1\nFile001=" + (outside_ / "x").string() + "\n",
        "[Backup]\nFileNum=1\nFile001=" + (install_ / ".." / "outside" / "x").string() + "\n",
        "[Backup]\nFileNum=1\nFile001=" + (install_ / "x").string() + "\nName001=../outside/x\n",
        "[Backup]\nFileNum=1\nFile001=relative\\x\n",
        "[Delete]\nFileNum=1\nFile001=" + (outside_ / "x").string() + "\n",
        "[Delete]\nFileNum=1\nFile001=" + outside_.string() + "/\n",
    };
    for (const std::string& record : cases) {
        WriteFile(record_, record);
        EXPECT_FALSE(Restore()) << record;
        EXPECT_EQ(Snapshot(outside_), before) << record;
        EXPECT_EQ(ReadFile(backup_ / "x"), "kept");
    }
}

TEST_F(RestoreTest, RestoreModeNeedsMarkerAndRecord) {
    struct Case {
        const char* folder;
        bool record;
        bool restoreMode;
    };
    const Case cases[] = {
        {"varnel-Backup-1", true, true},
        {"varnel-backup-2", true, true}, // the marker in any case
        {"varnel-backup-3", false, false},
        {"varnel-Backups", true, false},
    };
    for (const Case& c : cases) {
        const fs::path folder = root_ / c.folder;
        fs::create_directories(folder);
        if (c.record) {
            WriteFile(folder / "brevant-software-Backup.ini", "[Backup]\nFileNum=0\n");
        }
        Start(true, folder);
        EXPECT_EQ(installer_->IsRestoreMode(), c.restoreMode) << c.folder;
    }
}

} // namespace
} // namespace installertest
