// The score view's playback: Play from the caret with the caret following, one voice alone, Midi Reset,
// the news of playback on the user-interface thread, the note preview and rhythmic playing-in.
#include "document/CVarnelDoc.h"
#include "document/PlaybackSession.h"
#include "forms/graphic/FugueSchemaDisplay.h"
#include "model/app/CMainFrame_t.h"
#include "model/app/CommandIds.h"
#include "model/sound/TuneRecords.h"
#include "model/values/PitchSpelling.h"
#include "view/entry/NoteEntryRules.h"
#include "view/ui/CVarnelView.h"
#include "view/ui/NoteOutput.h"
#include "view/ui/NotePreviewer.h"
#include "view/ui/PlaybackRelay.h"
#include "view/ui/ViewDialogs.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace {

/// The longest preview the settings may ask for (the music options dialog's limit): a value beyond it
/// in a hand-edited settings file would hold the next playback back for as long.
constexpr int kLongestPreviewMs = 1500;

/// The play caret's size at a zoom: as wide as the normal caret, as tall as both staves.
QSize PlayCaretSizeAt(int zoom, int staffDistance) {
    return {(zoom * 2 + 50) / 100, ((staffDistance + 52) * zoom + 50) / 100};
}

} // namespace

bool CVarnelView::OnPlaybackCommand(int id) {
    switch (id) {
    case cmd::kPlayBack:
        OnAbspielen();
        return true;
    case cmd::kPlayCurrentVoice:
        OnAbspielenStimme();
        return true;
    case cmd::kMidiReset:
        OnMidireset();
        return true;
    case cmd::kRhythmicPlayingIn:
        OnHoerenRhyth();
        return true;
    default:
        return false;
    }
}

bool CVarnelView::OnUpdatePlaybackCommand(int id, CommandState& /*state*/) const {
    // Play and Play voice show the main frame's check marks; these two are always enabled.
    return id == cmd::kMidiReset || id == cmd::kRhythmicPlayingIn;
}

// ---- the way to the library ----

void CVarnelView::SetNoteOutput(NoteOutput* output) {
    output_ = output;
}

NoteOutput& CVarnelView::GetNoteOutput() const {
    return output_ != nullptr ? *output_ : NoteOutput::Library();
}

PlaybackListener& CVarnelView::GetPlaybackListener() {
    if (playbackRelay_ == nullptr) {
        playbackRelay_ = std::make_unique<PlaybackRelay>(*this);
    }
    return *playbackRelay_;
}

int CVarnelView::GetPendingPreviews() const {
    return previewer_ != nullptr ? previewer_->Pending() : 0;
}

// ---- play ----

unsigned CVarnelView::EarliestTimeAtLayout(int system, int x) const {
    unsigned earliest = std::numeric_limits<unsigned>::max();
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        earliest = std::min(earliest, static_cast<unsigned>(doc_.GetVoiceTimeAtLayout(v, system, x)));
    }
    return earliest;
}

unsigned CVarnelView::GetCursorTime() const {
    const int voice = frame_->GetInputVoice();
    if (!entry::IsVoiceOrSymbolRow(voice)) {
        return 0;
    }
    int system = 0;
    int x = 0;
    doc_.GetNoteLayout(voice, cursorIndex_, system, x);
    return EarliestTimeAtLayout(system, x);
}

void CVarnelView::UsePlayCaret(bool playing) {
    if (!HasFocusFlag()) {
        return;
    }
    caret_.Hide();
    caret_.Destroy();
    caret_.Create(playing ? PlayCaretSizeAt(zoom_, doc_.GetStaffDistance()) : CaretSizeAt(zoom_));
    caret_.Show();
}

bool CVarnelView::StopOrMayPlay() {
    if (doc_.IsPlaying()) {
        doc_.RequestStopPlay();
        return false;
    }
    return frame_->GetPlayingDocument() == nullptr && frame_->CanPlay();
}

void CVarnelView::OnAbspielen() {
    if (!StopOrMayPlay()) {
        return;
    }
    playStartVoice_ = frame_->GetInputVoice();
    playStartIndex_ = cursorIndex_;
    const int voice = frame_->GetInputVoice();
    if (voice < 0) {
        ChangeVoice(CMainFrame_t::kSymbolRow);
    } else if (entry::IsVoice(voice) && cursorIndex_ >= doc_.GetNotePauseCount(voice)) {
        // Playing from the end starts again at the beginning.
        cursorIndex_ = 0;
    }
    // No preview note may sound into the playback.
    if (previewer_ != nullptr) {
        previewer_->WaitUntilSilent();
    }
    UsePlayCaret(true);
    frame_->DeaktivateMenu();
    playbackStarted_ = true;
    GetNoteOutput().StartPlay(doc_, frame_, &GetPlaybackListener(), GetCursorTime());
}

void CVarnelView::OnAbspielenStimme() {
    if (!StopOrMayPlay()) {
        return;
    }
    const int v = std::clamp(frame_->GetInputVoice(), 0, CVarnelDoc::kVoiceCount - 1);
    for (int k = 0; k < CVarnelDoc::kVoiceCount; ++k) {
        savedVoiceSwitches_[static_cast<std::size_t>(k)] = frame_->IsVoiceAudible(k);
        frame_->SetVoiceAudible(k, k == v);
    }
    frame_->SetCurrentVoiceOnly(true);
    OnAbspielen();
}

void CVarnelView::OnMidireset() {
    if (doc_.IsPlaying()) {
        doc_.RequestStopPlay();
        return;
    }
    GetNoteOutput().Reset();
}

// ---- the news of playback ----

void CVarnelView::customEvent(QEvent* event) {
    const auto* news = dynamic_cast<const PlaybackRelay::News*>(event);
    if (news == nullptr) {
        CCachedScrollView::customEvent(event);
        return;
    }
    if (event->type() == PlaybackRelay::kEnded) {
        OnEndPlay(news->Document());
    } else if (event->type() == PlaybackRelay::kVoicePosition) {
        OnPlayPosition(static_cast<int>(news->Value()));
    } else if (event->type() == PlaybackRelay::kPlayPosition) {
        OnPlayPositionSchema(static_cast<int>(news->Value()));
    }
}

void CVarnelView::OnPlayPosition(int index) {
    // The position is the current voice's (playback reports no other).
    if (frame_->GetPlayingDocument() == &doc_ && HasFocusFlag()) {
        cursorIndex_ = index;
        PlaceCaret(-1);
    }
}

void CVarnelView::OnPlayPositionSchema(int position) {
    if (fugueSchemaDisplay_ != nullptr && GetFugenSchemaGrafik() != nullptr) {
        fugueSchemaDisplay_->SetPlayPosition(position);
    }
}

void CVarnelView::RestoreAfterPlayback() {
    playbackStarted_ = false;
    if (frame_->IsCurrentVoiceOnly()) {
        frame_->SetCurrentVoiceOnly(false);
        for (int k = 0; k < CVarnelDoc::kVoiceCount; ++k) {
            frame_->SetVoiceAudible(k, savedVoiceSwitches_[static_cast<std::size_t>(k)]);
        }
    }
    // Set directly: the instrument is not sent again.
    frame_->SetInputVoice(playStartVoice_);
    OnPlayPositionSchema(-1);
    frame_->AktivateMenu();
}

void CVarnelView::OnEndPlay(const CVarnelDoc* doc) {
    if (doc != &doc_) {
        return;
    }
    UsePlayCaret(false);
    RestoreAfterPlayback();
    if (frame_->GetMusikIO().jumpBack) {
        SetCursorIndex(playStartIndex_);
    } else {
        // The caret stays at the last element played, at its place outside playback.
        PlaceCaret(-1);
    }
}

void CVarnelView::EndPlaybackAndPreviews() {
    if (playbackStarted_) {
        // No news may come to a view that is gone: the document's playback ends here (its timer is
        // joined and it tells no one), and what its end would have restored is restored now.
        if (doc_.IsPlaying()) {
            doc_.SetPlaybackSession(nullptr);
        }
        RestoreAfterPlayback();
    }
    // Every preview note still sounding ends now, before the outputs and the view go.
    previewer_.reset();
}

// ---- note preview ----

void CVarnelView::OnPreviewNote(int voice, int index) {
    frame_->CheckTuneDevice();
    if (!frame_->GetMusikIO().playInput || !frame_->CanPlay()) {
        return;
    }
    if (!entry::IsVoice(voice) || index < 0 || index >= doc_.GetNotePauseCount(voice)) {
        return;
    }
    const CNotePause& element = doc_.GetNotePause(voice, index);
    if (element.pitch < 1) {
        return;
    }
    PitchSpelling spelling;
    spelling.SetFromPitch(doc_.ToAbsolutePitch(element.pitch), element.alteration);
    TuneNote note{};
    note.voiceHandle = TuneNote::kDefaultPort;
    note.pitch = static_cast<std::int8_t>(spelling.octave * 7 + spelling.step - 28);
    note.alteration = static_cast<std::uint8_t>(spelling.alteration + 2);
    note.extra = 0;
    note.noteId = TuneNote::kNoNote;
    if (previewer_ == nullptr) {
        previewer_ = std::make_unique<NotePreviewer>();
    }
    const int sounding = std::clamp(frame_->GetMusikIO().reverberation, 0, kLongestPreviewMs);
    previewer_->Start(GetNoteOutput(), note, std::chrono::milliseconds(sounding));
}

// ---- rhythmic playing-in ----

void CVarnelView::OnHoerenRhyth() {
    if (dialogs_ != nullptr) {
        dialogs_->OpenPlayingIn(*this);
    }
    setFocus(Qt::OtherFocusReason);
}
