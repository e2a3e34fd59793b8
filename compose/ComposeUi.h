// What the compose commands need of the score view and its dialogs, as a small interface.
#pragma once

#include "forms/fugue/Formschema.h"
#include "model/ranges/Ambitus.h"
#include "model/sound/TuneRecords.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Begleitpatternliste;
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

/// Answers of "Examine composition": the range, "Newly analyze harmonies" and the chord schema of that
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

/// The fields of "Vary" (the vary-phrase command): those of the compose dialog and the varying voices,
/// taken from and written back into the document's variation options.
struct VariationFields {
    int rangeMode = 0;           ///< 0 whole piece, 1 current phrase, 2 marking
    int melodyVoice = 0;         ///< 0-3
    bool harmonizeAgain = false; ///< harmonise the range before varying it
    int varyingMode = 0;         ///< 0 one fixed voice, 1 random alternation, 2 alternation pattern
    int fixedVoice = 0;          ///< the varied voice in mode 0: 0 soprano .. 3 bass
    /// The voices of the random alternation: soprano, alto, tenor, bass, and "no variation" as a choice.
    std::array<int, 5> voiceFlags{};
    /// The alternation pattern: voice letters S A T B and blanks, one group per phrase ("SB SAT").
    std::string pattern;
};

/// The canon's entry forms of the subject.
inline constexpr int kKanonFormRectus = 0;
inline constexpr int kKanonFormInversus = 1;
inline constexpr int kKanonFormRetrograde = 2;
inline constexpr int kKanonFormInverseRetrograde = 3;

/// What the fields of "Canon" and "Fugue" share: the subject (the range chosen and, for "&Determine",
/// its span `rangeStart`..`rangeEnd` in 1/48 units), the melody voice and whether the accompaniment is
/// varied.
struct FormFields {
    int rangeMode = 1; ///< 0 whole piece, 1 current phrase, 2 marking
    int melodyVoice = 0;
    int varyAccompaniment = 0; ///< the accompanying voices are varied too
    int rangeStart = 0;
    int rangeEnd = 0;
};

/// The fields of "Canon", taken from and written back into the document's canon options.
struct KanonFields : FormFields {
    int cueInterval = 0;                       ///< transposition of each entry, semitones 0-11
    int maxLength = 9999;                      ///< greatest length of the canon in bars
    int entryCount = 4;                        ///< 2-4 entries
    std::array<int, 4> entryVoice{0, 1, 2, 3}; ///< voice of entry i (0 soprano .. 3 bass)
    std::array<int, 4> entryForm{};            ///< form of entry i (kKanonFormRectus ..)
};

/// The fields of "Fugue", taken from and written back into the document's fugue options; the
/// accompaniment is varied unless said otherwise.
struct FugeFields : FormFields {
    FugeFields() { varyAccompaniment = 1; }

    std::array<int, 4> voiceAllocation{0, 1, 2, 3}; ///< score voice of template voice i (0-3)
    int templateIndex = 0;                          ///< index in the template list
    int overlap = 0;                                ///< subject overlap in sixteenths
};

/// The fields of "Accompanying pattern". The three "adapt" switches start from the last confirmed values
/// of the run.
struct BegleitPatFields {
    int rangeMode = 0; ///< 0 whole piece, 1 current phrase, 2 marking
    int melodyVoice = 0;
    bool harmonizeAgain = false;
    int patternIndex = 0; ///< index in the pattern library
    bool adaptRhythm = false;
    int rhythm = 4; ///< harmonisation rhythm in sixteenths: 16, 12, 8, 6, 4, 3 or 2
    bool adaptTempo = false;
    int tempo = 120; ///< quarter notes per minute
    bool adaptInstruments = false;
    TuneVoiceSettings sound{}; ///< the sound given to the accompanying voices
};

/// What the buttons of the canon, fugue and vary dialogs run on the score view that opened them, and
/// what the dialogs show of its document. The compose driver serves it during its command; the dialogs
/// refresh their shown rhythms after each call that can change them.
class ComposeDialogHost {
public:
    virtual ~ComposeDialogHost() = default;
    /// "&Options": the composing options of the document.
    virtual void RunOptionen() = 0;
    /// "&Variation style": the variation model of the document.
    virtual void RunVariationsmodell() = 0;
    /// "&Determine": proposes the document's harmonisation and variation rhythms for the subject's range
    /// [start, end) (written into the document at once), sets `varyAccompaniment` (0/1) and `overlap`
    /// (sixteenths; left as it is when the range holds no note).
    virtual void ProposeRhythm(int start, int end, int& varyAccompaniment, int& overlap) = 0;
    /// The document's harmonisation rhythm in sixteenths.
    virtual int HarmonyRhythm() const = 0;
    /// The document's variation rhythm in sixteenths.
    virtual int VariationRhythm() const = 0;
    /// The document's time signature, common time as 4/4 and alla breve as 2/2.
    virtual void GetMetre(int& numerator, int& denominator) const = 0;
    /// "&Edit": the template editor on `list`, showing `name` first. True when it ended with OK: the list
    /// was then saved to the user's template file (a failure reported with its message) and `name` is
    /// the template the editor reports as current (empty when none).
    virtual bool EditTemplates(Formschemaliste& list, std::string& name) = 0;
    /// The longest subject overlap in sixteenths that still leaves a subject: the subject the fugue
    /// command would cut out of the score now for range mode `rangeMode` (0 whole piece, 1 current phrase,
    /// 2 marking) and melody voice `melodyVoice`, less a sixteenth. An overlap as long as the subject would
    /// leave none to enter.
    virtual int LongestSubjectOverlap(int rangeMode, int melodyVoice) = 0;
};

/// The refusal of a subject overlap above `longest` (`ComposeDialogHost::LongestSubjectOverlap`), which
/// names the longest the subject allows.
std::string SubjectOverlapRefusal(int longest);

/// The fugue schema window as the fugue command fills it: a copy of the template, the bar length in
/// sixteenths, each template voice's place among the rows (-1 beyond the voice count) and the score
/// voices of the rows in ascending order.
struct FugenSchemaView {
    std::unique_ptr<Formschema> schema;
    int barLength16 = 16;
    std::array<int, 4> places{-1, -1, -1, -1};
    std::vector<int> rowVoices;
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

    /// "Vary"; its buttons run through `host`. Nothing when it was not left with OK.
    virtual std::optional<VariationFields> ShowVariation(const VariationFields& preset,
                                                         ComposeDialogHost& host) = 0;
    /// "Canon"; nothing when it was not left with OK.
    virtual std::optional<KanonFields> ShowKanon(const KanonFields& preset, ComposeDialogHost& host) = 0;
    /// "Fugue" offering the templates of `templates` (which "&Edit" may change through `host`); nothing
    /// when it was not left with OK.
    virtual std::optional<FugeFields> ShowFuge(const FugeFields& preset, Formschemaliste& templates,
                                               ComposeDialogHost& host) = 0;
    /// "Accompanying pattern" on the pattern library; "&Options" runs through `host`. Nothing when it
    /// was not left with OK.
    virtual std::optional<BegleitPatFields> ShowBegleitPat(const BegleitPatFields& preset,
                                                           const Begleitpatternliste& patterns,
                                                           ComposeDialogHost& host) = 0;
    /// The fugue schema window of the view: the old one closed, a new one made beside the main window
    /// showing `view`.
    virtual void ShowFugenSchema(FugenSchemaView view) = 0;
};

/// The view of a run without window: nothing marked, the caret at the start of the soprano, every
/// dialog confirmed with its proposals (the canon, fugue, vary and accompaniment dialogs too), no schema
/// window, the phrasing question answered with OK. The fugue template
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
    std::optional<VariationFields> ShowVariation(const VariationFields& preset, ComposeDialogHost&) override {
        return preset;
    }
    std::optional<KanonFields> ShowKanon(const KanonFields& preset, ComposeDialogHost&) override {
        return preset;
    }
    std::optional<FugeFields> ShowFuge(const FugeFields& preset, Formschemaliste&,
                                       ComposeDialogHost&) override {
        return preset;
    }
    std::optional<BegleitPatFields> ShowBegleitPat(const BegleitPatFields& preset, const Begleitpatternliste&,
                                                   ComposeDialogHost&) override {
        return preset;
    }
    /// No window: the schema is dropped.
    void ShowFugenSchema(FugenSchemaView) override {}
};
