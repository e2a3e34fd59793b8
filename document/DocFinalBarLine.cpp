// The final bar line that closes the score: how far a voice may grow before it, edits of the user taken
// back when they run a voice past it, and the final bar line that follows a recording.
#include "document/CVarnelDoc.h"

#include <algorithm>
#include <cstddef>

namespace {

using Overruns = std::array<long long, CVarnelDoc::kVoiceCount>;

/// How far each voice runs past `end`; nothing runs past no end.
Overruns OverrunsPast(const CVarnelDoc& doc, std::optional<unsigned int> end) {
    Overruns overruns{};
    for (int v = 0; end && v < CVarnelDoc::kVoiceCount; ++v) {
        overruns[static_cast<std::size_t>(v)] =
            std::max(0LL, static_cast<long long>(doc.GetVoiceLength(v)) - static_cast<long long>(*end));
    }
    return overruns;
}

} // namespace

std::optional<unsigned int> CVarnelDoc::ClosingFinalBarLine() const {
    const int last = GetTaktstrichCount() - 1;
    if (last < 0 || GetTaktstrichType(last) != CTaktstrich::kFinal) {
        // Only a final bar line closes the score: past any other a voice runs on while it is written.
        return std::nullopt;
    }
    return GetTaktstrichTime(last);
}

bool CVarnelDoc::FitsBeforeFinalBarLine(int v, int length) const {
    const std::optional<unsigned int> end = ClosingFinalBarLine();
    return length <= 0 || !end || static_cast<long long>(GetVoiceLength(v)) + length <= *end;
}

bool CVarnelDoc::EditWithinFinalBarLine(const std::function<void()>& edit) {
    const std::optional<unsigned int> end = ClosingFinalBarLine();
    if (!end) {
        edit();
        return true;
    }
    const Overruns before = OverrunsPast(*this, end);
    // Edits in place take no undo snapshot: the state to go back to is kept here.
    const std::unique_ptr<CVarnelDoc> kept(new CVarnelDoc(SnapshotTag{}));
    kept->CopyFrom(*this);
    const UndoMark mark = MarkUndo();
    edit();
    // Measured against the end the edit leaves: a paste that moves the bar lines moves the end too.
    const Overruns after = OverrunsPast(*this, ClosingFinalBarLine());
    if (std::equal(after.begin(), after.end(), before.begin(), std::less_equal<>())) {
        return true;
    }
    // The snapshots the edit took leave the history, with its action code and the modified flag.
    RollBackTo(mark);
    CopyFrom(*kept);
    RefreshAfterRestore();
    return false;
}

void CVarnelDoc::CloseRecordingWithFinalBarLine(unsigned int finalBarLine,
                                                const std::array<int, kVoiceCount>& lengths) {
    const int r = recorder_.voice;
    const long long recorded = GetVoiceLength(r) - lengths[static_cast<std::size_t>(r)];
    if (recorded <= 0) {
        return;
    }
    // The recording moved the bar lines behind the place it went in, so the final one too when it stood
    // behind it; one standing there stayed where it was.
    const long long insertion = recorder_.insertionTime - recorded;
    const long long moved = finalBarLine > insertion ? finalBarLine + recorded : finalBarLine;
    const int index = FindTaktstrichAt(static_cast<unsigned int>(moved));
    if (index < 0 || GetTaktstrichType(index) != CTaktstrich::kFinal) {
        return;
    }
    const long long end = std::max<long long>(moved, GetVoiceLength(r));
    if (end > moved) {
        // The recording ran on past the end: the final bar line closes it and leaves an inner one behind.
        InsertTaktstrich(static_cast<unsigned int>(moved), CTaktstrich::kPlain, false);
        InsertTaktstrich(static_cast<unsigned int>(end), CTaktstrich::kFinal, false);
    }
    for (int v = 0; v < kVoiceCount; ++v) {
        if (v != r && lengths[static_cast<std::size_t>(v)] >= static_cast<long long>(finalBarLine)) {
            AppendRestsUpTo(v, static_cast<unsigned int>(end));
        }
    }
}

void CVarnelDoc::AppendRestsUpTo(int v, unsigned int end) {
    long long from = GetVoiceLength(v);
    while (from < end) {
        const int next = GetTaktIndexAt(static_cast<unsigned int>(from));
        const long long to = next >= 0 ? std::min<long long>(end, GetTaktstrichTime(next)) : end;
        InsertRests(v, GetNotePauseCount(v), static_cast<int>(to - from));
        from = to;
    }
}
