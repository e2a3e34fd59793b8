// Bar lines of the score document: insertion, deletion, labels and lookups by time.
#include "document/BarNumbers.h"
#include "document/CVarnelDoc.h"
#include "model/lists/Objektliste.h"

#include <algorithm>
#include <cstddef>
#include <utility>

void CVarnelDoc::InsertTaktstrich(unsigned int t, int type, bool refresh) {
    if (GetTaktstrichCount() >= kMaxTaktstriche || t == 0) {
        return;
    }
    // Bar lines are kept in ascending time: the first one at or after t is found by bisection.
    auto later =
        std::lower_bound(taktstriche_.begin(), taktstriche_.end(), t,
                         [](const CTaktstrich& barLine, unsigned int time) { return barLine.time < time; });
    if (later != taktstriche_.end() && later->time == t) {
        if (later->type != type) {
            const auto index = later - taktstriche_.begin();
            PushUndo(kUndoBarline);
            taktstriche_[static_cast<std::size_t>(index)].type = type;
            SetModifiedFlag(true);
        }
        return;
    }
    const auto index = later - taktstriche_.begin();
    PushUndo(kUndoBarline);
    taktstriche_.insert(taktstriche_.begin() + index, CTaktstrich(t, type));
    if (refresh) {
        RefreshAccidentalsAndTies();
    }
    SetModifiedFlag(true);
}

void CVarnelDoc::DeleteTaktstrich(int i) {
    if (i == -1) {
        openingTaktstrich_.label.clear();
        return;
    }
    if (i < 0 || i >= GetTaktstrichCount()) {
        return;
    }
    PushUndo(kUndoBarline);
    taktstriche_.erase(taktstriche_.begin() + i);
    SetModifiedFlag(true);
}

void CVarnelDoc::DeleteAllTaktstriche() {
    taktstriche_.clear();
    openingTaktstrich_.label.clear();
    RefreshAccidentalsAndTies();
}

void CVarnelDoc::ClearTaktLabels() {
    if (!labelsPresent_) {
        return;
    }
    // Only labelled bar lines are written, so that the layout pass sees no change elsewhere.
    for (std::size_t i = 0; i < taktstriche_.size(); ++i) {
        if (!std::as_const(taktstriche_)[i].label.empty()) {
            taktstriche_[i].label.clear();
        }
    }
    openingTaktstrich_.label.clear();
    labelsPresent_ = 0;
}

void CVarnelDoc::SetTaktLabel(int i, const std::string& text) {
    GetTaktstrich(i).label = text;
    labelsPresent_ = 1;
}

const CTaktstrich& CVarnelDoc::GetTaktstrich(int i) const {
    if (i == -1) {
        return openingTaktstrich_;
    }
    if (i < 0 || i >= GetTaktstrichCount()) {
        throw InvalidArgumentError("bar line index " + std::to_string(i) + " outside a list of " +
                                   std::to_string(GetTaktstrichCount()));
    }
    return taktstriche_[static_cast<std::size_t>(i)];
}

CTaktstrich& CVarnelDoc::GetTaktstrich(int i) {
    // The const reader checks the index; only the bar line handed out for writing counts as changed.
    std::as_const(*this).GetTaktstrich(i);
    return i == -1 ? openingTaktstrich_ : taktstriche_[static_cast<std::size_t>(i)];
}

unsigned int CVarnelDoc::GetTaktstrichTime(int i) const {
    return i >= 0 && i < GetTaktstrichCount() ? taktstriche_[static_cast<std::size_t>(i)].time : 0;
}

int CVarnelDoc::GetTaktstrichType(int i) const {
    return i >= 0 && i < GetTaktstrichCount() ? taktstriche_[static_cast<std::size_t>(i)].type : 0xFFFF;
}

int CVarnelDoc::FindTaktstrichAt(unsigned int t) const {
    if (t == 0) {
        return -1;
    }
    // The bar lines stand in time order: a search, as the writers ask once for every element.
    const auto at =
        std::lower_bound(taktstriche_.begin(), taktstriche_.end(), t,
                         [](const CTaktstrich& bar, unsigned int time) { return bar.time < time; });
    return at != taktstriche_.end() && at->time == t ? static_cast<int>(at - taktstriche_.begin()) : -1;
}

CTaktstrich* CVarnelDoc::FindTaktstrichObjectAt(unsigned int t) {
    const int i = FindTaktstrichAt(t);
    return i >= 0 ? &taktstriche_[static_cast<std::size_t>(i)] : nullptr;
}

int CVarnelDoc::GetTaktIndexAt(unsigned int t) const {
    const auto later =
        std::upper_bound(taktstriche_.begin(), taktstriche_.end(), t,
                         [](unsigned int time, const CTaktstrich& barLine) { return time < barLine.time; });
    return later == taktstriche_.end() ? -1 : static_cast<int>(later - taktstriche_.begin());
}

int CVarnelDoc::FindLastTaktstrichBefore(unsigned int t) const {
    const auto later =
        std::upper_bound(taktstriche_.begin(), taktstriche_.end(), t,
                         [](unsigned int time, const CTaktstrich& barLine) { return time < barLine.time; });
    return static_cast<int>(later - taktstriche_.begin()) - 1;
}

int CVarnelDoc::GetBarNumberAt(unsigned int t) const {
    return BarNumbers(*this).At(t);
}

void CVarnelDoc::DeleteRegularTaktstriche() {
    for (int i = GetTaktstrichCount() - 1; i >= 0; --i) {
        if (std::as_const(taktstriche_)[static_cast<std::size_t>(i)].type == CTaktstrich::kPlain) {
            DeleteTaktstrich(i);
        }
    }
    openingTaktstrich_.label.clear();
}

void CVarnelDoc::SetTaktLabelAt(unsigned int t, const std::string& text) {
    SetTaktLabel(FindLastTaktstrichBefore(t), text);
}

void CVarnelDoc::ShiftTaktstriche(int d, unsigned int t) {
    if (d == 0) {
        return; // nothing moves: the row stays as it is for the layout pass and the refreshes
    }
    for (CTaktstrich& barLine : taktstriche_.MutableAll()) {
        if (barLine.time > t) {
            barLine.time = static_cast<unsigned int>(static_cast<long long>(barLine.time) + d);
        }
    }
}

void CVarnelDoc::MakeRegularBarLines(int n, int f) {
    const int scoreLength = ApplyAccidentals(0);
    PushUndo(kUndoBarline);
    const uint8_t wasBusy = busy_;
    busy_ = 1;
    DeleteRegularTaktstriche();
    if (n > 0) {
        for (long long d = f != 0 ? f : n; d > 0 && d <= scoreLength; d += n) {
            const auto t = static_cast<unsigned int>(d);
            if (FindTaktstrichAt(t) < 0) {
                InsertTaktstrich(t, CTaktstrich::kPlain, false);
            }
        }
    }
    for (int v = 0; v < kVoiceCount; ++v) {
        SplitRestsAtBarLines(v);
    }
    ApplyAccidentals(1);
    // Restores the busy state found, so that a caller's own compound operation stays one step.
    busy_ = wasBusy;
}

int CVarnelDoc::InsertRests(int v, int i, int length) {
    while (length > 0) {
        const int part = MakePartLength(length);
        if (part == 0) {
            break;
        }
        InsertRest(v, i, part);
        ++i;
        length -= part;
    }
    return i;
}

namespace {

/// The sum of the lengths of elements [from, to) of a voice.
int SumLengths(const std::vector<CNotePause>& voice, int from, int to) {
    int sum = 0;
    for (int k = from; k < to; ++k) {
        sum += voice[static_cast<std::size_t>(k)].length;
    }
    return sum;
}

} // namespace

void CVarnelDoc::SplitRestsAtBarLines(int v) {
    if (!IsVoice(v)) {
        return;
    }
    // Taken for writing first: the splits below change this voice in place, so the reference must be the
    // document's own copy, not one shared with the undo history.
    const std::vector<CNotePause>& voice = voices_[v];
    // Split: every rest that crosses a bar line becomes rests up to the bar line and rests after it.
    long long s = 0;
    int b = 0;
    for (int i = 0; i < static_cast<int>(voice.size()) && b < GetTaktstrichCount();) {
        const CNotePause& element = voice[static_cast<std::size_t>(i)];
        if (element.length <= 0) {
            ++i;
            continue;
        }
        const long long e = s + element.length;
        const long long bar = std::as_const(taktstriche_)[static_cast<std::size_t>(b)].time;
        if (element.IsRest() && s < bar && bar < e) {
            const int before = static_cast<int>(bar - s);
            const int after = static_cast<int>(e - bar);
            DeleteNote(v, i, false);
            const int middle = InsertRests(v, i, before);
            const int end = InsertRests(v, middle, after);
            // A remainder too short for a note value was dropped: the voice no longer adds up, so
            // the walk ends here rather than splitting the same place again.
            if (SumLengths(voice, i, end) != before + after) {
                break;
            }
            continue; // on at the first new rest, which now ends at the bar line
        }
        ++i;
        if (e >= bar) {
            ++b;
        }
        s = e;
    }

    // Merge: consecutive rests within one bar become the shortest run of writable values.
    s = 0;
    b = 0;
    long long run = 0;
    int runStart = 0;
    for (int i = 0; i < static_cast<int>(voice.size());) {
        const CNotePause& element = voice[static_cast<std::size_t>(i)];
        if (element.length <= 0) {
            ++i;
            continue;
        }
        const bool isRest = element.IsRest();
        const int length = element.length;
        const bool atBarLine =
            b < GetTaktstrichCount() && s == std::as_const(taktstriche_)[static_cast<std::size_t>(b)].time;
        const bool closes = !isRest || atBarLine;
        if (b < GetTaktstrichCount() && s >= std::as_const(taktstriche_)[static_cast<std::size_t>(b)].time) {
            ++b;
        }
        if (closes) {
            if (run > 0) {
                for (int k = i - 1; k >= runStart; --k) {
                    DeleteNote(v, k, false);
                }
                i = InsertRests(v, runStart, static_cast<int>(run));
            }
            runStart = isRest ? i : i + 1;
            run = 0;
        }
        if (isRest) {
            run += length;
        }
        s += length;
        ++i;
    }
}
