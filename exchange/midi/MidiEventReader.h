// Bounded reading of a Standard MIDI File: the header, the track chunks and the events of one chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

/// Result codes shared by the scan and the import of a MIDI file.
enum MidiResult : int {
    kMidiOk = 0,
    kMidiCannotOpen = 1,
    kMidiMalformed = 2,
    kMidiSmpte = 3,
    kMidiNoNotes = 4,
};

/// The header chunk's three words and where the first track chunk begins.
struct MidiHeader {
    std::uint16_t format = 0;
    std::uint16_t chunkCount = 0;
    std::uint16_t division = 0;
    std::size_t firstChunk = 0;
};

/// Reads and checks the header: a header length from 6 to 1,000, a format up to 2, at most 60 chunks
/// (otherwise kMidiMalformed), a division in ticks per quarter (kMidiSmpte for SMPTE time).
int ReadMidiHeader(std::span<const std::uint8_t> file, MidiHeader& header);

/// Locates the track chunk beginning at `offset`: "MTrk" and a length that stays inside the file.
/// Gives the chunk's event bytes and the offset of the next chunk; kMidiMalformed otherwise.
int ReadTrackChunk(std::span<const std::uint8_t> file, std::size_t offset,
                   std::span<const std::uint8_t>& events, std::size_t& next);

/// One event of a track chunk. Channel messages carry their data bytes in data1 and data2; meta
/// events their type in data1 and their data in `payload`; system-exclusive events their data.
struct MidiEvent {
    std::uint32_t delta = 0;
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    std::span<const std::uint8_t> payload;

    bool IsMeta() const { return status == 0xFF; }
    bool IsChannelMessage() const { return status >= 0x80 && status < 0xF0; }
    int Kind() const { return status & 0xF0; }
    int Channel() const { return status & 0x0F; }
};

/// Walks the events of one track chunk. The chunk ends at its end-of-track event or at the end of its
/// bytes, whichever comes first; an event cut off by the end of the chunk, a variable-length quantity
/// of more than four bytes or a data byte without a running status is an error. Every read is checked
/// against the chunk, so both passes over a file see exactly the same events. Observes the bytes.
class MidiEventReader {
public:
    enum class Step { kEvent, kEnd, kError };

    explicit MidiEventReader(std::span<const std::uint8_t> events) : bytes_(events) {}

    /// The next event; kEnd once the chunk has ended (and on every later call), kError on a bad event.
    Step Next(MidiEvent& event);

private:
    bool ReadByte(std::uint8_t& value);
    bool ReadQuantity(std::uint32_t& value);
    bool ReadPayload(std::uint32_t length, std::span<const std::uint8_t>& payload);
    Step ReadBody(std::uint8_t first, MidiEvent& event);

    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
    std::uint8_t runningStatus_ = 0;
    bool ended_ = false;
};
