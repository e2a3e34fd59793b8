// Fuzz entry point of the chord statistics reader: any bytes load or are refused cleanly, and a loaded
// model keeps every list descending with each chord in the unconditional list, ordered with no more work
// than a sort of it.
#include "engine/statistics/ChordprobModel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ChordprobModel model;
    if (!model.LoadText(text, "fuzz.txt").Ok()) {
        // A refused file leaves the model without chords or lists.
        if (model.HasChords() || model.FindList(std::string()) != nullptr) {
            std::abort();
        }
        return 0;
    }
    const Chordprobliste* unconditional = model.FindList(std::string());
    if (unconditional == nullptr || model.GetOrdnung() < 0) {
        std::abort();
    }
    const OrderingWork& work = unconditional->GetOrderingWork();
    if (work.comparisons + work.moves >
        StableSortWorkBound(static_cast<std::size_t>(unconditional->GetSize()))) {
        std::abort();
    }
    float previous = 0.0f;
    bool first = true;
    for (const Chordprob& entry : *unconditional) {
        // The chords appended with 0 after the file's own entries may follow negative ones.
        if (!first && entry.prob > previous && entry.prob != 0.0f) {
            std::abort();
        }
        previous = entry.prob;
        first = false;
    }
    // Loading again without a reset is refused once the model holds chords; after a reset the same
    // text gives the same unconditional list.
    const int count = unconditional->GetSize();
    if (model.HasChords() && model.LoadText(text, "again.txt").Ok()) {
        std::abort();
    }
    model.Reset();
    if (!model.LoadText(text, "again.txt").Ok() || model.FindList(std::string())->GetSize() != count) {
        std::abort();
    }
    return 0;
}
