// The playback library loaded for a test: through the program's binding, with its test entries at hand.
#pragma once

#include "brvtune/BrvtuneTesting.h"
#include "model/sound/Brvtune.h"
#include "platform/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

/// The built library, loaded with C112(10) and C105 by a binding, with no audio output (the synthesizer is
/// rendered by the test instead) and its settings in a folder of the test's own.
class LoadedLibrary {
public:
    LoadedLibrary() {
        ::setenv("BRVTUNE_AUDIO_DRIVER", "none", 1);
        ::setenv("XDG_CONFIG_HOME", (::testing::TempDir() + "brvtune-config").c_str(), 1);
        loaded = binding.Load(VARNEL_BRVTUNE_LIBRARY, 10) == 0;
        EXPECT_TRUE(loaded) << binding.GetLoadError();
        // The binding holds the library; this second reference only finds the test entries.
        if (testEntries.Open(VARNEL_BRVTUNE_LIBRARY)) {
            render = Entry<decltype(&BrvtuneTest_Render)>("BrvtuneTest_Render");
            noteKey = Entry<decltype(&BrvtuneTest_NoteKey)>("BrvtuneTest_NoteKey");
            portChannel = Entry<decltype(&BrvtuneTest_PortChannel)>("BrvtuneTest_PortChannel");
            channelState = Entry<decltype(&BrvtuneTest_ChannelState)>("BrvtuneTest_ChannelState");
            feedMidi = Entry<decltype(&BrvtuneTest_FeedMidiInput)>("BrvtuneTest_FeedMidiInput");
            status = Entry<decltype(&BrvtuneTest_Status)>("BrvtuneTest_Status");
            soundLoaded = Entry<decltype(&BrvtuneTest_SoundLoaded)>("BrvtuneTest_SoundLoaded");
        }
        EXPECT_TRUE(render && noteKey && portChannel && channelState && feedMidi && status && soundLoaded);
    }
    ~LoadedLibrary() {
        testEntries.Close();
        binding.Unload();
    }

    /// The loudest sample of `frames` rendered frames.
    float RenderPeak(int frames) {
        std::vector<float> left(static_cast<std::size_t>(frames));
        std::vector<float> right(static_cast<std::size_t>(frames));
        EXPECT_EQ(render(left.data(), right.data(), frames), frames);
        float peak = 0.0f;
        for (std::size_t i = 0; i < left.size(); ++i) {
            peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
        }
        return peak;
    }

    std::string Status() {
        char text[1024] = {};
        status(text, static_cast<int32_t>(sizeof(text)));
        return text;
    }

    Brvtune binding;
    bool loaded = false;
    platform::SharedLibrary testEntries;
    decltype(&BrvtuneTest_Render) render = nullptr;
    decltype(&BrvtuneTest_NoteKey) noteKey = nullptr;
    decltype(&BrvtuneTest_PortChannel) portChannel = nullptr;
    decltype(&BrvtuneTest_ChannelState) channelState = nullptr;
    decltype(&BrvtuneTest_FeedMidiInput) feedMidi = nullptr;
    decltype(&BrvtuneTest_Status) status = nullptr;
    decltype(&BrvtuneTest_SoundLoaded) soundLoaded = nullptr;

private:
    template <class Fn>
    Fn Entry(const char* name) {
        return reinterpret_cast<Fn>(testEntries.Symbol(name));
    }
};
