// The modeless "Rhythmic playing in" window: the beat unit, the tapped beat, the recording state, and
// Exit or Cancel to end a recording.
#pragma once

#include "model/app/EinspielenState.h"

#include <QMetaObject>

class CMainFrame_t;
class CVarnelDoc;
class QDialog;
class QKeyEvent;
class QObject;
class QWidget;

/// What the playing-in window needs from the score view that opens it. The score view implements it.
class EinspielenView {
public:
    virtual ~EinspielenView() = default;
    /// The view's window: the playing-in window's parent, and where the keyboard focus goes back.
    virtual QWidget* Widget() = 0;
    /// The view's document; null: nothing is recorded.
    virtual CVarnelDoc* Document() = 0;
    /// Asks for the voice to record into (the voice dialog), preset with `voice`; false on Cancel.
    virtual bool ChooseVoice(int& voice) = 0;
    /// The main frame's current note-value code (1-5 notes, 6-10 rests, 0 none).
    virtual int NoteValueCode() const = 0;
    /// Makes `voice` the edited voice (the cursor moves there).
    virtual void ChangeVoice(int voice) = 0;
    /// Empties (false) or restores (true) the main window's menu bar.
    virtual void EnableMenu(bool enable) = 0;
    /// The cursor's element index in the recorded voice.
    virtual int CursorIndex() const = 0;
    /// Repaints after the document changed.
    virtual void RepaintAfterEdit() = 0;

protected:
    EinspielenView() = default;
    EinspielenView(const EinspielenView&) = default;
    EinspielenView& operator=(const EinspielenView&) = default;
};

/// The playing-in window as the main frame keeps it for the program's life: its state lives in the
/// frame's EinspielenState (which the keyboard and MIDI handlers and the recorder read), and its window
/// exists only while a recording runs. Exit, Enter and the close box keep the recording; Cancel and
/// Escape drop it; either way the window is destroyed and the view writes what was accepted.
class CEinspielen final : public EinspielenWindow {
public:
    static constexpr int kDialogId = 142;
    // The object names of the controls: the beat-unit list, the beat shown and the status line.
    static constexpr const char* kBeatUnitName = "combo124";
    static constexpr const char* kBeatName = "static125";
    static constexpr const char* kStatusName = "static123";

    /// State idle, beat unit crotchet. Observes the frame, which must outlive it.
    explicit CEinspielen(CMainFrame_t& frame);
    ~CEinspielen() override;
    CEinspielen(const CEinspielen&) = delete;
    CEinspielen& operator=(const CEinspielen&) = delete;

    /// The view's command "Rhythmic playing in": only while idle, asks for the voice and, on OK, presets
    /// the beat unit from the note value, moves the cursor to the voice, empties the menu bar, opens the
    /// window and starts the recording. The keyboard focus goes back to the view in every case.
    void Open(EinspielenView& view);
    /// Opens the window as a child of the view (state "set tempo", no beat tapped).
    void Create(EinspielenView& view);

    /// The beat length (or "-----") and the state's text into the window.
    void UpdateStatus() override;
    /// Destroys the window: the state becomes idle, then the view finishes the recording (menu bar back,
    /// the accepted recording written at its cursor, repaint).
    void Destroy() override;

    /// The window while it exists.
    QDialog* Window() const;
    EinspielenState& State();

private:
    class Dialog;
    friend class Dialog;
    void GiveFocusBack();
    /// A key that reached the window goes on to the view, as if typed there: the tempo taps and notes
    /// are the view's. False for the window's own keys (Enter, Escape, F1) and when no view is open.
    bool PassKeyToView(QKeyEvent& event);

    CMainFrame_t& frame_;
    EinspielenView* view_ = nullptr;
    Dialog* dialog_ = nullptr;
    /// The window as an object, for telling its destruction apart (its type is gone by then).
    const QObject* dialogObject_ = nullptr;
    QMetaObject::Connection watch_;
};
