// Window tests of the vary, canon and fugue dialogs as the score view runs them for the compose
// commands: the fields reach the controls and come back, and the buttons run on the commands' host.
#include "compose/ui/CFuge.h"
#include "compose/ui/CKanon.h"
#include "compose/ui/CVariation.h"
#include "forms/fugue/Formschemaliste.h"
#include "model/ui/ComposeDialogSupport.h"
#include "model/ui/DialogSupport.h"
#include "tests/view/DialogScriptSeam.h"
#include "tests/view/ScoreViewFixture.h"
#include "view/ui/ViewComposeUi.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <functional>
#include <memory>
#include <string>

namespace {

/// Records the buttons' calls; rhythms as a document in 3/4 with quarter-note harmonies would give.
class RecordingHost : public ComposeDialogHost {
public:
    // The button calls go into one list, in order, so a test checks both which ones ran and their
    // sequence.
    void RunOptionen() override { calls.push_back("options"); }
    void RunVariationsmodell() override { calls.push_back("variation model"); }
    void ProposeRhythm(int start, int end, int& vary, int& overlap) override {
        calls.push_back("propose " + std::to_string(start) + "-" + std::to_string(end));
        // Both values differ from what the tests preset (vary 1 in the canon, overlap 4 in the
        // fugue), so finding them in the answer proves that the proposal reached the controls.
        vary = 0;
        overlap = 2;
    }
    // The canon test expects this 4 to read "Quarter note" and the 3 below "Dotted eighth note".
    int HarmonyRhythm() const override { return 4; }
    int VariationRhythm() const override { return 3; }
    void GetMetre(int& numerator, int& denominator) const override {
        numerator = 3;
        denominator = 4;
    }
    bool EditTemplates(Formschemaliste&, std::string&) override {
        calls.push_back("edit");
        // False, with the list left as it was: the fugue test expects its template choice to
        // survive the edit button.
        return false;
    }
    int LongestSubjectOverlap(int, int) override { return 1024; }
    std::vector<std::string> calls;
};

class ViewVariationDialogsTest : public ScoreViewTest {
protected:
    ViewVariationDialogsTest() {
        // With the seam set, the dialog is shown without waiting for a user, the script works its
        // controls, and the result is read at once. Without a script nothing accepts the dialog,
        // so it counts as cancelled.
        view->SetModalSeam(&seam_);
        seam_.run = [this](QDialog& dialog) {
            dialog.show();
            if (script) {
                script(dialog);
            }
            return dialog.result();
        };
    }
    // The view belongs to the base fixture and outlives seam_, which is destroyed first, so the
    // view must let go of the pointer here.
    ~ViewVariationDialogsTest() override { view->SetModalSeam(nullptr); }

    template <class Widget>
    static Widget* Find(const QWidget& dialog, int id) {
        // The dialogs name each control by its number, written as decimal text. A missing control
        // is recorded as a failure and null is returned.
        auto* widget = dialog.findChild<Widget*>(QString::number(id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    static void Press(const QWidget& dialog, int id) {
        if (auto* button = Find<QAbstractButton>(dialog, id)) {
            button->click();
        }
    }

    DialogScriptSeam seam_;
    // Looked up each time a dialog runs, so a test can set a new script between two dialogs.
    std::function<void(QDialog&)> script;
    RecordingHost host_;
};

TEST_F(ViewVariationDialogsTest, VaryCarriesItsFieldsAndRunsItsButtonsOnTheHost) {
    VariationFields preset;
    preset.rangeMode = 1;
    preset.melodyVoice = 2;
    preset.varyingMode = 2;
    preset.fixedVoice = 1;
    preset.voiceFlags = {1, 0, 0, 1, 1};
    // Lower case on purpose: the edit field shows it as given, while the answer comes back as "SB
    // AT".
    preset.pattern = "sb at";
    script = [](QDialog& dialog) {
        EXPECT_EQ(Find<QLineEdit>(dialog, CVariation::kIdPatternEdit)->text(), QStringLiteral("sb at"));
        EXPECT_EQ(Find<QComboBox>(dialog, CVariation::kIdFixedVoice)->currentText(), QStringLiteral("Alto"));
        Press(dialog, kIdOptionsButton);
        Press(dialog, CVariation::kIdVariationStyle);
        // This button makes no call on the host; its effect shows only as harmonizeAgain in the
        // answer.
        Press(dialog, CKompos::kIdHarmonizeAgain);
        Press(dialog, kIdOkButton);
    };
    const std::optional<VariationFields> answer = view->GetComposeUi().ShowVariation(preset, host_);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"options", "variation model"}));
    EXPECT_EQ(answer->rangeMode, 1);
    EXPECT_EQ(answer->melodyVoice, 2);
    EXPECT_TRUE(answer->harmonizeAgain);
    EXPECT_EQ(answer->varyingMode, 2);
    EXPECT_EQ(answer->fixedVoice, 1);
    EXPECT_EQ(answer->voiceFlags, (std::array<int, 5>{1, 0, 0, 1, 1}));
    EXPECT_EQ(answer->pattern, "SB AT");

    // Cancelling gives an empty answer, not the preset returned unchanged.
    script = [](QDialog& dialog) { Press(dialog, kIdCancelButton); };
    EXPECT_FALSE(view->GetComposeUi().ShowVariation(preset, host_).has_value());
}

TEST_F(ViewVariationDialogsTest, CanonCarriesItsEntriesAndProposesForTheSubject) {
    KanonFields preset;
    preset.entryCount = 3;
    // With three entries the fourth place is unused. The third has voice 3 and form 2, which the
    // list shows as "Bass (Retrograde)".
    preset.entryVoice = {1, 0, 3, 0};
    preset.entryForm = {0, 1, 2, 0};
    preset.cueInterval = 5;
    preset.maxLength = 16;
    preset.varyAccompaniment = 1;
    preset.rangeStart = 24;
    preset.rangeEnd = 120;
    script = [](QDialog& dialog) {
        auto* entries = Find<QListWidget>(dialog, CKanon::kIdEntries);
        // A failed ASSERT leaves only this lambda. OK is then never pressed, so the check for an
        // answer after the dialog fails as well.
        ASSERT_EQ(entries->count(), 3);
        EXPECT_EQ(entries->item(2)->text(), QStringLiteral("Bass (Retrograde)"));
        EXPECT_EQ(Find<QLineEdit>(dialog, FormKompos::kIdHarmonyRhythm)->text(),
                  QStringLiteral("Quarter note"));
        EXPECT_EQ(Find<QLineEdit>(dialog, FormKompos::kIdVariationRhythm)->text(),
                  QStringLiteral("Dotted eighth note"));
        Press(dialog, FormKompos::kIdDetermine);
        // Moving the first row down swaps entries 0 and 1, voice and form together: voices 1, 0, 3
        // become 0, 1, 3 and forms 0, 1, 2 become 1, 0, 2.
        entries->setCurrentRow(0);
        Press(dialog, CKanon::kIdDown);
        Press(dialog, kIdOkButton);
    };
    const std::optional<KanonFields> answer = view->GetComposeUi().ShowKanon(preset, host_);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(host_.calls, std::vector<std::string>{"propose 24-120"});
    EXPECT_EQ(answer->varyAccompaniment, 0) << "proposed";
    EXPECT_EQ(answer->entryCount, 3);
    EXPECT_EQ(answer->entryVoice[0], 0);
    EXPECT_EQ(answer->entryForm[0], 1);
    EXPECT_EQ(answer->entryVoice[1], 1);
    EXPECT_EQ(answer->cueInterval, 5);
    EXPECT_EQ(answer->maxLength, 16);
    EXPECT_EQ(answer->rangeStart, 24);
}

TEST_F(ViewVariationDialogsTest, FugueOffersTheCommandsTemplates) {
    Formschemaliste templates;
    // The order matters: index 0 gets four voices and index 1, the preset choice, gets three.
    for (const int voices : {4, 3}) {
        auto schema = std::make_unique<Formschema>();
        schema->Bezeichnung = "Template " + std::to_string(voices);
        schema->AnzahlStimmen = voices;
        templates.Add(std::move(schema));
    }
    FugeFields preset;
    preset.templateIndex = 1;
    preset.voiceAllocation = {2, 1, 0, 3};
    preset.overlap = 4;
    script = [](QDialog& dialog) {
        EXPECT_EQ(Find<QComboBox>(dialog, CFuge::kIdTemplate)->count(), 2);
        // Voice lists count from 0, so list 3 is the fourth voice, which the chosen template
        // lacks.
        EXPECT_TRUE(Find<QComboBox>(dialog, CFuge::VoiceListId(3))->isHidden());
        Press(dialog, FormKompos::kIdDetermine);
        Press(dialog, CFuge::kIdEdit);
        Press(dialog, kIdOkButton);
    };
    const std::optional<FugeFields> answer = view->GetComposeUi().ShowFuge(preset, templates, host_);
    ASSERT_TRUE(answer.has_value());
    // The preset leaves the range at its defaults, so the proposal is asked for 0-0.
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"propose 0-0", "edit"}));
    EXPECT_EQ(answer->templateIndex, 1);
    // The fourth value, 3, comes back although its list was hidden.
    EXPECT_EQ(answer->voiceAllocation, (std::array<int, 4>{2, 1, 0, 3}));
    EXPECT_EQ(answer->overlap, 2) << "proposed";
    EXPECT_EQ(answer->varyAccompaniment, 0);
}

} // namespace
