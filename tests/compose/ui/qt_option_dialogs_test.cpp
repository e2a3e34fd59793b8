// Window tests of the option dialogs of the compose menu: "Options", "Variation model" and "Define
// range", driven by their control ids.
#include "compose/ui/CAmbitus.h"
#include "compose/ui/CAmbitusReiter.h"
#include "compose/ui/CVarOption.h"
#include "compose/ui/PitchNames.h"
#include "compose/ui/styles/COptionen.h"
#include "styles/Variationsstilliste.h"
#include "tests/document/ui/DialogFixture.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

// Drives the option dialogs the way a user does and checks that widgets and public fields agree. A
// test fills the fields first, because show() brings them into the widgets, then acts on controls
// by id, and after OK reads the fields or getters again. Durations are counted in sixteenths, so 4
// is a quarter note and 8 a half note. The range dialog works differently: its fixture lends it
// three range objects, and a new pitch reaches them at once, without OK.
class OptionDialogsTest : public DialogTest {
protected:
    /// A user's choice of entry `index` in a drop-down list.
    static void Choose(const QWidget& dialog, int id, int index) {
        auto* list = Control<QComboBox>(dialog, id);
        list->setCurrentIndex(index);
        // Qt sends activated for a user's own choice and not for setCurrentIndex(), so it has to
        // be sent by hand for a dialog that listens to it.
        emit list->activated(index);
    }
    static int Selected(const QWidget& dialog, int id) {
        return Control<QComboBox>(dialog, id)->currentIndex();
    }
    static bool IsChecked(const QWidget& dialog, int id) {
        // QAbstractButton is the common base of check boxes and radio buttons, so one helper reads
        // both.
        return Control<QAbstractButton>(dialog, id)->isChecked();
    }

    /// A catalogue of "Pop style" with the built-in defaults and "Second style" with a preset of its own.
    static void FillStyles(Stilliste& styles) {
        StilEintrag pop;
        pop.name = "Pop style";
        pop.akkordschema = 3;
        // Pop style leaves komp untouched, so its preset equals the defaults that "Standard"
        // loads: quarter notes twice, wide position, cadences anywhere and four voices.
        styles.AddStil(pop);
        StilEintrag second;
        second.name = "Second style";
        second.akkordschema = 0;
        // These numbers come back when the style is chosen: 8 as half-note rhythm, 2 as
        // eighth-note analysis, the three ones as alternatives, narrow position and phrase-end
        // cadences, and 3 as voices entry 1, whose text is "3".
        second.komp = KompPar{"Second style", 8, 2, 1, 1, 1, 3};
        styles.AddStil(second);
    }
};

// ---- "Options" ----

TEST_F(OptionDialogsTest, RhythmAndAnalysisListsAndTheirValues) {
    struct Case {
        int value;
        int rhythmEntry;   ///< -1: the list has none
        int analysisEntry; ///< -1: the list has none
    };
    // The two lists share their first seven entries. A sixteenth (1) exists for the analysis
    // alone, and 5 has no entry in either, so both indexes become -1.
    const Case cases[] = {{16, 0, 0}, {12, 1, 1}, {8, 2, 2},  {6, 3, 3},  {4, 4, 4},
                          {3, 5, 5},  {2, 6, 6},  {1, -1, 7}, {5, -1, -1}};
    for (const Case& c : cases) {
        COptionen dialog;
        dialog.SetHarmonisationRhythm(c.value);
        dialog.SetAnalysisSpace(c.value);
        EXPECT_EQ(dialog.rhythmEntry, c.rhythmEntry) << c.value;
        EXPECT_EQ(dialog.analysisEntry, c.analysisEntry) << c.value;
        // The getter derives its value from the entry and does not remember what was set: after
        // setting 5 it gives -1.
        EXPECT_EQ(dialog.GetHarmonisationRhythm(), c.rhythmEntry == -1 ? -1 : c.value) << c.value;
        EXPECT_EQ(dialog.GetAnalysisSpace(), c.analysisEntry == -1 ? -1 : c.value) << c.value;
    }

    // "Dotted half notes" and "Sixteenth note" chosen in the lists give 12 and 1.
    COptionen dialog;
    FillStyles(dialog.styleList);
    dialog.show();
    auto* rhythms = Control<QComboBox>(dialog, COptionen::kIdRhythm);
    auto* analyses = Control<QComboBox>(dialog, COptionen::kIdAnalysis);
    ASSERT_EQ(rhythms->count(), 7);
    ASSERT_EQ(analyses->count(), 8);
    EXPECT_EQ(rhythms->itemText(1), QStringLiteral("Dotted half notes"));
    EXPECT_EQ(analyses->itemText(7), QStringLiteral("Sixteenth note"));
    EXPECT_EQ(rhythms->currentIndex(), -1) << "no entry before one is set";
    Choose(dialog, COptionen::kIdRhythm, 1);
    Choose(dialog, COptionen::kIdAnalysis, 7);
    Click(dialog, kIdOkButton);
    EXPECT_EQ(dialog.GetHarmonisationRhythm(), 12);
    EXPECT_EQ(dialog.GetAnalysisSpace(), 1);
}

TEST_F(OptionDialogsTest, OptionsShowTheirFields) {
    COptionen dialog;
    FillStyles(dialog.styleList);
    dialog.style = 1;
    dialog.SetHarmonisationRhythm(8);
    dialog.SetAnalysisSpace(2);
    dialog.strategy = 0;
    dialog.narrow = 1;
    // A cadence set before show() also enables the three cadence radios; the next test leaves the
    // field alone and finds them disabled.
    dialog.cadence = 1;
    // This is an index and not a number of voices: entry 1 reads "3", and four voices are entry 2.
    dialog.voicesEntry = 1;
    dialog.show();
    EXPECT_EQ(Control<QComboBox>(dialog, COptionen::kIdStyle)->currentText(), QStringLiteral("Second style"));
    EXPECT_TRUE(Control<QComboBox>(dialog, COptionen::kIdStyle)->isEnabled());
    EXPECT_EQ(Control<QComboBox>(dialog, COptionen::kIdRhythm)->currentText(), QStringLiteral("Half note"));
    EXPECT_EQ(Control<QComboBox>(dialog, COptionen::kIdAnalysis)->currentText(),
              QStringLiteral("Eighth note"));
    EXPECT_EQ(Control<QComboBox>(dialog, COptionen::kIdVoices)->currentText(), QStringLiteral("3"));
    EXPECT_TRUE(IsChecked(dialog, COptionen::kIdBest));
    EXPECT_TRUE(IsChecked(dialog, COptionen::kIdNarrow));
    EXPECT_TRUE(IsChecked(dialog, COptionen::kIdPhraseEnd));
    for (const int id : {COptionen::kIdOverall, COptionen::kIdPhraseEnd, COptionen::kIdNever}) {
        EXPECT_TRUE(Control<QRadioButton>(dialog, id)->isEnabled()) << id;
    }
    Click(dialog, COptionen::kIdAlternatives);
    Click(dialog, COptionen::kIdNever);
    Click(dialog, COptionen::kIdNarrow);
    Choose(dialog, COptionen::kIdVoices, 0);
    Click(dialog, kIdOkButton);
    // The radio groups come back as positions: best and alternatives are 0 and 1, and anywhere,
    // phrase end and never are 0, 1 and 2.
    EXPECT_EQ(dialog.strategy, 1);
    EXPECT_EQ(dialog.cadence, 2);
    EXPECT_EQ(dialog.narrow, 0);
    EXPECT_EQ(dialog.voicesEntry, 0);
    EXPECT_EQ(dialog.style, 1);
}

TEST_F(OptionDialogsTest, WithoutCadencesOnlyNeverIsShownAndGiven) {
    COptionen dialog;
    FillStyles(dialog.styleList);
    dialog.show();
    for (const int id : {COptionen::kIdOverall, COptionen::kIdPhraseEnd, COptionen::kIdNever}) {
        EXPECT_FALSE(Control<QRadioButton>(dialog, id)->isEnabled()) << id;
    }
    EXPECT_TRUE(IsChecked(dialog, COptionen::kIdNever));
    // A style's preset does not bring them back.
    Choose(dialog, COptionen::kIdStyle, 1);
    // Second style's preset asks for phrase-end cadences, so this check fails if loading a preset
    // ignores that the radios are disabled.
    EXPECT_TRUE(IsChecked(dialog, COptionen::kIdNever));
    EXPECT_FALSE(Control<QRadioButton>(dialog, COptionen::kIdPhraseEnd)->isEnabled());
    Click(dialog, kIdOkButton);
    EXPECT_EQ(dialog.cadence, 2);
}

TEST_F(OptionDialogsTest, ChoosingAStyleLoadsItsPreset) {
    COptionen dialog;
    FillStyles(dialog.styleList);
    dialog.style = 0;
    // The starting values differ from Second style's preset, so an entry that was not loaded shows
    // up. Setting a cadence also keeps the radios enabled, without which phrase end could not be
    // chosen.
    dialog.cadence = 0;
    dialog.SetHarmonisationRhythm(4);
    dialog.SetAnalysisSpace(4);
    dialog.strategy = 0;
    dialog.voicesEntry = 2;
    dialog.show();
    Choose(dialog, COptionen::kIdStyle, 1);
    EXPECT_EQ(Selected(dialog, COptionen::kIdRhythm), 2) << "Half note";
    EXPECT_EQ(Selected(dialog, COptionen::kIdAnalysis), 6) << "Eighth note";
    EXPECT_TRUE(IsChecked(dialog, COptionen::kIdAlternatives));
    EXPECT_TRUE(IsChecked(dialog, COptionen::kIdNarrow));
    EXPECT_TRUE(IsChecked(dialog, COptionen::kIdPhraseEnd));
    EXPECT_EQ(Selected(dialog, COptionen::kIdVoices), 1);
    Click(dialog, kIdOkButton);
    EXPECT_EQ(dialog.style, 1);
    EXPECT_EQ(dialog.GetHarmonisationRhythm(), 8);
    EXPECT_EQ(dialog.GetAnalysisSpace(), 2);
}

// Unlocked, the button selects entry 0 and loads that style's preset. Locked, style 1 stays
// selected and the built-in defaults are loaded instead. The expected strategy tells which source
// was used; the other expected values are the same in both cases.
TEST_F(OptionDialogsTest, StandardLoadsPopStyleOrTheBuiltInDefaultsWhenLocked) {
    struct Case {
        bool locked;
        int style;    ///< after "Standard"
        int strategy; ///< the checked strategy radio
    };
    // "Pop style"'s own preset differs from the built-in defaults in its strategy.
    const Case cases[] = {{false, 0, COptionen::kIdAlternatives}, {true, 1, COptionen::kIdBest}};
    for (const Case& c : cases) {
        COptionen dialog;
        FillStyles(dialog.styleList);
        // Without this change Pop style's preset would equal the built-in defaults, and the two
        // cases could not be told apart by their strategy.
        dialog.styleList.ElementAt(0).komp.choice = 1;
        dialog.styleLocked = c.locked;
        dialog.style = 1;
        dialog.cadence = 1;
        // Whole notes, narrow position and voices entry 0 are not what "Standard" gives, so a
        // control it failed to reset would be noticed.
        dialog.SetHarmonisationRhythm(16);
        dialog.SetAnalysisSpace(16);
        dialog.narrow = 1;
        dialog.voicesEntry = 0;
        dialog.show();
        EXPECT_EQ(Control<QComboBox>(dialog, COptionen::kIdStyle)->isEnabled(), !c.locked);
        Click(dialog, COptionen::kIdStandard);
        EXPECT_EQ(Selected(dialog, COptionen::kIdStyle), c.style) << c.locked;
        EXPECT_EQ(Selected(dialog, COptionen::kIdRhythm), 4) << "Quarter note";
        EXPECT_EQ(Selected(dialog, COptionen::kIdAnalysis), 4) << "Quarter note";
        EXPECT_TRUE(IsChecked(dialog, c.strategy)) << c.locked;
        EXPECT_FALSE(IsChecked(dialog, COptionen::kIdNarrow)) << "wide position";
        EXPECT_TRUE(IsChecked(dialog, COptionen::kIdOverall)) << "cadences anywhere";
        EXPECT_EQ(Selected(dialog, COptionen::kIdVoices), 2) << "four voices";
    }
}

// ---- "Variation model" ----

TEST_F(OptionDialogsTest, VariationRhythmListFollowsTheChosenStyle) {
    // The dialog gets a pointer to this list, so the list is declared first and is destroyed after
    // the dialog.
    Variationsstilliste styles;
    VariationsstilEintrag six;
    six.name = "Six slots";
    six.description = "Motifs of six notes";
    six.motifLength = 6;
    // The new style ends up at index 5, behind five built-in ones, which is why entry 5 is chosen
    // further down.
    styles.Add(six);
    CVarOption dialog;
    dialog.styles = &styles;
    dialog.style = 0;
    dialog.SetVariationRhythm(8);
    dialog.show();
    EXPECT_EQ(dialog.rhythmEntry, 1);
    auto* rhythms = Control<QComboBox>(dialog, CVarOption::kIdRhythm);
    ASSERT_EQ(rhythms->count(), 2);
    EXPECT_EQ(rhythms->itemText(0), QStringLiteral("Quarter note"));
    EXPECT_EQ(rhythms->currentText(), QStringLiteral("Half note"));
    EXPECT_EQ(Control<QPlainTextEdit>(dialog, CVarOption::kIdDescription)->toPlainText().toStdString(),
              styles.GetAt(0).description);

    Choose(dialog, CVarOption::kIdStyle, 5);
    ASSERT_EQ(rhythms->count(), 1);
    EXPECT_EQ(rhythms->itemText(0), QStringLiteral("Dotted quarter note"));
    EXPECT_EQ(rhythms->currentIndex(), -1) << "entry 1 stays chosen, and the list has none";
    EXPECT_EQ(Control<QPlainTextEdit>(dialog, CVarOption::kIdDescription)->toPlainText(),
              QStringLiteral("Motifs of six notes"));
    Click(dialog, CVarOption::kIdFirstTone);
    Click(dialog, kIdOkButton);
    EXPECT_EQ(dialog.style, 5);
    // Although the list shows no selection, the result is 6, the motif length of the chosen style,
    // and not the 8 set at the start.
    EXPECT_EQ(dialog.GetVariationRhythm(), 6);
    EXPECT_EQ(dialog.firstMotifTone, 1);
}

TEST_F(OptionDialogsTest, VariationModelOfAStyleNotInTheList) {
    CVarOption dialog;
    const Variationsstilliste& styles = GetVariationsstilliste();
    // No entry is selected for -1, yet description and rhythms fall back to the first style. The
    // styles pointer is left unset here, and the texts match those of GetVariationsstilliste().
    dialog.style = -1;
    dialog.SetVariationRhythm(3);
    dialog.show();
    EXPECT_EQ(Selected(dialog, CVarOption::kIdStyle), -1);
    EXPECT_EQ(Control<QPlainTextEdit>(dialog, CVarOption::kIdDescription)->toPlainText().toStdString(),
              styles.GetAt(0).description);
    EXPECT_EQ(Control<QComboBox>(dialog, CVarOption::kIdRhythm)->count(), 2) << "the first style's rhythms";
    // "Standard": the first style, its first rhythm, no first motif tone.
    dialog.firstMotifTone = 1;
    Click(dialog, CVarOption::kIdStandard);
    EXPECT_EQ(Selected(dialog, CVarOption::kIdStyle), 0);
    EXPECT_EQ(Selected(dialog, CVarOption::kIdRhythm), 0);
    EXPECT_FALSE(IsChecked(dialog, CVarOption::kIdFirstTone));
    Click(dialog, kIdOkButton);
    // The first rhythm entry stands for the style's own motif length.
    EXPECT_EQ(dialog.GetVariationRhythm(), styles.GetAt(0).motifLength);
}

// ---- "Define range" ----

TEST(PitchNamesTest, NamesByOctave) {
    // Octaves start at C and have twelve pitches. Below 36 the letters are capitals and the number
    // grows downwards (24 is C, 12 is C1, 0 is C2); from 36 they are small and it grows upwards.
    // So 127 = 36 + 7 * 12 + 7 is g7. Pitches outside 0 to 127 give their plain number.
    const std::pair<int, const char*> cases[] = {{0, "C2"},   {12, "C1"}, {14, "D1"},   {24, "C"},
                                                 {35, "B"},   {36, "c"},  {41, "f"},    {48, "c1"},
                                                 {49, "c#1"}, {60, "c2"}, {62, "d2"},   {83, "b3"},
                                                 {127, "g7"}, {-1, "-1"}, {128, "128"}, {1000, "1000"}};
    for (const auto& [pitch, name] : cases) {
        EXPECT_EQ(PitchName(pitch), name) << pitch;
    }
}

class RangeDialogTest : public OptionDialogsTest {
protected:
    RangeDialogTest() {
        for (int page = 0; page < 3; ++page) {
            // The three pointer types have no common type of their own, so the conditional
            // expression needs the casts to the base class.
            dialog.SetAmbitus(page, page == 0   ? static_cast<Ambitus*>(&tonsatz)
                                    : page == 1 ? static_cast<Ambitus*>(&variation)
                                                : static_cast<Ambitus*>(&kontrapunkt));
        }
        dialog.show();
    }
    QString Shown(int id) const { return Control<QAbstractSpinBox>(dialog, id)->text(); }
    /// Presses an arrow key `times` times on the field.
    void Press(int id, Qt::Key key, int times) {
        auto* field = Control<QAbstractSpinBox>(dialog, id);
        for (int i = 0; i < times; ++i) {
            QTest::keyClick(field, key);
        }
    }

    TonsatzAmbitus tonsatz;
    VariationsAmbitus variation;
    KontrapunktAmbitus kontrapunkt;
    // Declared last so that it is destroyed first: it holds pointers to the three range objects
    // above.
    CAmbitus dialog;
};

TEST_F(RangeDialogTest, OpensOnTheFourPartRanges) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Define range"));
    // Three ranges were handed over, but a single tab is open at the start.
    ASSERT_EQ(dialog.Tabs().count(), 1);
    EXPECT_EQ(dialog.Tabs().tabText(0), QStringLiteral("Compose"));
    // The ids come in pairs of lowest and highest pitch, from soprano to bass. They follow no
    // regular step, since the soprano's lowest is 301, so they are listed one by one.
    const std::pair<int, const char*> fields[] = {{301, "c1"}, {231, "a2"}, {238, "f"}, {240, "d2"},
                                                  {242, "c"},  {244, "a1"}, {246, "F"}, {248, "d1"}};
    for (const auto& [id, name] : fields) {
        EXPECT_EQ(Shown(id), QString::fromLatin1(name)) << id;
    }
}

TEST_F(RangeDialogTest, ArrowsStopAtTheLimitsOfEachVoice) {
    struct Case {
        int id;
        Qt::Key key;
        const char* stop;
        int value;
    };
    // A voice keeps at least an octave between its ends. The soprano starts at 48 to 69, so its
    // lowest can rise to 69 - 12 = 57 and its highest can fall to 48 + 12 = 60.
    const Case cases[] = {{301, Qt::Key_Up, "a1", 57},    // soprano's lowest: highest - 12
                          {301, Qt::Key_Down, "B", 35},   // and B
                          {246, Qt::Key_Down, "D1", 14},  // bass's lowest
                          {244, Qt::Key_Up, "d2", 62},    // tenor's highest
                          {231, Qt::Key_Down, "c2", 60}}; // soprano's highest: lowest + 12
    for (const Case& c : cases) {
        tonsatz.SetDefaults();
        // Forty steps are more than any of these ways needs; the longest, the bass from F (29)
        // down to D1 (14), takes 15.
        Press(c.id, c.key, 40);
        EXPECT_EQ(Shown(c.id), QString::fromLatin1(c.stop)) << c.id;
    }
    EXPECT_EQ(tonsatz.max_pitch[0], 60) << "soprano's highest stored at once";
    // The field last showed B (35), and SetDefaults() puts 48 back in the object alone. Three
    // steps then give 51 and not 38, so a step starts from the stored pitch.
    tonsatz.SetDefaults();
    Press(301, Qt::Key_Up, 3);
    EXPECT_EQ(tonsatz.min_pitch[0], 51);
    EXPECT_EQ(Shown(301), QStringLiteral("d#1"));
}

TEST_F(RangeDialogTest, DefaultLoadsThePresetsRanges) {
    Press(301, Qt::Key_Up, 2);
    Press(248, Qt::Key_Down, 5);
    ASSERT_NE(tonsatz.min_pitch[0], 48);
    // The button belongs to the page, so it is looked up there and not in the dialog.
    Click(*dialog.Tabs().Page(0), CAmbitusReiter::kIdDefault);
    EXPECT_EQ(tonsatz.min_pitch[0], 48);
    EXPECT_EQ(tonsatz.max_pitch[3], 50);
    EXPECT_EQ(Shown(301), QStringLiteral("c1"));
    EXPECT_EQ(Shown(248), QStringLiteral("d1"));
}

TEST_F(RangeDialogTest, StoredPitchesOutsideTheMidiRangeShowAsNumbers) {
    tonsatz.min_pitch[1] = -5;
    tonsatz.max_pitch[1] = 300;
    // Writing to the object does not refresh the fields, so it is handed over again to have them
    // read it.
    dialog.SetAmbitus(0, &tonsatz);
    EXPECT_EQ(Shown(238), QStringLiteral("-5"));
    EXPECT_EQ(Shown(240), QStringLiteral("300"));
    // A step brings them back into the voice's limits.
    Press(240, Qt::Key_Up, 1);
    // Even a step upwards from 300 lands on the upper limit 83, just as the step down from -5
    // lands on 35.
    EXPECT_EQ(tonsatz.max_pitch[1], 83);
    Press(238, Qt::Key_Down, 1);
    EXPECT_EQ(tonsatz.min_pitch[1], 35);
}

} // namespace
