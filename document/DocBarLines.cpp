// Bar lines of the score document: insertion, deletion, labels and lookups by time.
#include "document/BarNumbers.h"
#include "document/CVarnelDoc.h"
#include "model/lists/Objektliste.h"
#include "model/score/NotePieces.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace {

/// The rests of voice v cut at the bar lines they cross, then merged within each bar (the notes of
/// SplitRestsAtBarLines; the caller keeps the symbols at their onsets).
void SplitAndMergeRests(CVarnelDoc& doc, int v);

} // namespace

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
    // The rests cut and merged add and remove onsets: the symbols stay at theirs.
    const SymbolOnsets kept = GetSymbolOnsets(0, INT_MAX);
    for (int v = 0; v < kVoiceCount; ++v) {
        SplitAndMergeRests(*this, v);
    }
    FitFunktionenToOnsets(kept, 0, INT_MAX, GoneOnset::kDropSymbols);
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
        const int count = GetNotePauseCount(v);
        InsertRest(v, i, part);
        if (GetNotePauseCount(v) == count) {
            break; // refused: a full voice, or a place outside it
        }
        ++i;
        length -= part;
    }
    return i;
}

int CVarnelDoc::InsertRestPieces(int v, int i, int length, const CNotePause& whole, bool first, bool last) {
    const int end = InsertRests(v, i, length);
    for (int k = i; k < end; ++k) {
        CNotePause piece = std::as_const(*this).GetNotePause(v, k);
        MarkNotePiece(whole, piece, first && k == i, last && k + 1 == end);
        if (piece.fermata != 0 || piece.volta != 0) {
            CNotePause& rest = GetNotePause(v, k);
            rest.fermata = piece.fermata;
            rest.volta = piece.volta;
        }
    }
    return end;
}

namespace {

/// The values InsertRests writes for `length` units, longest first; none when a remainder too short for
/// any value would be left, so that no run of values lasts exactly that long.
std::vector<int> RestValues(int length) {
    std::vector<int> values;
    while (length >= 2) {
        values.push_back(CVarnelDoc::MakePartLength(length));
        length -= values.back();
    }
    if (length != 0) {
        values.clear();
    }
    return values;
}

/// Whether voice v has room for `added` elements in place of `removed` ones: a voice that grows past its
/// capacity would lose the rests refused, and their time with them.
bool HasRoom(const CVarnelDoc& doc, int v, int removed, std::size_t added) {
    return doc.GetNotePauseCount(v) - removed + static_cast<long long>(added) <= CVarnelDoc::kVoiceCapacity;
}

/// Whether element e is a rest the re-barring may split and merge: a rest outside a triplet group, whose
/// members keep their lengths (the group's written total rests on them).
bool IsPlainRest(const CNotePause& e) {
    return e.IsRest() && e.length > 0 && !e.IsTriplet();
}

/// Every rest of voice v that crosses a bar line becomes rests up to the bar line and rests after it,
/// the volta on the first piece and the fermata on the last; a rest that no values would write exactly
/// on either side, or that the voice has no room to split, stays whole, so that the voice keeps its time.
void SplitRestsCrossingBarLines(CVarnelDoc& doc, int v) {
    long long s = 0;
    for (int i = 0; i < doc.GetNotePauseCount(v);) {
        const CNotePause element = std::as_const(doc).GetNotePause(v, i);
        const long long e = s + std::max(element.length, 0);
        const int next = doc.GetTaktIndexAt(static_cast<unsigned int>(s));
        const long long bar = next >= 0 ? doc.GetTaktstrichTime(next) : e;
        const int before = static_cast<int>(bar - s);
        const int after = static_cast<int>(e - bar);
        const std::size_t pieces = RestValues(before).size() + RestValues(after).size();
        if (IsPlainRest(element) && bar < e && !RestValues(before).empty() && !RestValues(after).empty() &&
            HasRoom(doc, v, 1, pieces)) {
            doc.DeleteNote(v, i, false);
            const int middle = doc.InsertRestPieces(v, i, before, element, true, false);
            doc.InsertRestPieces(v, middle, after, element, false, true);
            continue; // on at the first new rest, which now ends at the bar line
        }
        ++i;
        s = e;
    }
}

/// Rests of a voice written again as one: the elements [first, end), placeholders among them, and the
/// rests' total length.
struct RestRun {
    int first = 0;
    int end = 0;
    int length = 0;
};

/// The runs of consecutive rests of voice v within one bar. A rest at a bar line or with a volta begins
/// a run, a rest with a fermata ends one (a merged run ends where the fermata's rest ended), and a note
/// or a triplet member ends it before itself. A run still open at the end of the voice is none.
std::vector<RestRun> RestRunsWithinBars(const CVarnelDoc& doc, int v) {
    std::vector<RestRun> runs;
    std::optional<RestRun> open;
    const auto close = [&runs, &open](int end) {
        if (open) {
            open->end = end;
            runs.push_back(*open);
            open.reset();
        }
    };
    long long s = 0;
    for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
        const CNotePause& e = doc.GetNotePause(v, i);
        if (e.length <= 0) {
            continue;
        }
        if (!IsPlainRest(e)) {
            close(i);
        } else {
            if (doc.FindTaktstrichAt(static_cast<unsigned int>(s)) >= 0 || e.volta != 0) {
                close(i);
            }
            if (!open) {
                open = RestRun{i, i, 0};
            }
            open->length += e.length;
            if (e.fermata != 0) {
                close(i + 1);
            }
        }
        s += e.length;
    }
    return runs;
}

/// Each run of rests within a bar of voice v becomes the shortest run of writable values, written with
/// the longest first, the first rest's volta on the first and the last rest's fermata on the last. A run
/// already written so, one that no values write exactly, or one the voice has no room for, stays as it
/// is.
void MergeRestsWithinBars(CVarnelDoc& doc, int v) {
    const std::vector<RestRun> runs = RestRunsWithinBars(doc, v);
    // From the last run to the first, so that the indices of the runs before stay valid.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        std::vector<int> written;
        for (int k = run->first; k < run->end; ++k) {
            if (const int length = std::as_const(doc).GetNotePause(v, k).length; length > 0) {
                written.push_back(length);
            }
        }
        const std::vector<int> values = RestValues(run->length);
        if (values.empty() || values == written || !HasRoom(doc, v, run->end - run->first, values.size())) {
            continue;
        }
        CNotePause whole = std::as_const(doc).GetNotePause(v, run->first);
        whole.fermata = std::as_const(doc).GetNotePause(v, doc.PrevSoundingIndex(v, run->end)).fermata;
        for (int k = run->end - 1; k >= run->first; --k) {
            doc.DeleteNote(v, k, false);
        }
        doc.InsertRestPieces(v, run->first, run->length, whole, true, true);
    }
}

void SplitAndMergeRests(CVarnelDoc& doc, int v) {
    SplitRestsCrossingBarLines(doc, v);
    MergeRestsWithinBars(doc, v);
}

} // namespace

void CVarnelDoc::SplitRestsAtBarLines(int v) {
    if (!IsVoice(v)) {
        return;
    }
    const SymbolOnsets kept = GetSymbolOnsets(0, INT_MAX);
    SplitAndMergeRests(*this, v);
    FitFunktionenToOnsets(kept, 0, INT_MAX, GoneOnset::kDropSymbols);
}
