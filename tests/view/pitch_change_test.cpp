// The pitch of the note at the caret changed in place: a staff step (O) and a semitone in the first
// written form that gives it (P).
#include "tests/document/DocumentFixture.h"
#include "view/entry/PitchChange.h"

namespace {

class PitchChangeTest : public DocumentTest {
protected:
    /// A score in the key with one soprano note at the line (written accidental `accidental`).
    void NoteIn(int keyAccidentals, int line, int accidental = 0) {
        doc->OnNewDocument();
        doc->SetKey(Tonart(keyAccidentals, false));
        AddNote(0, 0, line, 12, accidental);
        doc->ApplyAccidentals(0);
    }
    std::pair<int, int> Writing() const {
        const CNotePause& note = doc->GetNotePause(0, 0);
        return {note.line, note.accidental};
    }
};

TEST_F(PitchChangeTest, ASemitoneTakesTheFirstFormThatSoundsIt) {
    struct Case {
        const char* name;
        int key;
        int line;
        int accidental;
        bool up;
        std::pair<int, int> writing;
    };
    const Case cases[] = {
        {"E up in C major: F on the next line", 0, 10, 0, true, {11, 0}},
        {"B flat up in F major: a natural on the same line", -1, 14, 0, true, {14, 3}},
        {"F up in C major: a sharp", 0, 11, 0, true, {11, 1}},
        {"A up in F major: the next line is B flat", -1, 13, 0, true, {14, 0}},
        {"G down in C major: F sharp on the line below", 0, 12, 0, false, {11, 1}},
        {"C down in B flat major: B natural below", -2, 15, 0, false, {14, 3}},
        {"E flat up in C major: E without a sign", 0, 10, -1, true, {10, 0}},
        {"A natural down in E flat major: A flat without a sign", -3, 13, 3, false, {13, 0}},
    };
    for (const Case& c : cases) {
        NoteIn(c.key, c.line, c.accidental);
        const int pitch = doc->GetNotePause(0, 0).pitch;
        EXPECT_TRUE(entry::ChangeBySemitone(*doc, 0, 0, c.up)) << c.name;
        EXPECT_EQ(Writing(), c.writing) << c.name;
        EXPECT_EQ(doc->GetNotePause(0, 0).pitch, pitch + (c.up ? 1 : -1)) << c.name;
    }
}

TEST_F(PitchChangeTest, WithoutAFittingFormTheNoteStaysAsItWas) {
    // E double sharp sounds F sharp: G needs a form the search does not try.
    NoteIn(0, 10, 2);
    const int pitch = doc->GetNotePause(0, 0).pitch;
    EXPECT_FALSE(entry::ChangeBySemitone(*doc, 0, 0, true));
    EXPECT_EQ(Writing(), std::make_pair(10, 2));
    EXPECT_EQ(doc->GetNotePause(0, 0).pitch, pitch);
}

TEST_F(PitchChangeTest, OnlyNotesChange) {
    NoteIn(0, 10);
    AddRest(0, 12);
    doc->InsertPlaceholder(0, 2);
    for (const int i : {1, 2, 3, -1}) {
        EXPECT_FALSE(entry::ChangeBySemitone(*doc, 0, i, true)) << i;
        EXPECT_FALSE(entry::StepStaffLine(*doc, 0, i, true)) << i;
    }
    EXPECT_FALSE(entry::ChangeBySemitone(*doc, 4, 0, true));
}

TEST_F(PitchChangeTest, AStaffStepStopsAtTheEntryZone) {
    struct Case {
        int line;
        bool up;
        bool changed;
        int after;
    };
    const Case cases[] = {
        {28, true, true, 29}, {29, true, false, 29}, {1, false, true, 0}, {0, false, false, 0}};
    for (const Case& c : cases) {
        NoteIn(0, c.line, 1);
        EXPECT_EQ(entry::StepStaffLine(*doc, 0, 0, c.up), c.changed) << c.line;
        EXPECT_EQ(Writing(), std::make_pair(c.after, 1)) << c.line;
    }
}

} // namespace
