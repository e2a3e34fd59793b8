// XML text parsed twice, without and with a sink of the parser, for targets that compare the two.
#pragma once

#include "model/xml/XMLConverter.h"
#include "model/xml/XmlChildSink.h"

#include <cstdlib>
#include <memory>
#include <string_view>

/// The text read into a whole tree and read again with `sink`; a fault (abort) when only one of them
/// reads. Both are null when neither reads.
struct ParsedWithSink {
    ParsedWithSink(std::string_view text, XmlChildSink& sink)
        : tree(XMLConverter::Parse(text)), streamed(XMLConverter::Parse(text, nullptr, &sink)) {
        if ((tree == nullptr) != (streamed == nullptr)) {
            std::abort();
        }
    }

    std::unique_ptr<XMLNode> tree;
    std::unique_ptr<XMLNode> streamed;
};
