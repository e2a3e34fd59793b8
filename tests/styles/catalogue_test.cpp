// Tests of the style catalogue: its file, its lookups and the moving and removing of style files.
#include "model/app/CVarnelApp.h"
#include "model/options/StyleNames.h"
#include "platform/WholeFile.h"
#include "styles/FallbackStyles.h"
#include "styles/StilEintrag.h"
#include "styles/Stilliste.h"
#include "styles/StyleFiles.h"
#include "styles/WorkFileNames.h"
#include "tests/platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    return platform::ReadWholeFile(path).bytes;
}

void Touch(const fs::path& path, const std::string& text = "x") {
    std::ofstream(path, std::ios::binary) << text;
}

// A networks folder of its own, with a trailing separator as the catalogue forms paths by concatenation.
class StyleFilesTest : public ::testing::Test {
protected:
    std::string Folder() const { return temp_.Path().string() + "/networks/"; }
    void SetUp() override { fs::create_directories(Folder()); }

    testenv::ScopedTempFolder temp_;
};

TEST(CatalogueFile, GoldenFileReadsAndWritesBackByteForByte) {
    const fs::path golden = fs::path(VARNEL_TEST_DATA_DIR) / "catalogue_data" / "Stilliste.txt";
    Stilliste list;
    ASSERT_TRUE(list.LoadFromFile(golden.string()));
    ASSERT_EQ(list.GetSize(), 2);

    const StilEintrag& bach = list[0];
    EXPECT_EQ(bach.name, "Bach I");
    EXPECT_EQ(bach.trainingScores.GetSize(), 2);
    EXPECT_EQ(bach.testScores.GetAt(0), "/home/u/scores/chorale 3.vrn");
    EXPECT_EQ(bach.NetzFile(0, 0), "hfd_Bach I.net");
    EXPECT_EQ(bach.NetzFile(1, 3), "um_Bach I.net");
    EXPECT_EQ(bach.komp.distance, 6);
    EXPECT_EQ(bach.komp.ana_distance, 4);
    EXPECT_EQ(bach.komp.cadence, 2);
    EXPECT_EQ(bach.komp.nr_of_voices, 3);
    EXPECT_EQ(bach.akkordschema, 0);
    EXPECT_EQ(bach.anzEpochen, 120);
    EXPECT_EQ(bach.anzVerborgeneNeuronen, 25);
    EXPECT_FLOAT_EQ(bach.weightDecay, 0.25f);
    EXPECT_TRUE(bach.IsNetworkStyle());

    const StilEintrag& cafe = list[1];
    EXPECT_EQ(cafe.name, "Caf\u00e9 \u20ac"); // Windows-1252 on disk, UTF-8 in memory
    EXPECT_EQ(cafe.files[StilEintrag::MarkovSlot(1)], "Caf\u00e9_m.mm");
    EXPECT_FALSE(cafe.IsNetworkStyle());
    EXPECT_EQ(list.FindStil("Caf\u00e9 \u20ac"), 1);
    EXPECT_EQ(list.FindStil("bach I"), -1);

    EXPECT_EQ(list.ToBytes(), ReadBytes(golden));
    testenv::ScopedTempFolder temp;
    const fs::path saved = temp.Path() / "Stilliste.txt";
    ASSERT_TRUE(list.SaveToFile(saved.string()));
    EXPECT_EQ(ReadBytes(saved), ReadBytes(golden));
}

struct ReadCase {
    const char* what;
    const char* bytes;
    std::function<void(const Stilliste&)> check;
};

TEST(CatalogueFile, ReaderLineRules) {
    const std::string longName(600, 'n');
    const ReadCase cases[] = {
        {"keys before the first name do nothing", "Auswahl\t1\nName\tA\n",
         [](const Stilliste& l) {
             ASSERT_EQ(l.GetSize(), 1);
             EXPECT_EQ(l[0].komp.choice, 0);
         }},
        {"blanks inside and before the name stay", "Name  x\nName\ta  b\nName\n",
         [](const Stilliste& l) {
             ASSERT_EQ(l.GetSize(), 2);
             EXPECT_EQ(l[0].name, " x");
             EXPECT_EQ(l[1].name, "a  b");
         }},
        {"learning values default without their keys", "Name\tPop style\r\nTrainingsdatei\ts.vrn\r\n",
         [](const Stilliste& l) {
             EXPECT_EQ(l[0].akkordschema, 3);
             EXPECT_EQ(l[0].anzEpochen, 50);
             EXPECT_FLOAT_EQ(l[0].weightDecay, 0.1f);
         }},
        {"distance outside the table reads 0; Dreistimmig sets three voices",
         "Name\tA\nHarmonisierungsabstand\t9\nHarmanaabstand\t-1\nDreistimmig\t1\n",
         [](const Stilliste& l) {
             EXPECT_EQ(l[0].komp.distance, 0);
             EXPECT_EQ(l[0].komp.ana_distance, 0);
             EXPECT_EQ(l[0].komp.nr_of_voices, 3);
         }},
        {"numbers read as the C library reads them",
         "Name\tA\nAnzEpochen\t 12x\nKadenz\tx\nWeightDecay\t0.5e",
         [](const Stilliste& l) {
             EXPECT_EQ(l[0].anzEpochen, 12);
             EXPECT_EQ(l[0].komp.cadence, 0);
             EXPECT_FLOAT_EQ(l[0].weightDecay, 0.5f);
         }},
        {"huge numbers saturate", "Name\tA\nAnzEpochen\t99999999999999999999\nAkkordschema\t-99999999999999",
         [](const Stilliste& l) {
             EXPECT_EQ(l[0].anzEpochen, 2147483647);
             EXPECT_EQ(l[0].akkordschema, -2147483647 - 1);
         }},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        Stilliste list;
        list.LoadFromBytes(c.bytes);
        ASSERT_FALSE(list.IsEmpty());
        c.check(list);
    }

    // A line longer than the reader's buffer arrives in pieces; the rest is read as a line of its own.
    Stilliste list;
    list.LoadFromBytes("Name\t" + longName + " Testdatei\n");
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list[0].name.size(), 499u - 5u);
}

TEST(CatalogueFile, DefaultStyleIsWrittenWithDefaultValues) {
    Stilliste list;
    StilEintrag entry;
    entry.name = "Mine";
    list.AddStil(entry);
    const std::string header = "# Style Administration File\r\n# this file should not be edited!\r\n\r\n";
    const std::string block = "Name\tMine\r\nHarmonisierungsabstand\t1\r\nHarmanaabstand\t1\r\nAuswahl\t0\r\n"
                              "EngeLage\t0\r\nKadenz\t0\r\nAnzStimmen\t4\r\nAkkordschema\t3\r\n";
    EXPECT_EQ(list.ToBytes(), header + block + "\r\n");

    list[0].trainingScores.Add("/s.vrn");
    EXPECT_NE(list.ToBytes().find("AnzEpochen\t50\r\nAnzVerborgeneNeuronen\t0\r\nWeightDecay\t0.10\r\n\r\n"),
              std::string::npos);
}

TEST(CatalogueFile, MissingFileFailsAndEmptyFileSucceeds) {
    testenv::ScopedTempFolder temp;
    Stilliste list;
    EXPECT_FALSE(list.LoadFromFile((temp.Path() / "none.txt").string()));
    Touch(temp.Path() / "empty.txt", "");
    EXPECT_TRUE(list.LoadFromFile((temp.Path() / "empty.txt").string()));
    EXPECT_TRUE(list.IsEmpty());
}

TEST(CatalogueFile, FailedSaveKeepsTheOldFile) {
    testenv::ScopedTempFolder temp;
    // The temporary file beside a name this long exceeds the file-name limit, so the save must fail.
    const fs::path target = temp.Path() / (std::string(250, 'c') + ".txt");
    Touch(target, "old");
    Stilliste list;
    StilEintrag entry;
    entry.name = "A";
    list.AddStil(entry);
    EXPECT_FALSE(list.SaveToFile(target.string()));
    EXPECT_EQ(ReadBytes(target), "old");
}

TEST(Catalogue, SchemaChoiceBuiltInNamesAndFallback) {
    const struct {
        std::string_view name;
        int schema;
        bool builtIn;
    } cases[] = {{ChoraleStyleName, 0, true}, {SecondChoraleStyleName, 0, true}, {ComposerStyleName, 1, true},
                 {kJazzStyleName, 3, true},   {kPopStyleName, 3, true},          {"pop style", 3, false},
                 {"Bach III", 3, false}};
    Stilliste list;
    for (const auto& c : cases) {
        StilEintrag entry;
        entry.name = c.name;
        list.AddStil(entry);
        EXPECT_EQ(entry.akkordschema, c.schema) << c.name;
        EXPECT_EQ(IsBuiltInStyle(entry), c.builtIn) << c.name;
    }
    StilEintrag chosen;
    chosen.name = ChoraleStyleName;
    chosen.akkordschema = 2;
    list.AddStil(chosen);
    EXPECT_EQ(chosen.akkordschema, 2);

    const auto fallback = BuildFallbackStyles();
    EXPECT_EQ(fallback[0].name, kJazzStyleName);
    EXPECT_EQ(fallback[0].NetzFile(1, 3), "um_Jazzstil.net");
    EXPECT_EQ(fallback[1].name, kPopStyleName);
    EXPECT_FALSE(fallback[1].IsNetworkStyle());
    EXPECT_EQ(fallback[1].files[StilEintrag::MarkovSlot(0)], "Popstil_d.mm");
    EXPECT_EQ(fallback[1].akkordschema, 3);
}

TEST_F(StyleFilesTest, RenameMovesTheStyleFilesAndLeavesOthersAlone) {
    Touch(Folder() + "hfd_A.net", "net");
    Touch(Folder() + "shared.mm", "stat");
    Stilliste list;
    list.SetNetworksFolder(Folder());
    StilEintrag a;
    a.name = "A";
    a.files[StilEintrag::NetzSlot(0, 0)] = "hfd_A.net";
    a.files[StilEintrag::MarkovSlot(0)] = "shared.mm";
    list.AddStil(a);

    StilEintrag b = list[0];
    b.name = "B";
    list.ReplaceStil(0, b);
    EXPECT_EQ(list[0].name, "B");
    EXPECT_EQ(list[0].NetzFile(0, 0), "hfd_B.net");
    EXPECT_EQ(list[0].files[StilEintrag::MarkovSlot(0)], "shared.mm");
    EXPECT_FALSE(fs::exists(Folder() + "hfd_A.net"));
    EXPECT_EQ(ReadBytes(Folder() + "hfd_B.net"), "net");
    EXPECT_EQ(ReadBytes(Folder() + "shared.mm"), "stat");

    // Renaming to the same name must not delete the file it would move onto itself.
    EXPECT_EQ(MovedStyleFileName(list[0], "B", Folder(), "hfd_B.net"), "hfd_B.net");
    ASSERT_TRUE(list.ReplaceStil(0, list[0]));
    EXPECT_EQ(ReadBytes(Folder() + "hfd_B.net"), "net");

    list.ReplaceStil(5, a); // outside the list: nothing happens
    EXPECT_EQ(list.GetSize(), 1);
}

TEST_F(StyleFilesTest, TraversalNamesAreRefused) {
    Touch(temp_.Path() / "victim", "keep");
    Touch(Folder() + "hfd_A.net", "net");
    StilEintrag a;
    a.name = "A";
    const struct {
        const char* newName;
        const char* fileName;
    } cases[] = {{"../x", "hfd_A.net"}, {"x/y", "hfd_A.net"}, {"", "hfd_A.net"},
                 {"B", "../hfd_A.net"}, {"B", "C:hfd_A.net"}, {".", "hfd_A..net"}};
    for (const auto& c : cases) {
        EXPECT_EQ(MovedStyleFileName(a, c.newName, Folder(), c.fileName), std::nullopt)
            << c.newName << " " << c.fileName;
    }
    EXPECT_EQ(ReadBytes(Folder() + "hfd_A.net"), "net");
    EXPECT_EQ(DeleteFileIfExists(Folder(), "../victim"), 0);

    Stilliste list;
    list.SetNetworksFolder(Folder());
    a.files[0] = "../victim";
    a.files[1] = "hfd_A.net";
    a.trainingScores.Add((temp_.Path() / "victim").string());
    list.AddStil(a);
    EXPECT_EQ(list.RemoveStil(0), 1);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(ReadBytes(temp_.Path() / "victim"), "keep");
    EXPECT_FALSE(fs::exists(Folder() + "hfd_A.net"));
    EXPECT_EQ(list.RemoveStil(0), 0);
}

// A style's file renamed with the style would take the shape of one of the program's work files, which
// the sweeps take for a temporary, a twin or a record and delete: it keeps its old name, as a file whose
// new name is no plain file name does. One rename for each shape, through the catalogue that renames a
// style, beside one whose new name has no such shape.
TEST_F(StyleFilesTest, AFileThatWouldTakeTheShapeOfAWorkFileKeepsItsName) {
    const struct {
        const char* file;
        const char* newStyle;
        const char* renamed; ///< the name "_a" -> "_<new style>" gives
        bool moves;
    } cases[] = {
        {"hfd_a", "b.tmp.1.2", "hfd_b.tmp.1.2", false},        // a temporary of process 1
        {"hfd_a", "b.net.tmp", "hfd_b.net.tmp", false},        // a training's twin
        {".x_a", "b-claims.7", ".x_b-claims.7", false},        // the claims of process 7
        {"_a.txt", "Stilliste", "_Stilliste.txt", false},      // the catalogue inside a style file
        {".files._a", "b", ".files._b", false},                // the record of a set of files replaced
        {"hfd_a.net", "b.tmp.1.2", "hfd_b.tmp.1.2.net", true}, // the same style name, no work file's shape
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " of style a renamed to " + c.newStyle);
        ASSERT_EQ(WorkFileShape(c.renamed).has_value(), !c.moves);
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        Touch(Folder() + c.file, "net");
        Stilliste list;
        list.SetNetworksFolder(Folder());
        StilEintrag a;
        a.name = "a";
        a.files[StilEintrag::NetzSlot(0, 0)] = c.file;
        list.AddStil(a);
        StilEintrag b = list[0];
        b.name = c.newStyle;
        list.ReplaceStil(0, b);
        EXPECT_EQ(list[0].name, c.newStyle);
        const std::string kept = c.moves ? c.renamed : c.file;
        EXPECT_EQ(list[0].NetzFile(0, 0), kept);
        EXPECT_EQ(ReadBytes(Folder() + kept), "net");
        EXPECT_EQ(fs::exists(Folder() + c.renamed), c.moves);
    }
}

// Whatever the file name and the new style name, a rename gives a file no name of a work file's shape,
// and it renames every file it can: a file keeps its name only where the new one would have such a shape
// or be no plain file name. The names of a style "a" around "_a" and new style names of one to three
// pieces of work files' names, every pair (the files are missing, so only the names change).
TEST(Catalogue, ARenameNeverGivesAFileTheShapeOfAWorkFile) {
    const std::string prefixes[] = {"hfd_", ".x_", "_", ".files._", "hfd_b_"};
    const std::string suffixes[] = {"", ".net", ".txt", ".tmp", "-claims.3", ".1.2", "_test.pat"};
    const std::string pieces[] = {"b",    ".tmp",      ".1",   ".22",   "-claims",
                                  ".net", "Stilliste", ".txt", "files", "_"};
    std::vector<std::string> styles;
    for (const std::string& first : pieces) {
        styles.push_back(first);
        for (const std::string& second : pieces) {
            styles.push_back(first + second);
            for (const std::string& third : pieces) {
                styles.push_back(first + second + third);
            }
        }
    }
    StilEintrag a;
    a.name = "a";
    int renamed = 0;
    int kept = 0;
    for (const std::string& prefix : prefixes) {
        for (const std::string& suffix : suffixes) {
            const std::string file = prefix + "a" + suffix;
            for (const std::string& style : styles) {
                const std::string name =
                    MovedStyleFileName(a, style, "/nonexistent/networks/", file).value_or(file);
                // Each prefix ends in the "_" before the style name.
                const std::string produced = prefix + style + suffix;
                if (name == file) {
                    ++kept;
                    EXPECT_TRUE(!IsSafeStyleFileName(produced) || WorkFileShape(produced))
                        << file << " to " << style << " kept its name";
                } else {
                    ++renamed;
                    EXPECT_EQ(name, produced) << file << " to " << style;
                    EXPECT_FALSE(WorkFileShape(name)) << file << " to " << style << " became " << name;
                }
            }
        }
    }
    EXPECT_GT(renamed, 0);
    EXPECT_GT(kept, 0);
}

TEST(Catalogue, CopyAndDoubleLoadKeepOrder) {
    Stilliste list;
    list.LoadFromBytes("Name\tA\nName\tB\n");
    list.LoadFromBytes("Name\tA\nAuswahl\t1\n");
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list.FindStil("A"), 0);
    Stilliste copy;
    copy = list;
    EXPECT_EQ(copy.ToBytes(), list.ToBytes());
    EXPECT_EQ(copy.GetGrowBy(), Stilliste::kGrowBy);
}

TEST(Catalogue, SaveWritesIntoTheApplicationsNetworksFolder) {
    testenv::ScopedTempFolder temp;
    Stilliste list;
    StilEintrag entry;
    entry.name = "A";
    list.AddStil(entry);
    EXPECT_FALSE(list.Save()); // no application object, no folder
    CVarnelApp app;
    app.SetUserFolder(temp.Path().string());
    fs::create_directories(temp.Path() / "networks");
    EXPECT_EQ(list.GetNetworksFolder(), temp.Path().string() + "/networks/");
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(ReadBytes(temp.Path() / "networks" / "Stilliste.txt"), list.ToBytes());
}

} // namespace
