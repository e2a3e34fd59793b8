// The style analysis's example scores shown in score windows of the main window.
#include "shell/ui/ChildWindowScoreHost.h"

#include "document/CVarnelDoc.h"
#include "shell/ui/CChildFrame.h"
#include "shell/ui/MainFrameWindow.h"
#include "view/ui/CVarnelView.h"

#include <QApplication>
#include <QCursor>

namespace {

// Loads a score into a document, hands that document to a new child window of the main frame, and
// later finds the window again from the document alone. The match is by the document's address,
// not its path, so another window showing the same file is never picked. When no window holds the
// document, updating, repainting and closing do nothing.
CChildFrame* WindowOf(MainFrameWindow& window, const CVarnelDoc& doc) {
    for (CChildFrame* child : window.ChildFrames()) {
        if (&child->GetDocument() == &doc) {
            return child;
        }
    }
    return nullptr;
}

} // namespace

CVarnelDoc* ChildWindowScoreHost::OpenScore(const std::string& path) {
    auto doc = std::make_unique<CVarnelDoc>();
    if (!doc->OnOpenDocument(path)) {
        return nullptr;
    }
    doc->SetPathName(path, true);
    // Taken before the move below, which leaves `doc` empty.
    CVarnelDoc* opened = doc.get();
    const CChildFrame* active = window_.ActiveChild();
    // The new window is maximized when it is the first one or the active one is maximized.
    window_.AddChildFrame(std::move(doc), active == nullptr || active->isMaximized());
    return opened;
}

void ChildWindowScoreHost::UpdateScore(CVarnelDoc& doc) {
    if (CChildFrame* child = WindowOf(window_, doc)) {
        child->GetView().UpdateAfterEdit();
    }
}

void ChildWindowScoreHost::RepaintScore(CVarnelDoc& doc) {
    if (CChildFrame* child = WindowOf(window_, doc)) {
        child->GetView().RepaintScore();
    }
}

void ChildWindowScoreHost::CloseScore(CVarnelDoc& doc) {
    // Deleting sends no close event, and deleting null does nothing.
    delete WindowOf(window_, doc);
}

void ChildWindowScoreHost::SetWaitCursor(bool on) {
    // Qt stacks override cursors, so repeated calls with the same value must not push or pop
    // twice.
    if (on && !waitCursor_) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else if (!on && waitCursor_) {
        QApplication::restoreOverrideCursor();
    }
    waitCursor_ = on;
}
