// The way of the MIDI keyboard's notes from the playback library's input thread to the main frame.
#include "shell/ui/MidiInputReceiver.h"

#include "model/app/NoteInput.h"

#include <QMetaObject>

MidiInputReceiver::MidiInputReceiver(Sink sink, QObject* parent) : QObject(parent), sink_(std::move(sink)) {}

void MidiInputReceiver::Deliver(std::uint32_t wParam, std::uint32_t lParam) {
    if (sink_) {
        sink_(wParam, lParam);
    }
}

void MidiInProc(std::intptr_t /*input*/, std::uint32_t message, void* instance, std::uint32_t data,
                std::uint32_t milliseconds) {
    const std::optional<std::uint32_t> note = noteinput::MidiNoteMessage(message, data);
    auto* receiver = static_cast<MidiInputReceiver*>(instance);
    if (!note || receiver == nullptr) {
        return;
    }
    const std::uint32_t wParam = *note;
    QMetaObject::invokeMethod(
        receiver, [receiver, wParam, milliseconds] { receiver->Deliver(wParam, milliseconds); },
        Qt::QueuedConnection);
}
