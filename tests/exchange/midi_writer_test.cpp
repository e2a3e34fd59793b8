// Tests of the Standard MIDI File writer: the bytes of header, conductor and voice tracks, the repeats,
// a dump by an independent reader against golden text, and the way back through the MIDI import.
#include "exchange/midi/MidiEventReader.h"
#include "exchange/midi/MidiScan.h"
#include "exchange/midi/MidiWriter.h"
#include "model/score/CTaktstrich.h"
#include "tests/document/DocumentFixture.h"
#include "tests/exchange/ExportFixture.h"
#include "tests/exchange/GeneratedScores.h"
#include "tests/exchange/SoundingNotes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Builds scores in the fixture's document, turns them into MIDI bytes with BuildMidiFile or into a
// file with WriteMidiFile, and compares the outcome. Byte cases pass through Tracks and Hex, so
// expectations are spaced hex pairs; cases about playing order and time use the text of DumpMidi
// or the import's event reader. Track 0 of a written file is the conductor and voice v is track v
// + 1, which the index arithmetic relies on. Times and lengths count 1/48 of a whole note, so a
// quarter is 12, and a pitch of 48 is written as key 60. Tests that build a score per case call
// OnNewDocument first, because the cases share one document.
std::string Hex(std::string_view bytes) {
    std::string text;
    char buffer[4];
    for (const char c : bytes) {
        // The cast keeps bytes from 0x80 up positive where char is signed; 0x90 would otherwise
        // print as FFFFFF90 and be cut to FFF by the buffer.
        std::snprintf(buffer, sizeof buffer, "%02X", static_cast<unsigned char>(c));
        text += (text.empty() ? "" : " ") + std::string(buffer);
    }
    return text;
}

/// The chunks of a file after its header, each without its eight-byte head.
std::vector<std::string> Tracks(const std::string& file) {
    std::vector<std::string> tracks;
    // The header chunk takes 14 bytes: an eight-byte head and six bytes of data.
    std::size_t at = 14;
    // Stops when no complete chunk head is left; stray bytes at the end then show in the check
    // after the loop.
    while (at + 8 <= file.size()) {
        const auto byte = [&file](std::size_t i) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(file[i]));
        };
        EXPECT_EQ(file.substr(at, 4), "MTrk");
        // Chunk lengths are big-endian: 00 00 00 0B is 11, so the next chunk starts 19 bytes on.
        const std::uint32_t length =
            byte(at + 4) << 24 | byte(at + 5) << 16 | byte(at + 6) << 8 | byte(at + 7);
        // substr cuts a length that runs past the end of the file, but the position still moves by
        // the full length and so misses the file size below.
        tracks.push_back(file.substr(at + 8, length));
        at += 8 + length;
    }
    EXPECT_EQ(at, file.size()) << "the chunk lengths add up to the file";
    return tracks;
}

/// The notes of a voice as "onset:pitch/length", tied notes merged.
std::vector<std::string> SoundingNotes(const CVarnelDoc& doc, int v) {
    std::vector<std::string> out;
    int time = 0;
    int start = 0;
    int length = 0;
    // -1 means that no note is open.
    int pitch = -1;
    for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
        const CNotePause& e = doc.GetNotePause(v, i);
        // A tied continuation finds the note already open, so start and pitch stay those of the
        // first piece.
        if (pitch < 0 && !e.IsRest()) {
            start = time;
            length = 0;
            pitch = doc.ToAbsolutePitch(e.pitch);
        }
        if (!e.IsRest()) {
            length += e.length;
            // An entry without a tie closes the note. A tied 24 at onset 0 followed by an untied
            // 12, both at pitch 48, gives the single text "0:48/36".
            if (e.tie == 0) {
                out.push_back(std::to_string(start) + ":" + std::to_string(pitch) + "/" +
                              std::to_string(length));
                pitch = -1;
            }
        }
        // Rests move the time on too, so the next onset counts them.
        time += e.length;
    }
    return out;
}

// Gives each test a document whose voices have programs 19 to 22, and helpers that append to it.
// The doc and root_ members are inherited.
class MidiWriterTest : public DocumentTest {
protected:
    MidiWriterTest() {
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            // A different program per voice makes a mix-up of voices visible in the track heads.
            doc->GetVoiceSettings(v).program = 19 + v;
        }
    }
    /// Appends a note of voice v at the absolute pitch (middle C 48) in C major.
    void AddPitch(int v, int pitch, int length) {
        doc->SetBusy(true);
        // Inserting at the current count appends, so the order of calls within a voice fixes the
        // onsets. The stored pitch is relative to the tonic; in C major that equals the absolute
        // pitch, in other keys the caller subtracts the tonic first.
        doc->InsertNote(v, doc->GetNotePauseCount(v), pitch, 0, 8, length, false, 0);
        doc->SetBusy(false);
    }
    void AddRestOf(int v, int length) {
        doc->SetBusy(true);
        doc->InsertRest(v, doc->GetNotePauseCount(v), length);
        doc->SetBusy(false);
    }
    // The time is counted from the start of the score in the units of the note lengths; it is not
    // a bar number.
    void Bar(unsigned time, int type) {
        doc->SetBusy(true);
        doc->InsertTaktstrich(time, type, false);
        doc->SetBusy(false);
    }
    /// Voice v's track after its program change and volume controller.
    std::string Notes(int v, int timebase = 96, int blank = 0, int percent = 100) {
        const std::string track =
            Tracks(BuildMidiFile(*doc, timebase, blank, percent))[static_cast<std::size_t>(v + 1)];
        // The head is seven bytes: a delta and the two-byte program change, then a delta and the
        // three-byte controller message.
        return Hex(track.substr(7));
    }
    /// The keys of channel 0's notes in the order the independent reader plays them.
    std::string NoteKeys(const fs::path& file) {
        std::string keys;
        std::istringstream dump(DumpMidi(file));
        for (std::string line; std::getline(dump, line);) {
            if (line.rfind("  note 0 ", 0) == 0) {
                // The prefix is nine characters long and the key is taken as the two after it, so
                // this suits keys from 10 to 99.
                keys += line.substr(9, 2) + " ";
            }
        }
        return keys;
    }
};

TEST(VlqTest, GroupsOfSevenBitsMostSignificantFirst) {
    struct Case {
        std::uint32_t value;
        std::string bytes;
    };
    // The values sit on both sides of the group limits: 0x7F still fits one byte, 0x80 needs two.
    // 0x2000 is 64 times 128, so its groups are 0x40 and 0, and the first gets the continuation
    // bit: C0 00. The largest 32-bit value leaves four bits for its first group, hence 8F.
    const Case cases[] = {{0, "00"},
                          {0x40, "40"},
                          {0x7F, "7F"},
                          {0x80, "81 00"},
                          {0x2000, "C0 00"},
                          {0x3FFF, "FF 7F"},
                          {0x4000, "81 80 00"},
                          {0x0FFFFFFF, "FF FF FF 7F"},
                          {0xFFFFFFFF, "8F FF FF FF 7F"}};
    for (const Case& c : cases) {
        // 32 bits in groups of seven need at most five bytes.
        std::uint8_t out[5] = {};
        const std::size_t count = VlqEncode(c.value, out);
        EXPECT_EQ(Hex(std::string_view(reinterpret_cast<const char*>(out), count)), c.bytes) << c.value;
    }
}

TEST_F(MidiWriterTest, HeaderAndConductorTrack) {
    AddPitch(0, 48, 12);
    AddPitch(1, 48, 48); // the longest voice: two whole notes, 768 ticks at 96
    AddPitch(1, 48, 48);
    doc->SetScoreTitle("Choral");
    const std::string file = BuildMidiFile(*doc, 96, 4, 50);
    // After the tag and the data length 6 come format 1, five tracks (conductor and four voices)
    // and the division, 0x60 = 96.
    EXPECT_EQ(Hex(file.substr(0, 14)), "4D 54 68 64 00 00 00 06 00 01 00 05 00 60");
    const std::vector<std::string> tracks = Tracks(file);
    ASSERT_EQ(tracks.size(), 5u);
    // The events are time signature, key signature, tempo and title, each at delta 0. The
    // denominator is stored as a power of two, and 07 A1 20 is 500000 microseconds per quarter.
    // The end follows after 86 00, which is 6 times 128 = 768 ticks; neither the blank of 4 nor
    // the 50 % changes it.
    EXPECT_EQ(Hex(tracks[0]), "00 FF 58 04 04 02 18 08 00 FF 59 02 00 00 00 FF 51 03 07 A1 20 "
                              "00 FF 03 06 43 68 6F 72 61 6C 86 00 FF 2F 00")
        << "the end stands at the score's length, without the starting blank";
}

TEST_F(MidiWriterTest, MetreKeyAndTempo) {
    struct Case {
        int numerator;
        int denominator;
        Tonart key;
        int tempo;
        std::string expected;
    };
    // The denominator 16 becomes the exponent 04, three flats become FD (-3 as a signed byte) and
    // minor sets the byte after it. The tempo is given in milliseconds per quarter: 1000 becomes
    // 0F 42 40, a million microseconds. The numerators -1 and 0 are written as 4/4, -2 as 2/2.
    const Case cases[] = {
        {4, 4, Tonart(0, false), 500, "00 FF 58 04 04 02 18 08 00 FF 59 02 00 00 00 FF 51 03 07 A1 20"},
        {6, 16, Tonart(-3, true), 1000, "00 FF 58 04 06 04 18 08 00 FF 59 02 FD 01 00 FF 51 03 0F 42 40"},
        {-1, 4, Tonart(2, false), 250, "00 FF 58 04 04 02 18 08 00 FF 59 02 02 00 00 FF 51 03 03 D0 90"},
        {-2, 2, Tonart(0, false), 500, "00 FF 58 04 02 01 18 08 00 FF 59 02 00 00 00 FF 51 03 07 A1 20"},
        {0, 4, Tonart(0, false), 500, "00 FF 58 04 04 02 18 08 00 FF 59 02 00 00 00 FF 51 03 07 A1 20"},
        {3, 2, Tonart(7, false), 500, "00 FF 58 04 03 01 18 08 00 FF 59 02 07 00 00 FF 51 03 07 A1 20"},
    };
    for (const Case& c : cases) {
        doc->OnNewDocument();
        doc->SetTimeSignature(c.numerator, c.denominator);
        doc->SetKey(c.key);
        doc->SetTempo(c.tempo);
        const std::string conductor = Hex(Tracks(BuildMidiFile(*doc, 96, 0, 100))[0]);
        // Compares the beginning alone, since the events after the tempo are not part of these
        // cases.
        EXPECT_EQ(conductor.substr(0, c.expected.size()), c.expected) << c.numerator << "/" << c.denominator;
    }
}

TEST_F(MidiWriterTest, VoiceTrackBytes) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> notes; ///< (absolute pitch or -1 for a rest, length)
        int timebase;
        int blank;
        int percent;
        std::string expected;
    };
    // At 96 ticks per quarter one length unit is 8 ticks, so a quarter is 0x60. A note-off is a
    // note-on with velocity 0, which lets the status byte 90 stand once. At 75 % a quarter sounds
    // 72 ticks (48 in hex); its remaining 24 and the 96 of a rest make the delta 0x78. A silent
    // key still takes its time. The track ends right at the last note-off, without waiting for the
    // rest of that note's length.
    const Case cases[] = {
        {"one quarter at 96: on, off after 96, running status",
         {{48, 12}},
         96,
         0,
         100,
         "00 90 3C 64 60 3C 00 00 FF 2F 00"},
        {"50 %: the off after half, the next on after the other half",
         {{48, 12}, {50, 12}},
         96,
         0,
         50,
         "00 90 3C 64 30 3C 00 30 3E 64 30 3E 00 00 FF 2F 00"},
        {"a tiny percentage still sounds one tick", {{48, 3}}, 24, 0, 1, "00 90 3C 64 01 3C 00 00 FF 2F 00"},
        {"a rest and the gap after the off make one delta",
         {{48, 12}, {-1, 12}, {52, 12}},
         96,
         0,
         75,
         "00 90 3C 64 48 3C 00 78 40 64 48 40 00 00 FF 2F 00"},
        {"a rest before the first note",
         {{-1, 24}, {48, 12}},
         96,
         0,
         100,
         "81 40 90 3C 64 60 3C 00 00 FF 2F 00"},
        {"the starting blank counts sixteenths", {{48, 12}}, 96, 4, 100, "60 90 3C 64 60 3C 00 00 FF 2F 00"},
        {"a key outside the MIDI keys is silent",
         {{200, 12}, {48, 12}},
         96,
         0,
         100,
         "60 90 3C 64 60 3C 00 00 FF 2F 00"},
        {"an empty voice", {}, 96, 0, 100, "00 FF 2F 00"},
    };
    for (const Case& c : cases) {
        doc->OnNewDocument();
        doc->GetVoiceSettings(0).program = 19;
        for (const auto& [pitch, length] : c.notes) {
            // A negative pitch stands for a rest in the case table.
            if (pitch < 0) {
                AddRestOf(0, length);
            } else {
                AddPitch(0, pitch, length);
            }
        }
        EXPECT_EQ(Notes(0, c.timebase, c.blank, c.percent), c.expected) << c.what;
    }
    // The head of every voice track: program and the volume controller on the voice's channel.
    for (int v = 0; v < 4; ++v) {
        doc->GetVoiceSettings(v).program = 19 + v;
    }
    const std::vector<std::string> tracks = Tracks(BuildMidiFile(*doc, 96, 0, 100));
    for (int v = 0; v < 4; ++v) {
        // The list form of the string keeps the zero bytes; a C string literal would end at the
        // first one. The last two bytes are controller 7 and its value 0x50.
        EXPECT_EQ(Hex(tracks[static_cast<std::size_t>(v + 1)].substr(0, 7)),
                  Hex(std::string{0, static_cast<char>(0xC0 + v), static_cast<char>(19 + v), 0,
                                  static_cast<char>(0xB0 + v), 7, 0x50}));
    }
}

TEST_F(MidiWriterTest, TiedNotesSoundAsOne) {
    AddPitch(0, 48, 24);
    AddPitch(0, 48, 12); // tied across the bar line: one note of 288 ticks, off after half of it
    AddPitch(0, 48, 12);
    AddPitch(0, 50, 12); // a tie to another key ends the note there
    doc->SetBusy(true);
    // AddPitch takes no tie, so the ties are set on the stored notes afterwards: the first leads
    // to the same key, the second to a different one.
    doc->GetNotePause(0, 0).tie = 1;
    doc->GetNotePause(0, 2).tie = 1;
    doc->SetBusy(false);
    Bar(24, CTaktstrich::kPlain);
    // The tied pair is 36 units or 288 ticks. Half of it is 144, written as 81 10 (128 + 16), once
    // until the off and once more until the next on. The third note, tied to key 3E, keeps its own
    // 96 ticks and is released after 48.
    EXPECT_EQ(Notes(0, 96, 0, 50),
              "00 90 3C 64 81 10 3C 00 81 10 3C 64 30 3C 00 30 3E 64 30 3E 00 00 FF 2F 00");
}

TEST_F(MidiWriterTest, ProgramsOutsideTheRangeAreWrittenAsZero) {
    struct Case {
        int program;
        int written;
    };
    for (const Case& c : {Case{0, 0}, Case{127, 127}, Case{-1, 0}, Case{128, 0}, Case{300, 0}}) {
        doc->GetVoiceSettings(2).program = c.program;
        // Track 3 belongs to voice 2, after the conductor and voices 0 and 1.
        const std::string track = Tracks(BuildMidiFile(*doc, 96, 0, 100))[3];
        // The program follows the delta and the status byte, so it is at index 2. The values 0 and
        // 127 are the ends of the range and pass unchanged.
        EXPECT_EQ(static_cast<unsigned char>(track[2]), c.written) << c.program;
    }
}

TEST_F(MidiWriterTest, VolumeIsTheVelocity) {
    AddPitch(3, 36, 12);
    doc->SetVolume(3, 77);
    // Voice 3 plays on channel 3, so the status is 93; pitch 36 gives key 0x30 and volume 77 gives
    // velocity 4D.
    EXPECT_EQ(Notes(3), "00 93 30 4D 60 30 00 00 FF 2F 00");
}

TEST_F(MidiWriterTest, RepeatsAreWrittenOut) {
    // Seven whole-note bars, one pitch each; a repeat begin before bar 2, ends after bars 4 and 6.
    for (int k = 0; k < 7; ++k) {
        AddPitch(0, 48 + k, 48);
    }
    // Bar k starts at 48 times (k - 1): the begin at 48 opens bar 2, and the ends at 192 and 288
    // close bars 4 and 6.
    Bar(48, CTaktstrich::kRepeatBegin);
    Bar(192, CTaktstrich::kRepeatEnd);
    Bar(288, CTaktstrich::kRepeatEnd);
    Bar(336, CTaktstrich::kFinal);
    const fs::path path = root_ / "repeats.mid";
    ASSERT_TRUE(WriteMidiFile(*doc, path, 96, 0, 100));
    // Both ends return to the same begin. On the pass from the second end, the first end has
    // already been taken and is passed over, so bars 2 to 6 run through without a further return.
    EXPECT_EQ(NoteKeys(path), "60 61 62 63 61 62 63 64 65 61 62 63 64 65 66 ")
        << "bars 2-4 twice, then 2-6 once more for the second end";
    const std::string conductor = Hex(Tracks(BuildMidiFile(*doc, 96, 0, 100))[0]);
    // 14 characters are the five bytes of the end event with its delta; 95 00 is 21 times 128.
    EXPECT_EQ(conductor.substr(conductor.size() - 14), "95 00 FF 2F 00")
        << "the conductor ends at the score's length (2688 ticks) without the repeats";
}

TEST_F(MidiWriterTest, ARepeatEndAndBeginStartsTheNextPassage) {
    for (int k = 0; k < 4; ++k) {
        AddPitch(0, 48 + k, 48);
    }
    Bar(48, CTaktstrich::kRepeatEndBegin); // end of a passage from the start, begin of the next
    // This end returns to the begin at 48, not to the start of the score, since the combined bar
    // line opened a new passage.
    Bar(144, CTaktstrich::kRepeatEnd);
    const fs::path path = root_ / "endbegin.mid";
    ASSERT_TRUE(WriteMidiFile(*doc, path, 96, 0, 100));
    EXPECT_EQ(NoteKeys(path), "60 60 61 62 61 62 63 ") << "bar 1 twice, bars 2-3 twice, then bar 4";
}

TEST_F(MidiWriterTest, ThousandsOfRepeatEndsStayBounded) {
    for (int k = 0; k < 2000; ++k) {
        AddPitch(0, 48, 12);
        // No begin is set, so a repeat end returns to the start of the score and the passes grow
        // longer one by one. Written out in full, the notes grow with the square of the number of
        // ends.
        Bar(static_cast<unsigned>(12 * (k + 1)), CTaktstrich::kRepeatEnd);
    }
    const std::string file = BuildMidiFile(*doc, 96, 0, 100);
    EXPECT_LT(file.size(), 16u * 1024u * 1024u);
    // 2000 notes at six bytes each: on and off, each with a delta, key and velocity under running
    // status. This shows that the size limit does not leave the track almost empty.
    EXPECT_GT(file.size(), 2000u * 6u);
}

TEST_F(MidiWriterTest, DeltasBeyondOneQuantityAreSplit) {
    // 4700 dotted whole rests at 9600 ticks per quarter exceed the largest delta a file may hold.
    for (int k = 0; k < 4700; ++k) {
        AddRestOf(0, 72);
    }
    AddPitch(0, 48, 12);
    const fs::path path = root_ / "long.mid";
    ASSERT_TRUE(WriteMidiFile(*doc, path, 9600, 0, 100));
    const std::string dump = DumpMidi(path);
    // At 9600 ticks per quarter one length unit is 800 ticks. The rests come to 270720000, above
    // the 268435455 that a four-byte quantity can hold.
    const long long start = 4700LL * 72 * 800;
    // The reader adds up the deltas, so the note is found at its exact time only if the split
    // parts sum to the full rest.
    EXPECT_NE(dump.find("note 0 60 100 at " + std::to_string(start) + " for 9600"), std::string::npos)
        << dump;
    EXPECT_NE(dump.find(std::to_string(start + 9600) + " end"), std::string::npos) << "the conductor's end";
}

// Set VARNEL_UPDATE_GOLDEN=1 to rewrite the golden dump from the current writer.
TEST_F(MidiWriterTest, AnIndependentReaderSeesTheScore) {
    // The umlaut puts a character outside ASCII into the track name.
    doc->SetScoreTitle("Wie schön leuchtet");
    doc->SetKey(Tonart(1, true)); // E minor
    doc->SetTimeSignature(3, 4);
    doc->SetTempo(600);
    const int soprano[] = {52, 54, 55, 57, 55, 54, 52};
    const int bass[] = {28, 35, 31, 33, 35, 35, 28};
    for (int k = 0; k < 7; ++k) {
        // Six quarters and a dotted half fill three bars of 3/4, 108 units in all.
        AddPitch(0, soprano[k] - 4, k == 6 ? 36 : 12); // stored relative to the tonic E (4)
        AddPitch(3, bass[k] - 4, k == 6 ? 36 : 12);
    }
    // Voice 1 enters after a bar's rest and voice 2 stays empty, so the dump covers both cases.
    AddRestOf(1, 36);
    AddPitch(1, 47 - 4, 36);
    Bar(36, CTaktstrich::kRepeatBegin);
    Bar(72, CTaktstrich::kRepeatEnd);
    doc->SetVolume(3, 90);
    const fs::path path = root_ / "golden.mid";
    // Resolution, starting blank and sounding percentage all differ from the values used in most
    // tests here, so the golden text depends on each of them.
    ASSERT_TRUE(WriteMidiFile(*doc, path, 120, 2, 90));
    const std::string dump = DumpMidi(path);
    ExpectGoldenText(dump, fs::path(VARNEL_TEST_DATA_DIR) / "midi_export_data" / "score.dump");
}

TEST_F(MidiWriterTest, TheImportReadsBackWhatWasWritten) {
    // Sixteenth-grid rhythms without repeats or triplets, as the import quantises.
    const std::vector<std::pair<int, int>> voices[4] = {
        {{60, 12}, {62, 6}, {64, 6}, {65, 18}, {64, 6}, {62, 24}, {60, 24}},
        {{55, 24}, {-1, 12}, {57, 12}, {55, 12}, {53, 12}, {52, 24}},
        {{52, 12}, {53, 12}, {55, 24}, {53, 24}, {52, 24}},
        {{36, 24}, {41, 24}, {43, 24}, {36, 24}},
    };
    for (int v = 0; v < 4; ++v) {
        for (const auto& [pitch, length] : voices[v]) {
            if (pitch < 0) {
                AddRestOf(v, length);
            } else {
                AddPitch(v, pitch, length);
            }
        }
    }
    const fs::path path = root_ / "back.mid";
    // At 100 % a note is released where its written length ends, so the import can recover that
    // length; a smaller value would shorten what it sees.
    ASSERT_TRUE(WriteMidiFile(*doc, path, 96, 0, 100));
    // Reading into a second document keeps the original for the comparison.
    CVarnelDoc read;
    read.OnNewDocument();
    MidiScan scan(read);
    ASSERT_EQ(scan.ScanMidiFile(path.string()), 0);
    ASSERT_EQ(scan.ImportMidiFile(), 0);
    for (int v = 0; v < 4; ++v) {
        // Merging ties on both sides compares what sounds, so a note that is split in one document
        // and whole in the other still matches.
        EXPECT_EQ(SoundingNotes(read, v), SoundingNotes(*doc, v)) << "voice " << v;
    }
}

/// The notes of each voice track of a file as (onset, length, key), time in 1/48 units, read with the
/// import's event reader; the notes of track k + 1 in entry k.
std::array<std::vector<std::array<int, 3>>, 4> TrackNotes(const std::string& file) {
    std::array<std::vector<std::array<int, 3>>, 4> notes;
    // The span only views the string's bytes, so the string has to outlive the reading.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(file.data()),
                                              file.size());
    MidiHeader header;
    EXPECT_EQ(ReadMidiHeader(bytes, header), kMidiOk);
    std::size_t offset = header.firstChunk;
    for (int track = 0; track < header.chunkCount; ++track) {
        std::span<const std::uint8_t> events;
        std::size_t next = 0;
        EXPECT_EQ(ReadTrackChunk(bytes, offset, events, next), kMidiOk);
        offset = next;
        MidiEventReader reader(events);
        MidiEvent event;
        long long ticks = 0;
        // Holds one open onset per key, which is enough as long as a key is released before it
        // starts again.
        std::map<int, long long> sounding; // key -> its onset in ticks
        while (reader.Next(event) == MidiEventReader::Step::kEvent) {
            // The delta is added before any event is skipped; a meta event or controller carries
            // time too, and dropping it would move later notes forward.
            ticks += event.delta;
            if (track == 0 || track > 4 || !event.IsChannelMessage()) {
                continue;
            }
            const bool on = event.Kind() == 0x90 && event.data2 > 0;
            // Accepts both forms of release, a note-off message and a note-on with velocity 0.
            const bool off = event.Kind() == 0x80 || (event.Kind() == 0x90 && event.data2 == 0);
            // A 1/48 unit is a twelfth of a quarter: 8 ticks at a division of 96. The division has
            // to be a multiple of 12 for the times to come out whole.
            const long long unitTicks = header.division / 12;
            if (on) {
                sounding[event.data1] = ticks;
            } else if (off && sounding.count(event.data1) > 0) {
                const long long start = sounding[event.data1];
                notes[static_cast<std::size_t>(track - 1)].push_back(
                    {static_cast<int>(start / unitTicks), static_cast<int>((ticks - start) / unitTicks),
                     event.data1});
                sounding.erase(event.data1);
            }
        }
    }
    for (auto& track : notes) {
        // Notes are stored when they end; sorting puts them in order of onset for the comparison.
        std::sort(track.begin(), track.end());
    }
    return notes;
}

/// Generated scores, one in every metre the score holds, with triplet notes over bar lines at every
/// offset: the file's tracks sound every voice's notes at their times and lengths, ties merged.
TEST_F(MidiWriterTest, GeneratedTripletScoresSoundAtTheirTimes) {
    unsigned seed = 0;
    for (const auto& [numerator, denominator] : generated::HeldMetres()) {
        doc->OnNewDocument();
        generated::FillGeneratedScore(*doc, seed, numerator, denominator, true);
        const auto tracks = TrackNotes(BuildMidiFile(*doc, 96, 0, 100));
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            std::vector<std::array<int, 3>> expected;
            for (const Sounding& note : SoundingOf(*doc, v)) {
                if (note.pitch >= 0) {
                    // Scores count middle C as 48 and MIDI as 60, hence the added 12. The list is
                    // not sorted here, so SoundingOf has to deliver the notes by onset.
                    expected.push_back({note.start, note.length, note.pitch + 12});
                }
            }
            EXPECT_EQ(tracks[static_cast<std::size_t>(v)], expected)
                << numerator << "/" << denominator << " seed " << seed << ", voice " << v;
        }
        // Each metre gets its own seed, so a failure message names the score that can be generated
        // again.
        ++seed;
        // Stops at the first metre that fails, which also includes a failed read inside
        // TrackNotes.
        if (HasFailure()) {
            return;
        }
    }
}

TEST_F(MidiWriterTest, AnUpbeatOpensWithABarOfItsOwnLength) {
    // The soprano: the upbeat as one note, then two bars of quarters; bar lines after the upbeat, after
    // each bar. The metres as an independent reader sees them, and the bar lines the import makes of
    // the file.
    struct Case {
        const char* what;
        int numerator;
        int denominator;
        int upbeat; ///< the first bar line
        int blank;  ///< starting blank in sixteenths
        std::string metres;
        std::vector<unsigned> bars; ///< empty: not read back
    };
    // One unit is 8 ticks, so an upbeat of 12 ends at tick 96 and makes a bar of 1/4. A blank of
    // four sixteenths adds another 96 ticks and turns it into 2/4. The triplet upbeat of 8 units
    // is a sixth of a whole note, which no metre with a power of two below the line can express,
    // so the score's own metre stands from the start.
    const Case cases[] = {
        {"a quarter before 3/4", 3, 4, 12, 0, "0 metre 1/4|96 metre 3/4|", {12, 48, 84}},
        {"an eighth before 4/4", 4, 4, 6, 0, "0 metre 1/8|48 metre 4/4|", {6, 54, 102}},
        {"a dotted quarter before 6/8", 6, 8, 18, 0, "0 metre 3/8|144 metre 6/8|", {18, 54, 90}},
        {"a half before common time", -1, 4, 24, 0, "0 metre 2/4|192 metre 4/4|", {24, 72, 120}},
        {"the starting blank belongs to the short bar",
         3,
         4,
         12,
         4,
         "0 metre 2/4|192 metre 3/4|",
         {12, 48, 84}},
        {"a full first bar is no upbeat", 3, 4, 36, 0, "0 metre 3/4|", {36, 72, 108}},
        {"a triplet upbeat has no bar of its own", 2, 4, 8, 0, "0 metre 2/4|", {}},
    };
    for (const Case& c : cases) {
        doc->OnNewDocument();
        doc->SetTimeSignature(c.numerator, c.denominator);
        const int bar = doc->GetBarLength48();
        AddPitch(0, 48, c.upbeat);
        // Two bars of quarters: in 3/4 a bar is 36 units, which gives six notes.
        for (int k = 0; k < 2 * bar / 12; ++k) {
            AddPitch(0, 50 + k, 12);
        }
        for (int k = 0; k < 3; ++k) {
            // The lines fall after the upbeat and after each full bar: 12, 48 and 84 for a quarter
            // before 3/4.
            Bar(static_cast<unsigned>(c.upbeat + k * bar),
                k == 2 ? CTaktstrich::kFinal : CTaktstrich::kPlain);
        }
        const fs::path path = root_ / "upbeat.mid";
        ASSERT_TRUE(WriteMidiFile(*doc, path, 96, c.blank, 100));
        std::string metres;
        std::istringstream dump(DumpMidi(path));
        for (std::string line; std::getline(dump, line);) {
            if (line.find(" metre ") != std::string::npos) {
                // Drops the two leading spaces and the last two fields of the line, leaving for
                // example "0 metre 1/4".
                metres += line.substr(2, line.rfind(' ', line.rfind(' ') - 1) - 2) + "|";
            }
        }
        EXPECT_EQ(metres, c.metres) << c.what;
        if (c.bars.empty()) {
            continue;
        }
        CVarnelDoc read;
        read.OnNewDocument();
        MidiScan scan(read);
        ASSERT_EQ(scan.ScanMidiFile(path.string()), 0) << c.what;
        ASSERT_EQ(scan.ImportMidiFile(), 0) << c.what;
        std::vector<unsigned> bars;
        for (int i = 0; i < read.GetTaktstrichCount(); ++i) {
            bars.push_back(read.GetTaktstrichTime(i));
        }
        // The case with a starting blank expects the same times as the one without, so the import
        // must not count the blank as music.
        EXPECT_EQ(bars, c.bars) << c.what << ": the import's bar lines";
        EXPECT_EQ(SoundingNotes(read, 0), SoundingNotes(*doc, 0)) << c.what;
    }
}

TEST_F(MidiWriterTest, AFileThatCannotBeWrittenLeavesTheOldOne) {
    AddPitch(0, 48, 12);
    { std::ofstream(root_ / "plain") << "x"; }
    // "plain" is a regular file, so nothing can be created beneath it.
    EXPECT_FALSE(WriteMidiFile(*doc, root_ / "plain" / "a.mid", 96, 0, 100));
    fs::create_directory(root_ / "folder.mid");
    // The target name is taken by a directory; the write has to report failure and leave that
    // directory in place.
    EXPECT_FALSE(WriteMidiFile(*doc, root_ / "folder.mid", 96, 0, 100));
    EXPECT_TRUE(fs::is_directory(root_ / "folder.mid"));
    { std::ofstream(root_ / "old.mid") << "old"; }
    // An ordinary existing file, by contrast, is replaced: the text "old" gives way to a MIDI
    // header.
    ASSERT_TRUE(WriteMidiFile(*doc, root_ / "old.mid", 96, 0, 100));
    EXPECT_EQ(ReadFileText(root_ / "old.mid").substr(0, 4), "MThd");
}

TEST_F(MidiWriterTest, OptionsOutsideTheirRangesAreKeptWithin) {
    AddPitch(0, 48, 12);
    // Bytes 12 and 13 of the header hold the division. 5 is raised to 24 (00 18) and 100000
    // lowered to 9600 (25 80).
    EXPECT_EQ(Hex(BuildMidiFile(*doc, 5, 0, 100).substr(12, 2)), "00 18");
    EXPECT_EQ(Hex(BuildMidiFile(*doc, 100000, 0, 100).substr(12, 2)), "25 80");
    // A negative blank counts as none, and the percentage is held between 1 and 100.
    EXPECT_EQ(Notes(0, 96, -5, 100), Notes(0, 96, 0, 100));
    EXPECT_EQ(Notes(0, 96, 0, 500), Notes(0, 96, 0, 100));
    EXPECT_EQ(Notes(0, 96, 0, -1), Notes(0, 96, 0, 1));
}

} // namespace
