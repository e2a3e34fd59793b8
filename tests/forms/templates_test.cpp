// Tests of the fugue templates: the file's reader and writer (golden file, line ends, defaults, bounds on
// damaged values), layout, display names, copies, and where the list is loaded from and saved to.
#include "forms/fugue/Formschema.h"
#include "forms/fugue/Formschemaliste.h"
#include "forms/fugue/Thema.h"
#include "forms/fugue/Zwischenspiel.h"
#include "model/xml/XMLConverter.h"
#include "tests/document/DocumentFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kDataDir = fs::path(VARNEL_TEST_DATA_DIR) / "templates_data";

// Binary mode keeps CR LF as it is, which the golden comparison depends on. A file that cannot be
// opened gives an empty string and no error, so a caller that needs the content has to check for
// that.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    // Binary mode again, so no platform changes the line ends. The stream is a temporary that is
    // flushed and closed at the end of the statement, and the file can be read straight
    // afterwards.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The search goes on behind the inserted text. This matters when the replacement contains the
// searched text: turning CR LF into CR CR LF would otherwise find its own result again and never
// end. The searched text must not be empty.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The search moves on by one character, so overlapping matches count as well: "aa" is found twice
// in "aaa".
int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

/// Everything a template holds, as text: the head, and per part its section and its element (which
/// names every value that differs from a new part's, so equal texts mean equal fields).
std::string Describe(const Formschema& schema) {
    std::ostringstream out;
    out << schema.Bezeichnung << '|' << schema.AnzahlStimmen << '|' << schema.TaktZaehler << '/'
        << schema.TaktNenner << '|' << schema.Themadauer << '\n';
    for (int i = 0; i < schema.GetCount(); ++i) {
        const Formteil& part = *schema.GetAt(i);
        const std::unique_ptr<XMLNode> element = part.WriteXML();
        out << part.abschnitt << ' ' << part.abschnittstyp << ' '
            << XMLConverter::WriteElement(element.get(), 0);
    }
    return out.str();
}

// The templates are joined in list order, so two equal texts also mean the same number of
// templates in the same order.
std::string Describe(const Formschemaliste& list) {
    std::string text;
    for (int i = 0; i < list.GetSize(); ++i) {
        text += Describe(*list.GetAt(i));
    }
    return text;
}

template <typename Part>
const Part& PartAt(const Formschema& schema, int i) {
    // The cast to a reference throws std::bad_cast when the part is of another kind. The test then
    // fails at once and does not read fields that belong to a different class.
    return dynamic_cast<const Part&>(*schema.GetAt(i));
}

// The base fixture supplies the temporary folder root_ and the message recorder presenter_ that
// the file tests use.
class TemplateFileTest : public DocumentTest {};

// Set VARNEL_UPDATE_GOLDEN=1 to rewrite the golden file from the current writer.
TEST_F(TemplateFileTest, EdgeCasesWriteTheGoldenFileAndReadBackEqual) {
    Formschemaliste list;
    ASSERT_TRUE(list.LoadFromFile(kDataDir / "edge_cases.xml"));
    ASSERT_EQ(list.GetSize(), 2);
    const std::string written = list.WriteFile();
    const fs::path golden = kDataDir / "edge_cases_golden.xml";
    // With the variable set, the golden file is written just before it is compared, so that
    // comparison passes for any output. The checks on header, line ends and single lines still
    // test the text itself.
    if (std::getenv("VARNEL_UPDATE_GOLDEN") != nullptr) {
        WriteBytes(golden, written);
    }
    EXPECT_EQ(written, ReadBytes(golden));

    const std::string header = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                               "<!DOCTYPE Formschemata SYSTEM \"fugenschemata.dtd\">\r\n<Formschemata>\r\n";
    EXPECT_EQ(written.substr(0, header.size()), header);
    // Once each CR LF pair is taken out, a remaining LF can only be one that had no CR before it.
    EXPECT_EQ(Replace(written, "\r\n", "").find('\n'), std::string::npos) << "every line ends in CR LF";
    // Each fragment is a whole line with its indentation and line end, so an extra attribute would
    // break the match. This is how it is checked that values equal to their defaults are left out.
    for (const char* line : {
             "      <Thema Themastimme=\"0\"/>\r\n",   // every value a default: the voice alone
             "      <Kanon Startstimme=\"1\"/>\r\n",   //
             "      <Sequenz Startstimme=\"2\"/>\r\n", //
             "      <Fermate Dauer=\"12\"/>\r\n",      // a held chord writes its length always
             "      <Kanon Startstimme=\"0\" Lage=\"3\"/>\r\n",
             "      <Thema Themastimme=\"1\"/>\r\n", // "Diminution" reads as unchanged values
             "      <Fermate Grundton=\"7\" Geschlechtsart=\"Dur\" Dauer=\"16\"/>\r\n",
             "  <Formschema Bezeichnung=\"Edge cases &amp; defaults\" AnzahlStimmen=\"3\" TaktZaehler=\"3\" "
             "TaktNenner=\"4\" Themadauer=\"24\">\r\n",
         }) {
        EXPECT_NE(written.find(line), std::string::npos) << line;
    }
    // Two sections of one type stay two sections; the unknown type of the other template's section is
    // an exposition.
    EXPECT_EQ(Count(written, "<Formabschnitt Typ=\"Exposition\">"), 3);
    // The prefix without a type counts the opening tags of all sections. Closing tags begin with
    // "</" and do not match.
    EXPECT_EQ(Count(written, "<Formabschnitt"), 5);
    const Formschema& schema = *list.GetAt(0);
    ASSERT_EQ(schema.GetCount(), 10) << "the unknown element is skipped";
    // Parts 3 and 4 sit on either side of a border between two expositions. The type is the same,
    // so the section number alone keeps them apart.
    EXPECT_EQ(schema.GetAt(3)->abschnitt, 0);
    EXPECT_EQ(schema.GetAt(4)->abschnitt, 1);
    EXPECT_EQ(schema.GetAt(4)->abschnittstyp, Formteil::kExposition);
    EXPECT_EQ(schema.GetAt(9)->abschnittstyp, Formteil::kCoda);
    EXPECT_EQ(list.GetAt(1)->GetAt(0)->abschnittstyp, Formteil::kExposition);

    Formschemaliste again;
    // The golden file is the writer's own output, so reading and writing it again has to give the
    // same bytes. The first input cannot be used for this, since it also holds spellings and
    // elements that the writer does not produce.
    ASSERT_TRUE(again.LoadFromFile(golden));
    EXPECT_EQ(Describe(again), Describe(list));
    EXPECT_EQ(again.WriteFile(), written) << "writing leaves every part unchanged";
}

TEST_F(TemplateFileTest, LineEndsOfEveryKindReadTheSame) {
    const std::string golden = ReadBytes(kDataDir / "edge_cases_golden.xml");
    // A missing golden file would come back as an empty string, and the rounds below would then
    // test nothing useful.
    ASSERT_FALSE(golden.empty());
    Formschemaliste reference;
    ASSERT_TRUE(reference.LoadFromFile(kDataDir / "edge_cases_golden.xml"));
    // CR CR LF is what results when text that already ends in CR LF is written once more in text
    // mode on Windows. The last entry replaces CR LF by itself and serves as the control.
    for (const char* ending : {"\n", "\r\r\n", "\r\n"}) {
        const fs::path file = root_ / "endings.xml";
        WriteBytes(file, Replace(golden, "\r\n", ending));
        Formschemaliste list;
        ASSERT_TRUE(list.LoadFromFile(file));
        EXPECT_EQ(Describe(list), Describe(reference)) << "line end " << fs::path(ending);
    }
}

TEST_F(TemplateFileTest, ReadingTakesEverySpellingAndKeepsDefaultsForOthers) {
    Formschemaliste list;
    ASSERT_TRUE(list.LoadFromFile(kDataDir / "edge_cases.xml"));
    const Formschema& schema = *list.GetAt(0);

    // Parts 0 to 2 name no more than their voice in the file, so what is read here are the
    // defaults of each kind. A subject starts with all voices off, a canon with all on.
    const Thema& plain = PartAt<Thema>(schema, 0);
    EXPECT_EQ(plain.Geschlechtsart, Formteil::kUnveraendert);
    EXPECT_EQ(plain.Orgelpunkt, -1);
    EXPECT_EQ(plain.StimmeAktiv, (StimmenAktiv{false, false, false, false}));
    const ZwischenspielKanon& kanon = PartAt<ZwischenspielKanon>(schema, 1);
    EXPECT_EQ(kanon.Einsatzintervall, 5);
    EXPECT_EQ(kanon.AnzahlEinsaetze, 1);
    EXPECT_EQ(kanon.StimmeAktiv, (StimmenAktiv{true, true, true, true}));
    const ZwischenspielSequenz& sequenz = PartAt<ZwischenspielSequenz>(schema, 2);
    EXPECT_EQ(sequenz.Startstufe, 1);
    EXPECT_EQ(sequenz.Richtung, 1);

    // This subject has its values set away from the defaults, including negative ones for
    // Engfuehrung and Dauer. The sign carries meaning in the layout and must survive reading.
    const Thema& full = PartAt<Thema>(schema, 6);
    EXPECT_TRUE(full.Comes);
    EXPECT_EQ(full.Geschlechtsart, Formteil::kMoll);
    EXPECT_EQ(full.Notenwertaenderung, 1);
    EXPECT_EQ(full.Intervall, 7);
    EXPECT_EQ(full.Engfuehrung, -8);
    EXPECT_EQ(full.Dauer, -4);
    EXPECT_TRUE(full.Fuehrend);
    EXPECT_EQ(full.Orgelpunkt, 7);
    EXPECT_EQ(full.StimmeAktiv, (StimmenAktiv{true, false, true, false}));
    // The word is known in the file but has no value of its own here, so the part keeps 0, the
    // value for unchanged lengths.
    EXPECT_EQ(PartAt<Thema>(schema, 5).Notenwertaenderung, 0) << "Diminution";

    const ZwischenspielSequenz& development = PartAt<ZwischenspielSequenz>(schema, 7);
    EXPECT_EQ(development.Geschlechtsart, Formteil::kDurMollWechsel);
    EXPECT_TRUE(development.Umkehrung);
    EXPECT_EQ(development.Richtung, -1);
    EXPECT_EQ(development.StimmeAktiv, (StimmenAktiv{true, true, false, true}));
    const ZwischenspielFermate& fermate = PartAt<ZwischenspielFermate>(schema, 9);
    EXPECT_EQ(fermate.Grundton, 7);
    EXPECT_EQ(fermate.Geschlechtsart, Formteil::kDur);
    EXPECT_TRUE(fermate.Comes) << "read like every part, though a held chord never writes it";
}

TEST_F(TemplateFileTest, DamagedValuesAreBoundedToWhatTheEditorOffers) {
    Formschemaliste list;
    ASSERT_TRUE(list.LoadFromFile(kDataDir / "hostile.xml"));
    ASSERT_EQ(list.GetSize(), 1);
    const Formschema& schema = *list.GetAt(0);
    EXPECT_EQ(schema.AnzahlStimmen, 4);
    EXPECT_EQ(schema.TaktZaehler, 4) << "an impossible metre becomes 4/4";
    EXPECT_EQ(schema.TaktNenner, 4);
    EXPECT_EQ(schema.Themadauer, 1);
    ASSERT_EQ(schema.GetCount(), 6);

    const Thema& first = PartAt<Thema>(schema, 0);
    // Cyclic values wrap, lengths are cut off. Wrapping has to give a result that is not negative:
    // -15 + 3 * 7 = 6 for the degree, -5 + 12 = 7 for the interval. A length that is too large
    // stops at kMaxLength16 and keeps its sign, as the next checks show.
    EXPECT_EQ(first.Themastimme, 1) << "9 modulo 4 voices";
    EXPECT_EQ(first.Lage, 6) << "-15 steps is the seventh degree";
    EXPECT_EQ(first.Intervall, 7) << "-5 semitones is the pitch class of a fifth";
    EXPECT_EQ(first.Dauer, Formteil::kMaxLength16);
    EXPECT_EQ(first.Engfuehrung, -Formteil::kMaxLength16);
    EXPECT_EQ(first.Orgelpunkt, 6) << "30 modulo 12";
    const Thema& second = PartAt<Thema>(schema, 1);
    EXPECT_EQ(second.Themastimme, 1) << "-3 modulo 4 voices";
    // The value -1 lies outside the pitch classes 0 to 11 and is also the default of a plain
    // subject, so it must not be wrapped to 11.
    EXPECT_EQ(second.Orgelpunkt, -1);
    EXPECT_EQ(second.Engfuehrung, Formteil::kMaxLength16);

    const ZwischenspielKanon& kanon = PartAt<ZwischenspielKanon>(schema, 2);
    EXPECT_EQ(kanon.Startstimme, 0);
    // The number of entries has limits of its own: it ends at 99 here and at 1 for the sequence
    // below, not at the length limit. That number multiplies the length in the layout, so it has
    // to stay small.
    EXPECT_EQ(kanon.AnzahlEinsaetze, 99);
    EXPECT_EQ(kanon.Dauer, -Formteil::kMaxLength16);
    EXPECT_EQ(kanon.Startintervall, Formteil::kMaxLength16);
    EXPECT_EQ(kanon.Einsatzintervall, -Formteil::kMaxLength16);
    const ZwischenspielSequenz& sequenz = PartAt<ZwischenspielSequenz>(schema, 3);
    EXPECT_EQ(sequenz.Startstimme, 3);
    EXPECT_EQ(sequenz.Startstufe, 1);
    EXPECT_EQ(sequenz.Richtung, -Formteil::kMaxLength16);
    EXPECT_EQ(sequenz.AnzahlEinsaetze, 1);
    EXPECT_EQ(sequenz.Intervall, 5);
    EXPECT_EQ(sequenz.Orgelpunkt, 0);
    EXPECT_EQ(PartAt<ZwischenspielFermate>(schema, 4).Grundton, 11);
    EXPECT_EQ(PartAt<ZwischenspielFermate>(schema, 4).Dauer, -Formteil::kMaxLength16);
    EXPECT_EQ(PartAt<ZwischenspielFermate>(schema, 5).Grundton, 1);
}

TEST_F(TemplateFileTest, MetresOutsideTheEditorsListsAreBounded) {
    struct Case {
        int voices;
        int numerator;
        int denominator;
        int subject;
        int wantVoices;
        int wantNumerator;
        int wantDenominator;
        int wantSubject;
    };
    // A denominator that is not offered makes the whole metre 4/4: 6/6 becomes 4/4, and so does
    // -3/32, whose numerator is not repaired on its own. With a usable denominator just the
    // numerator is limited: 17/8 becomes 16/8 and 0/16 becomes 1/16. One voice is raised to 2, and
    // the subject's length stays within 1 to 1024. The last row is valid and must come through
    // unchanged.
    const Case cases[] = {
        {1, 17, 8, 2000, 2, 16, 8, 1024}, {3, 0, 16, 0, 3, 1, 16, 1},   {4, 6, 6, 24, 4, 4, 4, 24},
        {2, -3, 32, 8, 2, 4, 4, 8},       {4, 12, 1, 48, 4, 12, 1, 48},
    };
    for (const Case& c : cases) {
        // The element is built in memory with its numbers as text, the form in which a parsed file
        // would deliver them. ReadXML can so be tested without a file for each case.
        auto element = std::make_unique<XMLNode>("Formschema");
        element->SetAttribute("AnzahlStimmen", std::to_string(c.voices));
        element->SetAttribute("TaktZaehler", std::to_string(c.numerator));
        element->SetAttribute("TaktNenner", std::to_string(c.denominator));
        element->SetAttribute("Themadauer", std::to_string(c.subject));
        Formschema schema;
        schema.ReadXML(*element);
        EXPECT_EQ(schema.AnzahlStimmen, c.wantVoices) << c.voices;
        EXPECT_EQ(schema.TaktZaehler, c.wantNumerator) << c.numerator << "/" << c.denominator;
        EXPECT_EQ(schema.TaktNenner, c.wantDenominator) << c.numerator << "/" << c.denominator;
        EXPECT_EQ(schema.Themadauer, c.wantSubject) << c.subject;
    }
}

// ---- layout, names, copies ----

std::unique_ptr<Thema> Entry(int voice, int engfuehrung = 0, int dauer = 0, int augmented = 0) {
    auto entry = std::make_unique<Thema>();
    entry->Themastimme = voice;
    // The sign selects the reference point in the layout: a negative value counts from the start
    // of the part before, a positive one counts back from its end.
    entry->Engfuehrung = engfuehrung;
    // Zero means the full subject, a positive value is a length of its own, and a negative one
    // shortens the subject.
    entry->Dauer = dauer;
    entry->Notenwertaenderung = augmented;
    return entry;
}

TEST(TemplateLayoutTest, PositionsFollowFromThePartBefore) {
    Formschema empty;
    EXPECT_EQ(empty.ComputePositions(), 0);

    struct Step {
        std::unique_ptr<Formteil> part;
        int start;
        int length;
    };
    auto kanon = std::make_unique<ZwischenspielKanon>();
    // A negative length is used by its amount here: 8 for each of the three entries gives 24.
    kanon->Dauer = -8;
    kanon->AnzahlEinsaetze = 3;
    auto emptyKanon = std::make_unique<ZwischenspielKanon>();
    emptyKanon->AnzahlEinsaetze = 4;
    auto longSequenz = std::make_unique<ZwischenspielSequenz>();
    // The length 40 is first cut to the subject's 16, then doubled for augmentation and taken for
    // two steps: 16 * 2 * 2 = 64.
    longSequenz->Dauer = 40;
    longSequenz->AnzahlEinsaetze = 2;
    longSequenz->Notenwertaenderung = 1;
    auto fermate = std::make_unique<ZwischenspielFermate>();
    fermate->Dauer = 12;
    // Each row builds on the start and length of the one above. The second part starts at 0 + 8 =
    // 8 and ends at 24, so the third starts at 24 - 4 = 20 and ends at 36. Going back 40 from
    // there would give -4, so the fourth is held at 20. The augmented entry lasts (16 - 4) * 2 =
    // 24, from 60 to 84. Changing one row shifts those below it.
    std::vector<Step> steps;
    steps.push_back({Entry(0), 0, 16});                 // first part: from 0, the subject's length
    steps.push_back({Entry(1, -8), 8, 16});             // begins 8 after the start before it
    steps.push_back({Entry(2, 4), 20, 16});             // 4 before the end of (8, 16)
    steps.push_back({Entry(3, 40), 20, 16});            // never before the start of the part before
    steps.push_back({Entry(0, 0, 8), 36, 8});           // a positive length, at most the subject's
    steps.push_back({Entry(0, 0, 20), 44, 16});         //
    steps.push_back({Entry(1, 0, -4, 1), 60, 24});      // the subject shortened by 4, augmented
    steps.push_back({Entry(1, 0, -20), 84, 0});         // shortened below nothing
    steps.push_back({std::move(kanon), 84, 24});        // |Dauer| x entries
    steps.push_back({std::move(emptyKanon), 108, 0});   // Dauer 0: nothing
    steps.push_back({std::move(longSequenz), 108, 64}); // at most the subject, x2 augmented, x2 steps
    steps.push_back({std::move(fermate), 172, 12});
    Formschema schema;
    // The subject lasts 16 here, not the default length. The numbers in the table above depend on
    // it.
    schema.Themadauer = 16;
    std::vector<std::pair<int, int>> expected;
    for (Step& step : steps) {
        // Start and length are noted before the part is moved into the template, which owns it
        // from then on.
        expected.emplace_back(step.start, step.length);
        schema.Add(std::move(step.part));
    }
    // The return value is the number of parts placed, not the total length.
    EXPECT_EQ(schema.ComputePositions(), static_cast<int>(expected.size()));
    for (int i = 0; i < schema.GetCount(); ++i) {
        EXPECT_EQ(std::make_pair(schema.GetAt(i)->start, schema.GetAt(i)->length),
                  expected[static_cast<std::size_t>(i)])
            << "part " << i;
    }
}

TEST(TemplateLayoutTest, DisplayNamesListTheSubjectVoicesInOrderOfFirstEntry) {
    struct Case {
        int voices;
        std::vector<int> subjectVoices;
        bool withEpisode;
        const char* name;
    };
    // Voices count from 0 in the record and from 1 in the name. Each is listed once, at its first
    // entry: 0, 1, 0, 2 becomes [1, 2, 3]. In the third case no part is added at all, because
    // episodes are added along with subjects, and the brackets stay empty.
    const Case cases[] = {
        {4, {0, 1, 0, 2}, true, "Plan (4stimmig) [1, 2, 3]"},
        {3, {2, 2}, false, "Plan (3stimmig) [3]"},
        {2, {}, true, "Plan (2stimmig) []"},
        {4, {3, 2, 1, 0}, false, "Plan (4stimmig) [4, 3, 2, 1]"},
    };
    for (const Case& c : cases) {
        Formschema schema;
        schema.Bezeichnung = "Plan";
        schema.AnzahlStimmen = c.voices;
        for (const int voice : c.subjectVoices) {
            schema.Add(Entry(voice));
            if (c.withEpisode) {
                // The held chords stand between the subjects to show that other kinds of part add
                // nothing to the list of voices.
                schema.Add(std::make_unique<ZwischenspielFermate>());
            }
        }
        EXPECT_EQ(schema.GetDisplayName(), c.name);
        // Index 0 is a subject whenever the case has one, since a subject is added first. For the
        // empty template the index is out of range and the answer must be no, as it is for -1 and
        // for the index just past the end.
        EXPECT_EQ(schema.IsThema(0), !c.subjectVoices.empty());
        EXPECT_FALSE(schema.IsThema(-1));
        EXPECT_FALSE(schema.IsThema(schema.GetCount()));
    }
}

TEST(TemplateLayoutTest, ClonesCopyEveryFieldAndStayIndependent) {
    Formschema schema;
    schema.Bezeichnung = "Original";
    schema.AnzahlStimmen = 3;
    auto entry = Entry(2, 4, -4, 1);
    // Positions, section and the subject's range are set by hand to values that no layout has
    // computed. A clone that left one out or calculated it afresh would differ.
    entry->themaabschnitt = Themaabschnitt(96, 48);
    entry->start = 7;
    entry->length = 9;
    entry->abschnitt = 2;
    entry->abschnittstyp = Formteil::kCoda;
    entry->Fuehrend = true;
    schema.Add(std::move(entry));
    std::unique_ptr<Formschema> copy = schema.Clone();
    ASSERT_EQ(copy->GetCount(), 1);
    const Thema& cloned = PartAt<Thema>(*copy, 0);
    EXPECT_EQ(cloned.themaabschnitt.start, 96);
    EXPECT_EQ(cloned.themaabschnitt.length, 48);
    EXPECT_EQ(cloned.start, 7);
    EXPECT_EQ(cloned.length, 9);
    EXPECT_EQ(Describe(*copy), Describe(schema));

    copy->Bezeichnung = "Changed";
    // The parts must be copied too, not shared: a change in the copy may not reach the original,
    // whose length has to remain -4.
    static_cast<Thema&>(*copy->GetAt(0)).Dauer = 12;
    EXPECT_EQ(schema.Bezeichnung, "Original");
    EXPECT_EQ(PartAt<Thema>(schema, 0).Dauer, -4);

    Formschemaliste list;
    list.Add(schema.Clone());
    // The copy is handed over to the list, and the pointer is empty from here on.
    list.Add(std::move(copy));
    const std::unique_ptr<Formschemaliste> listCopy = list.Clone();
    EXPECT_EQ(Describe(*listCopy), Describe(list));
    list.RemoveAt(0);
    // The list still holds one template at this point, so index 5 does not exist. Removing it must
    // do nothing, and reading index 1 below must give null.
    list.RemoveAt(5);
    EXPECT_EQ(list.GetSize(), 1);
    // The cloned list keeps both templates although one was removed from the source.
    EXPECT_EQ(listCopy->GetSize(), 2);
    EXPECT_EQ(list.GetAt(1), nullptr);
}

// ---- where the list lives ----

class TemplateListFileTest : public DocumentTest {
protected:
    TemplateListFileTest() {
        // The base fixture is constructed first, so the application's folders already lie under
        // root_ when the paths are asked for.
        paths_ = GetFugenschemataPaths();
        original_ = ReadBytes(kDataDir / "edge_cases_golden.xml");
    }

    /// A file with one template named `name`.
    static std::string OneTemplate(const std::string& name) {
        // The file is made by the writer itself, so it is well formed and holds just the name as
        // its mark.
        Formschemaliste list;
        auto schema = std::make_unique<Formschema>();
        schema->Bezeichnung = name;
        list.Add(std::move(schema));
        return list.WriteFile();
    }

    FugenschemataPaths paths_;
    std::string original_;
};

TEST_F(TemplateListFileTest, PathsComeFromTheApplicationsFolders) {
    // The user's copy has the same file name as the shipped one and differs by its folder alone,
    // so saving it leaves the shipped file untouched.
    EXPECT_EQ(paths_.user, root_ / "user" / "fugenschemata.xml");
    EXPECT_EQ(paths_.shipped, root_ / "fugenschemata.xml");
    EXPECT_EQ(paths_.standard, root_ / "fugenschemata_standard.xml");
}

TEST_F(TemplateListFileTest, TheUserCopyIsReadFirstThenTheShippedOne) {
    struct Case {
        const char* what;
        const char* user;    ///< null: no file
        const char* shipped; ///< null: no file
        const char* loaded;  ///< name of the template read; null: none
    };
    const Case cases[] = {
        {"both: the user's", "mine", "shipped", "mine"},
        {"no user copy: the shipped", nullptr, "shipped", "shipped"},
        {"a damaged user copy: the shipped", "<damaged", "shipped", "shipped"},
        {"neither", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // Files from the case before must go first, or a case without a file would find an old
        // one. Removing a file that does not exist is no error.
        fs::remove(paths_.user);
        fs::remove(paths_.shipped);
        if (c.user != nullptr) {
            // A text that begins with "<" is written as it stands to give a damaged file. Anything
            // else is the name of a template for which a proper file is made.
            WriteBytes(paths_.user, c.user[0] == '<' ? std::string(c.user) : OneTemplate(c.user));
        }
        if (c.shipped != nullptr) {
            WriteBytes(paths_.shipped, OneTemplate(c.shipped));
        }
        presenter_.shown.clear();
        Formschemaliste list;
        EXPECT_EQ(list.LoadIfEmpty(paths_), c.loaded != nullptr) << c.what;
        if (c.loaded != nullptr) {
            ASSERT_EQ(list.GetSize(), 1) << c.what;
            EXPECT_EQ(list.GetAt(0)->Bezeichnung, c.loaded) << c.what;
            // Falling back to the shipped file happens without a message, even when the user's
            // copy is damaged. The message is expected just when neither file gives a template.
            EXPECT_TRUE(presenter_.shown.empty()) << c.what;
        } else {
            EXPECT_TRUE(list.IsEmpty());
            EXPECT_EQ(presenter_.shown, std::vector<std::string>{"Fugue template could not be loaded."});
        }
    }
}

TEST_F(TemplateListFileTest, AListThatHoldsTemplatesIsNotReloaded) {
    WriteBytes(paths_.user, OneTemplate("mine"));
    Formschemaliste list;
    list.Add(std::make_unique<Formschema>());
    // The result says whether the list holds templates, not whether a file was read. The user's
    // file is there, but the nameless template stays the only one.
    EXPECT_TRUE(list.LoadIfEmpty(paths_));
    EXPECT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list.GetAt(0)->Bezeichnung, "");
    // Loading a file appends to what the list holds.
    EXPECT_TRUE(list.LoadFromFile(paths_.user));
    EXPECT_EQ(list.GetSize(), 2);
}

TEST_F(TemplateListFileTest, UnreadableFilesLeaveTheListAsItWas) {
    Formschemaliste list;
    list.Add(std::make_unique<Formschema>());
    const fs::path big = root_ / "big.xml";
    // The content is a proper template followed by blanks, so size is the one thing that can get
    // it refused. The blanks alone reach the limit, and the template pushes the file over it.
    WriteBytes(big, OneTemplate("big") + std::string(Formschemaliste::kMaxFileBytes, ' '));
    const fs::path notXml = root_ / "text.xml";
    WriteBytes(notXml, "plain text, no element");
    // The last path is a folder, which exists but cannot be read as a file.
    for (const fs::path& path : {root_ / "missing.xml", big, notXml, root_}) {
        EXPECT_FALSE(list.LoadFromFile(path)) << path;
        // Loading appends, so a template left over from a failed attempt would show here as a
        // second entry.
        EXPECT_EQ(list.GetSize(), 1) << path;
    }
}

TEST_F(TemplateListFileTest, SavingReplacesTheFileOrLeavesItAsItWas) {
    Formschemaliste list;
    ASSERT_TRUE(list.LoadFromFile(kDataDir / "edge_cases_golden.xml"));
    // The old content is shorter than the new one and has nothing in common with it, so the byte
    // comparison below shows that the file was replaced as a whole.
    WriteBytes(paths_.user, "old");
    ASSERT_TRUE(list.SaveToFile(paths_.user));
    EXPECT_EQ(ReadBytes(paths_.user), original_);
    // Saving does not create a missing folder; it reports failure.
    EXPECT_FALSE(list.SaveToFile(root_ / "no such folder" / "fugenschemata.xml"));
    // A folder cannot be replaced by the file: the save fails and the folder stays.
    fs::create_directories(root_ / "taken");
    EXPECT_FALSE(list.SaveToFile(root_ / "taken"));
    EXPECT_TRUE(fs::is_directory(root_ / "taken"));
}

TEST(TemplateListTest, TheProcessWideListIsOneObject) {
    Formschemaliste& list = GetFormschemaliste();
    EXPECT_EQ(&list, &GetFormschemaliste());
    list.Add(std::make_unique<Formschema>());
    EXPECT_FALSE(GetFormschemaliste().IsEmpty());
    // The list lives as long as the process, so a template left in it would be seen by tests that
    // run later. It is emptied before the test ends.
    list.DeleteAll();
    EXPECT_TRUE(GetFormschemaliste().IsEmpty());
}

} // namespace
