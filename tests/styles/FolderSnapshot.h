// Whole folders as the import tests compare them before and after: every entry by what it is.
#pragma once

#include "platform/WholeFile.h"
#include "styles/WorkFileNames.h"
#include "tests/platform/TestEnvironment.h"

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace trainingtest {

/// Every entry below a folder, by its path relative to the folder: a file by its bytes, a link by where
/// it points, a folder as such.
using Snapshot = std::map<std::string, std::string>;

/// Every entry below `root` (links not followed) but the files named `left` at any depth and the lock
/// file of the catalogue (kCatalogueLockName), which every change of the catalogue makes once and
/// leaves, empty: it is no file of the user's.
inline Snapshot TakeSnapshot(const std::filesystem::path& root, const std::string& left = {}) {
    namespace fs = std::filesystem;
    Snapshot all;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().lexically_relative(root).string();
        if (it->is_symlink()) {
            all[name] = "link to " + fs::read_symlink(it->path()).string();
        } else if (it->is_directory()) {
            all[name] = "folder";
        } else if (it->path().filename() != left && it->path().filename() != kCatalogueLockName) {
            all[name] = platform::ReadWholeFile(it->path()).bytes;
        }
    }
    return all;
}

/// The entries in which two snapshots differ, for a failure message.
inline std::string Differences(const Snapshot& now, const Snapshot& then) {
    std::string text;
    for (const auto& [name, what] : now) {
        const auto it = then.find(name);
        if (it == then.end()) {
            text += " +" + name;
        } else if (it->second != what) {
            text +=
                " " + name + " (\"" + what.substr(0, 40) + "\", was \"" + it->second.substr(0, 40) + "\")";
        }
    }
    for (const auto& [name, what] : then) {
        if (!now.contains(name)) {
            text += " -" + name;
        }
    }
    return text;
}

using testenv::TemporaryFoldersInMemory;

} // namespace trainingtest
