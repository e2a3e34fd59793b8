// Speed of the XML reader and writer on a tree the size of a long score, and of the reader on documents
// of one shape each at two sizes, the second eight times the first: a reader whose work grows with its
// input takes eight times as long for it.
#include "model/xml/XMLConverter.h"
#include "model/xml/XmlNumber.h"
#include "tests/support/CollidingNames.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kVoices = 4;
constexpr int kNotesPerVoice = 2000;

// Four voices of 2000 note elements with a handful of attributes each, plus a title with umlauts.
std::unique_ptr<XMLNode> MakeScoreTree() {
    auto root = std::make_unique<XMLNode>("varnel");
    root->AddElement("title", "Choral \xC3\xBC"
                              "ber \"Ein feste Burg\" & mehr");
    for (int v = 0; v < kVoices; ++v) {
        XMLNode* voice = root->AddElement("voice");
        SetIntAttribute(*voice, "nr", v);
        for (int n = 0; n < kNotesPerVoice; ++n) {
            XMLNode* note = voice->AddElement("note");
            SetIntAttribute(*note, "pitch", 36 + (n * 7 + v * 5) % 30);
            SetIntAttribute(*note, "length", 3 * (1 + n % 4));
            SetIntAttribute(*note, "accidental", n % 3 - 1);
            SetIntAttribute(*note, "beam", n % 2);
            SetIntAttribute(*note, "tie", 0);
        }
    }
    return root;
}

void BM_XmlWrite(benchmark::State& state) {
    const std::unique_ptr<XMLNode> root = MakeScoreTree();
    const bool utf8 = state.range(0) != 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(XMLConverter::Write(root.get(), utf8));
    }
}
BENCHMARK(BM_XmlWrite)->Arg(1)->Arg(0)->ArgName("utf8");

void BM_XmlParse(benchmark::State& state) {
    const std::string text = XMLConverter::Write(MakeScoreTree().get(), state.range(0) != 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(XMLConverter::Parse(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_XmlParse)->Arg(1)->Arg(0)->ArgName("utf8");

/// The shapes of document that could make a parser's work grow faster than its input, each of `n`
/// repeats of its part.
enum class Shape {
    kAttributes,          ///< one element of n attributes
    kChildren,            ///< one element of n empty children
    kNesting,             ///< n elements nested in each other (the parser takes at most 1000)
    kLongName,            ///< one element of a name n * 8 letters long, with a text child
    kLongValue,           ///< one attribute of a value n * 8 letters long
    kEntities,            ///< a text of n references
    kCollidingAttributes, ///< one element of n attributes whose names the standard hash puts in one place
    kRepeatedAttribute,   ///< one element of kCollidingNames attributes, the last given n times more
    kRepeatedCollidingAttribute, ///< the same with names the standard hash puts in one place
};

/// The most names of colliding standard hashes a document takes; as many names stand before a name given
/// again and again.
constexpr int kCollidingNames = 8000;

/// kCollidingNames names whose standard hashes agree in their low 14 bits: an index of the places of up to
/// kCollidingNames attributes needs at most 2^14 places, and one taking its places from those bits of that
/// hash puts all of them in one (found once per run, in about a second).
const std::vector<std::string>& CollidingNames() {
    static const std::vector<std::string> names = NamesWithCollidingHashes(kCollidingNames, 14);
    return names;
}

/// One element of the names, each with a value, followed by the last name given `repeats` times more.
std::string ElementOfNames(const std::vector<std::string>& names, int count, int repeats) {
    std::string text = "<e";
    for (int i = 0; i < count; ++i) {
        text += " " + names[static_cast<std::size_t>(i)] + "=\"" + std::to_string(i % 100) + "\"";
    }
    for (int i = 0; i < repeats; ++i) {
        text += " " + names[static_cast<std::size_t>(count - 1)] + "=\"" + std::to_string(i % 100) + "\"";
    }
    return text + "/>";
}

std::vector<std::string> PlainNames(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back("a" + std::to_string(i));
    }
    return names;
}

std::string DocumentOf(Shape shape, int n) {
    std::string text;
    switch (shape) {
    case Shape::kAttributes:
        return ElementOfNames(PlainNames(n), n, 0);
    case Shape::kCollidingAttributes:
        return ElementOfNames(CollidingNames(), std::min(n, kCollidingNames), 0);
    case Shape::kRepeatedAttribute:
        return ElementOfNames(PlainNames(kCollidingNames), kCollidingNames, n);
    case Shape::kRepeatedCollidingAttribute:
        return ElementOfNames(CollidingNames(), kCollidingNames, n);
    case Shape::kChildren:
        text = "<e>";
        for (int i = 0; i < n; ++i) {
            text += "<c i=\"1\"/>";
        }
        return text + "</e>";
    case Shape::kNesting:
        for (int i = 0; i < n; ++i) {
            text += "<e a=\"1\">";
        }
        for (int i = 0; i < n; ++i) {
            text += "</e>";
        }
        return text;
    case Shape::kLongName: {
        const std::string name(static_cast<std::size_t>(n) * 8, 'n');
        return "<" + name + ">t</" + name + ">";
    }
    case Shape::kLongValue:
        return "<e a=\"" + std::string(static_cast<std::size_t>(n) * 8, 'v') + "\"/>";
    case Shape::kEntities:
        text = "<e>";
        for (int i = 0; i < n; ++i) {
            text += i % 2 == 0 ? "&amp;" : "&#x41;";
        }
        return text + "</e>";
    }
    return text;
}

void BM_XmlParseShape(benchmark::State& state, Shape shape) {
    const std::string text = DocumentOf(shape, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const std::unique_ptr<XMLNode> root = XMLConverter::Parse(text);
        if (root == nullptr) {
            state.SkipWithError("the document does not parse");
            break;
        }
        benchmark::DoNotOptimize(root.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
// Each shape at n and 8n side by side, twice: from 1,000 and from 12,500 (100,000 attributes make an
// element of about a megabyte). Nesting is bounded by the parser (1,000 levels).
BENCHMARK_CAPTURE(BM_XmlParseShape, attributes, Shape::kAttributes)
    ->Arg(1000)
    ->Arg(8000)
    ->Arg(12500)
    ->Arg(100000);
// Names the standard hash puts in one place, beside plain names of the same count, and a name given again
// and again after 8,000 plain or colliding names.
BENCHMARK_CAPTURE(BM_XmlParseShape, colliding_attributes, Shape::kCollidingAttributes)->Arg(1000)->Arg(8000);
BENCHMARK_CAPTURE(BM_XmlParseShape, repeated_attribute, Shape::kRepeatedAttribute)->Arg(12500)->Arg(100000);
BENCHMARK_CAPTURE(BM_XmlParseShape, repeated_colliding_attribute, Shape::kRepeatedCollidingAttribute)
    ->Arg(12500)
    ->Arg(100000);
BENCHMARK_CAPTURE(BM_XmlParseShape, children, Shape::kChildren)
    ->Arg(1000)
    ->Arg(8000)
    ->Arg(12500)
    ->Arg(100000);
BENCHMARK_CAPTURE(BM_XmlParseShape, nesting, Shape::kNesting)->Arg(120)->Arg(960);
BENCHMARK_CAPTURE(BM_XmlParseShape, long_name, Shape::kLongName)->Arg(12500)->Arg(100000);
BENCHMARK_CAPTURE(BM_XmlParseShape, long_value, Shape::kLongValue)->Arg(12500)->Arg(100000);
BENCHMARK_CAPTURE(BM_XmlParseShape, entities, Shape::kEntities)->Arg(12500)->Arg(100000);

} // namespace
