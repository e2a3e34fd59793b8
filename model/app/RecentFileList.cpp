// The default recent-file list kept in memory.
#include "model/app/RecentFileList.h"

#include <algorithm>

// Moves a path to the front by erasing its old entry before inserting it, so adding B to A, B, C
// gives B, A, C.
void InMemoryRecentFileList::Add(const std::string& path) {
    if (path.empty()) {
        return;
    }
    paths_.erase(std::remove(paths_.begin(), paths_.end(), path), paths_.end());
    paths_.insert(paths_.begin(), path);
    // The cut falls on the back, where the oldest path stands.
    if (paths_.size() > kCapacity) {
        paths_.resize(kCapacity);
    }
}

void InMemoryRecentFileList::Remove(const std::string& path) {
    paths_.erase(std::remove(paths_.begin(), paths_.end(), path), paths_.end());
}
