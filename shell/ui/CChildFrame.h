// The window of one score inside the main window: its document and its score view.
#pragma once

#include "model/app/CommandTarget.h"
#include "model/app/MainFrameHost.h"

#include <QMdiSubWindow>
#include <memory>

class CVarnelDoc;
class CVarnelView;

/// What a child frame asks of the one who keeps the documents: whether it may close (a changed score is
/// offered for saving first), and the document commands, which may need the other documents too.
class ChildFrameOwner {
public:
    virtual ~ChildFrameOwner() = default;
    /// Asks to save a changed document; false when the user cancelled or the save failed.
    virtual bool SaveModified(CVarnelDoc& doc) = 0;
    /// Runs or updates a document command for this document; false when it is not one.
    virtual bool OnDocumentCommand(CVarnelDoc& doc, int id) = 0;
    virtual bool OnUpdateDocumentCommand(CVarnelDoc& doc, int id, CommandState& state) = 0;

protected:
    ChildFrameOwner() = default;
    ChildFrameOwner(const ChildFrameOwner&) = default;
    ChildFrameOwner& operator=(const ChildFrameOwner&) = default;
};

/// A score window: an MDI child that owns its document and shows it in one score view. It is the
/// document's stop on the command route and the main frame's view of the active score. Closing it asks
/// to save a changed score (Cancel keeps it open); a playing score is stopped before it goes. Deleted
/// when closed.
class CChildFrame final : public QMdiSubWindow, public FrameScoreView, public CommandTarget {
    Q_OBJECT
public:
    CChildFrame(std::unique_ptr<CVarnelDoc> doc, ChildFrameOwner& owner, QWidget* parent = nullptr);
    ~CChildFrame() override;
    CChildFrame(const CChildFrame&) = delete;
    CChildFrame& operator=(const CChildFrame&) = delete;

    CVarnelDoc& GetDocument() const { return *doc_; }
    CVarnelView& GetView() const { return *view_; }
    /// The next close asks nothing (the question was asked already, or the program ends).
    void SetCloseWithoutAsking() { closeWithoutAsking_ = true; }
    /// The window title follows the document's title.
    void UpdateTitle();

    // FrameScoreView
    FrameDocument* GetFrameDocument() const override;
    void ChangeVoice(int voice) override;
    void SetCursorToTime(int time) override;
    bool GetVoiceSound(int v, TuneVoiceSettings& settings, int& volume) const override;
    void GetAlterationsAtCursor(int v, std::int8_t alterations[7]) const override;
    void InsertNoteAtCursor(int line, bool fermata, int volta, int modifier) override;
    void InsertRestAtCursor(int modifier) override;
    void RecordNoteOn(int key, std::int64_t time) override;
    void RecordNoteOff(int key, std::int64_t time) override;
    int GetRecordingVoice() const override;

    // CommandTarget: the document's commands.
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CommandState& state) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<CVarnelDoc> doc_;
    CVarnelView* view_;
    ChildFrameOwner& owner_;
    bool closeWithoutAsking_ = false;
};
