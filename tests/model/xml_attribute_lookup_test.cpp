// Tests of finding an element's attributes by name: the work stays below a small bound per name whatever
// the names are, names the standard string hash puts in one place among them.
#include "model/xml/XMLConverter.h"
#include "model/xml/XMLNode.h"
#include "tests/support/CollidingNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

/// Attributes examined per name read or looked up, on average over an element's names.
constexpr std::uint64_t kMostExaminedPerName = 4;
/// Attributes examined to find any one name. The index places names by a hash under a key of the run's
/// own, so the searches differ from run to run; with three in four of its places free, a search of more
/// than this is too rare to ever be met.
constexpr std::uint64_t kMostExaminedForOneName = 32;

/// The sizes of element tried: n and 8n names.
constexpr std::size_t kFewNames = 250;
constexpr std::size_t kManyNames = 8 * kFewNames;

/// kManyNames names whose standard hashes agree in their low 12 bits: an index of kManyNames names in
/// 2^12 places or fewer that takes its places from those bits of that hash puts all of these in one place.
const std::vector<std::string>& CollidingPool() {
    static const std::vector<std::string> pool = NamesWithCollidingHashes(kManyNames + 100, 12);
    return pool;
}

/// One element's attributes as a file gives them, in order.
using GivenNames = std::vector<std::string>;

/// `count` different names of the family, in an order of the generator's.
GivenNames Names(const NameFamily& family, std::size_t count, std::mt19937& random) {
    GivenNames names;
    for (std::size_t i = 0; i < count; ++i) {
        names.push_back(family.colliding(i) ? CollidingPool()[i] : "a" + std::to_string(i));
    }
    std::shuffle(names.begin(), names.end(), random);
    return names;
}

/// The ways a file gives names again after giving each once: not at all, or as many times more as there
/// are names.
struct Shape {
    const char* what;
    void (*again)(GivenNames& given, std::size_t distinct, std::mt19937& random);
};

const Shape kShapes[] = {
    {"each name once", [](GivenNames&, std::size_t, std::mt19937&) {}},
    {"every name twice",
     [](GivenNames& given, std::size_t distinct, std::mt19937& random) {
         GivenNames again(given.begin(), given.begin() + static_cast<std::ptrdiff_t>(distinct));
         std::shuffle(again.begin(), again.end(), random);
         given.insert(given.end(), again.begin(), again.end());
     }},
    {"the last name again and again",
     [](GivenNames& given, std::size_t distinct, std::mt19937&) {
         const std::string last = given[distinct - 1];
         given.insert(given.end(), distinct, last);
     }},
    {"sixteen names again and again, in turn",
     [](GivenNames& given, std::size_t distinct, std::mt19937& random) {
         std::uniform_int_distribution<std::size_t> pick(0, distinct - 1);
         std::vector<std::string> chosen;
         for (int i = 0; i < 16; ++i) {
             chosen.push_back(given[pick(random)]);
         }
         for (std::size_t i = 0; i < distinct; ++i) {
             given.push_back(chosen[i % chosen.size()]);
         }
     }},
};

/// The element `<e>` of the given names, the value of each occurrence its place in the list.
std::string ElementOf(const GivenNames& given) {
    std::string text = "<e";
    for (std::size_t i = 0; i < given.size(); ++i) {
        text += " " + given[i] + "=\"" + std::to_string(i) + "\"";
    }
    return text + "/>";
}

/// The attributes a reader must see: each name in the place it was first given, with its last value.
std::vector<XMLAttribute> Expected(const GivenNames& given) {
    std::vector<XMLAttribute> attributes;
    std::map<std::string, std::size_t> placeOf;
    for (std::size_t i = 0; i < given.size(); ++i) {
        const auto [at, added] = placeOf.emplace(given[i], attributes.size());
        if (added) {
            attributes.push_back({given[i], {}});
        }
        attributes[at->second].value = std::to_string(i);
    }
    return attributes;
}

struct Parsed {
    std::unique_ptr<XMLNode> root;
    std::uint64_t examined = 0;
};

Parsed ParseCounting(const std::string& text) {
    const std::uint64_t before = XmlAttributesExamined();
    Parsed parsed;
    parsed.root = XMLConverter::Parse(text);
    parsed.examined = XmlAttributesExamined() - before;
    return parsed;
}

/// Attributes examined to look the name up in the element.
std::uint64_t LookupCost(const XMLNode& element, std::string_view name) {
    const std::uint64_t before = XmlAttributesExamined();
    element.GetAttribute(name);
    return XmlAttributesExamined() - before;
}

/// The element holds what a plain list holds, and no name costs more to read or find than the bounds.
void ExpectSmallCosts(const GivenNames& given, std::size_t distinct) {
    const Parsed once = ParseCounting(ElementOf(GivenNames(given.begin(), given.begin() + distinct)));
    const Parsed all = ParseCounting(ElementOf(given));
    ASSERT_NE(once.root, nullptr);
    ASSERT_NE(all.root, nullptr);
    const std::vector<XMLAttribute> expected = Expected(given);
    const XMLNode::AttributeList& attributes = all.root->GetAttributes();
    ASSERT_EQ(attributes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(attributes[i].name, expected[i].name);
        ASSERT_EQ(attributes[i].value, expected[i].value);
    }
    EXPECT_LE(once.examined, kMostExaminedPerName * distinct) << "reading the names once";

    std::map<std::string, std::uint64_t> costOf;
    std::uint64_t found = 0;
    for (const XMLAttribute& attribute : attributes) {
        costOf[attribute.name] = LookupCost(*all.root, attribute.name);
        found += costOf[attribute.name];
        ASSERT_EQ(*all.root->GetAttribute(attribute.name), attribute.value);
    }
    const auto [costliest, most] = *std::max_element(
        costOf.begin(), costOf.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_LE(most, kMostExaminedForOneName) << "finding " << costliest;
    EXPECT_LE(found, kMostExaminedPerName * distinct) << "finding every name";

    std::uint64_t missing = 0;
    for (std::size_t i = 0; i < distinct; ++i) {
        const std::string absent =
            i % 2 == 0 ? CollidingPool()[kManyNames + i % 100] : "z" + std::to_string(i);
        ASSERT_EQ(all.root->GetAttribute(absent), nullptr) << absent;
        missing += LookupCost(*all.root, absent);
    }
    EXPECT_LE(missing, kMostExaminedPerName * distinct) << "looking for names it does not have";

    std::uint64_t givenAgain = 0;
    for (std::size_t i = distinct; i < given.size(); ++i) {
        givenAgain += costOf[given[i]];
    }
    EXPECT_EQ(all.examined - once.examined, givenAgain) << "reading the names given again";
}

// Over generated elements of names the standard hash puts in one place, of plain names and of both
// mixed, each given once, all given twice, one or sixteen given again and again, at n and 8n names:
// - the element holds what a plain list holds (names in the order first given, each with its last value);
// - reading the names costs at most kMostExaminedPerName per different name;
// - finding any name costs at most kMostExaminedForOneName, and at most kMostExaminedPerName on average
//   over the element's names and over as many names it does not have;
// - a name given again costs reading it what finding it costs.
TEST(XmlAttributeLookup, NoNamesMakeFindingAnAttributeCostMoreThanASmallBound) {
    constexpr unsigned kSeed = 20250714;
    std::mt19937 random(kSeed);
    for (const NameFamily& family : kNameFamilies) {
        for (const Shape& shape : kShapes) {
            for (const std::size_t distinct : {kFewNames, kManyNames}) {
                GivenNames given = Names(family, distinct, random);
                shape.again(given, distinct, random);
                SCOPED_TRACE(std::string(family.what) + ", " + shape.what + ", " + std::to_string(distinct) +
                             " names, seed " + std::to_string(kSeed));
                ExpectSmallCosts(given, distinct);
            }
        }
    }
}

/// Attributes in the element and every element below it.
std::size_t AttributesBelow(const XMLNode& node) {
    std::size_t count = node.GetAttributes().size();
    for (int i = 0; i < node.GetChildCount(); ++i) {
        if (const XMLNode* child = node.GetChild(i)->AsElement()) {
            count += AttributesBelow(*child);
        }
    }
    return count;
}

// The fuzz corpora keep such elements as seeds: names the standard hash puts in one place, in a plain XML
// file and in a notation file, and one of them given again and again. Each different name costs at most
// kMostExaminedPerName on average to read, and each name given again at most kMostExaminedForOneName.
TEST(XmlAttributeLookup, CorpusSeedsOfCollidingNamesReadAtASmallCostPerName) {
    const std::filesystem::path fuzz = std::filesystem::path(VARNEL_SOURCE_ROOT) / "fuzz";
    for (const char* seed : {"xml_parse_fuzz_corpus/colliding_attribute_names.xml",
                             "xml_parse_fuzz_corpus/colliding_name_given_again.xml",
                             "notation_read_fuzz_corpus/colliding_attribute_names.xml"}) {
        std::ifstream in(fuzz / seed, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::size_t given = 0;
        for (std::size_t at = text.find("=\""); at != std::string::npos; at = text.find("=\"", at + 1)) {
            ++given;
        }
        const Parsed parsed = ParseCounting(text);
        ASSERT_NE(parsed.root, nullptr) << seed;
        const std::size_t distinct = AttributesBelow(*parsed.root);
        ASSERT_GE(distinct, 2000u) << seed;
        EXPECT_LE(parsed.examined,
                  kMostExaminedPerName * distinct + kMostExaminedForOneName * (given - distinct))
            << seed << ": " << given << " attributes given, " << distinct << " different";
    }
}

} // namespace
