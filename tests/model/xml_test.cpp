// Tests of the XML tree, its parser and writer, and the encoding conversions at file borders.
#include "model/xml/TextEncoding.h"
#include "model/xml/XMLConverter.h"
#include "model/xml/XMLNode.h"
#include "model/xml/XmlChildSink.h"
#include "model/xml/XmlNumber.h"
#include "model/xml/XmlPlainScanner.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

const std::filesystem::path kDataDir = std::filesystem::path(VARNEL_TEST_DATA_DIR) / "xml_data";

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A compact picture of a tree: name[attr=value,...](children), texts in double quotes.
std::string Dump(const XMLNode& node) {
    std::string out = node.GetName();
    if (!node.GetAttributes().empty()) {
        out += '[';
        for (const XMLAttribute& attribute : node.GetAttributes()) {
            out += (out.back() == '[' ? "" : ",") + attribute.name + "=" + attribute.value;
        }
        out += ']';
    }
    out += '(';
    for (int i = 0; i < node.GetChildCount(); ++i) {
        const XMLItem* child = node.GetChild(i);
        out += child->AsElement() ? Dump(*child->AsElement()) : "\"" + child->AsText()->GetString() + "\"";
    }
    return out + ')';
}

std::string ParseAndDump(std::string_view text) {
    const std::unique_ptr<XMLNode> root = XMLConverter::Parse(text);
    return root ? Dump(*root) : "null";
}

// Nested elements <e><e>...</e></e> `depth` deep.
std::string Nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += "<e>";
    }
    for (int i = 0; i < depth; ++i) {
        text += "</e>";
    }
    return text;
}

struct ParseCase {
    const char* what;
    std::string_view input;
    const char* expected; // Dump of the root, or "null" for a parse failure
};

const ParseCase kParseCases[] = {
    // Syntax faults.
    {"empty input", "", "null"},
    {"text without element", "hello", "null"},
    {"attribute in single quotes", "<a x='1'/>", "null"},
    {"attribute without quotes", "<a x=1/>", "null"},
    {"attribute without equals sign", "<a x \"1\"/>", "null"},
    {"attribute name missing", "<a =\"1\"/>", "null"},
    {"element name with full stop", "<a.b/>", "null"},
    {"element name starting with digit", "<1a/>", "null"},
    {"empty element name", "<>", "null"},
    {"slash not closing the tag", "<a/ >", "null"},
    {"end tag differing in case", "<a></A>", "null"},
    {"end tags crossed", "<a><b></a></b>", "null"},
    {"end tag with attribute", "<a></a x>", "null"},
    {"end of text in element", "<a><b/>", "null"},
    {"end of text in start tag", "<a x=\"1\"", "null"},
    {"end of text in attribute value", "<a x=\"1", "null"},
    {"end of text in comment", "<!-- open", "null"},
    {"comment followed by text", "<a><!-- c -->text</a>", "null"},
    {"comment followed by end tag", "<a><b/><!-- c --></a>", "null"},
    {"NUL ends the text", std::string_view("<a>x\0</a>", 9), "null"},
    // Readable input.
    {"empty-element tag", "<a/>", "a()"},
    {"start tag followed by end tag", "<a></a>", "a()"},
    {"blanks inside tags", "< a  x = \"1\" ></a >", "a[x=1]()"},
    {"attributes without blank between", "<a x=\"1\"y=\"2\"/>", "a[x=1,y=2]()"},
    {"attribute twice keeps second value in first place", "<a x=\"1\" y=\"2\" x=\"3\"/>", "a[x=3,y=2]()"},
    {"names with digits, hyphen, colon", "<n:a-1 _b2=\"\"/>", "n:a-1[_b2=]()"},
    {"leading whitespace dropped, trailing kept", "<a> \r\n hi  </a>", "a(\"hi  \")"},
    {"line break, empty child, line break", "<a>\n<b/>\n</a>", "a(b()\"\n\")"},
    {"text around child", "<a>x<b>y</b>z</a>", "a(\"x\"b(\"y\")\"z\")"},
    {"prolog skipped", "<?xml version=\"1.0\"?>\n<!DOCTYPE a>\n<!-- c -->\n<a/>", "a()"},
    {"comment between children", "<a><b/><!-- c --> <c/></a>", "a(b()c())"},
    {"text after root ignored", "<a/>trailing <junk", "a()"},
    {"byte-order mark before undeclared root", "\xEF\xBB\xBF<a/>", "a()"},
    {"NUL after root ignored", std::string_view("<a/>\0<", 6), "a()"},
    {"raw angle bracket in attribute", "<a x=\"1>0\"/>", "a[x=1>0]()"},
    // References.
    {"predefined entities", "<a x=\"&quot;&apos;\">&amp;&lt;&gt;</a>", "a[x=\"'](\"&<>\")"},
    {"decoding is one pass", "<a>&amp;lt;</a>", "a(\"&lt;\")"},
    {"numeric references", "<a>&#65;&#x42;&#x10FFFF;</a>", "a(\"AB\xF4\x8F\xBF\xBF\")"},
    {"ampersand with blank kept", "<a>Tom & Jerry</a>", "a(\"Tom & Jerry\")"},
    {"ampersand with letters, no semicolon", "<a>&lt &unknown; &#12</a>", "a(\"&lt &unknown; &#12\")"},
    {"numeric references out of range kept", "<a>&#0;&#xD800;&#x110000;&#99999999999999;&#X41;</a>",
     "a(\"&#0;&#xD800;&#x110000;&#99999999999999;&#X41;\")"},
};

TEST(XmlParse, CasesFromTable) {
    for (const ParseCase& c : kParseCases) {
        EXPECT_EQ(ParseAndDump(c.input), c.expected) << c.what;
    }
}

TEST(XmlParse, NestingIsBounded) {
    EXPECT_NE(XMLConverter::Parse(Nested(XMLConverter::kMaxDepth)), nullptr);
    EXPECT_EQ(XMLConverter::Parse(Nested(XMLConverter::kMaxDepth + 1)), nullptr);
    // Far deeper than any stack would take if the parser followed it.
    EXPECT_EQ(XMLConverter::Parse(Nested(200'000)), nullptr);
}

TEST(XmlParse, ParentLinksAndTextOfParsedTree) {
    const auto root = XMLConverter::Parse("<a>one<b>inner</b>two<b/></a>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_EQ(root->GetText(), "onetwo");
    const std::vector<const XMLNode*> bs = std::as_const(*root).FindChildren("b");
    ASSERT_EQ(bs.size(), 2u);
    EXPECT_EQ(bs[0]->GetParent(), root.get());
    EXPECT_EQ(bs[0]->GetText(), "inner");
}

// Texts and attribute values that must come back exactly through Write and Parse, in both encodings.
TEST(XmlRoundTrip, SpecialCharactersSurvive) {
    const std::vector<std::string> texts = {
        "& < > \" '",
        "&lt;",
        "&amp;&#65;",
        "a&b",
        "Gr\xC3\xBC\xC3\x9F"
        "e \xE2\x82\xAC \xF0\x9F\x8E\xB5",
        "\xC2\x81\xC2\x9F control range",
        "encoding=\"utf-8\" \xC3\xA4",
    };
    for (const bool utf8 : {true, false}) {
        for (const std::string& text : texts) {
            XMLNode root("r");
            root.SetAttribute("value", text);
            root.AddElement("t", text);
            const std::string file = XMLConverter::Write(&root, utf8);
            const auto back = XMLConverter::Parse(file);
            ASSERT_NE(back, nullptr) << file;
            ASSERT_NE(back->FindChild("t"), nullptr) << file;
            EXPECT_EQ(back->FindChild("t")->GetText(), text) << file;
            ASSERT_NE(back->GetAttribute("value"), nullptr) << file;
            EXPECT_EQ(*back->GetAttribute("value"), text) << file;
        }
    }
}

std::unique_ptr<XMLNode> MakeFixtureTree() {
    auto root = std::make_unique<XMLNode>("score");
    root->SetAttribute("version", "3");
    root->SetAttribute("title", "Fish & \"Chips\" <live>");
    root->AddElement("empty");
    root->AddElement("title", "A < B & C > D \"q\"");
    root->AddElement("blank", "");
    XMLNode* voice = root->AddElement("voice");
    voice->SetAttribute("nr", "0");
    voice->AddElement("note")->SetAttribute("pitch", "48");
    XMLNode* mixed = voice->AddElement("mixed");
    mixed->AddText("before");
    mixed->AddElement("inner", "x");
    mixed->AddText("after");
    voice->AddElement("deep")->AddElement("deeper")->AddElement("deepest", "\xC3\xA4");
    return root;
}

// Set VARNEL_UPDATE_GOLDEN=1 to rewrite the golden files from the current writer.
TEST(XmlWrite, ExactBytesOfFixtureTree) {
    const std::unique_ptr<XMLNode> root = MakeFixtureTree();
    const std::string written = XMLConverter::Write(root.get(), true);
    const std::filesystem::path golden = kDataDir / "writer_golden.xml";
    if (std::getenv("VARNEL_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(golden, std::ios::binary) << written;
    }
    EXPECT_EQ(written, ReadBytes(golden));
}

TEST(XmlWrite, DeclarationAndDocumentTypeLine) {
    const XMLNode root("a");
    EXPECT_EQ(XMLConverter::Write(&root, true),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<a/>\r\n");
    EXPECT_EQ(XMLConverter::Write(&root, false, "<!DOCTYPE a SYSTEM \"a.dtd\">"),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<!DOCTYPE a SYSTEM \"a.dtd\">\r\n<a/>\r\n");
    EXPECT_EQ(XMLConverter::WriteElement(nullptr, 4), "");
    EXPECT_EQ(XMLConverter::WriteElement(root.AsElement(), 4), "    <a/>\r\n");
}

TEST(XmlWrite, TextThatIsNotUtf8IsReplaced) {
    XMLNode root("a", "x\xFFy");
    EXPECT_EQ(XMLConverter::WriteElement(&root, 0), "<a>x\xEF\xBF\xBDy</a>\r\n");
}

TEST(XmlEncoding, Windows1252BytesInIsoFile) {
    const auto root = XMLConverter::Parse(ReadBytes(kDataDir / "windows1252.xml"));
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->GetAttribute("title"), nullptr);
    EXPECT_EQ(*root->GetAttribute("title"), "Caf\xC3\xA9 \xE2\x82\xAC 5");
    ASSERT_NE(root->FindChild("text"), nullptr);
    // 0x93/0x94 are curly quotes, 0x81 is undefined in Windows-1252 and stays U+0081, 0x85 is an ellipsis.
    EXPECT_EQ(root->FindChild("text")->GetText(), "\xE2\x80\x9CGr\xC3\xBC\xC3\x9F"
                                                  "e\xE2\x80\x9D \xC2\x81\xE2\x80\xA6");
}

TEST(XmlEncoding, IsoFileWritesCharactersOutsideAsReferences) {
    XMLNode root("a", "\xC3\xA4 \xE2\x82\xAC \xC5\x91 \xC2\x81");
    const std::string file = XMLConverter::Write(&root, false);
    EXPECT_EQ(file, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\r\n"
                    "<a>\xE4 &#8364; &#337; &#129;</a>\r\n");
    const auto back = XMLConverter::Parse(file);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetText(), "\xC3\xA4 \xE2\x82\xAC \xC5\x91 \xC2\x81");
}

TEST(XmlEncoding, Utf8DeclarationOnlyWithinFirstHundredBytes) {
    const std::string declared = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xC3\xA4</a>";
    const std::string lower = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><a>\xC3\xA4</a>";
    EXPECT_EQ(ParseAndDump(declared), "a(\"\xC3\xA4\")");
    EXPECT_EQ(ParseAndDump(lower), "a(\"\xC3\xA4\")");
    // Pushed beyond the first 100 bytes, the same declaration no longer counts: bytes read as ISO-8859-1.
    EXPECT_EQ(ParseAndDump(std::string(100, ' ') + declared), "a(\"\xC3\x83\xC2\xA4\")");
    // Declared UTF-8 that is not: unreadable.
    EXPECT_EQ(ParseAndDump("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xE4</a>"), "null");
    // Only the declaration names the encoding, not text that happens to mention it.
    EXPECT_EQ(ParseAndDump("<a>encoding=\"utf-8\"\xE4</a>"), "a(\"encoding=\"utf-8\"\xC3\xA4\")");
}

TEST(XmlTree, AttributesKeepOrderAndReplaceInPlace) {
    XMLNode node("n");
    node.SetAttribute("b", "1");
    node.SetAttribute("a", "2");
    node.SetAttribute("b", "3");
    EXPECT_EQ(Dump(node), "n[b=3,a=2]()");
    EXPECT_TRUE(node.HasAttribute("a"));
    EXPECT_EQ(node.GetAttribute("c"), nullptr);
    EXPECT_TRUE(node.RemoveAttribute("b"));
    EXPECT_FALSE(node.RemoveAttribute("b"));
    EXPECT_EQ(Dump(node), "n[a=2]()");
}

TEST(XmlTree, RemovingChildren) {
    const auto root = XMLConverter::Parse("<r><x i=\"1\"/>t<y/><x i=\"2\"/><x i=\"3\"/></r>");
    ASSERT_NE(root, nullptr);
    std::vector<std::unique_ptr<XMLNode>> last = root->RemoveChildren("x", true);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(Dump(*last[0]), "x[i=3]()");
    EXPECT_EQ(last[0]->GetParent(), nullptr);
    std::vector<std::unique_ptr<XMLNode>> rest = root->RemoveChildren("x");
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(Dump(*rest[0]), "x[i=2]()");
    EXPECT_EQ(Dump(*root), "r(\"t\"y())");
    root->RemoveLastChild();
    root->RemoveLastChild();
    root->RemoveLastChild();
    EXPECT_EQ(root->GetChildCount(), 0);
}

// A parsed tree keeps its items in memory of its own: what its users take out of it must outlive it, and
// what they add to it must go with it (the sanitizers of the test build see a use after free or a leak).
TEST(XmlTree, ParsedTreesGiveAndTakeItemsLikeBuiltOnes) {
    std::vector<std::unique_ptr<XMLNode>> taken;
    {
        auto root = XMLConverter::Parse("<request><output file=\"a result name longer than a few letters\">"
                                        "<part>a text longer than the short strings hold</part></output>"
                                        "<error code=\"1\"/><keep/></request>");
        ASSERT_NE(root, nullptr);
        taken = root->RemoveChildren("output");
        auto added = std::make_unique<XMLNode>("added", "text of an element built on the heap");
        added->AddElement("inner", "and one below it");
        root->AddChild(std::move(added));
        root->FindChild("keep")->AddElement("grandchild", "added to a parsed element");
        root->FindChild("keep")->AddText("a text added to a parsed element, long enough to be on the heap");
        std::vector<std::unique_ptr<XMLNode>> dropped = root->RemoveChildren("error");
        ASSERT_EQ(dropped.size(), 1u);
        EXPECT_EQ(Dump(*root),
                  "request(keep(grandchild(\"added to a parsed element\")\"a text added to a parsed "
                  "element, long enough to be on the heap\")added(\"text of an element built on the "
                  "heap\"inner(\"and one below it\")))");
    }
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(Dump(*taken[0]),
              "output[file=a result name longer than a few letters](part(\"a text longer than "
              "the short strings hold\"))");
    EXPECT_EQ(taken[0]->GetParent(), nullptr);
    EXPECT_EQ(taken[0]->FindChild("part")->GetParent(), taken[0].get());
}

TEST(XmlTree, ChildIndexOutsideIsProgrammingError) {
    XMLNode node("n", "text");
#ifdef NDEBUG
    EXPECT_EQ(node.GetChild(1), nullptr);
    EXPECT_EQ(node.GetChild(-1), nullptr);
#else
    EXPECT_DEATH(node.GetChild(1), "check failed");
#endif
}

TEST(XmlConversions, WideTextInCodePages) {
    const std::string utf8 = "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x8E\xB5";
    const std::u16string wide = u"\u00E4\u20AC\U0001F3B5";
    EXPECT_EQ(ConvertToWide(kCodePageUtf8, utf8), wide);
    EXPECT_EQ(ConvertToWide(kCodePageWorking, utf8), wide);
    EXPECT_EQ(ConvertFromWide(kCodePageUtf8, wide), utf8);
    EXPECT_EQ(ConvertToWide(kCodePageUtf8, ""), u"");
    EXPECT_EQ(ConvertToWide(kCodePageUtf8, "\xC0\x80"), std::nullopt);     // overlong
    EXPECT_EQ(ConvertToWide(kCodePageUtf8, "\xED\xA0\x80"), std::nullopt); // surrogate
    EXPECT_EQ(ConvertToWide(kCodePageWindows1252, "\x80\x81\xE4"), u"\u20AC\u0081\u00E4");
    EXPECT_EQ(ConvertToWide(kCodePageLatin1, "\x80\xE4"), u"\u0080\u00E4");
    EXPECT_EQ(ConvertFromWide(kCodePageWindows1252, u"\u20AC\u0081\u00E4\u0151"), "\x80\x81\xE4?");
    EXPECT_EQ(ConvertFromWide(kCodePageLatin1, u"\u20AC\u00E4"), "?\xE4");
    EXPECT_EQ(ConvertFromWide(kCodePageUtf8, std::u16string(1, char16_t(0xD800))), std::nullopt);
    EXPECT_EQ(ConvertToWide(437, "x"), std::nullopt);
    EXPECT_EQ(ConvertFromWide(437, u"x"), std::nullopt);
    EXPECT_EQ(MakeXmlTagName("part_list_"), "part-list-");
}

TEST(XmlNumbers, DecimalConversionOfLeadingDigits) {
    const std::pair<std::string_view, int> cases[] = {
        {"42", 42},
        {"  -7x", -7},
        {"+3", 3},
        {"abc", 0},
        {"", 0},
        {"- 5", 0},
        {"\t12 34", 12},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"-2147483648", INT_MIN},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(ParseDecimal(text), value) << text;
    }
}

/// A sink that takes the children of every element at one depth and keeps a picture of each.
class RecordingSink final : public XmlChildSink {
public:
    explicit RecordingSink(int depth) : depth_(depth) {}
    bool Streams(const XMLNode& /*parent*/, int depth) override { return depth == depth_; }
    void Take(const XMLNode& parent, const XMLNode& child) override {
        taken += parent.GetName() + ">" + Dump(child) + ";";
    }
    std::string taken;

private:
    int depth_;
};

/// The picture RecordingSink gives of the element children at that depth of a tree read without sink
/// (`at` is the depth of `node`); `rest` gets the tree without the children of those elements.
void SplitAt(const XMLNode& node, int depth, int at, std::string& taken, std::string& rest) {
    rest += node.GetName() + "[" + std::to_string(node.GetAttributes().size()) + "](";
    for (int i = 0; i < node.GetChildCount(); ++i) {
        const XMLNode* child = node.GetChild(i)->AsElement();
        if (at == depth) {
            taken += child != nullptr ? node.GetName() + ">" + Dump(*child) + ";" : "";
        } else if (child != nullptr) {
            SplitAt(*child, depth, at + 1, taken, rest);
        } else {
            rest += "\"" + node.GetChild(i)->AsText()->GetString() + "\"";
        }
    }
    rest += ")";
}

// A sink takes exactly the children the tree would hold, and the parse fails, with the same reason on
// the same line, exactly where it fails without one.
TEST(XmlParse, ChildrenHandedToASinkAreThoseOfTheTree) {
    std::vector<std::string> inputs;
    for (const ParseCase& c : kParseCases) {
        inputs.emplace_back(c.input);
    }
    inputs.insert(inputs.end(), {
                                    "<r><l><a x=\"1\">t&amp;<i/></a><!-- c --><b/>tail</l><l/>x</r>",
                                    "<r><l>\n<a>1</a>\n<a>2</a>\n</l><m><a/></m></r>",
                                    "<r><l><a><b></a></l></r>",
                                    "<r><l><a>1</a><a>2</l></r>",
                                    "<r><l><a/></l>",
                                    Nested(XMLConverter::kMaxDepth),
                                    Nested(XMLConverter::kMaxDepth + 1),
                                });
    for (const std::string& input : inputs) {
        for (int depth = 1; depth <= 3; ++depth) {
            XmlParseError plainError;
            const std::unique_ptr<XMLNode> plain = XMLConverter::Parse(input, &plainError);
            RecordingSink sink(depth);
            XmlParseError streamedError;
            const std::unique_ptr<XMLNode> streamed = XMLConverter::Parse(input, &streamedError, &sink);
            const std::string what = input.substr(0, 60) + " at depth " + std::to_string(depth);
            ASSERT_EQ(streamed == nullptr, plain == nullptr) << what;
            if (plain == nullptr) {
                EXPECT_EQ(streamedError.reason, plainError.reason) << what;
                EXPECT_EQ(streamedError.line, plainError.line) << what;
                continue;
            }
            std::string taken;
            std::string rest;
            SplitAt(*plain, depth, 1, taken, rest);
            std::string streamedTaken;
            std::string streamedRest;
            SplitAt(*streamed, depth + XMLConverter::kMaxDepth, 1, streamedTaken, streamedRest);
            EXPECT_EQ(sink.taken, taken) << what;
            EXPECT_EQ(streamedRest, rest) << what;
        }
    }
}

// The plain forms are read; every other form is refused without moving the cursor.
TEST(XmlPlainScanner, ReadsOnlyThePlainestForm) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"<a>1</a>", "a=1"},      {"<n:a-1>-5 </n:a-1>tail", "n:a-1=-5 "},
        {"<a >1</a>", "refused"}, {"<a x=\"1\">1</a>", "refused"},
        {"<a/>", "refused"},      {"<1a>1</1a>", "refused"},
        {"<a> 1</a>", "refused"}, {"<a>&amp;</a>", "refused"},
        {"<a></a>", "refused"},   {"<a>1</a >", "refused"},
        {"<a>1</ab>", "refused"}, {"<ab>1</a>", "refused"},
        {"<a>1", "refused"},      {"<a>1</a", "refused"},
        {"<a", "refused"},        {"", "refused"},
    };
    for (const auto& [input, expected] : cases) {
        XmlPlainScanner scanner(input);
        std::string_view name;
        std::string_view text;
        std::string read = "refused";
        std::size_t before = scanner.Position();
        if (scanner.AnyStartTag(name)) {
            before = scanner.Position();
            if (scanner.PlainText(text)) {
                before = scanner.Position();
                if (scanner.EndTag(name)) {
                    read = std::string(name) + "=" + std::string(text);
                    before = input.find('>', input.find("</")) + 1;
                }
            }
        }
        EXPECT_EQ(read, expected) << input;
        EXPECT_EQ(scanner.Position(), before) << input;
    }
    XmlPlainScanner scanner(" \r\n<notes>");
    scanner.SkipWhitespace();
    EXPECT_FALSE(scanner.StartTag("note"));
    EXPECT_TRUE(scanner.StartTag("notes"));
    EXPECT_EQ(scanner.Position(), 10u);
}

} // namespace
