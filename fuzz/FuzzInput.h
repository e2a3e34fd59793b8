// A fuzz input read as a sequence of small fields: bytes and zero-terminated texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzzinput {

/// Takes fields from the front of the input; at its end every field is empty or zero, so a target
/// never reads past the bytes it was given.
class Fields {
public:
    Fields(const std::uint8_t* data, std::size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

    bool AtEnd() const { return rest_.empty(); }
    std::uint8_t Byte() {
        if (rest_.empty()) {
            return 0;
        }
        const auto byte = static_cast<std::uint8_t>(rest_.front());
        rest_.remove_prefix(1);
        return byte;
    }
    /// The bytes up to the next zero byte (which is passed over), or to the end.
    std::string Text() {
        const std::size_t end = rest_.find('\0');
        std::string text(rest_.substr(0, end));
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        return text;
    }
    /// Two bytes, low first.
    std::uint16_t Word() {
        const std::uint16_t low = Byte();
        return static_cast<std::uint16_t>(low | Byte() << 8);
    }
    /// At most `count` bytes (fewer at the end of the input).
    std::string Bytes(std::size_t count) {
        std::string bytes(rest_.substr(0, count));
        rest_.remove_prefix(bytes.size());
        return bytes;
    }
    /// A text of at most 255 bytes, its length given by the byte before it.
    std::string Counted() {
        const std::size_t length = Byte();
        std::string text(rest_.substr(0, length));
        rest_.remove_prefix(text.size());
        return text;
    }

private:
    std::string_view rest_;
};

} // namespace fuzzinput
