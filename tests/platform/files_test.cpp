// File names from outside input, whole-file reads and atomic saves.
#include "platform/FileNames.h"
#include "platform/WholeFile.h"
#include "tests/platform/TestEnvironment.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> FolderContent(const fs::path& folder) {
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileNamesTest, BareFileNames) {
    struct Case {
        std::string name;
        bool bare;
    };
    const Case cases[] = {
        {"Jazzstil.net", true}, {"a b.xml", true},
        {".hidden", true},      {"", false},
        {".", false},           {"..", false},
        {"a..b", false},        {"a/b", false},
        {"a\\b", false},        {"/abs", false},
        {"tab\there", false},   {std::string("nul\0x", 5), false},
        {"del\x7F", false},     {"Ünïcode.txt", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::IsBareFileName(c.name), c.bare) << c.name;
    }
}

TEST(FileNamesTest, SanitizedNamesAreBare) {
    const std::string inputs[] = {"", ".", "..", "...", "a/../b", "brevant_logmutex_varnel", "x\\y\n", "ä"};
    for (const std::string& input : inputs) {
        EXPECT_TRUE(platform::IsBareFileName(platform::SanitizeFileName(input))) << input;
    }
    EXPECT_EQ(platform::SanitizeFileName("brevant_logmutex_varnel"), "brevant_logmutex_varnel");
    EXPECT_EQ(platform::SanitizeFileName("a/../b"), "a_.__b");
    EXPECT_EQ(platform::SanitizeFileName(std::string(300, 'x')).size(), 200u);
}

TEST(FileNamesTest, StoredPathsWithBackslashes) {
    EXPECT_EQ(platform::PathFromStored("networks\\Jazz\\hfd.net"), fs::path("networks/Jazz/hfd.net"));
    EXPECT_EQ(platform::PathFromStored("plain.xml"), fs::path("plain.xml"));
}

/// Whether a file named `name` can be made in `folder` (and is removed again); the system's error number
/// when it cannot.
int MakeFile(const std::string& folder, const std::string& name) {
    const std::string path = folder + (folder.ends_with('/') ? "" : "/") + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return errno;
    }
    ::close(fd);
    ::unlink(path.c_str());
    return 0;
}

// The most bytes a file name may have in a folder is what can be made there, and one more cannot: in a
// folder given with and without its separator, in one not made yet (asked before it is made), in one
// whose path leaves fewer than its file system takes, and in one whose path leaves none.
TEST(FileNamesTest, TheLongestFileNameOfAFolderIsTheLongestThatCanBeMade) {
    testenv::ScopedTempFolder temp;
    const std::string base = temp.Path().string();
    struct Case {
        std::string folder;
        bool madeAfter;
        std::optional<std::size_t> most; ///< nothing: what the file system takes
    };
    const Case cases[] = {{base, false, std::nullopt},
                          {base + "/", false, std::nullopt},
                          {base + "/later/", true, std::nullopt},
                          {testenv::DeepFolderPath(base, 100), false, 100},
                          {testenv::DeepFolderPath(base, 0), false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.folder.size()) + " bytes: " + c.folder.substr(0, 80));
        if (!c.madeAfter) {
            fs::create_directories(c.folder);
        }
        const std::size_t most = platform::MaxFileNameBytes(c.folder);
        fs::create_directories(c.folder);
        EXPECT_EQ(most, c.most.value_or(most));
        if (most > 0) {
            EXPECT_EQ(MakeFile(c.folder, std::string(most, 'n')), 0);
        }
        EXPECT_EQ(MakeFile(c.folder, std::string(most + 1, 'n')), ENAMETOOLONG);
    }
}

TEST(WholeFileTest, ReadTellsMissingFromUnreadable) {
    testenv::ScopedTempFolder folder;
    using Status = platform::FileReadResult::Status;
    EXPECT_EQ(platform::ReadWholeFile(folder.Path() / "missing").status, Status::kMissing);
    EXPECT_EQ(platform::ReadWholeFile(folder.Path()).status, Status::kError);
    ASSERT_TRUE(platform::WriteFileAtomically(folder.Path() / "ten", "0123456789"));
    EXPECT_EQ(platform::ReadWholeFile(folder.Path() / "ten", 9).status, Status::kError);
    const auto read = platform::ReadWholeFile(folder.Path() / "ten", 10);
    EXPECT_EQ(read.status, Status::kOk);
    EXPECT_EQ(read.bytes, "0123456789");
}

TEST(WholeFileTest, ReadsOnlyRegularFilesAndNeverBlocks) {
    testenv::ScopedTempFolder folder;
    const fs::path fifo = folder.Path() / "request.xml";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder.Path() / "zero.ini");
    fs::create_symlink(fifo, folder.Path() / "fifo-link.vrn");
    struct Case {
        fs::path path;
        const char* said;
    };
    // Each would block for a writer, or read without end, if it were opened as a file.
    const Case cases[] = {
        {fifo, "pipe"},
        {folder.Path() / "zero.ini", "device"},
        {folder.Path() / "fifo-link.vrn", "pipe"},
        {folder.Path(), "folder"},
    };
    for (const Case& c : cases) {
        const platform::FileReadResult read = platform::ReadWholeFile(c.path);
        EXPECT_EQ(read.status, platform::FileReadResult::Status::kError) << c.path;
        EXPECT_NE(read.error.find(c.said), std::string::npos) << read.error;
        EXPECT_NE(read.error.find(c.path.string()), std::string::npos) << read.error;
    }
}

TEST(WholeFileTest, ReplacesContentKeepsModeAndFollowsLinks) {
    testenv::ScopedTempFolder folder;
    const fs::path file = folder.Path() / "settings.ini";
    ASSERT_TRUE(platform::WriteFileAtomically(file, "old"));
    ::chmod(file.c_str(), 0640);
    fs::create_symlink(file, folder.Path() / "link.ini");
    ASSERT_TRUE(platform::WriteFileAtomically(folder.Path() / "link.ini", std::string("new\0bytes", 9)));
    EXPECT_TRUE(fs::is_symlink(folder.Path() / "link.ini"));
    EXPECT_EQ(platform::ReadWholeFile(file).bytes, std::string("new\0bytes", 9));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(FolderContent(folder.Path()), (std::vector<fs::path>{"link.ini", "settings.ini"}));
}

TEST(WholeFileTest, FailedSaveLeavesOldFileAndNoTemporary) {
    testenv::ScopedTempFolder folder;
    const fs::path file = folder.Path() / "settings.ini";
    ASSERT_TRUE(platform::WriteFileAtomically(file, "old content"));

    // A file size limit makes the write itself fail; it is set in a child so the test process keeps none.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        const bool saved = platform::WriteFileAtomically(file, std::string(1000, 'x'), &error);
        ::_exit(!saved && error.find("settings.ini") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(platform::ReadWholeFile(file).bytes, "old content");
    EXPECT_EQ(FolderContent(folder.Path()), std::vector<fs::path>{"settings.ini"});

    // A folder in the target's place: the rename fails.
    fs::create_directory(folder.Path() / "dir");
    std::string error;
    EXPECT_FALSE(platform::WriteFileAtomically(folder.Path() / "dir", "x", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(FolderContent(folder.Path()), (std::vector<fs::path>{"dir", "settings.ini"}));
    EXPECT_FALSE(platform::WriteFileAtomically(folder.Path() / "no" / "such" / "folder.ini", "x"));
}

} // namespace
