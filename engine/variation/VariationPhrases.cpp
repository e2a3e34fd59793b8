// The phrases the variation generator keeps: a new note where a phrase ends, nothing written into the rest
// after a phrase end.
#include "engine/context/Satzkontext.h"
#include "engine/variation/Variationsgenerator.h"

#include <algorithm>

void Variationsgenerator::CollectPhraseEnds() {
    const Satzkontext& context = *context_;
    phraseEnds_.clear();
    phraseRests_.clear();
    for (const int end : context.phrasenenden) {
        phraseEnds_.push_back(end - context.start);
        // The next phrase starts after the rest that closes this one, if any.
        const int phrase = context.phrasen.FindPhrase(end - 1);
        if (phrase >= 0 && phrase + 1 < context.phrasen.GetSize()) {
            const int next = static_cast<int>(context.phrasen.GetAt(phrase + 1));
            if (next > end) {
                phraseRests_.emplace_back(end - context.start, next - context.start);
            }
        }
    }
}

bool Variationsgenerator::EndsPhrase(int t) const {
    return std::binary_search(phraseEnds_.begin(), phraseEnds_.end(), t);
}

bool Variationsgenerator::ReachesPhraseRest(int rel) const {
    // The first rest that ends after the beat's start is the only one the beat can reach into.
    const auto rest =
        std::upper_bound(phraseRests_.begin(), phraseRests_.end(), rel,
                         [](int t, const std::pair<int, int>& span) { return t < span.second; });
    return rest != phraseRests_.end() && rest->first < rel + beatLength_;
}

Note Variationsgenerator::StartingAt(Note note, int t) const {
    if (EndsPhrase(t)) {
        note.held = 0;
    }
    return note;
}
