// The chord signature: steps, alterations and (in the long form) labels of the five slots as text.
#include "harmony/chordnames/ChordSignature.h"

#include <array>
#include <cstddef>

namespace {

template <typename Value>
void AppendList(std::string& text, const std::array<Value, ChordSlots::kSlotCount>& values) {
    // Free slots are written too, so a list has five entries and a position in the text stands for
    // the same slot in each key.
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            text += ',';
        }
        text += std::to_string(static_cast<int>(values[i]));
    }
}

} // namespace

std::string MakeChordSignature(const ChordSlots& chord, bool withLabels) {
    std::string text;
    text.reserve(withLabels ? 48 : 32);
    AppendList(text, chord.steps);
    text += ';';
    AppendList(text, chord.alterations);
    if (withLabels) {
        text += ';';
        AppendList(text, chord.labels);
    }
    return text;
}

void NormalizeChordLabels(ChordSlots& chord) {
    int smallest = 0;
    for (std::size_t i = 0; i < chord.labels.size(); ++i) {
        // Free slots are skipped, or their label -1 would become the minimum. The smallest label
        // need not come first: an inversion labelled 5, 7, 3 gives 3.
        if (chord.steps[i] != ChordSlots::kFreeStep && (smallest == 0 || chord.labels[i] < smallest)) {
            smallest = chord.labels[i];
        }
    }
    if (smallest < 2) {
        return;
    }
    for (std::size_t i = 0; i < chord.labels.size(); ++i) {
        if (chord.steps[i] != ChordSlots::kFreeStep) {
            // Subtracting one amount keeps the distances between the labels: 5, 7, 3 becomes 3, 5,
            // 1.
            chord.labels[i] = static_cast<int8_t>(chord.labels[i] - (smallest - 1));
        }
    }
}
