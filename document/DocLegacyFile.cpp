// The score document's reader of the two older binary file forms.
#include "document/CVarnelDoc.h"
#include "document/DocFileContents.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "model/xml/TextEncoding.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace {

constexpr int kErrorInVarnelFileStringId = 61224;

constexpr std::string_view kFirstFormMagic = "varnel3.0x75";
constexpr std::string_view kSecondFormMagic = "varnel7.0x75";
constexpr std::size_t kTitleFieldBytes = 30;
constexpr unsigned char kTitleMarker[2] = {0xFF, 0xCC};

// The ranges the older forms allow; the denominator must also be at least 1 (CheckFileContents).
constexpr int kMinNumerator = -2;
constexpr int kMaxNumerator = 20;
constexpr int kMinDenominator = -2;
constexpr int kMaxDenominator = 16;
constexpr int kMaxMaxline = 200;
constexpr std::uint32_t kMaxRecordsPerCount = 2000;
constexpr std::uint32_t kMaxBarLineRecords = 800;
/// Note records store their x position less this.
constexpr int kNoteXOffset = 27;

/// Little-endian reads from the file's bytes. A read past the end yields 0 and marks the reader
/// failed, so a run of reads is checked once afterwards.
class ArchiveReader {
public:
    explicit ArchiveReader(std::string_view bytes) : bytes_(bytes) {}

    bool Failed() const { return failed_; }
    std::size_t Left() const { return bytes_.size() - pos_; }

    std::uint64_t Unsigned(std::size_t width) {
        if (failed_ || Left() < width) {
            failed_ = true;
            return 0;
        }
        std::uint64_t value = 0;
        for (std::size_t k = 0; k < width; ++k) {
            value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[pos_ + k])) << (8 * k);
        }
        pos_ += width;
        return value;
    }
    std::uint8_t U8() { return static_cast<std::uint8_t>(Unsigned(1)); }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Unsigned(2)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Unsigned(4)); }
    int I8() { return static_cast<std::int8_t>(U8()); }
    int I16() { return static_cast<std::int16_t>(U16()); }

    std::string_view Take(std::size_t count) {
        if (failed_ || Left() < count) {
            failed_ = true;
            return {};
        }
        const std::string_view taken = bytes_.substr(pos_, count);
        pos_ += count;
        return taken;
    }
    bool NextBytesAre(const unsigned char (&expected)[2]) const {
        return Left() >= 2 && static_cast<unsigned char>(bytes_[pos_]) == expected[0] &&
               static_cast<unsigned char>(bytes_[pos_ + 1]) == expected[1];
    }

    /// A string of the framework's archive: a length prefix (one byte; at 0xFF a 16-bit value; at
    /// 0xFFFE in that value the characters are UTF-16 and the prefix starts again; at 0xFFFF a 32-bit
    /// value, at all bits set a 64-bit one) and the characters, 8-bit Windows-1252 or UTF-16. The
    /// length must fit the bytes left. Nothing when it does not or the UTF-16 is malformed.
    std::optional<std::string> FrameworkString() {
        bool wide = false;
        std::uint64_t length = U8();
        if (length == 0xFF) {
            length = U16();
            if (length == 0xFFFE) {
                wide = true;
                length = U8();
                if (length == 0xFF) {
                    length = U16();
                }
            }
            if (length == 0xFFFF) {
                length = U32();
                if (length == 0xFFFFFFFFu) {
                    length = Unsigned(8);
                }
            }
        }
        const std::size_t charBytes = wide ? 2 : 1;
        if (failed_ || length > Left() / charBytes) {
            failed_ = true;
            return std::nullopt;
        }
        const std::string_view raw = Take(static_cast<std::size_t>(length) * charBytes);
        if (!wide) {
            return Windows1252ToUtf8(raw);
        }
        std::u16string text;
        text.reserve(static_cast<std::size_t>(length));
        for (std::size_t k = 0; k < raw.size(); k += 2) {
            text.push_back(static_cast<char16_t>(static_cast<unsigned char>(raw[k]) |
                                                 static_cast<unsigned char>(raw[k + 1]) << 8));
        }
        std::optional<std::string> converted = ConvertFromWide(kCodePageUtf8, text);
        failed_ = failed_ || !converted;
        return converted;
    }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

bool InRange(int value, int low, int high) {
    return value >= low && value <= high;
}

unsigned Bits(std::uint32_t word, int first, int count) {
    return (word >> first) & ((1u << count) - 1u);
}

/// The title: a framework string behind the marker bytes 0xFF 0xCC, otherwise a 30-byte field ended
/// by its first zero byte.
bool ReadTitle(ArchiveReader& in, std::string& title) {
    if (in.NextBytesAre(kTitleMarker)) {
        in.Take(2);
        std::optional<std::string> text = in.FrameworkString();
        title = text.value_or("");
        return text.has_value();
    }
    const std::string_view field = in.Take(kTitleFieldBytes);
    title = Windows1252ToUtf8(field.substr(0, std::min(field.size(), field.find('\0'))));
    return !in.Failed();
}

/// Title, page size, metre, key, maxline and modcount, with the ranges of the older forms.
bool ReadHeader(ArchiveReader& in, DocFileContents& c) {
    if (!ReadTitle(in, c.title)) {
        return false;
    }
    c.pageWidth = in.U16();
    c.pageHeight = in.U16();
    c.numerator = in.I8();
    c.denominator = in.I8();
    c.key.accidentals = in.I16();
    c.key.minor = in.U8() != 0 ? 1 : 0;
    c.maxline = in.I16();
    c.modcount = in.I16();
    return !in.Failed() && InRange(c.numerator, kMinNumerator, kMaxNumerator) &&
           InRange(c.denominator, kMinDenominator, kMaxDenominator) && InRange(c.key.accidentals, -7, 7) &&
           InRange(c.maxline, 0, kMaxMaxline);
}

/// Programs (each completed by the instrument lookup on the default device), volumes and tempo.
bool ReadSound(ArchiveReader& in, DocFileContents& c) {
    const std::string defaultDevice = DefaultRequestSettings().GetDeviceName();
    for (TuneVoiceSettings& settings : c.voiceSettings) {
        const int program = in.I16();
        LookupFileInstrument(defaultDevice, program, settings);
    }
    for (int& volume : c.volume) {
        volume = std::clamp(in.I16(), 0, 127);
    }
    c.tempo = TempoOfOlderScale(in.I16());
    return !in.Failed();
}

CNotePause NoteOfRecord(std::uint32_t first, std::uint32_t second) {
    CNotePause note(static_cast<std::int16_t>(Bits(first, 16, 16)), static_cast<int>(Bits(first, 5, 3)) - 2,
                    static_cast<int>(Bits(first, 8, 7)), 3 * static_cast<int>(Bits(first, 0, 5)),
                    Bits(first, 15, 1) != 0, 0);
    note.systemLine = static_cast<int>(Bits(second, 0, 8));
    note.x = static_cast<int>(Bits(second, 8, 24)) + kNoteXOffset;
    return note;
}

/// A function-theory symbol of a record; null when its key index names no key.
std::unique_ptr<CAbstractFunktion> SymbolOfRecord(std::uint32_t first, std::uint32_t second) {
    const int keyIndex = static_cast<int>(Bits(second, 25, 7));
    if (keyIndex >= 30) {
        return nullptr;
    }
    auto symbol = std::make_unique<CFunktionStandard>();
    symbol->function_type = static_cast<std::uint8_t>(Bits(first, 0, 4));
    symbol->parallel = static_cast<std::uint8_t>(Bits(first, 4, 3));
    symbol->bass = static_cast<std::uint8_t>(Bits(first, 7, 3));
    symbol->z1 = static_cast<std::uint8_t>(Bits(first, 10, 4));
    symbol->alt1 = static_cast<std::uint8_t>(Bits(first, 14, 2));
    symbol->z2 = static_cast<std::uint8_t>(Bits(first, 16, 4));
    symbol->alt2 = static_cast<std::uint8_t>(Bits(first, 20, 2));
    symbol->shortened = static_cast<std::uint8_t>(Bits(first, 23, 1));
    symbol->inter = static_cast<std::uint8_t>(Bits(first, 24, 3));
    symbol->systemLine = static_cast<int>(Bits(second, 0, 8));
    symbol->x = static_cast<int>(Bits(second, 8, 16));
    symbol->level = static_cast<std::uint8_t>(Bits(second, 24, 1));
    symbol->key.SetIndex(keyIndex);
    return symbol;
}

/// The counted records and, in the second form, the texts, which are read and dropped.
bool ReadRecords(ArchiveReader& in, bool secondForm, DocFileContents& c) {
    std::uint32_t noteCounts[DocFileContents::kVoiceCount] = {};
    for (std::uint32_t& count : noteCounts) {
        count = in.U16();
    }
    const std::uint32_t symbolCount = in.U16();
    const std::uint32_t barLineCount = in.U16();
    const std::uint32_t textCount = secondForm ? in.U16() : 0;
    const bool countsUsable = std::all_of(std::begin(noteCounts), std::end(noteCounts),
                                          [](std::uint32_t n) { return n <= kMaxRecordsPerCount; }) &&
                              symbolCount <= kMaxRecordsPerCount && textCount <= kMaxRecordsPerCount &&
                              barLineCount <= kMaxBarLineRecords;
    if (in.Failed() || !countsUsable) {
        return false;
    }
    for (int v = 0; v < DocFileContents::kVoiceCount; ++v) {
        for (std::uint32_t n = 0; n < noteCounts[v] && !in.Failed(); ++n) {
            const std::uint32_t first = in.U32();
            c.voices[v].push_back(NoteOfRecord(first, in.U32()));
        }
    }
    for (std::uint32_t n = 0; n < symbolCount && !in.Failed(); ++n) {
        const std::uint32_t first = in.U32();
        std::unique_ptr<CAbstractFunktion> symbol = SymbolOfRecord(first, in.U32());
        if (symbol == nullptr) {
            return false;
        }
        c.funktionen.push_back(std::move(symbol));
    }
    for (std::uint32_t n = 0; n < barLineCount && !in.Failed(); ++n) {
        // Times count sixteenths; three times the largest 32-bit count still fits 64 bits, and the
        // check of the contents refuses what does not fit an int.
        const std::uint64_t time = 3 * static_cast<std::uint64_t>(in.U32());
        const std::uint32_t second = in.U32();
        CTaktstrich barLine(static_cast<unsigned int>(std::min<std::uint64_t>(time, UINT32_MAX)),
                            CTaktstrich::kPlain);
        barLine.systemLine = static_cast<int>(Bits(second, 0, 8));
        barLine.x = static_cast<int>(Bits(second, 8, 24));
        c.taktstriche.push_back(barLine);
    }
    for (std::uint32_t n = 0; n < textCount && !in.Failed(); ++n) {
        in.FrameworkString();
    }
    return !in.Failed();
}

} // namespace

bool CVarnelDoc::IsLegacyFile(std::string_view bytes) {
    return bytes.starts_with(kFirstFormMagic) || bytes.starts_with(kSecondFormMagic);
}

bool CVarnelDoc::ReadLegacyFile(std::string_view bytes, const std::string& path) {
    DocFileContents contents;
    StartFileContents(contents);
    bool read = IsLegacyFile(bytes);
    if (read) {
        const bool secondForm = bytes.starts_with(kSecondFormMagic);
        ArchiveReader in(bytes.substr(kFirstFormMagic.size()));
        read = ReadHeader(in, contents) && ReadSound(in, contents) && ReadRecords(in, secondForm, contents) &&
               CheckFileContents(contents);
    }
    if (!read) {
        ShowMessageBox(std::string(LoadStringText(kErrorInVarnelFileStringId)) + ": " + path,
                       kMbIconExclamation | kMbOk, 0);
        return false;
    }
    TakeFileContents(std::move(contents), true);
    return true;
}
