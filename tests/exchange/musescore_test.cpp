// MusicXML written by the export, read by an independent program: MuseScore 3 renders each file into a
// PDF and plays it into a MIDI file, which mido reads; every part must sound the document's notes.
// One CTest test (label "musescore"), every MuseScore call under a 60 s time-out.
#include "exchange/musicxml/MusicXmlExport.h"
#include "harmony/chordnames/ChordNameTables.h"
#include "model/score/CTaktstrich.h"
#include "tests/exchange/ExportFixture.h"
#include "tests/exchange/NotationFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// A sounding note: onset in 1/48 units and MIDI key.
struct Sound {
    int onset;
    int key;
    bool operator==(const Sound&) const = default;
    bool operator<(const Sound& other) const {
        return onset != other.onset ? onset < other.onset : key < other.key;
    }
};

std::ostream& operator<<(std::ostream& out, const Sound& s) {
    return out << s.onset << ":" << s.key;
}

class MuseScoreTest : public NotationTest {
protected:
    static void SetUpTestSuite() { BuildChordNameTables(); }

    MuseScoreTest() {
        fs::create_directories(root_ / "home");
        env_ = "env HOME='" + (root_ / "home").string() + "' XDG_CONFIG_HOME='" +
               (root_ / "home/config").string() + "' XDG_DATA_HOME='" + (root_ / "home/data").string() +
               "' XDG_CACHE_HOME='" + (root_ / "home/cache").string() + "' XDG_RUNTIME_DIR='" +
               (root_ / "home").string() + "' QT_QPA_PLATFORM=offscreen timeout 60 ";
    }

    /// The document's sounding notes of voice v (ties merged), with the passage [repeatFrom, repeatTo)
    /// played twice when given.
    std::vector<Sound> Expected(int v, int repeatFrom = -1, int repeatTo = -1) const {
        std::vector<Sound> notes;
        int time = 0;
        bool tiedIn = false;
        for (int i = 0; i < doc->GetNotePauseCount(v); ++i) {
            const CNotePause& e = doc->GetNotePause(v, i);
            if (!e.IsRest() && e.length > 0 && !tiedIn) {
                notes.push_back({time, doc->ToAbsolutePitch(e.pitch) + 12});
            }
            tiedIn = !e.IsRest() && e.length > 0 && e.tie != 0;
            time += std::max(e.length, 0);
        }
        if (repeatFrom < 0) {
            return notes;
        }
        std::vector<Sound> played;
        const int shift = repeatTo - repeatFrom;
        for (const Sound& s : notes) {
            played.push_back(s.onset < repeatTo ? s : Sound{s.onset + shift, s.key});
            if (s.onset >= repeatFrom && s.onset < repeatTo) {
                played.push_back({s.onset + shift, s.key});
            }
        }
        std::sort(played.begin(), played.end());
        return played;
    }

    /// Exports the document and has MuseScore read it; returns the notes of every part it played.
    std::vector<std::vector<Sound>> ThroughMuseScore(const std::string& name) {
        const fs::path xml = root_ / (name + ".xml");
        EXPECT_TRUE(ExportMusicXML(*doc, xml, true, true)) << name;
        EXPECT_EQ(std::system(("xmllint --noout --nonet '" + xml.string() + "'").c_str()), 0) << name;

        const fs::path pdf = root_ / (name + ".pdf");
        const fs::path errors = root_ / (name + ".err");
        const int converted = std::system((env_ + "mscore3 -o '" + pdf.string() + "' '" + xml.string() +
                                           "' > /dev/null 2> '" + errors.string() + "'")
                                              .c_str());
        EXPECT_EQ(converted, 0) << name << ": MuseScore failed or timed out";
        std::istringstream report(ReadFileText(errors));
        for (std::string line; std::getline(report, line);) {
            EXPECT_EQ(line.find("is not a valid MusicXML file"), std::string::npos) << name << ": " << line;
            if (line.find("Error at line") != std::string::npos) {
                EXPECT_NE(line.find("no instrument found for part"), std::string::npos)
                    << name << ": " << line;
            }
        }
        const std::string info = RunCommand("pdfinfo '" + pdf.string() + "'");
        const std::size_t pages = info.find("Pages:");
        EXPECT_NE(pages, std::string::npos) << name << ": " << info;
        if (pages != std::string::npos) {
            EXPECT_GE(std::atoi(info.c_str() + pages + 6), 1) << name;
        }

        const fs::path midi = root_ / (name + ".mid");
        EXPECT_EQ(
            std::system((env_ + "mscore3 -o '" + midi.string() + "' '" + xml.string() + "' > /dev/null 2>&1")
                            .c_str()),
            0)
            << name;
        return PartsOf(DumpMidi(midi));
    }

    /// The notes of each track that has any, in track order, onsets turned into 1/48 units.
    static std::vector<std::vector<Sound>> PartsOf(const std::string& dump) {
        std::vector<std::vector<Sound>> parts;
        std::istringstream lines(dump);
        int ticks = 480;
        bool fresh = false;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("format ", 0) == 0) {
                std::sscanf(line.c_str(), "format %*d ticks %d", &ticks);
            } else if (line.rfind("track ", 0) == 0) {
                fresh = true;
            } else if (line.rfind("  note ", 0) == 0) {
                int channel = 0;
                int key = 0;
                int velocity = 0;
                long long start = 0;
                std::sscanf(line.c_str(), "  note %d %d %d at %lld", &channel, &key, &velocity, &start);
                if (fresh) {
                    parts.emplace_back();
                    fresh = false;
                }
                parts.back().push_back({static_cast<int>(start * 12 / ticks), key});
            }
        }
        for (std::vector<Sound>& part : parts) {
            std::sort(part.begin(), part.end());
        }
        return parts;
    }

    void ExpectParts(const std::string& name, int repeatFrom = -1, int repeatTo = -1) {
        const std::vector<std::vector<Sound>> parts = ThroughMuseScore(name);
        std::vector<std::vector<Sound>> expected;
        for (int v = 0; v < 4; ++v) {
            if (!Expected(v).empty()) {
                expected.push_back(Expected(v, repeatFrom, repeatTo));
            }
        }
        EXPECT_EQ(parts, expected) << name;
    }

    std::string env_;
};

TEST_F(MuseScoreTest, ExportsReadAsTheyWereMeant) {
    // Two bars of 4/4 in four parts: ties over the bar line, dotted values, a length of 15 written as
    // tied notes, clefs G and F.
    Voices({{{10, 15}, {11, 9}, {12, 12}, {10, 12}, {9, 24}, {8, 24}},
            {{8, 24}, {7, 36}, {6, 12}, {6, 24}},
            {{18, 18}, {17, 6}, {16, 24}, {18, 48}},
            {{13, 48}, {11, 48}}});
    doc->RefreshAccidentalsAndTies();
    Bars(48, 96);
    ExpectParts("basics");

    // Triplets with start and stop, and alterations in a key with flats.
    doc->OnNewDocument();
    doc->SetKey(Tonart(-2, false));
    Voices({{{8, 6}, {9, 6}, {10, 6}, {11, 12}, {12, 24}}, {{8, 48}}, {{20, 48}}, {{13, 48}}});
    doc->RefreshAccidentalsAndTies();
    doc->SetBusy(true);
    doc->SetTriplet(0, 0, 2, true);
    doc->SetNotePitch(0, 3, doc->GetNotePitch(0, 3) + 1);
    doc->SetBusy(false);
    Bars(48, 48);
    ExpectParts("triplets");

    // 3/4: a rest filling the bar, eighths beamed across the bar line.
    doc->OnNewDocument();
    doc->SetTimeSignature(3, 4);
    Voices({{{10, 12}, {10, 6}, {11, 6}, {12, 6}, {11, 6}, {10, 6}, {9, 6}, {8, 24}},
            {{-1, 36}, {8, 36}},
            {{18, 36}, {18, 36}},
            {{13, 36}, {13, 36}}});
    doc->RefreshAccidentalsAndTies();
    doc->SetBusy(true);
    for (int i = 1; i < 6; ++i) {
        doc->SetBeam(0, i, true);
    }
    doc->SetBusy(false);
    Bars(36, 72);
    ExpectParts("bar_rests");

    // Harmony symbols with a modulation as text directions, and repeat bar lines.
    doc->OnNewDocument();
    for (int v = 0; v < 4; ++v) {
        for (int k = 0; k < 12; ++k) {
            Note(v, 0, v < 2 ? 10 - v * 2 + k % 3 : 17 - (v - 2) * 4 + k % 2, 12);
        }
    }
    doc->RefreshAccidentalsAndTies();
    doc->SetBusy(true);
    doc->InsertTaktstrich(48, CTaktstrich::kRepeatBegin, false);
    doc->InsertTaktstrich(96, CTaktstrich::kRepeatEnd, false);
    doc->InsertTaktstrich(144, CTaktstrich::kFinal, false);
    doc->SetBusy(false);
    SymbolsWithModulation(true);
    ExpectParts("symbols_repeats", 48, 96);
    const std::string text = ReadFileText(root_ / "symbols_repeats.xml");
    EXPECT_NE(text.find("<direction placement=\"below\">"), std::string::npos);
    EXPECT_NE(text.find("<repeat direction=\"backward\"/>"), std::string::npos);
}

} // namespace
