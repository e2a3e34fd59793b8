// Fuzz entry point of the XML reader: any bytes parse or fail cleanly, and what parses writes back
// into a file that parses again to the same elements, attributes and text. A parse that hands the
// children of the root's children to a sink must succeed or fail alike, and hand over exactly the
// elements the tree holds there.
#include "fuzz/ParsedWithSink.h"
#include "model/xml/XMLConverter.h"
#include "model/xml/XmlChildSink.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Everything a write and read must keep: names, attributes in order, and the text of each element
// without whitespace (the format does not keep line breaks and indentation between elements).
std::string Signature(const XMLNode& node) {
    std::string out = node.GetName() + "[";
    for (const XMLAttribute& attribute : node.GetAttributes()) {
        out += attribute.name + "=" + std::to_string(attribute.value.size()) + ":" + attribute.value;
    }
    out += "]\"";
    for (const char c : node.GetText()) {
        if (c < 1 || c > 32) {
            out += c;
        }
    }
    out += "\"(";
    for (int i = 0; i < node.GetChildCount(); ++i) {
        if (const XMLNode* child = node.GetChild(i)->AsElement()) {
            out += Signature(*child);
        }
    }
    return out + ")";
}

/// Takes the children of every element below the root and keeps their signatures.
class SignatureSink final : public XmlChildSink {
public:
    bool Streams(const XMLNode& /*parent*/, int depth) override { return depth == 2; }
    void Take(const XMLNode& /*parent*/, const XMLNode& child) override { taken += Signature(child); }
    std::string taken;
};

void CheckSink(std::string_view bytes, const XMLNode* root) {
    SignatureSink sink;
    if (ParsedWithSink(bytes, sink).tree == nullptr) {
        return;
    }
    std::string expected;
    for (int i = 0; i < root->GetChildCount(); ++i) {
        const XMLNode* child = root->GetChild(i)->AsElement();
        for (int j = 0; child != nullptr && j < child->GetChildCount(); ++j) {
            if (const XMLNode* grandchild = child->GetChild(j)->AsElement()) {
                expected += Signature(*grandchild);
            }
        }
    }
    if (sink.taken != expected) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::unique_ptr<XMLNode> root = XMLConverter::Parse(bytes);
    CheckSink(bytes, root.get());
    if (!root) {
        return 0;
    }
    const std::string expected = Signature(*root);
    for (const bool utf8 : {true, false}) {
        const std::unique_ptr<XMLNode> again = XMLConverter::Parse(XMLConverter::Write(root.get(), utf8));
        // A tree the parser built must always survive the writer; anything else is a fault.
        if (!again || Signature(*again) != expected) {
            std::abort();
        }
    }
    return 0;
}
