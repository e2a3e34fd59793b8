// The layout pass as the score document sees it: the interface, its width limit and its registration.
#pragma once

class CVarnelDoc;

/// Lays a score out into systems and writes the result back into the document: the document's
/// modcount (reset to 0, then the count of symbol-row changes the pass made) and maxline (the index
/// of the last system), and the layout position of every element, bar line and harmony symbol
/// through `CVarnelDoc::SetNoteLayout`, `SetTaktstrichLayout` and `SetFunktionLayout`.
///
/// The document asks the registered layouter whenever it needs fresh positions without a window (the
/// spacing passes); the Qt view implements it with its drawing code measuring only, tests with a
/// deterministic fake. The layouter only observes the document for the duration of one call.
class ScoreLayouter {
public:
    /// The right end of every system: the spacing pass fills each system up to it.
    static constexpr int kLineWidthLimit = 496;

    virtual ~ScoreLayouter() = default;

    /// Lays out every system of the document and stores the positions, drawing nothing.
    virtual void LayoutScore(CVarnelDoc& doc) = 0;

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
