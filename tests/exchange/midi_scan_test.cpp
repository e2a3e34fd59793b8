// Tests of the MIDI scan: header checks, records per track and channel, metadata and the preview values.
#include "document/CVarnelDoc.h"
#include "exchange/midi/MidiEventReader.h"
#include "exchange/midi/MidiScan.h"
#include "exchange/midi/MidiTrack.h"
#include "tests/exchange/midi_data/MidiFileBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// A scan over a bare document (the scan never touches it).
class MidiScanTest : public ::testing::Test {
protected:
    // The fixed name stands in for a path; the result code is handed back so that each test can
    // state which outcome it expects.
    int Scan(const std::string& bytes) { return scan.ScanMidiBytes(bytes, "test.mid"); }

    // Declared before the scan because the scan is constructed with a reference to it: members are
    // built in this order and destroyed in reverse, so the document outlives the scan.
    CVarnelDoc doc;
    MidiScan scan{doc};
};

// One conductor chunk and one chunk with two notes on channel 0: small, valid and typical.
std::string SmallFile() {
    // The refusal tests patch single bytes of this file, so its layout matters to them: the header
    // length is in bytes 4 to 7, the format in 8 and 9, the chunk count in 10 and 11, the division
    // in 12 and 13, and the first "MTrk" starts at byte 14.
    MidiFileBuilder file(1, 96);
    file.AddChunk().TimeSignature(0, 3, 2).KeySignature(0, -2, 1).Meta(0, 0x03, "Tune").End();
    file.AddChunk()
        .Program(0, 0, 19)
        .NoteOn(0, 0, 60)
        .NoteOff(96, 0, 60)
        .NoteOn(0, 0, 62)
        .NoteOff(96, 0, 62)
        .End(10);
    return file.Bytes();
}

// All notes lie in one chunk, so the channel alone separates the records. Channels 5, 2 and 9 are
// deliberately out of numerical order, which shows that a record's place comes from its first note
// and not from its channel number.
TEST_F(MidiScanTest, FormatZeroGivesOneRecordPerChannelInOrderOfFirstNote) {
    MidiFileBuilder file(0, 480);
    // The first argument of each event is a delta: the three notes start at ticks 10, 10 and 15.
    // Channels 5 and 2 start together, and the order of their events in the file decides.
    file.AddChunk()
        .NoteOn(10, 5, 60)
        .NoteOn(0, 2, 64)
        .NoteOn(5, 9, 67)
        .NoteOff(480, 5, 60)
        .NoteOff(0, 2, 64)
        .NoteOff(0, 9, 67)
        .End();
    ASSERT_EQ(Scan(file.Bytes()), kMidiOk);
    ASSERT_EQ(scan.GetTrackCount(), 3);
    const int channels[] = {5, 2, 9};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(scan.GetTrack(i).GetChunk(), 0);
        EXPECT_EQ(scan.GetTrack(i).GetChannel(), channels[i]);
        EXPECT_EQ(scan.GetTrack(i).GetName(), "Unknown");
    }
    // The earliest note of the file starts at tick 0.
    EXPECT_EQ(scan.GetFirstOnset(), 10u);
    EXPECT_EQ(scan.GetTrack(0).GetFirstOnset(), 0u);
    // Record onsets count from the earliest note of the whole file: channel 9 starts at tick 15,
    // and 15 - 10 = 5.
    EXPECT_EQ(scan.GetTrack(2).GetFirstOnset(), 5u);
    EXPECT_EQ(scan.GetFormat(), 0);
    // Three records: voice v takes record v, the bass none.
    const int expected[] = {0, 1, 2, MidiScan::kNoTrack};
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(scan.GetVoiceTrack(v), expected[v]);
        EXPECT_EQ(scan.GetStrategy(v), MidiScan::kHighest);
    }
}

// The signatures sit in a chunk without notes. They still set the metre and key of the scan, but
// the chunk gives no record, so the only record comes from chunk 1.
TEST_F(MidiScanTest, ReadsMetadataAndNamesRecords) {
    ASSERT_EQ(Scan(SmallFile()), kMidiOk);
    EXPECT_EQ(scan.GetNumerator(), 3);
    // The file stores the denominator as a power of two: 2 means 2^2 = 4.
    EXPECT_EQ(scan.GetDenominator(), 4);
    EXPECT_EQ(scan.GetKey(), -2);
    EXPECT_TRUE(scan.IsMinor());
    EXPECT_EQ(scan.GetDivision(), 96);
    // The question mark means that no informative text was found; a track name such as "Tune" does
    // not count as one.
    EXPECT_EQ(scan.GetInfoText(), "?");
    ASSERT_EQ(scan.GetTrackCount(), 1);
    EXPECT_EQ(scan.GetTrack(0).GetChunk(), 1);
    EXPECT_EQ(scan.GetTrack(0).GetProgram(), 19);
    // The name of chunk 0 does not name a record of chunk 1.
    EXPECT_EQ(scan.GetTrack(0).GetName(), "Unknown");
    // A record's key comes from its own chunk. The two flats of chunk 0 are the key of the scan,
    // and the record stays at 0.
    EXPECT_EQ(scan.GetTrack(0).GetKey(), 0);
}

// Neither a different name in the middle of the note nor an empty one at the end replaces the
// first.
TEST_F(MidiScanTest, ATrackNamedTwiceKeepsItsFirstName) {
    MidiFileBuilder file(1, 480);
    file.AddChunk()
        .Meta(0, 0x03, "Soprano")
        .NoteOn(0, 0, 72)
        .Meta(240, 0x03, "Tenor")
        .NoteOff(240, 0, 72)
        .Meta(0, 0x03, "")
        .End();
    ASSERT_EQ(Scan(file.Bytes()), kMidiOk);
    ASSERT_EQ(scan.GetTrackCount(), 1);
    EXPECT_EQ(scan.GetTrack(0).GetName(), "Soprano");
}

TEST_F(MidiScanTest, WithoutSignaturesReadsFourFourInCMajor) {
    MidiFileBuilder file(1, 480);
    // Signatures too short to hold their bytes are left aside.
    file.AddChunk().Meta(0, 0x58, "\x03\x02").Meta(0, 0x59, "\x02").End();
    file.AddChunk().Meta(0, 0x03, "Solo").NoteOn(0, 0, 60).NoteOff(480, 0, 60).End();
    ASSERT_EQ(Scan(file.Bytes()), kMidiOk);
    EXPECT_EQ(scan.GetNumerator(), 4);
    EXPECT_EQ(scan.GetDenominator(), 4);
    EXPECT_EQ(scan.GetThirtySecondsPerQuarter(), 8);
    EXPECT_EQ(scan.GetKey(), 0);
    EXPECT_FALSE(scan.IsMinor());
    EXPECT_EQ(scan.GetTrack(0).GetName(), "Solo");
}

// The second time signature stands at tick 0 as well, not at the end of the first 6/8 bar, so it
// cannot turn that bar into an upbeat and 6/8 stays.
TEST_F(MidiScanTest, OnlyTheFirstTimeSignatureCountsAndKeysAreClamped) {
    struct Case {
        int sharps;
        int minor;
        int key;
        bool isMinor;
    };
    // Nine sharps or flats are limited to seven, and a nonzero mode byte, here 5 as well as 1,
    // means minor.
    const Case cases[] = {{9, 0, 7, false}, {-9, 5, -7, true}, {3, 1, 3, true}};
    for (const Case& c : cases) {
        MidiFileBuilder file(1, 480);
        file.AddChunk()
            .TimeSignature(0, 6, 3)
            .TimeSignature(0, 2, 2)
            .KeySignature(0, c.sharps, c.minor)
            .End();
        file.AddChunk().KeySignature(0, 1, 0).NoteOn(0, 0, 60).NoteOff(480, 0, 60).End();
        ASSERT_EQ(Scan(file.Bytes()), kMidiOk);
        EXPECT_EQ(scan.GetNumerator(), 6);
        EXPECT_EQ(scan.GetDenominator(), 8);
        EXPECT_EQ(scan.GetKey(), c.key) << c.sharps;
        EXPECT_EQ(scan.IsMinor(), c.isMinor) << c.sharps;
        // The note's chunk has a signature of its own with one sharp, so the record keeps that key
        // whatever the conductor chunk says.
        EXPECT_EQ(scan.GetTrack(0).GetKey(), 1);
    }
}

// An upbeat is recognised when the first metre's bar is shorter than the next one's and the next
// signature stands exactly where that bar ends. The scan then reports the second metre, and the
// anacrusis holds what sounds before its first full bar.
TEST_F(MidiScanTest, AShortFirstBarOfItsOwnMetreIsAnUpbeat) {
    struct Case {
        const char* what;
        int firstNumerator;
        std::uint32_t nextAt; ///< ticks; the next time signature is 3/4
        std::uint32_t firstNote;
        int numerator;
        int anacrusis;
    };
    // A quarter is 480 ticks, so a first bar lasts its numerator times 480. In the second case the
    // bar ends at 960 and the first note starts at 480, leaving 480 ticks, or 8 thirty-seconds, of
    // upbeat. In the third the bar ends at 480 but the next signature comes at 960, so 1/4 stays
    // the metre.
    const Case cases[] = {
        {"a quarter upbeat", 1, 480, 0, 3, 8},
        {"half a bar, its first quarter silent", 2, 960, 480, 3, 8},
        {"the next metre does not start where the first bar ends", 1, 960, 0, 1, 0},
        {"a first bar longer than the next", 4, 1920, 0, 4, 0},
        {"a first bar exactly as long as the next is a bar of its own", 3, 1440, 0, 3, 0},
    };
    for (const Case& c : cases) {
        MidiFileBuilder file(1, 480);
        file.AddChunk().TimeSignature(0, c.firstNumerator, 2).TimeSignature(c.nextAt, 3, 2).End();
        file.AddChunk().NoteOn(c.firstNote, 0, 60).NoteOff(480, 0, 60).End();
        ASSERT_EQ(Scan(file.Bytes()), kMidiOk) << c.what;
        EXPECT_EQ(scan.GetNumerator(), c.numerator) << c.what;
        EXPECT_EQ(scan.GetDenominator(), 4) << c.what;
        EXPECT_EQ(scan.GetAnacrusis(), c.anacrusis) << c.what << " (32nds)";
    }
}

TEST_F(MidiScanTest, TheFirstTempoEventIsKept) {
    MidiFileBuilder file(1, 480);
    // The three tempo bytes are read with the highest first: 0x0A2C2B is 666667 microseconds per
    // quarter, and the later 0x07A120 would be 500000.
    file.AddChunk()
        .Meta(0, 0x51, std::string{char(0x0A), char(0x2C), char(0x2B)})
        .Meta(960, 0x51, "\x07\xA1\x20")
        .End();
    file.AddChunk().NoteOn(0, 0, 60).NoteOff(480, 0, 60).End();
    ASSERT_EQ(Scan(file.Bytes()), kMidiOk);
    EXPECT_EQ(scan.GetMicrosecondsPerQuarter(), 666667u);
    // The same scan object is used again on purpose: a second scan must not carry over the tempo
    // of the file before it.
    ASSERT_EQ(Scan(SmallFile()), kMidiOk);
    EXPECT_EQ(scan.GetMicrosecondsPerQuarter(), 0u) << "none in the file";
}

// With two records, each serves a pair of voices: the upper voice of the pair takes the highest
// note and the lower one the lowest. With four or more records each voice has one of its own, and
// record 4 is listed but assigned to no voice.
TEST_F(MidiScanTest, TwoRecordsShareTheVoicesAndAFifthRecordStaysUnused) {
    MidiFileBuilder two(0, 480);
    two.AddChunk().NoteOn(0, 0, 72).NoteOn(0, 1, 48).NoteOff(480, 0, 72).NoteOff(0, 1, 48).End();
    ASSERT_EQ(Scan(two.Bytes()), kMidiOk);
    const int tracks[] = {0, 0, 1, 1};
    const int strategies[] = {MidiScan::kHighest, MidiScan::kLowest, MidiScan::kHighest, MidiScan::kLowest};
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(scan.GetVoiceTrack(v), tracks[v]);
        EXPECT_EQ(scan.GetStrategy(v), strategies[v]);
    }

    MidiFileBuilder five(1, 480);
    for (int i = 0; i < 5; ++i) {
        // The same channel in five chunks gives five records.
        five.AddChunk().NoteOn(0, 0, 60 + i).NoteOff(480, 0, 60 + i).End();
    }
    ASSERT_EQ(Scan(five.Bytes()), kMidiOk);
    ASSERT_EQ(scan.GetTrackCount(), 5);
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(scan.GetVoiceTrack(v), v);
    }
    EXPECT_EQ(scan.GetTrack(4).GetChunk(), 4);
}

// Each case damages an otherwise valid file in one place, so that the result can be put down to
// that damage. The last cases check the files that are well formed but hold no notes and the path
// that cannot be opened, which have result codes of their own.
TEST_F(MidiScanTest, RefusesDamagedFilesWithTheirResult) {
    const std::string good = SmallFile();
    auto withByte = [&good](std::size_t at, char value) {
        std::string bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // The raw bytes follow a proper note-on, so the file does hold a note and a refusal cannot
    // come from a lack of notes.
    auto chunkWith = [](std::initializer_list<std::uint8_t> bytes) {
        MidiFileBuilder file(1, 96);
        file.AddChunk().NoteOn(0, 0, 60).Raw(0, bytes).NoteOff(96, 0, 60).End();
        return file.Bytes();
    };
    auto timeSignature = [](int numerator, int power, int perQuarter) {
        MidiFileBuilder file(1, 96);
        file.AddChunk()
            .TimeSignature(0, numerator, power, perQuarter)
            .NoteOn(0, 0, 60)
            .NoteOff(96, 0, 60)
            .End();
        return file.Bytes();
    };
    // A lone note-off is not a note, so this well-formed file must give kMidiNoNotes and not
    // kMidiMalformed.
    MidiFileBuilder noNotes(1, 96);
    noNotes.AddChunk().Meta(0, 0x01, "text").NoteOff(0, 0, 60).End();
    MidiFileBuilder missingChunk(1, 96);
    missingChunk.AddChunk().NoteOn(0, 0, 60).NoteOff(96, 0, 60).End();
    // The header now promises two chunks while only one follows.
    missingChunk.SetChunkCount(2);
    MidiFileBuilder zeroDivision(1, 0);
    zeroDivision.AddChunk().NoteOn(0, 0, 60).NoteOff(96, 0, 60).End();
    std::string longHeader = good;
    longHeader[7] = 7; // header length 7: one byte of the first chunk is skipped, so "MTrk" is not found
    struct Case {
        const char* what;
        std::string bytes;
        int result;
    };
    // Offsets refer to the small file. A 4 in byte 6 makes the header length 4 x 256 + 6 = 1030,
    // above the limit of 1000. 0xE7 in byte 12 sets the top bit of the division, which marks SMPTE
    // time and has its own result. Power 5 with numerator 1 is a bar of 1/32, shorter than a
    // sixteenth. The meta event claims 0x40 = 64 bytes, far more than remain in its chunk.
    const Case cases[] = {
        {"empty file", "", kMidiMalformed},
        {"short header", good.substr(0, 12), kMidiMalformed},
        {"header length 5", withByte(7, 5), kMidiMalformed},
        {"header length above 1000", withByte(6, 4), kMidiMalformed},
        {"header bytes skipped", longHeader, kMidiMalformed},
        {"format 3", withByte(9, 3), kMidiMalformed},
        {"61 chunks", withByte(11, 61), kMidiMalformed},
        {"SMPTE division", withByte(12, char(0xE7)), kMidiSmpte},
        {"zero division", zeroDivision.Bytes(), kMidiMalformed},
        {"missing track chunk", missingChunk.Bytes(), kMidiMalformed},
        {"chunk not MTrk", withByte(14, 'X'), kMidiMalformed},
        {"data byte without running status",
         [] {
             // The first byte after the delta is below 0x80, so it is a data byte, and at the
             // start of a chunk no earlier status exists for it to run on.
             MidiFileBuilder file(1, 96);
             file.AddChunk().Raw(0, {0x3C, 0x40}).End();
             return file.Bytes();
         }(),
         kMidiMalformed},
        {"quantity of five bytes", chunkWith({0xFF, 0x01, 0x81, 0x80, 0x80, 0x80, 0x00}), kMidiMalformed},
        {"meta event longer than its chunk", chunkWith({0xFF, 0x01, 0x40, 'a'}), kMidiMalformed},
        {"event cut by its chunk",
         [] {
             // The note-off has its key but not its velocity, and no end event follows, so the
             // chunk's end falls in the middle of an event.
             MidiFileBuilder file(1, 96);
             file.AddChunk().NoteOn(0, 0, 60).Raw(96, {0x80, 0x3C});
             return file.Bytes();
         }(),
         kMidiMalformed},
        {"zero numerator", timeSignature(0, 2, 8), kMidiMalformed},
        {"denominator byte 8", timeSignature(4, 8, 8), kMidiMalformed},
        {"bar shorter than a sixteenth", timeSignature(1, 5, 8), kMidiMalformed},
        {"zero 32nds per quarter", timeSignature(4, 2, 0), kMidiMalformed},
        {"no notes", noNotes.Bytes(), kMidiNoNotes},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Scan(c.bytes), c.result) << c.what;
    }
    EXPECT_EQ(scan.ScanMidiFile("/nonexistent/varnel/file.mid"), kMidiCannotOpen);
    // Each result maps to the id of its message; this one checks the SMPTE case, which users
    // should be told apart from a damaged file.
    EXPECT_EQ(MidiScan::GetResultMessageId(kMidiSmpte), 61229);
}

// Cutting even the last byte leaves the final chunk shorter than its stated length, so a truncated
// file is never taken for a shorter tune. The loop starts at size 0, the empty file, and stops one
// byte short of the whole.
TEST_F(MidiScanTest, EveryProperPrefixIsRefusedAndTheWholeFileRead) {
    const std::string file = SmallFile();
    for (std::size_t size = 0; size < file.size(); ++size) {
        EXPECT_EQ(Scan(file.substr(0, size)), kMidiMalformed) << size;
    }
    EXPECT_EQ(Scan(file), kMidiOk);
}

// Texts compete by rank first and then by order. "(c) 1999" beats both the "by" text before it and
// the one after it, although it is neither the first nor the last.
TEST_F(MidiScanTest, RanksInformativeTexts) {
    MidiFileBuilder file(1, 96);
    MidiChunkBuilder& chunk = file.AddChunk();
    chunk.Meta(0, 0x01, "Set by Someone").Meta(0, 0x06, "Produced here").Meta(0, 0x01, "(c) 1999");
    chunk.Meta(0, 0x01, "by Later").NoteOn(0, 0, 60).NoteOff(96, 0, 60).End();
    ASSERT_EQ(Scan(file.Bytes()), kMidiOk);
    EXPECT_EQ(scan.GetInfoText(), "(c) 1999");

    MidiFileBuilder notice(1, 96);
    notice.AddChunk()
        .Meta(0, 0x01, "(c) 1999")
        .Meta(0, 0x02, "ab")
        .Meta(0, 0x02, "Owner")
        .Meta(0, 0x02, "Other");
    notice.AddChunk().NoteOn(0, 0, 60).NoteOff(96, 0, 60).End();
    ASSERT_EQ(Scan(notice.Bytes()), kMidiOk);
    EXPECT_EQ(scan.GetInfoText(), "Owner");
}

TEST_F(MidiScanTest, NotesAreEvenedOutClosedAndSeparatedByRests) {
    struct Case {
        std::uint32_t ticks;
        std::uint32_t stored;
    };
    // Lengths one tick above an even value lose that tick, while an empty note is stored with
    // length 1 so that it does not vanish. The last length, 2^25, is held at kMaxDuration, since
    // it would otherwise run into the key, which starts at bit 24 of the word.
    const Case cases[] = {{0, 1},
                          {5, 4},
                          {7, 6},
                          {9, 8},
                          {13, 12},
                          {17, 16},
                          {25, 24},
                          {33, 32},
                          {6, 6},
                          {480, 480},
                          {0x2000000, MidiTrack::kMaxDuration}};
    for (const Case& c : cases) {
        MidiTrack track(0, 0, MidiTrack::kNoLimit);
        track.NoteOn(60, 100);
        track.NoteOff(60, 100 + c.ticks);
        track.Finish(480, 8);
        ASSERT_EQ(track.GetNoteWords().size(), 1u);
        EXPECT_EQ(track.GetNoteWords()[0] & MidiTrack::kMaxDuration, c.stored) << c.ticks;
        EXPECT_EQ(track.GetNoteWords()[0] >> 24, 60u);
    }

    // The first note ends at 96 when its key is struck again, and the second runs from 96 to 192.
    // The gap up to 300 becomes a rest of 108 ticks, a word whose key byte is 0. The last note is
    // never ended, so Finish gives it 96 x 64 ticks, which is 64 quarters at this division.
    MidiTrack track(0, 0, MidiTrack::kNoLimit);
    track.NoteOn(64, 0);
    track.NoteOff(61, 10); // nothing sounds at key 61
    track.NoteOn(64, 96);  // closes the first note at 96
    track.NoteOn(67, 300); // never switched off
    track.NoteOff(64, 192);
    track.Finish(96, 8);
    const std::vector<std::uint32_t> onsets = {0, 96, 192, 300};
    const std::vector<std::uint32_t> words = {(64u << 24) | 96u, (64u << 24) | 96u, 108u,
                                              (67u << 24) | 96u * 64u};
    // Rests have entries in both lists, so an onset and its word share one index.
    EXPECT_EQ(track.GetNoteOnsets(), onsets);
    EXPECT_EQ(track.GetNoteWords(), words);
}

// The third constructor argument limits the notes taken in. Counting stops only once the limit has
// been exceeded, so 150 note-ons leave 101 and not 100; a reader of the count can thus tell a full
// record from one that had more.
TEST_F(MidiScanTest, ScanRecordKeepsItsFirstNotesOnly) {
    MidiTrack track(0, 0, 100);
    for (std::uint32_t i = 0; i < 150; ++i) {
        track.NoteOn(60, i * 10);
    }
    EXPECT_EQ(track.GetNoteOnCount(), 101);
}

TEST_F(MidiScanTest, NextNoteValueEndsOnTheCoarsestPosition) {
    struct Case {
        int length;
        int start;
        int anacrusis;
        int bar;
        bool fine;
        int value;
    };
    // Lengths and positions are in thirty-seconds. A length of 7 from 2 could reach 9, but 6 stops
    // at 8, a coarser position. A length of 5 from 3 gives 1, ending at 4: the 5 that would reach
    // 8 is no plain or dotted value. With an anacrusis of 2 the first bar line lies at 2, so a
    // note of 5 from 0 is cut there. 50 in bars of 16 leaves the same remainder, 2.
    const Case cases[] = {
        {5, 0, 0, 16, false, 4},
        {12, 0, 0, 16, false, 12},
        {7, 2, 0, 16, false, 6},
        {24, 4, 0, 16, false, 24},
        {17, 0, 0, 16, false, 16},
        {5, 3, 0, 16, false, 1},
        {40, 0, 0, 32, true, 32},
        {33, 0, 0, 64, true, 32},
        {5, 0, 2, 16, false, 2},
        {3, 1, 0, 12, false, 3},
        {10, 0, 0, 12, false, 8},
        // An anacrusis of more than three bars counts as its remainder.
        {5, 0, 50, 16, false, 2},
        {5, 0, 2 + 16 * 7, 16, false, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MidiTrack::NextNoteValue(c.length, c.start, c.anacrusis, c.bar, c.fine), c.value)
            << c.length << " from " << c.start;
    }
}

TEST_F(MidiScanTest, ScaleTicksRoundsInWideArithmetic) {
    EXPECT_EQ(ScaleTicks(96, 96, 8), 8u);
    EXPECT_EQ(ScaleTicks(5, 96, 8), 0u);
    // Halves round up: 6 x 8 / 96 is exactly 0.5 and gives 1, while 5 x 8 / 96 is about 0.42 and
    // gives 0.
    EXPECT_EQ(ScaleTicks(6, 96, 8), 1u);
    // The product needs more than 32 bits, so any narrower intermediate value would show here. A
    // division of zero, on the next line, gives 0 instead of dividing.
    EXPECT_EQ(ScaleTicks(0xFFFFFFFFull * 8, 1, 255), 0xFFFFFFFFull * 8 * 255);
    EXPECT_EQ(ScaleTicks(10, 0, 8), 0u);
}

TEST_F(MidiScanTest, QuantisedPreviewSplitsNotesAndChoosesAClef) {
    MidiTrack track(0, 0, MidiTrack::kNoLimit);
    // A dotted quarter and an eighth at division 96, then five sixteenths in a low register.
    track.NoteOn(50, 0);
    track.NoteOff(50, 144);
    track.NoteOn(52, 144);
    track.NoteOff(52, 192);
    track.NoteOn(45, 192);
    track.NoteOff(45, 312);
    track.Finish(96, 8);
    // At 96 ticks and 8 thirty-seconds per quarter, 144 ticks become 12 and 48 become 4. The last
    // note has 120 ticks, or 10, which is no single value, so it is split into 8 and 2: three
    // notes give four entries, the last two with the same key. A stretch of 2 leaves the lengths
    // as they are.
    track.Quantise(0, 32, 96, 8, 2);
    ASSERT_EQ(track.GetQuantCount(), 4);
    const int onsets[] = {0, 12, 16, 24};
    const int lengths[] = {12, 4, 8, 2};
    const int keys[] = {50, 52, 45, 45};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(track.GetQuantOnset(i), onsets[i]);
        EXPECT_EQ(track.GetQuantLength(i), lengths[i]);
        EXPECT_EQ(track.GetQuantKey(i), keys[i]);
    }
    // Indexes outside the list are allowed on either side: onset and length answer -1, the key
    // 255.
    EXPECT_EQ(track.GetQuantOnset(4), -1);
    EXPECT_EQ(track.GetQuantKey(-1), 255);
    EXPECT_EQ(track.GetQuantLength(9), -1);
    EXPECT_TRUE(track.IsBassClef());

    // Stretch 4 doubles every value.
    track.Quantise(0, 32, 96, 8, 4);
    // Quantising again replaces the entries; had they been appended, index 1 would still show the
    // old onset of 12.
    EXPECT_EQ(track.GetQuantOnset(1), 24);
    EXPECT_EQ(track.GetQuantLength(0), 24);
}

TEST_F(MidiScanTest, EventReaderStopsAtTheEndOfTrackEvent) {
    // Three events and a tail: a note-on, after a delta of 0x10 the same key without a status
    // byte, then the end of track. The last two bytes would be a broken event if they were read.
    const std::uint8_t bytes[] = {0x00, 0x90, 0x3C, 0x40, 0x10, 0x3C, 0x00,
                                  0x00, 0xFF, 0x2F, 0x00, 0x00, 0x90};
    MidiEventReader reader(bytes);
    MidiEvent event;
    ASSERT_EQ(reader.Next(event), MidiEventReader::Step::kEvent);
    EXPECT_EQ(event.status, 0x90);
    ASSERT_EQ(reader.Next(event), MidiEventReader::Step::kEvent);
    EXPECT_EQ(event.delta, 0x10u);
    EXPECT_EQ(event.status, 0x90); // running status
    // The reader passes on a note-on with velocity 0 as it stands; in MIDI it means a note-off,
    // and that is left to the caller.
    EXPECT_EQ(event.data2, 0);
    EXPECT_EQ(reader.Next(event), MidiEventReader::Step::kEnd);
    // The bytes after the end-of-track event are never read.
    EXPECT_EQ(reader.Next(event), MidiEventReader::Step::kEnd);
}

} // namespace
