// The way of the MIDI keyboard's notes from the playback library's input thread to the main frame.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

/// Receives the MIDI input's notes on the user-interface thread. The playback library calls MidiInProc
/// on its input thread with the receiver as instance; MidiInProc hands each note over as a queued call,
/// which Qt drops when the receiver has gone meanwhile. The receiver must outlive the open input (the
/// main window closes the input before it is destroyed).
class MidiInputReceiver final : public QObject {
    Q_OBJECT
public:
    /// Gets each note: status (0x80 or 0x90) | key << 8, and the input's time stamp in ms.
    using Sink = std::function<void(std::uint32_t wParam, std::uint32_t lParam)>;

    explicit MidiInputReceiver(Sink sink, QObject* parent = nullptr);

    /// On the user-interface thread: the note goes to the sink.
    void Deliver(std::uint32_t wParam, std::uint32_t lParam);

private:
    Sink sink_;
};

/// The MIDI input callback the playback library calls on its input thread (`instance` the receiver). It
/// keeps no state: only note-on and note-off messages go on (a note-on of velocity 0 as a note-off),
/// queued to the receiver's thread; everything else is dropped.
void MidiInProc(std::intptr_t input, std::uint32_t message, void* instance, std::uint32_t data,
                std::uint32_t milliseconds);
