// Tests of the chorale converter: JSON reading with its refusals, and chorales entered into score documents.
#include "model/score/CTaktstrich.h"
#include "tests/document/DocumentFixture.h"
#include "tools/chorales/ChoraleDocument.h"
#include "tools/chorales/ChoraleJson.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kDataDir = std::filesystem::path(VARNEL_TEST_DATA_DIR) / "chorales_data";
const std::filesystem::path kCorpusDir = std::filesystem::path(VARNEL_CORPUS_DIR) / "chorales";
const std::filesystem::path kExampleDir =
    std::filesystem::path(VARNEL_TEST_DATA_DIR) / ".." / ".." / "data" / "Example";

std::string ReadText(const char* name) {
    std::ifstream in(kDataDir / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// A voice of the document as chorale notes: tied notes merged into one, a fermata on any piece kept.
std::vector<ChoraleNote> ReadVoice(const CVarnelDoc& doc, int v) {
    std::vector<ChoraleNote> notes;
    int t = 0;
    bool tiedOn = false;
    for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
        const CNotePause& e = doc.GetNotePause(v, i);
        if (e.IsPlaceholder()) {
            continue;
        }
        const int key = e.IsRest() ? ChoraleNote::kRest : doc.ToAbsolutePitch(e.pitch) + 12;
        if (tiedOn && !notes.empty() && notes.back().key == key) {
            notes.back().d48 += e.length;
            notes.back().fermata = notes.back().fermata || e.fermata != 0;
        } else {
            notes.push_back(ChoraleNote{t, e.length, key, e.fermata != 0});
        }
        tiedOn = doc.GetTie(v, i);
        t += e.length;
    }
    return notes;
}

int BarLength(const ChoraleRecord& record) {
    return 48 * record.metreNumerator / record.metreDenominator;
}

std::vector<int> BarLineTimes(const CVarnelDoc& doc) {
    std::vector<int> times;
    for (int i = 0; i < doc.GetTaktstrichCount(); ++i) {
        times.push_back(static_cast<int>(doc.GetTaktstrichTime(i)));
    }
    return times;
}

/// The document's bar lines follow the record's: the same first and last, each at one of the
/// record's bar times, a final bar line at the end and plain ones before it; each bar between two of
/// them is a bar of the record, or one whole bar of the metre that the record cut into two.
void ExpectBarLinesFollow(const ChoraleRecord& record, const CVarnelDoc& doc) {
    const std::vector<int> times = BarLineTimes(doc);
    ASSERT_FALSE(times.empty());
    EXPECT_EQ(times.front(), record.bars.front());
    EXPECT_EQ(times.back(), record.bars.back());
    for (std::size_t i = 0; i < times.size(); ++i) {
        const auto at = std::find(record.bars.begin(), record.bars.end(), times[i]);
        ASSERT_NE(at, record.bars.end()) << "bar line at " << times[i] << " is not in the source";
        EXPECT_EQ(doc.GetTaktstrichType(static_cast<int>(i)),
                  times[i] == record.GetLength() ? CTaktstrich::kFinal : CTaktstrich::kPlain);
        if (i + 1 < times.size()) {
            const auto next = std::next(at);
            ASSERT_NE(next, record.bars.end());
            const bool sourceBar = *next == times[i + 1];
            const bool joinedBar = std::next(next) != record.bars.end() && *std::next(next) == times[i + 1] &&
                                   times[i + 1] - times[i] == BarLength(record);
            EXPECT_TRUE(sourceBar || joinedBar) << "the bar from " << times[i] << " to " << times[i + 1];
        }
    }
}

/// The document holds the chorale: title, key, metre, bar lines, the chosen voices note for note
/// and nothing in the others.
void ExpectDocumentHolds(const ChoraleRecord& record, const CVarnelDoc& doc, ChoraleVoices which) {
    EXPECT_EQ(doc.GetScoreTitle(), record.title);
    EXPECT_EQ(doc.GetKey(), Tonart(record.keysig, record.minor));
    int numerator = 0;
    int denominator = 0;
    doc.GetTaktart(numerator, denominator);
    EXPECT_EQ(numerator, record.metreNumerator);
    EXPECT_EQ(denominator, record.metreDenominator);
    ExpectBarLinesFollow(record, doc);
    const int voices = which == ChoraleVoices::kAllFour ? 4 : 1;
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        if (v < voices) {
            EXPECT_EQ(ReadVoice(doc, v), record.voices[static_cast<std::size_t>(v)]) << "voice " << v;
        } else {
            EXPECT_EQ(doc.GetNotePauseCount(v), 0) << "voice " << v;
        }
    }
}

class ChoraleTest : public DocumentTest {
protected:
    ChoraleRecord Load(const std::filesystem::path& path) {
        ChoraleRecord record;
        std::string error;
        EXPECT_TRUE(LoadChorale(path, record, error)) << error;
        return record;
    }

    /// Element i of voice v: its length, tie, fermata and written accidental.
    void ExpectElement(int v, int i, int length, bool tie, bool fermata, int accidental) {
        SCOPED_TRACE("voice " + std::to_string(v) + " element " + std::to_string(i));
        ASSERT_LT(i, doc->GetNotePauseCount(v));
        const CNotePause& e = doc->GetNotePause(v, i);
        EXPECT_EQ(e.length, length);
        EXPECT_EQ(doc->GetTie(v, i), tie);
        EXPECT_EQ(e.fermata != 0, fermata);
        EXPECT_EQ(e.accidental, accidental);
    }
};

TEST_F(ChoraleTest, ReadsEveryFieldOfAChorale) {
    const ChoraleRecord record = Load(kDataDir / "tiny.json");
    EXPECT_EQ(record.keysig, -1);
    EXPECT_TRUE(record.minor);
    EXPECT_EQ(record.metreNumerator, 4);
    EXPECT_EQ(record.metreDenominator, 4);
    EXPECT_EQ(record.title, "Kleine \u00dcbung");
    EXPECT_EQ(record.bars, (std::vector<int>{12, 60, 108}));
    EXPECT_EQ(record.GetLength(), 108);
    EXPECT_EQ(record.voices[0].size(), 8u);
    EXPECT_EQ(record.voices[1][4], (ChoraleNote{60, 12, ChoraleNote::kRest, true}));
    EXPECT_EQ(record.voices[3][1], (ChoraleNote{12, 84, 50, false}));
}

TEST_F(ChoraleTest, FillsFourVoicesWithTiesFermatasAndSigns) {
    const ChoraleRecord record = Load(kDataDir / "tiny.json");
    std::string error;
    ASSERT_TRUE(FillDocument(record, *doc, ChoraleVoices::kAllFour, error)) << error;
    ExpectDocumentHolds(record, *doc, ChoraleVoices::kAllFour);

    // The leading tone of D minor carries a sharp; the last note, too long for one value, is tied
    // and its fermata stands on its last piece only (a phrase ends after it).
    ExpectElement(0, 2, 12, false, false, 1);
    ExpectElement(0, 7, 24, true, false, 0);
    ExpectElement(0, 8, 6, false, true, 0);
    // A rest keeps its place and its fermata; the signature's B flat needs no sign.
    EXPECT_TRUE(doc->GetNotePause(1, 4).IsRest());
    ExpectElement(1, 4, 12, false, true, 0);
    ExpectElement(1, 2, 12, false, false, 0);
    // C natural (in the signature), then C sharp and the raised third in the same bar.
    ExpectElement(2, 2, 12, false, false, 0);
    ExpectElement(2, 3, 12, false, false, 1);
    ExpectElement(2, 5, 12, false, true, 1);
    // 84 units: a whole tied to a dotted half.
    ExpectElement(3, 1, 48, true, false, 0);
    ExpectElement(3, 2, 36, false, false, 0);
    // Staff lines: A4 in the second space of the treble staff, D3 on the bass staff's middle line.
    EXPECT_EQ(doc->GetNotePause(0, 0).line, 13);
    EXPECT_EQ(doc->GetNotePause(3, 0).line, 14);

    EXPECT_FALSE(doc->IsBusy());
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(ChoraleTest, MelodyOnlyLeavesTheLowerVoicesEmpty) {
    const ChoraleRecord record = Load(kDataDir / "tiny.json");
    std::string error;
    ASSERT_TRUE(FillDocument(record, *doc, ChoraleVoices::kMelody, error)) << error;
    ExpectDocumentHolds(record, *doc, ChoraleVoices::kMelody);
}

TEST_F(ChoraleTest, SpellsPitchesInTheKey) {
    struct Case {
        int keysig;
        bool minor;
        int key;
        int next; ///< the voice's next note, 0 for none
        int voice;
        int line;
        int accidental;
    };
    const Case cases[] = {
        {0, false, 66, 0, 0, 11, 1},   // F sharp in C major: the raised fourth
        {0, false, 70, 0, 0, 14, -1},  // B flat in C major: the lowered seventh
        {0, false, 70, 71, 0, 14, -1}, // B flat also when it rises to B
        {0, false, 63, 0, 0, 10, -1},  // E flat in C major: the lowered third
        {0, false, 63, 64, 0, 9, 1},   // D sharp, rising to E
        {0, false, 68, 0, 0, 12, 1},   // G sharp in C major: the raised fifth
        {0, false, 68, 67, 0, 13, -1}, // A flat, falling to G
        {-3, true, 71, 0, 0, 14, 3},   // B natural: the leading tone of C minor
        {-3, true, 71, 70, 0, 14, 3},  // ... also when it falls
        {-3, true, 64, 0, 0, 10, 3},   // E natural: the raised third of C minor
        {-3, true, 61, 0, 0, 9, -1},   // D flat: the lowered second of C minor
        {-3, true, 61, 62, 0, 8, 1},   // C sharp, rising to D
        {2, true, 70, 0, 2, 25, 1},    // A sharp, the leading tone of B minor, on the lower staff
        {7, false, 67, 0, 0, 11, 2},   // F double sharp: the raised fourth of C sharp major
        {-6, true, 64, 0, 0, 11, -1},  // F flat: the lowered second of E flat minor
        {-7, true, 69, 0, 0, 14, -2},  // B double flat: the lowered second of A flat minor
        {0, false, 60, 0, 2, 20, 0},   // middle C on the lower staff
        {0, false, 43, 0, 3, 10, 0},   // G2 on the bass staff's bottom line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("keysig " + std::to_string(c.keysig) + " key " + std::to_string(c.key));
        ChoraleRecord record;
        record.keysig = c.keysig;
        record.minor = c.minor;
        for (auto& voice : record.voices) {
            voice = {ChoraleNote{0, 48, ChoraleNote::kRest, false}};
        }
        record.voices[static_cast<std::size_t>(c.voice)] = {ChoraleNote{0, 24, c.key, false},
                                                            ChoraleNote{24, 24, c.next, false}};
        if (c.next == 0) {
            record.voices[static_cast<std::size_t>(c.voice)] = {ChoraleNote{0, 48, c.key, false}};
        }
        std::string error;
        ASSERT_TRUE(FillDocument(record, *doc, ChoraleVoices::kAllFour, error)) << error;
        const CNotePause& e = doc->GetNotePause(c.voice, 0);
        EXPECT_EQ(e.line, c.line);
        EXPECT_EQ(e.accidental, c.accidental);
        EXPECT_EQ(ReadVoice(*doc, c.voice), record.voices[static_cast<std::size_t>(c.voice)]);
    }
}

TEST_F(ChoraleTest, RefusesDamagedChorales) {
    const std::string tiny = ReadText("tiny.json");
    const auto replaced = [&tiny](const std::string& from, const std::string& to) {
        std::string text = tiny;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    struct Case {
        std::string name;
        std::string text;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"truncated", ReadText("truncated.json"), "not valid JSON"},
        {"wrong types", ReadText("wrong_types.json"), "\"keysig\" is not an integer"},
        {"negative length", ReadText("negative_length.json"), "voice 3 note 2: \"d48\" is -48"},
        {"missing voices", ReadText("missing_voices.json"), "not a list of four voices"},
        {"empty", "", "not valid JSON"},
        {"not an object", "[1, 2]", "top level is not an object"},
        {"no meta", "{\"voices\": []}", "\"meta\" is missing"},
        {"fractional length", replaced("\"d48\": 24, \"key\": 69", "\"d48\": 24.5, \"key\": 69"),
         "\"d48\" is not an integer"},
        {"key out of range", replaced("\"key\": 69", "\"key\": 128"), "\"key\" is 128"},
        {"key as text", replaced("\"key\": 69", "\"key\": \"A\""), "\"key\" is not an integer"},
        {"fermata as number", replaced("\"fermata\": true", "\"fermata\": 1"), "\"fermata\" is not true"},
        {"missing onset", replaced("\"t48\": 12, ", ""), "\"t48\" is missing"},
        {"gap", replaced("\"t48\": 12, \"d48\": 12", "\"t48\": 15, \"d48\": 12"), "does not follow"},
        {"off the sixteenth grid", replaced("\"d48\": 30", "\"d48\": 31"),
         "not a whole number of sixteenths"},
        {"voices end apart", replaced("\"d48\": 12, \"key\": 38", "\"d48\": 15, \"key\": 38"),
         "not with voice 1"},
        {"keysig out of range", replaced("\"keysig\": -1", "\"keysig\": -8"), "\"keysig\" is -8"},
        {"huge number", replaced("\"keysig\": -1", "\"keysig\": 18446744073709551615"), "\"keysig\" is"},
        {"metre", replaced("[4, 4]", "[4, 0]"), "not a time signature"},
        {"metre of three", replaced("[4, 4]", "[4, 4, 4]"), "not a pair of integers"},
        {"bars descending", replaced("[12, 60, 108]", "[60, 12, 108]"), "does not follow"},
        {"bar after the end", replaced("[12, 60, 108]", "[12, 60, 120]"), "lies after the end"},
        {"title as number", replaced("\"Kleine &Uuml;bung\"", "7"), "\"title\" is missing or not a text"},
        {"deep nesting", std::string(100000, '['), "nested deeper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChoraleRecord record;
        record.title = "untouched";
        std::string error;
        EXPECT_FALSE(ParseChorale(c.text, record, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(record.title, "untouched");
    }
}

TEST_F(ChoraleTest, RefusesMissingAndOversizedFiles) {
    ChoraleRecord record;
    std::string error;
    EXPECT_FALSE(LoadChorale(root_ / "none.json", record, error));
    EXPECT_NE(error.find("none.json: no such file"), std::string::npos) << error;

    const std::filesystem::path big = root_ / "big.json";
    std::ofstream(big) << std::string(kMaxChoraleFileBytes + 1, ' ');
    error.clear();
    EXPECT_FALSE(LoadChorale(big, record, error));
    EXPECT_NE(error.find("big.json"), std::string::npos) << error;
}

TEST_F(ChoraleTest, RefusesPitchesBelowTheScore) {
    ChoraleRecord record;
    const int keys[] = {69, 60, 55, 11};
    for (int v = 0; v < 4; ++v) {
        record.voices[static_cast<std::size_t>(v)] = {ChoraleNote{0, 12, keys[v], false}};
    }
    std::string error;
    EXPECT_FALSE(FillDocument(record, *doc, ChoraleVoices::kAllFour, error));
    EXPECT_NE(error.find("MIDI key 11"), std::string::npos) << error;
    EXPECT_EQ(doc->GetNotePauseCount(0), 0);
    // The melody alone does not reach the bass.
    EXPECT_TRUE(FillDocument(record, *doc, ChoraleVoices::kMelody, error)) << error;
}

TEST_F(ChoraleTest, CorpusChoralesFillAndSaveAsTheyRead) {
    // Chorales of every kind: an upbeat in 3/4 (001), an umlaut in the title (005), a note longer than
    // a dotted whole (056), rests in 3/4 (143), 3/2 (194), rests and long notes (316, 358).
    for (const char* name : {"chor001.json", "chor005.json", "chor056.json", "chor143.json", "chor194.json",
                             "chor316.json", "chor358.json"}) {
        const ChoraleRecord record = Load(kCorpusDir / name);
        for (const ChoraleVoices which : {ChoraleVoices::kMelody, ChoraleVoices::kAllFour}) {
            SCOPED_TRACE(std::string(name) + (which == ChoraleVoices::kMelody ? " melody" : " four voices"));
            std::string error;
            ASSERT_TRUE(FillDocument(record, *doc, which, error)) << error;
            ExpectDocumentHolds(record, *doc, which);
            const std::string path = (root_ / "chorale.vrn").string();
            ASSERT_TRUE(doc->OnSaveDocument(path));
            CVarnelDoc reread;
            ASSERT_TRUE(reread.OnOpenDocument(path));
            ExpectDocumentHolds(record, reread, which);
        }
    }
    EXPECT_TRUE(presenter_.shown.empty());
}

TEST_F(ChoraleTest, ABarThatTheSourceCutsInTwoIsWrittenWhole) {
    struct Case {
        std::string name;
        int numerator;
        std::vector<int> bars;    ///< the source's; the score ends at the last
        std::vector<int> written; ///< the score's
    };
    const std::vector<Case> cases = {
        {"3/4, a section ends after two beats, the next starts with an upbeat",
         3,
         {12, 48, 72, 84, 120, 144},
         {12, 48, 84, 120, 144}},
        {"4/4, three beats and one", 4, {12, 60, 96, 108, 156, 192}, {12, 60, 108, 156, 192}},
        {"two cut bars in a row", 3, {36, 60, 72, 96, 108, 144}, {36, 72, 108, 144}},
        {"the last bar is short: it stays, as the upbeat does", 4, {12, 60, 96}, {12, 60, 96}},
        {"short bars that do not make one bar stay", 4, {48, 84, 120, 168}, {48, 84, 120, 168}},
        {"no upbeat, whole bars", 4, {48, 96, 144}, {48, 96, 144}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChoraleRecord record;
        record.metreNumerator = c.numerator;
        record.bars = c.bars;
        for (auto& voice : record.voices) {
            voice = {ChoraleNote{0, c.bars.back(), ChoraleNote::kRest, false}};
        }
        record.voices[0] = {};
        for (int t = 0; t < c.bars.back(); t += 12) {
            record.voices[0].push_back(ChoraleNote{t, 12, 67, false});
        }
        std::string error;
        ASSERT_TRUE(FillDocument(record, *doc, ChoraleVoices::kMelody, error)) << error;
        EXPECT_EQ(BarLineTimes(*doc), c.written);
        EXPECT_EQ(doc->GetTaktstrichType(doc->GetTaktstrichCount() - 1), CTaktstrich::kFinal);
        EXPECT_EQ(ReadVoice(*doc, 0), record.voices[0]);
    }
}

/// The example scores as a new user opens them: the melodies beside the settings in four voices.
std::vector<std::filesystem::path> ExampleScores() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kExampleDir)) {
        if (entry.path().extension() == ".vrn") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

/// Every bar from the first bar line to the last is a whole bar of the metre, the upbeat and the last
/// bar make whole bars together, and nothing stands after the final bar line or is tied across it.
void ExpectWholeBars(const ChoraleRecord& record, const CVarnelDoc& doc) {
    const int bar = BarLength(record);
    const std::vector<int> times = BarLineTimes(doc);
    ASSERT_GE(times.size(), 2u);
    for (std::size_t i = 0; i + 2 < times.size(); ++i) {
        EXPECT_EQ(times[i + 1] - times[i], bar) << "the bar from " << times[i];
    }
    const int upbeat = times.front();
    const int last = times.back() - times[times.size() - 2];
    EXPECT_EQ((upbeat + last) % bar, 0) << "upbeat " << upbeat << ", last bar " << last;
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        const int count = doc.GetNotePauseCount(v);
        int end = 0;
        for (int i = 0; i < count; ++i) {
            end += doc.GetNotePause(v, i).length;
        }
        EXPECT_TRUE(count == 0 || end == times.back()) << "voice " << v << " ends at " << end;
        EXPECT_TRUE(count == 0 || !doc.GetTie(v, count - 1)) << "voice " << v << " ties over the end";
    }
}

TEST_F(ChoraleTest, ShippedExamplesAreTheirChoralesInWholeBars) {
    int melodies = 0;
    int settings = 0;
    for (const std::filesystem::path& file : ExampleScores()) {
        const std::string name = file.filename().string();
        SCOPED_TRACE(file.string());
        ASSERT_TRUE(name.starts_with("Chorale ")) << "an example names its chorale";
        const bool melody = file.parent_path() == kExampleDir;
        ++(melody ? melodies : settings);
        const ChoraleRecord record = Load(kCorpusDir / ("chor" + name.substr(8, 3) + ".json"));
        ASSERT_TRUE(doc->OnOpenDocument(file.string()));
        ExpectDocumentHolds(record, *doc, melody ? ChoraleVoices::kMelody : ChoraleVoices::kAllFour);
        ExpectWholeBars(record, *doc);
    }
    EXPECT_EQ(melodies, 6);
    EXPECT_GE(settings, 4) << "four-part settings to train a style from";
    EXPECT_TRUE(presenter_.shown.empty());
}

} // namespace
