// The fugue schema window: a tool window showing a template's chart, its play cursor and its clicks.
#pragma once

#include "forms/graphic/FugueSchemaDisplay.h"
#include "forms/graphic/SchemaChart.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class CFugenSchemaScrollWnd;
class Formschema;

/// Who shows a schema window and hears of its clicks: the template editor, or the score's fugue command.
class SchemaGraphicOwner {
public:
    virtual ~SchemaGraphicOwner() = default;
    /// A click took a block of a row: the editor node of its part (0 none), what its row shows (a score
    /// voice 0-3, 100 + row for a numbered row, -1 none) and its start in sixteenths.
    virtual void OnSchemaBlockClicked(int node, int rowVoice, int start16) = 0;
    /// The window was closed by the user; it is hidden, not deleted.
    virtual void OnSchemaGraphicClosed() {}
};

/// The owner of the fugue command's window: a click on a block makes its row's score voice the edited
/// voice and moves the caret to the block's start (in 1/48 units). A row without a score voice does
/// nothing. The command gives the main frame's two operations.
class ScoreSchemaOwner final : public SchemaGraphicOwner {
public:
    ScoreSchemaOwner(std::function<void(int voice)> setCurrentVoice,
                     std::function<void(int time48)> jumpToTime)
        : setCurrentVoice_(std::move(setCurrentVoice)), jumpToTime_(std::move(jumpToTime)) {}
    void OnSchemaBlockClicked(int node, int rowVoice, int start16) override;

private:
    std::function<void(int)> setCurrentVoice_;
    std::function<void(int)> jumpToTime_;
};

/// The resizable tool window "schema graphic" (712): a chart of one fugue template (owned) in a
/// scrolling view filling it less 10 pixels at the bottom, with the template's name as its title. Its
/// owner window is its Qt parent; the owner object only observes it (and may be null).
///
/// The template editor keeps one beside itself; the fugue command makes one after composing and the
/// score view drives it through `FugueSchemaDisplay`: the play position while playing, Close before
/// it deletes the window. Closing by the user hides the window and tells the owner.
class CFugenSchemaGrafik : public QWidget, public FugueSchemaDisplay {
    Q_OBJECT

public:
    static constexpr int kDialogId = 712;
    static constexpr int kBottomMargin = 10;

    CFugenSchemaGrafik(QWidget* ownerWindow, SchemaGraphicOwner* owner,
                       std::unique_ptr<Formschema> schema = nullptr);
    ~CFugenSchemaGrafik() override;

    /// Places the window beside its owner's window (`owner` in screen pixels): x = its right, y =
    /// min(top, 300), 500 x 500, kept on the screen.
    void PlaceWindow(const QRect& owner);
    /// Shows `schema` (null: none), owned from now on, with `highlightedNode`'s part framed, bars of
    /// `barLength` sixteenths (below 1: the template's own), and with a voice mapping the rows in the
    /// order of `rowVoices` (see SchemaChart::SetFormschema). Repaints at once.
    void SetFormschema(std::unique_ptr<Formschema> schema, int highlightedNode, int barLength = -1,
                       const int* voiceMapping = nullptr, const std::vector<int>& rowVoices = {});
    /// One band per section, or all sections on one line.
    void ToggleSectionBands();

    void SetPlayPosition(int time48) override;
    void Close() override;

    const SchemaChart& GetChart() const { return chart_; }
    CFugenSchemaScrollWnd& GetScrollView() const { return *scrollView_; }

    /// A left click at content coordinates (from the scrolling view).
    void OnContentClick(int x, int y);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    SchemaGraphicOwner* owner_;
    SchemaChart chart_;
    CFugenSchemaScrollWnd* scrollView_;
};
