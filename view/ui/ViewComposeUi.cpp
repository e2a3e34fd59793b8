// The score view as the compose commands see it: its marking, caret, cursor, repaints and dialogs.
#include "view/ui/ViewComposeUi.h"

#include "compose/ui/CAmbitus.h"
#include "compose/ui/CDoppelnKompos.h"
#include "compose/ui/CFermate.h"
#include "compose/ui/CFuge.h"
#include "compose/ui/CGbKompos.h"
#include "compose/ui/CHarmanalyse.h"
#include "compose/ui/CKanon.h"
#include "compose/ui/CKompos.h"
#include "compose/ui/CStimmfAnalyse.h"
#include "compose/ui/CVarOption.h"
#include "compose/ui/CVariation.h"
#include "compose/ui/styles/COptionen.h"
#include "forms/ui/CBegleitPatDlg.h"
#include "forms/ui/CFugenSchemaGrafik.h"
#include "forms/ui/CFugenschemata.h"
#include "model/app/CMainFrame_t.h"
#include "view/ui/CVarnelView.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>

// Keeps only a reference, so the view must outlive this object.
ViewComposeUi::ViewComposeUi(CVarnelView& view) : view_(view) {}

// Clears both conditions so that ApplyCursor takes back an override still in force; the override
// is application-wide and would otherwise outlast this object.
ViewComposeUi::~ViewComposeUi() {
    waiting_ = false;
    dialogDepth_ = 0;
    ApplyCursor();
}

void ViewComposeUi::EndCommand() {
    waiting_ = false;
    ApplyCursor();
}

// The wait cursor shows only while a command is waiting and no dialog is open. Qt stacks override
// cursors, so overridden_ pairs each set with exactly one restore; calling this again without a
// change of state does nothing.
void ViewComposeUi::ApplyCursor() {
    const bool wanted = waiting_ && dialogDepth_ == 0;
    if (wanted && !overridden_) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        overridden_ = true;
    } else if (!wanted && overridden_) {
        QApplication::restoreOverrideCursor();
        overridden_ = false;
    }
}

// Runs a dialog modally with the wait cursor suspended, and returns true only if it was accepted.
// The depth is a counter because a dialog's handlers can open a further one: going 1, 2, 1 keeps
// the normal cursor until the outer dialog closes too. A command still waiting then gets its wait
// cursor back.
bool ViewComposeUi::Run(QDialog& dialog) {
    ++dialogDepth_;
    ApplyCursor();
    const int result = view_.RunModalDialog(dialog);
    --dialogDepth_;
    ApplyCursor();
    return result == QDialog::Accepted;
}

ComposeMarking ViewComposeUi::GetMarking() const {
    const ScoreMarking& marking = view_.GetMarking();
    // Without a marking the answer is a value-initialized ComposeMarking, so old coordinates in
    // the view's marking do not reach the command.
    if (!marking::HasMarking(marking)) {
        return {};
    }
    return {static_cast<unsigned>(marking.mask), marking.startSystem, marking.startX, marking.endSystem,
            marking.endX};
}

// The voice is passed on unchecked: it can be negative or the symbol row, and the index counts
// within that voice.
ComposeCaret ViewComposeUi::GetCaret() const {
    return {view_.GetMainFrame().GetInputVoice(), view_.GetCursorIndex()};
}

// Called while a dialog is open, this only records the wish; the cursor changes when the last
// dialog closes.
void ViewComposeUi::SetWaitCursor() {
    waiting_ = true;
    ApplyCursor();
}

void ViewComposeUi::SetArrowCursor() {
    waiting_ = false;
    ApplyCursor();
}

// The view repaints its own document, whichever one is passed. This is the plain repaint, without
// the accidentals that UpdateAfterEdit reapplies.
void ViewComposeUi::RepaintScore(CVarnelDoc& /*doc*/) {
    view_.RepaintScore();
}

void ViewComposeUi::UpdateAfterEdit(CVarnelDoc& /*doc*/) {
    view_.UpdateAfterEdit();
}

// Like most of the dialogs below, it is filled from the proposal and read back only after
// acceptance; nullopt means cancelled, and the proposal is left untouched. The dialog holds its
// check boxes as int, hence the conversions between bool and 0 or 1.
std::optional<KomposAnswer> ViewComposeUi::ShowKompos(int kind, const KomposAnswer& proposal) {
    CKompos dialog(CKompos::kDialogId, &view_);
    dialog.kind = kind;
    dialog.rangeMode = proposal.rangeMode;
    dialog.melodyVoice = proposal.melodyVoice;
    dialog.harmonizeAgain = proposal.harmonizeAgain ? 1 : 0;
    // The options button goes straight to the view here, while the dialogs that receive a
    // ComposeDialogHost call the host instead.
    dialog.onOptions = [this] { view_.OnOptionen(); };
    if (!Run(dialog)) {
        return std::nullopt;
    }
    return KomposAnswer{dialog.rangeMode, dialog.melodyVoice, dialog.harmonizeAgain != 0};
}

std::optional<GbKomposAnswer> ViewComposeUi::ShowGbKompos(const GbKomposAnswer& proposal) {
    CGbKompos dialog(CGbKompos::kDialogId, &view_);
    dialog.rangeMode = proposal.rangeMode;
    dialog.earlyStyle = proposal.earlyStyle ? 1 : 0;
    dialog.onOptions = [this] { view_.OnOptionen(); };
    if (!Run(dialog)) {
        return std::nullopt;
    }
    return GbKomposAnswer{dialog.rangeMode, dialog.earlyStyle != 0};
}

// Unlike the other dialogs, this one answers even when declined: the "do not ask" choice is
// returned alongside ok, so a caller can honour it in both cases.
FermateAnswer ViewComposeUi::ShowFermate(const char* /*text*/) {
    CFermate dialog(&view_);
    const bool ok = Run(dialog);
    return {ok, dialog.doNotAsk != 0};
}

// The range mode travels under the name `section` in this dialog; the remaining fields keep their
// names.
std::optional<DoppelnAnswer> ViewComposeUi::ShowDoppelnKompos(const DoppelnAnswer& proposal) {
    CDoppelnKompos dialog(&view_);
    dialog.section = proposal.rangeMode;
    dialog.melodyVoice = proposal.melodyVoice;
    dialog.doubledVoice = proposal.doubledVoice;
    dialog.interval = proposal.interval;
    if (!Run(dialog)) {
        return std::nullopt;
    }
    return DoppelnAnswer{dialog.section, dialog.melodyVoice, dialog.doubledVoice, dialog.interval};
}

std::optional<HarmanalyseAnswer> ViewComposeUi::ShowHarmanalyse(const HarmanalyseAnswer& proposal) {
    CHarmanalyse dialog(&view_);
    dialog.section = proposal.rangeMode;
    dialog.schema = proposal.chordSchema;
    if (!Run(dialog)) {
        return std::nullopt;
    }
    return HarmanalyseAnswer{dialog.section, dialog.schema};
}

std::optional<StimmfAnalyseAnswer> ViewComposeUi::ShowStimmfAnalyse(const StimmfAnalyseAnswer& proposal) {
    CStimmfAnalyse dialog(&view_);
    dialog.rangeMode = proposal.rangeMode;
    dialog.reanalyse = proposal.reanalyse ? 1 : 0;
    dialog.chordScheme = proposal.chordSchema;
    if (!Run(dialog)) {
        return std::nullopt;
    }
    return StimmfAnalyseAnswer{dialog.rangeMode, dialog.reanalyse != 0, dialog.chordScheme};
}

std::optional<OptionenFields> ViewComposeUi::ShowOptionen(const Stilliste& styles,
                                                          const OptionenFields& preset) {
    COptionen dialog(COptionen::kDialogId, &view_);
    dialog.styleList = styles;
    dialog.SetFields(preset);
    if (!Run(dialog)) {
        return std::nullopt;
    }
    return dialog.Fields();
}

std::optional<VarOptionFields> ViewComposeUi::ShowVarOption(const Variationsstilliste& styles,
                                                            const VarOptionFields& preset) {
    CVarOption dialog(&view_);
    // The dialog gets a pointer to the caller's list, not a copy. That holds because the dialog is
    // local and finishes before this method returns.
    dialog.styles = &styles;
    dialog.style = preset.style;
    dialog.rhythmEntry = preset.rhythmEntry;
    dialog.firstMotifTone = preset.firstMotifTone;
    if (!Run(dialog)) {
        return std::nullopt;
    }
    return VarOptionFields{dialog.style, dialog.rhythmEntry, dialog.firstMotifTone};
}

std::optional<AmbitusFields> ViewComposeUi::ShowAmbitus(const AmbitusFields& ranges) {
    // The dialog writes through pointers into these copies, so cancelling discards the edits and
    // the caller's ranges stay as they were. They are declared before the dialog so that they also
    // outlive it.
    AmbitusFields copies = ranges;
    CAmbitus dialog(&view_);
    dialog.SetAmbitus(0, &copies.tonsatz);
    dialog.SetAmbitus(1, &copies.variation);
    dialog.SetAmbitus(2, &copies.kontrapunkt);
    if (!Run(dialog)) {
        return std::nullopt;
    }
    return copies;
}

// The editor works directly on the caller's list, so nothing here takes back changes it made there
// when it is cancelled. Only the name is held separately and written back on acceptance.
bool ViewComposeUi::ShowFugenschemata(Formschemaliste& list, std::string& name) {
    CFugenschemata editor(&view_);
    editor.schemaList = &list;
    editor.schemaName = name;
    if (!Run(editor)) {
        return false;
    }
    name = editor.schemaName;
    return true;
}

std::optional<VariationFields> ViewComposeUi::ShowVariation(const VariationFields& preset,
                                                            ComposeDialogHost& host) {
    CVariation dialog(&view_);
    dialog.rangeMode = preset.rangeMode;
    dialog.melodyVoice = preset.melodyVoice;
    dialog.harmonizeAgain = preset.harmonizeAgain ? 1 : 0;
    dialog.varyingMode = preset.varyingMode;
    dialog.fixedVoice = preset.fixedVoice;
    dialog.flags = preset.voiceFlags;
    // Voice letters and blanks: one byte each.
    dialog.pattern = QString::fromLatin1(preset.pattern);
    // Both handlers capture the host by reference, which suffices because they live no longer than
    // this local dialog.
    dialog.onOptions = [&host] { host.RunOptionen(); };
    dialog.onVariationStyle = [&host] { host.RunVariationsmodell(); };
    if (!Run(dialog)) {
        return std::nullopt;
    }
    VariationFields answer;
    answer.rangeMode = dialog.rangeMode;
    answer.melodyVoice = dialog.melodyVoice;
    answer.harmonizeAgain = dialog.harmonizeAgain != 0;
    answer.varyingMode = dialog.varyingMode;
    answer.fixedVoice = dialog.fixedVoice;
    answer.voiceFlags = dialog.flags;
    // Converted back with the same one-byte encoding, so each character of the pattern stays one
    // byte and positions in the string keep their meaning.
    answer.pattern = dialog.pattern.toLatin1().toStdString();
    return answer;
}

std::optional<KanonFields> ViewComposeUi::ShowKanon(const KanonFields& preset, ComposeDialogHost& host) {
    CKanon dialog(&view_);
    // The dialog edits its own copy of the whole field set, so the preset survives a cancel and
    // the accepted copy is returned in one piece.
    dialog.fields = preset;
    dialog.host = &host;
    if (!Run(dialog)) {
        return std::nullopt;
    }
    return dialog.fields;
}

std::optional<FugeFields> ViewComposeUi::ShowFuge(const FugeFields& preset, Formschemaliste& templates,
                                                  ComposeDialogHost& host) {
    CFuge dialog(&view_);
    dialog.fields = preset;
    // The templates are shared with the caller by pointer, whereas the fields are a copy; only the
    // fields depend on acceptance.
    dialog.templates = &templates;
    dialog.host = &host;
    if (!Run(dialog)) {
        return std::nullopt;
    }
    return dialog.fields;
}

std::optional<BegleitPatFields> ViewComposeUi::ShowBegleitPat(const BegleitPatFields& preset,
                                                              const Begleitpatternliste& patterns,
                                                              ComposeDialogHost& host) {
    CBegleitPatDlg dialog(patterns, &view_);
    dialog.sectionChoice = preset.rangeMode;
    dialog.melodyVoice = preset.melodyVoice;
    dialog.harmonizeAgain = preset.harmonizeAgain ? 1 : 0;
    dialog.patternIndex = preset.patternIndex;
    dialog.adaptRhythm = preset.adaptRhythm ? 1 : 0;
    // The preset gives the rhythm in sixteenths, but the dialog keeps an index into its choices,
    // so the value is converted on the way in and again on the way out.
    dialog.SetRhythmIndexFromSixteenths(preset.rhythm);
    dialog.adaptTempo = preset.adaptTempo ? 1 : 0;
    dialog.tempoPerMinute = preset.tempo;
    dialog.adaptInstruments = preset.adaptInstruments ? 1 : 0;
    dialog.soundSettings = preset.sound;
    dialog.SetOptionsHandler([&host] { host.RunOptionen(); });
    if (!Run(dialog)) {
        return std::nullopt;
    }
    // Starts from the preset so that a field the dialog gives no usable value for keeps its former
    // one.
    BegleitPatFields answer = preset;
    answer.rangeMode = dialog.sectionChoice;
    answer.melodyVoice = dialog.melodyVoice;
    answer.harmonizeAgain = dialog.harmonizeAgain != 0;
    answer.patternIndex = dialog.patternIndex;
    answer.adaptRhythm = dialog.adaptRhythm != 0;
    // Zero or less counts as no rhythm chosen: with a preset of 4 and a result of 0, the answer
    // stays 4.
    if (const int rhythm = dialog.GetHarmonisierungsrhythmus(); rhythm > 0) {
        answer.rhythm = rhythm;
    }
    answer.adaptTempo = dialog.adaptTempo != 0;
    answer.tempo = dialog.tempoPerMinute;
    answer.adaptInstruments = dialog.adaptInstruments != 0;
    answer.sound = dialog.soundSettings;
    return answer;
}

// Opens the schema window without waiting for it, unlike the modal dialogs above. An earlier
// window is closed first, so the view has one at a time.
void ViewComposeUi::ShowFugenSchema(FugenSchemaView shown) {
    view_.CloseFugenSchemaGrafik();
    CMainFrame_t& frame = view_.GetMainFrame();
    // Created at the first use and kept for later windows. Its handlers turn the window's choices
    // into a change of voice or a jump in time in the main frame. The window receives a plain
    // pointer to it, so this object must outlive the window.
    if (!schemaOwner_) {
        schemaOwner_ =
            std::make_unique<ScoreSchemaOwner>([&frame](int voice) { frame.SetCurrentVoice(voice); },
                                               [&frame](int time48) { frame.JumpToTime(time48); });
    }
    auto* window = new CFugenSchemaGrafik(&view_, schemaOwner_.get());
    // The view takes note of the window so that CloseFugenSchemaGrafik can find it next time and
    // playback can show its position there.
    view_.SetFugenSchemaGrafik(window, window);
    // Placed relative to the frame of the top-level window, not to the score view inside it.
    window->PlaceWindow(view_.window()->frameGeometry());
    window->SetFormschema(std::move(shown.schema), 0, shown.barLength16, shown.places.data(),
                          shown.rowVoices);
    // The window comes up over the score it belongs to, not behind the main window.
    window->show();
    window->raise();
}
