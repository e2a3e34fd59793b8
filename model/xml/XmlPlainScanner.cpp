// A cursor over XML text that reads elements only in their plainest form.
#include "model/xml/XmlPlainScanner.h"

#include "model/xml/XmlCharacters.h"

bool XmlPlainScanner::StartTag(std::string_view name) {
    std::string_view read;
    const std::size_t start = pos_;
    if (!AnyStartTag(read) || read != name) {
        // AnyStartTag has already moved past the tag when only the name differs, so the position
        // is put back for the caller to try another form.
        pos_ = start;
        return false;
    }
    return true;
}

bool XmlPlainScanner::AnyStartTag(std::string_view& name) {
    // The shortest start tag, "<a>", takes three bytes, so pos_ + 2 must still be inside the text.
    if (pos_ + 2 >= text_.size() || text_[pos_] != '<' || !IsXmlNameChar(text_[pos_ + 1], true)) {
        return false;
    }
    std::size_t end = pos_ + 2;
    while (end < text_.size() && IsXmlNameChar(text_[end], false)) {
        ++end;
    }
    // A blank or '/' after the name means attributes or an empty-element tag; pos_ has not moved
    // yet, so the parser can take over from the '<'.
    if (end >= text_.size() || text_[end] != '>') {
        return false;
    }
    name = text_.substr(pos_ + 1, end - pos_ - 1);
    pos_ = end + 1;
    return true;
}

bool XmlPlainScanner::EndTag(std::string_view name) {
    // The name plus "</" and ">": for "note" that is 7 bytes. The length is compared first, so the
    // indexing below stays inside the text.
    const std::size_t size = name.size() + 3;
    if (text_.size() - pos_ < size || text_[pos_] != '<' || text_[pos_ + 1] != '/' ||
        text_.substr(pos_ + 2, name.size()) != name || text_[pos_ + size - 1] != '>') {
        return false;
    }
    pos_ += size;
    return true;
}

bool XmlPlainScanner::PlainText(std::string_view& text) {
    const std::size_t end = text_.find('<', pos_);
    if (end == std::string_view::npos || end == pos_ || IsXmlWhitespace(text_[pos_])) {
        return false;
    }
    const std::string_view read = text_.substr(pos_, end - pos_);
    // Checked before the output is assigned, so a refused text leaves the caller's view as it was.
    if (read.find('&') != std::string_view::npos) {
        return false;
    }
    text = read;
    pos_ = end;
    return true;
}

void XmlPlainScanner::SkipWhitespace() {
    while (pos_ < text_.size() && IsXmlWhitespace(text_[pos_])) {
        ++pos_;
    }
}
