// The harmony-symbol commands of the score view: editing and inserting symbols in the dialog of the
// display mode, stepping from symbol to symbol, deleting one, and evaluating the sounding chord.
#include "document/CVarnelDoc.h"
#include "document/ui/CAllgFunktionDlg.h"
#include "engine/ui/CAuswert.h"
#include "harmony/chords/ChordSlots.h"
#include "harmony/ui/CModulation.h"
#include "model/app/CMainFrame_t.h"
#include "model/app/MessageBox.h"
#include "view/ui/CVarnelView.h"
#include "view/ui/CaretPlacement.h"
#include "view/ui/ModalSeam.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr int kModulationWarning = 61219;

/// Two neighbouring symbols name different chords: any used slot differs in step or alteration.
bool ChordsDiffer(const ChordSlots& a, const ChordSlots& b) {
    for (int k = 0; k < ChordSlots::kSlotCount; ++k) {
        if (a.steps[k] != b.steps[k] || a.alterations[k] != b.alterations[k]) {
            return true;
        }
    }
    return false;
}

/// The next symbol of a step request: +1/-1 the neighbour (the same symbol at the ends), +2/-2 the
/// nearest non-empty symbol in that direction (stopping at the last or first symbol).
int EvaluationStep(const CVarnelDoc& doc, int symbol, int request) {
    const int last = doc.GetFunktionCount() - 1;
    if (request == 1 || request == -1) {
        const int next = symbol + request;
        return next >= 0 && next <= last ? next : symbol;
    }
    const int direction = request > 0 ? 1 : -1;
    int next = symbol;
    // Moves at least once, then on over empty symbols. The bounds are tested first, so GetFunktion
    // sees only inner indexes: from the last symbol, 5, a request of +2 makes 6, ends the loop and
    // is clamped back to 5.
    do {
        next += direction;
    } while (next > 0 && next < last && doc.GetFunktion(next).IsEmpty());
    // The max keeps the upper bound from being -1 in a document without symbols, where std::clamp
    // would be undefined.
    return std::clamp(next, 0, std::max(last, 0));
}

/// The symbol a symbol dialog's step request leads to: the symbol `request` further on; none when no step
/// was asked for or the step would go beyond the last or before the first symbol.
std::optional<int> DialogStep(const CVarnelDoc& doc, int symbol, int request) {
    if (request == 0 || (request > 0 && symbol >= doc.GetFunktionCount() - 1) ||
        (request < 0 && symbol <= 0)) {
        return std::nullopt;
    }
    return symbol + request;
}

/// The onset of element i of voice v.
int OnsetOf(const CVarnelDoc& doc, int v, int i) {
    int onset = 0;
    for (int k = 0; k < i; ++k) {
        onset += std::max(doc.GetNotePause(v, k).length, 0);
    }
    return onset;
}

} // namespace

void CVarnelView::SetModalSeam(ModalSeam* seam) {
    // One static seam serves every view given null, so modalSeam_ is not null after this call. A
    // seam passed in is not owned and must outlive its use here.
    static ModalSeam realDialogs;
    modalSeam_ = seam != nullptr ? seam : &realDialogs;
}

int CVarnelView::RunModalDialog(QDialog& dialog) {
    return modalSeam_->RunDialog(dialog);
}

QPoint CVarnelView::SymbolDialogPosition(int symbol) const {
    int line = 0;
    int x = 0;
    int level = 0;
    doc_.GetFunktionLayout(symbol, line, x, level);
    // A symbol of a page's second system gets the upper place, so that the dialog does not cover it.
    const CMainFrame_t::DialogPositions& places = frame_->GetDialogPositions();
    return line % 2 == 1 ? QPoint(places.upX, places.upY) : QPoint(places.downX, places.downY);
}

void CVarnelView::StoreSymbolDialogPosition(int symbol, QPoint position) {
    int line = 0;
    int x = 0;
    int level = 0;
    doc_.GetFunktionLayout(symbol, line, x, level);
    // The whole set is copied and written back, so the pair of coordinates not chosen below keeps
    // its values.
    CMainFrame_t::DialogPositions places = frame_->GetDialogPositions();
    if (line % 2 == 1) {
        places.upX = position.x();
        places.upY = position.y();
    } else {
        places.downX = position.x();
        places.downY = position.y();
    }
    frame_->SetDialogPositions(places);
}

void CVarnelView::ScrollSymbolIntoView(int symbol) {
    int index = symbol;
    const CaretPoint point = ComputeCaretPoint(doc_, CMainFrame_t::kSymbolRow, index, false);
    EnsureVisible(ToWindow(point.y), ToWindow(point.x));
}

std::unique_ptr<CAllgFunktionDlg> CVarnelView::MakeSymbolDialogForView() {
    std::unique_ptr<CAllgFunktionDlg> dialog = MakeSymbolDialog(doc_.GetFunktionDisplayMode(), &doc_, this);
    // The key dialog goes through the same modal seam as the symbol dialog. Cancelling it or
    // leaving keyChoice below 0 gives the symbol dialog no key. The chooser holds `this`, so the
    // dialog must not be used after the view is gone.
    dialog->SetModulationChooser([this](QWidget* parent) -> std::optional<int> {
        CModulation keys(parent);
        if (RunModalDialog(keys) != QDialog::Accepted || keys.keyChoice < 0) {
            return std::nullopt;
        }
        return keys.keyChoice;
    });
    return dialog;
}

// The dialog's x and y carry the place in and are read back after OK. A cancelled dialog leaves
// the stored places as they were.
bool CVarnelView::RunSymbolDialog(CAllgFunktionDlg& dialog, int symbol) {
    ScrollSymbolIntoView(symbol);
    const QPoint place = SymbolDialogPosition(symbol);
    dialog.x = place.x();
    dialog.y = place.y();
    dialog.moveTrackingOff = 1;
    if (RunModalDialog(dialog) != QDialog::Accepted) {
        return false;
    }
    StoreSymbolDialogPosition(symbol, QPoint(dialog.x, dialog.y));
    return true;
}

void CVarnelView::OnFunktionsbez() {
    // A negative index would be read as the first symbol by the document's setters.
    if (contextSymbol_ < 0) {
        return;
    }
    // One dialog serves all rounds, so LoadSymbol must refill it before each showing. Cancel ends
    // the loop but keeps what earlier rounds stored.
    std::unique_ptr<CAllgFunktionDlg> dialog = MakeSymbolDialogForView();
    caretPlacementFlag_ = true;
    for (;;) {
        const int symbol = contextSymbol_;
        markedSymbol_ = symbol;
        UpdateAfterEdit();
        dialog->LoadSymbol(symbol);
        dialog->insertFlag = 0;
        dialog->symbolIndex = symbol;
        if (!RunSymbolDialog(*dialog, symbol)) {
            break;
        }
        Invalidate();
        input_.hover.setX(-1);
        dialog->StoreSymbol(symbol, dialog->key);
        // Comes after StoreSymbol because the check reads the chords from the document, not from
        // the dialog.
        WarnAboutModulation(symbol, dialog->changed != 0);
        const std::optional<int> next = DialogStep(doc_, symbol, dialog->direction);
        if (!next) {
            break;
        }
        contextSymbol_ = *next;
    }
    markedSymbol_ = -1;
    caretPlacementFlag_ = false;
    RepaintScore();
}

void CVarnelView::WarnAboutModulation(int symbol, bool changed) {
    if (!changed || symbol < 0 || symbol >= doc_.GetFunktionCount() || doc_.GetFunktion(symbol).IsEmpty()) {
        return;
    }
    // The earlier symbol of the pair to compare: for symbol 7 a modulation before it gives 6 and
    // 7, one after it 7 and 8. If both hold, the one before wins.
    int first = -1;
    if (doc_.IsModulationBefore(symbol)) {
        first = symbol - 1;
    } else if (doc_.IsModulationAfter(symbol)) {
        first = symbol;
    }
    if (first < 0) {
        return;
    }
    ChordSlots before;
    ChordSlots after;
    doc_.GetFunktionChord(first, before);
    doc_.GetFunktionChord(first + 1, after);
    if (before.GetUsedCount() > 0 && after.GetUsedCount() > 0 && ChordsDiffer(before, after)) {
        ShowMessageBoxId(kModulationWarning, kMbOk | kMbIconExclamation, 0);
    }
}

void CVarnelView::OnFunkteinf() {
    if (contextSymbol_ < 0) {
        return;
    }
    std::unique_ptr<CAllgFunktionDlg> dialog = MakeSymbolDialogForView();
    // Taken once from the symbol the command started at; stepping on does not fetch the key again.
    dialog->key = doc_.GetFunktionKey(contextSymbol_);
    caretPlacementFlag_ = true;
    for (;;) {
        const int symbol = contextSymbol_;
        dialog->LoadEmpty();
        dialog->insertFlag = 1;
        dialog->symbolIndex = symbol;
        RepaintScore();
        if (!RunSymbolDialog(*dialog, symbol)) {
            break;
        }
        input_.hover.setX(-1);
        // Inserted only after OK, so Cancel adds nothing. DialogStep below is asked after the
        // insertion and so goes by the new count of symbols.
        doc_.InsertFunktion(symbol);
        dialog->StoreSymbol(symbol, std::nullopt);
        const std::optional<int> next = DialogStep(doc_, symbol, dialog->direction);
        if (!next) {
            break;
        }
        contextSymbol_ = *next;
    }
    caretPlacementFlag_ = false;
    RepaintScore();
}

void CVarnelView::OnFunktloesch() {
    doc_.DeleteFunktion(contextSymbol_);
    Invalidate();
    input_.hover.setX(-1);
}

// Works in two passes: the first looks up each voice's element at the symbol's place and derives
// the symbol's time from them, the second keeps the elements sounding at that time.
void CVarnelView::FillSoundingChord(CAuswert& dialog, int symbol) const {
    int line = 0;
    int x = 0;
    int level = 0;
    doc_.GetFunktionLayout(symbol, line, x, level);
    std::array<int, CVarnelDoc::kVoiceCount> element{};
    int time = -1;
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        const int count = doc_.GetNotePauseCount(v);
        element[static_cast<std::size_t>(v)] = count > 0 ? doc_.FindNoteAtLayout(v, line, x, 2) : -1;
        const int i = element[static_cast<std::size_t>(v)];
        if (time < 0 && i >= 0 && i < count) {
            const CNotePause& note = doc_.GetNotePause(v, i);
            // Only an element standing exactly at the symbol's system and x may give the time. The
            // first voice with one decides; with none the time stays -1 and no voice is filled in.
            if (note.systemLine == line && note.x == x) {
                time = OnsetOf(doc_, v, i);
            }
        }
    }
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        const auto voice = static_cast<std::size_t>(v);
        // -1 marks a voice that does not sound. It is set each time because OnFunktauswerten
        // refills the same dialog for every symbol.
        dialog.pitch[voice] = -1;
        dialog.step[voice] = -1;
        const int i = element[voice];
        if (time < 0 || i < 0 || i >= doc_.GetNotePauseCount(v)) {
            continue;
        }
        const CNotePause& note = doc_.GetNotePause(v, i);
        const int onset = OnsetOf(doc_, v, i);
        // The end is exclusive: at time 8 a note from 6 of length 4 sounds, while one from 4 of
        // length 4 has just ended.
        if (note.pitch >= 0 && note.length > 0 && onset <= time && onset + note.length > time) {
            note.GetAbsolutePitch(doc_.GetTonicPitchClass(), v, &dialog.step[voice], &dialog.pitch[voice]);
        }
    }
    ChordSlots chord;
    doc_.GetFunktionChordAsDisplayed(symbol, chord);
    dialog.SetChord(chord);
}

void CVarnelView::OnFunktauswerten() {
    if (contextSymbol_ < 0) {
        return;
    }
    CAuswert dialog(doc_.GetFunktionDisplayMode() == CVarnelDoc::kFiguredBass, this);
    caretPlacementFlag_ = true;
    for (;;) {
        const int symbol = contextSymbol_;
        markedSymbol_ = symbol;
        RepaintScore();
        ScrollSymbolIntoView(symbol);
        const QPoint place = SymbolDialogPosition(symbol);
        dialog.windowX = place.x();
        dialog.windowY = place.y();
        FillSoundingChord(dialog, symbol);
        if (RunModalDialog(dialog) != QDialog::Accepted) {
            break;
        }
        // Stored under the symbol just shown, before contextSymbol_ moves on, since the symbol's
        // system decides which place is updated.
        StoreSymbolDialogPosition(symbol, QPoint(dialog.windowX, dialog.windowY));
        if (dialog.result == 0 || doc_.GetFunktionCount() == 0) {
            break;
        }
        // Unlike DialogStep this does not end the loop at the borders: a step of +1 at the last
        // symbol shows the same symbol again.
        contextSymbol_ = EvaluationStep(doc_, symbol, dialog.result);
    }
    // Cleared before the repaint, so that the score is drawn without the mark.
    markedSymbol_ = -1;
    RepaintScore();
    caretPlacementFlag_ = false;
}
