// The right button of the score view: the symbol menu on the harmony-symbol row, the note menu on a
// note, the deletion of a bar line in bar-line mode; the information boxes of the annotations, the
// local correction of the voice leading, and Enter at the caret.
#include "document/CVarnelDoc.h"
#include "model/app/CMainFrame_t.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "view/entry/ScoreMarking.h"
#include "view/ui/CVarnelView.h"
#include "view/ui/ModalSeam.h"

#include <QAction>
#include <QMenu>

namespace {

/// The symbol row lies below this height of a system slot (plus the staff distance).
constexpr int kSymbolRowTop = 165;
/// Notes are sought between these x of a page.
constexpr int kNoteLeft = 50;
constexpr int kNoteRight = 494;
/// The annotation kind of a cadence.
constexpr int kCadenceAnnotation = 1;
/// Help contexts of the information boxes.
constexpr int kCadenceHelp = 33236;
constexpr int kVoiceLeadingHelp = 33238;
/// Strings of the menu items.
constexpr int kCadenceInfoText = 32885;
constexpr int kVoiceLeadingInfoText = 33235;
constexpr int kCorrectVoiceLeadingText = 43840;

QAction* FindAction(const QMenu& menu, int id) {
    for (QAction* action : menu.actions()) {
        if (action->data().toInt() == id) {
            return action;
        }
    }
    return nullptr;
}

void RemoveAction(QMenu& menu, int id) {
    if (QAction* action = FindAction(menu, id)) {
        menu.removeAction(action);
        delete action;
    }
}

void AppendAction(QMenu& menu, int id, int text) {
    menu.addAction(QString::fromUtf8(LoadStringText(text)))->setData(id);
}

void ShowAnnotation(const std::string& text, int helpContext) {
    if (!text.empty()) {
        ShowMessageBox(text, kMbOk | kMbIconInformation | kMbHelp, helpContext);
    }
}

} // namespace

void CVarnelView::OnRButtonUpAt(int system, int x, int y, QPoint client) {
    if (frame_->GetPlayingDocument() != nullptr || contextMenus_[0] == nullptr) {
        return;
    }
    const bool barLineMode = frame_->GetBarLineKind() != CMainFrame_t::kNoBarLine;
    if (y > doc_.GetStaffDistance() + kSymbolRowTop) {
        // Bar lines are deleted in the staves only; on the symbol row bar-line mode does nothing.
        if (doc_.GetFunktionCount() > 0 && system <= lastSystem_ && !barLineMode) {
            contextSymbol_ = doc_.FindFunktionAtPosition(system, x, 2);
            contextRow_ = CVarnelDoc::kSymbolRowVoice;
            contextIndex_ = contextSymbol_;
            PrepareSymbolMenu(*contextMenus_[0], contextSymbol_);
            TrackContextMenu(*contextMenus_[0], client);
        }
        return;
    }
    if (barLineMode) {
        DeleteBarLineAt(system, x);
        return;
    }
    if (x < kNoteLeft || x > kNoteRight || system > lastSystem_) {
        return;
    }
    const geometry::NearestNote note = FindNearestNote(y, system, x);
    if (note.index < 0) {
        return;
    }
    contextRow_ = note.voice;
    contextIndex_ = note.index;
    contextSymbol_ = -1;
    PrepareNoteMenu(*contextMenus_[1], note.voice, note.index);
    TrackContextMenu(*contextMenus_[1], client);
}

void CVarnelView::OnRButtonUp(QPoint client) {
    const geometry::LayoutPoint point = PointToLayout(client);
    OnRButtonUpAt(point.system, point.x, point.y, client);
}

void CVarnelView::PrepareSymbolMenu(QMenu& menu, int symbol) {
    std::string text;
    int kind = 0;
    doc_.GetFunktionAnnotation(symbol, text, nullptr, &kind);
    RemoveAction(menu, kIdCorrectVoiceLeading);
    QAction* last = menu.actions().isEmpty() ? nullptr : menu.actions().back();
    if (last == nullptr) {
        return;
    }
    // Without annotation the last item stays what it was, greyed.
    last->setEnabled(!text.empty());
    if (text.empty()) {
        return;
    }
    if (kind == kCadenceAnnotation) {
        last->setText(QString::fromUtf8(LoadStringText(kCadenceInfoText)));
        last->setData(kIdCadenceInfo);
    } else {
        last->setText(QString::fromUtf8(LoadStringText(kVoiceLeadingInfoText)));
        last->setData(kIdVoiceLeadingInfo);
        AppendAction(menu, kIdCorrectVoiceLeading, kCorrectVoiceLeadingText);
    }
}

void CVarnelView::PrepareNoteMenu(QMenu& menu, int voice, int index) {
    RemoveAction(menu, kIdCorrectVoiceLeading);
    QAction* info = FindAction(menu, kIdVoiceLeadingInfo);
    const bool annotated = !doc_.GetNoteAnnotation(voice, index).empty();
    if (info != nullptr) {
        info->setEnabled(annotated);
    }
    if (annotated) {
        AppendAction(menu, kIdCorrectVoiceLeading, kCorrectVoiceLeadingText);
    }
}

void CVarnelView::TrackContextMenu(QMenu& menu, QPoint client) {
    input_.contextMenuOpen = true;
    QAction* chosen = modalSeam_->RunMenu(menu, viewport()->mapToGlobal(client + QPoint(2, 0)));
    input_.contextMenuOpen = false;
    if (chosen != nullptr) {
        OnContextCommand(chosen->data().toInt());
    }
}

void CVarnelView::DeleteBarLineAt(int system, int x) {
    // Without bar lines the search answers -1, which would empty the opening bar line's label.
    const int barLine = doc_.FindTaktstrichAtLayout(system, x, 2);
    if (barLine < 0 || barLine >= doc_.GetTaktstrichCount()) {
        return;
    }
    ClearMarking();
    doc_.DeleteTaktstrich(barLine);
    doc_.RefreshAccidentalsAndTies();
    UpdateAfterEdit();
    caretPlacementFlag_ = true;
    PlaceCaret(1);
    caretPlacementFlag_ = false;
}

bool CVarnelView::OnContextCommand(int id) {
    switch (id) {
    case kIdChordDescription:
        OnFunktionsbez();
        return true;
    case kIdChordDescriptionInsert:
        OnFunkteinf();
        return true;
    case kIdChordDescriptionDelete:
        OnFunktloesch();
        return true;
    case kIdEvaluate:
        OnFunktauswerten();
        return true;
    case kIdCadenceInfo:
        OnKadenzInfo();
        return true;
    case kIdVoiceLeadingInfo:
        OnStimmfuehrungInfo();
        return true;
    case kIdCorrectVoiceLeading:
        OnAussetzenLokal();
        return true;
    default:
        return false;
    }
}

void CVarnelView::OnKadenzInfo() {
    std::string text;
    doc_.GetFunktionAnnotation(contextSymbol_, text, nullptr, nullptr);
    ShowAnnotation(text, kCadenceHelp);
}

void CVarnelView::OnStimmfuehrungInfo() {
    std::string text;
    if (contextSymbol_ >= 0) {
        doc_.GetFunktionAnnotation(contextSymbol_, text, nullptr, nullptr);
    } else {
        text = doc_.GetNoteAnnotation(contextRow_, contextIndex_);
    }
    ShowAnnotation(text, kVoiceLeadingHelp);
}

void CVarnelView::OnAussetzenLokal() {
    int line = 0;
    int x = 0;
    int time = 0;
    if (contextRow_ == CVarnelDoc::kSymbolRowVoice) {
        int level = 0;
        doc_.GetFunktionLayout(contextIndex_, line, x, level);
        time = doc_.GetTimeAtLayout(line, x);
    } else if (contextRow_ >= 0 && contextRow_ < CVarnelDoc::kVoiceCount) {
        doc_.GetNoteLayout(contextRow_, contextIndex_, line, x);
        time = doc_.GetVoiceTimeAtLayout(contextRow_, line, x);
    } else {
        return;
    }
    // From the last filled symbol before the element to the symbol after the first filled one after it.
    const int first = doc_.FindFilledFunktionByTime(time - 1, -1);
    const int after = doc_.FindFilledFunktionByTime(time + 1, 1) + 1;
    ScoreMarking marking;
    marking.mask = marking::kSymbolRowBit;
    int level = 0;
    doc_.GetFunktionLayout(first, marking.startSystem, marking.startX, level);
    doc_.GetFunktionLayout(after, marking.endSystem, marking.endX, level);
    SetMarking(marking);
    RepaintScore();
    OnAussetzen();
    ClearMarking();
    OnStimmfuehrungsanalyse(0);
}

void CVarnelView::OnEnterKey(bool shift) {
    if (doc_.GetFunktionCount() == 0) {
        return;
    }
    int line = 0;
    int x = 0;
    doc_.GetNoteLayout(frame_->GetInputVoice(), cursorIndex_, line, x);
    contextSymbol_ = doc_.FindFunktionAtPosition(line, x, 2);
    if (shift) {
        OnFunktauswerten();
    } else {
        OnFunktionsbez();
    }
}
