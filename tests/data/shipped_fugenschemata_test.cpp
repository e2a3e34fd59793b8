// Tests of the shipped fugue templates: both files are what the program's writer writes and equal, every
// template loads intact with distinct names, the standard templates are the ones the template editor's
// "New" commands make, and the plans in other keys say in their names which mode they are for.
#include "forms/fugue/Formschemaliste.h"
#include "forms/fugue/Thema.h"
#include "forms/fugue/Zwischenspiel.h"
#include "model/xml/XMLConverter.h"
#include "platform/WholeFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kDataDir = VARNEL_SOURCE_DATA_DIR;

std::string Bytes(const std::filesystem::path& path) {
    return platform::ReadWholeFile(path).bytes;
}

/// A part's section, kind and every value that differs from a new part's.
std::string Describe(const Formteil& part) {
    const std::unique_ptr<XMLNode> element = part.WriteXML();
    return std::to_string(part.abschnitt) + " " + std::to_string(part.abschnittstyp) + " " +
           XMLConverter::WriteElement(element.get(), 0);
}

std::string DescribeParts(const Formschema& schema) {
    std::string text = std::to_string(schema.AnzahlStimmen) + " " + std::to_string(schema.TaktZaehler) + "/" +
                       std::to_string(schema.TaktNenner) + " " + std::to_string(schema.Themadauer) + "\n";
    for (int i = 0; i < schema.GetCount(); ++i) {
        text += Describe(*schema.GetAt(i));
    }
    return text;
}

StimmenAktiv Voices(std::initializer_list<int> voices) {
    StimmenAktiv aktiv{};
    for (const int v : voices) {
        aktiv[static_cast<std::size_t>(v)] = true;
    }
    return aktiv;
}

/// The template the editor makes for n voices in 4/4 with "New fugue template", "New Exposition", "New
/// musical development" and "New Coda", its parts adapted to the voice count when it is built.
std::unique_ptr<Formschema> EditorTemplate(int n) {
    auto schema = std::make_unique<Formschema>();
    schema->AnzahlStimmen = n;
    struct Entry {
        int voice;
        bool comes;
        StimmenAktiv aktiv;
    };
    std::vector<Entry> exposition{{1, false, Voices({1})}, {0, true, Voices({0, 1})}};
    if (n >= 3) {
        exposition.push_back({n - 1, false, Voices({0, 1, n - 1})});
    }
    if (n >= 4) {
        exposition.push_back({n - 2, true, Voices({0, 1, n - 2, n - 1})});
    }
    StimmenAktiv all{};
    for (int v = 0; v < n; ++v) {
        all[static_cast<std::size_t>(v)] = true;
    }
    for (const Entry& e : exposition) {
        auto entry = std::make_unique<Thema>();
        entry->Themastimme = e.voice;
        entry->Comes = e.comes;
        entry->Intervall = e.comes ? 7 : 0;
        entry->StimmeAktiv = e.aktiv;
        schema->Add(std::move(entry));
    }
    auto sequenz = std::make_unique<ZwischenspielSequenz>();
    sequenz->Startstufe = 5;
    sequenz->Richtung = 1;
    sequenz->AnzahlEinsaetze = 4;
    sequenz->StimmeAktiv = all;
    sequenz->Dauer = -8;
    sequenz->abschnitt = 1;
    sequenz->abschnittstyp = Formteil::kDurchfuehrung;
    schema->Add(std::move(sequenz));
    auto coda = std::make_unique<Thema>();
    coda->StimmeAktiv = all;
    coda->abschnitt = 2;
    coda->abschnittstyp = Formteil::kCoda;
    schema->Add(std::move(coda));
    auto fermate = std::make_unique<ZwischenspielFermate>();
    fermate->Dauer = 16;
    fermate->abschnitt = 2;
    fermate->abschnittstyp = Formteil::kCoda;
    schema->Add(std::move(fermate));
    return schema;
}

class ShippedFugenschemata : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(list_.LoadFromFile(kDataDir / "fugenschemata.xml"));
        ASSERT_GE(list_.GetSize(), 3);
    }
    Formschemaliste list_;
};

// Set VARNEL_UPDATE_GOLDEN=1 to write both files again from their content through the program's writer.
TEST_F(ShippedFugenschemata, BothFilesAreWhatTheWriterWritesAndEqual) {
    const std::string written = list_.WriteFile();
    if (std::getenv("VARNEL_UPDATE_GOLDEN") != nullptr) {
        ASSERT_TRUE(list_.SaveToFile(kDataDir / "fugenschemata.xml"));
        ASSERT_TRUE(list_.SaveToFile(kDataDir / "fugenschemata_standard.xml"));
    }
    EXPECT_EQ(Bytes(kDataDir / "fugenschemata.xml"), written);
    EXPECT_EQ(Bytes(kDataDir / "fugenschemata_standard.xml"), written);
}

TEST_F(ShippedFugenschemata, EveryTemplateIsIntactWithADistinctName) {
    for (int i = 0; i < list_.GetSize(); ++i) {
        const Formschema& schema = *list_.GetAt(i);
        SCOPED_TRACE(schema.Bezeichnung);
        // Nothing in the file needed bounding: bounding again changes nothing.
        const std::string before = DescribeParts(schema);
        std::unique_ptr<Formschema> bounded = schema.Clone();
        bounded->Bound();
        EXPECT_EQ(DescribeParts(*bounded), before);
        int section = 0;
        bool hasEntry = false;
        for (int p = 0; p < schema.GetCount(); ++p) {
            EXPECT_GE(schema.GetAt(p)->abschnitt, section) << "sections never go back";
            section = schema.GetAt(p)->abschnitt;
            hasEntry = hasEntry || schema.IsThema(p);
        }
        EXPECT_TRUE(hasEntry);
        EXPECT_EQ(schema.GetAt(schema.GetCount() - 1)->GetTyp(), Formteil::kFermate) << "every plan closes";
        // The fugue dialog selects a template by the beginning of its name.
        for (int j = 0; j < list_.GetSize(); ++j) {
            const std::string& other = list_.GetAt(j)->Bezeichnung;
            EXPECT_TRUE(i == j || other.rfind(schema.Bezeichnung, 0) != 0) << "a prefix of " << other;
        }
    }
}

TEST_F(ShippedFugenschemata, TheStandardTemplatesAreTheEditorsNewTemplates) {
    for (int n = 2; n <= 4; ++n) {
        EXPECT_EQ(DescribeParts(*list_.GetAt(n - 2)), DescribeParts(*EditorTemplate(n))) << n << " voices";
    }
}

TEST_F(ShippedFugenschemata, EntriesInTheOtherModeSayForWhichModeTheyAre) {
    int relative = 0;
    for (int i = 0; i < list_.GetSize(); ++i) {
        const Formschema& schema = *list_.GetAt(i);
        for (int p = 0; p < schema.GetCount(); ++p) {
            const Formteil& part = *schema.GetAt(p);
            if (part.GetTyp() != Formteil::kThema || part.Geschlechtsart != Formteil::kDurMollWechsel) {
                continue;
            }
            ++relative;
            // A minor third up is the relative major of a minor key, a major sixth up the relative
            // minor of a major key; in the other mode either would be a foreign key.
            const int interval = static_cast<const Thema&>(part).Intervall;
            if (interval == 9) {
                EXPECT_NE(schema.Bezeichnung.find("in major"), std::string::npos) << schema.Bezeichnung;
            } else {
                EXPECT_EQ(interval, 3) << schema.Bezeichnung;
                EXPECT_NE(schema.Bezeichnung.find("in minor"), std::string::npos) << schema.Bezeichnung;
            }
        }
    }
    EXPECT_EQ(relative, 2);
}

} // namespace
