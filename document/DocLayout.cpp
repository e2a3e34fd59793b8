// Layout positions of the score's elements and bar lines, the lookups the view asks with them, and
// the spacing passes that insert placeholders.
#include "document/CVarnelDoc.h"
#include "document/DocumentView.h"
#include "document/LayoutRowSearch.h"
#include "document/ScoreLayouter.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <utility>

namespace {

/// Where a bar-line search starts: before every system.
CGeoObject PositionBeforeFirstSystem() {
    CGeoObject position;
    position.systemLine = -2;
    position.x = -100;
    return position;
}

/// True when the first position is nearer to (line, x) than the second: a smaller line distance, or
/// the same line distance and a smaller x distance.
bool IsNearer(const CGeoObject& first, const CGeoObject& second, int line, int x) {
    const int firstLines = std::abs(line - first.systemLine);
    const int secondLines = std::abs(line - second.systemLine);
    if (firstLines != secondLines) {
        return firstLines < secondLines;
    }
    return std::abs(x - first.x) < std::abs(x - second.x);
}

/// The end of the triplet group after element i: the next element with a length that ends a triplet
/// (the voice's count when there is none).
int FindTripletEnd(const std::vector<CNotePause>& voice, int i) {
    const int count = static_cast<int>(voice.size());
    int end = i + 1;
    while (end < count && !(voice[static_cast<std::size_t>(end)].length > 0 &&
                            voice[static_cast<std::size_t>(end)].IsTripletEnd())) {
        ++end;
    }
    return end;
}

} // namespace

bool CVarnelDoc::IsLayoutBefore(const CGeoObject& object, int line, int x) {
    return layout_row::IsBefore(object, line, x);
}

bool CVarnelDoc::IsLayoutAfter(const CGeoObject& object, int line, int x) {
    return layout_row::IsAfter(object, line, x);
}

// ---- Changes since the last layout ----

const RowChange& CVarnelDoc::GetRowChange(int r) const {
    if (r == kChangeRowSymbols) {
        return funktionen_.Change();
    }
    if (r == kChangeRowBarLines) {
        return taktstriche_.Change();
    }
    return voices_.Change(std::clamp(r, 0, kVoiceCount - 1));
}

std::uint64_t CVarnelDoc::GetChangeGeneration() const {
    std::uint64_t sum = 0;
    for (int r = 0; r < kChangeRowCount; ++r) {
        sum += GetRowChange(r).generation;
    }
    return sum;
}

void CVarnelDoc::ClearRowChanges() {
    voices_.ClearChanges();
    funktionen_.ClearChange();
    taktstriche_.ClearChange();
}

int CVarnelDoc::GetRowCount(int r) const {
    if (r == kChangeRowSymbols) {
        return GetFunktionCount();
    }
    if (r == kChangeRowBarLines) {
        return GetTaktstrichCount();
    }
    return GetNotePauseCount(r);
}

// ---- Positions ----

void CVarnelDoc::SetNoteLayout(int v, int i, int line, int x) {
    if (!IsIndex(v, i)) {
        return;
    }
    // An unchanged position is not written: the voice stays shared with the undo history and indexed.
    const CNotePause& current = std::as_const(voices_)[v][static_cast<std::size_t>(i)];
    if (current.systemLine != line || current.x != x) {
        voices_.Place(v, static_cast<std::size_t>(i), line, x);
    }
}

void CVarnelDoc::GetNoteLayout(int v, int i, int& line, int& x) const {
    if (v == kSymbolRowVoice || v == kSymbolRowSearchVoice) {
        int level = 0;
        GetFunktionLayout(i, line, x, level);
        return;
    }
    line = 0;
    x = 0;
    if (!IsVoice(v) || voices_[v].empty()) {
        return;
    }
    i = std::max(i, 0);
    const int count = GetNotePauseCount(v);
    const CNotePause& element = std::as_const(voices_)[v][static_cast<std::size_t>(std::min(i, count - 1))];
    line = element.systemLine;
    x = i < count ? element.x : element.x + kLayoutStepPastEnd;
}

int CVarnelDoc::GetVoiceLastLine(int v) const {
    return IsVoice(v) && !voices_[v].empty() ? voices_[v].back().systemLine : 0;
}

void CVarnelDoc::SetTaktstrichLayout(int i, int line, int x) {
    if (i == -1) {
        openingTaktstrich_.systemLine = line;
        openingTaktstrich_.x = x;
    } else if (i >= 0 && i < GetTaktstrichCount()) {
        // An unchanged position is not written, so that the layout pass sees no change.
        const CTaktstrich& current = std::as_const(taktstriche_)[static_cast<std::size_t>(i)];
        if (current.systemLine == line && current.x == x) {
            return;
        }
        CTaktstrich& barLine = taktstriche_[static_cast<std::size_t>(i)];
        barLine.systemLine = line;
        barLine.x = x;
    }
}

void CVarnelDoc::GetTaktstrichLayout(int i, int& line, int& x) const {
    line = 0;
    x = 0;
    if (taktstriche_.empty()) {
        return;
    }
    i = std::clamp(i, 0, GetTaktstrichCount() - 1);
    const CTaktstrich& barLine = taktstriche_[static_cast<std::size_t>(i)];
    line = barLine.systemLine;
    x = barLine.x;
}

// ---- Lookups ----

int CVarnelDoc::FindNoteAtLayout(int v, int line, int x, int mode) const {
    if (v == kSymbolRowSearchVoice) {
        return FindFunktionAtPosition(line, x, mode);
    }
    if (!IsVoice(v) || voices_[v].empty()) {
        return 0;
    }
    const std::vector<CNotePause>& voice = std::as_const(voices_)[v];
    const int n = static_cast<int>(voice.size());
    const CNotePause& last = voice.back();
    if (IsLayoutBefore(last, line, x)) {
        return mode == 2 ? n - 1 : n;
    }
    // The first guess assumes the elements spread evenly over the systems.
    int64_t guess = 0;
    if (last.systemLine >= 0) {
        guess = static_cast<int64_t>(n - 1) * line / (static_cast<int64_t>(last.systemLine) + 1);
    }
    int g = static_cast<int>(std::clamp<int64_t>(guess, 0, n - 1));
    int lo = 0;
    int hi = n - 1;
    while (lo + 1 < hi) {
        if (IsLayoutBefore(voice[static_cast<std::size_t>(g)], line, x)) {
            lo = g;
        } else {
            hi = g;
        }
        g = (lo + hi) / 2;
    }
    const CNotePause& atLo = voice[static_cast<std::size_t>(lo)];
    const CNotePause& atHi = voice[static_cast<std::size_t>(hi)];
    if (mode == 0) {
        return IsLayoutBefore(atLo, line, x) ? hi : lo;
    }
    if (mode == 1) {
        return ChooseNearerNote(v, line, x, hi, lo);
    }
    return atHi.systemLine == line && atHi.x == x ? hi : lo;
}

int CVarnelDoc::ChooseNearerNote(int v, int line, int x, int h, int l) const {
    if (!IsIndex(v, h) || !IsIndex(v, l)) {
        return IsIndex(v, h) ? h : l;
    }
    const CNotePause& high = std::as_const(voices_)[v][static_cast<std::size_t>(h)];
    const CNotePause& low = std::as_const(voices_)[v][static_cast<std::size_t>(l)];
    if (high.systemLine == low.systemLine) {
        return std::abs(high.x - x) < std::abs(low.x - x) ? h : l;
    }
    return high.systemLine == line ? h : l;
}

int CVarnelDoc::FindTaktstrichAtLayout(int line, int x, int mode) const {
    line = std::max(line, 0);
    CGeoObject previous = PositionBeforeFirstSystem();
    const int count = GetTaktstrichCount();
    for (int i = 0; i < count; ++i) {
        const CTaktstrich& barLine = taktstriche_[static_cast<std::size_t>(i)];
        if (IsLayoutBefore(previous, line, x) && !IsLayoutBefore(barLine, line, x)) {
            if (mode != 0 && i > 0 && IsNearer(previous, barLine, line, x)) {
                return i - 1;
            }
            return i;
        }
        previous = barLine;
    }
    return mode == 2 ? count - 1 : count;
}

int CVarnelDoc::GetTimeAtLayout(int line, int x) const {
    return voices_.TimeAtLayout(line, x);
}

int CVarnelDoc::GetVoiceTimeAtLayout(int v, int line, int x) const {
    return IsVoice(v) ? voices_.VoiceTimeAtLayout(v, line, x) : -1;
}

// ---- Splitting at bar lines ----

int CVarnelDoc::SnapToBarDivision(int length, int target) {
    if (length <= 3) {
        return length;
    }
    int candidates[7] = {length};
    int count = 1;
    if (length % 6 == 0) {
        candidates[count++] = length / 2;
    }
    if (length % 12 == 0 && length % 9 != 0) {
        candidates[count++] = length / 4;
        candidates[count++] = length / 4 * 3;
    }
    if (length % 9 == 0) {
        candidates[count++] = length / 3;
        candidates[count++] = length / 3 * 2;
    }
    int best = candidates[0];
    for (int k = 1; k < count; ++k) {
        // Distances in 64 bits: a target far out of range must not overflow.
        if (std::llabs(static_cast<long long>(candidates[k]) - target) <
            std::llabs(static_cast<long long>(best) - target)) {
            best = candidates[k];
        }
    }
    return best;
}

// ---- Spacing ----

void CVarnelDoc::DeleteEmptyNotes() {
    for (int v = 0; v < kVoiceCount; ++v) {
        for (int i = GetNotePauseCount(v) - 1; i >= 0; --i) {
            const CNotePause& element = std::as_const(voices_)[v][static_cast<std::size_t>(i)];
            if (element.length == 0 && !element.IsPlaceholder()) {
                DeleteNote(v, i, true);
            }
        }
    }
}

void CVarnelDoc::DeletePlaceholders() {
    for (int v = 0; v < kVoiceCount; ++v) {
        for (int i = GetNotePauseCount(v) - 1; i >= 0; --i) {
            const CNotePause& element = std::as_const(voices_)[v][static_cast<std::size_t>(i)];
            if (element.length == 0 && element.IsPlaceholder()) {
                DeleteNote(v, i, false);
            }
        }
    }
}

void CVarnelDoc::LayOutAgain(DocumentView* view) {
    if (view != nullptr) {
        view->Invalidate();
        view->OnDocumentUpdate();
    }
    // The records are rewritten through the layouter even with a view, whose repaint may come later.
    if (ScoreLayouter* layouter = GetScoreLayouter()) {
        layouter->LayoutScore(*this);
    }
}

namespace {

int tripletPassWindow = CVarnelDoc::kTripletPassWindow;

} // namespace

void CVarnelDoc::SetTripletPassWindowForTest(int elements) {
    tripletPassWindow = std::max(elements, 1);
}

/// The walk of KeepTripletsOnOneLine over the four voices in time order (per voice an index and an
/// onset; the voices whose onset is the current time take their elements one after another while it
/// stays so; then the current time becomes the smallest onset of the voices with elements left), each
/// triplet start handed to the rounds of KeepTripletOnOneLine.
///
/// A placeholder moves everything after it. Laying the whole rest of the score out again after each
/// one made the pass cost the square of the score; so did moving the rest of a long voice along in
/// memory for each one. With a layouter that lays out in parts, the walk asks it only for the systems
/// up to the end of the group at hand: after the first placeholder, the systems up to a group's end are
/// brought up to date before the group is read (nothing to do while nothing changed), and the view and
/// the rest of the score are laid out once at the end. The voices hold only their elements up to a
/// window past what the walk and the layouter have needed, the rest set aside and put back as they
/// need more: the layouter says up to which element each voice laid out, and a part that reached the
/// end of what a voice holds is laid out again with more of it. The positions read are the ones laying
/// out the whole score after every placeholder gives, those of the last layout: a placeholder that
/// helped nothing stays in until the next one goes in, and at the end until the rest is laid out.
class CVarnelDoc::TripletWalk {
public:
    TripletWalk(CVarnelDoc& doc, DocumentView* view, ScoreLayouter* inParts)
        : doc_(doc), view_(view), layouter_(inParts) {}

    void Run() {
        int time = 0;
        for (;;) {
            for (int v = 0; v < kVoiceCount; ++v) {
                while (Holds(v, index_[v]) && onset_[v] == time) {
                    if (Element(v, index_[v]).length > 0 && Element(v, index_[v]).IsTripletStart()) {
                        MoveGroup(v);
                    }
                    // The element may have moved in the voice; the index follows it.
                    onset_[v] += std::max(Element(v, index_[v]).length, 0);
                    ++index_[v];
                }
            }
            int next = INT_MAX;
            for (int v = 0; v < kVoiceCount; ++v) {
                if (Holds(v, index_[v])) {
                    next = std::min(next, onset_[v]);
                }
            }
            if (next == INT_MAX) {
                break;
            }
            time = next;
        }
        if (layouter_ != nullptr) {
            for (int v = 0; v < kVoiceCount; ++v) {
                PutBack(v, Rest(v));
            }
            if (laidOut_) {
                doc_.LayOutAgain(view_);
            }
            TakeOutUseless();
        }
    }

private:
    const CNotePause& Element(int v, int i) const {
        return std::as_const(doc_.voices_)[v][static_cast<std::size_t>(i)];
    }
    int Count(int v) const { return doc_.GetNotePauseCount(v); }
    /// How many elements of voice v are set aside.
    int Rest(int v) const {
        const auto s = static_cast<std::size_t>(v);
        return static_cast<int>(aside_[s].size() - putBack_[s]);
    }

    /// Before the first placeholder goes in (a pass that moves nothing changes nothing): of each long
    /// voice, the document keeps a window past where the walk stands, and past the end of the group
    /// at hand in voice v.
    void SetAside(int v, int groupEnd) {
        setAside_ = true;
        for (int w = 0; w < kVoiceCount; ++w) {
            const int keep =
                std::max(index_[static_cast<std::size_t>(w)], w == v ? groupEnd : 0) + tripletPassWindow;
            if (Count(w) > keep + tripletPassWindow) {
                const std::vector<CNotePause>& voice = std::as_const(doc_.voices_)[w];
                aside_[static_cast<std::size_t>(w)].assign(voice.begin() + keep, voice.end());
                // A voice the undo step shares is not copied whole first.
                doc_.voices_.Keep(w, 0, static_cast<std::size_t>(keep));
            }
        }
    }
    /// Puts up to `count` of voice v's elements set aside back at its end.
    void PutBack(int v, int count) {
        const auto s = static_cast<std::size_t>(v);
        for (int k = std::min(count, Rest(v)); k > 0; --k) {
            doc_.voices_.Insert(v, static_cast<std::size_t>(Count(v)), aside_[s][putBack_[s]++]);
        }
    }
    /// True when voice v holds element i, putting elements back until it does or none is left.
    bool Holds(int v, int i) {
        if (i >= Count(v)) {
            PutBack(v, i - Count(v) + tripletPassWindow);
        }
        return i < Count(v);
    }

    void MoveGroup(int v) {
        if (layouter_ == nullptr) {
            doc_.KeepTripletOnOneLine(v, index_[v], view_);
            return;
        }
        // The group's end must be in the voice, or the rounds would take the group for one without.
        while (Rest(v) > 0 && FindTripletEnd(std::as_const(doc_.voices_)[v], index_[v]) >= Count(v)) {
            PutBack(v, tripletPassWindow);
        }
        if (laidOut_) {
            LayOutThroughGroup(v, index_[v]);
        }
        const bool useless = doc_.KeepTripletOnOneLineWith(
            v, index_[v], [this](int voice, int& at) { return InsertPlaceholder(voice, at); },
            [this](int voice, int start) { LayOutThroughGroup(voice, start); });
        if (useless) {
            uselessVoice_ = v;
            uselessIndex_ = index_[v] - 1;
        }
    }

    /// The placeholder of a round, where the whole voice leaves room for it.
    bool InsertPlaceholder(int v, int& i) {
        if (!setAside_) {
            SetAside(v, FindTripletEnd(std::as_const(doc_.voices_)[v], i));
        }
        TakeOutUseless();
        if (Count(v) + Rest(v) > kMaxVoiceElements) {
            return false;
        }
        const int count = Count(v);
        doc_.InsertPlaceholder(v, i);
        return Count(v) != count;
    }

    void LayOutThroughGroup(int v, int start) {
        const int end = FindTripletEnd(std::as_const(doc_.voices_)[v], start);
        for (bool again = true; again;) {
            const ScoreLayouter::LaidOutUpTo upTo = layouter_->LayoutScoreThrough(doc_, v, end);
            again = false;
            for (int w = 0; w < kVoiceCount; ++w) {
                if (upTo[static_cast<std::size_t>(w)] >= Count(w) && Rest(w) > 0) {
                    PutBack(w, tripletPassWindow);
                    again = true;
                }
            }
        }
        laidOut_ = true;
    }

    /// Takes out the placeholder that helped nothing, which the walk has passed.
    void TakeOutUseless() {
        if (uselessVoice_ >= 0) {
            doc_.voices_.Erase(uselessVoice_, static_cast<std::size_t>(uselessIndex_),
                               static_cast<std::size_t>(uselessIndex_) + 1);
            --index_[static_cast<std::size_t>(uselessVoice_)];
            uselessVoice_ = -1;
        }
    }

    CVarnelDoc& doc_;
    DocumentView* view_;
    ScoreLayouter* layouter_; ///< null: every placeholder lays the score out again through the view
    std::array<int, kVoiceCount> index_{};
    std::array<int, kVoiceCount> onset_{};
    std::array<std::vector<CNotePause>, kVoiceCount> aside_;
    std::array<std::size_t, kVoiceCount> putBack_{};
    bool setAside_ = false;
    bool laidOut_ = false;
    int uselessVoice_ = -1;
    int uselessIndex_ = 0;
};

void CVarnelDoc::KeepTripletsOnOneLine(DocumentView* view) {
    PushUndo(kUndoNoteEntry);
    const bool wasBusy = IsBusy();
    SetBusy(true);
    ScoreLayouter* layouter = GetScoreLayouter();
    TripletWalk(*this, view, layouter != nullptr && layouter->LaysOutInParts(*this) ? layouter : nullptr)
        .Run();
    SetBusy(wasBusy);
}

void CVarnelDoc::KeepTripletOnOneLine(int v, int& i, DocumentView* view) {
    const auto insert = [this](int voice, int& at) {
        const int count = GetNotePauseCount(voice);
        InsertPlaceholder(voice, at);
        return GetNotePauseCount(voice) != count;
    };
    if (KeepTripletOnOneLineWith(v, i, insert,
                                 [this, view](int /*voice*/, int /*start*/) { LayOutAgain(view); })) {
        voices_.Erase(v, static_cast<std::size_t>(i - 1), static_cast<std::size_t>(i));
        --i;
    }
}

bool CVarnelDoc::KeepTripletOnOneLineWith(int v, int& i,
                                          const std::function<bool(int, int&)>& insertPlaceholder,
                                          const std::function<void(int, int)>& layOut) {
    if (!IsIndex(v, i)) {
        return false;
    }
    const int startLine = std::as_const(voices_)[v][static_cast<std::size_t>(i)].systemLine;
    CGeoObject before;
    // Each round moves the element at least one unit to the right on its system, so a system's width
    // of rounds always ends the loop.
    for (int round = 0; round <= ScoreLayouter::kLineWidthLimit; ++round) {
        const std::vector<CNotePause>& voice = std::as_const(voices_)[v];
        const CNotePause& element = voice[static_cast<std::size_t>(i)];
        const int end = FindTripletEnd(voice, i);
        if (end >= GetNotePauseCount(v) ||
            element.systemLine == voice[static_cast<std::size_t>(end)].systemLine ||
            element.systemLine > startLine) {
            return false;
        }
        if (round > 0 && !IsLayoutAfter(element, before.systemLine, before.x)) {
            // The layout did not move the group: the placeholder of the last round helps nothing.
            return true;
        }
        before.Assign(element);
        if (!insertPlaceholder(v, i)) {
            return false;
        }
        ++i;
        layOut(v, i);
    }
    return false;
}

void CVarnelDoc::AutoSpaces(DocumentView* view) {
    PushUndo(kUndoNoteEntry);
    const bool wasBusy = IsBusy();
    SetBusy(true);
    DeletePlaceholders();
    LayOutAgain(view);

    unsigned int temporaryBarLine = 0;
    if (GetTaktstrichCount() > 1) {
        const auto scoreLength = static_cast<unsigned int>(GetScoreLength());
        if (FindTaktstrichAt(scoreLength) < 0) {
            InsertTaktstrich(scoreLength, CTaktstrich::kPlain, true);
            if (FindTaktstrichAt(scoreLength) >= 0) {
                temporaryBarLine = scoreLength;
            }
            LayOutAgain(view);
        }
        FillSystems(scoreLength, view);
    }

    // Every way out removes the temporary end bar line again.
    if (temporaryBarLine != 0) {
        DeleteTaktstrich(FindTaktstrichAt(temporaryBarLine));
        RefreshAccidentalsAndTies();
    }
    if (view != nullptr) {
        view->Invalidate();
        view->OnDocumentUpdate();
    }
    SetBusy(wasBusy);
}

void CVarnelDoc::FillSystems(unsigned int scoreLength, DocumentView* view) {
    constexpr int kWidthLimit = ScoreLayouter::kLineWidthLimit;
    constexpr int kMaxStepsPerLine = 40;
    // Each system takes at most 40 rounds of placeholders; a layout that never fills a system
    // would otherwise make the rescans go on for ever, so the whole pass is bounded as well.
    const int maxRounds = kMaxStepsPerLine * (GetTaktstrichCount() + 1);

    int previousLine = -1;
    int b = 0;
    int line = 0;
    int x = 0;
    GetTaktstrichLayout(0, line, x);
    int steps = 0;
    for (int round = 0; round < maxRounds;) {
        // The last bar line of the current system.
        while (b < GetTaktstrichCount() && GetTaktstrichTime(b) <= scoreLength && TaktstrichLine(b) == line) {
            ++b;
        }
        --b;
        GetTaktstrichLayout(b, line, x);
        if (x >= kWidthLimit || steps >= kMaxStepsPerLine) {
            previousLine = line;
            ++b;
            if (b >= GetTaktstrichCount() - 1 || GetTaktstrichTime(b) >= scoreLength) {
                return;
            }
            line = TaktstrichLine(b);
            steps = 0;
            continue;
        }
        const int placeholders = std::max((kWidthLimit - x) / 7, 1);
        const int startLine = std::min(previousLine + 1, line);
        int voice = -1;
        int first = 0;
        int last = -1;
        for (int v = 0; v < kVoiceCount && voice < 0; ++v) {
            first = FindNoteAtLayout(v, startLine, 0, 1);
            last = FindNoteAtLayout(v, line, x, 2);
            if (GetNotePauseCount(v) > 0 && first <= last) {
                voice = v;
            }
        }
        if (voice < 0) {
            return;
        }
        steps += placeholders;
        for (int j = placeholders - 1; j >= 0; --j) {
            InsertPlaceholder(voice, (last + 1 - first) * j / placeholders + first);
        }
        LayOutAgain(view);
        ++round;
        b = 0;
        line = TaktstrichLine(0);
    }
}

int CVarnelDoc::TaktstrichLine(int i) const {
    int line = 0;
    int x = 0;
    GetTaktstrichLayout(i, line, x);
    return line;
}
