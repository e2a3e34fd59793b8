// Install runs on fixture updates: file lists with their prefixes and backups, registry lines, data
// files, the completeness rule, hostile updates and failed steps that must leave their targets alone.
#include "installer/InstallerTexts.h"
#include "installer/UpdateInstaller.h"
#include "platform/KeyStore.h"
#include "platform/Version.h"
#include "tests/installer/InstallerFixture.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <functional>
#include <future>
#include <stdexcept>
#include <vector>

namespace installertest {
namespace {

using vandre::FileList;

// Each test writes a description into the update folder, runs the installer against throwaway
// folders, then compares the log, the files, the key store and the backup record with what the
// entries asked for. Standalone runs find the product through the description and the key store
// and keep no backups. Launched runs get the installation from their arguments and keep a backup
// folder with a record. Most tests call RunInstall directly. Those about waits, library calls or
// threads go through InstallThreadProc or StartRun.
class InstallTest : public InstallerSandbox {
protected:
    // Both paths are worked out once, when the fixture is built. A test that later moves install_
    // has to set backup_ again itself, and record_ still points into the first installation.
    fs::path backup_ = install_ / "varnel-Backup-20260101";
    fs::path record_ = backup_ / "brevant-software-Backup.ini";

    std::string Record(const char* section, const char* key) {
        return platform::GetProfileString(record_, section, key, "<none>");
    }
    // AppName is written after Describe, so a test's description may leave it out, and one that
    // names a product still runs as varnel. Without the name or the recorded installation a
    // standalone run ends before it reaches its entries.
    bool RunStandalone(const std::string& ini) {
        Describe(ini);
        platform::WriteProfileString(update_ / "vandre.ini", "Vandre", "AppName", "varnel");
        RecordInstallation();
        return Start(false, update_).RunInstall();
    }
    // Neither AppName nor a key store record is needed here, since a launched installer learns the
    // installation from its arguments. Choose this one for anything that looks at backup_ or
    // record_.
    bool RunLaunched(const std::string& ini) {
        Describe(ini);
        return Start(true, update_).RunInstall();
    }
};

std::string Versioned(std::uint16_t build, const std::string& body = "code") {
    return body + platform::FileVersionMarkerBytes({{1, 0, build, 0}}) + body;
}

TEST_F(InstallTest, EmptyListsLogNothingAndAreComplete) {
    // An update of nothing but its version (a description with neither is no update, see below).
    for (const char* ini :
         {"[Vandre]\nVersion=12.0-08\n", "[Vandre]\nVersion=12.0-08\nFileNum=0\n[UserFiles]\nFileNum=0\n"}) {
        view_.lines.clear();
        EXPECT_TRUE(RunStandalone(ini)) << ini;
        EXPECT_EQ(
            Log(),
            "Ermittle das Installations-Verzeichnis...\nDie Programminstallation konnte verifiziert werden.\n"
            "Die Online-Aktualisierung wurde vollständig installiert.\n");
    }
    // The run waits 2000 ms after finding the installation; Start is disabled during the run.
    EXPECT_EQ(clock_.Waits().front(), 2000);
    // view_ outlives the single installer, and clearing its lines leaves this list alone, so it
    // holds both runs of the loop: disabled at the start and enabled again after success, twice.
    EXPECT_EQ(view_.startEnabled, (std::vector<bool>{false, true, false, true}));
}

// The description spells the product in capitals, yet the key comes out as "Software\varnel": the
// name is matched without regard to case and the product's own spelling is used from then on.
TEST_F(InstallTest, StandaloneNeedsAKnownProductAndARecordedInstallation) {
    Describe("[Vandre]\nAppName=VARNEL\nFileNum=1\nFile01=*a.txt\n");
    WriteFile(update_ / "a.txt", "new");
    // Not recorded in the key store: not found.
    EXPECT_FALSE(Start(false, update_).RunInstall());
    EXPECT_TRUE(LogHas("Die Programminstallation konnte nicht verifiziert werden."));
    EXPECT_FALSE(fs::exists(install_ / "a.txt"));
    EXPECT_EQ(view_.startEnabled, (std::vector<bool>{false})); // stays disabled after a failed run

    // The record is the one thing that changes between the failed run and this one, so the success
    // is owed to it alone.
    RecordInstallation();
    EXPECT_TRUE(Start(false, update_).RunInstall());
    EXPECT_EQ(ReadFile(install_ / "a.txt"), "new");
    EXPECT_EQ(installer_->ProductKey(), "Software\\varnel");

    // An unknown product already fails at the name, before any installation is looked for, and the
    // display name falls back to a placeholder that can still be shown.
    Describe("[Vandre]\nAppName=otherproduct\n");
    EXPECT_FALSE(Start(false, update_).GetProductName());
    EXPECT_EQ(installer_->DisplayName(), "<unbekannt>");
}

TEST_F(InstallTest, PlainEntriesReplaceOnlyNewerFiles) {
    struct Case {
        std::string installed;
        std::string update;
        int age; // seconds the installed file is older than the update's copy (negative: younger)
        bool replaced;
        const char* text;
    };
    const Case cases[] = {
        {Versioned(8), Versioned(8, "new"), 100, false, "ist nicht neuer"},         // same version
        {Versioned(9), Versioned(8, "new"), 100, false, "ist nicht neuer"},         // installed higher
        {Versioned(7), Versioned(8, "new"), -100, true, "erfolgreich installiert"}, // installed lower
        {"no marker", Versioned(8, "new"), 100, true, "erfolgreich installiert"},   // times decide
        {"no marker", Versioned(8, "new"), -100, false, "ist nicht neuer"},
        {"old", "new", 100, true, "erfolgreich installiert"},
        {"old", "new", 0, false, "ist nicht neuer"},
    };
    for (const Case& c : cases) {
        view_.lines.clear();
        WriteFile(install_ / "lib.so", c.installed);
        WriteFile(update_ / "lib.so", c.update);
        // Both times are set from one reading of the clock, so an age of 0 gives equal times. This
        // has to follow the writes, which would set new times. With age 100 the installed file is
        // dated 100 seconds before the update's copy, with -100 it is dated 100 seconds after it.
        const auto now = fs::file_time_type::clock::now();
        fs::last_write_time(update_ / "lib.so", now);
        fs::last_write_time(install_ / "lib.so", now - std::chrono::seconds(c.age));
        // The run counts as complete even when the file is left alone: an entry that is not newer
        // has been dealt with, not failed.
        EXPECT_TRUE(RunStandalone("[Vandre]\nFileNum=1\nFile01=lib.so\n")) << c.installed;
        EXPECT_EQ(ReadFile(install_ / "lib.so"), c.replaced ? c.update : c.installed) << c.installed;
        EXPECT_NE(Log().find(c.text), std::string::npos) << c.installed << "\n" << Log();
    }
}

// A "*" entry installs its file whether or not one is there, and makes the folders on its way. A
// trailing backslash marks a folder entry. Both slash directions work as separators, and UserFiles
// entries land below DirName in the documents folder.
TEST_F(InstallTest, StarEntryCreatesItsFolderAndRecordsBothAsAdded) {
    WriteFile(update_ / "new.dll", "new");
    WriteFile(update_ / "user.txt", "user file");
    EXPECT_TRUE(RunLaunched("[Vandre]\nFileNum=2\nFile01=*sub\\deeper\\new.dll\nFile02=tools\\\n"
                            "[UserFiles]\nDirName=My Varnel\nFileNum=1\nFile01=*docs/user.txt\n"));
    EXPECT_EQ(ReadFile(install_ / "sub" / "deeper" / "new.dll"), "new");
    EXPECT_TRUE(fs::is_directory(install_ / "tools"));
    EXPECT_EQ(ReadFile(documents_ / "My Varnel" / "docs" / "user.txt"), "user file");
    // The file, then the highest folder made for it; the folder entry's folder; the user list
    // continues the numbering.
    EXPECT_EQ(Record("Delete", "File001"), (install_ / "sub" / "deeper" / "new.dll").string());
    // Only the topmost new folder is recorded, here "sub" and not "sub/deeper", since removing it
    // takes the rest along. The trailing "/" marks the record as a folder.
    EXPECT_EQ(Record("Delete", "File002"), (install_ / "sub").string() + "/");
    EXPECT_EQ(Record("Delete", "File003"), (install_ / "tools").string() + "/");
    EXPECT_EQ(Record("Delete", "File004"), (documents_ / "My Varnel" / "docs" / "user.txt").string());
    EXPECT_EQ(Record("Delete", "File005"), (documents_ / "My Varnel").string() + "/");
    // Five records come from three entries and one folder entry's rules: new.dll and "sub", then
    // "tools", then user.txt and "My Varnel". No file was replaced, so the Backup section does not
    // exist at all.
    EXPECT_EQ(Record("Delete", "FileNum"), "5");
    EXPECT_EQ(Record("Backup", "FileNum"), "<none>");
    // A runnable installer and its library lie beside the record.
    EXPECT_EQ(ReadFile(backup_ / "vandre"), "installer program");
    EXPECT_EQ(ReadFile(backup_ / "libdorsk.so"), "support library");
    // Launched and complete: the library hears of it.
    EXPECT_TRUE(LogHas("Die Online-Aktualisierung wurde vollständig installiert."));
}

// The entry succeeds and logs the same line as for a new folder. It leaves no Delete record,
// because undoing the update by that record would remove a folder that was there before it.
TEST_F(InstallTest, ExistingFolderEntryIsCountedWithoutRecord) {
    fs::create_directories(install_ / "tools");
    EXPECT_TRUE(RunLaunched("[Vandre]\nFileNum=1\nFile01=tools\\\n"));
    EXPECT_TRUE(LogHas("Der Ordner \"tools\" wurde erfolgreich erzeugt."));
    EXPECT_EQ(Record("Delete", "FileNum"), "<none>");
}

// A "?" entry deletes, a folder if it ends in a backslash and otherwise a file. The first run
// removes both targets, which is why "gone.txt" is missing for the second run.
TEST_F(InstallTest, DeletionEntries) {
    WriteFile(install_ / "old" / "a.txt", "a");
    WriteFile(install_ / "gone.txt", "gone");
    // Without backups (standalone) the folder and file simply go.
    EXPECT_TRUE(RunStandalone("[Vandre]\nFileNum=2\nFile01=?old\\\nFile02=?gone.txt\n"));
    EXPECT_FALSE(fs::exists(install_ / "old"));
    EXPECT_FALSE(fs::exists(install_ / "gone.txt"));
    EXPECT_TRUE(LogHas("Der Ordner \"old\" wurde erfolgreich gelöscht."));
    EXPECT_TRUE(LogHas("Die Datei \"gone.txt\" wurde erfolgreich gelöscht."));
    EXPECT_FALSE(fs::exists(backup_));

    // A "?" entry whose file is missing is logged, not counted: the run is not complete, yet goes on.
    view_.lines.clear();
    WriteFile(update_ / "b.txt", "b");
    // Two of the three entries find no target, so the result is false, but the third is still
    // carried out. A caller can't take false to mean that nothing was changed.
    EXPECT_FALSE(RunStandalone("[Vandre]\nFileNum=3\nFile01=?gone.txt\nFile02=?absent\\\nFile03=*b.txt\n"));
    EXPECT_TRUE(
        LogHas("Die Datei \"gone.txt\" wurde nicht im Installationsverzeichnis gefunden. Installieren "
               "Sie varnel neu."));
    EXPECT_TRUE(LogHas("Der Ordner \"absent\" wurde nicht im Installationsverzeichnis gefunden. Installieren "
                       "Sie varnel neu."));
    EXPECT_EQ(ReadFile(install_ / "b.txt"), "b");
    EXPECT_TRUE(LogHas("Die Online-Aktualisierung konnte nicht vollständig installiert werden."));
}

// In a launched run the same entries first copy what they remove. A folder is kept with its
// contents under its own name, and its record ends in "/", which a file's record does not.
TEST_F(InstallTest, DeletionsWithBackupsKeepWhatTheyRemove) {
    WriteFile(install_ / "old" / "a.txt", "a");
    WriteFile(install_ / "gone.txt", "gone");
    EXPECT_TRUE(RunLaunched("[Vandre]\nFileNum=2\nFile01=?old\\\nFile02=?gone.txt\n"));
    EXPECT_EQ(ReadFile(backup_ / "old" / "a.txt"), "a");
    EXPECT_EQ(ReadFile(backup_ / "gone.txt"), "gone");
    EXPECT_EQ(Record("Backup", "File001"), (install_ / "old").string() + "/");
    EXPECT_EQ(Record("Backup", "File002"), (install_ / "gone.txt").string());
    EXPECT_TRUE(LogHas("Der Ordner \"old\" wurde erfolgreich gelöscht (+ Backup)."));
}

// These faults end the run at once, unlike a "?" entry without a target. They are a number in
// FileNum with no entry behind it, a plain entry whose file is not installed, and a user list
// without a usable DirName.
TEST_F(InstallTest, StoppingEntries) {
    struct Case {
        const char* ini;
        const char* text;
    };
    // In the first case File01 is valid and File02 is absent, so the stop comes at the second
    // entry. In the second, missing.txt lies in the update but not in the installation, and a
    // plain entry does not add files.
    const Case cases[] = {
        {"[Vandre]\nFileNum=2\nFile01=*a.txt\n",
         "Ein Eintrag konnte nicht ermittelt werden. (Vandre/File02: fehlt oder ist leer)"},
        {"[Vandre]\nFileNum=1\nFile01=missing.txt\n",
         "Die Datei \"missing.txt\" wurde nicht im Installationsverzeichnis gefunden. Installieren Sie "
         "varnel neu."},
        {"[UserFiles]\nFileNum=1\nFile01=*a.txt\n",
         "Ein Eintrag konnte nicht ermittelt werden. (UserFiles/DirName: fehlt, ist kein einfacher "
         "Ordnername oder führt aus dem Dokumentenordner hinaus)"},
    };
    WriteFile(update_ / "a.txt", "a");
    WriteFile(update_ / "missing.txt", "m");
    for (const Case& c : cases) {
        view_.lines.clear();
        WriteFile(install_ / "registry-probe", "");
        // Every case gets the same valid registry section appended. If the run went on past the
        // stopped list, V would be set, and the check at the end of the loop would find it.
        EXPECT_FALSE(RunStandalone(c.ini + std::string("[Registry]\nnreg=1\nV=x\n"))) << c.ini;
        EXPECT_TRUE(LogHas(c.text)) << c.ini << Log();
        // A stopped list ends the run before the registry step.
        EXPECT_FALSE(platform::KeyStore(registry_).GetValue("Software\\varnel", "V").has_value());
    }
}

// Registry lines are relative to the product's key, so "Software\N\V=x" sets V in
// "Software\varnel\Software\N". A name ending in a backslash means a key, otherwise the last part
// is a value. A leading "?" deletes, and a bare "V=top" writes to the product's key itself.
TEST_F(InstallTest, RegistryLinesAgainstTheKeyStore) {
    platform::KeyStore store(registry_);
    RecordInstallation();
    // The key C below B makes the deletion of B take a whole subtree. Z is named by no line and
    // has to survive, as does InstallDir, which the installer itself relies on.
    store.SetValue("Software\\varnel\\Software\\A\\B\\C", "deep", "1");
    store.SetValue("Software\\varnel\\Software\\A", "V", "old");
    store.SetValue("Software\\varnel\\Software\\Z", "W", "w");
    EXPECT_TRUE(RunStandalone("[Registry]\nnreg=5\n?Software\\A\\B\\=\n?Software\\A\\V=\nSoftware\\N\\V=x\n"
                              "V=top\nSoftware\\K\\=\n"));
    EXPECT_FALSE(store.KeyExists("Software\\varnel\\Software\\A\\B"));
    EXPECT_FALSE(store.GetValue("Software\\varnel\\Software\\A", "V").has_value());
    EXPECT_TRUE(store.KeyExists("Software\\varnel\\Software\\A"));
    EXPECT_EQ(store.GetValue("Software\\varnel\\Software\\N", "V"), "x");
    EXPECT_EQ(store.GetValue("Software\\varnel", "V"), "top");
    EXPECT_TRUE(store.KeyExists("Software\\varnel\\Software\\K"));
    EXPECT_EQ(store.GetValue("Software\\varnel\\Software\\Z", "W"), "w");
    EXPECT_EQ(store.GetValue("Software\\varnel", "InstallDir"), install_.string());
    EXPECT_TRUE(LogHas("Lösche den Schlüssel \"Software\\A\\B\"..."));
    EXPECT_TRUE(LogHas("Lösche den Eintrag \"Software\\A\\V\"..."));
    EXPECT_TRUE(LogHas("Füge den Eintrag \"Software\\N\\V=x\" hinzu..."));
    EXPECT_TRUE(LogHas("Füge den Schlüssel \"Software\\K\" hinzu..."));
}

// With nreg=2 three lines are read, and the nreg line is the first of them: in the first case that
// leaves A and B, while C is the fourth line. A failed deletion still lets the step count as
// complete, but a malformed line ends it and fails the run.
TEST_F(InstallTest, RegistryLineLimitsAndFailures) {
    platform::KeyStore store(registry_);
    struct Case {
        const char* section;
        bool complete;
        const char* absent;  // a value that must not have been set
        const char* present; // a value that must have been set
    };
    const Case cases[] = {
        // nreg + 1 lines are read, the nreg line among them: the third value is past the limit.
        {"nreg=2\nA=1\nB=2\nC=3\n", true, "C", "B"},
        // A failed deletion logs 523 and goes on.
        {"nreg=2\n?Missing\\=\nD=4\n", true, nullptr, "D"},
        // A line without "=" stops the step; so does an empty value.
        {"nreg=2\nNoEquals\nE=5\n", false, "E", nullptr},
        {"nreg=2\nF=\nG=7\n", false, "G", nullptr},
    };
    for (const Case& c : cases) {
        // Each case starts without a store file, so values from an earlier case can't decide a
        // check. RunStandalone then records the installation afresh, and the same store object is
        // used to read the result.
        fs::remove(registry_);
        EXPECT_EQ(RunStandalone(std::string("[Registry]\n") + c.section), c.complete) << c.section;
        if (c.absent != nullptr) {
            EXPECT_FALSE(store.GetValue("Software\\varnel", c.absent).has_value()) << c.section;
        }
        if (c.present != nullptr) {
            EXPECT_TRUE(store.GetValue("Software\\varnel", c.present).has_value()) << c.section;
        }
    }
}

// A file beginning with "<U>" is looked up in the documents folder, any other in the installation.
// In EntryNNMM the first two digits are the header and the last two the entry, so Entry0102 is the
// second entry below header01. Keys that no entry names stay as they are, and missing sections are
// added.
TEST_F(InstallTest, DataFilesAreEditedAndBackedUp) {
    WriteFile(documents_ / "Sub" / "file.ini", "[Settings]\nkeep=1\nsize=10\n");
    WriteFile(install_ / "conf" / "program.ini", "[Main]\nmode=a\n");
    EXPECT_TRUE(
        RunLaunched("[DataFiles]\nFileNum=2\n"
                    "[DataFile01]\nfile=<U>Sub\\file.ini\nHeaderNum=2\nheader01=Settings\nEntryNum01=2\n"
                    "Entry0101=size=12\nEntry0102=path=a=b\nheader02=New\nEntryNum02=1\nEntry0201=x=1\n"
                    "[DataFile02]\nfile=conf\\program.ini\nHeaderNum=1\nheader01=Main\nEntryNum01=1\n"
                    "Entry0101=mode=b\n"))
        << Log();
    const fs::path userIni = documents_ / "Sub" / "file.ini";
    EXPECT_EQ(platform::GetProfileString(userIni, "Settings", "size", ""), "12");
    EXPECT_EQ(platform::GetProfileString(userIni, "Settings", "path", ""), "a=b"); // split at the first "="
    EXPECT_EQ(platform::GetProfileString(userIni, "Settings", "keep", ""), "1");
    EXPECT_EQ(platform::GetProfileString(userIni, "New", "x", ""), "1");
    EXPECT_EQ(platform::GetProfileString(install_ / "conf" / "program.ini", "Main", "mode", ""), "b");
    // The backups are the files as they were.
    EXPECT_EQ(ReadFile(backup_ / "file.ini"), "[Settings]\nkeep=1\nsize=10\n");
    // There is one backup record per file, not per entry: file.ini is changed three times and
    // still takes a single number.
    EXPECT_EQ(Record("Backup", "File001"), userIni.string());
    EXPECT_EQ(Record("Backup", "File002"), (install_ / "conf" / "program.ini").string());
    EXPECT_TRUE(LogHas("Von der Datei \"file.ini\" wurde ein Backup erzeugt."));
    EXPECT_TRUE(LogHas("Ändere oder füge ein: Datei 'file.ini' | size=12 ..."));
    // An update of data files alone can be undone too: a runnable installer and its library lie
    // beside the record.
    EXPECT_EQ(ReadFile(backup_ / "vandre"), "installer program");
    EXPECT_EQ(ReadFile(backup_ / "libdorsk.so"), "support library");

    // A missing entry or one without "=" stops the step.
    for (const char* entry : {"", "Entry0101=novalue\n"}) {
        // The target file and its section exist from the run before, so the entry alone can be the
        // cause: in the first pass Entry0101 is absent, in the second it has no "=" to split at.
        EXPECT_FALSE(
            RunStandalone(std::string("[DataFiles]\nFileNum=1\n[DataFile01]\nfile=conf\\program.ini\n"
                                      "HeaderNum=1\nheader01=Main\nEntryNum01=1\n") +
                          entry))
            << entry;
    }
}

TEST_F(InstallTest, SameNamedFilesAreKeptUnderTheirOwnNames) {
    WriteFile(install_ / "a" / "same.txt", "first");
    WriteFile(install_ / "b" / "same.txt", "second");
    WriteFile(update_ / "same.txt", "new");
    EXPECT_TRUE(RunLaunched("[Vandre]\nFileNum=2\nFile01=*a\\same.txt\nFile02=*b\\same.txt\n"));
    EXPECT_EQ(ReadFile(backup_ / "same.txt"), "first");
    EXPECT_EQ(ReadFile(backup_ / "same.txt~001"), "second");
    EXPECT_EQ(Record("Backup", "Name001"), "<none>");
    EXPECT_EQ(Record("Backup", "Name002"), "same.txt~001");
}

TEST_F(InstallTest, HostileUpdatesAreRefused) {
    // The links lead out of the installation in three ways: through a folder, through an existing
    // path, and to a file that is not there yet. In the update folder, a link and a folder take
    // the place of a new file.
    fs::create_directory_symlink(outside_, install_ / "linked");
    fs::create_symlink(outside_ / "x", update_ / "x-link");
    fs::create_directories(update_ / "dir.txt");
    fs::create_symlink(outside_ / "x.ini", install_ / "linked.ini");
    fs::create_symlink(outside_ / "new.ini", install_ / "dangling.ini");
    // An ordinary "x" lies in the update, so a refused entry for "x" is refused for its target and
    // not for want of a source.
    WriteFile(update_ / "x", "evil");
    // Both templates end right after an "=", so a case only has to append the path under test. In
    // the data file template "file" therefore comes last in its section.
    const std::string file = "[Vandre]\nFileNum=1\nFile01=";
    const std::string data = "[DataFiles]\nFileNum=1\n[DataFile01]\nHeaderNum=1\nheader01=S\nEntryNum01=1\n"
                             "Entry0101=k=evil\nfile=";
    // This holds the start of a message without its closing quote, and a case appends the rest of
    // the resolved path. The log has to name where the link really leads, not the path written in
    // the entry.
    const std::string out = "führt nach \"" + outside_.string();
    const std::string dots = "enthält \"..\"";
    const std::string absolute = "ist ein absoluter Pfad";
    const std::string userFolder = "(UserFiles/DirName: fehlt, ist kein einfacher Ordnername";
    struct Case {
        std::string ini;
        std::string why; // the refusal's reason, as the log line gives it
    };
    const Case cases[] = {
        {file + "*..\\outside\\x\n", "(Vandre/File01 = \"*..\\outside\\x\": " + dots + ")"},
        {file + "*/etc/x\n", "(Vandre/File01 = \"*/etc/x\": " + absolute + ")"},
        {file + "*" + (outside_ / "x").string() + "\n", absolute + ")"},
        {file + "*linked\\x\n", out + "/x\", aus dem Zielordner hinaus)"},
        {file + "?linked\\x\n", out + "/x\", aus dem Zielordner hinaus)"},
        {file + "?..\\outside\\\n", dots + ")"},
        {file + "*x-link\n", "die neue Datei \"" + (update_ / "x-link").string() + "\" fehlt oder ist keine"},
        {file + "*dir.txt\n",
         "die neue Datei \"" + (update_ / "dir.txt").string() + "\" fehlt oder ist keine"},
        {file + "*sub\\\\x\n", "enthält einen leeren Pfadteil oder \".\")"},
        {"[UserFiles]\nDirName=../outside\nFileNum=1\nFile01=*x\n", userFolder},
        {"[UserFiles]\nDirName=/tmp\nFileNum=1\nFile01=*x\n", userFolder},
        {data + (outside_ / "x.ini").string() + "\n",
         "(DataFile01/file = \"" + (outside_ / "x.ini").string()},
        {data + "..\\outside\\x.ini\n", "(DataFile01/file = \"..\\outside\\x.ini\": " + dots + ")"},
        {data + "<U>..\\..\\outside\\x.ini\n", dots + ")"},
        {data + "linked.ini\n", out + "/x.ini\", aus dem Zielordner hinaus)"}, // a link that leads out
        // a dangling link would be created outside
        {data + "dangling.ini\n", "ein Verweis (Link) auf dem Weg führt ins Leere)"},
    };
    // The folder outside is compared as a whole after every case, so a created, changed or removed
    // file there is noticed even if the log shows the refusal.
    const auto before = Snapshot(outside_);
    for (const Case& c : cases) {
        view_.lines.clear();
        EXPECT_FALSE(RunLaunched(c.ini)) << c.ini;
        EXPECT_TRUE(LogHasLineWith("Ein Eintrag konnte nicht ermittelt werden. (", c.why)) << c.ini << Log();
        EXPECT_EQ(Snapshot(outside_), before) << c.ini;
    }
    // The backup folder's name from the library must be a bare name too.
    library_.backupDirName = "../outside";
    WriteFile(update_ / "a.txt", "a");
    // The entry itself is valid, so the failure comes from the backup folder's name. Without a
    // usable backup folder a launched run installs nothing.
    EXPECT_FALSE(RunLaunched(file + "*a.txt\n"));
    EXPECT_FALSE(fs::exists(install_ / "a.txt"));
    EXPECT_EQ(Snapshot(outside_), before);
}

// When the program lies in a bin folder, the installation is the prefix above it. Targets are then
// accepted in bin and share/varnel but not elsewhere in the prefix, and the backup folder goes to
// share/varnel.
TEST_F(InstallTest, InstalledLayoutKeepsTargetsInItsOwnFolders) {
    const fs::path prefix = root_ / "prefix";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "varnel");
    fs::create_directories(prefix / "lib");
    WriteFile(prefix / "bin" / "varnel", "program");
    OwnInstallation(prefix);
    install_ = prefix;
    WriteFile(update_ / "a.txt", "a");
    Describe("[Vandre]\nFileNum=2\nFile01=*bin\\a.txt\nFile02=*share\\varnel\\a.txt\n");
    installer_ = std::make_unique<vandre::UpdateInstaller>(Environment(update_));
    std::vector<std::string> arguments = LaunchedArguments(update_);
    // The installer is set up by hand here because this argument, the path of the installed
    // program, has to point into bin. The prefix is derived from it.
    arguments[2] = (prefix / "bin" / "varnel").string();
    ASSERT_FALSE(installer_->StartUp(arguments, boxes_).has_value());
    EXPECT_EQ(installer_->InstallFolder(), prefix);
    EXPECT_EQ(installer_->BackupFolder(), prefix / "share" / "varnel" / "varnel-Backup-20260101");
    // The library is asked once, at the start, for a folder of its own in share/varnel/.
    const auto askedForFolder = [&] {
        return std::count(library_.calls.begin(), library_.calls.end(),
                          "getbackupdirname " + (prefix / "share" / "varnel").string());
    };
    EXPECT_EQ(askedForFolder(), 1);
    EXPECT_TRUE(installer_->RunInstall());
    EXPECT_EQ(ReadFile(prefix / "bin" / "a.txt"), "a");
    EXPECT_EQ(ReadFile(prefix / "share" / "varnel" / "a.txt"), "a");

    // The three entries name a sibling of bin, the prefix itself and the folder just above
    // share/varnel. The same installer object runs them, reading the new description each time.
    for (const char* entry : {"*lib\\a.txt", "*a.txt", "*share\\a.txt"}) {
        Describe(std::string("[Vandre]\nFileNum=1\nFile01=") + entry + "\n");
        EXPECT_FALSE(installer_->RunInstall()) << entry;
    }
    EXPECT_FALSE(fs::exists(prefix / "lib" / "a.txt"));
    EXPECT_FALSE(fs::exists(prefix / "a.txt"));
    EXPECT_FALSE(fs::exists(prefix / "share" / "a.txt"));
    // Later runs of the same installer keep the backup folder from the start. Asking again would
    // give them another one, and the backups of one session would be spread over several folders.
    EXPECT_EQ(askedForFolder(), 1);
}

/// Lets writes fail past `bytes` for the life of the object (as a full disk would).
class FileSizeLimit {
public:
    // Past the limit a write would normally end the process with SIGXFSZ. Ignoring that signal
    // first turns it into a failed write with the error "File too large". The limit holds for the
    // whole process, so keep the object's scope down to the run under test.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = ::signal(SIGXFSZ, SIG_IGN);
        // Starting from the old values keeps the hard limit as it was. Only the soft one is
        // lowered, and that is what allows the destructor to raise it again without privileges.
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back before the signal's handling does, so there is no moment in which a long
    // write could still end the process.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, previous_);
    }
    // A copy would restore the limit and the signal a second time, possibly while the other object
    // still needs them.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    sighandler_t previous_;
};

// The first half runs standalone, so no backup is made and the failing step is the copy of the
// 200000 byte update file. The second half runs launched with the sizes swapped: the new file
// would fit below 100000 bytes, but the backup of the installed one does not.
TEST_F(InstallTest, FailedCopyAndFailedBackupLeaveTheOriginal) {
    const std::string small = "original small";
    const std::string big(200000, 'B');
    // The new file cannot be written: the installed one stays as it was.
    WriteFile(install_ / "a.bin", small);
    WriteFile(update_ / "a.bin", big);
    Describe("[Vandre]\nAppName=varnel\nFileNum=1\nFile01=*a.bin\n");
    RecordInstallation();
    {
        FileSizeLimit limit(100000);
        EXPECT_FALSE(Start(false, update_).RunInstall());
    }
    EXPECT_EQ(ReadFile(install_ / "a.bin"), small);
    EXPECT_TRUE(LogHas("Die Datei \"a.bin\" konnte nicht kopiert werden. (File too large)")) << Log();
    // Makes sure the folder has entries at all, since the loop below would pass without checking
    // anything in an empty one.
    EXPECT_EQ(fs::directory_iterator(install_) != fs::directory_iterator(), true);
    for (const auto& entry : fs::directory_iterator(install_)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos); // no temporary left
    }

    // The installed file cannot be kept: it is not replaced, and the entry is not counted.
    WriteFile(install_ / "a.bin", big);
    WriteFile(update_ / "a.bin", small);
    Describe("[Vandre]\nFileNum=1\nFile01=*a.bin\n");
    {
        FileSizeLimit limit(100000);
        EXPECT_FALSE(Start(true, update_).RunInstall());
    }
    EXPECT_EQ(ReadFile(install_ / "a.bin"), big);
    EXPECT_TRUE(LogHas("Das Backup der Datei \"a.bin\" schlug fehl."));
    // A backup that broke off leaves no partial copy, which could otherwise be taken for the
    // original.
    EXPECT_FALSE(fs::exists(backup_ / "a.bin"));
}

TEST_F(InstallTest, LogLinesKeepThePathsAndNamesTheyQuoteWhole) {
    // An installation deeper than a log line is long, and a file name that makes a line longer too
    // (with room for the temporary name beside it that a replacement takes).
    install_ = DeepPath(root_ / "deep", 400);
    // Has to be set again because install_ has just moved, and the fixture worked out backup_ from
    // the old place.
    backup_ = install_ / "varnel-Backup-20260101";
    WriteFile(install_ / "varnel", "program");
    OwnInstallation(install_);
    const std::string name = std::string(216, 'n') + ".txt";
    WriteFile(install_ / name, "old");
    WriteFile(update_ / name, "new");
    WriteFile(update_ / "missing.txt", "m");
    // The first entry succeeds and supplies the long lines. The second names a file that is not
    // installed, so the run as a whole fails and both kinds of ending show up in one log.
    Describe("[Vandre]\nFileNum=2\nFile01=*" + name + "\nFile02=missing.txt\n");
    Start(true, update_).InstallThreadProc();
    EXPECT_TRUE(installer_->LastRunFailed());
    EXPECT_TRUE(LogHas("Bearbeite \"" + name + "\"...")) << Log();
    EXPECT_TRUE(LogHas("Erstelle Backup der Datei \"" + (install_ / name).string() + "\".")) << Log();
    EXPECT_TRUE(LogHas("Die Datei \"" + name + "\" wurde erfolgreich installiert.")) << Log();
    EXPECT_TRUE(LogHas("Das Backup liegt in \"" + backup_.string() + "\".")) << Log();
    // A text of the library is cut at 255 characters all the same; the names it quotes are not.
    library_.texts[518] = std::string(300, 'x');
    library_.texts[515] = std::string(300, 'y') + "%s";
    view_.lines.clear();
    // The placeholder of text 515 stands after 300 characters, beyond the cut at 255. The name is
    // expected all the same, directly after the 255th "y", so cutting a text must not lose what it
    // quotes.
    EXPECT_FALSE(RunLaunched("[Vandre]\nFileNum=1\nFile01=missing.txt\n"));
    EXPECT_TRUE(LogHas(std::string(255, 'x'))) << Log();
    EXPECT_TRUE(LogHas(std::string(255, 'y') + "missing.txt")) << Log();
}

TEST_F(InstallTest, AnUnusableDescriptionIsAFailedRun) {
    const fs::path ini = update_ / "vandre.ini";
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string why;
    };
    // The pipe has no writer and the device never ends, so opening or reading them like ordinary
    // files could hang the run; the type has to be checked first. The random bytes are given with
    // their length because they contain a zero byte. A description with a product name but neither
    // entries nor a version is refused too.
    std::vector<Case> cases = {
        {"missing", [&] { fs::remove(ini); }, "die Datei fehlt"},
        {"a pipe", [&] { fs::remove(ini), ::mkfifo(ini.c_str(), 0600); },
         "it is a pipe (FIFO), not a regular file"},
        {"a link to a device", [&] { fs::remove(ini), fs::create_symlink("/dev/zero", ini); },
         "it is a device, not a regular file"},
        {"a folder", [&] { fs::remove(ini), fs::create_directory(ini); }, "it is a folder, not a file"},
        {"random bytes", [&] { WriteFile(ini, std::string("\x89\x01\xfe=[\x00\x7f]\r\x13\x37", 12)); },
         "sie enthält weder Einträge noch eine Version"},
        {"empty", [&] { WriteFile(ini, ""); }, "sie enthält weder Einträge noch eine Version"},
        {"only the product's name", [&] { WriteFile(ini, "[Vandre]\nAppName=varnel\n"); },
         "sie enthält weder Einträge noch eine Version"},
    };
    if (::geteuid() != 0) { // root reads a file of mode 000 all the same
        cases.push_back({"unreadable",
                         [&] { WriteFile(ini, "[Vandre]\nVersion=1-1\n"), ::chmod(ini.c_str(), 0); },
                         "Permission denied"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts an ordinary file in place first, so the steps that begin by removing the
        // description find one.
        Describe("");
        c.make();
        library_.calls.clear();
        view_.lines.clear();
        vandre::UpdateInstaller& installer = Start(true, update_);
        installer.InstallThreadProc();
        EXPECT_TRUE(installer.LastRunFailed());
        EXPECT_TRUE(LogHasLineWith(
            "Die Beschreibung der Online-Aktualisierung \"" + ini.string() + "\" ist unbrauchbar: ", c.why))
            << Log();
        EXPECT_TRUE(LogHas("Die Online-Aktualisierung konnte nicht vollständig installiert werden."));
        EXPECT_FALSE(LogHas("Die Online-Aktualisierung wurde vollständig installiert."));
        // The library is not told of an install that did not happen.
        for (const std::string& call : library_.calls) {
            // A result of 0 from rfind with start 0 means that the call begins with the prefix.
            // Other calls, such as the request for a backup folder, are allowed.
            EXPECT_TRUE(call.rfind("setvandredate", 0) != 0 && call.rfind("uninstallversion", 0) != 0)
                << call;
        }
        // The path may now be a folder, a pipe or a link to a device. It has to go before the next
        // Describe, which would otherwise write into it.
        fs::remove_all(ini);
    }
}

TEST_F(InstallTest, SpecialFilesInTheInstallationNeverBlockTheRun) {
    // A FIFO where an installed file should be: its time cannot be read, so it counts as in use.
    ASSERT_EQ(::mkfifo((install_ / "a.bin").c_str(), 0600), 0);
    WriteFile(update_ / "a.bin", "new");
    // That the call returns at all is half of the test, since opening a pipe without a writer
    // would wait forever. The entry is not counted, so the run is incomplete.
    EXPECT_FALSE(RunLaunched("[Vandre]\nFileNum=1\nFile01=a.bin\n"));
    EXPECT_TRUE(LogHas("Die Datei \"a.bin\" wird gerade verwendet und kann nicht ersetzt werden.")) << Log();
}

/// The backup folder with a folder where its record should be: copies can be kept, records not.
class UnwritableRecordTest : public InstallTest {
protected:
    // The base class has to set up its folders first. Creating a folder at the record's own path
    // then makes writing the record fail, while the backup folder beside it stays writable and
    // copies still succeed.
    void SetUp() override {
        InstallTest::SetUp();
        fs::create_directories(record_);
        WriteFile(install_ / "a.txt", "installed a");
        WriteFile(install_ / "old" / "o.txt", "old folder");
        WriteFile(install_ / "conf.ini", "[Main]\nmode=a\n");
        WriteFile(update_ / "a.txt", "new a");
        WriteFile(update_ / "b.txt", "new b");
    }
};

TEST_F(UnwritableRecordTest, NothingIsReplacedAddedOrDeletedWithoutItsRecord) {
    // Taken once for all cases, which works because each must leave the installation unchanged, so
    // the next one starts from the same state.
    const auto before = Installation();
    // The cases cover every kind of change, including those that have nothing to copy. An added
    // file without a record could not be taken away again by an undo, so the record has to be
    // written before the change is made.
    const char* const cases[] = {
        "[Vandre]\nFileNum=1\nFile01=*a.txt\n",      // replacing a file
        "[Vandre]\nFileNum=1\nFile01=*b.txt\n",      // adding one
        "[Vandre]\nFileNum=1\nFile01=*sub\\b.txt\n", // adding one in a new folder
        "[Vandre]\nFileNum=1\nFile01=made\\\n",      // creating a folder
        "[Vandre]\nFileNum=1\nFile01=?a.txt\n",      // deleting a file
        "[Vandre]\nFileNum=1\nFile01=?old\\\n",      // deleting a folder
        "[DataFiles]\nFileNum=1\n[DataFile01]\nfile=conf.ini\nHeaderNum=1\nheader01=Main\nEntryNum01=1\n"
        "Entry0101=mode=b\n", // editing a data file
        "[DataFiles]\nFileNum=1\n[DataFile01]\nfile=new.ini\nHeaderNum=1\nheader01=Main\nEntryNum01=1\n"
        "Entry0101=mode=b\n", // creating one
    };
    for (const char* ini : cases) {
        view_.lines.clear();
        EXPECT_FALSE(RunLaunched(ini)) << ini;
        EXPECT_TRUE(LogHasLineWith("Das Backup der Datei \"", "\" schlug fehl.")) << ini << Log();
        EXPECT_EQ(Installation(), before) << ini << Log();
    }
}

TEST_F(InstallTest, AFailedCopySaysWhy) {
    WriteFile(update_ / "a.bin", "new");
    // A folder with something in it stands where the file should go and can't be replaced by one.
    // The run is standalone, so no backup step fails earlier, and the system's reason reaches the
    // log line.
    fs::create_directories(install_ / "a.bin" / "inside");
    EXPECT_FALSE(RunStandalone("[Vandre]\nAppName=varnel\nFileNum=1\nFile01=*a.bin\n"));
    EXPECT_TRUE(LogHas("Die Datei \"a.bin\" konnte nicht kopiert werden. (Is a directory)")) << Log();
}

TEST_F(InstallTest, EachEntryWaitsAndTheBuildNumberReachesTheLibrary) {
    WriteFile(update_ / "a.txt", "a");
    Describe("[Vandre]\nVersion=12.0-08\nFileNum=2\nFile01=*a.txt\nFile02=*b\\a.txt\n");
    vandre::UpdateInstaller& installer = Start(true, update_);
    installer.InstallThreadProc();
    // The first wait follows the finding of the installation, then there is one of 1000 ms for
    // each of the two entries.
    EXPECT_EQ(clock_.Waits(), (std::vector<int>{2000, 1000, 1000}));
    // The build number is what follows the "-" in the version, read as decimal: "12.0-08" gives 8
    // despite the leading zero. This call comes last, directly after the one that sets the date.
    EXPECT_EQ(library_.calls.back(), "uninstallversion 8 0");
    EXPECT_EQ(library_.calls[library_.calls.size() - 2], "setvandredate Software\\varnel");
    EXPECT_TRUE(view_.copyEnabled);
    EXPECT_FALSE(installer.LastRunFailed());

    // Without "-" the build number is 0; a failed run calls neither.
    Describe("[Vandre]\nVersion=12\n");
    Start(true, update_).InstallThreadProc();
    EXPECT_EQ(library_.calls.back(), "uninstallversion 0 0");
    // Drops the calls of the successful runs, so the count below covers the failed run alone.
    library_.calls.clear();
    Describe("[Vandre]\nFileNum=1\nFile01=missing\n");
    Start(true, update_).InstallThreadProc();
    EXPECT_TRUE(installer_->LastRunFailed());
    EXPECT_EQ(std::count_if(library_.calls.begin(), library_.calls.end(),
                            [](const std::string& call) { return call.rfind("uninstall", 0) == 0; }),
              0);
}

/// A clock that fails as a fault of the program would: its first wait throws.
class ThrowingClock final : public vandre::Clock {
public:
    // Since a run waits before its first entry, throwing here breaks it off before a file is
    // touched.
    bool Wait(std::chrono::milliseconds, const std::atomic<bool>&) override {
        throw std::out_of_range("element index 999 outside the list");
    }
};

TEST_F(InstallTest, AnErrorInsideARunEndsItAsFailedWithItsReason) {
    WriteFile(update_ / "a.txt", "a");
    Describe("[Vandre]\nFileNum=1\nFile01=*a.txt\n");
    ThrowingClock clock;
    vandre::InstallerEnvironment environment = Environment(update_);
    // The installer gets a pointer to a clock that lives in this test body, so the run has to be
    // over before the body ends; WaitForRun sees to that.
    environment.clock = &clock;
    installer_ = std::make_unique<vandre::UpdateInstaller>(environment);
    ASSERT_FALSE(installer_->StartUp(LaunchedArguments(update_), boxes_).has_value());
    installer_->SetView(&view_);
    // The run gets a thread of its own here. An exception leaving a thread would end the whole
    // process, so the run has to catch it and turn it into a failed result.
    ASSERT_TRUE(installer_->StartRun());
    installer_->WaitForRun();
    EXPECT_FALSE(installer_->IsRunning());
    EXPECT_TRUE(installer_->LastRunFailed());
    EXPECT_TRUE(
        LogHas("Der Vorgang wurde durch einen Fehler abgebrochen: element index 999 outside the list."))
        << Log();
    EXPECT_TRUE(LogHas("Die Online-Aktualisierung konnte nicht vollständig installiert werden.")) << Log();
    EXPECT_FALSE(fs::exists(install_ / "a.txt"));
    EXPECT_TRUE(view_.copyEnabled) << "the log can be copied, as after any run";
    EXPECT_EQ(std::count_if(library_.calls.begin(), library_.calls.end(),
                            [](const std::string& call) { return call.rfind("setvandredate", 0) == 0; }),
              0);
}

TEST_F(InstallTest, DeletingTheInstallerStopsARunAndWaitsForIt) {
    WriteFile(update_ / "a.txt", "a");
    Describe("[Vandre]\nFileNum=1\nFile01=*a.txt\n");
    Start(true, update_);
    // The gate holds the run in its first wait, and WaitForWaits returns once it has got there.
    // Without both, the run might finish before the installer is deleted.
    clock_.Gate(true);
    ASSERT_TRUE(installer_->StartRun());
    clock_.WaitForWaits(1);
    // Deleting the installer blocks until its run has ended, so it happens on another thread while
    // this one keeps poking the clock. Each poke gives the held wait a chance to see the request
    // to stop; done on one thread, the two would wait for each other.
    auto deleted = std::async(std::launch::async, [&] { installer_.reset(); });
    while (deleted.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        clock_.Poke();
    }
    // The run ended in its first pause: nothing was installed, and the run said so.
    EXPECT_FALSE(fs::exists(install_ / "a.txt"));
    EXPECT_TRUE(LogHas("Die Online-Aktualisierung konnte nicht vollständig installiert werden."));
}

} // namespace
} // namespace installertest
