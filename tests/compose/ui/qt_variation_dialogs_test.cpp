// Window tests of the dialogs of the vary, canon and fugue commands, driven by their control ids: the
// pattern edit's filter, the checks at OK, the canon's entry lists and the fugue's template and voices.
#include "compose/ComposeUi.h"
#include "compose/ui/CFilterEdit.h"
#include "compose/ui/CFuge.h"
#include "compose/ui/CKanon.h"
#include "compose/ui/CVariation.h"
#include "forms/fugue/Formschemaliste.h"
#include "forms/ui/CDauer.h"
#include "tests/document/ui/DialogFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <functional>
#include <memory>
#include <string>

namespace {

/// The melody-voice radio of voice v (0 soprano .. 3 bass).
constexpr int VoiceRadio(int v) {
    // The radios' ids run on from kIdFirstVoice in voice order; v is not checked, so it has to be
    // 0 to 3.
    return kIdFirstVoice + v;
}
/// The "Vary" box of voice v (0 soprano .. 3 bass).
constexpr int VoiceFlag(int v) {
    // The order is that of the first four entries of CVariation::flags. The fifth entry belongs to
    // the "no variation" box, which has its own id.
    return CVariation::kIdFirstFlag + v;
}

/// The view behind the canon and fugue dialogs' buttons: the document's two rhythms and a metre, and a
/// record of what was run.
class ScriptedHost : public ComposeDialogHost {
public:
    void RunOptionen() override {
        ++optionsRuns;
        // The changed rhythm lets a test see that the dialog reads the host again after the
        // options were run: its field turns from quarter note to half note.
        harmonyRhythm = 8;
    }
    void RunVariationsmodell() override { ++styleRuns; }
    void ProposeRhythm(int start, int end, int& vary, int& overlap) override {
        // The range is recorded so that a test can check what the dialog passed. The answers are
        // fixed: variation on, an overlap of 3 and a variation rhythm of 6, shown as a dotted
        // quarter note.
        proposedFor = {start, end};
        vary = 1;
        overlap = 3;
        variationRhythm = 6;
    }
    int HarmonyRhythm() const override { return harmonyRhythm; }
    int VariationRhythm() const override { return variationRhythm; }
    void GetMetre(int& numerator, int& denominator) const override {
        numerator = metre.first;
        denominator = metre.second;
    }
    bool EditTemplates(Formschemaliste& list, std::string& name) override {
        // Recorded before the script runs, because the script may overwrite the name.
        editedFrom = name;
        // Without a script the editor behaves as if it had been cancelled.
        return edit ? edit(list, name) : false;
    }
    int LongestSubjectOverlap(int rangeMode, int melodyVoice) override {
        overlapAskedFor = {rangeMode, melodyVoice};
        return longestOverlap;
    }

    int harmonyRhythm = 4;
    int variationRhythm = 4;
    std::pair<int, int> metre{4, 4};
    int optionsRuns = 0;
    int styleRuns = 0;
    // The -1 pair is no valid range and means that the host has not been asked yet.
    std::pair<int, int> proposedFor{-1, -1};
    std::string editedFrom;
    std::function<bool(Formschemaliste&, std::string&)> edit;
    // Large enough that tests which are not about the overlap limit do not run into it.
    int longestOverlap = 1024;
    std::pair<int, int> overlapAskedFor{-1, -1};
};

// Runs the three dialogs against one scripted host and one template list. Both are members, so
// they outlive the dialogs, which are locals of the test bodies and keep pointers to them.
// GoogleTest builds a new fixture for each test, so counters and records start afresh.
class VariationDialogsTest : public DialogTest {
protected:
    static QStringList Items(const QWidget& dialog, int id) {
        QStringList items;
        // A control that is not found gives an empty list here, while the helpers below use the
        // pointer directly and need the control to exist.
        if (auto* list = Control<QListWidget>(dialog, id)) {
            for (int i = 0; i < list->count(); ++i) {
                items << list->item(i)->text();
            }
        }
        return items;
    }
    static QString Selected(const QWidget& dialog, int id) {
        QListWidgetItem* item = Control<QListWidget>(dialog, id)->currentItem();
        // An empty string stands for "nothing selected".
        return item != nullptr ? item->text() : QString();
    }
    static void Select(const QWidget& dialog, int id, int row) {
        Control<QListWidget>(dialog, id)->setCurrentRow(row);
    }
    static QString Text(const QWidget& dialog, int id) { return Control<QLineEdit>(dialog, id)->text(); }
    // isHidden() asks about the control itself, whereas isVisible() would also depend on its
    // parents being shown.
    static bool Shown(const QWidget& dialog, int id) { return !Control<QWidget>(dialog, id)->isHidden(); }

    /// A canon dialog with entries of (voice, form).
    void OpenCanon(CKanon& dialog, std::initializer_list<std::pair<int, int>> entries) {
        // The count is taken from the list, which may hold at most four pairs, because the field
        // arrays have four places.
        dialog.fields.entryCount = static_cast<int>(entries.size());
        int i = 0;
        for (const auto& [voice, form] : entries) {
            dialog.fields.entryVoice[static_cast<std::size_t>(i)] = voice;
            dialog.fields.entryForm[static_cast<std::size_t>(i)] = form;
            ++i;
        }
        // Phrase range, a fifth as cue interval and a maximum length of 12 are set here, so a test
        // that needs other values has to change them after the call.
        dialog.fields.rangeMode = 1;
        dialog.fields.cueInterval = 7;
        dialog.fields.maxLength = 12;
        dialog.host = &host_;
        // show() loads the widgets, so further fields such as the range limits must be set before
        // OpenCanon() is called.
        dialog.show();
    }

    /// Templates named after their voice counts.
    void AddTemplate(const std::string& name, int voices) {
        auto schema = std::make_unique<Formschema>();
        schema->Bezeichnung = name;
        schema->AnzahlStimmen = voices;
        // The list takes over ownership of the template.
        templates_.Add(std::move(schema));
    }

    ScriptedHost host_;
    Formschemaliste templates_;
};

// ---- "Vary" ----

TEST_F(VariationDialogsTest, PatternEditTakesVoiceLettersAsCapitals) {
    CVariation dialog;
    // Mode 2 is the alternation by pattern, the one in which the edit is enabled and accepts
    // typing.
    dialog.varyingMode = 2;
    dialog.show();
    auto* edit = Control<QLineEdit>(dialog, CVariation::kIdPatternEdit);
    // S, B, the space and s, a, t pass, the last three as capitals; 1, the comma and x are
    // dropped.
    QTest::keyClicks(edit, QStringLiteral("SB sat1,x"));
    EXPECT_EQ(edit->text(), QStringLiteral("SB SAT"));
    // The field follows the typing, without OK.
    EXPECT_EQ(dialog.pattern, QStringLiteral("SB SAT"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QStringLiteral("SB SA"));
    // Pasted text passes the same filter, the cursor behind what was kept.
    edit->insert(QStringLiteral("x-b t"));
    // Of "x-b t" the filter keeps "B T", which is added to "SB SA" and gives eight characters, so
    // the cursor stands at 8.
    EXPECT_EQ(edit->text(), QStringLiteral("SB SAB T"));
    EXPECT_EQ(edit->cursorPosition(), 8);

    // No set of permitted characters is given to this edit.
    CFilterEdit closed;
    QTest::keyClicks(&closed, QStringLiteral("SAT b"));
    EXPECT_TRUE(closed.text().isEmpty()) << "an empty set takes nothing";
}

TEST_F(VariationDialogsTest, VaryRefusesAnAlternationWithoutVoicesOrPattern) {
    struct Case {
        int mode;
        std::vector<int> boxes;
        const char* pattern;
        const char* message; ///< null: accepted
    };
    // Mode 1 needs at least one voice box, and the "no variation" box does not count as one. Mode
    // 2 refuses an empty pattern but takes one of two spaces. Mode 0 has nothing to check, so it
    // passes without boxes or pattern.
    const Case cases[] = {
        {1, {CVariation::kIdNoVariation}, "", "No voice selected for variation"},
        {1, {}, "", "No voice selected for variation"},
        {1, {VoiceFlag(1), CVariation::kIdNoVariation}, "", nullptr},
        {2, {}, "", "No alternation pattern defined"},
        {2, {}, "  ", nullptr},
        {0, {}, "", nullptr},
    };
    for (const Case& c : cases) {
        // The presenter is shared by the cases, so messages of the case before have to go first.
        presenter_.shown.clear();
        CVariation dialog;
        dialog.varyingMode = c.mode;
        dialog.show();
        // The ids of the three mode radios are consecutive, so the mode serves as offset.
        Click(dialog, CVariation::kIdFixed + c.mode);
        for (const int box : c.boxes) {
            Click(dialog, box);
        }
        auto* edit = Control<QLineEdit>(dialog, CVariation::kIdPatternEdit);
        QTest::keyClicks(edit, QString::fromUtf8(c.pattern));
        Click(dialog, kIdOkButton);
        const std::string what = std::to_string(c.mode) + " '" + c.pattern + "'";
        if (c.message == nullptr) {
            EXPECT_TRUE(presenter_.shown.empty()) << what;
            EXPECT_EQ(dialog.result(), QDialog::Accepted) << what;
            continue;
        }
        EXPECT_EQ(presenter_.shown, std::vector<std::string>{c.message}) << what;
        EXPECT_TRUE(dialog.isVisible()) << what;
        // The refusal of an empty pattern puts the focus on the edit, where the user has to type;
        // the refusal for missing voices does not.
        EXPECT_EQ(dialog.focusWidget() == edit, c.mode == 2) << what;
    }
}

TEST_F(VariationDialogsTest, VaryShowsItsFieldsAndGivesThemBackOnOk) {
    CVariation dialog;
    dialog.rangeMode = 2;
    dialog.melodyVoice = 1;
    dialog.harmonizeAgain = 1;
    dialog.varyingMode = 1;
    dialog.fixedVoice = 3;
    // Soprano to bass, then "no variation": here alto, bass and the last box are set.
    dialog.flags = {0, 1, 0, 1, 1};
    dialog.pattern = QStringLiteral("sb a"); // small letters from an old file
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Vary"));
    EXPECT_TRUE(Shown(dialog, CKompos::kIdHarmonizeAgain));
    // The loop goes over the radios by their text: one called "None" may exist, but it has to be
    // hidden in this dialog.
    for (const QRadioButton* radio : dialog.findChildren<QRadioButton*>()) {
        EXPECT_FALSE(radio->text() == QStringLiteral("None") && !radio->isHidden()) << "no None";
    }
    EXPECT_EQ(Checked(dialog, {kIdRangeAll, kIdRangePhrase, kIdRangeMarked}),
              std::vector<int>{kIdRangeMarked});
    EXPECT_EQ(Checked(dialog, {VoiceRadio(0), VoiceRadio(1), VoiceRadio(2), VoiceRadio(3)}),
              std::vector<int>{VoiceRadio(1)});
    EXPECT_EQ(Checked(dialog, {CVariation::kIdFixed, CVariation::kIdRandom, CVariation::kIdPattern}),
              std::vector<int>{CVariation::kIdRandom});
    EXPECT_EQ(
        Checked(dialog, {VoiceFlag(0), VoiceFlag(1), VoiceFlag(2), VoiceFlag(3), CVariation::kIdNoVariation}),
        (std::vector<int>{VoiceFlag(1), VoiceFlag(3), CVariation::kIdNoVariation}));
    auto* fixed = Control<QComboBox>(dialog, CVariation::kIdFixedVoice);
    EXPECT_EQ(fixed->currentText(), QStringLiteral("Bass"));
    // The voice list belongs to the fixed mode and the edit to the pattern mode; with the random
    // mode set, both are disabled but still show their values.
    EXPECT_FALSE(fixed->isEnabled());
    EXPECT_FALSE(Control<QWidget>(dialog, CVariation::kIdPatternEdit)->isEnabled());
    EXPECT_EQ(Text(dialog, CVariation::kIdPatternEdit), QStringLiteral("sb a")) << "shown as stored";

    Click(dialog, CVariation::kIdPattern);
    EXPECT_TRUE(Control<QWidget>(dialog, CVariation::kIdPatternEdit)->isEnabled());
    // Switching to the pattern disables the voice boxes without clearing them, so the flags come
    // back unchanged after OK.
    EXPECT_FALSE(Control<QWidget>(dialog, VoiceFlag(1))->isEnabled());
    Click(dialog, kIdRangePhrase);
    Click(dialog, kIdOkButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.rangeMode, 1);
    EXPECT_EQ(dialog.melodyVoice, 1);
    EXPECT_EQ(dialog.harmonizeAgain, 1);
    EXPECT_EQ(dialog.varyingMode, 2);
    EXPECT_EQ(dialog.fixedVoice, 3);
    EXPECT_EQ(dialog.flags, (std::array<int, 5>{0, 1, 0, 1, 1}));
    EXPECT_EQ(dialog.pattern, QStringLiteral("SB A")) << "capitals, which the variation reads";
}

TEST_F(VariationDialogsTest, VaryDefaultResetsOnlyTheVaryingSettings) {
    CVariation dialog;
    dialog.rangeMode = 1;
    dialog.melodyVoice = 2;
    dialog.varyingMode = 2;
    dialog.fixedVoice = 2;
    dialog.flags = {1, 1, 1, 1, 1};
    dialog.pattern = QStringLiteral("SAT");
    int styleRuns = 0;
    // This dialog reports its style button through a callback of its own and not through a host.
    dialog.onVariationStyle = [&styleRuns] { ++styleRuns; };
    dialog.show();
    // The voice is changed from tenor to bass before the reset, to show that the reset brings back
    // neither a default nor the value from before show().
    Click(dialog, VoiceRadio(3));
    Click(dialog, CVariation::kIdDefault);
    EXPECT_EQ(Checked(dialog, {CVariation::kIdFixed, CVariation::kIdRandom, CVariation::kIdPattern}),
              std::vector<int>{CVariation::kIdFixed});
    EXPECT_EQ(Control<QComboBox>(dialog, CVariation::kIdFixedVoice)->currentText(),
              QStringLiteral("Soprano"));
    EXPECT_TRUE(
        Checked(dialog, {VoiceFlag(0), VoiceFlag(1), VoiceFlag(2), VoiceFlag(3), CVariation::kIdNoVariation})
            .empty());
    EXPECT_TRUE(Text(dialog, CVariation::kIdPatternEdit).isEmpty());
    EXPECT_EQ(Checked(dialog, {kIdRangeAll, kIdRangePhrase, kIdRangeMarked}),
              std::vector<int>{kIdRangePhrase});
    EXPECT_EQ(Checked(dialog, {VoiceRadio(0), VoiceRadio(1), VoiceRadio(2), VoiceRadio(3)}),
              std::vector<int>{VoiceRadio(3)})
        << "the user's choice stays";
    Click(dialog, CVariation::kIdVariationStyle);
    EXPECT_EQ(styleRuns, 1);
    Click(dialog, kIdOkButton);
    EXPECT_EQ(dialog.varyingMode, 0);
    EXPECT_EQ(dialog.fixedVoice, 0);
    EXPECT_TRUE(dialog.pattern.isEmpty());
    EXPECT_EQ(dialog.melodyVoice, 3);
}

// ---- "Canon" ----

TEST_F(VariationDialogsTest, CanonShowsItsEntriesAndTheVoicesLeft) {
    // Pairs are voice and form: {1, 0} is the alto as rectus, {0, 1} the soprano inverted, {3, 2}
    // the bass in retrograde. The list keeps this order of entry, and the voice without an entry,
    // the tenor, goes to the spare list.
    CKanon dialog;
    OpenCanon(dialog, {{1, 0}, {0, 1}, {3, 2}});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Canon"));
    EXPECT_EQ(Items(dialog, CKanon::kIdEntries),
              (QStringList{"Alto (Rectus)", "Soprano (Inversus)", "Bass (Retrograde)"}));
    EXPECT_EQ(Items(dialog, CKanon::kIdSpareVoices), QStringList{"Tenor"});
    EXPECT_FALSE(Shown(dialog, kIdNoVoice));
    EXPECT_FALSE(Shown(dialog, CKompos::kIdHarmonizeAgain));
    EXPECT_EQ(Checked(dialog, {kIdRangeAll, kIdRangePhrase, kIdRangeMarked}),
              std::vector<int>{kIdRangePhrase});
    auto* intervals = Control<QComboBox>(dialog, CKanon::kIdCueInterval);
    // The index of an interval is its number of half steps, 0 to 11, so the cue interval 7 selects
    // the fifth.
    ASSERT_EQ(intervals->count(), 12);
    EXPECT_EQ(intervals->itemText(0), QStringLiteral("Prime (0 half steps)"));
    EXPECT_EQ(intervals->itemText(11), QStringLiteral("Major Seventh (11 half steps)"));
    EXPECT_EQ(intervals->currentText(), QStringLiteral("Fifth (7 half steps)"));
    EXPECT_EQ(Text(dialog, CKanon::kIdMaxLength), QStringLiteral("12"));
}

TEST_F(VariationDialogsTest, CanonMovesEntriesInAndOut) {
    CKanon dialog;
    OpenCanon(dialog, {{0, 0}, {1, 1}, {2, 0}, {3, 0}});
    // Row 1 is the alto. Once it is taken out, the tenor moves into that row and becomes the
    // selected entry.
    Select(dialog, CKanon::kIdEntries, 1);
    Click(dialog, CKanon::kIdOut);
    EXPECT_EQ(Items(dialog, CKanon::kIdEntries),
              (QStringList{"Soprano (Rectus)", "Tenor (Rectus)", "Bass (Rectus)"}));
    EXPECT_EQ(Selected(dialog, CKanon::kIdEntries), QStringLiteral("Tenor (Rectus)")) << "moved up";
    EXPECT_EQ(Items(dialog, CKanon::kIdSpareVoices), QStringList{"Alto"});
    // Bass and then soprano are taken out, in this order, yet the spare list shows them in voice
    // order around the alto.
    Select(dialog, CKanon::kIdEntries, 2);
    Click(dialog, CKanon::kIdOut);
    Select(dialog, CKanon::kIdEntries, 0);
    Click(dialog, CKanon::kIdOut);
    EXPECT_EQ(Items(dialog, CKanon::kIdSpareVoices), (QStringList{"Soprano", "Alto", "Bass"}))
        << "voice order";
    EXPECT_EQ(Selected(dialog, CKanon::kIdSpareVoices), QStringLiteral("Soprano"));
    EXPECT_EQ(Selected(dialog, CKanon::kIdEntries), QStringLiteral("Tenor (Rectus)"));

    // "<" puts the voice before the selected entry, as rectus, and keeps a selection in the spare list.
    Select(dialog, CKanon::kIdSpareVoices, 2);
    // The bass, row 2 of the spare list, goes in before the selected tenor and becomes the
    // selected entry. The spare list loses its last row, so its selection falls back to the alto.
    Click(dialog, CKanon::kIdIn);
    EXPECT_EQ(Items(dialog, CKanon::kIdEntries), (QStringList{"Bass (Rectus)", "Tenor (Rectus)"}));
    EXPECT_EQ(Selected(dialog, CKanon::kIdEntries), QStringLiteral("Bass (Rectus)"));
    EXPECT_EQ(Selected(dialog, CKanon::kIdSpareVoices), QStringLiteral("Alto"));
    Click(dialog, CKanon::kIdDown);
    EXPECT_EQ(Items(dialog, CKanon::kIdEntries), (QStringList{"Tenor (Rectus)", "Bass (Rectus)"}));
    // The bass is already last, so this step changes nothing. The first "up" brings it to the
    // front, and the second again has no effect: the ends do not wrap round.
    Click(dialog, CKanon::kIdDown);
    Click(dialog, CKanon::kIdUp);
    Click(dialog, CKanon::kIdUp);
    EXPECT_EQ(Items(dialog, CKanon::kIdEntries), (QStringList{"Bass (Rectus)", "Tenor (Rectus)"}));
    EXPECT_EQ(Selected(dialog, CKanon::kIdEntries), QStringLiteral("Bass (Rectus)"));

    Click(dialog, kIdOkButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The arrays still have four places, so entryCount tells how many of them count: here bass (3)
    // and tenor (2).
    EXPECT_EQ(dialog.fields.entryCount, 2);
    EXPECT_EQ(dialog.fields.entryVoice[0], 3);
    EXPECT_EQ(dialog.fields.entryVoice[1], 2);
    EXPECT_EQ(dialog.fields.entryForm[0], 0);
}

TEST_F(VariationDialogsTest, ModifySubjectRunsThroughTheFourForms) {
    CKanon dialog;
    OpenCanon(dialog, {{0, 0}, {2, 0}});
    Select(dialog, CKanon::kIdEntries, 1);
    QStringList seen;
    // The form runs 0, 1, 2, 3 and back to 0. The entry stays selected between the clicks, so each
    // one acts on the same tenor.
    for (int i = 0; i < 4; ++i) {
        Click(dialog, CKanon::kIdModifySubject);
        seen << Selected(dialog, CKanon::kIdEntries);
    }
    EXPECT_EQ(seen, (QStringList{"Tenor (Inversus)", "Tenor (Retrograde)", "Tenor (Inverse Retrograde)",
                                 "Tenor (Rectus)"}));
    // Three more steps from rectus end at form 3, which OK has to store.
    Click(dialog, CKanon::kIdModifySubject);
    Click(dialog, CKanon::kIdModifySubject);
    Click(dialog, CKanon::kIdModifySubject);
    Click(dialog, kIdOkButton);
    EXPECT_EQ(dialog.fields.entryForm[1], 3);
}

TEST_F(VariationDialogsTest, CanonRefusesOneEntryAndALengthThatIsNoNumber) {
    CKanon dialog;
    OpenCanon(dialog, {{0, 0}, {1, 0}});
    Select(dialog, CKanon::kIdEntries, 0);
    Click(dialog, CKanon::kIdOut);
    Click(dialog, kIdOkButton);
    EXPECT_EQ(presenter_.shown, std::vector<std::string>{"You must select at least two voices."});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.fields.entryCount, 2) << "the fields change only at OK";

    // With the soprano back there are two entries again, so the check of the voices passes and the
    // one of the length is reached.
    Select(dialog, CKanon::kIdSpareVoices, 0);
    Click(dialog, CKanon::kIdIn);
    auto* length = Control<QLineEdit>(dialog, CKanon::kIdMaxLength);
    Type(length, QStringLiteral("x1y"));
    EXPECT_EQ(length->text(), QStringLiteral("1")) << "digits only";
    // As the edit drops anything but digits, an empty text is used for a length that is no number.
    Type(length, QString());
    Click(dialog, kIdOkButton);
    // The first refusal is still in the list, so the newest message is the last one.
    EXPECT_EQ(presenter_.shown.back(), "Enter an integer.");
    EXPECT_TRUE(dialog.isVisible());
    Type(length, QStringLiteral("40"));
    Click(dialog, kIdOkButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.fields.maxLength, 40);
}

TEST_F(VariationDialogsTest, RhythmFieldsNameTheDocumentsRhythms) {
    struct Case {
        int harmony, variation;
        const char *harmonyName, *variationName;
    };
    // The two fields know different lengths. The harmony field names 2, 4, 12 and 16 here and
    // stays empty for 5; the variation field names 3, 6 and 8 but stays empty for 2 and 16.
    const Case cases[] = {
        {4, 2, "Quarter note", ""},
        {2, 3, "Eighth note", "Dotted eighth note"},
        {12, 8, "Dotted half notes", "Half note"},
        {16, 16, "Whole note", ""},
        {5, 6, "", "Dotted quarter note"},
    };
    for (const Case& c : cases) {
        // The host is set up before the dialogs are shown, because they take the names from it
        // then.
        host_.harmonyRhythm = c.harmony;
        host_.variationRhythm = c.variation;
        CKanon canon;
        OpenCanon(canon, {{0, 0}, {1, 0}});
        CFuge fugue;
        fugue.host = &host_;
        fugue.show();
        // Both dialogs use the FormKompos ids for these fields, so one pair of checks serves both.
        for (const QWidget* dialog : {static_cast<QWidget*>(&canon), static_cast<QWidget*>(&fugue)}) {
            EXPECT_EQ(Text(*dialog, FormKompos::kIdHarmonyRhythm).toStdString(), c.harmonyName) << c.harmony;
            EXPECT_EQ(Text(*dialog, FormKompos::kIdVariationRhythm).toStdString(), c.variationName)
                << c.variation;
        }
    }
}

TEST_F(VariationDialogsTest, CanonButtonsRunOnTheViewAndKeepTheListEdits) {
    CKanon dialog;
    // The range has to be in the fields before OpenCanon() shows the dialog; "Determine" passes it
    // on to the host further down.
    dialog.fields.rangeStart = 12;
    dialog.fields.rangeEnd = 96;
    OpenCanon(dialog, {{0, 0}, {1, 0}, {2, 0}});
    EXPECT_FALSE(Control<QWidget>(dialog, FormKompos::kIdVariationStyle)->isEnabled());
    // The soprano is inverted and moved behind the alto. These edits are not yet in the fields, so
    // a refresh that reloaded the lists from there would lose them.
    Select(dialog, CKanon::kIdEntries, 0);
    Click(dialog, CKanon::kIdModifySubject);
    Click(dialog, CKanon::kIdDown);
    Control<QComboBox>(dialog, CKanon::kIdCueInterval)->setCurrentIndex(3);

    Click(dialog, kIdOptionsButton);
    EXPECT_EQ(host_.optionsRuns, 1);
    EXPECT_EQ(Text(dialog, FormKompos::kIdHarmonyRhythm), QStringLiteral("Half note"));
    // The host answers with variation switched on, which checks the box and so enables the style
    // button. The new variation rhythm is read again as well.
    Click(dialog, FormKompos::kIdDetermine);
    EXPECT_EQ(host_.proposedFor, std::make_pair(12, 96));
    EXPECT_TRUE(Control<QCheckBox>(dialog, FormKompos::kIdVaryAccompaniment)->isChecked());
    EXPECT_TRUE(Control<QWidget>(dialog, FormKompos::kIdVariationStyle)->isEnabled());
    EXPECT_EQ(Text(dialog, FormKompos::kIdVariationRhythm), QStringLiteral("Dotted quarter note"));
    Click(dialog, FormKompos::kIdVariationStyle);
    EXPECT_EQ(host_.styleRuns, 1);
    // Unchecking the box by hand disables the style button again, and OK stores 0 in spite of the
    // host's proposal.
    Click(dialog, FormKompos::kIdVaryAccompaniment);
    EXPECT_FALSE(Control<QWidget>(dialog, FormKompos::kIdVariationStyle)->isEnabled());

    EXPECT_EQ(Items(dialog, CKanon::kIdEntries),
              (QStringList{"Alto (Rectus)", "Soprano (Inversus)", "Tenor (Rectus)"}))
        << "the refreshes keep the lists";
    EXPECT_EQ(Control<QComboBox>(dialog, CKanon::kIdCueInterval)->currentIndex(), 3);
    Click(dialog, kIdOkButton);
    EXPECT_EQ(dialog.fields.varyAccompaniment, 0);
    EXPECT_EQ(dialog.fields.cueInterval, 3);
    // Entry 1 is the soprano (0) in form 1, just as the list showed it.
    EXPECT_EQ(dialog.fields.entryVoice[1], 0);
    EXPECT_EQ(dialog.fields.entryForm[1], 1);
}

TEST_F(VariationDialogsTest, CanonDefaultBringsBackFourRectusEntries) {
    CKanon dialog;
    OpenCanon(dialog, {{3, 2}, {1, 1}});
    // The box is checked first so that the reset has something to undo.
    Click(dialog, FormKompos::kIdVaryAccompaniment);
    Click(dialog, FormKompos::kIdDefaults);
    EXPECT_EQ(Items(dialog, CKanon::kIdEntries),
              (QStringList{"Soprano (Rectus)", "Alto (Rectus)", "Tenor (Rectus)", "Bass (Rectus)"}));
    EXPECT_TRUE(Items(dialog, CKanon::kIdSpareVoices).isEmpty());
    EXPECT_EQ(Control<QComboBox>(dialog, CKanon::kIdCueInterval)->currentIndex(), 0);
    EXPECT_EQ(Text(dialog, CKanon::kIdMaxLength), QStringLiteral("9999"));
    EXPECT_FALSE(Control<QCheckBox>(dialog, FormKompos::kIdVaryAccompaniment)->isChecked());
    Click(dialog, kIdOkButton);
    // The two entries given at the start are replaced by four, and the count in the fields follows
    // at OK.
    EXPECT_EQ(dialog.fields.entryCount, 4);
    EXPECT_EQ(dialog.fields.maxLength, 9999);
    EXPECT_EQ(dialog.fields.cueInterval, 0);
}

TEST_F(VariationDialogsTest, CanonFromADamagedFileShowsOnlyUsableEntries) {
    struct Case {
        int count;
        std::array<int, 4> voices, forms;
        QStringList shown;
    };
    // A count of 9 is cut to the four places, and a count of 0 still shows two entries. In the
    // last case 7 and -2 are no voices and form 9 is unknown; that entry is skipped without using
    // up the alto, so the next one, alto in form 2, is shown.
    const Case cases[] = {
        {9,
         {0, 1, 2, 3},
         {0, 0, 0, 0},
         {"Soprano (Rectus)", "Alto (Rectus)", "Tenor (Rectus)", "Bass (Rectus)"}},
        {0, {2, 3, 0, 0}, {1, 0, 0, 0}, {"Tenor (Inversus)", "Bass (Rectus)"}},
        {4, {7, 1, 1, -2}, {0, 9, 2, 0}, {"Alto (Retrograde)"}},
    };
    for (const Case& c : cases) {
        CKanon dialog;
        // The fields are set directly, since OpenCanon() would derive a matching count from its
        // entries.
        dialog.fields.entryCount = c.count;
        dialog.fields.entryVoice = c.voices;
        dialog.fields.entryForm = c.forms;
        dialog.show();
        EXPECT_EQ(Items(dialog, CKanon::kIdEntries), c.shown) << c.count;
        // Together the two lists hold four voices: one whose entry was dropped goes to the spare
        // list.
        EXPECT_EQ(Items(dialog, CKanon::kIdEntries).size() + Items(dialog, CKanon::kIdSpareVoices).size(), 4)
            << c.count;
    }
}

// ---- "Fugue" ----

TEST_F(VariationDialogsTest, FugueShowsAVoiceListPerTemplateVoice) {
    AddTemplate("Four", 4);
    AddTemplate("Three", 3);
    CFuge dialog;
    dialog.templates = &templates_;
    dialog.fields.templateIndex = 1;
    // Place k holds the voice of list k: bass, alto, soprano, tenor. The last one is hidden at
    // first, because the chosen template has three voices.
    dialog.fields.voiceAllocation = {3, 1, 0, 2};
    dialog.host = &host_;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Fugue"));
    auto* list = Control<QComboBox>(dialog, CFuge::kIdTemplate);
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentText().toStdString(), templates_.GetAt(1)->GetDisplayName());
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Shown(dialog, CFuge::VoiceListId(k)), k < 3) << k;
    }
    EXPECT_EQ(Control<QComboBox>(dialog, CFuge::VoiceListId(0))->currentText(), QStringLiteral("Bass"));
    EXPECT_EQ(Control<QComboBox>(dialog, CFuge::VoiceListId(2))->currentText(), QStringLiteral("Soprano"));
    list->setCurrentIndex(0);
    // The signal a user's choice would send; after it the lists shown match the four voices of the
    // new template.
    emit list->activated(0);
    EXPECT_TRUE(Shown(dialog, CFuge::VoiceListId(3)));
    // No activated follows here, and OK still takes the new index, so the result is {3, 1, 0, 0}.
    Control<QComboBox>(dialog, CFuge::VoiceListId(3))->setCurrentIndex(0);
    Click(dialog, kIdOkButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.fields.templateIndex, 0);
    EXPECT_EQ(dialog.fields.voiceAllocation, (std::array<int, 4>{3, 1, 0, 0}))
        << "a voice may be given twice";
}

TEST_F(VariationDialogsTest, FugueStandardAndDamagedFields) {
    AddTemplate("A", 4);
    AddTemplate("B", 2);
    CFuge dialog;
    dialog.templates = &templates_;
    // Index 5 lies beyond the two templates and falls back to 0. The voices -1 and 7 do not exist
    // either, so their lists fall back to their own positions, soprano and alto.
    dialog.fields.templateIndex = 5;
    dialog.fields.voiceAllocation = {-1, 7, 2, 3};
    dialog.fields.overlap = 6;
    dialog.fields.varyAccompaniment = 0;
    dialog.show();
    EXPECT_EQ(Control<QComboBox>(dialog, CFuge::kIdTemplate)->currentIndex(), 0) << "outside the list";
    EXPECT_EQ(Control<QComboBox>(dialog, CFuge::VoiceListId(0))->currentText(), QStringLiteral("Soprano"));
    EXPECT_EQ(Control<QComboBox>(dialog, CFuge::VoiceListId(1))->currentText(), QStringLiteral("Alto"));
    EXPECT_EQ(Text(dialog, CFuge::kIdOverlap), QStringLiteral("6"));

    // Template B has two voices. Choosing it and changing a voice gives the reset something to
    // undo.
    Control<QComboBox>(dialog, CFuge::kIdTemplate)->setCurrentIndex(1);
    emit Control<QComboBox>(dialog, CFuge::kIdTemplate)->activated(1);
    Control<QComboBox>(dialog, CFuge::VoiceListId(2))->setCurrentIndex(0);
    emit Control<QComboBox>(dialog, CFuge::VoiceListId(2))->activated(0);
    Click(dialog, FormKompos::kIdDefaults);
    EXPECT_TRUE(Control<QCheckBox>(dialog, FormKompos::kIdVaryAccompaniment)->isChecked());
    EXPECT_EQ(Control<QComboBox>(dialog, CFuge::kIdTemplate)->currentIndex(), 0);
    EXPECT_EQ(Text(dialog, CFuge::kIdOverlap), QStringLiteral("0"));
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Control<QComboBox>(dialog, CFuge::VoiceListId(k))->currentIndex(), k);
        // Back on template A with its four voices, the lists hidden for B are shown again.
        EXPECT_TRUE(Shown(dialog, CFuge::VoiceListId(k)));
    }
    Click(dialog, kIdOkButton);
    EXPECT_EQ(dialog.fields.templateIndex, 0);
    EXPECT_EQ(dialog.fields.varyAccompaniment, 1);
    EXPECT_EQ(dialog.fields.overlap, 0);
    EXPECT_EQ(dialog.fields.voiceAllocation, (std::array<int, 4>{0, 1, 2, 3}));

    // With an empty template list the voice lists all stay visible, and OK gives -1 for the
    // template, although 0 was set.
    Formschemaliste none;
    CFuge empty;
    empty.templates = &none;
    empty.fields.templateIndex = 0;
    empty.show();
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(Shown(empty, CFuge::VoiceListId(k)));
    }
    Click(empty, kIdOkButton);
    EXPECT_EQ(empty.fields.templateIndex, -1);
}

TEST_F(VariationDialogsTest, FugueRefusesAnOverlapThatLeavesNoSubject) {
    // The subject of the radios checked at OK allows at most 15 sixteenths.
    host_.longestOverlap = 15;
    CFuge dialog;
    // The host supplies the limit, so this test needs one before the overlap can be refused.
    dialog.host = &host_;
    dialog.fields.rangeMode = 1;
    dialog.fields.melodyVoice = 1;
    dialog.show();
    Click(dialog, kIdRangeAll);
    Click(dialog, kIdFirstVoice + 2);
    auto* overlap = Control<QLineEdit>(dialog, CFuge::kIdOverlap);
    const std::string refusal =
        "A subject overlap longer than 15 sixteenths leaves no subject to enter: enter an integer between 0 "
        "and 15.";
    // One above the limit and one far beyond it have to give the same message, which names the
    // host's limit.
    for (const char* text : {"16", "99999"}) {
        Type(overlap, QString::fromLatin1(text));
        presenter_.shown.clear();
        Click(dialog, kIdOkButton);
        EXPECT_EQ(presenter_.shown, std::vector<std::string>{refusal}) << text;
        EXPECT_TRUE(dialog.isVisible()) << text;
        // The whole text is selected, so typing replaces it.
        EXPECT_EQ(overlap->selectedText(), QString::fromLatin1(text))
            << "the overlap is marked to be typed over";
    }
    EXPECT_EQ(host_.overlapAskedFor, std::make_pair(0, 2)) << "the range and voice checked, not those given";
    presenter_.shown.clear();
    // The limit itself is still accepted.
    Type(overlap, QStringLiteral("15"));
    Click(dialog, kIdOkButton);
    EXPECT_TRUE(presenter_.shown.empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.fields.overlap, 15);
}

TEST_F(VariationDialogsTest, DurationDialogEntersTheOverlapInTheMetre) {
    host_.metre = {3, 4};
    CFuge dialog;
    dialog.host = &host_;
    dialog.fields.overlap = 5;
    dialog.show();
    // A value no dialog would report, so that the check below also proves that the second function
    // ran.
    int shownTotal = -1;
    // The first function opens the modal dialog and returns when that is closed; the second acts
    // on it in the meantime. The returned 0 has no meaning.
    WithModal<int>(
        [&dialog] {
            Click(dialog, CFuge::kIdDuration);
            return 0;
        },
        [&shownTotal](QWidget& modal) {
            auto* duration = qobject_cast<CDauer*>(&modal);
            ASSERT_NE(duration, nullptr);
            shownTotal = duration->total;
            EXPECT_EQ(duration->numerator, 3);
            // In 3/4 a bar has 12 sixteenths and a beat 4, so 2 bars and 1 beat make 2 * 12 + 4 =
            // 28.
            Type(Control<QLineEdit>(modal, CDauer::kBarsEdit), QStringLiteral("2"));
            Type(Control<QLineEdit>(modal, CDauer::kBeatsEdit), QStringLiteral("1"));
            Type(Control<QLineEdit>(modal, CDauer::kSixteenthsEdit), QStringLiteral("0"));
            Click(modal, kIdOkButton);
        });
    EXPECT_EQ(shownTotal, 5);
    EXPECT_EQ(Text(dialog, CFuge::kIdOverlap), QStringLiteral("28"));
    // The duration dialog's own OK already stores the overlap, before OK of the fugue dialog.
    EXPECT_EQ(dialog.fields.overlap, 28);

    // Cancel keeps the overlap; a text the dialog cannot read starts it from 0.
    Type(Control<QLineEdit>(dialog, CFuge::kIdOverlap), QString());
    WithModal<int>(
        [&dialog] {
            Click(dialog, CFuge::kIdDuration);
            return 0;
        },
        [&shownTotal](QWidget& modal) {
            shownTotal = qobject_cast<CDauer*>(&modal)->total;
            Click(modal, kIdCancelButton);
        });
    EXPECT_EQ(shownTotal, 0);
    // The 0 was the starting value of the duration dialog alone; after Cancel the empty text stays
    // and is refused at OK.
    EXPECT_TRUE(Text(dialog, CFuge::kIdOverlap).isEmpty());
    Click(dialog, kIdOkButton);
    EXPECT_EQ(presenter_.shown, std::vector<std::string>{"Enter an integer."});
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(VariationDialogsTest, EditedTemplatesAreShownAgainAndTheCurrentOneChosen) {
    AddTemplate("Alpha", 4);
    AddTemplate("Beta", 3);
    CFuge dialog;
    dialog.templates = &templates_;
    dialog.fields.templateIndex = 1;
    dialog.host = &host_;
    dialog.show();
    // The editor renames the chosen template and adds one before it.
    host_.edit = [](Formschemaliste& edited, std::string& name) {
        edited.GetAt(1)->Bezeichnung = "Gamma";
        auto added = std::make_unique<Formschema>();
        added->Bezeichnung = "Delta";
        added->AnzahlStimmen = 2;
        edited.Add(std::move(added));
        // The name handed back tells the dialog which template to select, so the selection follows
        // the renamed one.
        name = "Gamma";
        return true;
    };
    Click(dialog, CFuge::kIdEdit);
    EXPECT_EQ(host_.editedFrom, "Beta");
    auto* shown = Control<QComboBox>(dialog, CFuge::kIdTemplate);
    EXPECT_EQ(shown->count(), 3);
    // The list shows display names, so only the beginning is compared with the template's name.
    EXPECT_TRUE(shown->currentText().startsWith(QStringLiteral("Gamma")));
    // The renamed template still has three voices, so the fourth list stays hidden.
    EXPECT_FALSE(Shown(dialog, CFuge::VoiceListId(3)));

    // No current template reported and the old name gone: the first.
    host_.edit = [](Formschemaliste& edited, std::string& name) {
        edited.GetAt(1)->Bezeichnung = "Epsilon";
        name.clear();
        return true;
    };
    Click(dialog, CFuge::kIdEdit);
    EXPECT_EQ(shown->currentIndex(), 0);
    // Cancelled: nothing changes.
    shown->setCurrentIndex(2);
    emit shown->activated(2);
    host_.edit = [](Formschemaliste& edited, std::string&) {
        // The list is emptied, yet the result false means that the dialog keeps showing its three
        // entries and its choice.
        edited.DeleteAll();
        return false;
    };
    Click(dialog, CFuge::kIdEdit);
    EXPECT_EQ(shown->count(), 3);
    EXPECT_EQ(shown->currentIndex(), 2);
}

TEST_F(VariationDialogsTest, HelpAsksForEachDialogsTopic) {
    // Functions are stored instead of dialogs, so each dialog is built just before its turn and
    // destroyed after it.
    const std::pair<int, std::function<std::unique_ptr<QDialog>()>> dialogs[] = {
        {CVariation::kDialogId, [] { return std::make_unique<CVariation>(); }},
        {CKanon::kDialogId, [] { return std::make_unique<CKanon>(); }},
        {CFuge::kDialogId, [] { return std::make_unique<CFuge>(); }},
    };
    for (const auto& [id, make] : dialogs) {
        // The recorded calls add up over the loop, and the check expects exactly one.
        help_.calls.clear();
        std::unique_ptr<QDialog> dialog = make();
        dialog->show();
        Click(*dialog, kIdHelpButton);
        // The topic asked for is the dialog's id added to 0x20000, together with the value 1.
        const std::pair<std::uint32_t, unsigned> expected{0x20000u + static_cast<std::uint32_t>(id), 1u};
        EXPECT_EQ(help_.calls, (std::vector<std::pair<std::uint32_t, unsigned>>{expected})) << id;
    }
}

} // namespace
