// Tests of the shipped harmonisation styles: the catalogue with "Bach I", "Bach II", "Jazz style" and
// "Pop style", their trained networks and statistics, "Score" with each of them on the example melodies,
// and a score that names the style that is not shipped.
#include "compose/ComposeDriver.h"
#include "engine/encoder/Musterkodierer.h"
#include "engine/netz/Netz.h"
#include "engine/styleprep/PrepareStil.h"
#include "engine/styleprep/StilNetze.h"
#include "harmony/schemas/Akkordschema.h"
#include "model/options/StyleNames.h"
#include "platform/WholeFile.h"
#include "styles/Stilliste.h"
#include "tests/compose/ComposeCorpus.h"
#include "tests/document/DocumentFixture.h"
#include "tests/engine/StyleNetText.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kNetworks = fs::path(VARNEL_SOURCE_DATA_DIR) / "networks";
const fs::path kExamples = fs::path(VARNEL_SOURCE_DATA_DIR) / "Example";
constexpr std::uintmax_t kMaxFileBytes = 4u * 1024u * 1024u;
constexpr std::uintmax_t kMaxTrainedBytes = 25u * 1024u * 1024u;
constexpr int kSoprano = 0;

/// One shipped style and what its catalogue entry promises.
struct StyleCase {
    const char* name;
    int schema;
    bool networks; ///< a network style (else chord statistics)
    int choice;
    int cadence;
};

const StyleCase kStyles[] = {
    {"Bach I", 0, true, 0, 1},
    {"Bach II", 0, true, 0, 1},
    {"Jazz style", 3, false, 0, 0},
    {"Pop style", 3, false, 0, 0},
};

std::string ReadText(const fs::path& path) {
    const platform::FileReadResult file = platform::ReadWholeFile(path, 64u * 1024u * 1024u);
    EXPECT_EQ(file.status, platform::FileReadResult::Status::kOk) << path;
    return file.bytes;
}

Stilliste ShippedCatalogue() {
    Stilliste catalogue;
    EXPECT_TRUE(catalogue.LoadFromFile((kNetworks / "Stilliste.txt").string()));
    catalogue.SetNetworksFolder(kNetworks.string() + "/");
    return catalogue;
}

TEST(ShippedStyleCatalogue, HoldsTheFourStylesAndWritesBackByteForByte) {
    const Stilliste catalogue = ShippedCatalogue();
    ASSERT_EQ(catalogue.GetSize(), static_cast<int>(std::size(kStyles)));
    for (int i = 0; i < catalogue.GetSize(); ++i) {
        const StilEintrag& entry = catalogue.ElementAt(i);
        const StyleCase& expected = kStyles[i];
        EXPECT_EQ(entry.name, expected.name);
        EXPECT_EQ(entry.akkordschema, expected.schema) << entry.name;
        EXPECT_EQ(entry.IsNetworkStyle(), expected.networks) << entry.name;
        EXPECT_EQ(entry.komp.choice, expected.choice) << entry.name;
        EXPECT_EQ(entry.komp.cadence, expected.cadence) << entry.name;
        EXPECT_EQ(entry.komp.distance, 4) << entry.name;
        // Built-in styles carry no scores and no pattern files: those paths would not exist for a user.
        EXPECT_EQ(entry.trainingScores.GetSize(), 0) << entry.name;
        EXPECT_EQ(entry.testScores.GetSize(), 0) << entry.name;
        for (int slot = 0; slot < StilEintrag::kPatternSlots; ++slot) {
            EXPECT_TRUE(entry.files[static_cast<std::size_t>(slot)].empty())
                << entry.name << " slot " << slot;
        }
        EXPECT_TRUE(IsBuiltInStyle(entry)) << entry.name;
    }
    EXPECT_EQ(catalogue.FindStil(ComposerStyleName), -1) << "no settings of that composer are shipped";
    EXPECT_TRUE(catalogue.ToBytes() == ReadText(kNetworks / "Stilliste.txt"));
}

TEST(ShippedStyleCatalogue, NamesTheDefaultNetworksOfTheChoraleStyles) {
    const Stilliste catalogue = ShippedCatalogue();
    const std::array<std::array<const char*, 4>, 2> prefixes = {
        {{"hfd_", "hud_", "hdd_", "ud_"}, {"hfm_", "hum_", "hdm_", "um_"}}};
    for (const char* name : {"Bach I", "Bach II"}) {
        const StilEintrag& entry = catalogue.ElementAt(catalogue.FindStil(name));
        for (int mode = 0; mode < 2; ++mode) {
            for (int net = 0; net < 4; ++net) {
                EXPECT_EQ(
                    entry.NetzFile(mode, net),
                    std::string(prefixes[static_cast<std::size_t>(mode)][static_cast<std::size_t>(net)]) +
                        name + ".net");
            }
        }
    }
}

TEST(ShippedStyleCatalogue, EveryShippedFileExistsAndKeepsToTheSizeBounds) {
    std::uintmax_t trained = 0;
    std::error_code ec;
    for (const fs::directory_entry& file : fs::directory_iterator(kNetworks, ec)) {
        const std::uintmax_t size = file.file_size(ec);
        EXPECT_LT(size, kMaxFileBytes) << file.path();
        const std::string extension = file.path().extension().string();
        trained += extension == ".net" || extension == ".tre" || extension == ".mm" ? size : 0;
    }
    EXPECT_LT(trained, kMaxTrainedBytes);
    const Stilliste catalogue = ShippedCatalogue();
    for (int i = 0; i < catalogue.GetSize(); ++i) {
        for (const std::string& name : catalogue.ElementAt(i).files) {
            EXPECT_TRUE(name.empty() || fs::is_regular_file(kNetworks / name)) << name;
        }
    }
}

TEST(ShippedStyleNetworks, EveryNetworkFitsTheVectorsOfItsRole) {
    const Stilliste catalogue = ShippedCatalogue();
    const Musterkodierer::Netzart roles[] = {Musterkodierer::Netzart::kHF, Musterkodierer::Netzart::kHU,
                                             Musterkodierer::Netzart::kHD, Musterkodierer::Netzart::kU};
    for (const char* name : {"Bach I", "Bach II"}) {
        const StilEintrag& entry = catalogue.ElementAt(catalogue.FindStil(name));
        for (int mode = 0; mode < 2; ++mode) {
            Akkordschema schema;
            schema.SetSchema(entry.akkordschema).Build(mode);
            for (int net = 0; net < 4; ++net) {
                Netz netz;
                ASSERT_EQ(netz.Load(kNetworks / entry.NetzFile(mode, net)), Netz::kOk)
                    << entry.NetzFile(mode, net);
                EXPECT_EQ(Musterkodierer::CheckNetz(netz, roles[net], entry.akkordschema, schema.GetCount(),
                                                    kSoprano),
                          Musterkodierer::NetzPruefung::kOk)
                    << entry.NetzFile(mode, net);
            }
        }
    }
}

// Every shipped network put in another of the eight places of a style, or in a style of another chord
// schema, is refused there when its widths differ from those the place needs (the style could not run
// it); where they agree (major and minor nets of one kind, say) nothing tells them apart and it is taken.
// The check is the one the import runs on each file and the preparation on each net it loads.
TEST(ShippedStyleNetworks, EveryNetworkInAPlaceOfOtherWidthsIsRefused) {
    const Stilliste catalogue = ShippedCatalogue();
    // The widths of each place in each schema, from a net the program saves for that place.
    std::array<std::array<std::pair<int, int>, 8>, 4> placeWidths{};
    for (int schema = 0; schema < 4; ++schema) {
        for (int place = 0; place < 8; ++place) {
            placeWidths[static_cast<std::size_t>(schema)][static_cast<std::size_t>(place)] =
                NetWidths(StyleNetText(schema, place / 4, place % 4));
        }
    }
    int refused = 0;
    int taken = 0;
    for (const char* name : {"Bach I", "Bach II"}) {
        const StilEintrag& entry = catalogue.ElementAt(catalogue.FindStil(name));
        for (int mode = 0; mode < 2; ++mode) {
            for (int net = 0; net < 4; ++net) {
                const fs::path file = kNetworks / entry.NetzFile(mode, net);
                Netz loaded;
                ASSERT_EQ(loaded.Load(file), Netz::kOk) << file;
                const std::pair<int, int> widths{loaded.GetInputCount(), loaded.GetOutputCount()};
                for (int schema = 0; schema < 4; ++schema) {
                    for (int place = 0; place < 8; ++place) {
                        SCOPED_TRACE(file.filename().string() + " in place " + std::to_string(place) +
                                     " of schema " + std::to_string(schema));
                        const bool fits =
                            placeWidths[static_cast<std::size_t>(schema)][static_cast<std::size_t>(place)] ==
                            widths;
                        const std::optional<std::string> why =
                            StyleNetMismatch(loaded, place / 4, place % 4, schema);
                        EXPECT_EQ(why.has_value(), !fits) << why.value_or("");
                        (fits ? taken : refused) += 1;
                    }
                }
                // The file itself, as the import reads it, in the next place of the style's own schema.
                const int next = (mode * 4 + net + 1) % 8;
                EXPECT_EQ(NetworkFileProblem(file, StyleNetPlace{next / 4, next % 4, entry.akkordschema}),
                          std::optional<std::string>(
                              "does not fit the style (" +
                              *StyleNetMismatch(loaded, next / 4, next % 4, entry.akkordschema) + ")"));
            }
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(taken, 0);
}

// A style whose nets stand each in the next place (the inversion net where the function net belongs,
// ...) cannot be made ready in either mode: each of its four nets fails as a missing one would.
TEST(ShippedStyleNetworks, NetsInEachOthersPlacesFailThePreparation) {
    Stilliste catalogue = ShippedCatalogue();
    StilEintrag shifted = catalogue.ElementAt(catalogue.FindStil("Bach I"));
    shifted.name = "Shifted";
    for (int mode = 0; mode < 2; ++mode) {
        for (int net = 0; net < 4; ++net) {
            shifted.files[static_cast<std::size_t>(StilEintrag::NetzSlot(mode, net))] =
                catalogue.ElementAt(catalogue.FindStil("Bach I")).NetzFile(mode, (net + 1) % 4);
        }
    }
    catalogue.AddStil(shifted);
    for (int mode = 0; mode < 2; ++mode) {
        std::string problem;
        EXPECT_EQ(LoadStilNetze(catalogue, shifted, mode, &problem), 4) << mode;
        EXPECT_EQ(problem.rfind("\"" + shifted.NetzFile(mode, 0) + "\" of style \"Shifted\": it reads ", 0),
                  0u)
            << problem;
        EXPECT_EQ(GetLoadedStilIndex(mode), -1);
    }
    ForgetPreparedStil();
}

/// The application in test mode over temporary folders, the shipped catalogue and cadences, and a
/// layouter; a fresh score per case.
class ShippedStyleTest : public DocumentTest {
protected:
    ShippedStyleTest() { app_.SetTestMode(true); }
    ~ShippedStyleTest() override { ForgetPreparedStil(); }
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(compose_.Load(VARNEL_SOURCE_DATA_DIR, error)) << error;
    }

    /// A score of the example melody `file` with the composing defaults of style `name`.
    std::unique_ptr<CVarnelDoc> Melody(const fs::path& file, const std::string& name) {
        auto score = std::make_unique<CVarnelDoc>();
        EXPECT_TRUE(score->LoadFromBytes(ReadText(file), file.string())) << file;
        EXPECT_TRUE(compose_.UseStyle(*score, name)) << name;
        return score;
    }

    composecorpus::ShippedCompose compose_;
};

class ShippedStylePreparation : public ShippedStyleTest, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(ShippedStylePreparation, PreparesInBothModesWithoutAMessage) {
    for (const bool minor : {false, true}) {
        ForgetPreparedStil();
        KompPar komp;
        komp.style = GetParam().name;
        EXPECT_EQ(PrepareStil(compose_.stilliste, komp, minor), 1) << minor;
        EXPECT_EQ(komp.style, GetParam().name);
        for (int mode = 0; mode < 2; ++mode) {
            EXPECT_EQ(GetLoadedStilIndex(mode), compose_.stilliste.FindStil(GetParam().name)) << mode;
        }
    }
    EXPECT_TRUE(presenter_.shown.empty()) << presenter_.shown.front();
}

/// The six example melodies (the scores beside the four-part settings' folder); "Score" must set every
/// one with every style.
std::vector<fs::path> ExampleMelodies() {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const fs::directory_entry& file : fs::directory_iterator(kExamples, ec)) {
        if (file.is_regular_file() && file.path().extension() == ".vrn") {
            files.push_back(file.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

/// All four voices as they sound, for comparing two runs.
std::vector<std::vector<composecorpus::SoundingUnit>> Voices(const CVarnelDoc& score) {
    std::vector<std::vector<composecorpus::SoundingUnit>> voices;
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        voices.push_back(composecorpus::Sounding(score, v));
    }
    return voices;
}

TEST_P(ShippedStylePreparation, ScoreSetsEveryExampleMelodyAndRepeatsInTestMode) {
    const std::vector<fs::path> melodies = ExampleMelodies();
    ASSERT_EQ(melodies.size(), 6u);
    for (const fs::path& file : melodies) {
        std::unique_ptr<CVarnelDoc> first = Melody(file, GetParam().name);
        const std::vector<composecorpus::SoundingUnit> melody = composecorpus::Sounding(*first, 0);
        ASSERT_EQ(compose_.Score(*first), kComposeDone) << file.filename();
        compose_.ui.UpdateAfterEdit(*first);
        EXPECT_TRUE(composecorpus::Sounding(*first, 0) == melody) << file.filename();
        EXPECT_TRUE(composecorpus::NotesOutOfRange(*first).empty()) << file.filename();
        std::unique_ptr<CVarnelDoc> second = Melody(file, GetParam().name);
        ASSERT_EQ(compose_.Score(*second), kComposeDone) << file.filename();
        compose_.ui.UpdateAfterEdit(*second);
        EXPECT_TRUE(Voices(*first) == Voices(*second)) << file.filename() << " differs between two runs";
    }
    EXPECT_TRUE(presenter_.shown.empty()) << presenter_.shown.front();
}

std::string StyleCaseName(const ::testing::TestParamInfo<StyleCase>& param) {
    std::string name = param.param.name;
    for (char& c : name) {
        c = c == ' ' ? '_' : c;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Styles, ShippedStylePreparation, ::testing::ValuesIn(kStyles), StyleCaseName);

/// Notes of alto, tenor and bass that start between two quarter beats (the figuration's passing notes).
int OffBeatOnsets(const CVarnelDoc& score) {
    int count = 0;
    for (int v = 1; v < CVarnelDoc::kVoiceCount; ++v) {
        const std::vector<composecorpus::SoundingUnit> units = composecorpus::Sounding(score, v);
        for (std::size_t u = 0; u < units.size(); ++u) {
            count += units[u].onset && units[u].key >= 0 && u % 6 == 0 && u % 12 != 0 ? 1 : 0;
        }
    }
    return count;
}

TEST_F(ShippedStyleTest, BachIAddsPassingNotesThatPopStyleDoesNot) {
    int bach = 0;
    int pop = 0;
    for (const fs::path& file : ExampleMelodies()) {
        for (const auto& [name, count] :
             {std::pair<const char*, int*>{"Bach I", &bach}, {"Pop style", &pop}}) {
            std::unique_ptr<CVarnelDoc> score = Melody(file, name);
            ASSERT_EQ(compose_.Score(*score), kComposeDone) << file.filename();
            compose_.ui.UpdateAfterEdit(*score);
            *count += OffBeatOnsets(*score);
        }
    }
    EXPECT_GT(bach, 6) << "the figuration networks add eighth notes";
    EXPECT_EQ(pop, 0) << "a statistics style has no figuration network";
}

TEST_F(ShippedStyleTest, AScoreNamingTheStyleThatIsNotShippedIsSetWithPopStyle) {
    std::unique_ptr<CVarnelDoc> score = Melody(ExampleMelodies().front(), std::string(kPopStyleName));
    KompPar komp = score->GetKompPar();
    komp.style = std::string(ComposerStyleName);
    score->SetKompPar(komp);
    ForgetPreparedStil();
    ASSERT_EQ(compose_.Score(*score), kComposeDone);
    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(presenter_.shown.front(), "Style Reger not available! Choose default network instead...");
    EXPECT_EQ(score->GetKompPar().style, kPopStyleName);
    EXPECT_EQ(GetLoadedStilIndex(0), compose_.stilliste.FindStil(kPopStyleName));
}

} // namespace
