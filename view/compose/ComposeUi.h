// What the compose commands need of the score view and its dialogs, as a small interface.
#pragma once

#include <optional>

class CVarnelDoc;

/// The view's marking: a voice mask (bit 0 soprano .. bit 3 bass, bit 4 the symbol row) and the page
/// positions (system line and x) where it starts and ends.
struct ComposeMarking {
    unsigned mask = 0;
    int startLine = 0;
    int startX = 0;
    int endLine = 0;
    int endX = 0;
};

/// The caret: the main frame's current input voice (0-3, 5 the symbol row) and the caret's element or
/// symbol index in it.
struct ComposeCaret {
    int inputVoice = 0;
    int index = 0;
};

/// Answers of the compose dialog ("Compose") as the commands read them.
struct KomposAnswer {
    int rangeMode = 0;           ///< 0 whole piece, 1 current phrase, 2 marking
    int melodyVoice = 0;         ///< 0-3, or 4 "None" (realise chords only)
    bool harmonizeAgain = false; ///< realise chords: harmonise the range before voicing it
};

/// Answers of the figured-bass dialog ("Realize figured bass").
struct GbKomposAnswer {
    int rangeMode = 0;
    bool earlyStyle = false; ///< "Early BC-Style (open position)"
};

/// Answer of the phrasing question: OK or not, and the "Do not show this message again" box.
struct FermateAnswer {
    bool ok = true;
    bool doNotAskAgain = false;
};

/// The score view as the compose commands see it: its marking and caret, the cursor, the repaints
/// and the dialogs. The Qt view implements it; tests script it; `BatchComposeUi` serves the batch
/// mode. The commands only call it during one run and own nothing of it.
class ComposeUi {
public:
    /// Kinds of the compose dialog.
    static constexpr int kKindHarmonize = 0;
    static constexpr int kKindRealise = 1;
    static constexpr int kKindPassingNotes = 2;

    virtual ~ComposeUi() = default;

    virtual ComposeMarking GetMarking() const = 0;
    virtual ComposeCaret GetCaret() const = 0;

    virtual void SetWaitCursor() = 0;
    virtual void SetArrowCursor() = 0;
    /// Repaints the score after symbols changed (the document gets fresh layout positions).
    virtual void RepaintScore(CVarnelDoc& doc) = 0;
    /// Refreshes and repaints the score after notes changed.
    virtual void UpdateAfterEdit(CVarnelDoc& doc) = 0;

    /// Shows the compose dialog of `kind` filled with `proposal`; nothing when it was not left with OK.
    virtual std::optional<KomposAnswer> ShowKompos(int kind, const KomposAnswer& proposal) = 0;
    /// Shows the figured-bass dialog; nothing when it was not left with OK.
    virtual std::optional<GbKomposAnswer> ShowGbKompos(const GbKomposAnswer& proposal) = 0;
    /// Shows the phrasing question with `text`.
    virtual FermateAnswer ShowFermate(const char* text) = 0;
};

/// The view of a run without window: nothing marked, the caret at the start of the soprano, every
/// dialog confirmed with its proposals, the phrasing question answered with OK. Repaints lay the score
/// out through the registered layouter, so that symbol positions stay current.
class BatchComposeUi : public ComposeUi {
public:
    ComposeMarking GetMarking() const override { return {}; }
    ComposeCaret GetCaret() const override { return {}; }
    void SetWaitCursor() override {}
    void SetArrowCursor() override {}
    void RepaintScore(CVarnelDoc& doc) override;
    void UpdateAfterEdit(CVarnelDoc& doc) override;
    std::optional<KomposAnswer> ShowKompos(int, const KomposAnswer& proposal) override { return proposal; }
    std::optional<GbKomposAnswer> ShowGbKompos(const GbKomposAnswer& proposal) override { return proposal; }
    FermateAnswer ShowFermate(const char*) override { return {}; }
};
