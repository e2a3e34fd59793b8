// Bounded reading of a Standard MIDI File: the header, the track chunks and the events of one chunk.
#include "exchange/midi/MidiEventReader.h"

namespace {

// Parsing goes in three stages. ReadMidiHeader checks the leading words and yields the offset of
// the first track chunk, ReadTrackChunk cuts out one chunk and yields the offset of the next, and
// a MidiEventReader then walks that chunk's events. Nothing is copied: chunks and payloads are
// views into the caller's bytes, which must outlive them. Each length is compared with the bytes
// that remain before it is used, and a failure is reported as a result code or step.
constexpr std::size_t kChunkHeaderBytes = 8;
constexpr std::uint32_t kMinHeaderLength = 6;
constexpr std::uint32_t kMaxHeaderLength = 1000;
constexpr std::uint16_t kMaxFormat = 2;
constexpr std::uint16_t kMaxChunkCount = 60;
constexpr int kMaxQuantityBytes = 4;
constexpr std::uint8_t kEndOfTrack = 0x2F;

// Big-endian: 00 00 01 2C gives 300. There is no bounds check here, so the caller must have made
// sure that four bytes exist at this offset.
std::uint32_t Read32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

std::uint16_t Read16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

} // namespace

int ReadMidiHeader(std::span<const std::uint8_t> file, MidiHeader& header) {
    // The chunk type is not compared: files in the wild carry other tags here.
    if (file.size() < kChunkHeaderBytes + kMinHeaderLength) {
        return kMidiMalformed;
    }
    const std::uint32_t length = Read32(file, 4);
    // The subtraction cannot wrap, since at least 14 bytes are known to exist by now. A length
    // above 6 is accepted, and the extra bytes are skipped through firstChunk.
    if (length < kMinHeaderLength || length > kMaxHeaderLength || file.size() - kChunkHeaderBytes < length) {
        return kMidiMalformed;
    }
    header.format = Read16(file, 8);
    header.chunkCount = Read16(file, 10);
    header.division = Read16(file, 12);
    header.firstChunk = kChunkHeaderBytes + length;
    if (header.format > kMaxFormat || header.chunkCount > kMaxChunkCount) {
        return kMidiMalformed;
    }
    // The top bit of the division marks SMPTE time. A division of 0 passes here, so the scan and
    // the import each test for it themselves.
    if ((header.division & 0x8000) != 0) {
        return kMidiSmpte;
    }
    return kMidiOk;
}

int ReadTrackChunk(std::span<const std::uint8_t> file, std::size_t offset,
                   std::span<const std::uint8_t>& events, std::size_t& next) {
    // The first comparison must come before the subtraction, which is unsigned and would wrap for
    // an offset past the end.
    if (offset > file.size() || file.size() - offset < kChunkHeaderBytes) {
        return kMidiMalformed;
    }
    if (file[offset] != 'M' || file[offset + 1] != 'T' || file[offset + 2] != 'r' ||
        file[offset + 3] != 'k') {
        return kMidiMalformed;
    }
    const std::uint32_t length = Read32(file, offset + 4);
    const std::size_t start = offset + kChunkHeaderBytes;
    if (file.size() - start < length) {
        return kMidiMalformed;
    }
    // Both outputs are written on success alone, and the offset came in by value, so a caller may
    // pass one variable as offset and next.
    events = file.subspan(start, length);
    next = start + length;
    return kMidiOk;
}

bool MidiEventReader::ReadByte(std::uint8_t& value) {
    if (position_ >= bytes_.size()) {
        return false;
    }
    value = bytes_[position_++];
    return true;
}

// Seven bits per byte, highest group first, with the top bit set while more follow: 81 48 gives 1
// * 128 + 72 = 200. Four bytes hold 28 bits, so the value cannot overflow.
bool MidiEventReader::ReadQuantity(std::uint32_t& value) {
    value = 0;
    for (int n = 0; n < kMaxQuantityBytes; ++n) {
        std::uint8_t byte = 0;
        if (!ReadByte(byte)) {
            return false;
        }
        value = (value << 7) | (byte & 0x7Fu);
        if ((byte & 0x80) == 0) {
            return true;
        }
    }
    return false;
}

bool MidiEventReader::ReadPayload(std::uint32_t length, std::span<const std::uint8_t>& payload) {
    // position_ stays at or below the chunk's size, which keeps this subtraction from wrapping. A
    // length of 0 succeeds with an empty payload.
    if (bytes_.size() - position_ < length) {
        return false;
    }
    payload = bytes_.subspan(position_, length);
    position_ += length;
    return true;
}

MidiEventReader::Step MidiEventReader::Next(MidiEvent& event) {
    // Clearing the event keeps data2 and the payload of the previous one from showing through. At
    // an end-of-track event the delta just read remains, and the import adds it to the length of a
    // note still sounding.
    event = MidiEvent{};
    if (ended_ || position_ >= bytes_.size()) {
        ended_ = true;
        return Step::kEnd;
    }
    std::uint8_t first = 0;
    if (!ReadQuantity(event.delta) || !ReadByte(first)) {
        ended_ = true;
        return Step::kError;
    }
    if (first >= 0x80) {
        // Every status, meta and system-exclusive ones included, becomes the running status.
        runningStatus_ = first;
        if (!ReadByte(first)) {
            ended_ = true;
            return Step::kError;
        }
    } else if (runningStatus_ == 0) {
        // Zero can stand for "no status yet" because a stored status is at least 0x80.
        ended_ = true;
        return Step::kError;
    }
    event.status = runningStatus_;
    const Step step = ReadBody(first, event);
    if (step != Step::kEvent) {
        ended_ = true;
    }
    return step;
}

MidiEventReader::Step MidiEventReader::ReadBody(std::uint8_t first, MidiEvent& event) {
    event.data1 = first;
    if (event.status == 0xFF) {
        if (first == kEndOfTrack) {
            // Its length byte belongs to the event when the chunk still holds it.
            std::uint8_t ignored = 0;
            ReadByte(ignored);
            return Step::kEnd;
        }
        std::uint32_t length = 0;
        if (!ReadQuantity(length) || !ReadPayload(length, event.payload)) {
            return Step::kError;
        }
        return Step::kEvent;
    }
    if (event.status == 0xF0 || event.status == 0xF7) {
        // The length's first byte has been read as the first data byte already.
        --position_;
        std::uint32_t length = 0;
        if (!ReadQuantity(length) || !ReadPayload(length, event.payload)) {
            return Step::kError;
        }
        return Step::kEvent;
    }
    // Masking off the channel brings the system statuses above 0xF0 to 0xF0 as well, so they reach
    // the default branch.
    switch (event.status & 0xF0) {
    case 0x80:
    case 0x90:
    case 0xA0:
    case 0xB0:
    case 0xE0:
        if (!ReadByte(event.data2)) {
            return Step::kError;
        }
        return Step::kEvent;
    default:
        // Program change, channel pressure and the other system statuses carry one data byte.
        return Step::kEvent;
    }
}
