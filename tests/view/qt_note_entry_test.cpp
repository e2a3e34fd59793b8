// The score window's keyboard note entry: the key table, the dotted pair, the repeat keys, shorten and
// lengthen, pitch steps, the cursor keys, and what the main frame and playback see of the keys.
#include "model/app/VirtualKeys.h"
#include "tests/view/TableKeymaps.h"
#include "tests/view/ViewInputFixture.h"

namespace {

// Adds nothing of its own; it names this group of tests and serves as the base of the cursor key
// fixture below.
class NoteEntryTest : public ViewInputTest {};

TEST_F(NoteEntryTest, LettersEnterNotesByVoiceOctaveAndShift) {
    struct Case {
        const char* name;
        int voice;
        int octave;
        Qt::KeyboardModifiers modifiers;
        int line;
    };
    // An octave is seven lines. Shift adds one octave to the chosen shift, so the bass C goes from
    // 13 to 13 + 3 * 7 = 34, and the alto C an octave down lands on 8 - 7 = 1, the lowest line
    // that is accepted.
    const Case cases[] = {
        {"C in the soprano: middle C", 0, 0, Qt::NoModifier, 8},
        {"C in the bass", 3, 0, Qt::NoModifier, 13},
        {"Shift+C in the bass two octaves up", 3, 2, Qt::ShiftModifier, 34},
        {"C an octave down in the alto", 1, -1, Qt::NoModifier, 1},
    };
    for (const Case& c : cases) {
        Choose(c.voice, 3);
        frame.SetOctaveShift(c.octave);
        const int count = Count(c.voice);
        Type(Qt::Key_C, c.modifiers);
        // The next check reads the element at the old count, so the test has to stop here if
        // nothing was added.
        ASSERT_EQ(Count(c.voice), count + 1) << c.name;
        EXPECT_EQ(LineAndLength(c.voice, count), std::make_pair(c.line, 12)) << c.name;
        EXPECT_EQ(view->GetCursorIndex(), count + 1) << c.name;
    }
    // Below line 1 nothing is entered.
    Choose(0, 3);
    frame.SetOctaveShift(-2);
    Type(Qt::Key_C);
    EXPECT_EQ(Count(0), 1);
}

TEST_F(NoteEntryTest, WithoutANoteValueLettersEnterNothing) {
    for (const int value : {CMainFrame_t::kNoValue, 8}) {
        Choose(0, value);
        Type(Qt::Key_C);
        EXPECT_EQ(Count(0), 0) << value;
    }
    Choose(CMainFrame_t::kSymbolRow, 3);
    Type(Qt::Key_C);
    EXPECT_EQ(Count(0), 0) << "the symbol row takes no notes";
}

TEST_F(NoteEntryTest, QHeldCountsAsShift) {
    Choose(0, 3);
    Holding(Qt::Key_Q, [&] { Type(Qt::Key_D); });
    EXPECT_EQ(LineAndLength(0, 0), std::make_pair(16, 12));
    Type(Qt::Key_D);
    EXPECT_EQ(LineAndLength(0, 1), std::make_pair(9, 12)) << "released";
}

TEST_F(NoteEntryTest, CommaMakesADottedPair) {
    Choose(0, 3);
    Type(Qt::Key_Comma);
    EXPECT_TRUE(frame.IsDotted());
    // The dot makes the quarter 12 + 6 = 18. The eighth that follows adds 6, so the pair fills 24,
    // two plain quarters, and then the chosen value returns to the quarter by itself.
    Type(Qt::Key_C);
    EXPECT_EQ(LineAndLength(0, 0).second, 18);
    EXPECT_EQ(frame.GetNoteValue(), 4) << "the eighth follows";
    EXPECT_FALSE(frame.IsDotted());
    Type(Qt::Key_D);
    EXPECT_EQ(LineAndLength(0, 1).second, 6);
    EXPECT_EQ(frame.GetNoteValue(), 3) << "back to the quarter";
    Type(Qt::Key_E);
    EXPECT_EQ(LineAndLength(0, 2).second, 12);

    Choose(0, 5);
    Type(Qt::Key_Comma);
    EXPECT_FALSE(frame.IsDotted()) << "a sixteenth is never dotted";
    Choose(0, CMainFrame_t::kNoValue);
    Type(Qt::Key_Comma);
    EXPECT_FALSE(frame.IsDotted()) << "no value, no dot";
}

TEST_F(NoteEntryTest, SpaceEntersARestAndRepeatKeysRepeatTheElementBefore) {
    Choose(0, 3);
    Type(Qt::Key_G);
    // The event has no keycode, so & is read as Shift+7 on the US layout; the ) further down is
    // read as Shift+0 in the same way.
    Type(Qt::Key_Ampersand, Qt::ShiftModifier);
    EXPECT_EQ(LineAndLength(0, 1), std::make_pair(12, 12)) << "Shift+7 repeats the note";
    Type(Qt::Key_ParenRight, Qt::ShiftModifier);
    ASSERT_EQ(Count(0), 3);
    EXPECT_EQ(LineAndLength(0, 2), std::make_pair(12, 12)) << "Shift+0 repeats it";
    // The tie is stored with the earlier of the two notes, index 1 here, and not with the repeated
    // one.
    EXPECT_TRUE(doc->GetTie(0, 1)) << "and ties to it";
    Type(Qt::Key_Space);
    EXPECT_TRUE(doc->GetNotePause(0, 3).IsRest());
    // The element before the caret is now a rest, which cannot be tied, so the key enters nothing
    // at all instead of a plain copy.
    Type(Qt::Key_ParenRight, Qt::ShiftModifier);
    EXPECT_EQ(Count(0), 4) << "no tie after a rest";
    Type(Qt::Key_Ampersand, Qt::ShiftModifier);
    ASSERT_EQ(Count(0), 5);
    EXPECT_TRUE(doc->GetNotePause(0, 4).IsRest()) << "Shift+7 repeats the rest";
    frame.SetNoteValue(CMainFrame_t::kNoValue);
    Type(Qt::Key_Ampersand, Qt::ShiftModifier);
    Type(Qt::Key_Space);
    EXPECT_EQ(Count(0), 5) << "no value: nothing";
}

TEST_F(NoteEntryTest, EscClearsTheEntryState) {
    Choose(0, 3);
    frame.SetDotted(true);
    frame.SetAccidental(1);
    frame.SetFermata(true);
    frame.SetVolta(1);
    Type(Qt::Key_Escape);
    EXPECT_EQ(frame.GetNoteValue(), 0);
    EXPECT_FALSE(frame.IsDotted());
    EXPECT_EQ(frame.GetAccidental(), 0);
    EXPECT_FALSE(frame.GetFermata());
    EXPECT_EQ(frame.GetVolta(), 0);
    // The bar line kind is chosen and cleared in a second round, apart from the note settings
    // above.
    frame.SelectBarLineKind(2);
    Type(Qt::Key_Escape);
    EXPECT_EQ(frame.GetBarLineKind(), CMainFrame_t::kNoBarLine);
}

TEST_F(NoteEntryTest, TheMainFrameSeesTheKeysAfterTheView) {
    // With no value chosen the digit enters nothing in the view and reaches the main frame, which
    // turns 8 into value 4. The accidental chosen next applies to one note only: the C takes it
    // and the frame is back at 0.
    Choose(0, CMainFrame_t::kNoValue);
    Type(Qt::Key_8);
    EXPECT_EQ(frame.GetNoteValue(), 4) << "8 chooses the eighth";
    Type(Qt::Key_Equal);
    EXPECT_EQ(frame.GetAccidental(), 1) << "the = key is the sharp";
    Type(Qt::Key_C);
    EXPECT_EQ(doc->GetNotePause(0, 0).accidental, 1);
    EXPECT_EQ(frame.GetAccidental(), 0) << "cleared by the entry";
}

TEST_F(NoteEntryTest, SignKeysWorkByTheCharacterTheyTypeOnEveryLayout) {
    // The Qt key comes before the X keycode here, the other way round from the table in the key
    // translator test.
    struct Case {
        const char* name;
        const KeymapLookup* keymap;
        int qtKey;
        int xKeycode;
        Qt::KeyboardModifiers modifiers;
        int accidental;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    // A sign that needs Shift to be typed counts as the plain sign: US Shift+= types + and gives
    // 1. Shift on a key that already types the sign by itself goes one further: German Shift++
    // gives 2 and US Shift+- gives -2.
    const Case cases[] = {
        {"US =", &UsKeymap(), Qt::Key_Equal, 21, none, 1},
        {"US + (Shift+=)", &UsKeymap(), Qt::Key_Plus, 21, shift, 1},
        {"US # (Shift+3)", &UsKeymap(), Qt::Key_NumberSign, 12, shift, 1},
        {"US ? (Shift+/): the named key with Shift", &UsKeymap(), Qt::Key_Question, 61, shift, 2},
        {"US -", &UsKeymap(), Qt::Key_Minus, 20, none, -1},
        {"US _ (Shift+-)", &UsKeymap(), Qt::Key_Underscore, 20, shift, -2},
        {"German #", &GermanKeymap(), Qt::Key_NumberSign, 51, none, 1},
        {"German Shift+#", &GermanKeymap(), Qt::Key_Apostrophe, 51, shift, 2},
        {"German +", &GermanKeymap(), Qt::Key_Plus, 35, none, 1},
        {"German Shift++", &GermanKeymap(), Qt::Key_Asterisk, 35, shift, 2},
        {"German -", &GermanKeymap(), Qt::Key_Minus, 61, none, -1},
    };
    for (const Case& c : cases) {
        // The keymap is shared by the whole program, so it has to be put back at the end of the
        // test or later tests would read their keys through it.
        SetKeymapLookup(c.keymap);
        Choose(0, 3);
        // Starting from 0 makes sure the value checked below comes from this key and not from the
        // row before.
        frame.SetAccidental(0);
        TypeNative(c.qtKey, c.xKeycode, c.modifiers);
        EXPECT_EQ(frame.GetAccidental(), c.accidental) << c.name;
        Type(Qt::Key_C);
        EXPECT_EQ(doc->GetNotePause(0, Count(0) - 1).accidental, c.accidental)
            << c.name << ": the note has it";
    }
    // A digit that means something keeps its place: Shift+1 types '+' on the Swiss keyboard.
    SetKeymapLookup(&NoKeymap());
    frame.SetAccidental(0);
    // Keycode 10 is the place of the 1 key. Its digit wins over the + it types, so a rest is
    // chosen and the accidental stays 0.
    TypeNative(Qt::Key_Plus, 10, shift);
    EXPECT_EQ(frame.GetNoteValue(), CMainFrame_t::kFirstRest) << "the whole rest";
    EXPECT_EQ(frame.GetAccidental(), 0);
    SetKeymapLookup(nullptr);
}

TEST_F(NoteEntryTest, DuringPlaybackOnlyEscActsAndStops) {
    Choose(0, 3);
    // While this is set the view keeps the keys to itself: the digit 8 would otherwise reach the
    // main frame and change the note value from 3 to 4.
    doc->SetPlaying(true);
    Type(Qt::Key_C);
    Type(Qt::Key_Space);
    Type(Qt::Key_8);
    EXPECT_EQ(Count(0), 0);
    EXPECT_EQ(frame.GetNoteValue(), 3) << "the main frame does not see the key either";
    EXPECT_FALSE(doc->IsStopRequested());
    Type(Qt::Key_Escape);
    EXPECT_TRUE(doc->IsStopRequested());
    // Outside playback Esc would have cleared the value to 0, as the test of the entry state
    // shows.
    EXPECT_EQ(frame.GetNoteValue(), 3) << "Esc only stops";
    doc->SetPlaying(false);
}

TEST_F(NoteEntryTest, DuringPlayingInOnlyTheMainFrameSeesTheKeys) {
    Choose(0, 3);
    // The state belongs to the frame and is set back to idle at the end. Unlike playback, it does
    // not involve the document's playing flag.
    frame.GetEinspielen().state = EinspielenState::kPlayingIn;
    Type(Qt::Key_C);
    EXPECT_EQ(Count(0), 0);
    frame.GetEinspielen().state = EinspielenState::kIdle;
}

TEST_F(NoteEntryTest, AFullVoiceMovesNoCursor) {
    const CNotePause note(0, 0, 14, 12, false, 0);
    // Appending until it is refused fills the voice without the test having to know how many
    // elements fit.
    while (doc->AppendNotePause(0, note)) {
    }
    const int count = Count(0);
    Choose(0, 3);
    // A caret in the middle of the voice shows that a refused entry leaves it alone, wherever it
    // stands.
    view->SetCursorIndex(5);
    Type(Qt::Key_C);
    EXPECT_EQ(Count(0), count);
    EXPECT_EQ(view->GetCursorIndex(), 5);
}

TEST_F(NoteEntryTest, ShortenAndLengthenTheElementAtTheCaret) {
    struct Case {
        int length;
        bool lengthen;
        int after;
    };
    // The lengths form a ladder, with 3, 6, 9, 12, 18 and 24 at its lower end. Each key press
    // moves one rung, so 18 goes to 12 or 24. At the ends, 3 and 72, the length stays as it is.
    const Case cases[] = {{18, false, 12}, {18, true, 24}, {48, true, 72}, {72, true, 72}, {6, false, 3},
                          {3, false, 3},   {3, true, 6},   {9, true, 12},  {24, false, 18}};
    Choose(0, 3);
    Type(Qt::Key_E);
    for (const Case& c : cases) {
        // The length is written straight into the note, and the modified flag is cleared
        // afterwards, so only the key press can set the flag again.
        doc->GetNotePause(0, 0).length = c.length;
        doc->SetModifiedFlag(false);
        view->SetCursorIndex(0);
        Type(c.lengthen ? Qt::Key_Greater : Qt::Key_Less, Qt::ShiftModifier);
        EXPECT_EQ(LineAndLength(0, 0).second, c.after)
            << c.length << (c.lengthen ? " lengthened" : " shortened");
        // At either end of the ladder nothing changes, and then the document must not ask to be
        // saved.
        EXPECT_EQ(doc->IsModified(), c.after != c.length) << c.length;
    }
    // The key left of the bottom letter row: alone it shortens, with Shift it lengthens.
    doc->GetNotePause(0, 0).length = 12;
    // Keycode 94 is the extra key beside the left Shift. Alone it takes the quarter down from 12
    // to 9, and with Shift it brings it back to 12.
    TypeNative(Qt::Key_Less, 94);
    EXPECT_EQ(LineAndLength(0, 0).second, 9);
    TypeNative(Qt::Key_Greater, 94, Qt::ShiftModifier);
    EXPECT_EQ(LineAndLength(0, 0).second, 12);
    TypeNative(Qt::Key_Bar, 94, Qt::AltModifier);
    EXPECT_EQ(LineAndLength(0, 0).second, 12) << "with Alt it is the bar-line key";
    EXPECT_EQ(frame.GetBarLineKind(), 0);
}

TEST_F(NoteEntryTest, TripletMembersKeepTheirLengthAndPlaceholdersAreSkipped) {
    Choose(0, 4);
    Type(Qt::Key_C);
    Type(Qt::Key_D);
    Type(Qt::Key_E);
    doc->SetTriplet(0, 0, 2, true);
    // The length is read after the triplet is made, so the comparison holds whatever length the
    // group gives its members.
    const int member = LineAndLength(0, 0).second;
    view->SetCursorIndex(0);
    Type(Qt::Key_Greater, Qt::ShiftModifier);
    EXPECT_EQ(LineAndLength(0, 0).second, member);
    view->SetCursorIndex(3);
    Type(Qt::Key_F);
    // The placeholder takes index 3 and pushes the F to 4. With the caret on the placeholder the
    // key passes over it and lengthens the F from 6 to 9.
    doc->InsertPlaceholder(0, 3);
    view->SetCursorIndex(3);
    Type(Qt::Key_Greater, Qt::ShiftModifier);
    EXPECT_EQ(LineAndLength(0, 4).second, 9) << "the first sounding element at the caret";
}

TEST_F(NoteEntryTest, OAndPChangeThePitchAtTheCaret) {
    struct Case {
        const char* name;
        int key;
        Qt::Key held;
        Qt::Key arrow;
        int line;
        std::pair<int, int> writing;
    };
    const Case cases[] = {
        {"P+Up on E in C major: F", 0, Qt::Key_P, Qt::Key_Up, 10, {11, 0}},
        {"P+Up on B flat in F major: B natural", -1, Qt::Key_P, Qt::Key_Up, 14, {14, 3}},
        {"P+Down on F in C major: E", 0, Qt::Key_P, Qt::Key_Down, 11, {10, 0}},
        {"O+Up: a step", 0, Qt::Key_O, Qt::Key_Up, 10, {11, 0}},
        {"O+Down: a step", 0, Qt::Key_O, Qt::Key_Down, 10, {9, 0}},
    };
    for (const Case& c : cases) {
        // Each row needs an empty score, because the note is inserted at index 0 and read back
        // from there.
        NewScore();
        doc->SetKey(Tonart(c.key, false));
        Choose(0, 3);
        view->SetCursorIndex(0);
        doc->InsertNote(0, 0, 0, 0, c.line, 12, false, 0);
        view->UpdateAfterEdit();
        doc->SetModifiedFlag(false);
        // Without O or P held, the arrow would move the caret to another row. The checks on index
        // and voice make sure it changes the pitch only.
        Holding(c.held, [&] { Type(c.arrow); });
        const CNotePause& note = doc->GetNotePause(0, 0);
        EXPECT_EQ(std::make_pair(note.line, note.accidental), c.writing) << c.name;
        EXPECT_EQ(view->GetCursorIndex(), 0) << c.name;
        EXPECT_EQ(frame.GetInputVoice(), 0) << c.name;
        EXPECT_TRUE(doc->IsModified()) << c.name;
    }
}

TEST_F(NoteEntryTest, BeamsPlaceholdersAndBarLinesAtTheCaret) {
    Choose(0, 4);
    Type(Qt::Key_C);
    Type(Qt::Key_D);
    doc->SetModifiedFlag(false);
    // Tab works on the element before the caret, so index 1 sets the beam on element 0.
    view->SetCursorIndex(1);
    Type(Qt::Key_Tab);
    EXPECT_TRUE(doc->GetBeam(0, 0)) << "the element before the caret";
    EXPECT_TRUE(doc->IsModified()) << "a beam changed in place asks to be saved";
    Type(Qt::Key_End);
    Type(Qt::Key_L);
    EXPECT_TRUE(doc->GetNotePause(0, 2).IsPlaceholder());
    EXPECT_EQ(view->GetCursorIndex(), 3);

    // Index -1 addresses the opening of the score, which is not part of the bar line count.
    // Shift+T with no bar line to remove must not touch it.
    doc->GetTaktstrich(-1).label = "Exposition";
    Type(Qt::Key_T, Qt::ShiftModifier);
    EXPECT_EQ(doc->GetTaktstrich(-1).label, "Exposition")
        << "Shift+T without bar lines keeps the opening label";
    view->SetCursorIndex(1);
    Type(Qt::Key_T);
    ASSERT_EQ(doc->GetTaktstrichCount(), 1);
    // The caret at index 1 stands behind one eighth, so the bar line is set at time 6.
    EXPECT_EQ(doc->GetTaktstrichTime(0), 6U);
    Type(Qt::Key_T, Qt::ShiftModifier);
    EXPECT_EQ(doc->GetTaktstrichCount(), 0);
}

TEST_F(NoteEntryTest, BackspaceDeletesBeforeTheCaret) {
    Choose(0, 3);
    Type(Qt::Key_C);
    Type(Qt::Key_D);
    view->SetCursorIndex(0);
    // At index 0 there is no element before the caret, and both notes stay.
    Type(Qt::Key_Backspace);
    EXPECT_EQ(Count(0), 2) << "nothing before index 0";
    view->SetCursorIndex(2);
    Type(Qt::Key_Backspace);
    ASSERT_EQ(Count(0), 1);
    EXPECT_EQ(LineAndLength(0, 0).first, 8);
    EXPECT_EQ(view->GetCursorIndex(), 1);
}

class CursorKeyTest : public NoteEntryTest {
protected:
    /// Sixty quarters in each voice, bar lines every four.
    CursorKeyTest() {
        // Sixty quarters last 60 * 12 = 720, so the bar lines at every 48 make fifteen full bars
        // and the last one closes the voice. This is long enough to spread over several systems,
        // which the page and system jumps need.
        for (int v = 0; v < 4; ++v) {
            AddNotes(v, 60, kQuarter);
        }
        AddBarLines(48, 720);
        view->UpdateAfterEdit();
        frame.SetInputVoice(0);
    }
    // The index is looked up in the voice passed in, so that has to be the input voice for the
    // answer to be the caret's system.
    int SystemOfCursor(int v) const { return NoteAt(v, view->GetCursorIndex()).first; }
};

TEST_F(CursorKeyTest, LeftRightHomeAndEnd) {
    view->SetCursorIndex(0);
    Type(Qt::Key_Left);
    EXPECT_EQ(view->GetCursorIndex(), 0);
    Type(Qt::Key_Right);
    EXPECT_EQ(view->GetCursorIndex(), 1);
    Type(Qt::Key_End);
    // The last quarter has index 59; End goes one further, to the place where the next note would
    // be entered, and Right cannot leave it.
    EXPECT_EQ(view->GetCursorIndex(), 60);
    Type(Qt::Key_Right);
    EXPECT_EQ(view->GetCursorIndex(), 60);
    Type(Qt::Key_Home);
    EXPECT_EQ(view->GetCursorIndex(), 0);

    // Hidden placeholders are stepped over.
    doc->InsertPlaceholder(0, 1);
    view->UpdateAfterEdit();
    frame.SetPlaceholdersShown(false);
    // With the placeholder at index 1 hidden, one press goes from 0 to 2 and back. Once it is
    // shown again it is a stop like the others.
    Type(Qt::Key_Right);
    EXPECT_EQ(view->GetCursorIndex(), 2);
    Type(Qt::Key_Left);
    EXPECT_EQ(view->GetCursorIndex(), 0);
    frame.SetPlaceholdersShown(true);
    Type(Qt::Key_Right);
    EXPECT_EQ(view->GetCursorIndex(), 1);
}

TEST_F(CursorKeyTest, CtrlJumpsToBarLinesAndAltByPages) {
    view->SetCursorIndex(0);
    Type(Qt::Key_Right, Qt::ControlModifier);
    // Bars hold four quarters, so the bar starts are at indices 0, 4, 8 and so on.
    EXPECT_EQ(view->GetCursorIndex(), 4);
    Type(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(view->GetCursorIndex(), 8);
    view->SetCursorIndex(6);
    // From inside a bar the first press goes to that bar's own start, 6 to 4. Only a press made at
    // the start goes on to the bar before.
    Type(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(view->GetCursorIndex(), 4) << "the bar's first element";
    Type(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(view->GetCursorIndex(), 0) << "already there: the bar before";

    view->SetCursorIndex(0);
    Type(Qt::Key_Right, Qt::AltModifier);
    // A page holds two systems at this window size, so the jump lands in system 2. With no page
    // before it, the last Alt+Left goes to the very first element.
    EXPECT_EQ(SystemOfCursor(0), 2);
    Type(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(SystemOfCursor(0), 0);
    Type(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(view->GetCursorIndex(), 0);
    Type(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(SystemOfCursor(0), 1);
    EXPECT_EQ(frame.GetInputVoice(), 0) << "the same voice";
    // Only one system lies above, less than a page, so the jump stops in system 0.
    Type(Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(SystemOfCursor(0), 0);
}

TEST_F(CursorKeyTest, UpAndDownWalkTheRows) {
    view->SetCursorIndex(2);
    // The rows are visited from top to bottom, and after the symbol row the walk goes on with the
    // soprano of the next system.
    const int expected[] = {1, 2, 3, CMainFrame_t::kSymbolRow, 0};
    for (const int row : expected) {
        Type(Qt::Key_Down);
        EXPECT_EQ(frame.GetInputVoice(), row);
    }
    EXPECT_EQ(SystemOfCursor(0), 1) << "the symbol row leads to the next system's soprano";
    // Going up reverses the walk over the system break: first the symbol row of the system above,
    // then its bass.
    for (const int row : {CMainFrame_t::kSymbolRow, 3}) {
        Type(Qt::Key_Up);
        EXPECT_EQ(frame.GetInputVoice(), row);
    }
    EXPECT_EQ(SystemOfCursor(3), 0);
}

} // namespace
