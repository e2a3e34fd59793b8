// A writer that appends XML elements to one text as they are handed to it.
#include "model/xml/XmlWriter.h"

#include "model/xml/XmlReferences.h"
#include "platform/Assert.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Sixteen characters hold any 32-bit int ("-2147483648" takes 11), so the result needs no error
// check. to_chars writes no terminator, so result.ptr marks the end.
void AppendDecimal(std::string& out, int value) {
    char digits[16];
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

} // namespace

// Nothing is put between `start` and the root's indent, so a prolog must bring its own line end.
XmlWriter::XmlWriter(int indent, std::string start) : out_(std::move(start)), indent_(indent) {}

void XmlWriter::Reserve(std::size_t size) {
    out_.reserve(size);
}

void XmlWriter::AppendIndent(std::size_t depth) {
    // Signed arithmetic keeps a negative sum from wrapping to a huge count. The sum is clamped,
    // not the indent: -4 gives 0 spaces at depth 1 and 2 at depth 3.
    const long spaces = static_cast<long>(indent_) + 2 * static_cast<long>(depth);
    out_.append(static_cast<std::size_t>(std::max(spaces, 0L)), ' ');
}

// Needs an open element, and must run before the child is pushed or written, since it works on the
// top of the stack.
void XmlWriter::BeforeChild(bool text) {
    OpenElement& element = open_.back();
    if (element.children == 0) {
        out_ += '>';
        if (text) {
            element.firstIsText = true;
            element.firstTextStart = out_.size();
        } else {
            out_ += kLineEnd;
        }
    } else if (element.children == 1 && element.firstIsText) {
        // A lone text stays on the line of its tags; once more children follow it moves below.
        out_.insert(element.firstTextStart, kLineEnd);
    }
    // Counted last, because the tests above ask about earlier children. From here on a nonzero
    // count also means that the start tag has its '>'.
    ++element.children;
}

void XmlWriter::StartElement(std::string_view name) {
    if (!open_.empty()) {
        BeforeChild(false);
    }
    AppendIndent(open_.size());
    out_ += '<';
    // Positions survive reallocation of the text. A later line break goes in after the start tags
    // of all elements then open, so their name positions stay right.
    open_.push_back(OpenElement{out_.size(), name.size()});
    out_ += name;
}

void XmlWriter::Attribute(std::string_view name, std::string_view value) {
    // Without children the start tag still lacks its '>', so an attribute fits; otherwise it is
    // dropped.
    if (!VARNEL_ASSERT(!open_.empty() && open_.back().children == 0)) {
        return;
    }
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    AppendEscapedXmlText(out_, value, true);
    out_ += '"';
}

void XmlWriter::IntAttribute(std::string_view name, int value) {
    if (!VARNEL_ASSERT(!open_.empty() && open_.back().children == 0)) {
        return;
    }
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    AppendDecimal(out_, value);
    out_ += '"';
}

void XmlWriter::Text(std::string_view text) {
    if (!VARNEL_ASSERT(!open_.empty())) {
        return;
    }
    // Even an empty text counts as a child, giving "<a></a>" rather than "<a/>".
    BeforeChild(true);
    AppendEscapedXmlText(out_, text, false);
}

void XmlWriter::EndElement() {
    if (!VARNEL_ASSERT(!open_.empty())) {
        return;
    }
    const OpenElement element = open_.back();
    // Popped first, so that the stack size below equals the depth at which the start tag was
    // indented.
    open_.pop_back();
    if (element.children == 0) {
        out_ += "/>";
        out_ += kLineEnd;
        return;
    }
    if (element.children > 1 || !element.firstIsText) {
        AppendIndent(open_.size());
    }
    out_ += "</";
    // The name is copied from the start tag; appending part of itself is safe for std::string.
    out_.append(out_, element.nameStart, element.nameSize);
    out_ += '>';
    out_ += kLineEnd;
}

void XmlWriter::TextElement(std::string_view name, std::string_view text) {
    StartElement(name);
    Text(text);
    EndElement();
}

void XmlWriter::IntElement(std::string_view name, int value) {
    StartElement(name);
    // Digits and a minus sign need no escaping, so Text is bypassed but the one-line layout kept.
    BeforeChild(true);
    AppendDecimal(out_, value);
    EndElement();
}

void XmlWriter::Tree(const XMLNode& node) {
    StartElement(node.GetName());
    // Attributes go first, since the first child ends the start tag.
    for (const XMLAttribute& attribute : node.GetAttributes()) {
        Attribute(attribute.name, attribute.value);
    }
    for (int i = 0; i < node.GetChildCount(); ++i) {
        const XMLItem* child = node.GetChild(i);
        if (const XMLNode* element = child->AsElement()) {
            Tree(*element);
        } else {
            Text(child->AsText()->GetString());
        }
    }
    EndElement();
}

std::string XmlWriter::Take() {
    while (!open_.empty()) {
        EndElement();
    }
    std::string text = std::move(out_);
    // A moved-from string has unspecified content; clearing it makes the writer reusable, though
    // without the initial `start`.
    out_.clear();
    return text;
}
