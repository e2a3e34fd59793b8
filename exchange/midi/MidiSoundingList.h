// The notes sounding in one channel during the MIDI import, and the choice of a voice's note from them.
#pragma once

#include <cstdint>
#include <vector>

/// The notes switched on and not yet off in the channel one import pass reads, each as a 16-bit word
/// (the key in the low 8 bits, kFermata when a fermata marker came before it) with the grid step at
/// which it began. Unmarked words stand in descending key order. During a choice the words also carry
/// kTaken and kBegunBefore. Plain value; owned by the import pass.
class MidiSoundingList {
public:
    static constexpr std::uint16_t kKeyMask = 0x00FF;
    static constexpr std::uint16_t kTaken = 0x100;
    static constexpr std::uint16_t kBegunBefore = 0x200;
    static constexpr std::uint16_t kFermata = 0x400;
    /// Entries of one key kept at most: as many as there are voices to sound it in unison.
    static constexpr int kMaxEntriesPerKey = 4;
    /// Entries kept at most: one for every MIDI key. It bounds the work of each choice, which a hostile
    /// file could otherwise repeat for every event over hundreds of notes it never switches off.
    static constexpr int kMaxEntries = 128;
    /// No voice has a strategy.
    static constexpr int kNoStrategy = -1;
    /// Strategies from this value on are target keys.
    static constexpr int kFirstTargetKey = 8;

    struct Entry {
        std::uint16_t word;
        std::int64_t step;
    };

    /// Inserts a note before the first entry whose word is below its key; a note of a key that already
    /// sounds kMaxEntriesPerKey times, or any note while kMaxEntries sound, is left out, so repeated
    /// note-ons cannot grow the list.
    void AddSounding(int key, std::int64_t step, bool fermata);
    /// Takes out the first entry of that key; nothing when none sounds.
    void RemoveSounding(int key);
    /// Marks every entry that began before `step` as not to be chosen.
    void MarkBegunBefore(std::int64_t step);
    /// Whether a note began at `step` or later: without one a choice at that step gives nothing.
    bool HasEntryFrom(std::int64_t step) const;
    /// The word chosen for voice v when a chord begins, or 0. `strategies` holds per voice 0-3 the k-th
    /// highest, 4-7 the k-th lowest, a target key (8 and above) or kNoStrategy; every voice with a
    /// strategy takes its note in one go, so voices sharing a channel take different notes. Clears the
    /// choice marks afterwards.
    std::uint16_t ChooseChordNote(int v, const int strategies[4]);

    bool IsEmpty() const { return entries_.empty(); }
    int GetCount() const { return static_cast<int>(entries_.size()); }
    const Entry& GetEntry(int i) const { return entries_[static_cast<std::size_t>(i)]; }

private:
    void Take(std::size_t i, std::uint16_t& result);

    std::vector<Entry> entries_;
};
