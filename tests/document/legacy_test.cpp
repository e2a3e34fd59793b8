// The older binary document forms and the scrambler of the current form.
#include "document/Scrambler.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "tests/document/DocumentFixture.h"
#include "tests/support/RecordingTune.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Builds files in the two older binary forms byte by byte, loads them into a document and checks
// what arrives, then tests the text scrambler on its own. LegacyFile holds one small valid score
// as plain fields; a test changes some of them, calls Build and hands the bytes to LoadFromBytes.
// A form that is read is checked through the document's getters or by comparing saved bytes. A
// form that is refused must show one message and leave the saved bytes unchanged. The scrambler
// tests share no state with the document tests.
const std::string kPath = "/scores/old.vrn";

// Writes the low `bytes` bytes of the value, lowest first, and drops the rest. A negative field
// cast to an unsigned type thus keeps its two's complement pattern: -2 in two bytes becomes FE FF.
void PutLittleEndian(std::string& out, std::uint64_t value, int bytes) {
    for (int k = 0; k < bytes; ++k) {
        out.push_back(static_cast<char>((value >> (8 * k)) & 0xFF));
    }
}

/// A framework string of 8-bit characters with the shortest length prefix (or the 64-bit one).
std::string FrameworkString(const std::string& text, bool longestPrefix = false) {
    // A length too large for its field is announced by that field filled with FF, and the next
    // wider field follows. 300 characters give FF 2C 01; the 64-bit form has 1 + 2 + 4 = 7 bytes
    // of FF before its eight length bytes.
    std::string out;
    const std::size_t n = text.size();
    if (longestPrefix) {
        out += "\xFF\xFF\xFF\xFF\xFF\xFF\xFF";
        PutLittleEndian(out, n, 8);
    } else if (n < 0xFF) {
        PutLittleEndian(out, n, 1);
    } else if (n < 0xFFFF) {
        out += '\xFF';
        PutLittleEndian(out, n, 2);
    } else {
        out += "\xFF\xFF\xFF";
        PutLittleEndian(out, n, 4);
    }
    return out + text;
}

/// A framework string of UTF-16 characters.
std::string WideFrameworkString(const std::u16string& text) {
    // The marker FF FE FF announces two-byte characters. The count after it is in UTF-16 units,
    // not bytes, and has one byte here, so the texts passed in must stay below 255 units.
    std::string out = "\xFF\xFE\xFF";
    PutLittleEndian(out, text.size(), 1);
    for (const char16_t c : text) {
        PutLittleEndian(out, c, 2);
    }
    return out;
}

/// A 30-byte title field.
std::string TitleField(std::string text) {
    // Text that fills all 30 bytes gets no closing zero, and longer text would be cut.
    text.resize(30, '\0');
    return text;
}

using Record = std::pair<std::uint32_t, std::uint32_t>;

// Packs a note into two words. First word: length in bits 0-4, accidental plus 2 in bits 5-7, line
// in bits 8-14, fermata in bit 15, pitch in the upper half. Second word: system line in the low
// byte, then x less 27. For example (9, -2, 10, true, 4, 1, 127) gives 0x48A09 and 0x6401. Values
// are not checked, so one that is too wide spills into the neighbouring field.
Record NoteRecord(int sixteenths, int accidental, int line, bool fermata, int pitch, int layoutLine, int x) {
    const std::uint32_t first = static_cast<std::uint32_t>(sixteenths) |
                                static_cast<std::uint32_t>(accidental + 2) << 5 |
                                static_cast<std::uint32_t>(line) << 8 | (fermata ? 1u : 0u) << 15 |
                                static_cast<std::uint32_t>(static_cast<std::uint16_t>(pitch)) << 16;
    return {first, static_cast<std::uint32_t>(layoutLine) | static_cast<std::uint32_t>(x - 27) << 8};
}

// Here x is stored as it is, without the 27 that notes subtract. The time counts sixteenths from
// the start of the score, so 16 is read as 48 document units.
Record BarRecord(std::uint32_t sixteenths, int layoutLine = 0, int x = 0) {
    return {sixteenths, static_cast<std::uint32_t>(layoutLine) | static_cast<std::uint32_t>(x) << 8};
}

/// The test's writer of the older binary forms: every field of the layout, with a small score.
struct LegacyFile {
    // Switches the signature, and also adds the count of texts and the texts themselves. In the
    // first form a change to `texts` has no effect on the bytes.
    bool secondForm = false;
    std::string title = TitleField("Old chorale!");
    int width = 500;
    int height = 700;
    int numerator = 3;
    int denominator = 4;
    int keyAccidentals = -2;
    int minor = 1;
    int maxline = 2;
    int modcount = 1;
    int programs[4] = {0, 19, 40, 73};
    // 200 and -5 lie outside 0 to 127 on purpose: they must be read as 127 and 0, not refused.
    int volumes[4] = {100, 200, -5, 64};
    int tempoIndex = 3;
    std::vector<Record> notes[4] = {
        {NoteRecord(9, -2, 10, true, 4, 1, 127), NoteRecord(4, 1, 12, false, 9, 1, 160)},
        {NoteRecord(4, 0, 0, false, -1, 0, 40)},
        {},
        {NoteRecord(16, 0, 9, false, 0, 0, 50)}};
    // Function type 3, parallel 2, bass 1, z1 7, alt1 1, z2 9, alt2 2, shortened, inter 4; line 3,
    // x 300, level 1, key index 22 (A minor).
    std::vector<Record> symbols = {
        {3u | 2u << 4 | 1u << 7 | 7u << 10 | 1u << 14 | 9u << 16 | 2u << 20 | 1u << 23 | 4u << 24,
         3u | 300u << 8 | 1u << 24 | 22u << 25}};
    std::vector<Record> barLines = {BarRecord(16, 2, 1000), BarRecord(32)};
    std::vector<std::string> texts = {FrameworkString("first text"), WideFrameworkString(u"zweiter")};
    std::vector<std::uint32_t> countOverrides; ///< when set: the seven (or eight) counts written instead

    // The order of the writes is the file layout, so no step may move. The default score takes 141
    // bytes in the first form and 172 in the second. Nothing is validated, which lets the refusal
    // cases write values that the reader must reject.
    std::string Build() const {
        std::string out = secondForm ? "varnel7.0x75" : "varnel3.0x75";
        out += title;
        PutLittleEndian(out, static_cast<std::uint16_t>(width), 2);
        PutLittleEndian(out, static_cast<std::uint16_t>(height), 2);
        PutLittleEndian(out, static_cast<std::uint8_t>(numerator), 1);
        PutLittleEndian(out, static_cast<std::uint8_t>(denominator), 1);
        PutLittleEndian(out, static_cast<std::uint16_t>(keyAccidentals), 2);
        PutLittleEndian(out, static_cast<std::uint8_t>(minor), 1);
        PutLittleEndian(out, static_cast<std::uint16_t>(maxline), 2);
        PutLittleEndian(out, static_cast<std::uint16_t>(modcount), 2);
        for (const int program : programs) {
            PutLittleEndian(out, static_cast<std::uint16_t>(program), 2);
        }
        for (const int volume : volumes) {
            PutLittleEndian(out, static_cast<std::uint16_t>(volume), 2);
        }
        PutLittleEndian(out, static_cast<std::uint16_t>(tempoIndex), 2);
        // Overrides change only the numbers written. The records that follow still come from the
        // vectors, so a count can disagree with the data behind it.
        std::vector<std::uint32_t> counts = countOverrides;
        if (counts.empty()) {
            for (const auto& voice : notes) {
                counts.push_back(static_cast<std::uint32_t>(voice.size()));
            }
            counts.push_back(static_cast<std::uint32_t>(symbols.size()));
            counts.push_back(static_cast<std::uint32_t>(barLines.size()));
            counts.push_back(static_cast<std::uint32_t>(texts.size()));
        }
        // An override must hold at least as many entries as the form writes: six, or seven with
        // the count of texts.
        for (std::size_t k = 0; k < (secondForm ? 7u : 6u); ++k) {
            PutLittleEndian(out, counts[k], 2);
        }
        auto putRecords = [&out](const std::vector<Record>& records) {
            for (const auto& [first, second] : records) {
                PutLittleEndian(out, first, 4);
                PutLittleEndian(out, second, 4);
            }
        };
        for (const auto& voice : notes) {
            putRecords(voice);
        }
        putRecords(symbols);
        putRecords(barLines);
        if (secondForm) {
            for (const std::string& text : texts) {
                out += text;
            }
        }
        return out;
    }
};

class LegacyFileTest : public DocumentTest {
protected:
    // The tune library is loaded before the recording control is created. The checks use EXPECT
    // because the fatal ASSERT macros cannot be used in a constructor. Each sound name is made
    // from the record's own program number, so a voice completed with another voice's program
    // would show.
    LegacyFileTest() {
        // The playback library completes the sound names of the instruments read.
        EXPECT_EQ(app_.GetBrvtune().Load(RecordingTuneLibraryPath(), 10), 0);
        library_.emplace();
        library_->SetCompleter([](TuneVoiceSettings* record) {
            record->SetSoundName("Sound " + std::to_string(record->program));
        });
    }

    // Clearing the shown messages first lets a test call this many times and still demand exactly
    // one message per load. Comparing the saved bytes before and after covers everything a save
    // writes, without listing fields.
    void ExpectRefused(const std::string& bytes, const std::string& label) {
        const std::string before = doc->SaveToBytes();
        presenter_.shown.clear();
        EXPECT_FALSE(doc->LoadFromBytes(bytes, kPath)) << label;
        EXPECT_EQ(presenter_.shown, std::vector<std::string>{"Error in varnel file: " + kPath}) << label;
        EXPECT_EQ(doc->SaveToBytes(), before) << label << ": the document must stay as it was";
    }

    /// A document with a few notes, so that "untouched" means something.
    void FillDocument() {
        AddNote(0, 0, 14, 12);
        AddNote(1, 0, 12, 24);
        doc->SetScoreTitle("Current");
    }

    std::optional<RecordingTuneControl> library_;
};

// Most defaults of LegacyFile differ from zero, so a field read from the wrong offset is likely to
// show. Lengths and times are stored in sixteenths and read as three units each: 9 becomes 27, and
// 16 becomes 48.
TEST_F(LegacyFileTest, FirstFormReadsEveryField) {
    ASSERT_TRUE(doc->LoadFromBytes(LegacyFile().Build(), kPath));
    EXPECT_TRUE(presenter_.shown.empty());
    EXPECT_EQ(doc->GetScoreTitle(), "Old chorale!");
    EXPECT_EQ(doc->GetPageWidth(), 500);
    EXPECT_EQ(doc->GetPageHeight(), 700);
    int numerator = 0;
    int denominator = 0;
    doc->GetTaktart(numerator, denominator);
    EXPECT_EQ(numerator, 3);
    EXPECT_EQ(denominator, 4);
    EXPECT_EQ(doc->GetKey(), Tonart(-2, true));
    EXPECT_EQ(doc->GetMaxLine(), 2);
    EXPECT_EQ(doc->GetModCount(), 1);
    EXPECT_EQ(doc->GetTempo(), 764);
    const int volumes[] = {100, 127, 0, 64};
    const int programs[] = {0, 19, 40, 73};
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        EXPECT_EQ(doc->GetVolume(v), volumes[v]);
        EXPECT_EQ(doc->GetVoiceSettings(v).program, programs[v]);
        EXPECT_EQ(doc->GetVoiceSettings(v).GetSoundName(), "Sound " + std::to_string(programs[v]))
            << "each voice is completed by the instrument lookup";
    }

    ASSERT_EQ(doc->GetNotePauseCount(0), 2);
    const CNotePause& first = doc->GetNotePause(0, 0);
    EXPECT_EQ(first.length, 27);
    EXPECT_EQ(first.accidental, -2);
    EXPECT_EQ(first.line, 10);
    EXPECT_EQ(first.fermata, 1);
    // The old note record has no bits for these four, so they must come out as zero.
    EXPECT_EQ(first.beam + first.tie + first.triplet + first.volta, 0);
    EXPECT_EQ(first.systemLine, 1);
    EXPECT_EQ(first.x, 127);
    // Pitches follow from the writing, as the accidental pass derives them.
    CVarnelDoc reference;
    // The reference notes are inserted with pitch 0 while the file holds 4 and 9. Equal results
    // after the accidental pass show that the stored number does not decide the pitch of a note.
    reference.OnNewDocument();
    reference.SetKey(Tonart(-2, true));
    reference.InsertNote(0, 0, 0, -2, 10, 27, true, 0);
    reference.InsertNote(0, 1, 0, 1, 12, 12, false, 0);
    reference.ApplyAccidentals(0);
    EXPECT_EQ(first.pitch, reference.GetNotePause(0, 0).pitch);
    EXPECT_EQ(doc->GetNotePause(0, 1).pitch, reference.GetNotePause(0, 1).pitch);
    EXPECT_EQ(doc->GetNotePause(1, 0).pitch, CNotePause::kRest);
    EXPECT_EQ(doc->GetNotePauseCount(2), 0);
    EXPECT_EQ(doc->GetNotePause(3, 0).length, 48);

    ASSERT_EQ(doc->GetFunktionCount(), 1);
    // The cast to a reference throws if the symbol has another type, which fails the test instead
    // of reading a wrong object.
    const auto& symbol = dynamic_cast<const CFunktionStandard&>(doc->GetFunktion(0));
    EXPECT_EQ(std::vector<int>({symbol.function_type, symbol.parallel, symbol.bass, symbol.z1, symbol.alt1,
                                symbol.z2, symbol.alt2, symbol.shortened, symbol.inter, symbol.level}),
              std::vector<int>({3, 2, 1, 7, 1, 9, 2, 1, 4, 1}));
    EXPECT_EQ(symbol.key, Tonart(0, true));
    EXPECT_EQ(symbol.systemLine, 3);
    EXPECT_EQ(symbol.x, 300);

    ASSERT_EQ(doc->GetTaktstrichCount(), 2);
    EXPECT_EQ(doc->GetTaktstrichTime(0), 48u);
    EXPECT_EQ(doc->GetTaktstrichTime(1), 96u);
    EXPECT_EQ(doc->GetTaktstrichType(0), CTaktstrich::kPlain);
    EXPECT_EQ(doc->GetTaktstrich(0).x, 1000);
    EXPECT_FALSE(doc->CanUndo());
}

// Both files carry the same default score, so the only content that differs is the texts. Equal
// saved bytes show that the texts are read past and leave no trace in the document.
TEST_F(LegacyFileTest, SecondFormDropsItsTexts) {
    LegacyFile first;
    ASSERT_TRUE(doc->LoadFromBytes(first.Build(), kPath));
    const std::string fromFirst = doc->SaveToBytes();
    LegacyFile second;
    second.secondForm = true;
    ASSERT_TRUE(doc->LoadFromBytes(second.Build(), kPath));
    EXPECT_EQ(doc->SaveToBytes(), fromFirst);
}

TEST_F(LegacyFileTest, TitleForms) {
    const std::string thirty(30, 'T');
    const std::string long300(300, 'L');
    // Too long for a one-byte length, so this title exercises the prefix with a two-byte length.
    // The cases that begin with FF CC replace the fixed field by a framework string, which moves
    // everything after the title. The others are single-byte text converted to UTF-8, where E9
    // becomes C3 A9 and 80 becomes E2 82 AC.
    const std::pair<std::string, std::string> cases[] = {
        {TitleField("Twelve chars"), "Twelve chars"},
        {thirty, thirty},
        {TitleField("Caf\xE9 \x80"), "Caf\xC3\xA9 \xE2\x82\xAC"},
        {"\xFF\xCC" + FrameworkString("A title longer than the thirty bytes of the field"),
         "A title longer than the thirty bytes of the field"},
        {"\xFF\xCC" + FrameworkString(long300), long300},
        {"\xFF\xCC" + FrameworkString("Short", true), "Short"},
        {"\xFF\xCC" + WideFrameworkString(u"Caf\u00E9 \u266F"), "Caf\xC3\xA9 \xE2\x99\xAF"},
        // Found by fuzzing: zero and control characters that the next open of a saved copy would drop
        // are dropped at once, so that the title stays the same through save and open.
        {"\xFF\xCC" + FrameworkString(std::string("\x01\0\0 9title", 10)), "9title"},
    };
    for (const auto& [stored, title] : cases) {
        LegacyFile file;
        file.title = stored;
        ASSERT_TRUE(doc->LoadFromBytes(file.Build(), kPath)) << title;
        EXPECT_EQ(doc->GetScoreTitle(), title);
        // A second document opens the saved copy, so a title that changes on its way through the
        // current form is caught too.
        CVarnelDoc reopened;
        ASSERT_TRUE(reopened.LoadFromBytes(doc->SaveToBytes(), kPath));
        EXPECT_EQ(reopened.GetScoreTitle(), title);
    }
}

TEST_F(LegacyFileTest, TempoIndexAndCountsAtTheirLimits) {
    // A tempo index beyond either end gives the tempo of that end and does not refuse the file: 0
    // reads like 1, and 12 like 8.
    for (const auto& [index, tempo] :
         {std::pair{0, 1000}, std::pair{1, 1000}, std::pair{8, 404}, std::pair{12, 404}}) {
        LegacyFile file;
        file.tempoIndex = index;
        ASSERT_TRUE(doc->LoadFromBytes(file.Build(), kPath));
        EXPECT_EQ(doc->GetTempo(), tempo) << index;
    }
    LegacyFile full;
    // 2000 notes and 800 bar lines are the largest counts accepted; the refusal table holds 2001
    // and 801.
    full.notes[2].assign(2000, NoteRecord(1, 0, 0, false, -1, 0, 27));
    for (std::uint32_t i = 0; i < 800; ++i) {
        full.barLines.push_back(BarRecord(100 + i));
    }
    // Removes the two default bar lines, which leaves exactly 800 with times rising from 100 to
    // 899, as the reader demands ascending times.
    full.barLines.erase(full.barLines.begin(), full.barLines.begin() + 2);
    ASSERT_TRUE(doc->LoadFromBytes(full.Build(), kPath));
    EXPECT_EQ(doc->GetNotePauseCount(2), 2000);
    EXPECT_EQ(doc->GetTaktstrichCount(), 800);
}

// `spoil` is a plain function pointer, so the lambdas in the table cannot capture anything. The
// name serves as failure label and, with its other characters replaced, as test name, so it must
// stay unique after that replacement.
struct BadLegacyCase {
    const char* name;
    void (*spoil)(LegacyFile&);
};

// The fixture already derives from the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second base.
class LegacyRefusal : public LegacyFileTest, public testing::WithParamInterface<BadLegacyCase> {};

TEST_P(LegacyRefusal, GivesTheMessageAndLeavesTheDocumentAsItWas) {
    FillDocument();
    LegacyFile file;
    // The cases about texts need the second form, since the first never writes them.
    file.secondForm = true;
    GetParam().spoil(file);
    ExpectRefused(file.Build(), GetParam().name);
}

// Each entry spoils one thing in a file that otherwise loads. The count cases set the other counts
// to zero, so just one exceeds its limit. Length 75 is 25 sixteenths times three. In the last
// title, FF FF FF after the marker selects a four-byte length, and FF FF 00 10 reads as 0x1000FFFF
// characters.
const BadLegacyCase kBadLegacyFiles[] = {
    {"numerator 21", [](LegacyFile& f) { f.numerator = 21; }},
    {"numerator -3", [](LegacyFile& f) { f.numerator = -3; }},
    {"denominator 17", [](LegacyFile& f) { f.denominator = 17; }},
    {"denominator 0", [](LegacyFile& f) { f.denominator = 0; }},
    {"denominator -2", [](LegacyFile& f) { f.denominator = -2; }},
    {"eight sharps", [](LegacyFile& f) { f.keyAccidentals = 8; }},
    {"maxline 201", [](LegacyFile& f) { f.maxline = 201; }},
    {"negative maxline", [](LegacyFile& f) { f.maxline = -1; }},
    {"2001 notes", [](LegacyFile& f) { f.countOverrides = {0, 2001, 0, 0, 0, 0, 0}; }},
    {"2001 symbols", [](LegacyFile& f) { f.countOverrides = {0, 0, 0, 0, 2001, 0, 0}; }},
    {"801 bar lines", [](LegacyFile& f) { f.countOverrides = {0, 0, 0, 0, 0, 801, 0}; }},
    {"2001 texts", [](LegacyFile& f) { f.countOverrides = {0, 0, 0, 0, 0, 0, 2001}; }},
    {"length 75", [](LegacyFile& f) { f.notes[0][0] = NoteRecord(25, 0, 10, false, 4, 0, 27); }},
    {"accidental 4", [](LegacyFile& f) { f.notes[0][0] = NoteRecord(4, 4, 10, false, 4, 0, 27); }},
    {"pitch -3", [](LegacyFile& f) { f.notes[1][0] = NoteRecord(4, 0, 0, false, -3, 0, 27); }},
    {"symbol key index 127", [](LegacyFile& f) { f.symbols[0].second |= 127u << 25; }},
    {"bar line at 0", [](LegacyFile& f) { f.barLines[0] = BarRecord(0); }},
    {"bar lines out of order", [](LegacyFile& f) { f.barLines[0] = BarRecord(40); }},
    {"unpaired surrogate", [](LegacyFile& f) { f.texts[1] = WideFrameworkString(u"\xD800"); }},
    {"text longer than the file",
     [](LegacyFile& f) {
         // Seven FF bytes select the 64-bit length, here 2^40, which a reader has to compare with
         // the bytes left before it allocates or skips.
         f.texts[0] = std::string(7, '\xFF');
         PutLittleEndian(f.texts[0], std::uint64_t{1} << 40, 8);
     }},
    {"title longer than the file",
     [](LegacyFile& f) { f.title = std::string("\xFF\xCC\xFF\xFF\xFF\xFF\xFF\x00\x10", 9); }},
};

INSTANTIATE_TEST_SUITE_P(BadFiles, LegacyRefusal, testing::ValuesIn(kBadLegacyFiles),
                         [](const testing::TestParamInfo<BadLegacyCase>& param) {
                             std::string name = param.param.name;
                             for (char& ch : name) {
                                 // GoogleTest does not accept spaces or signs in parameter names.
                                 // The cast is needed because isalnum is undefined for negative
                                 // char values.
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

TEST_F(LegacyFileTest, TruncatedFilesFailCleanly) {
    FillDocument();
    LegacyFile file;
    file.secondForm = true;
    const std::string bytes = file.Build();
    // Starts at 12, the length of the signature, and stops one byte short of the full file, which
    // would load. Using the second form means the cuts also fall inside the texts, which must be
    // complete although they are dropped.
    for (std::size_t size = 12; size < bytes.size(); ++size) {
        ExpectRefused(bytes.substr(0, size), "cut at " + std::to_string(size));
    }
}

TEST(Scrambler, EveryNonZeroByteSurvivesAtEveryOffset) {
    // Two offset periods of every byte value 1-255 at every position.
    std::string plain;
    for (int round = 0; round < 4; ++round) {
        // Zero is left out because it ends the text for the scrambler. A round has 255 bytes while
        // the offsets repeat after 241, so a byte meets a new offset in each round: byte 1 gets 0
        // at position 0 and 238 at position 255.
        for (int b = 1; b <= 255; ++b) {
            plain.push_back(static_cast<char>(b));
        }
    }
    std::string text = plain;
    ScrambleText(text);
    // A zero produced by scrambling would make unscrambling stop early and lose the rest.
    EXPECT_EQ(text.find('\0'), std::string::npos);
    EXPECT_NE(text, plain);
    UnscrambleText(text);
    EXPECT_EQ(text, plain);
}

TEST(Scrambler, KeepsItsConstantsSoThatSavedFilesStayReadable) {
    // Position i adds (17 i mod 241) and wraps within 1..255.
    std::string text = "AAA";
    // The 13 spaces put the FF byte at position 16, where both reductions apply: 272 mod 241 is
    // 31, and 255 + 31 wraps to 31. The first three letters show the plain case, with offsets 0,
    // 17 and 34 turning AAA into ARc.
    text += std::string(13, ' ') + "\xFF";
    ScrambleText(text);
    EXPECT_EQ(text.substr(0, 3), "ARc");
    EXPECT_EQ(static_cast<unsigned char>(text[16]), (16 * 17 % 241 + 255 - 1) % 255 + 1);
}

TEST(Scrambler, StopsAtTheFirstZeroByte) {
    // The explicit length keeps the bytes after the zero, which a plain literal would lose. In
    // place, the string keeps its size and its tail; the copying form returns only the part before
    // the zero.
    std::string text("abc\0def", 7);
    ScrambleText(text);
    EXPECT_EQ(text.substr(3), std::string("\0def", 4));
    EXPECT_EQ(UnscrambledCopy(text), "abc");
    UnscrambleText(text);
    EXPECT_EQ(text, std::string("abc\0def", 7));
}

// The copying form gives what the form in place gives, across several periods of offsets.
TEST(Scrambler, CopyUnscramblesLikeInPlace) {
    std::string plain;
    for (int i = 0; i < 1000; ++i) {
        // The remainder is 0 to 254, so adding 1 gives 1 to 255 and never the zero that would end
        // the text. A thousand characters run through the 241 offsets more than four times.
        plain.push_back(static_cast<char>(1 + i * 7 % 255));
    }
    std::string scrambled = plain;
    ScrambleText(scrambled);
    EXPECT_EQ(UnscrambledCopy(scrambled), plain);
    EXPECT_EQ(UnscrambledCopy(""), "");
}

} // namespace
