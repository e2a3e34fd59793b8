// Tests that every file a style names is its own: a name whose files belong to another listed style is
// refused wherever a style gets a name, a rename changes only the style-name field of each file name, a
// removal deletes no file another style names, and an import writes no file of another style's.
#include "platform/Random.h"
#include "styles/CatalogueChange.h"
#include "styles/StyleChange.h"
#include "styles/StyleFileNames.h"
#include "styles/StyleFilePackage.h"
#include "styles/StyleImportCheck.h"
#include "styles/StyleNameHold.h"
#include "tests/compose/TrainingFixture.h"
#include "tests/styles/FolderSnapshot.h"
#include "tests/styles/RawZip.h"
#include "tests/styles/StyleRename.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace trainingtest {
namespace {

constexpr std::size_t Slot(int slot) {
    return static_cast<std::size_t>(slot);
}

/// A sandbox whose catalogue holds styles with pattern files and nets on disk, each file holding
/// "<style> <file>", so that a test sees whose bytes a file holds.
class StyleFileOwnersTest : public TrainingSandbox {
protected:
    static void SetUpTestSuite() { s_memoryTemp = TemporaryFoldersInMemory(); }
    static void TearDownTestSuite() { s_memoryTemp.reset(); }

    static std::string Bytes(const std::string& style, const std::string& file) { return style + " " + file; }

    /// Adds the style `name` naming the major harmony-function training and test pattern files and net of
    /// its name (or, where given, the names `files` by slot), each written with its bytes.
    StilEintrag& AddStyle(const std::string& name,
                          const std::vector<std::pair<int, std::string>>& files = {}) {
        StilEintrag style;
        style.name = name;
        style.trainingScores.Add("/scores/" + name + ".vrn");
        const std::vector<std::pair<int, std::string>> named =
            files.empty() ? std::vector<std::pair<int, std::string>>{{StilEintrag::PatternSlot(0, 0, 0),
                                                                      PatternFileName(0, false, name, false)},
                                                                     {StilEintrag::PatternSlot(0, 1, 0),
                                                                      PatternFileName(0, false, name, true)},
                                                                     {StilEintrag::NetzSlot(0, 0),
                                                                      NetFileName(0, false, name)}}
                          : files;
        for (const auto& [slot, file] : named) {
            style.files[Slot(slot)] = file;
            Write(NetworksPath(file), Bytes(name, file));
        }
        catalogue_.AddStil(style);
        return catalogue_.ElementAt(catalogue_.GetSize() - 1);
    }
    const StilEintrag& Style(const std::string& name) const { return catalogue_[catalogue_.FindStil(name)]; }
    /// Renames the style `from` to `to` as the Modify command does.
    CatalogueChangeResult Rename(const std::string& from, const std::string& to) {
        return RenameStyle(catalogue_, from, to);
    }
    Snapshot Take() const { return TakeSnapshot(Networks()); }

    inline static std::unique_ptr<testenv::ScopedEnv> s_memoryTemp;
};

// The reproduction: with "B" listed, a style renamed to "B_test" took B's test pattern file
// "hfd_B_test.pat" for its training patterns.
TEST_F(StyleFileOwnersTest, ARenameToANameWhoseFilesAreAnotherStylesIsRefused) {
    AddStyle("B");
    AddStyle("A");
    ASSERT_TRUE(catalogue_.Save());
    const Snapshot before = Take();
    const CatalogueChangeResult result = Rename("A", "B_test");
    EXPECT_FALSE(result.InMemory());
    EXPECT_NE(result.Message().value_or("").find("\"B\""), std::string::npos)
        << result.Message().value_or("");
    EXPECT_EQ(Read(NetworksPath("hfd_B_test.pat")), Bytes("B", "hfd_B_test.pat"));
    EXPECT_EQ(Take(), before) << Differences(Take(), before);
    EXPECT_GE(catalogue_.FindStil("A"), 0);
}

// The reproduction: a style "B_test" listed beside "B" (as an older version let it be made) names B's
// test pattern file as its training file; deleting "B_test" deleted B's file.
TEST_F(StyleFileOwnersTest, ARemovalDeletesNoFileAnotherStyleNames) {
    AddStyle("B");
    AddStyle("B_test", {{StilEintrag::PatternSlot(0, 0, 0), "hfd_B_test.pat"},
                        {StilEintrag::PatternSlot(0, 1, 0), "hfd_B_test_test.pat"},
                        {StilEintrag::NetzSlot(0, 0), "hfd_B_test.net"}});
    // Both name one file: it holds what was written last.
    Write(NetworksPath("hfd_B_test.pat"), Bytes("B", "hfd_B_test.pat"));
    ASSERT_TRUE(catalogue_.Save());
    ASSERT_TRUE(catalogue_.Change(RemovingStyle("B_test")).Made());
    EXPECT_EQ(Read(NetworksPath("hfd_B_test.pat")), Bytes("B", "hfd_B_test.pat"));
    EXPECT_FALSE(Exists(NetworksPath("hfd_B_test_test.pat")));
    EXPECT_FALSE(Exists(NetworksPath("hfd_B_test.net")));
    EXPECT_EQ(Read(NetworksPath("hfd_B.pat")), Bytes("B", "hfd_B.pat"));
}

// The reproduction: a new style "B_test" was analysed at its OK, and its training patterns went over
// B's test pattern file. The dialog's OK refuses the name, and the analysis claims none of its files.
TEST_F(StyleFileOwnersTest, ANewStyleWhoseFilesAreAnotherStylesIsNotAnalysed) {
    AddStyle("B");
    ASSERT_TRUE(catalogue_.Save());
    for (const int mode : {kNewStyle, kCopyStyle}) {
        const int source = mode == kCopyStyle ? catalogue_.FindStil("B") : -1;
        StilEintrag sourceStyle = source >= 0 ? catalogue_[source] : StilEintrag{};
        StilEintrag edited;
        EXPECT_NE(ValidateStyleChange(catalogue_, mode, source, sourceStyle, "B_test", {{"/s/a.vrn", true}},
                                      3, edited),
                  StyleChangeProblem::kNone)
            << mode;
    }
    const std::optional<std::string> refusal = ClaimPatternTwins(Networks(), "B_test", true);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_NE(refusal->find("\"B\""), std::string::npos) << *refusal;
    ReleasePatternTwins(Networks(), "B_test");
}

// The reproduction: a style "te" renamed to "X" had its test pattern file "hfd_te_test.pat" renamed to
// "hfd_X_Xst.pat": every "_te" was replaced, also the one in "_test".
TEST_F(StyleFileOwnersTest, ARenameReplacesTheStyleNameFieldOnly) {
    AddStyle("te");
    ASSERT_TRUE(catalogue_.Save());
    ASSERT_TRUE(Rename("te", "X").Made());
    const StilEintrag& renamed = Style("X");
    EXPECT_EQ(renamed.files[Slot(StilEintrag::PatternSlot(0, 1, 0))], "hfd_X_test.pat");
    EXPECT_EQ(renamed.files[Slot(StilEintrag::PatternSlot(0, 0, 0))], "hfd_X.pat");
    EXPECT_EQ(Read(NetworksPath("hfd_X_test.pat")), Bytes("te", "hfd_te_test.pat"));
    EXPECT_EQ(Read(NetworksPath("hfd_X.pat")), Bytes("te", "hfd_te.pat"));
    EXPECT_EQ(Read(NetworksPath("hfd_X.net")), Bytes("te", "hfd_te.net"));
    EXPECT_EQ(RenamedStyleFileName("hfd_te_test.pat", "te", "X"), "hfd_X_test.pat");

    // Renamed to its own name with "_test": its training file moves to the old name of its test file,
    // which moves on.
    ASSERT_TRUE(Rename("X", "X_test").Made());
    const StilEintrag& again = Style("X_test");
    EXPECT_EQ(again.files[Slot(StilEintrag::PatternSlot(0, 0, 0))], "hfd_X_test.pat");
    EXPECT_EQ(again.files[Slot(StilEintrag::PatternSlot(0, 1, 0))], "hfd_X_test_test.pat");
    EXPECT_EQ(Read(NetworksPath("hfd_X_test.pat")), Bytes("te", "hfd_te.pat"));
    EXPECT_EQ(Read(NetworksPath("hfd_X_test_test.pat")), Bytes("te", "hfd_te_test.pat"));
    EXPECT_FALSE(Exists(NetworksPath("hfd_X.pat")));
}

/// A style file of the style `name` whose major harmony-function net is named `net`.
fs::path PackageWithNet(const fs::path& folder, const std::string& name, const std::string& net) {
    StilEintrag style;
    style.name = name;
    style.akkordschema = 0;
    style.files[Slot(StilEintrag::NetzSlot(0, 0))] = net;
    Stilliste single;
    single.AddStil(style);
    const fs::path path = folder / (name + ".vsf");
    WriteRawZip(path, {{kPackageCatalogueName, single.ToBytes()}, {net, "package " + net}});
    return path;
}

// The reproduction: a style file of "P" whose net is "hfd_R_P.net", imported as "Q", wrote "hfd_R_Q.net",
// the net of the listed style "R_Q", without a question. It is refused before anything is written,
// naming the file and the style; so is one whose net would land on a file no style names.
TEST_F(StyleFileOwnersTest, AnImportWritesNoFileOfAnotherStyle) {
    AddStyle("R_Q");
    ASSERT_TRUE(catalogue_.Save());
    testenv::ScopedTempFolder packages;
    const fs::path package = PackageWithNet(packages.Path(), "P", "hfd_R_P.net");
    const Snapshot before = Take();
    StilEintrag entry;
    ASSERT_EQ(catalogue_.ReadPackageStil(package.string(), entry), 1);
    std::string problem;
    EXPECT_EQ(catalogue_.ImportPackage(entry, package.string(), "Q", "", nullptr, &problem), 0);
    EXPECT_NE(problem.find("\"hfd_R_Q.net\""), std::string::npos) << problem;
    EXPECT_NE(problem.find("\"R_Q\""), std::string::npos) << problem;
    EXPECT_EQ(Take(), before) << Differences(Take(), before);
    EXPECT_LT(catalogue_.FindStil("Q"), 0);

    Write(NetworksPath("hfd_R_S.net"), "a file no style names");
    const Snapshot unnamed = Take();
    ASSERT_EQ(catalogue_.ReadPackageStil(package.string(), entry), 1);
    EXPECT_EQ(catalogue_.ImportPackage(entry, package.string(), "S", "", nullptr, &problem), 0);
    EXPECT_NE(problem.find("\"hfd_R_S.net\""), std::string::npos) << problem;
    EXPECT_EQ(Take(), unnamed) << Differences(Take(), unnamed);
}

/// What the catalogue file lists: each style's named files with their bytes ("missing" for a file that
/// is not there).
using Listed = std::map<std::string, std::map<std::string, std::string>>;

/// Style names that make each other's file names or parts of them: "_test" suffixes, names that are
/// prefixes or "_"-parts of others, "test" and "_test" themselves.
const std::vector<std::string> kNamePool = {"B",    "B_test", "B_test_test", "te",   "te_test", "X",
                                            "test", "_test",  "a",           "a_te", "te_a",    "a_B",
                                            "R_Q",  "Q",      "R",           "Bx",   "B_x",     "x_B"};

class GeneratedNamesTest : public StyleFileOwnersTest {
protected:
    Listed Observe() const {
        Stilliste listed;
        listed.LoadFromFile(NetworksPath("Stilliste.txt").string());
        Listed seen;
        for (const StilEintrag& style : listed) {
            std::map<std::string, std::string>& files = seen[style.name];
            for (const std::string& file : style.files) {
                if (!file.empty()) {
                    files[file] = Exists(NetworksPath(file)) ? Read(NetworksPath(file)) : "missing";
                }
            }
        }
        return seen;
    }
    /// Why the listed styles break the rule: a file two styles name, or a file one style names that the
    /// program makes of another's name; empty when none does.
    static std::string SharedFiles(const Listed& seen) {
        std::string shared;
        for (const auto& [name, files] : seen) {
            for (const auto& [otherName, otherFiles] : seen) {
                if (otherName == name) {
                    continue;
                }
                const std::vector<std::string> made = StyleFileNames(otherName);
                for (const auto& [file, bytes] : files) {
                    if (otherFiles.contains(file) || std::count(made.begin(), made.end(), file) > 0) {
                        shared += " \"" + file + "\" of \"" + name + "\" belongs to \"" + otherName + "\";";
                    }
                }
            }
        }
        return shared;
    }
    /// The bytes of a style's files, whatever their names.
    static std::multiset<std::string> BytesOf(const std::map<std::string, std::string>& files) {
        std::multiset<std::string> bytes;
        for (const auto& [file, what] : files) {
            bytes.insert(what);
        }
        return bytes;
    }
    /// A style file of the style "P" whose major harmony-function net is named `net`.
    fs::path Package(const std::string& net) {
        const fs::path path = packages_.Path() / (net + ".vsf");
        if (!Exists(path)) {
            PackageWithNet(packages_.Path(), "P", net);
            fs::rename(packages_.Path() / "P.vsf", path);
        }
        return path;
    }
    /// The analysis of the style dialog's OK for `edited`, as the dialog runs it once its checks passed:
    /// the twins of the name claimed, the pattern files written (as OK of the analysis record puts them in
    /// place), then the style added or the source replaced.
    CatalogueChangeResult Analysed(StilEintrag edited, const std::string* source) {
        if (ClaimPatternTwins(Networks(), edited.name, source == nullptr || *source != edited.name)) {
            return {CatalogueChangeResult::Outcome::kRefused, "claimed"};
        }
        for (const bool test : {false, true}) {
            const std::string file = PatternFileName(0, false, edited.name, test);
            edited.files[Slot(StilEintrag::PatternSlot(0, test ? 1 : 0, 0))] = file;
            Write(NetworksPath(file), Bytes(edited.name, file) + " " + std::to_string(++written_));
        }
        ReleasePatternTwins(Networks(), edited.name);
        if (source == nullptr) {
            return catalogue_.Change(AddingStyle(edited));
        }
        const StilEintrag old = Style(*source);
        return catalogue_.Change(ReplacingStyle(*source, edited, old));
    }

    testenv::ScopedTempFolder packages_;
    int written_ = 0;
};

// The rule every change keeps: over a seeded run of changes of generated style names (each name from a
// pool of names that are "_test" suffixes, prefixes and "_"-parts of one another) through every entry
// point (New, Copy and Modify with their dialog's checks and analysis, the same changes without the
// dialog, a training naming its nets, the import dialog and the import of style files whose nets carry
// other styles' names, the removal), no file is named by two listed styles or named by one and made of
// another's name, every style the change did not touch names the same files with the same bytes, a
// renamed style keeps the bytes of all its files, and a removed style's files are gone.
TEST_F(GeneratedNamesTest, NoChangeOfOneStyleTouchesAnotherStylesFiles) {
    constexpr std::uint32_t kSeed = 20261218;
    constexpr int kChanges = 200;
    platform::RandomGenerator random(kSeed);
    const auto pick = [&random](const std::vector<std::string>& from) {
        return from[static_cast<std::size_t>(random.Next()) % from.size()];
    };
    ASSERT_TRUE(catalogue_.Save());
    const std::vector<ScoreRow> rows = {{"/scores/s.vrn", true}};
    int made = 0;
    for (int i = 0; i < kChanges; ++i) {
        const Listed before = Observe();
        std::vector<std::string> listed;
        for (const auto& [name, files] : before) {
            listed.push_back(name);
        }
        const std::string name = pick(kNamePool);
        const std::string source = listed.empty() ? std::string() : pick(listed);
        const int kind = random.Next() % 8;
        std::set<std::string> touched;
        std::string what;
        bool changed = false;
        if (kind <= 1 || source.empty()) { // New, through the dialog's checks or not
            what = "new " + name;
            StilEintrag edited;
            edited.trainingScores.Add("/scores/s.vrn");
            edited.name = name;
            if (kind == 1 || ValidateStyleChange(catalogue_, kNewStyle, -1, StilEintrag{}, name, rows, 3,
                                                 edited) == StyleChangeProblem::kNone) {
                changed = Analysed(edited, nullptr).Made();
            }
            touched = {name};
        } else if (kind == 2) { // Copy
            what = "copy of " + source + " as " + name;
            const int index = catalogue_.FindStil(source);
            StilEintrag edited;
            if (ValidateStyleChange(catalogue_, kCopyStyle, index, Style(source), name, rows, 3, edited) ==
                StyleChangeProblem::kNone) {
                changed = Analysed(edited, nullptr).Made();
            }
            touched = {name};
        } else if (kind == 3) { // Modify, renaming with or without a new analysis, or the bare change
            what = "rename of " + source + " to " + name;
            const int index = catalogue_.FindStil(source);
            StilEintrag edited = Style(source);
            const bool checked =
                ValidateStyleChange(catalogue_, kChangeStyle, index, Style(source), name,
                                    RowsOfStyle(Style(source)), 3, edited) == StyleChangeProblem::kNone;
            if (random.Next() % 3 == 0 && checked) {
                changed = Analysed(edited, &source).Made();
                what += " with an analysis";
            } else if (checked || random.Next() % 2 == 0) {
                changed = Rename(source, name).Made();
            }
            touched = {source, name};
        } else if (kind == 4) { // a training names and writes the style's major nets
            what = "training of " + source;
            StilEintrag trained = Style(source);
            for (int net = 0; net < 2; ++net) {
                const std::string file = NetFileName(net, false, source);
                trained.files[Slot(StilEintrag::NetzSlot(0, net))] = file;
                Write(NetworksPath(file), Bytes(source, file) + " " + std::to_string(++written_));
            }
            changed = catalogue_.Change(NamingStyleFiles(trained)).Made();
            touched = {source};
        } else if (kind == 5) { // the import dialog, then the import
            const std::string net =
                pick({"hfd_P.net", "hfd_R_P.net", "hfd_P_test.net", "hfd_" + pick(kNamePool) + "_P.net"});
            what = "import of a style file with \"" + net + "\" as " + name;
            const StyleImportCheck check = CheckStyleImport(catalogue_, name, false, "");
            if (check == StyleImportCheck::kOk || check == StyleImportCheck::kAskOverwrite ||
                random.Next() % 2 == 0) {
                StilEintrag entry;
                ASSERT_EQ(catalogue_.ReadPackageStil(Package(net).string(), entry), 1);
                changed = catalogue_.ImportPackage(entry, Package(net).string(), name, "", nullptr) == 1;
            }
            touched = {name};
        } else { // the removal
            what = "removal of " + source;
            changed = catalogue_.Change(RemovingStyle(source)).Made();
            touched = {source};
        }
        SCOPED_TRACE("seed " + std::to_string(kSeed) + ", change " + std::to_string(i) + ": " + what);
        made += changed ? 1 : 0;
        const Listed now = Observe();
        EXPECT_EQ(SharedFiles(now), "");
        for (const auto& [style, files] : before) {
            if (!touched.contains(style)) {
                EXPECT_TRUE(now.contains(style) && now.at(style) == files) << style << " changed";
            }
        }
        for (const auto& [style, files] : now) {
            for (const auto& [file, bytes] : files) {
                EXPECT_NE(bytes, "missing") << style << " names " << file;
            }
        }
        if (kind == 3 && changed && before.contains(source) && now.contains(name) &&
            !what.ends_with("analysis")) {
            EXPECT_EQ(BytesOf(now.at(name)), BytesOf(before.at(source))) << "the renamed style's files";
        }
        if (kind >= 6 && !source.empty() && changed) { // a removal, not the new style of an empty list
            for (const auto& [file, bytes] : before.at(source)) {
                EXPECT_FALSE(Exists(NetworksPath(file))) << file << " of the removed " << source;
            }
        }
        if (HasFailure()) {
            break;
        }
    }
    EXPECT_GT(made, kChanges / 5);
}

} // namespace
} // namespace trainingtest
