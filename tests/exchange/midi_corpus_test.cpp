// Imports every chorale MIDI file of the example corpus and compares the four voices with its JSON twin;
// the program's own MIDI export of the chorales with an upbeat comes back with its bar lines.
#include "exchange/midi/MidiScan.h"
#include "exchange/midi/MidiWriter.h"
#include "tests/document/DocumentFixture.h"
#include "tools/chorales/ChoraleDocument.h"
#include "tools/chorales/ChoraleJson.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

/// A sounding note as both sides give it: onset in 1/48 and MIDI key.
struct Onset {
    int time;
    int key;
    bool operator==(const Onset&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Onset& o) {
    return out << o.time << ":" << o.key;
}

// Their MIDI files keep thirty-second ornaments that a sixteenth grid cannot hold.
const std::set<std::string> kOrnamented = {"chor086", "chor195", "chor247", "chor305"};

class MidiCorpusTest : public DocumentTest {
protected:
    /// The notes of voice v with tied pieces merged.
    std::vector<Onset> DocumentNotes(int v) const {
        std::vector<Onset> out;
        int time = 0;
        bool tiedOn = false;
        for (int i = 0; i < doc->GetNotePauseCount(v); ++i) {
            const CNotePause& e = doc->GetNotePause(v, i);
            if (!e.IsRest() && !tiedOn) {
                // The score counts semitones from MIDI key 12.
                out.push_back({time, doc->ToAbsolutePitch(e.pitch) + 12});
            }
            tiedOn = !e.IsRest() && e.tie != 0;
            time += e.length;
        }
        return out;
    }
};

/// The notes of a chorale voice, onsets counted from the chorale's first sounding note.
std::vector<Onset> ChoraleNotes(const ChoraleRecord& chorale, int v, int first) {
    std::vector<Onset> out;
    for (const ChoraleNote& note : chorale.voices[static_cast<std::size_t>(v)]) {
        if (!note.IsRest()) {
            out.push_back({note.t48 - first, note.key});
        }
    }
    return out;
}

int FirstSoundingOnset(const ChoraleRecord& chorale) {
    int first = chorale.GetLength();
    for (const auto& voice : chorale.voices) {
        const auto note =
            std::find_if(voice.begin(), voice.end(), [](const ChoraleNote& n) { return !n.IsRest(); });
        if (note != voice.end()) {
            first = std::min(first, note->t48);
        }
    }
    return first;
}

int LastNoteEnd(const ChoraleRecord& chorale) {
    int end = 0;
    for (const auto& voice : chorale.voices) {
        for (const ChoraleNote& note : voice) {
            if (!note.IsRest()) {
                end = std::max(end, note.t48 + note.d48);
            }
        }
    }
    return end;
}

// Bar lines can only follow the metre when the chorale has no upbeat and no bar of another length.
bool HasRegularBars(const ChoraleRecord& chorale) {
    const int bar = 48 * chorale.metreNumerator / chorale.metreDenominator;
    for (std::size_t i = 0; i < chorale.bars.size(); ++i) {
        if (chorale.bars[i] != bar * static_cast<int>(i + 1)) {
            return false;
        }
    }
    return true;
}

// The bar lines from an upbeat on as long as they follow the metre (a file without bar-line markers
// gives no others); none without an upbeat.
std::vector<int> UpbeatAndRegularBars(const ChoraleRecord& chorale) {
    const int bar = 48 * chorale.metreNumerator / chorale.metreDenominator;
    std::vector<int> bars;
    for (std::size_t i = 0; i < chorale.bars.size() && chorale.bars[0] < bar; ++i) {
        if (chorale.bars[i] != chorale.bars[0] + bar * static_cast<int>(i)) {
            break;
        }
        bars.push_back(chorale.bars[i]);
    }
    return bars;
}

TEST_F(MidiCorpusTest, TheExportOfAChoraleWithAnUpbeatImportsWithItsBarLines) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(VARNEL_CORPUS_DIR) / "chorales")) {
        if (entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    int checked = 0;
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        ChoraleRecord chorale;
        std::string error;
        ASSERT_TRUE(LoadChorale(file, chorale, error)) << error;
        const std::vector<int> expected = UpbeatAndRegularBars(chorale);
        if (expected.size() < 2 || FirstSoundingOnset(chorale) != 0) {
            continue;
        }
        doc->OnNewDocument();
        ASSERT_TRUE(FillDocument(chorale, *doc, ChoraleVoices::kAllFour, error)) << error;
        CVarnelDoc read;
        read.OnNewDocument();
        MidiScan scan(read);
        ASSERT_EQ(scan.ScanMidiBytes(BuildMidiFile(*doc, 96, 0, 100), file.string()), 0);
        ASSERT_EQ(scan.ImportMidiFile(), 0);
        int numerator = 0;
        int denominator = 0;
        read.GetTaktart(numerator, denominator);
        EXPECT_EQ(numerator, chorale.metreNumerator);
        EXPECT_EQ(denominator, chorale.metreDenominator);
        std::vector<int> bars;
        for (int i = 0; i < read.GetTaktstrichCount() && bars.size() < expected.size(); ++i) {
            bars.push_back(static_cast<int>(read.GetTaktstrichTime(i)));
        }
        EXPECT_EQ(bars, expected);
        ++checked;
    }
    EXPECT_GE(checked, 100) << "chorales with an upbeat";
}

TEST_F(MidiCorpusTest, EveryChoraleImportsItsVoicesKeyAndMetre) {
    const std::filesystem::path folder = std::filesystem::path(VARNEL_CORPUS_DIR) / "chorales";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".mid" && kOrnamented.count(entry.path().stem().string()) == 0) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 300u);
    int barsChecked = 0;
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        ChoraleRecord chorale;
        std::string error;
        ASSERT_TRUE(LoadChorale(std::filesystem::path(file).replace_extension(".json"), chorale, error))
            << error;
        doc->OnNewDocument();
        MidiScan scan(*doc);
        ASSERT_EQ(scan.ScanMidiFile(file.string()), 0);
        ASSERT_EQ(scan.GetTrackCount(), 4);
        ASSERT_EQ(scan.ImportMidiFile(), 0);

        EXPECT_EQ(doc->GetKey(), Tonart(chorale.keysig, chorale.minor));
        int numerator = 0;
        int denominator = 0;
        doc->GetTaktart(numerator, denominator);
        EXPECT_EQ(numerator, chorale.metreNumerator);
        EXPECT_EQ(denominator, chorale.metreDenominator);
        const int first = FirstSoundingOnset(chorale);
        for (int v = 0; v < ChoraleRecord::kVoiceCount; ++v) {
            EXPECT_EQ(DocumentNotes(v), ChoraleNotes(chorale, v, first)) << "voice " << v;
        }
        if (HasRegularBars(chorale) && first == 0) {
            std::vector<int> bars;
            for (int i = 0; i < doc->GetTaktstrichCount(); ++i) {
                bars.push_back(static_cast<int>(doc->GetTaktstrichTime(i)));
            }
            // A closing rest has no MIDI event, so the bars reach the end of the last note only.
            std::vector<int> expected;
            std::copy_if(chorale.bars.begin(), chorale.bars.end(), std::back_inserter(expected),
                         [end = LastNoteEnd(chorale)](int t) { return t <= end; });
            EXPECT_EQ(bars, expected);
            ++barsChecked;
        }
    }
    EXPECT_GE(barsChecked, 90);
}

} // namespace
