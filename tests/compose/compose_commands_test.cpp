// Tests for the compose commands: harmonise, score and their ways out.
#include "compose/ComposeDriver.h"
#include "compose/ComposeFrame.h"
#include "engine/netz/Netz.h"
#include "engine/styleprep/StilNetze.h"
#include "harmony/schemas/Akkordschema.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "model/values/Tonart.h"
#include "tests/compose/ComposeFixture.h"
#include "tests/compose/SymbolReading.h"
#include "tests/engine/FigurationTestNet.h"
#include "tests/support/FunctionSymbols.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

/// The notes of one voice as (pitch, length, fermata) with their onsets.
struct VoiceNote {
    int onset;
    int pitch;
    int length;
    int fermata;
    bool operator==(const VoiceNote&) const = default;
};

std::vector<VoiceNote> Notes(const CVarnelDoc& doc, int v) {
    std::vector<VoiceNote> notes;
    int onset = 0;
    for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
        const CNotePause& element = doc.GetNotePause(v, i);
        notes.push_back({onset, element.IsRest() ? -1 : doc.ToAbsolutePitch(element.pitch), element.length,
                         element.fermata});
        onset += element.length;
    }
    return notes;
}

/// The sounding pitch at every unit of voice v (-1 a rest); ties and splits do not change it.
std::vector<int> Sounding(const CVarnelDoc& doc, int v) {
    std::vector<int> units;
    for (const VoiceNote& note : Notes(doc, v)) {
        units.insert(units.end(), static_cast<std::size_t>(note.length), note.pitch);
    }
    return units;
}

class ComposeCommandsTest : public ComposeTest {
protected:
    void SetUp() override { ASSERT_TRUE(cadencesLoaded_); }
    ComposeDriver Driver() { return ComposeDriver(*doc, services_, ui_); }

    /// Gives every onset but the last a symbol carrying the same harmony; returns the symbols' fields
    /// whose onset lies before `before`.
    std::vector<std::string> AddEqualSymbols(int before) {
        doc->AddFunktionenForOnsets();
        for (int n = 0; n < doc->GetFunktionCount(); ++n) {
            StoreFunction(*doc, n, std::nullopt, {.function_type = CFunktionStandard::kSubdominant});
        }
        ui_.layouter.LayoutScore(*doc);
        return SymbolsBefore(before);
    }
    /// A bass line in quarters on the staff lines given (a fermata on the last), with a bar line every
    /// four quarters and a final one.
    void AddBass(const std::vector<int>& lines) {
        doc->SetBusy(true);
        for (const int line : lines) {
            const int i = doc->GetNotePauseCount(3);
            doc->InsertNote(3, i, 0, 0, line, 12, i + 1 == static_cast<int>(lines.size()), 0);
        }
        const int length = 12 * static_cast<int>(lines.size());
        for (int t = 48; t < length; t += 48) {
            doc->InsertTaktstrich(static_cast<unsigned>(t), CTaktstrich::kPlain, false);
        }
        doc->InsertTaktstrich(static_cast<unsigned>(length), CTaktstrich::kFinal, false);
        doc->SetBusy(false);
        doc->ApplyAccidentals(0);
    }
    /// Two 4/4 bars of a bass line, C F G C | A D G C, the upper voices empty and a plain figured-bass
    /// chord (a triad over the bass) on every note.
    void AddFiguredBass() {
        AddBass({13, 16, 17, 13, 11, 14, 10, 13});
        doc->SetFunktionDisplayMode(CVarnelDoc::kFiguredBass);
        doc->FillFunktionenUpTo(7);
        ui_.layouter.LayoutScore(*doc);
    }
    /// Three 4/4 bars, C F G C | A D G C | F D G C under soprano, alto and tenor holding one note a bar,
    /// with a symbol on every bass note: a plain figured-bass chord in the bars `figured` (0-2), an
    /// empty one elsewhere.
    void AddFiguredBars(const std::vector<int>& figured) {
        AddBass({13, 16, 17, 13, 11, 14, 10, 13, 16, 14, 17, 13});
        doc->SetBusy(true);
        for (int bar = 0; bar < 3; ++bar) {
            AddNote(0, 0, 17, 48);
            AddNote(1, 0, 15, 48);
            AddNote(2, 0, 24, 48);
        }
        doc->FillFunktionenUpTo(11);
        for (const int bar : figured) {
            for (int n = 4 * bar; n < 4 * bar + 4; ++n) {
                doc->SetFunktionGeneralbass(n, std::nullopt, 1, 0, {});
            }
        }
        doc->SetBusy(false);
        doc->ApplyAccidentals(0);
        ui_.layouter.LayoutScore(*doc);
    }
    std::vector<std::string> SymbolsBefore(int before) const {
        std::vector<std::string> fields;
        for (int n = 0; n < doc->GetFunktionCount(); ++n) {
            if (SymbolOnsetOf(*doc, n) < before) {
                fields.push_back(SymbolFields(*doc, n, true));
            }
        }
        return fields;
    }
};

TEST_F(ComposeCommandsTest, ScoreSetsFourVoicesAroundTheMelody) {
    AddTwoPhraseMelody();
    const std::vector<int> melody = Sounding(*doc, 0);
    doc->SetVolume(0, 90);
    doc->SetVolume(2, 100);
    const int snapshots = doc->GetUndoSnapshotCount();

    EXPECT_EQ(Driver().OnTonsatz(), kComposeDone);

    EXPECT_EQ(Sounding(*doc, 0), melody) << "the melody keeps its pitches, onsets and lengths";
    const TonsatzAmbitus& ranges = doc->GetTonsatzAmbitus();
    for (int v = 1; v < CVarnelDoc::kVoiceCount; ++v) {
        EXPECT_EQ(doc->GetVoiceLength(v), 192) << "voice " << v;
        for (const VoiceNote& note : Notes(*doc, v)) {
            if (note.pitch >= 0) {
                EXPECT_GE(note.pitch, ranges.min_pitch[static_cast<std::size_t>(v)]) << "voice " << v;
                EXPECT_LE(note.pitch, ranges.max_pitch[static_cast<std::size_t>(v)]) << "voice " << v;
            }
        }
    }
    EXPECT_GT(doc->GetFunktionCount(), 0);
    // The closing E D C fits a cadence of the fixture: its symbols are annotated in the first colour.
    int annotated = 0;
    for (int n = 0; n < doc->GetFunktionCount(); ++n) {
        std::string text;
        uint32_t colour = 0;
        doc->GetFunktionAnnotation(n, text, &colour, nullptr);
        if (!text.empty()) {
            ++annotated;
            EXPECT_EQ(colour, kKadenzColourFirst) << "symbol " << n;
        }
    }
    EXPECT_GE(annotated, 3);
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots + 1) << "one undo step";
    EXPECT_EQ(doc->GetLastActionCode(), CVarnelDoc::kUndoCompose);
    EXPECT_FALSE(doc->IsBusy());
    EXPECT_FALSE(ui_.waitCursor);
    EXPECT_EQ(ui_.fermateShown, 0) << "the melody is phrased by its fermatas";
    EXPECT_EQ(doc->GetVolume(0), 120);
    EXPECT_EQ(app_.GetMelodyVoice(), 0);

    doc->Undo();
    EXPECT_EQ(Sounding(*doc, 0), melody);
    for (int v = 1; v < CVarnelDoc::kVoiceCount; ++v) {
        EXPECT_EQ(doc->GetNotePauseCount(v), 0) << "undo empties voice " << v;
    }
    EXPECT_EQ(doc->GetVolume(0), 120) << "the raised melody volume stays";
}

TEST_F(ComposeCommandsTest, ScoreInMinorUsesTheMinorStatistics) {
    doc->SetKey(Tonart(0, true));
    // A minor: A B C B | A G A.
    AddMelody({{13, 12}, {14, 12}, {15, 12}, {14, 12}, {13, 12}, {12, 12}, {13, 24, true}});
    const std::vector<int> melody = Sounding(*doc, 0);
    EXPECT_EQ(Driver().OnTonsatz(), kComposeDone);
    EXPECT_EQ(Sounding(*doc, 0), melody);
    EXPECT_EQ(GetLoadedStilIndex(1), 0);
    for (int v = 1; v < CVarnelDoc::kVoiceCount; ++v) {
        EXPECT_EQ(doc->GetVoiceLength(v), 96) << "voice " << v;
    }
}

TEST_F(ComposeCommandsTest, ScoreOnAnEmptyScoreEndsCleanly) {
    const int result = Driver().OnTonsatz();
    EXPECT_TRUE(result == kComposeDone || result == kComposeNoChord) << result;
    EXPECT_FALSE(doc->IsBusy());
    EXPECT_FALSE(ui_.waitCursor);
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        EXPECT_EQ(doc->GetVoiceLength(v), 0);
    }
}

TEST_F(ComposeCommandsTest, ScoreInTestModeIsRepeatable) {
    AddTwoPhraseMelody();
    ASSERT_EQ(Driver().OnTonsatz(), kComposeDone);
    std::vector<std::vector<VoiceNote>> first;
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        first.push_back(Notes(*doc, v));
    }
    doc->Undo();
    ASSERT_EQ(Driver().OnTonsatz(), kComposeDone);
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        EXPECT_EQ(Notes(*doc, v), first[static_cast<std::size_t>(v)]) << "voice " << v;
    }
}

TEST_F(ComposeCommandsTest, ScoreWithoutAStyleChangesNothing) {
    AddTwoPhraseMelody();
    stilliste_.ElementAt(0).files[StilEintrag::MarkovSlot(0)] = "missing_dur.txt";
    const int snapshots = doc->GetUndoSnapshotCount();
    const int volume = doc->GetVolume(0);
    EXPECT_EQ(Driver().OnTonsatzKomponieren(0, 0, 192), kComposeNoStyle);
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots);
    EXPECT_EQ(doc->GetNotePauseCount(1), 0);
    EXPECT_EQ(doc->GetVolume(0), volume);
    EXPECT_FALSE(doc->IsBusy());
    EXPECT_FALSE(ui_.waitCursor);
    EXPECT_FALSE(presenter_.shown.empty()) << "the style preparation says why";
}

TEST_F(ComposeCommandsTest, RefusedPhrasingKeepsTheSnapshotOnly) {
    // Five bars without fermata: the question is asked.
    AddMelody({{15, 24}, {16, 24}, {17, 24}, {15, 24}, {17, 24}, {18, 24}, {19, 24}, {18, 24}, {17, 48}});
    ui_.fermateAnswer = {false, false};
    const int snapshots = doc->GetUndoSnapshotCount();
    EXPECT_EQ(Driver().OnTonsatzKomponieren(0, 0, 240), kComposeRefused);
    EXPECT_EQ(ui_.fermateShown, 1);
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots + 1) << "the snapshot stays";
    EXPECT_FALSE(doc->IsBusy());
    EXPECT_FALSE(ui_.waitCursor);
    EXPECT_EQ(doc->GetNotePauseCount(1), 0);
    EXPECT_EQ(doc->GetFunktionCount(), 0);

    // In batch mode the question is never asked.
    app_.SetBatchMode(true);
    EXPECT_EQ(Driver().OnTonsatzKomponieren(0, 0, 240), kComposeDone);
    EXPECT_EQ(ui_.fermateShown, 1);
    app_.SetBatchMode(false);
}

TEST_F(ComposeCommandsTest, BatchViewConfirmsEveryProposal) {
    app_.SetBatchMode(true);
    AddMelody({{15, 24}, {16, 24}, {17, 24}, {15, 24}, {17, 24}, {18, 24}, {19, 24}, {18, 24}, {17, 48}});
    BatchComposeUi batch;
    ComposeDriver driver(*doc, services_, batch);
    EXPECT_EQ(driver.OnHarmonisieren(), kComposeDone);
    EXPECT_GT(doc->GetFunktionCount(), 0);
    EXPECT_EQ(driver.OnTonsatz(), kComposeDone);
    EXPECT_EQ(doc->GetVoiceLength(3), 240);
    EXPECT_TRUE(presenter_.shown.empty());
    app_.SetBatchMode(false);
}

TEST_F(ComposeCommandsTest, UnvoiceableHarmoniesWriteNothing) {
    AddTwoPhraseMelody();
    // No tenor pitch fits: every harmony is without an allowed voicing.
    TonsatzAmbitus& ranges = doc->GetTonsatzAmbitus();
    ranges.min_pitch[2] = 100;
    ranges.max_pitch[2] = 100;
    const std::vector<int> melody = Sounding(*doc, 0);
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        doc->SetVolume(v, 70);
    }
    const int snapshots = doc->GetUndoSnapshotCount();
    EXPECT_EQ(Driver().OnTonsatzKomponieren(0, 0, 192), kComposeNoChord);
    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(presenter_.shown[0], "No chord could be determined");
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots + 1);
    EXPECT_FALSE(doc->IsBusy());
    EXPECT_EQ(Sounding(*doc, 0), melody);
    for (int v = 1; v < CVarnelDoc::kVoiceCount; ++v) {
        EXPECT_EQ(doc->GetNotePauseCount(v), 0) << "voice " << v;
    }
    EXPECT_EQ(doc->GetFunktionCount(), 0);
    EXPECT_EQ(doc->GetVolume(0), 90) << "only the melody volume was raised";

    // The next edit takes its own snapshot again.
    doc->InsertNote(1, 0, 0, 0, 12, 12, false, 0);
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots + 2);
}

TEST_F(ComposeCommandsTest, HarmoniseReplacesTheSymbolsOfTheRangeOnly) {
    AddTwoPhraseMelody();
    const std::vector<std::string> before = AddEqualSymbols(96);
    const std::vector<int> melody = Sounding(*doc, 0);
    // The second phrase, by the caret on its first note.
    ui_.caret = {0, 7};
    ui_.komposAnswer = KomposAnswer{1, 0, false};
    const int snapshots = doc->GetUndoSnapshotCount();

    EXPECT_EQ(Driver().OnHarmonisieren(), kComposeDone);

    EXPECT_EQ(ui_.komposKind, ComposeUi::kKindHarmonize);
    EXPECT_EQ(ui_.komposProposal.rangeMode, 0) << "nothing is marked";
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots + 1);
    EXPECT_EQ(doc->GetLastActionCode(), CVarnelDoc::kUndoHarmonization);
    EXPECT_FALSE(doc->IsBusy());
    EXPECT_EQ(Sounding(*doc, 0), melody);
    EXPECT_EQ(doc->GetNotePauseCount(1), 0) << "the voices are not touched";
    std::vector<std::string> after;
    bool changed = false;
    for (int n = 0; n < doc->GetFunktionCount(); ++n) {
        if (SymbolOnsetOf(*doc, n) < 96) {
            after.push_back(SymbolFields(*doc, n, true));
        } else {
            changed = changed || SymbolFields(*doc, n, true) != SymbolFields(*doc, 0, true);
        }
    }
    EXPECT_EQ(after, before) << "symbols before the range stay";
    EXPECT_TRUE(changed) << "the range got new harmonies";
}

TEST_F(ComposeCommandsTest, CancelledDialogChangesNothing) {
    AddTwoPhraseMelody();
    ui_.komposOk = false;
    const int snapshots = doc->GetUndoSnapshotCount();
    EXPECT_EQ(Driver().OnHarmonisieren(), kComposeCancelled);
    EXPECT_EQ(Driver().OnAussetzen(), kComposeCancelled);
    EXPECT_EQ(Driver().OnGeneralbass(), kComposeCancelled);
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots);
    EXPECT_FALSE(ui_.waitCursor);
    EXPECT_EQ(doc->GetFunktionCount(), 0);
}

// The dialog commands that ask the phrasing question end after their snapshot when it is refused.
TEST_F(ComposeCommandsTest, RefusedPhrasingEndsEveryDialogCommand) {
    // Five bars without fermata: the question is asked.
    AddMelody({{15, 24}, {16, 24}, {17, 24}, {15, 24}, {17, 24}, {18, 24}, {19, 24}, {18, 24}, {17, 48}});
    ui_.fermateAnswer = {false, false};
    struct Case {
        const char* command;
        int (ComposeDriver::*run)();
        int undoCode;
    };
    const Case cases[] = {{"harmonise", &ComposeDriver::OnHarmonisieren, CVarnelDoc::kUndoHarmonization},
                          {"realise chords", &ComposeDriver::OnAussetzen, CVarnelDoc::kUndoRealizeChords}};
    for (const Case& c : cases) {
        const int snapshots = doc->GetUndoSnapshotCount();
        const int asked = ui_.fermateShown;
        ComposeDriver driver = Driver();
        EXPECT_EQ((driver.*c.run)(), kComposeRefused) << c.command;
        EXPECT_EQ(ui_.fermateShown, asked + 1) << c.command;
        EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots + 1) << c.command << ": the snapshot stays";
        EXPECT_EQ(doc->GetLastActionCode(), c.undoCode) << c.command;
        EXPECT_FALSE(doc->IsBusy()) << c.command;
        EXPECT_FALSE(ui_.waitCursor) << c.command;
        EXPECT_EQ(doc->GetNotePauseCount(1), 0) << c.command;
        EXPECT_EQ(doc->GetFunktionCount(), 0) << c.command;
    }
}

// Realise chords over a range that already holds harmonies voices them as they are and loads no style.
TEST_F(ComposeCommandsTest, RealiseChordsOverSymbolsKeepsThemAndLoadsNoStyle) {
    AddTwoPhraseMelody();
    // The symbols of the onsets up to the last note's.
    const std::vector<std::string> before = AddEqualSymbols(168);
    EXPECT_EQ(Driver().OnAussetzen(), kComposeDone);
    EXPECT_FALSE(ui_.komposProposal.harmonizeAgain) << "the range holds harmonies";
    EXPECT_TRUE(GetPreparedStilName().empty()) << "no style files are loaded";
    EXPECT_EQ(SymbolsBefore(168), before);
    // The write-back gives the last note a symbol too: an empty one, the harmony before it goes on.
    EXPECT_FALSE(HasFunktionenInRange(*doc, 168, 192));
    EXPECT_EQ(doc->GetVoiceLength(3), 192);
    EXPECT_FALSE(doc->IsBusy());
}

TEST_F(ComposeCommandsTest, RealiseChordsHarmonisesARangeWithoutSymbols) {
    AddTwoPhraseMelody();
    const std::vector<int> melody = Sounding(*doc, 0);
    EXPECT_EQ(Driver().OnAussetzen(), kComposeDone);
    EXPECT_EQ(ui_.komposKind, ComposeUi::kKindRealise);
    EXPECT_TRUE(ui_.komposProposal.harmonizeAgain) << "no harmony in the range";
    EXPECT_EQ(doc->GetLastActionCode(), CVarnelDoc::kUndoRealizeChords);
    EXPECT_EQ(Sounding(*doc, 0), melody);
    for (int v = 1; v < CVarnelDoc::kVoiceCount; ++v) {
        EXPECT_EQ(doc->GetVoiceLength(v), 192) << "voice " << v;
    }
    EXPECT_FALSE(doc->IsBusy());
}

TEST_F(ComposeCommandsTest, RealiseChordsWithoutMelodyVoiceSetsAllFour) {
    // One phrase only: with four free voices the search has many more candidates.
    AddMelody({{15, 12}, {16, 12}, {17, 12}, {15, 12}, {17, 12}, {18, 12}, {19, 24, true}});
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        doc->SetVolume(v, 60);
    }
    ui_.komposAnswer = KomposAnswer{0, CVarnelApp::kNoMelodyVoice, true};
    EXPECT_EQ(Driver().OnAussetzen(), kComposeDone);
    EXPECT_EQ(doc->GetVolume(0), 80) << "the proposed voice gets the volume raise";
    EXPECT_EQ(app_.GetMelodyVoice(), CVarnelApp::kNoMelodyVoice);
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        EXPECT_EQ(doc->GetVoiceLength(v), 96) << "voice " << v;
    }
}

TEST_F(ComposeCommandsTest, AMetreWithoutBarLengthWritesNothing) {
    AddTwoPhraseMelody();
    doc->SetTimeSignature(0, 4);
    const int snapshots = doc->GetUndoSnapshotCount();
    EXPECT_EQ(Driver().OnTonsatzKomponieren(0, 0, 192), kComposeNoChord);
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots + 1);
    EXPECT_FALSE(doc->IsBusy());
    EXPECT_FALSE(ui_.waitCursor);
    EXPECT_EQ(doc->GetNotePauseCount(1), 0);
    EXPECT_EQ(doc->GetFunktionCount(), 0);
}

TEST_F(ComposeCommandsTest, FiguredBassKeepsTheDocumentsPosition) {
    AddTwoPhraseMelody();
    ASSERT_EQ(Driver().OnTonsatz(), kComposeDone);
    const std::vector<int> bass = Sounding(*doc, 3);
    doc->GetKompPar().narrow = 1;
    ui_.gbAnswer = GbKomposAnswer{0, true};
    EXPECT_EQ(Driver().OnGeneralbass(), kComposeDone);
    EXPECT_EQ(doc->GetKompPar().narrow, 1);
    EXPECT_EQ(app_.GetMelodyVoice(), 3);
    EXPECT_EQ(Sounding(*doc, 3), bass) << "the bass stays as written";
    EXPECT_EQ(doc->GetLastActionCode(), CVarnelDoc::kUndoRealizeChords);
    EXPECT_FALSE(doc->IsBusy());
}

// "Early BC-Style (open position)" lets soprano and tenor lie more than an octave apart; without it the
// realisation keeps the upper voices in close position.
TEST_F(ComposeCommandsTest, FiguredBassEarlyStyleChoosesOpenOtherwiseClosePosition) {
    AddFiguredBass();
    struct Case {
        bool earlyStyle;
        bool openPosition;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        ui_.gbAnswer = GbKomposAnswer{kRangeAll, c.earlyStyle};
        ASSERT_EQ(Driver().OnGeneralbass(), kComposeDone) << c.earlyStyle;
        const std::vector<int> soprano = Sounding(*doc, 0);
        const std::vector<int> tenor = Sounding(*doc, 2);
        ASSERT_EQ(soprano.size(), 96u);
        ASSERT_EQ(tenor.size(), 96u);
        int open = 0;
        for (std::size_t onset = 0; onset < soprano.size(); onset += 12) {
            ASSERT_GE(tenor[onset], 0) << "a chord on every bass note";
            open += soprano[onset] - tenor[onset] > 12 ? 1 : 0;
        }
        EXPECT_EQ(open > 0, c.openPosition)
            << "early style " << c.earlyStyle << ": " << open << " open chords";
        doc->Undo();
    }
}

// A section without a harmony to realise is reported and left alone, with no undo step: with no
// symbols at all, and with empty ones only.
TEST_F(ComposeCommandsTest, FiguredBassWithoutHarmoniesSaysSoAndChangesNothing) {
    AddTwoPhraseMelody();
    ASSERT_EQ(Driver().OnTonsatz(), kComposeDone);
    doc->SetBusy(true);
    while (doc->GetFunktionCount() > 0) {
        doc->DeleteFunktion(0);
    }
    doc->SetBusy(false);
    struct Case {
        const char* name;
        int emptySymbols;
    };
    for (const Case c : {Case{"no symbols", 0}, Case{"empty symbols", 15}}) {
        doc->SetBusy(true);
        doc->FillFunktionenUpTo(c.emptySymbols - 1);
        doc->SetBusy(false);
        ui_.layouter.LayoutScore(*doc);
        ExpectNothingToDo([this] { return Driver().OnGeneralbass(); }, kNoHarmoniesToRealiseText,
                          CVarnelDoc::kUndoCompose, c.name);
    }
}

// The upper voices are set where the harmonies stand and left as they were elsewhere: before the first
// harmony of the section and in a bar without a harmony of its own, which the harmony before it does
// not reach into.
TEST_F(ComposeCommandsTest, FiguredBassSetsTheUpperVoicesOnlyWhereHarmoniesStand) {
    struct Case {
        std::vector<int> figured;
        std::vector<bool> realised;
    };
    const Case cases[] = {{{0}, {true, false, false}},
                          {{2}, {false, false, true}},
                          {{0, 2}, {true, false, true}},
                          {{1, 2}, {false, true, true}}};
    for (const Case& c : cases) {
        doc->OnNewDocument();
        AddFiguredBars(c.figured);
        std::vector<std::vector<VoiceNote>> before;
        for (int v = 0; v < 3; ++v) {
            before.push_back(Notes(*doc, v));
        }
        const std::vector<VoiceNote> bass = Notes(*doc, 3);
        presenter_.shown.clear();

        EXPECT_EQ(Driver().OnGeneralbass(), kComposeDone);

        EXPECT_TRUE(presenter_.shown.empty());
        EXPECT_EQ(Notes(*doc, 3), bass) << "the bass stays as written";
        for (int v = 0; v < 3; ++v) {
            const std::vector<VoiceNote> after = Notes(*doc, v);
            for (int bar = 0; bar < 3; ++bar) {
                std::vector<VoiceNote> was;
                std::vector<VoiceNote> now;
                std::copy_if(before[v].begin(), before[v].end(), std::back_inserter(was),
                             [bar](const VoiceNote& note) { return note.onset / 48 == bar; });
                std::copy_if(after.begin(), after.end(), std::back_inserter(now),
                             [bar](const VoiceNote& note) { return note.onset / 48 == bar; });
                EXPECT_EQ(now != was, c.realised[static_cast<std::size_t>(bar)])
                    << "voice " << v << ", bar " << bar + 1 << " of the case with harmonies in bar "
                    << c.figured.front() + 1;
            }
        }
    }
}

} // namespace

namespace {

/// A figuration net for the "Pop style" schema in major with the soprano as melody, whose output always
/// chooses figuration type `type` for every other voice.
Netz AlwaysChoosingFiguration(int type) {
    Akkordschema schema;
    schema.SetSchema(Akkordschema::kJazz).Build(0);
    return AlwaysChoosing(schema, type);
}

int ElementCount(const CVarnelDoc& doc, int first, int last) {
    int count = 0;
    for (int v = first; v <= last; ++v) {
        count += doc.GetNotePauseCount(v);
    }
    return count;
}

} // namespace

// Score adds figuration from the figuration network of the document's mode; a statistics style loads no
// such network, so the same score without it has fewer notes in the voices it sets.
TEST_F(ComposeCommandsTest, ScoreRunsTheFigurationPass) {
    AddTwoPhraseMelody();
    ASSERT_EQ(Driver().OnTonsatz(), kComposeDone);
    const int plain = ElementCount(*doc, 1, 3);
    const std::vector<int> melody = Sounding(*doc, 0);
    doc->Undo();

    // The style stays prepared, so the second run keeps the network installed here.
    GetStilNetz(0, kFigurationNetz) = AlwaysChoosingFiguration(1);
    const int result = Driver().OnTonsatz();
    GetStilNetz(0, kFigurationNetz) = Netz();
    ASSERT_EQ(result, kComposeDone);
    EXPECT_GT(ElementCount(*doc, 1, 3), plain);
    EXPECT_EQ(Sounding(*doc, 0), melody);
}

// "Describe harmonies" without dialog: the chords of a four-voice cadence written into the symbols as
// one undo step, with the application's melody voice set to 0.
TEST_F(ComposeCommandsTest, AnalysisForRequestWritesTheChordsAsOneStep) {
    // C major quarters I IV V I, staff lines of soprano, alto (C4 = 8), tenor and bass (C3 = 13).
    const int chords[][CVarnelDoc::kVoiceCount] = {
        {17, 15, 24, 13}, {15, 13, 23, 16}, {16, 14, 24, 10}, {17, 15, 24, 13}};
    doc->SetBusy(true);
    for (const auto& chord : chords) {
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            AddNote(v, 0, chord[v], 12);
        }
    }
    doc->InsertTaktstrich(48, CTaktstrich::kFinal, false);
    doc->SetBusy(false);
    doc->RefreshAccidentalsAndTies();
    // One empty symbol per column, as the layout pass leaves them.
    doc->FillFunktionenUpTo(3);
    ui_.layouter.LayoutScore(*doc);
    app_.SetMelodyVoice(2);
    const int snapshots = doc->GetUndoSnapshotCount();

    EXPECT_EQ(Driver().HarmonischeAnalyseForRequest(0, 0, 48), 0);

    EXPECT_EQ(FunctionTypes(*doc),
              (std::vector<int>{CFunktionStandard::kTonic, CFunktionStandard::kSubdominant,
                                CFunktionStandard::kDominant, CFunktionStandard::kTonic}));
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots + 1);
    EXPECT_EQ(doc->GetLastActionCode(), CVarnelDoc::kUndoHarmonicAnalysis);
    EXPECT_FALSE(doc->IsBusy());
    EXPECT_FALSE(ui_.waitCursor);
    EXPECT_EQ(app_.GetMelodyVoice(), 0);
}
