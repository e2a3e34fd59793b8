// The sandbox of the installer's fuzz targets: an installation, an update, documents and an outside that
// nothing may touch, made afresh for every input, and an installer started on it without pauses.
#pragma once

#include "installer/UpdateInstaller.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace fuzzsandbox {

namespace fs = std::filesystem;

/// Runs at full speed: a run's pauses return at once.
class NoWait final : public vandre::Clock {
public:
    bool Wait(std::chrono::milliseconds, const std::atomic<bool>& stop) override { return !stop.load(); }
};

/// The support library: backups on, into a folder of a fixed name.
class Library final : public vandre::SupportLibrary {
public:
    bool SetProgIndex(int) override { return true; }
    std::string GetProgramName() override { return "varnel"; }
    void SetLanguage(int) override {}
    std::optional<std::string> GetDllString(int) override { return std::nullopt; }
    bool GetBackup(const std::string&) override { return true; }
    std::string GetBackupDirName(const std::filesystem::path&, std::string&) override {
        return "varnel-Backup-1";
    }
    void GetBackInIPath() override {}
    void SetVandreDate(const std::string&) override {}
    bool SetProgramUninstallVersion(int, int) override { return true; }
};

inline void Write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

/// Every entry below root with its content, links as their targets.
inline std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> tree;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string name = fs::relative(it->path(), root, ec).string();
        if (it->is_symlink(ec)) {
            tree[name] = "l:" + fs::read_symlink(it->path(), ec).string();
            it.disable_recursion_pending();
        } else if (it->is_directory(ec)) {
            tree[name] = "d";
        } else {
            std::ifstream in(it->path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            tree[name] = bytes.str();
        }
    }
    return tree;
}

/// <root>/varnel (the installation, with a link leading outside), <root>/update, <root>/Documents and
/// <root>/outside (with files an update must never reach).
class Sandbox {
public:
    Sandbox() {
        std::string pattern = (fs::temp_directory_path() / "varnel-installfuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        root_ = fs::canonical(pattern);
        Write(Outside() / "x", "sentinel");
        Write(Outside() / "x.ini", "[S]\nk=v\n");
        outsideBefore_ = Snapshot(Outside());
    }
    ~Sandbox() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    fs::path Install() const { return root_ / "varnel"; }
    fs::path Update() const { return root_ / "update"; }
    fs::path Documents() const { return root_ / "Documents"; }
    fs::path Outside() const { return root_ / "outside"; }
    fs::path Backup() const { return Install() / "varnel-Backup-1"; }

    /// The installation and the update as at the start, with `description` as "vandre.ini".
    void Reset(const std::string& description) {
        std::error_code ignored;
        for (const fs::path& folder : {Install(), Update(), Documents()}) {
            fs::remove_all(folder, ignored);
        }
        Write(Install() / "varnel", "program");
        Write(Install() / "a.txt", "installed a");
        Write(Install() / "old" / "o.txt", "old folder");
        Write(Install() / "conf.ini", "[Main]\nmode=a\n");
        fs::create_directory_symlink(Outside(), Install() / "linked", ignored);
        Write(Documents() / "Sub" / "file.ini", "[Settings]\nsize=10\n");
        Write(Update() / "a.txt", "new a");
        Write(Update() / "b.txt", "new b");
        Write(Update() / "vandre", "installer");
        Write(Update() / "libdorsk.so", "library");
        Write(Update() / "vandre.ini", description);
        if (::geteuid() == 0 && ::chown(Install().c_str(), kSandboxUid, static_cast<gid_t>(-1)) != 0) {
            std::abort();
        }
    }

    /// An installer started (launched) from `ownFolder` for the sandbox's installation.
    std::unique_ptr<vandre::UpdateInstaller> Start(const fs::path& ownFolder) {
        vandre::InstallerEnvironment environment;
        environment.ownFolder = ownFolder;
        environment.documentsFolder = Documents();
        environment.registryFile = root_ / "registry.ini";
        environment.effectiveUid = ::geteuid() == 0 ? kSandboxUid : ::geteuid();
        environment.loadSupportLibrary = [](const fs::path&, std::string&) {
            return std::unique_ptr<vandre::SupportLibrary>(std::make_unique<Library>());
        };
        environment.clock = &clock_;
        auto installer = std::make_unique<vandre::UpdateInstaller>(std::move(environment));
        const std::vector<std::string> arguments = {(ownFolder / "vandre").string(),
                                                    "0",
                                                    (Install() / "varnel").string(),
                                                    "3",
                                                    "0",
                                                    "Software\\varnel",
                                                    "7"};
        NoBoxes boxes;
        if (installer->StartUp(arguments, boxes).has_value()) {
            std::abort(); // the sandbox is made so that the installer starts
        }
        return installer;
    }

    /// Aborts when anything outside the sandbox's installation, update and documents changed: the
    /// outside's files, or the sandbox's own folder (where only the key store may come into being).
    void CheckOutsideUntouched() const {
        if (Snapshot(Outside()) != outsideBefore_) {
            std::abort();
        }
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator(root_, ec)) {
            const std::string name = entry.path().filename().string();
            if (name != "varnel" && name != "update" && name != "Documents" && name != "outside" &&
                name != "registry.ini") {
                std::abort();
            }
        }
    }

private:
    /// The installer refuses to run as root; as root the installation is handed to this uid.
    static constexpr uid_t kSandboxUid = 4242;

    class NoBoxes final : public vandre::MessageBoxes {
    public:
        void ShowMessage(const std::string&, const std::string&) override {}
    };

    fs::path root_;
    NoWait clock_;
    std::map<std::string, std::string> outsideBefore_;
};

} // namespace fuzzsandbox
