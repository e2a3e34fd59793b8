// Harmony symbols in the document file: the "function" element of each kind and the factory.
#include "harmony/symbols/CFunktionGeneralbass.h"
#include "harmony/symbols/CFunktionJazz.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "harmony/symbols/FunktionXml.h"
#include "model/xml/XMLConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Writes symbols of the three kinds to their "function" element with WriteXML, reads them back
// with CreateFunktionFromXML and checks both directions. The Make functions supply filled symbols
// for the writer, and ThroughText sends an element through real XML text so that escaping and
// parsing take part. Element builds input by hand for the reader, mostly as variations of the
// complete list kStandardChildren. The reader's tests cover how the class is chosen, which
// children are required, and which values are altered on reading; an unreadable element gives a
// null pointer.
std::unique_ptr<CFunktionStandard> MakeStandard() {
    auto symbol = std::make_unique<CFunktionStandard>();
    symbol->function_type = CFunktionStandard::kDominant;
    symbol->parallel = 1;
    symbol->inter = 2;
    symbol->bass = 3;
    symbol->z1 = 9;
    symbol->alt1 = CFunktionStandard::kRaised;
    symbol->z2 = 7;
    symbol->alt2 = CFunktionStandard::kNatural;
    symbol->shortened = 1;
    symbol->key = Tonart(-3, true);
    symbol->level = 1;
    return symbol;
}

std::unique_ptr<CFunktionJazz> MakeJazz() {
    auto symbol = std::make_unique<CFunktionJazz>();
    symbol->jazz_base = 5;
    symbol->jazz_base_shift = -1;
    // Holds characters that XML must escape, so the round trip fails if writer and parser disagree
    // about them.
    symbol->jazz_info1 = "m7 & <maj>";
    symbol->jazz_info2 = "(b5)";
    symbol->jazz_bass = 3;
    symbol->jazz_bass_shift = 1;
    symbol->key = Tonart(7, false);
    return symbol;
}

std::unique_ptr<CFunktionGeneralbass> MakeFiguredBass() {
    auto symbol = std::make_unique<CFunktionGeneralbass>();
    // Five figures are more than the three that are always written, so the optional elements
    // bass_4 and bass_5 are exercised too.
    symbol->figures = {"9", "7", "5#", "4", "b3"};
    symbol->bass_isakkord = 1;
    symbol->key = Tonart(-7, true);
    symbol->level = 1;
    return symbol;
}

std::vector<std::string> ChildNames(const XMLNode& element) {
    std::vector<std::string> names;
    for (int i = 0; i < element.GetChildCount(); ++i) {
        // Nodes that are not elements, such as text, give null here and are skipped. The names
        // keep document order, and repeated names stay in the list.
        if (const XMLNode* child = element.GetChild(i)->AsElement()) {
            names.push_back(child->GetName());
        }
    }
    return names;
}

/// The element after a trip through the XML text, as the document file makes it.
std::unique_ptr<XMLNode> ThroughText(const XMLNode& element) {
    return XMLConverter::Parse(XMLConverter::Write(&element, false));
}

/// A "function" element with the given (name, text) children in order.
std::unique_ptr<XMLNode> Element(const std::vector<std::pair<std::string, std::string>>& children) {
    auto element = std::make_unique<XMLNode>("function");
    for (const auto& [name, text] : children) {
        element->AddElement(name, text);
    }
    return element;
}

// A complete function-theory element that the reader accepts. Tests work on copies and change one
// thing at a time, so a null result can be traced to that change.
const std::vector<std::pair<std::string, std::string>> kStandardChildren = {
    {"function_type", "3"}, {"parallel", "0"}, {"inter", "0"}, {"bass", "0"},      {"z1", "7"},
    {"alt1", "1"},          {"z2", "0"},       {"alt2", "0"},  {"shortened", "0"}, {"modulation", "0"},
    {"level", "0"}};

std::vector<std::pair<std::string, std::string>>
Without(std::vector<std::pair<std::string, std::string>> children, const std::string& name) {
    // Works on the by-value parameter, so the shared constant stays intact. Every child with the
    // name goes; an unknown name leaves the list as it was.
    std::erase_if(children, [&](const auto& child) { return child.first == name; });
    return children;
}

TEST(FunktionXml, WriterEmitsTheChildrenOfEachKindInOrder) {
    // Comparing vectors checks the order as well as the names. The order is fixed for the writer
    // only; the reader accepts any.
    EXPECT_EQ(ChildNames(*MakeStandard()->WriteXML()),
              (std::vector<std::string>{"function_type", "parallel", "inter", "bass", "z1", "alt1", "z2",
                                        "alt2", "shortened", "modulation", "level"}));
    EXPECT_EQ(ChildNames(*MakeJazz()->WriteXML()),
              (std::vector<std::string>{"jazz_base", "jazz_base_shift", "jazz_info1", "jazz_info2",
                                        "jazz_bass", "jazz_bass_shift", "modulation", "level"}));
    // Figure elements are numbered from bass_1 and come before the flags, one for each of the five
    // figures.
    EXPECT_EQ(ChildNames(*MakeFiguredBass()->WriteXML()),
              (std::vector<std::string>{"bass_1", "bass_2", "bass_3", "bass_4", "bass_5", "bass_isakkord",
                                        "bass_isvorrausnahme", "modulation", "level"}));
    // Fewer than three figures still give the three figure elements, empty.
    CFunktionGeneralbass single;
    single.figures = {"6"};
    const auto element = single.WriteXML();
    EXPECT_EQ(ChildNames(*element).front(), "bass_1");
    ASSERT_NE(element->FindChild("bass_3"), nullptr);
    EXPECT_EQ(element->FindChild("bass_3")->GetText(), "");
    EXPECT_EQ(element->FindChild("bass_4"), nullptr);
    // The key is stored as a single index in "modulation": seven sharps in major gives 14.
    EXPECT_EQ(MakeJazz()->WriteXML()->FindChild("modulation")->GetText(), "14");
}

TEST(FunktionXml, EveryKindReadsBackThroughTheText) {
    {
        const auto source = MakeStandard();
        // The parsed element is a temporary that is gone after this statement, so the symbol must
        // not keep pointers into it.
        const auto read = CreateFunktionFromXML(*ThroughText(*source->WriteXML()));
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->GetKind(), FunktionKind::Standard);
        const auto& s = dynamic_cast<const CFunktionStandard&>(*read);
        // The byte fields are widened to int so that a failure lists numbers rather than
        // characters. In the expected list the raised alt1 is 2 and the natural alt2 is 1.
        EXPECT_EQ(std::vector<int>({s.function_type, s.parallel, s.inter, s.bass, s.z1, s.alt1, s.z2, s.alt2,
                                    s.shortened}),
                  std::vector<int>({3, 1, 2, 3, 9, 2, 7, 1, 1}));
        EXPECT_EQ(s.key, Tonart(-3, true));
        EXPECT_EQ(s.level, 1);
    }
    {
        const auto read = CreateFunktionFromXML(*ThroughText(*MakeJazz()->WriteXML()));
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->GetKind(), FunktionKind::Jazz);
        const auto& j = dynamic_cast<const CFunktionJazz&>(*read);
        EXPECT_EQ(j.jazz_base, 5);
        EXPECT_EQ(j.jazz_base_shift, -1);
        EXPECT_EQ(j.jazz_info1, "m7 & <maj>") << "texts survive the escaping of the writer";
        EXPECT_EQ(j.jazz_info2, "(b5)");
        EXPECT_EQ(j.jazz_bass, 3);
        EXPECT_EQ(j.jazz_bass_shift, 1);
        EXPECT_EQ(j.key, Tonart(7, false));
    }
    {
        const auto read = CreateFunktionFromXML(*ThroughText(*MakeFiguredBass()->WriteXML()));
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->GetKind(), FunktionKind::Generalbass);
        const auto& g = dynamic_cast<const CFunktionGeneralbass&>(*read);
        EXPECT_EQ(g.figures, (std::vector<std::string>{"9", "7", "5#", "4", "b3"})) << "all five figures";
        EXPECT_EQ(g.bass_isakkord, 1);
        EXPECT_EQ(g.bass_isvorrausnahme, 0);
        EXPECT_EQ(g.key, Tonart(-7, true));
        EXPECT_EQ(g.level, 1);
    }
}

TEST(FunktionXml, FactoryChoosesTheClassFromTheChildren) {
    // An empty jazz symbol (jazz_base 0) stays jazz.
    const auto emptyJazz = CreateFunktionFromXML(*CFunktionJazz().WriteXML());
    ASSERT_NE(emptyJazz, nullptr);
    EXPECT_EQ(emptyJazz->GetKind(), FunktionKind::Jazz);
    EXPECT_TRUE(emptyJazz->IsEmpty());

    const auto figured = Element({{"bass_1", "6"},
                                  {"bass_2", "   "},
                                  {"bass_3", " 4 "},
                                  {"bass_isakkord", "1"},
                                  {"bass_isvorrausnahme", "7"},
                                  {"modulation", "0"},
                                  {"level", "0"}});
    const auto read = CreateFunktionFromXML(*figured);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetKind(), FunktionKind::Generalbass);
    const auto& g = dynamic_cast<const CFunktionGeneralbass&>(*read);
    // Dropping a blank figure closes the gap: bass_2 is only spaces, so the "4" from bass_3
    // becomes the second figure.
    EXPECT_EQ(g.figures, (std::vector<std::string>{"6", "4"})) << "blank figures are dropped, others trimmed";
    // The flag is normalized on reading: the text "7" becomes 1.
    EXPECT_EQ(g.bass_isvorrausnahme, 1);

    // Any other text in bass_isakkord falls through to function theory, which lacks function_type.
    for (const char* text : {"2", "yes", " 1"}) {
        auto element = Element({{"bass_1", ""},
                                {"bass_2", ""},
                                {"bass_3", ""},
                                {"bass_isakkord", text},
                                {"bass_isvorrausnahme", "0"},
                                {"modulation", "0"},
                                {"level", "0"}});
        EXPECT_EQ(CreateFunktionFromXML(*element), nullptr) << text;
    }
}

TEST(FunktionXml, MissingChildOrKeyOutsideTheTableMakesTheSymbolUnreadable) {
    // The control case: the full list is readable, so each null below comes from the one child
    // that was taken out or replaced.
    EXPECT_NE(CreateFunktionFromXML(*Element(kStandardChildren)), nullptr);
    for (const char* name : {"function_type", "shortened", "modulation", "level"}) {
        EXPECT_EQ(CreateFunktionFromXML(*Element(Without(kStandardChildren, name))), nullptr) << name;
    }
    auto jazz = MakeJazz()->WriteXML();
    jazz->RemoveChildren("jazz_bass_shift");
    EXPECT_EQ(CreateFunktionFromXML(*jazz), nullptr);
    auto figured = MakeFiguredBass()->WriteXML();
    // Four figures are left, but the gap lies within the first three, so the whole symbol is
    // refused instead of being read with fewer figures.
    figured->RemoveChildren("bass_3");
    EXPECT_EQ(CreateFunktionFromXML(*figured), nullptr) << "the first three figures are required";

    // Values just below and just above the key table, and one far beyond it. A bad index rejects
    // the symbol; it is not replaced by a default key.
    for (const char* index : {"-1", "30", "200"}) {
        // The old child has to go first. The reader takes the first child of a name, so an index
        // merely appended would never be looked at.
        auto children = Without(kStandardChildren, "modulation");
        children.emplace_back("modulation", index);
        EXPECT_EQ(CreateFunktionFromXML(*Element(children)), nullptr) << index;
    }
}

TEST(FunktionXml, NumbersKeepTheFieldWidthAndFirstChildWins) {
    auto children = kStandardChildren;
    // The field is one byte wide, so 322 is stored as 322 - 256 = 66.
    children.front().second = "322";
    children.emplace_back("function_type", "5"); // a second child of a name is not read
    children.emplace_back("comment", "ignored");
    std::reverse(children.begin(), children.end()); // the order of the children does not matter
    // After the reversal "comment" is first and the 322 entry last, behind the 5. Swapping the two
    // ends puts 322 in front of 5 again, so it is the one read; without the swap the result would
    // be 5.
    std::swap(children.front(), children.back());
    const auto read = CreateFunktionFromXML(*Element(children));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(dynamic_cast<const CFunktionStandard&>(*read).function_type, 66);
    EXPECT_EQ(dynamic_cast<const CFunktionStandard&>(*read).z1, 7);
}

TEST(FunktionXml, FiguresFromTheFourthOnEndAtTheFirstGap) {
    // bass_5 stands first but ends up as the last figure, because figures are looked up by number
    // and not by position.
    const auto element = Element({{"bass_5", "2"},
                                  {"bass_1", "9"},
                                  {"bass_2", "7"},
                                  {"bass_3", "5"},
                                  {"bass_4", "3"},
                                  {"bass_7", "1"},
                                  {"bass_isakkord", "1"},
                                  {"bass_isvorrausnahme", "0"},
                                  {"modulation", "0"},
                                  {"level", "0"}});
    const auto read = CreateFunktionFromXML(*element);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(dynamic_cast<const CFunktionGeneralbass&>(*read).figures,
              (std::vector<std::string>{"9", "7", "5", "3", "2"}));
}

} // namespace
