// A cursor over XML text that reads elements only in the plainest form a writer gives them.
#pragma once

#include <cstddef>
#include <string_view>

/// Reads start tags without attributes ("<name>"), end tags ("</name>"), whitespace between tags and
/// texts that hold no reference, straight from the text. Every step gives false, and moves nothing,
/// where the text is in any other form; a reader that uses it for speed then reads the text with the
/// parser, which reads these forms into the same elements. Names follow the parser's rules.
class XmlPlainScanner {
public:
    explicit XmlPlainScanner(std::string_view text) : text_(text) {}

    /// "<name>" with the name given.
    bool StartTag(std::string_view name);
    /// "<name>" with any name; the name read.
    bool AnyStartTag(std::string_view& name);
    /// "</name>".
    bool EndTag(std::string_view name);
    /// Text up to the next '<' that the parser keeps as it stands: not empty, not beginning with
    /// whitespace (which the parser drops after a start tag), without '&'.
    bool PlainText(std::string_view& text);
    /// Whitespace; none at all is fine.
    void SkipWhitespace();
    /// Whether the text goes on with `next`.
    bool At(std::string_view next) const { return text_.substr(pos_).starts_with(next); }

    /// The bytes read so far.
    std::size_t Position() const { return pos_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};
