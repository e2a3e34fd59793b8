// Tests of the XML tree, its parser and writer, and the encoding conversions at file borders.
#include "model/xml/TextEncoding.h"
#include "model/xml/XMLConverter.h"
#include "model/xml/XMLNode.h"
#include "model/xml/XmlChildSink.h"
#include "model/xml/XmlNumber.h"
#include "model/xml/XmlPlainScanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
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

/// An element `e` with `count` attributes a0="0", a1="1", ..., and with `twice` each of them given once
/// more with the value "again".
std::string ElementWithAttributes(int count, bool twice) {
    std::string text = "<e";
    for (int i = 0; i < count; ++i) {
        text += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    }
    for (int i = 0; twice && i < count; ++i) {
        text += " a" + std::to_string(i) + "=\"again\"";
    }
    return text + "/>";
}

// Work, not time: eight times the attributes of one element may take at most nine times the attributes
// examined, where comparing each new name with every earlier one takes sixty-four times. The ways
// the program's readers meet an element: parsed, parsed with every name given twice, taken out of its
// tree (copied to the heap, as a request file's tree is copied too), and built and read back name by name.
TEST(XmlTree, EachAttributeCostsTheSameHoweverManyTheElementHasAlready) {
    const struct {
        const char* what;
        void (*run)(int count);
    } ways[] = {
        {"parsed",
         [](int count) {
             const std::unique_ptr<XMLNode> root = XMLConverter::Parse(ElementWithAttributes(count, false));
             ASSERT_NE(root, nullptr);
             EXPECT_EQ(root->GetAttributes().size(), static_cast<std::size_t>(count));
         }},
        {"parsed, every name twice",
         [](int count) {
             const std::unique_ptr<XMLNode> root = XMLConverter::Parse(ElementWithAttributes(count, true));
             ASSERT_NE(root, nullptr);
             EXPECT_EQ(root->GetAttributes().size(), static_cast<std::size_t>(count));
             EXPECT_EQ(root->GetAttributes().back().value, "again");
         }},
        {"taken out of a parsed tree",
         [](int count) {
             const std::unique_ptr<XMLNode> root =
                 XMLConverter::Parse("<r>" + ElementWithAttributes(count, false) + "</r>");
             ASSERT_NE(root, nullptr);
             const std::vector<std::unique_ptr<XMLNode>> taken = root->RemoveChildren("e");
             ASSERT_EQ(taken.size(), 1u);
             EXPECT_EQ(taken[0]->GetAttributes().size(), static_cast<std::size_t>(count));
         }},
        {"built and read back",
         [](int count) {
             XMLNode node("e");
             for (int i = 0; i < count; ++i) {
                 node.SetAttribute("a" + std::to_string(i), std::to_string(i));
             }
             for (int i = 0; i < count; ++i) {
                 const std::string* value = node.GetAttribute("a" + std::to_string(i));
                 ASSERT_NE(value, nullptr);
                 EXPECT_EQ(*value, std::to_string(i));
             }
         }},
    };
    constexpr int kAttributes = 1000;
    for (const auto& way : ways) {
        const auto examined = [&way](int count) {
            const std::uint64_t before = XmlAttributesExamined();
            way.run(count);
            return XmlAttributesExamined() - before;
        };
        const std::uint64_t small = examined(kAttributes);
        const std::uint64_t large = examined(8 * kAttributes);
        EXPECT_GT(small, 0u) << way.what;
        EXPECT_LE(large, 9 * small) << way.what << ": " << small << " attributes examined for " << kAttributes
                                    << " attributes, " << large << " for " << 8 * kAttributes;
    }
}

/// Seeded XML documents with what the tree must hold for each: elements with few attributes and with
/// hundreds, names from a small set so that many are given twice or more, values and texts with
/// references, and nested children between texts.
class DocumentGenerator {
public:
    explicit DocumentGenerator(unsigned seed) : random_(seed) {}

    /// The text of a document, and in `expected` its picture (Dump) as the rule of attributes given
    /// twice makes it: the value given last, in the place of the first.
    std::string Next(std::string& expected) {
        names_.clear();
        const std::size_t pool = std::vector<std::size_t>{3, 20, 150}[Pick(3)];
        for (std::size_t i = 0; i < pool; ++i) {
            // Names that share their beginnings: "n1", "n-1", "n_x1", "p:n1", "_n1".
            static constexpr const char* kForms[] = {"n", "n-", "n_x", "p:n", "_n"};
            names_.push_back(std::string(kForms[i % 5]) + std::to_string(i / 5));
        }
        expected.clear();
        return Element(0, expected);
    }

    const std::vector<std::string>& Names() const { return names_; }
    std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

private:
    /// A value or text with references: written raw, and as the tree holds it.
    std::pair<std::string, std::string> Content() {
        static constexpr std::pair<const char*, const char*> kPieces[] = {
            {"a", "a"}, {"Zz", "Zz"}, {"&amp;", "&"}, {"&lt;", "<"}, {"&#65;", "A"}, {"&#xE4;", "\xC3\xA4"}};
        std::pair<std::string, std::string> content;
        for (std::size_t n = Pick(4); n > 0; --n) {
            const auto& [raw, read] = kPieces[Pick(std::size(kPieces))];
            content.first += raw;
            content.second += read;
        }
        return content;
    }

    std::string Element(int depth, std::string& expected) {
        const std::string name = "e" + std::to_string(Pick(3));
        std::string text = "<" + name;
        // The reference: a name given again replaces the value where the name first stood.
        std::vector<XMLAttribute> attributes;
        std::map<std::string, std::size_t> placeOf;
        const std::size_t count = Pick(4) == 0 ? Pick(200) : Pick(5);
        for (std::size_t i = 0; i < count; ++i) {
            const std::string& attribute = names_[Pick(names_.size())];
            const auto [raw, read] = Content();
            text += " " + attribute + "=\"" + raw + "\"";
            if (const auto [at, added] = placeOf.emplace(attribute, attributes.size()); added) {
                attributes.push_back({attribute, read});
            } else {
                attributes[at->second].value = read;
            }
        }
        expected += name;
        if (!attributes.empty()) {
            expected += '[';
            for (const XMLAttribute& attribute : attributes) {
                expected += (expected.back() == '[' ? "" : ",") + attribute.name + "=" + attribute.value;
            }
            expected += ']';
        }
        expected += '(';
        const std::size_t children = depth < 4 ? Pick(4) : 0;
        if (children == 0 && Pick(2) == 0) {
            expected += ')';
            return text + "/>";
        }
        text += ">";
        for (std::size_t c = 0; c <= children; ++c) {
            // A text between children: never whitespace, which the parser drops after a start tag.
            if (const auto [raw, read] = Content(); !raw.empty()) {
                text += raw;
                expected += "\"" + read + "\"";
            }
            if (c < children) {
                text += Element(depth + 1, expected);
            }
        }
        expected += ')';
        return text + "</" + name + ">";
    }

    std::mt19937 random_;
    std::vector<std::string> names_;
};

/// Every element of the tree, in document order.
void CollectElements(XMLNode& node, std::vector<XMLNode*>& elements) {
    elements.push_back(&node);
    for (int i = 0; i < node.GetChildCount(); ++i) {
        if (XMLNode* child = node.GetChild(i)->AsElement()) {
            CollectElements(*child, elements);
        }
    }
}

// Parsed, copied and edited, every element holds the attributes a plain list holds that takes each
// name given again in the place the name first had: the same names in the same order with the same
// values, found by name and missing alike.
TEST(XmlTree, AttributesAreThoseOfAPlainListInEveryGeneratedDocument) {
    constexpr unsigned kSeed = 20250607;
    constexpr int kDocuments = 100;
    DocumentGenerator generator(kSeed);
    for (int d = 0; d < kDocuments; ++d) {
        std::string expected;
        const std::string text = generator.Next(expected);
        SCOPED_TRACE("seed " + std::to_string(kSeed) + ", document " + std::to_string(d) + ": " +
                     text.substr(0, 200));
        const std::unique_ptr<XMLNode> root = XMLConverter::Parse(text);
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(Dump(*root), expected);
        // Taken out of the tree, each child is a copy on the heap with the same picture.
        const std::unique_ptr<XMLNode> again = XMLConverter::Parse("<r>" + text + "</r>");
        ASSERT_NE(again, nullptr);
        const std::vector<std::unique_ptr<XMLNode>> taken = again->RemoveChildren(root->GetName());
        ASSERT_EQ(taken.size(), 1u);
        ASSERT_EQ(Dump(*taken[0]), expected);

        std::vector<XMLNode*> elements;
        CollectElements(*root, elements);
        for (XMLNode* element : elements) {
            std::vector<XMLAttribute> reference(element->GetAttributes().begin(),
                                                element->GetAttributes().end());
            // Removed and set again in turn, names of the element and names it does not have.
            for (int edit = 0; edit < 40; ++edit) {
                const std::string& name = generator.Names()[generator.Pick(generator.Names().size())];
                const auto found = std::find_if(reference.begin(), reference.end(),
                                                [&](const XMLAttribute& a) { return a.name == name; });
                if (generator.Pick(3) == 0) {
                    EXPECT_EQ(element->RemoveAttribute(name), found != reference.end()) << name;
                    if (found != reference.end()) {
                        reference.erase(found);
                    }
                } else {
                    const std::string value = "v" + std::to_string(edit);
                    element->SetAttribute(name, value);
                    if (found != reference.end()) {
                        found->value = value;
                    } else {
                        reference.push_back({name, value});
                    }
                }
            }
            ASSERT_EQ(element->GetAttributes().size(), reference.size());
            for (std::size_t i = 0; i < reference.size(); ++i) {
                EXPECT_EQ(element->GetAttributes()[i].name, reference[i].name);
                EXPECT_EQ(element->GetAttributes()[i].value, reference[i].value);
            }
            std::map<std::string, std::string> byName;
            for (const XMLAttribute& attribute : reference) {
                byName.emplace(attribute.name, attribute.value);
            }
            for (const std::string& name : generator.Names()) {
                const auto found = byName.find(name);
                const std::string* value = element->GetAttribute(name);
                ASSERT_EQ(value != nullptr, found != byName.end()) << name;
                if (value != nullptr) {
                    EXPECT_EQ(*value, found->second) << name;
                }
            }
        }
    }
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

// Every character of the first plane, alone and after ASCII: it is found exactly when Windows-1252 has no
// byte for it, and a text without such a character goes to Windows-1252 and back unchanged.
TEST(XmlConversions, FirstCharacterWindows1252CannotHold) {
    for (char32_t c = 0x80; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue;
        }
        std::string text = "ab?";
        AppendUtf8(text, c);
        const std::u16string wide(1, static_cast<char16_t>(c));
        const std::string byte = ConvertFromWide(kCodePageWindows1252, wide).value_or("");
        const bool held = byte != "?";
        ASSERT_EQ(FindNonWindows1252(text), held ? text.size() : 3u) << static_cast<unsigned>(c);
        if (held) {
            ASSERT_EQ(Windows1252ToUtf8("ab?" + byte), text) << static_cast<unsigned>(c);
        }
    }
    const std::pair<std::string_view, std::size_t> cases[] = {
        {"", 0}, {"plain ?", 7}, {"\xF0\x9F\x8E\xB5", 0}, {"a\xFF", 1}, {"ab\xC3", 2}, {"\xED\xA0\x80", 0},
    };
    for (const auto& [text, found] : cases) {
        EXPECT_EQ(FindNonWindows1252(text), found) << text;
    }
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
