// The list of recently used document paths that the File menu offers.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

/// Receives the paths of documents opened or saved. The shell implements it over its menu; the
/// application object keeps an InMemoryRecentFileList when none is installed.
class RecentFileList {
public:
    virtual ~RecentFileList() = default;
    virtual void Add(const std::string& path) = 0;
    /// The paths the File menu offers, newest first (a list that only receives answers none).
    virtual std::vector<std::string> GetPaths() const { return {}; }
    /// Takes a path out (one that could not be opened).
    virtual void Remove(const std::string& /*path*/) {}
};

/// The default list: the four newest paths, newest first, each path once.
class InMemoryRecentFileList final : public RecentFileList {
public:
    static constexpr std::size_t kCapacity = 4;

    void Add(const std::string& path) override;
    std::vector<std::string> GetPaths() const override { return paths_; }
    void Remove(const std::string& path) override;
    const std::vector<std::string>& Paths() const { return paths_; }

private:
    std::vector<std::string> paths_;
};
