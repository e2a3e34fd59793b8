// The template editor's property pages: what each shows of a record, what it writes back, values the
// lists have no entry for, the subject voice's check box and the duration buttons.
#include "forms/fugue/Formteil.h"
#include "forms/ui/CDauer.h"
#include "forms/ui/CFormschema.h"
#include "forms/ui/FormteilPages.h"
#include "tests/document/ui/DialogFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace {

// Loads records into the pages, reads their controls by id and saves back, mostly without showing
// a page. The helpers dereference what Control() finds, so an id must belong to a control of the
// requested type on that page.
class PropertyPagesTest : public DialogTest {
protected:
    static QComboBox& List(const QWidget& page, int id) { return *Control<QComboBox>(page, id); }
    static QLineEdit& Field(const QWidget& page, int id) { return *Control<QLineEdit>(page, id); }
    static QCheckBox& Box(const QWidget& page, int id) { return *Control<QCheckBox>(page, id); }

    /// A record of `kind` shown on `page` and written back into a copy.
    static FormteilData RoundTrip(FormteilPage& page, const FormteilData& record) {
        page.LoadFrom(record);
        // Starting from a copy keeps the fields that the page does not write. Equality afterwards
        // therefore shows that nothing was changed, not that a value was written, which is why the
        // cases also check the texts shown.
        FormteilData back = record;
        page.SaveTo(back);
        return back;
    }
};

TEST_F(PropertyPagesTest, DurationAndStrettoSigns) {
    CFormteilThema subject;
    CFormteilKanon canon;
    struct Case {
        FormteilPage* page;
        int dauer;
        const char* shown;
        const char* sign;
    };
    // The field shows the length without its sign and the list carries the sign: -16 appears as
    // "16" with the entry that counts from the subject's end. Zero goes with the negative values
    // here, and must still come back as 0.
    const Case cases[] = {
        {&subject, 0, "0", "remain until end of subject"},
        {&subject, -16, "16", "remain until end of subject"},
        {&subject, 12, "12", "from beginning of subject"},
        {&canon, 0, "0", "before end of subject"},
        {&canon, -16, "16", "before end of subject"},
        {&canon, 8, "8", "from beginning of subject"},
    };
    for (const Case& c : cases) {
        // The record's kind has to match the page it is loaded into.
        FormteilData record(c.page == &subject ? Formteil::kThema : Formteil::kKanon);
        record.Dauer = c.dauer;
        const FormteilData back = RoundTrip(*c.page, record);
        EXPECT_EQ(Field(*c.page, VariantPage::kIdDuration).text().toStdString(), c.shown);
        EXPECT_EQ(List(*c.page, VariantPage::kIdDurationSign).currentText().toStdString(), c.sign);
        EXPECT_EQ(back.Dauer, c.dauer);
    }
    struct Stretto {
        int engfuehrung;
        const char* shown;
        const char* sign;
    };
    // The stretto works the other way round from the duration: a negative value counts from the
    // beginning, and zero shares the entry of the positive ones.
    const Stretto strettos[] = {{0, "0", "before end of former theme entry"},
                                {-8, "8", "from beginning of former theme entry"},
                                {4, "4", "before end of former theme entry"}};
    for (const Stretto& s : strettos) {
        FormteilData record(Formteil::kThema);
        record.Engfuehrung = s.engfuehrung;
        EXPECT_EQ(RoundTrip(subject, record).Engfuehrung, s.engfuehrung);
        EXPECT_EQ(Field(subject, CFormteilThema::kIdStretto).text().toStdString(), s.shown);
        EXPECT_EQ(List(subject, CFormteilThema::kIdStrettoSign).currentText().toStdString(), s.sign);
    }
    // A typed length takes the sign of the list's entry.
    FormteilData record(Formteil::kThema);
    subject.LoadFrom(record);
    Type(&Field(subject, CFormteilThema::kIdDuration), QStringLiteral("6"));
    // Entry 1 is the negative one, so the typed 6 is saved as -6.
    List(subject, CFormteilThema::kIdDurationSign).setCurrentIndex(1);
    subject.SaveTo(record);
    EXPECT_EQ(record.Dauer, -6);
}

TEST_F(PropertyPagesTest, SequenceDirectionList) {
    CFormteilSequenz page;
    struct Case {
        int richtung;
        int index;
        const char* text;
        int back;
    };
    // Entries run from three steps up to three steps down with no entry for 0, so 1 has index 2
    // and -1 has index 3. A 0 is shown as "Second up" and saved as 1, the one value in this table
    // that does not survive. 4 and -4 select nothing and come back unchanged.
    const Case cases[] = {
        {3, 0, "Fourth up", 3},     {2, 1, "Third up", 2},
        {1, 2, "Second up", 1},     {0, 2, "Second up", 1},
        {-1, 3, "Second down", -1}, {-2, 4, "Third down", -2},
        {-3, 5, "Fourth down", -3}, {4, -1, "", 4},
        {-4, -1, "", -4},
    };
    for (const Case& c : cases) {
        FormteilData record(Formteil::kSequenz);
        record.Richtung = c.richtung;
        const FormteilData back = RoundTrip(page, record);
        EXPECT_EQ(List(page, CFormteilSequenz::kIdDirection).currentIndex(), c.index) << c.richtung;
        EXPECT_EQ(List(page, CFormteilSequenz::kIdDirection).currentText().toStdString(), c.text)
            << c.richtung;
        EXPECT_EQ(back.Richtung, c.back) << c.richtung;
    }
    FormteilData record(Formteil::kSequenz);
    record.Startstufe = 5;
    RoundTrip(page, record);
    // Degrees are stored from 1, so 5 reads "5. Pitch"; the semitone lists count from 0 and show
    // the value plus one.
    EXPECT_EQ(List(page, CFormteilSequenz::kIdDegree).currentText(), QStringLiteral("5. Pitch"));
}

TEST_F(PropertyPagesTest, CanonEntryIntervalWithoutThePrime) {
    CFormteilKanon page;
    struct Case {
        int einsatz;
        int index;
        const char* text;
    };
    // The list begins at one half step, so the index is the value less one: 5 is entry 4. 0 and 12
    // have no entry; the list then shows nothing and saving keeps the record's value.
    const Case cases[] = {{5, 4, "Fourth (5 half steps)"},
                          {1, 0, "Minor second (1 half step)"},
                          {11, 10, "Major Seventh (11 half steps)"},
                          {0, -1, ""},
                          {12, -1, ""}};
    for (const Case& c : cases) {
        FormteilData record(Formteil::kKanon);
        record.Einsatzintervall = c.einsatz;
        const FormteilData back = RoundTrip(page, record);
        EXPECT_EQ(List(page, CFormteilKanon::kIdEntryInterval).currentIndex(), c.index) << c.einsatz;
        EXPECT_EQ(List(page, CFormteilKanon::kIdEntryInterval).currentText().toStdString(), c.text)
            << c.einsatz;
        EXPECT_EQ(back.Einsatzintervall, c.einsatz) << c.einsatz;
    }
    // The start interval's list has one entry more than the entry interval's, so an index of one
    // must not be used for the other.
    EXPECT_EQ(List(page, CFormteilKanon::kIdEntryInterval).count(), 11);
    EXPECT_EQ(List(page, CFormteilKanon::kIdStartInterval).count(), 12);
}

TEST_F(PropertyPagesTest, TemplateMetreLists) {
    CFormschema page;
    struct Case {
        int nenner;
        int index;
        int back;
    };
    // Entries 0 to 4 stand for 1, 2, 4, 8 and 16. Values in between take a neighbouring entry and
    // are saved as that: 6 becomes 8 and 3 becomes 4. 32 and 0 select nothing and are kept.
    const Case cases[] = {{8, 3, 8}, {6, 3, 8}, {1, 0, 1}, {16, 4, 16}, {3, 2, 4}, {32, -1, 32}, {0, -1, 0}};
    for (const Case& c : cases) {
        FormschemaData record;
        record.TaktNenner = c.nenner;
        page.LoadFrom(record);
        EXPECT_EQ(List(page, CFormschema::kIdDenominator).currentIndex(), c.index) << c.nenner;
        // With no entry selected the page leaves the denominator alone, so the 32 that comes back
        // is the one copied here.
        FormschemaData back = record;
        page.SaveTo(back);
        EXPECT_EQ(back.TaktNenner, c.back) << c.nenner;
    }
    FormschemaData record;
    record.Bezeichnung = "Name";
    record.AnzahlStimmen = 3;
    record.TaktZaehler = 6;
    record.Themadauer = 24;
    page.LoadFrom(record);
    EXPECT_EQ(Field(page, CFormschema::kIdName).text(), QStringLiteral("Name"));
    EXPECT_EQ(List(page, CFormschema::kIdVoices).currentText(), QStringLiteral("3"));
    EXPECT_EQ(List(page, CFormschema::kIdNumerator).currentText(), QStringLiteral("6"));
    // Starts from an empty record, not from a copy: whatever differs from the defaults must have
    // been written by the page for the two to be equal.
    FormschemaData back;
    page.SaveTo(back);
    EXPECT_TRUE(back.Equals(record));
    // A voice count the list does not offer shows nothing and is kept.
    record.AnzahlStimmen = 5;
    page.LoadFrom(record);
    EXPECT_EQ(List(page, CFormschema::kIdVoices).currentIndex(), -1);
    // Here a copy is needed, since the page has no entry from which it could write the 5.
    back = record;
    page.SaveTo(back);
    EXPECT_EQ(back.AnzahlStimmen, 5);
}

TEST_F(PropertyPagesTest, SubjectVoiceTicksAndLocksItsBox) {
    CFormteilThema page;
    FormteilData record(Formteil::kThema);
    record.Themastimme = 2;
    page.LoadFrom(record);
    // The subject's own voice is always active, so its box is ticked and cannot be cleared,
    // although the record's flags did not have it set.
    EXPECT_TRUE(Box(page, CFormteilThema::kIdActiveVoices[2]).isChecked());
    EXPECT_FALSE(Box(page, CFormteilThema::kIdActiveVoices[2]).isEnabled());
    EXPECT_TRUE(Box(page, CFormteilThema::kIdActiveVoices[0]).isEnabled());
    EXPECT_FALSE(Box(page, CFormteilThema::kIdActiveVoices[0]).isChecked());
    // Changing the voice moves the lock to box 0 and frees box 2 again.
    List(page, CFormteilThema::kIdVoice).setCurrentIndex(0);
    EXPECT_TRUE(Box(page, CFormteilThema::kIdActiveVoices[0]).isChecked());
    EXPECT_FALSE(Box(page, CFormteilThema::kIdActiveVoices[0]).isEnabled());
    EXPECT_TRUE(Box(page, CFormteilThema::kIdActiveVoices[2]).isEnabled());
    // The old voice's tick is not taken back; the user has to clear it, and so voices 0 and 2 are
    // both saved as active.
    EXPECT_TRUE(Box(page, CFormteilThema::kIdActiveVoices[2]).isChecked());
    page.SaveTo(record);
    EXPECT_EQ(record.Themastimme, 0);
    EXPECT_EQ(record.StimmeAktiv, (std::array<int, 4>{1, 0, 1, 0}));
}

TEST_F(PropertyPagesTest, PagesWriteOnlyWhatTheyShow) {
    CFormteilFermate fermata;
    FormteilData record(Formteil::kFermate);
    record.Comes = 1;
    record.Lage = 3;
    record.Grundton = 7;
    record.Dauer = 16;
    const FormteilData back = RoundTrip(fermata, record);
    EXPECT_TRUE(back.Equals(record));
    // The root is stored from 0 and shown from 1, so 7 reads as the eighth step.
    EXPECT_EQ(List(fermata, CFormteilFermate::kIdRoot).currentText(), QStringLiteral("8. Semitone step"));
    // Every page shows a record of its kind without changing it, also values without an entry.
    CFormteilThema subject;
    FormteilData odd(Formteil::kThema);
    odd.Themastimme = 1;
    odd.Lage = 9;
    odd.Geschlechtsart = 5;
    odd.Orgelpunkt = 11;
    odd.Intervall = 7;
    odd.Fuehrend = 1;
    // Voice 1 must be active here because it is the subject voice: the page ticks its box by
    // itself, and a 0 in that place would come back as 1 and break the equality.
    odd.StimmeAktiv = {0, 1, 1, 0};
    EXPECT_TRUE(RoundTrip(subject, odd).Equals(odd));
    EXPECT_EQ(List(subject, CFormteilThema::kIdPedal).currentText(), QStringLiteral("12. Semitone step"));
    // No entry exists for position 9, so nothing is selected; the equality above shows that the 9
    // was kept all the same.
    EXPECT_EQ(List(subject, CFormteilThema::kIdPosition).currentIndex(), -1);
    CFormteilSequenz sequence;
    FormteilData steps(Formteil::kSequenz);
    steps.AnzahlEinsaetze = 7;
    // -1 stands for no pedal point and has an entry of its own, unlike the out-of-range values
    // above.
    steps.Orgelpunkt = -1;
    EXPECT_TRUE(RoundTrip(sequence, steps).Equals(steps));
    EXPECT_EQ(List(sequence, CFormteilSequenz::kIdPedal).currentText(), QStringLiteral("no pedal point"));
    EXPECT_EQ(Field(sequence, CFormteilSequenz::kIdCount).text(), QStringLiteral("7"));
}

TEST_F(PropertyPagesTest, DurationButtonsMeasureInThePagesMetre) {
    CFormteilThema page;
    // A bar of 3/4 is 12 sixteenths, so the record's 12 opens as one bar, and the 2 typed below
    // becomes 24.
    page.timeSignature = Taktart{3, 4};
    FormteilData record(Formteil::kThema);
    record.Dauer = 12;
    page.LoadFrom(record);
    QString label;
    // The click does not return until the duration dialog has closed, so the second function works
    // the dialog while the first is still waiting. The returned 0 has no meaning.
    WithModal<int>(
        [&page] {
            QTest::mouseClick(Control<QPushButton>(page, CFormteilThema::kIdDurationButton), Qt::LeftButton);
            return 0;
        },
        [&label](QWidget& modal) {
            // Copied out while the dialog is open, to be checked after it has closed.
            label = Control<QLineEdit>(modal, CDauer::kBeatLabel)->text();
            EXPECT_EQ(Control<QLineEdit>(modal, CDauer::kBarsEdit)->text(), QStringLiteral("1"));
            Type(Control<QLineEdit>(modal, CDauer::kBarsEdit), QStringLiteral("2"));
            QTest::mouseClick(Control<QPushButton>(modal, kIdOkButton), Qt::LeftButton);
        });
    EXPECT_EQ(label, QStringLiteral("Number of beats (Quarter note)"));
    EXPECT_EQ(Field(page, CFormteilThema::kIdDuration).text(), QStringLiteral("24"));
    // Cancel leaves the stretto field.
    Type(&Field(page, CFormteilThema::kIdStretto), QStringLiteral("5"));
    // 5 was typed and not loaded, so this also shows that opening the dialog and leaving it does
    // not put an older value back.
    WithModal<int>(
        [&page] {
            QTest::mouseClick(Control<QPushButton>(page, CFormteilThema::kIdStrettoButton), Qt::LeftButton);
            return 0;
        },
        [](QWidget& modal) {
            QTest::mouseClick(Control<QPushButton>(modal, kIdCancelButton), Qt::LeftButton);
        });
    EXPECT_EQ(Field(page, CFormteilThema::kIdStretto).text(), QStringLiteral("5"));
    // The template page measures in the metre chosen in its lists, not the one shown last.
    CFormschema head;
    head.LoadFrom(FormschemaData());
    // Changes the lists after loading and saves nothing, so the dialog can learn of the new metre
    // only from the lists themselves.
    List(head, CFormschema::kIdNumerator).setCurrentIndex(5);
    List(head, CFormschema::kIdDenominator).setCurrentIndex(3);
    WithModal<int>(
        [&head] {
            head.OnDuration();
            return 0;
        },
        [&label](QWidget& modal) {
            label = Control<QLineEdit>(modal, CDauer::kBeatLabel)->text();
            EXPECT_EQ(Control<QLineEdit>(modal, CDauer::kBarsEdit)->text(), QStringLiteral("2"));
            QTest::mouseClick(Control<QPushButton>(modal, kIdOkButton), Qt::LeftButton);
        });
    // Entry 3 of the denominators is 8, which is where the eighth note comes from.
    EXPECT_EQ(label, QStringLiteral("Number of beats (Eighth note)"));
    // OK without any typing gives back the same length, including the part beyond the two whole
    // bars.
    EXPECT_EQ(Field(head, CFormschema::kIdSubject).text(), QStringLiteral("32"));
}

} // namespace
