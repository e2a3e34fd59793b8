// The application's glue to the playback library: single notes and completed instrument records.
#include "model/app/CVarnelApp.h"
#include "model/sound/TuneNoteSpelling.h"

void CVarnelApp::LookupInstrument(std::string_view deviceName, int program, TuneVoiceSettings& record) const {
    record.Init();
    record.program = program;
    record.SetDeviceName(deviceName);
    brvtune_.CompleteVoiceSettings(0, 0, record);
    // The library may choose another program for the device; the caller's program stands.
    record.program = program;
}

void CVarnelApp::LookupInstrumentByNames(std::string_view deviceName, std::string_view soundName,
                                         std::string_view furtherText, int program,
                                         TuneVoiceSettings& record) const {
    record.Init();
    record.program = program;
    record.SetDeviceName(deviceName);
    record.SetSoundName(soundName);
    record.SetFurtherText(furtherText);
    // An imported sound names its program itself; whatever the library completes stands.
    brvtune_.CompleteVoiceSettings(0, 0, record);
}

void CVarnelApp::PrepareNotes(int count, const TuneNote* source, TuneNote* destination) const {
    if (count < 1 || source == nullptr || destination == nullptr) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        TuneNote& note = destination[i];
        note = source[i];
        TuneRequest request;
        if (brvtune_.GetTuneRequest(note.voiceHandle, request) == -1 &&
            brvtune_.GetTuneRequest(-1, request) == -1) {
            request.keyAndMode =
                static_cast<std::uint8_t>((request.keyAndMode & 0xF0) | tune_spelling::kPlainKeyIndex);
        }
        tune_spelling::RespellForKey(note, tune_spelling::KeyIndexOf(request.keyAndMode));
    }
}

std::uint16_t CVarnelApp::StartNote(TuneNote& note) const {
    TuneNote prepared{};
    PrepareNotes(1, &note, &prepared);
    // A note record used again still holds the id of its last note; the library always gets none.
    prepared.noteId = TuneNote::kNoNote;
    const std::uint16_t result = brvtune_.NoteOn(prepared);
    note.noteId = prepared.noteId;
    return result;
}
