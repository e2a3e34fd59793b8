// The score window: a document's score, scrolled and zoomed, with its caret, tooltips and printing.
#pragma once

#include "document/DocumentView.h"
#include "model/app/CommandTarget.h"
#include "view/entry/ScoreGeometry.h"
#include "view/entry/ScoreMarking.h"
#include "view/layout/LayoutSettings.h"
#include "view/ui/CCachedScrollView.h"
#include "view/ui/CMyToolTip.h"
#include "view/ui/ScoreCaret.h"
#include "view/ui/ViewComposeUi.h"
#include "view/ui/ViewInputState.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <array>
#include <functional>
#include <memory>
#include <string>

class CAllgFunktionDlg;
class CAuswert;
class CMainFrame_t;
class CVarnelDoc;
class ComposeDriver;
struct ComposeServices;
class FugueSchemaDisplay;
class ModalSeam;
class NoteOutput;
class NotePreviewer;
class PlaybackListener;
class PlaybackRelay;
class QDialog;
class QMenu;
class QPainter;
class QPrinter;
class ScrollLockIndicator;
class ViewDialogs;
struct KompPar;
struct VarPar;

/// The view of one score document. It registers with the document (which notifies it of changes and
/// asks it for the cursor) and leaves it when destroyed; the document must outlive it. It paints
/// through the cached painting of its base: the layout pass draws the visible pages on the Qt canvas,
/// registers the annotation tooltips and writes the layout records the caret reads. Positions are
/// document units (pixels at zoom 100 %); window coordinates include the scroll position:
/// window = (document × zoom + 50) / 100, document = (window × 100 + zoom / 2) / zoom.
///
/// The note-entry state (edited voice, the next note's fermata and volta, the place-holder,
/// background and parallels switches, the print size, the playing document) is the main frame's,
/// taken from the application at construction (a view without one keeps a frame of its own).
///
/// Make one with Create inside any parent widget (a child frame, a tab, a plain window). As the first
/// stop of the command route it runs its own commands (ViewCommands.cpp lists them).
class CVarnelView : public CCachedScrollView, public DocumentView, public TooltipSink, public CommandTarget {
    Q_OBJECT
public:
    static constexpr int kMinZoom = 30;
    static constexpr int kMaxZoom = 500;
    /// The print commands the main frame's menus call.
    static constexpr int kIdFilePrint = 57607;
    static constexpr int kIdFilePrintDirect = 57608;
    static constexpr int kIdFilePrintPreview = 57609;
    /// The commands of the two context menus.
    static constexpr int kIdChordDescription = 2000;
    static constexpr int kIdChordDescriptionInsert = 2001;
    static constexpr int kIdChordDescriptionDelete = 2002;
    static constexpr int kIdEvaluate = 2003;
    static constexpr int kIdCadenceInfo = 2004;
    static constexpr int kIdVoiceLeadingInfo = 2007;

    /// A view of `doc` inside `parent` (owned by it), after its first update.
    static CVarnelView* Create(CVarnelDoc& doc, QWidget* parent = nullptr);

    explicit CVarnelView(CVarnelDoc& doc, QWidget* parent = nullptr);
    ~CVarnelView() override;
    CVarnelView(const CVarnelView&) = delete;
    CVarnelView& operator=(const CVarnelView&) = delete;

    /// The first update: tooltips, context menus, marked symbol, scroll sizes, marking and drag state.
    /// The child frame's look (maximised or not) is the main frame's choice.
    void OnInitialUpdate();

    // ---- commands: the view is the first stop of a command's route (ViewCommands.cpp) ----
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CommandState& state) override;

    // ---- document and main frame ----
    CVarnelDoc& GetDocument() const { return doc_; }
    CMainFrame_t& GetMainFrame() const { return *frame_; }
    KompPar& GetKompPar();
    VarPar& GetVarPar();
    /// Replaces the score's composing options (a style chosen in the style box); other options than the
    /// score had mark it changed.
    void SetKompPar(const KompPar& par);

    // ---- zoom and coordinates ----
    /// Stores the zoom (clamped to 30-500: the conversion divides by it) and gives a present caret its
    /// new size; nothing is repainted (the caller repaints with RepaintScore).
    void SetZoom(int zoom);
    int GetZoom() const { return zoom_; }
    int ToWindow(int document) const;
    int ToDocument(int window) const;
    /// The caret's size at a zoom: (zoom × 2 + 50) / 100 by (zoom × 32 + 50) / 100.
    static QSize CaretSizeAt(int zoom);

    // ---- caret, cursor and repaints (ViewCaret.cpp) ----
    /// r > 0 repaints with UpdateAfterEdit, 0 with RepaintScore, r < 0 not at all; then the caret goes
    /// to the cursor and is scrolled into view. While the caret-placement flag is set nothing is
    /// repainted or scrolled; the caret is still placed. Every later pass and scroll keeps the caret on
    /// the cursor's element.
    virtual void PlaceCaret(int repaint);
    int GetCursorIndex() const override { return cursorIndex_; }
    void SetCursorIndex(int index) override;
    /// The cursor to the first element starting at or after the time, in voices 0-3 only.
    void SetCursorToTime(int time);
    /// Another edited voice (0-3, 5 the symbol row, negative none) at the cursor's place in the score.
    void ChangeVoice(int voice);
    /// The cursor to the element of the voice nearest the layout position; the voice becomes the
    /// edited one, and outside the soprano the next note's fermata and volta are cleared.
    void MoveCursorToVoice(int voice, int line, int x);
    /// The repaint after a change of notes: accidentals recomputed, a complete pass (a second one when
    /// figured-bass symbols are shown in another mode), the hover mark cleared.
    void UpdateAfterEdit();
    /// A complete pass and repaint; the hover mark cleared.
    void RepaintScore();
    /// Scrolls in whole steps so that the window point is visible (nothing while Scroll Lock is on).
    void ScrollIntoView(int x, int y);
    void EnsureVisible(int y, int x);
    ScoreCaret& GetCaret() { return caret_; }
    /// Creates the solid caret at the zoom's size (hidden; Show makes it appear).
    void CreateSolidCaret();
    /// While set, PlaceCaret neither repaints nor scrolls (bar-line insertion, the right button).
    void SetCaretPlacementFlag(bool set) { caretPlacementFlag_ = set; }
    bool GetCaretPlacementFlag() const { return caretPlacementFlag_; }

    // ---- what the document asks of its views ----
    void CloseFugenSchemaGrafik() override;
    /// The view takes the fugue schema's window (closed and deleted with the view or the next edit);
    /// while the window exists, the play position goes to its `display` (none: it shows none).
    void SetFugenSchemaGrafik(QWidget* window, FugueSchemaDisplay* display = nullptr);
    QWidget* GetFugenSchemaGrafik() const { return fugenSchema_; }
    void DelTool(TooltipKind kind, int toolId) override;
    /// Lays out at once and repaints.
    void OnDocumentUpdate() override;
    /// Schedules a repaint.
    void Invalidate() override;

    // ---- tooltips the layout pass registers ----
    void AddNoteTool(int id, const ToolRect& rect, const std::string& text) override;
    void AddSymbolTool(int id, const ToolRect& rect, const std::string& text) override;
    CMyToolTip& GetNoteToolTip() { return noteTip_; }
    CMyToolTip& GetSymbolToolTip() { return symbolTip_; }
    /// Shows the tip of the tool under a client point (note tools before symbol tools); false when
    /// there is none.
    bool ShowToolTipAt(QPoint client, QPoint global);

    // ---- marking, highlights and the state of the last pass ----
    const ScoreMarking& GetMarking() const { return marking_; }
    void SetMarking(const ScoreMarking& marking) { marking_ = marking; }
    void ResetSelection() { marking_ = ScoreMarking{}; }
    int GetMarkedSymbol() const { return markedSymbol_; }
    void SetMarkedSymbol(int index) { markedSymbol_ = index; }
    ViewInputState& GetInputState() { return input_; }
    /// Set by every pass of the view: a keyboard highlight drawn before is stale from then on.
    bool IsDrawn() const { return drawn_; }
    void ClearDrawnMark() { drawn_ = false; }
    /// The last system of the last pass, and the last one that holds something.
    int GetLastSystemIndex() const { return lastSystem_; }
    int GetLastFilledSystem() const { return lastFilledSystem_; }
    /// The passes the view has run for the screen (painting or laying out a hidden view).
    int GetPassCount() const { return passCount_; }
    /// What the view tells the layout pass for the screen.
    LayoutSettings MakeLayoutSettings() const;
    /// Context menu 1 (symbol commands) or 2 (voice-leading info); null before the first update.
    QMenu* GetContextMenu(int which) const;
    void SetScrollLockIndicator(const ScrollLockIndicator* indicator);

    // ---- printing (ViewPrinting.cpp) ----
    /// Runs the print dialog (or nothing, `direct`) for sheets 1 to the last; n pages per sheet side
    /// from the print size. False when the dialog was cancelled.
    bool OnPreparePrinting(QPrinter& printer, bool direct = false);
    void OnBeginPrinting() {}
    /// Prints one sheet (from 1) on the painter's device: its cells, one score page each.
    void OnPrint(QPainter& painter, int sheet);
    /// Prints score page `page` (from 1) into `cell` (device pixels) of the painter's device: the page
    /// inside its margin, drawn by the layout pass for that page alone.
    void PrintPage(QPainter& painter, int page, const QRect& cell);
    void OnEndPrinting(QPainter& painter);
    /// Prints the sheets the printer's range asks for; false when the printer cannot be painted on.
    bool PrintSheets(QPrinter& printer);
    /// Command 57607: the print dialog, then printing. True when the sheets were printed.
    bool OnFilePrint();
    /// Command 57608: straight to the default printer, or through the print dialog (where a PDF file
    /// can be chosen) when no printer is installed. True when the sheets were printed.
    bool OnFilePrintDirect();
    /// Straight to the printer of that name (the command line's "/pt"); a printer that is not installed
    /// is said in a message and nothing is printed. True when the sheets were printed.
    bool OnFilePrintTo(const std::string& printerName);
    /// Command 57609: the print preview.
    void OnFilePrintPreview();
    /// Replaces the print dialog (tests; the argument is the last sheet); true prints.
    void SetPrintDialogRunner(std::function<bool(QPrinter&, int)> runner) {
        printDialog_ = std::move(runner);
    }
    int GetPrintPage() const { return printPage_; }
    int GetPagesPerSheetSide() const { return pagesPerSide_; }

    // ---- compose commands (VarnelViewCompose.cpp) ----
    /// The style catalogue, cadences and memories of the running program (observed); without them the
    /// compose commands do nothing.
    void SetComposeServices(ComposeServices* services) { composeServices_ = services; }
    ComposeServices* GetComposeServices() const { return composeServices_; }
    /// The commands' window side: marking, caret, cursor, repaints and the dialogs' runner.
    ViewComposeUi& GetComposeUi() { return composeUi_; }
    /// Runs a compose command of the menus, toolbars or context menus; false for any other id.
    bool OnComposeCommand(int id);
    static bool IsComposeCommand(int id);
    // Each runs one command on the view's document and returns the driver's result.
    int OnHarmonisieren();
    int OnAussetzen();
    int OnTonsatz();
    int OnGeneralbass();
    int OnUmspielen();
    int OnStimmeDoppeln();
    int OnHarmonischeAnalyse();
    int OnStimmfanalyse();
    /// The voice-leading examination; with flag 0 the dialog is skipped (the context menu's form).
    int OnStimmfuehrungsanalyse(int dialogFlag);
    int OnOptionen();
    int OnVariationsmodell();
    int OnFugenschemata();
    int OnAmbitus();
    int OnVariieren();
    int OnTonsatzvariation();
    int OnBegleitmuster();
    int OnKanon();
    int OnFuge();
    // ---- context menus and the harmony-symbol commands (ViewContextMenus.cpp, ViewSymbolCommands.cpp) ----
    static constexpr int kIdCorrectVoiceLeading = 2008;
    /// Where the view runs its modal dialogs and context menus; null restores the real ones. Observed.
    void SetModalSeam(ModalSeam* seam);
    int RunModalDialog(QDialog& dialog);
    /// The symbol the symbol commands act on; -1 after a note's context menu.
    int GetContextSymbol() const { return contextSymbol_; }
    void SetContextSymbol(int index) { contextSymbol_ = index; }
    /// The element of the last context menu: row 4 and the symbol index, or a voice and an element
    /// index; (-1, -1) none.
    QPoint GetContextElement() const { return {contextRow_, contextIndex_}; }
    /// The right button released at a layout point (system, x within the page, y within the system
    /// slot) and a client point: the symbol menu on the symbol row, the note menu on a note, or in
    /// bar-line mode the nearest bar line deleted. Nothing while any document plays.
    void OnRButtonUpAt(int system, int x, int y, QPoint client);
    /// The right button released at a client point of the viewport (OnRButtonUpAt at its layout point).
    void OnRButtonUp(QPoint client);
    /// Runs a command of the context menus (2000-2004, 2007, 2008); false for any other id.
    bool OnContextCommand(int id);
    /// 2000: edits the context symbol in the dialog of the display mode, stepping on request.
    void OnFunktionsbez();
    /// 2001: inserts new symbols at the context symbol.
    void OnFunkteinf();
    /// 2002: deletes the context symbol.
    void OnFunktloesch();
    /// 2003: the evaluation dialog on the chord sounding at the context symbol.
    void OnFunktauswerten();
    /// 2004: the context symbol's cadence annotation in an information box.
    void OnKadenzInfo();
    /// 2007: the voice-leading annotation of the context symbol or note in an information box.
    void OnStimmfuehrungInfo();
    /// 2008: realises the chords around the context element again and examines the voice leading.
    void OnAussetzenLokal();
    /// Enter at the caret (the key table calls it when the score has symbols): the symbol at the
    /// caret's place becomes the context symbol and opens in its dialog, with Shift in the evaluation.
    void OnEnterKey(bool shift);

    // ==== keyboard note entry, the pointer and the marking ====
    // Keys (VarnelViewKeys.cpp), insertions and in-place changes at the caret (VarnelViewEntry.cpp),
    // cursor keys and the keyboard marking (VarnelViewCursor.cpp), the pointer, focus and cursor
    // shapes (VarnelViewMouse.cpp), the marking's edit commands (VarnelViewEdit.cpp).

    /// A key went down: the key code, repeat count and key flags of the key translation
    /// (KeyTranslator.h) with the keyboard modifiers of the event. During playback only Esc acts (it
    /// stops); during playing-in only the main frame sees the key; otherwise the flags are refreshed,
    /// the view's key table runs, then the main frame's note-entry keys.
    void OnKeyDown(int key, int repeatCount, int keyFlags, Qt::KeyboardModifiers modifiers);
    /// A key went up: the flags are refreshed, the key logged and passed to the main frame.
    void OnKeyUp(int key, int repeatCount, int keyFlags, Qt::KeyboardModifiers modifiers);
    /// A note at the staff line with the main frame's value, dot and accidental, and this fermata and
    /// volta; modifier > 0 doubles, < 0 halves its length. Nothing below line 1; a refused insertion
    /// (full voice, or no room before the final bar line) moves no cursor and sounds nothing.
    void InsertNoteAtCursor(int line, bool fermata, int volta, int modifier);
    /// A rest of the main frame's value (and dot), changed by the modifier first.
    void InsertRestAtCursor(int modifier);
    /// A rest of the length at the cursor.
    void InsertRest(int length);
    /// The dotted pair's step after an insertion of the length.
    void AdvanceDottedPair(int length);
    /// The cursor keys in the voice (0-3, 5 the symbol row), with the flags of the last key message.
    void CursorRight(int voice);
    void CursorLeft(int voice);
    void CursorUp(int voice);
    void CursorDown(int voice);

    /// The marking: cleared (rows, positions, keyboard state, anchor, drag; no repaint), and whether
    /// there is one.
    void ClearMarking();
    bool HasMarking() const;
    /// Around every cursor key: with Shift they start, take over and extend the keyboard marking.
    void BeginCursorMove();
    void EndCursorMove();
    /// Draws (or removes, `erase`) the keyboard highlight from the anchor to element `index` of `row`
    /// and keeps the marking it shows. The highlight is drawn over the kept picture until the score is
    /// drawn again, which then shows the marking itself.
    void Invert2(int row, int index, bool erase);
    bool IsKeyboardHighlightShown() const;
    /// Halves (-1) or doubles (+1) the lengths in the marking.
    void ScaleMarkedDurations(int direction);
    /// The Delete command with a marking; false when it was refused (it would run a voice past the final
    /// bar line).
    bool DeleteMarkedRange();
    int GetKeyboardMarkingState() const { return input_.keyboardState; }
    int GetAnchorRow() const { return input_.anchorRow; }
    int GetAnchorIndex() const { return input_.anchorIndex; }
    void SetAnchor(int row, int index) {
        input_.anchorRow = row;
        input_.anchorIndex = index;
    }

    /// The edit commands (Select all, Cut, Copy, Paste, Delete, Undo, Redo, Justify).
    void OnBearbeitenAlles();
    void OnBearbeitenAusschneiden();
    void OnBearbeitenKopieren();
    void OnBearbeitenEinfuegen();
    void OnBearbeitenLoeschen();
    void OnBearbeitenRckgngig();
    void OnBearbeitenRedo();
    void OnBearbeitenPlatzhalter();
    void OnPlatzhalterRand();
    bool OnEditCommand(int id);
    bool OnUpdateEditCommand(int id, CommandState& state);

    /// A client point as a layout point: scroll position added, in document units, then system, x in
    /// the page and y in the system slot.
    geometry::LayoutPoint PointToLayout(QPoint client) const;
    int StaffPositionFromY(int y, bool lowerStaff) const;
    geometry::NearestNote FindNearestNote(int y, int system, int x) const;
    QPoint DocToDevice(QPoint point) const;
    QRect DocToDeviceRect(const QRect& rect) const;
    QPoint DeviceToDoc(QPoint point) const;
    void UpdateToolTips();
    /// The entry cursor's index for the note-entry state (EntryCursors); -1 for the default cursor.
    int GetEntryCursorIndex() const;
    bool HasFocusFlag() const { return input_.focus; }
    /// The region a running drag shows; no marking when none.
    ScoreMarking GetDragRegion() const;

protected:
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    /// The pointer left the score (the viewport's leave): the hover mark goes.
    void OnMouseLeave();
    /// Draws the hover mark and the drag region over the kept picture.
    void PaintInputOverlays(QPainter& painter);

private:
    void InitInputHandling();
    void RefreshKeyFlags(Qt::KeyboardModifiers modifiers);
    /// The view's key table; true when a row took the key.
    bool HandleKey(int key);
    bool HandleEditKey(int key);
    bool HandleInsertKey(int key);
    void InsertBarLineAtCaret();
    void DeleteBarLineAtCaret();
    void ToggleDot();
    void RepeatLastElement(bool tied);
    void ChangeLengthAtCaret(bool lengthen);
    void ChangePitchAtCaret(bool up);
    void ClearEntryState();
    /// Deletes element i of the voice and trims surplus empty symbols as one undo step; false when the
    /// deletion was refused (a triplet it breaks up would run the voice past the final bar line).
    bool DeleteNoteAndTrim(int voice, int i);
    /// Whether the voice may grow by `length` without running past the final bar line; when it may
    /// not, the user is told why and the entry is refused.
    bool RoomBeforeFinalBarLine(int voice, int length);
    /// Runs an edit of the document (CVarnelDoc::EditWithinFinalBarLine); when it would run a voice
    /// past the final bar line it is taken back, the user is told why, and the answer is false.
    bool EditWithinFinalBarLine(const std::function<void()>& edit);
    /// Tells the user that an edit was refused because a voice would run past the final bar line.
    void RefuseRunPastFinalBarLine();
    /// Copies the marking's rows into the internal clipboard; false when the marking has no rows, which
    /// leaves the clipboard alone.
    bool CopyMarking();
    void CursorUpOrDown(int voice, bool up);
    void JumpToBarLine(int voice, bool forward);
    /// The cursor to the voice's element nearest its place `systems` systems later (earlier when
    /// negative; before the first system: its start).
    void JumpToSystem(int voice, int systems);
    void EntryByClick(const geometry::LayoutPoint& point, bool shift);
    void PlainClick(const geometry::LayoutPoint& point);
    void BarLineClick(const geometry::LayoutPoint& point);
    void UpdateHoverMark(QPoint client);
    void UpdateDrag(QPoint client);
    void SetEntryCursorShape();
    bool IsAnyDocumentPlaying() const;
    /// Seams for the commands of other parts of the view: the note preview, the triplet key and the
    /// title page of a double click.
    void PreviewEnteredNote(int voice, int index);
    void OnTripletKey();
    void OnTitleDoubleClick();

protected:
    void OnDraw(QPainter& painter) override;
    void PaintOverCache(QPainter& painter) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent* event) override;

private:
    /// Invalidates and updates at once: a complete pass, on the screen's cache when the view shows,
    /// else on a canvas that draws nothing (the records, scroll sizes and tooltips stay fresh).
    void UpdateNow();
    bool IsShowingScore() const;
    /// What follows every screen pass: its results kept, scroll sizes, messages (queued), and the caret
    /// put where the new layout has the cursor.
    void AfterPass(const LayoutResult& result);
    /// The caret to the cursor's point by the layout records and the scroll position as they are now,
    /// without repainting or scrolling; out of sight while no voice is edited. The caret is kept in
    /// client coordinates, so every pass (the cursor's element may have moved) and every scroll calls
    /// it, or the caret would stay where the score was.
    void PutCaretAtCursor();
    void BuildContextMenus();
    int PageHeight() const;
    // Context menus and symbol commands.
    void TrackContextMenu(QMenu& menu, QPoint client);
    void PrepareSymbolMenu(QMenu& menu, int symbol);
    void PrepareNoteMenu(QMenu& menu, int voice, int index);
    void DeleteBarLineAt(int system, int x);
    std::unique_ptr<CAllgFunktionDlg> MakeSymbolDialogForView();
    bool RunSymbolDialog(CAllgFunktionDlg& dialog, int symbol);
    QPoint SymbolDialogPosition(int symbol) const;
    void StoreSymbolDialogPosition(int symbol, QPoint position);
    void ScrollSymbolIntoView(int symbol);
    void WarnAboutModulation(int symbol, bool changed);
    void FillSoundingChord(CAuswert& dialog, int symbol) const;

    CVarnelDoc& doc_;
    std::unique_ptr<CMainFrame_t> ownFrame_;
    CMainFrame_t* frame_;
    const ScrollLockIndicator* scrollLock_;

    CMyToolTip noteTip_;
    CMyToolTip symbolTip_;
    ScoreCaret caret_;
    QMenu* contextMenus_[2] = {nullptr, nullptr};
    QPointer<QWidget> fugenSchema_;
    std::function<bool(QPrinter&, int)> printDialog_;

    int zoom_ = 100;
    int cursorIndex_ = 0;
    ViewInputState input_;
    bool caretPlacementFlag_ = false;
    ScoreMarking marking_;
    int markedSymbol_ = -1;
    // The last pass.
    int lastSystem_ = 0;
    int lastFilledSystem_ = 0;
    bool drawn_ = false;
    int passCount_ = 0;
    // Printing.
    int printPage_ = 0;
    int pagesPerSide_ = 1;
    int firstSheet_ = 1;
    int lastSheet_ = 1;
    // Composing.
    int RunCompose(const std::function<int(ComposeDriver&)>& command);
    ViewComposeUi composeUi_{*this};
    ComposeServices* composeServices_ = nullptr;
    int composeDepth_ = 0;
    // Context menus and symbol commands.
    /// The real dialogs and menus unless a test set its own; never null after construction.
    ModalSeam* modalSeam_ = nullptr;
    int contextSymbol_ = -1;
    int contextRow_ = -1;
    int contextIndex_ = -1;

    // ==== note properties, playback and the document-level commands ====
    // The note-property commands of the "Notes" toolbar (VarnelViewNotes.cpp), playback, the note
    // preview and rhythmic playing-in (VarnelViewPlayback.cpp), the commands on the whole document
    // (VarnelViewDocument.cpp).
public:
    /// Beams (value 0 split, 1 connect) on the element before the caret, or on every marked element but
    /// the last of each marked voice row; ties on the element before the caret.
    void OnSplitBeams();
    void OnConnectBeams();
    void OnRemoveTie();
    void OnSetTie();
    /// Triplets: made of a marking of one row; dissolved at the caret or over the marking; key R does
    /// whichever applies.
    void OnCreateTriplet();
    void OnDeleteTriplet();
    void ToggleTriplet();
    bool CanCreateTriplet() const;
    bool CanDeleteTriplet() const;
    /// The accidental buttons: the next note's mark while a note value is chosen, else the written
    /// accidental of the element at the caret (3 natural, 1 sharp, -1 flat, 2 and -2 double).
    void SetAccidental(int accidental);
    /// The dot button: the next note's dot while a value is chosen, else the dot of an element near the
    /// caret.
    void OnPunktieren();
    /// Adds a dot to the element's written length, or takes it away; a length of 3 or less and one that
    /// would exceed the longest note stay.
    void ToggleDot(int voice, int index);
    void OnFermate();
    /// The volta buttons (1 prima, 2 secunda).
    void SetVolta(int volta);
    void OnVoltaPrima() { SetVolta(1); }
    void OnVoltaSecunda() { SetVolta(2); }
    /// The update rules of the beam and tie buttons.
    void OnUpdateSplitBeams(CommandState& state) const;
    void OnUpdateConnectBeams(CommandState& state) const;
    void OnUpdateRemoveTie(CommandState& state) const;
    void OnUpdateSetTie(CommandState& state) const;
    bool OnNotePropertyCommand(int id);
    bool OnUpdateNotePropertyCommand(int id, CommandState& state) const;

    /// F9: stops this document's playback, or plays the score from the caret with the caret following.
    void OnAbspielen();
    /// Plays the current voice alone (the other voices' switches are put back at the end).
    void OnAbspielenStimme();
    void OnMidireset();
    /// Rhythmic playing-in into a voice.
    void OnHoerenRhyth();
    /// Playback's news on the user-interface thread: the end (ignored for another document), the
    /// element index of the current voice, the play position for the fugue schema.
    void OnEndPlay(const CVarnelDoc* doc);
    void OnPlayPosition(int index);
    void OnPlayPositionSchema(int position);
    /// Sounds element `index` of the voice for the preview time (after each entered or changed note).
    void OnPreviewNote(int voice, int index);
    /// Where playback starts: the earliest onset of any voice at the caret's element (0 without a
    /// voice); at a layout position, compared as unsigned numbers so that a voice with nothing after the
    /// point never wins.
    unsigned GetCursorTime() const;
    unsigned EarliestTimeAtLayout(int system, int x) const;
    PlaybackListener& GetPlaybackListener();
    /// The way to the playback library (the program's unless set; observed, outliving the view).
    void SetNoteOutput(NoteOutput* output);
    NoteOutput& GetNoteOutput() const;
    /// The previewed notes still sounding.
    int GetPendingPreviews() const;
    bool OnPlaybackCommand(int id);
    bool OnUpdatePlaybackCommand(int id, CommandState& state) const;

    /// The document options sheet on a page (0 title, 1 key, 2 time signature, -1 its first page),
    /// then every view refreshed and the current voice's instrument sent again.
    void OnDocOptionen(int page);
    void OnDokuTitel();
    void OnDokuTonart();
    void OnDokuTakt();
    void OnDokuOptionen();
    void OnHoerenInstrumente();
    void OnHoerenTempo();
    void OnDokuVp();
    /// The display mode of the harmony symbols (0 function theory, 1 roman numerals, 2 chord theory, 3
    /// jazz, 4 figured bass), also written to the settings.
    void SetChordDescription(int mode);
    /// The instruments dialog and the playing-in window (observed, outliving the view; none: those two
    /// commands open nothing). The view's other dialogs run through its modal seam.
    void SetDialogs(ViewDialogs* dialogs) { dialogs_ = dialogs; }
    bool OnDocumentCommand(int id);
    bool OnUpdateDocumentCommand(int id, CommandState& state) const;

protected:
    void customEvent(QEvent* event) override;

private:
    /// With no marking or the marking's rows, the beams (or ties) of one button.
    void SetBeams(bool value);
    void SetTies(bool value);
    /// The element the fermata (last) or a volta (first) acts on: with a marking the last or first marked
    /// element of the highest marked voice (`voice` becomes that voice), else the element at the caret of
    /// `voice`; -1 for none.
    int MarkedOrCaretElement(bool first, int& voice) const;
    /// Play's first steps: this document playing stops; true when playback may start (no document
    /// plays and the main frame allows it).
    bool StopOrMayPlay();
    /// The playing caret while playback runs, the normal one after it (only while the view has the
    /// focus).
    void UsePlayCaret(bool playing);
    /// What the end of playback restores: the voice switches, the voice, the fugue schema's cursor and
    /// the menu bar.
    void RestoreAfterPlayback();
    /// Before the view goes: its playback ended (no news comes any more) and every preview note ended.
    void EndPlaybackAndPreviews();

    NoteOutput* output_ = nullptr;
    ViewDialogs* dialogs_ = nullptr;
    std::unique_ptr<NotePreviewer> previewer_;
    std::unique_ptr<PlaybackRelay> playbackRelay_;
    FugueSchemaDisplay* fugueSchemaDisplay_ = nullptr;
    int playStartVoice_ = 0;
    int playStartIndex_ = 0;
    std::array<bool, 4> savedVoiceSwitches_ = {true, true, true, true};
    bool playbackStarted_ = false;
};
