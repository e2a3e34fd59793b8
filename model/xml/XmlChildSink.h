// A receiver of the child elements of chosen elements, handed over one by one while XML text is read.
#pragma once

#include <cstddef>
#include <string_view>

class XMLNode;

/// Lets a reader take the children of a long list element (the notes of a voice, say) as the parser
/// meets them, instead of finding them in a tree that holds them all at once. Each child arrives complete
/// with its subtree, read exactly as the tree would hold it, and is gone after Take; the chosen element
/// itself stays in the tree with its attributes but without children (its texts are dropped too). The
/// parse succeeds or fails, and reports its faults, exactly as without a sink.
class XmlChildSink {
public:
    virtual ~XmlChildSink() = default;

    /// Whether the element children of `parent` go to Take. Asked once per element, after its
    /// attributes were read; `depth` is 1 for the root, 2 for its children, and so on.
    virtual bool Streams(const XMLNode& parent, int depth) = 0;
    /// One child element of such a parent, in document order.
    virtual void Take(const XMLNode& parent, const XMLNode& child) = 0;
    /// Offered before each such child: `text` begins at its '<' and runs to the end of the input. The
    /// sink may read the child from it, and gives the bytes read, or 0 to leave the child to the parser
    /// (and Take). It may read only a form the parser reads without fault into the same element, and must
    /// do with it what Take would do, so that the result is as if the parser had read it.
    virtual std::size_t TakeText(const XMLNode& parent, std::string_view text) {
        static_cast<void>(parent);
        static_cast<void>(text);
        return 0;
    }

protected:
    XmlChildSink() = default;
    XmlChildSink(const XmlChildSink&) = default;
    XmlChildSink& operator=(const XmlChildSink&) = default;
};
