// A request file's bytes as a tree, without the white space that only laid its elements out.
#pragma once

#include <memory>
#include <string_view>

class XMLNode;
struct XmlParseError;

/// Parses a request file (XMLConverter::Parse) and drops the white space that stands between elements
/// (a text of blanks, tabs and line ends beside an element), so that the reply is indented afresh and a
/// reply sent again does not grow; every other text stays. Null when the bytes hold no readable element,
/// and then `error` (when given) says why and on which line.
std::unique_ptr<XMLNode> ParseRequestFile(std::string_view bytes, XmlParseError* error = nullptr);

/// The request of a parsed file: the root's first element child (a text before it could not carry the
/// reply's elements, so it is passed over); null when the root has no element child.
XMLNode* FindRequestElement(XMLNode& root);
