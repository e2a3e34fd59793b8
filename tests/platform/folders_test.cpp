// The folder getters with HOME, XDG_* and TMPDIR pointed at temporary folders.
#include "platform/FileSteps.h"
#include "platform/FolderHandle.h"
#include "platform/Folders.h"
#include "tests/platform/TestEnvironment.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testenv::ScopedEnv;

// Makes the parent folders first, because an output stream can create a file but no folder.
// Whatever the file held before is replaced, and binary mode writes the bytes as given.
void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

/// A home folder of its own with HOME and XDG_CONFIG_HOME pointed into it.
class FoldersTest : public ::testing::Test {
protected:
    // Declared first because members are initialised in order of declaration: the paths below are
    // built from this folder, and the two variables from those paths. Destruction runs the other
    // way, so the variables go before the folder does.
    testenv::ScopedTempFolder root_;
    fs::path home_ = root_.Path() / "home";
    fs::path config_ = root_.Path() / "config";
    ScopedEnv homeEnv_{"HOME", home_.string()};
    ScopedEnv configEnv_{"XDG_CONFIG_HOME", config_.string()};

    // Only the home folder is made here. The config folder stays absent until a test writes a file
    // into it, so "no user-dirs file" is the starting state.
    void SetUp() override { fs::create_directories(home_); }
    void UserDirs(const std::string& text) { WriteText(config_ / "user-dirs.dirs", text); }
};

// The chain has three steps: the folder named in user-dirs.dirs if it exists, then "Documents" in
// the home folder if that exists, then the home folder itself.
TEST_F(FoldersTest, DocumentsFallbackChain) {
    fs::create_directories(home_ / "Dokumente");
    fs::create_directories(root_.Path() / "elsewhere docs");
    struct Case {
        std::optional<std::string> userDirs; // nothing: no file
        bool documentsExists;
        fs::path expected;
    };
    // Both target folders exist in every case, so a fallback comes from the entry and not from a
    // lost target. "$HOMEX/Dokumente" must not be taken as $HOME with more text behind it; as
    // "Documents" is absent there too, the home folder is left.
    const Case cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", true, home_ / "Dokumente"},
        {"# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Missing\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente/\"\n", true,
         home_ / "Dokumente"}, // the last line wins, a trailing separator is dropped
        {"XDG_DOCUMENTS_DIR=\"" + (root_.Path() / "elsewhere\\ docs").string() + "\"\n", true,
         root_.Path() / "elsewhere docs"}, // an absolute path with a shell escape
        {"XDG_DOCUMENTS_DIR=\"$HOME/Missing\"\n", true, home_ / "Documents"},
        {"XDG_DOCUMENTS_DIR=\"relative/path\"\n", true, home_ / "Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOMEX/Dokumente\"\n", false, home_},
        {std::nullopt, true, home_ / "Documents"},
        {std::nullopt, false, home_},
    };
    for (const Case& c : cases) {
        // The cases share one fixture, so what the last case left must go first. Removing a file
        // that is not there is no error, which the first round relies on.
        fs::remove(config_ / "user-dirs.dirs");
        if (c.userDirs) {
            UserDirs(*c.userDirs);
        }
        // This works because the folder is empty; fs::remove throws on a folder with content.
        fs::remove(home_ / "Documents");
        if (c.documentsExists) {
            fs::create_directory(home_ / "Documents");
        }
        EXPECT_EQ(platform::DocumentsFolder(), c.expected) << c.userDirs.value_or("(no file)");
    }
}

// Unlike the documents chain, this one does not end at the home folder: with neither a usable
// entry nor a "Desktop" folder the result is an empty path.
TEST_F(FoldersTest, DesktopFolderFromUserDirsElseDesktopElseNone) {
    fs::create_directories(home_ / "Schreibtisch");
    struct Case {
        std::optional<std::string> userDirs;
        bool desktopExists;
        fs::path expected;
    };
    // In the first case "Desktop" exists as well, so the entry is shown to win over it, and the
    // documents line before it shows that entries are picked by their key.
    const Case cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", true,
         home_ / "Schreibtisch"},
        {"XDG_DESKTOP_DIR=\"$HOME/Missing\"\n", true, home_ / "Desktop"},
        {std::nullopt, true, home_ / "Desktop"},
        {std::nullopt, false, fs::path()}, // nothing is created
    };
    for (const Case& c : cases) {
        fs::remove(config_ / "user-dirs.dirs");
        if (c.userDirs) {
            UserDirs(*c.userDirs);
        }
        fs::remove(home_ / "Desktop");
        if (c.desktopExists) {
            fs::create_directory(home_ / "Desktop");
        }
        EXPECT_EQ(platform::DesktopFolder(), c.expected) << c.userDirs.value_or("(no file)");
    }
    // Relies on the last case running without a "Desktop" folder: if one is here now, the getter
    // made it.
    EXPECT_FALSE(fs::exists(home_ / "Desktop"));
}

TEST_F(FoldersTest, FreedesktopBaseFolders) {
    {
        // An empty optional unsets the variable. The block ends these three objects before the
        // same variables are given values below.
        ScopedEnv dataHome("XDG_DATA_HOME", std::nullopt);
        ScopedEnv dataDirs("XDG_DATA_DIRS", std::nullopt);
        ScopedEnv configDirs("XDG_CONFIG_DIRS", std::nullopt);
        EXPECT_EQ(platform::DataHomeFolder(), home_ / ".local" / "share");
        EXPECT_EQ(platform::DataFolders(), (std::vector<fs::path>{"/usr/local/share", "/usr/share"}));
        EXPECT_EQ(platform::ConfigFolders(), std::vector<fs::path>{"/etc/xdg"});
    }
    ScopedEnv dataHome("XDG_DATA_HOME", "relative/data"); // relative: ignored
    // Of the four parts between the colons, "/opt/share/" loses its separator, "relative" and the
    // empty part are dropped, and "/usr/share" stays: two folders, in the order given.
    ScopedEnv dataDirs("XDG_DATA_DIRS", "/opt/share/:relative::/usr/share");
    // With its single entry unusable the list would be empty, so the default applies as if the
    // variable were unset.
    ScopedEnv configDirs("XDG_CONFIG_DIRS", "only/relative");
    EXPECT_EQ(platform::DataHomeFolder(), home_ / ".local" / "share");
    EXPECT_EQ(platform::DataFolders(), (std::vector<fs::path>{"/opt/share", "/usr/share"}));
    EXPECT_EQ(platform::ConfigFolders(), std::vector<fs::path>{"/etc/xdg"});
    // Laid over dataHome, which is still alive, and destroyed before it.
    ScopedEnv absolute("XDG_DATA_HOME", (root_.Path() / "data").string());
    EXPECT_EQ(platform::DataHomeFolder(), root_.Path() / "data");
}

TEST_F(FoldersTest, ConfigFolderDefaultsToDotConfig) {
    // Hides the fixture's value, so the file has to be found in ".config" under the home folder
    // and not in config_.
    ScopedEnv noConfig("XDG_CONFIG_HOME", std::nullopt);
    fs::create_directories(home_ / "Docs");
    WriteText(home_ / ".config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    EXPECT_EQ(platform::DocumentsFolder(), home_ / "Docs");
}

// The case with a trailing separator matters because fs::path compares by element: "config/" has
// an empty last element and does not equal "config".
TEST_F(FoldersTest, ConfigFolderFollowsXdgConfigHome) {
    const struct {
        std::optional<std::string> xdg;
        fs::path expected;
    } cases[] = {
        {config_.string(), config_},
        {config_.string() + "/", config_},
        {"relative/config", home_ / ".config"},
        {std::nullopt, home_ / ".config"},
    };
    for (const auto& c : cases) {
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ(platform::ConfigFolder(), c.expected) << c.xdg.value_or("(unset)");
    }
}

// The function gives its result by changing HOME itself, so the test reads the variable back.
// "a/../b/c" becomes "b/c" in the current folder although the test makes no folder "a", so the
// path is shortened as text.
TEST_F(FoldersTest, ARelativeHomeIsAnchoredInTheCurrentFolder) {
    const fs::path current = fs::current_path();
    const struct {
        std::optional<std::string> home;
        // An unset variable and an empty one are told apart: each must stay what it was and not
        // turn into the current folder.
        std::optional<std::string> expected;
    } cases[] = {
        {"home", (current / "home").string()},
        {"./home/", (current / "home").string()},
        {"a/../b/c", (current / "b" / "c").string()},
        {home_.string(), home_.string()},
        {"", ""},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.home.value_or("(unset)"));
        ScopedEnv home("HOME", c.home);
        platform::AnchorHomeFolder();
        const char* anchored = std::getenv("HOME");
        // The text is copied out of the environment here, while the variable is still in place;
        // the null check keeps an unset HOME from being read as a string.
        EXPECT_EQ(anchored != nullptr ? std::optional<std::string>(anchored) : std::nullopt, c.expected);
    }
}

TEST_F(FoldersTest, UserFolderIsCreatedInDocuments) {
    // Without this folder the documents chain would end at the home folder, and the user folder
    // would be made there.
    fs::create_directories(home_ / "Documents");
    const fs::path expected = home_ / "Documents" / "varnel lumo 12";
    EXPECT_EQ(platform::UserFolder(), expected);
    EXPECT_TRUE(fs::is_directory(expected));
    // The second call meets the folder the first one made and must accept it.
    EXPECT_EQ(platform::UserFolder(), expected);
}

TEST_F(FoldersTest, UserFolderFallsBackToProgramFolder) {
    // A file in the way of the folder.
    WriteText(home_ / "Documents" / "varnel lumo 12", "not a folder");
    EXPECT_EQ(platform::UserFolder(), platform::ProgramFolder());
}

/// What stands at a place of the home folder's tree: nothing, a folder of the given mode, or a file.
struct Place {
    const char* what;
    int mode; ///< of a folder; -1: nothing there, -2: a file
};
// Used for three places at once, which gives 5 x 5 x 5 = 125 combinations. Mode 0555 lets a folder
// be listed and entered but takes no new file; mode 0 allows neither.
constexpr Place kPlaces[] = {{"nothing", -1},
                             {"a folder", 0755},
                             {"a file", -2},
                             {"a read-only folder", 0555},
                             {"a closed folder", 0}};

// A place with mode -1 is left alone. The mode is set in a second step, so the process's umask has
// no say in it.
void Make(const fs::path& path, const Place& place) {
    if (place.mode == -2) {
        WriteText(path, "the user's own file");
    } else if (place.mode >= 0) {
        fs::create_directories(path);
        fs::permissions(path, static_cast<fs::perms>(place.mode));
    }
}

/// Whether this thread can make a file in `folder` (and removes it again).
bool CanMakeFileIn(const fs::path& folder) {
    // Really making a file tests the rights of the caller as they are now, which mode bits alone
    // would not tell. O_EXCL fails on an existing name, so the file removed afterwards is one made
    // here.
    const fs::path probe = folder / "probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

// Over every combination of what stands at the home folder, its "Documents" and the user folder (nothing,
// a folder, a file, a read-only or a closed folder): the folder chosen is the user folder or the program
// folder; there is no problem exactly when the user folder is a folder this process can read and write
// into; a user folder that can be read but not written is kept and its problem given; whatever was
// there of the user's stays as it was.
TEST_F(FoldersTest, TheUserFolderChoiceSaysWhenAndWhyItCannotBeUsed) {
    for (const Place& home : kPlaces) {
        for (const Place& documents : kPlaces) {
            for (const Place& user : kPlaces) {
                SCOPED_TRACE(std::string("home ") + home.what + ", documents " + documents.what +
                             ", user folder " + user.what);
                // Each round starts from an empty tree, so nothing the chosen folder or the probes
                // left can reach the next combination.
                fs::remove_all(home_);
                fs::create_directories(home_);
                Make(home_ / "Documents", documents);
                // Mirrors the documents chain: only a folder counts, whatever its mode. With a
                // file or nothing at "Documents" the user folder is expected directly in the home
                // folder.
                const fs::path documentsFolder = documents.mode >= 0 ? home_ / "Documents" : home_;
                Make(documentsFolder / "varnel lumo 12", user);
                // The home folder gets its state last, since the tree below it has to be built
                // while it is still an open folder. If it is to be missing or a file, that tree
                // goes with it.
                if (home.mode == -1) {
                    fs::remove_all(home_);
                } else if (home.mode == -2) {
                    fs::remove_all(home_);
                    WriteText(home_, "the user's own file");
                } else {
                    fs::permissions(home_, static_cast<fs::perms>(home.mode));
                }
                platform::UserFolderChoice choice;
                bool writable = false;
                bool readable = false;
                {
                    // Covers just the choice and the probes; the tree is built and inspected
                    // outside this scope. The three results are declared before it so that they
                    // outlive it.
                    const testenv::ScopedPermissionChecks checks;
                    // Must come before the probes, because choosing may create the wanted folder,
                    // and they are to see the state it leaves.
                    choice = platform::ChooseUserFolder();
                    std::error_code ec;
                    // Being a folder is not enough: one with mode 0 still passes is_directory when
                    // its parent can be entered. Opening an iterator tries the listing itself, and
                    // the comma expression then yields whether that went without error.
                    readable = fs::is_directory(choice.wanted, ec) &&
                               (fs::directory_iterator(choice.wanted, ec), !ec);
                    writable = readable && CanMakeFileIn(choice.wanted);
                }
                EXPECT_TRUE(choice.folder == choice.wanted || choice.folder == platform::ProgramFolder())
                    << choice.folder;
                // Take a user folder of mode 0555 in open parents: it is readable but not
                // writable, so it stays the chosen folder, yet the problem must not be empty.
                EXPECT_EQ(choice.problem.empty(), writable && choice.folder == choice.wanted)
                    << choice.problem;
                // Reading alone decides between the two folders; a lack of write access shows in
                // the problem text only.
                EXPECT_EQ(choice.folder == choice.wanted, readable) << choice.problem;
                // Opened again before the files below it are read and before the next round
                // removes the tree.
                if (home.mode >= 0) {
                    fs::permissions(home_, fs::perms(0755));
                }
                if (home.mode == -2) {
                    std::ifstream in(home_);
                    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's own file");
                }
                // With the home folder missing or a file, the tree that held this file was removed
                // above, so there is nothing to compare.
                if (user.mode == -2 && home.mode >= 0 && documents.mode != -2) {
                    std::ifstream in(documentsFolder / "varnel lumo 12");
                    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's own file");
                }
                // The outer folder comes first: until "Documents" can be entered, the user folder
                // inside it cannot be reached. Places that hold no folder are skipped.
                for (const fs::path& folder : {home_ / "Documents", documentsFolder / "varnel lumo 12"}) {
                    std::error_code ec;
                    if (fs::is_directory(folder, ec)) {
                        fs::permissions(folder, fs::perms(0755), ec);
                    }
                }
            }
        }
    }
}

TEST_F(FoldersTest, RegistryFileFollowsTheConfigFolder) {
    EXPECT_EQ(platform::RegistryFile(), config_ / "varnel" / "registry.ini");
    // A relative value is ignored as for the config folder, so the file moves to ".config" under
    // the home folder.
    ScopedEnv relative("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(platform::RegistryFile(), home_ / ".config" / "varnel" / "registry.ini");
    EXPECT_FALSE(fs::exists(home_ / ".config" / "varnel")); // only named, never created
}

TEST_F(FoldersTest, InstallationRootOfInstalledAndFlatLayouts) {
    const fs::path prefix = root_.Path() / "prefix";
    fs::create_directories(prefix / "bin");
    // This folder is what sets "prefix" apart from "plain": a "bin" folder counts as installed
    // only with "share/varnel" beside it.
    fs::create_directories(prefix / "share" / "varnel");
    fs::create_directories(root_.Path() / "plain" / "bin");
    fs::create_directories(root_.Path() / "flat");
    struct Case {
        fs::path folder;
        fs::path root;
    };
    // The trailing separator needs its own case because the parent of "prefix/bin/" is
    // "prefix/bin"; the separator has to go before the parent is taken.
    const Case cases[] = {
        {prefix / "bin", prefix},                                         // installed layout
        {prefix / "bin/", prefix},                                        // trailing separator
        {root_.Path() / "plain" / "bin", root_.Path() / "plain" / "bin"}, // bin without share/varnel
        {root_.Path() / "flat", root_.Path() / "flat"},                   // a folder of its own
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::InstallationRoot(c.folder), c.root) << c.folder;
    }
}

TEST(ProgramFoldersTest, ExecutableAndDataFolders) {
    const fs::path program = platform::ProgramFolder();
    // On Linux this link leads to the executable of the running process, which gives the expected
    // folder without using the current folder or the arguments.
    EXPECT_EQ(program, fs::read_symlink("/proc/self/exe").parent_path());
    // The tests run from the build folder, so the data come from the source tree when it has them.
    const fs::path sourceData = fs::weakly_canonical(fs::path(VARNEL_TEST_DATA_DIR) / ".." / ".." / "data");
    // The expected path had its ".." steps resolved first, since paths are compared element by
    // element and not by the folder they lead to.
    EXPECT_EQ(platform::ProgramDataFolder(), fs::is_directory(sourceData) ? sourceData : program);
}

TEST(RuntimeFolderTest, XdgRuntimeDirOrPrivateTempFolder) {
    testenv::ScopedTempFolder runtime;
    testenv::ScopedTempFolder temp;
    // Points the fallback into a folder of the test's own, so the shared temporary folder is not
    // touched.
    ScopedEnv tmpdir("TMPDIR", temp.Path().string());
    {
        ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.Path().string());
        EXPECT_EQ(platform::RuntimeFolder(), runtime.Path());
    }
    // The user's number in the name keeps users of one temporary folder apart.
    const fs::path own = temp.Path() / ("varnel-" + std::to_string(::getuid()));
    // Empty, relative, and absolute but missing: each is passed over. The first round has the
    // private folder made, and the later ones must accept it as it stands.
    for (const char* value : {"", "relative", "/nonexistent/runtime"}) {
        ScopedEnv xdg("XDG_RUNTIME_DIR", std::string(value));
        EXPECT_EQ(platform::RuntimeFolder(), own) << value;
    }
    struct stat info {};
    ASSERT_EQ(::stat(own.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A folder of that name that others may write into is not used.
    ::chmod(own.c_str(), 0777);
    // Unset, so that the fallback is reached again. With the private folder now open to others,
    // the result is the temporary folder itself.
    ScopedEnv xdg("XDG_RUNTIME_DIR", std::nullopt);
    EXPECT_EQ(platform::RuntimeFolder(), temp.Path());
}

TEST(FolderHandleTest, NamesAFolderOfAnyDepthShortlyAndRefusesALink) {
    testenv::ScopedTempFolder root;
    // A folder deeper than many a buffer: its short name reaches into it, made step by step.
    fs::path deep = root.Path();
    // Each step adds 201 bytes, so at most 15 are needed and the letters stay within the alphabet.
    // The path ends at no more than 3200 bytes, which Linux still takes in one call.
    for (int i = 0; deep.native().size() < 3000; ++i) {
        deep /= std::string(200, static_cast<char>('a' + i));
        ASSERT_EQ(platform::MakeFolderStep(deep), 0) << deep.native().size();
    }
    const platform::FolderHandle held(deep);
    ASSERT_TRUE(held.IsOpen()) << held.Error();
    // The short name leaves nearly the whole length limit for what is appended to it, however long
    // the real path is.
    EXPECT_LT(held.Name().size(), 32u);
    WriteText(deep / "x", "inside");
    // The file was written through the long path and is looked up through the short one, so both
    // must lead to the same folder.
    EXPECT_TRUE(fs::exists(fs::path(held.Name()) / "x"));
    // It names the folder it opened, also after the folder was renamed.
    fs::rename(deep, deep.parent_path() / "renamed");
    EXPECT_TRUE(fs::exists(fs::path(held.Name()) / "x"));
    // The file "x" keeps the folder from being removed, and it is needed again below as a path
    // that is no folder.
    EXPECT_EQ(platform::RemoveFolderStep(deep.parent_path() / "renamed"), -1); // not empty

    fs::create_directory_symlink(root.Path(), root.Path() / "link");
    // A link to a real folder, a missing name and a regular file: a handle opened on any of them
    // stays closed, with an empty name and an error text.
    for (const fs::path& refused :
         {root.Path() / "link", root.Path() / "missing", deep.parent_path() / "renamed" / "x"}) {
        const platform::FolderHandle none(refused);
        EXPECT_FALSE(none.IsOpen()) << refused;
        EXPECT_EQ(none.Name(), "") << refused;
        EXPECT_NE(none.Error(), "") << refused;
    }
}

} // namespace
