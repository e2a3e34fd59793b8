// Conversions between UTF-8, UTF-16, ISO-8859-1 and Windows-1252.
#include "model/xml/TextEncoding.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Code points of the Windows-1252 bytes 0x80-0x9F; undefined positions keep their C1 value.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Outside 0x80-0x9F a Windows-1252 byte equals its code point, as in ISO-8859-1, so the table
// covers just those 32 values. Callers pass an unsigned char: a negative char would miss both the
// range test and the right code point.
char32_t Windows1252CodePoint(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        return kWindows1252High[byte - 0x80];
    }
    return byte;
}

// The byte Windows-1252 uses for a code point, or '?' when it has none.
char Windows1252Byte(char32_t codePoint) {
    // U+0080 to U+009F are left out here because those byte values mostly stand for other
    // characters. The table search decides them: U+0081 finds its own entry and gives byte 0x81,
    // while U+0080 has no entry and gives '?'.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<char>(codePoint);
    }
    // The index found is the byte's offset from 0x80: U+20AC is entry 0 and gives 0x80, U+201C is
    // entry 19 and gives 0x93.
    for (std::size_t i = 0; i < kWindows1252High.size(); ++i) {
        if (kWindows1252High[i] == codePoint) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

constexpr char32_t kReplacementCharacter = 0xFFFD;

bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

void AppendUtf16(std::u16string& out, char32_t codePoint) {
    if (codePoint < 0x10000) {
        out.push_back(static_cast<char16_t>(codePoint));
        return;
    }
    // Subtracting 0x10000 leaves 20 bits, ten for each half of the pair. U+1F600 leaves 0xF600,
    // which splits into 0x3D and 0x200 and is written as D83D DE00.
    const char32_t v = codePoint - 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
}

// Decodes one UTF-16 unit or pair at text[pos]; an unpaired surrogate gives std::nullopt (pos still
// advances by one so that callers replacing it can go on).
std::optional<char32_t> DecodeUtf16(std::u16string_view text, std::size_t& pos) {
    // Reads without a bounds check, so pos must be below text.size() on entry.
    const char32_t first = text[pos++];
    if (!IsSurrogate(first)) {
        return first;
    }
    // Only a high surrogate followed directly by a low one forms a pair. Otherwise the second unit
    // stays unread, so that the next call can decode it as a character of its own.
    if (first <= 0xDBFF && pos < text.size() && text[pos] >= 0xDC00 && text[pos] <= 0xDFFF) {
        const char32_t second = text[pos++];
        return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
    }
    return std::nullopt;
}

} // namespace

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos) {
    if (pos >= text.size()) {
        return std::nullopt;
    }
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    // Lead bytes C0, C1 and F5-FF never begin a well-formed sequence.
    std::size_t length = 4;
    // The values set here are those of a four-byte sequence; the branches below replace them for
    // shorter ones or reject the lead byte. `minimum` is the smallest code point that needs the
    // chosen length.
    char32_t value = lead & 0x07;
    char32_t minimum = 0x10000;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if (lead < 0xF0 || lead > 0xF4) {
        return std::nullopt;
    }
    // A sequence cut off by the end of the text fails here, before the loop could read past it.
    if (text.size() - pos < length) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // The bit pattern alone admits overlong forms: E0 80 80 decodes to 0, below the minimum 0x800.
    // The upper limit matters for lead byte F4, which can reach beyond U+10FFFF.
    if (value < minimum || value > 0x10FFFF || IsSurrogate(value)) {
        return std::nullopt;
    }
    pos += length;
    return value;
}

std::size_t FindNonAscii(std::string_view text) {
    // Eight bytes at a time: a word without any high bit holds ASCII alone.
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    std::size_t pos = 0;
    for (; text.size() - pos >= sizeof(std::uint64_t); pos += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        // memcpy reads the word at any alignment. Byte order does not matter, since the mask is
        // the same for each byte.
        std::memcpy(&word, text.data() + pos, sizeof word);
        if ((word & kHighBits) != 0) {
            break;
        }
    }
    // Finds the exact byte within the word that stopped the loop above, or goes through the last
    // bytes that fill no whole word.
    while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80) {
        ++pos;
    }
    return pos;
}

bool IsValidUtf8(std::string_view text) {
    return FindInvalidUtf8(text) == text.size();
}

std::size_t FindInvalidUtf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        pos += FindNonAscii(text.substr(pos));
        const std::size_t start = pos;
        // The size test comes first because DecodeUtf8 also returns std::nullopt at the end of the
        // text, which is no error here.
        if (pos < text.size() && !DecodeUtf8(text, pos)) {
            return start;
        }
    }
    return text.size();
}

// The caller makes sure that pos is below text.size(); at the end, a replacement character would
// be appended and pos would leave the text.
void CopyUtf8Character(std::string_view text, std::size_t& pos, std::string& out) {
    const std::size_t start = pos;
    if (DecodeUtf8(text, pos)) {
        out.append(text.substr(start, pos - start));
    } else {
        AppendUtf8(out, kReplacementCharacter);
        // Skipping a single byte lets decoding resume at the earliest possible place: E2 82 41
        // gives two replacement characters and then the letter A.
        ++pos;
    }
}

std::string ReplaceInvalidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t asciiEnd = pos + FindNonAscii(text.substr(pos));
        out.append(text, pos, asciiEnd - pos);
        pos = asciiEnd;
        if (pos < text.size()) {
            CopyUtf8Character(text, pos, out);
        }
    }
    return out;
}

std::size_t FindNonWindows1252(std::string_view utf8) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        pos += FindNonAscii(utf8.substr(pos));
        const std::size_t start = pos;
        if (pos >= utf8.size()) {
            break;
        }
        const std::optional<char32_t> c = DecodeUtf8(utf8, pos);
        // '?' can only mean "no byte" here, because a real question mark is ASCII and was already
        // passed over by FindNonAscii.
        if (!c || Windows1252Byte(*c) == '?') {
            return start;
        }
    }
    return utf8.size();
}

std::string Windows1252ToUtf8(std::string_view text) {
    std::string out;
    // The extra eighth is room for bytes that grow to two or three in UTF-8; the string still
    // grows by itself if that is too little.
    out.reserve(text.size() + text.size() / 8);
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        // ASCII stays as it is and is copied in runs.
        const std::size_t asciiEnd = pos + FindNonAscii(text.substr(pos));
        out.append(text, pos, asciiEnd - pos);
        pos = asciiEnd;
        if (pos >= text.size()) {
            break;
        }
        // Converts the one byte that ended the ASCII run; the loop's ++pos then steps over it.
        AppendUtf8(out, Windows1252CodePoint(static_cast<unsigned char>(text[pos])));
    }
    return out;
}

std::optional<std::u16string> ConvertToWide(unsigned codePage, std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    switch (codePage) {
    case kCodePageWorking:
    case kCodePageUtf8:
        for (std::size_t pos = 0; pos < text.size();) {
            const std::optional<char32_t> c = DecodeUtf8(text, pos);
            if (!c) {
                return std::nullopt;
            }
            AppendUtf16(out, *c);
        }
        return out;
    case kCodePageLatin1:
        for (const char byte : text) {
            // The cast to unsigned char keeps 0xE9 at U+00E9; where char is signed, widening it
            // directly would give 0xFFE9.
            out.push_back(static_cast<unsigned char>(byte));
        }
        return out;
    case kCodePageWindows1252:
        for (const char byte : text) {
            out.push_back(static_cast<char16_t>(Windows1252CodePoint(static_cast<unsigned char>(byte))));
        }
        return out;
    default:
        return std::nullopt;
    }
}

std::optional<std::string> ConvertFromWide(unsigned codePage, std::u16string_view text) {
    const bool toUtf8 = codePage == kCodePageWorking || codePage == kCodePageUtf8;
    // Unknown code pages are turned away before the loop, so they fail even for an empty text, and
    // the last branch below is left to Windows-1252 alone.
    if (!toUtf8 && codePage != kCodePageLatin1 && codePage != kCodePageWindows1252) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::optional<char32_t> c = DecodeUtf16(text, pos);
        if (toUtf8) {
            if (!c) {
                return std::nullopt;
            }
            AppendUtf8(out, *c);
        } else if (!c) {
            // An unpaired surrogate costs one '?' in a single-byte code page instead of failing
            // the whole conversion. A valid pair also gives one '?', since DecodeUtf16 has
            // consumed both units.
            out.push_back('?');
        } else if (codePage == kCodePageLatin1) {
            out.push_back(*c <= 0xFF ? static_cast<char>(*c) : '?');
        } else {
            out.push_back(Windows1252Byte(*c));
        }
    }
    return out;
}
