// Start-up of the installer: the command line, refusals before anything is touched, closing the
// caller, binding the support library, texts, and the hand-back to the caller.
#include "installer/CommandLine.h"
#include "installer/InstallerTexts.h"
#include "installer/UpdateInstaller.h"
#include "tests/installer/InstallerFixture.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <future>
#include <thread>

extern char** environ;

namespace installertest {
namespace {

using vandre::CommandLine;

TEST(CommandLineTest, PartsDecideTheMode) {
    const std::string tooLong(5000, 'p');
    struct Case {
        std::vector<std::string> parts;
        CommandLine::Kind kind;
        std::optional<int> minimum;
        bool cm;
    };
    const Case cases[] = {
        {{"vandre"}, CommandLine::Kind::kStandalone, std::nullopt, false},
        {{"vandre", "1"}, CommandLine::Kind::kUsage, std::nullopt, false},
        {{"vandre", "1", "/p", "0", "0", "key"}, CommandLine::Kind::kUsage, std::nullopt, false},
        {{"vandre", "1", "/p", "0", "0", "Software\\CM", "7"},
         CommandLine::Kind::kLaunched,
         std::nullopt,
         true},
        {{"vandre", "1", "/p", "0", "0", "Software\\cm", "7", "9"}, CommandLine::Kind::kLaunched, 9, false},
        {{"vandre", "1", "/p", "0", "0", "key", "7", "9", "extra"},
         CommandLine::Kind::kLaunched,
         std::nullopt,
         false},
        {{"vandre", "1", "/" + tooLong, "0", "0", "key", "7"},
         CommandLine::Kind::kUsage,
         std::nullopt,
         false},
    };
    for (const Case& c : cases) {
        const CommandLine line = vandre::ParseCommandLine(c.parts);
        EXPECT_EQ(line.kind, c.kind) << c.parts.size();
        EXPECT_EQ(line.minimumRestoreVersion, c.minimum) << c.parts.size();
        EXPECT_EQ(line.cmFlag, c.cm) << c.parts.size();
    }
    const CommandLine line =
        vandre::ParseCommandLine({"vandre", "123", "/opt/v/varnel", "4x", "abc", "K", "-2"});
    EXPECT_EQ(line.callerPid, 123);
    EXPECT_EQ(line.callerPath, "/opt/v/varnel");
    EXPECT_EQ(line.programIndex, 4);
    EXPECT_EQ(line.fourthArgument, 0);
    EXPECT_EQ(line.language, -2);
}

TEST(InstallerTextsTest, OwnTableAndFormatting) {
    EXPECT_EQ(vandre::OwnText(124), std::string(134, '-'));
    EXPECT_EQ(vandre::OwnText(1002), "Online-Aktualisierung - Version %s");
    EXPECT_EQ(vandre::OwnText(526), ""); // only the support library has it
    EXPECT_EQ(
        vandre::FormatText(vandre::OwnText(517), {"a.dll", "varnel"}),
        "Die Datei \"a.dll\" wurde nicht im Installationsverzeichnis gefunden. Installieren Sie varnel neu.");
    EXPECT_EQ(vandre::FormatText("%d %s %% %n %s", {"x"}), "%d x % %n "); // nothing but %s is replaced
    // A log line's own text is cut after whole characters; the values in it are cut only past their
    // limit, also never inside a character.
    EXPECT_EQ(vandre::FormatLogLine("äöü %s!", {"abc"}, 2, 2), "äöab");
    EXPECT_EQ(vandre::FormatLogLine("äöü %s!", {"äöc"}, 9, 3), "äöü ä!");
    EXPECT_EQ(vandre::CutToBytes("äöü", 3), "ä");
    vandre::ProgramVersion version;
    version.FormatVersionText(2, 1, 9, ' ');
    EXPECT_EQ(version.text, "2.1-09 ");
}

pid_t Spawn(const fs::path& program, const char* mode) {
    pid_t pid = 0;
    const std::string path = program.string();
    char* const argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>(mode), nullptr};
    EXPECT_EQ(::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ), 0);
    return pid;
}

bool Alive(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == 0;
}

/// Waits (up to 20 s) until the process ignores SIGTERM, as its /proc status shows.
bool IgnoresSigterm(pid_t pid) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("SigIgn:", 0) == 0 &&
                (std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGTERM - 1))) != 0) {
                return true;
            }
        }
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void Kill(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

class StartUpTest : public InstallerSandbox {
protected:
    void SetUp() override {
        InstallerSandbox::SetUp();
        fs::copy_file(VARNEL_DUMMY_CALLER, install_ / "varnel", fs::copy_options::overwrite_existing);
    }

    std::optional<int> StartWith(std::vector<std::string> arguments,
                                 vandre::InstallerEnvironment environment) {
        installer_ = std::make_unique<vandre::UpdateInstaller>(std::move(environment));
        return installer_->StartUp(arguments, boxes_);
    }
};

TEST_F(StartUpTest, WrongCommandLineEndsWithUsage) {
    EXPECT_EQ(StartWith({"vandre", "1", "2"}, Environment(update_)), 2);
    EXPECT_NE(errors_.str().find("usage: vandre"), std::string::npos);
    EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(StartUpTest, RefusalsComeBeforeTheCallerIsTouched) {
    const pid_t caller = Spawn(install_ / "varnel", "wait");
    std::vector<std::string> arguments = LaunchedArguments(update_);
    arguments[1] = std::to_string(caller);
    struct Case {
        const char* what;
        uid_t uid;
        mode_t mode;
        const char* text;
    };
    const Case cases[] = {
        {"root", 0, 0755, "Die Online-Aktualisierung wird nicht als root ausgeführt."},
        {"other owner", SandboxUid() + 1, 0755, "gehört nicht Ihnen oder ist schreibgeschützt."},
        {"read-only", SandboxUid(), 0555, "gehört nicht Ihnen oder ist schreibgeschützt."},
    };
    for (const Case& c : cases) {
        boxes_.shown.clear();
        fs::permissions(install_, static_cast<fs::perms>(c.mode));
        vandre::InstallerEnvironment environment = Environment(update_);
        environment.effectiveUid = c.uid;
        EXPECT_EQ(StartWith(arguments, environment), 0) << c.what;
        ASSERT_EQ(boxes_.shown.size(), 1u) << c.what;
        EXPECT_NE(boxes_.shown[0].first.find(c.text), std::string::npos) << c.what << boxes_.shown[0].first;
        EXPECT_EQ(boxes_.shown[0].second, "Vandre");
        EXPECT_TRUE(Alive(caller)) << c.what;
        EXPECT_TRUE(library_.calls.empty()) << c.what;
    }
    fs::permissions(install_, static_cast<fs::perms>(0755));
    // Started as root, standalone refuses too.
    vandre::InstallerEnvironment environment = Environment(update_);
    environment.effectiveUid = 0;
    EXPECT_EQ(StartWith({"vandre"}, environment), 0);
    Kill(caller);
}

TEST_F(StartUpTest, StandaloneRefusesARootItDoesNotOwnInItsLog) {
    Describe("[Vandre]\nAppName=varnel\nFileNum=1\nFile01=*a.txt\n");
    WriteFile(update_ / "a.txt", "a");
    RecordInstallation();
    vandre::InstallerEnvironment environment = Environment(update_);
    environment.effectiveUid = SandboxUid() + 1;
    ASSERT_FALSE(StartWith({"vandre"}, environment).has_value());
    installer_->SetView(&view_);
    EXPECT_FALSE(installer_->RunInstall());
    EXPECT_NE(Log().find("gehört nicht Ihnen"), std::string::npos);
    EXPECT_TRUE(LogHas("Die Programminstallation konnte nicht verifiziert werden."));
    EXPECT_FALSE(fs::exists(install_ / "a.txt"));
}

TEST_F(StartUpTest, StandaloneSaysWhyItCannotUseItsDescriptionAndFails) {
    struct Case {
        const char* what;
        std::optional<std::string> description; ///< none: no "vandre.ini"
        const char* reason;
    };
    const Case cases[] = {
        {"missing", std::nullopt, "die Datei fehlt"},
        {"empty", "", "sie enthält weder Einträge noch eine Version"},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0garbage", 17),
         "sie enthält weder Einträge noch eine Version"},
        {"an unknown product", "[Vandre]\nAppName=otherproduct\nFileNum=1\nFile01=*a.txt\n",
         "sie nennt kein bekanntes Produkt (\"otherproduct\")"},
        {"no product", "[Vandre]\nVersion=12.0.8.0\n", "sie nennt kein bekanntes Produkt (\"\")"},
    };
    for (const Case& c : cases) {
        fs::remove(update_ / "vandre.ini");
        if (c.description) {
            WriteFile(update_ / "vandre.ini", *c.description);
        }
        boxes_.shown.clear();
        errors_.str("");
        ASSERT_FALSE(StartWith({(update_ / "vandre").string()}, Environment(update_)).has_value()) << c.what;
        EXPECT_EQ(installer_->PrepareMainDialog(boxes_), 1) << c.what;
        const std::string text = "Die Beschreibung der Online-Aktualisierung \"" +
                                 (update_ / "vandre.ini").string() + "\" ist unbrauchbar: " + c.reason + ".";
        ASSERT_EQ(boxes_.shown.size(), 1u) << c.what;
        EXPECT_EQ(boxes_.shown[0].first, text) << c.what;
        EXPECT_EQ(boxes_.shown[0].second, "Online-Aktualisierung") << c.what;
        EXPECT_EQ(errors_.str(), text + "\n") << c.what;
    }
    Describe("[Vandre]\nAppName=varnel\nFileNum=1\nFile01=*a.txt\n");
    boxes_.shown.clear();
    ASSERT_FALSE(StartWith({(update_ / "vandre").string()}, Environment(update_)).has_value());
    EXPECT_EQ(installer_->PrepareMainDialog(boxes_), std::nullopt) << "a usable description opens the window";
    EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(StartUpTest, CallerIsClosedAndWaitedFor) {
    const pid_t caller = Spawn(install_ / "varnel", "wait");
    std::vector<std::string> arguments = LaunchedArguments(update_);
    arguments[1] = std::to_string(caller);
    // The caller is our child: reap it as soon as it ends, as its parent would.
    std::thread reaper([caller] {
        int status = 0;
        ::waitpid(caller, &status, 0);
    });
    EXPECT_FALSE(StartWith(arguments, Environment(update_)).has_value());
    reaper.join();
    EXPECT_EQ(::kill(caller, 0), -1);
}

TEST_F(StartUpTest, CallerIgnoringTheSignalKeepsTheInstallerWaiting) {
    const pid_t caller = Spawn(install_ / "varnel", "ignore");
    std::vector<std::string> arguments = LaunchedArguments(update_);
    arguments[1] = std::to_string(caller);
    // The caller is signalled only once it ignores SIGTERM.
    ASSERT_TRUE(IgnoresSigterm(caller));
    Describe("[Vandre]\nFileNum=1\nFile01=*a.txt\n");
    WriteFile(update_ / "a.txt", "a");
    auto started = std::async(std::launch::async, [&] { return StartWith(arguments, Environment(update_)); });
    clock_.WaitForWaits(20); // polled again and again, no upper bound
    EXPECT_EQ(started.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    EXPECT_TRUE(Alive(caller));
    Kill(caller);
    EXPECT_FALSE(started.get().has_value());
    for (int wait : clock_.Waits()) {
        EXPECT_EQ(wait, 100);
    }
    installer_->SetView(&view_);
    EXPECT_TRUE(installer_->RunInstall());
    EXPECT_EQ(ReadFile(install_ / "a.txt"), "a");
}

TEST_F(StartUpTest, AnotherProgramIsNotSignalled) {
    // The same program, but not the caller's file: a pid that names something else.
    const pid_t other = Spawn(VARNEL_DUMMY_CALLER, "wait");
    std::vector<std::string> arguments = LaunchedArguments(update_);
    arguments[1] = std::to_string(other);
    EXPECT_FALSE(StartWith(arguments, Environment(update_)).has_value());
    EXPECT_TRUE(Alive(other));
    EXPECT_TRUE(clock_.Waits().empty());
    Kill(other);
}

TEST_F(StartUpTest, SupportLibraryFromTheOwnFolder) {
    vandre::InstallerEnvironment environment = Environment(update_);
    environment.loadSupportLibrary = [](const fs::path& file, std::string& error) {
        return std::unique_ptr<vandre::SupportLibrary>(vandre::DorskLibrary::Load(file, error));
    };
    // Missing.
    EXPECT_EQ(StartWith(LaunchedArguments(update_), environment), 0);
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0], std::make_pair(std::string("Could not load dorsk"), std::string("Vandre")));

    // Present, but refusing the program index.
    fs::copy_file(VARNEL_STUB_DORSK, update_ / "libdorsk.so");
    {
        testenv::ScopedEnv refuse("STUB_DORSK_INDEX", "0");
        EXPECT_EQ(StartWith(LaunchedArguments(update_), environment), 0);
        EXPECT_EQ(boxes_.shown.back().first, "Could not set program index");
    }
    // A text both have comes from the library when launched, from the own table standalone.
    testenv::ScopedEnv text("STUB_DORSK_TEXT", "104=Aktualisierung der Bibliothek");
    EXPECT_FALSE(StartWith(LaunchedArguments(update_), environment).has_value());
    EXPECT_EQ(installer_->Title(), "Aktualisierung der Bibliothek");
    EXPECT_EQ(installer_->DisplayName(), "stub product");
    EXPECT_EQ(installer_->LoadText(501), "Beenden");
    EXPECT_EQ(installer_->LoadText(9999), "");
    EXPECT_FALSE(installer_->BackupsOn());
    EXPECT_EQ(installer_->ProgramIndex(), 3);
    EXPECT_FALSE(StartWith({"vandre"}, environment).has_value());
    EXPECT_EQ(installer_->Title(), "Online-Aktualisierung");
    EXPECT_EQ(installer_->Version().text, "2.1-09 ");
}

TEST_F(StartUpTest, HandBackStartsTheCallerInItsFolder) {
    EXPECT_FALSE(StartWith(LaunchedArguments(update_), Environment(update_)).has_value());
    std::string message;
    ASSERT_TRUE(installer_->HandBack(message));
    const fs::path marker = install_ / "caller-started";
    for (int i = 0; i < 100 && !fs::exists(marker); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(fs::exists(marker));

    fs::remove(install_ / "varnel");
    EXPECT_FALSE(installer_->HandBack(message));
    EXPECT_EQ(message, "T527 varnel");
}

} // namespace
} // namespace installertest
