// Speed of the XML reader and writer on a tree the size of a long score.
#include "model/xml/XMLConverter.h"
#include "model/xml/XmlNumber.h"

#include <benchmark/benchmark.h>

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

} // namespace
