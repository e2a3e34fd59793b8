// The chord evaluation: the comparison of a symbol's chord with the sounding notes, and its dialog.
#include "engine/ui/CAuswert.h"
#include "engine/ui/ChordEvaluation.h"
#include "harmony/chords/ChordSlots.h"
#include "model/app/TextClipboard.h"
#include "tests/document/ui/DialogFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

/// A sounding note: letter step class 0-6 (C .. B), octave (4 holds middle C) and alteration.
struct Note {
    // Index into kMajorScale, so it must be 0 to 6; the constants C to B below are these indices.
    int stepClass;
    // A negative octave marks a silent voice, whose stepClass is then ignored.
    int octave;
    // In semitones, added to the pitch alone: G sharp and A flat get the same pitch but different
    // steps, which lets the cases tell a misspelled note from a right one.
    int alteration = 0;
};

// Semitones above C of the unaltered letters, indexed by step class.
constexpr int kMajorScale[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int C = 0, D = 1, E = 2, F = 3, G = 4, A = 5, B = 6;

/// The input of four voices (a voice without note: octave -1) over a chord of (step, label,
/// alteration) tones.
EvaluationInput Input(std::array<Note, 4> voices, std::vector<std::array<int, 3>> tones,
                      bool figuredBass = false) {
    // Voices run from soprano to bass, as the expected "S", "A", "T", "B" show. The tones must fit
    // the slots of the input, since the index k is not checked; the longest chord here has five.
    EvaluationInput input;
    input.figuredBassDisplay = figuredBass;
    for (std::size_t v = 0; v < 4; ++v) {
        const Note& note = voices[v];
        if (note.octave < 0) {
            // Leaves pitch and step of a silent voice at the defaults of EvaluationInput instead
            // of computing numbers from octave -1.
            continue;
        }
        // Octave 4 starts at 48 here, not at 60 as in MIDI: A4 is 12 * 4 + 9 = 57.
        input.pitch[v] = 12 * note.octave + kMajorScale[note.stepClass] + note.alteration;
        // Steps count letters and start one octave later than the pitches: A4 is 7 * 3 + 5 = 26.
        // The alteration leaves the step unchanged.
        input.step[v] = 7 * (note.octave - 1) + note.stepClass;
    }
    for (std::size_t k = 0; k < tones.size(); ++k) {
        input.toneStep[k] = tones[k][0];
        input.toneType[k] = tones[k][1];
        input.toneAlteration[k] = tones[k][2];
    }
    return input;
}

// The labels 1, 3 and 5 select the position texts Tonic, Third and Fifth; they are not derived
// from the step.
const std::vector<std::array<int, 3>> kCMajor = {{C, 1, 0}, {E, 3, 0}, {G, 5, 0}};

/// The rows as "name|position|voices|comment", the empty rows left out.
std::vector<std::string> Rows(const ChordEvaluation& evaluation) {
    std::vector<std::string> rows;
    for (const EvaluatedTone& tone : evaluation.rows) {
        const std::string row = tone.name + "|" + tone.position + "|" + tone.voices + "|" + tone.comment;
        // Three bare separators mean that all four fields are empty. A row that lacks just its
        // name, as for an alteration without a name, is kept.
        if (row != "|||") {
            rows.push_back(row);
        }
    }
    return rows;
}

TEST(ChordEvaluationTest, TonesAreComparedWithTheSoundingNotes) {
    struct Case {
        const char* name;
        EvaluationInput input;
        std::vector<std::string> rows;
        std::string foreignVoices;
        std::string foreignNames;
    };
    // Two cases worked out: G sharp 4 has pitch 48 + 7 + 1 = 56, pitch class 8 like the chord's A
    // flat (9 - 1), but letter 4 against 5, hence the enharmonic confusion. D with alteration 5
    // gives 2 + 5 = 7, the pitch class of the alto's G, so that row matches although it has no
    // name. A voice can thus appear in several rows, and a foreign note without a name is still
    // listed among the voices.
    const Case cases[] = {
        {"every tone in place",
         Input({Note{E, 5}, Note{G, 4}, Note{C, 4}, Note{C, 3}}, kCMajor),
         {"c|Tonic|T,B|Ok", "e|Third|S|Ok", "g|Fifth|A|Ok"},
         "",
         ""},
        {"missing tone, doubled third",
         Input({Note{E, 5}, Note{C, 5}, Note{E, 4}, Note{C, 3}}, kCMajor),
         {"c|Tonic|A,B|Ok", "e|Third|S,T|Doubled third", "g|Fifth||Note missing"},
         "",
         ""},
        {"the bass tone above the bass",
         Input({Note{C, 5}, Note{G, 4}, Note{C, 4}, Note{E, 3}}, kCMajor),
         {"c|Tonic|S,T|Note is in chord, but not in bass", "e|Third|B|Ok", "g|Fifth|A|Ok"},
         "",
         ""},
        {"G sharp for A flat",
         Input({Note{G, 4, 1}, Note{F, 4}, Note{C, 4}, Note{F, 3}}, {{F, 1, 0}, {A, 3, -1}, {C, 5, 0}}),
         {"f|Tonic|A,B|Ok", "a flat|Third|S|Enharmonic confusion", "c|Fifth|T|Ok"},
         "",
         ""},
        {"a foreign alto note",
         Input({Note{G, 5}, Note{A, 4}, Note{E, 4}, Note{C, 3}}, kCMajor),
         {"c|Tonic|B|Ok", "e|Third|T|Ok", "g|Fifth|S|Ok"},
         "A",
         "a"},
        {"foreign notes with accidentals, and one without a name",
         Input({Note{F, 5, 1}, Note{B, 4, -2}, Note{C, 4, 6}, Note{C, 3}}, kCMajor),
         {"c|Tonic|B|Ok", "e|Third||Note missing", "g|Fifth||Note missing"},
         "S, A, T",
         "f sharp, b 2flat"},
        {"silent voices are no foreign notes",
         Input({Note{E, 5}, Note{0, -1}, Note{0, -1}, Note{C, 3}}, kCMajor),
         {"c|Tonic|B|Ok", "e|Third|S|Ok", "g|Fifth||Note missing"},
         "",
         ""},
        {"a jazz thirteenth: no position beyond the tenth, no name beyond a double accidental",
         Input({Note{A, 5}, Note{B, 4, -1}, Note{E, 4}, Note{C, 3}},
               {{C, 1, 0}, {E, 3, 0}, {G, 5, 0}, {B, 7, -1}, {A, 13, 0}}),
         {"c|Tonic|B|Ok", "e|Third|T|Ok", "g|Fifth||Note missing", "b flat|Seventh|A|Ok", "a||S|Ok"},
         "",
         ""},
        {"alterations outside the table",
         Input({Note{E, 5}, Note{G, 4}, Note{C, 4}, Note{C, 3}}, {{C, 1, 0}, {D, 9, 5}, {F, 11, -5}}),
         {"c|Tonic|T,B|Ok", "|Ninth|A|Enharmonic confusion", "||T,B|Enharmonic confusion"},
         "S",
         "e"},
        {"figured bass",
         Input({Note{E, 5}, Note{G, 4}, Note{C, 4}, Note{C, 3}}, kCMajor, true),
         {"c|Bass tone|T,B|Ok", "e||S|Ok", "g||A|Ok"},
         "",
         ""},
        {"an empty symbol",
         Input({Note{E, 5}, Note{G, 4}, Note{C, 4}, Note{C, 3}}, {}),
         {},
         "S, A, T, B",
         "e, g, c, c"},
        {"labels outside 1..10",
         Input({Note{C, 5}, Note{0, -1}, Note{0, -1}, Note{C, 3}}, {{C, 0, 0}, {E, 12, 0}, {G, -1, 0}}),
         {"c||S,B|Ok", "e|||Note missing", "g|||Note missing"},
         "",
         ""},
    };
    // The case name goes with each expectation, because a failure does not stop the loop.
    for (const Case& c : cases) {
        const ChordEvaluation evaluation = EvaluateChord(c.input);
        EXPECT_EQ(Rows(evaluation), c.rows) << c.name;
        EXPECT_EQ(evaluation.foreignVoices, c.foreignVoices) << c.name;
        EXPECT_EQ(evaluation.foreignNames, c.foreignNames) << c.name;
    }
}

// NoteName takes the alteration first and the step class second, the reverse of the order in Note.
// Outside -2 to 2 or 0 to 6 the name is empty.
TEST(ChordEvaluationTest, NamesCoverEveryStepAndAlteration) {
    EXPECT_EQ(NoteName(-2, 0), "c 2flat");
    EXPECT_EQ(NoteName(-1, 6), "b flat");
    EXPECT_EQ(NoteName(0, 3), "f");
    EXPECT_EQ(NoteName(1, 4), "g sharp");
    EXPECT_EQ(NoteName(2, 6), "b 2sharp");
    EXPECT_EQ(NoteName(3, 0), "");
    EXPECT_EQ(NoteName(0, 7), "");
    EXPECT_EQ(NoteName(0, -1), "");
}

// ---- The dialog ----

class RecordingClipboard : public TextClipboard {
public:
    void SetText(const std::string& text) override { texts.push_back(text); }
    // Keeps the texts in order of arrival, so a test can check the number of copies as well as
    // their content.
    std::vector<std::string> texts;
};

class AuswertTest : public DialogTest {
protected:
    AuswertTest() { app_.SetTextClipboard(&clipboard_); }
    // Detaches the clipboard before the member is destroyed, as app_ would otherwise hold a
    // dangling pointer.
    ~AuswertTest() override { app_.SetTextClipboard(nullptr); }

    static QString Text(const QWidget& dialog, int id) {
        auto* label = Control<QLabel>(dialog, id);
        // A missing label yields a text of its own, so that an expected empty text cannot pass for
        // a control that does not exist.
        return label != nullptr ? label->text() : QStringLiteral("<none>");
    }

    /// A C major chord over C3 E4 G4 C5 with the alto on A4 instead of G4.
    static void FillCMajor(CAuswert& dialog) {
        ChordSlots chord;
        // Unused slots hold -1. The pitches and steps below follow the same formulas as Input,
        // soprano first.
        chord.steps = {C, E, G, -1, -1};
        chord.labels = {1, 3, 5, -1, -1};
        dialog.SetChord(chord);
        dialog.pitch = {60, 57, 52, 36};
        dialog.step = {28, 26, 23, 14};
    }

    RecordingClipboard clipboard_;
};

TEST_F(AuswertTest, ShowsTheComparisonRowByRow) {
    CAuswert dialog(false);
    FillCMajor(dialog);
    dialog.show();
    EXPECT_EQ(dialog.objectName(), QString::number(CAuswert::kDialogId));
    // The label ids run in blocks of five rows: names from 145, positions from 150, voices from
    // 155, comments from 160. Id 162 is therefore the comment of the third row, g. Ids 165 and 166
    // hold the foreign voices and their names.
    EXPECT_EQ(Text(dialog, 145), "c");
    EXPECT_EQ(Text(dialog, 150), "Tonic");
    EXPECT_EQ(Text(dialog, 155), "S,B");
    EXPECT_EQ(Text(dialog, 160), "Ok");
    EXPECT_EQ(Text(dialog, 146), "e");
    EXPECT_EQ(Text(dialog, 147), "g");
    EXPECT_EQ(Text(dialog, 162), "Note missing");
    EXPECT_EQ(Text(dialog, 148), "");
    EXPECT_EQ(Text(dialog, 165), "A");
    EXPECT_EQ(Text(dialog, 166), "a");
    // The pitches 60, 57, 52 and 36 have the classes 0, 9, 4 and 0; 9 is not in the chord, so the
    // alto alone stays unexplained.
    EXPECT_EQ(dialog.explained, (std::array{true, false, true, true}));
    EXPECT_EQ(dialog.tonePitchClass, (std::array{0, 4, 7, -1, -1}));
    EXPECT_EQ(dialog.result, 0);
    EXPECT_FALSE(dialog.initialising);
}

TEST_F(AuswertTest, StepButtonsCloseWithTheirResult) {
    const std::pair<int, int> cases[] = {{141, -1}, {298, -2}, {142, 1}, {299, 2}, {kIdOkButton, 0}};
    for (const auto& [id, result] : cases) {
        // A fresh dialog per button keeps the result of one case out of the next.
        CAuswert dialog(false);
        dialog.show();
        Control<QPushButton>(dialog, id)->click();
        // The cast is needed because the dialog's own result field hides QDialog::result().
        // Stepping buttons accept the dialog just as OK does; the field tells them apart.
        EXPECT_EQ(static_cast<QDialog&>(dialog).result(), QDialog::Accepted) << id;
        EXPECT_EQ(dialog.result, result) << id;
    }
}

TEST_F(AuswertTest, CtrlCCopiesTheNamesOfTheChordTones) {
    CAuswert dialog(false);
    FillCMajor(dialog);
    dialog.show();
    dialog.activateWindow();
    // Keyboard shortcuts depend on the active window, so the key is sent after activation has been
    // confirmed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(&dialog, Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(clipboard_.texts.size(), 1u);
    // The names come from the chord, not from the voices: g is copied though no voice sounds it,
    // and the alto's foreign a is left out.
    EXPECT_EQ(clipboard_.texts[0], "c e g");
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(AuswertTest, ReopensAtItsPositionFilledAfresh) {
    CAuswert dialog(true);
    FillCMajor(dialog);
    dialog.windowX = 70;
    dialog.windowY = 90;
    dialog.show();
    EXPECT_EQ(dialog.pos(), QPoint(70, 90));
    EXPECT_EQ(Text(dialog, 150), "Bass tone");
    EXPECT_EQ(Text(dialog, 151), "");
    dialog.move(150, 160);
    // Lets pending move events reach the dialog before the click closes it and the position is
    // checked.
    QApplication::processEvents();
    Control<QPushButton>(dialog, 142)->click();
    EXPECT_EQ(dialog.windowX, 150);
    EXPECT_EQ(dialog.windowY, 160);
    // Silences all voices between two showings of the same dialog. The second show() must compare
    // again and reset the result, which the step button had set to 1.
    dialog.pitch = {-1, -1, -1, -1};
    dialog.show();
    EXPECT_EQ(dialog.result, 0);
    EXPECT_EQ(Text(dialog, 160), "Note missing");
    EXPECT_EQ(Text(dialog, 165), "");
    help_.calls.clear();
    Control<QPushButton>(dialog, kIdHelpButton)->click();
    ASSERT_EQ(help_.calls.size(), 1u);
    EXPECT_EQ(help_.calls[0].first, 0x20000u + 130u);
}

} // namespace
