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

/// The smallest onset among the voices that have elements left; INT_MAX when none has.
int NextOnset(const CVarnelDoc& doc, const std::array<int, CVarnelDoc::kVoiceCount>& index,
              const std::array<int, CVarnelDoc::kVoiceCount>& onset) {
    int next = INT_MAX;
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        if (index[v] < doc.GetNotePauseCount(v)) {
            next = std::min(next, onset[v]);
        }
    }
    return next;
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

void CVarnelDoc::KeepTripletsOnOneLine(DocumentView* view) {
    PushUndo(kUndoNoteEntry);
    const bool wasBusy = IsBusy();
    SetBusy(true);
    std::array<int, kVoiceCount> index{};
    std::array<int, kVoiceCount> onset{};
    int time = 0;
    for (;;) {
        for (int v = 0; v < kVoiceCount; ++v) {
            while (index[v] < GetNotePauseCount(v) && onset[v] == time) {
                const CNotePause& element = std::as_const(voices_)[v][static_cast<std::size_t>(index[v])];
                if (element.length > 0 && element.IsTripletStart()) {
                    KeepTripletOnOneLine(v, index[v], view);
                }
                // The element may have moved in the voice; index[v] follows it.
                onset[v] += std::max(std::as_const(voices_)[v][static_cast<std::size_t>(index[v])].length, 0);
                ++index[v];
            }
        }
        const int next = NextOnset(*this, index, onset);
        if (next == INT_MAX) {
            break;
        }
        time = next;
    }
    SetBusy(wasBusy);
}

void CVarnelDoc::KeepTripletOnOneLine(int v, int& i, DocumentView* view) {
    if (!IsIndex(v, i)) {
        return;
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
            return;
        }
        if (round > 0 && !IsLayoutAfter(element, before.systemLine, before.x)) {
            // The layout did not move the group: the placeholder of the last round helps nothing.
            voices_.Erase(v, static_cast<std::size_t>(i - 1), static_cast<std::size_t>(i));
            --i;
            return;
        }
        before.Assign(element);
        const int count = GetNotePauseCount(v);
        InsertPlaceholder(v, i);
        if (GetNotePauseCount(v) == count) {
            return;
        }
        ++i;
        LayOutAgain(view);
    }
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
