// The notes sounding in one channel during the MIDI import, and the choice of a voice's note from them.
#include "exchange/midi/MidiSoundingList.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Keeps the sounding notes of a channel in one ordered list and picks from it the note each voice
// takes when a chord begins. Notes enter and leave through AddSounding and RemoveSounding. Before
// a choice, MarkBegunBefore excludes notes held over from earlier steps; ChooseChordNote then
// serves all voices, returns one voice's word and wipes the marks. The marking must therefore be
// repeated before each choice that is to ignore held notes.
constexpr int kVoiceCount = 4;
constexpr int kPositionStrategies = 4;
// A distance at or above this never counts as near.
constexpr int kFarDistance = 1000;

} // namespace

void MidiSoundingList::AddSounding(int key, std::int64_t step, bool fermata) {
    if (entries_.size() >= static_cast<std::size_t>(kMaxEntries)) {
        return;
    }
    const auto keyBits = static_cast<std::uint16_t>(key & kKeyMask);
    const auto sameKey = std::count_if(entries_.begin(), entries_.end(),
                                       [keyBits](const Entry& e) { return (e.word & kKeyMask) == keyBits; });
    if (sameKey >= kMaxEntriesPerKey) {
        return;
    }
    const auto word = static_cast<std::uint16_t>(keyBits | (fermata ? kFermata : 0));
    // A fermata entry counts as higher than any key, so it stays in front of plain keys.
    const auto before = std::find_if(entries_.begin(), entries_.end(),
                                     [keyBits](const Entry& e) { return e.word < keyBits; });
    // The comparison is strict, so a repeated key goes behind its equals and RemoveSounding, which
    // takes the first match, ends the oldest one.
    entries_.insert(before, Entry{word, step});
}

void MidiSoundingList::RemoveSounding(int key) {
    const auto keyBits = static_cast<std::uint16_t>(key & kKeyMask);
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [keyBits](const Entry& e) { return (e.word & kKeyMask) == keyBits; });
    if (found != entries_.end()) {
        entries_.erase(found);
    }
}

void MidiSoundingList::MarkBegunBefore(std::int64_t step) {
    for (Entry& e : entries_) {
        if (e.step < step) {
            e.word = static_cast<std::uint16_t>(e.word | kBegunBefore);
        }
    }
}

bool MidiSoundingList::HasEntryFrom(std::int64_t step) const {
    return std::any_of(entries_.begin(), entries_.end(), [step](const Entry& e) { return e.step >= step; });
}

void MidiSoundingList::Take(std::size_t i, std::uint16_t& result) {
    // The result is stripped of choice marks because a rank strategy can take an entry that is
    // already taken; the fermata bit survives.
    result = static_cast<std::uint16_t>(entries_[i].word & ~(kTaken | kBegunBefore));
    entries_[i].word = static_cast<std::uint16_t>(entries_[i].word | kTaken);
}

std::uint16_t MidiSoundingList::ChooseChordNote(int v, const int strategies[4]) {
    if (entries_.empty() || v < 0 || v >= kVoiceCount) {
        return 0;
    }
    std::uint16_t results[kVoiceCount] = {0, 0, 0, 0};
    // One newly begun note with a fermata is enough to mark the note of every voice; held notes do
    // not count.
    const bool chordFermata = std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) {
        return (e.word & kBegunBefore) == 0 && (e.word & kFermata) != 0;
    });
    const std::size_t size = entries_.size();
    // Pass k serves strategies k and k + 4. With three notes, strategy 5 takes index 3 - 1 - 1 =
    // 1, the middle one.
    for (std::size_t k = 0; k < static_cast<std::size_t>(kPositionStrategies) && k < size; ++k) {
        for (int j = 0; j < kVoiceCount; ++j) {
            std::size_t index = size;
            if (strategies[j] == static_cast<int>(k)) {
                index = k;
            } else if (strategies[j] == static_cast<int>(k) + kPositionStrategies) {
                index = size - 1 - k;
            }
            // Ranks count held notes too, so a voice whose rank falls on one gets nothing. Taken
            // entries are not refused: a single note serves both strategy 0 and strategy 4.
            if (index < size && (entries_[index].word & kBegunBefore) == 0) {
                Take(index, results[j]);
            }
        }
    }
    bool waiting[kVoiceCount];
    for (int j = 0; j < kVoiceCount; ++j) {
        waiting[j] = strategies[j] >= kFirstTargetKey;
    }
    // Each round settles the closest pair of waiting voice and free note, whatever the voice
    // order. With notes 67 and 60 and targets 70 and 66 for voices 0 and 1, voice 1 takes 67
    // (distance 1) first and voice 0 is left with 60.
    for (;;) {
        int bestVoice = -1;
        std::size_t bestEntry = 0;
        int bestDistance = kFarDistance;
        for (int j = 0; j < kVoiceCount; ++j) {
            if (!waiting[j]) {
                continue;
            }
            for (std::size_t i = 0; i < size; ++i) {
                if ((entries_[i].word & (kTaken | kBegunBefore)) != 0) {
                    continue;
                }
                // Only the key counts: a fermata mark must not push a note away from its target.
                const int distance = std::abs((entries_[i].word & kKeyMask) - strategies[j]);
                // On equal distance the lower voice number wins, then the entry nearer the front.
                if (distance < bestDistance) {
                    bestDistance = distance;
                    bestVoice = j;
                    bestEntry = i;
                }
            }
        }
        if (bestVoice < 0) {
            break;
        }
        Take(bestEntry, results[bestVoice]);
        waiting[bestVoice] = false;
    }
    // Clearing the marks restores the plain words that AddSounding compares when it looks for a
    // place.
    for (Entry& e : entries_) {
        e.word = static_cast<std::uint16_t>(e.word & ~(kTaken | kBegunBefore));
    }
    std::uint16_t result = results[v];
    if (result != 0 && chordFermata) {
        result = static_cast<std::uint16_t>(result | kFermata);
    }
    return result;
}
