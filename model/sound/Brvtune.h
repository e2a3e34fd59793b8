// The binding of the playback library: its 187 numbered entries, callable whether or not it is loaded.
#pragma once

#include "model/sound/BrvtuneEntries.h"
#include "model/sound/TuneRecords.h"
#include "platform/SharedLibrary.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

/// The playback library libbrvtune.so as the program sees it: entry i is the library's export named "C"
/// and i printed with "%02i" (C00 ... C99, C100 ... C186). An entry the library does not export, and
/// every entry while no library is loaded, is unbound: its operation answers -1 (0xFFFF where the result
/// is 16 bits) without touching its arguments, so callers never ask whether the library is there.
///
/// The application object owns one binding for the whole run. Load and Unload run on the user-interface
/// thread at start-up and exit; the operations may be called from any thread in between (the library
/// guards itself). Each operation calls its entry through a pointer of the entry's own declared type.
class Brvtune {
public:
    static constexpr int kEntryCount = 187;

    Brvtune() = default;
    /// Unloads the library (C106, then freed) when it is still loaded.
    ~Brvtune();
    Brvtune(const Brvtune&) = delete;
    Brvtune& operator=(const Brvtune&) = delete;

    // ---- Lifetime ----

    /// Unbinds every entry, loads the library at `path` (absolute paths only, resolved at once and kept
    /// private to the library), binds every entry it exports, then calls C112(startParameter) and C105.
    /// 0 when loaded; -1 when the library cannot be loaded, with the reason in GetLoadError().
    int Load(const std::filesystem::path& path, std::int32_t startParameter);
    /// When a library is loaded: C106, then the library is freed and every entry unbound. Nothing
    /// otherwise.
    void Unload();
    /// The exit notice (C04) before Unload; the library stays bound, so that Unload still ends it.
    int NotifyShutdown() const;

    bool IsLoaded() const { return library_.IsOpen(); }
    /// Why the last Load failed (the loader's text); empty after a successful one.
    const std::string& GetLoadError() const { return loadError_; }
    bool IsEntryBound(int index) const;
    /// "C" and the index printed with "%02i"; empty outside 0-186.
    static std::string EntryName(int index);

    // ---- Start and end calls ----

    int Start() const;                                   // C105
    int SetStartParameter(std::int32_t parameter) const; // C112
    int Shutdown() const;                                // C106

    // ---- Forwarding operations ----

    int GetVersion(std::int32_t* version, std::int32_t* build) const; // C00
    /// Points the request at its own block first; answers the 16-bit voice handle.
    std::uint16_t OpenVoice(TuneRequest& request) const; // C14
    int CloseVoice(std::uint16_t voice) const;           // C15
    /// Both point the request at its own block first; port -1 (0xFFFF) is the default port.
    int SetTuneRequest(int port, TuneRequest& request) const; // C17
    int GetTuneRequest(int port, TuneRequest& request) const; // C18
    /// Answers the 16-bit note id; the library also writes it into the note.
    std::uint16_t NoteOn(TuneNote& note) const; // C20
    int StopNote(std::uint16_t note) const;     // C22
    int Reset() const;                          // C25
    /// The MIDI input handle, 0 when there is no input; -1 when unbound.
    std::intptr_t OpenMidiIn(BrvtuneMidiInCallback callback, void* instance,
                             std::uint32_t flags) const;                           // C57
    int CloseMidiIn() const;                                                       // C58
    int FilterMessage(void* message) const;                                        // C64
    int MainDlgOpen(void* owner, std::int32_t mode, std::int32_t parameter) const; // C85
    /// True when the user chose and the record was updated (the entry's low byte is not 0). Unbound
    /// choosers answer false: the -1 of an unbound entry would otherwise read as a choice.
    bool ChooseDevice(void* owner, const BrvtuneRect& button, std::uint32_t flags,
                      TuneVoiceSettings& record) const; // C107
    bool ChooseSound(void* owner, const BrvtuneRect& button, std::uint32_t flags,
                     TuneVoiceSettings& record) const; // C108
    int CompleteVoiceSettings(std::int32_t reserved1, std::int32_t reserved2,
                              TuneVoiceSettings& record) const; // C109
    int GetOpenStatus() const;                                  // C111
    /// Has the library make its sound ready in the background (it loads the soundfont when sound is
    /// first needed otherwise).
    int PrepareSound() const; // C113
    /// 0 when notes are heard, 1 when they are silent (no soundfont or no audio output), -1 unbound;
    /// `state` gets the library's text of what sounds where and why not.
    int GetSoundState(std::string& state) const;                   // C114
    int SetHelpFile(const char* helpFile, const char* page) const; // C116

private:
    /// Entry i as a pointer of type Fn, or null when unbound.
    template <class Fn>
    Fn Entry(int index) const;

    platform::SharedLibrary library_;
    std::array<void*, kEntryCount> entries_{};
    std::string loadError_;
};
