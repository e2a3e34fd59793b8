// What the main frame's core reaches of the windows: the active score view and the frame window.
#pragma once

#include "model/app/FrameDocument.h"
#include "model/sound/TuneRecords.h"

#include <cstdint>
#include <string>

/// The active score window as the main frame's core sees it. The shell's child frame implements it
/// for its view; tests use fakes.
class FrameScoreView {
public:
    virtual ~FrameScoreView() = default;

    /// The document shown (never null).
    virtual FrameDocument* GetFrameDocument() const = 0;
    /// Moves the cursor into another voice (0-3, 5 the symbol row, negative none) at the same time
    /// position and makes that voice the frame's current voice.
    virtual void ChangeVoice(int voice) = 0;
    /// Moves the cursor to the first element starting at or after the time (1/48 units).
    virtual void SetCursorToTime(int time) = 0;
    /// The sound settings and volume of voice v (0-3) of the document; false when there are none.
    virtual bool GetVoiceSound(int v, TuneVoiceSettings& settings, int& volume) const = 0;

    // ---- note input: the MIDI keyboard, the on-screen piano and the computer-key piano ----
    /// The alterations in force at the cursor in voice v (0-3), one per letter C to B: the key
    /// signature and the accidentals of the staff since the last bar line.
    virtual void GetAlterationsAtCursor(int v, std::int8_t alterations[7]) const = 0;
    /// A note of the frame's note value with its accidental and dot at the cursor, on staff line `line`
    /// (the score view's keyboard note entry; `modifier` +1 doubles, -1 halves the length); the line is
    /// remembered as the last one entered.
    virtual void InsertNoteAtCursor(int line, bool fermata, int volta, int modifier) = 0;
    /// A rest of the frame's note value at the cursor (`modifier` as for notes).
    virtual void InsertRestAtCursor(int modifier) = 0;
    /// The document's rhythmic playing-in recorder: keys pressed and released, times in ms.
    virtual void RecordNoteOn(int key, std::int64_t time) = 0;
    virtual void RecordNoteOff(int key, std::int64_t time) = 0;
    /// The voice the recorder writes into (0-3).
    virtual int GetRecordingVoice() const = 0;

protected:
    FrameScoreView() = default;
    FrameScoreView(const FrameScoreView&) = default;
    FrameScoreView& operator=(const FrameScoreView&) = default;
};

/// The main window as the main frame's core sees it: the active score window and the services that
/// need the window. The Qt main window implements it; a batch run has none, and every service then
/// does nothing.
class MainFrameHost {
public:
    virtual ~MainFrameHost() = default;

    /// The score window of the active child frame; null when no score window is open.
    virtual FrameScoreView* GetActiveScoreView() = 0;
    /// Invalidates and repaints every open score window.
    virtual void RepaintAllScoreViews() = 0;
    /// The keyboard focus goes back to the main window (its active score window).
    virtual void ReturnFocus() = 0;
    /// The zoom box shows the text.
    virtual void ShowZoomText(const std::string& text) = 0;
    /// The style box: with refill it is emptied and filled from the style catalogue; then the style
    /// of the active document is shown as its selection, without running the style choice.
    virtual void FillStilCombo(bool refill) = 0;
    /// Empties the menu bar (playback and playing-in) and puts its menus back.
    virtual void RemoveMenus() = 0;
    virtual void RestoreMenus() = 0;
    /// Shows the text briefly over the main window's client area.
    virtual void FlashText(const std::string& text) = 0;

protected:
    MainFrameHost() = default;
    MainFrameHost(const MainFrameHost&) = default;
    MainFrameHost& operator=(const MainFrameHost&) = default;
};
