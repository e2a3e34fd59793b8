// Tests of the note glue: respelling a note for its voice's key, the library's inverse, and StartNote.
#include "model/app/CVarnelApp.h"
#include "model/sound/TuneNoteSpelling.h"
#include "tests/support/RecordingTune.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;
using tune_spelling::RespellForKey;
using tune_spelling::TuneNoteMidiKey;

// The alteration byte is the alteration plus 2: 0 is a double flat, 1 a flat, 2 none, 3 a sharp
// and 4 a double sharp. The pitch counts staff steps from middle C, seven to the octave, and has
// to fit a signed byte.
TuneNote Note(int pitch, int alterationByte, std::uint16_t voice = TuneNote::kDefaultPort) {
    return TuneNote{voice, static_cast<std::int8_t>(pitch), static_cast<std::uint8_t>(alterationByte), 0,
                    TuneNote::kNoNote};
}

// The key index sits in the low four bits. It runs from 0, seven flats, over 7, no accidentals, to
// 14, seven sharps; G major with its one sharp is 8, which gives the byte 0xB8.
TuneRequest RequestInKey(int keyIndex) {
    TuneRequest request;
    request.keyAndMode = static_cast<std::uint8_t>(0xB0 | keyIndex);
    return request;
}

TEST(TuneGlueTest, NotesAreRespelledFromTheTonicOfTheKey) {
    const struct {
        const char* label;
        int key;
        int pitch;
        int alteration;
        int expectedPitch;
        int expectedAlteration;
    } cases[] = {
        {"G major: the C above middle C is the fourth above the G below", 8, 7, 2, 3, 2},
        {"C sharp major: middle C is the tonic lowered", 14, 0, 2, 0, 1},
        {"no accidentals: unchanged", 7, 0, 2, 0, 2},
        {"no accidentals: a sharp stays", 7, -5, 3, -5, 3},
        {"no accidentals: a double flat stays", 7, 12, 0, 12, 0},
        {"C flat major counts from the octave below: middle C is the tonic raised", 0, 0, 2, -7, 3},
        {"F sharp major: F sharp is the tonic", 13, 3, 3, 0, 2},
        {"E flat major: D flat is the seventh lowered", 4, 1, 1, -1, 1},
        {"a key index outside the table counts as no accidentals", 15, 4, 2, 4, 2},
    };
    for (const auto& c : cases) {
        TuneNote note = Note(c.pitch, c.alteration);
        // The new pitch is the distance in steps from the tonic, and the alteration is relative to
        // the key's own scale. In G major the tonic is step 4, so the C at 7 becomes 3. In E flat
        // major D flat goes from 1 to 1 - 2 = -1, and keeps its flat because the scale's seventh
        // there is D natural.
        RespellForKey(note, tune_spelling::KeyIndexOf(static_cast<std::uint8_t>(0xB0 | c.key)));
        EXPECT_EQ(note.pitch, c.expectedPitch) << c.label;
        EXPECT_EQ(note.alteration, c.expectedAlteration) << c.label;
    }
}

TEST(TuneGlueTest, TheLibrarysKeyInvertsTheRespelling) {
    for (int k = 0; k <= 14; ++k) {
        // In the expected key below, 140 steps are 20 octaves or 240 semitones; they are added
        // before the lookup and taken off after it, so the argument stays positive down to pitch
        // -30. For pitch 4 with alteration 3 the result is 60 + 7 + 1 = 68.
        for (int pitch = -30; pitch <= 30; ++pitch) {
            for (int alteration = 0; alteration <= 4; ++alteration) {
                // The key as written: middle C is 60, each octave of seven steps 12 keys.
                const int expected = 60 + tune_spelling::StepSemitones(pitch + 140) - 240 + alteration - 2;
                TuneNote note = Note(pitch, alteration);
                RespellForKey(note, k);
                // The result has to stay within a double flat and a double sharp, so some notes
                // must change their step. C double flat in C sharp major lies three semitones
                // under the tonic, one more than the byte can express, and has to be written from
                // a neighbouring step.
                ASSERT_GE(note.alteration, 0) << k << " " << pitch << " " << alteration;
                ASSERT_LE(note.alteration, 4) << k << " " << pitch << " " << alteration;
                ASSERT_EQ(TuneNoteMidiKey(note.pitch, note.alteration, k), expected)
                    << "key " << k << " pitch " << pitch << " alteration " << alteration;
            }
        }
    }
}

TEST(TuneGlueTest, ExtremeAlterationBytesStillEnd) {
    for (int alteration : {0, 4, 5, 100, 255}) {
        // -128 is the lowest value of the signed pitch byte, and key 0 counts seven steps further
        // down. The test asks that the call returns and that the alteration ends in range, even
        // from bytes above 4; it makes no demand on the pitch.
        TuneNote note = Note(-128, alteration);
        RespellForKey(note, 0);
        const int d = note.alteration - 2;
        EXPECT_GE(d, -2) << alteration;
        EXPECT_LE(d, 2) << alteration;
    }
}

// Fixture with the recording library loaded into an app. The control object is optional so that it
// is built in the constructor body, after Load, and as the later member it is destroyed before the
// app. The recorded calls are cleared last, so each test sees just its own.
class TuneGlueLibraryTest : public ::testing::Test {
protected:
    TuneGlueLibraryTest() {
        EXPECT_EQ(app_.GetBrvtune().Load(RecordingTuneLibraryPath(), 10), 0);
        control_.emplace();
        ClearRecordedTuneCalls();
    }
    CVarnelApp app_;
    std::optional<RecordingTuneControl> control_;
};

TEST_F(TuneGlueLibraryTest, TheKeyComesFromTheVoiceElseTheDefaultPortElseNoAccidentals) {
    const TuneRequest gMajor = RequestInKey(8);
    const TuneRequest dMajor = RequestInKey(9);
    control_->SetRequest(5, &gMajor);
    control_->SetRequest(TuneNote::kDefaultPort, &dMajor);
    const TuneNote source[3] = {Note(7, 2, 5), Note(7, 2, 6), Note(7, 2, TuneNote::kDefaultPort)};
    TuneNote prepared[3] = {};
    app_.PrepareNotes(3, source, prepared);
    EXPECT_EQ(prepared[0].pitch, 3) << "voice 5 is in G major";
    EXPECT_EQ(prepared[1].pitch, 6) << "voice 6 is unknown: the default port's D major";
    EXPECT_EQ(prepared[2].pitch, 6);
    EXPECT_EQ(prepared[1].voiceHandle, 6);
    // Three notes cause four lookups: voice 6 has no request, so it is followed by one for the
    // default port, 65535. The third note names the default port itself and needs a single lookup.
    EXPECT_EQ(TakeRecordedTuneCalls(),
              (Calls{"C18 5 ref=11", "C18 6 ref=11", "C18 65535 ref=11", "C18 65535 ref=11"}));

    control_->SetRequest(TuneNote::kDefaultPort, nullptr);
    app_.PrepareNotes(1, &source[1], prepared);
    EXPECT_EQ(prepared[0].pitch, 7) << "neither request: no accidentals";

    // No notes, no source and no target: each call has to return without reading or writing a
    // record.
    app_.PrepareNotes(0, source, prepared);
    app_.PrepareNotes(1, nullptr, prepared);
    app_.PrepareNotes(1, source, nullptr);
}

TEST_F(TuneGlueLibraryTest, StartNoteSendsARespelledCopyAndReturnsTheId) {
    const TuneRequest gMajor = RequestInKey(8);
    control_->SetRequest(TuneNote::kDefaultPort, &gMajor);
    TuneNote note = Note(7, 2);
    EXPECT_EQ(app_.StartNote(note), 1);
    EXPECT_EQ(note.noteId, 1);
    // Only the id is written back. If the respelled pitch were too, a caller reusing its record
    // would have it respelled again, from 7 to 3 and then to -1.
    EXPECT_EQ(note.pitch, 7) << "the caller's pitch stays";
    EXPECT_EQ(note.alteration, 2);
    // The record used again for the next note still holds the last id.
    EXPECT_EQ(app_.StartNote(note), 2);
    EXPECT_EQ(note.noteId, 2);
    const Calls calls = TakeRecordedTuneCalls();
    // Each StartNote leaves two entries, the key lookup and then the C20 call, so the notes
    // themselves are at 1 and 3.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1], "C20 h=65535 p=3 a=2 x=0 id=65535 -> 1");
    EXPECT_EQ(calls[3], "C20 h=65535 p=3 a=2 x=0 id=65535 -> 2") << "the library always receives id -1";
}

TEST(TuneGlueNoLibraryTest, StartNoteWithoutALibrary) {
    CVarnelApp app;
    TuneNote note = Note(4, 3);
    // With no library loaded the return value is 0xFFFF, and the caller's record keeps its id,
    // pitch and alteration.
    EXPECT_EQ(app.StartNote(note), 0xFFFF);
    EXPECT_EQ(note.noteId, TuneNote::kNoNote);
    EXPECT_EQ(note.pitch, 4);
    EXPECT_EQ(note.alteration, 3);
}

} // namespace
