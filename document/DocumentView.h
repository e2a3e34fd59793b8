// What the document needs of the views that show it.
#pragma once

/// The two tooltip lists of a view. Their identifiers overlap (a note's is voice + 4 × index + 1, a
/// symbol's index + 1), so a removal names its list.
enum class TooltipKind { kNote, kSymbol };

/// A view of a score document, as the document sees it: the document notifies its views and asks
/// the first of them for the cursor, but never draws. The Qt view implements this; tests use fakes.
/// The document only observes its views; each view registers itself and unregisters before it dies.
class DocumentView {
public:
    virtual ~DocumentView() = default;

    /// Index of the cursor element in the voice being edited.
    virtual int GetCursorIndex() const = 0;
    /// Stores the cursor index and places the caret.
    virtual void SetCursorIndex(int index) = 0;
    /// Closes and forgets the view's fugue-schema graphic window, when it has one.
    virtual void CloseFugenSchemaGrafik() = 0;
    /// Removes the tooltip registered under this identifier from the note or the symbol list (note
    /// annotations: voice + 4 × index + 1; harmony symbols: symbol index + 1).
    virtual void DelTool(TooltipKind kind, int toolId) = 0;
    /// Lays out and repaints after the document changed.
    virtual void OnDocumentUpdate() = 0;
    /// Marks the whole view as needing a repaint.
    virtual void Invalidate() = 0;
};
