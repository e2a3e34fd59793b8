// The variation, accompaniment, canon and fugue commands and the rhythm proposal on a scripted view.
#include "compose/ComposeDriver.h"
#include "compose/ComposeFrame.h"
#include "forms/accompaniment/Begleitpatternliste.h"
#include "forms/fugue/Formschemaliste.h"
#include "forms/fugue/ThemaabschnittMap.h"
#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"
#include "model/score/CNotePause.h"
#include "tests/compose/ComposeFixture.h"
#include "tests/compose/SymbolReading.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// The tests set answers on a scripted view, run one compose command through a driver and read back
// the score, the options and what the view recorded. A confirmed command is expected to return
// kComposeDone, a cancelled or refused one kComposeCancelled with the score unchanged. Note
// lengths and onsets count 12 units to the quarter, while rhythms and overlaps count sixteenths of
// 3 units, so many expected values contain a division by 3. The pattern library, the template list
// and the melody voice live outside the document, so replacing the document does not reset them.
const std::string kDataDir = VARNEL_SOURCE_DATA_DIR;

class ComposeFormsTest : public ComposeTest {
protected:
    // The pattern library is registered but still empty, and the template list is emptied, so a
    // test starts without either and loads what it needs with LoadPatterns or LoadTemplates.
    ComposeFormsTest() {
        SetBegleitpatternliste(&patterns_);
        GetFormschemaliste().DeleteAll();
    }
    // The global pointer is cleared in the destructor body, before the member patterns_ is
    // destroyed; otherwise it would go on pointing at a dead list when the next test starts. The
    // templates go too, so a test may alter one without affecting others.
    ~ComposeFormsTest() override {
        SetBegleitpatternliste(nullptr);
        GetFormschemaliste().DeleteAll();
    }

    // Builds a new driver from the document of the moment. Some tests replace doc between two
    // commands, and a driver kept from before would still be tied to the old one.
    ComposeDriver Driver() { return ComposeDriver(*doc, services_, ui_); }

    void LoadPatterns() { ASSERT_TRUE(patterns_.LoadFromFile(kDataDir + "/pattern-library.xml")); }
    void LoadTemplates() { ASSERT_TRUE(GetFormschemaliste().LoadFromFile(kDataDir + "/fugenschemata.xml")); }

    /// A melody of `count` notes of `length` units in C major.
    void AddEvenMelody(int count, int length) {
        std::vector<MelodyNote> notes;
        for (int i = 0; i < count; ++i) {
            // The staff lines run from 15 to 19 and start over, so neighbouring notes differ. Only
            // the last note has a fermata.
            notes.push_back({15 + i % 5, length, i == count - 1});
        }
        AddMelody(notes);
    }

    /// C D E F | G ... with a one-sixteenth upbeat: the first bar line at 3.
    void AddUpbeatMelody() {
        // The busy flag brackets the single insertions; the accidentals and the layout are brought
        // up to date once, after it is cleared.
        doc->SetBusy(true);
        const std::vector<MelodyNote> notes{{19, 3},  {15, 12}, {16, 12}, {17, 12},     {18, 12},
                                            {19, 12}, {20, 12}, {19, 12}, {15, 9, true}};
        // The running sum ends at 3 + 7 * 12 + 9 = 96 units and places the final bar line there.
        int length = 0;
        for (const MelodyNote& note : notes) {
            doc->InsertNote(0, doc->GetNotePauseCount(0), 0, 0, note.line, note.length, note.fermata, 0);
            length += note.length;
        }
        // Plain bar lines fall at 3 and 51. The next would be at 99, past the end at 96, so the
        // last bar has 45 units and makes a full 48 together with the upbeat of 3.
        for (int t = 3; t < length; t += 48) {
            doc->InsertTaktstrich(static_cast<unsigned>(t), CTaktstrich::kPlain, false);
        }
        doc->InsertTaktstrich(static_cast<unsigned>(length), CTaktstrich::kFinal, false);
        doc->SetBusy(false);
        doc->ApplyAccidentals(0);
        ui_.layouter.LayoutScore(*doc);
    }

    // Returns the types in bar line order, so the last entry tells how the score ends.
    std::vector<int> BarLineTypes() const {
        std::vector<int> types;
        for (int i = 0; i < doc->GetTaktstrichCount(); ++i) {
            types.push_back(doc->GetTaktstrichType(i));
        }
        return types;
    }

    /// The notes of every voice as (pitch, length) pairs, to compare a score before and after.
    std::vector<std::vector<std::pair<int, int>>> Voices() const {
        // Sized for the full voice count first, so an empty voice still has its own empty list and
        // two snapshots compare voice by voice.
        std::vector<std::vector<std::pair<int, int>>> voices(CVarnelDoc::kVoiceCount);
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            for (int i = 0; i < doc->GetNotePauseCount(v); ++i) {
                voices[static_cast<std::size_t>(v)].emplace_back(doc->GetNotePause(v, i).pitch,
                                                                 doc->GetNotePause(v, i).length);
            }
        }
        return voices;
    }

    // Owned by the fixture and reached by the commands through the registered pointer. It has
    // patterns only after LoadPatterns.
    Begleitpatternliste patterns_;
};

// ---- the rhythm proposal ----

struct MetreCase {
    int numerator;
    int denominator;
    // The rhythm expected for both the harmonies and the variation, in sixteenths: 6 in 6/8 is a
    // dotted quarter, 8 in 2/2 a half note.
    int rhythm;
};

// A class of its own because a parameterised suite needs WithParamInterface, while the other tests
// run without a parameter on the plain fixture.
class ProposeRhythmMetreTest : public ComposeFormsTest, public ::testing::WithParamInterface<MetreCase> {};

TEST_P(ProposeRhythmMetreTest, BothRhythmsFollowTheTimeSignature) {
    const MetreCase& c = GetParam();
    doc->SetTimeSignature(c.numerator, c.denominator);
    // Starts at 99, which no case expects, so a rhythm the proposal left unwritten fails the
    // comparison.
    int harmony = 99;
    int variation = 99;
    int finer = -1;
    int remainder = -1;
    VarPar var;
    Driver().ProposeRhythm(0, 48, harmony, variation, var, finer, remainder);
    EXPECT_EQ(harmony, c.rhythm);
    EXPECT_EQ(variation, c.rhythm);
}

// The cases cover a beat of three parts (6/8, 12/16), metres that fall back to an eighth-note
// rhythm of 2 (5/8, 7/16), a numerator of -1 and a beat longer than a quarter (2/2).
INSTANTIATE_TEST_SUITE_P(Metres, ProposeRhythmMetreTest,
                         ::testing::Values(MetreCase{6, 8, 6}, MetreCase{3, 4, 4}, MetreCase{5, 8, 2},
                                           MetreCase{7, 16, 2}, MetreCase{12, 16, 3}, MetreCase{-1, 4, 4},
                                           MetreCase{2, 2, 8}));

TEST_F(ComposeFormsTest, ProposeRhythmSwitchesToAStyleWhoseMotifDividesTheRhythm) {
    doc->SetTimeSignature(6, 8);
    VarPar var;
    // The style goes in through the options and comes back changed in the same object. In 6/8 the
    // proposed rhythm is 6 sixteenths, as the metre cases above show, and the style is expected to
    // change along with it.
    var.style = "Partita 1 (Bach)";
    int harmony = 0;
    int variation = 0;
    int finer = 0;
    int remainder = 0;
    Driver().ProposeRhythm(0, 48, harmony, variation, var, finer, remainder);
    EXPECT_EQ(var.style, "Chorale triplets (Bach)");
}

TEST_F(ComposeFormsTest, ProposeRhythmFinerFlagCountsShortNotes) {
    GetVarnelApp()->SetMelodyVoice(0);
    // Sixteen notes of 3 units fill exactly the 48 units asked about, so the whole range consists
    // of sixteenths.
    AddEvenMelody(16, 3);
    VarPar var;
    int harmony = 0;
    int variation = 0;
    int finer = -1;
    int remainder = 0;
    Driver().ProposeRhythm(0, 48, harmony, variation, var, finer, remainder);
    EXPECT_EQ(finer, 0) << "sixteenths are short at a quarter-note variation rhythm";

    // A new document gives the second melody an empty score; added to the first, it would follow
    // the sixteenths and lie outside the range from 0 to 48.
    doc = std::make_unique<CVarnelDoc>();
    doc->OnNewDocument();
    AddEvenMelody(4, 12);
    Driver().ProposeRhythm(0, 48, harmony, variation, var, finer, remainder);
    EXPECT_EQ(finer, 1);
}

TEST_F(ComposeFormsTest, ProposeRhythmWithoutNotesKeepsTheRemainder) {
    GetVarnelApp()->SetMelodyVoice(4);
    VarPar var;
    int harmony = 0;
    int variation = 0;
    // The two start values test opposite things: -1 must be overwritten with 0, while the 7 must
    // survive because there is no note to derive a remainder from.
    int finer = -1;
    int remainder = 7;
    Driver().ProposeRhythm(0, 48, harmony, variation, var, finer, remainder);
    EXPECT_EQ(finer, 0);
    EXPECT_EQ(remainder, 7);
}

TEST_F(ComposeFormsTest, ProposeRhythmRemainderFillsHalfBarsForEvenNumerators) {
    GetVarnelApp()->SetMelodyVoice(0);
    // Five quarters make 60 units, the end of the range passed below, so the melody runs past a
    // full 4/4 bar by one quarter.
    AddEvenMelody(5, 12);
    VarPar var;
    int harmony = 0;
    int variation = 0;
    int finer = 0;
    int remainder = -1;
    Driver().ProposeRhythm(0, 60, harmony, variation, var, finer, remainder);
    // With the even numerator 4 the remainder is taken against half a bar, 24 units: 60 leaves 12,
    // which is 4 sixteenths.
    EXPECT_EQ(remainder, 4) << "(60 mod 24) / 3";
    // With the odd numerator 3 the whole bar of 36 units counts instead: 60 leaves 24, which is 8
    // sixteenths.
    doc->SetTimeSignature(3, 4);
    Driver().ProposeRhythm(0, 60, harmony, variation, var, finer, remainder);
    EXPECT_EQ(remainder, 8) << "(60 mod 36) / 3";
}

// ---- vary phrase and phrase variation ----

TEST_F(ComposeFormsTest, VaryPhraseWritesTheHarmoniesFirstOnlyWhenTheRhythmsDiffer) {
    AddTwoPhraseMelody();
    VariationFields answer;
    answer.harmonizeAgain = true;
    ui_.variationAnswer = answer;
    // Both distances are 4 in the first run, so harmonies and variation share one rhythm. The
    // second run changes only the variation's distance to 8.
    doc->GetKompPar().distance = 4;
    doc->GetVarPar().distance = 4;
    ASSERT_EQ(Driver().OnVariieren(), kComposeDone);
    const int sameRhythm = ui_.repaints;

    // The counter keeps adding up from one command to the next, so it is reset to count the second
    // run alone.
    ui_.repaints = 0;
    doc->GetVarPar().distance = 8;
    ASSERT_EQ(Driver().OnVariieren(), kComposeDone);
    // One repaint more than with equal rhythms is the visible trace of the extra step that writes
    // the harmonies on their own.
    EXPECT_EQ(ui_.repaints, sameRhythm + 1) << "the harmonies are written before the variation";
}

// Vary phrase on one phrase of a score with its symbols, at the working step's rhythm and at another:
// every symbol outside the phrase stays exactly as it was, and the phrase keeps one column of symbols
// per onset (two only for a key pair). Without harmonising again the phrase keeps its symbols too.
TEST_F(ComposeFormsTest, VaryPhraseLeavesTheSymbolsOutsideThePhraseAsTheyWere) {
    struct Case {
        const char* name;
        // A phrase covers 96 units, two 4/4 bars, and the end is exclusive: onset 96 belongs to
        // the second phrase.
        int phraseStart; ///< the caret's phrase: [phraseStart, phraseStart + 96)
        int caretIndex;  ///< the soprano element the caret stands on
        // In sixteenths. The setting is written at 4, so 4 varies at the same rhythm and 8 at
        // another.
        int variationRhythm;
        bool harmonizeAgain;
    };
    // The cases combine the caret's phrase, an equal or a different rhythm, and harmonising again
    // or not, since each can change which symbols get rewritten.
    const Case cases[] = {
        {"first phrase, quarter notes", 0, 0, 4, false},
        {"first phrase, half notes", 0, 0, 8, false},
        {"first phrase, half notes, harmonised again", 0, 0, 8, true},
        {"second phrase, quarter notes, harmonised again", 96, 7, 4, true},
        {"second phrase, half notes", 96, 7, 8, false},
        {"second phrase, half notes, harmonised again", 96, 7, 8, true},
    };
    for (const Case& c : cases) {
        doc = std::make_unique<CVarnelDoc>();
        doc->OnNewDocument();
        AddTwoPhraseMelody();
        doc->GetKompPar().distance = 4;
        ASSERT_EQ(Driver().OnTonsatz(), kComposeDone) << c.name;
        ui_.layouter.LayoutScore(*doc);
        // Taken after the setting and before the variation, keyed by onset. It serves both as the
        // reference for the symbols that must stay and as the state Undo must reach.
        const std::map<int, std::vector<std::string>> before = StoredSymbols(*doc);
        // With one column to each quarter a phrase of 96 units has at most eight, so more than ten
        // columns cannot come from one phrase alone. Without symbols in both phrases the
        // comparison below could pass on nothing.
        ASSERT_GT(before.size(), 10U) << c.name << ": both phrases have their symbols";

        // The range is a phrase, and the caret decides which one, so it has to be set before the
        // command runs.
        ui_.caret = {0, c.caretIndex};
        VariationFields answer;
        answer.rangeMode = kRangePhrase;
        answer.fixedVoice = 1;
        answer.harmonizeAgain = c.harmonizeAgain;
        ui_.variationAnswer = answer;
        doc->GetVarPar().distance = c.variationRhythm;
        ASSERT_EQ(Driver().OnVariieren(), kComposeDone) << c.name;
        ui_.layouter.LayoutScore(*doc);

        const auto inPhrase = [&c](int onset) {
            return onset >= c.phraseStart && onset < c.phraseStart + 96;
        };
        std::map<int, std::vector<std::string>> outside = StoredSymbols(*doc);
        // The predicate also carries a check: erase_if calls it for each column, so the limit of
        // two symbols is tested inside the phrase as well, before those columns are dropped.
        std::erase_if(outside, [&](const auto& column) {
            EXPECT_LE(column.second.size(), 2U) << c.name << ": at " << column.first;
            return inPhrase(column.first);
        });
        std::map<int, std::vector<std::string>> outsideBefore = before;
        std::erase_if(outsideBefore, [&](const auto& column) { return inPhrase(column.first); });
        EXPECT_EQ(outside, outsideBefore) << c.name;
        if (!c.harmonizeAgain) {
            // Only onsets that had symbols before are compared. A column at a new onset has no
            // counterpart, and before.at would throw for it.
            for (const auto& [onset, symbols] : StoredSymbols(*doc)) {
                if (inPhrase(onset) && before.contains(onset)) {
                    EXPECT_EQ(symbols, before.at(onset)) << c.name << ": at " << onset;
                }
            }
        }
        // One Undo takes back the variation but not the setting before it, so the symbols must
        // equal the snapshot taken between the two.
        doc->Undo();
        ui_.layouter.LayoutScore(*doc);
        EXPECT_EQ(StoredSymbols(*doc), before) << c.name << ": Undo restores the symbols";
    }
}

TEST_F(ComposeFormsTest, VaryPhraseStoresTheChoiceAndKeepsPhraseEndFermatas) {
    AddTwoPhraseMelody();
    VariationFields answer;
    answer.harmonizeAgain = false;
    // The dialog's mode, pattern and voice flags are expected back in the variation options as
    // choice, alteration and is_var_voice.
    answer.varyingMode = 2;
    answer.pattern = "SB SAT";
    answer.voiceFlags = {1, 0, 1, 0, 0};
    ui_.variationAnswer = answer;
    ASSERT_EQ(Driver().OnVariieren(), kComposeDone);
    EXPECT_EQ(doc->GetVarPar().choice, 2);
    EXPECT_EQ(doc->GetVarPar().alteration, "SB SAT");
    EXPECT_EQ(doc->GetVarPar().is_var_voice[2], 1);
    // Harmonize-again off on a passage without symbols: no harmoniser ran.
    EXPECT_FALSE(HasFunktionenInRange(*doc, 0, doc->GetScoreLength()));
    // The melody has a fermata at the end of each of its two phrases. Counting over the whole
    // soprano shows a fermata that got lost as well as one copied onto several notes.
    int fermatas = 0;
    for (int i = 0; i < doc->GetNotePauseCount(0); ++i) {
        fermatas += doc->GetNotePause(0, i).fermata ? 1 : 0;
    }
    EXPECT_EQ(fermatas, 2);
    doc->Undo();
    EXPECT_EQ(doc->GetNotePauseCount(1), 0);
}

TEST_F(ComposeFormsTest, VaryPhraseCancelledChangesNothing) {
    AddTwoPhraseMelody();
    // Makes the scripted dialog answer with Cancel. The empty undo list afterwards shows that the
    // command opened no step before the dialog was confirmed.
    ui_.formOk = false;
    EXPECT_EQ(Driver().OnVariieren(), kComposeCancelled);
    EXPECT_FALSE(doc->CanUndo());
}

TEST_F(ComposeFormsTest, PhraseVariationKeepsTheVariationOptionsAndIsOneUndoStep) {
    AddTwoPhraseMelody();
    // Values set by hand before the copy is taken, so options overwritten by the command would
    // differ from it.
    doc->GetVarPar().choice = 2;
    doc->GetVarPar().alteration = "SA";
    const VarPar before = doc->GetVarPar();
    const auto voices = Voices();
    ASSERT_EQ(Driver().OnTonsatzvariation(), kComposeDone);
    EXPECT_EQ(doc->GetVarPar(), before);
    EXPECT_GT(doc->GetNotePauseCount(3), 0);
    doc->Undo();
    EXPECT_EQ(Voices(), voices);
}

// ---- accompaniment ----

TEST_F(ComposeFormsTest, AccompanimentPresetsAPatternForTheBar) {
    LoadPatterns();
    AddTwoPhraseMelody();
    doc->SetTimeSignature(6, 8);
    // Cancelling keeps the score unchanged while the view still records the preset, so three
    // dialogs can be looked at in a row on the same melody.
    ui_.formOk = false;
    Driver().OnBegleitmuster();
    ASSERT_EQ(ui_.begleitShown, 1);
    int expected = -1;
    // Looks for the first pattern whose beat count is a multiple of 3, as 6/8 needs; the loop ends
    // as soon as one is found.
    for (int i = 0; i < patterns_.GetSize() && expected < 0; ++i) {
        expected = patterns_.GetAt(i)->beats % 3 == 0 ? i : -1;
    }
    EXPECT_EQ(ui_.begleitPreset.patternIndex, expected);

    // A remembered pattern goes before the choice by metre: the time signature is still 6/8, yet
    // the preset follows the stored id.
    doc->GetVarPar().accomp_style = "walking-bass";
    Driver().OnBegleitmuster();
    EXPECT_EQ(ui_.begleitPreset.patternIndex, patterns_.FindById("walking-bass"));
    // The library gives the harmonisation rhythm in units and the dialog in sixteenths, hence the
    // division by 3.
    EXPECT_EQ(ui_.begleitPreset.rhythm,
              patterns_.GetAt(patterns_.FindById("walking-bass"))->harmonizationRhythm / 3);

    // An id the library does not know presets its first pattern.
    doc->GetVarPar().accomp_style = "no such pattern";
    Driver().OnBegleitmuster();
    EXPECT_EQ(ui_.begleitPreset.patternIndex, 0);
}

TEST_F(ComposeFormsTest, AccompanimentTakesTempoAndInstrumentsBeforeItsUndoStep) {
    LoadPatterns();
    AddTwoPhraseMelody();
    BegleitPatFields answer;
    answer.patternIndex = patterns_.FindById("alberti");
    answer.harmonizeAgain = true;
    answer.adaptTempo = true;
    answer.tempo = 90;
    answer.adaptInstruments = true;
    answer.sound.Init();
    answer.sound.program = 33;
    ui_.begleitAnswer = answer;
    // Kept for comparison, because the instrument chosen for the accompaniment must not reach the
    // melody voice.
    const int sopranoProgram = doc->GetVoiceSettings(0).program;
    ASSERT_EQ(Driver().OnBegleitmuster(), kComposeDone);
    // The document stores milliseconds per beat: 60000 / 90 is 666.67, cut to 666.
    EXPECT_EQ(doc->GetTempo(), 666);
    EXPECT_EQ(doc->GetVarPar().accomp_style, "alberti");
    EXPECT_GT(doc->GetNotePauseCount(3), 0);
    // This Undo removes the notes of the accompaniment only. Tempo and instruments were set before
    // the undo step began, so the checks below still find the new values.
    doc->Undo();
    EXPECT_EQ(doc->GetNotePauseCount(3), 0);
    EXPECT_EQ(doc->GetTempo(), 666);
    EXPECT_EQ(doc->GetVoiceSettings(0).program, sopranoProgram);
    for (int v = 1; v < 4; ++v) {
        EXPECT_EQ(doc->GetVoiceSettings(v).program, 33) << v;
    }
    // The switches are remembered for the next dialog.
    Driver().OnBegleitmuster();
    EXPECT_TRUE(ui_.begleitPreset.adaptTempo);
    EXPECT_TRUE(ui_.begleitPreset.adaptInstruments);
    // The answer never switched this one on, so it shows that the switches are remembered one by
    // one and not all set together.
    EXPECT_FALSE(ui_.begleitPreset.adaptRhythm);
}

TEST_F(ComposeFormsTest, AccompanimentOnAnEmptyJazzScoreLaysThePatternOverRests) {
    LoadPatterns();
    BegleitPatFields answer;
    answer.patternIndex = patterns_.FindById("alberti");
    ui_.begleitAnswer = answer;
    ASSERT_EQ(Driver().OnBegleitmuster(), kComposeDone);
    EXPECT_TRUE(presenter_.shown.empty());
    const Begleitpattern& pattern = *patterns_.GetAt(answer.patternIndex);
    // With no melody to give a length, the expected one is two rounds of the repeating pattern
    // plus one closing pattern.
    EXPECT_EQ(doc->GetVoiceLength(0),
              2 * pattern.repeatPattern.GetLength() + pattern.finalPattern.GetLength());
    for (int i = 0; i < doc->GetNotePauseCount(0); ++i) {
        EXPECT_TRUE(doc->GetNotePause(0, i).IsRest());
    }
}

TEST_F(ComposeFormsTest, AccompanimentWithoutALibraryDoesNothing) {
    // No library registered: nothing to offer, nothing changes.
    SetBegleitpatternliste(nullptr);
    AddTwoPhraseMelody();
    EXPECT_EQ(Driver().OnBegleitmuster(), kComposeCancelled);
    // The command stops before its dialog, so the view has not been asked at all.
    EXPECT_EQ(ui_.begleitShown, 0);
    EXPECT_FALSE(doc->CanUndo());
}

// ---- canon ----

TEST_F(ComposeFormsTest, CanonMovesTheUpbeatMelodyOntoTheGrid) {
    AddUpbeatMelody();
    doc->GetKompPar().distance = 4;
    int firstRest = -1;
    int firstBarLine = -1;
    // The callback runs while the command works. Only the first update with something in voice 0
    // is recorded, because later ones would show further stages of the canon. A 0 means the voice
    // began with a note, a -1 that nothing was recorded.
    ui_.onUpdate = [&](CVarnelDoc& d) {
        if (firstRest < 0 && d.GetNotePauseCount(0) > 0) {
            firstRest = d.GetNotePause(0, 0).IsRest() ? d.GetNotePause(0, 0).length : 0;
            firstBarLine = d.GetTaktstrichCount() > 0 ? static_cast<int>(d.GetTaktstrichTime(0)) : -1;
        }
    };
    ASSERT_EQ(Driver().OnKanon(), kComposeDone);
    // The rhythm 4 is 4 * 3 = 12 units and the upbeat lasts 3, so 9 units of rest go before it and
    // the first bar line moves from 3 to 12.
    EXPECT_EQ(firstRest, 9);
    EXPECT_EQ(firstBarLine, 12);
}

TEST_F(ComposeFormsTest, CanonCancelRestoresTheOptionsTheButtonsChanged) {
    AddTwoPhraseMelody();
    // Copies taken before the dialog opens; the three option sets are compared with them after
    // Cancel.
    const KompPar komp = doc->GetKompPar();
    const VarPar var = doc->GetVarPar();
    const CanonPar canon = doc->GetCanonPar();
    doc->SetTimeSignature(6, 8);
    OptionenFields options;
    options.rhythmEntry = 0;
    ui_.optionenAnswer = options;
    // Runs while the dialog is up. The results vary and overlap are thrown away, since the test is
    // about what the two calls leave behind in the document's options.
    ui_.pressButtons = [](ComposeDialogHost& host) {
        host.RunOptionen();
        int vary = 0;
        int overlap = 0;
        host.ProposeRhythm(0, 96, vary, overlap);
    };
    ui_.formOk = false;
    EXPECT_EQ(Driver().OnKanon(), kComposeCancelled);
    EXPECT_EQ(doc->GetKompPar(), komp);
    EXPECT_EQ(doc->GetVarPar(), var);
    EXPECT_EQ(doc->GetCanonPar(), canon);
}

TEST_F(ComposeFormsTest, CanonComposesWithRepeatsAndIsOneUndoStep) {
    AddTwoPhraseMelody();
    doc->SetScoreTitle("Song");
    // Set to the lowest value here so that anything above 1 after the run must have been written
    // by the command.
    doc->GetCanonPar().max_time = 1;
    KanonFields answer;
    answer.rangeMode = kRangePhrase;
    answer.entryCount = 3;
    ui_.kanonAnswer = answer;
    const auto voices = Voices();
    ASSERT_EQ(Driver().OnKanon(), kComposeDone);
    EXPECT_EQ(doc->GetScoreTitle(), "Canon about Song");
    EXPECT_GT(doc->GetCanonPar().max_time, 1);
    const std::vector<int> types = BarLineTypes();
    EXPECT_NE(std::find(types.begin(), types.end(), CTaktstrich::kRepeatBegin), types.end());
    EXPECT_NE(std::find(types.begin(), types.end(), CTaktstrich::kRepeatEnd), types.end());
    EXPECT_EQ(types.back(), CTaktstrich::kFinal);
    EXPECT_GT(doc->GetNotePauseCount(1), 0);
    doc->Undo();
    EXPECT_EQ(Voices(), voices);
    EXPECT_EQ(doc->GetScoreTitle(), "Song");

    // After the Undo the title is plain again. The first of these two runs adds the prefix and the
    // second meets a title that already has it, which must not become "Canon about Canon about
    // Song".
    ASSERT_EQ(Driver().OnKanon(), kComposeDone);
    ASSERT_EQ(Driver().OnKanon(), kComposeDone);
    EXPECT_EQ(doc->GetScoreTitle(), "Canon about Song");
}

// The canon prepares its subject under bar lines of its own; every note of the subject keeps its pitch
// there, also one that a bar line kept from the sign of an earlier bar.
TEST_F(ComposeFormsTest, CanonKeepsThePitchesOfItsSubject) {
    // C D E C | D F# E D | F E D C. in C major: the F of the third bar is F natural.
    AddMelody({{15, 12},
               {16, 12},
               {17, 12},
               {15, 12},
               {16, 12},
               {18, 12},
               {17, 12},
               {16, 12},
               {18, 12},
               {17, 12},
               {16, 12},
               {15, 12, true}});
    // Index 5 is the second note of the second bar. Its sign holds until the next bar line, so
    // index 8, in the third bar, stays F natural only as long as a bar line stands between them.
    doc->GetNotePause(0, 5).accidental = 1;
    doc->ApplyAccidentals(0);
    const auto notePitches = [](CVarnelDoc& d) {
        // The pitches are derived again from the signs and the bar lines present at that moment; a
        // wrongly placed bar line would then show as a changed pitch.
        d.RefreshAccidentalsAndTies();
        std::vector<int> pitches;
        for (int i = 0; i < d.GetNotePauseCount(0); ++i) {
            // Rests have no pitch to compare and are left out, so a rest put before the subject
            // does not shift the list.
            if (d.GetNotePause(0, i).pitch >= 0) {
                pitches.push_back(d.GetNotePause(0, i).pitch);
            }
        }
        return pitches;
    };
    const std::vector<int> subject = notePitches(*doc);
    // Checks the premise first: if both notes had the same pitch, losing the bar line between them
    // would go unnoticed.
    ASSERT_EQ(subject[5], subject[8] + 1) << "F sharp in the second bar, F in the third";
    KanonFields answer;
    answer.rangeMode = kRangeAll;
    ui_.kanonAnswer = answer;
    std::vector<int> prepared;
    ui_.onUpdate = [&](CVarnelDoc& d) {
        // Keeps the first update that has notes, the prepared subject; later updates may already
        // show the composed canon.
        if (prepared.empty()) {
            prepared = notePitches(d);
        }
    };
    ASSERT_EQ(Driver().OnKanon(), kComposeDone);
    EXPECT_EQ(prepared, subject);
}

TEST_F(ComposeFormsTest, CanonOnAnEmptySubjectSetsNoBarLineAtZero) {
    ASSERT_EQ(Driver().OnKanon(), kComposeDone);
    // An empty subject is still composed and reported as done, so bar lines may exist, but each
    // must come after the start of the score.
    for (int i = 0; i < doc->GetTaktstrichCount(); ++i) {
        EXPECT_GT(doc->GetTaktstrichTime(i), 0u);
    }
    doc->Undo();
    EXPECT_EQ(doc->GetNotePauseCount(0), 0);
}

// ---- fugue ----

TEST_F(ComposeFormsTest, FugueShiftsTheBarLinesOfAnUpbeatMelody) {
    LoadTemplates();
    AddUpbeatMelody();
    doc->GetKompPar().distance = 4;
    int firstRest = -1;
    int firstBarLine = -1;
    // Records the first update only, when the melody has been moved but later stages of the fugue
    // have not yet changed voice 0.
    ui_.onUpdate = [&](CVarnelDoc& d) {
        if (firstRest < 0) {
            firstRest = d.GetNotePause(0, 0).IsRest() ? d.GetNotePause(0, 0).length : 0;
            firstBarLine = static_cast<int>(d.GetTaktstrichTime(0));
        }
    };
    ASSERT_EQ(Driver().OnFuge(), kComposeDone);
    EXPECT_EQ(firstRest, 9);
    // As in the canon, 9 units of rest fill the upbeat of 3 up to a quarter, and the bar line at 3
    // has to move by the same 9.
    EXPECT_EQ(firstBarLine, 12);
}

TEST_F(ComposeFormsTest, FugueComposesEachVariantOnceAndKeepsTheKey) {
    LoadTemplates();
    // A part in the opposite mode: its variant is set in minor, the key stays major.
    Formschema& form = *GetFormschemaliste().GetAt(0);
    ASSERT_GE(form.GetCount(), 2);
    // Changes the loaded template itself, which the command reads by index 0 below. The fixture
    // empties the list afterwards, so the change ends with this test.
    form.GetAt(1)->Geschlechtsart = Formteil::kMoll;
    AddTwoPhraseMelody();
    doc->SetScoreTitle("Song");
    const Tonart key = doc->GetKey();
    const auto voices = Voices();
    FugeFields answer;
    answer.templateIndex = 0;
    answer.varyAccompaniment = 0;
    ui_.fugeAnswer = answer;
    ASSERT_EQ(Driver().OnFuge(), kComposeDone);
    EXPECT_EQ(doc->GetKey().accidentals, key.accidentals);
    EXPECT_EQ(doc->GetKey().minor, key.minor);
    EXPECT_EQ(doc->GetScoreTitle(), "Fugue about Song");
    EXPECT_EQ(doc->GetTaktstrichType(doc->GetTaktstrichCount() - 1), CTaktstrich::kFinal);

    // Parts that call for the same variant share its material.
    ASSERT_EQ(ui_.schemaShown, 1);
    const Formschema& shown = *ui_.schemaView.schema;
    Tonleiter c;
    std::map<std::string, std::pair<int, int>> material;
    int shared = 0;
    for (int i = 0; i < shown.GetCount(); ++i) {
        const Formteil& part = *shown.GetAt(i);
        // emplace keeps an entry that is already there and reports added as false. The first part
        // with a given key thus stores its start and length, and each later part with that key is
        // compared with them.
        const auto [it, added] =
            material.emplace(ThemaabschnittKey::Of(part, c).Format(),
                             std::make_pair(part.themaabschnitt.start, part.themaabschnitt.length));
        if (!added) {
            ++shared;
            EXPECT_EQ(it->second, std::make_pair(part.themaabschnitt.start, part.themaabschnitt.length)) << i;
        }
    }
    // Guards the loop above: if no key occurred twice, it would have compared nothing.
    EXPECT_GT(shared, 0) << "the template calls for one variant twice";

    doc->Undo();
    EXPECT_EQ(Voices(), voices);
    ASSERT_EQ(Driver().OnFuge(), kComposeDone);
    EXPECT_EQ(doc->GetScoreTitle(), "Fugue about Song");
}

TEST_F(ComposeFormsTest, FugueSchemaWindowOrdersTheRowsByVoice) {
    LoadTemplates();
    int three = -1;
    for (int i = 0; i < GetFormschemaliste().GetSize() && three < 0; ++i) {
        three = GetFormschemaliste().GetAt(i)->AnzahlStimmen == 3 ? i : -1;
    }
    ASSERT_GE(three, 0);
    AddTwoPhraseMelody();
    FugeFields answer;
    answer.templateIndex = three;
    // The template has three voices, which take the score voices 2, 0 and 3 in that order; the
    // fourth entry is not used.
    answer.voiceAllocation = {2, 0, 3, 1};
    answer.varyAccompaniment = 0;
    ui_.fugeAnswer = answer;
    ASSERT_EQ(Driver().OnFuge(), kComposeDone);
    ASSERT_EQ(ui_.schemaShown, 1);
    // For each template voice this gives its row from the top. Voice 0 is set in score voice 2,
    // the second of the rows 0, 2, 3, so its place is 1; the missing fourth voice has -1.
    EXPECT_EQ(ui_.schemaView.places, (std::array<int, 4>{1, 0, 2, -1}));
    EXPECT_EQ(ui_.schemaView.rowVoices, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(ui_.schemaView.barLength16, 16);
}

TEST_F(ComposeFormsTest, FugueRefusesAnOverlapThatLeavesNoSubject) {
    // The first phrase, the subject, lasts two bars: 32 sixteenths. An overlap of all of them or more
    // would leave no subject to enter.
    struct Case {
        int overlap;
        bool composed;
    };
    // The cases stand on both sides of the limit: 31 leaves one sixteenth of the subject and is
    // accepted, 32 leaves none. A negative overlap is refused as well.
    const Case cases[] = {{0, true}, {31, true}, {32, false}, {33, false}, {99999, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overlap);
        LoadTemplates();
        doc->OnNewDocument();
        AddTwoPhraseMelody();
        // The saved bytes of the whole document, so a refused run is compared in notes, options
        // and title at once.
        const std::string before = doc->SaveToBytes();
        FugeFields answer;
        answer.templateIndex = 0;
        answer.varyAccompaniment = 0;
        answer.overlap = c.overlap;
        ui_.fugeAnswer = answer;
        presenter_.shown.clear();
        // The count grows with each composed case, so a refused one is compared with the count
        // just before it and not with zero.
        const int schemas = ui_.schemaShown;
        const int result = Driver().OnFuge();
        if (c.composed) {
            EXPECT_EQ(result, kComposeDone);
            EXPECT_TRUE(presenter_.shown.empty());
            continue;
        }
        EXPECT_EQ(result, kComposeCancelled);
        EXPECT_EQ(presenter_.shown,
                  std::vector<std::string>{"A subject overlap longer than 31 sixteenths leaves no subject to "
                                           "enter: enter an integer between 0 and 31."});
        EXPECT_TRUE(doc->SaveToBytes() == before) << "nothing composed";
        EXPECT_EQ(ui_.schemaShown, schemas);
    }
}

TEST_F(ComposeFormsTest, FugueDialogLearnsTheLongestOverlapOfTheSubjectItChooses) {
    LoadTemplates();
    AddTwoPhraseMelody();
    const auto voices = Voices();
    // The dialog asks while it is up; the score is not changed by asking. The whole piece is four bars,
    // a melody in the alto an empty subject.
    std::vector<int> longest;
    ui_.pressButtons = [&longest](ComposeDialogHost& host) {
        // The first argument chooses the range, 1 the first phrase and 0 the whole piece; the
        // second is the voice. Two bars give 32 - 1 = 31, four bars 64 - 1 = 63, and an empty
        // voice gives 0 and not -1.
        longest.push_back(host.LongestSubjectOverlap(1, 0));
        longest.push_back(host.LongestSubjectOverlap(0, 0));
        longest.push_back(host.LongestSubjectOverlap(0, 1));
    };
    ui_.formOk = false;
    EXPECT_EQ(Driver().OnFuge(), kComposeCancelled);
    EXPECT_EQ(longest, (std::vector<int>{31, 63, 0}));
    EXPECT_EQ(Voices(), voices);
    EXPECT_FALSE(doc->CanUndo());
}

// Generated melodies with rests before, inside and after their notes, subject the whole piece: the
// longest overlap the dialog learns is the subject from its first note to its end, in sixteenths rounded
// up, less one, and the command composes at that overlap and refuses one more.
TEST_F(ComposeFormsTest, TheLongestOverlapIsTheWholeSubjectLessASixteenth) {
    // The fixed seed and the plain remainder operations give the same twelve melodies on each
    // platform, so a failing round can be repeated. The standard library's distributions could
    // differ between implementations.
    std::mt19937 random(20261218);
    const int lengths[] = {3, 6, 9, 12, 18, 24, 36, 48};
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        LoadTemplates();
        doc->OnNewDocument();
        std::vector<MelodyNote> notes;
        const int count = 4 + static_cast<int>(random() % 12);
        // Starts with the notes alone and later takes in the inside rest, but not the leading one.
        int subject = 0;
        for (int k = 0; k < count; ++k) {
            notes.push_back({14 + static_cast<int>(random() % 6), lengths[random() % std::size(lengths)],
                             k + 1 == count});
            subject += notes.back().length;
        }
        AddMelody(notes);
        doc->SetBusy(true);
        // Rests inside count to the subject, those before its first note do not, those after it do.
        const int leading = 12 * static_cast<int>(random() % 3);
        if (leading > 0) {
            doc->InsertRest(0, 0, leading);
        }
        const int inside = 6 * static_cast<int>(random() % 3);
        if (inside > 0) {
            // Index 2 lies between notes in both cases: after the first note if a leading rest was
            // put in at index 0, otherwise after the second. With at least four notes there is a
            // note on either side.
            doc->InsertRest(0, 2, inside);
            subject += inside;
        }
        doc->SetBusy(false);
        doc->ApplyAccidentals(0);
        ui_.layouter.LayoutScore(*doc);

        int longest = -1;
        ui_.pressButtons = [&longest](ComposeDialogHost& host) {
            longest = host.LongestSubjectOverlap(0, 0);
        };
        ui_.formOk = false;
        ASSERT_EQ(Driver().OnFuge(), kComposeCancelled);
        // Adding 2 before dividing rounds up to whole sixteenths: 60 units give 62 / 3 = 20, less
        // one is 19.
        EXPECT_EQ(longest, (subject + 2) / 3 - 1) << "subject of " << subject << " units";

        // The first dialog only asked for the limit and was cancelled. The next two runs must be
        // confirmed, without the button script.
        ui_.pressButtons = nullptr;
        ui_.formOk = true;
        FugeFields answer;
        // The same range as the 0 passed to LongestSubjectOverlap; the limit applies only to the
        // subject it was asked for.
        answer.rangeMode = 0;
        answer.templateIndex = 0;
        answer.varyAccompaniment = 0;
        // The refused overlap is tried first because a refusal leaves the score as it was.
        // Composing first would replace the melody whose limit was measured.
        answer.overlap = longest + 1;
        ui_.fugeAnswer = answer;
        EXPECT_EQ(Driver().OnFuge(), kComposeCancelled);
        answer.overlap = longest;
        ui_.fugeAnswer = answer;
        EXPECT_EQ(Driver().OnFuge(), kComposeDone);
    }
}

TEST_F(ComposeFormsTest, FugueDetermineProposesAnOverlapThatLeavesASubject) {
    // In 3/4 the proposal is the part of the subject that does not fill a bar: a subject of two
    // quarters would be proposed whole (8 sixteenths), which OK refuses; it is proposed 7. A subject of
    // four quarters keeps the plain remainder, and a range without a note keeps the overlap there was.
    struct Case {
        int end;
        int proposed;
    };
    // A 3/4 bar has 36 units. An end of 24 leaves 24, or 8 sixteenths, the whole subject, so 7 is
    // proposed; 48 leaves 12, or 4 sixteenths; an end of 0 covers no note and keeps the 5.
    const Case cases[] = {{24, 7}, {48, 4}, {0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        doc->OnNewDocument();
        doc->SetTimeSignature(3, 4);
        AddMelody({{15, 12}, {16, 12}, {17, 12}, {15, 12}, {17, 36, true}});
        // The overlap the dialog had before. It differs from the other expected results, so the
        // last case can tell a kept value from a computed one.
        int overlap = 5;
        ui_.pressButtons = [&overlap, &c](ComposeDialogHost& host) {
            int vary = 0;
            host.ProposeRhythm(0, c.end, vary, overlap);
        };
        ui_.formOk = false;
        EXPECT_EQ(Driver().OnFuge(), kComposeCancelled);
        EXPECT_EQ(overlap, c.proposed);
    }
}

TEST_F(ComposeFormsTest, FugueWithoutTemplatesChangesNothing) {
    // No template file is found in the test's folders: the list stays empty.
    AddTwoPhraseMelody();
    const auto voices = Voices();
    GetFormschemaliste().DeleteAll();
    const int result = Driver().OnFuge();
    // Asked again after the command and not taken from the DeleteAll above, because the checks
    // below hold only for a list that is still empty once the command has run.
    if (GetFormschemaliste().IsEmpty()) {
        EXPECT_EQ(result, kComposeCancelled);
        EXPECT_FALSE(doc->CanUndo());
        EXPECT_EQ(Voices(), voices);
        EXPECT_EQ(ui_.schemaShown, 0);
    }
}

} // namespace
