// Builds Standard MIDI File bytes event by event for the tests of the MIDI scan and import.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

/// The events of one track chunk, each written as a delta time and its bytes.
class MidiChunkBuilder {
public:
    /// Any bytes after a delta time (running status, damaged events).
    MidiChunkBuilder& Raw(std::uint32_t delta, std::initializer_list<std::uint8_t> bytes) {
        Quantity(delta);
        // The bytes go in unchecked and with no length of their own, so running status and broken
        // events reach the reader exactly as given.
        bytes_.insert(bytes_.end(), bytes);
        return *this;
    }
    // The channel is or-ed into the status byte, so it must stay within 0 to 15; a larger value
    // would change the event type.
    MidiChunkBuilder& NoteOn(std::uint32_t delta, int channel, int key, int velocity = 80) {
        return Raw(delta, {Byte(0x90 | channel), Byte(key), Byte(velocity)});
    }
    MidiChunkBuilder& NoteOff(std::uint32_t delta, int channel, int key) {
        return Raw(delta, {Byte(0x80 | channel), Byte(key), 0});
    }
    MidiChunkBuilder& Program(std::uint32_t delta, int channel, int program) {
        return Raw(delta, {Byte(0xC0 | channel), Byte(program)});
    }
    MidiChunkBuilder& Meta(std::uint32_t delta, int type, const std::string& data) {
        Quantity(delta);
        bytes_.push_back(0xFF);
        bytes_.push_back(Byte(type));
        // The length counts the bytes of data alone, and an empty string still writes a zero
        // length.
        Quantity(static_cast<std::uint32_t>(data.size()));
        bytes_.insert(bytes_.end(), data.begin(), data.end());
        return *this;
    }
    // The denominator is given as a power of two: 3/8 is numerator 3, power 3.
    MidiChunkBuilder& TimeSignature(std::uint32_t delta, int numerator, int power, int perQuarter = 8) {
        return Meta(delta, 0x58, std::string{char(numerator), char(power), char(24), char(perQuarter)});
    }
    // Flats are negative: -3 is stored as the byte 0xFD.
    MidiChunkBuilder& KeySignature(std::uint32_t delta, int sharps, int minor) {
        return Meta(delta, 0x59, std::string{char(sharps), char(minor)});
    }
    // No other method adds the end event, so each well-formed chunk must call this last; a delta
    // here lengthens the chunk past its last note.
    MidiChunkBuilder& End(std::uint32_t delta = 0) { return Raw(delta, {0xFF, 0x2F, 0x00}); }

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    static std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(value); }
    // Splits the value into groups of seven bits, lowest first, then writes them highest first
    // with the top bit set on all but the last. 480 gives the groups 0x60 and 0x03 and is written
    // as 0x83 0x60.
    void Quantity(std::uint32_t value) {
        // Five groups of seven bits cover all 32 bits of the value.
        std::uint8_t groups[5];
        int count = 0;
        // The body runs once even for zero, which must still take one byte.
        do {
            groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
            value >>= 7;
        } while (value != 0);
        while (count > 0) {
            --count;
            bytes_.push_back(static_cast<std::uint8_t>(groups[count] | (count > 0 ? 0x80 : 0)));
        }
    }

    std::vector<std::uint8_t> bytes_;
};

/// A whole file: the header and its track chunks. The chunk count is the number of chunks added
/// unless set otherwise.
class MidiFileBuilder {
public:
    explicit MidiFileBuilder(int format = 1, int division = 480) : format_(format), division_(division) {}

    // The reference points into the vector and a later call may move the chunks, so finish one
    // chunk before adding the next.
    MidiChunkBuilder& AddChunk() {
        chunks_.emplace_back();
        return chunks_.back();
    }
    // Changes only the header field, so a test can announce more or fewer chunks than follow; a
    // negative count restores the real number.
    MidiFileBuilder& SetChunkCount(int count) {
        chunkCount_ = count;
        return *this;
    }

    std::string Bytes() const {
        std::string out = "MThd";
        Put32(out, 6);
        Put16(out, format_);
        Put16(out, chunkCount_ >= 0 ? chunkCount_ : static_cast<int>(chunks_.size()));
        Put16(out, division_);
        for (const MidiChunkBuilder& chunk : chunks_) {
            out += "MTrk";
            // The length is taken from the finished bytes, so it matches even a chunk with damaged
            // events.
            Put32(out, static_cast<std::uint32_t>(chunk.Bytes().size()));
            out.append(chunk.Bytes().begin(), chunk.Bytes().end());
        }
        return out;
    }

private:
    static void Put32(std::string& out, std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<char>((value >> shift) & 0xFF));
        }
    }
    // High byte first, as in Put32; 480 becomes 0x01 0xE0, and bits above the sixteenth are
    // dropped.
    static void Put16(std::string& out, int value) {
        out.push_back(static_cast<char>((value >> 8) & 0xFF));
        out.push_back(static_cast<char>(value & 0xFF));
    }

    int format_;
    int division_;
    int chunkCount_ = -1;
    std::vector<MidiChunkBuilder> chunks_;
};
