// The score view's commands on the whole document: the document options, the instruments and volumes,
// the tempo, the parallels display and the display mode of the harmony symbols.
#include "document/CVarnelDoc.h"
#include "document/SettingsChange.h"
#include "document/ui/CParallelen.h"
#include "document/ui/CTempWahl.h"
#include "document/ui/DocumentOptions.h"
#include "model/app/CMainFrame_t.h"
#include "model/app/CVarnelApp.h"
#include "model/app/CommandIds.h"
#include "model/app/SettingsKeys.h"
#include "view/ui/CVarnelView.h"
#include "view/ui/ViewDialogs.h"

#include <array>
#include <optional>

namespace {

/// The display mode of a display-mode command.
std::optional<int> DisplayModeOf(int id) {
    switch (id) {
    case cmd::kDisplayFunctionTheory:
        return CVarnelDoc::kFunctionTheory;
    case cmd::kDisplayRomanNumerals:
        return CVarnelDoc::kRomanNumerals;
    case cmd::kDisplayChordTheory:
        return CVarnelDoc::kChordDegrees;
    case cmd::kDisplayJazz:
        return CVarnelDoc::kJazz;
    case cmd::kDisplayFiguredBass:
        return CVarnelDoc::kFiguredBass;
    default:
        return std::nullopt;
    }
}

void WriteSetting(const IniWriteOnlyKey& key, int value) {
    if (CVarnelApp* app = GetVarnelApp()) {
        app->WriteMyProfileInt(key.section, key.key, value);
    }
}

} // namespace

bool CVarnelView::OnDocumentCommand(int id) {
    if (const std::optional<int> mode = DisplayModeOf(id)) {
        SetChordDescription(*mode);
        return true;
    }
    switch (id) {
    case cmd::kDocumentTitle:
        OnDokuTitel();
        return true;
    case cmd::kDocumentKey:
        OnDokuTonart();
        return true;
    case cmd::kDocumentTimeSignature:
        OnDokuTakt();
        return true;
    case cmd::kDocumentOptions:
        OnDokuOptionen();
        return true;
    case cmd::kInstruments:
        OnHoerenInstrumente();
        return true;
    case cmd::kTempo:
        OnHoerenTempo();
        return true;
    case cmd::kParallelsDisplay:
        OnDokuVp();
        return true;
    default:
        return false;
    }
}

bool CVarnelView::OnUpdateDocumentCommand(int id, CommandState& state) const {
    if (const std::optional<int> mode = DisplayModeOf(id)) {
        state.checked = doc_.GetFunktionDisplayMode() == *mode;
        return true;
    }
    // The others are always enabled.
    return id == cmd::kDocumentTitle || id == cmd::kDocumentKey || id == cmd::kDocumentTimeSignature ||
           id == cmd::kDocumentOptions || id == cmd::kInstruments || id == cmd::kTempo ||
           id == cmd::kParallelsDisplay;
}

// ---- document options ----

void CVarnelView::OnDocOptionen(int page) {
    // Page -1 is the sheet's own first page, the title.
    if (!EditDocumentOptions(doc_, page, this, [this](QDialog& sheet) { return RunModalDialog(sheet); })) {
        return;
    }
    doc_.UpdateViewsAfterRestore();
    // The key may have changed: the current voice's instrument is sent again.
    frame_->SetCurrentVoice(frame_->GetInputVoice());
    Invalidate();
    PlaceCaret(1);
    input_.hover.setX(-1);
}

void CVarnelView::OnDokuTitel() {
    OnDocOptionen(0);
}

void CVarnelView::OnDokuTonart() {
    OnDocOptionen(1);
}

void CVarnelView::OnDokuTakt() {
    OnDocOptionen(2);
}

void CVarnelView::OnDokuOptionen() {
    OnDocOptionen(-1);
}

// ---- instruments, tempo, parallels ----

void CVarnelView::OnHoerenInstrumente() {
    if (dialogs_ == nullptr) {
        return;
    }
    std::array<TuneVoiceSettings, 4> records{};
    std::array<int, 4> volumes{};
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        records[static_cast<std::size_t>(v)] = doc_.GetVoiceSettings(v);
        volumes[static_cast<std::size_t>(v)] = doc_.GetVolume(v);
    }
    if (dialogs_->EditInstruments(*this, records, volumes)) {
        // OK with a sound or volume the score's file holds changed is a change of the score.
        const SettingsChange settings(doc_);
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            TuneVoiceSettings& record = records[static_cast<std::size_t>(v)];
            record.size = TuneVoiceSettings::kSize;
            doc_.GetVoiceSettings(v) = record;
            doc_.SetVolume(v, volumes[static_cast<std::size_t>(v)]);
        }
        settings.Mark();
    }
    // The library's default port may have sounded the dialog's test notes: it takes the current
    // voice's instrument again either way.
    frame_->ApplyVoiceInstrument();
}

void CVarnelView::OnHoerenTempo() {
    CTempWahl dialog(this);
    dialog.tempo = doc_.GetTempo();
    if (RunModalDialog(dialog) == QDialog::Accepted) {
        const SettingsChange settings(doc_);
        doc_.SetTempo(dialog.tempo);
        settings.Mark();
    }
}

void CVarnelView::OnDokuVp() {
    CParallelen dialog(this);
    dialog.choice = frame_->GetParallelsLevel();
    if (RunModalDialog(dialog) == QDialog::Accepted) {
        frame_->SetParallelsLevel(dialog.choice);
        // Stored, never read back: the program starts without parallels marked every time.
        WriteSetting(ini::kExposedParallels, frame_->GetParallelsLevel());
        Invalidate();
    }
}

// ---- display mode of the harmony symbols ----

void CVarnelView::SetChordDescription(int mode) {
    // The file keeps the display mode: another one is a change of the score.
    const SettingsChange settings(doc_);
    doc_.SetFunktionDisplayMode(mode);
    settings.Mark();
    // Stored, never read back: new documents start in the jazz display.
    WriteSetting(ini::kDisplayChordDescription, mode);
    PlaceCaret(0);
}
