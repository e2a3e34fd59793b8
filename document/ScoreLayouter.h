// The layout pass as the score document sees it: the interface, its width limit and its registration.
#pragma once

#include <array>

class CVarnelDoc;

/// Lays a score out into systems and writes the result back into the document: the layout position
/// of every element, bar line and harmony symbol (`CVarnelDoc::SetNoteLayout`, `SetTaktstrichLayout`,
/// `SetFunktionLayout`), the document's modcount (reset to 0, then the count of symbol-row changes),
/// maxline (the index of the last system) and page size. It also appends empty symbols until every
/// column with a note or rest has one, and deletes elements of length 0 that are not place-holders;
/// neither takes an undo step or marks the document modified, and the busy mark is left as found.
///
/// The document asks the registered layouter whenever it needs fresh positions without a window (the
/// spacing passes), and so do the engine's write-backs and the exports. The program registers the
/// layout pass without window (`WindowlessScoreLayouter`, view/layout/DrawScore.h); tests may
/// register a deterministic fake. The layouter only observes the document for the duration of one call.
class ScoreLayouter {
public:
    /// The usable width of a system: every pass lays systems out up to it, the spacing pass fills each
    /// system to it, and a bar line recorded at or beyond it ends its system.
    static constexpr int kLineWidthLimit = 496;

    virtual ~ScoreLayouter() = default;

    /// Lays out every system of the document and stores the positions, drawing nothing.
    virtual void LayoutScore(CVarnelDoc& doc) = 0;

    /// Whether LayoutScoreThrough lays out only the part of `doc` it is asked for. A layouter may do so
    /// only where the part comes out exactly as a whole pass lays it out whatever follows it, and where
    /// the positions a pass reads are its own, never those an earlier pass left (so that what the
    /// parts leave stale changes nothing a later pass does). The base class: never.
    virtual bool LaysOutInParts(const CVarnelDoc& /*doc*/) const { return false; }

    /// Per voice, the index of the first element a pass did not lay out (the voice's count when it laid
    /// out all of it).
    using LaidOutUpTo = std::array<int, 4>;

    /// Lays out the systems of the document from its start at least up to the one that holds element
    /// `index` of voice `voice` (every system when there is no such element) and stores their
    /// positions, exactly as LayoutScore would. Where LaysOutInParts holds, the positions of what
    /// follows, and modcount, maxline and the page size, may stay as an earlier pass left them until
    /// the next LayoutScore; what the part comes out as then depends on no element at or after the
    /// indices returned, only on whether the voices hold more. The base class lays out every system.
    virtual LaidOutUpTo LayoutScoreThrough(CVarnelDoc& doc, int voice, int index);

protected:
    ScoreLayouter() = default;
    ScoreLayouter(const ScoreLayouter&) = default;
    ScoreLayouter& operator=(const ScoreLayouter&) = default;
};

/// Registers the process-wide layouter (null: none). The caller keeps ownership and unregisters it
/// before it dies; user-interface thread only.
void SetScoreLayouter(ScoreLayouter* layouter);
/// The registered layouter, or null when none is registered.
ScoreLayouter* GetScoreLayouter();

/// Registers a layouter for the lifetime of this object and puts the previous one back afterwards.
class ScopedScoreLayouter {
public:
    explicit ScopedScoreLayouter(ScoreLayouter* layouter) : previous_(GetScoreLayouter()) {
        SetScoreLayouter(layouter);
    }
    ~ScopedScoreLayouter() { SetScoreLayouter(previous_); }
    ScopedScoreLayouter(const ScopedScoreLayouter&) = delete;
    ScopedScoreLayouter& operator=(const ScopedScoreLayouter&) = delete;

private:
    ScoreLayouter* previous_;
};
