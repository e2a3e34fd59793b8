// The fixed-layout records the playback library takes: one voice's sound settings, a voice request and a
// note.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

static_assert(std::endian::native == std::endian::little, "the playback records are little-endian");

// The records are handed to the playback library byte for byte, so their layout is fixed and packed:
// no padding, and the settings record may sit at an odd offset inside a request.
#pragma pack(push, 1)

/// The 384-byte sound settings of one playback voice: program, output device and sound. The document
/// keeps one per voice; a TuneRequest embeds one. Plain data: copy it freely.
struct TuneVoiceSettings {
    static constexpr std::int32_t kSize = 384;
    static constexpr std::size_t kDeviceNameBytes = 117;
    static constexpr std::size_t kNameBytes = 128;

    std::int32_t size;                 // bytes 0-3: kSize when passed to the library
    std::int32_t program;              // bytes 4-7: -1 none, 0-127 programs, larger values passed on
    char deviceName[kDeviceNameBytes]; // bytes 8-124: text with its terminator
    std::uint8_t deviceNameEnd[3];     // bytes 125-127: 255 after Init; the library's own
    char soundName[kNameBytes];        // bytes 128-255: text with its terminator
    char furtherText[kNameBytes];      // bytes 256-383: the third name, not read by this program

    /// Size 384, program -1, all three texts empty, the three end bytes 255.
    void Init();

    /// Texts are cut to their field (one byte stays for the terminator).
    void SetDeviceName(std::string_view text);
    void SetSoundName(std::string_view text);
    void SetFurtherText(std::string_view text);

    /// A field's text up to its terminator, never beyond the field (a field without one gives all its bytes).
    std::string GetDeviceName() const;
    std::string GetSoundName() const;
    std::string GetFurtherText() const;
};

/// The 395-byte request block for one playback voice or the library's default port: an 11-byte header
/// and the voice's sound settings. The header's block field cannot hold a 64-bit address, so it holds
/// the block's offset from the start of the request (kBlockOffset); the library resolves it there.
struct TuneRequest {
    static constexpr std::uint32_t kBlockOffset = 11;

    std::uint8_t voiceFlag;       // byte 0: 255 when a playback voice is opened
    std::uint8_t program;         // byte 1: low byte of the program when a voice is opened
    std::uint8_t volume;          // byte 2: 0-127
    std::uint8_t keyAndMode;      // byte 3: low nibble key-signature accidentals + 7, high nibble the mode
    std::uint8_t reserved4;       // byte 4
    std::uint8_t reserved5;       // byte 5
    std::uint8_t flags;           // byte 6: bits 0-2 the library's, bits 3-7 cleared for an opened voice
    std::uint32_t blockReference; // bytes 7-10: where the settings block lies
    TuneVoiceSettings settings;   // bytes 11-394

    /// An empty request (Reset).
    TuneRequest();

    /// All bytes 0, then InitHeader, the block reference set and the block's size 384.
    void Reset();

    /// Header bytes 0 except volume 100 and key-and-mode 0xB7 (mode 11, no accidentals).
    void InitHeader();

    /// Points the header at the embedded settings block; done before every call into the library.
    void PointAtBlock();

    /// The record's bytes as the library receives them.
    const std::uint8_t* Bytes() const;
};

/// One note for the playback library (8 bytes). The pitch is a diatonic step number and the
/// alteration is stored + 2, so that a note keeps its spelling; the library resolves it to a key. Plain
/// data without constructors, so that the library can use it without linking this program's code.
struct TuneNote {
    static constexpr std::uint16_t kDefaultPort = 0xFFFF;
    static constexpr std::uint16_t kNoNote = 0xFFFF;

    std::uint16_t voiceHandle; // bytes 0-1: an opened playback voice, kDefaultPort for the default port
    std::int8_t pitch;         // byte 2: 0 = middle C, +7 per octave
    std::uint8_t alteration;   // byte 3: alteration + 2 (0 double flat ... 4 double sharp)
    std::uint16_t extra;       // bytes 4-5: 0 in every use
    std::uint16_t noteId;      // bytes 6-7: kNoNote when passed in; the library's id of the sounding note
};

#pragma pack(pop)

static_assert(sizeof(TuneVoiceSettings) == 384);
static_assert(offsetof(TuneVoiceSettings, deviceName) == 8);
static_assert(offsetof(TuneVoiceSettings, deviceNameEnd) == 125);
static_assert(offsetof(TuneVoiceSettings, soundName) == 128);
static_assert(offsetof(TuneVoiceSettings, furtherText) == 256);
static_assert(sizeof(TuneRequest) == 395);
static_assert(offsetof(TuneRequest, blockReference) == 7);
static_assert(offsetof(TuneRequest, settings) == TuneRequest::kBlockOffset);
static_assert(sizeof(TuneNote) == 8);
static_assert(offsetof(TuneNote, pitch) == 2);
static_assert(offsetof(TuneNote, noteId) == 6);
