// The time-sliced export model: cutting the voices at system changes or bar lines.
#include "exchange/notation/ExportModel.h"

#include "document/ScoreLayouter.h"
#include "exchange/notation/SystemBreaks.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace {

constexpr int kVoices = CVarnelDoc::kVoiceCount;

/// One build: the voices' cursors and running times while the slices are cut.
class ExportSlicer {
public:
    ExportSlicer(const CVarnelDoc& doc, std::array<ExportModel::Row, kVoices>& rows, bool bySystems)
        : doc_(doc), rows_(rows), bySystems_(bySystems) {}

    void Run() {
        for (int v = 0; v < kVoices; ++v) {
            auto list = std::make_unique<Notenereignisliste>();
            for (int i = 0; i < doc_.GetNotePauseCount(v); ++i) {
                const CNotePause& element = doc_.GetNotePause(v, i);
                if (element.length > 0) {
                    list->Append(&element, 0, i);
                }
            }
            cursor_[Index(v)] = list->GetHead();
            rows_[Index(v)].push_back(std::move(list));
        }
        while (std::any_of(cursor_.begin(), cursor_.end(),
                           [](const Notenereignis* c) { return c != nullptr; })) {
            const std::optional<int> end = NextSliceEnd();
            if (!end) {
                break;
            }
            for (int v = 0; v < kVoices; ++v) {
                Cut(v, *end);
            }
        }
        // The music behind the last boundary (by bars: behind the last bar line) gets its start times.
        for (int v = 0; v < kVoices; ++v) {
            int time = running_[Index(v)];
            for (Notenereignis* node = cursor_[Index(v)]; node != nullptr; node = node->GetNext()) {
                node->start = time;
                time += node->GetNote()->length;
            }
        }
    }

private:
    static std::size_t Index(int v) { return static_cast<std::size_t>(v); }

    std::optional<int> NextSliceEnd() { return bySystems_ ? NextSystemEnd() : NextBarEnd(); }

    std::optional<int> NextBarEnd() {
        if (barCounter_ >= doc_.GetTaktstrichCount()) {
            return std::nullopt;
        }
        const CTaktstrich& barLine = doc_.GetTaktstrich(barCounter_++);
        if (barLine.systemLine > currentSystem_) {
            currentSystem_ = barLine.systemLine;
        } else if (barLine.x >= ScoreLayouter::kLineWidthLimit) {
            ++currentSystem_; // the bar line closes its system
        }
        return static_cast<int>(std::min<unsigned int>(barLine.time, INT_MAX));
    }

    /// The next system break (NotationSystemBreaks), or the latest end of the voices after the last
    /// break; nothing when no voice has music left.
    std::optional<int> NextSystemEnd() {
        if (!breaksTaken_) {
            breaksTaken_ = true;
            breaks_ = NotationSystemBreaks(doc_);
        }
        ++currentSystem_;
        if (nextBreak_ < breaks_.size()) {
            return breaks_[nextBreak_++];
        }
        long long latestEnd = 0;
        for (int v = 0; v < kVoices; ++v) {
            long long time = running_[Index(v)];
            for (const Notenereignis* node = cursor_[Index(v)]; node != nullptr; node = node->GetNext()) {
                time += node->GetNote()->length;
            }
            latestEnd = std::max(latestEnd, time);
        }
        if (latestEnd == 0) {
            return std::nullopt;
        }
        return static_cast<int>(std::min<long long>(latestEnd, INT_MAX));
    }

    /// Cuts voice v at the slice end: the nodes from the first one starting at or after it form the
    /// row's next list; a note crossing it is split there.
    void Cut(int v, int end) {
        Notenereignis* node = cursor_[Index(v)];
        if (node == nullptr) {
            return;
        }
        Notenereignisliste& list = *rows_[Index(v)].back();
        long long time = running_[Index(v)];
        for (; node != nullptr; node = node->GetNext()) {
            node->start = static_cast<int>(time);
            if (time >= end) {
                break;
            }
            time += node->GetNote()->length;
        }
        if (node == nullptr && time <= end) {
            cursor_[Index(v)] = nullptr; // the voice has no further slices
            running_[Index(v)] = static_cast<int>(time);
            return;
        }
        // Either `node` starts at or after the end, or the voice's last note crosses it.
        Notenereignis* previous = node != nullptr ? node->GetPrevious() : list.GetTail();
        std::unique_ptr<Notenereignisliste> next = list.SplitAfter(previous);
        if (time > end && previous != nullptr) {
            SplitExportNote(list, previous, next.get(), currentSystem_, end, static_cast<int>(time));
        }
        cursor_[Index(v)] = next->GetHead();
        running_[Index(v)] = end;
        rows_[Index(v)].push_back(std::move(next));
    }

    const CVarnelDoc& doc_;
    std::array<ExportModel::Row, kVoices>& rows_;
    const bool bySystems_;
    std::array<Notenereignis*, kVoices> cursor_{};
    std::array<int, kVoices> running_{};
    int barCounter_ = 0;
    int currentSystem_ = 0;
    bool breaksTaken_ = false;
    std::vector<int> breaks_;
    std::size_t nextBreak_ = 0;
};

} // namespace

bool SplitExportNote(Notenereignisliste& list, Notenereignis* node, Notenereignisliste* second,
                     int systemLine, int boundary, int end) {
    if (node == nullptr) {
        return false;
    }
    const int source = node->source;
    if (!list.SplitNoteAt(node, second, systemLine, boundary, end)) {
        return false;
    }
    node->source = source;
    return true;
}

void ExportModel::BuildInternalExportFormat(const CVarnelDoc& doc, bool bySystems) {
    FreeInternalExportFormat();
    ExportSlicer(doc, rows_, bySystems).Run();
}

void ExportModel::FreeInternalExportFormat() {
    for (Row& row : rows_) {
        row.clear();
    }
}

Notenereignisliste* ExportModel::GetList(int v, int k) const {
    if (v < 0 || v >= kVoices || k < 0) {
        return nullptr;
    }
    const Row& row = rows_[static_cast<std::size_t>(v)];
    return k < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(k)].get() : nullptr;
}
