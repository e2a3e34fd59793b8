// Window tests of the compose commands' dialogs: "Compose", "Realize figured bass", "Examine
// composition", "Harmonic analysis", "Duplicate voice" and "Phrasing", driven by their control ids.
#include "compose/ui/CAmbitus.h"
#include "compose/ui/CDoppelnKompos.h"
#include "compose/ui/CFermate.h"
#include "compose/ui/CGbKompos.h"
#include "compose/ui/CHarmanalyse.h"
#include "compose/ui/CKompos.h"
#include "compose/ui/CStimmfAnalyse.h"
#include "compose/ui/CVarOption.h"
#include "compose/ui/styles/COptionen.h"
#include "tests/document/ui/DialogFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <functional>
#include <memory>

namespace {

// Drives the compose dialogs through their public fields and numeric control ids. A test sets
// fields before show(), which brings them into the controls, then clicks by id and reads the same
// fields back after OK or Cancel. Radio buttons map to numbers by their distance from the first id
// of the group: 169 to 171 are range 0 to 2 and 268 to 271 are voice 0 to 3, while 273 stands
// apart for "None", voice 4. The helpers add visibility, enabled state and combo box entries to
// what DialogTest offers.
class ComposeDialogsTest : public DialogTest {
protected:
    // Asks isHidden, which tells whether the control itself was hidden. isVisible would also be
    // false when a parent is not on screen.
    static bool Shown(const QWidget& dialog, int id) { return !Control<QWidget>(dialog, id)->isHidden(); }
    static bool Enabled(const QWidget& dialog, int id) { return Control<QWidget>(dialog, id)->isEnabled(); }
    static QStringList Entries(const QWidget& dialog, int id) {
        QStringList entries;
        auto* list = Control<QComboBox>(dialog, id);
        for (int i = 0; i < list->count(); ++i) {
            entries << list->itemText(i);
        }
        return entries;
    }
};

// ---- "Compose" ----

TEST_F(ComposeDialogsTest, ComposeShowsWhatItsKindAndRangeModeAllow) {
    struct Case {
        int kind;
        int rangeMode;
        const char* caption;
        bool choices; ///< "None" and "Harmonize again" shown
    };
    // Range mode 2 means a marked section exists: only then is 171 enabled, and it is chosen at
    // once. Kind 7 checks that a kind other than 0 to 2 gets the plain caption "Compose".
    const Case cases[] = {{0, 0, "Harmonize", false},
                          {0, 2, "Harmonize", false},
                          {1, 0, "Realize chords", true},
                          {1, 2, "Realize chords", true},
                          {2, 0, "Add passing notes", false},
                          {2, 2, "Add passing notes", false},
                          {7, 0, "Compose", false}};
    for (const Case& c : cases) {
        CKompos dialog;
        dialog.kind = c.kind;
        dialog.rangeMode = c.rangeMode;
        dialog.melodyVoice = 1;
        dialog.show();
        const std::string what = std::to_string(c.kind) + "/" + std::to_string(c.rangeMode);
        EXPECT_EQ(dialog.windowTitle().toStdString(), c.caption) << what;
        EXPECT_EQ(Shown(dialog, 273), c.choices) << what << ": None";
        EXPECT_EQ(Shown(dialog, 168), c.choices) << what << ": Harmonize again";
        const bool marked = c.rangeMode == 2;
        EXPECT_EQ(Enabled(dialog, 171), marked) << what;
        EXPECT_EQ(Checked(dialog, {169, 170, 171}), std::vector<int>{marked ? 171 : 169}) << what;
        // Melody voice 1 checks 268 + 1 = 269 in every kind, even where "None" is not shown.
        EXPECT_EQ(Checked(dialog, {268, 269, 270, 271, 273}), std::vector<int>{269}) << what;
    }
}

TEST_F(ComposeDialogsTest, RealizingWithoutMelodyVoiceLeavesOnlyNone) {
    CKompos dialog;
    dialog.kind = CKompos::kRealise;
    // 4 stands for no melody voice. The four voice buttons are then disabled, and OK must return
    // the 4 unchanged.
    dialog.melodyVoice = 4;
    dialog.show();
    for (const int id : {268, 269, 270, 271}) {
        EXPECT_FALSE(Enabled(dialog, id)) << id;
    }
    EXPECT_EQ(Checked(dialog, {268, 269, 270, 271, 273}), std::vector<int>{273});
    Click(dialog, kIdOkButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.melodyVoice, 4);
}

TEST_F(ComposeDialogsTest, ComposeGivesBackTheChoicesOnOkOnly) {
    CKompos dialog;
    dialog.kind = CKompos::kRealise;
    dialog.rangeMode = 2;
    dialog.show();
    // The three clicks differ from the starting values 2, 0 and 0, so a dialog that wrote its
    // fields before OK would show up in the checks after Cancel.
    Click(dialog, 170);
    Click(dialog, 270);
    Click(dialog, 168);
    Click(dialog, kIdCancelButton);
    EXPECT_EQ(dialog.rangeMode, 2);
    EXPECT_EQ(dialog.melodyVoice, 0);
    EXPECT_EQ(dialog.harmonizeAgain, 0);

    // The same clicks confirmed with OK: 170 gives range 1, 270 gives voice 2, and the box 168
    // gives 1.
    CKompos accepted;
    accepted.kind = CKompos::kRealise;
    accepted.rangeMode = 2;
    accepted.show();
    Click(accepted, 170);
    Click(accepted, 270);
    Click(accepted, 168);
    Click(accepted, kIdOkButton);
    EXPECT_EQ(accepted.rangeMode, 1);
    EXPECT_EQ(accepted.melodyVoice, 2);
    EXPECT_EQ(accepted.harmonizeAgain, 1);
}

TEST_F(ComposeDialogsTest, OptionsButtonsRunTheirCommand) {
    int runs = 0;
    CKompos compose;
    compose.show();
    // The first click comes before a command is set and must do nothing. Calling an empty
    // std::function would throw, so the dialog has to test for it.
    Click(compose, 246);
    compose.onOptions = [&runs] { ++runs; };
    Click(compose, 246);
    EXPECT_EQ(runs, 1) << "nothing happens without a command";
    EXPECT_TRUE(compose.isVisible());

    CGbKompos figured;
    figured.onOptions = [&runs] { ++runs; };
    figured.show();
    // Both dialogs share the counter, so the second brings it from 1 to 2.
    Click(figured, 246);
    EXPECT_EQ(runs, 2);
}

// ---- "Realize figured bass" ----

TEST_F(ComposeDialogsTest, FiguredBassOffersTheMarkingAndTheEarlyStyle) {
    CGbKompos dialog;
    dialog.rangeMode = 2;
    dialog.earlyStyle = 1;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Realize figured bass"));
    EXPECT_EQ(Checked(dialog, {169, 170, 171}), std::vector<int>{171});
    // The ampersand marks the keyboard shortcut in Qt and is part of the text that text() returns.
    EXPECT_EQ(Control<QRadioButton>(dialog, 171)->text(), QStringLiteral("&Marked Section"));
    EXPECT_TRUE(Control<QCheckBox>(dialog, 426)->isChecked());
    Click(dialog, 426);
    Click(dialog, 169);
    Click(dialog, kIdOkButton);
    EXPECT_EQ(dialog.rangeMode, 0);
    EXPECT_EQ(dialog.earlyStyle, 0);
}

// ---- "Examine composition" ----

TEST_F(ComposeDialogsTest, ChordSchemeListFollowsTheNewAnalysisBox) {
    CStimmfAnalyse dialog;
    dialog.show();
    auto* list = Control<QComboBox>(dialog, 283);
    EXPECT_EQ(Entries(dialog, 283),
              (QStringList{"Baroque style", "Romantic style", "Classical style", "Jazz"}));
    EXPECT_FALSE(list->isEnabled()) << "no new analysis";
    // Index -1 is Qt's value for no selection. It is also what chordScheme returns after OK, so
    // callers must be ready for a scheme of -1 although a new analysis was asked for.
    EXPECT_EQ(list->currentIndex(), -1) << "nothing chosen";
    Click(dialog, 168);
    EXPECT_TRUE(list->isEnabled());
    // The field follows the box at the click, before OK. The check on the preset dialog below
    // relies on this too, as it never presses OK.
    EXPECT_EQ(dialog.reanalyse, 1);
    Click(dialog, kIdOkButton);
    EXPECT_EQ(dialog.reanalyse, 1);
    EXPECT_EQ(dialog.chordScheme, -1) << "OK with nothing chosen";

    CStimmfAnalyse preset;
    preset.reanalyse = 1;
    preset.chordScheme = 2;
    preset.show();
    EXPECT_TRUE(Control<QComboBox>(preset, 283)->isEnabled());
    EXPECT_EQ(Control<QComboBox>(preset, 283)->currentText(), QStringLiteral("Classical style"));
    Click(preset, 168);
    EXPECT_FALSE(Control<QComboBox>(preset, 283)->isEnabled());
    EXPECT_EQ(preset.reanalyse, 0);
}

// ---- "Harmonic analysis" ----

TEST_F(ComposeDialogsTest, HarmonicAnalysisShowsTheStylesSchemaOnly) {
    CHarmanalyse dialog;
    dialog.section = 2;
    // Schema 3 is the fourth entry, "Jazz". The list is disabled and only displays it, so the
    // value comes back unchanged while the section goes from 2 to 1.
    dialog.schema = 3;
    dialog.show();
    auto* list = Control<QComboBox>(dialog, 283);
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(list->currentText(), QStringLiteral("Jazz"));
    EXPECT_EQ(Control<QRadioButton>(dialog, 171)->text(), QStringLiteral("Selection"));
    EXPECT_EQ(Checked(dialog, {169, 170, 171}), std::vector<int>{171});
    Click(dialog, 170);
    Click(dialog, kIdOkButton);
    EXPECT_EQ(dialog.section, 1);
    EXPECT_EQ(dialog.schema, 3);
}

// ---- "Duplicate voice" ----

TEST_F(ComposeDialogsTest, DuplicatedVoiceListSkipsTheCheckedMelodyVoice) {
    CDoppelnKompos dialog;
    dialog.melodyVoice = 1;
    dialog.show();
    EXPECT_EQ(Entries(dialog, 427), (QStringList{"Soprano", "Tenor", "Bass"}));
    EXPECT_EQ(Entries(dialog, 367),
              (QStringList{"Second", "Third", "Fourth", "Fifth", "Sixth", "Seventh", "Octave"}));
    EXPECT_EQ(Control<QComboBox>(dialog, 367)->currentText(), QStringLiteral("Third"));
    // Chooses "Bass", then makes the bass the melody voice. The refilled list no longer has that
    // entry, so the choice falls back to index 0.
    Control<QComboBox>(dialog, 427)->setCurrentIndex(2);
    Click(dialog, 271);
    EXPECT_EQ(Entries(dialog, 427), (QStringList{"Soprano", "Alto", "Tenor"}));
    EXPECT_EQ(Control<QComboBox>(dialog, 427)->currentIndex(), 0) << "the first entry after a refill";
    // In this list index 1 is "Alto", which is also voice 1, because the skipped bass comes last.
    // Index 6 of the intervals is "Octave".
    Control<QComboBox>(dialog, 427)->setCurrentIndex(1);
    Control<QComboBox>(dialog, 367)->setCurrentIndex(6);
    Click(dialog, kIdOkButton);
    EXPECT_EQ(dialog.melodyVoice, 3);
    EXPECT_EQ(dialog.doubledVoice, 1);
    EXPECT_EQ(dialog.interval, 6);

    CDoppelnKompos none;
    // Without a melody voice there is nothing to skip, so all four voices can be doubled.
    none.melodyVoice = 4;
    none.show();
    for (const int id : {268, 269, 270, 271}) {
        EXPECT_FALSE(Enabled(none, id)) << id;
    }
    EXPECT_EQ(Entries(none, 427).size(), 4) << "every voice";
}

// ---- "Phrasing" ----

TEST_F(ComposeDialogsTest, PhrasingQuestionReportsItsBoxWhateverTheAnswer) {
    struct Case {
        int button;
        bool tick;
        int result;
        int doNotAsk;
    };
    // The first case matters most: the tick is reported even when the question is cancelled, so
    // the caller has to read doNotAsk after either answer.
    const Case cases[] = {{kIdCancelButton, true, QDialog::Rejected, 1},
                          {kIdOkButton, false, QDialog::Accepted, 0},
                          {kIdOkButton, true, QDialog::Accepted, 1}};
    for (const Case& c : cases) {
        CFermate dialog;
        dialog.show();
        QString texts;
        // Joins the texts of all labels, so the message is found without its control id, provided
        // that its label comes first among the children.
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            texts += label->text();
        }
        EXPECT_TRUE(texts.startsWith(QStringLiteral("No fermata set!  This can impair")))
            << texts.toStdString();
        if (c.tick) {
            Click(dialog, 177);
        }
        Click(dialog, c.button);
        EXPECT_EQ(dialog.result(), c.result) << c.button;
        EXPECT_EQ(dialog.doNotAsk, c.doNotAsk) << c.button;
    }
}

// ---- help of every dialog ----

TEST_F(ComposeDialogsTest, HelpButtonAndF1AskForTheDialogsTopic) {
    // Each dialog is made by a function only when its turn comes, so one at a time exists and its
    // own help id is tested.
    const std::pair<int, std::function<std::unique_ptr<QDialog>()>> dialogs[] = {
        {154, [] { return std::make_unique<CKompos>(); }},
        {8064, [] { return std::make_unique<CGbKompos>(); }},
        {8066, [] { return std::make_unique<CStimmfAnalyse>(); }},
        {8052, [] { return std::make_unique<CHarmanalyse>(); }},
        {8065, [] { return std::make_unique<CDoppelnKompos>(); }},
        {149, [] { return std::make_unique<COptionen>(); }},
        {8048, [] { return std::make_unique<CVarOption>(); }},
        {8054, [] { return std::make_unique<CAmbitus>(); }},
        {160, [] { return std::make_unique<CFermate>(); }},
    };
    for (const auto& [id, make] : dialogs) {
        // The recorded calls are shared by all passes and must be emptied, as the comparison below
        // expects exactly two.
        help_.calls.clear();
        std::unique_ptr<QDialog> dialog = make();
        dialog->show();
        Click(*dialog, kIdHelpButton);
        QTest::keyClick(dialog.get(), Qt::Key_F1);
        // The topic is the dialog's id plus 0x20000: 154 gives 0x2009A. The button and F1 must
        // each ask for it once, hence the same pair twice.
        const std::pair<std::uint32_t, unsigned> expected{0x20000u + static_cast<std::uint32_t>(id), 1u};
        EXPECT_EQ(help_.calls, (std::vector<std::pair<std::uint32_t, unsigned>>{expected, expected})) << id;
        EXPECT_TRUE(dialog->isVisible()) << id;
    }
}

} // namespace
