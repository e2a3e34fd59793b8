// The sound names read from a soundfont's preset headers: small soundfonts built here, damaged ones, and
// the installed General MIDI soundfont against the names the synthesizer gives once it has loaded it.
#include "brvtune/SoundfontPresets.h"

#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Soundfonts are built as byte strings from the inside out: Chunk frames a body with its id and
// size, List and Header supply the nested parts, and Soundfont joins them into one RIFF image.
// ReadBytes passes such an image to the reader through a memory stream, and the first two tests
// check the names, the result and the error text. The last test reads a file from disk instead and
// takes its expected names from FluidSynth.
std::string Little32(std::uint32_t value) {
    // Shifting out one byte at a time, lowest first, makes the result independent of the host's
    // byte order: 300 becomes 2C 01 00 00.
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF),
            static_cast<char>(value >> 16 & 0xFF), static_cast<char>(value >> 24 & 0xFF)};
}

/// A chunk with its id, its size (or the size given) and its body, padded to an even length.
std::string Chunk(const std::string& id, const std::string& body, std::int64_t size = -1) {
    // A size given by the caller changes only the size field, never the body, which is how the
    // damaged cases claim more than they hold.
    const auto told = static_cast<std::uint32_t>(size < 0 ? static_cast<std::int64_t>(body.size()) : size);
    // The padding byte is not counted in the size: a body of 7 bytes is announced as 7 but takes
    // up 8.
    return id + Little32(told) + body + (body.size() % 2 == 1 ? std::string(1, '\0') : std::string());
}

// The four letters of the type belong to the list's body, so they count towards its size.
std::string List(const std::string& type, const std::string& body) {
    return Chunk("LIST", type + body);
}

/// One preset header: the name in 20 bytes, the preset number, the bank and 14 bytes of no interest.
std::string Header(const std::string& name, int preset, int bank) {
    // A name of exactly 20 letters fills the field and leaves no terminating zero; a shorter one
    // is filled up with zeros.
    std::string header = name.substr(0, 20);
    header.resize(20, '\0');
    // Low byte first, as in the size fields: 128 is stored as 80 00. The whole header comes to 20
    // + 2 + 2 + 14 = 38 bytes.
    header += {static_cast<char>(preset & 0xFF), static_cast<char>(preset >> 8)};
    header += {static_cast<char>(bank & 0xFF), static_cast<char>(bank >> 8)};
    return header + std::string(14, '\0');
}

/// A soundfont holding the given preset headers (and the closing one) after an information list and
/// sample data of `sampleBytes` bytes.
std::string Soundfont(const std::vector<std::string>& headers, std::size_t sampleBytes = 8) {
    std::string phdr;
    for (const std::string& header : headers) {
        phdr += header;
    }
    // Added even when no headers are given, so an empty soundfont still has a header chunk of 38
    // bytes.
    phdr += Header("EOP", 255, 255);
    // The preset data comes last, so the reader has to get past the sample data, padding included,
    // to find the headers.
    const std::string body = "sfbk" + List("INFO", Chunk("ifil", std::string(4, '\2'))) +
                             List("sdta", Chunk("smpl", std::string(sampleBytes, 'x'))) +
                             List("pdta", Chunk("phdr", phdr) + Chunk("pbag", std::string(4, '\0')));
    return Chunk("RIFF", body);
}

struct Read {
    bool ok = false;
    brvtune::PresetNames names;
    std::string error;
};

Read ReadBytes(const std::string& bytes) {
    std::istringstream in(bytes);
    Read read;
    read.ok = brvtune::ReadPresetNames(in, read.names, read.error);
    return read;
}

TEST(SoundfontPresetsTest, ProgramsOfBankZeroAreNamedAsTheSynthesizerNamesThem) {
    const struct {
        const char* label;
        std::string bytes;
        std::map<int, std::string> named; ///< every other program has no name
    } cases[] = {
        {"names by program",
         Soundfont({Header("Piano", 0, 0), Header("Violin", 40, 0)}),
         {{0, "Piano"}, {40, "Violin"}}},
        {"a preset without a name", Soundfont({Header("", 5, 0)}), {{5, "Bank0,Pre5"}}},
        {"other banks are left out",
         Soundfont({Header("Drums", 0, 128), Header("Piano", 0, 0)}),
         {{0, "Piano"}}},
        {"the first of two presets of one number",
         Soundfont({Header("First", 3, 0), Header("Second", 3, 0)}),
         {{3, "First"}}},
        {"a name of twenty letters",
         Soundfont({Header("ABCDEFGHIJKLMNOPQRST", 7, 0)}),
         {{7, "ABCDEFGHIJKLMNOPQRST"}}},
        {"numbers beyond 127 are no program", Soundfont({Header("High", 128, 0)}), {}},
        {"sample data of an odd length", Soundfont({Header("Organ", 19, 0)}, 7), {{19, "Organ"}}},
        {"no presets at all", Soundfont({}), {}},
    };
    for (const auto& c : cases) {
        const Read read = ReadBytes(c.bytes);
        ASSERT_TRUE(read.ok) << c.label << ": " << read.error;
        // All 128 programs are compared, so a name that lands on the wrong program fails as well
        // as a missing one.
        for (int program = 0; program < 128; ++program) {
            const auto found = c.named.find(program);
            EXPECT_EQ(read.names[static_cast<std::size_t>(program)],
                      found != c.named.end() ? found->second : "")
                << c.label << ", program " << program;
        }
    }
}

TEST(SoundfontPresetsTest, DamagedSoundfontsAreRefused) {
    const std::string good = Soundfont({Header("Piano", 0, 0)});
    std::string notRiff = good;
    notRiff.replace(0, 4, "RIFX");
    std::string notSoundfont = good;
    // Offset 8 holds the form type, after the four bytes of the id and the four of the size.
    notSoundfont.replace(8, 4, "WAVE");
    // The header chunk is 39 bytes long, one more than a whole header.
    const std::string phdrOddSize =
        Chunk("RIFF", "sfbk" + List("pdta", Chunk("phdr", Header("Piano", 0, 0) + "x")));
    // The last 60 bytes are the 12 of the "pbag" chunk and 48 of the 76 header bytes, so the data
    // ends 28 bytes into the first header while the sizes still announce everything.
    const std::string phdrPastTheEnd = good.substr(0, good.size() - 60);
    // Only the inner chunk claims 2^30 bytes; the list around it states its true size.
    const std::string chunkBeyondItsList =
        Chunk("RIFF", "sfbk" + List("pdta", Chunk("phdr", Header("Piano", 0, 0), 1u << 30)));
    // Here the list itself makes the false claim, over a body of 16 bytes.
    const std::string listBeyondTheFile =
        Chunk("RIFF", "sfbk" + Chunk("LIST", "sdta" + Chunk("smpl", "xxxx"), 1u << 30));
    const std::string noPresetData = Chunk("RIFF", "sfbk" + List("sdta", Chunk("smpl", "xxxx")));
    const std::string noHeaders = Chunk("RIFF", "sfbk" + List("pdta", Chunk("pbag", "xxxx")));
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not a RIFF file", notRiff},
        {"a RIFF file of another form", notSoundfont},
        {"preset headers of an odd size", phdrOddSize},
        {"preset headers cut off", phdrPastTheEnd},
        {"a chunk larger than its list", chunkBeyondItsList},
        {"a list larger than the file", listBeyondTheFile},
        {"no preset data", noPresetData},
        {"no preset headers", noHeaders},
    };
    for (const auto& c : cases) {
        const Read read = ReadBytes(c.bytes);
        EXPECT_FALSE(read.ok) << c.label;
        EXPECT_FALSE(read.error.empty()) << c.label;
        // A refusal must also leave every name empty, so that a caller never sees a half-read set.
        for (const std::string& name : read.names) {
            EXPECT_TRUE(name.empty()) << c.label;
        }
    }
}

TEST(SoundfontPresetsTest, TheInstalledSoundfontReadsAsTheSynthesizerLoadsIt) {
    // Debian's General MIDI soundfont, which the library loads unless told otherwise.
    const std::filesystem::path file = "/usr/share/sounds/sf2/default-GM.sf2";
    if (!std::filesystem::is_regular_file(file)) {
        GTEST_SKIP() << "no General MIDI soundfont installed";
    }
    brvtune::PresetNames names;
    std::string error;
    // Stops the test here on failure, before any synthesizer object exists.
    ASSERT_TRUE(brvtune::ReadPresetNames(file, names, error)) << error;

    fluid_settings_t* settings = new_fluid_settings();
    // The names are all that is compared: the samples need not be read.
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    fluid_synth_t* synth = new_fluid_synth(settings);
    // The final 0 tells the synthesizer not to reassign its channels' presets; the test looks
    // presets up in the font directly.
    const int id = fluid_synth_sfload(synth, file.c_str(), 0);
    ASSERT_NE(id, FLUID_FAILED);
    fluid_sfont_t* font = fluid_synth_get_sfont_by_id(synth, id);
    for (int program = 0; program < 128; ++program) {
        // A program the font lacks in bank 0 gives a null preset, which is compared as an empty
        // name.
        fluid_preset_t* preset = fluid_sfont_get_preset(font, 0, program);
        const char* name = preset != nullptr ? fluid_preset_get_name(preset) : nullptr;
        EXPECT_EQ(names[static_cast<std::size_t>(program)], name != nullptr ? name : "") << program;
    }
    // The synthesizer goes first because it uses the settings it was created with; the font
    // belongs to it and is released along with it.
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
}

} // namespace
