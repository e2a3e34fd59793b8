// The document file in its current form: writing, reading, scaling, the checks and the file operations.
#include "document/Scrambler.h"
#include "harmony/symbols/CFunktionGeneralbass.h"
#include "harmony/symbols/CFunktionJazz.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "model/app/CMainFrame_t.h"
#include "model/xml/XMLConverter.h"
#include "tests/document/DocumentFixture.h"
#include "tests/support/RecordingTune.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Saves and loads whole scores through CVarnelDoc and compares the results. Many tests take the
// XML text of one small score, change one or a few places in it by text replacement and load the
// result, so that a failure points at the changed element. A load takes plain XML as well as the
// header with scrambled text, which is why edited text goes in without being scrambled again.
// Refused loads run through one helper, which checks the message, the bytes the document would
// save and the number of undo snapshots. The last tests go through real files and check the
// messages for paths that cannot be read or written.
const std::filesystem::path kDataDir = std::filesystem::path(VARNEL_TEST_DATA_DIR) / "file_data";
// Most tests load from memory, so this path names no file that is read; it only has to turn up at
// the end of the failure messages.
const std::string kPath = "/scores/chorale.vrn";
// 13 bytes that stand unscrambled before the text. Their number matters as well as their content,
// because Unscrambled cuts off exactly this many.
const std::string kHeader = "varnel 12.008";

// Binary mode keeps the "\r\n" line ends as they are. A file that cannot be opened gives an empty
// string and no error of its own.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The XML text of a file of the current form.
std::string Unscrambled(const std::string& bytes) {
    // The header has to go first, since only what follows it is scrambled. `bytes` must be at
    // least as long as the header, otherwise substr throws.
    std::string text = bytes.substr(kHeader.size());
    UnscrambleText(text);
    return text;
}

/// The text with the first occurrence of `from` replaced; fails the test when there is none.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // Only the first match changes, so chained calls with the same `from` work through successive
    // elements. The check does not stop the test: without a match the text comes back unchanged
    // and the caller goes on with it.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

/// The text without the line that holds `part`.
std::string WithoutLine(const std::string& text, const std::string& part) {
    const std::size_t at = text.find(part);
    EXPECT_NE(at, std::string::npos) << part;
    if (at == std::string::npos) {
        return text;
    }
    // When the part is in the first line, rfind gives npos and adding 1 wraps to 0, the start of
    // the text. The line must end in '\n'; the '\r' before it belongs to the line and goes too.
    const std::size_t begin = text.rfind('\n', at) + 1;
    const std::size_t end = text.find('\n', at) + 1;
    return text.substr(0, begin) + text.substr(end);
}

// Comparing symbols by their written form covers the fields of whichever class they have without a
// comparison for each class. It sees only what WriteXML writes.
std::string SymbolText(const CAbstractFunktion& symbol) {
    return XMLConverter::WriteElement(symbol.WriteXML().get(), 0);
}

// Adds the small score, its text and the check for refused loads to the document fixture. Tests
// edit the text by exact strings, so changing the small score or the defaults of a new document
// can leave their patterns without a match.
class DocumentFileTest : public DocumentTest {
protected:
    /// A small score: two notes in the soprano, a rest in the bass, a function-theory and a jazz
    /// symbol, bar lines at 48 (plain) and 96 (final).
    void MakeSmallScore(CVarnelDoc& d) {
        // The two notes last 12 + 24 = 36, as long as the bass rest. The three lengths differ, so
        // a pattern such as "<length>24<" hits exactly one element; the same holds for the line
        // numbers 10 and 11 and the accidentals 0 and 1.
        d.InsertNote(0, 0, 0, 0, 10, 12, false, 0);
        d.InsertNote(0, 1, 0, 1, 11, 24, false, 0);
        d.InsertRest(3, 0, 36);
        auto tonic = std::make_unique<CFunktionStandard>();
        tonic->function_type = CFunktionStandard::kTonic;
        d.AppendFunktion(std::move(tonic));
        auto jazz = std::make_unique<CFunktionJazz>();
        jazz->jazz_base = 5;
        jazz->jazz_info1 = "7";
        d.AppendFunktion(std::move(jazz));
        d.InsertTaktstrich(48, CTaktstrich::kPlain, false);
        d.InsertTaktstrich(96, CTaktstrich::kFinal, true);
    }

    /// The plain XML text of the small score.
    std::string SmallScoreText() {
        // A document of its own is used, so that `doc` can hold a different score when the text is
        // loaded into it. OnNewDocument supplies the defaults that the edits look for, such as "No
        // Title" and tempo 500.
        CVarnelDoc source;
        source.OnNewDocument();
        MakeSmallScore(source);
        return Unscrambled(source.SaveToBytes());
    }

    /// Loads `bytes` into `doc` and expects the failure message `message`, the document untouched.
    void ExpectRefused(const std::string& bytes, const std::string& message, const std::string& label) {
        // The saved bytes stand for the whole state that the file keeps, so a load that changed
        // some fields before it failed would show here.
        const std::string before = doc->SaveToBytes();
        const int snapshots = doc->GetUndoSnapshotCount();
        // Cleared so that the comparison below demands exactly one message from this load, not one
        // among earlier ones.
        presenter_.shown.clear();
        EXPECT_FALSE(doc->LoadFromBytes(bytes, kPath)) << label;
        EXPECT_EQ(presenter_.shown, std::vector<std::string>{message + ": " + kPath}) << label;
        EXPECT_EQ(doc->SaveToBytes(), before) << label << ": the document must stay as it was";
        EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots) << label;
    }

    // Takes either form of the file: plain XML text, or the header with scrambled text.
    bool Load(const std::string& bytes) { return doc->LoadFromBytes(bytes, kPath); }
};

/// Every field the file keeps, set away from its default.
void FillEveryField(CVarnelDoc& d) {
    // UTF-8 in memory. It holds letters inside ISO-8859-1, the euro sign outside it, and a literal
    // "&lt;", which must not turn into "<" on the way through the file.
    d.SetScoreTitle("\xC3\x89tude f\xC3\xBCr Anna & Bob &lt;1&gt; \xE2\x82\xAC");
    d.SetPageSize(600, 900);
    d.SetTimeSignature(3, 8);
    d.SetKey(Tonart(-3, true));
    d.SetTempo(640);
    d.SetMaxLine(3);
    d.SetModCount(2);
    d.SetFunktionDisplayMode(CVarnelDoc::kFiguredBass);
    // Volume, program and both names depend on the voice number, for example volumes 90 to 93, so
    // settings stored under the wrong voice are noticed.
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        d.SetVolume(v, 90 + v);
        TuneVoiceSettings& sound = d.GetVoiceSettings(v);
        sound.program = 40 + v;
        sound.SetDeviceName("Synth " + std::to_string(v));
        sound.SetSoundName("Strings " + std::to_string(v));
    }
    // The values differ from the defaults but stay inside the ranges that the load checks; a canon
    // cue voice of 4, for one, would make it refuse the file.
    d.GetKompPar() = KompPar{"Chorale", 8, 2, 1, 1, 2, 3};
    d.GetVarPar().distance = 2;
    d.GetVarPar().voice = 3;
    d.GetVarPar().is_var_voice = {1, 0, 1, 0, 1};
    d.GetVarPar().alteration = "up";
    d.GetVarPar().accomp_style = "Alberti";
    d.GetCanonPar().nr_of_voices = 3;
    // The reversed order shows whether each cue returns to its own index.
    d.GetCanonPar().voice_cue = {3, 2, 1, 0};
    d.GetFugenPar().pattern = 2;
    d.GetFugenPar().voice_assignment = {1, 0, 3, 2};
    // One limit is moved in each of the three ranges, each for a different voice, so ranges that
    // are mixed up with one another come out unequal.
    d.GetTonsatzAmbitus().max_pitch[0] = 70;
    d.GetVariationsAmbitus().min_pitch[3] = 22;
    d.GetKontrapunktAmbitus().max_pitch[2] = 58;

    // Soprano: a beamed pair, a tied pair, a triplet group with a fermata and a volta, a placeholder.
    d.InsertNote(0, 0, 0, -1, 12, 6, false, 0);
    d.InsertNote(0, 1, 0, 3, 13, 6, false, 0);
    d.InsertNote(0, 2, 0, 0, 14, 12, false, 0);
    d.InsertNote(0, 3, 0, 0, 14, 12, false, 0);
    d.InsertNote(0, 4, 0, 2, 15, 6, false, 2);
    d.InsertNote(0, 5, 0, 0, 16, 6, true, 0);
    d.InsertNote(0, 6, 0, -2, 17, 6, false, 0);
    d.InsertPlaceholder(0, 7);
    // The marks are set after the inserts because they address elements by index: the beam starts
    // at 0, the tie at 2, and the triplet group runs from 4 to 6.
    d.SetBeam(0, 0, true);
    d.SetTie(0, 2, true);
    d.SetTriplet(0, 4, 6, true);
    // Alto, tenor, bass: notes and rests.
    d.InsertRest(1, 0, 24);
    // Each of the three lower voices adds up to 72: 24 + 48 here, 72 in the tenor, 36 + 36 in the
    // bass.
    d.InsertNote(1, 1, 0, 1, 9, 48, false, 1);
    d.InsertNote(2, 0, 0, 0, 12, 72, false, 0);
    d.InsertNote(3, 0, 0, 0, 3, 36, true, 0);
    d.InsertRest(3, 1, 36);

    // One symbol of each of the three kinds. The order counts, since the round trip later fetches
    // the figured bass at index 2.
    auto standard = std::make_unique<CFunktionStandard>();
    standard->function_type = CFunktionStandard::kDominant;
    standard->z1 = 7;
    standard->alt1 = CFunktionStandard::kNatural;
    standard->key = Tonart(-3, true);
    d.AppendFunktion(std::move(standard));
    auto jazz = std::make_unique<CFunktionJazz>();
    jazz->jazz_base = 2;
    jazz->jazz_base_shift = -1;
    // Contains "<", ">" and "&", so the escaping of symbol texts is tested along with that of the
    // title.
    jazz->jazz_info1 = "m7 <b5> & more";
    jazz->jazz_bass = 5;
    jazz->key = Tonart(2, false);
    jazz->level = 1;
    d.AppendFunktion(std::move(jazz));
    auto figured = std::make_unique<CFunktionGeneralbass>();
    figured->figures = {"9", "7", "5#", "4", "b3"};
    figured->bass_isakkord = 1;
    figured->key = Tonart(2, false);
    d.AppendFunktion(std::move(figured));

    d.InsertTaktstrich(36, CTaktstrich::kDouble, false);
    d.InsertTaktstrich(72, CTaktstrich::kRepeatEndBegin, false);
    d.InsertTaktstrich(108, CTaktstrich::kFinal, true);
    // Runs last, when notes and bar lines are in place, so that the score is settled before it is
    // saved and compared. The tie at soprano element 2 must survive it, as the round trip asserts.
    d.RefreshAccidentalsAndTies();
}

// Compares settings, voices, symbols and bar lines. The composition parameters and pitch ranges
// are not included; the round trip compares those itself. A failed ASSERT leaves only this helper,
// and the calling test goes on.
void ExpectSameScore(const CVarnelDoc& a, const CVarnelDoc& b) {
    EXPECT_EQ(a.GetScoreTitle(), b.GetScoreTitle());
    EXPECT_EQ(a.GetPageWidth(), b.GetPageWidth());
    EXPECT_EQ(a.GetPageHeight(), b.GetPageHeight());
    int an = 0, ad = 0, bn = 0, bd = 0;
    a.GetTaktart(an, ad);
    b.GetTaktart(bn, bd);
    EXPECT_EQ(an, bn);
    EXPECT_EQ(ad, bd);
    EXPECT_EQ(a.GetKey(), b.GetKey());
    EXPECT_EQ(a.GetTempo(), b.GetTempo());
    EXPECT_EQ(a.GetMaxLine(), b.GetMaxLine());
    EXPECT_EQ(a.GetModCount(), b.GetModCount());
    EXPECT_EQ(a.GetFunktionDisplayMode(), b.GetFunktionDisplayMode());
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        EXPECT_EQ(a.GetVolume(v), b.GetVolume(v));
        EXPECT_EQ(a.GetVoiceSettings(v).program, b.GetVoiceSettings(v).program);
        EXPECT_EQ(a.GetVoiceSettings(v).GetDeviceName(), b.GetVoiceSettings(v).GetDeviceName());
        EXPECT_EQ(a.GetVoiceSettings(v).GetSoundName(), b.GetVoiceSettings(v).GetSoundName());
        // Stops here when the counts differ, because the loop below uses the count of `a` to index
        // both documents.
        ASSERT_EQ(a.GetNotePauseCount(v), b.GetNotePauseCount(v));
        for (int i = 0; i < a.GetNotePauseCount(v); ++i) {
            const CNotePause& x = a.GetNotePause(v, i);
            const CNotePause& y = b.GetNotePause(v, i);
            // Nine fields go into one comparison, so a failure prints the two elements side by
            // side instead of a single number.
            EXPECT_EQ(std::vector<int>({x.pitch, x.accidental, x.line, x.length, x.beam, x.tie, x.fermata,
                                        x.volta, x.triplet}),
                      std::vector<int>({y.pitch, y.accidental, y.line, y.length, y.beam, y.tie, y.fermata,
                                        y.volta, y.triplet}))
                << "voice " << v << " element " << i;
        }
    }
    ASSERT_EQ(a.GetFunktionCount(), b.GetFunktionCount());
    for (int n = 0; n < a.GetFunktionCount(); ++n) {
        // The kind is compared on its own, so the check does not depend on the written form
        // telling the classes apart.
        EXPECT_EQ(a.GetFunktion(n).GetKind(), b.GetFunktion(n).GetKind());
        EXPECT_EQ(SymbolText(a.GetFunktion(n)), SymbolText(b.GetFunktion(n)));
    }
    ASSERT_EQ(a.GetTaktstrichCount(), b.GetTaktstrichCount());
    for (int i = 0; i < a.GetTaktstrichCount(); ++i) {
        EXPECT_EQ(a.GetTaktstrichTime(i), b.GetTaktstrichTime(i));
        EXPECT_EQ(a.GetTaktstrichType(i), b.GetTaktstrichType(i));
    }
}

TEST_F(DocumentFileTest, RoundTripKeepsEveryField) {
    FillEveryField(*doc);
    // The setters run without a check in FillEveryField. These asserts make sure that triplet, tie
    // and beam are really set; otherwise the round trip would only compare zeros with zeros.
    ASSERT_EQ(doc->GetNotePause(0, 4).triplet, CNotePause::kTripletFirst);
    ASSERT_EQ(doc->GetNotePause(0, 2).tie, 1);
    ASSERT_EQ(doc->GetNotePause(0, 0).beam, 1);
    const std::string bytes = doc->SaveToBytes();

    CVarnelDoc loaded;
    loaded.OnNewDocument();
    ASSERT_TRUE(loaded.LoadFromBytes(bytes, kPath));
    EXPECT_TRUE(presenter_.shown.empty());
    ExpectSameScore(*doc, loaded);
    EXPECT_EQ(loaded.GetKompPar(), doc->GetKompPar());
    EXPECT_EQ(loaded.GetVarPar(), doc->GetVarPar());
    EXPECT_EQ(loaded.GetCanonPar(), doc->GetCanonPar());
    EXPECT_EQ(loaded.GetFugenPar(), doc->GetFugenPar());
    EXPECT_EQ(loaded.GetTonsatzAmbitus().max_pitch, doc->GetTonsatzAmbitus().max_pitch);
    EXPECT_EQ(loaded.GetVariationsAmbitus().min_pitch, doc->GetVariationsAmbitus().min_pitch);
    EXPECT_EQ(loaded.GetKontrapunktAmbitus().max_pitch, doc->GetKontrapunktAmbitus().max_pitch);
    // The cast to a reference throws when the symbol came back as another class, which fails the
    // test.
    const auto& figured = dynamic_cast<const CFunktionGeneralbass&>(loaded.GetFunktion(2));
    EXPECT_EQ(figured.figures.size(), 5u);
    // Also covers what the field comparisons above leave out, as far as the file holds it.
    EXPECT_EQ(loaded.SaveToBytes(), bytes) << "a loaded document saves to the same bytes";

    // The title is ISO-8859-1 on disk, with the characters outside it as references, and escaped.
    const std::string text = Unscrambled(bytes);
    // The single bytes C9 and FC are the accented letters, and the euro sign U+20AC becomes
    // decimal 8364. The "&lt;" of the title is written as "&amp;lt;", so one round of unescaping
    // gives back the original and not "<".
    EXPECT_NE(text.find("<title>\xC9tude f\xFCr Anna &amp; Bob &amp;lt;1&amp;gt; &#8364;</title>"),
              std::string::npos);
    // The history starts afresh with the loaded score.
    EXPECT_FALSE(loaded.CanUndo());
    // The one snapshot is the loaded score itself, so there is no earlier state to go back to.
    EXPECT_EQ(loaded.GetUndoSnapshotCount(), 1);
    EXPECT_FALSE(loaded.IsModified());
}

// Set VARNEL_UPDATE_GOLDEN=1 to rewrite the golden file from the current writer.
TEST_F(DocumentFileTest, SavedFileIsTheHeaderAndTheScrambledText) {
    MakeSmallScore(*doc);
    const std::string bytes = doc->SaveToBytes();
    ASSERT_GT(bytes.size(), kHeader.size());
    EXPECT_EQ(bytes.substr(0, kHeader.size()), kHeader);
    // The reader stops at the first zero byte, see AZeroByteEndsTheText, so a zero produced by
    // scrambling would cut off the rest of the score.
    EXPECT_EQ(bytes.find('\0'), std::string::npos) << "no byte of the file is zero";
    const std::string text = Unscrambled(bytes);
    const std::string opening = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\r\n"
                                "<varnel version=\"12.0\" subversion=\"08\">\r\n"
                                "  <title>No Title</title>\r\n";
    EXPECT_EQ(text.substr(0, opening.size()), opening);
    const std::filesystem::path golden = kDataDir / "small_score.xml";
    if (std::getenv("VARNEL_UPDATE_GOLDEN") != nullptr) {
        // The stream is a temporary, destroyed at the end of this statement. The file is therefore
        // written and closed before ReadBytes opens it below.
        std::ofstream(golden, std::ios::binary) << text;
    }
    EXPECT_EQ(text, ReadBytes(golden));
}

TEST_F(DocumentFileTest, PlainXmlAndAnyHeaderDigitsLoad) {
    const std::string text = ReadBytes(kDataDir / "small_score.xml");
    // ReadBytes gives an empty string for a missing file, so this stops the test before it loads
    // nothing.
    ASSERT_FALSE(text.empty());
    std::string otherHeader = text;
    ScrambleText(otherHeader);
    // As long as the real header, 13 bytes, since the text is expected right behind it. The
    // characters after "varnel " are different and must not matter.
    otherHeader = "varnel 99.9xy" + otherHeader;
    for (const std::string& bytes : {text, otherHeader}) {
        // Resets the document between the two forms, so that the second cannot pass on what the
        // first one loaded.
        doc->OnNewDocument();
        ASSERT_TRUE(Load(bytes));
        ASSERT_EQ(doc->GetNotePauseCount(0), 2);
        EXPECT_EQ(doc->GetNotePause(0, 1).length, 24);
        EXPECT_EQ(doc->GetNotePause(0, 1).accidental, 1);
        EXPECT_EQ(doc->GetNotePauseCount(3), 1);
        EXPECT_EQ(doc->GetFunktionCount(), 2);
        EXPECT_EQ(doc->GetTaktstrichType(1), CTaktstrich::kFinal);
    }
    EXPECT_TRUE(presenter_.shown.empty());
}

TEST_F(DocumentFileTest, LengthsAndTimesAreScaledToTheResolution) {
    const std::string text = SmallScoreText();
    // Without a resolution the file counts sixteenths: everything is multiplied by 3.
    std::string sixteenths = Replaced(WithoutLine(text, "<time_resolution>"), "<length>12<", "<length>4<");
    // The stored values become 4, 5, 16 and 32, which times 3 give 12, 15, 48 and 96. The second
    // note keeps its 24 and ends at 72, the greatest length accepted.
    sixteenths = Replaced(Replaced(sixteenths, "<length>36<", "<length>5<"), "<time>48<", "<time>16<");
    ASSERT_TRUE(Load(Replaced(sixteenths, "<time>96<", "<time>32<")));
    EXPECT_EQ(doc->GetNotePause(0, 0).length, 12);
    EXPECT_EQ(doc->GetNotePause(0, 1).length, 72);
    EXPECT_EQ(doc->GetNotePause(3, 0).length, 15);
    EXPECT_EQ(doc->GetTaktstrichTime(0), 48u);
    EXPECT_EQ(doc->GetTaktstrichTime(1), 96u);
    // A finer resolution divides.
    ASSERT_TRUE(Load(Replaced(text, "<time_resolution>48<", "<time_resolution>96<")));
    EXPECT_EQ(doc->GetNotePause(0, 1).length, 12);
    EXPECT_EQ(doc->GetTaktstrichTime(1), 48u);
    // A length that exceeds 72 only after scaling is refused like any other.
    ExpectRefused(WithoutLine(text, "<time_resolution>"), "Error in varnel file", "24 sixteenths");
}

TEST_F(DocumentFileTest, TempoUpToEightIsAnIndexOfTheOlderScale) {
    const std::string text = SmallScoreText();
    // Stored values 1 to 8 pick a tempo from a table, and 0 or less counts as 1. From 9 on the
    // number is the tempo itself, up to 60000; the refusal cases show 60001 rejected.
    const std::pair<int, int> cases[] = {{1, 1000}, {2, 912},   {3, 764}, {4, 644},
                                         {5, 540},  {6, 492},   {7, 444}, {8, 404},
                                         {0, 1000}, {-5, 1000}, {9, 9},   {60000, 60000}};
    for (const auto& [stored, tempo] : cases) {
        ASSERT_TRUE(Load(Replaced(text, "<tempo>500<", "<tempo>" + std::to_string(stored) + "<"))) << stored;
        EXPECT_EQ(doc->GetTempo(), tempo) << stored;
    }
}

// One edit of the small score's text that must make the load fail.
struct BadFileCase {
    const char* name;
    const char* from; ///< replaced in the small score's text; a missing `to` removes the line
    // Null and the empty string differ: "no page height" replaces its attribute with "" and keeps
    // the rest of the line, while null takes the whole line out.
    const char* to;
};

// Runs the same test body once for each entry of kBadFiles, with a fresh fixture each time.
class DocumentFileRefusal : public DocumentFileTest, public testing::WithParamInterface<BadFileCase> {};

TEST_P(DocumentFileRefusal, GivesTheMessageAndLeavesTheDocumentAsItWas) {
    // A filled score differs from the small one in nearly all its settings, so a part of the bad
    // file that reached the document would change the saved bytes.
    FillEveryField(*doc);
    // The path is set apart from the one passed to the load, so taking over the new path too early
    // would be noticed.
    doc->SetPathName("/scores/before.vrn", false);
    const std::string text = SmallScoreText();
    const BadFileCase& c = GetParam();
    const std::string bad = c.to == nullptr ? WithoutLine(text, c.from) : Replaced(text, c.from, c.to);
    ExpectRefused(bad, "Error in varnel file", c.name);
    EXPECT_EQ(doc->GetPathName(), "/scores/before.vrn");
}

// Each pattern must occur in the small score, and only its first match changes. Neighbouring
// attributes pick the element where a name repeats: "distance" before "ana_distance" belongs to
// one element, before "choice" to another. Several values lie just past a limit that other tests
// accept, such as length 73 against 72. For bar lines, 144 before 96 is out of order and 96 twice
// shows that times must strictly increase.
const BadFileCase kBadFiles[] = {
    {"no title", "<title>", nullptr},
    {"no size", "<size ", nullptr},
    {"no page height", " y=\"620\"", ""},
    {"no takt", "<takt>", nullptr},
    {"takt without slash", "<takt>4/4<", "<takt>44<"},
    {"takt starting with slash", "<takt>4/4<", "<takt>/4<"},
    {"denominator 0", "<takt>4/4<", "<takt>4/0<"},
    {"negative denominator", "<takt>4/4<", "<takt>4/-4<"},
    {"numerator beyond a byte", "<takt>4/4<", "<takt>300/4<"},
    {"no base_key", "<base_key>", nullptr},
    {"base_key without comma", "<base_key>0,dur<", "<base_key>0 dur<"},
    {"base_key starting with comma", "<base_key>0,dur<", "<base_key>,dur<"},
    {"eight sharps", "<base_key>0,dur<", "<base_key>8,dur<"},
    {"eight flats", "<base_key>0,dur<", "<base_key>-8,moll<"},
    {"time resolution 0", "<time_resolution>48<", "<time_resolution>0<"},
    {"negative time resolution", "<time_resolution>48<", "<time_resolution>-3<"},
    {"no maxline", "<maxline>", nullptr},
    {"negative maxline", "<maxline>0<", "<maxline>-1<"},
    {"no modcount", "<modcount>", nullptr},
    {"no tempo", "<tempo>", nullptr},
    {"tempo too slow", "<tempo>500<", "<tempo>60001<"},
    {"instrument without voice", "<instrument voice=\"2\">", "<instrument>"},
    {"volume without voice", "<volume voice=\"1\">", "<volume>"},
    {"notes without voice", "<notes voice=\"0\">", "<notes>"},
    {"note without length", "<length>12</length>", nullptr},
    {"note without pitch", "<pitch>", nullptr},
    {"length 73", "<length>12<", "<length>73<"},
    {"negative length", "<length>12<", "<length>-6<"},
    {"pitch -3", "<pitch>52<", "<pitch>-3<"},
    {"accidental 4", "<accidental>1<", "<accidental>4<"},
    {"accidental -3", "<accidental>1<", "<accidental>-3<"},
    {"line -2", "<line>10<", "<line>-2<"},
    {"line 128", "<line>10<", "<line>128<"},
    {"triplet state 4", "<triole>0<", "<triole>4<"},
    {"negative triplet state", "<triole>0<", "<triole>-1<"},
    {"unreadable symbol", "<function_type>1</function_type>", nullptr},
    {"symbol key index 30", "<modulation>7<", "<modulation>30<"},
    {"bar line without time", "<time>48</time>", nullptr},
    {"bar line at 0", "<time>48<", "<time>0<"},
    {"negative bar-line time", "<time>48<", "<time>-48<"},
    {"bar lines out of order", "<time>48<", "<time>144<"},
    {"two bar lines at one time", "<time>48<", "<time>96<"},
    {"harmonic rhythm 0", "distance=\"4\" ana_distance", "distance=\"0\" ana_distance"},
    {"analysis rhythm 0", "ana_distance=\"4\"", "ana_distance=\"0\""},
    {"five composed voices", "nr_of_voices=\"4\"/>", "nr_of_voices=\"5\"/>"},
    {"cadence mode 3", "cadence=\"0\"", "cadence=\"3\""},
    {"variation rhythm 0", "distance=\"4\" choice=\"0\" voice", "distance=\"0\" choice=\"0\" voice"},
    {"variation voice 5", "voice=\"0\" alteration", "voice=\"5\" alteration"},
    {"canon without voices", "nr_of_voices=\"4\" cue", "nr_of_voices=\"0\" cue"},
    {"canon cue voice 4", "voice_cue=\"0\"", "voice_cue=\"4\""},
    {"negative fugue template", "pattern=\"0\"", "pattern=\"-1\""},
    {"fugue voice -1", "voice_assignment=\"0\"", "voice_assignment=\"-1\""},
};

INSTANTIATE_TEST_SUITE_P(BadFiles, DocumentFileRefusal, testing::ValuesIn(kBadFiles),
                         [](const testing::TestParamInfo<BadFileCase>& param) {
                             // The test framework takes only letters, digits and underscores in
                             // these names, and they must be unique. "pitch -3" becomes
                             // "pitch__3"; two cases that differ only in punctuation would
                             // collide.
                             std::string name = param.param.name;
                             for (char& ch : name) {
                                 // The cast keeps a negative char from reaching isalnum, whose
                                 // behaviour is undefined for such values.
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

TEST_F(DocumentFileTest, UnreadableXmlGivesNoVarnelFile) {
    FillEveryField(*doc);
    std::string random(4000, '\0');
    unsigned state = 12345;
    for (char& byte : random) {
        // A fixed seed gives the same bytes on each run, so a failure can be repeated. The
        // unsigned arithmetic wraps by definition, and bits 16 to 23 are taken because the lowest
        // bits of such a generator repeat after short periods.
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 16);
    }
    const std::string header = kHeader;
    // Besides the random bytes these are an empty file, a header without text, a start shorter
    // than the 13-byte header, and a header followed by text that unscrambles to no XML. They get
    // another message than well-formed XML with bad content.
    for (const std::string& bytes :
         {random, std::string(), header, std::string("varnel"), header + "garbage"}) {
        ExpectRefused(bytes, "No varnel file", "unreadable");
    }
}

TEST_F(DocumentFileTest, VoiceSymbolAndBarLineLimits) {
    const std::string text = SmallScoreText();
    std::string notes;
    // Makes one element more than kMaxVoiceElements, which the load still accepts; the refusal
    // below adds another one.
    for (int i = 0; i < CVarnelDoc::kMaxVoiceElements + 1; ++i) {
        notes += "<note><pitch>-1</pitch><accidental>0</accidental><line>0</line><length>1</length></note>";
    }
    const std::string full =
        Replaced(text, "<notes voice=\"1\"/>", "<notes voice=\"1\">" + notes + "</notes>");
    ASSERT_TRUE(Load(full));
    EXPECT_EQ(doc->GetNotePauseCount(1), CVarnelDoc::kMaxVoiceElements + 1);
    doc->OnNewDocument(); // keeps the comparisons of the refusals below small
    // The notes in the string are identical, so a 16301st part of it is exactly one note. Put in
    // front of the others it gives 16302. The divisor must stay equal to kMaxVoiceElements + 1.
    ExpectRefused(
        Replaced(full, "<notes voice=\"1\">", "<notes voice=\"1\">" + notes.substr(0, notes.size() / 16301)),
        "Error in varnel file", "16302 elements");

    std::string symbols;
    const std::string symbol = SymbolText(CFunktionJazz());
    // These come on top of the two symbols the small score already has.
    for (int n = 0; n < CVarnelDoc::kMaxFunktionen + 2; ++n) {
        symbols += symbol;
    }
    ExpectRefused(Replaced(text, "<functions>", "<functions>" + symbols), "Error in varnel file",
                  "16302 symbols");

    std::string barLines;
    for (int i = 0; i < CVarnelDoc::kMaxTaktstriche + 1; ++i) {
        // Times start at 200 and rise by 1, after the small score's last bar line at 96. The order
        // is therefore correct and only the number of bar lines can be the reason for the refusal.
        barLines += "<bar_line><time>" + std::to_string(200 + i) + "</time></bar_line>";
    }
    ExpectRefused(Replaced(text, "</bar_lines>", barLines + "</bar_lines>"), "Error in varnel file",
                  "16301 bar lines");
}

TEST_F(DocumentFileTest, OptionalElementsAndSettledCases) {
    const std::string text = SmallScoreText();
    // The stored display mode is restored; a number that names no mode gives function theory; without
    // the element the mode stays.
    const std::pair<int, int> modes[] = {{0, 0}, {2, 2}, {4, 4}, {7, 0}, {-1, 0}};
    for (const auto& [stored, mode] : modes) {
        ASSERT_TRUE(
            Load(Replaced(text, "<functiondisp>3<", "<functiondisp>" + std::to_string(stored) + "<")));
        EXPECT_EQ(doc->GetFunktionDisplayMode(), mode) << stored;
    }
    // The loop above ends in mode 0, so a different mode is set here to tell a kept mode from one
    // that was reset.
    doc->SetFunktionDisplayMode(CVarnelDoc::kRomanNumerals);
    ASSERT_TRUE(Load(WithoutLine(text, "<functiondisp>")));
    EXPECT_EQ(doc->GetFunktionDisplayMode(), CVarnelDoc::kRomanNumerals);

    // No "functions" or "bar_lines": an empty row and no bar lines.
    std::string bare = WithoutLine(WithoutLine(text, "<bar_lines>"), "</bar_lines>");
    bare = bare.substr(0, bare.find("  <functions>")) + bare.substr(bare.find("  <texts/>"));
    // The full score goes in first, so the zero counts below prove that the second load cleared
    // the old symbols and bar lines.
    ASSERT_TRUE(Load(text));
    ASSERT_TRUE(Load(bare));
    EXPECT_EQ(doc->GetFunktionCount(), 0);
    EXPECT_EQ(doc->GetTaktstrichCount(), 0);
    EXPECT_EQ(doc->GetNotePauseCount(0), 2);

    // Optional note children default to 0; flags read as 0 or 1; bar types outside 0-5 read as 0.
    std::string flags = Replaced(text, "<pause>0<", "<pause>5<");
    // Each call removes the first matching line, so it is the first soprano note that loses its
    // optional children.
    flags = WithoutLine(WithoutLine(WithoutLine(flags, "<triole>"), "<volta>"), "<connected>");
    flags = Replaced(Replaced(flags, "<bar_type>2<", "<bar_type>9<"), "<bar_type>0<", "<bar_type>-1<");
    ASSERT_TRUE(Load(flags));
    EXPECT_EQ(doc->GetNotePause(0, 0).fermata, 1);
    EXPECT_EQ(doc->GetNotePause(0, 0).triplet, 0);
    EXPECT_EQ(doc->GetTaktstrichType(0), 0);
    EXPECT_EQ(doc->GetTaktstrichType(1), 0);
    // A missing bar type reads as 0 too, like one out of range.
    ASSERT_TRUE(Load(WithoutLine(text, "<bar_type>2<")));
    EXPECT_EQ(doc->GetTaktstrichType(1), 0);

    // Elements for a voice outside 0-3 are passed over; the common-time code is accepted.
    const std::string other = Replaced(Replaced(Replaced(text, "<notes voice=\"0\">", "<notes voice=\"4\">"),
                                                "<instrument voice=\"3\">0<", "<instrument voice=\"7\">5<"),
                                       "<takt>4/4<", "<takt>-1/4<");
    ASSERT_TRUE(Load(other));
    EXPECT_EQ(doc->GetNotePauseCount(0), 0);
    int numerator = 0;
    int denominator = 0;
    doc->GetTaktart(numerator, denominator);
    EXPECT_EQ(numerator, -1);
}

TEST_F(DocumentFileTest, NoteFieldsAreFoundByNameWhateverTheirOrder) {
    const std::string text = SmallScoreText();
    ASSERT_TRUE(Load(text));
    // A copy, not a reference, because the loads below replace the notes of the document.
    const CNotePause written = doc->GetNotePause(0, 0);
    const std::string pitch = "<pitch>" + std::to_string(written.pitch) + "</pitch>";
    const std::string accidental = "<accidental>" + std::to_string(written.accidental) + "</accidental>";
    const std::string line = "<line>" + std::to_string(written.line) + "</line>";
    const std::string flags = "<bar>0</bar><connected>0</connected><triole>0</triole><volta>0</volta>";
    // Every form gives the first soprano note a length of 24 and a fermata.
    const std::pair<const char*, std::string> forms[] = {
        {"reversed", "<volta>0</volta><triole>0</triole><connected>0</connected><bar>0</bar><pause>1</pause>"
                     "<length>24</length>" +
                         line + accidental + pitch},
        {"the first of a name counts", pitch + accidental + line + "<length>24</length><pause>1</pause>" +
                                           flags + "<length>12</length><pause>0</pause><pitch>-1</pitch>"},
        {"other children and comments are passed over",
         "<colour>5</colour>" + pitch + "<!-- kept -->" + accidental + line +
             "<length>24<sub>no number</sub></length><pause>1</pause>" + flags},
        {"a number split by a child element",
         pitch + accidental + line + "<length>2<b/>4</length><pause> 1</pause>"},
    };
    const std::size_t begin = text.find("<note>");
    const std::size_t end = text.find("</note>", begin);
    for (const auto& [name, fields] : forms) {
        // Puts the fields in place of the first note's content; the tail starts with the old
        // "</note>", which closes it.
        const std::string form = text.substr(0, begin) + "<note>" + fields + text.substr(end);
        ASSERT_TRUE(Load(form)) << name;
        const CNotePause& read = doc->GetNotePause(0, 0);
        EXPECT_EQ(read.length, 24) << name;
        EXPECT_EQ(read.fermata, 1) << name;
        EXPECT_EQ(read.line, written.line) << name;
        EXPECT_EQ(read.accidental, written.accidental) << name;
        EXPECT_EQ(doc->GetNotePauseCount(0), 2) << name;
    }
}

TEST_F(DocumentFileTest, AZeroByteEndsTheText) {
    CVarnelDoc source;
    source.OnNewDocument();
    MakeSmallScore(source);
    // The zero is built by count, since a string literal with a zero in it would end there. The
    // unclosed tag behind it would break the parse if it were read.
    const std::string tail = std::string(1, '\0') + "<garbage";
    for (const std::string& bytes : {source.SaveToBytes() + tail, SmallScoreText() + tail}) {
        doc->OnNewDocument();
        // The first six bytes tell the two forms apart in a failure: "varnel" or the start of the
        // XML declaration.
        ASSERT_TRUE(Load(bytes)) << bytes.substr(0, 6);
        EXPECT_EQ(doc->GetNotePauseCount(0), 2);
        EXPECT_EQ(doc->GetTaktstrichCount(), 2);
    }
    // A zero byte inside the text cuts it short, whichever form it has.
    const std::string plain = SmallScoreText();
    // What is left before the zero is half a document with open elements. It does not parse, hence
    // the message for unreadable XML and not the one for bad content.
    ExpectRefused(plain.substr(0, plain.size() / 2) + tail + plain.substr(plain.size() / 2), "No varnel file",
                  "plain text cut short");
}

TEST_F(DocumentFileTest, SoundSettingsAreCompletedByTheInstrumentLookup) {
    std::string text = SmallScoreText();
    // The sound library has to be loaded before the score, because the lookup takes place during
    // the load.
    ASSERT_EQ(app_.GetBrvtune().Load(RecordingTuneLibraryPath(), 10), 0);
    const RecordingTuneControl library;
    // Builds the name from device and program, so the result shows which values the lookup was
    // given.
    library.SetCompleter([](TuneVoiceSettings* record) {
        record->SetSoundName("Sound of " + record->GetDeviceName() + " " + std::to_string(record->program));
    });
    text = Replaced(text, "<instrument voice=\"1\">0<", "<instrument voice=\"1\">19<");
    // The "<" right after the tag matches only an element without content. Voice 1 gets a program
    // and a device but no sound name, so the lookup has to supply it.
    text = Replaced(text, "<device voice=\"1\"><", "<device voice=\"1\">Organ box<");
    text = Replaced(text, "<device voice=\"2\"><", "<device voice=\"2\">" + std::string(200, 'd') + "<");
    text = Replaced(text, "<sound voice=\"2\"><", "<sound voice=\"2\">Choir<");
    // Above the range on purpose: unlike a bad length, it is limited to 127 and not refused.
    text = Replaced(text, "<volume voice=\"0\">100<", "<volume voice=\"0\">300<");
    ASSERT_TRUE(Load(text));
    EXPECT_EQ(doc->GetVoiceSettings(1).program, 19);
    EXPECT_EQ(doc->GetVoiceSettings(1).GetSoundName(), "Sound of Organ box 19");
    EXPECT_EQ(doc->GetVoiceSettings(2).GetDeviceName(), std::string(116, 'd')) << "cut to its field";
    EXPECT_EQ(doc->GetVoiceSettings(2).GetSoundName(), "Choir") << "a stored sound is kept";
    EXPECT_EQ(doc->GetVolume(0), 127);
}

TEST_F(DocumentFileTest, BrokenTripletGroupsAreDissolved) {
    std::string text = SmallScoreText();
    // The two soprano notes: a group that starts but never ends, then the same group completed.
    text = Replaced(text, "<length>12<", "<length>8<");
    text = Replaced(text, "<triole>0<", "<triole>1<");
    text = Replaced(text, "<length>24<", "<length>16<");
    text = Replaced(text, "<triole>0<", "<triole>2<");
    ASSERT_TRUE(Load(text));
    EXPECT_EQ(doc->GetNotePause(0, 0).triplet, 0);
    EXPECT_EQ(doc->GetNotePause(0, 0).length, 12) << "the written length comes back";
    EXPECT_EQ(doc->GetNotePause(0, 1).length, 24);

    // With an end mark the two notes form a group of 8 + 16 = 24, two thirds of the written 36. It
    // is kept, and so are its shortened lengths.
    text = Replaced(text, "<triole>2<", "<triole>3<");
    ASSERT_TRUE(Load(text));
    EXPECT_EQ(doc->GetNotePause(0, 0).triplet, CNotePause::kTripletFirst) << "a complete group stays";
    EXPECT_EQ(doc->GetNotePause(0, 1).triplet, CNotePause::kTripletLast);
    EXPECT_EQ(doc->GetNotePause(0, 1).length, 16);
}

TEST_F(DocumentFileTest, OpenAndSaveGoThroughFiles) {
    CMainFrame_t frame;
    app_.SetMainFrame(&frame);
    FillEveryField(*doc);
    // Set first so that the save has something to clear.
    doc->SetModifiedFlag(true);
    const std::filesystem::path file = root_ / "scores" / "fugue.vrn";
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(doc->OnSaveDocument(file.string()));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(frame.GetWorkingDir(), file.parent_path().string());
    EXPECT_EQ(ReadBytes(file), doc->SaveToBytes());

    CVarnelDoc opened;
    opened.OnNewDocument();
    // Moves the working folder away, so the check below can only hold if opening the file sets it
    // again.
    frame.SetWorkingDir("/elsewhere");
    ASSERT_TRUE(opened.OnOpenDocument(file.string()));
    EXPECT_EQ(frame.GetWorkingDir(), file.parent_path().string());
    ExpectSameScore(*doc, opened);

    // A save that cannot be written says so and leaves the old file as it was.
    const std::string old = ReadBytes(file);
    // Uses a regular file as if it were a folder. The system refuses that whatever rights the test
    // runs with, which a write-protected folder would not ensure.
    const std::string impossible = (file / "inside.vrn").string();
    // A failed save must leave the flag set, since the changes are still not on disk.
    doc->SetModifiedFlag(true);
    EXPECT_FALSE(doc->OnSaveDocument(impossible));
    EXPECT_EQ(presenter_.shown.back(), "The file could not be saved: " + impossible +
                                           "\ncannot create a temporary file beside \"" + impossible +
                                           "\": Not a directory");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(ReadBytes(file), old);

    const std::string missing = (root_ / "missing.vrn").string();
    EXPECT_FALSE(opened.OnOpenDocument(missing));
    EXPECT_EQ(presenter_.shown.back(), "The file could not be read: " + missing + "\ncannot open \"" +
                                           missing + "\": No such file or directory");
    // The application holds a pointer to the local frame, so it is taken back before the frame is
    // destroyed.
    app_.SetMainFrame(nullptr);
}

TEST_F(DocumentFileTest, APipeOrADeviceIsNotOpenedAsADocument) {
    const std::filesystem::path fifo = root_ / "score.vrn";
    // Opening a pipe for reading normally waits for a writer, and none comes here, so its type has
    // to be found out without such an open.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The device would deliver bytes without end. It is reached through a link, so the check has
    // to look at the link's target and not at the name.
    std::filesystem::create_symlink("/dev/zero", root_ / "zero.vrn");
    const struct {
        std::filesystem::path path;
        const char* said;
    } cases[] = {{fifo, "it is a pipe (FIFO), not a regular file"},
                 {root_ / "zero.vrn", "it is a device, not a regular file"}};
    for (const auto& c : cases) {
        CVarnelDoc opened;
        opened.OnNewDocument();
        EXPECT_FALSE(opened.OnOpenDocument(c.path.string()));
        EXPECT_EQ(presenter_.shown.back(), "The file could not be read: " + c.path.string() +
                                               "\ncannot open \"" + c.path.string() + "\": " + c.said);
        EXPECT_TRUE(opened.IsEmpty());
    }
}

} // namespace
