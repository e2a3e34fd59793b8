// One pair of track chunk and channel of a MIDI file that sounds notes, with its notes for the preview.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// A tick count rounded to the nearest unit when a quarter note has `unitsPerQuarter` units:
/// (value x units + division / 2) / division, in 64-bit arithmetic. A division of 0 gives 0.
std::uint64_t ScaleTicks(std::uint64_t value, std::uint16_t division, std::uint8_t unitsPerQuarter);

/// The notes that one channel sounds in one track chunk, collected by the scan for the track-selection
/// dialog: raw notes in ticks, rests between them, and a preview quantised into 32nd notes. Times are
/// ticks from the start of the chunk; a note word holds the key in its top 8 bits and the duration in
/// its low 24 bits (key 0: a rest). Owned by the scan; owns its lists and name.
class MidiTrack {
public:
    static constexpr std::uint16_t kNoLimit = 0xFFFF;
    static constexpr int kClefUndecided = -2;
    static constexpr int kClefTreble = 0;
    static constexpr int kClefBass = 1;
    static constexpr int kKeyUnset = -77;
    /// Longest duration a note word holds.
    static constexpr std::uint32_t kMaxDuration = 0xFFFFFF;
    /// Preview entries kept per record: more than the dialog can show, and a bound on hostile lengths.
    static constexpr std::size_t kMaxPreviewEntries = 2048;

    MidiTrack(int chunk, int channel, std::uint16_t maxNotes);

    // ---- collecting notes ----
    void NoteOn(int key, std::uint32_t time);
    void NoteOff(int key, std::uint32_t time) { CloseNote(key, time); }
    void CloseNote(int key, std::uint32_t time);
    void SetProgram(int program) { program_ = static_cast<std::uint8_t>(program); }
    /// Names an unnamed record; an empty text gives "Unknown".
    void SetName(const std::string& name);
    /// Sets the key of a record whose key is unset; values outside -8..8 give 0.
    void SetKey(int sharps);
    /// Moves every onset earlier by `amount` when the first onset is at least that.
    void ShiftTimes(std::uint32_t amount);
    /// Closes the notes still sounding, sorts the notes and inserts the rests between them.
    void Finish(std::uint16_t division, std::uint8_t thirtySecondsPerQuarter);

    // ---- the preview ----
    /// Rebuilds the preview: onsets and durations in 32nd notes (after the stretch, 2 = unstretched), each
    /// note split into notatable pieces; then decides the clef. Anacrusis and bar length in 32nds.
    void Quantise(int anacrusis, int barLength, std::uint16_t division, std::uint8_t thirtySecondsPerQuarter,
                  int stretch);
    /// The length of the first notatable piece of a note of `length` units starting at `start`: the
    /// piece that ends on the coarsest metrical position. Units are 32nd notes when `fine` is set, else
    /// sixteenths. An anacrusis of several bars counts as its remainder after whole bars.
    static int NextNoteValue(std::int64_t length, std::int64_t start, std::int64_t anacrusis,
                             std::int64_t barLength, bool fine);

    // ---- readers ----
    int GetChunk() const { return chunk_; }
    int GetChannel() const { return channel_; }
    int GetProgram() const { return program_; }
    const std::string& GetName() const { return name_; }
    int GetKey() const { return key_; }
    std::uint32_t GetFirstOnset() const { return firstOnset_; }
    int GetNoteOnCount() const { return noteOnCount_; }
    bool IsBassClef() const { return clef_ == kClefBass; }
    const std::vector<std::uint32_t>& GetNoteOnsets() const { return onsets_; }
    const std::vector<std::uint32_t>& GetNoteWords() const { return words_; }
    int GetQuantCount() const { return static_cast<int>(quantOnsets_.size()); }
    /// Preview entry i: onset (-1 outside), key (255 outside), length (-1 outside).
    std::int64_t GetQuantOnset(int i) const;
    int GetQuantKey(int i) const;
    int GetQuantLength(int i) const;

private:
    bool IsQuantIndex(int i) const { return i >= 0 && i < GetQuantCount(); }
    void InsertRests();
    void DecideClef();

    std::uint16_t maxNotes_;
    std::uint8_t chunk_;
    std::uint8_t channel_;
    std::string name_;
    int clef_ = kClefUndecided;
    int key_ = kKeyUnset;
    std::uint32_t firstOnset_ = 0;
    std::uint8_t program_ = 0;
    std::uint16_t noteOnCount_ = 0;
    std::vector<std::uint32_t> onsets_;
    std::vector<std::uint32_t> words_;
    std::vector<std::uint64_t> quantOnsets_;
    std::vector<std::uint32_t> quantWords_;
    std::vector<std::uint32_t> soundingOnsets_;
    std::vector<std::uint8_t> soundingKeys_;
};
