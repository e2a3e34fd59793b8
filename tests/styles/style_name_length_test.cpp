// Tests of style names too long for the file names made from them: every place a style name enters the
// catalogue refuses one whose files could not be made in the networks folder, before any file is
// written, and a rename never leaves a style with files under names that do not exist.
#include "platform/FileNames.h"
#include "styles/StyleChange.h"
#include "styles/StyleFileNames.h"
#include "styles/StyleFilePackage.h"
#include "styles/StyleImportCheck.h"
#include "styles/StyleNameLength.h"
#include "tests/compose/TrainingFixture.h"
#include "tests/styles/FolderSnapshot.h"
#include "tests/styles/RawZip.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace trainingtest {
namespace {

/// The names of the files the program makes beside a style's file, with the largest process id and
/// count a temporary file's name can carry: the twin of a net or pattern file, the twin's temporary file
/// while a training writes it, the import's staged file and the original it keeps.
std::vector<std::string> WithWorkFiles(const std::vector<std::string>& files) {
    const std::string pair = ".tmp." + std::to_string(std::numeric_limits<pid_t>::max()) + "." +
                             std::to_string(std::numeric_limits<unsigned>::max());
    std::vector<std::string> names;
    for (const std::string& file : files) {
        if (!file.empty()) {
            names.insert(names.end(), {file, file + ".tmp", file + ".tmp" + pair, file + ".import" + pair,
                                       file + ".import-kept" + pair});
        }
    }
    return names;
}

/// Makes each named file in `folder` that is not there yet and removes them again: empty when each could
/// be made, else the first that could not and the system's reason.
std::string MakeEach(const std::string& folder, const std::vector<std::string>& names) {
    std::string failed;
    std::vector<std::string> made;
    for (const std::string& name : names) {
        const std::string path = folder + name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) {
            failed = "\"" + name + "\" (" + std::strerror(errno) + ")";
            break;
        }
        if (fd >= 0) {
            ::close(fd);
            made.push_back(path);
        }
    }
    for (const std::string& path : made) {
        ::unlink(path.c_str());
    }
    return failed;
}

/// Style names of lengths around a bound in bytes, by turns up to six bytes below or at it and up to six
/// above it (a name of several-byte characters may end a byte or two further), of ASCII characters and of
/// characters that take two ("é", "ß") and three ("€", "–") bytes of UTF-8, all of them ones the style
/// list keeps.
class NameMaker {
public:
    explicit NameMaker(unsigned seed) : random_(seed) {}

    std::string Next(std::size_t bound) {
        above_ = !above_;
        const std::size_t below = std::min<std::size_t>(Pick(7), bound > 0 ? bound - 1 : 0);
        const std::size_t target = above_ ? bound + 1 + Pick(6) : bound - below;
        std::string name;
        while (name.size() < target) {
            name += kPieces[Pick(std::size(kPieces))];
        }
        return name;
    }

private:
    std::size_t Pick(std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
    }

    static constexpr std::string_view kPieces[] = {"a",      "Q",      "7",      " ",     "-",
                                                   "\u00e9", "\u00df", "\u20ac", "\u2013"};
    std::mt19937 random_;
    bool above_ = true;
};

constexpr unsigned kSeed = 20240917;

/// A catalogue with the user style "A" whose nets and pattern files lie in the networks folder.
class StyleNameLengthTest : public TrainingSandbox {
protected:
    static void SetUpTestSuite() { s_memoryTemp = TemporaryFoldersInMemory(); }
    static void TearDownTestSuite() { s_memoryTemp.reset(); }

    void SetUp() override {
        TrainingSandbox::SetUp();
        MakeStyleA(false);
        ASSERT_TRUE(catalogue_.Save());
    }

    /// The catalogue holds only the style "A" with all its files, made afresh in an empty networks
    /// folder; `doubled` names its last net "um_A_A.net", a name that carries the style name twice.
    void MakeStyleA(bool doubled) {
        catalogue_.RemoveAll();
        fs::remove_all(Networks());
        fs::create_directories(Networks());
        StilEintrag style;
        style.name = "A";
        style.trainingScores.Add((temp_.Path() / "a.vrn").string());
        for (const bool minor : {false, true}) {
            for (int kind = 0; kind < kStyleNetKinds; ++kind) {
                for (const bool test : {false, true}) {
                    style.files[static_cast<std::size_t>(StilEintrag::PatternSlot(minor, test, kind))] =
                        PatternFileName(kind, minor, "A", test);
                }
                style.files[static_cast<std::size_t>(StilEintrag::NetzSlot(minor, kind))] =
                    NetFileName(kind, minor, "A");
            }
        }
        if (doubled) {
            style.files[static_cast<std::size_t>(StilEintrag::NetzSlot(1, 3))] = "um_A_A.net";
        }
        for (const std::string& file : style.files) {
            if (!file.empty()) {
                Write(NetworksPath(file), "bytes of " + file);
            }
        }
        catalogue_.AddStil(style);
    }

    /// A networks folder so deep that its path, not its file system's limit for a name, bounds the names
    /// in it: at most 120 bytes.
    std::string DeepFolder() const {
        const std::string folder = testenv::DeepFolderPath(temp_.Path().string(), 120);
        fs::create_directories(folder);
        return folder + "/";
    }

    /// A style file of the style "P" with its nets named for it, one "hfd_P_P.net" when `doubled`.
    fs::path WritePackage(bool doubled = false) const {
        StilEintrag style;
        style.name = "P";
        style.akkordschema = 0;
        std::vector<std::pair<std::string, std::string>> entries;
        for (int kind = 0; kind < kStyleNetKinds; ++kind) {
            const std::string net = doubled && kind == 0 ? "hfd_P_P.net" : NetFileName(kind, false, "P");
            style.files[static_cast<std::size_t>(StilEintrag::NetzSlot(0, kind))] = net;
            entries.emplace_back(net, "net");
        }
        Stilliste single;
        single.AddStil(style);
        entries.emplace(entries.begin(), kPackageCatalogueName, single.ToBytes());
        const fs::path path = packages_.Path() / (doubled ? "doubled.vsf" : "style.vsf");
        WriteRawZip(path, entries);
        return path;
    }
    int Import(const fs::path& package, const std::string& name, std::string* problem) {
        StilEintrag entry;
        if (catalogue_.ReadPackageStil(package.string(), entry, problem) != 1) {
            return -1;
        }
        return catalogue_.ImportPackage(entry, package.string(), name, "", nullptr, problem);
    }
    std::vector<ScoreRow> Rows() const { return {{(temp_.Path() / "a.vrn").string(), true}}; }

    testenv::ScopedTempFolder packages_;
    static inline std::unique_ptr<testenv::ScopedEnv> s_memoryTemp;
};

// The reproduction: a style name of 300 characters passed the style dialog's OK (New, Copy, Modify, also
// the wizard's first page) and the import dialog's, and the analysis then failed with "Sample file could
// not be opened": no file name of 300 characters can be made.
TEST_F(StyleNameLengthTest, AStyleNameOf300CharactersIsRefusedWhereItEnters) {
    const std::string name(300, 'n');
    for (const int mode : {kNewStyle, kCopyStyle, kChangeStyle}) {
        StilEintrag edited;
        EXPECT_NE(ValidateStyleChange(catalogue_, mode, 0, catalogue_[0], name, Rows(), 0, edited),
                  StyleChangeProblem::kNone)
            << "mode " << mode;
    }
    EXPECT_NE(CheckStyleImport(catalogue_, name, false, ""), StyleImportCheck::kOk);
}

// A style renamed to such a name kept its files under their old names, while the catalogue named them
// under new names that no file has: the style lost every net and pattern file.
TEST_F(StyleNameLengthTest, ARenameToANameTooLongLeavesTheStyleWhole) {
    StilEintrag renamed = catalogue_[0];
    renamed.name = std::string(300, 'n');
    catalogue_.ReplaceStil(0, renamed);
    for (const std::string& file : catalogue_[0].files) {
        if (!file.empty()) {
            std::error_code error;
            EXPECT_TRUE(fs::exists(NetworksPath(file), error))
                << "the style names \"" << file << "\", which is not there (" << error.message() << ")";
        }
    }
}

// A style file imported under such a name was refused as if the networks folder could not be written.
TEST_F(StyleNameLengthTest, AnImportUnderANameTooLongSaysTheNameIsTooLong) {
    const fs::path package = WritePackage();
    const Snapshot before = TakeSnapshot(temp_.Path());
    std::string problem;
    EXPECT_EQ(Import(package, std::string(300, 'n'), &problem), 0);
    EXPECT_NE(problem.find("is too long"), std::string::npos) << problem;
    EXPECT_EQ(Differences(TakeSnapshot(temp_.Path()), before), "");
}

// The refusal names the name and says how many characters a style name may have, counting those outside
// ASCII as the bytes they take: on a file system of names of 255 bytes, 204 (255 less the 13 bytes of
// "hfd_" and "_test.pat" and the 38 of ".import-kept.tmp.<pid>.<count>" at their longest); in a folder
// whose path leaves 120 bytes for a name, 69.
TEST_F(StyleNameLengthTest, TheRefusalSaysHowManyCharactersANameMayHave) {
    if (platform::MaxFileNameBytes(Networks()) != 255) {
        GTEST_SKIP() << "the temporary folder's file system does not take names of 255 bytes";
    }
    const std::string deep = DeepFolder();
    ASSERT_EQ(platform::MaxFileNameBytes(deep), 120u);
    struct Case {
        std::string name;
        bool deep;
        const char* says; ///< empty: the name fits
    };
    std::string euros;
    for (int i = 0; i < 68; ++i) {
        euros += "\u20ac";
    }
    const Case cases[] = {
        {std::string(204, 'n'), false, ""},
        {std::string(205, 'n'), false, "may have at most 204 characters there"},
        {std::string(202, 'e') + "\u00e9", false, ""},
        {std::string(203, 'e') + "\u00e9", false, "and this one counts as 205"},
        {euros, false, ""},
        {euros + "e", false, "counting as two (such as \"\u00e9\") or three (such as \"\u20ac\")"},
        {std::string(67, 'n') + "\u20ac", false, ""},
        {std::string(69, 'n'), true, ""},
        {std::string(67, 'n') + "\u20ac", true, "may have at most 69 characters there"},
        {std::string(70, 'n'), true, "where a file name may have at most 120 bytes"},
    };
    for (const Case& c : cases) {
        const std::string folder = c.deep ? deep : Networks();
        const std::optional<std::string> refusal = StyleNameLengthRefusal(c.name, folder);
        if (*c.says == '\0') {
            EXPECT_EQ(refusal, std::nullopt) << c.name;
            continue;
        }
        ASSERT_TRUE(refusal.has_value()) << c.name;
        EXPECT_EQ(refusal->rfind("The style name \"" + c.name + "\" is too long: ", 0), 0u) << *refusal;
        EXPECT_NE(refusal->find(c.says), std::string::npos) << *refusal;
        EXPECT_NE(refusal->find("networks folder \"" + platform::FolderPath(folder).string() + "\""),
                  std::string::npos)
            << *refusal;
        EXPECT_EQ(refusal->back(), '.');
    }
}

// Over generated names of lengths around the bound, ASCII and of two- and three-byte characters, in a
// networks folder whose file system bounds a name and in one whose path does: every name the style
// dialog takes for a new style or a copy, and the import dialog, leaves room for every file the program
// makes of it (its pattern files and nets, their twins, a twin being written, an import's staged files
// and kept originals, with the longest process id and count); every one they refuse leaves none, and
// changes nothing. The dialogs agree.
TEST_F(StyleNameLengthTest, EveryNameTheDialogsTakeLeavesRoomForEveryFileMadeOfIt) {
    NameMaker maker(kSeed);
    // Fewer names in the deep folder, whose paths of 4 KB each make every step slow under the sanitizers.
    for (const auto& [folder, names] : {std::pair{Networks(), 80}, std::pair{DeepFolder(), 30}}) {
        catalogue_.SetNetworksFolder(folder);
        const std::size_t bound = MaxStyleNameBytes(folder);
        int taken = 0;
        int refused = 0;
        for (int i = 0; i < names; ++i) {
            const std::string name = maker.Next(bound);
            SCOPED_TRACE("seed " + std::to_string(kSeed) + ", name " + std::to_string(i) + " of " +
                         std::to_string(name.size()) + " bytes in " + folder);
            const Snapshot before = TakeSnapshot(folder);
            StilEintrag edited;
            edited.name = "before";
            const StyleChangeProblem made =
                ValidateStyleChange(catalogue_, kNewStyle, -1, StilEintrag{}, name, Rows(), 0, edited);
            ASSERT_TRUE(made == StyleChangeProblem::kNone || made == StyleChangeProblem::kNameTooLong);
            StilEintrag copy;
            EXPECT_EQ(ValidateStyleChange(catalogue_, kCopyStyle, 0, catalogue_[0], name, Rows(), 0, copy),
                      made);
            EXPECT_EQ(CheckStyleImport(catalogue_, name, false, "") == StyleImportCheck::kOk,
                      made == StyleChangeProblem::kNone);
            const std::string failed = MakeEach(folder, WithWorkFiles(StyleFileNames(name)));
            if (made == StyleChangeProblem::kNone) {
                EXPECT_EQ(failed, "");
                ++taken;
            } else {
                EXPECT_NE(failed, "") << "refused, though every file could be made";
                EXPECT_EQ(edited.name, "before");
                ++refused;
            }
            EXPECT_EQ(Differences(TakeSnapshot(folder), before), "");
        }
        EXPECT_GT(taken, names / 4);
        EXPECT_GT(refused, names / 4);
    }
}

// Over generated new names of lengths around the bound, for a style of the default file names and for
// one with a net that carries its name twice, in both folders: a rename the style dialog's Modify takes
// moves every file of the style to its new name, which leaves room for the work files beside it, and the
// catalogue names each where it is; a rename it refuses, the catalogue refuses too, and then no file
// moves and the style stays as it was.
TEST_F(StyleNameLengthTest, EveryRenameMovesEveryFileOrNone) {
    NameMaker maker(kSeed + 1);
    for (const auto& [folder, names] : {std::pair{Networks(), 16}, std::pair{DeepFolder(), 8}}) {
        catalogue_.SetNetworksFolder(folder);
        for (const bool doubled : {false, true}) {
            MakeStyleA(doubled);
            const std::size_t bound = MaxStyleNameBytes(folder, &catalogue_[0]);
            int moved = 0;
            int kept = 0;
            for (int i = 0; i < names; ++i) {
                MakeStyleA(doubled);
                const std::string name = maker.Next(bound);
                SCOPED_TRACE("seed " + std::to_string(kSeed + 1) + ", name " + std::to_string(i) + " of " +
                             std::to_string(name.size()) + " bytes in " + folder +
                             (doubled ? ", one net named twice" : ""));
                const StilEintrag source = catalogue_[0];
                const Snapshot before = TakeSnapshot(folder);
                StilEintrag edited = source;
                const StyleChangeProblem checked =
                    ValidateStyleChange(catalogue_, kChangeStyle, 0, source, name, Rows(), 0, edited);
                ASSERT_TRUE(checked == StyleChangeProblem::kNone ||
                            checked == StyleChangeProblem::kNameTooLong);
                StilEintrag renamed = source;
                renamed.name = name;
                const bool replaced = catalogue_.ReplaceStil(0, renamed);
                EXPECT_EQ(replaced, checked == StyleChangeProblem::kNone);
                if (replaced) {
                    for (std::size_t slot = 0; slot < source.files.size(); ++slot) {
                        const std::string& file = catalogue_[0].files[slot];
                        if (source.files[slot].empty()) {
                            continue;
                        }
                        EXPECT_EQ(Read(folder + file), "bytes of " + source.files[slot]) << file;
                        EXPECT_NE(file, source.files[slot]);
                    }
                    std::vector<std::string> files(catalogue_[0].files.begin(), catalogue_[0].files.end());
                    const std::vector<std::string> made = StyleFileNames(name);
                    files.insert(files.end(), made.begin(), made.end());
                    EXPECT_EQ(MakeEach(folder, WithWorkFiles(files)), "");
                    ++moved;
                } else {
                    EXPECT_EQ(Differences(TakeSnapshot(folder), before), "");
                    EXPECT_EQ(catalogue_[0].name, "A");
                    EXPECT_EQ(catalogue_[0].files, source.files);
                    std::vector<std::string> files;
                    for (const std::string& file : source.files) {
                        files.push_back(RenamedStyleFileName(file, "A", name));
                    }
                    EXPECT_NE(MakeEach(folder, WithWorkFiles(files)), "")
                        << "refused, though every file could take its new name";
                    ++kept;
                }
            }
            EXPECT_GT(moved, names / 4);
            EXPECT_GT(kept, names / 4);
        }
    }
}

// Over generated names of lengths around the bound, for a style file of nets named for its style and
// for one with a net that carries the name twice: an import under a name it takes puts every net in
// place under a name that leaves room for the work files beside it, and for those of the style's pattern
// files and nets; one it refuses says the name or the net is too long and changes no file.
TEST_F(StyleNameLengthTest, EveryImportTakesANameWithRoomForEveryFileOrChangesNothing) {
    NameMaker maker(kSeed + 2);
    for (const bool doubled : {false, true}) {
        const fs::path package = WritePackage(doubled);
        StilEintrag entry;
        ASSERT_EQ(catalogue_.ReadPackageStil(package.string(), entry), 1);
        int imported = 0;
        int refused = 0;
        for (int i = 0; i < 16; ++i) {
            const std::string name = maker.Next(MaxStyleNameBytes(Networks(), &entry));
            SCOPED_TRACE("seed " + std::to_string(kSeed + 2) + ", name " + std::to_string(i) + " of " +
                         std::to_string(name.size()) + " bytes" + (doubled ? ", one net named twice" : ""));
            const Snapshot before = TakeSnapshot(temp_.Path());
            std::string problem;
            const int result = Import(package, name, &problem);
            if (result == 1) {
                const int index = catalogue_.FindStil(name);
                ASSERT_GE(index, 0);
                std::vector<std::string> files(catalogue_[index].files.begin(),
                                               catalogue_[index].files.end());
                for (const std::string& file : files) {
                    EXPECT_TRUE(file.empty() || Read(NetworksPath(file)) == "net") << file;
                }
                const std::vector<std::string> made = StyleFileNames(name);
                files.insert(files.end(), made.begin(), made.end());
                EXPECT_EQ(MakeEach(Networks(), WithWorkFiles(files)), "");
                ++imported;
            } else {
                EXPECT_EQ(result, 0);
                EXPECT_NE(problem.find("is too long"), std::string::npos) << problem;
                EXPECT_EQ(Differences(TakeSnapshot(temp_.Path()), before), "");
                std::vector<std::string> files = StyleFileNames(name);
                for (const std::string& file : entry.files) {
                    files.push_back(RenamedStyleFileName(file, "P", name));
                }
                EXPECT_NE(MakeEach(Networks(), WithWorkFiles(files)), "")
                    << "refused, though every file could be made";
                ++refused;
            }
        }
        EXPECT_GT(imported, 3);
        EXPECT_GT(refused, 3);
    }
}

} // namespace
} // namespace trainingtest
