// The four voices of a score with the index of their onset times by layout position.
#pragma once

#include "model/score/CNotePause.h"

#include <array>
#include <cstddef>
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
class ScoreVoices {
public:
    static constexpr int kCount = 4;
    using Voice = std::vector<CNotePause>;

    Voice& operator[](int v) {
        stale_ = true;
        return voices_[static_cast<std::size_t>(v)];
    }
    const Voice& operator[](int v) const { return voices_[static_cast<std::size_t>(v)]; }
    Voice* begin() {
        stale_ = true;
        return voices_.data();
    }
    Voice* end() { return voices_.data() + kCount; }
    const Voice* begin() const { return voices_.data(); }
    const Voice* end() const { return voices_.data() + kCount; }

    /// The time of the first column, in the walk over the voices in time order, whose first element (in
    /// voice order) lies at or after (line, x); the largest onset (the score length) when none does; 0
    /// for empty voices.
    int TimeAtLayout(int line, int x) const;
    /// The onset of the first element of voice v at or after (line, x); -1 when none is.
    int VoiceTimeAtLayout(int v, int line, int x) const;

private:
    /// A time and the furthest layout position reached up to it.
    struct Entry {
        int time;
        int line;
        int x;
    };

    void Rebuild() const;

    std::array<Voice, kCount> voices_;
    mutable bool stale_ = true;
    mutable std::vector<Entry> columns_;
    mutable int end_ = 0;
    mutable std::array<std::vector<Entry>, kCount> onsets_;
};
