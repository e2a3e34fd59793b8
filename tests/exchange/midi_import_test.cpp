// Tests of the MIDI import: chord splitting, the sixteenth grid, ties, rests, bar lines and a safe failure.
#include "exchange/midi/MidiImport.h"
#include "exchange/midi/MidiScan.h"
#include "exchange/midi/MidiSoundingList.h"
#include "exchange/midi/MidiWriter.h"
#include "tests/document/DocumentFixture.h"
#include "tests/document/FermataEnds.h"
#include "tests/exchange/midi_data/MidiFileBuilder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

/// One element of a voice as the tests compare it: onset and length in 1/48, MIDI key (-1 a rest).
struct Element {
    int time;
    int length;
    int key;
    bool tie;
    bool fermata;
    bool operator==(const Element&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Element& e) {
    return out << "{" << e.time << ", " << e.length << ", " << e.key << (e.tie ? ", tie" : "")
               << (e.fermata ? ", fermata" : "") << "}";
}

class MidiImportTest : public DocumentTest {
protected:
    /// Scans the bytes (expecting success) and applies the strategies to voices taking record 0.
    void Scan(const std::string& bytes) { ASSERT_EQ(scan.ScanMidiBytes(bytes, "test.mid"), kMidiOk); }

    std::vector<Element> Voice(int v) const {
        std::vector<Element> out;
        int time = 0;
        for (int i = 0; i < doc->GetNotePauseCount(v); ++i) {
            const CNotePause& e = doc->GetNotePause(v, i);
            // The score counts semitones from MIDI key 12.
            const int key = e.IsRest() ? -1 : doc->ToAbsolutePitch(e.pitch) + 12;
            out.push_back({time, e.length, key, e.tie != 0, e.fermata != 0});
            time += e.length;
        }
        return out;
    }

    std::vector<unsigned> BarLines() const {
        std::vector<unsigned> out;
        for (int i = 0; i < doc->GetTaktstrichCount(); ++i) {
            out.push_back(doc->GetTaktstrichTime(i));
        }
        return out;
    }

    MidiScan scan{*doc};
};

// A chord of four notes on channel 0, a quarter long at division 480.
std::string ChordFile() {
    MidiFileBuilder file(1, 480);
    MidiChunkBuilder& chunk = file.AddChunk();
    chunk.NoteOn(0, 0, 60).NoteOn(0, 0, 72).NoteOn(0, 0, 55).NoteOn(0, 0, 67);
    chunk.NoteOff(480, 0, 60).NoteOff(0, 0, 72).NoteOff(0, 0, 55).NoteOff(0, 0, 67).End();
    return file.Bytes();
}

TEST_F(MidiImportTest, SplitsAChordByEveryKindOfStrategy) {
    struct Case {
        const char* what;
        int strategies[4];
        int keys[4];
    };
    // Pitch entries: voice v's entry s aims at key 95 - 12v - (s - 8).
    const Case cases[] = {
        {"highest and lowest", {0, 1, 4, 5}, {72, 67, 55, 60}},
        {"third and fourth", {2, 3, 6, 7}, {60, 55, 67, 72}},
        {"target keys 70, 66, 59, 48", {33, 25, 20, 19}, {72, 67, 60, 55}},
        {"targets avoid notes taken by rank", {0, 8 + 83 - 72, 4, 8 + 59 - 55}, {72, 67, 55, 60}},
    };
    for (const Case& c : cases) {
        Scan(ChordFile());
        doc->OnNewDocument();
        for (int v = 0; v < 4; ++v) {
            ASSERT_TRUE(scan.SetVoiceTrack(v, 0));
            ASSERT_TRUE(scan.SetStrategy(v, c.strategies[v]));
        }
        ASSERT_EQ(scan.ImportMidiFile(), kMidiOk) << c.what;
        for (int v = 0; v < 4; ++v) {
            const std::vector<Element> expected = {{0, 12, c.keys[v], false, false}};
            EXPECT_EQ(Voice(v), expected) << c.what << ", voice " << v;
        }
    }
}

TEST_F(MidiImportTest, QuantisesAtDivision96AndStretches) {
    MidiFileBuilder file(1, 96);
    // The first note begins late: onsets count from it. The second is a little early and short.
    file.AddChunk().NoteOn(50, 0, 60).NoteOff(96, 0, 60).NoteOn(0, 0, 62).NoteOff(95, 0, 62).End();
    struct Case {
        int stretch;
        std::vector<Element> soprano;
    };
    const Case cases[] = {
        {2, {{0, 12, 60, false, false}, {12, 12, 62, false, false}}},
        {4, {{0, 24, 60, false, false}, {24, 24, 62, false, false}}},
        {3, {{0, 18, 60, false, false}, {18, 18, 62, false, false}}},
    };
    for (const Case& c : cases) {
        Scan(file.Bytes());
        doc->OnNewDocument();
        ASSERT_TRUE(scan.SetStretch(c.stretch));
        ASSERT_EQ(scan.ImportMidiFile(), kMidiOk);
        EXPECT_EQ(Voice(0), c.soprano) << c.stretch;
        EXPECT_EQ(doc->GetNotePauseCount(1), 0);
    }
}

TEST_F(MidiImportTest, FiveSixteenthsBecomeAQuarterTiedToASixteenth) {
    MidiFileBuilder file(1, 480);
    file.AddChunk().TimeSignature(0, 4, 2).KeySignature(0, 2, 0).End();
    file.AddChunk()
        .Program(0, 0, 52)
        .NoteOn(0, 0, 66)
        .NoteOff(600, 0, 66)
        .NoteOn(0, 0, 64)
        .NoteOff(840, 0, 64)
        .End();
    Scan(file.Bytes());
    ASSERT_EQ(scan.ImportMidiFile(), kMidiOk);
    const std::vector<Element> expected = {{0, 12, 66, true, false},
                                           {12, 3, 66, false, false},
                                           {15, 9, 64, true, false},
                                           {24, 12, 64, false, false}};
    EXPECT_EQ(Voice(0), expected);
    EXPECT_EQ(doc->GetKey(), Tonart(2, false));
    int numerator = 0;
    int denominator = 0;
    doc->GetTaktart(numerator, denominator);
    EXPECT_EQ(numerator, 4);
    EXPECT_EQ(denominator, 4);
    EXPECT_EQ(BarLines(), std::vector<unsigned>{});
    // The voice sounds the record's program; the F sharp needs no sign in D major.
    EXPECT_EQ(doc->GetVoiceSettings(0).program, 52);
    EXPECT_EQ(doc->GetNotePause(0, 0).accidental, 0);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(MidiImportTest, BarLineMarkersMoveTheBarLines) {
    MidiFileBuilder file(1, 480);
    // Markers at steps 10 and 26 (120 ticks a step) in a chunk no voice takes; notes up to step 64.
    file.AddChunk().Meta(1200, 0x30, "").Meta(1920, 0x30, "").Meta(0, 0x30, "").End();
    file.AddChunk().NoteOn(0, 0, 60).NoteOff(1920 * 4, 0, 60).End();
    Scan(file.Bytes());
    EXPECT_TRUE(scan.HasBarLineMarkers());
    ASSERT_TRUE(scan.SetVoiceTrack(0, 0));
    ASSERT_EQ(scan.ImportMidiFile(), kMidiOk);
    EXPECT_EQ(BarLines(), (std::vector<unsigned>{30, 78, 126, 174}));

    // With an anacrusis of a quarter and no markers, bars start after it and end with the last note.
    MidiFileBuilder plain(1, 480);
    plain.AddChunk().NoteOn(0, 0, 60).NoteOff(480 * 5, 0, 60).End();
    Scan(plain.Bytes());
    doc->OnNewDocument();
    ASSERT_TRUE(scan.SetAnacrusis(8));
    ASSERT_EQ(scan.ImportMidiFile(), kMidiOk);
    EXPECT_EQ(BarLines(), (std::vector<unsigned>{12, 60}));
    const std::vector<Element> expected = {{0, 12, 60, true, false}, {12, 48, 60, false, false}};
    EXPECT_EQ(Voice(0), expected);
}

TEST_F(MidiImportTest, AnUpbeatWrittenByANotationProgramImportsInItsMetre) {
    // midi_data/upbeat-musescore.mid is MuseScore 3's MIDI file of midi_data/upbeat.musicxml (3/4 in G
    // major at 90 quarters a minute, a quarter upbeat): mscore3 -o upbeat-musescore.mid upbeat.musicxml.
    // It opens with a time signature of 1/4 for the upbeat, then 3/4.
    ASSERT_EQ(scan.ScanMidiFile(std::string(VARNEL_TEST_DATA_DIR) + "/midi_data/upbeat-musescore.mid"),
              kMidiOk);
    ASSERT_EQ(scan.ImportMidiFile(), kMidiOk);
    int numerator = 0;
    int denominator = 0;
    doc->GetTaktart(numerator, denominator);
    EXPECT_EQ(numerator, 3);
    EXPECT_EQ(denominator, 4);
    EXPECT_EQ(BarLines(), (std::vector<unsigned>{12, 48, 84})) << "the upbeat, then bars of 3/4";
    const std::vector<Element> expected = {{0, 12, 62, false, false},  {12, 24, 67, false, false},
                                           {36, 12, 69, false, false}, {48, 12, 71, false, false},
                                           {60, 12, 69, false, false}, {72, 12, 67, false, false},
                                           {84, 24, 67, false, false}};
    EXPECT_EQ(Voice(0), expected);
    EXPECT_EQ(doc->GetTempo(), 667) << "90 quarters a minute";
}

TEST_F(MidiImportTest, TheTempoComesFromTheFile) {
    struct Case {
        const char* what;
        std::string tempo; ///< the tempo event's data, empty for none
        int stretch;
        int expected; ///< milliseconds per quarter of the score
    };
    const Case cases[] = {
        {"100 quarters a minute", std::string{char(0x09), char(0x27), char(0xC0)}, 2, 600},
        {"the same stretched to twice the length", std::string{char(0x09), char(0x27), char(0xC0)}, 4, 300},
        {"faster than the score plays", std::string{char(0x01), char(0x86), char(0xA0)}, 2, 200},
        {"none: the score's own", "", 2, 700},
    };
    // The tempo of a score survives the program's own MIDI export.
    doc->SetTempo(750);
    doc->SetBusy(true);
    doc->InsertNote(0, 0, 0, 0, 8, 48, false, 0);
    doc->SetBusy(false);
    const std::string exported = BuildMidiFile(*doc, 480, 0, 100);
    doc->OnNewDocument();
    Scan(exported);
    ASSERT_EQ(scan.ImportMidiFile(), kMidiOk);
    EXPECT_EQ(doc->GetTempo(), 750) << "exported and imported again";

    for (const Case& c : cases) {
        MidiFileBuilder file(1, 480);
        MidiChunkBuilder& conductor = file.AddChunk();
        if (!c.tempo.empty()) {
            conductor.Meta(0, 0x51, c.tempo);
        }
        conductor.End();
        file.AddChunk().NoteOn(0, 0, 60).NoteOff(480, 0, 60).End();
        doc->OnNewDocument();
        doc->SetTempo(700);
        Scan(file.Bytes());
        ASSERT_TRUE(scan.SetStretch(c.stretch));
        ASSERT_EQ(scan.ImportMidiFile(), kMidiOk) << c.what;
        EXPECT_EQ(doc->GetTempo(), c.expected) << c.what;
    }
}

TEST_F(MidiImportTest, FermataMarkerGoesToTheSopranoOnly) {
    MidiFileBuilder file(1, 480);
    MidiChunkBuilder& chunk = file.AddChunk();
    chunk.NoteOn(0, 0, 72).NoteOn(0, 0, 60).NoteOff(480, 0, 72).NoteOff(0, 0, 60);
    chunk.Meta(0, 0x31, "").NoteOn(0, 0, 71).NoteOn(0, 0, 62).NoteOff(600, 0, 71).NoteOff(0, 0, 62);
    chunk.NoteOn(10, 0, 72).NoteOn(0, 0, 60).NoteOff(470, 0, 72).NoteOff(0, 0, 60).End();
    Scan(file.Bytes());
    EXPECT_TRUE(scan.HasFermataMarkers());
    ASSERT_EQ(scan.GetVoiceTrack(1), MidiScan::kNoTrack);
    ASSERT_TRUE(scan.SetVoiceTrack(1, 0));
    ASSERT_TRUE(scan.SetStrategy(1, MidiScan::kLowest));
    ASSERT_EQ(scan.ImportMidiFile(), kMidiOk);
    // The marked note is cut into tied pieces: its fermata holds it to its end, on the last piece only.
    const std::vector<Element> soprano = {{0, 12, 72, false, false},
                                          {12, 12, 71, true, false},
                                          {24, 3, 71, false, true},
                                          {27, 12, 72, false, false}};
    EXPECT_EQ(Voice(0), soprano);
    const std::vector<Element> alto = {{0, 12, 60, false, false},
                                       {12, 12, 62, true, false},
                                       {24, 3, 62, false, false},
                                       {27, 12, 60, false, false}};
    EXPECT_EQ(Voice(1), alto);
}

// Generated melodies in short metres (3/8, 2/4, 5/8, 6/8), with no anacrusis and with one, of notes a
// sixteenth to a dotted whole long, a fermata marker before about a third of them: a marked note that
// the import cuts into tied pieces (at bar lines, into note values) carries its fermata on its last
// piece only, so that every fermata ends where its note ends and no phrase ends inside a note.
TEST_F(MidiImportTest, AMarkedNoteCarriesItsFermataOnItsLastPieceOnly) {
    const std::pair<int, int> metres[] = {{3, 3}, {2, 2}, {5, 3}, {6, 3}}; // numerator, power of two
    int cut = 0;
    unsigned seed = 0;
    for (const auto& [numerator, power] : metres) {
        for (const int anacrusis : {0, 2, 6}) { // in 1/32
            std::mt19937 random(seed++);
            const auto pick = [&random](int low, int high) {
                return std::uniform_int_distribution<int>(low, high)(random);
            };
            MidiFileBuilder file(1, 480);
            file.AddChunk().TimeSignature(0, numerator, power).End();
            MidiChunkBuilder& chunk = file.AddChunk();
            std::vector<int> fermataEnds;
            int time = 0; // in 1/48
            for (int k = 0; k < 40; ++k) {
                const int steps = pick(1, 24); // sixteenths of 120 ticks
                if (pick(0, 2) == 0) {
                    chunk.Meta(0, 0x31, "");
                    fermataEnds.push_back(time + 3 * steps);
                }
                const int key = pick(60, 72);
                chunk.NoteOn(0, 0, key).NoteOff(static_cast<std::uint32_t>(120 * steps), 0, key);
                time += 3 * steps;
            }
            chunk.End();
            doc->OnNewDocument();
            Scan(file.Bytes());
            ASSERT_TRUE(scan.SetAnacrusis(anacrusis));
            ASSERT_EQ(scan.ImportMidiFile(), kMidiOk);
            const std::string what = std::to_string(numerator) + "/" + std::to_string(1 << power) +
                                     ", anacrusis " + std::to_string(anacrusis) + "/32";
            EXPECT_EQ(FermataEnds(*doc, 0), fermataEnds) << what;
            for (int i = 0; i + 1 < doc->GetNotePauseCount(0); ++i) {
                cut += doc->GetNotePause(0, i).tie != 0 && doc->GetNotePause(0, i + 1).fermata != 0;
            }
        }
    }
    EXPECT_GE(cut, 50) << "marked notes cut into pieces";
}

TEST_F(MidiImportTest, NotesOverlappingTheNextChordLoseItAndGapsBecomeRests) {
    MidiFileBuilder file(1, 480);
    MidiChunkBuilder& chunk = file.AddChunk();
    // The first note still sounds when the second begins; then a gap of a quarter; the last note is never
    // switched off and lasts to the end of the chunk.
    chunk.NoteOn(0, 0, 60).NoteOn(480, 0, 62).NoteOff(120, 0, 60).NoteOff(360, 0, 62);
    chunk.NoteOn(480, 0, 64).End(960);
    Scan(file.Bytes());
    ASSERT_EQ(scan.ImportMidiFile(), kMidiOk);
    const std::vector<Element> expected = {{0, 12, 60, true, false},
                                           {12, 3, 60, false, false},
                                           {15, 9, -1, false, false},
                                           {24, 12, -1, false, false},
                                           {36, 24, 64, false, false}};
    EXPECT_EQ(Voice(0), expected);
}

TEST_F(MidiImportTest, FailedImportLeavesTheDocumentAsItWas) {
    // A damaged second chunk: the scan reports it, and an import tried anyway changes nothing.
    MidiFileBuilder file(1, 480);
    file.AddChunk().KeySignature(0, -3, 1).TimeSignature(0, 3, 2).NoteOn(0, 0, 60).NoteOff(480, 0, 60).End();
    file.AddChunk().Raw(0, {0x3C, 0x40}).End();
    AddNote(0, 7, 12, 12);
    const std::string before = doc->SaveToBytes();
    ASSERT_EQ(scan.ScanMidiBytes(file.Bytes()), kMidiMalformed);
    ASSERT_EQ(scan.GetTrackCount(), 1);
    ASSERT_TRUE(scan.SetVoiceTrack(0, 0));
    EXPECT_EQ(scan.ImportMidiFile(), kMidiMalformed);
    EXPECT_EQ(doc->SaveToBytes(), before);

    // Without a scan there is nothing to import.
    MidiScan empty(*doc);
    EXPECT_EQ(empty.ImportMidiFile(), kMidiMalformed);
    EXPECT_EQ(doc->SaveToBytes(), before);
}

TEST_F(MidiImportTest, AVoiceStopsAtItsElementLimit) {
    // One tick a quarter: a gap of 2^27 quarters cannot be written, the voice ends at its limit.
    MidiFileBuilder file(1, 1);
    file.AddChunk().NoteOn(0, 0, 60).NoteOff(1, 0, 60).NoteOn(1u << 27, 0, 62).NoteOff(1, 0, 62).End();
    Scan(file.Bytes());
    ASSERT_EQ(scan.ImportMidiFile(), kMidiOk);
    EXPECT_EQ(doc->GetNotePauseCount(0), MidiImport::kMaxVoiceElements + 1);
    EXPECT_EQ(doc->GetTaktstrichCount(), CVarnelDoc::kMaxTaktstriche);
}

TEST_F(MidiImportTest, SpellsKeysBySignature) {
    struct Case {
        int key;
        int v;
        int sharps;
        int line;
        int accidental;
    };
    const Case cases[] = {
        {61, 0, -1, 9, -1}, {61, 0, 2, 8, 1},    {60, 0, 0, 8, CNotePause::kNaturalSign},
        {43, 3, 0, 10, 3},  {70, 1, -3, 14, -1}, {100, 0, 0, 24, 3},
        {12, 2, 0, 6, 3},
    };
    for (const Case& c : cases) {
        int line = 0;
        int accidental = 0;
        MidiImport::SpellKey(c.key, c.v, c.sharps, line, accidental);
        EXPECT_EQ(line, c.line) << c.key;
        EXPECT_EQ(accidental, c.accidental) << c.key;
    }
}

TEST(MidiSoundingListTest, KeepsOrderAndBoundsRepeatedNotes) {
    MidiSoundingList list;
    list.AddSounding(60, 0, false);
    list.AddSounding(67, 0, false);
    list.AddSounding(64, 0, true);
    for (int i = 0; i < 100; ++i) {
        list.AddSounding(62, i, false);
    }
    ASSERT_EQ(list.GetCount(), 3 + MidiSoundingList::kMaxEntriesPerKey);
    // New keys go before the first lower word; a fermata word counts as higher than any key.
    EXPECT_EQ(list.GetEntry(0).word, 67);
    EXPECT_EQ(list.GetEntry(1).word, 64 | MidiSoundingList::kFermata);
    EXPECT_EQ(list.GetEntry(2).word, 62);
    EXPECT_EQ(list.GetEntry(6).word, 60);
    list.RemoveSounding(62);
    list.RemoveSounding(99);
    EXPECT_EQ(list.GetCount(), 2 + MidiSoundingList::kMaxEntriesPerKey);

    // Held notes of many keys fill the list only up to its bound.
    MidiSoundingList held;
    for (int key = 0; key < 256; ++key) {
        for (int n = 0; n < MidiSoundingList::kMaxEntriesPerKey; ++n) {
            held.AddSounding(key, key, false);
        }
    }
    EXPECT_EQ(held.GetCount(), MidiSoundingList::kMaxEntries);
    EXPECT_TRUE(held.HasEntryFrom(MidiSoundingList::kMaxEntries / MidiSoundingList::kMaxEntriesPerKey - 1));
    EXPECT_FALSE(held.HasEntryFrom(MidiSoundingList::kMaxEntries / MidiSoundingList::kMaxEntriesPerKey));
}

TEST(MidiSoundingListTest, TargetsCompareKeysOnlyAndSkipNotesBegunEarlier) {
    const int target79[4] = {79, -1, -1, -1};
    MidiSoundingList plain;
    plain.AddSounding(77, 4, false);
    plain.AddSounding(81, 4, false);
    EXPECT_EQ(plain.ChooseChordNote(0, target79), 81);

    // A fermata note nearer to the target is taken, with its mark.
    MidiSoundingList marked;
    marked.AddSounding(82, 4, false);
    marked.AddSounding(77, 4, true);
    EXPECT_EQ(marked.ChooseChordNote(0, target79), 77 | MidiSoundingList::kFermata);

    // Notes that began before the step being decided are never chosen, by rank or by target.
    MidiSoundingList held;
    held.AddSounding(72, 0, false);
    held.AddSounding(60, 4, false);
    held.MarkBegunBefore(4);
    const int highest[4] = {0, -1, -1, -1};
    EXPECT_EQ(held.ChooseChordNote(0, highest), 0);
    held.MarkBegunBefore(4);
    EXPECT_EQ(held.ChooseChordNote(0, target79), 60);
    EXPECT_EQ(held.GetEntry(0).word, 72); // the marks are cleared again
}

} // namespace
