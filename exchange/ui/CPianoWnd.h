// The on-screen piano window: eleven octaves of keys that enter notes and rests at the score's cursor.
#pragma once

#include "exchange/piano/PianoLayout.h"

#include <QImage>
#include <QWidget>
#include <string>

class QKeyEvent;

/// The main frame's side of the piano. The main frame implements it; tests use a fake.
class PianoTarget {
public:
    virtual ~PianoTarget() = default;
    /// Enters MIDI pitch `pitch` at the active score's cursor with the chosen note value, halved (-1),
    /// kept (0) or doubled (+1): -1 when it lies below the current staff, +1 above it, 0 otherwise.
    virtual int EnterMidiNote(int pitch, int modifier) = 0;
    /// Enters a rest of the chosen value, changed by the modifier like a note.
    virtual void EnterRest(int modifier) = 0;
    /// Shows a short warning large over the score for a moment.
    virtual void FlashText(const std::string& text) = 0;
    /// Hands a key typed on the piano to the active score view (as if typed there) and makes the main
    /// window active again.
    virtual void ForwardKey(QKeyEvent* event) = 0;

protected:
    PianoTarget() = default;
    PianoTarget(const PianoTarget&) = default;
    PianoTarget& operator=(const PianoTarget&) = default;
};

/// The piano itself, filling its pane. A left click enters the key's note (the zone of the key halves,
/// keeps or doubles the chosen value), a right click a rest; a key out of the staff's range shows
/// "too low" or "too high" instead. One octave is drawn into a cached picture whenever the size
/// changes and copied for every octave; a pressed key is drawn over it with its neighbours.
class CPianoWnd final : public QWidget {
public:
    static constexpr int kInitialWidth = 440;
    static constexpr int kInitialHeight = 150;

    /// Observes the target, which must outlive the window.
    CPianoWnd(PianoTarget& target, QWidget* parent = nullptr);

    const PianoLayout& Layout() const { return layout_; }
    /// The pitch drawn pressed, -1 when none.
    int PressedPitch() const { return pressed_; }
    /// The area a press or release of `pitch` repaints: the key and its two neighbours (a black key's
    /// with the shadow it casts), within the window.
    QRect KeyUpdateRect(int pitch) const;
    /// The pitch of the last key a click hit (0 at the start).
    static int LastHitPitch();
    /// Whether the octave picture is built (it is dropped at every size change).
    bool HasOctavePicture() const { return !octave_.isNull(); }
    QSize sizeHint() const override { return {kInitialWidth, kInitialHeight}; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Click(QMouseEvent* event);
    void BuildOctavePicture();
    void SetPressed(int pitch);
    /// Draws a pressed key with its neighbours (black keys last) over the octave pictures.
    void PaintPressedKey(QPainter& painter) const;

    PianoTarget& target_;
    PianoLayout layout_;
    QImage octave_;
    int pressed_ = -1;
};
