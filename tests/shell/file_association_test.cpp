// The ".vrn" association and the desktop launcher in temporary freedesktop folders, and the start-up's
// question about them.
#include "model/app/CVarnelApp.h"
#include "platform/IniFile.h"
#include "shell/desktop/AssociationQuestion.h"
#include "shell/desktop/FileAssociation.h"
#include "tests/platform/TestEnvironment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

// The parent folders are made first, because an ofstream does not create them. An existing file is
// replaced, and the temporary stream closes at the end of the statement, so the text is on disk
// when this returns.
void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A file that is missing reads as empty text, so a check against empty content does not show
// whether the file exists.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// Every file below a folder with its content.
std::map<std::string, std::string> FilesBelow(const fs::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    // With the error_code overloads a folder that does not exist ends the loop at once instead of
    // throwing. The tests rely on this for "usr" and "etc", which they may never have created.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Folders leave no trace in the map, so the empty "Desktop" that SetUp creates still
        // counts as nothing written.
        if (it->is_regular_file()) {
            files[fs::relative(it->path(), folder).string()] = ReadText(it->path());
        }
    }
    return files;
}

// A package of another program that claims the same "*.vrn" pattern under its own type. Linking
// must leave it byte for byte as it is.
constexpr const char* kOtherPackage = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-othervrn">
    <comment>Other program's score</comment>
    <glob pattern="*.vrn"/>
  </mime-type>
</mime-info>
)";

class FileAssociationTest : public ::testing::Test {
public: // the cases of WhatCountsAsMissing change the folders through the fixture
    // The members below are initialised in the order of their declaration, and each one uses those
    // before it: the program and the folders need root_, and association_ needs both. Moving one
    // up would read a member that is not yet constructed.
    testenv::ScopedTempFolder root_;
    // The space in the folder name makes the quotes in the Exec line matter. The tests use only
    // the path and put no file there.
    fs::path program_ = root_.Path() / "opt" / "varnel lumo" / "bin" / "varnel";
    // The user's level lies below "home" and the system's below "usr" and "etc", so FilesBelow on
    // one of these folders shows which level was written.
    DesktopFolders folders_ = [this] {
        DesktopFolders folders;
        folders.dataHome = root_.Path() / "home" / ".local" / "share";
        folders.dataDirs = {root_.Path() / "usr" / "share"};
        folders.configHome = root_.Path() / "home" / ".config";
        folders.configDirs = {root_.Path() / "etc" / "xdg"};
        folders.desktop = root_.Path() / "home" / "Desktop";
        return folders;
    }();
    FileAssociation association_{program_, folders_, false};

    void SetUp() override { fs::create_directories(folders_.desktop); }

    // The command goes in as given, so the caller must pass it already quoted. The text ends with
    // a line break, which lets a case append another key such as "Hidden=true".
    std::string OurEntry(const std::string& exec) const {
        return "[Desktop Entry]\nType=Application\nName=varnel\nExec=" + exec + "\n";
    }
    /// Our type, an entry and the default at the system's level.
    void LinkAtSystemLevel(const std::string& exec) {
        // Being linked takes three things that agree: a package giving the type the "*.vrn"
        // pattern, an entry with our command, and a default naming that entry. WhatCountsAsMissing
        // starts from here and spoils one at a time.
        const fs::path share = folders_.dataDirs[0];
        WriteText(
            share / "mime" / "packages" / "varnel.xml",
            R"(<mime-info><mime-type type="application/x-varnel"><glob pattern="*.vrn"/></mime-type></mime-info>)");
        WriteText(share / "applications" / "varnel.desktop", OurEntry(exec));
        WriteText(folders_.configDirs[0] / "mimeapps.list",
                  "[Default Applications]\napplication/x-varnel=varnel.desktop;\n");
    }
};

TEST_F(FileAssociationTest, OpenCommandQuotesTheExecutable) {
    // The path is expected unescaped between the quotes, which holds as long as the temporary
    // folder's own path has none of the characters escaped in the cases below.
    EXPECT_EQ(association_.OpenCommand(), "\"" + program_.string() + "\" %f");
    struct Case {
        const char* path;
        const char* exec;
    };
    // Two layers of escaping meet here. Inside a quoted Exec argument a quote, dollar, backtick or
    // backslash gets a backslash, and the desktop file's string rules then double each backslash.
    // So $ becomes \\$ and a single backslash becomes four. A percent sign is doubled because it
    // would start a field code such as %f. A path with a line break gives no command at all.
    const Case cases[] = {
        {"/usr/bin/varnel", R"("/usr/bin/varnel")"},
        {"/opt/my apps/varnel", R"("/opt/my apps/varnel")"},
        {"/opt/a\"b/varnel", R"("/opt/a\\"b/varnel")"},
        {"/opt/$HOME`x`/varnel", R"("/opt/\\$HOME\\`x\\`/varnel")"},
        {"/opt/a\\b/varnel", R"("/opt/a\\\\b/varnel")"},
        {"/opt/100%/varnel", R"("/opt/100%%/varnel")"},
        {"/opt/line\nbreak/varnel", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopExecCommand(c.path, ""), c.exec) << c.path;
    }
}

TEST_F(FileAssociationTest, NotLinkedThenLinkedAtTheUsersLevel) {
    // Nothing has been written yet, so both levels must start as not linked.
    EXPECT_FALSE(association_.IsFileTypeLinkedForUser());
    EXPECT_FALSE(association_.IsFileTypeLinked());
    // The user already has a list with a foreign default and a second section, so linking has to
    // merge its line in instead of replacing the file.
    WriteText(folders_.configHome / "mimeapps.list",
              "[Default Applications]\ntext/plain=gedit.desktop;\n\n[Added "
              "Associations]\nimage/png=gimp.desktop;\n");

    ASSERT_TRUE(association_.LinkFileTypeForUser("PNG bytes"));

    EXPECT_TRUE(association_.IsFileTypeLinkedForUser());
    EXPECT_FALSE(association_.IsFileTypeLinked()) << "nothing is written at the system's level";
    EXPECT_TRUE(FilesBelow(root_.Path() / "usr").empty());
    EXPECT_TRUE(FilesBelow(root_.Path() / "etc").empty());
    const std::string entry = ReadText(folders_.dataHome / "applications" / "varnel.desktop");
    // Each search starts and ends with a line break, so it matches a whole line and not the tail
    // of another key or a longer value.
    EXPECT_NE(entry.find("\nName=varnel\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nComment=Varnel Document\n"), std::string::npos);
    EXPECT_NE(entry.find("\nExec=" + association_.OpenCommand() + "\n"), std::string::npos);
    EXPECT_NE(entry.find("\nIcon=" + association_.IconPath().string() + "\n"), std::string::npos);
    EXPECT_NE(entry.find("\nMimeType=application/x-varnel;\n"), std::string::npos);
    // The bytes passed to LinkFileTypeForUser arrive unchanged in the file that the entry's Icon
    // key names.
    EXPECT_EQ(ReadText(association_.IconPath()), "PNG bytes");
    EXPECT_NE(
        ReadText(folders_.dataHome / "mime" / "packages" / "varnel.xml").find("<glob pattern=\"*.vrn\"/>"),
        std::string::npos);
    // The new default goes to the end of its own section, before the blank line, and the section
    // after it keeps its place.
    EXPECT_EQ(ReadText(folders_.configHome / "mimeapps.list"),
              "[Default Applications]\ntext/plain=gedit.desktop;\napplication/x-varnel=varnel.desktop;\n\n"
              "[Added Associations]\nimage/png=gimp.desktop;\n")
        << "the other lines stay";
}

TEST_F(FileAssociationTest, LinkedAtTheSystemsLevel) {
    // A link at the system's level does not make the user's level count as linked. Together with
    // the test above this keeps the two queries apart.
    LinkAtSystemLevel(association_.OpenCommand());
    EXPECT_TRUE(association_.IsFileTypeLinked());
    EXPECT_FALSE(association_.IsFileTypeLinkedForUser());
}

TEST_F(FileAssociationTest, WhatCountsAsMissing) {
    struct Case {
        const char* label;
        // The fixture is passed in because the lambdas capture nothing. Its members must be public
        // for this: a test is a class derived from the fixture and could not reach protected
        // members through a plain FileAssociationTest reference.
        std::function<void(FileAssociationTest&)> change;
    };
    const Case cases[] = {
        {"another Exec",
         [](FileAssociationTest& t) {
             WriteText(t.folders_.dataDirs[0] / "applications" / "varnel.desktop",
                       t.OurEntry("\"/elsewhere/varnel\" %f"));
         }},
        {"the command in other letter case",
         [](FileAssociationTest& t) {
             // Position 0 is the opening quote and position 1 the slash, so position 2 is the
             // first letter of the path: "/tmp/... becomes "/Tmp/... and must no longer match. The
             // cast keeps toupper from getting a negative value, which would be undefined.
             std::string exec = t.association_.OpenCommand();
             exec[2] = static_cast<char>(std::toupper(static_cast<unsigned char>(exec[2])));
             WriteText(t.folders_.dataDirs[0] / "applications" / "varnel.desktop", t.OurEntry(exec));
         }},
        {"the type unknown",
         [](FileAssociationTest& t) {
             // The entry and the default stay in place; without the package they do not suffice.
             fs::remove(t.folders_.dataDirs[0] / "mime" / "packages" / "varnel.xml");
         }},
        {"the type without the pattern",
         [](FileAssociationTest& t) {
             // The type is still declared, but only for "*.vrx", so knowing the type's name is not
             // enough.
             WriteText(t.folders_.dataDirs[0] / "mime" / "packages" / "varnel.xml",
                       "<mime-info><mime-type type=\"application/x-varnel\"><glob pattern=\"*.vrx\"/>"
                       "</mime-type></mime-info>");
         }},
        {"the entry hidden",
         [](FileAssociationTest& t) {
             // This entry goes to the user's folder while the system's one stays intact. Its
             // command is right, so the Hidden key alone makes the difference, and it shows that
             // the user's entry takes precedence over the system's entry of the same name.
             WriteText(t.folders_.dataHome / "applications" / "varnel.desktop",
                       t.OurEntry(t.association_.OpenCommand()) + "Hidden=true\n");
         }},
        {"another default",
         [](FileAssociationTest& t) {
             // The other entry really exists and stands first in the list. Our entry in second
             // place does not count as the default.
             WriteText(t.folders_.dataDirs[0] / "applications" / "other.desktop", t.OurEntry("other %f"));
             WriteText(t.folders_.configDirs[0] / "mimeapps.list",
                       "[Default Applications]\napplication/x-varnel=other.desktop;varnel.desktop;\n");
         }},
        {"a default that leaves its folder",
         [](FileAssociationTest& t) {
             // Joined to the applications folder this name would lead back to the right entry
             // file, yet a default that is a path and not a plain entry name is not accepted.
             WriteText(t.folders_.configDirs[0] / "mimeapps.list",
                       "[Default Applications]\napplication/x-varnel=../applications/varnel.desktop;\n");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from empty folders. The user's data folder is cleared too, because the
        // hidden entry would otherwise shadow the system's entry in the cases after it. No case
        // writes to the user's configuration folder, so that one can stay.
        fs::remove_all(root_.Path() / "usr");
        fs::remove_all(root_.Path() / "etc");
        fs::remove_all(folders_.dataHome);
        LinkAtSystemLevel(association_.OpenCommand());
        // This proves the starting state, so that the failure expected below can come only from
        // the change.
        ASSERT_TRUE(association_.IsFileTypeLinked());
        c.change(*this);
        EXPECT_FALSE(association_.IsFileTypeLinked());
    }
}

TEST_F(FileAssociationTest, LinkingRewritesAnotherExecAndLeavesAnotherProgramsTypeAlone) {
    // Another program owns "*.vrn" under its own type, with its own entry and default.
    WriteText(folders_.dataHome / "mime" / "packages" / "othervrn.xml", kOtherPackage);
    WriteText(
        folders_.dataHome / "applications" / "othervrn.desktop",
        "[Desktop Entry]\nType=Application\nName=Other\nExec=other %f\nMimeType=application/x-othervrn;\n");
    WriteText(folders_.dataHome / "applications" / "varnel.desktop", OurEntry("\"/old/place/varnel\" %f"));
    WriteText(folders_.configHome / "mimeapps.list",
              "[Default Applications]\napplication/x-othervrn=othervrn.desktop;\n"
              "application/x-varnel=varnel.desktop;\n");
    EXPECT_FALSE(association_.IsFileTypeLinkedForUser()) << "the command of another place counts as missing";
    // The foreign files are kept as text before linking, so that the checks afterwards notice even
    // a change of formatting.
    const std::string package = ReadText(folders_.dataHome / "mime" / "packages" / "othervrn.xml");
    const std::string entry = ReadText(folders_.dataHome / "applications" / "othervrn.desktop");

    ASSERT_TRUE(association_.LinkFileTypeForUser(""));

    EXPECT_TRUE(association_.IsFileTypeLinkedForUser());
    EXPECT_EQ(ReadText(folders_.dataHome / "mime" / "packages" / "othervrn.xml"), package);
    EXPECT_EQ(ReadText(folders_.dataHome / "applications" / "othervrn.desktop"), entry);
    // The value is read by section and key, so the check does not depend on where the line stands
    // in the list.
    EXPECT_EQ(platform::GetProfileString(folders_.configHome / "mimeapps.list", "Default Applications",
                                         "application/x-othervrn", ""),
              "othervrn.desktop;");
    EXPECT_EQ(ReadText(folders_.dataHome / "applications" / "varnel.desktop").find("Icon="),
              std::string::npos)
        << "no icon given, none named";
}

TEST_F(FileAssociationTest, TheLauncherOnTheDesktop) {
    EXPECT_FALSE(association_.HasDesktopIcon());
    ASSERT_TRUE(association_.CreateDesktopIcon("PNG"));
    EXPECT_TRUE(association_.HasDesktopIcon());
    const fs::path launcher = folders_.desktop / "varnel lumo 12.desktop";
    // The whole file is compared, so a new key or another order of keys must be entered here as
    // well. Unlike the entry for documents, the launcher's command ends without %f, as it starts
    // the program without a file.
    EXPECT_EQ(ReadText(launcher),
              "[Desktop Entry]\nType=Application\nName=varnel lumo 12\nComment=varnel\nExec=\"" +
                  program_.string() + "\"\nIcon=" + association_.IconPath().string() + "\nTerminal=false\n");
    // The word struct is needed, since a function of the same name hides the type.
    struct stat info {};
    ASSERT_EQ(::stat(launcher.c_str(), &info), 0);
    // The mask removes the bits for the kind of file. What remains must be exactly 0755, read and
    // execute for everyone and write for the owner; a freshly written file has no execute bit by
    // itself.
    EXPECT_EQ(info.st_mode & 0777, 0755u);

    // An empty path stands for a system without a desktop folder: there is no launcher to find,
    // and creating one reports failure.
    DesktopFolders noDesktop = folders_;
    noDesktop.desktop.clear();
    const FileAssociation without(program_, noDesktop, false);
    EXPECT_FALSE(without.HasDesktopIcon());
    EXPECT_FALSE(without.CreateDesktopIcon());
}

// ---- the start-up's question ----

class AssociationQuestionTest : public FileAssociationTest {
protected:
    struct Asked {
        bool askLink;
        bool askIcon;
    };
    /// Runs the question with a dialog that answers `answer` and records what it was asked.
    std::vector<Asked> Ask(const LinksAnswer& answer, const FileAssociation& association) {
        // One record is added for each dialog, so an empty result means that nothing was asked.
        // The dialog lambda writes to this local through a reference, so it must be called before
        // AskFileAssociation returns.
        std::vector<Asked> asked;
        AskFileAssociation(
            association, app_,
            [&asked, answer](bool askLink, bool askIcon) {
                asked.push_back({askLink, askIcon});
                return answer;
            },
            [this] {
                ++iconsDrawn_;
                return std::string("PNG");
            });
        return asked;
    }
    // An answer is given in the order: do not ask again, link, launcher. The cases with the label
    // "OK" below all start with false.
    std::vector<Asked> Ask(const LinksAnswer& answer) { return Ask(answer, association_); }

    void SetUp() override {
        FileAssociationTest::SetUp();
        // The settings go to "user", beside "home" and not below it. That is why the tests can
        // demand that "home" stays empty while a setting is written.
        app_.SetUserFolder((root_.Path() / "user").string());
        fs::create_directories(root_.Path() / "user");
    }
    CVarnelApp app_;
    /// How often the icon was asked for: only when something is written.
    int iconsDrawn_ = 0;
};

TEST_F(AssociationQuestionTest, NothingIsAskedWhenBothArePresent) {
    LinkAtSystemLevel(association_.OpenCommand());
    ASSERT_TRUE(association_.CreateDesktopIcon());
    // The dialog would answer yes to both, so an unwanted question would show in the records and
    // in the count of drawn icons.
    EXPECT_TRUE(Ask({false, true, true}).empty());

    // Linked for the user only: no question either.
    fs::remove_all(root_.Path() / "etc");
    // With "etc" gone the system's default is missing, so from here the user's link alone has to
    // keep the question away.
    ASSERT_TRUE(association_.LinkFileTypeForUser(""));
    EXPECT_TRUE(Ask({false, true, true}).empty());
    EXPECT_EQ(iconsDrawn_, 0);
}

TEST_F(AssociationQuestionTest, DoNotAskAgainWritesOnlyTheSetting) {
    const std::vector<Asked> asked = Ask({true, false, false});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].askLink);
    EXPECT_TRUE(asked[0].askIcon);
    // The setting alone does not stop AskFileAssociation: the second call below still opens the
    // dialog although the value is already 0.
    EXPECT_EQ(app_.GetSetting(ini::kAskAssocFile), 0);
    EXPECT_TRUE(FilesBelow(root_.Path() / "home").empty()) << "nothing else is written";
    // Even with both boxes ticked the answer writes nothing else.
    EXPECT_EQ(Ask({true, true, true}).size(), 1u);
    EXPECT_TRUE(FilesBelow(root_.Path() / "home").empty());
    EXPECT_EQ(iconsDrawn_, 0);
}

TEST_F(AssociationQuestionTest, OnlyTheLauncherMissingCreatesOnlyTheLauncher) {
    ASSERT_TRUE(association_.LinkFileTypeForUser(""));
    // The files are recorded after linking, so anything the question adds or rewrites shows up as
    // a difference.
    const std::map<std::string, std::string> before = FilesBelow(folders_.dataHome);
    const std::string lists = ReadText(folders_.configHome / "mimeapps.list");

    // The answer ticks the link as well, although the dialog was not asked to offer it. The tick
    // must have no effect.
    const std::vector<Asked> asked = Ask({false, true, true});

    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked[0].askLink);
    EXPECT_TRUE(asked[0].askIcon);
    EXPECT_TRUE(association_.HasDesktopIcon());
    struct stat info {};
    ASSERT_EQ(::stat((folders_.desktop / "varnel lumo 12.desktop").c_str(), &info), 0);
    // Only the owner's execute bit is checked here; TheLauncherOnTheDesktop compares the exact
    // mode.
    EXPECT_NE(info.st_mode & 0100, 0u) << "executable";
    std::map<std::string, std::string> after = FilesBelow(folders_.dataHome);
    // The launcher brings its icon file along, the one permitted addition. The key is built as
    // FilesBelow builds it, relative to the same folder, or the erase would find nothing.
    after.erase(fs::relative(association_.IconPath(), folders_.dataHome).string());
    EXPECT_EQ(after, before) << "the association is not written again";
    EXPECT_EQ(ReadText(folders_.configHome / "mimeapps.list"), lists);
}

TEST_F(AssociationQuestionTest, ChoicesAreCarriedOutAsAnswered) {
    struct Case {
        const char* label;
        LinksAnswer answer;
        bool linked;
        bool icon;
    };
    const Case cases[] = {
        {"OK with both", {false, true, true}, true, true},
        {"OK with the link", {false, true, false}, true, false},
        {"OK with nothing ticked, or No", {false, false, false}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Removing "home" drops the link, the launcher and the icon of the case before. The
        // desktop folder must be made again by hand, because SetUp runs once for the test and not
        // for each case.
        fs::remove_all(root_.Path() / "home");
        fs::create_directories(folders_.desktop);
        iconsDrawn_ = 0;
        EXPECT_EQ(Ask(c.answer).size(), 1u);
        // The condition groups as (linked or icon) ? 1 : 0. With both ticked one drawing serves
        // the entry and the launcher, and with nothing ticked none is made.
        EXPECT_EQ(iconsDrawn_, c.linked || c.icon ? 1 : 0) << "drawn once, for what is written";
        EXPECT_EQ(association_.IsFileTypeLinkedForUser(), c.linked);
        EXPECT_EQ(association_.HasDesktopIcon(), c.icon);
        // Declining is not the same as "do not ask again": the setting is 1 after every one of
        // these answers.
        EXPECT_EQ(app_.GetSetting(ini::kAskAssocFile), 1);
    }
}

TEST_F(AssociationQuestionTest, WithoutADesktopFolderOnlyTheLinkIsAsked) {
    DesktopFolders noDesktop = folders_;
    noDesktop.desktop.clear();
    const FileAssociation association(program_, noDesktop, false);
    // The launcher is ticked in the answer, but without a desktop folder it is neither offered nor
    // a reason to ask again.
    const std::vector<Asked> asked = Ask({false, true, true}, association);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].askLink);
    EXPECT_FALSE(asked[0].askIcon);
    EXPECT_TRUE(Ask({false, true, true}, association).empty()) << "linked now, and no launcher to offer";
}

} // namespace
