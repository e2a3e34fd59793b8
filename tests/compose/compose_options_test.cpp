// Tests for the option commands of the compose menu: composing options, variation model, voice ranges
// and the fugue templates.
#include "compose/ComposeDriver.h"
#include "compose/OptionEntries.h"
#include "forms/fugue/Formschemaliste.h"
#include "styles/Variationsstilliste.h"
#include "tests/compose/ComposeFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the option commands against scripted dialogs: a test puts the answers into ui_, calls one
// command of the driver, then reads the preset the dialog was opened with, the document's
// parameters and the messages collected in presenter_. Because the preset is recorded even when
// the dialog is cancelled, komposOk = false lets a test look at it without storing an answer.
class ComposeOptionsTest : public ComposeTest {
protected:
    // The template list is reached through a free function and not held by the fixture, so
    // templates added by one test would still be there for the next and upset its indices and
    // GetSize() checks.
    ~ComposeOptionsTest() override { GetFormschemaliste().DeleteAll(); }
    // Builds a new driver for each command, so whatever two calls in one test share lives in the
    // document, services_ or ui_.
    ComposeDriver Driver() { return ComposeDriver(*doc, services_, ui_); }

    /// Adds a second style to the catalogue with its own composing defaults.
    void AddSecondStyle() {
        // It lands behind the style the fixture already has, at index 1, which the tests use as
        // its dialog entry. Its distance of 8 differs from the values the tests set or choose, so
        // a style default that overwrote them would show.
        StilEintrag second;
        second.name = "Second style";
        second.akkordschema = 0;
        second.komp.distance = 8;
        stilliste_.AddStil(second);
    }

    // The list takes ownership of each template. Order matters: FugenPar's pattern is an index
    // into this list, so with "First", "Second", "Third" a pattern of 2 means "Third".
    static void AddTemplates(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            auto schema = std::make_unique<Formschema>();
            schema->Bezeichnung = name;
            GetFormschemaliste().Add(std::move(schema));
        }
    }
};

// ---- composing options ----

TEST_F(ComposeOptionsTest, OptionsPresetTheDialogFromTheDocument) {
    AddSecondStyle();
    KompPar& komp = doc->GetKompPar();
    // Start from the defaults so that the preset can be traced to the fields set here.
    komp = KompPar{};
    komp.style = "Second style";
    komp.distance = 12;
    komp.ana_distance = 1;
    komp.choice = 1;
    komp.narrow = 1;
    komp.cadence = 1;
    komp.nr_of_voices = 3;
    ui_.komposOk = false;
    EXPECT_EQ(Driver().OnOptionen(), kComposeCancelled);
    EXPECT_EQ(ui_.optionenStyleCount, 2) << "a copy of the catalogue";
    EXPECT_EQ(ui_.optionenPreset.style, 1);
    EXPECT_EQ(ui_.optionenPreset.rhythmEntry, 1) << "\"Dotted half notes\"";
    EXPECT_EQ(ui_.optionenPreset.analysisEntry, 7) << "\"Sixteenth note\"";
    EXPECT_EQ(ui_.optionenPreset.strategy, 1);
    EXPECT_EQ(ui_.optionenPreset.narrow, 1);
    EXPECT_EQ(ui_.optionenPreset.cadence, 1);
    EXPECT_EQ(ui_.optionenPreset.voicesEntry, 1);
    EXPECT_TRUE(presenter_.shown.empty());
}

TEST_F(ComposeOptionsTest, OptionsWriteTheDialogsChoices) {
    AddSecondStyle();
    // Fields in order: style, rhythm, analysis, strategy, narrow, cadence, voices. Rhythm entry 0
    // stands for 16, analysis entry 6 for 2 and voices entry 1 for three voices.
    ui_.optionenAnswer = OptionenFields{1, 0, 6, 1, 1, 0, 1};
    EXPECT_EQ(Driver().OnOptionen(), kComposeDone);
    const KompPar& komp = doc->GetKompPar();
    EXPECT_EQ(komp.style, "Second style");
    EXPECT_EQ(komp.distance, 16);
    EXPECT_EQ(komp.ana_distance, 2);
    EXPECT_EQ(komp.choice, 1);
    EXPECT_EQ(komp.narrow, 1);
    EXPECT_EQ(komp.cadence, 0);
    EXPECT_EQ(komp.nr_of_voices, 3) << "three voices chosen";
}

// The fallback happens before the dialog opens, which is why Cancel does not undo it: the preset
// already shows style 0. The whole parameter set is replaced by the defaults of the first style,
// so the distance of 12 goes along with the missing name.
TEST_F(ComposeOptionsTest, OptionsOfAStyleThatLeftTheCatalogueBecomePopStyleEvenOnCancel) {
    doc->GetKompPar().style = "Gone style";
    doc->GetKompPar().distance = 12;
    ui_.komposOk = false;
    EXPECT_EQ(Driver().OnOptionen(), kComposeCancelled);
    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(presenter_.shown[0], "Style Gone style not available! Choose default network instead...");
    EXPECT_EQ(doc->GetKompPar(), StyleDefaults(stilliste_.GetAt(0)));
    EXPECT_EQ(ui_.optionenPreset.style, 0);
}

TEST_F(ComposeOptionsTest, NoEntryChosenKeepsTheDocumentsValue) {
    // Each case leaves one field at -1 and gives the others a valid entry. The starting values 5,
    // 6, 1 and 3 differ from what those entries stand for (4, 4, 0 and 4), so a kept value can be
    // told from a written one.
    struct Case {
        const char* field;
        OptionenFields answer;
    };
    // The document holds a distance no entry matches (5): the dialog opens without a rhythm entry.
    const Case cases[] = {{"rhythm", {0, -1, 4, 0, 0, 0, 2}},
                          {"analysis", {0, 4, -1, 0, 0, 0, 2}},
                          {"strategy", {0, 4, 4, -1, 0, 0, 2}},
                          {"voices", {0, 4, 4, 0, 0, 0, -1}},
                          {"style", {-1, 4, 4, 0, 0, 0, 2}}};
    for (const Case& c : cases) {
        // The reference is taken before the command and read after it, so the checks below see
        // what the command wrote into the document's own parameters.
        KompPar& komp = doc->GetKompPar();
        komp = KompPar{};
        komp.distance = 5;
        komp.ana_distance = 6;
        komp.choice = 1;
        komp.nr_of_voices = 3;
        komp.style = "Pop style";
        ui_.optionenAnswer = c.answer;
        EXPECT_EQ(Driver().OnOptionen(), kComposeDone) << c.field;
        EXPECT_EQ(ui_.optionenPreset.rhythmEntry, -1) << c.field;
        // In the "rhythm" case the 5 survives although no entry stands for it; in the other cases
        // entry 4 turns it into 4.
        EXPECT_EQ(komp.distance, c.answer.rhythmEntry == -1 ? 5 : 4) << c.field;
        EXPECT_EQ(komp.ana_distance, c.answer.analysisEntry == -1 ? 6 : 4) << c.field;
        EXPECT_EQ(komp.choice, c.answer.strategy == -1 ? 1 : 0) << c.field;
        EXPECT_EQ(komp.nr_of_voices, c.answer.voicesEntry == -1 ? 3 : 4) << c.field;
        EXPECT_EQ(komp.style, "Pop style") << c.field;
    }
}

TEST_F(ComposeOptionsTest, CadencesAreOfferedOnlyWithTheCadenceDatabase) {
    doc->GetKompPar().cadence = 1;
    EXPECT_EQ(Driver().OnOptionen(), kComposeDone);
    EXPECT_EQ(ui_.optionenPreset.cadence, 1);
    EXPECT_EQ(doc->GetKompPar().cadence, 1);

    // Without the database the preset carries -1 in place of the document's 1, and OK then stores
    // kCadenceNever, so the earlier choice is overwritten and not kept.
    kadenzliste_.geladen = 0;
    EXPECT_EQ(Driver().OnOptionen(), kComposeDone);
    EXPECT_EQ(ui_.optionenPreset.cadence, -1) << "not offered";
    EXPECT_EQ(doc->GetKompPar().cadence, kCadenceNever);
}

// ---- variation model ----

TEST_F(ComposeOptionsTest, VariationModelRhythmFollowsTheStylesDivisor) {
    const Variationsstilliste& styles = GetVariationsstilliste();
    // The distances expected below are built on these two divisors, so the test stops here if the
    // first two styles are others.
    ASSERT_EQ(styles.GetAt(0).motifLength, 4);
    ASSERT_EQ(styles.GetAt(1).motifLength, 3);
    struct Case {
        int style;
        int entry;
        int distance;
    };
    // Entry 0 gives the style's divisor itself and entry 1 its double: 4 and 8 for the first
    // style, 3 and 6 for the second.
    const Case cases[] = {{0, 1, 8}, {0, 0, 4}, {1, 0, 3}, {1, 1, 6}};
    for (const Case& c : cases) {
        ui_.varOptionAnswer = VarOptionFields{c.style, c.entry, 1};
        EXPECT_EQ(Driver().OnVariationsmodell(), kComposeDone);
        EXPECT_EQ(doc->GetVarPar().style, styles.GetAt(c.style).name);
        EXPECT_EQ(doc->GetVarPar().distance, c.distance) << c.style << "/" << c.entry;
        EXPECT_EQ(doc->GetVarPar().firt_motive_tone, 1);
    }
    // The dialog opens on the document's model.
    ui_.varOptionAnswer.reset();
    // The loop ended on the second style with distance 6. Setting 3, that style's own divisor,
    // must move the preset from entry 1 to entry 0, while style and first motif tone stay as the
    // last case stored them.
    doc->GetVarPar().distance = 3;
    EXPECT_EQ(Driver().OnVariationsmodell(), kComposeDone);
    EXPECT_EQ(ui_.varOptionPreset.style, 1);
    EXPECT_EQ(ui_.varOptionPreset.rhythmEntry, 0);
    EXPECT_EQ(ui_.varOptionPreset.firstMotifTone, 1);
}

TEST_F(ComposeOptionsTest, VariationModelOfAnUnknownStyleOpensWithoutStyle) {
    doc->GetVarPar().style = "Gone model";
    doc->GetVarPar().distance = 8;
    ui_.komposOk = false;
    EXPECT_EQ(Driver().OnVariationsmodell(), kComposeCancelled);
    EXPECT_EQ(ui_.varOptionPreset.style, -1);
    EXPECT_EQ(ui_.varOptionPreset.rhythmEntry, 1) << "by the first style's divisor";
    EXPECT_EQ(doc->GetVarPar().style, "Gone model") << "Cancel changes nothing";

    // OK without a style takes the first one.
    ui_.komposOk = true;
    // The preset's entry 1 is now read with the first style's divisor 4, which gives 8 again, so
    // the distance is unchanged although the style is replaced.
    EXPECT_EQ(Driver().OnVariationsmodell(), kComposeDone);
    EXPECT_EQ(doc->GetVarPar().style, GetVariationsstilliste().GetAt(0).name);
    EXPECT_EQ(doc->GetVarPar().distance, 8);
}

// ---- voice ranges ----

TEST_F(ComposeOptionsTest, VoiceRangesAreStoredOnOkOnly) {
    // The edit touches one value in each of the three range sets, so a set that was not copied
    // back or was mixed up with another is noticed.
    ui_.editAmbitus = [](AmbitusFields& ranges) {
        ranges.tonsatz.min_pitch[0] = 50;
        ranges.variation.max_pitch[1] = 60;
        ranges.kontrapunkt.min_pitch[3] = 20;
    };
    ui_.komposOk = false;
    // Comparing the saved bytes covers everything the document writes, not just the ranges.
    const std::string before = doc->SaveToBytes();
    EXPECT_EQ(Driver().OnAmbitus(), kComposeCancelled);
    EXPECT_EQ(doc->SaveToBytes(), before);

    ui_.komposOk = true;
    const int snapshots = doc->GetUndoSnapshotCount();
    EXPECT_EQ(Driver().OnAmbitus(), kComposeDone);
    EXPECT_EQ(doc->GetTonsatzAmbitus().min_pitch[0], 50);
    EXPECT_EQ(doc->GetVariationsAmbitus().max_pitch[1], 60);
    EXPECT_EQ(doc->GetKontrapunktAmbitus().min_pitch[3], 20);
    EXPECT_EQ(doc->GetTonsatzAmbitus().max_pitch[0], 69) << "the rest stays";
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots) << "no undo snapshot";
}

// ---- fugue templates ----

TEST_F(ComposeOptionsTest, FugueOptionsSaveTheEditedTemplatesAndResetAPatternLeftBehind) {
    std::filesystem::create_directories(app_.GetUserFolder());
    AddTemplates({"First", "Second", "Third"});
    doc->GetFugenPar().pattern = 2;
    // Removing index 2 leaves two templates, so the document's pattern 2 points past the end and
    // is reset to 0. The name handed back, "Second", is at index 1 and does not decide the pattern
    // here.
    ui_.editTemplates = [](Formschemaliste& list, std::string& name) {
        list.RemoveAt(2);
        name = "Second";
    };
    EXPECT_EQ(Driver().OnFugenschemata(), kComposeDone);
    EXPECT_EQ(ui_.fugenschemataName, "Third") << "the editor opens on the document's template";
    EXPECT_EQ(GetFormschemaliste().GetSize(), 2);
    EXPECT_EQ(doc->GetFugenPar().pattern, 0);
    const std::filesystem::path saved = std::filesystem::path(app_.GetUserFolder()) / "fugenschemata.xml";
    ASSERT_TRUE(std::filesystem::exists(saved));
    // Read into a list of its own, so the count comes from the file and not from the shared list
    // in memory.
    Formschemaliste reread;
    ASSERT_TRUE(reread.LoadFromFile(saved));
    EXPECT_EQ(reread.GetSize(), 2);
    EXPECT_TRUE(presenter_.shown.empty());

    // A pattern still in the list stays.
    doc->GetFugenPar().pattern = 1;
    // The edit has to be taken out first, since it would remove index 2 again from a list that now
    // has two entries.
    ui_.editTemplates = nullptr;
    EXPECT_EQ(Driver().OnFugenschemata(), kComposeDone);
    EXPECT_EQ(doc->GetFugenPar().pattern, 1);
}

TEST_F(ComposeOptionsTest, FugueOptionsThatCannotSaveKeepTheEditedList) {
    // The user folder is a file: nothing can be written below it.
    const std::filesystem::path blocker =
        std::filesystem::path(app_.GetUserFolder()).parent_path() / "blocker";
    std::filesystem::create_directories(blocker.parent_path());
    // An ordinary file takes the place of the folder, so creating fugenschemata.xml beneath it
    // fails.
    std::ofstream(blocker) << "not a folder";
    app_.SetUserFolder(blocker.string());
    AddTemplates({"First", "Second"});
    ui_.editTemplates = [](Formschemaliste& list, std::string&) { list.RemoveAt(0); };
    // A failed save is reported by a message, but the command still counts as done and the edited
    // list stays in use: "Second" has moved up to index 0.
    EXPECT_EQ(Driver().OnFugenschemata(), kComposeDone);
    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(presenter_.shown[0], "Fugue template could not be saved.");
    ASSERT_EQ(GetFormschemaliste().GetSize(), 1);
    EXPECT_EQ(GetFormschemaliste().GetAt(0)->Bezeichnung, "Second");
}

TEST_F(ComposeOptionsTest, CancelledTemplateEditorSavesNothing) {
    std::filesystem::create_directories(app_.GetUserFolder());
    AddTemplates({"First"});
    // Pattern 4 is already outside the list of one template. That it survives shows that the reset
    // belongs to OK and is not run on Cancel.
    doc->GetFugenPar().pattern = 4;
    ui_.komposOk = false;
    EXPECT_EQ(Driver().OnFugenschemata(), kComposeCancelled);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(app_.GetUserFolder()) / "fugenschemata.xml"));
    EXPECT_EQ(doc->GetFugenPar().pattern, 4);
}

// ---- the entry tables ----

TEST(OptionEntriesTest, EntriesAndValuesMatchTheLists) {
    // Entries 0 to 6 mean the same in both lists, and each pair is checked in both directions. The
    // lists part at entry 7, which exists for analysis (value 1) but not for rhythm.
    const int rhythm[][2] = {{16, 0}, {12, 1}, {8, 2}, {6, 3}, {4, 4}, {3, 5}, {2, 6}};
    for (const auto& [value, entry] : rhythm) {
        EXPECT_EQ(RhythmEntryOf(value, -1), entry) << value;
        EXPECT_EQ(RhythmValueOf(entry), value) << entry;
        EXPECT_EQ(AnalysisEntryOf(value, -1), entry) << value;
        EXPECT_EQ(AnalysisValueOf(entry), value) << entry;
    }
    // The second argument is what comes back when no entry matches, so a caller can pass the
    // current entry or -1 for none.
    EXPECT_EQ(RhythmEntryOf(1, 3), 3) << "a value without entry leaves the entry";
    EXPECT_EQ(RhythmEntryOf(5, 3), 3);
    EXPECT_EQ(AnalysisEntryOf(1, -1), 7);
    EXPECT_EQ(AnalysisValueOf(7), 1);
    for (const int entry : {-1, 8, 100}) {
        EXPECT_EQ(RhythmValueOf(entry), -1) << entry;
    }
    // The first index past the end of each list: 7 for rhythm, 8 for analysis.
    EXPECT_EQ(RhythmValueOf(7), -1);
    EXPECT_EQ(AnalysisValueOf(8), -1);
}

TEST(OptionEntriesTest, VariationRhythmFollowsTheDivisor) {
    struct Case {
        int divisor;
        int value;
        int entry;
    };
    // The 9 passed as fallback is no real entry, so getting it back means the divisor is unknown,
    // as with 5 and 0. For divisors 3 and 4 the divisor itself is entry 0 and the other values
    // tried give entry 1, even 4 under divisor 3; divisor 6 gives entry 0 for both 6 and 12.
    const Case toEntry[] = {{3, 3, 0}, {3, 6, 1}, {3, 4, 1},  {4, 4, 0}, {4, 8, 1},
                            {4, 2, 1}, {6, 6, 0}, {6, 12, 0}, {5, 5, 9}, {0, 4, 9}};
    for (const Case& c : toEntry) {
        EXPECT_EQ(VariationRhythmEntryOf(c.divisor, c.value, 9), c.entry) << c.divisor << "/" << c.value;
    }
    // The middle number is now the expected result. No entry (-1) counts like entry 1, so divisor
    // 3 gives 6; divisor 6 gives 6 whatever the entry here, and the unknown divisor 5 gives -1.
    const Case toValue[] = {{3, 3, 0}, {3, 6, 1}, {3, 6, -1}, {4, 4, 0}, {4, 8, 1},
                            {6, 6, 0}, {6, 6, 1}, {6, 6, -1}, {5, -1, 0}};
    for (const Case& c : toValue) {
        EXPECT_EQ(VariationRhythmValueOf(c.divisor, c.entry), c.value) << c.divisor << "/" << c.entry;
    }
}

} // namespace
