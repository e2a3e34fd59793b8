// Tests of the names a style file may bring: none that the program would take for a work file of its
// own (a record, a claims file, a temporary file, a twin, the catalogue), so that no import, start or
// later import acts on a file it brought, or through one on any other file of the user's.
#include "engine/styleprep/StilNetze.h"
#include "platform/FileSteps.h"
#include "platform/WholeFile.h"
#include "styles/StyleFilePackage.h"
#include "styles/StyleFiles.h"
#include "styles/WorkFileNames.h"
#include "tests/compose/TrainingFixture.h"
#include "tests/engine/StyleNetText.h"
#include "tests/platform/TestEnvironment.h"
#include "tests/styles/FolderSnapshot.h"
#include "tests/styles/RawZip.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace trainingtest {
namespace {

/// Lines of the record the program keeps of a set of files it replaces, as a start's recovery reads
/// them: `steps` are "remove <target> <kept>" or "replace <target> <staged> <dev> <ino> <kept>" lines.
std::string RecordLines(const std::vector<std::string>& steps) {
    std::string text = "varnel file set 1\nprocess x\n";
    for (const std::string& step : steps) {
        text += step + "\n";
    }
    return text + "end\n";
}

class StyleFileNameTest : public TrainingSandbox {
protected:
    static void SetUpTestSuite() { s_memoryTemp = TemporaryFoldersInMemory(); }
    static void TearDownTestSuite() { s_memoryTemp.reset(); }

    void SetUp() override {
        TrainingSandbox::SetUp();
        fs::create_directories(Scores());
        fs::create_directories(Outside());
        previousCheck_ = SetStyleNetworkCheck(&NetworkFileProblem);
    }
    void TearDown() override {
        SetStyleNetworkCheck(previousCheck_);
        TrainingSandbox::TearDown();
    }
    fs::path Scores() const { return temp_.Path() / "scores"; }
    fs::path Outside() const { return temp_.Path() / "outside"; }
    fs::path Package(const std::string& name) const { return packages_.Path() / (name + ".vsf"); }

    /// A style file as any tool could write it: the catalogue of one style, `name`, composing in chord
    /// schema 0, whose nets and scores are `files` (each its place and its bytes: a net's slot, or -1 for
    /// a training score), and an entry for each of them.
    void WritePackage(const fs::path& path, const std::string& name,
                      const std::vector<std::tuple<int, std::string, std::string>>& files) {
        StilEintrag style;
        style.name = name;
        style.akkordschema = 0;
        std::vector<std::pair<std::string, std::string>> entries;
        for (const auto& [slot, file, bytes] : files) {
            if (slot < 0) {
                style.trainingScores.Add("/where/it/was/made/" + file);
            } else {
                style.files[static_cast<std::size_t>(StilEintrag::NetzSlot(slot / 4, slot % 4))] = file;
            }
            entries.emplace_back(file, bytes);
        }
        Stilliste single;
        single.AddStil(style);
        entries.emplace(entries.begin(), "_Stilliste.txt", single.ToBytes());
        WriteRawZip(path, entries);
    }
    /// A net the program can run in the style's `slot`, after `before` (which the net reader skips).
    static std::string Net(int slot, const std::string& before = {}) {
        return before + StyleNetText(0, slot / 4, slot % 4);
    }
    /// Reads and imports a style file into the score folder (scoreFolder_; empty: its scores dropped),
    /// answering "Yes, all" where asked; -1 when it cannot even be read.
    int Import(const fs::path& package, const std::string& name, std::string* problem = nullptr) {
        StilEintrag entry;
        if (catalogue_.ReadPackageStil(package.string(), entry, problem) != 1) {
            return -1;
        }
        return catalogue_.ImportPackage(entry, package.string(), name, scoreFolder_, &yesAll_, problem);
    }
    /// Where a file (reached through any link) is in a tree Take() made.
    std::string Key(const fs::path& path) const {
        return fs::weakly_canonical(path).lexically_relative(fs::canonical(temp_.Path())).string();
    }
    /// Everything below the sandbox (the style files lie elsewhere).
    Snapshot Take() const { return TakeSnapshot(temp_.Path()); }
    /// The next start's sweep, then the import of a sound style file "Next" (one net, no score) into the
    /// same folders; `expected` gets what that import legitimately writes. True when it was imported.
    bool NextStartAndImport(Snapshot& expected) {
        Stilliste next;
        next.LoadCatalogue();
        WritePackage(Package("Next"), "Next", {{0, "hfd_Next.net", Net(0)}});
        std::string problem;
        const bool imported = Import(Package("Next"), "Next", &problem) == 1;
        EXPECT_TRUE(imported) << problem;
        expected[Key(NetworksPath("hfd_Next.net"))] = Net(0);
        expected[Key(NetworksPath("Stilliste.txt"))] = Read(NetworksPath("Stilliste.txt"));
        return imported;
    }

    /// Answers every overwrite question with "Yes, all".
    class YesAll final : public OverwriteQuestion {
    public:
        int Ask(const std::string& /*title*/, const std::string& /*text*/) override { return kYesAll; }
    };

    testenv::ScopedTempFolder packages_;
    std::string scoreFolder_ = Scores().string();
    YesAll yesAll_;
    StyleNetworkCheck previousCheck_ = nullptr;
    static std::unique_ptr<testenv::ScopedEnv> s_memoryTemp;
};

std::unique_ptr<testenv::ScopedEnv> StyleFileNameTest::s_memoryTemp;

// A style file whose catalogue names a net like the record of an import (its file holds record lines
// before a real network) or a score like an original an import keeps is refused, naming the entry; the
// next start and the next import then leave every file where and as it was: no record brought in
// removes or moves a file elsewhere, no sweep takes a file brought in.
TEST_F(StyleFileNameTest, AStyleFileBringsNoFileNamedLikeAWorkFileOfTheProgram) {
    const std::string a = (Outside() / "a.txt").string();
    const std::string b = (Outside() / "b.txt").string();
    const std::string ended = std::to_string(testenv::EndedProcessId());
    const std::string kept = "one.vrn.import-kept.tmp." + ended + ".0";
    const struct {
        const char* what;
        std::vector<std::tuple<int, std::string, std::string>> files;
        std::string problem;
    } cases[] = {
        {"a done record that removes a file elsewhere",
         {{0, ".files.1_X.import.done", Net(0, RecordLines({"remove " + a + " " + a}))}},
         "it names the network \".files.1_X.import.done\", which the program would take for a work file "
         "of its own (the record of a set of files it replaces)"},
        {"a record that moves a file elsewhere over another",
         {{0, ".files.2_X.import", Net(0, RecordLines({"replace " + b + " % 0 0 " + a}))}},
         "it names the network \".files.2_X.import\", which the program would take for a work file of "
         "its own (the record of a set of files it replaces)"},
        {"a score named like a kept original",
         {{0, "hfd_X.net", Net(0)}, {-1, kept, "a score"}},
         "it names the score \"" + kept +
             "\", which the program would take for a work file of its own (a temporary file)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(temp_.Path() / "user");
        fs::create_directories(Networks());
        Write(a, "the user's a");
        Write(b, "the user's b");
        WritePackage(Package("X"), "X", c.files);
        const Snapshot before = Take();
        std::string problem;
        EXPECT_EQ(Import(Package("X"), "X", &problem), 0);
        EXPECT_EQ(problem, c.problem);
        EXPECT_TRUE(Take() == before) << "changed:" << Differences(Take(), before);
        Snapshot expected = before;
        NextStartAndImport(expected);
        EXPECT_TRUE(Take() == expected)
            << "after the next start and import:" << Differences(Take(), expected);
        catalogue_.RemoveAll();
    }
}

// Which names a style file may bring: plain file names that have no work file's shape, a net's without a
// leading dot. Shapes are whole, not parts of a name.
TEST(PackageFileNameRule, RefusesTheShapesOfWorkFilesAndNothingElse) {
    constexpr const char* kPlain = "is no plain file name";
    constexpr const char* kDot = "starts with a dot";
    constexpr const char* kRecord = "(the record of a set of files it replaces)";
    constexpr const char* kClaims = "(the list of files a running program claims)";
    constexpr const char* kTemporary = "(a temporary file)";
    constexpr const char* kTwin = "(the twin of a style's file that a training or an analysis writes)";
    constexpr const char* kLock = "(the lock copies of the program take around a change of the catalogue)";
    constexpr const char* kCatalogue = "(a catalogue of styles)";
    const struct {
        const char* name;
        const char* asNet;   ///< part of the problem of a net of that name; null: a sound name
        const char* asScore; ///< the same for a score
    } cases[] = {
        // Sound names, also those that hold parts of work files' names.
        {"hfd_a.import.net", nullptr, nullptr},
        {"x.net.tmpl", nullptr, nullptr},
        {"x.tmp.net", nullptr, nullptr},
        {"one.vrn.import-kept.tmp.9.0.vrn", nullptr, nullptr},
        {"x.tmp.1.2.3", nullptr, nullptr},
        {"x.tmp.1.", nullptr, nullptr},
        {"files.1_X.import", nullptr, nullptr},
        {"training-claims.1", nullptr, nullptr},
        {"Stilliste.txt.bak", nullptr, nullptr},
        {"tmp", nullptr, nullptr},
        {".x.vrn", kDot, nullptr},
        {".files", kDot, nullptr},
        {".training-claims", kDot, nullptr},
        {".tmp", kDot, nullptr},
        // Not plain.
        {"", kPlain, kPlain},
        {".", kPlain, kPlain},
        {"..", kPlain, kPlain},
        {"../x.net", kPlain, kPlain},
        {"/abs/x.net", kPlain, kPlain},
        {"sub/x.net", kPlain, kPlain},
        {"a\\b.net", kPlain, kPlain},
        {"a:b.net", kPlain, kPlain},
        {"a\nb.net", kPlain, kPlain},
        // The shapes of work files.
        {".files.1_X.import", kRecord, kRecord},
        {".files.2_X.import.done", kRecord, kRecord},
        {".files.", kRecord, kRecord},
        {".training-claims.4711", kClaims, kClaims},
        {".training-claims.x.vrn", kClaims, kClaims},
        {".analysis-claims.1", kClaims, kClaims},
        {"one.vrn.import-kept.tmp.99999.0", kTemporary, kTemporary},
        {"hfd_A.net.import.tmp.12.3", kTemporary, kTemporary},
        {"hfd_A.net.tmp.tmp.5.6", kTemporary, kTemporary},
        {"Stilliste.txt.tmp.7.8", kTemporary, kTemporary},
        {"x.tmp.1.2.tmp.3.4", kTemporary, kTemporary},
        {"x.tmp.0.0", kTemporary, kTemporary},
        {"hfd_A.net.tmp", kTwin, kTwin},
        {"hfd_A.pat.tmp", kTwin, kTwin},
        {"hfd_A.net.import.tmp", kTwin, kTwin},
        {"x.tmp", kTwin, kTwin},
        {"Stilliste.txt", kCatalogue, kCatalogue},
        {"_Stilliste.txt", kCatalogue, kCatalogue},
        {".Stilliste.lock", kLock, kLock},
        {"Stilliste.lock", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [kind, expected] :
             {std::pair{PackageFileKind::kNetwork, c.asNet}, std::pair{PackageFileKind::kScore, c.asScore}}) {
            const std::optional<std::string> problem = PackageFileNameProblem(c.name, kind);
            if (expected == nullptr) {
                EXPECT_EQ(problem, std::nullopt) << (kind == PackageFileKind::kNetwork ? "net" : "score");
            } else {
                ASSERT_TRUE(problem.has_value()) << (kind == PackageFileKind::kNetwork ? "net" : "score");
                EXPECT_NE(problem->find(expected), std::string::npos) << *problem;
            }
        }
    }
}

// A net's name is checked as the import writes it, with the new style name put into it: a sound name can
// become a work file's, and a work file's name may become sound (it then takes the slot's default name).
TEST_F(StyleFileNameTest, NetNamesAreCheckedWithTheNewStyleName) {
    const struct {
        const char* what;
        std::string style;
        std::string net;
        std::string newName;
        std::string imported; ///< the net's name in the networks folder; empty: refused
        std::string problem;
    } cases[] = {
        {"a style named \"a.import\"", "a.import", "hfd_a.import.net", "a.import", "hfd_a.import.net", ""},
        {"renamed to \"a.import\"", "A", "hfd_A.net", "a.import", "hfd_a.import.net", ""},
        {"a name that becomes a twin's", "A", "x_A", "b.tmp", "",
         "it names the network \"x_A\" (\"x_b.tmp\" under the name \"b.tmp\"), which the program would take "
         "for a work file of its own (the twin of a style's file that a training or an analysis writes)"},
        {"a name that becomes a temporary file's", "A", "hfd_A", "b.tmp.4.0", "",
         "it names the network \"hfd_A\" (\"hfd_b.tmp.4.0\" under the name \"b.tmp.4.0\"), which the "
         "program would take for a work file of its own (a temporary file)"},
        {"a name that becomes the catalogue's", "A", "_A", "Stilliste.txt", "",
         "it names the network \"_A\" (\"_Stilliste.txt\" under the name \"Stilliste.txt\"), which the "
         "program would take for a work file of its own (a catalogue of styles)"},
        {"a record's name that carries the style name", "X", ".files.1_X.import", "Y", "",
         "it names the network \".files.1_X.import\" (\".files.1_Y.import\" under the name \"Y\"), which the "
         "program would take for a work file of its own (the record of a set of files it replaces)"},
        {"a work file's name without the style name", "X", "hfd.net.tmp", "Y", "hfd_Y.net", ""},
    };
    scoreFolder_.clear();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        catalogue_.RemoveAll();
        fs::remove_all(Networks());
        fs::create_directories(Networks());
        WritePackage(Package("A"), c.style, {{0, c.net, Net(0)}});
        const Snapshot before = Take();
        std::string problem;
        const int imported = Import(Package("A"), c.newName, &problem);
        if (c.imported.empty()) {
            EXPECT_EQ(imported, 0);
            EXPECT_EQ(problem, c.problem);
            EXPECT_TRUE(Take() == before) << "changed:" << Differences(Take(), before);
        } else {
            ASSERT_EQ(imported, 1) << problem;
            EXPECT_EQ(catalogue_[catalogue_.FindStil(c.newName)].NetzFile(0, 0), c.imported);
            EXPECT_EQ(Read(NetworksPath(c.imported)), Net(0));
        }
    }
}

/// The paths that file steps changed (made, linked, renamed to, removed) while NoteChange was the hook.
std::vector<fs::path> g_changed;

int NoteChange(platform::FileStep step, const fs::path& path) {
    if (step != platform::FileStep::kSync) {
        g_changed.push_back(path);
    }
    return 0;
}

// Every file the program makes in the networks folder and the score folder while it imports a style
// over the user's edited one, saves the catalogue and writes a trained net, but the nets and scores
// themselves, has the shape of a work file, and no style file may bring a file of that name; every shape
// in the list is made here.
TEST_F(StyleFileNameTest, EveryWorkFileTheProgramMakesHasTheShapeOfOne) {
    const std::set<std::string> styleFiles = {"hfd_Mine.net", "hud_Mine.net", "s1.vrn", ".s2.vrn"};
    WritePackage(Package("Mine"), "Mine",
                 {{0, "hfd_Mine.net", Net(0)},
                  {1, "hud_Mine.net", Net(1)},
                  {-1, "s1.vrn", "score 1"},
                  {-1, ".s2.vrn", "score 2"}});
    ASSERT_EQ(Import(Package("Mine"), "Mine"), 1);
    Write(NetworksPath("hfd_Mine.net"), "the user's edited net");
    Write(Scores() / "s1.vrn", "the user's edited score");
    g_changed.clear();
    const platform::FileStepHook before = platform::SetFileStepHook(NoteChange);
    ASSERT_EQ(Import(Package("Mine"), "Mine"), 1);
    ASSERT_TRUE(catalogue_.Save());
    // A training claims a net's twin and then saves the net there.
    const std::string twin = std::string("hfd_Mine.net") + kTwinSuffix;
    ClaimTwin(Networks(), "hfd_Mine.net");
    ASSERT_TRUE(platform::WriteFileAtomically(NetworksPath(twin), Net(0)));
    EXPECT_EQ(ReplaceByTwin(Networks(), "hfd_Mine.net"), 1);
    platform::SetFileStepHook(before);

    std::set<std::string> made;
    const fs::path networks = fs::canonical(Networks());
    const fs::path scores = fs::canonical(Scores());
    for (const fs::path& path : g_changed) {
        const fs::path folder = fs::weakly_canonical(path.parent_path());
        if (folder == networks || folder == scores) {
            made.insert(path.filename().string());
        }
    }
    std::set<std::string_view> shapes;
    for (const std::string& name : made) {
        SCOPED_TRACE(name);
        if (styleFiles.contains(name)) {
            EXPECT_EQ(WorkFileShape(name), std::nullopt);
            continue;
        }
        const std::optional<std::string_view> shape = WorkFileShape(name);
        ASSERT_TRUE(shape.has_value());
        shapes.insert(*shape);
        EXPECT_TRUE(PackageFileNameProblem(name, PackageFileKind::kNetwork));
        EXPECT_TRUE(PackageFileNameProblem(name, PackageFileKind::kScore));
    }
    EXPECT_EQ(shapes.size(), 5U) << "shapes made: " << testing::PrintToString(shapes);
    EXPECT_TRUE(made.contains(twin));
}

// Every style file the program's export writes can be imported, under the style's own name and under
// another: styles whose names hold dots and parts of work files' names, scores that are hidden files.
// What the import brought stays through the next start and the next import. A style that names a score
// no style file may bring is not exported, and the export names that score.
TEST_F(StyleFileNameTest, EveryStyleFileTheExportWritesImports) {
    const struct {
        std::string name;
        std::vector<std::string> scores;
    } styles[] = {
        {"a.import", {".hidden.vrn", "one.vrn", ".x.vrn"}},
        {"x.tmp", {"two.tmp.vrn", "one.vrn.import-kept.vrn"}},
        {".files.1", {".files-1.vrn"}},
        {"Stilliste.txt", {"Stilliste.txt.vrn"}},
        {"b.tmp.4.0", {}},
    };
    const fs::path made = temp_.Path() / "made";
    fs::create_directories(made);
    for (const auto& style : styles) {
        for (const std::string& newName : {style.name, std::string("Other")}) {
            SCOPED_TRACE(style.name + " imported as " + newName);
            StilEintrag entry;
            entry.name = style.name;
            entry.akkordschema = 0;
            for (int slot = 0; slot < StilEintrag::kNetzSlots; ++slot) {
                const std::string net = std::string(slot % 4 == 3   ? "u"
                                                    : slot % 4 == 2 ? "hd"
                                                    : slot % 4 == 1 ? "hu"
                                                                    : "hf") +
                                        (slot < 4 ? "d_" : "m_") + style.name + ".net";
                entry.files[static_cast<std::size_t>(StilEintrag::kPatternSlots + slot)] = net;
                Write(NetworksPath(net), Net(slot));
            }
            for (const std::string& score : style.scores) {
                Write(made / score, "the score " + score);
                entry.trainingScores.Add((made / score).string());
            }
            std::string problem;
            ASSERT_EQ(entry.Export(Package("export").string(), true, Networks(), &problem), 1) << problem;
            // The nets are in the style file; left in the networks folder with no style of the name listed,
            // they would be files of the user's that the import refuses to write over.
            for (const std::string& net : entry.files) {
                if (!net.empty() && catalogue_.FindStil(style.name) < 0) {
                    fs::remove(NetworksPath(net));
                }
            }
            ASSERT_EQ(Import(Package("export"), newName, &problem), 1) << problem;
            const StilEintrag& imported = catalogue_[catalogue_.FindStil(newName)];
            for (int slot = 0; slot < StilEintrag::kNetzSlots; ++slot) {
                EXPECT_EQ(Read(NetworksPath(imported.NetzFile(slot / 4, slot % 4))), Net(slot));
            }
            for (const std::string& score : style.scores) {
                EXPECT_EQ(Read(Scores() / score), "the score " + score);
            }
            Snapshot expected = Take();
            NextStartAndImport(expected);
            EXPECT_TRUE(Take() == expected)
                << "after the next start and import:" << Differences(Take(), expected);
        }
    }

    StilEintrag style;
    style.name = "A";
    for (int slot = 0; slot < 4; ++slot) {
        style.files[static_cast<std::size_t>(StilEintrag::kPatternSlots + slot)] = "n" + std::to_string(slot);
        Write(NetworksPath("n" + std::to_string(slot)), Net(slot));
    }
    Write(made / "x.vrn.tmp.1.2", "a score");
    style.trainingScores.Add((made / "x.vrn.tmp.1.2").string());
    std::string problem;
    EXPECT_EQ(style.Export(Package("refused").string(), true, Networks(), &problem), 0);
    EXPECT_EQ(problem,
              "\"" + Package("refused").string() +
                  "\" was not written: the style names the score \"x.vrn.tmp.1.2\", which the program "
                  "would take for a work file of its own (a temporary file)");
    EXPECT_FALSE(fs::exists(Package("refused")));
}

/// A name made from a pattern: "{M}" becomes the style's mark ("_" + its name, or nothing), "{P}" the id
/// of an ended process, "{K}" a small number, "{B}" a sound name.
struct NamePattern {
    const char* pattern;
    int kind; ///< 1: sound (for a net only without a leading dot), 0: a work file's shape, -1: no plain name
};

constexpr NamePattern kNamePatterns[] = {
    {"hfd{M}.net", 1},
    {"hfd{M}.import.net", 1},
    {"x{M}.net.tmpl", 1},
    {"a{M}.tmp.net", 1},
    {"n{M}.tmp.1.2.3", 1},
    {"files.{K}{M}.import", 1},
    {"Stilliste{M}.txt", 1},
    {"training-claims.{K}{M}", 1},
    {"s{M}.vrn", 1},
    {"one.vrn.import-kept{M}.vrn", 1},
    {".hidden{M}.vrn", 1},
    {".files{M}", 1},
    {".training-claims{M}", 1},
    {".files.{K}{M}.import", 0},
    {".files.{K}{M}.import.done", 0},
    {".files.{K}{M}.import.tmp.{P}.{K}", 0},
    {".training-claims.{P}", 0},
    {".training-claims.{K}{M}", 0},
    {"{B}.import.tmp.{P}.{K}", 0},
    {"{B}.import-kept.tmp.{P}.{K}", 0},
    {"{B}.tmp.{P}.{K}.tmp.{P}.{K}", 0},
    {"{B}.net.tmp", 0},
    {"{B}.pat.tmp", 0},
    {"{B}.import.tmp", 0},
    {"{B}.tmp", 0},
    {"Stilliste.txt", 0},
    {"_Stilliste.txt", 0},
    {".Stilliste.lock", 0},
    {"Stilliste.txt.tmp.{P}.{K}", 0},
    {"/abs{M}/x.net", -1},
    {"../x{M}.net", -1},
    {"sub/x{M}.net", -1},
    {"a\\b{M}.net", -1},
    {"a:b{M}.vrn", -1},
    {"x{M}\x01.vrn", -1},
    {"..", -1},
    {".", -1},
};

/// The sound names "{B}" stands for.
constexpr const char* kSoundBases[] = {"hfd{M}.net", "one{M}.vrn", ".h{M}.vrn"};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

/// The files of a style file made from the patterns, and whether the import must take it.
class PackageMaker {
public:
    PackageMaker(unsigned seed, std::string endedProcess) : random_(seed), ended_(std::move(endedProcess)) {}

    /// A name for a net (`score` false) or a score, and whether the import must take it (1), must refuse
    /// it (0) or may do either (-1: the new style name decides), for the style `style` imported as
    /// `newName`.
    std::pair<std::string, int> Name(bool score, bool soundOnly, const std::string& style,
                                     const std::string& newName) {
        const NamePattern* pattern = &kNamePatterns[Pick(std::size(kNamePatterns))];
        while (soundOnly && pattern->kind != 1) {
            pattern = &kNamePatterns[Pick(std::size(kNamePatterns))];
        }
        return Made(*pattern, score, style, newName);
    }

    std::size_t Pick(std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
    }

private:
    std::pair<std::string, int> Made(const NamePattern& pattern, bool score, const std::string& style,
                                     const std::string& newName) {
        const bool marked = Pick(3) != 0;
        const std::string mark = marked ? "_" + style : "";
        std::string name = Replaced(pattern.pattern, "{B}", kSoundBases[Pick(std::size(kSoundBases))]);
        name = Replaced(Replaced(name, "{M}", mark), "{P}", ended_);
        for (std::size_t at = name.find("{K}"); at != std::string::npos; at = name.find("{K}")) {
            name.replace(at, 3, std::to_string(Pick(20)));
        }
        if (score) {
            // A score is taken by the name after the last separator of its path.
            const std::size_t cut = name.find_last_of("\\/");
            const std::string file = cut == std::string::npos ? name : name.substr(cut + 1);
            const int kind = pattern.kind < 0 && file != name ? 1 : pattern.kind;
            return {name, kind < 0 ? 0 : kind};
        }
        if (pattern.kind < 0) {
            return {name, 0};
        }
        // The entry of a net of that name is the style file's catalogue, which is no network.
        if (name == "_Stilliste.txt") {
            return {name, -1};
        }
        // A net that does not carry the style's name takes the slot's default name for the new one.
        if (!marked || name.find(mark) == std::string::npos) {
            return {name, 1};
        }
        if (pattern.kind == 0 || name.starts_with('.')) {
            return {name, 0};
        }
        // A new name that ends in a work file's shape makes one of a name that ends in the style's.
        const bool shapeMaking = newName.ends_with(".tmp") || newName.find(".tmp.") != std::string::npos;
        return {name, shapeMaking && std::string_view(pattern.pattern).ends_with("{M}") ? -1 : 1};
    }

    std::mt19937 random_;
    std::string ended_;
};

// Generated names of nets and scores (absolute, "..", ".", with folder parts, of every kind of work file,
// with and without the style name in them, under new style names that do and do not make work files'
// names of them, and sound names close to those) are imported into a user folder reached through a
// symbolic link, in a tree with files of every such name around it. A refused import changes nothing at
// all; an accepted one writes only its nets, its scores and the catalogue, inside the two folders; the
// next start and the next import then change no file outside the two folders and take none of the files
// it brought. Each file of the style file holds record lines that name files outside before a real
// network, so that a record brought in would show.
TEST_F(StyleFileNameTest, NoNameAStyleFileBringsMakesTheProgramTouchAFileOutsideOrSweepOne) {
    const std::string ended = std::to_string(testenv::EndedProcessId());
    const fs::path real = temp_.Path() / "real";
    const fs::path outside = real / "outside";
    const fs::path via = temp_.Path() / "via";
    const std::string record =
        RecordLines({"folder " + outside.string(),
                     "remove " + (outside / "victim.txt").string() + " " + (outside / "victim.txt").string(),
                     "replace " + (outside / "b.txt").string() + " % 0 0 " + (outside / "a.txt").string(),
                     "remove " + (via / ".." / "outside" / "c.txt").string() + " " +
                         (via / "user" / "networks" / "out" / "d.txt").string()});
    const std::vector<std::string> styleNames = {"X", "a.import", "s.1"};
    const std::vector<std::string> newNames = {"", "a.import", "B", "q.tmp", "r.tmp.5.6"};
    constexpr unsigned kSeed = 85;
    constexpr int kCases = 120;
    PackageMaker maker(kSeed, ended);
    app_.SetUserFolder((via / "user").string());
    int accepted = 0;
    int refused = 0;
    for (int n = 0; n < kCases; ++n) {
        // The tree: the user folder inside "real/home", reached through "via"; files of the user's around
        // it, among them files named like work files; a link from the networks folder to them.
        fs::remove_all(real);
        fs::remove(via);
        fs::create_directories(real / "home" / "user" / "networks");
        fs::create_directories(real / "home" / "scores");
        fs::create_directories(outside);
        fs::create_directory_symlink(real / "home", via);
        fs::create_directory_symlink("../../../outside", NetworksPath("out"));
        for (const std::string& file : std::vector<std::string>{
                 "a.txt", "b.txt", "c.txt", "d.txt", "victim.txt", "w.vrn.import-kept.tmp." + ended + ".0",
                 "w.net.import.tmp." + ended + ".1", "hfd_X.net.tmp", ".training-claims." + ended,
                 ".files.1.import.done"}) {
            Write(outside / file, "the user's " + file);
        }
        Write(real / "home" / "notes.txt", "the user's notes");
        Write(real / "home" / "scores" / "mine.vrn", "the user's score");
        fs::create_symlink("../outside/b.txt", real / "home" / "scores" / "linked.vrn");
        catalogue_.RemoveAll();
        StilEintrag mine;
        mine.name = "Mine";
        mine.files[static_cast<std::size_t>(StilEintrag::NetzSlot(0, 0))] = "hfd_Mine.net";
        catalogue_.AddStil(mine);
        ASSERT_TRUE(catalogue_.Save());
        Write(NetworksPath("hfd_Mine.net"), Net(0));

        // The style file.
        const std::string style = styleNames[maker.Pick(styleNames.size())];
        std::string newName = newNames[maker.Pick(newNames.size())];
        newName = newName.empty() ? style : newName;
        const std::size_t scoreChoice = maker.Pick(4);
        scoreFolder_ = scoreChoice == 0   ? std::string()
                       : scoreChoice == 1 ? Networks()
                                          : (via / "scores").string() + "/";
        std::vector<std::tuple<int, std::string, std::string>> files;
        std::set<std::string> names = {"hfd_Mine.net", "Stilliste.txt", "mine.vrn", "linked.vrn", "out"};
        int verdict = 1;
        const bool soundOnly = maker.Pick(2) == 0;
        std::string described;
        for (int slot = 0; slot < StilEintrag::kNetzSlots; ++slot) {
            for (int k = 0; k < 3; ++k) {
                const bool score = slot >= 4;
                if ((score && k > 0) || maker.Pick(4) != 0) {
                    continue;
                }
                const auto [name, kind] = maker.Name(score, soundOnly, style, newName);
                if (!names.insert(name).second || name.empty()) {
                    continue;
                }
                files.emplace_back(score ? -1 : slot, name, score ? record : Net(slot, record));
                described += " " + std::string(score ? "score" : "net") + " \"" + name + "\"";
                if (!score || !scoreFolder_.empty()) {
                    verdict = kind == 0 || verdict == 0 ? 0 : kind < 0 || verdict < 0 ? -1 : 1;
                }
                break;
            }
        }
        if (files.empty() || std::get<0>(files.front()) < 0) {
            files.emplace(files.begin(), 0, "hfd_" + style + ".net", Net(0, record));
        }
        SCOPED_TRACE("case " + std::to_string(n) + ": \"" + style + "\" as \"" + newName + "\"," + described +
                     (scoreFolder_.empty() ? ", no scores" : ", scores into " + scoreFolder_));
        WritePackage(Package("Hostile"), style, files);

        const Snapshot before = Take();
        std::string problem;
        testing::internal::CaptureStderr();
        const int result = Import(Package("Hostile"), newName, &problem);
        testing::internal::GetCapturedStderr();
        const Snapshot after = Take();
        if (verdict >= 0) {
            EXPECT_EQ(result, verdict) << problem;
        }
        if (result != 1) {
            ++refused;
            EXPECT_TRUE(after == before) << "a refused import changed:" << Differences(after, before);
            continue;
        }
        ++accepted;
        // What the import may write: its nets, its scores and the catalogue, each inside its folder.
        const StilEintrag& imported = catalogue_[catalogue_.FindStil(newName)];
        std::map<std::string, std::string> allowed = {{Key(NetworksPath("Stilliste.txt")), ""}};
        for (const auto& [slot, name, bytes] : files) {
            if (slot < 0 && scoreFolder_.empty()) {
                continue;
            }
            const fs::path path = slot < 0
                                      ? fs::path(scoreFolder_) / name.substr(name.find_last_of("\\/") + 1)
                                      : NetworksPath(imported.NetzFile(slot / 4, slot % 4));
            allowed[Key(path)] = bytes;
            EXPECT_TRUE(fs::weakly_canonical(path.parent_path()) == fs::canonical(Networks()) ||
                        fs::weakly_canonical(path.parent_path()) == fs::canonical(via / "scores"))
                << path;
        }
        for (const auto& [key, what] : after) {
            const auto it = allowed.find(key);
            if (it != allowed.end() && !it->second.empty()) {
                EXPECT_EQ(what, it->second) << key;
            } else if (it == allowed.end()) {
                EXPECT_EQ(before.contains(key) ? before.at(key) : "(none)", what) << key;
            }
        }
        for (const auto& [key, what] : before) {
            EXPECT_TRUE(after.contains(key)) << key << " is gone";
        }
        Snapshot expected = after;
        Stilliste().LoadCatalogue();
        EXPECT_TRUE(Take() == after) << "the next start changed:" << Differences(Take(), after);
        NextStartAndImport(expected);
        EXPECT_TRUE(Take() == expected) << "the next import changed:" << Differences(Take(), expected);
    }
    // The space is covered on both sides: names the import takes and names it refuses.
    EXPECT_GT(accepted, kCases / 5);
    EXPECT_GT(refused, kCases / 5);
}

} // namespace
} // namespace trainingtest
