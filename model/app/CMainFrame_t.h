// The main frame's core: the note-entry state all score windows share, its commands and keys, the
// frame's settings (folders, print size, dialog positions), the note-input preferences, the state of a
// rhythmic playing-in and the services other parts call.
#pragma once

#include "model/app/CommandTarget.h"
#include "model/app/EinspielenState.h"
#include "model/app/MusikIOSettings.h"
#include "model/sound/BrvtuneEntries.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

class CVarnelApp;
class FrameDocument;
class FrameScoreView;
class MainFrameHost;

/// The main window's core side, one per process. The application owns it and registers it with the
/// application object; the Qt main window observes it, implements its MainFrameHost and routes the
/// note-entry commands to it (it is the main frame's stop on the command route). A batch run makes one
/// without host. The score views read and write the note-entry state directly.
///
/// The playback timer reads the input voice and the voice switches and sets the playing document, so
/// those are atomic; everything else belongs to the user-interface thread.
///
/// The note-entry rules the operations keep: a note or rest value (1-10) and a bar-line kind exclude
/// each other; placeholder mode excludes both; a sixteenth is never dotted; at least one voice sounds.
///
/// Operations by file: state, settings and services (CMainFrame_t.cpp); the note-entry commands, their
/// check marks and keys (NoteEntryCommands.cpp); the MIDI keyboard, the computer-key piano of rhythmic
/// playing-in and the playback library's device dialog (NoteInput.cpp).
class CMainFrame_t : public CommandTarget {
public:
    /// Input voices: 0-3 soprano to bass, kSymbolRow the harmony-symbol row, negative none.
    static constexpr int kSymbolRow = 5;
    /// The parallels display: 0 none, up to 3 (every kind of parallels marked).
    static constexpr int kMaxParallelsLevel = 3;
    /// Note values: 0 none, 1-5 whole to sixteenth note, 6-10 whole to sixteenth rest.
    static constexpr int kNoValue = 0;
    static constexpr int kQuarterNote = 3;
    static constexpr int kSixteenthNote = 5;
    static constexpr int kFirstRest = 6;
    static constexpr int kSixteenthRest = 10;
    /// The bar-line kind while no bar line is to be inserted; otherwise the bar-line type 0-5.
    static constexpr int kNoBarLine = 0xFFFE;
    static constexpr int kMaxBarLineKind = 5;
    /// Accidentals of the next note: 0 none, 1 sharp, 2 double sharp, -1 flat, -2 double flat, 3 natural.
    static constexpr int kNaturalSign = 3;
    static constexpr int kMaxOctaveShift = 2;

    CMainFrame_t() = default;
    ~CMainFrame_t() override = default;
    CMainFrame_t(const CMainFrame_t&) = delete;
    CMainFrame_t& operator=(const CMainFrame_t&) = delete;

    /// The construction's settings: the [MusikIO] preferences, [Geometry] "Printing_Size" (clamped), [Files]
    /// "Working Dir",
    /// "Export Dir" and "Import Dir" (an unset working folder, fewer than 2 characters, becomes the
    /// current directory and is written back; otherwise the current directory moves to it), and the
    /// dialog positions (the lower ones' default follows the screen height).
    void LoadSettings(CVarnelApp& app, int screenHeight);

    /// The main window; null in a batch run and in tests without one. Observed only.
    void SetHost(MainFrameHost* host) { host_ = host; }
    MainFrameHost* GetHost() const { return host_; }

    // ---- the current voice ----
    int GetInputVoice() const { return inputVoice_.load(); }
    /// Stores the voice: 0-3, kSymbolRow or a negative voice (none is edited); 4 and values above 5
    /// are a programming error and are ignored. Playback puts its start voice back with this.
    void SetInputVoice(int voice);
    /// Stores the voice, then sends its instrument (ApplyVoiceInstrument). The views, the jump to a
    /// time and the undo make a voice current this way.
    void SetCurrentVoice(int voice);
    /// With a soprano to bass voice current and an active score window: the playback library's default
    /// port takes that voice's sound settings, program and volume from the window's document, so that
    /// previewed and played-in notes sound with the voice's instrument.
    void ApplyVoiceInstrument();
    /// The voice commands' step: `voice` is the command's voice, or -1 for the voice already current,
    /// which also clears the note value, dot, accidental, fermata and volta. An active score window
    /// then moves its cursor into the voice (through CVarnelApp::ForwardVoiceChange).
    void SelectVoice(int voice);
    /// Playback may start; always.
    bool CanPlay() const { return true; }

    // ---- the note-entry state ----
    int GetNoteValue() const { return noteValue_; }
    void SetNoteValue(int value);
    /// The note value in force when bar-line mode began; the second press of a bar-line kind restores it.
    int GetSavedNoteValue() const { return savedNoteValue_; }
    int GetAccidental() const { return accidental_; }
    void SetAccidental(int accidental);
    int GetOctaveShift() const { return octaveShift_; }
    void SetOctaveShift(int shift);
    bool IsDotted() const { return dotted_; }
    void SetDotted(bool dotted) { dotted_ = dotted; }
    /// The next note gets a fermata.
    bool GetFermata() const { return fermata_; }
    void SetFermata(bool fermata) { fermata_ = fermata; }
    /// The volta mark of the next note: 0 none, 1 or 2; other values are ignored.
    int GetVolta() const { return volta_; }
    void SetVolta(int volta);
    int GetBarLineKind() const { return barLineKind_; }
    void SetBarLineKind(int kind);
    bool IsPlaceholderMode() const { return placeholderMode_; }
    void SetPlaceholderMode(bool on) { placeholderMode_ = on; }
    /// Place-holders are drawn in the score windows.
    bool ArePlaceholdersShown() const { return placeholdersShown_; }
    void SetPlaceholdersShown(bool shown) { placeholdersShown_ = shown; }

    // ---- the note-entry commands (NoteEntryCommands.cpp) ----
    /// Value selection (1-10): the same value again, or no soprano to bass voice current, clears the
    /// value and the marks; a rest clears the accidental, fermata and volta; a sixteenth the dot.
    void OnNote(int value);
    /// Bar-line kind selection (0-5): the first kind saves the note value, the same kind again ends
    /// bar-line mode and restores it.
    void SelectBarLineKind(int kind);
    /// Placeholder mode on or off; every other entry mode ends.
    void OnPlaceholder();
    /// Place-holders shown or hidden; every score window repaints.
    void OnPlaceholderVisibility();
    /// Voice v (0-3) sounds or not during playback; the last voice that sounds stays on.
    void OnVoiceSwitch(int v);
    /// The note-entry keys outside rhythmic playing-in, as the score view passes them on: the key code
    /// (VirtualKeys.h), the repeat count, the key flags (scan code in the low byte) and the view's Shift
    /// and Alt state. Number-pad digits count only on a first press.
    void ProcessNoteKey(int key, int repeatCount, int keyFlags, bool shift, bool alt);
    /// During rhythmic playing-in every key goes to the computer-key piano instead (NoteInput.cpp).
    /// The key-up counterpart; outside rhythmic playing-in nothing, during it the key's note ends.
    void ProcessNoteKeyUp(int key, int repeatCount, int keyFlags);
    /// The note-entry commands, the voice switches and the background switch.
    bool OnCommand(int id) override;
    /// Their check marks, and those of the commands the score view runs on this state.
    bool OnUpdateCommand(int id, CommandState& state) override;

    // ---- playback ----
    /// Whether voice v (0-3) sounds during playback; a voice switched off is followed but not heard.
    /// Outside 0-3: false.
    bool IsVoiceAudible(int v) const;
    /// Sets the switch of voice v (0-3; other values are ignored).
    void SetVoiceAudible(int v, bool audible);
    /// The document being played back, null when none; set and cleared by playback.
    FrameDocument* GetPlayingDocument() const { return playingDocument_.load(); }
    void SetPlayingDocument(FrameDocument* doc) { playingDocument_.store(doc); }
    /// Clears the playing document only when it is `doc`, so that one document's playback never clears
    /// another's.
    void ClearPlayingDocument(const FrameDocument* doc);
    /// Playback plays only the current voice (set by the view's command).
    bool IsCurrentVoiceOnly() const { return currentVoiceOnly_; }
    void SetCurrentVoiceOnly(bool on) { currentVoiceOnly_ = on; }

    // ---- the frame's settings ----
    /// The page background picture is drawn behind the score.
    bool IsBackgroundShown() const { return background_; }
    void SetBackgroundShown(bool shown) { background_ = shown; }
    /// How parallels are marked in the score (0 to kMaxParallelsLevel; other values are clamped).
    int GetParallelsLevel() const { return parallelsLevel_; }
    void SetParallelsLevel(int level);
    /// The print size in percent of a page (20 to 100; other values are clamped into that range).
    int GetPrintSize() const { return printSize_; }
    void SetPrintSize(int percent);
    /// Stores the print size (clamped) and writes it to [Geometry] "Printing_Size".
    void StorePrintSize(int percent);

    /// Each setter keeps the folder and writes it at once to [Files] "Working Dir", "Export Dir" or
    /// "Import Dir". The working folder is where documents are opened and saved, the import folder
    /// where the import dialogs start, the export folder where the export dialogs start.
    void SetWorkingDir(const std::string& folder);
    const std::string& GetWorkingDir() const { return workingDir_; }
    void SetExportDir(const std::string& folder);
    const std::string& GetExportDir() const { return exportDir_; }
    void SetImportDir(const std::string& folder);
    const std::string& GetImportDir() const { return importDir_; }

    /// The remembered places of the symbol dialogs above and below the score ([Geometry] "UpX", "UpY",
    /// "DownX", "DownY"; written when the main window closes).
    struct DialogPositions {
        int upX = 15;
        int upY = 15;
        int downX = 15;
        int downY = 15;
    };
    const DialogPositions& GetDialogPositions() const { return dialogPositions_; }
    void SetDialogPositions(const DialogPositions& positions) { dialogPositions_ = positions; }

    // ---- services for the views, the style windows and the piano ----
    /// The zoom box shows the zoom: 0 becomes 100, then 30-500, followed by "%".
    void SetZoomText(int percent);
    /// See MainFrameHost::FillStilCombo; nothing without a main window.
    void FillStilCombo(bool refill);
    /// Playback and playing-in empty the menu bar and put it back at their end (each logged).
    void DeaktivateMenu();
    void AktivateMenu();
    /// Shows the text over the main window for a moment (the piano's "too low" and "too high").
    void FlashText(const std::string& text);
    /// The active score window's cursor goes to the time (1/48 units); without a soprano to bass voice
    /// current the soprano becomes current first. The keyboard focus returns to the main window.
    void JumpToTime(int time);
    /// The style training has ended: the application's training mark is cleared.
    void OnTrainingEnded();

    // ---- MIDI input (NoteInput.cpp) ----
    /// The MIDI input opened through the playback library; 0 when none.
    std::intptr_t GetMidiInHandle() const { return midiInHandle_; }
    void SetMidiInHandle(std::intptr_t handle) { midiInHandle_ = handle; }
    /// The main window's creation: while logging is on, the readable MIDI sources are logged ("Midi in
    /// devices:" and "%i = %s" each, or "No midi in devices"); then the playback library opens its MIDI
    /// input (C57) with `callback`, `instance` and the flags 0x30000. Delivery starts at once; a handle
    /// of 0 or -1 (no input, no library) is no input.
    void OpenMidiInput(BrvtuneMidiInCallback callback, void* instance);
    /// Closes a held MIDI input through the playback library; the handle becomes 0.
    void CloseMidiInput();
    /// One note of the MIDI input, on the user-interface thread: wParam the status (0x80 note-off, 0x90
    /// note-on) | key << 8, lParam the input's time stamp in ms. During rhythmic playing-in the active
    /// score window's document records it; otherwise a note-on enters the note (EnterMidiNote).
    void OnMidiInput(std::uint32_t wParam, std::uint32_t lParam);
    /// Enters MIDI key `key` at the active score window's cursor, spelled by the black-key preferences
    /// and the alterations in force there, with the note-entry state; `modifier` +1 doubles, -1 halves
    /// the length. -1 when the key lies below the staff, +1 above it (nothing entered), else 0 (also
    /// when nothing could be entered: no note voice, no note value, no score window).
    int EnterMidiNote(int key, int modifier);
    /// A rest of the chosen value at the active score window's cursor; nothing without one.
    void EnterRest(int modifier);

    // ---- computer-key piano and the playback library's device (NoteInput.cpp) ----
    /// The pitch of a computer key for the recorder: KeyToMidiPitch with the frame's Y/Z swap.
    int GetKeyboardPianoPitch(int key, int recordingVoice) const;
    /// Command 32773 ("&Music-In/Out..."): the library's current output device and sound are
    /// remembered, then its own input and output dialog runs (C85) with `owner` as parent.
    void OnHoerenIo(void* owner);
    /// Before a note preview: when the library's output device or sound differs from the remembered one,
    /// the user is told once (61271 for the device, else 61272) and the new names are remembered.
    void CheckTuneDevice();
    const std::string& GetRememberedDevice() const { return rememberedDevice_; }
    const std::string& GetRememberedSound() const { return rememberedSound_; }
    /// Milliseconds of a steady clock: the computer-key piano's time and the MIDI input's base. Tests set
    /// their own; null goes back to the steady clock.
    using MillisecondClock = std::function<std::int64_t()>;
    void SetClock(MillisecondClock clock);

    // ---- note input and rhythmic playing-in ----
    /// The [MusikIO] preferences of note input and playing-in (the shell reads them when it makes the
    /// frame, MusikIOSettings::Read).
    MusikIOSettings& GetMusikIO() { return musikIO_; }
    const MusikIOSettings& GetMusikIO() const { return musikIO_; }
    /// The state of the rhythmic playing-in (idle unless a playing-in window is open).
    EinspielenState& GetEinspielen() { return einspielen_; }
    const EinspielenState& GetEinspielen() const { return einspielen_; }

private:
    /// Clears the note value, dot, accidental, fermata and volta.
    void ClearEntryMarks();
    bool IsNoteVoice() const;
    /// The computer-key piano while a playing-in window is open (NoteInput.cpp).
    void ProcessPlayingInKey(int key);
    std::int64_t Now() const;
    bool HasNoteValue() const { return noteValue_ >= 1 && noteValue_ <= kSixteenthNote; }
    void ToggleAccidental(int accidental);

    MainFrameHost* host_ = nullptr;
    std::atomic<int> inputVoice_{0};
    std::array<std::atomic<bool>, 4> voiceAudible_{true, true, true, true};
    std::atomic<FrameDocument*> playingDocument_{nullptr};
    int noteValue_ = kQuarterNote;
    int savedNoteValue_ = kNoValue;
    int accidental_ = 0;
    int octaveShift_ = 0;
    bool dotted_ = false;
    bool fermata_ = false;
    int volta_ = 0;
    int barLineKind_ = kNoBarLine;
    bool placeholderMode_ = false;
    bool placeholdersShown_ = true;
    bool currentVoiceOnly_ = false;
    std::string workingDir_;
    std::string exportDir_;
    std::string importDir_;
    DialogPositions dialogPositions_;
    bool background_ = false;
    int parallelsLevel_ = 0;
    int printSize_ = 100;
    std::intptr_t midiInHandle_ = 0;
    std::int64_t midiInStart_ = 0; ///< the clock's time when the MIDI input was opened
    std::string rememberedDevice_;
    std::string rememberedSound_;
    MillisecondClock clock_;
    MusikIOSettings musikIO_;
    EinspielenState einspielen_;
};
