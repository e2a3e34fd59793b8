// The harmonisation options dialog: style, harmonic rhythm, analysis span, strategy, cadences, number
// of voices and close position.
#pragma once

#include "compose/ComposeUi.h"
#include "model/ui/ComposeDialogSupport.h"
#include "styles/Stilliste.h"

class QCheckBox;
class QComboBox;
struct KompPar;

/// The modal dialog "Options" (149): a plain editor of its public fields, which the caller sets (the
/// style list is its own copy), runs and reads back after OK; a list or radio group with nothing chosen
/// gives -1. Choosing a style loads that style's own preset of the other fields; "Standard" loads the
/// defaults of "Pop style" (the built-in defaults while the style is locked). A cadence of -1 means
/// cadences are not offered: only "Ne&ver" is shown checked, and OK gives 2.
///
/// The style editor runs it on one style with the style locked; the style wizard's options page uses
/// another dialog id with the same control ids and the same initialisation (`OnInitDialog`).
class COptionen : public HelpDialog {
    Q_OBJECT

public:
    static constexpr int kDialogId = 149;
    static constexpr int kIdStyle = 1000;
    static constexpr int kIdRhythm = 152;
    static constexpr int kIdAnalysis = 153;
    static constexpr int kIdVoices = 154;
    static constexpr int kIdStandard = 156;
    static constexpr int kIdNarrow = 157;
    static constexpr int kIdBest = 158;
    static constexpr int kIdAlternatives = 159;
    static constexpr int kIdOverall = 160;
    static constexpr int kIdPhraseEnd = 161;
    static constexpr int kIdNever = 162;

    explicit COptionen(int dialogId = kDialogId, QWidget* parent = nullptr);

    int rhythmEntry = -1;   ///< entry of the harmonisation-rhythm list
    int analysisEntry = -1; ///< entry of the analysis-span list
    int strategy = -1;      ///< 0 best solution, 1 alternatives permitted
    int narrow = 0;         ///< prefer close position
    int style = -1;         ///< index in `styleList`
    int cadence = -1;       ///< 0 overall, 1 at phrase ends, 2 never; -1 not offered
    int voicesEntry = -1;   ///< number of voices - 2
    Stilliste styleList;    ///< the styles offered
    bool styleLocked = false;

    /// The rhythm entry of a value in sixteenths (16, 12, 8, 6, 4, 3, 2); other values leave it.
    void SetHarmonisationRhythm(int sixteenths);
    /// The value of the rhythm entry; -1 for none.
    int GetHarmonisationRhythm() const;
    /// The same for the analysis span, which also offers 1.
    void SetAnalysisSpace(int sixteenths);
    int GetAnalysisSpace() const;

    /// The seven choices at once, as the caller sets them and reads them after OK.
    void SetFields(const OptionenFields& fields);
    OptionenFields Fields() const;

    void accept() override;

protected:
    void OnInitDialog() override;
    /// Shows the fields in the controls.
    void UpdateDisplay();

private:
    /// The fields from a composing preset (cadence only while cadences are offered).
    void LoadPreset(const KompPar& preset);
    void OnStyleChosen(int index);
    void OnStandard();

    QComboBox* styles_;
    QComboBox* rhythms_;
    QComboBox* analyses_;
    QComboBox* voices_;
    QCheckBox* narrowBox_;
    RadioGroup strategies_;
    RadioGroup cadences_;
};
