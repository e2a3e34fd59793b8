// Subject-variant keys and the map from a key to its composed passage.
#include "forms/fugue/ThemaabschnittMap.h"

#include "model/values/Tonleiter.h"

// Intervall is left out because transposition is applied when the passage is written, so
// transposed entries share one variant.
ThemaabschnittKey ThemaabschnittKey::Of(const Formteil& part, const Tonleiter& key) {
    return ThemaabschnittKey{part.Comes ? 1 : 0, part.ResolveMode(key), part.Lage, part.Umkehrung ? 1 : 0,
                             part.Notenwertaenderung};
}

// The spaces keep neighbouring numbers apart, so different keys cannot yield the same text.
std::string ThemaabschnittKey::Format() const {
    return std::to_string(comes) + ' ' + std::to_string(mode) + ' ' + std::to_string(lage) + ' ' +
           std::to_string(umkehrung) + ' ' + std::to_string(notenwertaenderung);
}

// The pointer stays valid while other keys are added, but not after DeleteAll.
const Themaabschnitt* ThemaabschnittMap::Find(const ThemaabschnittKey& key) const {
    const auto found = records_.find(key.Format());
    return found != records_.end() ? &found->second : nullptr;
}

void ThemaabschnittMap::Set(const ThemaabschnittKey& key, const Themaabschnitt& section) {
    records_[key.Format()] = section;
}
