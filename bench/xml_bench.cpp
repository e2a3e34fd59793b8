// Speed of the XML reader and writer on a tree the size of a long score, and of the reader on documents
// of one shape each at two sizes, the second eight times the first: a reader whose work grows with its
// input takes eight times as long for it.
#include "model/xml/XMLConverter.h"
#include "model/xml/XmlNumber.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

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
    kAttributes, ///< one element of n attributes
    kChildren,   ///< one element of n empty children
    kNesting,    ///< n elements nested in each other (the parser takes at most 1000)
    kLongName,   ///< one element of a name n * 8 letters long, with a text child
    kLongValue,  ///< one attribute of a value n * 8 letters long
    kEntities,   ///< a text of n references
};

std::string DocumentOf(Shape shape, int n) {
    std::string text;
    switch (shape) {
    case Shape::kAttributes:
        text = "<e";
        for (int i = 0; i < n; ++i) {
            text += " a" + std::to_string(i) + "=\"" + std::to_string(i % 100) + "\"";
        }
        return text + "/>";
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
