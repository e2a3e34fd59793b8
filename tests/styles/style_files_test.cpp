// Tests of style files: export and import round trips, renaming on import, which nets and scores a
// file carries, the overwrite answers, and hostile or damaged archives.
#include "engine/styleprep/StilNetze.h"
#include "model/zip/ZipHelpers.h"
#include "platform/SaveTarget.h"
#include "styles/StyleFilePackage.h"
#include "styles/StyleFiles.h"
#include "tests/compose/TrainingFixture.h"
#include "tests/engine/NetFileChanges.h"
#include "tests/engine/SavedNetText.h"
#include "tests/engine/StyleNetText.h"
#include "tests/styles/RawZip.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <vector>

namespace trainingtest {
namespace {

const char* const kNetNames[] = {"hfd_A.net", "hud_A.net", "hdd_A.net", "ud_A.net",
                                 "hfm_A.net", "hum_A.net", "hdm_A.net", "um_A.net"};

/// Answers the overwrite question from a script and counts the questions.
class ScriptedQuestion final : public OverwriteQuestion {
public:
    explicit ScriptedQuestion(std::vector<int> answers) : answers_(std::move(answers)) {}
    int Ask(const std::string& title, const std::string& text) override {
        titles.push_back(title);
        texts.push_back(text);
        return asked_ < answers_.size() ? answers_[asked_++] : kCancel;
    }
    std::vector<std::string> titles;
    std::vector<std::string> texts;

private:
    std::vector<int> answers_;
    std::size_t asked_ = 0;
};

/// An archive of deflated entries, each of the given number of zero bytes: a few kilobytes that unpack
/// to many megabytes.
void WriteZerosZip(const fs::path& path, const std::vector<std::pair<std::string, std::uint64_t>>& entries,
                   const std::string& catalogue) {
    zipFile zip = zipOpen64(path.string().c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    ASSERT_EQ(zipOpenNewFileInZip(zip, "_Stilliste.txt", nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, catalogue.data(), static_cast<unsigned>(catalogue.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    const std::vector<char> block(1024 * 1024, 0);
    for (const auto& [name, size] : entries) {
        ASSERT_EQ(
            zipOpenNewFileInZip(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9),
            ZIP_OK);
        for (std::uint64_t done = 0; done < size; done += block.size()) {
            const auto count = static_cast<unsigned>(std::min<std::uint64_t>(block.size(), size - done));
            ASSERT_EQ(zipWriteInFileInZip(zip, block.data(), count), ZIP_OK);
        }
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

void WriteLittle32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

/// Declares `size` as the uncompressed size of the entry `name` in both its headers, so that its data
/// runs past what it declares when `size` is smaller.
void DeclareSize(std::string& bytes, const std::string& name, std::uint32_t size) {
    const struct {
        std::string signature;
        std::size_t sizeAt;
        std::size_t nameLengthAt;
        std::size_t nameAt;
    } headers[] = {{std::string("PK\x03\x04", 4), 22, 26, 30}, {std::string("PK\x01\x02", 4), 24, 28, 46}};
    for (const auto& header : headers) {
        int patched = 0;
        for (std::size_t at = bytes.find(header.signature); at != std::string::npos;
             at = bytes.find(header.signature, at + 1)) {
            const auto length =
                static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + header.nameLengthAt]));
            if (length == name.size() && bytes.compare(at + header.nameAt, name.size(), name) == 0) {
                WriteLittle32(bytes, at + header.sizeAt, size);
                ++patched;
            }
        }
        ASSERT_EQ(patched, 1) << name;
    }
}

/// How many more temporary files a forked import makes before it is killed.
int g_temporariesBeforeKill = 0;

void KillAtTemporary(const fs::path& /*temporary*/) {
    if (--g_temporariesBeforeKill == 0) {
        std::raise(SIGKILL);
    }
}

class StyleFileTest : public TrainingSandbox {
protected:
    void SetUp() override {
        TrainingSandbox::SetUp();
        fs::create_directories(Scores());
        fs::create_directories(Target());
    }
    fs::path Scores() const { return temp_.Path() / "scores"; }
    fs::path Target() const { return temp_.Path() / "target"; }
    std::string Vsf() const { return (temp_.Path() / "A.vsf").string(); }

    /// Style "A" with the nets of the given slots present in the networks folder and the given scores.
    StilEintrag StyleA(std::vector<int> slots, std::vector<std::string> training = {},
                       std::vector<std::string> test = {}) {
        StilEintrag style;
        style.name = "A";
        style.akkordschema = 0;
        style.anzEpochen = 77;
        style.komp.distance = 8;
        for (int slot : slots) {
            style.files[static_cast<std::size_t>(StilEintrag::kPatternSlots + slot)] = kNetNames[slot];
            Write(NetworksPath(kNetNames[slot]), std::string("net ") + kNetNames[slot]);
        }
        for (const auto& [list, names] :
             {std::pair{&style.trainingScores, training}, std::pair{&style.testScores, test}}) {
            for (const std::string& name : names) {
                Write(Scores() / name, "score " + name);
                list->Add((Scores() / name).string());
            }
        }
        style.files[0] = "hfd_A.pat";
        style.files[StilEintrag::MarkovSlot(0)] = "A_d.mm";
        return style;
    }
    /// The catalogue inside a style file, as text.
    std::string PackageCatalogue(const std::string& vsf) {
        ZipReadHandle zip = OpenZipForReading(vsf);
        EXPECT_TRUE(zip && LocateZipEntry(zip.get(), "_Stilliste.txt"));
        const fs::path out = temp_.Path() / "catalogue.txt";
        EXPECT_EQ(ExtractZipEntry(zip.get(), out), 1);
        return Read(out);
    }
    /// Reads and imports the style file; -1 when it cannot even be read. `problem` takes the reason of
    /// a refusal.
    int Import(const std::string& vsf, const std::string& name, const std::string& folder,
               OverwriteQuestion* question = nullptr, std::string* problem = nullptr) {
        StilEintrag entry;
        if (catalogue_.ReadPackageStil(vsf, entry, problem) != 1) {
            return -1;
        }
        return catalogue_.ImportPackage(entry, vsf, name, folder, question, problem);
    }
    /// Every file below the sandbox (networks, scores, targets and elsewhere), as paths relative to it, but
    /// the lock file of the catalogue, which every change of the catalogue makes once and leaves.
    std::vector<std::string> AllFiles() const {
        std::vector<std::string> files;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(temp_.Path())) {
            if (e.is_regular_file() && e.path().filename() != kCatalogueLockName) {
                files.push_back(fs::relative(e.path(), temp_.Path()).string());
            }
        }
        std::sort(files.begin(), files.end());
        return files;
    }
    /// Every file below the sandbox but the style file, with its bytes, by path relative to the sandbox.
    std::map<std::string, std::string> AllContents() const {
        std::map<std::string, std::string> contents;
        for (const std::string& file : AllFiles()) {
            if (!file.ends_with(".vsf")) {
                contents[file] = Read(temp_.Path() / file);
            }
        }
        return contents;
    }
    /// The files below `folder` of the sandbox, as AllFiles names them.
    std::vector<std::string> FilesIn(const std::string& folder) const {
        std::vector<std::string> files = AllFiles();
        std::erase_if(files, [&folder](const std::string& file) { return !file.starts_with(folder + "/"); });
        return files;
    }
};

TEST_F(StyleFileTest, ExportAndImportRoundTrip) {
    const StilEintrag style = StyleA({0, 1, 2, 3, 4, 5, 6, 7}, {"one.vrn", "two.vrn"}, {"three.vrn"});
    ASSERT_EQ(style.Export(Vsf(), true, Networks()), 1);
    const std::string catalogue = PackageCatalogue(Vsf());
    EXPECT_NE(catalogue.find("Trainingsdatei\t" + (Scores() / "one.vrn").string() + "\r\n"),
              std::string::npos);
    EXPECT_NE(catalogue.find("AnzEpochen\t77\r\n"), std::string::npos);
    EXPECT_EQ(catalogue.find("Patterns"), std::string::npos) << "no pattern files";
    EXPECT_EQ(catalogue.find("Markov"), std::string::npos) << "no statistics";

    for (const char* net : kNetNames) {
        fs::remove(NetworksPath(net));
    }
    StilEintrag read;
    ASSERT_EQ(catalogue_.ReadPackageStil(Vsf(), read), 1);
    EXPECT_EQ(read.name, "A");
    EXPECT_EQ(read.komp.distance, 8);
    EXPECT_EQ(read.testScores.GetAt(0), (Scores() / "three.vrn").string());
    ASSERT_EQ(catalogue_.ImportPackage(read, Vsf(), "A", Target().string(), nullptr), 1);
    for (const char* net : kNetNames) {
        EXPECT_EQ(Read(NetworksPath(net)), std::string("net ") + net);
    }
    EXPECT_EQ(Read(Target() / "two.vrn"), "score two.vrn");
    ASSERT_EQ(catalogue_.GetSize(), 1);
    const StilEintrag& imported = catalogue_[0];
    EXPECT_EQ(imported.trainingScores.GetAt(1), (Target() / "two.vrn").string());
    EXPECT_EQ(imported.anzEpochen, 77);
    EXPECT_TRUE(imported.networksChanged);
    EXPECT_TRUE(Exists(NetworksPath("Stilliste.txt"))) << "the catalogue is saved";
    EXPECT_FALSE(Exists(NetworksPath("_Stilliste.txt")));
}

TEST_F(StyleFileTest, ImportUnderANewNameRenamesTheNets) {
    ASSERT_EQ(StyleA({0, 1, 2, 3}).Export(Vsf(), false, Networks()), 1);
    ASSERT_EQ(Import(Vsf(), "B", ""), 1);
    EXPECT_EQ(Read(NetworksPath("hfd_B.net")), "net hfd_A.net");
    EXPECT_EQ(catalogue_[catalogue_.FindStil("B")].NetzFile(0, 0), "hfd_B.net");
    EXPECT_EQ(Read(NetworksPath("hfd_A.net")), "net hfd_A.net") << "the exported style keeps its files";
    EXPECT_EQ(catalogue_.FindStil("A"), -1);
}

TEST_F(StyleFileTest, NetNameWithoutTheStyleNameTakesTheDefaultName) {
    StilEintrag jazz;
    jazz.name = "Jazz style";
    for (int slot = 0; slot < 4; ++slot) {
        const std::string name = std::string(kNetNames[slot]).replace(4, 1, "Jazzstil");
        jazz.files[static_cast<std::size_t>(StilEintrag::NetzSlot(0, slot))] = name;
        Write(NetworksPath(name), "jazz");
    }
    ASSERT_EQ(jazz.Export(Vsf(), false, Networks()), 1);
    ASSERT_EQ(Import(Vsf(), "Mine", ""), 1);
    EXPECT_EQ(catalogue_[0].NetzFile(0, 3), "ud_Mine.net");
    EXPECT_EQ(Read(NetworksPath("ud_Mine.net")), "jazz");
}

TEST_F(StyleFileTest, OnlyCompleteNetSetsAreExported) {
    ASSERT_EQ(StyleA({0, 1, 2, 3, 4, 5, 6}).Export(Vsf(), false, Networks()), 1);
    const std::string catalogue = PackageCatalogue(Vsf());
    EXPECT_NE(catalogue.find("HF_Netz_Dur\thfd_A.net\r\n"), std::string::npos);
    EXPECT_EQ(catalogue.find("_moll"), std::string::npos) << "three minor nets are no set";
}

// A style trained from scores of one mode has that mode's nets alone: its style file brings them, and the
// style it imports as composes pieces of that mode with them, a network style like any trained one.
TEST_F(StyleFileTest, AStyleOfOneModesNetsTravelsAsANetworkStyle) {
    const struct {
        std::vector<int> slots;
        int mode;
        const char* key;
        const char* otherKeys;
    } cases[] = {
        {{0, 1, 2, 3}, 0, "HF_Netz_Dur\thfd_A.net\r\n", "_moll"},
        {{4, 5, 6, 7}, 1, "HF_Netz_moll\thfm_A.net\r\n", "_Dur"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_EQ(StyleA(c.slots).Export(Vsf(), false, Networks()), 1);
        const std::string catalogue = PackageCatalogue(Vsf());
        EXPECT_NE(catalogue.find(c.key), std::string::npos);
        EXPECT_EQ(catalogue.find(c.otherKeys), std::string::npos);
        ASSERT_EQ(Import(Vsf(), "B", ""), 1);
        const StilEintrag& imported = catalogue_[catalogue_.FindStil("B")];
        EXPECT_TRUE(imported.IsNetworkStyle());
        EXPECT_TRUE(imported.NamesFilesFor(c.mode));
        EXPECT_FALSE(imported.NamesFilesFor(1 - c.mode));
        catalogue_.RemoveAll();
        fs::remove_all(Networks());
        fs::create_directories(Networks());
    }
}

TEST_F(StyleFileTest, StatisticsStyleCannotBeExported) {
    StilEintrag pop;
    pop.name = "Pop style";
    pop.files[StilEintrag::MarkovSlot(0)] = "Popstil_d.mm";
    EXPECT_EQ(pop.Export(Vsf(), false, Networks()), 0);
    EXPECT_EQ(boxes_.Shown(),
              std::vector<std::string>{"The networks are missing. The style must be re-trained!"});
    EXPECT_FALSE(Exists(Vsf()));
}

TEST_F(StyleFileTest, MissingScoreExportsWithoutScores) {
    StilEintrag style = StyleA({0, 1, 2, 3}, {"one.vrn"});
    style.trainingScores.Add("/nowhere/gone.vrn");
    ASSERT_EQ(style.Export(Vsf(), true, Networks()), 1);
    EXPECT_EQ(boxes_.Shown(), std::vector<std::string>{
                                  "File /nowhere/gone.vrn cannot be found! varnel files were not exported."});
    const std::string catalogue = PackageCatalogue(Vsf());
    EXPECT_EQ(catalogue.find("Trainingsdatei"), std::string::npos);
    EXPECT_EQ(catalogue.find("AnzEpochen"), std::string::npos);
    ZipReadHandle zip = OpenZipForReading(Vsf());
    EXPECT_FALSE(LocateZipEntry(zip.get(), "one.vrn"));
}

TEST_F(StyleFileTest, FailedExportLeavesTheOldFile) {
    StilEintrag style = StyleA({0, 1, 2, 3}, {"bad\x01name.vrn"});
    Write(Vsf(), "old file");
    EXPECT_EQ(style.Export(Vsf(), true, Networks()), 0);
    EXPECT_EQ(Read(Vsf()), "old file");
    EXPECT_FALSE(Exists(NetworksPath("_Stilliste.txt")));
}

TEST_F(StyleFileTest, OverwriteAnswers) {
    const struct {
        const char* what;
        std::vector<int> answers;
        std::vector<bool> existing;  // scores already in the target folder
        std::vector<bool> extracted; // scores written by the import
        std::size_t asked;
    } cases[] = {
        {"No, then Yes all", {3, 2}, {true, true, true}, {false, true, true}, 2},
        {"No, none", {4}, {true, false, true}, {false, false, false}, 1},
        {"Yes, No, Yes", {1, 3, 1}, {true, true, true}, {true, false, true}, 3},
        {"missing files need no question", {3}, {false, true, false}, {true, false, true}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        catalogue_.RemoveAll();
        fs::remove_all(Target());
        fs::create_directories(Target());
        ASSERT_EQ(StyleA({0, 1, 2, 3}, {"s0.vrn", "s1.vrn"}, {"s2.vrn"}).Export(Vsf(), true, Networks()), 1);
        // The nets are in the style file; left in the networks folder with no style listed, they would be
        // files of the user's that the import refuses to write over.
        for (int slot = 0; slot < 4; ++slot) {
            fs::remove(NetworksPath(kNetNames[slot]));
        }
        for (std::size_t i = 0; i < 3; ++i) {
            if (c.existing[i]) {
                Write(Target() / ("s" + std::to_string(i) + ".vrn"), "mine");
            }
        }
        ScriptedQuestion question(c.answers);
        ASSERT_EQ(Import(Vsf(), "A", Target().string() + "/", &question), 1);
        EXPECT_EQ(question.texts.size(), c.asked);
        EXPECT_EQ(question.titles.front(), "varnel style import");
        for (std::size_t i = 0; i < 3; ++i) {
            const fs::path score = Target() / ("s" + std::to_string(i) + ".vrn");
            EXPECT_EQ(Exists(score) && Read(score) != "mine", c.extracted[i]) << i;
            const SortStringArray& list = i < 2 ? catalogue_[0].trainingScores : catalogue_[0].testScores;
            EXPECT_EQ(list.GetAt(static_cast<int>(i % 2)),
                      Target().string() + "/s" + std::to_string(i) + ".vrn");
        }
    }
    ScriptedQuestion asked({});
    Write(Target() / "s0.vrn", "mine");
    EXPECT_EQ(AskOverwriteScore(Target().string() + "/", "s0.vrn", &asked), OverwriteQuestion::kCancel);
    EXPECT_EQ(asked.texts,
              std::vector<std::string>{"File " + Target().string() + "/s0.vrn already exists! Overwrite?"});
}

TEST_F(StyleFileTest, CancelKeepsTheExistingStyleAndItsNets) {
    ASSERT_EQ(StyleA({0, 1, 2, 3}, {"s0.vrn"}).Export(Vsf(), true, Networks()), 1);
    StilEintrag existing = StyleA({0, 1, 2, 3});
    for (int slot = 0; slot < 4; ++slot) {
        Write(NetworksPath(kNetNames[slot]), "existing");
    }
    catalogue_.AddStil(existing);
    Write(Target() / "s0.vrn", "mine");
    const std::vector<std::string> before = AllFiles();
    ScriptedQuestion question({OverwriteQuestion::kCancel});
    EXPECT_EQ(Import(Vsf(), "A", Target().string(), &question), 0);
    EXPECT_EQ(Read(NetworksPath("hfd_A.net")), "existing");
    EXPECT_EQ(AllFiles(), before);
    EXPECT_EQ(catalogue_[0].trainingScores.GetSize(), 0);
}

TEST_F(StyleFileTest, ImportReplacesAStyleInPlace) {
    ASSERT_EQ(StyleA({0, 1, 2, 3}).Export(Vsf(), false, Networks()), 1);
    StilEintrag first;
    first.name = "First";
    catalogue_.AddStil(first);
    StilEintrag old = StyleA({});
    Write(NetworksPath("hfd_A.pat"), "old patterns");
    catalogue_.AddStil(old);
    ASSERT_EQ(Import(Vsf(), "A", ""), 1);
    ASSERT_EQ(catalogue_.GetSize(), 2);
    EXPECT_EQ(catalogue_.FindStil("A"), 1);
    EXPECT_EQ(catalogue_[1].files[0], "");
    EXPECT_FALSE(Exists(NetworksPath("hfd_A.pat")));
}

TEST_F(StyleFileTest, RefusedImportsChangeNothing) {
    ASSERT_EQ(StyleA({0, 1, 2, 3}).Export(Vsf(), false, Networks()), 1);
    app_.SetTrainingMark(1);
    app_.SetTrainingName("A");
    EXPECT_EQ(Import(Vsf(), "A", ""), 0) << "the style in training";
    EXPECT_EQ(Import(Vsf(), "../up", ""), 0) << "a name that would leave the folder";
    app_.SetTrainingMark(0);
    StilEintrag noNets;
    ASSERT_EQ(catalogue_.ReadPackageStil(Vsf(), noNets), 1);
    for (int slot = 0; slot < StilEintrag::kNetzSlots; ++slot) {
        noNets.files[static_cast<std::size_t>(StilEintrag::kPatternSlots + slot)].clear();
    }
    EXPECT_EQ(catalogue_.ImportPackage(noNets, Vsf(), "A", "", nullptr), 0) << "no net named";
    EXPECT_EQ(catalogue_.GetSize(), 0);
    EXPECT_EQ(catalogue_.ReadPackageStil((temp_.Path() / "none.vsf").string(), noNets), 0);
}

// A score whose data runs past its declared size is found only while it is unpacked, after the scores
// before it. The refused import changes no file: no score it read before stays, no score of the user's
// it was allowed to overwrite is replaced, no net is replaced.
TEST_F(StyleFileTest, ImportRefusedForADamagedScoreChangesNoFile) {
    const struct {
        const char* what;
        bool userScore; ///< the score folder holds the user's own "s1.vrn"
        std::vector<int> answers;
    } cases[] = {
        {"a new score", false, {}},
        {"the user's score, Yes all", true, {OverwriteQuestion::kYesAll}},
        {"the user's score, Yes", true, {OverwriteQuestion::kYes}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        catalogue_.RemoveAll();
        fs::remove_all(Target());
        fs::create_directories(Target());
        StilEintrag style = StyleA({0, 1, 2, 3}, {"s1.vrn", "s2.vrn"});
        ASSERT_EQ(style.Export(Vsf(), true, Networks()), 1);
        std::string bytes = Read(Vsf());
        DeclareSize(bytes, "s2.vrn", 4);
        Write(Vsf(), bytes);
        // The user's style of the same name, with its nets and the saved catalogue.
        for (int slot = 0; slot < 4; ++slot) {
            Write(NetworksPath(kNetNames[slot]), "the user's net");
        }
        catalogue_.AddStil(style);
        ASSERT_TRUE(catalogue_.Save());
        if (c.userScore) {
            Write(Target() / "s1.vrn", "the user's score");
        }
        const std::map<std::string, std::string> before = AllContents();
        ScriptedQuestion question(c.answers);
        std::string problem;
        EXPECT_EQ(Import(Vsf(), "A", Target().string(), &question, &problem), 0);
        EXPECT_EQ(problem, "its \"s2.vrn\" cannot be unpacked (the archive is damaged)");
        EXPECT_EQ(question.texts.size(), c.answers.size());
        EXPECT_EQ(AllContents(), before);
        EXPECT_EQ(catalogue_.GetSize(), 1);
    }
}

// An import killed while it unpacks leaves its staged files behind, under names no net or score has.
// The next start removes those in the networks folder, the next import those in its score folder, even
// when it writes no score there.
TEST_F(StyleFileTest, LeftoversOfAKilledImportAreRemoved) {
    ASSERT_EQ(StyleA({0, 1, 2, 3}, {"s1.vrn", "s2.vrn"}).Export(Vsf(), true, Networks()), 1);
    const std::vector<std::string> networksBefore = FilesIn("user");
    StilEintrag entry;
    ASSERT_EQ(catalogue_.ReadPackageStil(Vsf(), entry), 1);
    const pid_t child = ::fork();
    if (child == 0) {
        // Killed when it makes its fifth temporary file: after the four nets, at the first score.
        g_temporariesBeforeKill = 5;
        platform::SetTemporaryCreatedHook(KillAtTemporary);
        catalogue_.ImportPackage(entry, Vsf(), "B", Target().string(), nullptr);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the import was killed";
    std::vector<std::string> left = FilesIn("user");
    std::erase_if(left, [&networksBefore](const std::string& file) {
        return std::find(networksBefore.begin(), networksBefore.end(), file) != networksBefore.end();
    });
    ASSERT_FALSE(left.empty()) << "the killed import left files";
    for (const std::string& file : FilesIn("target")) {
        left.push_back(file);
    }
    for (const std::string& file : left) {
        EXPECT_FALSE(file.ends_with(".net") || file.ends_with(".vrn"))
            << file << " passes for a net or a score";
    }

    catalogue_.LoadCatalogue(nullptr, Target().string()); // as the next start does, imports starting there
    EXPECT_EQ(FilesIn("user"), networksBefore);
    // The next import into the score folder writes no score there: the user keeps his own.
    Write(Target() / "s1.vrn", "the user's score");
    Write(Target() / "s2.vrn", "the user's score");
    ScriptedQuestion question({OverwriteQuestion::kNoNone});
    ASSERT_EQ(Import(Vsf(), "C", Target().string(), &question), 1);
    EXPECT_EQ(FilesIn("target"), (std::vector<std::string>{"target/s1.vrn", "target/s2.vrn"}));
    std::vector<std::string> networksAfter = networksBefore;
    for (const char* file : {"hdd_C.net", "hfd_C.net", "hud_C.net", "ud_C.net", "Stilliste.txt"}) {
        networksAfter.push_back("user/networks/" + std::string(file));
    }
    std::sort(networksAfter.begin(), networksAfter.end());
    EXPECT_EQ(FilesIn("user"), networksAfter);
}

/// How many more files the import puts in place before the next one fails.
int g_replacesBeforeFault = 0;

int FailAtReplace(const fs::path& /*target*/) {
    return --g_replacesBeforeFault == 0 ? EIO : 0;
}

/// Sets the import's replace hook for the life of the object.
class ScopedReplaceHook {
public:
    explicit ScopedReplaceHook(ImportReplaceHook hook) : before_(SetImportReplaceHook(hook)) {}
    ~ScopedReplaceHook() { SetImportReplaceHook(before_); }
    ScopedReplaceHook(const ScopedReplaceHook&) = delete;
    ScopedReplaceHook& operator=(const ScopedReplaceHook&) = delete;

private:
    ImportReplaceHook before_;
};

// The user's style of the package's name, with its eight nets and the saved catalogue, and a score folder
// where the user has edited one of its scores. An import that fails while it puts its files in place
// (a folder where a score goes, a failing rename of the first, a middle or the last file) is refused and
// leaves both folders byte for byte as they were: what it had replaced is put back.
TEST_F(StyleFileTest, ImportThatFailsWhilePuttingFilesInPlaceRestoresEveryFile) {
    const struct {
        const char* what;
        const char* folderInTheWay; ///< a folder of a package score's name in the score folder
        int failingReplace;         ///< 1-based; 0: none (8 nets, then the 3 scores)
        const char* reason;
    } cases[] = {
        {"a folder in place of the last score", "s3.vrn", 0, "is a folder"},
        {"a folder in place of the edited score", "s1.vrn", 0, "is a folder"},
        {"the first net fails", nullptr, 1, "could not be put in place"},
        {"the first score fails", nullptr, 9, "could not be put in place"},
        {"the last score fails", nullptr, 11, "could not be put in place"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        catalogue_.RemoveAll();
        fs::remove_all(Target());
        fs::create_directories(Target());
        StilEintrag style = StyleA({0, 1, 2, 3, 4, 5, 6, 7}, {"s1.vrn", "s2.vrn"}, {"s3.vrn"});
        ASSERT_EQ(style.Export(Vsf(), true, Networks()), 1);
        for (const char* net : kNetNames) {
            Write(NetworksPath(net), std::string("the user's ") + net);
        }
        catalogue_.AddStil(style);
        ASSERT_TRUE(catalogue_.Save());
        Write(Target() / "s1.vrn", "the user's edited score");
        if (c.folderInTheWay != nullptr) {
            fs::remove(Target() / c.folderInTheWay);
            fs::create_directories(Target() / c.folderInTheWay / "inside");
            Write(Target() / c.folderInTheWay / "inside" / "keep.txt", "kept");
        }
        const std::map<std::string, std::string> before = AllContents();
        g_replacesBeforeFault = c.failingReplace;
        const ScopedReplaceHook hook(c.failingReplace > 0 ? FailAtReplace : nullptr);
        ScriptedQuestion question({OverwriteQuestion::kYesAll});
        std::string problem;
        EXPECT_EQ(Import(Vsf(), "A", Target().string(), &question, &problem), 0);
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
        EXPECT_EQ(AllContents(), before);
        if (c.folderInTheWay != nullptr) {
            EXPECT_TRUE(fs::is_directory(Target() / c.folderInTheWay));
        }
        EXPECT_EQ(catalogue_.GetSize(), 1);
    }
}

// Each staged file is closed once it is written: a style with more scores than the process may hold
// files open imports.
TEST_F(StyleFileTest, ImportOfManyScoresHoldsNoFileOpenForEach) {
    constexpr int kScores = 300;
    std::vector<std::string> names;
    for (int i = 0; i < kScores; ++i) {
        names.push_back("s" + std::to_string(i) + ".vrn");
    }
    ASSERT_EQ(StyleA({0, 1, 2, 3}, names).Export(Vsf(), true, Networks()), 1);
    StilEintrag entry;
    ASSERT_EQ(catalogue_.ReadPackageStil(Vsf(), entry), 1);
    const pid_t child = ::fork();
    if (child == 0) {
        // Fewer open files than scores, with room for what the process holds already.
        const rlimit limit{kScores / 2, kScores / 2};
        std::string problem;
        const bool imported =
            ::setrlimit(RLIMIT_NOFILE, &limit) == 0 &&
            catalogue_.ImportPackage(entry, Vsf(), "B", Target().string(), nullptr, &problem) == 1;
        if (!imported) {
            std::fprintf(stderr, "refused: %s\n", problem.c_str());
        }
        ::_exit(imported ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the import of " << kScores << " scores was refused";
    EXPECT_EQ(FilesIn("target").size(), static_cast<std::size_t>(kScores));
}

// With the program's network check, a net of the style file that the style cannot run (garbage, cut
// short, a repeated link, a second unit line for a unit, a weight that is no number, other widths than its
// place needs) is refused by its name and why, and nothing changes; one the program wrote for its place
// imports.
TEST_F(StyleFileTest, ImportRefusesANetThatIsNoNetwork) {
    const SavedNetText saved = SmallSavedNet();
    const std::string& cut = saved.cutAfterTopology;
    // Style "A" composes in chord schema 0 ("Baroque style").
    const auto fitting = [](int slot) { return StyleNetText(0, slot / 4, slot % 4); };
    const std::string inversion = fitting(1);
    const auto [inputs, outputs] = NetWidths(inversion);
    const std::string lastUnit = std::to_string(inputs + 2 + outputs);
    const int last = LastLineNumber(inversion);
    using netfilechanges::WithToken;
    const std::string function = fitting(0);
    const auto [fInputs, fOutputs] = NetWidths(function);
    const std::string jazzFunction = StyleNetText(3, 0, 0);
    const auto [jInputs, jOutputs] = NetWidths(jazzFunction);
    const auto widths = [](int in, int out) {
        return std::to_string(in) + " inputs and gives " + std::to_string(out) + " output" +
               (out == 1 ? "" : "s");
    };
    const struct {
        const char* what;
        int slot;
        std::string net;
        std::string problem; ///< empty: imported
    } cases[] = {
        {"garbage", 1, "net hfd_A.net\n", "its \"hud_A.net\" is no network (line 1: no topology line)"},
        {"cut after the topology line", 1, cut,
         "its \"hud_A.net\" is no network (line 3: no unit line for unit 4)"},
        {"cut after a unit", 1, cut + "4 0\n0 1 1 2\n5 0\n",
         "its \"hud_A.net\" is no network (line 6: no unit line for unit 6)"},
        {"cut inside its last weights line", 1, inversion.substr(0, inversion.size() - 4),
         "its \"hud_A.net\" is no network (line " + std::to_string(LastLineNumber(inversion)) +
             ": the file ends inside the weights line of unit " + lastUnit + ")"},
        {"a weight beyond a float", 1, inversion.substr(0, inversion.size() - 4) + "1e999  \n",
         "its \"hud_A.net\" is no network (line " + std::to_string(LastLineNumber(inversion)) +
             ": the weight of the link from unit " + std::to_string(inputs + 2) + " to unit " + lastUnit +
             " is no finite number)"},
        {"a from repeated", 1, WithToken(inversion, last, 2, std::to_string(inputs + 2)),
         "its \"hud_A.net\" is no network (line " + std::to_string(last) + ": the weights line of unit " +
             lastUnit + " links from unit " + std::to_string(inputs + 2) + " twice)"},
        {"a weight that is a word", 1, WithToken(inversion, last, 1, "abc"),
         "its \"hud_A.net\" is no network (line " + std::to_string(last) + ": the weights line of unit " +
             lastUnit + " holds \"abc\" where a weight belongs)"},
        {"a second unit line for a unit", 1, inversion + lastUnit + " 0 0\n\n",
         "its \"hud_A.net\" is no network (line " + std::to_string(last + 1) +
             ": a second unit line for unit " + lastUnit + " (the first is line " + std::to_string(last - 1) +
             "))"},
        {"the function net in the inversion net's place", 1, function,
         "its \"hud_A.net\" does not fit the style (it reads " + widths(fInputs, fOutputs) +
             ", where the major inversion network of the chord schema \"Baroque style\" reads " +
             std::to_string(inputs) + " and gives " + std::to_string(outputs) + ")"},
        {"the function net of another chord schema", 0, jazzFunction,
         "its \"hfd_A.net\" does not fit the style (it reads " + widths(jInputs, jOutputs) +
             ", where the major function network of the chord schema \"Baroque style\" reads " +
             std::to_string(fInputs) + " and gives " + std::to_string(fOutputs) + ")"},
        {"written by the program", 1, inversion, ""},
    };
    const StyleNetworkCheck before = SetStyleNetworkCheck(&NetworkFileProblem);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        catalogue_.RemoveAll();
        StilEintrag style = StyleA({0, 1, 2, 3});
        for (int slot : {0, 1, 2, 3}) {
            Write(NetworksPath(kNetNames[slot]), slot == c.slot ? c.net : fitting(slot));
        }
        ASSERT_EQ(style.Export(Vsf(), false, Networks()), 1);
        fs::remove_all(Networks());
        fs::create_directories(Networks());
        const std::map<std::string, std::string> contents = AllContents();
        std::string problem;
        testing::internal::CaptureStderr();
        const int imported = Import(Vsf(), "B", "", nullptr, &problem);
        testing::internal::GetCapturedStderr();
        if (c.problem.empty()) {
            EXPECT_EQ(imported, 1) << problem;
            EXPECT_EQ(Read(NetworksPath("hud_B.net")), c.net);
        } else {
            EXPECT_EQ(imported, 0);
            EXPECT_EQ(problem, c.problem);
            EXPECT_EQ(AllContents(), contents);
            EXPECT_EQ(catalogue_.GetSize(), 0);
        }
    }
    SetStyleNetworkCheck(before);
}

TEST_F(StyleFileTest, HostileAndDamagedArchivesWriteNothing) {
    const std::string header = "Name\tA\r\n";
    const auto net = [](int slot, const std::string& name) {
        return std::string(kStyleFileKeys[static_cast<std::size_t>(StilEintrag::kPatternSlots + slot)]) +
               "\t" + name + "\r\n";
    };
    std::string oversized = "Name\tA\r\n" + net(0, "hfd_A.net");
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;
        bool oversize;
        const char* reason;
        int result = 0; ///< -1: not even read
    } cases[] = {
        {"entry ../x",
         {{"_Stilliste.txt", header + net(0, "../x")}, {"../x", "evil"}},
         false,
         "it names the network \"../x\", which is no plain file name"},
        {"net name with a slash",
         {{"_Stilliste.txt", header + net(0, "sub/hfd_A.net")}, {"sub/hfd_A.net", "x"}},
         false,
         "it names the network \"sub/hfd_A.net\", which is no plain file name"},
        {"score outside the folder",
         {{"_Stilliste.txt", header + net(0, "hfd_A.net") + "Trainingsdatei\t..\\..\\x.vrn\r\n"},
          {"hfd_A.net", "net"},
          {"..\\..\\x.vrn", "evil"}},
         false,
         "it holds no \"x.vrn\""},
        {"first net missing from the archive",
         {{"_Stilliste.txt", header + net(0, "hfd_A.net") + net(1, "hud_A.net")}, {"hud_A.net", "net"}},
         false,
         "it holds no \"hfd_A.net\""},
        {"oversized entry",
         {{"hfd_A.net", "abcdefgh"}, {"_Stilliste.txt", oversized}},
         true,
         "its \"hfd_A.net\" is larger than 16 MiB"},
        {"no catalogue", {{"hfd_A.net", "net"}}, false, "it holds no \"_Stilliste.txt\"", -1},
        {"a catalogue without a style",
         {{"_Stilliste.txt", "no style here"}},
         false,
         "its \"_Stilliste.txt\" holds no style",
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteRawZip(Vsf(), c.entries);
        if (c.oversize) {
            std::string bytes = Read(Vsf());
            const std::size_t central = bytes.find(std::string("PK\x01\x02", 4));
            ASSERT_NE(central, std::string::npos);
            WriteLittle32(bytes, 22, static_cast<std::uint32_t>(kMaxZipEntrySize + 1));
            WriteLittle32(bytes, central + 24, static_cast<std::uint32_t>(kMaxZipEntrySize + 1));
            Write(Vsf(), bytes);
        }
        const std::vector<std::string> before = AllFiles();
        std::string problem;
        EXPECT_EQ(Import(Vsf(), "A", Target().string(), nullptr, &problem), c.result);
        EXPECT_EQ(problem, c.reason);
        EXPECT_EQ(AllFiles(), before);
        EXPECT_EQ(catalogue_.GetSize(), 0);
    }
}

TEST_F(StyleFileTest, ArchivesThatUnpackTooMuchWriteNothing) {
    const auto line = [](std::string_view key, const std::string& value) {
        return std::string(key) + "\t" + value + "\r\n";
    };
    const std::string net = line(kStyleFileKeys[StilEintrag::kPatternSlots], "hfd_A.net");
    constexpr std::uint64_t kMiB = 1024 * 1024;
    const struct {
        const char* what;
        std::string catalogue;
        std::vector<std::pair<std::string, std::uint64_t>> entries;
        const char* reason;
    } cases[] = {
        {"a net larger than any network",
         "Name\tA\r\n" + net,
         {{"hfd_A.net", 17 * kMiB}},
         "its \"hfd_A.net\" is larger than 16 MiB"},
        {"a score larger than any score",
         "Name\tA\r\n" + net + line("Trainingsdatei", "big.vrn"),
         {{"hfd_A.net", 10}, {"big.vrn", 33 * kMiB}},
         "its \"big.vrn\" is larger than 32 MiB"},
        {"scores that together pass the total",
         "Name\tA\r\n" + net + line("Trainingsdatei", "1.vrn") + line("Trainingsdatei", "2.vrn") +
             line("Testdatei", "3.vrn"),
         {{"hfd_A.net", 10}, {"1.vrn", 24 * kMiB}, {"2.vrn", 24 * kMiB}, {"3.vrn", 24 * kMiB}},
         "its files are larger than 64 MiB together"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteZerosZip(Vsf(), c.entries, c.catalogue);
        ASSERT_LT(fs::file_size(Vsf()), 256u * 1024u) << "the archive itself is small";
        const std::vector<std::string> before = AllFiles();
        std::string problem;
        EXPECT_EQ(Import(Vsf(), "A", Target().string(), nullptr, &problem), 0);
        EXPECT_EQ(problem, c.reason);
        EXPECT_EQ(AllFiles(), before);
        EXPECT_EQ(catalogue_.GetSize(), 0);
    }
}

/// The ways a folder the import writes into may refuse it, and the system's reason a write there then
/// fails with. "full": no file may grow past a few bytes, as on a full disk.
struct FolderFault {
    const char* what;
    const char* reason;
};
constexpr FolderFault kFolderFaults[] = {
    {"read-only", "Permission denied"},
    {"missing", "No such file or directory"},
    {"a file in its place", "Not a directory"},
    {"full", "File too large"},
};

void BreakFolder(const fs::path& folder, std::size_t fault) {
    if (fault == 0) {
        fs::permissions(folder, fs::perms(0555));
    } else if (fault == 1 || fault == 2) {
        fs::remove_all(folder);
    }
    if (fault == 2) {
        std::ofstream(folder, std::ios::binary) << "in the way";
    }
}

void MendFolder(const fs::path& folder, std::size_t fault) {
    if (fault == 0) {
        fs::permissions(folder, fs::perms(0755));
    } else if (fault == 2) {
        fs::remove(folder);
    }
    fs::create_directories(folder);
}

// An import whose networks folder or score folder cannot be written (read-only, missing, a file in its
// place, full) is refused with the folder and the system's reason, never as a damaged style file, and
// changes nothing; the style file itself can still be read. Over seeded shapes of the style: four or
// eight nets, one to four scores, the user's own style of that name and scores of the same names.
TEST_F(StyleFileTest, ImportIntoAFolderThatCannotBeWrittenNamesTheFolderAndChangesNothing) {
    std::mt19937 random(4711);
    constexpr int kCases = 48;
    for (int i = 0; i < kCases; ++i) {
        const bool scoreFolder = i % 2 == 1;
        const std::size_t fault = static_cast<std::size_t>(i / 2) % std::size(kFolderFaults);
        const bool eightNets = random() % 2 == 0;
        const int scoreCount = 1 + static_cast<int>(random() % 4);
        const bool usersStyle = random() % 2 == 0;
        const bool usersScores = random() % 2 == 0;
        SCOPED_TRACE(std::string(scoreFolder ? "score folder " : "networks folder ") +
                     kFolderFaults[fault].what + ", case " + std::to_string(i));
        catalogue_.RemoveAll();
        fs::remove_all(Target());
        fs::create_directories(Target());
        fs::remove_all(Networks());
        fs::create_directories(Networks());
        std::vector<std::string> names;
        for (int s = 0; s < scoreCount; ++s) {
            names.push_back("s" + std::to_string(s) + ".vrn");
        }
        StilEintrag style = eightNets ? StyleA({0, 1, 2, 3, 4, 5, 6, 7}, names) : StyleA({0, 1, 2, 3}, names);
        for (const std::string& name : names) {
            // Larger than a net and than the import's own record: a file size limit between them stands
            // for a full score folder, and below a net for a full networks folder.
            Write(Scores() / name, std::string(16384, 's'));
        }
        ASSERT_EQ(style.Export(Vsf(), true, Networks()), 1);
        if (usersStyle) {
            catalogue_.AddStil(style);
            ASSERT_TRUE(catalogue_.Save());
        } else {
            for (const char* net : kNetNames) {
                fs::remove(NetworksPath(net));
            }
        }
        if (usersScores) {
            Write(Target() / names.front(), "the user's score");
        }
        const fs::path blocked = scoreFolder ? Target() : fs::path(Networks()).parent_path();
        BreakFolder(blocked, fault);
        const std::map<std::string, std::string> before = AllContents();
        ScriptedQuestion question({OverwriteQuestion::kYesAll});
        std::string problem;
        int imported = 0;
        {
            const testenv::ScopedPermissionChecks checks;
            const std::optional<testenv::ScopedFileSizeLimit> full =
                fault == 3
                    ? std::optional<testenv::ScopedFileSizeLimit>(std::in_place, scoreFolder ? 8192 : 4)
                    : std::nullopt;
            imported = Import(Vsf(), "A", Target().string(), &question, &problem);
        }
        EXPECT_EQ(imported, 0);
        EXPECT_EQ(problem, std::string(scoreFolder ? "the score folder \"" : "the networks folder \"") +
                               blocked.string() + "\" cannot be written (" + kFolderFaults[fault].reason +
                               ")");
        EXPECT_EQ(AllContents(), before);
        EXPECT_EQ(catalogue_.GetSize(), usersStyle ? 1 : 0);
        MendFolder(blocked, fault);
    }
}

// An export that cannot be written says which file and why, whatever keeps it from being written: its
// folder read-only or missing, a folder in its place, a net or a score that cannot be read, a full disk
// (at a seeded size). The file that was there stays as it was and nothing is left beside it; an export
// that succeeds reads back. Over seeded shapes of the style: four or eight nets, up to three scores,
// exported with or without them.
TEST_F(StyleFileTest, AnExportThatCannotBeWrittenNamesTheFileAndWhy) {
    std::mt19937 random(32930);
    const fs::path out = temp_.Path() / "out";
    const std::string target = (out / "A.vsf").string();
    constexpr int kCases = 36;
    for (int i = 0; i < kCases; ++i) {
        const int fault = i % 6;
        const bool eightNets = random() % 2 == 0;
        const int scoreCount =
            fault == 4 ? 1 + static_cast<int>(random() % 3) : static_cast<int>(random() % 4);
        const bool withScores = fault == 4 || random() % 2 == 0;
        const auto limit = static_cast<rlim_t>(1 + random() % 400);
        SCOPED_TRACE("fault " + std::to_string(fault) + ", case " + std::to_string(i));
        fs::remove_all(out);
        fs::create_directories(out);
        std::vector<std::string> names;
        for (int s = 0; s < scoreCount; ++s) {
            names.push_back("s" + std::to_string(s) + ".vrn");
        }
        const StilEintrag style =
            eightNets ? StyleA({0, 1, 2, 3, 4, 5, 6, 7}, names) : StyleA({0, 1, 2, 3}, names);
        Write(target, "the old file");
        std::string reason;
        switch (fault) {
        case 0:
            fs::permissions(out, fs::perms(0555));
            reason = " could not be written (Permission denied)";
            break;
        case 1:
            fs::remove_all(out);
            reason = " could not be written (No such file or directory)";
            break;
        case 2:
            fs::remove(target);
            fs::create_directories(fs::path(target) / "inside");
            reason = " could not be written (Is a directory)";
            break;
        case 3:
            fs::permissions(NetworksPath(kNetNames[2]), fs::perms(0));
            reason = " could not be written: its network \"" + std::string(kNetNames[2]) +
                     "\" cannot be read (Permission denied)";
            break;
        case 4:
            fs::permissions(Scores() / names.back(), fs::perms(0));
            reason = " could not be written: its score \"" + (Scores() / names.back()).string() +
                     "\" cannot be read (Permission denied)";
            break;
        default:
            reason = " could not be written (File too large)";
        }
        std::string problem;
        int exported = 0;
        {
            const testenv::ScopedPermissionChecks checks;
            const std::optional<testenv::ScopedFileSizeLimit> full =
                fault == 5 ? std::optional<testenv::ScopedFileSizeLimit>(std::in_place, limit) : std::nullopt;
            exported = style.Export(target, withScores, Networks(), &problem);
        }
        EXPECT_EQ(exported, 0);
        EXPECT_EQ(problem, "\"" + target + "\"" + reason);
        if (fs::is_regular_file(target)) {
            EXPECT_EQ(Read(target), "the old file");
        }
        if (fs::is_directory(out)) {
            fs::permissions(out, fs::perms(0755));
            for (const fs::directory_entry& left : fs::directory_iterator(out)) {
                EXPECT_EQ(left.path(), fs::path(target)) << "nothing is left beside the file";
            }
        }
        fs::permissions(NetworksPath(kNetNames[2]), fs::perms(0644));
        if (!names.empty()) {
            fs::permissions(Scores() / names.back(), fs::perms(0644));
        }
        // Mended, the same export goes through and reads back.
        fs::remove_all(out);
        fs::create_directories(out);
        ASSERT_EQ(style.Export(target, withScores, Networks(), &problem), 1) << problem;
        StilEintrag read;
        EXPECT_EQ(catalogue_.ReadPackageStil(target, read), 1);
        EXPECT_EQ(read.trainingScores.GetSize(), withScores ? scoreCount : 0);
    }
}

// The work of an import grows with the files it writes, not with their square: the folders are looked
// through for left-over files a bounded number of times in all (not once for each file made), and the
// archive's directory is read once per opening (not once for each entry looked up). Over seeded sizes of
// a style file's scores, each about twice the one before, with a quarter of them already in the score
// folder and overwritten (a share that does not change from one size to the next, since every file in
// the folder is looked at once): the work per file stays within a bound and grows by no more than half
// from the smallest to the largest.
TEST_F(StyleFileTest, ImportWorkGrowsLinearlyWithItsScores) {
    std::mt19937 random(1100);
    std::vector<double> sweptPerFile;
    std::vector<double> readPerByte;
    for (int run = 0; run < 4; ++run) {
        const int scoreCount = (16 + static_cast<int>(random() % 8)) << run;
        const int existing = scoreCount / 4;
        SCOPED_TRACE(std::to_string(scoreCount) + " scores, " + std::to_string(existing) + " there already");
        catalogue_.RemoveAll();
        fs::remove_all(Target());
        fs::create_directories(Target());
        std::vector<std::string> names;
        for (int i = 0; i < scoreCount; ++i) {
            names.push_back("s" + std::to_string(i) + ".vrn");
        }
        ASSERT_EQ(StyleA({0, 1, 2, 3}, names).Export(Vsf(), true, Networks()), 1);
        for (int i = 0; i < existing; ++i) {
            Write(Target() / names[static_cast<std::size_t>(i)], "the user's score");
        }
        const auto files = static_cast<double>(scoreCount + 8);
        const auto archiveBytes = static_cast<double>(fs::file_size(Vsf()));
        const std::uint64_t sweptBefore = platform::FolderEntriesSwept();
        const std::uint64_t readBefore = ZipBytesRead();
        ScriptedQuestion question({OverwriteQuestion::kYesAll});
        std::string problem;
        ASSERT_EQ(Import(Vsf(), "B", Target().string(), &question, &problem), 1) << problem;
        sweptPerFile.push_back(static_cast<double>(platform::FolderEntriesSwept() - sweptBefore) / files);
        readPerByte.push_back(static_cast<double>(ZipBytesRead() - readBefore) / archiveBytes);
        EXPECT_LE(sweptPerFile.back(), 8.0);
        EXPECT_LE(readPerByte.back(), 16.0);
    }
    EXPECT_LE(sweptPerFile.back(), 1.5 * sweptPerFile.front()) << testing::PrintToString(sweptPerFile);
    EXPECT_LE(readPerByte.back(), 1.5 * readPerByte.front()) << testing::PrintToString(readPerByte);
}

} // namespace
} // namespace trainingtest
