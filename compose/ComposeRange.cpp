// The time range of a compose command: the whole piece, the phrase at the caret or the marking, and the
// stretches of a range that its harmony symbols govern.
#include "compose/ComposeFrame.h"
#include "document/CVarnelDoc.h"
#include "engine/context/Satzkontext.h"
#include "engine/context/SymbolSpan.h"
#include "harmony/symbols/CAbstractFunktion.h"
#include "model/score/CNotePause.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

constexpr int kSixteenth = 3;
/// The symbol row's marking ends this far left of the marked end position.
constexpr int kSymbolEndOffset = 15;
constexpr int kSymbolRowVoice = 4;
constexpr int kCaretOnSymbols = 5;

int RoundToSixteenth(int t) {
    const int magnitude = (std::abs(t) + kSixteenth / 2) / kSixteenth * kSixteenth;
    return t < 0 ? -magnitude : magnitude;
}

int TimeOfNote(const CVarnelDoc& doc, int v, int lineIn, int xIn) {
    const int i = doc.FindNoteAtLayout(v, lineIn, xIn, 0);
    int line = 0;
    int x = 0;
    doc.GetNoteLayout(v, i, line, x);
    return doc.GetTimeAtLayout(line, x);
}

int TimeOfSymbol(const CVarnelDoc& doc, int lineIn, int xIn) {
    const int n = doc.FindFunktionAtPosition(lineIn, xIn, 0);
    int line = 0;
    int x = 0;
    int level = 0;
    doc.GetFunktionLayout(n, line, x, level);
    return doc.GetTimeAtLayout(line, x);
}

/// The time of the first bar line after t (t >= 0); INT_MAX when none follows.
int BarLineAfter(const CVarnelDoc& doc, int t) {
    const int i = doc.GetTaktIndexAt(static_cast<unsigned int>(t));
    return i < 0 ? INT_MAX : static_cast<int>(doc.GetTaktstrichTime(i));
}

/// The onsets in [start, end) of the symbols that name a harmony, ascending and each once.
std::vector<int> HarmonyOnsets(const CVarnelDoc& doc, int start, int end) {
    std::vector<int> onsets;
    const auto onset = [&doc](int n) { return SymbolOnset(doc, n); };
    SymbolSpan(doc, onset).ForEach(start, end, [&](int n) {
        if (!doc.GetFunktion(n).IsEmpty()) {
            onsets.push_back(onset(n));
        }
    });
    std::sort(onsets.begin(), onsets.end());
    onsets.erase(std::unique(onsets.begin(), onsets.end()), onsets.end());
    return onsets;
}

} // namespace

std::vector<TimeSpan> HarmonySpans(const CVarnelDoc& doc, int start, int end) {
    const std::vector<int> onsets = HarmonyOnsets(doc, start, end);
    std::vector<TimeSpan> spans;
    for (std::size_t k = 0; k < onsets.size(); ++k) {
        const int from = onsets[k];
        const int next = k + 1 < onsets.size() ? onsets[k + 1] : end;
        // The harmony runs on to the next one unless the bar after its own holds no harmony.
        const int barEnd = BarLineAfter(doc, from);
        const bool nextBarEmpty = barEnd < next && next >= std::min(BarLineAfter(doc, barEnd), end);
        const int to = nextBarEmpty ? barEnd : next;
        if (!spans.empty() && spans.back().end == from) {
            spans.back().end = to;
        } else {
            spans.push_back({from, to});
        }
    }
    return spans;
}

void GetComposeRangeAll(const CVarnelDoc& doc, int /*melodyVoice*/, int& start, int& end) {
    start = 0;
    end = doc.GetScoreLength();
}

void ClampComposeRange(const CVarnelDoc& doc, int melodyVoice, int& start, int& end) {
    if (melodyVoice >= 0 && melodyVoice < CVarnelDoc::kVoiceCount) {
        const int length = doc.GetVoiceLength(melodyVoice);
        if (length < end) {
            end = length;
        }
    }
    start = RoundToSixteenth(start);
    end = RoundToSixteenth(end);
    if (end < start) {
        start = end;
    }
}

void GetComposeRangePhrase(const CVarnelDoc& doc, const ComposeCaret& caret, int melodyVoice, int& start,
                           int& end) {
    int line = 0;
    int x = 0;
    if (caret.inputVoice == kCaretOnSymbols) {
        int level = 0;
        doc.GetFunktionLayout(caret.index, line, x, level);
    } else {
        doc.GetNoteLayout(caret.inputVoice, caret.index, line, x);
    }
    const int t = doc.GetTimeAtLayout(line, x);
    const int voiceLength = doc.GetVoiceLength(melodyVoice);
    const int count =
        melodyVoice >= 0 && melodyVoice < CVarnelDoc::kVoiceCount ? doc.GetNotePauseCount(melodyVoice) : 0;
    int p = 0;
    int s = 0;
    for (int i = 0; i < count; ++i) {
        const CNotePause& element = doc.GetNotePause(melodyVoice, i);
        if (element.IsPlaceholder()) {
            continue;
        }
        p += element.length;
        if (element.fermata == 0) {
            continue;
        }
        // A rest right after the fermata still belongs to the phrase the fermata ends.
        if (i + 1 < count && doc.GetNotePause(melodyVoice, i + 1).IsRest()) {
            p += doc.GetNotePause(melodyVoice, i + 1).length;
            ++i;
        }
        if (t < p || (t == p && p == voiceLength)) {
            break;
        }
        s = p;
    }
    start = s;
    end = p;
}

void GetComposeRangeMarking(const CVarnelDoc& doc, const ComposeMarking& marking, int firstVoice,
                            int melodyVoice, int& start, int& end) {
    if (firstVoice >= 0 && firstVoice < CVarnelDoc::kVoiceCount) {
        start = TimeOfNote(doc, firstVoice, marking.startLine, marking.startX);
        end = TimeOfNote(doc, firstVoice, marking.endLine, marking.endX);
    } else if (firstVoice == kSymbolRowVoice) {
        start = TimeOfSymbol(doc, marking.startLine, marking.startX);
        end = TimeOfSymbol(doc, marking.endLine, marking.endX - kSymbolEndOffset);
    } else {
        // Nothing marked although the marking was chosen: the whole piece is the only sensible range.
        GetComposeRangeAll(doc, melodyVoice, start, end);
    }
}

void GetComposeRange(const CVarnelDoc& doc, const ComposeUi& ui, int rangeMode, int firstVoice,
                     int melodyVoice, int& start, int& end) {
    if (rangeMode == kRangeAll) {
        GetComposeRangeAll(doc, melodyVoice, start, end);
    } else if (rangeMode == kRangePhrase) {
        GetComposeRangePhrase(doc, ui.GetCaret(), melodyVoice, start, end);
    } else {
        GetComposeRangeMarking(doc, ui.GetMarking(), firstVoice, melodyVoice, start, end);
    }
    ClampComposeRange(doc, melodyVoice, start, end);
}
