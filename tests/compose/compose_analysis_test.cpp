// Tests for the compose commands on a score with voices: passing notes, voice doubling, describing the
// harmonies and the voice-leading examination, with their ways out.
#include "compose/ComposeDriver.h"
#include "compose/ComposeFrame.h"
#include "engine/figuration/MarkStimmfuehrungsfehler.h"
#include "engine/netz/Netz.h"
#include "engine/styleprep/StilNetze.h"
#include "forms/accompaniment/Begleitpatternliste.h"
#include "harmony/schemas/Akkordschema.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "model/values/Tonart.h"
#include "tests/compose/ComposeFixture.h"
#include "tests/compose/SymbolReading.h"
#include "tests/document/FermataEnds.h"
#include "tests/engine/FigurationTestNet.h"
#include "tests/support/FunctionSymbols.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

/// The pitch classes of the notes of voice v in order (-1 a rest).
std::vector<int> PitchClasses(const CVarnelDoc& doc, int v) {
    std::vector<int> classes;
    for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
        const CNotePause& element = doc.GetNotePause(v, i);
        classes.push_back(element.IsRest() ? -1 : doc.ToAbsolutePitch(element.pitch) % 12);
    }
    return classes;
}

class ComposeAnalysisTest : public ComposeTest {
protected:
    void SetUp() override { ASSERT_TRUE(cadencesLoaded_); }
    ComposeDriver Driver() { return ComposeDriver(*doc, services_, ui_); }

    /// The two-phrase melody set in four voices by "Score", with its symbols.
    void ComposeTwoPhrases() {
        AddTwoPhraseMelody();
        ASSERT_EQ(Driver().OnTonsatz(), kComposeDone);
    }

    /// A new document with the two-phrase melody, its first phrase realised (harmonised first).
    void RealiseTheFirstOfTwoPhrases(const std::string& name) {
        doc = std::make_unique<CVarnelDoc>();
        doc->OnNewDocument();
        AddTwoPhraseMelody();
        ui_.caret = {0, 0};
        ui_.komposAnswer = KomposAnswer{kRangePhrase, 0, true};
        ASSERT_EQ(Driver().OnAussetzen(), kComposeDone) << name;
        ui_.komposAnswer.reset();
    }

    /// Gives every symbol one harmony no analysis of the fixture gives; returns the symbols' fields.
    std::vector<std::string> MarkSymbols() {
        for (int n = 0; n < doc->GetFunktionCount(); ++n) {
            StoreFunction(*doc, n, std::nullopt, {.function_type = CFunktionStandard::kSubdominant});
        }
        ui_.layouter.LayoutScore(*doc);
        std::vector<std::string> fields;
        for (int n = 0; n < doc->GetFunktionCount(); ++n) {
            fields.push_back(SymbolFields(*doc, n));
        }
        return fields;
    }

    /// Four-voice chords in C major, one quarter each, with a final bar line and one empty symbol per
    /// column; staff lines of soprano, alto (C4 = 8), tenor and bass (C3 = 13).
    void AddChords(const std::vector<std::array<int, CVarnelDoc::kVoiceCount>>& chords) {
        doc->SetBusy(true);
        for (const auto& chord : chords) {
            for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
                AddNote(v, 0, chord[static_cast<std::size_t>(v)], 12);
            }
        }
        doc->InsertTaktstrich(static_cast<unsigned>(12 * chords.size()), CTaktstrich::kFinal, false);
        doc->SetBusy(false);
        doc->RefreshAccidentalsAndTies();
        doc->FillFunktionenUpTo(static_cast<int>(chords.size()) - 1);
        ui_.layouter.LayoutScore(*doc);
    }

    /// The marking of voice v from the layout position of element `from` to that of element `to`.
    ComposeMarking MarkingOf(int v, unsigned mask, int from, int to) const {
        ComposeMarking marking;
        marking.mask = mask;
        doc->GetNoteLayout(v, from, marking.startLine, marking.startX);
        doc->GetNoteLayout(v, to, marking.endLine, marking.endX);
        return marking;
    }
};

// ---- the table over the new commands: one undo step each, and every way out ----

struct CommandCase {
    const char* name;
    int (ComposeDriver::*run)();
    int undoCode;
};

const CommandCase kCommands[] = {
    {"passing notes", &ComposeDriver::OnUmspielen, CVarnelDoc::kUndoPassingNotes},
    {"double voice", &ComposeDriver::OnStimmeDoppeln, CVarnelDoc::kUndoDuplicateVoice},
    {"describe harmonies", &ComposeDriver::OnHarmonischeAnalyse, CVarnelDoc::kUndoHarmonicAnalysis},
    {"examine voice leading", &ComposeDriver::OnStimmfanalyse, CVarnelDoc::kUndoVoiceLeadingAnalysis},
};

TEST_F(ComposeAnalysisTest, EachCommandIsOneUndoStep) {
    ComposeTwoPhrases();
    // The doubling goes into the tenor, an octave off, and the figuration network chooses passing notes,
    // so that the score surely changes.
    ui_.doppelnAnswer = DoppelnAnswer{0, 0, 1, 6};
    Akkordschema schema;
    schema.SetSchema(Akkordschema::kJazz).Build(0);
    GetStilNetz(0, kFigurationNetz) = AlwaysChoosing(schema, 1);
    for (const CommandCase& c : kCommands) {
        const std::string before = doc->SaveToBytes();
        const int snapshots = doc->GetUndoSnapshotCount();
        ComposeDriver driver = Driver();
        EXPECT_EQ((driver.*c.run)(), kComposeDone) << c.name;
        EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots + 1) << c.name;
        EXPECT_EQ(doc->GetLastActionCode(), c.undoCode) << c.name;
        EXPECT_FALSE(doc->IsBusy()) << c.name;
        EXPECT_FALSE(ui_.waitCursor) << c.name;
        doc->Undo();
        EXPECT_EQ(doc->SaveToBytes(), before) << c.name << ": one Undo restores the score";
    }
    GetStilNetz(0, kFigurationNetz) = Netz();
}

TEST_F(ComposeAnalysisTest, CancelledDialogsChangeNothing) {
    ComposeTwoPhrases();
    ui_.komposOk = false;
    const std::string before = doc->SaveToBytes();
    for (const CommandCase& c : kCommands) {
        const int snapshots = doc->GetUndoSnapshotCount();
        ComposeDriver driver = Driver();
        EXPECT_EQ((driver.*c.run)(), kComposeCancelled) << c.name;
        EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots) << c.name;
        EXPECT_FALSE(doc->IsBusy()) << c.name;
        EXPECT_FALSE(ui_.waitCursor) << c.name;
        EXPECT_EQ(doc->SaveToBytes(), before) << c.name;
    }
}

TEST_F(ComposeAnalysisTest, DialogAnswersOutsideTheListsEndLikeCancel) {
    ComposeTwoPhrases();
    const std::string before = doc->SaveToBytes();
    const DoppelnAnswer doubling[] = {{0, -1, 0, 1}, {0, 4, 0, 1}, {0, 0, 3, 1},
                                      {0, 0, -1, 1}, {0, 0, 0, 7}, {0, 0, 0, -1}};
    for (const DoppelnAnswer& answer : doubling) {
        ui_.doppelnAnswer = answer;
        EXPECT_EQ(Driver().OnStimmeDoppeln(), kComposeCancelled)
            << answer.melodyVoice << " " << answer.doubledVoice << " " << answer.interval;
    }
    for (const int melodyVoice : {-1, 4}) {
        ui_.komposAnswer = KomposAnswer{0, melodyVoice, false};
        EXPECT_EQ(Driver().OnUmspielen(), kComposeCancelled) << melodyVoice;
    }
    EXPECT_EQ(doc->SaveToBytes(), before);
    EXPECT_FALSE(ui_.waitCursor);
}

TEST_F(ComposeAnalysisTest, PassingNotesEndBeforeTheSnapshotWithoutAStyle) {
    ComposeTwoPhrases();
    ForgetPreparedStil();
    stilliste_.ElementAt(0).files[StilEintrag::MarkovSlot(0)] = "missing_dur.txt";
    const int snapshots = doc->GetUndoSnapshotCount();
    EXPECT_EQ(Driver().OnUmspielen(), kComposeNoStyle);
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots);
    EXPECT_FALSE(doc->IsBusy());
    EXPECT_FALSE(ui_.waitCursor);
    EXPECT_FALSE(presenter_.shown.empty());
}

TEST_F(ComposeAnalysisTest, RefusedPhrasingEndsPassingNotesAfterTheSnapshot) {
    // Five bars without fermata: the question is asked.
    AddMelody({{15, 24}, {16, 24}, {17, 24}, {15, 24}, {17, 24}, {18, 24}, {19, 24}, {18, 24}, {17, 48}});
    ui_.fermateAnswer = {false, true};
    // A style with a figuration network: without one the command ends before its snapshot. The style is
    // made ready first, so that the command keeps the network installed here.
    ASSERT_NE(PrepareStil(stilliste_, doc->GetKompPar(), doc->IsMinor()), 0);
    Akkordschema schema;
    schema.SetSchema(Akkordschema::kJazz).Build(0);
    GetStilNetz(0, kFigurationNetz) = AlwaysChoosing(schema, 1);
    const std::string before = doc->SaveToBytes();
    const int snapshots = doc->GetUndoSnapshotCount();
    const int result = Driver().OnUmspielen();
    GetStilNetz(0, kFigurationNetz) = Netz();
    EXPECT_EQ(result, kComposeRefused);
    EXPECT_EQ(ui_.fermateShown, 1);
    EXPECT_TRUE(services_.fermataWarningOff) << "the box counts whatever the answer";
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots + 1);
    EXPECT_EQ(doc->GetLastActionCode(), CVarnelDoc::kUndoPassingNotes);
    EXPECT_FALSE(doc->IsBusy());
    EXPECT_FALSE(ui_.waitCursor);
    EXPECT_EQ(doc->SaveToBytes(), before);
}

// ---- passing notes ----

TEST_F(ComposeAnalysisTest, PassingNotesComeFromTheFigurationNetworkOfTheMode) {
    ComposeTwoPhrases();
    const std::vector<int> melody = PitchClasses(*doc, 0);
    int counted = 0;
    for (int v = 1; v < CVarnelDoc::kVoiceCount; ++v) {
        counted += doc->GetNotePauseCount(v);
    }
    Akkordschema schema;
    schema.SetSchema(Akkordschema::kJazz).Build(0);
    // The style stays prepared, so the command keeps the network installed here.
    GetStilNetz(0, kFigurationNetz) = AlwaysChoosing(schema, 1);
    const int result = Driver().OnUmspielen();
    GetStilNetz(0, kFigurationNetz) = Netz();
    ASSERT_EQ(result, kComposeDone);
    EXPECT_EQ(ui_.komposKind, ComposeUi::kKindPassingNotes);
    int now = 0;
    for (int v = 1; v < CVarnelDoc::kVoiceCount; ++v) {
        now += doc->GetNotePauseCount(v);
    }
    EXPECT_GT(now, counted) << "passing notes were added";
    EXPECT_EQ(PitchClasses(*doc, 0), melody) << "the melody stays";
    EXPECT_EQ(doc->GetLastActionCode(), CVarnelDoc::kUndoPassingNotes);
}

// "Add passing notes" that would add nothing says why, changes nothing and takes no undo step: with a
// style that has no figuration network, and with a network that finds no passing note that fits.
TEST_F(ComposeAnalysisTest, PassingNotesThatAddNothingSayWhyAndTakeNoUndoStep) {
    ComposeTwoPhrases();
    Akkordschema schema;
    schema.SetSchema(Akkordschema::kJazz).Build(0);
    struct Case {
        const char* name;
        Netz network;
        std::string message;
    };
    const Case cases[] = {{"no network", Netz(), NoFigurationNetworkText(std::string(kPopStyleName))},
                          {"none fits", AlwaysChoosing(schema, 0), kNoPassingNotesFitText}};
    for (const Case& c : cases) {
        // The style stays prepared, so the command keeps the network installed here.
        GetStilNetz(0, kFigurationNetz) = c.network;
        ExpectNothingToDo([this] { return Driver().OnUmspielen(); }, c.message, CVarnelDoc::kUndoCompose,
                          c.name);
        GetStilNetz(0, kFigurationNetz) = Netz();
    }
}

// A minor piece takes the figuration network of the minor mode: with the major one choosing upper
// neighbours and the minor one passing notes, the result is that of passing notes.
TEST_F(ComposeAnalysisTest, PassingNotesInMinorComeFromTheMinorNetwork) {
    doc->SetKey(Tonart(0, true));
    // A minor: A B C B | A G A. | C D E D | C B A.
    AddMelody({{13, 12},
               {14, 12},
               {15, 12},
               {14, 12},
               {13, 12},
               {12, 12},
               {13, 24, true},
               {15, 12},
               {16, 12},
               {17, 12},
               {16, 12},
               {15, 12},
               {14, 12},
               {13, 24, true}});
    ASSERT_EQ(Driver().OnTonsatz(), kComposeDone);
    const std::string composed = VoicesText(*doc, 1, 3);
    // The lower voices after passing notes with the networks of major and minor choosing these types.
    const auto figured = [this](int majorType, int minorType) {
        std::array<Netz, 2> nets;
        for (int mode = 0; mode < 2; ++mode) {
            Akkordschema schema;
            schema.SetSchema(Akkordschema::kJazz).Build(mode);
            nets[static_cast<std::size_t>(mode)] = AlwaysChoosing(schema, mode == 0 ? majorType : minorType);
        }
        // The style stays prepared, so the command keeps the networks installed here.
        GetStilNetz(0, kFigurationNetz) = nets[0];
        GetStilNetz(1, kFigurationNetz) = nets[1];
        const int result = Driver().OnUmspielen();
        GetStilNetz(0, kFigurationNetz) = Netz();
        GetStilNetz(1, kFigurationNetz) = Netz();
        const std::string after = VoicesText(*doc, 1, 3);
        if (result == kComposeDone) {
            doc->Undo();
        }
        return after;
    };
    const std::string passing = figured(1, 1);
    const std::string neighbours = figured(3, 3);
    ASSERT_NE(passing, composed) << "passing notes fit the setting";
    ASSERT_NE(passing, neighbours) << "the two types give different notes";
    EXPECT_EQ(figured(3, 1), passing);
}

// ---- double voice ----

TEST_F(ComposeAnalysisTest, DoubledVoiceSkipsTheMelodyVoiceAndTakesTheInterval) {
    struct Case {
        int melodyVoice;
        int combo;
        int interval;
        int target;
        std::vector<int> classes; ///< of the doubled voice, for the melody C D E
    };
    // Without symbols the doubling only moves by the interval and into the target's range: the second
    // lies below the melody (its range is lower), the octave keeps the pitch classes.
    const Case cases[] = {{1, 1, 1, 2, {9, 11, 0}}, // alto doubled into the tenor, a third below
                          {0, 0, 0, 1, {11, 0, 2}}, // soprano into the alto, "Second"
                          {0, 0, 6, 1, {0, 2, 4}},  // "Octave"
                          {0, 2, 6, 3, {0, 2, 4}}}; // soprano into the bass
    for (const Case& c : cases) {
        doc = std::make_unique<CVarnelDoc>();
        doc->OnNewDocument();
        // C D E in the melody voice (middle C: treble line 8, bass line 20).
        const int line = c.melodyVoice < 2 ? 8 : 20;
        AddMelody({{line, 12}, {line + 1, 12}, {line + 2, 24, true}}, c.melodyVoice);
        ui_.doppelnAnswer = DoppelnAnswer{0, c.melodyVoice, c.combo, c.interval};
        EXPECT_EQ(Driver().OnStimmeDoppeln(), kComposeDone);
        EXPECT_EQ(app_.GetMelodyVoice(), c.melodyVoice);
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            if (v == c.target) {
                EXPECT_EQ(PitchClasses(*doc, v), c.classes)
                    << "melody " << c.melodyVoice << " combo " << c.combo;
            } else if (v != c.melodyVoice) {
                for (const int pitchClass : PitchClasses(*doc, v)) {
                    EXPECT_EQ(pitchClass, -1)
                        << "melody " << c.melodyVoice << " voice " << v << ": rests only";
                }
            }
        }
        EXPECT_EQ(doc->GetLastActionCode(), CVarnelDoc::kUndoDuplicateVoice);
    }
}

TEST_F(ComposeAnalysisTest, DoubleVoiceProposesTheMarkedVoiceAndTheThird) {
    // Soprano and alto without fermatas: both can carry the melody, and the marked one is proposed.
    AddMelody({{15, 12}, {16, 12}, {17, 24}}, 0);
    AddMelody({{10, 12}, {11, 12}, {12, 24}}, 1);
    ui_.marking = MarkingOf(1, 0x02, 0, 2);
    ui_.komposOk = false;
    Driver().OnStimmeDoppeln();
    EXPECT_EQ(ui_.doppelnProposal.rangeMode, kRangeMarking);
    EXPECT_EQ(ui_.doppelnProposal.melodyVoice, 1);
    EXPECT_EQ(ui_.doppelnProposal.doubledVoice, 0);
    EXPECT_EQ(ui_.doppelnProposal.interval, 1);
}

TEST_F(ComposeAnalysisTest, DoublingKeepsToTheFourPartRanges) {
    AddMelody({{15, 12}, {16, 12}, {17, 12}, {15, 12}, {17, 12}, {18, 12}, {19, 24, true}});
    // A tenor range of one octave from f (41) on: every doubled note lies in it.
    TonsatzAmbitus& ranges = doc->GetTonsatzAmbitus();
    ranges.min_pitch[2] = 41;
    ranges.max_pitch[2] = 53;
    ui_.doppelnAnswer = DoppelnAnswer{0, 0, 1, 2};
    ASSERT_EQ(Driver().OnStimmeDoppeln(), kComposeDone);
    ASSERT_GT(doc->GetNotePauseCount(2), 0);
    for (int i = 0; i < doc->GetNotePauseCount(2); ++i) {
        const CNotePause& note = doc->GetNotePause(2, i);
        if (!note.IsRest()) {
            const int pitch = doc->ToAbsolutePitch(note.pitch);
            EXPECT_GE(pitch, 41) << i;
            EXPECT_LE(pitch, 53) << i;
        }
    }
}

// ---- a score set in part ----

// The commands run on a score set in part.
int DoubleTheSopranoIntoTheAlto(ComposeDriver& driver, ScriptedComposeUi& ui) {
    ui.doppelnAnswer = DoppelnAnswer{kRangeAll, 0, 0, 1};
    return driver.OnStimmeDoppeln();
}

/// "Add passing notes" with a figuration network of the major mode that always chooses `type`.
int AddFigures(ComposeDriver& driver, int type) {
    Akkordschema jazz;
    jazz.SetSchema(Akkordschema::kJazz).Build(0);
    GetStilNetz(0, kFigurationNetz) = AlwaysChoosing(jazz, type);
    const int result = driver.OnUmspielen();
    GetStilNetz(0, kFigurationNetz) = Netz();
    return result;
}

int AddUpperNeighbours(ComposeDriver& driver, ScriptedComposeUi&) {
    return AddFigures(driver, 3);
}

int VaryAroundTheAlto(ComposeDriver& driver, ScriptedComposeUi& ui) {
    VariationFields answer;
    answer.fixedVoice = 1;
    ui.variationAnswer = answer;
    return driver.OnVariieren();
}

int RealiseOverTheSymbols(ComposeDriver& driver, ScriptedComposeUi& ui) {
    ui.komposAnswer = KomposAnswer{kRangeAll, 0, false};
    const int result = driver.OnAussetzen();
    ui.komposAnswer.reset();
    return result;
}

struct PartlySetCase {
    const char* name;
    std::function<int(ComposeDriver&, ScriptedComposeUi&)> run;
    std::vector<int> unchanged; ///< voices the command does not set: exactly as they were
    std::vector<int> notLonger; ///< voices it sets: not carried on past their end
};

// The first phrase realised, the second one a melody alone: the lower voices end where the first phrase
// does. A command changes the voices it sets and no other, and a voice that ends early stays that long.
TEST_F(ComposeAnalysisTest, CommandsOnAScoreSetInPartLeaveTheOtherVoicesAsTheyWere) {
    const PartlySetCase cases[] = {
        {"double voice", DoubleTheSopranoIntoTheAlto, {2, 3}, {}},
        // Upper neighbours fit the alto and the tenor of the first phrase, none the bass.
        {"passing notes", AddUpperNeighbours, {3}, {1, 2}},
        {"vary phrase", VaryAroundTheAlto, {2, 3}, {1}},
    };
    for (const PartlySetCase& c : cases) {
        RealiseTheFirstOfTwoPhrases(c.name);
        for (int v = 1; v < CVarnelDoc::kVoiceCount; ++v) {
            ASSERT_EQ(doc->GetVoiceLength(v), 96) << c.name << ": voice " << v << " ends with the phrase";
        }
        const std::string before = VoicesText(*doc);
        const int snapshots = doc->GetUndoSnapshotCount();
        std::array<std::string, CVarnelDoc::kVoiceCount> voices;
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            voices[static_cast<std::size_t>(v)] = VoicesText(*doc, v, v);
        }

        ComposeDriver driver = Driver();
        ASSERT_EQ(c.run(driver, ui_), kComposeDone) << c.name;

        for (const int v : c.unchanged) {
            EXPECT_EQ(VoicesText(*doc, v, v), voices[static_cast<std::size_t>(v)])
                << c.name << ": voice " << v;
        }
        for (const int v : c.notLonger) {
            EXPECT_EQ(doc->GetVoiceLength(v), 96) << c.name << ": voice " << v << "\n"
                                                  << VoicesText(*doc, v, v);
        }
        // A command that changed nothing after all leaves no undo step.
        if (doc->GetUndoSnapshotCount() > snapshots) {
            doc->Undo();
            EXPECT_EQ(VoicesText(*doc), before) << c.name << ": one Undo restores the voices";
        }
    }
}

// ---- signs shared by the two voices of a staff ----

/// The sounding pitch of every time unit of voice v (-1 where it rests).
std::vector<int> SoundingUnits(const CVarnelDoc& doc, int v) {
    std::vector<int> units;
    for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
        const CNotePause& element = doc.GetNotePause(v, i);
        units.insert(units.end(), static_cast<std::size_t>(std::max(element.length, 0)),
                     element.IsRest() ? -1 : doc.ToAbsolutePitch(element.pitch));
    }
    return units;
}

int RealiseChordsUnderTheSoprano(ComposeDriver& driver, ScriptedComposeUi& ui) {
    ui.komposAnswer = KomposAnswer{kRangeAll, 0, true};
    return driver.OnAussetzen();
}

int RealiseTheFiguredBass(ComposeDriver& driver, ScriptedComposeUi& ui) {
    ui.komposAnswer = KomposAnswer{kRangeAll, 0, false};
    if (driver.OnHarmonisieren() != kComposeDone) {
        return kComposeCancelled;
    }
    ui.gbAnswer = GbKomposAnswer{kRangeAll, false};
    return driver.OnGeneralbass();
}

int AddPassingNotesToHarmonies(ComposeDriver& driver, ScriptedComposeUi& ui) {
    ui.komposAnswer = KomposAnswer{kRangeAll, 0, false};
    if (driver.OnHarmonisieren() != kComposeDone) {
        return kComposeCancelled;
    }
    return AddFigures(driver, 1);
}

int DoubleTheSopranoIntoTheTenor(ComposeDriver& driver, ScriptedComposeUi& ui) {
    ui.doppelnAnswer = DoppelnAnswer{kRangeAll, 0, 1, 6};
    return driver.OnStimmeDoppeln();
}

int AccompanyTheSoprano(ComposeDriver& driver, ScriptedComposeUi& ui) {
    Begleitpatternliste patterns;
    if (!patterns.LoadFromFile(std::string(VARNEL_SOURCE_DATA_DIR) + "/pattern-library.xml")) {
        return kComposeCancelled;
    }
    SetBegleitpatternliste(&patterns);
    BegleitPatFields answer;
    answer.patternIndex = patterns.FindById("alberti");
    answer.harmonizeAgain = true;
    ui.begleitAnswer = answer;
    const int result = driver.OnBegleitmuster();
    SetBegleitpatternliste(nullptr);
    return result;
}

/// A chord of the fixtures: the staff line of each voice, soprano to bass, and its written sign.
struct SignedChord {
    std::array<int, CVarnelDoc::kVoiceCount> lines;
    std::array<int, CVarnelDoc::kVoiceCount> signs{};
};

constexpr int kSharp = 1;

// Two bars in C major: the soprano's C sharp in bar 1 has no sign of its own and takes the alto's, the
// bass's C sharp the tenor's; bar 2 starts from the key again.
const std::vector<SignedChord> kBorrowedSharps = {
    {{17, 15, 20, 11}, {0, kSharp, kSharp, 0}},
    {{15, 13, 18, 13}},
    {{16, 13, 16, 14}},
    {{17, 14, 17, 15}, {0, 0, kSharp, 0}},
    {{15, 13, 18, 11}},
    {{14, 12, 15, 15}, {0, kSharp, 0, 0}},
    {{13, 10, 20, 11}},
    {{13, 10, 20, 11}},
};

// Bar 1: the bass's F sharp on beat 1, the soprano's F on beat 3; bar 2: the soprano's F sharp on beat 1,
// the bass's plain F on beat 3.
const std::vector<SignedChord> kSignsInBothStaffs = {
    {{13, 10, 18, 16}, {0, 0, 0, kSharp}}, {{12, 9, 19, 17}},  {{11, 8, 18, 14}},  {{10, 8, 17, 13}},
    {{11, 9, 18, 14}, {kSharp, 0, 0, 0}},  {{12, 10, 17, 13}}, {{13, 10, 18, 16}}, {{12, 9, 17, 17}},
};

struct SharedSignCommandCase {
    const char* name;
    const std::vector<SignedChord>* chords;
    int (*run)(ComposeDriver&, ScriptedComposeUi&);
    int melodyVoice;  ///< kept as it sounds
    int doubledVoice; ///< sounds an octave below the soprano after the command; -1 none
};

// A command writes back the voices it sets; every note it leaves alone, in those voices or the others of
// their staffs, sounds as before, and a doubled note sounds as the command chose it.
TEST_F(ComposeAnalysisTest, CommandsKeepThePitchOfEveryNoteTheyLeaveAlone) {
    const SharedSignCommandCase cases[] = {
        {"double voice, issue's bars", &kSignsInBothStaffs, DoubleTheSopranoIntoTheTenor, 0, 2},
        {"double voice", &kBorrowedSharps, DoubleTheSopranoIntoTheTenor, 0, 2},
        {"passing notes", &kBorrowedSharps, AddPassingNotesToHarmonies, 0, -1},
        {"accompaniment", &kBorrowedSharps, AccompanyTheSoprano, 0, -1},
        {"realise chords", &kBorrowedSharps, RealiseChordsUnderTheSoprano, 0, -1},
        {"figured bass", &kBorrowedSharps, RealiseTheFiguredBass, 3, -1},
    };
    for (const SharedSignCommandCase& c : cases) {
        doc = std::make_unique<CVarnelDoc>();
        doc->OnNewDocument();
        std::vector<std::array<int, CVarnelDoc::kVoiceCount>> lines;
        for (const SignedChord& chord : *c.chords) {
            lines.push_back(chord.lines);
        }
        AddChords(lines);
        doc->InsertTaktstrich(48, CTaktstrich::kPlain, false);
        for (std::size_t n = 0; n < c.chords->size(); ++n) {
            for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
                const int sign = (*c.chords)[n].signs[static_cast<std::size_t>(v)];
                if (sign != 0) {
                    const CNotePause note = doc->GetNotePause(v, static_cast<int>(n));
                    doc->ChangeNote(v, static_cast<int>(n), note.pitch, sign, note.line, note.length, false);
                }
            }
        }
        // The phrase ends on the last chord.
        const int last = doc->GetNotePauseCount(0) - 1;
        const CNotePause end = doc->GetNotePause(0, last);
        doc->ChangeNote(0, last, end.pitch, end.accidental, end.line, end.length, true);
        doc->RefreshAccidentalsAndTies();
        const std::string before = VoicesText(*doc);
        std::array<std::vector<int>, CVarnelDoc::kVoiceCount> sounding;
        std::array<std::vector<std::array<int, 3>>, CVarnelDoc::kVoiceCount> positions;
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            sounding[static_cast<std::size_t>(v)] = SoundingUnits(*doc, v);
            positions[static_cast<std::size_t>(v)] = Positions(*doc, v);
        }

        ComposeDriver driver = Driver();
        ASSERT_EQ(c.run(driver, ui_), kComposeDone) << c.name;

        int leftAlone = 0;
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            const auto sv = static_cast<std::size_t>(v);
            if (v == c.melodyVoice || Positions(*doc, v) == positions[sv]) {
                ++leftAlone;
                EXPECT_EQ(SoundingUnits(*doc, v), sounding[sv]) << c.name << ": voice " << v << "\n"
                                                                << VoicesText(*doc);
            }
        }
        EXPECT_LT(leftAlone, CVarnelDoc::kVoiceCount) << c.name << ": the command set a voice";
        if (c.doubledVoice >= 0) {
            // The doubled voice may lie two octaves below where the octave leaves its range.
            const auto pitchClasses = [](std::vector<int> units) {
                for (int& pitch : units) {
                    pitch = pitch < 0 ? -1 : pitch % 12;
                }
                return units;
            };
            EXPECT_EQ(pitchClasses(SoundingUnits(*doc, c.doubledVoice)), pitchClasses(SoundingUnits(*doc, 0)))
                << c.name << "\n"
                << VoicesText(*doc);
        }
        while (doc->CanUndo() && VoicesText(*doc) != before) {
            doc->Undo();
        }
        EXPECT_EQ(VoicesText(*doc), before) << c.name << ": Undo restores the voices";
    }
}

/// The element of voice v that sounds at time t, followed along its ties to the last piece: the one
/// that carries the fermata of a held note; -1 when none sounds there.
int HeldElementAt(const CVarnelDoc& doc, int v, int t) {
    int time = 0;
    for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
        const int length = std::max(doc.GetNotePause(v, i).length, 0);
        if (length > 0 && time <= t && t < time + length) {
            while (i + 1 < doc.GetNotePauseCount(v) && !doc.GetNotePause(v, i).IsRest() && doc.GetTie(v, i)) {
                ++i;
            }
            return i;
        }
        time += length;
    }
    return -1;
}

// The score set in four voices with a fermata over every voice at both phrase ends, on the note that
// sounds up to the end. A command that rewrites a voice keeps its fermatas over the chords they stand
// over, on the note that now sounds up to the phrase end, and one it leaves alone keeps them where they
// were.
TEST_F(ComposeAnalysisTest, CommandsKeepTheFermatasOfEveryVoice) {
    struct Case {
        const char* name;
        int (*run)(ComposeDriver&, ScriptedComposeUi&);
        int rewritten;      ///< a voice the command surely rewrites, -1 none
        bool moveFirstNote; ///< that voice's first note a step up before, for the command to put back
    };
    const Case cases[] = {
        {"double voice", DoubleTheSopranoIntoTheAlto, 1, false},
        {"passing notes", AddUpperNeighbours, 2, false},
        {"vary phrase", VaryAroundTheAlto, -1, false},
        {"realise chords over the symbols", RealiseOverTheSymbols, 2, true},
    };
    for (const Case& c : cases) {
        doc = std::make_unique<CVarnelDoc>();
        doc->OnNewDocument();
        ComposeTwoPhrases();
        const std::vector<int> phraseEnds = FermataEnds(*doc, 0);
        ASSERT_EQ(phraseEnds.size(), 2U) << c.name;
        for (int v = 1; v < CVarnelDoc::kVoiceCount; ++v) {
            for (const int t : phraseEnds) {
                const int i = HeldElementAt(*doc, v, t - 1);
                ASSERT_GE(i, 0) << c.name << ": voice " << v << " at " << t;
                const CNotePause note = doc->GetNotePause(v, i);
                doc->ChangeNote(v, i, note.pitch, note.accidental, note.line, note.length, true);
            }
        }
        if (c.moveFirstNote) {
            const CNotePause note = doc->GetNotePause(c.rewritten, 0);
            doc->ChangeNote(c.rewritten, 0, note.pitch, note.accidental, note.line + 1, note.length, false);
            doc->RefreshAccidentalsAndTies();
        }
        ui_.layouter.LayoutScore(*doc);
        const std::string rewritten = c.rewritten >= 0 ? VoicesText(*doc, c.rewritten, c.rewritten) : "";

        ComposeDriver driver = Driver();
        ASSERT_EQ(c.run(driver, ui_), kComposeDone) << c.name;
        if (c.rewritten >= 0) {
            ASSERT_NE(VoicesText(*doc, c.rewritten, c.rewritten), rewritten)
                << c.name << ": voice " << c.rewritten;
        }

        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            for (const int t : phraseEnds) {
                const int i = HeldElementAt(*doc, v, t - 1);
                ASSERT_GE(i, 0) << c.name << ": voice " << v << " at " << t;
                EXPECT_NE(doc->GetNotePause(v, i).fermata, 0)
                    << c.name << ": voice " << v << " at " << t << "\n"
                    << VoicesText(*doc, v, v);
            }
            EXPECT_EQ(FermataEnds(*doc, v), phraseEnds) << c.name << ": voice " << v;
        }
    }
}

// The first phrase realised in C major, the second phrase a melody under empty symbols in G major (a key
// pair where it begins). A command that sets voices over the harmonies the score holds leaves every
// symbol as it was, its key too: the empty symbols keep the key the piece goes to after the first phrase.
TEST_F(ComposeAnalysisTest, CommandsOnAScoreSetInPartLeaveEverySymbolAsItWas) {
    struct Case {
        const char* name;
        int (*run)(ComposeDriver&, ScriptedComposeUi&);
    };
    const Case cases[] = {
        {"double voice", DoubleTheSopranoIntoTheAlto},
        {"passing notes", AddUpperNeighbours},
        {"vary phrase", VaryAroundTheAlto},
    };
    const Tonart secondPhraseKey(1, false);
    for (const Case& c : cases) {
        RealiseTheFirstOfTwoPhrases(c.name);
        doc->AddFunktionenForOnsets();
        ui_.layouter.LayoutScore(*doc);
        int secondPhrase = 0;
        while (secondPhrase < doc->GetFunktionCount() && SymbolOnsetOf(*doc, secondPhrase) < 96) {
            ++secondPhrase;
        }
        ASSERT_LT(secondPhrase, doc->GetFunktionCount()) << c.name;
        doc->SetModulationAt(secondPhraseKey, doc->GetFunktionKey(secondPhrase), secondPhrase);
        ui_.layouter.LayoutScore(*doc);
        const std::map<int, std::vector<std::string>> before = StoredSymbols(*doc);
        ASSERT_GT(before.size(), 10U) << c.name << ": both phrases have their symbols";

        ComposeDriver driver = Driver();
        ASSERT_EQ(c.run(driver, ui_), kComposeDone) << c.name;
        ui_.layouter.LayoutScore(*doc);

        // The onsets there were keep their symbols; one the command added has an empty symbol in the key
        // in force there.
        std::map<int, std::vector<std::string>> after = StoredSymbols(*doc);
        for (int n = 1; n < doc->GetFunktionCount(); ++n) {
            const int onset = SymbolOnsetOf(*doc, n);
            if (!before.contains(onset)) {
                EXPECT_TRUE(std::as_const(*doc).GetFunktion(n).IsEmpty()) << c.name << ": at " << onset;
                EXPECT_EQ(doc->GetFunktionKey(n).GetIndex(), doc->GetFunktionKey(n - 1).GetIndex())
                    << c.name << ": at " << onset;
                after.erase(onset);
            }
        }
        EXPECT_EQ(after, before) << c.name;
    }
}

// ---- describe harmonies ----

TEST_F(ComposeAnalysisTest, DescribeHarmoniesTakesPopStyleSilentlyForAStyleThatLeftTheCatalogue) {
    ComposeTwoPhrases();
    doc->GetKompPar().style = "Gone style";
    doc->GetKompPar().distance = 8;
    presenter_.shown.clear();
    EXPECT_EQ(Driver().OnHarmonischeAnalyse(), kComposeDone);
    EXPECT_TRUE(presenter_.shown.empty()) << "no message";
    EXPECT_EQ(doc->GetKompPar().style, kPopStyleName);
    EXPECT_EQ(doc->GetKompPar().distance, stilliste_.GetAt(0).komp.distance);
    EXPECT_EQ(ui_.harmanalyseProposal.chordSchema, 3) << "the schema of \"Pop style\"";
    EXPECT_EQ(app_.GetMelodyVoice(), 0);

    // Also when the dialog is cancelled the document keeps "Pop style".
    doc->GetKompPar().style = "Gone style";
    ui_.komposOk = false;
    EXPECT_EQ(Driver().OnHarmonischeAnalyse(), kComposeCancelled);
    EXPECT_EQ(doc->GetKompPar().style, kPopStyleName);
}

TEST_F(ComposeAnalysisTest, DescribeHarmoniesOverMarkedNotesReplacesTheMarkedSymbolsOnly) {
    ComposeTwoPhrases();
    const std::vector<std::string> marked = MarkSymbols();
    // The soprano marked from the first note of bar 2 to the first of bar 3: the symbols of bar 2.
    ui_.marking = MarkingOf(0, 0x01, 4, 7);
    ASSERT_EQ(Driver().OnHarmonischeAnalyse(), kComposeDone);
    EXPECT_EQ(ui_.harmanalyseProposal.rangeMode, kRangeMarking);
    bool changedInside = false;
    for (int n = 0; n < doc->GetFunktionCount(); ++n) {
        const int onset = SymbolOnsetOf(*doc, n);
        if (onset < 48 || onset >= 96) {
            EXPECT_EQ(SymbolFields(*doc, n), marked[static_cast<std::size_t>(n)]) << "symbol at " << onset;
        } else {
            changedInside = changedInside || SymbolFields(*doc, n) != marked[static_cast<std::size_t>(n)];
        }
    }
    EXPECT_TRUE(changedInside);
}

TEST_F(ComposeAnalysisTest, DescribeHarmoniesUsesTheStylesSchemaWhateverTheDialogSays) {
    // I IV V I: the baroque schema names them T S D T, the jazz schema gives chord names.
    AddChords({{17, 15, 24, 13}, {15, 13, 23, 16}, {16, 14, 24, 10}, {17, 15, 24, 13}});
    stilliste_.ElementAt(0).akkordschema = 0;
    ui_.harmanalyseAnswer = HarmanalyseAnswer{0, 3};
    ASSERT_EQ(Driver().OnHarmonischeAnalyse(), kComposeDone);
    EXPECT_EQ(FunctionTypes(*doc),
              (std::vector<int>{CFunktionStandard::kTonic, CFunktionStandard::kSubdominant,
                                CFunktionStandard::kDominant, CFunktionStandard::kTonic}));
}

// ---- voice-leading examination ----

TEST_F(ComposeAnalysisTest, SecondExaminationStartsFromTheFirstOnesSettings) {
    ComposeTwoPhrases();
    ui_.stimmfAnswer = StimmfAnalyseAnswer{0, true, 1};
    ASSERT_EQ(Driver().OnStimmfanalyse(), kComposeDone);
    EXPECT_EQ(ui_.stimmfProposal.chordSchema, 3) << "the first run takes the style's schema";
    EXPECT_FALSE(ui_.stimmfProposal.reanalyse) << "the range holds harmonies";

    // Another document, in the same run.
    doc = std::make_unique<CVarnelDoc>();
    doc->OnNewDocument();
    AddTwoPhraseMelody();
    ui_.stimmfAnswer.reset();
    ASSERT_EQ(Driver().OnStimmfanalyse(), kComposeDone);
    EXPECT_EQ(ui_.stimmfProposal.chordSchema, 1);
    EXPECT_TRUE(ui_.stimmfProposal.reanalyse);

    // Without the dialog the remembered settings are used.
    const int shown = ui_.stimmfShown;
    ASSERT_EQ(Driver().OnStimmfuehrungsanalyse(false), kComposeDone);
    EXPECT_EQ(ui_.stimmfShown, shown);
    EXPECT_EQ(services_.examinationSchema, 1);
    EXPECT_EQ(services_.examinationReanalyse, 1);
}

TEST_F(ComposeAnalysisTest, ExaminationKeepsTheRememberedSchemaWhenNoneIsChosen) {
    ComposeTwoPhrases();
    services_.examinationSchema = 2;
    ui_.stimmfAnswer = StimmfAnalyseAnswer{0, true, -1};
    ASSERT_EQ(Driver().OnStimmfanalyse(), kComposeDone);
    EXPECT_EQ(services_.examinationSchema, 2);
}

TEST_F(ComposeAnalysisTest, ExaminationWithoutSymbolsAnalysesFirst) {
    // I IV V I without harmonies: the first examination proposes a new analysis, which writes them.
    AddChords({{17, 15, 24, 13}, {15, 13, 23, 16}, {16, 14, 24, 10}, {17, 15, 24, 13}});
    stilliste_.ElementAt(0).akkordschema = 0;
    ASSERT_FALSE(HasFunktionenInRange(*doc, 0, 48));
    app_.SetMelodyVoice(2);
    ASSERT_EQ(Driver().OnStimmfanalyse(), kComposeDone);
    EXPECT_TRUE(ui_.stimmfProposal.reanalyse);
    EXPECT_EQ(ui_.stimmfProposal.chordSchema, 0);
    EXPECT_TRUE(HasFunktionenInRange(*doc, 0, 48)) << "symbols written before the rating";
    EXPECT_EQ(app_.GetMelodyVoice(), 0) << "the examination's melody voice is put back after the rating";
    EXPECT_EQ(doc->GetLastActionCode(), CVarnelDoc::kUndoVoiceLeadingAnalysis);
}

TEST_F(ComposeAnalysisTest, ParallelFifthsAreMarkedOnTheirNotes) {
    // I, ii, I with soprano and bass a twelfth apart throughout: G4/C3, A4/D3, G4/C3. The jazz schema
    // knows no parallels: the style's schema is the baroque one.
    AddChords({{12, 10, 20, 13}, {13, 11, 16, 14}, {12, 10, 20, 13}});
    stilliste_.ElementAt(0).akkordschema = 0;
    ASSERT_EQ(Driver().OnStimmfanalyse(), kComposeDone);
    const int red = NoteColourOf(kStimmfuehrungsfehlerColour);
    for (const int v : {0, 3}) {
        EXPECT_EQ(doc->GetNoteColour(v, 1), red) << "voice " << v;
        EXPECT_NE(doc->GetNoteAnnotation(v, 1).find("Fifth parallel"), std::string::npos)
            << "voice " << v << ": " << doc->GetNoteAnnotation(v, 1);
    }
    EXPECT_EQ(doc->GetNoteColour(1, 0), 0) << "the alto has nothing to do with it";
}

} // namespace
