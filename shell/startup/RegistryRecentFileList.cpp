// The recent-file list kept in the key store, so that it survives a restart.
#include "shell/startup/RegistryRecentFileList.h"

#include <optional>

namespace {

// Stores the list as numbered values, index 0 as "File1", and holds no copy between calls: Add and
// Remove read the stored paths, change them and write the whole list back through Store.
std::string ValueName(std::size_t index) {
    return "File" + std::to_string(index + 1);
}

} // namespace

RegistryRecentFileList::RegistryRecentFileList(platform::KeyStore store) : store_(std::move(store)) {}

std::vector<std::string> RegistryRecentFileList::Paths() const {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < kCapacity; ++i) {
        std::optional<std::string> value = store_.GetValue(kKey, ValueName(i));
        if (value && !value->empty()) {
            paths.push_back(std::move(*value));
        }
    }
    return paths;
}

void RegistryRecentFileList::Add(const std::string& path) {
    if (path.empty()) {
        return;
    }
    // The in-memory list keeps the order rules; it is filled oldest first.
    InMemoryRecentFileList list;
    const std::vector<std::string> stored = Paths();
    // Add puts a path in front, so the stored list goes in backwards: with A, B stored, B and A
    // are added, then C, giving C, A, B.
    for (auto it = stored.rbegin(); it != stored.rend(); ++it) {
        list.Add(*it);
    }
    list.Add(path);
    Store(list.Paths());
}

void RegistryRecentFileList::Remove(const std::string& path) {
    std::vector<std::string> paths = Paths();
    std::erase(paths, path);
    Store(paths);
}

void RegistryRecentFileList::Store(const std::vector<std::string>& paths) {
    for (std::size_t i = 0; i < kCapacity; ++i) {
        if (i < paths.size()) {
            store_.SetValue(kKey, ValueName(i), paths[i]);
        } else {
            // Without this, removing one of four paths would leave the old "File4" behind, and its
            // path would be listed twice.
            store_.DeleteValue(kKey, ValueName(i));
        }
    }
}
