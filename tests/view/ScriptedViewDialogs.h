// Test doubles of what the score view reaches outside itself: the instruments dialog and the playing-in
// window, a main window that counts its menu bar's changes, and the active score window the main frame
// sends instruments for.
#pragma once

#include "document/CVarnelDoc.h"
#include "model/app/MainFrameHost.h"
#include "view/ui/ViewDialogs.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// The instruments dialog and the playing-in window, answering from the test: each records its call;
/// the instruments dialog returns `ok`, after `editInstruments` (when set) changed what it was handed.
class ScriptedViewDialogs final : public ViewDialogs {
public:
    bool EditInstruments(CVarnelView&, std::array<TuneVoiceSettings, 4>& records,
                         std::array<int, 4>& volumes) override {
        calls.push_back("instruments");
        shownVolumes = volumes;
        if (editInstruments) {
            editInstruments(records, volumes);
        }
        return ok;
    }
    void OpenPlayingIn(CVarnelView&) override { calls.push_back("playing in"); }

    bool ok = false;
    std::function<void(std::array<TuneVoiceSettings, 4>&, std::array<int, 4>&)> editInstruments;
    std::array<int, 4> shownVolumes{};
    std::vector<std::string> calls;
};

/// The active score window as the main frame sees it, over a document.
class DocumentScoreView final : public FrameScoreView {
public:
    explicit DocumentScoreView(CVarnelDoc& doc) : doc_(doc) {}
    FrameDocument* GetFrameDocument() const override { return &doc_; }
    void ChangeVoice(int) override {}
    void SetCursorToTime(int) override {}
    bool GetVoiceSound(int v, TuneVoiceSettings& settings, int& volume) const override {
        settings = doc_.GetVoiceSettings(v);
        volume = doc_.GetVolume(v);
        return v >= 0 && v < CVarnelDoc::kVoiceCount;
    }
    void GetAlterationsAtCursor(int, std::int8_t alterations[7]) const override {
        std::fill(alterations, alterations + 7, 0);
    }
    void InsertNoteAtCursor(int, bool, int, int) override {}
    void InsertRestAtCursor(int) override {}
    void RecordNoteOn(int, std::int64_t) override {}
    void RecordNoteOff(int, std::int64_t) override {}
    int GetRecordingVoice() const override { return 0; }

private:
    CVarnelDoc& doc_;
};

/// A main window that counts how often the menu bar was emptied and restored.
class CountingHost final : public MainFrameHost {
public:
    explicit CountingHost(CVarnelDoc& doc) : view_(doc) {}
    FrameScoreView* GetActiveScoreView() override { return &view_; }
    void RepaintAllScoreViews() override {}
    void ReturnFocus() override {}
    void ShowZoomText(const std::string&) override {}
    void FillStilCombo(bool) override {}
    void RemoveMenus() override { ++removed; }
    void RestoreMenus() override { ++restored; }
    void FlashText(const std::string&) override {}

    int removed = 0;
    int restored = 0;

private:
    DocumentScoreView view_;
};
