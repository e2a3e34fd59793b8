// The window of one score inside the main window: its document and its score view.
#include "shell/ui/CChildFrame.h"

#include "document/CVarnelDoc.h"
#include "view/ui/CVarnelView.h"

#include <QCloseEvent>
#include <QIcon>
#include <QPixmap>

CChildFrame::CChildFrame(std::unique_ptr<CVarnelDoc> doc, ChildFrameOwner& owner, QWidget* parent)
    : QMdiSubWindow(parent), doc_(std::move(doc)), view_(nullptr), owner_(owner) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Tabs carry no document icon: an empty picture stands in for the default one.
    QPixmap none(1, 1);
    none.fill(Qt::transparent);
    setWindowIcon(QIcon(none));
    view_ = CVarnelView::Create(*doc_, this);
    setWidget(view_);
    setFocusProxy(view_);
    UpdateTitle();
}

CChildFrame::~CChildFrame() {
    // The view unregisters from the document when it dies, so it goes first; a playing score stops
    // before its document is destroyed (the document's destructor also ends its playback).
    doc_->RequestStopPlay();
    delete view_;
    view_ = nullptr;
}

void CChildFrame::UpdateTitle() {
    const QString title = QString::fromStdString(doc_->GetTitle());
    if (windowTitle() != title) {
        setWindowTitle(title);
    }
}

FrameDocument* CChildFrame::GetFrameDocument() const {
    return doc_.get();
}

void CChildFrame::ChangeVoice(int voice) {
    view_->ChangeVoice(voice);
}

void CChildFrame::SetCursorToTime(int time) {
    view_->SetCursorToTime(time);
}

bool CChildFrame::GetVoiceSound(int v, TuneVoiceSettings& settings, int& volume) const {
    if (v < 0 || v >= CVarnelDoc::kVoiceCount) {
        return false;
    }
    settings = doc_->GetVoiceSettings(v);
    volume = doc_->GetVolume(v);
    return true;
}

void CChildFrame::GetAlterationsAtCursor(int v, std::int8_t alterations[7]) const {
    doc_->GetAlterationsAt(v, view_->GetCursorIndex(), alterations);
}

void CChildFrame::InsertNoteAtCursor(int line, bool fermata, int volta, int modifier) {
    view_->InsertNoteAtCursor(line, fermata, volta, modifier);
    view_->GetInputState().lastEnteredLine = line;
}

void CChildFrame::InsertRestAtCursor(int modifier) {
    view_->InsertRestAtCursor(modifier);
}

void CChildFrame::RecordNoteOn(int key, std::int64_t time) {
    doc_->RecordNoteOn(key, time);
}

void CChildFrame::RecordNoteOff(int key, std::int64_t time) {
    doc_->RecordNoteOff(key, time);
}

int CChildFrame::GetRecordingVoice() const {
    return doc_->GetRecordingVoice();
}

bool CChildFrame::OnCommand(int id) {
    return owner_.OnDocumentCommand(*doc_, id);
}

bool CChildFrame::OnUpdateCommand(int id, CommandState& state) {
    return owner_.OnUpdateDocumentCommand(*doc_, id, state);
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    if (!closeWithoutAsking_ && !owner_.SaveModified(*doc_)) {
        event->ignore();
        return;
    }
    doc_->RequestStopPlay();
    QMdiSubWindow::closeEvent(event);
}
