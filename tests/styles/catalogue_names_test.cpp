// Tests of the texts the catalogue file keeps: style names and score paths that the style list, written
// in the Windows-1252 code page one text a line, can hold read back as they were, and every other one is
// refused wherever it would enter the catalogue, before any file is written.
#include "model/xml/TextEncoding.h"
#include "platform/WholeFile.h"
#include "styles/CatalogueText.h"
#include "styles/StyleChange.h"
#include "styles/StyleFilePackage.h"
#include "styles/StyleFiles.h"
#include "styles/StyleImportCheck.h"
#include "styles/StyleNameLength.h"
#include "styles/WorkFileNames.h"
#include "tests/compose/TrainingFixture.h"
#include "tests/styles/FolderSnapshot.h"
#include "tests/styles/RawZip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace trainingtest {
namespace {

/// A catalogue with the user style "S" and the style files "Choral" (one net) and "Хорал" (one net,
/// written as an older version wrote it: the name as the code page stores it), in a sandbox.
class CatalogueNamesTest : public TrainingSandbox {
protected:
    void SetUp() override {
        TrainingSandbox::SetUp();
        fs::create_directories(Scores());
        StilEintrag style;
        style.name = "S";
        style.trainingScores.Add((Scores() / "a.vrn").string());
        catalogue_.AddStil(style);
        ASSERT_TRUE(catalogue_.Save());
    }
    fs::path Scores() const { return temp_.Path() / "scores"; }

    /// A style file of the style `name` with the net "hfd_<name>.net" and, when `score` is given, that
    /// training score.
    fs::path WritePackage(const std::string& name, const std::string& score = {}) const {
        StilEintrag style;
        style.name = name;
        style.akkordschema = 0;
        style.files[static_cast<std::size_t>(StilEintrag::NetzSlot(0, 0))] = "hfd_" + name + ".net";
        std::vector<std::pair<std::string, std::string>> entries = {{"hfd_" + name + ".net", "net"}};
        if (!score.empty()) {
            style.trainingScores.Add("/made/here/" + score);
            entries.emplace_back(score, "score");
        }
        Stilliste single;
        single.AddStil(style);
        entries.emplace(entries.begin(), kPackageCatalogueName, single.ToBytes());
        const fs::path path = packages_.Path() / "style.vsf";
        WriteRawZip(path, entries);
        return path;
    }
    /// Reads the style file and imports it under `name` with its scores into `scoreFolder`.
    int Import(const fs::path& package, const std::string& name, const std::string& scoreFolder,
               std::string* problem) {
        StilEintrag entry;
        if (catalogue_.ReadPackageStil(package.string(), entry, problem) != 1) {
            return -1;
        }
        return catalogue_.ImportPackage(entry, package.string(), name, scoreFolder, nullptr, problem);
    }

    testenv::ScopedTempFolder packages_;
};

// The reproduction: the style file imported under "Хорал" said "imported", and the catalogue file held
// the name and its net as "?????", so that after a restart neither was found.
TEST_F(CatalogueNamesTest, AnImportUnderANameTheListCannotHoldIsRefusedAndChangesNoFile) {
    const fs::path package = WritePackage("Choral");
    const Snapshot before = TakeSnapshot(temp_.Path());
    std::string problem;
    EXPECT_EQ(Import(package, "\u0425\u043e\u0440\u0430\u043b", "", &problem), 0);
    EXPECT_NE(problem.find("\"\u0425\" (U+0425)"), std::string::npos) << problem;
    EXPECT_EQ(Differences(TakeSnapshot(temp_.Path()), before), "");
    Stilliste restarted;
    ASSERT_TRUE(restarted.LoadFromFile(NetworksPath(Stilliste::kCatalogueFileName).string()));
    ASSERT_EQ(restarted.GetSize(), 1);
    EXPECT_EQ(restarted[0].name, "S");
}

// The dialogs' checks refuse such a name and such a score path: New, Copy and Rename (the style dialog,
// also the wizard's first page), the import dialog (also the wizard's import page), a score added.
TEST_F(CatalogueNamesTest, TheDialogsRefuseANameOrAScoreTheListCannotHold) {
    const std::string name = "\u0425\u043e\u0440\u0430\u043b";
    const std::vector<ScoreRow> sound = {{(Scores() / "a.vrn").string(), true}};
    const std::vector<ScoreRow> unheld = {{(Scores() / (name + ".vrn")).string(), true}};
    for (const int mode : {kNewStyle, kCopyStyle, kChangeStyle}) {
        const int source = mode == kNewStyle ? -1 : 0;
        StilEintrag edited;
        EXPECT_EQ(ValidateStyleChange(catalogue_, mode, source, catalogue_[0], name, sound, 0, edited),
                  StyleChangeProblem::kNameNotKept)
            << "mode " << mode;
        EXPECT_EQ(ValidateStyleChange(catalogue_, mode, source, catalogue_[0], "T", unheld, 0, edited),
                  StyleChangeProblem::kScoreNotKept)
            << "mode " << mode;
    }
    EXPECT_EQ(CheckStyleImport(catalogue_, name, false, ""), StyleImportCheck::kNameNotKept);
    std::vector<ScoreRow> rows;
    std::string refusal;
    EXPECT_EQ(AddScoreRows(rows, {unheld[0].path, "/x/a.vrn", unheld[0].path + "x"}, &refusal), 1);
    EXPECT_EQ(refusal,
              "The score \"" + unheld[0].path +
                  "\" cannot be kept in the style list: the list is written in the Windows-1252 code "
                  "page, which has no character \"\u0425\" (U+0425). It and 1 other scores are not "
                  "added.");
}

// The refusals name the text and its first character the style list cannot hold, or what else keeps it
// from reading back.
TEST(CatalogueTextRule, RefusalsNameTheCharacter) {
    struct Case {
        const char* text;
        CatalogueTextKind kind;
        std::string named; ///< a part of the refusal; empty when the text is kept
    };
    const std::size_t bound = MaxCatalogueTextLength(CatalogueTextKind::kScorePath);
    const std::string longScore = "/" + std::string(bound, 'a');
    const Case cases[] = {
        {"Caf\u00e9 \u20ac", CatalogueTextKind::kStyleName, ""},
        {"\u0425\u043e\u0440\u0430\u043b", CatalogueTextKind::kStyleName,
         "the style name \"\u0425\u043e\u0440\u0430\u043b\" cannot be kept in the style list: the list is "
         "written in the Windows-1252 code page, which has no character \"\u0425\" (U+0425)"},
        {"caf\u00e9 \u0151", CatalogueTextKind::kScorePath, "\"\u0151\" (U+0151)"},
        {"/x/\U0001F3B5.vrn", CatalogueTextKind::kScorePath, "\"\U0001F3B5\" (U+1F3B5)"},
        {"/x/a\nb\u0425.vrn", CatalogueTextKind::kScorePath, "a line break (U+000A)"},
        {"/x/\xff.vrn", CatalogueTextKind::kScoreFolder, "the score folder \"/x/\xff.vrn\""},
        {"/x/\xff.vrn", CatalogueTextKind::kScoreFolder, "its byte 0xFF begins no UTF-8 character"},
        {longScore.c_str(), CatalogueTextKind::kScorePath,
         "it has " + std::to_string(bound + 1) + " characters, and the list keeps at most " +
             std::to_string(bound)},
        {longScore.c_str() + 1, CatalogueTextKind::kScorePath, ""},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> problem = CatalogueTextProblem(c.text, c.kind);
        if (c.named.empty()) {
            EXPECT_EQ(problem, std::nullopt) << c.text;
        } else {
            ASSERT_TRUE(problem.has_value()) << c.text;
            EXPECT_NE(problem->find(c.named), std::string::npos) << *problem;
            EXPECT_EQ(CatalogueTextRefusal(c.text, c.kind), "T" + problem->substr(1) + ".");
        }
    }
}

/// Texts for the catalogue made of pieces that meet each of its rules: plain characters, blanks, a tab,
/// "#", a key, CR, LF and NUL; characters of the Windows-1252 code page, also those of its five unused
/// places, which the reader gives the C1 code of the same value; characters it has not (C1 codes of
/// other places, Cyrillic, beyond the first plane, the replacement character); bytes that are no UTF-8;
/// and lengths around each kind's bound.
class CatalogueTextMaker {
public:
    explicit CatalogueTextMaker(unsigned seed) : random_(seed) {}

    /// A text of any pieces, or (`printable`) of those that are characters and no control characters.
    std::string Next(bool printable = false) {
        std::string text;
        if (Pick(4) == 0) {
            static constexpr CatalogueTextKind kKinds[] = {
                CatalogueTextKind::kStyleName, CatalogueTextKind::kScorePath, CatalogueTextKind::kFileName};
            const std::size_t bound = MaxCatalogueTextLength(kKinds[Pick(std::size(kKinds))]);
            text.assign(bound - 6 + Pick(8), 'b');
        }
        for (std::size_t n = Pick(7); n > 0; --n) {
            const std::size_t at = Pick(text.size() + 1);
            std::string_view piece = kPieces[Pick(std::size(kPieces))];
            while (printable && !IsPrintable(piece)) {
                piece = kPieces[Pick(std::size(kPieces))];
            }
            text.insert(at, std::string(piece));
        }
        return text;
    }
    std::size_t Pick(std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
    }

private:
    static bool IsPrintable(std::string_view piece) {
        return IsValidUtf8(piece) &&
               std::none_of(piece.begin(), piece.end(),
                            [](char byte) { return static_cast<unsigned char>(byte) < 0x20; }) &&
               piece.find("\u0080") == std::string_view::npos &&
               piece.find("\u0081") == std::string_view::npos &&
               piece.find("\u0085") == std::string_view::npos &&
               piece.find("\u009d") == std::string_view::npos;
    }

    static constexpr std::string_view kPieces[] = {
        "a",      "q",           "z",          " ",      "  ",
        "\t",     "#",           "?",          ".",      "_",
        "Name",   "\r",          "\n",         "\r\n",   std::string_view("\0", 1),
        "\u00e9", "\u20ac",      "\u0160",     "\u00ff", "\u00a0",
        "\u0081", "\u009d",      "\u0080",     "\u0085", "\u0425",
        "\u0414", "\u0151",      "\U0001F3B5", "\ufffd", "\xff",
        "\xc3",   "\xed\xa0\x80"};
    std::mt19937 random_;
};

constexpr unsigned kSeed = 20240611;

/// A catalogue of three styles whose middle one holds `text` wherever `kind` stands (as its name; as a
/// training and a test score; in every file slot), written and read back: true when it reads back with
/// the same three styles and the text in each place.
bool ReadsBackTheSame(const std::string& text, CatalogueTextKind kind) {
    StilEintrag first;
    first.name = "first";
    StilEintrag holder;
    holder.name = "holder";
    if (kind == CatalogueTextKind::kStyleName) {
        holder.name = text;
    } else if (kind == CatalogueTextKind::kScorePath) {
        holder.trainingScores.Add(text);
        holder.testScores.Add(text);
    } else {
        holder.files.fill(text);
    }
    StilEintrag last = first;
    last.name = "last";
    Stilliste written;
    for (StilEintrag* style : {&first, &holder, &last}) {
        written.AddStil(*style);
    }
    Stilliste read;
    read.LoadFromBytes(written.ToBytes());
    if (read.GetSize() != 3) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (read[i].name != written[i].name || read[i].trainingScores != written[i].trainingScores ||
            read[i].testScores != written[i].testScores || read[i].files != written[i].files) {
            return false;
        }
    }
    return true;
}

// The rule is exactly the catalogue file's: over generated texts, a text is accepted as a style name, a
// score or a file name exactly when a catalogue that holds it there reads back with the same styles and
// the text in its place (a score as training and as test score, a file name in every slot).
TEST(CatalogueTextRule, AcceptsExactlyWhatReadsBackTheSame) {
    CatalogueTextMaker maker(kSeed);
    int accepted = 0;
    int refused = 0;
    // A text drawn again (one in five is) meets the same checks with the same result: each is checked once.
    std::set<std::string> checked;
    for (int i = 0; i < 800; ++i) {
        const std::string text = maker.Next();
        if (!checked.insert(text).second) {
            continue;
        }
        for (const CatalogueTextKind kind :
             {CatalogueTextKind::kStyleName, CatalogueTextKind::kScorePath, CatalogueTextKind::kFileName}) {
            const bool kept = !CatalogueTextProblem(text, kind).has_value();
            ASSERT_EQ(kept, ReadsBackTheSame(text, kind))
                << "seed " << kSeed << ", text " << i << " (kind " << static_cast<int>(kind) << "): \""
                << text << "\"";
            (kept ? accepted : refused) += 1;
        }
    }
    EXPECT_GT(accepted, 300);
    EXPECT_GT(refused, 300);
}

// Every generated name and score path the file cannot keep is refused by the checks of every dialog
// where one enters the catalogue, which then change nothing; every one it keeps passes them, unless
// another rule of the name refuses it (no file-name characters, no built-in or taken name, no name too
// long for the file names made from it).
TEST_F(CatalogueNamesTest, EveryEntryPointRefusesWhatTheListCannotKeepAndTakesTheRest) {
    CatalogueTextMaker maker(kSeed + 1);
    const std::vector<ScoreRow> sound = {{(Scores() / "a.vrn").string(), true}};
    // A text drawn again (one in four is, the empty text one in ten) meets the same checks on the same
    // folders with the same result: each is checked once.
    std::set<std::string> checked;
    for (int i = 0; i < 2000; ++i) {
        const std::string text = maker.Next();
        if (!checked.insert(text).second) {
            continue;
        }
        SCOPED_TRACE("seed " + std::to_string(kSeed + 1) + ", text " + std::to_string(i) + ": \"" + text +
                     "\"");
        const bool nameKept = !CatalogueTextProblem(text, CatalogueTextKind::kStyleName);
        const bool scoreKept = !CatalogueTextProblem(text, CatalogueTextKind::kScorePath);
        const bool otherwiseFree = IsSafeStyleName(text) && !IsBuiltInStyleName(text) && text != "S" &&
                                   !StyleNameLengthProblem(text, Networks());
        for (const int mode : {kNewStyle, kCopyStyle, kChangeStyle}) {
            const int source = mode == kNewStyle ? -1 : 0;
            StilEintrag edited;
            edited.name = "before";
            const StyleChangeProblem named =
                ValidateStyleChange(catalogue_, mode, source, catalogue_[0], text, sound, 0, edited);
            if (!nameKept) {
                EXPECT_TRUE(named == StyleChangeProblem::kNameNotKept ||
                            named == StyleChangeProblem::kUnsafeName)
                    << "mode " << mode;
                EXPECT_EQ(edited.name, "before");
            } else if (otherwiseFree) {
                EXPECT_EQ(named, StyleChangeProblem::kNone) << "mode " << mode;
            }
            const StyleChangeProblem scored =
                ValidateStyleChange(catalogue_, mode, source, catalogue_[0], "T", {{text, true}}, 0, edited);
            EXPECT_EQ(scored, scoreKept ? StyleChangeProblem::kNone : StyleChangeProblem::kScoreNotKept)
                << "mode " << mode;
        }
        const StyleImportCheck imported = CheckStyleImport(catalogue_, text, false, "");
        if (!nameKept) {
            EXPECT_TRUE(imported == StyleImportCheck::kNameNotKept ||
                        imported == StyleImportCheck::kUnsafeName);
        } else if (otherwiseFree) {
            EXPECT_EQ(imported, StyleImportCheck::kOk);
        }
        std::vector<ScoreRow> rows;
        std::string refusal;
        EXPECT_EQ(AddScoreRows(rows, {text}, &refusal), scoreKept ? 1 : 0);
        EXPECT_EQ(refusal.empty(), scoreKept) << refusal;
    }
}

/// A style file name of the generated text: a plain name of at most 200 bytes (a folder name of the
/// system holds 255) without separator, or nothing.
bool FitsAFileName(const std::string& text) {
    return !text.empty() && text.size() <= 200 && text != "." && text != ".." &&
           text.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

// The imports and exports over generated names, score folders and score paths: a style file imported
// under a name the list cannot keep, or into a score folder that would give a score a path it cannot
// keep, is refused and changes no file at all; one the list keeps is imported and a restart finds the
// style under that name with its net. A style the list cannot keep is not exported; one it keeps is, and
// its style file reads back under the same name.
TEST_F(CatalogueNamesTest, EveryImportAndExportRefusesWhatTheListCannotKeepBeforeAnyFileIsWritten) {
    for (const char* net : {"hfd_E.net", "hud_E.net", "hdd_E.net", "ud_E.net"}) {
        Write(NetworksPath(net), "net");
    }
    const fs::path exported = packages_.Path() / "out.vsf";
    CatalogueTextMaker maker(kSeed + 2);
    int imports = 0;
    for (int i = 0; i < 40; ++i) {
        // Every other name of printable characters, which more often pass the other rules of a name.
        std::string text = maker.Next(i % 2 == 1);
        while (!FitsAFileName(text)) {
            text = maker.Next(i % 2 == 1);
        }
        SCOPED_TRACE("seed " + std::to_string(kSeed + 2) + ", text " + std::to_string(i) + ": \"" + text +
                     "\"");
        const bool nameKept = !CatalogueTextProblem(text, CatalogueTextKind::kStyleName);

        // Imported under the generated name.
        const fs::path package = WritePackage("Choral", "a.vrn");
        Snapshot before = TakeSnapshot(temp_.Path());
        std::string problem;
        const int result = Import(package, text, "", &problem);
        if (!nameKept) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(Differences(TakeSnapshot(temp_.Path()), before), "");
        } else if (IsSafeStyleName(text) && !IsBuiltInStyleName(text) &&
                   !PackageFileNameProblem("hfd_" + text + ".net", PackageFileKind::kNetwork)) {
            EXPECT_EQ(result, 1) << problem;
            Stilliste restarted;
            ASSERT_TRUE(restarted.LoadFromFile(NetworksPath(Stilliste::kCatalogueFileName).string()));
            const int index = restarted.FindStil(text);
            ASSERT_GE(index, 0);
            EXPECT_EQ(restarted[index].NetzFile(0, 0), "hfd_" + text + ".net");
            EXPECT_TRUE(Exists(NetworksPath("hfd_" + text + ".net")));
            ++imports;
        }

        // Imported with its score into a folder named after the text.
        const fs::path folder = Scores() / ("f" + text);
        if (fs::create_directories(folder)) {
            const std::string scorePath = ImportScoreFolder(true, folder.string()) + "a.vrn";
            const bool scoreKept = !CatalogueTextProblem(scorePath, CatalogueTextKind::kScorePath);
            EXPECT_EQ(CheckStyleImport(catalogue_, "N", true, folder.string()) ==
                          StyleImportCheck::kFolderNotKept,
                      !scoreKept);
            before = TakeSnapshot(temp_.Path());
            EXPECT_EQ(Import(package, "N", folder.string(), &problem), scoreKept ? 1 : 0) << problem;
            if (!scoreKept) {
                EXPECT_EQ(Differences(TakeSnapshot(temp_.Path()), before), "");
            }
        }

        // Exported under the generated name.
        StilEintrag style;
        style.name = text;
        const char* const nets[] = {"hfd_E.net", "hud_E.net", "hdd_E.net", "ud_E.net"};
        for (int net = 0; net < 4; ++net) {
            style.files[static_cast<std::size_t>(StilEintrag::NetzSlot(0, net))] = nets[net];
        }
        fs::remove(exported);
        EXPECT_EQ(style.Export(exported.string(), false, Networks(), &problem), nameKept ? 1 : 0) << problem;
        EXPECT_EQ(Exists(exported), nameKept);
        StilEintrag read;
        if (nameKept && catalogue_.ReadPackageStil(exported.string(), read) == 1) {
            EXPECT_EQ(read.name, text);
        }
    }
    EXPECT_GT(imports, 5);
}

} // namespace
} // namespace trainingtest
