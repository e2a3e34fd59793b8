// Speed of finding every entry of an archive by its name, with plain names and with names the standard
// string hash puts in one place of an index of their number, at two sizes, the second eight times the
// first: a reader whose work grows with the archive takes eight times as long for it, whatever the names.
#include "model/zip/ZipHelpers.h"
#include "tests/support/CollidingNames.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

/// The names of an archive's entries.
enum class Names {
    kPlain,     ///< "a0", "a1", ...
    kColliding, ///< names the standard hash puts in one place of an index of their number
};

std::vector<std::string> NamesOf(Names names, int count) {
    if (names == Names::kColliding) {
        const auto size = static_cast<std::size_t>(count);
        return NamesInOnePlace(size, PlacesAfter(size));
    }
    std::vector<std::string> plain;
    for (int i = 0; i < count; ++i) {
        plain.push_back("a" + std::to_string(i));
    }
    return plain;
}

/// The archives of the run, in a folder of their own that goes at the end of the run.
class Archives {
public:
    Archives() {
        std::string pattern = (fs::temp_directory_path() / "varnel-zipbench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            folder_ = pattern;
        }
    }
    ~Archives() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    Archives(const Archives&) = delete;
    Archives& operator=(const Archives&) = delete;

    /// The archive of `count` stored entries of the names, each holding a few bytes (written once), and
    /// the names; no path when it cannot be written.
    const std::pair<fs::path, std::vector<std::string>>& Of(Names names, int count) {
        auto& archive = made_[{names, count}];
        if (!archive.second.empty() || folder_.empty()) {
            return archive;
        }
        archive.second = NamesOf(names, count);
        const fs::path path =
            folder_ / (std::to_string(static_cast<int>(names)) + "-" + std::to_string(count));
        SetZipCompressionLevel(0);
        ZipWriteHandle zip = OpenZipForWriting(path);
        bool written = zip != nullptr;
        for (const std::string& name : archive.second) {
            written = written && AddBytesToZip(zip.get(), "entry " + name, name) == 1;
        }
        if (written && CloseZipForWriting(std::move(zip))) {
            archive.first = path;
        }
        return archive;
    }

private:
    fs::path folder_;
    std::map<std::pair<Names, int>, std::pair<fs::path, std::vector<std::string>>> made_;
};

Archives& RunArchives() {
    static Archives archives;
    return archives;
}

// Opens the archive and finds each of its entries by name: the first lookup reads the archive's directory
// into the index of names, every lookup then finds its entry there.
void BM_ZipFindEveryEntry(benchmark::State& state, Names names) {
    const auto& [path, entryNames] = RunArchives().Of(names, static_cast<int>(state.range(0)));
    if (path.empty()) {
        state.SkipWithError("the archive cannot be written");
        return;
    }
    for (auto _ : state) {
        ZipReadHandle zip = OpenZipForReading(path);
        bool found = zip != nullptr;
        for (const std::string& name : entryNames) {
            found = found && LocateZipEntry(zip.get(), name.c_str());
        }
        if (!found) {
            state.SkipWithError("an entry is not found");
            break;
        }
        CloseZipForReading(std::move(zip));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
// Plain and colliding names side by side, at n and 8n entries.
BENCHMARK_CAPTURE(BM_ZipFindEveryEntry, plain, Names::kPlain)
    ->Arg(1000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZipFindEveryEntry, colliding, Names::kColliding)
    ->Arg(1000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond);

} // namespace
