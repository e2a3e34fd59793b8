// The score view as the compose commands see it: its marking, caret, cursor, repaints and dialogs.
#pragma once

#include "compose/ComposeUi.h"

#include <memory>

class CVarnelView;
class QDialog;
class ScoreSchemaOwner;

/// The compose commands' window of one score view: the view's marking and caret, the wait cursor as one
/// override cursor (set at most once however often asked, removed exactly once, and lifted while a
/// dialog is up), the view's repaints, and the compose dialogs, each run through the view's modal seam
/// (`CVarnelView::RunModalDialog`, which tests replace). The dialogs' "&Options" buttons run the view's
/// options command. Observes the view, which owns it.
class ViewComposeUi final : public ComposeUi {
public:
    explicit ViewComposeUi(CVarnelView& view);
    ~ViewComposeUi() override;
    ViewComposeUi(const ViewComposeUi&) = delete;
    ViewComposeUi& operator=(const ViewComposeUi&) = delete;

    /// After every command of the view: the arrow cursor, whatever the command left.
    void EndCommand();
    /// Whether the wait cursor is shown now.
    bool IsWaitCursorShown() const { return overridden_; }

    ComposeMarking GetMarking() const override;
    ComposeCaret GetCaret() const override;
    void SetWaitCursor() override;
    void SetArrowCursor() override;
    void RepaintScore(CVarnelDoc& doc) override;
    void UpdateAfterEdit(CVarnelDoc& doc) override;
    std::optional<KomposAnswer> ShowKompos(int kind, const KomposAnswer& proposal) override;
    std::optional<GbKomposAnswer> ShowGbKompos(const GbKomposAnswer& proposal) override;
    FermateAnswer ShowFermate(const char* text) override;
    std::optional<DoppelnAnswer> ShowDoppelnKompos(const DoppelnAnswer& proposal) override;
    std::optional<HarmanalyseAnswer> ShowHarmanalyse(const HarmanalyseAnswer& proposal) override;
    std::optional<StimmfAnalyseAnswer> ShowStimmfAnalyse(const StimmfAnalyseAnswer& proposal) override;
    std::optional<OptionenFields> ShowOptionen(const Stilliste& styles,
                                               const OptionenFields& preset) override;
    std::optional<VarOptionFields> ShowVarOption(const Variationsstilliste& styles,
                                                 const VarOptionFields& preset) override;
    std::optional<AmbitusFields> ShowAmbitus(const AmbitusFields& ranges) override;
    bool ShowFugenschemata(Formschemaliste& list, std::string& name) override;
    std::optional<VariationFields> ShowVariation(const VariationFields& preset,
                                                 ComposeDialogHost& host) override;
    std::optional<KanonFields> ShowKanon(const KanonFields& preset, ComposeDialogHost& host) override;
    std::optional<FugeFields> ShowFuge(const FugeFields& preset, Formschemaliste& templates,
                                       ComposeDialogHost& host) override;
    std::optional<BegleitPatFields> ShowBegleitPat(const BegleitPatFields& preset,
                                                   const Begleitpatternliste& patterns,
                                                   ComposeDialogHost& host) override;
    void ShowFugenSchema(FugenSchemaView view) override;

private:
    /// Runs a dialog through the view's seam, the wait cursor lifted meanwhile; true for OK.
    bool Run(QDialog& dialog);
    /// Shows the cursor the state asks for: the wait cursor while a command waits and no dialog is up.
    void ApplyCursor();

    CVarnelView& view_;
    /// Hears the clicks of the fugue command's schema window (the view owns the window).
    std::unique_ptr<ScoreSchemaOwner> schemaOwner_;
    bool waiting_ = false;
    bool overridden_ = false;
    int dialogDepth_ = 0;
};
