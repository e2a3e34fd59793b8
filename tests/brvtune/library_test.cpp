// Tests of the playback library itself, through the program's binding: sound rendered offline, voices and
// channels, requests, note spelling, sound names, a missing soundfont, MIDI input and bad arguments.
#include "model/sound/TuneNoteSpelling.h"
#include "platform/Version.h"
#include "tests/brvtune/LoadedLibrary.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRate = 44100; // the synthesizer's sample rate
// Bound for the absolute peak of a rendered block. RenderUntilSilent stops at the same bound the
// tests then check, so a loop that ended early passes and one that ran out of time fails.
constexpr float kSilence = 1e-4f;

// The tests share one library, loaded once for the suite, so its state carries over from test to
// test. TearDown resets it after each test, but a test that changes the default request or
// restarts the library with other settings has to put that back itself.
class LibraryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { library_ = new LoadedLibrary(); }
    static void TearDownTestSuite() {
        delete library_;
        library_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(library_->loaded); }
    void TearDown() override { Lib().Reset(); }

    static const Brvtune& Lib() { return library_->binding; }
    static LoadedLibrary& Loaded() { return *library_; }

    // Alteration 2 leaves the pitch as it is, 0 lowers it by two semitones and 4 raises it by two.
    // Pitch 0 with alteration 2 is MIDI key 60. The last field starts as kNoNote and holds the id
    // after NoteOn.
    static TuneNote Note(std::uint16_t voice, int pitch, int alteration) {
        return TuneNote{voice, static_cast<std::int8_t>(pitch), static_cast<std::uint8_t>(alteration), 0,
                        TuneNote::kNoNote};
    }
    /// Renders until the output is silent, at most `seconds`; the peak of the last block.
    static float RenderUntilSilent(int seconds) {
        // Starting above kSilence makes the loop render at least one block. Each block is 4410
        // frames, a tenth of a second, so 5 seconds allow at most 50 blocks.
        float peak = 1.0f;
        for (int block = 0; block < seconds * 10 && peak >= kSilence; ++block) {
            peak = Loaded().RenderPeak(kRate / 10);
        }
        return peak;
    }

    static LoadedLibrary* library_;
};

LoadedLibrary* LibraryTest::library_ = nullptr;

TEST_F(LibraryTest, ANoteSoundsFromItsStartUntilItsRelease) {
    EXPECT_LT(RenderUntilSilent(5), kSilence) << "silent before any note";
    TuneNote note = Note(TuneNote::kDefaultPort, 0, 2);
    const std::uint16_t id = Lib().NoteOn(note);
    ASSERT_NE(id, 0xFFFF);
    EXPECT_EQ(note.noteId, id);
    // A quarter of a second is 11025 frames. The second bound is ten times lower than the first,
    // which leaves room for a held note to fade.
    EXPECT_GT(Loaded().RenderPeak(kRate / 4), 0.01f) << "the note sounds";
    EXPECT_GT(Loaded().RenderPeak(kRate / 4), 0.001f) << "and goes on sounding while held";
    EXPECT_EQ(Lib().StopNote(id), 0);
    EXPECT_LT(RenderUntilSilent(8), kSilence) << "silent after the release";
    EXPECT_EQ(Lib().StopNote(id), -1) << "an ended note is unknown";
}

TEST_F(LibraryTest, VoicesGetChannelsOfTheirOwnWithProgramAndVolume) {
    // Reading the status also starts a new count, so the check after the loop speaks of these four
    // voices and not of earlier ones.
    ASSERT_EQ(Lib().GetOpenStatus(), 0);
    // Programs outside 0 to 127 (300 and -1 here) put the channel on program 0, while the volume
    // of the same request is still taken.
    const struct {
        int program;
        int volume;
        int expectedProgram;
    } voices[] = {{40, 90, 40}, {0, 127, 0}, {300, 64, 0}, {-1, 10, 0}};
    std::vector<std::uint16_t> handles;
    std::vector<int> channels;
    for (const auto& v : voices) {
        TuneRequest request;
        request.voiceFlag = 255;
        request.settings.program = v.program;
        request.volume = static_cast<std::uint8_t>(v.volume);
        const std::uint16_t handle = Lib().OpenVoice(request);
        ASSERT_NE(handle, 0xFFFF);
        handles.push_back(handle);
        const int channel = Loaded().portChannel(handle);
        EXPECT_GE(channel, 0);
        EXPECT_NE(channel, 9) << "the percussion channel stays free";
        EXPECT_NE(channel, Loaded().portChannel(TuneNote::kDefaultPort)) << "the default port keeps its own";
        // The earlier voices are still open here, so a repeated channel would mean two voices
        // sharing one, with the later program and volume replacing the earlier.
        for (int other : channels) {
            EXPECT_NE(channel, other);
        }
        channels.push_back(channel);
        int32_t program = -1;
        int32_t volume = -1;
        ASSERT_EQ(Loaded().channelState(channel, &program, &volume), 0);
        EXPECT_EQ(program, v.expectedProgram) << v.program;
        EXPECT_EQ(volume, v.volume);
    }
    EXPECT_EQ(Lib().GetOpenStatus(), 0) << "four voices, four channels";
    for (std::uint16_t handle : handles) {
        EXPECT_EQ(Lib().CloseVoice(handle), 0);
        EXPECT_EQ(Loaded().portChannel(handle), -1);
    }
    EXPECT_EQ(Lib().CloseVoice(handles.front()), -1) << "closed already";
}

// Of 16 MIDI channels, percussion and the default port take two, so 14 voices fill the rest. The
// next two get none (-3). After one voice closes, two more compete for a single channel (-4).
TEST_F(LibraryTest, OpenStatusTellsWhetherTheVoicesGotChannels) {
    std::vector<std::uint16_t> handles;
    const auto open = [&](int count) {
        for (int i = 0; i < count; ++i) {
            TuneRequest request;
            // A voice that got no channel still has a handle that must be closed, as the loop at
            // the end expects success for these too. In all, 14 + 2 + 2 = 18 handles are
            // collected.
            handles.push_back(Lib().OpenVoice(request));
        }
    };
    open(14); // every channel but the percussion and the default port's
    EXPECT_EQ(Lib().GetOpenStatus(), 0);
    open(2);
    EXPECT_EQ(Lib().GetOpenStatus(), -3) << "no voice got a channel";
    // Index 3 is one of the first 14, so it holds a channel. Closing handle 14 or 15 would free
    // none, and the next status would be -3 again.
    EXPECT_EQ(Lib().CloseVoice(handles[3]), 0);
    open(2);
    EXPECT_EQ(Lib().GetOpenStatus(), -4) << "one of two got the freed channel";
    EXPECT_EQ(Lib().GetOpenStatus(), 0) << "nothing opened since the last call";
    for (std::size_t i = 0; i < handles.size(); ++i) {
        if (i != 3) {
            EXPECT_EQ(Lib().CloseVoice(handles[i]), 0);
        }
    }
}

TEST_F(LibraryTest, RequestsRoundTripWholeBlocks) {
    TuneRequest saved;
    // Port -1 addresses the default request, which outlives this test because the library is
    // shared. It is saved here and set back below.
    ASSERT_EQ(Lib().GetTuneRequest(-1, saved), 0);
    TuneRequest request;
    request.volume = 77;
    request.keyAndMode = 0xB9;
    auto* block = reinterpret_cast<unsigned char*>(&request.settings);
    // Fills the block from byte 4 on, leaving the first four bytes as constructed. The values run
    // 29, 36, 43 and so on modulo 256. Since neighbours differ, a copy that is shifted or cut
    // short fails the comparison.
    for (std::size_t i = 4; i < sizeof(TuneVoiceSettings); ++i) {
        block[i] = static_cast<unsigned char>(i * 7 + 1);
    }
    ASSERT_EQ(Lib().SetTuneRequest(-1, request), 0);
    TuneRequest back;
    ASSERT_EQ(Lib().GetTuneRequest(-1, back), 0);
    EXPECT_EQ(std::memcmp(&back, &request, sizeof(TuneRequest)), 0) << "all 395 bytes come back";
    EXPECT_EQ(Lib().SetTuneRequest(-1, saved), 0);

    // An open voice answers the request it was opened with.
    request.voiceFlag = 255;
    const std::uint16_t voice = Lib().OpenVoice(request);
    TuneRequest ofVoice;
    ASSERT_EQ(Lib().GetTuneRequest(voice, ofVoice), 0);
    EXPECT_EQ(std::memcmp(&ofVoice, &request, sizeof(TuneRequest)), 0);
    EXPECT_EQ(Lib().CloseVoice(voice), 0);

    TuneRequest untouched;
    // A marker value: if the refused call wrote to the record anyway, the 3 would be gone.
    untouched.volume = 3;
    EXPECT_EQ(Lib().GetTuneRequest(4711, untouched), -1) << "an unknown port";
    EXPECT_EQ(untouched.volume, 3);
}

TEST_F(LibraryTest, NotesAreHeardAtTheKeyTheirSpellingNames) {
    TuneRequest saved;
    ASSERT_EQ(Lib().GetTuneRequest(-1, saved), 0);
    for (int k = 0; k <= 14; ++k) {
        TuneRequest request = saved;
        // The key index goes into the low four bits beside a fixed 0xB0, so key 3 gives 0xB3 and
        // key 14 gives 0xBE.
        request.keyAndMode = static_cast<std::uint8_t>(0xB0 | k);
        ASSERT_EQ(Lib().SetTuneRequest(-1, request), 0);
        for (int pitch = -30; pitch <= 30; ++pitch) {
            for (int alteration = 0; alteration <= 4; ++alteration) {
                // The key is worked out from the spelling before RespellForKey changes it. Adding
                // 140 steps (20 octaves of 7) keeps the argument positive, as pitch -30 becomes
                // 110, and the matching 240 semitones (20 times 12) are taken off again. The final
                // -2 turns alteration 0 to 4 into -2 to +2.
                const int expected = 60 + tune_spelling::StepSemitones(pitch + 140) - 240 + alteration - 2;
                TuneNote note = Note(TuneNote::kDefaultPort, pitch, alteration);
                // The note is respelled for the same key that was just set in the request. The
                // library has to undo this when it picks the MIDI key, so the two must use the
                // same k.
                tune_spelling::RespellForKey(note, k);
                const std::uint16_t id = Lib().NoteOn(note);
                ASSERT_NE(id, 0xFFFF) << k << " " << pitch << " " << alteration;
                // Checks 15 keys, 61 pitches and 5 alterations, 4575 notes in all. The assertion
                // ends the test at the first wrong one instead of printing thousands of failures.
                ASSERT_EQ(Loaded().noteKey(id), expected)
                    << "key " << k << " pitch " << pitch << " alt " << alteration;
                ASSERT_EQ(Lib().StopNote(id), 0);
            }
        }
    }
    EXPECT_EQ(Lib().SetTuneRequest(-1, saved), 0);
}

TEST_F(LibraryTest, CompletedRecordsNameTheDeviceAndTheSound) {
    const struct {
        const char* device;
        int program;
        const char* sound;
        const char* expectedDevice;
        const char* expectedSound;
    } cases[] = {
        {"", 0, "", "FluidSynth", "Yamaha Grand Piano"}, {"", 19, "old", "FluidSynth", "Church Organ"},
        {"My synth", 73, "", "My synth", "Flute"},       {"", -1, "kept", "FluidSynth", "kept"},
        {"", 200, "kept", "FluidSynth", "kept"},
    };
    // An empty device name is filled in and a given one is kept. The sound name follows the
    // program, so "old" with program 19 becomes "Church Organ", but with -1 or 200 there is no
    // such program and the name stays.
    for (const auto& c : cases) {
        TuneVoiceSettings record;
        record.Init();
        record.SetDeviceName(c.device);
        record.SetSoundName(c.sound);
        record.program = c.program;
        EXPECT_EQ(Lib().CompleteVoiceSettings(0, 0, record), 0);
        EXPECT_EQ(record.GetDeviceName(), c.expectedDevice) << c.program;
        EXPECT_EQ(record.GetSoundName(), c.expectedSound) << c.program;
        EXPECT_EQ(record.program, c.program);
    }
}

TEST_F(LibraryTest, AMissingSoundfontIsSilentButWorks) {
    ::setenv("BRVTUNE_SOUNDFONT", "/nonexistent/missing.sf2", 1);
    // The library has to be restarted to take up the variable. Start reads it, so it can be unset
    // right afterwards without changing what the rest of this test sees.
    Lib().Shutdown();
    Lib().Start();
    ::unsetenv("BRVTUNE_SOUNDFONT");
    EXPECT_NE(Loaded().Status().find("Sound: none, notes are silent (no soundfont"), std::string::npos)
        << Loaded().Status();
    TuneRequest request;
    const std::uint16_t voice = Lib().OpenVoice(request);
    EXPECT_EQ(Lib().GetOpenStatus(), 0);
    TuneNote note = Note(voice, 0, 2);
    const std::uint16_t id = Lib().NoteOn(note);
    EXPECT_NE(id, 0xFFFF);
    EXPECT_LT(Loaded().RenderPeak(kRate / 4), kSilence);
    EXPECT_EQ(Lib().StopNote(id), 0);
    TuneVoiceSettings record;
    record.Init();
    record.program = 0;
    record.SetSoundName("as it was");
    // The call succeeds but leaves the name alone. With a soundfont present, the same program 0
    // would be named "Yamaha Grand Piano".
    EXPECT_EQ(Lib().CompleteVoiceSettings(0, 0, record), 0);
    EXPECT_EQ(record.GetSoundName(), "as it was");
    EXPECT_EQ(Lib().CloseVoice(voice), 0);

    // Restarts without the variable so that later tests, which share this library, have their
    // sound back. The slash after "Sound:" shows that an absolute soundfont path was found.
    Lib().Shutdown();
    Lib().Start();
    EXPECT_NE(Loaded().Status().find("Sound: /"), std::string::npos) << Loaded().Status();
}

TEST_F(LibraryTest, TheSoundfontLoadsWhenSoundIsFirstNeeded) {
    const struct {
        const char* label;
        std::function<void()> need;
    } cases[] = {
        {"a note",
         [] {
             // The note is left sounding, and the Reset at the end of each round ends it. Without
             // that, the silence check after the loop would fail.
             TuneNote note = Note(TuneNote::kDefaultPort, 0, 2);
             Lib().NoteOn(note);
         }},
        {"a voice opened to play",
         [] {
             TuneRequest request;
             Lib().CloseVoice(Lib().OpenVoice(request));
         }},
        {"made ready in the background", [] { Lib().PrepareSound(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The restart drops the soundfont loaded in the round before, so each case starts
        // unloaded. It also brings the default request back to its first sound, which the check of
        // "Yamaha Grand Piano" relies on after an earlier round set program 40.
        Lib().Shutdown();
        Lib().Start();
        // Requests, sound names and silence need no soundfont.
        TuneRequest request;
        ASSERT_EQ(Lib().GetTuneRequest(-1, request), 0);
        EXPECT_EQ(request.settings.GetSoundName(), "Yamaha Grand Piano");
        request.settings.program = 40;
        ASSERT_EQ(Lib().SetTuneRequest(-1, request), 0);
        TuneVoiceSettings record;
        record.Init();
        record.program = 73;
        EXPECT_EQ(Lib().CompleteVoiceSettings(0, 0, record), 0);
        EXPECT_EQ(record.GetSoundName(), "Flute");
        EXPECT_EQ(Lib().Reset(), 0);
        EXPECT_EQ(Loaded().soundLoaded(), 0) << "nothing has needed the sound yet";

        c.need();
        // Polls every 5 ms for up to 60 seconds. The steady clock keeps the limit right if the
        // system time is changed meanwhile, and the assertion after the loop catches a load that
        // never finished.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Loaded().soundLoaded() == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(Loaded().soundLoaded(), 1);
        int program = -1;
        int volume = -1;
        ASSERT_EQ(Loaded().channelState(Loaded().portChannel(TuneNote::kDefaultPort), &program, &volume), 0);
        EXPECT_EQ(program, 40) << "the sound set before the load reaches the channel";
        Lib().Reset();
    }
    EXPECT_LT(RenderUntilSilent(5), kSilence);
}

/// The libraries the loaded playback library names as needed at its load (DT_NEEDED).
std::vector<std::string> NeededLibraries(const char* path) {
    std::vector<std::string> names;
    // RTLD_NOLOAD gives a handle just when the library is already in the process, so looking at it
    // loads nothing. The handle is still a counted reference and is released below. If the library
    // is not loaded, the result is an empty list.
    void* handle = ::dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    link_map* map = nullptr;
    if (handle != nullptr && ::dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr) {
        // The loader has made the dynamic section's addresses absolute.
        const char* strings = nullptr;
        // Needs two passes: a DT_NEEDED entry holds an offset into the string table, and the
        // DT_STRTAB entry that locates the table may come later in the section. Without a table
        // the second pass is skipped.
        for (const ElfW(Dyn)* entry = map->l_ld; entry->d_tag != DT_NULL; ++entry) {
            if (entry->d_tag == DT_STRTAB) {
                strings = reinterpret_cast<const char*>(entry->d_un.d_ptr);
            }
        }
        for (const ElfW(Dyn)* entry = map->l_ld; strings != nullptr && entry->d_tag != DT_NULL; ++entry) {
            if (entry->d_tag == DT_NEEDED) {
                // Copies the name into a string of its own, since the table belongs to the
                // library's mapped memory.
                names.emplace_back(strings + entry->d_un.d_val);
            }
        }
    }
    if (handle != nullptr) {
        ::dlclose(handle);
    }
    return names;
}

TEST_F(LibraryTest, LoadingTheLibraryDoesNotLoadFluidSynthNorAlsa) {
    // FluidSynth and the forty libraries it pulls in are loaded with the sound, ALSA with the MIDI input
    // (opened once the window shows), neither at the program's start.
    const std::vector<std::string> needed = NeededLibraries(VARNEL_BRVTUNE_LIBRARY);
    // With an empty list the loops below would check nothing and pass, so a failed lookup must
    // stop the test here.
    ASSERT_FALSE(needed.empty());
    for (const std::string& name : needed) {
        // Parts of names are searched for, so a library matches whatever prefix or version its
        // file name carries, as in libasound.so.2.
        for (const char* later : {"fluidsynth", "asound"}) {
            EXPECT_EQ(name.find(later), std::string::npos) << name;
        }
    }
}

TEST_F(LibraryTest, TheSoundStateSaysWhyNotesAreSilent) {
    // The tests run without an audio output: the state says so, with the library's reason.
    std::string state;
    // The result is 1 in both silent cases here, so the text is what tells a missing audio output
    // from a missing soundfont.
    EXPECT_EQ(Lib().GetSoundState(state), 1);
    EXPECT_EQ(state, Loaded().Status());
    EXPECT_NE(state.find("Audio output: none, notes are silent ("), std::string::npos) << state;
    // Without a soundfont the reason names the soundfonts tried.
    ::setenv("BRVTUNE_SOUNDFONT", "/nonexistent/missing.sf2", 1);
    Lib().Shutdown();
    Lib().Start();
    ::unsetenv("BRVTUNE_SOUNDFONT");
    EXPECT_EQ(Lib().GetSoundState(state), 1);
    EXPECT_NE(state.find("no soundfont: /nonexistent/missing.sf2"), std::string::npos) << state;
    Lib().Shutdown();
    Lib().Start();
    // A buffer too small takes the start of the text, terminated.
    platform::SharedLibrary raw;
    ASSERT_TRUE(raw.Open(VARNEL_BRVTUNE_LIBRARY));
    const auto c114 = reinterpret_cast<decltype(&C114)>(raw.Symbol("C114"));
    // Filled with 'x' so that no terminator is there by chance. Seven bytes hold the six
    // characters of "Sound:" and the null the call must write itself.
    char small[7] = {'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(c114(small, static_cast<int32_t>(sizeof(small))), 1);
    EXPECT_STREQ(small, "Sound:");
    EXPECT_EQ(c114(nullptr, 10), -1);
    EXPECT_EQ(c114(small, 0), -1);
}

TEST_F(LibraryTest, VersionReadsAsFourNumbers) {
    std::int32_t version = -1;
    std::int32_t build = -1;
    ASSERT_EQ(Lib().GetVersion(&version, &build), 0);
    char text[32];
    std::snprintf(text, sizeof(text), "%i.%i.%i.%i", (version >> 24) & 0xFF, (version >> 16) & 0xFF,
                  (version >> 8) & 0xFF, version & 0xFF);
    const platform::FileVersion own = platform::VarnelFileVersion();
    char expected[32];
    std::snprintf(expected, sizeof(expected), "%u.%u.%u.%u", own.part[0], own.part[1], own.part[2],
                  own.part[3]);
    EXPECT_EQ(std::string(text), expected) << "the project version";
    // The literal has to be changed with the project's version. The comparison above would still
    // pass if the library and the program were wrong in the same way.
    EXPECT_EQ(std::string(text), "12.0.8.0");
    EXPECT_GE(build, 20300) << "the synthesizer's version";
}

TEST_F(LibraryTest, BadArgumentsAreRefused) {
    EXPECT_EQ(Lib().GetVersion(nullptr, nullptr), -1);
    TuneRequest misplaced;
    misplaced.blockReference = 12;
    // The binding points requests at their block; the raw entries see what a careless caller passes.
    platform::SharedLibrary raw;
    ASSERT_TRUE(raw.Open(VARNEL_BRVTUNE_LIBRARY));
    // Taking each pointer type from the header's declaration keeps the call's signature in step
    // with the library's interface. Symbol returns an untyped address, so a hand-written type that
    // differed would still compile.
    const auto c14 = reinterpret_cast<decltype(&C14)>(raw.Symbol("C14"));
    const auto c17 = reinterpret_cast<decltype(&C17)>(raw.Symbol("C17"));
    const auto c18 = reinterpret_cast<decltype(&C18)>(raw.Symbol("C18"));
    const auto c20 = reinterpret_cast<decltype(&C20)>(raw.Symbol("C20"));
    const auto c109 = reinterpret_cast<decltype(&C109)>(raw.Symbol("C109"));
    const auto c116 = reinterpret_cast<decltype(&C116)>(raw.Symbol("C116"));
    const auto c108 = reinterpret_cast<decltype(&C108)>(raw.Symbol("C108"));
    EXPECT_EQ(c14(nullptr), -1);
    EXPECT_EQ(c14(&misplaced), -1) << "a block that is not where the header says";
    EXPECT_EQ(c17(0xFFFF, &misplaced), -1);
    EXPECT_EQ(c18(0xFFFF, nullptr), -1);
    EXPECT_EQ(c20(nullptr), -1);
    EXPECT_EQ(c109(0, 0, nullptr), -1);
    EXPECT_EQ(c116(nullptr, "page"), -1);
    EXPECT_EQ(c108(nullptr, nullptr, 0, nullptr), -1);
    EXPECT_EQ(Lib().StopNote(12345), -1);
    EXPECT_EQ(Lib().CloseVoice(999), -1);
    TuneNote unknownVoice = Note(999, 0, 2);
    EXPECT_EQ(Lib().NoteOn(unknownVoice), 0xFFFF);
    // 127 steps are 18 octaves and one step, 218 semitones. Added to key 60 and the two of the
    // alteration they give 280, far above MIDI key 127.
    TuneNote tooHigh = Note(TuneNote::kDefaultPort, 127, 4);
    EXPECT_EQ(Lib().NoteOn(tooHigh), 0xFFFF) << "beyond the highest MIDI key";
    EXPECT_EQ(Lib().FilterMessage(nullptr), 0);
}

TEST_F(LibraryTest, WindowsNeedAnApplication) {
    TuneVoiceSettings record;
    record.Init();
    record.SetSoundName("as it was");
    const BrvtuneRect button{0, 0, 100, 20};
    // No application object exists in this test program, so the calls must return at once. A
    // dialog that did open would wait for input and hang the test. The results equal those of a
    // cancelled dialog.
    EXPECT_FALSE(Lib().ChooseSound(nullptr, button, 0x10000, record));
    EXPECT_FALSE(Lib().ChooseDevice(nullptr, button, 0x10000, record));
    EXPECT_EQ(record.GetSoundName(), "as it was");
    EXPECT_EQ(Lib().MainDlgOpen(nullptr, 1, 5963779), 0);
}

/// What the MIDI input callback received.
struct MidiEvent {
    std::intptr_t input;
    std::uint32_t message;
    void* instance;
    std::uint32_t data;
    std::uint32_t milliseconds;
    std::thread::id thread;
};

// Hands events from the library's reader thread to the test: Callback appends under the mutex and
// notifies, while WaitFor sleeps until enough have come. It must outlive the open input, which
// keeps a pointer to it.
struct MidiRecorder {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<MidiEvent> events;

    // Static, so that it can be passed as a plain function pointer. The object comes back through
    // `instance`, the pointer given to OpenMidiIn.
    static void Callback(std::intptr_t input, std::uint32_t message, void* instance, std::uint32_t data,
                         std::uint32_t milliseconds) {
        auto* self = static_cast<MidiRecorder*>(instance);
        const std::lock_guard<std::mutex> lock(self->mutex);
        self->events.push_back({input, message, instance, data, milliseconds, std::this_thread::get_id()});
        self->arrived.notify_all();
    }
    bool WaitFor(std::size_t count) {
        std::unique_lock<std::mutex> lock(mutex);
        // The wait releases the mutex so that Callback can get in. The predicate is checked first,
        // so events that came before the wait count as well, and a spurious wake-up goes back to
        // sleep. After 10 seconds it gives up and returns false.
        return arrived.wait_for(lock, std::chrono::seconds(10), [&] { return events.size() >= count; });
    }
};

TEST_F(LibraryTest, MidiInputReachesTheCallbackFromTheReaderThread) {
    ::setenv("BRVTUNE_MIDI_INPUT", "test", 1);
    MidiRecorder recorder;
    // Taken before the input opens, while `elapsed` is measured after the last event arrived. The
    // span therefore covers the input's whole time and is an upper bound for each event's
    // milliseconds.
    const auto opened = std::chrono::steady_clock::now();
    const std::intptr_t input = Lib().OpenMidiIn(&MidiRecorder::Callback, &recorder, 0x30000);
    ::unsetenv("BRVTUNE_MIDI_INPUT");
    ASSERT_NE(input, 0);
    ASSERT_NE(input, -1);
    EXPECT_EQ(Loaded().feedMidi(0x90, 60, 100), 0);
    EXPECT_EQ(Loaded().feedMidi(0x80, 60, 64), 0);
    EXPECT_EQ(Loaded().feedMidi(0x91, 62, 0), 0);
    ASSERT_TRUE(recorder.WaitFor(3));
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - opened)
            .count();
    // Closing joins the reader thread, so from here on nothing else touches the recorder and its
    // events are read without the lock.
    EXPECT_EQ(Lib().CloseMidiIn(), 0);
    EXPECT_EQ(Loaded().feedMidi(0x90, 64, 100), -1) << "the input is closed and its reader joined";
    EXPECT_EQ(Lib().CloseMidiIn(), 0) << "closing again does nothing";

    // The status byte is lowest, then the key, then the velocity: 0x90, 60 and 100 make 0x643C90.
    // The third message has velocity 0 and makes 0x3E91, so a note-on with velocity 0 is passed on
    // unchanged, not turned into a note-off.
    const std::uint32_t expected[] = {0x90 | 60 << 8 | 100 << 16, 0x80 | 60 << 8 | 64 << 16, 0x91 | 62 << 8};
    ASSERT_EQ(recorder.events.size(), 3u);
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const MidiEvent& e = recorder.events[i];
        EXPECT_EQ(e.data, expected[i]) << i;
        EXPECT_EQ(e.message, 0x3C3u);
        EXPECT_EQ(e.input, input);
        EXPECT_EQ(e.instance, &recorder);
        EXPECT_NE(e.thread, std::this_thread::get_id()) << "delivered on the reader thread";
        // Equal times are allowed, since several messages can arrive within one millisecond.
        EXPECT_GE(e.milliseconds, previous);
        EXPECT_LE(e.milliseconds, static_cast<std::uint32_t>(elapsed));
        previous = e.milliseconds;
    }
}

TEST_F(LibraryTest, NoInputIsNotAnError) {
    MidiRecorder recorder;
    ::setenv("BRVTUNE_MIDI_INPUT", "none", 1);
    // 0 means there is no input to open, as opposed to the -1 of a failure that the test above
    // also rules out.
    EXPECT_EQ(Lib().OpenMidiIn(&MidiRecorder::Callback, &recorder, 0x30000), 0);
    ::unsetenv("BRVTUNE_MIDI_INPUT");
    EXPECT_EQ(Lib().OpenMidiIn(nullptr, &recorder, 0x30000), 0) << "no callback, no input";
    EXPECT_EQ(Loaded().feedMidi(0x90, 60, 100), -1);
    EXPECT_EQ(Lib().CloseMidiIn(), 0);
    // The last check holds just on a machine without the ALSA sequencer device, since a real input
    // might open otherwise. The skip returns from the test, so checks that should run everywhere
    // belong above it.
    if (std::filesystem::exists("/dev/snd/seq")) {
        GTEST_SKIP() << "this machine has a MIDI sequencer";
    }
    EXPECT_EQ(Lib().OpenMidiIn(&MidiRecorder::Callback, &recorder, 0x30000), 0) << "no sequencer: no input";
}

} // namespace
