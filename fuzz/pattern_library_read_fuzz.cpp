// Fuzz entry point of the accompaniment pattern library reader: any bytes read or are refused cleanly,
// every pattern kept is one the renderer can lay (bounded events, a repeat part with length), and each
// is laid over a fixed two-bar passage without leaving its grid or putting a note out of place.
#include "forms/accompaniment/Begleitpatternliste.h"
#include "forms/accompaniment/Begleitsatz.h"
#include "model/ranges/Ambitus.h"
#include "model/xml/XMLConverter.h"
#include "model/xml/XMLNode.h"
#include "tests/forms/AccompanimentFixture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kBar = 48;

void CheckBounded(const Begleitpattern& pattern) {
    if (!pattern.FindFault().empty() || pattern.repeatPattern.GetLength() <= 0) {
        std::abort();
    }
    for (const Patternstimmen* part : {&pattern.repeatPattern, &pattern.finalPattern}) {
        if (part->count < 0 || part->count > Patternstimmen::kMaxLists) {
            std::abort();
        }
        for (int i = 0; i < part->count; ++i) {
            for (const Patternereignis& event : part->lists[static_cast<std::size_t>(i)]) {
                if (event.duration < 1 || event.duration > Begleitpattern::kMaxEventDuration ||
                    event.kind < Patternereignis::kMelodicInterval || event.kind > Patternereignis::kRest ||
                    event.interval < -Begleitpattern::kMaxInterval ||
                    event.interval > Begleitpattern::kMaxInterval || event.degree < 1) {
                    std::abort();
                }
            }
        }
    }
}

/// Lays the pattern over two bars of C major (tonic, then dominant) with a melody in the soprano: the
/// melody stays and every grid keeps its length.
void Lay(const Begleitpattern& pattern) {
    Satzkontext context;
    accomptest::FillContext(context, 2 * kBar, {{0, accomptest::kTonic}, {kBar, accomptest::kDominant}},
                            {{0, 2 * kBar, 64}});
    const VariationsAmbitus ranges;
    const KompPar komp;
    const Begleitsatz satz(context, komp, ranges, 0, 2 * kBar, pattern, 0);
    for (const Notenliste& grid : context.stimmen) {
        if (grid.GetSize() != 2 * kBar) {
            std::abort();
        }
    }
    for (int u = 0; u < 2 * kBar; ++u) {
        if (context.stimmen[0][u].GetSemitone(context.tonleiter) != 64) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::unique_ptr<XMLNode> root = XMLConverter::Parse(text);
    if (root == nullptr) {
        return 0;
    }
    Begleitpatternliste list;
    list.ReadXML(*root);
    (void)list.FindForBeats(static_cast<int>(size % 13) - 2);
    for (int i = 0; i < list.GetSize(); ++i) {
        CheckBounded(*list.GetAt(i));
        // Long files are read only: laying every one of their patterns would make each run slow.
        if (i < 4) {
            Lay(*list.GetAt(i));
        }
    }
    return 0;
}
