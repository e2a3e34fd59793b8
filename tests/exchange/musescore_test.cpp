// MusicXML written by the export, read by an independent program: MuseScore 3 renders each file into a
// PDF and plays it into a MIDI file, which mido reads; every part must sound the document's notes. The
// shipped scores go through MuseScore in one run, which writes a PDF and its own MusicXML of each.
// One CTest test program (label "musescore"), every MuseScore call under a time-out.
#include "exchange/musicxml/MusicXmlExport.h"
#include "harmony/chordnames/ChordNameTables.h"
#include "model/score/CTaktstrich.h"
#include "tests/exchange/ExportFixture.h"
#include "tests/exchange/GeneratedScores.h"
#include "tests/exchange/MusicXmlReading.h"
#include "tests/exchange/NotationFixture.h"
#include "tests/exchange/ShippedScores.h"
#include "view/layout/DrawScore.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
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
            EXPECT_EQ(line.find("rror"), std::string::npos) << name << ": " << line;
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
    // The fourth note raised by a written sharp: the pitch follows from the writing.
    int pitch = 0;
    int accidental = 0;
    int line = 0;
    int length = 0;
    bool fermata = false;
    doc->GetNote(0, 3, pitch, accidental, line, length, fermata);
    doc->ChangeNote(0, 3, pitch + 1, 1, line, length, fermata);
    doc->SetBusy(false);
    doc->RefreshAccidentalsAndTies();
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

TEST_F(MuseScoreTest, TripletNotesCutAtBarLinesSoundAtTheirTimes) {
    // 2/4: a sixteenth, ten triplet dotted eighths (the last one alone, a plain eighth) and a dotted
    // eighth; two triplet notes cross a bar line a sixteenth after their start.
    doc->SetTimeSignature(2, 4);
    Note(0, 0, 8, 3);
    for (int k = 0; k < 10; ++k) {
        Note(0, 0, 8 + k % 5, 6);
    }
    Note(0, 0, 8, 9);
    for (int k = 0; k < 9; ++k) {
        doc->GetNotePause(0, 1 + k).triplet = k % 3 == 0   ? CNotePause::kTripletFirst
                                              : k % 3 == 1 ? CNotePause::kTripletInner
                                                           : CNotePause::kTripletLast;
    }
    for (int v = 1; v < 4; ++v) {
        for (int k = 0; k < 6; ++k) {
            Note(v, 0, v < 2 ? 6 : 16, 12);
        }
    }
    doc->RefreshAccidentalsAndTies();
    Bars(24, 72);
    ExpectParts("two_four");
    // Generated scores whose triplet notes cross bar lines at every offset, one a unit before it.
    const std::vector<std::pair<int, int>> metres = generated::HeldMetres();
    for (const unsigned seed : {3u, 40u, 70u, 90u}) {
        doc->OnNewDocument();
        generated::FillGeneratedScore(*doc, seed, metres[seed].first, metres[seed].second, false);
        ExpectParts("generated_" + std::to_string(seed));
    }
}

/// Scores of long notes in short bars, with and without pick-ups, fermatas on notes over bar lines and
/// on rests, and triplet groups, through MuseScore in one run, which writes its own MusicXML of each:
/// every part holds the voice's notes (ties merged), every fermata once, on the piece that ends where
/// its note or rest ends, and the measures end at the bar lines.
TEST_F(MuseScoreTest, LongNotesKeepTheirFermatasWhereTheyEnd) {
    struct Expected {
        std::string name;
        fs::path back;
        std::array<std::vector<musicxml::Note>, 4> notes;
        std::array<std::vector<int>, 4> fermataEnds;
        std::vector<int> barTimes;
    };
    std::vector<Expected> scores;
    std::string jobs = "[";
    unsigned seed = 0;
    int restFermatas = 0;
    for (const auto& [numerator, denominator] : generated::ShortMetres()) {
        for (const int pickup : {0, 9}) {
            doc->OnNewDocument();
            generated::FillLongNoteScore(*doc, seed, numerator, denominator, pickup, true, true);
            Expected score;
            score.name = "long_" + std::to_string(numerator) + "_" + std::to_string(denominator) + "_" +
                         std::to_string(pickup) + "_" + std::to_string(seed++);
            const fs::path xml = root_ / (score.name + ".xml");
            score.back = root_ / (score.name + ".back.musicxml");
            ASSERT_TRUE(ExportMusicXML(*doc, xml, true, false)) << score.name;
            for (int v = 0; v < 4; ++v) {
                score.notes[static_cast<std::size_t>(v)] = musicxml::NotesOf(*doc, v);
                score.fermataEnds[static_cast<std::size_t>(v)] = FermataEnds(*doc, v);
                for (int i = 0; i < doc->GetNotePauseCount(v); ++i) {
                    restFermatas += doc->GetNotePause(v, i).IsRest() && doc->GetNotePause(v, i).fermata != 0;
                }
            }
            score.barTimes = BarTimesOf(*doc);
            jobs += std::string(scores.empty() ? "" : ",") + "{\"in\": \"" + xml.string() +
                    "\", \"out\": \"" + score.back.string() + "\"}";
            scores.push_back(score);
        }
    }
    jobs += "]";
    EXPECT_GE(restFermatas, 5) << "phrases that end on a rest";
    std::cout << restFermatas << " rests with a fermata\n";
    std::ofstream(root_ / "long_jobs.json") << jobs;
    const std::string command = std::regex_replace(env_, std::regex("timeout 60"), "timeout 600") +
                                "mscore3 -j '" + (root_ / "long_jobs.json").string() + "' > '" +
                                (root_ / "long_jobs.log").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "MuseScore failed or timed out";
    for (const Expected& score : scores) {
        const musicxml::Score back = musicxml::ReadScore(ReadFileText(score.back));
        ASSERT_EQ(back.parts.size(), 4u) << score.name;
        for (std::size_t v = 0; v < 4; ++v) {
            EXPECT_EQ(FirstDifference(back.parts[v].notes, score.notes[v]), "")
                << score.name << ", voice " << v;
            EXPECT_EQ(FirstDifference(back.parts[v].fermataEnds, score.fermataEnds[v]), "")
                << score.name << ", voice " << v << ": the fermatas";
        }
        EXPECT_EQ(musicxml::MeasureEnds(back.parts[0]), score.barTimes) << score.name;
    }
}

/// A score of the trip and what MuseScore must read in it.
struct Trip {
    std::string name;
    std::filesystem::path xml;  ///< the export
    std::filesystem::path pdf;  ///< MuseScore's printout
    std::filesystem::path back; ///< MuseScore's own MusicXML of what it read
    std::string title;
    std::array<std::vector<musicxml::Note>, 4> notes;
    std::vector<std::pair<int, int>> bars; ///< (time, type) of every bar line, and the music's end
    std::vector<std::string> keys;         ///< the key names written at modulations
    int carrier = 3;                       ///< the voice whose part carries the symbols
    int symbols = -1;                      ///< how many symbols the export must hold; -1 unchecked
};

/// The score's bar lines as (time, type), and the music's end when music follows the last bar line.
std::vector<std::pair<int, int>> BarsOf(const CVarnelDoc& doc) {
    std::vector<std::pair<int, int>> bars;
    for (const auto& [time, type] : BarLinesOf(doc)) {
        bars.emplace_back(static_cast<int>(time), type);
    }
    int end = 0;
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        end = std::max(end, doc.GetVoiceLength(v));
    }
    if (bars.empty() || bars.back().first < end) {
        bars.emplace_back(end, CTaktstrich::kPlain);
    }
    return bars;
}

/// MuseScore's log lines of one file: from its "convert <file>..." to the next.
std::vector<std::string> LogOf(const std::string& log, const std::string& file) {
    std::vector<std::string> lines;
    bool inside = false;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("convert <", 0) == 0) {
            inside = line.find("<" + file + ">") != std::string::npos;
        } else if (inside) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST_F(MuseScoreTest, ShippedScoresSurviveTheTrip) {
    WindowlessScoreLayouter program;
    ScopedScoreLayouter useProgram(&program);
    std::vector<Trip> trips;
    std::string jobs = "[";
    for (const shipped::ScoreSource& source : shipped::Sources()) {
        std::string error;
        ASSERT_TRUE(shipped::Load(source, *doc, error)) << error;
        shipped::GiveSymbols(*doc, source.mode);
        Trip trip;
        trip.name = source.Name();
        trip.xml = root_ / (trip.name + ".xml");
        trip.pdf = root_ / (trip.name + ".pdf");
        trip.back = root_ / (trip.name + ".back.musicxml");
        ASSERT_TRUE(ExportMusicXML(*doc, trip.xml, true, true)) << trip.name;
        trip.title = doc->GetScoreTitle();
        for (int v = 0; v < 4; ++v) {
            trip.notes[static_cast<std::size_t>(v)] = musicxml::NotesOf(*doc, v);
        }
        trip.bars = BarsOf(*doc);
        const std::vector<std::string> keys = shipped::KeyNames(*doc);
        trip.keys.assign(keys.begin() + std::min<std::ptrdiff_t>(1, std::ssize(keys)), keys.end());
        trip.carrier = SymbolCarrierVoice(*doc);
        if (source.mode == CVarnelDoc::kJazz) {
            trip.symbols = shipped::FilledSymbols(*doc) + static_cast<int>(trip.keys.size());
        } else if (source.mode != CVarnelDoc::kFiguredBass) {
            trip.symbols = shipped::FilledSymbols(*doc); // "!" where a symbol has no form in the mode
        }
        jobs += std::string(trips.empty() ? "" : ",") + "{\"in\": \"" + trip.xml.string() +
                "\", \"out\": [\"" + trip.pdf.string() + "\", \"" + trip.back.string() + "\"]}";
        trips.push_back(trip);
    }
    jobs += "]";
    std::ofstream(root_ / "jobs.json") << jobs;
    const fs::path logFile = root_ / "jobs.log";
    const std::string command = std::regex_replace(env_, std::regex("timeout 60"), "timeout 900") +
                                "mscore3 -j '" + (root_ / "jobs.json").string() + "' > '" + logFile.string() +
                                "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "MuseScore failed or timed out";
    const std::string log = ReadFileText(logFile);

    for (const Trip& trip : trips) {
        for (const std::string& line : LogOf(log, trip.xml.string())) {
            EXPECT_EQ(line.find("rror"), std::string::npos) << trip.name << ": " << line;
            EXPECT_EQ(line.find("not a valid"), std::string::npos) << trip.name << ": " << line;
        }
        const std::string info = RunCommand("pdfinfo '" + trip.pdf.string() + "'");
        EXPECT_NE(info.find("Pages:"), std::string::npos) << trip.name << ": " << info;

        musicxml::Score back = musicxml::ReadScore(ReadFileText(trip.back));
        musicxml::Score sent = musicxml::ReadScore(ReadFileText(trip.xml));
        // MuseScore 3.2 drops a blank figure (a `figure` without number, the time before the first
        // figures under a note) and with it the time it stands for, so the figures after it come at
        // the note's start.
        for (musicxml::Part& part : sent.parts) {
            for (std::size_t k = 0; k + 1 < part.symbols.size(); ++k) {
                if (part.symbols[k].text == "figures ") {
                    const auto figures = std::find_if(
                        part.symbols.begin() + static_cast<std::ptrdiff_t>(k) + 1, part.symbols.end(),
                        [](const auto& s) { return s.text.rfind("figures", 0) == 0; });
                    if (figures != part.symbols.end()) {
                        figures->onset = part.symbols[k].onset;
                    }
                    part.symbols.erase(part.symbols.begin() + static_cast<std::ptrdiff_t>(k));
                    --k;
                }
            }
        }
        for (musicxml::Score* score : {&back, &sent}) {
            for (musicxml::Part& part : score->parts) {
                // Symbols of one onset in any order.
                std::sort(part.symbols.begin(), part.symbols.end(), [](const auto& a, const auto& b) {
                    return a.onset != b.onset ? a.onset < b.onset : a.text < b.text;
                });
            }
        }
        ASSERT_EQ(back.parts.size(), 4u) << trip.name;
        EXPECT_NE(std::find(back.credits.begin(), back.credits.end(), trip.title), back.credits.end())
            << trip.name << ": the title is printed";
        for (std::size_t v = 0; v < 4; ++v) {
            EXPECT_EQ(FirstDifference(back.parts[v].notes, trip.notes[v]), "")
                << trip.name << ", voice " << v;
        }
        std::vector<std::pair<int, int>> bars;
        for (const musicxml::Measure& measure : back.parts[0].measures) {
            bars.emplace_back(measure.end, measure.barType);
        }
        EXPECT_EQ(FirstDifference(bars, trip.bars), "") << trip.name << ": bar lines";
        const std::size_t carrier = static_cast<std::size_t>(trip.carrier);
        EXPECT_EQ(FirstDifference(back.parts[carrier].symbols, sent.parts[carrier].symbols), "")
            << trip.name << ": symbols";
        if (trip.symbols >= 0) {
            EXPECT_EQ(static_cast<int>(sent.parts[carrier].symbols.size()), trip.symbols) << trip.name;
        }
        std::vector<std::string> keys;
        for (const musicxml::Symbol& symbol : back.parts[carrier].symbols) {
            const std::size_t colon = symbol.text.find(':');
            if (symbol.text.rfind("words ", 0) == 0 && colon != std::string::npos) {
                keys.push_back(symbol.text.substr(6, colon - 5));
            }
        }
        EXPECT_EQ(keys, trip.keys) << trip.name << ": key names";
        for (std::size_t p = 0; p < 4; ++p) {
            EXPECT_TRUE(p == carrier || back.parts[p].symbols.empty())
                << trip.name << ": symbols in part " << p;
        }
    }
}

} // namespace
