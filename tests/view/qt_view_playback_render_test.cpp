// One end-to-end run: Play in the score view with the real playback library, whose synthesizer
// renders into a WAV file; the file holds the fixture's notes in their order.
#include "model/app/CommandIds.h"
#include "tests/view/ScriptedViewDialogs.h"
#include "tests/view/ViewInputFixture.h"

#include <QElapsedTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

/// The samples of a 16-bit PCM WAV file, mixed to mono.
struct Wave {
    int rate = 0;
    std::vector<float> samples;
};

std::uint32_t Read32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

std::uint16_t Read16(const std::string& bytes, std::size_t at) {
    std::uint16_t value = 0;
    std::memcpy(&value, bytes.data() + at, 2);
    return value;
}

/// The samples of a WAV file; while it is still being written, those written so far (the sizes in its
/// header are only set when it is closed).
bool ReadWave(const std::string& path, Wave& wave) {
    wave = {};
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        return false;
    }
    int channels = 0;
    int bits = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::size_t size = Read32(bytes, at + 4);
        const std::size_t body = at + 8;
        if (id == "fmt " && body + 16 <= bytes.size()) {
            channels = Read16(bytes, body + 2);
            wave.rate = static_cast<int>(Read32(bytes, body + 4));
            bits = Read16(bytes, body + 14);
        } else if (id == "data" && channels > 0 && bits == 16) {
            const std::size_t end = size == 0 ? bytes.size() : std::min(bytes.size(), body + size);
            const std::size_t frame = static_cast<std::size_t>(channels) * 2;
            for (std::size_t p = body; p + frame <= end; p += frame) {
                float sum = 0;
                for (int c = 0; c < channels; ++c) {
                    sum += static_cast<float>(static_cast<std::int16_t>(Read16(bytes, p + 2 * c)));
                }
                wave.samples.push_back(sum / static_cast<float>(channels) / 32768.0f);
            }
            return wave.rate > 0;
        }
        at = body + size + (size & 1);
    }
    return false;
}

/// The power of one frequency over a stretch of samples (Goertzel, Hann window).
double PowerAt(const Wave& wave, std::size_t from, std::size_t count, double frequency) {
    const double w = 2 * std::numbers::pi * frequency / wave.rate;
    double s1 = 0;
    double s2 = 0;
    for (std::size_t k = 0; k < count && from + k < wave.samples.size(); ++k) {
        const double hann =
            0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(count));
        const double s = hann * wave.samples[from + k] + 2 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
}

/// The first sample that is not silence; the number of samples when there is none.
std::size_t FirstSound(const Wave& wave) {
    std::size_t onset = 0;
    while (onset < wave.samples.size() && std::fabs(wave.samples[onset]) < 0.01f) {
        ++onset;
    }
    return onset;
}

/// Which of the frequencies sounds loudest in each stretch of a third of a note, stepping by a sixth,
/// from the first sound on: the notes in the order they sound, each once. A pitch that holds for less
/// than two steps is the overlap of two notes and is passed over; a stretch 20 dB below the loudest is
/// silence (the release of the last note). The notes are found where they sound, so a synthesizer that
/// renders a little early or late under load does not shift them out of their stretches.
std::vector<int> NotesHeard(const Wave& wave, std::size_t noteSamples,
                            const std::vector<double>& frequencies) {
    const std::size_t step = noteSamples / 6;
    const std::size_t length = noteSamples / 3;
    std::vector<std::pair<int, double>> loudest; // per step: the frequency's index and its power
    double top = 0;
    for (std::size_t from = FirstSound(wave); from + length <= wave.samples.size(); from += step) {
        std::pair<int, double> best{0, 0.0};
        for (std::size_t f = 0; f < frequencies.size(); ++f) {
            const double power = PowerAt(wave, from, length, frequencies[f]);
            if (power > best.second) {
                best = {static_cast<int>(f), power};
            }
        }
        loudest.push_back(best);
        top = std::max(top, best.second);
    }
    std::vector<int> heard;
    for (std::size_t i = 0; i < loudest.size();) {
        const int note = loudest[i].second < top / 100 ? -1 : loudest[i].first;
        std::size_t run = i + 1;
        while (run < loudest.size() && (loudest[run].second < top / 100 ? -1 : loudest[run].first) == note) {
            ++run;
        }
        if (note >= 0 && run - i >= 2 && (heard.empty() || heard.back() != note)) {
            heard.push_back(note);
        }
        i = run;
    }
    return heard;
}

class PlaybackRenderTest : public ViewInputTest {
protected:
    PlaybackRenderTest() : host_(*doc) {
        wavePath_ = (root_ / "played.wav").string();
        ::setenv("BRVTUNE_AUDIO_DRIVER", "file", 1);
        ::setenv("BRVTUNE_AUDIO_FILE", wavePath_.c_str(), 1);
        ::setenv("BRVTUNE_MIDI_INPUT", "none", 1);
        ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        frame.SetHost(&host_);
    }
    ~PlaybackRenderTest() override {
        view.reset();
        frame.SetHost(nullptr);
        app_.GetBrvtune().Unload();
    }

    CountingHost host_;
    std::string wavePath_;
};

TEST_F(PlaybackRenderTest, PlayRendersTheNotesInTheirOrder) {
    ASSERT_EQ(app_.GetBrvtune().Load(VARNEL_BRVTUNE_LIBRARY, 10), 0) << app_.GetBrvtune().GetLoadError();
    // Two bars of quarters in the soprano: C D E F | G A B and a rest; a flute, whose tone is nearly
    // its fundamental alone.
    constexpr std::array<double, 7> kFrequencies = {261.63, 293.66, 329.63, 349.23, 392.00, 440.00, 493.88};
    for (int k = 0; k < 7; ++k) {
        AddNote(0, 0, 8 + k, kQuarter);
    }
    AddRest(0, kQuarter);
    doc->ApplyAccidentals(0);
    doc->GetVoiceSettings(0).program = 73;
    constexpr int kQuarterMs = 300;
    doc->SetTempo(kQuarterMs);
    frame.SetInputVoice(0);
    view->RepaintScore();
    view->SetCursorIndex(0);

    view->OnCommand(cmd::kPlayBack);
    QElapsedTimer clock;
    clock.start();
    while (host_.restored == 0 && clock.elapsed() < 20000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_EQ(host_.restored, 1) << "playback came to its end";
    EXPECT_EQ(view->GetCursorIndex(), 0) << "the caret jumped back";
    // The synthesizer renders on a thread of its own, which may lag behind the playback under load:
    // the file is taken once it holds the whole melody, from its first sound to the end of the rest.
    Wave wave;
    const auto holdsTheMelody = [&] {
        if (!ReadWave(wavePath_, wave)) {
            return false;
        }
        const std::size_t quarter = static_cast<std::size_t>(wave.rate) * kQuarterMs / 1000;
        return FirstSound(wave) + 8 * quarter <= wave.samples.size();
    };
    while (!holdsTheMelody() && clock.elapsed() < 40000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    app_.GetBrvtune().Unload(); // the file is complete once the output stops

    ASSERT_TRUE(ReadWave(wavePath_, wave)) << wavePath_;
    const std::size_t onset = FirstSound(wave);
    ASSERT_LT(onset, wave.samples.size()) << "the file holds sound";
    const double seconds = static_cast<double>(wave.samples.size()) / wave.rate;
    std::cout << "rendered " << seconds << " s at " << wave.rate << " Hz, first sound at "
              << static_cast<double>(onset) / wave.rate << " s\n";
    EXPECT_GE(seconds, 7 * kQuarterMs / 1000.0);

    const auto quarter = static_cast<std::size_t>(wave.rate * kQuarterMs / 1000);
    EXPECT_EQ(NotesHeard(wave, quarter, {kFrequencies.begin(), kFrequencies.end()}),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

} // namespace
