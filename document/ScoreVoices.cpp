// The four voices of a score, shared with undo snapshots until changed, with the index of their onset
// times by layout position.
#include "document/ScoreVoices.h"

#include <algorithm>
#include <climits>

namespace {

/// True when the position (line, x) lies before (atLine, atX): a smaller line, or the same line and a
/// smaller x.
bool IsBefore(int line, int x, int atLine, int atX) {
    return line < atLine || (line == atLine && x < atX);
}

} // namespace

ScoreVoices::ScoreVoices() {
    for (std::shared_ptr<Voice>& voice : voices_) {
        voice = std::make_shared<Voice>();
    }
}

void ScoreVoices::ShareVoice(int v, const ScoreVoices& source) {
    const auto s = static_cast<std::size_t>(v);
    if (voices_[s] != source.voices_[s]) {
        voices_[s] = source.voices_[s];
        MarkStale();
        ++writes_;
        changes_[s].Everything();
    }
}

void ScoreVoices::Keep(int v, std::size_t from, std::size_t to) {
    const auto s = static_cast<std::size_t>(v);
    std::shared_ptr<Voice>& voice = voices_[s];
    const std::size_t size = voice->size();
    to = std::min(to, size);
    from = std::min(from, to);
    if (from == 0 && to == size) {
        return;
    }
    MarkStale();
    ++writes_;
    if (voice.use_count() > 1) {
        voice = std::make_shared<Voice>(voice->begin() + static_cast<std::ptrdiff_t>(from),
                                        voice->begin() + static_cast<std::ptrdiff_t>(to));
    } else {
        voice->erase(voice->begin() + static_cast<std::ptrdiff_t>(to), voice->end());
        voice->erase(voice->begin(), voice->begin() + static_cast<std::ptrdiff_t>(from));
    }
    // Reported as the two erasures it stands for: the end first, then the front.
    if (to < size) {
        changes_[s].Erased(to, to);
    }
    if (from > 0) {
        changes_[s].Erased(0, to - from);
    }
}

void ScoreVoices::RebuildColumns() const {
    columns_.clear();
    end_ = 0;
    std::array<const CNotePause*, kCount> data{};
    std::array<std::size_t, kCount> size{};
    std::size_t elements = 0;
    for (std::size_t v = 0; v < kCount; ++v) {
        data[v] = voices_[v]->data();
        size[v] = voices_[v]->size();
        elements += size[v];
    }
    // At most one column per element; room to grow spares a reallocation per rebuild of a growing score.
    if (columns_.capacity() < elements) {
        columns_.reserve(elements + elements / 2);
    }
    // The walk of the lookup: in each turn the voices whose onset is the current time take one element
    // each, and the first of them stands for the turn; then the time moves to the smallest onset left.
    std::array<std::size_t, kCount> index{};
    std::array<int, kCount> onset{};
    int time = 0;
    int furthestLine = INT_MIN;
    int furthestX = INT_MIN;
    for (;;) {
        const CNotePause* first = nullptr;
        int next = INT_MAX;
        for (std::size_t v = 0; v < kCount; ++v) {
            if (index[v] >= size[v]) {
                continue;
            }
            if (onset[v] == time) {
                const CNotePause& element = data[v][index[v]];
                if (first == nullptr) {
                    first = &element;
                }
                onset[v] += std::max(element.length, 0);
                if (++index[v] >= size[v]) {
                    continue;
                }
            }
            next = std::min(next, onset[v]);
        }
        if (first == nullptr) {
            break;
        }
        if (IsBefore(furthestLine, furthestX, first->systemLine, first->x)) {
            furthestLine = first->systemLine;
            furthestX = first->x;
        }
        columns_.push_back({time, furthestLine, furthestX});
        if (next == INT_MAX) {
            end_ = *std::max_element(onset.begin(), onset.end());
            break;
        }
        time = next;
    }
    columnsStale_ = false;
}

void ScoreVoices::RebuildOnsets() const {
    for (std::size_t v = 0; v < kCount; ++v) {
        std::vector<Entry>& entries = onsets_[v];
        entries.clear();
        entries.reserve(voices_[v]->size());
        int at = 0;
        int line = INT_MIN;
        int x = INT_MIN;
        for (const CNotePause& element : *voices_[v]) {
            if (IsBefore(line, x, element.systemLine, element.x)) {
                line = element.systemLine;
                x = element.x;
            }
            entries.push_back({at, line, x});
            at += std::max(element.length, 0);
        }
    }
    onsetsStale_ = false;
}

int ScoreVoices::TimeAtLayout(int line, int x) const {
    if (columnsStale_) {
        RebuildColumns();
    }
    // The furthest positions grow along the columns, so the first column whose element lies at or after
    // the position is the first whose furthest position does.
    const auto found = std::partition_point(columns_.begin(), columns_.end(), [line, x](const Entry& column) {
        return IsBefore(column.line, column.x, line, x);
    });
    return found != columns_.end() ? found->time : end_;
}

int ScoreVoices::VoiceTimeAtLayout(int v, int line, int x) const {
    if (v < 0 || v >= kCount) {
        return -1;
    }
    if (onsetsStale_) {
        RebuildOnsets();
    }
    const std::vector<Entry>& entries = onsets_[static_cast<std::size_t>(v)];
    const auto found = std::partition_point(entries.begin(), entries.end(), [line, x](const Entry& entry) {
        return IsBefore(entry.line, entry.x, line, x);
    });
    return found != entries.end() ? found->time : -1;
}
