// What the compose commands need of the score view and its dialogs, as a small interface.
#pragma once

#include "model/ranges/Ambitus.h"

#include <optional>
#include <string>

class CVarnelDoc;
class Formschemaliste;
struct KompPar;
class Stilliste;
class Variationsstilliste;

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

/// Answers of "Duplicate voice": the melody voice 0-3 is doubled into the voice at `doubledVoice`
/// among the three others (in voice order) at the interval entry ("Second" 0 .. "Octave" 6).
struct DoppelnAnswer {
    int rangeMode = 0;
    int melodyVoice = 0;
    int doubledVoice = 0;
    int interval = 1; ///< "Third"
};

/// Answers of "Harmonic analysis": the range and the chord schema shown (0 baroque, 1 romantic,
/// 2 classical, 3 jazz; -1 none).
struct HarmanalyseAnswer {
    int rangeMode = 0;
    int chordSchema = -1;
};

/// Answers of "Examine composition": the range, "Newly analyse harmonies" and the chord schema of that
/// analysis (-1 when none is chosen).
struct StimmfAnalyseAnswer {
    int rangeMode = 0;
    bool reanalyse = false;
    int chordSchema = -1;
};

/// The fields of "Options" as its caller sets and reads them; -1 means no entry chosen (for `cadence`
/// also: cadences are not offered, and the dialog shows "Ne&ver").
struct OptionenFields {
    int style = -1;         ///< index in the style list the dialog shows
    int rhythmEntry = -1;   ///< entry of the harmonisation-rhythm list
    int analysisEntry = -1; ///< entry of the analysis-span list
    int strategy = -1;      ///< 0 best solution, 1 alternatives permitted
    int narrow = 0;         ///< prefer close position
    int cadence = -1;       ///< 0 overall, 1 at phrase ends, 2 never
    int voicesEntry = -1;   ///< number of voices - 2
};

/// The fields "Options" opens with on composing options `komp` (its `style` text aside), the style at
/// index `style` of the list the dialog shows; the cadence only while cadences are offered (else -1).
OptionenFields OptionenFieldsOf(const KompPar& komp, int style, bool cadencesOffered);
/// The answer of "Options" into composing options (not the style name): a list or group left without a
/// choice keeps its value (-1 would be a divisor, a strategy or a voice count); without cadences offered
/// the cadence is "Ne&ver", which is all the dialog offers then.
void TakeOptionenFields(const OptionenFields& answer, bool cadencesOffered, KompPar& komp);

/// The fields of "Variation model": the variation style's index, the rhythm entry and "Determine
/// first motif tone".
struct VarOptionFields {
    int style = -1;
    int rhythmEntry = -1;
    int firstMotifTone = 0;
};

/// Working copies of the document's three voice-range presets, as "Define range" edits them.
struct AmbitusFields {
    TonsatzAmbitus tonsatz;
    VariationsAmbitus variation;
    KontrapunktAmbitus kontrapunkt;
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

    /// "Duplicate voice"; nothing when it was not left with OK.
    virtual std::optional<DoppelnAnswer> ShowDoppelnKompos(const DoppelnAnswer& proposal) = 0;
    /// "Harmonic analysis"; nothing when it was not left with OK.
    virtual std::optional<HarmanalyseAnswer> ShowHarmanalyse(const HarmanalyseAnswer& proposal) = 0;
    /// "Examine composition"; nothing when it was not left with OK.
    virtual std::optional<StimmfAnalyseAnswer> ShowStimmfAnalyse(const StimmfAnalyseAnswer& proposal) = 0;
    /// "Options" on a copy of the style list; nothing when it was not left with OK.
    virtual std::optional<OptionenFields> ShowOptionen(const Stilliste& styles,
                                                       const OptionenFields& preset) = 0;
    /// "Variation model" on the variation styles; nothing when it was not left with OK.
    virtual std::optional<VarOptionFields> ShowVarOption(const Variationsstilliste& styles,
                                                         const VarOptionFields& preset) = 0;
    /// "Define range" on working copies of the presets; nothing when it was not left with OK.
    virtual std::optional<AmbitusFields> ShowAmbitus(const AmbitusFields& ranges) = 0;
    /// The fugue template editor on `list`, showing the template named `name` first. True when it was
    /// left with OK: the list then holds the edited templates and `name` the one chosen last. On Cancel
    /// the list stays as it was.
    virtual bool ShowFugenschemata(Formschemaliste& list, std::string& name) = 0;
};

/// The view of a run without window: nothing marked, the caret at the start of the soprano, every
/// dialog confirmed with its proposals, the phrasing question answered with OK. The fugue template
/// editor proposes nothing and answers Cancel, so that such a run writes no template file. Repaints lay
/// the score out through the registered layouter, so that symbol positions stay current.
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
    std::optional<DoppelnAnswer> ShowDoppelnKompos(const DoppelnAnswer& proposal) override {
        return proposal;
    }
    std::optional<HarmanalyseAnswer> ShowHarmanalyse(const HarmanalyseAnswer& proposal) override {
        return proposal;
    }
    std::optional<StimmfAnalyseAnswer> ShowStimmfAnalyse(const StimmfAnalyseAnswer& proposal) override {
        return proposal;
    }
    std::optional<OptionenFields> ShowOptionen(const Stilliste&, const OptionenFields& preset) override {
        return preset;
    }
    std::optional<VarOptionFields> ShowVarOption(const Variationsstilliste&,
                                                 const VarOptionFields& preset) override {
        return preset;
    }
    std::optional<AmbitusFields> ShowAmbitus(const AmbitusFields& ranges) override { return ranges; }
    bool ShowFugenschemata(Formschemaliste&, std::string&) override { return false; }
};
