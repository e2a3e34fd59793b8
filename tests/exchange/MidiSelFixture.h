// Test fixture of the MIDI track-selection dialog: scans built from MIDI bytes made in the test.
#pragma once

#include "document/CVarnelDoc.h"
#include "exchange/midi/MidiEventReader.h"
#include "exchange/midi/MidiScan.h"
#include "tests/exchange/midi_data/MidiFileBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

/// A file of `records` chunks after a conductor chunk in `numerator`/2^`power`, each chunk one channel
/// playing a few quarter notes from `first` up; chunk k enters k quarters later.
inline std::string RecordsFile(int records, int numerator = 4, int power = 2, int first = 60) {
    MidiFileBuilder file(1, 96);
    file.AddChunk().TimeSignature(0, numerator, power).KeySignature(0, 1, 0).End();
    for (int k = 0; k < records; ++k) {
        MidiChunkBuilder& chunk = file.AddChunk();
        chunk.Meta(0, 0x03, "Part " + std::to_string(k + 1));
        for (int n = 0; n < 4; ++n) {
            chunk.NoteOn(n == 0 ? static_cast<std::uint32_t>(96 * k) : 0, k % 16, first + 2 * n)
                .NoteOff(96, k % 16, first + 2 * n);
        }
        chunk.End();
    }
    return file.Bytes();
}

class MidiSelTest : public ::testing::Test {
protected:
    void Scan(const std::string& bytes) { ASSERT_EQ(scan.ScanMidiBytes(bytes, "tune.mid"), kMidiOk); }

    CVarnelDoc doc;
    MidiScan scan{doc};
};
