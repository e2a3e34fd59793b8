// The recent-file list kept in the key store, so that it survives a restart.
#pragma once

#include "model/app/RecentFileList.h"
#include "platform/KeyStore.h"

#include <string>
#include <vector>

/// The four newest document paths, newest first, as values "File1" to "File4" of one key of the key
/// store. Each path is kept once (paths compare exactly, as Linux file names do). Every operation reads
/// the store afresh, so two application objects see each other's changes.
class RegistryRecentFileList final : public RecentFileList {
public:
    static constexpr std::size_t kCapacity = InMemoryRecentFileList::kCapacity;
    /// The key below the application's registry key.
    static constexpr const char* kKey = "Software\\brevant-software\\varnel ostrel\\varnel\\Recent File List";

    explicit RegistryRecentFileList(platform::KeyStore store);

    void Add(const std::string& path) override;
    /// The stored paths, newest first; empty entries are left out.
    std::vector<std::string> Paths() const;
    std::vector<std::string> GetPaths() const override { return Paths(); }
    /// Takes the path out; the newer ones move up.
    void Remove(const std::string& path) override;

private:
    /// Writes the paths as "File1" onwards and deletes the values after them.
    void Store(const std::vector<std::string>& paths);

    platform::KeyStore store_;
};
