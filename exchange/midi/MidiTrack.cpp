// One pair of track chunk and channel of a MIDI file that sounds notes, with its notes for the preview.
#include "exchange/midi/MidiTrack.h"

#include "model/app/StringTable.h"

#include <algorithm>
#include <array>
#include <bit>
#include <numeric>

namespace {

// Turns the note events of one channel into a sorted list of notes and rests, and that list into a
// preview in 32nd notes. NoteOn and CloseNote move notes from the sounding lists to the finished
// ones, and Finish closes what is left, sorts and fills in rests. Quantise then reads the finished
// lists, so it belongs after Finish; it can run again with other settings because it leaves them
// unchanged. Onsets and words are parallel vectors, so each insertion, removal or sort must treat
// both alike.
constexpr int kUnknownNameStringId = 32864;
constexpr int kMaxKeySharps = 8;
constexpr std::uint32_t kQuartersOfUnendedNote = 64;

std::uint32_t KeyOf(std::uint32_t word) {
    return word >> 24;
}
// kMaxDuration doubles as the bit mask here, so it must stay a run of low one bits that ends below
// the key.
std::uint32_t DurationOf(std::uint32_t word) {
    return word & MidiTrack::kMaxDuration;
}

// The clamp keeps a long duration from spilling into the key bits. Key 60 with duration 96 gives
// 0x3C000060.
std::uint32_t MakeWord(std::uint32_t key, std::uint64_t duration) {
    return ((key & 0xFFu) << 24) |
           static_cast<std::uint32_t>(std::min<std::uint64_t>(duration, MidiTrack::kMaxDuration));
}

// Very short notes of some sequencers are one tick longer than a plain value; they are evened out.
std::uint32_t EvenOutDuration(std::uint64_t duration) {
    switch (duration) {
    case 0:
        // A note that ends at its own onset still gets one tick, so it keeps a length.
        return 1;
    case 5:
    case 7:
    case 9:
    case 13:
    case 17:
    case 25:
    case 33:
        return static_cast<std::uint32_t>(duration - 1);
    default:
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(duration, MidiTrack::kMaxDuration));
    }
}

// Sorts two parallel lists by onset, equal onsets by key from high to low; equal entries keep their order.
template <typename Onset>
void SortEntries(std::vector<Onset>& onsets, std::vector<std::uint32_t>& words) {
    // Sorts indices rather than entries, so that one order can be applied to both lists. Since a
    // rest has key 0, it lands behind the notes of the same onset.
    std::vector<std::size_t> order(onsets.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (onsets[a] != onsets[b]) {
            return onsets[a] < onsets[b];
        }
        return KeyOf(words[a]) > KeyOf(words[b]);
    });
    std::vector<Onset> sortedOnsets;
    std::vector<std::uint32_t> sortedWords;
    sortedOnsets.reserve(order.size());
    sortedWords.reserve(order.size());
    for (const std::size_t i : order) {
        sortedOnsets.push_back(onsets[i]);
        sortedWords.push_back(words[i]);
    }
    onsets = std::move(sortedOnsets);
    words = std::move(sortedWords);
}

} // namespace

// Adding half the division before dividing rounds to nearest: 100 ticks at division 480 and 8
// units give (800 + 240) / 480 = 2.
std::uint64_t ScaleTicks(std::uint64_t value, std::uint16_t division, std::uint8_t unitsPerQuarter) {
    if (division == 0) {
        return 0;
    }
    return (value * unitsPerQuarter + division / 2u) / division;
}

MidiTrack::MidiTrack(int chunk, int channel, std::uint16_t maxNotes)
    : maxNotes_(maxNotes), chunk_(static_cast<std::uint8_t>(chunk)),
      channel_(static_cast<std::uint8_t>(channel)) {}

void MidiTrack::NoteOn(int key, std::uint32_t time) {
    if (maxNotes_ != kNoLimit && noteOnCount_ > maxNotes_) {
        return;
    }
    if (noteOnCount_ == 0) {
        firstOnset_ = time;
    }
    // A repeated key ends its earlier note first, which leaves at most one sounding entry per key.
    CloseNote(key, time);
    soundingOnsets_.push_back(time);
    soundingKeys_.push_back(static_cast<std::uint8_t>(key));
    ++noteOnCount_;
}

// Moves the sounding note of this key to the finished lists; a key that is not sounding changes
// nothing.
void MidiTrack::CloseNote(int key, std::uint32_t time) {
    for (std::size_t i = soundingKeys_.size(); i-- > 0;) {
        if (soundingKeys_[i] != static_cast<std::uint8_t>(key)) {
            continue;
        }
        const std::uint32_t onset = soundingOnsets_[i];
        // The subtraction is unsigned, so a time before the onset is taken as 0 instead of
        // wrapping to a huge duration.
        const std::uint64_t duration = time >= onset ? time - onset : 0;
        onsets_.push_back(onset);
        words_.push_back(MakeWord(soundingKeys_[i], EvenOutDuration(duration)));
        soundingOnsets_.erase(soundingOnsets_.begin() + static_cast<std::ptrdiff_t>(i));
        soundingKeys_.erase(soundingKeys_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

void MidiTrack::SetName(const std::string& name) {
    if (!name_.empty()) {
        return;
    }
    name_ = name.empty() ? std::string(LoadStringText(kUnknownNameStringId)) : name;
}

// The first call decides: a value out of range is stored as 0, which also counts as set.
void MidiTrack::SetKey(int sharps) {
    if (key_ != kKeyUnset) {
        return;
    }
    key_ = sharps < -kMaxKeySharps || sharps > kMaxKeySharps ? 0 : sharps;
}

// Sounding onsets move too, so the time given to a later CloseNote must be on the shifted scale.
void MidiTrack::ShiftTimes(std::uint32_t amount) {
    if (firstOnset_ < amount) {
        return;
    }
    firstOnset_ -= amount;
    for (std::uint32_t& onset : onsets_) {
        // Onsets can be earlier than the first one recorded if events came out of order; these
        // stop at 0 instead of wrapping.
        onset = onset >= amount ? onset - amount : 0;
    }
    for (std::uint32_t& onset : soundingOnsets_) {
        onset = onset >= amount ? onset - amount : 0;
    }
}

void MidiTrack::Finish(std::uint16_t division, std::uint8_t thirtySecondsPerQuarter) {
    // A note never switched off lasts 64 quarter notes at the usual 8 32nds per quarter.
    const std::uint64_t unended =
        thirtySecondsPerQuarter == 0
            ? kMaxDuration
            : std::uint64_t{division} * 8u * kQuartersOfUnendedNote / thirtySecondsPerQuarter;
    for (std::size_t i = 0; i < soundingKeys_.size(); ++i) {
        onsets_.push_back(soundingOnsets_[i]);
        words_.push_back(MakeWord(soundingKeys_[i], unended));
    }
    soundingOnsets_.clear();
    soundingKeys_.clear();
    // InsertRests compares neighbouring onsets, so it needs the complete, sorted list.
    SortEntries(onsets_, words_);
    InsertRests();
}

// Takes the notes of equal onset as a group and compares the end of the shortest with the next
// onset. A note at 0 lasting 96 before an onset at 120 gets a rest at 96 of length 24; lasting
// 200, it gets a rest at 0 of length 120. Either way some entry ends exactly where the next group
// starts. Nothing is added before the first group or after the last.
void MidiTrack::InsertRests() {
    std::size_t group = 0;
    while (group < onsets_.size()) {
        const std::uint32_t p = onsets_[group];
        std::uint32_t shortest = DurationOf(words_[group]);
        std::size_t next = group + 1;
        while (next < onsets_.size() && onsets_[next] == p) {
            shortest = std::min(shortest, DurationOf(words_[next]));
            ++next;
        }
        if (next >= onsets_.size()) {
            return;
        }
        const std::uint64_t end = std::uint64_t{p} + shortest;
        const std::uint32_t q = onsets_[next];
        if (end != q) {
            // A gap gets a rest up to the next onset; held notes get one, beside them, from the onset.
            const std::uint32_t restOnset = end < q ? static_cast<std::uint32_t>(end) : p;
            onsets_.insert(onsets_.begin() + static_cast<std::ptrdiff_t>(next), restOnset);
            words_.insert(words_.begin() + static_cast<std::ptrdiff_t>(next), MakeWord(0, q - restOnset));
            // Steps over the new rest, so it is not taken as a group of its own.
            ++next;
        }
        group = next;
    }
}

void MidiTrack::Quantise(int anacrusis, int barLength, std::uint16_t division,
                         std::uint8_t thirtySecondsPerQuarter, int stretch) {
    quantOnsets_.clear();
    quantWords_.clear();
    // The factor counts halves, hence the division by 2 after scaling: at division 480 and 8
    // units, 480 ticks unstretched become 16, then 8.
    const std::uint64_t factor = stretch > 0 ? static_cast<std::uint64_t>(stretch) : 2u;
    for (std::size_t i = 0; i < onsets_.size() && quantOnsets_.size() < kMaxPreviewEntries; ++i) {
        std::uint64_t onset = ScaleTicks(onsets_[i] * factor, division, thirtySecondsPerQuarter) / 2;
        std::uint64_t length =
            ScaleTicks(DurationOf(words_[i]) * factor, division, thirtySecondsPerQuarter) / 2;
        // A length that scales to 0 leaves no entry. NextNoteValue returns between 1 and the
        // remaining length, so the loop ends and the subtraction cannot wrap.
        while (length > 0 && quantOnsets_.size() < kMaxPreviewEntries) {
            const int value = NextNoteValue(static_cast<std::int64_t>(length),
                                            static_cast<std::int64_t>(onset), anacrusis, barLength, true);
            quantOnsets_.push_back(onset);
            quantWords_.push_back(MakeWord(KeyOf(words_[i]), static_cast<std::uint32_t>(value)));
            length -= static_cast<std::uint64_t>(value);
            onset += static_cast<std::uint64_t>(value);
        }
    }
    // Later pieces of a split note can start after the entries that follow it, so the order has to
    // be restored.
    SortEntries(quantOnsets_, quantWords_);
    DecideClef();
}

// Works on preview entries, so a note split into several pieces weighs more in the mean. When no
// case matches, as with keys 55 to 67 or with rests alone, the clef keeps its former value.
void MidiTrack::DecideClef() {
    int highest = 60;
    int lowest = 60;
    int mean = 60;
    int count = 0;
    int sum = 0;
    for (const std::uint32_t word : quantWords_) {
        const int key = static_cast<int>(KeyOf(word));
        if (key == 0) {
            continue;
        }
        highest = count == 0 ? key : std::max(highest, key);
        lowest = count == 0 ? key : std::min(lowest, key);
        sum += key;
        ++count;
    }
    if (count > 0) {
        mean = (sum + count / 2) / count;
    }
    if (highest <= 71 && lowest < 54) {
        clef_ = kClefBass;
    } else if (lowest >= 52 && highest > 69) {
        // Reached only when the range also goes below 52, so the rounded mean decides: keys 40 and
        // 76 give 58, hence treble.
        clef_ = kClefTreble;
    } else if (highest > 71) {
        clef_ = mean < 55 ? kClefBass : kClefTreble;
    }
}

int MidiTrack::NextNoteValue(std::int64_t length, std::int64_t start, std::int64_t anacrusis,
                             std::int64_t barLength, bool fine) {
    const std::int64_t largestPlain = fine ? 32 : 16;
    const std::int64_t largestDotted = fine ? 48 : 24;
    // A plain or dotted value is kept in one piece, wherever it starts.
    const bool whole =
        (length > 0 && length <= largestPlain && std::has_single_bit(static_cast<std::uint64_t>(length))) ||
        (length >= 3 && length <= largestDotted && length % 3 == 0 &&
         std::has_single_bit(static_cast<std::uint64_t>(length / 3)));
    if (whole) {
        return static_cast<int>(length);
    }
    // Without a usable bar length there are no positions to compare and the remainder below would
    // divide by zero, so one unit is split off.
    if (length <= 0 || barLength <= 0) {
        return 1;
    }
    // At most six plain and five dotted values fit, so twelve places are enough.
    std::array<std::int64_t, 12> candidates{};
    std::size_t count = 0;
    for (std::int64_t v = 1; v <= largestPlain && v <= length; v *= 2) {
        candidates[count++] = v;
    }
    for (std::int64_t v = 3; v <= largestDotted && v <= length; v *= 2) {
        candidates[count++] = v;
    }
    // Positions are counted from the anacrusis; a true remainder keeps them inside the bar whatever the
    // anacrusis and start are.
    const std::int64_t offset = ((start - anacrusis) % barLength + barLength) % barLength;
    std::int64_t best = candidates[0];
    int bestZeros = 0;
    // More trailing zero bits in the end position mean a coarser beat, and the bar line beats them
    // all. Length 10 at offset 6 in a bar of 32 tries 1, 2, 4, 8, 3 and 6; the 2 ends on 8, with
    // three zero bits, and wins, leaving a plain 8 for the next call. On a tie the earlier
    // candidate stays, so plain values go before dotted ones.
    for (std::size_t n = 0; n < count; ++n) {
        const std::int64_t v = candidates[n];
        const std::int64_t r = (offset + v) % barLength;
        if (r == 0) {
            return static_cast<int>(v);
        }
        const int zeros = std::countr_zero(static_cast<std::uint64_t>(r));
        if (zeros > bestZeros) {
            bestZeros = zeros;
            best = v;
        }
    }
    return static_cast<int>(best);
}

std::int64_t MidiTrack::GetQuantOnset(int i) const {
    return IsQuantIndex(i) ? static_cast<std::int64_t>(quantOnsets_[static_cast<std::size_t>(i)]) : -1;
}

// Key 0 means a rest, so an index outside gives 255, which lies above the MIDI keys.
int MidiTrack::GetQuantKey(int i) const {
    return IsQuantIndex(i) ? static_cast<int>(KeyOf(quantWords_[static_cast<std::size_t>(i)])) : 255;
}

int MidiTrack::GetQuantLength(int i) const {
    return IsQuantIndex(i) ? static_cast<int>(DurationOf(quantWords_[static_cast<std::size_t>(i)])) : -1;
}
