// The four voices of a score, shared with undo snapshots until changed, with the index of their onset
// times by layout position.
#pragma once

#include "document/RowChange.h"
#include "model/score/CNotePause.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

/// The document's four voices (0 soprano .. 3 bass) and what the time lookups need of them: for every
/// column of the walk over the voices in time order its time, and for every element its onset, each
/// with the furthest layout position reached up to there. A lookup by layout position is then a
/// bisection instead of a walk from time 0, which made every command cost the square of the score's
/// length.
///
/// The index is made at the first lookup after a change and kept until the next one. Every mutable access
/// to the voices (an element, a voice, the array) counts as a change, since the caller may change lengths
/// or layout positions through it; read through a const reference where nothing changes, so that lookups
/// in between stay cheap. Not thread-safe, like the document: a lookup may build the index.
///
/// A voice may be shared with other ScoreVoices (the document's undo snapshots, ShareVoice): a snapshot
/// then costs nothing per element, and the voice is copied at the first mutable access, so that a change
/// never reaches the snapshots. A mutable reference is therefore only good until the next ShareVoice of
/// either side.
class ScoreVoices {
public:
    static constexpr int kCount = 4;
    using Voice = std::vector<CNotePause>;

    ScoreVoices();
    ScoreVoices(const ScoreVoices&) = delete;
    ScoreVoices& operator=(const ScoreVoices&) = delete;

    /// Voice v for writing: the whole voice counts as changed for the layout pass. Prefer At, Insert
    /// and Erase, which report only what they touch.
    Voice& operator[](int v) {
        changes_[static_cast<std::size_t>(v)].Everything();
        return Own(v);
    }
    /// Element i of voice v for writing (it must exist): only it counts as changed.
    CNotePause& At(int v, std::size_t i) {
        Voice& voice = Own(v);
        changes_[static_cast<std::size_t>(v)].Touched(i, voice.size());
        return voice[i];
    }
    /// Inserts `element` before element i of voice v (i up to the voice's size).
    void Insert(int v, std::size_t i, const CNotePause& element) {
        Voice& voice = Own(v);
        voice.insert(voice.begin() + static_cast<std::ptrdiff_t>(i), element);
        changes_[static_cast<std::size_t>(v)].Inserted(i, 1, voice.size());
    }
    /// Erases the elements [from, to) of voice v.
    void Erase(int v, std::size_t from, std::size_t to) {
        Voice& voice = Own(v);
        voice.erase(voice.begin() + static_cast<std::ptrdiff_t>(from),
                    voice.begin() + static_cast<std::ptrdiff_t>(to));
        changes_[static_cast<std::size_t>(v)].Erased(from, voice.size());
    }
    /// Moves element i of voice v (it must exist) to the layout position (line, x): a change for the
    /// layout pass and the onset index, but no change of what is written (see Writes).
    void Place(int v, std::size_t i, int line, int x) {
        Voice& voice = OwnStorage(v);
        changes_[static_cast<std::size_t>(v)].Touched(i, voice.size());
        voice[i].systemLine = line;
        voice[i].x = x;
    }
    /// Element i of voice v (it must exist) for writing what neither the layout pass nor the index
    /// reads: its annotation (not its colour: a lower voice's note in another colour on the upper
    /// voice's line stands beside it). No change for the layout pass and no write (see Writes), so
    /// clearing the annotations of a whole score after an edit leaves the pass to redo only what the
    /// edit moved.
    CNotePause& MarkAt(int v, std::size_t i) { return Unshared(v)[i]; }
    /// Keeps only the elements [from, to) of voice v. A voice shared with another ScoreVoices copies
    /// just those elements, so trimming a long voice to a short passage costs the passage.
    void Keep(int v, std::size_t from, std::size_t to);
    const Voice& operator[](int v) const { return *voices_[static_cast<std::size_t>(v)]; }

    /// Voice v becomes `source`'s voice v, shared until either side changes it.
    void ShareVoice(int v, const ScoreVoices& source);
    /// True when voice v is the same storage as `other`'s voice v (shared, not merely equal).
    bool SharesVoice(int v, const ScoreVoices& other) const {
        return voices_[static_cast<std::size_t>(v)] == other.voices_[static_cast<std::size_t>(v)];
    }

    /// The time of the first column, in the walk over the voices in time order, whose first element (in
    /// voice order) lies at or after (line, x); the largest onset (the score length) when none does; 0
    /// for empty voices.
    int TimeAtLayout(int line, int x) const;
    /// The onset of the first element of voice v at or after (line, x); -1 when none is.
    int VoiceTimeAtLayout(int v, int line, int x) const;

    /// Grows with every write to the voices other than a layout position (Place) or an annotation (MarkAt):
    /// equal values mean that nothing written in the voices changed in between.
    std::uint64_t Writes() const { return writes_; }

    /// What changed in voice v since the layout pass last cleared the marks.
    const RowChange& Change(int v) const { return changes_[static_cast<std::size_t>(v)]; }
    void ClearChanges() {
        for (RowChange& change : changes_) {
            change.Clear();
        }
    }

private:
    /// Voice v for writing: a voice shared with another ScoreVoices is copied first, and the index is
    /// made again at the next lookup.
    Voice& Own(int v) {
        ++writes_;
        return OwnStorage(v);
    }
    /// Own without counting a write: for layout positions alone.
    Voice& OwnStorage(int v) {
        MarkStale();
        return Unshared(v);
    }
    /// Voice v for writing, copied first when another ScoreVoices shares it; the index stays.
    Voice& Unshared(int v) {
        std::shared_ptr<Voice>& voice = voices_[static_cast<std::size_t>(v)];
        if (voice.use_count() > 1) {
            voice = std::make_shared<Voice>(*voice);
        }
        return *voice;
    }

    /// A time and the furthest layout position reached up to it.
    struct Entry {
        int time;
        int line;
        int x;
    };

    /// The two halves of the index, each made at the first lookup that needs it: a lookup by time over
    /// all voices does not pay for the per-voice onsets, nor the other way round.
    void RebuildColumns() const;
    void RebuildOnsets() const;
    void MarkStale() {
        columnsStale_ = true;
        onsetsStale_ = true;
    }

    /// Never null.
    std::array<std::shared_ptr<Voice>, kCount> voices_;
    mutable bool columnsStale_ = true;
    mutable bool onsetsStale_ = true;
    mutable std::vector<Entry> columns_;
    mutable int end_ = 0;
    mutable std::array<std::vector<Entry>, kCount> onsets_;
    std::array<RowChange, kCount> changes_{};
    std::uint64_t writes_ = 0;
};
