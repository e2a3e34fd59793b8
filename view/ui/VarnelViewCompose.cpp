// The score view's compose commands: each runs the compose driver on the view's document with the
// view's window side, and the wait cursor ends with the command whatever it returned.
#include "compose/ComposeDriver.h"
#include "document/SettingsChange.h"
#include "model/app/CommandIds.h"
#include "view/ui/CVarnelView.h"

// Turns a menu command id into one run of a ComposeDriver. OnComposeCommand picks the handler for
// the id, and the handler hands RunCompose a small lambda naming the driver method to call.
// RunCompose does the shared work around that call: it refuses when there are no compose services,
// counts nesting in composeDepth_, compares the settings before and after, and passes the driver's
// result back. Handlers may therefore be entered again from a dialog of a running command, as long
// as they go through RunCompose.
int CVarnelView::RunCompose(const std::function<int(ComposeDriver&)>& command) {
    if (composeServices_ == nullptr) {
        // This return comes before the depth is raised, so nothing has to be undone and EndCommand
        // is not called.
        return kComposeCancelled;
    }
    // A dialog's "&Options" button runs a command inside another: only the outer one ends the cursor.
    ++composeDepth_;
    // The option records, voice ranges and sounds the commands and their dialogs change take no undo
    // step: a change of them, also one a cancelled command leaves, marks the score changed.
    const SettingsChange settings(doc_);
    // Each run builds its own driver, so a nested command does not reuse the outer one's; both
    // work on the same doc_ and composeUi_.
    ComposeDriver driver(doc_, *composeServices_, composeUi_);
    const int result = command(driver);
    settings.Mark();
    // With a command opened from another's dialog the depth goes 1, 2, then back to 1 when the
    // inner one returns, which skips EndCommand; the outer one brings it to 0 and calls it.
    if (--composeDepth_ == 0) {
        composeUi_.EndCommand();
    }
    return result;
}

// Tests an id without running anything. The list holds the same ids as the switch in
// OnComposeCommand, so a new command has to be added to both.
bool CVarnelView::IsComposeCommand(int id) {
    switch (id) {
    case cmd::kHarmonize:
    case cmd::kRealiseChords:
    case cmd::kScore:
    case cmd::kFiguredBass:
    case cmd::kPassingNotes:
    case cmd::kDoubleVoice:
    case cmd::kDescribeHarmonies:
    case cmd::kVoiceLeading:
    case cmd::kComposeOptions:
    case cmd::kVariationModel:
    case cmd::kFugueOptions:
    case cmd::kVoiceRange:
    case cmd::kVaryPhrase:
    case cmd::kPhraseVariation:
    case cmd::kAccompaniment:
    case cmd::kCanon:
    case cmd::kFugue:
        return true;
    default:
        return false;
    }
}

// True means that the id belongs to a compose command, not that the command succeeded: the
// handler's int result, kComposeCancelled included, is dropped here.
bool CVarnelView::OnComposeCommand(int id) {
    switch (id) {
    case cmd::kHarmonize:
        OnHarmonisieren();
        return true;
    case cmd::kRealiseChords:
        OnAussetzen();
        return true;
    case cmd::kScore:
        OnTonsatz();
        return true;
    case cmd::kFiguredBass:
        OnGeneralbass();
        return true;
    case cmd::kPassingNotes:
        OnUmspielen();
        return true;
    case cmd::kDoubleVoice:
        OnStimmeDoppeln();
        return true;
    case cmd::kDescribeHarmonies:
        OnHarmonischeAnalyse();
        return true;
    case cmd::kVoiceLeading:
        OnStimmfanalyse();
        return true;
    case cmd::kComposeOptions:
        OnOptionen();
        return true;
    case cmd::kVariationModel:
        OnVariationsmodell();
        return true;
    case cmd::kFugueOptions:
        OnFugenschemata();
        return true;
    case cmd::kVoiceRange:
        OnAmbitus();
        return true;
    case cmd::kVaryPhrase:
        OnVariieren();
        return true;
    case cmd::kPhraseVariation:
        OnTonsatzvariation();
        return true;
    case cmd::kAccompaniment:
        OnBegleitmuster();
        return true;
    case cmd::kCanon:
        OnKanon();
        return true;
    case cmd::kFugue:
        OnFuge();
        return true;
    default:
        return false;
    }
}

int CVarnelView::OnHarmonisieren() {
    return RunCompose([](ComposeDriver& driver) { return driver.OnHarmonisieren(); });
}

int CVarnelView::OnAussetzen() {
    return RunCompose([](ComposeDriver& driver) { return driver.OnAussetzen(); });
}

int CVarnelView::OnTonsatz() {
    return RunCompose([](ComposeDriver& driver) { return driver.OnTonsatz(); });
}

int CVarnelView::OnGeneralbass() {
    return RunCompose([](ComposeDriver& driver) { return driver.OnGeneralbass(); });
}

int CVarnelView::OnUmspielen() {
    return RunCompose([](ComposeDriver& driver) { return driver.OnUmspielen(); });
}

int CVarnelView::OnStimmeDoppeln() {
    return RunCompose([](ComposeDriver& driver) { return driver.OnStimmeDoppeln(); });
}

int CVarnelView::OnHarmonischeAnalyse() {
    return RunCompose([](ComposeDriver& driver) { return driver.OnHarmonischeAnalyse(); });
}

// The menu command takes the route with the dialog flag set; callers that need the other setting
// call OnStimmfuehrungsanalyse directly.
int CVarnelView::OnStimmfanalyse() {
    return OnStimmfuehrungsanalyse(1);
}

// The int flag becomes a bool for the driver: 0 gives false, any other value true.
int CVarnelView::OnStimmfuehrungsanalyse(int dialogFlag) {
    return RunCompose(
        [dialogFlag](ComposeDriver& driver) { return driver.OnStimmfuehrungsanalyse(dialogFlag != 0); });
}

int CVarnelView::OnOptionen() {
    return RunCompose([](ComposeDriver& driver) { return driver.OnOptionen(); });
}

int CVarnelView::OnVariationsmodell() {
    return RunCompose([](ComposeDriver& driver) { return driver.OnVariationsmodell(); });
}

int CVarnelView::OnFugenschemata() {
    return RunCompose([](ComposeDriver& driver) { return driver.OnFugenschemata(); });
}

int CVarnelView::OnAmbitus() {
    return RunCompose([](ComposeDriver& driver) { return driver.OnAmbitus(); });
}

int CVarnelView::OnVariieren() {
    return RunCompose([](ComposeDriver& driver) { return driver.OnVariieren(); });
}

int CVarnelView::OnTonsatzvariation() {
    return RunCompose([](ComposeDriver& driver) { return driver.OnTonsatzvariation(); });
}

int CVarnelView::OnBegleitmuster() {
    return RunCompose([](ComposeDriver& driver) { return driver.OnBegleitmuster(); });
}

int CVarnelView::OnKanon() {
    return RunCompose([](ComposeDriver& driver) { return driver.OnKanon(); });
}

int CVarnelView::OnFuge() {
    return RunCompose([](ComposeDriver& driver) { return driver.OnFuge(); });
}
