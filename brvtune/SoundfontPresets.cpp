// The names of a soundfont's presets, read from its preset headers without loading its samples.
#include "brvtune/SoundfontPresets.h"

#include <cstdint>
#include <fstream>
#include <string_view>

namespace brvtune {

namespace {

/// One preset header: a 20-byte name, the preset number, the bank, then fields not needed here.
constexpr std::uint32_t kHeaderSize = 38;
constexpr std::uint32_t kNameSize = 20;
/// More chunks than a soundfont holds: a damaged file cannot make the walk go on for long.
constexpr int kMaxChunks = 4096;

/// A chunk header: four letters and the size of what follows (padded to an even count).
struct Chunk {
    std::string id;
    std::uint32_t size = 0;
};

std::uint32_t Little32(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

int Little16(const unsigned char* bytes) {
    return bytes[0] | bytes[1] << 8;
}

/// Reads `count` bytes at the stream's position; false at the end of the input.
bool ReadBytes(std::istream& in, unsigned char* bytes, std::uint32_t count) {
    in.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(count));
    return static_cast<std::uint32_t>(in.gcount()) == count;
}

bool ReadChunk(std::istream& in, Chunk& chunk) {
    unsigned char header[8];
    if (!ReadBytes(in, header, sizeof header)) {
        return false;
    }
    chunk.id.assign(reinterpret_cast<const char*>(header), 4);
    chunk.size = Little32(header + 4);
    return true;
}

bool ReadFourLetters(std::istream& in, std::string& letters) {
    unsigned char bytes[4];
    if (!ReadBytes(in, bytes, sizeof bytes)) {
        return false;
    }
    letters.assign(reinterpret_cast<const char*>(bytes), 4);
    return true;
}

/// Moves past a chunk's contents and its pad byte; `left` is what remains of the enclosing chunk and
/// must hold them.
bool SkipChunk(std::istream& in, const Chunk& chunk, std::uint64_t& left) {
    const std::uint64_t padded = std::uint64_t{chunk.size} + (chunk.size & 1u);
    if (padded > left) {
        return false;
    }
    left -= padded;
    in.seekg(static_cast<std::streamoff>(padded), std::ios::cur);
    return static_cast<bool>(in);
}

/// Finds the sub-chunk `wanted` among the chunks of an enclosing chunk of `left` bytes; the stream then
/// stands at its contents. Inside the RIFF form the lists are entered by their type instead.
bool FindChunk(std::istream& in, std::uint64_t left, std::string_view wanted, Chunk& found) {
    for (int n = 0; n < kMaxChunks && left >= 8; ++n) {
        if (!ReadChunk(in, found)) {
            return false;
        }
        left -= 8;
        if (found.id == wanted) {
            return found.size <= left;
        }
        if (!SkipChunk(in, found, left)) {
            return false;
        }
    }
    return false;
}

/// Finds the list of type `type` ("pdta") among the chunks of the RIFF form; the stream then stands
/// at the list's first sub-chunk and `listLeft` holds the size of its sub-chunks.
bool FindList(std::istream& in, std::uint64_t left, std::string_view type, std::uint64_t& listLeft) {
    for (int n = 0; n < kMaxChunks && left >= 8; ++n) {
        Chunk chunk;
        if (!ReadChunk(in, chunk)) {
            return false;
        }
        left -= 8;
        if (chunk.id == "LIST" && chunk.size >= 4 && chunk.size <= left) {
            std::string listType;
            if (!ReadFourLetters(in, listType)) {
                return false;
            }
            if (listType == type) {
                listLeft = chunk.size - 4;
                return true;
            }
            // The rest of this list, as a chunk of its own.
            Chunk rest{chunk.id, chunk.size - 4};
            left -= 4;
            if (!SkipChunk(in, rest, left)) {
                return false;
            }
            continue;
        }
        if (!SkipChunk(in, chunk, left)) {
            return false;
        }
    }
    return false;
}

bool Fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

} // namespace

bool ReadPresetNames(std::istream& in, PresetNames& names, std::string& error) {
    names = {};
    Chunk riff;
    std::string form;
    if (!ReadChunk(in, riff) || riff.id != "RIFF" || !ReadFourLetters(in, form) || form != "sfbk" ||
        riff.size < 4) {
        return Fail(error, "not a soundfont (no RIFF form \"sfbk\")");
    }
    std::uint64_t listLeft = 0;
    if (!FindList(in, riff.size - 4u, "pdta", listLeft)) {
        return Fail(error, "no preset data (\"pdta\") in the soundfont");
    }
    Chunk headers;
    if (!FindChunk(in, listLeft, "phdr", headers)) {
        return Fail(error, "no preset headers (\"phdr\") in the soundfont");
    }
    // The last header only closes the list.
    if (headers.size % kHeaderSize != 0 || headers.size < kHeaderSize) {
        return Fail(error, "damaged preset headers in the soundfont");
    }
    const std::uint32_t count = headers.size / kHeaderSize - 1;
    PresetNames read;
    std::array<bool, 128> named{};
    for (std::uint32_t i = 0; i < count; ++i) {
        unsigned char header[kHeaderSize];
        if (!ReadBytes(in, header, kHeaderSize)) {
            return Fail(error, "the soundfont ends inside its preset headers");
        }
        const int program = Little16(header + kNameSize);
        const int bank = Little16(header + kNameSize + 2);
        if (bank != 0 || program < 0 || program > 127 || named[static_cast<std::size_t>(program)]) {
            continue;
        }
        std::string name(reinterpret_cast<const char*>(header), kNameSize);
        name.resize(name.find('\0') == std::string::npos ? kNameSize : name.find('\0'));
        // The synthesizer names a preset without a name by its bank and number.
        if (name.empty()) {
            name = "Bank0,Pre" + std::to_string(program);
        }
        read[static_cast<std::size_t>(program)] = std::move(name);
        named[static_cast<std::size_t>(program)] = true;
    }
    names = std::move(read);
    return true;
}

bool ReadPresetNames(const std::filesystem::path& file, PresetNames& names, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        names = {};
        return Fail(error, "cannot open " + file.string());
    }
    return ReadPresetNames(in, names, error);
}

} // namespace brvtune
