// A sandbox for installer tests: an installation, an update folder and a home of their own, and fakes
// for the clock, the window, the message boxes and the support library.
#pragma once

#include "installer/SupportLibrary.h"
#include "installer/UpdateInstaller.h"
#include "platform/IniFile.h"
#include "platform/KeyStore.h"
#include "tests/platform/TestEnvironment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace installertest {

namespace fs = std::filesystem;

inline void WriteFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

/// A path below root of at least `bytes` bytes, in components of at most 200 bytes (each a name any file
/// system takes); nothing is made.
inline fs::path DeepPath(const fs::path& root, std::size_t bytes) {
    fs::path path = root;
    for (char letter = 'a'; path.native().size() < bytes; ++letter) {
        const std::size_t room = bytes - path.native().size();
        path /= std::string(std::clamp<std::size_t>(room, 2, 201) - 1, letter);
    }
    return path;
}

/// "varnel-Backup-" and today's date, as the support library names the day's first backup folder.
inline std::string TodaysFirstBackupName() {
    char name[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::strftime(name, sizeof name, "varnel-Backup-%Y%m%d", &local);
    return name;
}

inline std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

/// Every file, folder and link below root with its content ("d" for folders, "l:<target>" for links,
/// "special" for FIFOs and devices).
inline std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> tree;
    if (!fs::exists(root)) {
        return tree;
    }
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().lexically_relative(root).generic_string();
        if (it->is_symlink()) {
            tree[name] = "l:" + fs::read_symlink(it->path()).string();
            it.disable_recursion_pending();
        } else if (it->is_directory()) {
            tree[name] = "d";
        } else if (it->is_regular_file()) {
            tree[name] = ReadFile(it->path());
        } else {
            tree[name] = "special"; // a FIFO would block a read
        }
    }
    return tree;
}

/// One entry of a folder tree as the disk holds it.
struct Element {
    char kind = 'f'; ///< 'd' folder, 'f' file, 'l' link, 'p' FIFO (or another special file)
    std::string content;
    fs::file_time_type time;
    bool operator==(const Element& other) const {
        return kind == other.kind && content == other.content && time == other.time;
    }
};
/// A folder tree: each entry by its path below the root, folders before what they hold.
using Tree = std::map<std::string, Element>;

inline Tree Capture(const fs::path& root) {
    Tree tree;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        Element element;
        const std::string name = it->path().lexically_relative(root).string();
        if (it->is_symlink()) {
            element = {'l', fs::read_symlink(it->path()).string(), {}};
        } else if (it->is_directory()) {
            element.kind = 'd';
        } else if (it->is_regular_file()) {
            element = {'f', ReadFile(it->path()), it->last_write_time()};
        } else {
            element.kind = 'p';
        }
        tree[name] = element;
    }
    return tree;
}

/// Makes root hold exactly `tree` (FIFOs for special files); the temporary files of process `from`
/// become those of process `to`.
inline void PutBack(const fs::path& root, const Tree& tree, pid_t from = 0, pid_t to = 0) {
    fs::remove_all(root);
    fs::create_directories(root);
    const std::string mark = ".tmp." + std::to_string(from) + ".";
    for (const auto& [stored, element] : tree) {
        std::string name = stored;
        if (const std::size_t at = name.find(mark); from != to && at != std::string::npos) {
            name.replace(at, mark.size(), ".tmp." + std::to_string(to) + ".");
        }
        const fs::path path = root / name;
        if (element.kind == 'd') {
            fs::create_directory(path);
        } else if (element.kind == 'l') {
            fs::create_symlink(element.content, path);
        } else if (element.kind == 'p') {
            ::mkfifo(path.c_str(), 0600);
        } else {
            WriteFile(path, element.content);
            fs::last_write_time(path, element.time);
        }
    }
}

/// The contents of every regular file below root.
inline std::multiset<std::string> Contents(const fs::path& root) {
    std::multiset<std::string> contents;
    for (const auto& [name, element] : Capture(root)) {
        if (element.kind == 'f') {
            contents.insert(element.content);
        }
    }
    return contents;
}

/// Never sleeps; counts the waits. With a gate, each wait blocks until the test opens the gate.
class FakeClock : public vandre::Clock {
public:
    bool Wait(std::chrono::milliseconds duration, const std::atomic<bool>& stop) override {
        std::unique_lock<std::mutex> lock(mutex_);
        waits_.push_back(static_cast<int>(duration.count()));
        changed_.notify_all();
        changed_.wait(lock, [&] { return !gated_ || stop.load(); });
        return !stop.load();
    }
    void Gate(bool closed) {
        std::lock_guard<std::mutex> lock(mutex_);
        gated_ = closed;
        changed_.notify_all();
    }
    /// Wakes waiters so they see a stop request.
    void Poke() { changed_.notify_all(); }
    std::vector<int> Waits() {
        std::lock_guard<std::mutex> lock(mutex_);
        return waits_;
    }
    void WaitForWaits(std::size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return waits_.size() >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int> waits_;
    bool gated_ = false;
};

class RecordingView : public vandre::InstallerView {
public:
    void AppendLogItem(const std::string& line) override {
        std::lock_guard<std::mutex> lock(mutex_);
        lines.push_back(line);
    }
    void SetStartEnabled(bool enabled) override {
        std::lock_guard<std::mutex> lock(mutex_);
        startEnabled.push_back(enabled);
    }
    void SetCopyLogEnabled(bool enabled) override {
        std::lock_guard<std::mutex> lock(mutex_);
        copyEnabled = enabled;
    }
    std::vector<std::string> lines;
    std::vector<bool> startEnabled;
    bool copyEnabled = false;

private:
    std::mutex mutex_;
};

class RecordingBoxes : public vandre::MessageBoxes {
public:
    void ShowMessage(const std::string& text, const std::string& caption) override {
        shown.push_back({text, caption});
    }
    std::vector<std::pair<std::string, std::string>> shown;
};

/// The support library as a script: answers set by the test, calls recorded.
struct LibraryScript {
    bool acceptIndex = true;
    std::string programName = "varnel";
    /// The texts only the library has, as short marks ("T543") the tests look for.
    std::map<int, std::string> texts = {{526, "T526 %s"}, {542, "T542 %s"}, {543, "T543"},    {544, "T544"},
                                        {547, "T547"},    {548, "T548"},    {549, "T549 %s"}, {550, "T550"},
                                        {552, "T552"},    {527, "T527 %s"}};
    bool backups = true;
    std::string backupDirName = "varnel-Backup-20260101";
    std::string backupDirProblem;
    bool exportsUninstallVersion = true;
    std::vector<std::string> calls;
};

class ScriptedLibrary : public vandre::SupportLibrary {
public:
    explicit ScriptedLibrary(LibraryScript& script) : script_(script) {}
    bool SetProgIndex(int index) override {
        script_.calls.push_back("setprogindex " + std::to_string(index));
        return script_.acceptIndex;
    }
    std::string GetProgramName() override { return script_.programName; }
    void SetLanguage(int language) override {
        script_.calls.push_back("setlanguage " + std::to_string(language));
    }
    std::optional<std::string> GetDllString(int id) override {
        const auto found = script_.texts.find(id);
        return found == script_.texts.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    bool GetBackup(const std::string& productKey) override {
        script_.calls.push_back("getbackup " + productKey);
        return script_.backups;
    }
    std::string GetBackupDirName(const std::filesystem::path& folder, std::string& problem) override {
        script_.calls.push_back("getbackupdirname " + folder.string());
        problem = script_.backupDirProblem;
        return script_.backupDirName;
    }
    void GetBackInIPath() override {}
    void SetVandreDate(const std::string& productKey) override {
        script_.calls.push_back("setvandredate " + productKey);
    }
    bool SetProgramUninstallVersion(int build, int cmFlag) override {
        if (!script_.exportsUninstallVersion) {
            return false;
        }
        script_.calls.push_back("uninstallversion " + std::to_string(build) + " " + std::to_string(cmFlag));
        return true;
    }

private:
    LibraryScript& script_;
};

/// A uid that owns the sandbox: the tests run as root in CI, and an installer started as root refuses
/// to run, so the sandbox's installation is handed to another uid there.
inline uid_t SandboxUid() {
    return ::geteuid() == 0 ? 4242 : ::geteuid();
}

/// The sandbox: <root>/home (HOME, with Documents and .config), <root>/varnel (the installation),
/// <root>/update (the update folder), <root>/outside (a sentinel nothing may touch).
class InstallerSandbox : public ::testing::Test {
protected:
    testenv::ScopedTempFolder temp_;
    fs::path root_ = fs::weakly_canonical(temp_.Path());
    fs::path home_ = root_ / "home";
    fs::path documents_ = home_ / "Documents";
    fs::path install_ = root_ / "varnel";
    fs::path update_ = root_ / "update";
    fs::path outside_ = root_ / "outside";
    fs::path registry_ = home_ / ".config" / "varnel" / "registry.ini";
    testenv::ScopedEnv homeEnv_{"HOME", home_.string()};
    testenv::ScopedEnv configEnv_{"XDG_CONFIG_HOME", (home_ / ".config").string()};
    FakeClock clock_;
    RecordingView view_;
    RecordingBoxes boxes_;
    LibraryScript library_;
    std::ostringstream errors_;
    std::unique_ptr<vandre::UpdateInstaller> installer_;
    /// The support library installers of this test bind; the scripted library_ when empty.
    std::function<std::unique_ptr<vandre::SupportLibrary>()> loadLibrary_;

    void SetUp() override {
        fs::create_directories(documents_);
        fs::create_directories(install_);
        fs::create_directories(update_);
        WriteFile(outside_ / "x", "sentinel");
        WriteFile(outside_ / "x.ini", "[S]\nk=v\n");
        WriteFile(install_ / "varnel", "program");
        OwnInstallation(install_);
    }

    /// Hands a folder to the sandbox uid (only needed, and only possible, when the tests run as root).
    void OwnInstallation(const fs::path& folder) {
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(folder.c_str(), SandboxUid(), static_cast<gid_t>(-1)), 0);
        }
    }

    vandre::InstallerEnvironment Environment(const fs::path& ownFolder) {
        vandre::InstallerEnvironment environment;
        environment.ownFolder = ownFolder;
        environment.documentsFolder = documents_;
        environment.registryFile = registry_;
        environment.effectiveUid = SandboxUid();
        environment.loadSupportLibrary = [this](const fs::path&,
                                                std::string&) -> std::unique_ptr<vandre::SupportLibrary> {
            if (loadLibrary_) {
                return loadLibrary_();
            }
            return std::make_unique<ScriptedLibrary>(library_);
        };
        environment.clock = &clock_;
        environment.errors = &errors_;
        return environment;
    }

    /// vandre started from `ownFolder` with the launched command line for the sandbox's installation.
    std::vector<std::string> LaunchedArguments(const fs::path& ownFolder, std::optional<int> minimum = {}) {
        std::vector<std::string> arguments = {(ownFolder / "vandre").string(),
                                              "0",
                                              (install_ / "varnel").string(),
                                              "3",
                                              "0",
                                              "Software\\varnel",
                                              "7"};
        if (minimum) {
            arguments.push_back(std::to_string(*minimum));
        }
        return arguments;
    }

    /// An installer started (launched unless standalone) from ownFolder, its log going to view_.
    vandre::UpdateInstaller& Start(bool launched, const fs::path& ownFolder,
                                   std::optional<int> minimum = {}) {
        installer_ = std::make_unique<vandre::UpdateInstaller>(Environment(ownFolder));
        const std::vector<std::string> arguments =
            launched ? LaunchedArguments(ownFolder, minimum)
                     : std::vector<std::string>{(ownFolder / "vandre").string()};
        EXPECT_FALSE(installer_->StartUp(arguments, boxes_).has_value());
        installer_->SetView(&view_);
        return *installer_;
    }

    /// Writes vandre.ini of the update folder, with the installer and its library beside it.
    void Describe(const std::string& ini) {
        WriteFile(update_ / "vandre.ini", ini);
        WriteFile(update_ / "vandre", "installer program");
        WriteFile(update_ / "libdorsk.so", "support library");
    }

    /// Records the installation in the key store as varnel does at start.
    void RecordInstallation() {
        fs::create_directories(registry_.parent_path());
        platform::KeyStore(registry_).SetValue("Software\\varnel", "InstallDir", install_.string());
    }

    bool LogHas(const std::string& line) const {
        return std::find(view_.lines.begin(), view_.lines.end(), line) != view_.lines.end();
    }
    /// The installation without its backup folders.
    std::map<std::string, std::string> Installation() {
        auto tree = Snapshot(install_);
        for (auto it = tree.begin(); it != tree.end();) {
            it = it->first.rfind("varnel-Backup-", 0) == 0 ? tree.erase(it) : std::next(it);
        }
        return tree;
    }

    /// True when a line of the log begins with `start` and holds `part`.
    bool LogHasLineWith(const std::string& start, const std::string& part) const {
        return std::any_of(view_.lines.begin(), view_.lines.end(), [&](const std::string& line) {
            return line.rfind(start, 0) == 0 && line.find(part) != std::string::npos;
        });
    }
    std::string Log() const {
        std::string text;
        for (const std::string& line : view_.lines) {
            if (line.find("-----") != 0) {
                text += line + "\n";
            }
        }
        return text;
    }
};

/// The sandbox for runs with the support library a build made (the library names the backup folders),
/// its temporary folders in memory.
class LibrarySandbox : public InstallerSandbox {
protected:
    static void SetUpTestSuite() { s_memoryTemp = testenv::TemporaryFoldersInMemory(); }
    static void TearDownTestSuite() { s_memoryTemp.reset(); }
    static inline std::unique_ptr<testenv::ScopedEnv> s_memoryTemp;

    /// Every file of the installation (backup folders aside) and of the documents folder with its
    /// content (and, with `times`, its last-write time), every folder ("d") and link ("l:<target>").
    std::map<std::string, std::string> State(bool times = false) {
        std::map<std::string, std::string> state;
        for (const auto& [base, prefix] :
             {std::pair{install_, "install/"}, std::pair{documents_, "documents/"}}) {
            for (const auto& [name, element] : Capture(base)) {
                if (name.rfind("varnel-Backup-", 0) == 0) {
                    continue;
                }
                std::string& shown = state[prefix + name];
                if (element.kind == 'f') {
                    shown = element.content +
                            (times ? " @" + std::to_string(element.time.time_since_epoch().count()) : "");
                } else {
                    shown = element.kind == 'l' ? "l:" + element.content : std::string(1, element.kind);
                }
            }
        }
        return state;
    }

    /// Installers of the test bind the library at `file`.
    void UseSupportLibrary(const fs::path& file) {
        loadLibrary_ = [file] {
            std::string error;
            std::unique_ptr<vandre::DorskLibrary> library = vandre::DorskLibrary::Load(file, error);
            EXPECT_NE(library, nullptr) << error;
            return library;
        };
    }
};

} // namespace installertest
