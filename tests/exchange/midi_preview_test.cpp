// Tests of the MIDI track preview drawn on the recording canvas: the Part's positions, the grey block
// of a late record, and a golden recording (set VARNEL_UPDATE_GOLDEN=1 to rewrite it).
#include "exchange/ui/MidiTrackPreview.h"
#include "tests/exchange/MidiSelFixture.h"
#include "view/layout/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kW = 800;
constexpr int kH = 460;
constexpr int kS = 4;         // (460 + 75) / 117
constexpr int kRise = 26;     // the small music font's cell top above its origin
constexpr int kTop0 = 120;    // (13 x 460 + 25) / 50
constexpr int kRowPitch = 55; // (12 x 460 + 50) / 100

/// G major 4/4: a melody with a dotted note, an F natural and an F sharp, a chord and a high C; a
/// bass; and a record entering in bar 6.
std::string PreviewFile() {
    MidiFileBuilder file(1, 96);
    file.AddChunk().TimeSignature(0, 4, 2).KeySignature(0, 1, 0).End();
    MidiChunkBuilder& melody = file.AddChunk();
    melody.Meta(0, 0x03, "Melody");
    melody.NoteOn(0, 0, 72).NoteOff(96, 0, 72);
    melody.NoteOn(0, 0, 74).NoteOff(144, 0, 74);
    melody.NoteOn(0, 0, 77).NoteOff(48, 0, 77);
    melody.NoteOn(0, 0, 78).NoteOff(96, 0, 78);
    melody.NoteOn(0, 0, 67)
        .NoteOn(0, 0, 71)
        .NoteOn(0, 0, 74)
        .NoteOff(192, 0, 67)
        .NoteOff(0, 0, 71)
        .NoteOff(0, 0, 74);
    melody.NoteOn(0, 0, 84).NoteOff(96, 0, 84).End();
    file.AddChunk()
        .Meta(0, 0x03, "Bass")
        .NoteOn(0, 1, 43)
        .NoteOff(384, 1, 43)
        .NoteOn(0, 1, 40)
        .NoteOff(192, 1, 40)
        .End();
    file.AddChunk()
        .Meta(0, 0x03, "Late")
        .NoteOn(96 * 20, 2, 69)
        .NoteOff(96, 2, 69)
        .NoteOn(0, 2, 71)
        .NoteOff(96, 2, 71)
        .End();
    return file.Bytes();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class MidiPreviewTest : public MidiSelTest {
protected:
    std::string Draw(int horizontal = 0, int firstRow = 0) {
        scan.QuantiseTracks();
        RecordingCanvas canvas;
        DrawMidiTrackPreview(canvas, scan, MidiPreviewFrame{kW, kH, horizontal, firstRow, 1.0});
        return canvas.Text();
    }
    /// The glyph lines "glyph small <code> <x> <y>" of a code, as (x, origin y).
    static std::vector<std::pair<double, double>> Glyphs(const std::string& text, int code) {
        std::vector<std::pair<double, double>> found;
        for (const std::string& line : Lines(text)) {
            std::istringstream in(line);
            std::string word;
            std::string font;
            int c = 0;
            double x = 0;
            double y = 0;
            if (in >> word >> font >> c >> x >> y && word == "glyph" && c == code) {
                found.emplace_back(x, y + kRise);
            }
        }
        return found;
    }
};

TEST_F(MidiPreviewTest, SizesFollowTheHeight) {
    EXPECT_EQ(MidiPreviewStaffSpace(kH), kS);
    EXPECT_EQ(MidiPreviewStaffSpace(40), 0);
    EXPECT_NEAR(MidiPreviewScale(kH), 24.0 * 40.0 / 62.0 / 16.0, 1e-9);
}

TEST_F(MidiPreviewTest, NotesStandAtTheirStaffPositions) {
    Scan(PreviewFile());
    const std::string text = Draw();
    // Melody (treble): C5 p 42, D5 p 43, the chord D5 B4 G4 p 43, 41, 39, C6 p 49.
    const auto y = [](int row, int p) {
        return static_cast<double>(kTop0 + row * kRowPitch + (45 - p) * kS / 2);
    };
    const auto quarters = Glyphs(text, 162);
    ASSERT_GE(quarters.size(), 3u);
    EXPECT_DOUBLE_EQ(quarters[0].second, y(0, 42));
    const auto halves = Glyphs(text, 160);
    ASSERT_FALSE(halves.empty());
    // The chord's entries come highest first; the first carries the stem, the others are heads.
    EXPECT_DOUBLE_EQ(halves[0].second, y(0, 43));
    // F natural in G major takes a natural sign, the F sharp after it a sharp again.
    ASSERT_EQ(Glyphs(text, 'R').size(), 1u);
    EXPECT_DOUBLE_EQ(Glyphs(text, 'R')[0].second, y(0, 45));
    // Bass (bass clef): G2 whole note, p = 3 x 7 + 4 + 12 = 37, on the bottom line.
    const auto wholes = Glyphs(text, 227);
    ASSERT_FALSE(wholes.empty());
    EXPECT_DOUBLE_EQ(wholes[0].second, y(1, 37));
    EXPECT_DOUBLE_EQ(y(1, 37), kTop0 + kRowPitch + 4 * kS);
    // The high C has two ledger lines above the staff, from x - S/2 to x + 9S/4.
    int ledgers = 0;
    for (const std::string& line : Lines(text)) {
        ledgers += line.find(" " + std::to_string(kTop0 - kS) + ".00 ") != std::string::npos &&
                           line.rfind("line", 0) == 0
                       ? 1
                       : 0;
    }
    EXPECT_EQ(ledgers, 1);
    // The dotted quarter has its dot.
    EXPECT_EQ(Glyphs(text, '.').size(), 1u);
}

TEST_F(MidiPreviewTest, ALateRecordStandsBehindAGreyBlockWithThreeDots) {
    Scan(PreviewFile());
    const std::string text = Draw();
    const int top = kTop0 + 2 * kRowPitch;
    int blocks = 0;
    int dots = 0;
    for (const std::string& line : Lines(text)) {
        if (line.rfind("fill", 0) == 0 && line.find("#FFC0C0C0") != std::string::npos) {
            EXPECT_NE(line.find(" " + std::to_string(top - 1) + ".00 "), std::string::npos) << line;
            ++blocks;
        }
        dots += line.rfind("circle", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(blocks, 1);
    EXPECT_EQ(dots, 3);
    // Its first note (A4, p 40) is drawn W / 40 after the start of the notes, beside the block.
    const auto quarters = Glyphs(text, 162);
    const auto late = std::find_if(quarters.begin(), quarters.end(),
                                   [top](const auto& g) { return g.second == top + (45 - 40) * kS / 2; });
    ASSERT_NE(late, quarters.end());

    // Scrolled right, every row gets a block, the early ones with two dots.
    const std::string scrolled = Draw(3);
    int scrolledBlocks = 0;
    int scrolledDots = 0;
    for (const std::string& line : Lines(scrolled)) {
        scrolledBlocks += line.rfind("fill", 0) == 0 ? 1 : 0;
        scrolledDots += line.rfind("circle", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(scrolledBlocks, 3);
    EXPECT_EQ(scrolledDots, 2 + 2 + 3);
    EXPECT_EQ(scrolled.find("text"), std::string::npos); // no track columns off position 0
}

TEST_F(MidiPreviewTest, MatchesTheGoldenRecording) {
    Scan(PreviewFile());
    const std::string text = Draw() + "---- position 2\n" + Draw(2);
    const std::string path = std::string(VARNEL_TEST_DATA_DIR) + "/midi_preview_data/preview.txt";
    if (std::getenv("VARNEL_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(path, std::ios::binary) << text;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, golden);
}

TEST_F(MidiPreviewTest, HostileFilesDrawBoundedPreviews) {
    // Sixty chunks of wide chords over the whole keyboard, notes of one tick and of hours, a note never
    // ended, and the seeds of the MIDI fuzz target.
    MidiFileBuilder file(1, 7);
    file.AddChunk().TimeSignature(0, 13, 4).KeySignature(0, -7, 1).End();
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    for (int chunk = 0; chunk < 59; ++chunk) {
        MidiChunkBuilder& c = file.AddChunk();
        for (int n = 0; n < 40; ++n) {
            const int keys = 1 + static_cast<int>(next(10));
            const int base = static_cast<int>(next(118));
            for (int k = 0; k < keys; ++k) {
                c.NoteOn(k == 0 ? next(3000) : 0, chunk % 16, base + k);
            }
            for (int k = 0; k < keys; ++k) {
                c.NoteOff(k == 0 ? 1 + next(n % 7 == 0 ? 2000000 : 30) : 0, chunk % 16, base + k);
            }
        }
        c.NoteOn(0, chunk % 16, 127).End();
    }
    std::vector<std::string> files = {file.Bytes()};
    for (const char* seedFile :
         {"chords_format0.mid", "format2_misc.mid", "held_notes.mid", "satb_format1.mid"}) {
        std::ifstream in(std::string(VARNEL_SOURCE_ROOT) + "/fuzz/midi_read_fuzz_corpus/" + seedFile,
                         std::ios::binary);
        files.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    int scanned = 0;
    for (const std::string& bytes : files) {
        if (scan.ScanMidiBytes(bytes, "hostile.mid") != kMidiOk) {
            continue;
        }
        ++scanned;
        for (const int stretch : {2, 8}) {
            scan.SetStretch(stretch);
            scan.SetAnacrusis(stretch == 8 ? 63 : 0);
            for (const int horizontal : {0, 2, 3, 25}) {
                for (const int row : {0, scan.GetTrackCount() - 1}) {
                    scan.QuantiseTracks();
                    RecordingCanvas canvas;
                    DrawMidiTrackPreview(canvas, scan, MidiPreviewFrame{kW, kH, horizontal, row, 1.0});
                    EXPECT_LT(canvas.Text().size(), 2000000u);
                }
            }
        }
    }
    EXPECT_GE(scanned, 4);
}

TEST_F(MidiPreviewTest, NothingIsDrawnBelowAUsableSize) {
    Scan(PreviewFile());
    RecordingCanvas canvas;
    DrawMidiTrackPreview(canvas, scan, MidiPreviewFrame{0, 0, 0, 0, 1.0});
    DrawMidiTrackPreview(canvas, scan, MidiPreviewFrame{300, 30, 0, 0, 1.0});
    DrawMidiTrackPreview(canvas, scan, MidiPreviewFrame{kW, kH, 0, 50, 1.0}); // no visible row
    EXPECT_EQ(canvas.Text(), "");
}

} // namespace
