// The caret's point from the layout records of the last pass.
#include "view/ui/CaretPlacement.h"

#include "document/CVarnelDoc.h"
#include "model/app/CMainFrame_t.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kPageWidth = 529;
constexpr int kPagesPerRow = 8;
constexpr int kSystemsPerPageRow = 16;
/// The caret's top above a system's first staff line, and its top while a playback runs.
constexpr int kVoiceBaseY = 97;
constexpr int kPlayingBaseY = 95;
constexpr int kSymbolRowBaseY = 167;
/// An empty voice or row: after the clef and the key signature's accidentals.
constexpr int kEmptyX = 69;
constexpr int kEmptyXPerAccidental = 8;
constexpr int kEmptyUpperY = 105;
constexpr int kEmptyLowerY = 121;

struct Page {
    int x = 0;
    int systemY = 0; ///< the system's offset on its page: 0 for the first, one system lower for the second
    int rowY = 0;
};

Page PageOfLine(const CVarnelDoc& doc, int line) {
    line = std::max(line, 0);
    const int height = doc.GetSystemDistance() + 2 * doc.GetStaffDistance() + 240;
    Page page;
    page.x = line / 2 % kPagesPerRow * kPageWidth;
    page.systemY = line % 2 * (doc.GetSystemDistance() + doc.GetStaffDistance());
    page.rowY = line / kSystemsPerPageRow * height;
    return page;
}

int EmptyX(const CVarnelDoc& doc) {
    return kEmptyX + kEmptyXPerAccidental * std::abs(doc.GetKeyAccidentals());
}

CaretPoint SymbolRowCaret(const CVarnelDoc& doc, int& cursorIndex, bool playing) {
    CaretPoint point{true, EmptyX(doc), playing ? kPlayingBaseY : doc.GetStaffDistance() + kSymbolRowBaseY};
    const int count = doc.GetFunktionCount();
    if (count == 0) {
        return point;
    }
    cursorIndex = std::clamp(cursorIndex, 0, count);
    int line = 0;
    int x = 0;
    int row = 0;
    doc.GetFunktionLayout(cursorIndex, line, x, row);
    const Page page = PageOfLine(doc, line);
    point.x = page.x + x - 6;
    point.y = page.systemY + (playing ? kPlayingBaseY : doc.GetStaffDistance() + 25 * row + kSymbolRowBaseY);
    point.y += page.rowY;
    return point;
}

bool IsLowerVoiceOfStaff(int voice) {
    return voice == 1 || voice == 3;
}

/// The element's own moves: its accidental (only at the cursor's own element), a rest's or
/// place-holder's height and a note's line. While a playback runs only the x moves count.
void MoveForElement(const CNotePause& element, int voice, bool own, bool playing, CaretPoint& point) {
    if (own && element.accidental != 0) {
        point.x -= element.accidental == -2 ? 14 : 7;
    }
    if (element.IsPlaceholder()) {
        point.x += 1;
    }
    if (playing) {
        return;
    }
    if (element.IsRest() || element.IsPlaceholder()) {
        point.y -= 4;
        if (element.IsPlaceholder() && IsLowerVoiceOfStaff(voice)) {
            point.y += 14;
        }
    } else {
        point.y += 3 * (14 - element.line);
    }
    if (IsLowerVoiceOfStaff(voice)) {
        point.y += 19;
    }
}

CaretPoint VoiceCaret(const CVarnelDoc& doc, int voice, int& cursorIndex, bool playing) {
    CaretPoint point{true, EmptyX(doc), 0};
    const int count = doc.GetNotePauseCount(voice);
    int rowY = 0;
    if (count == 0) {
        point.y = playing ? kPlayingBaseY : (IsLowerVoiceOfStaff(voice) ? kEmptyLowerY : kEmptyUpperY);
    } else {
        cursorIndex = std::clamp(cursorIndex, 0, count);
        int line = 0;
        int x = 0;
        doc.GetNoteLayout(voice, cursorIndex, line, x);
        const Page page = PageOfLine(doc, line);
        point.x = page.x + x - 5;
        point.y = page.systemY + (playing ? kPlayingBaseY : kVoiceBaseY);
        const bool own = cursorIndex < count;
        MoveForElement(doc.GetNotePause(voice, own ? cursorIndex : count - 1), voice, own, playing, point);
        rowY = page.rowY;
    }
    if (voice >= 2 && !playing) {
        point.y += doc.GetStaffDistance();
    }
    point.y += rowY;
    return point;
}

} // namespace

CaretPoint ComputeCaretPoint(const CVarnelDoc& doc, int voice, int& cursorIndex, bool playing) {
    if (voice == CMainFrame_t::kSymbolRow) {
        return SymbolRowCaret(doc, cursorIndex, playing);
    }
    if (voice >= 0 && voice < CVarnelDoc::kVoiceCount) {
        return VoiceCaret(doc, voice, cursorIndex, playing);
    }
    return CaretPoint{};
}
