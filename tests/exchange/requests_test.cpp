// Tests for the batch requests: the style list, the error codes, compose and analyse, the paths and
// the option words.
#include "engine/styleprep/StilNetze.h"
#include "exchange/requests/RequestTree.h"
#include "exchange/requests/RequestWords.h"
#include "tests/engine/NetFileChanges.h"
#include "tests/engine/StyleNetText.h"
#include "tests/exchange/RequestFixture.h"
#include "tests/exchange/SoundingNotes.h"
#include "tests/exchange/WrittenSpans.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace requesttest;

/// A request file whose root holds `request`.
std::string RequestFile(const std::string& request) {
    // The root is itself called `request`; what the tests call the request is the element inside
    // it, whose name is the operation, such as `compose-score`.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<request>" + request + "</request>\n";
}

/// The request element of a reply text.
const XMLNode* RequestOf(const XMLNode& reply) {
    // Takes the first child and nothing else. An empty root, or one that begins with text, gives
    // nullptr, which the tests assert against before they look further.
    return reply.GetChildCount() > 0 ? reply.GetChild(0)->AsElement() : nullptr;
}

/// The names of an element's element children, in order.
std::vector<std::string> ChildNames(const XMLNode& node) {
    // Text between the children is skipped, so the tests compare which elements there are and
    // their order, for example "input", "output", "error" for a composed score.
    std::vector<std::string> names;
    for (int i = 0; i < node.GetChildCount(); ++i) {
        if (const XMLNode* child = node.GetChild(i)->AsElement()) {
            names.push_back(child->GetName());
        }
    }
    return names;
}

// Code and text are compared together, so a right code with a wrong text fails. Code "0" can carry
// a text as well: the request was answered, and the text tells the caller something about how.
struct ErrorOf {
    std::string code;
    std::string text;
    bool operator==(const ErrorOf&) const = default;
};

// GoogleTest picks this operator up and prints a failed comparison as the code and the quoted text
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const ErrorOf& e) {
    return out << e.code << " \"" << e.text << "\"";
}

// Reads the first `error` child. A missing element or a missing attribute gives the words "(none)"
// or "(no code)", which match no expected code, so the comparison fails with a readable message
// where following a null pointer would end the whole run.
ErrorOf ReplyError(const XMLNode& request) {
    const XMLNode* error = request.FindChild("error");
    if (error == nullptr) {
        return {"(none)", ""};
    }
    const std::string* code = error->GetAttribute("error-code");
    return {code != nullptr ? *code : "(no code)", error->GetText()};
}

class RequestsTest : public RequestTest {};

/// An inline `score` of one staff and voice holding the note objects.
std::string InlineScore(const std::string& noteObjects) {
    // No time signature is written here. Without one the tests get bars of four quarters, so
    // Quarters(4) fills bar 1 and whatever follows it stands in bar 2; tests in another metre put
    // the sign at the front of `noteObjects`.
    return "<score><systems><system><staves><staff><voices><voice><noteObjects>" + noteObjects +
           "</noteObjects></voice></voices></staff></staves></system></systems></score>";
}

/// `count` quarter notes at middle C.
std::string Quarters(int count) {
    std::string notes;
    for (int i = 0; i < count; ++i) {
        notes += "<chord><duration base=\"1/4\"/><heads><head pitch=\"C5\"/></heads></chord>";
    }
    return notes;
}

/// Writes a notation file holding `score` as its "score.xml".
void WriteScoreFile(const fs::path& path, const std::string& score) {
    // The text goes through a file beside the archive, because AddFileToZip takes a path, and is
    // deleted after the archive has been closed. A failed ASSERT leaves this helper but not the
    // test that called it, so the test goes on and then fails on the missing score as well.
    const fs::path text = path.parent_path() / "score.xml.in";
    WriteText(text, score);
    ZipWriteHandle archive = OpenZipForWriting(path);
    ASSERT_EQ(AddFileToZip(archive.get(), text, "score.xml"), 1);
    ASSERT_TRUE(CloseZipForWriting(std::move(archive)));
    fs::remove(text);
}

TEST_F(RequestsTest, StyleListMatchesTheGoldenReply) {
    StilEintrag jazz;
    jazz.name = "Jazz style";
    stilliste_.AddStil(jazz);
    StilEintrag own;
    // The name holds an ampersand, a letter of two UTF-8 bytes and angle brackets, so the golden
    // reply also fixes how names are encoded and escaped.
    own.name = "Rock & Roll \xC3\xBC <own>";
    stilliste_.AddStil(own);
    const std::string reply = Run(RequestFile("\n  <get-harmonization-styles/>\n"), "styles.xml");
    ExpectGolden("styles_reply.xml", reply);
    EXPECT_EQ(processor_->GetReplyPath(), folder_ / "styles_result.xml");
    // Listing styles writes no score, so there is no result path, although the reply path is set
    // from the request's name.
    EXPECT_TRUE(processor_->GetResultPath().empty());
}

TEST_F(RequestsTest, EmptyCatalogueListsNoStyles) {
    stilliste_.RemoveAll();
    const std::unique_ptr<XMLNode> reply = ParseReply(Run(RequestFile("<get-harmonization-styles/>")));
    ASSERT_TRUE(reply);
    const XMLNode* request = RequestOf(*reply);
    ASSERT_NE(request, nullptr);
    // An empty catalogue is no error: the reply still has its `output` with an empty list in it,
    // followed by `error` with code 0.
    EXPECT_EQ(ChildNames(*request), (std::vector<std::string>{"output", "error"}));
    const XMLNode* styles = request->FindChild("output")->FindChild("harmonization-styles");
    ASSERT_NE(styles, nullptr);
    EXPECT_EQ(styles->GetChildCount(), 0);
    EXPECT_EQ(ReplyError(*request), (ErrorOf{"0", ""}));
}

TEST_F(RequestsTest, ErrorCodes) {
    struct Case {
        const char* name;
        std::string request;
        ErrorOf error;
        // Runs just before the request of its case. The default does nothing, so cases that need
        // no file leave it out. The cases share one folder: long.brvx is written by two of them,
        // the later replacing the earlier.
        std::function<void()> setUp = [] {};
    };
    // The codes by cause: 1 an unknown operation, 2 no input or no score in it, 3 a file that
    // cannot be read, 4 a tree that holds no score, 8 no notes, 10 too many notes, 12 something
    // the score cannot hold, 13 a change of metre. With 10 and 13 the text speaks of the melody
    // when composing, and of the score or the voice when analysing.
    const Case cases[] = {
        {"unknown operation", "<foo><input/></foo>", {"1", "unsupported operation: foo"}},
        {"operation names are case-sensitive",
         "<Compose-Score/>",
         {"1", "unsupported operation: Compose-Score"}},
        {"compose without input", "<compose-score/>", {"2", "missing input node"}},
        {"analyse without input", "<analyze-score><inputs/></analyze-score>", {"2", "missing input node"}},
        {"input without score",
         "<compose-score><input melody-voice=\"alto\"/></compose-score>",
         {"2", "missing brvx input"}},
        {"missing file",
         "<compose-score><input><brvx-file>nowhere.brvx</brvx-file></input></compose-score>",
         {"3", "brvx file does not exist"}},
        {"a folder is no file",
         "<analyze-score><input><brvx-file>.</brvx-file></input></analyze-score>",
         {"3", "brvx file cannot be read: it is not a file"}},
        {"a damaged file says why",
         "<compose-score><input><brvx-file>damaged.brvx</brvx-file></input></compose-score>",
         {"3", "brvx file cannot be read: it is not a zip archive, or cannot be opened"},
         [this] { WriteText(folder_ / "damaged.brvx", "PK but no zip"); }},
        {"a melody of rests",
         "<compose-score><input><brvx-tree>" + InlineScore("<rest><duration base=\"1/1\"/></rest>") +
             "</brvx-tree></input></compose-score>",
         {"8", "no melody notes"}},
        {"a melody note too low for a treble staff",
         "<compose-score><input><brvx-tree>" +
             InlineScore(Quarters(4) +
                         "<chord><duration base=\"1/4\"/><heads><head pitch=\"C3\"/></heads></chord>"
                         "<chord><duration base=\"1/4\"/><heads><head pitch=\"C2\"/></heads></chord>") +
             "</brvx-tree></input></compose-score>",
         {"12", "bar 2: a note too low for its staff"}},
        {"a melody note above the highest key",
         "<compose-score><input><brvx-file>high.brvx</brvx-file></input></compose-score>",
         {"12", "bar 1: a note above the highest key"},
         [this] {
             // Middle C is C5, key 60, so C12 is 60 + 7 x 12 = 144 and lies above the highest key,
             // 127. It is the second quarter of bar 1, and the whole note after the quarters fills
             // bar 2, so the bar named is the note's own and not the last one read.
             WriteScoreFile(
                 folder_ / "high.brvx",
                 InlineScore(Quarters(1) +
                             "<chord><duration base=\"1/4\"/><heads><head pitch=\"C12\"/></heads></chord>" +
                             Quarters(2) +
                             "<chord><duration base=\"1/1\"/><heads><head pitch=\"G5\"/></heads>"
                             "</chord>"));
         }},
        {"a melody note a sharp above the highest key",
         "<compose-score><input><brvx-tree>" +
             InlineScore("<chord><duration base=\"1/2\"/><heads><head pitch=\"G10\"><alter step=\"1\"/>"
                         "</head></heads></chord>") +
             "</brvx-tree></input></compose-score>",
         {"12", "bar 1: a note above the highest key"}},
        {"a dotted sixteenth in the melody",
         "<compose-score><input><brvx-file>dotted.brvx</brvx-file></input></compose-score>",
         {"12", "bar 1: a dotted sixteenth cannot be held"},
         [this] {
             // A quarter has 12 units and a sixteenth 3, so a dotted sixteenth would need 4.5, and
             // lengths are whole numbers. It stands after one quarter, hence bar 1.
             WriteScoreFile(folder_ / "dotted.brvx",
                            InlineScore(Quarters(1) +
                                        "<chord><duration base=\"1/16\" dots=\"1\"/><heads><head "
                                        "pitch=\"D5\"/></heads></chord>" +
                                        Quarters(6)));
         }},
        {"two triplet eighths of an unfinished group in the melody",
         "<compose-score><input><brvx-tree>" +
             InlineScore(Quarters(1) +
                         "<chord><duration base=\"1/8\"><tuplet count=\"3\"/></duration><heads>"
                         "<head pitch=\"D5\"/></heads></chord><chord><duration base=\"1/8\"><tuplet "
                         "count=\"3\"/></duration><heads><head pitch=\"E5\"/></heads></chord>" +
                         Quarters(6)) +
             "</brvx-tree></input></compose-score>",
         {"12", "bar 1: an unfinished triplet group cannot be held"}},
        {"a score to analyse with a note the score cannot hold",
         "<analyze-score><input><brvx-tree>" +
             InlineScore("<chord><duration base=\"1/32\"/><heads><head pitch=\"C5\"/></heads></chord>" +
                         Quarters(4)) +
             "</brvx-tree></input></analyze-score>",
         {"12", "bar 1: a note value of 1/32 cannot be held"}},
        {"a melody that changes metre",
         "<compose-score><input><brvx-file>metre.brvx</brvx-file></input></compose-score>",
         {"13", "the melody changes metre in bar 3 (4/4 to 3/4); a score has one metre"},
         [this] {
             // Eight quarters fill bars 1 and 2 of 4/4, so the second sign stands at the start of
             // bar 3, the bar the reply names. The 4/4 at the very start sets the metre and is no
             // change.
             WriteScoreFile(folder_ / "metre.brvx", InlineScore("<timeSign time=\"4/4\"/>" + Quarters(8) +
                                                                "<timeSign time=\"3/4\"/>" + Quarters(6)));
         }},
        {"a score to analyse that changes metre",
         "<analyze-score><input><brvx-tree>" +
             InlineScore("<timeSign time=\"3/4\"/>" + Quarters(3) + "<timeSign time=\"2/4\"/>" +
                         Quarters(2)) +
             "</brvx-tree></input></analyze-score>",
         {"13", "the score changes metre in bar 2 (3/4 to 2/4); a score has one metre"}},
        {"a melody longer than a score holds",
         "<compose-score><input><brvx-file>long.brvx</brvx-file></input></compose-score>",
         {"10", "the melody has 17000 notes; a score holds at most 16301"},
         [this] { WriteScoreFile(folder_ / "long.brvx", InlineScore(Quarters(17000))); }},
        {"a score to analyse whose alto is longer than a score holds",
         "<analyze-score><input><brvx-file>long.brvx</brvx-file></input></analyze-score>",
         {"10", "the alto has 16302 notes; a score holds at most 16301"},
         [this] {
             // The alto is a single note lasting 16302 whole notes. Held across the bar lines it
             // takes one element a bar, 16302 in all, one more than a voice can hold. The soprano
             // is a single bar, so the limit has to be checked in the voices below it too.
             WriteScoreFile(
                 folder_ / "long.brvx",
                 "<score><systems><system><staves><staff><voices><voice><noteObjects>" + Quarters(4) +
                     "</noteObjects></voice><voice><noteObjects>" +
                     "<chord><duration base=\"16302\"/><heads><head pitch=\"A4\"/></heads></chord>"
                     "</noteObjects></voice></voices></staff></staves></system></systems></score>");
         }},
        {"a score of rests to analyse",
         "<analyze-score><input><brvx-tree>" + InlineScore("<rest><duration base=\"1/1\"/></rest>") +
             "</brvx-tree></input></analyze-score>",
         {"8", "no melody notes"}},
        {"a pipe is no file (and is not waited on)",
         "<analyze-score><input><brvx-file>pipe.brvx</brvx-file></input></analyze-score>",
         {"3", "brvx file cannot be read: it is not a file"},
         [this] { ASSERT_EQ(::mkfifo((folder_ / "pipe.brvx").c_str(), 0600), 0); }},
        {"a drive letter means nothing here",
         "<compose-score><input><brvx-file>C:\\score.brvx</brvx-file></input></compose-score>",
         {"3", "brvx file does not exist"}},
        {"tree without child",
         "<compose-score><input><brvx-tree/></input></compose-score>",
         {"4", "invalid brvx tree"}},
        {"tree of another element",
         "<analyze-score><input><brvx-tree><scores/></brvx-tree></input></analyze-score>",
         {"4", "invalid brvx tree"}},
        {"tree of text",
         "<analyze-score><input><brvx-tree>score</brvx-tree></input></analyze-score>",
         {"4", "invalid brvx tree"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        const std::unique_ptr<XMLNode> reply = ParseReply(Run(RequestFile(c.request)));
        ASSERT_TRUE(reply);
        const XMLNode* request = RequestOf(*reply);
        ASSERT_NE(request, nullptr);
        // A refused request has no `output` at all, not an empty one, and exactly one `error`.
        EXPECT_EQ(request->FindChild("output"), nullptr);
        EXPECT_EQ(request->FindChildren("error").size(), 1u);
        EXPECT_EQ(ReplyError(*request), c.error);
        EXPECT_TRUE(processor_->GetResultPath().empty());
    }
    // Looked at once after the whole table: a result written by one of the refused requests would
    // still lie here, though this check cannot say which case left it.
    for (const auto& entry : fs::directory_iterator(folder_)) {
        EXPECT_EQ(entry.path().string().find("_result.brvx"), std::string::npos) << "no result is written";
    }
}

TEST_F(RequestsTest, ReplySentAgainKeepsItsOtherChildren) {
    // The request already carries an answer: an `output` and an `error`, and a second `output`
    // behind them. The old ones are taken out and a new pair is put at the end, after `note`,
    // while the `id` attribute and the note pass through.
    const std::string first = Run(RequestFile("<get-harmonization-styles id=\"7\"><note>keep me</note>"
                                              "<output>old</output><error error-code=\"3\">old</error>"
                                              "<output/></get-harmonization-styles>"));
    // Sent again, the reply is answered anew: the same reply, still one output and one error.
    const std::string second = Run(first);
    // Compared as text, so the layout has to be stable too: the indentation of the first reply
    // must be dropped when it is read, or it would pile up with each round.
    EXPECT_EQ(second, first);
    const std::unique_ptr<XMLNode> reply = ParseReply(second);
    ASSERT_TRUE(reply);
    const XMLNode* request = RequestOf(*reply);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(ChildNames(*request), (std::vector<std::string>{"note", "output", "error"}));
    EXPECT_EQ(request->FindChild("note")->GetText(), "keep me");
    ASSERT_NE(request->GetAttribute("id"), nullptr);
    EXPECT_EQ(*request->GetAttribute("id"), "7");
    EXPECT_EQ(ReplyError(*request), (ErrorOf{"0", ""}));
}

TEST(RequestTreeTest, LayoutSpaceBetweenElementsIsDropped) {
    struct Case {
        std::string file;
        std::string written; // the root element as written afterwards, line ends as "|"
    };
    // Text made of layout space alone is dropped. Text with words loses the space in front and
    // keeps the space behind, so " keep " is written as "keep ". In the second case the three
    // blanks after "please" are that one kept blank and the two that indent `a`.
    const Case cases[] = {
        {"<r>\n  <a>\n    <b> keep </b>\n  </a>\n  <c/>\n</r>",
         "<r>|  <a>|    <b>keep </b>|  </a>|  <c/>|</r>|"},
        {"<r>please <a/>\t</r>", "<r>|please   <a/>|</r>|"},
        {"<r><t>x  </t></r>", "<r>|  <t>x  </t>|</r>|"},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<XMLNode> root = ParseRequestFile(c.file);
        ASSERT_TRUE(root) << c.file;
        std::string written = XMLConverter::WriteElement(root.get(), 0);
        // Line ends become "|" so that each expected text fits on one line. Carriage returns are
        // removed first, so the test does not fix which kind of line end is written.
        std::erase(written, '\r');
        std::replace(written.begin(), written.end(), '\n', '|');
        EXPECT_EQ(written, c.written) << c.file;
    }
    // There are two ways to have no request: an empty file gives no root, while a root holding
    // text alone is parsed but has no request element. A caller has to check for both.
    EXPECT_EQ(ParseRequestFile(""), nullptr);
    const std::unique_ptr<XMLNode> textOnly = ParseRequestFile("<r>only text</r>");
    ASSERT_TRUE(textOnly);
    EXPECT_EQ(FindRequestElement(*textOnly), nullptr);
}

TEST(RequestPathsTest, CombinePathAndResultNames) {
    struct Case {
        std::string folder;
        std::string path;
        std::string combined;
    };
    // Backslashes count as separators, and a path that starts with either kind is absolute and
    // drops the folder. Nothing is resolved: ".." stays as written, and a drive letter is an
    // ordinary folder name below the request's folder, which is why such a path is answered with
    // "brvx file does not exist".
    const Case cases[] = {
        {"/f", "in\\score.brvx", "/f/in/score.brvx"},
        {"/f/", "score.brvx", "/f/score.brvx"},
        {"/f", "", "/f"},
        {"/f", "/abs/score.brvx", "/abs/score.brvx"},
        {"/f", "\\abs\\score.brvx", "/abs/score.brvx"},
        {"/f", "../up.brvx", "/f/../up.brvx"},
        {"/f", "C:\\x.brvx", "/f/C:/x.brvx"},
        {"", "score.brvx", "score.brvx"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScoreRequestProcessor::CombinePath(c.folder, c.path), c.combined)
            << c.folder << " + " << c.path;
    }
    struct Name {
        std::string input;
        std::optional<std::string> result;
    };
    // The name is cut at its last dot and "_result.brvx" is put there, so "score.x.brvx" keeps its
    // first dot. Backslashes stay as the caller wrote them, because this name goes into the reply.
    // Without a dot there is no result name.
    const Name names[] = {
        {"score.brvx", "score_result.brvx"},
        {"in\\score.brvx", "in\\score_result.brvx"},
        {"a.b\\score", "a_result.brvx"},
        {"score.x.brvx", "score.x_result.brvx"},
        {"score", std::nullopt},
        {"", std::nullopt},
    };
    for (const Name& n : names) {
        EXPECT_EQ(ScoreRequestProcessor::ResultName(n.input), n.result) << n.input;
    }
}

TEST(RequestPathsTest, ReplyLiesBesideTheRequest) {
    Stilliste styles;
    Kadenzliste cadences;
    ComposeServices services{styles, cadences};
    NotationRequestFiles files;
    struct Case {
        std::string request;
        std::string reply;
    };
    // The last ending gives way to "_result.xml", and a name without an ending gets it added.
    // "/r/.xml" needs care: the standard library takes a leading dot as part of the name, so
    // path::stem would keep ".xml" where "_result.xml" is expected.
    const Case cases[] = {
        {"/r/job.xml", "/r/job_result.xml"},
        {"/r/job.request.xml", "/r/job.request_result.xml"},
        {"/r/job", "/r/job_result.xml"},
        {"/r/.xml", "/r/_result.xml"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScoreRequestProcessor(c.request, services, files).GetReplyPath(), c.reply);
    }
    // A relative request path is completed with the current folder, so the path reported for the
    // reply is absolute.
    const std::filesystem::path relative =
        ScoreRequestProcessor("sub/job.xml", services, files).GetReplyPath();
    EXPECT_EQ(relative, std::filesystem::current_path() / "sub" / "job_result.xml");
}

TEST(RequestWordsTest, EveryTableWithItsDefault) {
    struct Case {
        // One signature for the tables that return an int, so that a single loop can check them.
        // ChordRepresentationWord returns an optional and is checked on its own further down.
        std::function<int(std::string_view)> table;
        std::vector<std::pair<std::string, int>> words;
    };
    // A word not in its table gives the table's default, which differs from table to table: 0 for
    // the melody voice, 4 for a note value, 1 for the cadence, 3 for the chord scheme. Matching is
    // exact, so "Bass" falls back to 0. Note values count sixteenths: "half" is 8, while "whole"
    // is not in the table and gives 4, a quarter.
    const Case cases[] = {
        {MelodyVoiceWord, {{"soprano", 0}, {"alto", 1}, {"tenor", 2}, {"bass", 3}, {"Bass", 0}, {"", 0}}},
        {NoteValueWord,
         {{"dotted half", 12},
          {"half", 8},
          {"dotted quarter", 6},
          {"quarter", 4},
          {"dotted eighth", 3},
          {"eighth", 2},
          {"sixteenth", 1},
          {"whole", 4},
          {"Half", 4}}},
        {StrategyWord, {{"best solution", 0}, {"alternative solutions", 1}, {"other", 0}}},
        {CadenceWord, {{"overall", 0}, {"at phrase end", 1}, {"never", 2}, {"sometimes", 1}}},
        {NarrowRangeWord, {{"true", 1}, {"TRUE", 0}, {"1", 0}}},
        {ChordSchemeWord,
         {{"baroque style", 0}, {"romantic style", 1}, {"classical style", 2}, {"jazz", 3}, {"", 3}}},
    };
    for (const Case& c : cases) {
        for (const auto& [word, value] : c.words) {
            EXPECT_EQ(c.table(word), value) << "\"" << word << "\"";
        }
    }
    // Here "none" gives no mode at all, which later means that no symbols are written. An unknown
    // word is something else: "Jazz" with a capital letter, or an empty string, gives mode 0.
    const std::pair<std::string, std::optional<int>> representations[] = {
        {"function theory", 0}, {"roman numeral", 1},   {"chord theory", 2}, {"jazz", 3},
        {"figured bass", 4},    {"none", std::nullopt}, {"Jazz", 0},         {"", 0}};
    for (const auto& [word, mode] : representations) {
        EXPECT_EQ(ChordRepresentationWord(word), mode) << "\"" << word << "\"";
    }
}

} // namespace

namespace {

using namespace requesttest;

class ScoreRequestsTest : public RequestTest {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on to compose
    // without the cadences.
    void SetUp() override { ASSERT_TRUE(cadencesLoaded_); }

    /// Runs a request and gives its request element.
    const XMLNode* Answer(const std::string& request) {
        // The tree is kept in `reply_` because the returned pointer points into it. The pointer is
        // good until the next call, so a test that asks again has to take the new one. A reply
        // that cannot be parsed gives nullptr.
        reply_ = ParseReply(Run(RequestFile(request)));
        return reply_ ? RequestOf(*reply_) : nullptr;
    }

    /// A networks folder of the test's own holding the fixture's "Pop style" statistics, taken by the
    /// catalogue.
    fs::path OwnNetworksFolder() {
        // Once the catalogue looks in this folder, it looks here for "Pop style" too. Its two
        // statistics files are therefore copied along, so that the fallback style can still be
        // set.
        const fs::path nets = root_ / "nets";
        fs::create_directories(nets);
        for (const char* name : {"pop_dur.txt", "pop_moll.txt"}) {
            fs::copy_file(ComposeData() / name, nets / name);
        }
        stilliste_.SetNetworksFolder(nets.string() + "/");
        return nets;
    }

    /// A style of the jazz schema naming the four nets of each mode of `modes`, "<prefix><mode><net>.net".
    static StilEintrag NetStyle(const std::string& name, const std::string& prefix,
                                const std::vector<int>& modes) {
        // NetStyle("Nets", "n", {0, 1}) names n00.net to n03.net and n10.net to n13.net. The slots
        // of a mode that is not listed stay empty, which is how a style with networks for one mode
        // is made. The files themselves are not written here; the tests do that.
        StilEintrag style;
        style.name = name;
        style.akkordschema = 3;
        for (const int mode : modes) {
            for (int net = 0; net < 4; ++net) {
                style.files[static_cast<std::size_t>(StilEintrag::NetzSlot(mode, net))] =
                    prefix + std::to_string(mode) + std::to_string(net) + ".net";
            }
        }
        return style;
    }

    std::unique_ptr<XMLNode> reply_;
};

/// The melody's sounding units as the fixture writes it.
std::vector<int> MelodyUnits() {
    // Fourteen notes, twelve of 12 units and two of 24, make 192 units: four bars of 48. The list
    // has one entry per unit, so a note written in tied pieces compares equal to the same note
    // written whole.
    const int pitches[] = {60, 62, 64, 60, 64, 65, 67, 67, 69, 67, 65, 64, 62, 60};
    const int lengths[] = {12, 12, 12, 12, 12, 12, 24, 12, 12, 12, 12, 12, 12, 24};
    std::vector<int> units;
    for (std::size_t i = 0; i < std::size(pitches); ++i) {
        units.insert(units.end(), static_cast<std::size_t>(lengths[i]), pitches[i]);
    }
    return units;
}

bool HasRest(const std::vector<int>& units) {
    // A unit in which the voice is silent holds -1.
    return std::find(units.begin(), units.end(), -1) != units.end();
}

/// Which form the harmony symbols of a C major result take: none at all, the key alone (harmonies
/// without a form in the display mode write nothing), function theory (its tonic "T"), roman numerals
/// (the subdominant "IV") or chord names (the tonic "C").
enum class SymbolForm { kNone, kKeyOnly, kFunctionTheory, kRomanNumerals, kChordNames, kOther };

std::ostream& operator<<(std::ostream& out, SymbolForm form) {
    // Indexed by the enumerator's value, so a form added to SymbolForm needs its name at the same
    // place in this list.
    const char* names[] = {"none", "key only", "function theory", "roman numerals", "chord names", "other"};
    return out << names[static_cast<int>(form)];
}

// The form is told by one text typical of it, tried in the order below. The key "C:" is a text of
// its own and does not match the chord name "C"; a list holding the key alone is settled before
// the chords are looked for. This works for results in C major: in another key the tonic would not
// be called "C".
SymbolForm FormOf(const std::vector<std::string>& texts) {
    const auto has = [&texts](const char* text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    if (texts.empty()) {
        return SymbolForm::kNone;
    }
    if (texts == std::vector<std::string>{"C:"}) {
        return SymbolForm::kKeyOnly;
    }
    if (has("T")) {
        return SymbolForm::kFunctionTheory;
    }
    if (has("IV")) {
        return SymbolForm::kRomanNumerals;
    }
    return has("C") ? SymbolForm::kChordNames : SymbolForm::kOther;
}

// Names no style, voice or representation, so the defaults for these apply. The tests using it
// have to write melody.brvx into the request's folder first.
constexpr const char* kCompose =
    "<compose-score><input><brvx-file>melody.brvx</brvx-file></input></compose-score>";

TEST_F(ScoreRequestsTest, ComposeSetsFourVoicesAroundTheMelody) {
    WriteMelody(folder_ / "melody.brvx");
    const XMLNode* request = Answer(kCompose);
    ASSERT_NE(request, nullptr);
    // The reply is the request with its answer added: `input` stays where it was, and `output` and
    // `error` follow in this order.
    EXPECT_EQ(ChildNames(*request), (std::vector<std::string>{"input", "output", "error"}));
    EXPECT_EQ(ReplyError(*request), (ErrorOf{"0", ""}));
    const XMLNode* output = request->FindChild("output")->FindChild("brvx-file");
    ASSERT_NE(output, nullptr);
    // The reply gives the result's name the way the request gave the score's, relative to the
    // request; GetResultPath below gives the full path.
    EXPECT_EQ(output->GetText(), "melody_result.brvx");
    EXPECT_EQ(processor_->GetResultPath(), folder_ / "melody_result.brvx");

    const ResultScore result = ReadResult(folder_ / "melody_result.brvx");
    ASSERT_TRUE(result.read);
    EXPECT_EQ(result.units[0], MelodyUnits()) << "the melody is unchanged";
    // The three composed voices have to last as long as the melody's four bars, 4 x 48 = 192
    // units, without a gap.
    for (std::size_t v = 1; v < result.units.size(); ++v) {
        EXPECT_EQ(result.units[v].size(), 192u) << "voice " << v;
        EXPECT_FALSE(HasRest(result.units[v])) << "voice " << v;
    }
    // "Pop style" is a jazz style: without a word its symbols are chord names.
    EXPECT_EQ(FormOf(result.symbolTexts), SymbolForm::kChordNames);
    EXPECT_EQ(processor_->GetDocument()->GetFunktionDisplayMode(), CVarnelDoc::kJazz);
}

TEST_F(ScoreRequestsTest, MelodyVoiceTakesTheFilesFirstVoice) {
    WriteMelody(folder_ / "melody.brvx");
    const XMLNode* request =
        Answer("<compose-score><input "
               "melody-voice=\"alto\"><brvx-file>melody.brvx</brvx-file></input></compose-score>");
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(ReplyError(*request), (ErrorOf{"0", ""}));
    const ResultScore result = ReadResult(folder_ / "melody_result.brvx");
    EXPECT_EQ(result.units[1], MelodyUnits()) << "the melody is read into the alto and stays there";
    // The soprano is now a composed voice: as long as the melody but with other notes, so the
    // melody was not left in voice 0 as well.
    EXPECT_NE(result.units[0], MelodyUnits());
    EXPECT_EQ(result.units[0].size(), 192u);
}

// A network of the requested style that the style cannot run (cut short, a repeated link, a second unit
// line for a unit, a weight that is no number, other widths than its place needs) is not used: the reply
// gives code 5 with the file and why, and no result is written. One written for its place composes.
TEST_F(ScoreRequestsTest, AStyleNetworkTheStyleCannotRunIsMissing) {
    const fs::path nets = OwnNetworksFolder();
    StilEintrag style = NetStyle("Nets", "n", {0, 1});
    stilliste_.AddStil(style);
    // The cases are made from this text, the network for major in the first of the four places:
    // its last four characters are cut off, one token of its last line is replaced, or a line is
    // added. In that last line token 1 is a weight and token 2 the unit a link comes from.
    const std::string function = StyleNetText(3, 0, 0);
    const auto [inputs, outputs] = NetWidths(function);
    const std::string inversion = StyleNetText(3, 0, 1);
    const auto [iInputs, iOutputs] = NetWidths(inversion);
    // The last line holds the weights of the last output unit, and the line before it is that
    // unit's own line. That is why the messages speak of `last` and `last - 1`, and why the unit
    // line added to the end is line `last + 1`.
    const int last = LastLineNumber(function);
    const std::string lastLine = std::to_string(last);
    // Units are named by number in the messages. With 10 inputs and 5 outputs, for example, the
    // last unit would be 10 + 2 + 5 = 17 and its last link would come from unit 12.
    const std::string lastUnit = std::to_string(inputs + 2 + outputs);
    const struct {
        // `reason` is what the reply says after the names of the file and the style. Its numbers
        // are worked out from the network text itself, so the expectations follow if StyleNetText
        // gives other widths.
        const char* what;
        std::string net;
        std::string reason; ///< empty: composed
    } cases[] = {
        {"cut inside its last weights line", function.substr(0, function.size() - 4),
         "line " + lastLine + ": the file ends inside the weights line of unit " + lastUnit},
        {"a weight that is infinite", function.substr(0, function.size() - 4) + "inf  \n",
         "line " + lastLine + ": the weight of the link from unit " + std::to_string(inputs + 2) +
             " to unit " + lastUnit + " is no finite number"},
        {"a from repeated", netfilechanges::WithToken(function, last, 2, std::to_string(inputs + 2)),
         "line " + lastLine + ": the weights line of unit " + lastUnit + " links from unit " +
             std::to_string(inputs + 2) + " twice"},
        {"a weight that is a word", netfilechanges::WithToken(function, last, 1, "abc"),
         "line " + lastLine + ": the weights line of unit " + lastUnit +
             " holds \"abc\" where a weight belongs"},
        {"a second unit line for a unit", function + lastUnit + " 0 0\n\n",
         "line " + std::to_string(last + 1) + ": a second unit line for unit " + lastUnit +
             " (the first is line " + std::to_string(last - 1) + ")"},
        {"the inversion net in its place", inversion,
         "it reads " + std::to_string(iInputs) + " inputs and gives " + std::to_string(iOutputs) +
             " outputs, where the major function network of the chord schema \"Jazz\" reads " +
             std::to_string(inputs) + " and gives " + std::to_string(outputs)},
        {"written for its place", function, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Seven of the eight networks are good in every case and n00.net gets the text of the
        // case, so the reply has to single out that one file.
        for (int mode = 0; mode < 2; ++mode) {
            for (int net = 0; net < 4; ++net) {
                WriteText(nets / style.NetzFile(mode, net), StyleNetText(3, mode, net));
            }
        }
        WriteText(nets / style.NetzFile(0, 0), c.net);
        // Without this a style prepared by the case before could be used again, and the file just
        // changed would not be read.
        ForgetPreparedStil();
        WriteMelody(folder_ / "melody.brvx");
        // Keeps what the run prints to stderr out of the test's output. The capture ends before
        // the first ASSERT, as a return in between would leave it open for the next case.
        testing::internal::CaptureStderr();
        const XMLNode* request =
            Answer("<compose-score><input><brvx-file>melody.brvx</brvx-file>"
                   "<compose-options harmonization-style=\"Nets\"/></input></compose-score>");
        testing::internal::GetCapturedStderr();
        ASSERT_NE(request, nullptr);
        if (c.reason.empty()) {
            EXPECT_EQ(ReplyError(*request), (ErrorOf{"0", ""}));
            EXPECT_TRUE(fs::is_regular_file(folder_ / "melody_result.brvx"));
        } else {
            EXPECT_EQ(ReplyError(*request),
                      (ErrorOf{"5", "missing style network: \"n00.net\" of style \"Nets\": " + c.reason}));
            EXPECT_EQ(request->FindChild("output"), nullptr);
            EXPECT_FALSE(fs::is_regular_file(folder_ / "melody_result.brvx"));
        }
        // Clears the document and the result for the next case. A result file left over from a
        // composed case would spoil the check that a refused one writes nothing.
        doc->OnNewDocument();
        fs::remove_all(folder_ / "melody_result.brvx");
    }
}

// A style trained from scores of one mode has that mode's networks only. A piece in a mode the style has
// networks for is set with them; one in the other mode is set with the fallback style, and the reply
// says so with the message the window shows.
TEST_F(ScoreRequestsTest, EachModeAStyleHasNetworksForIsSetWithThem) {
    const fs::path nets = OwnNetworksFolder();
    const std::string fallback = "Other networks are used instead.";
    const struct {
        const char* what;
        std::vector<int> modes;
        bool minor;
        ErrorOf error;
        bool own; ///< set with the style's networks, else with the fallback's
    } cases[] = {
        {"major only, major piece", {0}, false, {"0", ""}, true},
        {"major only, minor piece",
         {0},
         true,
         {"0", "The minor networks of style Trained could not be loaded. " + fallback},
         false},
        {"minor only, minor piece", {1}, true, {"0", ""}, true},
        {"minor only, major piece",
         {1},
         false,
         {"0", "The major networks of style Trained could not be loaded. " + fallback},
         false},
        {"both, major piece", {0, 1}, false, {"0", ""}, true},
        {"both, minor piece", {0, 1}, true, {"0", ""}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The style is made anew for each case and names networks for the modes of that case
        // alone. Files written by earlier cases stay in the folder, but a style that does not name
        // them cannot pick them up.
        StilEintrag style = NetStyle("Trained", "t", c.modes);
        for (const int mode : c.modes) {
            for (int net = 0; net < 4; ++net) {
                WriteText(nets / style.NetzFile(mode, net), StyleNetText(3, mode, net));
            }
        }
        const int index = stilliste_.AddStil(style);
        ForgetPreparedStil();
        WriteMelody(folder_ / "melody.brvx");
        const XMLNode* request =
            Answer(std::string("<compose-score><input><brvx-file>melody.brvx</brvx-file>") + "<minor>" +
                   (c.minor ? "true" : "false") + "</minor>" +
                   "<compose-options harmonization-style=\"Trained\"/></input></compose-score>");
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(ReplyError(*request), c.error);
        // Falling back is no failure: the code is 0 and a result is written, and the text alone
        // tells the caller that the networks for the piece's mode were missing.
        EXPECT_TRUE(fs::is_regular_file(folder_ / "melody_result.brvx"));
        // Mode 1 is minor and mode 0 major. This is asked while the style is still in the
        // catalogue, because `index` is its place there and means nothing after the RemoveAt
        // below.
        EXPECT_EQ(GetLoadedStilIndex(c.minor ? 1 : 0), c.own ? index : stilliste_.FindStil(kPopStyleName));
        stilliste_.RemoveAt(index);
        doc->OnNewDocument();
        fs::remove_all(folder_ / "melody_result.brvx");
    }
}

TEST_F(ScoreRequestsTest, ErrorsOfTheCompositionAndTheResult) {
    struct Case {
        const char* name;
        std::string request;
        std::function<void()> setUp;
        ErrorOf error;
    };
    const Case cases[] = {
        // The style's statistics cannot be read, and the fallback is the same style.
        {"no style",
         kCompose,
         [this] { stilliste_.ElementAt(0).files[StilEintrag::MarkovSlot(0)] = "missing_dur.txt"; },
         {"5", "missing style network: \"missing_dur.txt\" of style \"Pop style\": it cannot be read"}},
        // A style of the catalogue whose file of the melody's mode cannot be read is not replaced by
        // another: the reply names the file.
        {"a style's file is missing",
         "<compose-score><input><brvx-file>melody.brvx</brvx-file>"
         "<compose-options harmonization-style=\"Chorales\"/></input></compose-score>",
         [this] {
             // For major this style names a file that is not there, for minor one that is. The
             // melody is in major, so the reply has to name the major file; the readable minor
             // file does not help.
             StilEintrag chorales;
             chorales.name = "Chorales";
             chorales.akkordschema = 3;
             chorales.files[StilEintrag::MarkovSlot(0)] = "chorales_dur.txt";
             chorales.files[StilEintrag::MarkovSlot(1)] = "pop_moll.txt";
             stilliste_.AddStil(chorales);
         },
         {"5", "missing style network: \"chorales_dur.txt\" of style \"Chorales\": it cannot be read"}},
        // No tenor pitch lies in the requested range: no harmony has an allowed voicing.
        {"no voicing",
         "<compose-score><input><brvx-file>melody.brvx</brvx-file><voices-range>"
         "<tenor-range lowest-note=\"100\" highest-note=\"100\"/></voices-range></input></compose-score>",
         [] {},
         {"6", "no chord could be determined"}},
        // The result's place is taken by a folder.
        {"result not written",
         kCompose,
         [this] { fs::create_directories(folder_ / "melody_result.brvx"); },
         {"7", "result file could not be written"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: the prepared style is dropped and the melody written first, and then
        // setUp spoils what its case needs spoiled.
        ForgetPreparedStil();
        WriteMelody(folder_ / "melody.brvx");
        c.setUp();
        const XMLNode* request = Answer(c.request);
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(request->FindChild("output"), nullptr);
        EXPECT_EQ(ReplyError(*request), c.error);
        EXPECT_TRUE(processor_->GetResultPath().empty());
        // Asks for a regular file and not just for the name, because in the last case a folder of
        // this name has been put there on purpose.
        EXPECT_FALSE(fs::is_regular_file(folder_ / "melody_result.brvx"));
        doc->OnNewDocument();
        // Undoes what a setUp may have done, whichever case has just run: the statistics name of
        // the first style is put back, the added style is removed if it is there, and the file or
        // folder in the result's place is deleted. Deleting a path that does not exist is no
        // error.
        stilliste_.ElementAt(0).files[StilEintrag::MarkovSlot(0)] = "pop_dur.txt";
        if (const int added = stilliste_.FindStil("Chorales"); added >= 0) {
            stilliste_.RemoveAt(added);
        }
        fs::remove_all(folder_ / "melody_result.brvx");
    }
}

// A request naming a style the style list cannot hold is answered as one naming any style not in the
// catalogue: composed with the fallback style, which the document then names. Also when the catalogue
// holds the name an older version wrote for it ("?????", whose nets are missing): that style is
// another.
TEST_F(ScoreRequestsTest, AStyleTheListCannotHoldComposesWithTheFallbackStyle) {
    // The Cyrillic name asked for below has five letters, as many as there are question marks
    // here. A search that turned each letter it cannot hold into "?" would find this entry. It
    // must not, and the reply has to repeat the name as it was asked for.
    StilEintrag stored;
    stored.name = "?????";
    stored.akkordschema = 3;
    stored.files[StilEintrag::NetzSlot(0, 0)] = "hfd_?????.net";
    stilliste_.AddStil(stored);
    WriteMelody(folder_ / "melody.brvx");
    for (const char* style : {"No such style", "\u0425\u043e\u0440\u0430\u043b"}) {
        SCOPED_TRACE(style);
        ForgetPreparedStil();
        const XMLNode* request = Answer(std::string("<compose-score><input><brvx-file>melody.brvx</brvx-file>"
                                                    "<compose-options harmonization-style=\"") +
                                        style + "\"/></input></compose-score>");
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(ReplyError(*request),
                  (ErrorOf{"0", "Style " + std::string(style) +
                                    " not available! Choose default network instead..."}));
        EXPECT_TRUE(fs::is_regular_file(folder_ / "melody_result.brvx"));
        EXPECT_EQ(processor_->GetDocument()->GetKompPar().style, "Pop style");
        doc->OnNewDocument();
        fs::remove_all(folder_ / "melody_result.brvx");
    }
}

// A style the catalogue does not hold (a name mistyped, a built-in style the user removed) is set with
// the fallback style, answered with code 0 as before, and the reply's text says so, as the window's
// message box does: a caller learns that its piece was not set in the style it asked for. Asked again,
// with the fallback style already prepared, the reply says it again; a style the catalogue holds, asked
// right after, says nothing.
TEST_F(ScoreRequestsTest, AStyleNotInTheCatalogueIsNamedInTheReply) {
    WriteMelody(folder_ / "melody.brvx");
    const struct {
        const char* style;
        ErrorOf error;
    } cases[] = {
        {"Bach l", {"0", "Style Bach l not available! Choose default network instead..."}},
        {"Reger", {"0", "Style Reger not available! Choose default network instead..."}},
        {"Reger", {"0", "Style Reger not available! Choose default network instead..."}},
        {"Pop style", {"0", ""}},
    };
    // Called once, in front of the loop and not inside it. From the second case on the fallback
    // style is already prepared, and the style asked for twice in a row shows that the reply still
    // mentions the missing style then.
    ForgetPreparedStil();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        const XMLNode* request = Answer(std::string("<compose-score><input><brvx-file>melody.brvx</brvx-file>"
                                                    "<compose-options harmonization-style=\"") +
                                        c.style + "\"/></input></compose-score>");
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(ReplyError(*request), c.error);
        EXPECT_TRUE(fs::is_regular_file(folder_ / "melody_result.brvx"));
        EXPECT_EQ(processor_->GetDocument()->GetKompPar().style, "Pop style");
        doc->OnNewDocument();
        fs::remove_all(folder_ / "melody_result.brvx");
    }
}

/// The notation reader and writer, with a read that fails after reading, as a broken step would, while
/// `fail` is set.
class FailingReads final : public RequestScoreFiles {
public:
    // The wrapped reader is held by reference and has to outlive this object.
    explicit FailingReads(RequestScoreFiles& files) : files_(files) {}
    bool ReadFile(CVarnelDoc& doc, const fs::path& path, int melodyVoice, std::string& problem,
                  NotationReadReport& report) override {
        const bool read = files_.ReadFile(doc, path, melodyVoice, problem, report);
        // The score has been read by now, so the failure comes in the middle of the work. A melody
        // fills voice 0, voice 3 is empty, and index 999 lies outside it: this is the "list of 0"
        // in the reply the test expects.
        if (fail) {
            (void)doc.GetNotePause(3, 999);
        }
        return read;
    }
    void ReadTree(CVarnelDoc& doc, const XMLNode& score, int melodyVoice,
                  NotationReadReport& report) override {
        // A tree is read without the failure, which is built into ReadFile alone; the request the
        // test sends names a file.
        files_.ReadTree(doc, score, melodyVoice, report);
    }
    std::unique_ptr<XMLNode> BuildTree(const CVarnelDoc& doc, bool symbols, std::string& problem) override {
        return files_.BuildTree(doc, symbols, problem);
    }
    bool WriteFile(const CVarnelDoc& doc, const fs::path& path, bool symbols, std::string& problem) override {
        return files_.WriteFile(doc, path, symbols, problem);
    }

    // Set from the start; the test switches it off between two requests to the same processor.
    bool fail = true;

private:
    RequestScoreFiles& files_;
};

TEST_F(ScoreRequestsTest, AFailedStepIsAnsweredAsAnErrorAndTheNextRequestRuns) {
    WriteMelody(folder_ / "melody.brvx");
    FailingReads files(files_);
    // One processor takes both requests, the failing one first. Whatever the failure left behind,
    // such as a partly handled document, must not keep the second from being answered.
    ScoreRequestProcessor processor(folder_ / "request.xml", services_, files);
    for (const bool fail : {true, false}) {
        SCOPED_TRACE(fail);
        files.fail = fail;
        // Process writes its answer into the tree it is given, so each round parses the request
        // anew.
        const std::unique_ptr<XMLNode> root = ParseRequestFile(RequestFile(kCompose));
        ASSERT_NE(root, nullptr);
        XMLNode* request = FindRequestElement(*root);
        ASSERT_NE(request, nullptr);
        processor.Process(request);
        if (fail) {
            EXPECT_EQ(request->FindChild("output"), nullptr);
            EXPECT_EQ(ReplyError(*request),
                      (ErrorOf{"9", "command failed: element index 999 outside a list of 0"}));
            EXPECT_TRUE(processor.GetResultPath().empty());
        } else {
            EXPECT_NE(request->FindChild("output"), nullptr);
            EXPECT_EQ(ReplyError(*request), (ErrorOf{"0", ""}));
        }
    }
}

/// The notation reader and writer, with the score changed after reading as `change` says.
class ChangedReads final : public RequestScoreFiles {
public:
    // The change is made after reading, from a file as well as from a tree and whatever ReadFile
    // returned, so the processor goes on with a score that differs from what was read.
    ChangedReads(RequestScoreFiles& files, std::function<void(CVarnelDoc&)> change)
        : files_(files), change_(std::move(change)) {}
    bool ReadFile(CVarnelDoc& doc, const fs::path& path, int melodyVoice, std::string& problem,
                  NotationReadReport& report) override {
        const bool read = files_.ReadFile(doc, path, melodyVoice, problem, report);
        change_(doc);
        return read;
    }
    void ReadTree(CVarnelDoc& doc, const XMLNode& score, int melodyVoice,
                  NotationReadReport& report) override {
        files_.ReadTree(doc, score, melodyVoice, report);
        change_(doc);
    }
    std::unique_ptr<XMLNode> BuildTree(const CVarnelDoc& doc, bool symbols, std::string& problem) override {
        return files_.BuildTree(doc, symbols, problem);
    }
    bool WriteFile(const CVarnelDoc& doc, const fs::path& path, bool symbols, std::string& problem) override {
        return files_.WriteFile(doc, path, symbols, problem);
    }

private:
    RequestScoreFiles& files_;
    std::function<void(CVarnelDoc&)> change_;
};

TEST_F(ScoreRequestsTest, AResultNotWrittenAtItsTimesIsRefused) {
    WriteCadences(folder_ / "cadences.brvx");
    // The soprano's first quarter a unit short, and a note of that unit after it: no written value holds it.
    ChangedReads files(files_, [](CVarnelDoc& doc) {
        // 11 + 1 units still make the quarter's 12, so the other notes and the bar lines keep
        // their places. What cannot be written is the value alone: 11 of the 48 units of a whole
        // note.
        doc.GetNotePause(0, 0).length = 11;
        doc.InsertNote(0, 1, 0, 0, 15, 1, false, 0);
    });
    ScoreRequestProcessor processor(folder_ / "request.xml", services_, files);
    const std::string problem = "bar 1, soprano: a note of 11/48 of a whole has no written value";
    // The same score is sent as a file and as a tree. The problem text is the same for both, while
    // the words in front of it say whether a result file or a result score could not be written.
    const std::pair<std::string, ErrorOf> cases[] = {
        {"<analyze-score><input><brvx-file>cadences.brvx</brvx-file></input></analyze-score>",
         {"7", "result file could not be written: " + problem}},
        {"<analyze-score><input><brvx-tree>" +
             XMLConverter::WriteElement(
                 XMLConverter::Parse(ScoreXmlOf(folder_ / "cadences.brvx", root_)).get(), 0) +
             "</brvx-tree></input></analyze-score>",
         {"7", "result score could not be written: " + problem}},
    };
    for (const auto& [text, error] : cases) {
        // Fifty characters reach past the name of the child of `input`, which is where the two
        // requests begin to differ.
        SCOPED_TRACE(text.substr(0, 50));
        const std::unique_ptr<XMLNode> root = ParseRequestFile(RequestFile(text));
        ASSERT_NE(root, nullptr);
        XMLNode* request = FindRequestElement(*root);
        ASSERT_NE(request, nullptr);
        processor.Process(request);
        EXPECT_EQ(request->FindChild("output"), nullptr);
        EXPECT_EQ(ReplyError(*request), error);
        EXPECT_TRUE(processor.GetResultPath().empty());
        // Nothing may lie in the result's place after a refused write, since the reply names no
        // result.
        EXPECT_FALSE(fs::exists(folder_ / "cadences_result.brvx"));
    }
}

TEST_F(ScoreRequestsTest, RelativePathKeepsItsSpellingAndFolder) {
    WriteMelody(folder_ / "in" / "score.brvx");
    const XMLNode* request =
        Answer("<compose-score><input><brvx-file>in\\score.brvx</brvx-file></input></compose-score>");
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(ReplyError(*request), (ErrorOf{"0", ""}));
    // The reply repeats the backslash of the request, while the score is found, and the result
    // written, in the folder "in".
    EXPECT_EQ(request->FindChild("output")->FindChild("brvx-file")->GetText(), "in\\score_result.brvx");
    EXPECT_TRUE(ReadResult(folder_ / "in" / "score_result.brvx").read);
    EXPECT_EQ(processor_->GetResultPath(), folder_ / "in" / "score_result.brvx");
}

TEST_F(ScoreRequestsTest, AbsolutePathAndANameWithoutDot) {
    // The score lies outside the request's folder. Its result has to be written beside the score
    // and not beside the request.
    const fs::path elsewhere = root_ / "elsewhere" / "tune.brvx";
    WriteMelody(elsewhere);
    const XMLNode* request = Answer("<compose-score><input><brvx-file>" + elsewhere.string() +
                                    "</brvx-file></input></compose-score>");
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(ReplyError(*request), (ErrorOf{"0", ""}));
    EXPECT_TRUE(ReadResult(root_ / "elsewhere" / "tune_result.brvx").read);

    // A name without "." has no result name: the operation ends with neither output nor error.
    fs::copy_file(elsewhere, folder_ / "tune");
    request = Answer("<compose-score><input><brvx-file>tune</brvx-file></input></compose-score>");
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(ChildNames(*request), (std::vector<std::string>{"input"}));
    EXPECT_TRUE(processor_->GetResultPath().empty());
}

TEST_F(ScoreRequestsTest, MixedTripletGroupsAreReadAndMetresTheScoreCannotHoldRefused) {
    // `more` takes further attributes of the duration and needs its own leading blank, as in "
    // dots=\"1\"".
    const auto note = [](const std::string& base, const std::string& pitch, const std::string& more = "") {
        return "<chord><duration base=\"" + base + "\"" + more + "/><heads><head pitch=\"" + pitch +
               "\"/></heads></chord>";
    };
    // The tuplet count of 3 means three notes in the time of two, so a written value sounds for
    // two thirds of its length. A dot is passed in `more`, as with `note`.
    const auto triplet = [](const std::string& base, const std::string& pitch, const std::string& more = "") {
        return "<chord><duration base=\"" + base + "\"" + more +
               "><tuplet count=\"3\"/></duration><heads><head pitch=\"" + pitch + "\"/></heads></chord>";
    };
    const auto time = [](const std::string& metre) { return "<timeSign time=\"" + metre + "\"/>"; };
    /// A staff of four voices (soprano down to bass); the soprano is given, the others hold C major.
    const auto fourVoices = [&](const std::string& soprano) {
        // The three lower voices hold two bars of 4/4, so the soprano handed in has to fill two
        // bars as well.
        std::string score = "<score><systems><system><staves><staff><voices>";
        for (const std::string& voice :
             {soprano, note("1/1", "C5") + note("1/1", "C5"), note("1/1", "G4") + note("1/1", "G4"),
              note("1/1", "C4") + note("1/1", "C4")}) {
            score += "<voice><noteObjects>" + time("4/4") + voice + "</noteObjects></voice>";
        }
        return score + "</voices></staff></staves></system></systems></score>";
    };
    const auto compose = [](const std::string& score) {
        return "<compose-score><input><brvx-tree>" + score + "</brvx-tree></input></compose-score>";
    };
    const auto analyse = [](const std::string& score) {
        return "<analyze-score><input><brvx-tree>" + score + "</brvx-tree></input></analyze-score>";
    };
    // After a quarter E5 (52, middle C is 48): the group, then a half E5 and a whole C5.
    const auto melody = [](const std::vector<std::pair<int, int>>& group) {
        // With a group of 12 units bar 1 is full at 12 + 12 + 24 = 48, and the whole note is bar
        // 2. After a longer group the same notes follow later, and the last one crosses a bar
        // line.
        std::vector<int> units(12, 52);
        for (const auto& [pitch, length] : group) {
            units.insert(units.end(), static_cast<std::size_t>(length), pitch);
        }
        units.insert(units.end(), 24, 52);
        units.insert(units.end(), 48, 48);
        return units;
    };
    const auto around = [&](const std::string& group) {
        return note("1/4", "E5") + group + note("1/2", "E5") + note("1/1", "C5");
    };
    // A sixteenth has 3 units and 2 in a triplet, an eighth 6 and 4. So these four notes sound for
    // 2 + 2 + 4 + 4 = 12 units, the time of one quarter, although their values are mixed.
    const std::string sixteenths =
        triplet("1/16", "D5") + triplet("1/16", "E5") + triplet("1/8", "F5") + triplet("1/8", "E5");
    const std::vector<std::pair<int, int>> sixteenthsHeld = {{50, 2}, {52, 2}, {53, 4}, {52, 4}};
    // A dotted eighth has 9 units and 6 in a triplet, so this group too is 2 + 6 + 4 = 12 units
    // long.
    const std::string dotted =
        triplet("1/16", "D5") + triplet("1/8", "E5", " dots=\"1\"") + triplet("1/8", "F5");
    // 4 + 4 + 8 + 8 = 24 units: the same pattern at twice the length, filling half a bar.
    const std::string quarters =
        triplet("1/8", "D5") + triplet("1/8", "E5") + triplet("1/4", "F5") + triplet("1/4", "E5");
    // Runs of two groups whose first member is longer than the others: (written value, dots, pitch).
    struct Member {
        const char* base;
        bool dotted;
        int pitch;
    };
    const auto run = [&](const std::vector<Member>& members) {
        std::string text;
        for (const Member& m : members) {
            // Finds the name from the number: 50 gives (50 - 48) / 2 = 1, D5, and 52 gives 2, E5.
            // The runs below use these two numbers. An odd number is rounded down to the name
            // below it, so another pitch may need another table.
            static constexpr const char* kNames[] = {"C5", "D5", "E5", "F5"};
            text += triplet(m.base, kNames[(m.pitch - 48) / 2 % 4], m.dotted ? " dots=\"1\"" : "");
        }
        return text;
    };
    const auto held = [](const std::vector<Member>& members) {
        std::vector<std::pair<int, int>> units;
        for (const Member& m : members) {
            // `base` has to have the form "1/n", since the digits after the slash divide the 48
            // units of a whole note. A dotted quarter gives 12, then 18 with its dot, then 12 in
            // the triplet. Multiplying before dividing keeps these steps exact for the values used
            // here.
            const int value = 48 / std::stoi(std::string(m.base).substr(2));
            units.emplace_back(m.pitch, (m.dotted ? value * 3 / 2 : value) * 2 / 3);
        }
        return units;
    };
    // Sounds 8 + 4 units and then 2 + 2 + 2: a first group that fills a quarter and a second that
    // fills an eighth. A reader that waited for three equal notes would put the border between
    // them in the wrong place.
    const std::vector<Member> quarterEighth = {{"1/4", false, 50},
                                               {"1/8", false, 52},
                                               {"1/16", false, 50},
                                               {"1/16", false, 52},
                                               {"1/16", false, 50}};
    // The other way round: a first group of 4 + 2 units, an eighth's time, and then 4 + 4 + 4, a
    // quarter's.
    const std::vector<Member> eighthSixteenth = {
        {"1/8", false, 50}, {"1/16", false, 52}, {"1/8", false, 50}, {"1/8", false, 52}, {"1/8", false, 50}};
    // 16 + 8 units and then 4 + 4 + 4 make 36. With the quarter in front of them they fill a bar
    // of 48 exactly.
    const std::vector<Member> halfQuarter = {
        {"1/2", false, 50}, {"1/4", false, 52}, {"1/8", false, 50}, {"1/8", false, 52}, {"1/8", false, 50}};
    // 2 + 2 + 2 units and then 12 + 6. The second group lasts as long as three dotted triplet
    // eighths of 6 units each, though two notes fill it.
    const std::vector<Member> dottedEighths = {
        {"1/16", false, 50}, {"1/16", false, 52}, {"1/16", false, 50}, {"1/4", true, 52}, {"1/8", true, 50}};
    /// The melody a quarter E5 and the run make.
    const auto ending = [](const std::vector<std::pair<int, int>>& group) {
        // Like `melody`, but without the half and the whole note behind the group, for the cases
        // in which the run is the last thing in the score.
        std::vector<int> units(12, 52);
        for (const auto& [pitch, length] : group) {
            units.insert(units.end(), static_cast<std::size_t>(length), pitch);
        }
        return units;
    };
    struct Case {
        const char* name;
        std::string request;
        ErrorOf error;
        std::vector<int> melody; ///< the soprano as read; empty: refused, nothing written
    };
    // A first metre that the score cannot hold is answered with 12. A change of metre is answered
    // with 13 and names both metres, even where the second could not be held either, as 21/8 or
    // 6/32. A negative metre gets 12 in both places, as the case going from 3/4 to -1/4 shows.
    const Case cases[] = {
        {"compose a triplet quarter and eighth, then three sixteenths, at the end",
         compose(InlineScore(time("4/4") + note("1/4", "E5") + run(quarterEighth))),
         {"0", ""},
         ending(held(quarterEighth))},
        {"compose a triplet quarter and eighth, then three sixteenths, and more notes",
         compose(InlineScore(time("4/4") + around(run(quarterEighth)))),
         {"0", ""},
         melody(held(quarterEighth))},
        {"compose a triplet eighth and sixteenth, then three eighths",
         compose(InlineScore(time("4/4") + note("1/4", "E5") + run(eighthSixteenth))),
         {"0", ""},
         ending(held(eighthSixteenth))},
        {"compose a triplet half and quarter, then three eighths",
         compose(InlineScore(time("4/4") + note("1/4", "E5") + run(halfQuarter))),
         {"0", ""},
         ending(held(halfQuarter))},
        {"analyse three triplet sixteenths, then three dotted eighths",
         analyse(fourVoices(note("1/4", "E5") + run(dottedEighths) + note("1/4", "E5") + note("1/1", "C5"))),
         {"0", ""},
         [&] {
             // The run of 24 units is followed by the quarter that completes bar 1 (12 + 24 + 12 =
             // 48) and by the whole C5 of bar 2.
             std::vector<int> units = ending(held(dottedEighths));
             units.insert(units.end(), 12, 52);
             units.insert(units.end(), 48, 48);
             return units;
         }()},
        {"compose a metre of -1/4",
         compose(InlineScore(time("-1/4") + note("1/1", "C5"))),
         {"12", "bar 1: a metre of -1/4 cannot be held"},
         {}},
        {"compose a metre of -2/2",
         compose(InlineScore(time("-2/2") + note("1/1", "C5"))),
         {"12", "bar 1: a metre of -2/2 cannot be held"},
         {}},
        {"compose 3/4, then -1/4",
         compose(InlineScore(time("3/4") + note("1/2", "C5", " dots=\"1\"") + time("-1/4") +
                             note("1/2", "C5", " dots=\"1\""))),
         {"12", "bar 2: a metre of -1/4 cannot be held"},
         {}},
        {"compose sixteenth, sixteenth, eighth, eighth",
         compose(InlineScore(time("4/4") + around(sixteenths))),
         {"0", ""},
         melody(sixteenthsHeld)},
        {"compose sixteenth, dotted eighth, eighth",
         compose(InlineScore(time("4/4") + around(dotted))),
         {"0", ""},
         melody({{50, 2}, {52, 6}, {53, 4}})},
        {"compose eighth, eighth, quarter, quarter (the half-note group fills the rest of the bar)",
         compose(
             InlineScore(time("4/4") + note("1/4", "E5") + quarters + note("1/4", "E5") + note("1/1", "C5"))),
         {"0", ""},
         [] {
             // A quarter, the group of 4 + 4 + 8 + 8 units and another quarter fill bar 1: 12 + 24
             // + 12 = 48.
             std::vector<int> units(12, 52);
             for (const auto& [pitch, length] : {std::pair{50, 4}, {52, 4}, {53, 8}, {52, 8}}) {
                 units.insert(units.end(), static_cast<std::size_t>(length), pitch);
             }
             units.insert(units.end(), 12, 52);
             units.insert(units.end(), 48, 48);
             return units;
         }()},
        {"analyse sixteenth, sixteenth, eighth, eighth",
         analyse(fourVoices(around(sixteenths))),
         {"0", ""},
         melody(sixteenthsHeld)},
        {"compose 21/8 alone",
         compose(InlineScore(time("21/8") + note("1/1", "C5") + note("1/1", "C5"))),
         {"12", "bar 1: a metre of 21/8 cannot be held"},
         {}},
        {"analyse 21/8 alone",
         analyse(InlineScore(time("21/8") + note("1/1", "C5"))),
         {"12", "bar 1: a metre of 21/8 cannot be held"},
         {}},
        {"compose 4/4 to 21/8",
         compose(InlineScore(time("4/4") + note("1/1", "C5") + time("21/8") + note("1/1", "C5"))),
         {"13", "the melody changes metre in bar 2 (4/4 to 21/8); a score has one metre"},
         {}},
        {"compose 4/4 to 6/32",
         compose(InlineScore(time("4/4") + note("1/1", "C5") + time("6/32") + note("1/1", "C5"))),
         {"13", "the melody changes metre in bar 2 (4/4 to 6/32); a score has one metre"},
         {}},
        {"analyse 4/4 to 6/32",
         analyse(InlineScore(time("4/4") + note("1/1", "C5") + time("6/32") + note("1/1", "C5"))),
         {"13", "the score changes metre in bar 2 (4/4 to 6/32); a score has one metre"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const XMLNode* request = Answer(c.request);
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(ReplyError(*request), c.error);
        // Covers both kinds of case: there has to be an `output` where a melody is expected, and
        // none where the list is empty.
        EXPECT_EQ(request->FindChild("output") != nullptr, !c.melody.empty());
        if (!c.melody.empty()) {
            EXPECT_EQ(SoundingUnits(*processor_->GetDocument(), 0), c.melody);
        }
    }
}

TEST_F(ScoreRequestsTest, TheResultFileHoldsEveryNoteAtItsTime) {
    const auto note = [](const std::string& base, const std::string& pitch, bool dotted = false,
                         bool triplet = false, bool fermata = false) {
        // A fermata is written as a drawn text, a "u" in the notation font, in front of the heads.
        // The three flags go by position, so a fermata on a plain note is asked for with two times
        // false before it.
        return "<chord><duration base=\"" + base + "\"" + (dotted ? " dots=\"1\"" : "") + ">" +
               (triplet ? "<tuplet count=\"3\"/>" : "") + "</duration>" +
               (fermata ? "<drawObjects><drawObj><text><font face=\"brevant3\"/><content>u</content></text>"
                          "</drawObj></drawObjects>"
                        : "") +
               "<heads><head pitch=\"" + pitch + "\"/></heads></chord>";
    };
    // The fermata is part of this rest without being asked for; its one use is to end a phrase on
    // a rest.
    const auto rest = [](const std::string& base) {
        return "<rest><duration base=\"" + base +
               "\"/><drawObjects><drawObj><text><font face=\"brevant3\"/><content>u</content></text>"
               "</drawObj></drawObjects></rest>";
    };
    const char* const pitches[] = {"C5", "D5", "E5", "F5", "G5"};
    // A sixteenth, ten triplet dotted eighths and a dotted eighth in 2/4: the result's layout breaks its
    // system at a bar line that a triplet note crosses one sixteenth after its start.
    std::string twoFour = "<timeSign time=\"2/4\"/>" + note("1/16", "C5");
    // The whole is 3 + 10 x 6 + 9 = 72 units, three bars of 24. The triplet notes start at 3, 9,
    // 15 and 21, so the fourth of them lasts until 27 and sounds across the bar line at 24.
    for (int k = 0; k < 10; ++k) {
        twoFour += note("1/8", pitches[k % 5], true, true);
    }
    twoFour += note("1/8", "C5", true);
    // Three triplet notes of a whole bar of 5/8 each (a half and an eighth written), then a plain bar.
    std::string fiveEight = "<timeSign time=\"5/8\"/>";
    // The base "1" stands for a whole bar, unlike "1/1", a whole note: 30 units in 5/8, and 20 in
    // a triplet. Three of them make 60 units, two bars, and the middle one sounds across the bar
    // line at 30.
    for (int k = 0; k < 3; ++k) {
        fiveEight += note("1", pitches[k + 1], false, true);
    }
    fiveEight += note("1", "C5");
    // 3/8: a whole note from the start of bar 2, over two bar lines.
    const std::string threeEight = "<timeSign time=\"3/8\"/>" + note("1/4", "E5", true) + note("1/1", "D5") +
                                   note("1/8", "C5") + note("1/4", "D5", true) +
                                   note("1/4", "C5", true, false, true);
    // 3/4: a half note with a fermata from beat 3, over the bar line, then a phrase to the end.
    const std::string threeFour =
        "<timeSign time=\"3/4\"/>" + note("1/2", "C5") + note("1/2", "D5", false, false, true) +
        note("1/2", "E5") + note("1/2", "D5") + note("1/4", "D5") + note("1/2", "C5", true, false, true);
    // 4/4: a phrase that ends on a rest with a fermata, then one that ends on a note.
    const std::string fourFour = "<timeSign time=\"4/4\"/>" + note("1/4", "C5") + note("1/4", "D5") +
                                 note("1/4", "E5") + rest("1/4") + note("1/4", "E5") + note("1/4", "D5") +
                                 note("1/2", "C5", false, false, true);
    for (const auto& [what, melody] :
         {std::pair{"2/4", twoFour}, std::pair{"5/8", fiveEight}, std::pair{"3/8", threeEight},
          std::pair{"3/4", threeFour}, std::pair{"4/4", fourFour}}) {
        SCOPED_TRACE(what);
        WriteScoreFile(folder_ / "melody.brvx", InlineScore(melody));
        // The same file read directly is the measure for the melody, so anything the reader itself
        // does to the notes is not counted against the composition.
        CVarnelDoc melodyRead;
        melodyRead.SetBusy(true);
        ASSERT_EQ(ImportNotationFile(melodyRead, folder_ / "melody.brvx", nullptr), kNotationImported);
        const XMLNode* request =
            Answer("<compose-score><input><brvx-file>melody.brvx</brvx-file><compose-options "
                   "harmonization-style=\"Pop style\" harmonization-rhythm=\"quarter\" insert-cadences=\"at "
                   "phrase end\"/></input></compose-score>");
        ASSERT_NE(request, nullptr);
        ASSERT_EQ(ReplyError(*request), (ErrorOf{"0", ""}));
        const CVarnelDoc& composed = *processor_->GetDocument();
        EXPECT_EQ(FirstDifference(HeldNotesOf(composed, 0), HeldNotesOf(melodyRead, 0)), "")
            << "the melody stays as it was read";
        // The result is looked at in two ways: here as the score it is read back to, and below as
        // the XML in the file, where the pieces of a note cut at bar lines can be seen one by one.
        CVarnelDoc read;
        read.SetBusy(true);
        NotationReadReport report;
        ASSERT_EQ(ImportNotationFile(read, folder_ / "melody_result.brvx", nullptr, nullptr, &report),
                  kNotationImported);
        EXPECT_EQ(report.unheld.what, "") << "bar " << report.unheld.bar;
        EXPECT_EQ(FirstDifference(FermataEnds(composed, 0), FermataEnds(melodyRead, 0)), "")
            << "the melody's phrases end where they did";
        const std::unique_ptr<XMLNode> result =
            XMLConverter::Parse(ScoreXmlOf(folder_ / "melody_result.brvx", root_));
        ASSERT_NE(result, nullptr);
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            // The result has two voices to a staff, so voice v stands in staff v / 2 as voice v %
            // 2: the tenor, 2, is the first voice of the second staff. FirstDifference gives an
            // empty string when the two lists agree.
            EXPECT_EQ(FirstDifference(HeldNotesOf(read, v), HeldNotesOf(composed, v)), "") << "voice " << v;
            // Every piece stands in its bar, and the fermata of a note cut into pieces on its last.
            const std::vector<WrittenSpan> spans =
                WrittenSpansOf(*result, v / 2, v % 2, composed.GetBarLength48());
            int left = 0;
            EXPECT_EQ(FirstSpanAcrossABarLine(composed, spans, left), "") << "voice " << v;
            EXPECT_EQ(FirstDifference(WrittenFermataEnds(spans), FermataEnds(composed, v)), "")
                << "voice " << v << ": the fermatas written";
            EXPECT_EQ(FirstDifference(FermataEnds(read, v), FermataEnds(composed, v)), "")
                << "voice " << v << ": the fermatas read";
        }
        EXPECT_EQ(FirstDifference(BarLinesOf(read), BarLinesOf(composed)), "");
        // `what` is a pointer to characters here; comparing it with a std::string compares the
        // text and not the addresses.
        if (what == std::string("2/4")) {
            // The reproduction needs the break: a second system, which begins inside the triplet note.
            EXPECT_EQ(result->FindChild("systems")->FindChildren("system").size(), 2u);
        }
    }
}

TEST_F(ScoreRequestsTest, SymbolFormsOfComposeAndAnalyse) {
    // The mode of a fresh document is what has to be left where no symbols are asked for: "none"
    // must not set a mode on the way.
    const int defaultMode = CVarnelDoc().GetFunktionDisplayMode();
    struct Case {
        const char* name;
        std::string request;
        SymbolForm form;
        int mode;
        std::string text = ""; ///< the reply's text (code 0)
    };
    // Without a word the form follows the harmonies: chord names for the jazz style and for an
    // analysis without a scheme, function theory for the baroque scheme. A known word goes before
    // that, as with roman numerals in the baroque scheme. A word that is not known counts as
    // function theory and not as no word at all.
    const Case cases[] = {
        {"none",
         "<compose-score><input chord-representation=\"none\"><brvx-file>melody.brvx</brvx-file></input>"
         "</compose-score>",
         SymbolForm::kNone, defaultMode},
        {"jazz style", kCompose, SymbolForm::kChordNames, CVarnelDoc::kJazz},
        // The fallback "Pop style" composes jazz harmonies, written by their function-theory names.
        {"style not in the catalogue",
         "<compose-score><input><brvx-file>melody.brvx</brvx-file>"
         "<compose-options harmonization-style=\"No such style\"/></input></compose-score>",
         SymbolForm::kFunctionTheory, CVarnelDoc::kFunctionTheory,
         "Style No such style not available! Choose default network instead..."},
        {"unknown word",
         "<compose-score><input chord-representation=\"Jazz\"><brvx-file>melody.brvx</brvx-file>"
         "</input></compose-score>",
         SymbolForm::kFunctionTheory, CVarnelDoc::kFunctionTheory},
        {"analyse without options",
         "<analyze-score><input><brvx-file>cadences.brvx</brvx-file></input></analyze-score>",
         SymbolForm::kChordNames, CVarnelDoc::kJazz},
        {"analyse in a baroque scheme",
         "<analyze-score><input><brvx-file>cadences.brvx</brvx-file>"
         "<analyze-options chord-scheme=\"baroque style\"/></input></analyze-score>",
         SymbolForm::kFunctionTheory, CVarnelDoc::kFunctionTheory},
        {"analyse as roman numerals",
         "<analyze-score><input chord-representation=\"roman numeral\"><brvx-file>cadences.brvx</brvx-file>"
         "<analyze-options chord-scheme=\"baroque style\"/></input></analyze-score>",
         SymbolForm::kRomanNumerals, CVarnelDoc::kRomanNumerals},
        {"analyse without symbols",
         "<analyze-score><input chord-representation=\"none\"><brvx-file>cadences.brvx</brvx-file></input>"
         "</analyze-score>",
         SymbolForm::kNone, defaultMode},
    };
    WriteMelody(folder_ / "melody.brvx");
    // Both helpers build their score in `doc` before writing it, so it has to be emptied between
    // them, or the cadences would be added to the melody.
    doc->OnNewDocument();
    WriteCadences(folder_ / "cadences.brvx");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const XMLNode* request = Answer(c.request);
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(ReplyError(*request), (ErrorOf{"0", c.text}));
        const ResultScore result = ReadResult(processor_->GetResultPath());
        ASSERT_TRUE(result.read);
        EXPECT_EQ(FormOf(result.symbolTexts), c.form) << ::testing::PrintToString(result.symbolTexts);
        EXPECT_EQ(processor_->GetDocument()->GetFunktionDisplayMode(), c.mode);
    }
}

/// The `noteObjects` of voice `voice` (from 0) of staff `staff` in every system of a `score` tree.
std::vector<XMLNode*> NoteObjectsOf(XMLNode& score, std::size_t staff, std::size_t voice) {
    std::vector<XMLNode*> found;
    // A system without this staff or voice adds nothing, so the list can be shorter than the
    // number of systems. The pointers still belong to `score`.
    for (XMLNode* system : score.FindChild("systems")->FindChildren("system")) {
        const std::vector<XMLNode*> staves = system->FindChild("staves")->FindChildren("staff");
        const std::vector<XMLNode*> voices = staff < staves.size()
                                                 ? staves[staff]->FindChild("voices")->FindChildren("voice")
                                                 : std::vector<XMLNode*>();
        if (voice < voices.size()) {
            found.push_back(voices[voice]->FindChild("noteObjects"));
        }
    }
    return found;
}

/// Gives every chord of a voice of the tree, from chord `from` (counted from 0) on, a second head
/// `octaves` octaves away, listing the heads from the lowest up as notation programs do.
std::function<void(XMLNode&)> Doubled(std::size_t staff, std::size_t voice, int octaves, int from = 0) {
    // The change is returned as a function and applied later, so the arguments are captured by
    // value. `chord` runs on from system to system: in a score of quarters in 4/4, `from` 4 is the
    // first chord of the second bar.
    return [=](XMLNode& score) {
        int chord = 0;
        for (XMLNode* objects : NoteObjectsOf(score, staff, voice)) {
            for (XMLNode* element : objects->FindChildren("chord")) {
                if (chord++ < from) {
                    continue;
                }
                XMLNode* heads = element->FindChild("heads");
                std::vector<std::unique_ptr<XMLNode>> written = heads->RemoveChildren("head");
                // A pitch is one letter and an octave number, so "C5" with `octaves` 1 gives "C6".
                // The alteration is copied separately further down; without it an F sharp would be
                // doubled by a plain F.
                const std::string pitch = *written.front()->GetAttribute("pitch");
                auto octave = std::make_unique<XMLNode>("head");
                octave->SetAttribute("pitch", pitch.substr(0, 1) +
                                                  std::to_string(std::stoi(pitch.substr(1)) + octaves));
                if (const XMLNode* alter = written.front()->FindChild("alter")) {
                    octave->AddElement("alter")->SetAttribute("step", *alter->GetAttribute("step"));
                }
                // The old heads were taken out so that the new one can be put on the right side of
                // them: a lower octave in front, a higher one behind, which keeps the list running
                // from the lowest up.
                if (octaves < 0) {
                    heads->AddChild(std::move(octave));
                }
                for (std::unique_ptr<XMLNode>& head : written) {
                    heads->AddChild(std::move(head));
                }
                if (octaves > 0) {
                    heads->AddChild(std::move(octave));
                }
            }
        }
    };
}

/// Adds a third voice of the note objects to the bass staff of the tree's first system.
std::function<void(XMLNode&)> FifthVoice(const std::string& noteObjects) {
    return [=](XMLNode& score) {
        // Goes up from the `noteObjects` to its voice and from there to the list of voices. Staff
        // 1 has to exist, which the list's front() takes for granted; in the two layouts used here
        // it is the staff with the bass.
        XMLNode* voices = NoteObjectsOf(score, 1, 0).front()->GetParent()->GetParent();
        voices->AddChild(
            XMLConverter::Parse("<voice><noteObjects>" + noteObjects + "</noteObjects></voice>"));
    };
}

TEST_F(ScoreRequestsTest, AnalyseReadsEveryLayoutOfTheFourVoicesOrSaysItCannot) {
    struct Case {
        const char* name;
        bool threeOnOne;
        bool altoRestsFirst;
        ErrorOf error;
        std::function<void(XMLNode&)> change = [](XMLNode&) {};
    };
    const std::string tooMany = "the score holds 5 voices, more than soprano, alto, tenor and bass: in bar ";
    // A voice doubled at the octave counts as one more, 4 + 1 = 5, and the bar named is the first
    // in which the chord is too full. The changes have to fit the layout: staff 1, voice 0 is the
    // tenor with two staves, but the bass when three voices share the upper one. A voice that
    // rests all the way through does not count.
    const Case cases[] = {
        {"two staves", false, false, {"0", ""}},
        {"three on one", true, false, {"0", ""}},
        {"three on one, a chord short of the alto",
         true,
         true,
         {"11", "the score's voices cannot be told apart: in bar 1 a chord holds fewer notes than the voices "
                "read from it"}},
        {"every soprano note doubled an octave higher",
         false,
         false,
         {"14", tooMany + "1 a chord of staff 1 holds 2 notes"},
         Doubled(0, 0, 1)},
        {"every bass note doubled an octave lower",
         false,
         false,
         {"14", tooMany + "1 a chord of staff 2 holds 2 notes"},
         Doubled(1, 1, -1)},
        {"the tenor doubled from the second bar on",
         false,
         false,
         {"14", tooMany + "2 a chord of staff 2 holds 2 notes"},
         Doubled(1, 0, 1, 4)},
        {"a fifth voice in the bass staff, resting through the first bar",
         false,
         false,
         {"14", tooMany + "2 a fifth voice begins: voice 3 of staff 2"},
         FifthVoice("<rest><duration base=\"1/1\"/></rest>"
                    "<chord><duration base=\"1/1\"/><heads><head pitch=\"C3\"/></heads></chord>")},
        {"a fifth voice of rests",
         false,
         false,
         {"0", ""},
         FifthVoice("<rest><duration base=\"1/1\"/></rest>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // `doc` is filled by WriteCadences, changed if the case asks for it, and then written
        // again over the file in the layout of the case. It stays untouched after that, so the
        // voices read can be compared with it.
        doc->OnNewDocument();
        WriteCadences(folder_ / "cadences.brvx");
        if (c.altoRestsFirst) {
            // The alto's first quarter becomes a rest, so the first chord of the shared staff has
            // two notes for three voices and nothing tells which one is missing.
            doc->ChangeToRest(1, 0, 12, false);
        }
        const std::unique_ptr<XMLNode> score = BuildNotationTree(*doc, c.threeOnOne, false);
        c.change(*score);
        WriteScoreFile(folder_ / "cadences.brvx", XMLConverter::Write(score.get(), true));
        const XMLNode* request =
            Answer("<analyze-score><input><brvx-file>cadences.brvx</brvx-file></input></analyze-score>");
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(ReplyError(*request), c.error);
        if (c.error.code != "0") {
            EXPECT_EQ(request->FindChild("output"), nullptr);
            EXPECT_FALSE(fs::exists(folder_ / "cadences_result.brvx"));
        } else {
            for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
                EXPECT_EQ(SoundingUnits(*processor_->GetDocument(), v), SoundingUnits(*doc, v))
                    << "voice " << v;
            }
        }
        // Composing reads the melody alone, the first notes of the first staff's first voice.
        request =
            Answer("<compose-score><input><brvx-file>cadences.brvx</brvx-file></input></compose-score>");
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(ReplyError(*request), (ErrorOf{"0", ""}));
        EXPECT_EQ(SoundingUnits(*processor_->GetDocument(), 0), SoundingUnits(*doc, 0));
        // Both requests of a case write to this name. Unless it is removed, the check that a
        // refused analysis leaves no file would find the one from the case before.
        fs::remove(folder_ / "cadences_result.brvx");
    }
}

/// One bar of quarters of each part of a cadence in C major (T S D T), as the file spells the pitches
/// (middle C is C5) and as the score numbers them (middle C is 48): soprano, alto, tenor, bass and a
/// fifth part doubling the root.
constexpr std::array<std::array<const char*, 4>, 5> kPartNames = {{{"E5", "F5", "D5", "E5"},
                                                                   {"C5", "C5", "B4", "C5"},
                                                                   {"G4", "A4", "G4", "G4"},
                                                                   {"C4", "F3", "G3", "C3"},
                                                                   {"C4", "C4", "D4", "C4"}}};
// Has to be kept in step with the names above. A key is 12 x (octave - 1) plus the step within the
// octave: F3 is 12 x 2 + 5 = 29, and B4 is 12 x 3 + 11 = 47.
constexpr std::array<std::array<int, 4>, 5> kPartKeys = {
    {{52, 53, 50, 52}, {48, 48, 47, 48}, {43, 45, 43, 43}, {36, 29, 31, 24}, {36, 36, 38, 36}}};
// Row numbers in both tables above. The last one is the part that doubles the root, used wherever
// a case needs a fifth voice.
constexpr int kS = 0, kA = 1, kT = 2, kB = 3, kX = 4;

/// `bars` bars of quarter chords whose heads are the parts named, from the top down; no part: whole
/// rests.
std::string Bars(const std::vector<int>& parts, int bars) {
    std::string text;
    for (int bar = 0; bar < bars; ++bar) {
        // Without parts the loop over the beats does not run and the bar becomes one whole rest.
        // Bars({kS, kA}, 2) gives eight chords of two heads, and Bars({}, 2) two rests.
        for (std::size_t beat = 0; beat < 4 && !parts.empty(); ++beat) {
            text += "<chord><duration base=\"1/4\"/><heads>";
            for (const int part : parts) {
                text +=
                    std::string("<head pitch=\"") + kPartNames[static_cast<std::size_t>(part)][beat] + "\"/>";
            }
            text += "</heads></chord>";
        }
        text += parts.empty() ? "<rest><duration base=\"1/1\"/></rest>" : "";
    }
    return text;
}

/// A staff of a system: in the bass clef or not, and its voices' note objects.
struct StaffOf {
    bool bassClef;
    std::vector<std::string> voices;
};

/// A `score` of systems of staves.
std::string ScoreOf(const std::vector<std::vector<StaffOf>>& systems) {
    // No time signature is written, so the bars have four quarters unless a voice brings its own
    // sign. The clef is put in front of every voice of a bass staff, and again in each system.
    std::string text = "<score><systems>";
    for (const std::vector<StaffOf>& staves : systems) {
        text += "<system><staves>";
        for (const StaffOf& staff : staves) {
            text += "<staff><voices>";
            for (const std::string& voice : staff.voices) {
                text += std::string("<voice><noteObjects>") +
                        (staff.bassClef ? "<clefSign clef=\"bass\"/>" : "") + voice +
                        "</noteObjects></voice>";
            }
            text += "</voices></staff>";
        }
        text += "</staves></system>";
    }
    return text + "</systems></score>";
}

/// Two systems of two bars in two staves of two voices each; in the second system the upper staff has a
/// third voice that rests a bar and then holds one quarter chord of the head given (its `duration` with
/// the attributes given) and rests.
std::vector<std::vector<StaffOf>> FifthVoiceInSecondSystem(const std::string& head,
                                                           const std::string& duration = "") {
    // A whole rest, then a quarter chord, a quarter rest and a half rest: two full bars. The first
    // system holds bars 1 and 2, so the one note of this voice stands at the start of bar 4.
    const std::string fifth = "<rest><duration base=\"1/1\"/></rest><chord><duration base=\"1/4\"" +
                              duration + "/><heads>" + head +
                              "</heads></chord><rest><duration base=\"1/4\"/></rest><rest><duration "
                              "base=\"1/2\"/></rest>";
    const std::vector<StaffOf> first = {{false, {Bars({kS}, 2), Bars({kA}, 2)}},
                                        {true, {Bars({kT}, 2), Bars({kB}, 2)}}};
    // A copy, so that the first four voices are the same in both systems and the added voice is
    // the one thing that differs. It follows soprano and alto and so becomes voice 3 of staff 1.
    std::vector<StaffOf> second = first;
    second[0].voices.push_back(fifth);
    return {first, second};
}

/// In 2/4, a system of two bars and one of four, of quarters in two staves of two voices (the time
/// signature in the first system only); in the second system the upper staff has a third voice of two
/// whole-bar rests and two bars of quarters.
std::vector<std::vector<StaffOf>> TwoFourFifthVoice() {
    const auto quarters = [](const char* pitch, int bars) {
        std::string text;
        // Two quarters to a bar of 2/4.
        for (int q = 0; q < 2 * bars; ++q) {
            text += std::string("<chord><duration base=\"1/4\"/><heads><head pitch=\"") + pitch +
                    "\"/></heads></chord>";
        }
        return text;
    };
    const std::string metre = "<timeSign time=\"2/4\"/>";
    const std::string wholeBarRest = "<rest><duration base=\"1\"/></rest>";
    // The first system holds bars 1 and 2 and the second bars 3 to 6. The third voice rests in 3
    // and 4, so its first note is in bar 5. Taken as whole notes, the two rests would last four
    // bars of 2/4 and put that note in bar 7.
    return {{{false, {metre + quarters("E5", 2), metre + quarters("C5", 2)}},
             {true, {metre + quarters("G4", 2), metre + quarters("C4", 2)}}},
            {{false, {quarters("E5", 4), quarters("C5", 4), wholeBarRest + wholeBarRest + quarters("G5", 2)}},
             {true, {quarters("G4", 4), quarters("C4", 4)}}}};
}

TEST_F(ScoreRequestsTest, AnalyseReadsEveryVoiceOfEverySystemOrRefuses) {
    /// What a score voice reads: the whole bars it rests first, then the bars of the part.
    struct Read {
        // For example, {kT, 4, 4} is four bars of rest and then four bars of the tenor's part.
        int part;
        int restBars;
        int bars;
    };
    struct Case {
        const char* name;
        std::vector<std::vector<StaffOf>> systems;
        ErrorOf error;
        std::array<Read, 4> voices{}; // when the code is 0
    };
    const std::string five = "the score holds 5 voices, more than soprano, alto, tenor and bass: in bar ";
    // A staff counts for as many voices as it has notes to tell apart: chords of six notes over a
    // staff of two voices make 6 + 2 = 8. A voice of rests counts for nothing and is passed over
    // when the notes are given to soprano, alto, tenor and bass. The bar in the text is where the
    // voice too many first has a note, numbered through all the systems.
    const Case cases[] = {
        {"chords of five notes on one staff",
         {{{false, {Bars({kS, kA, kT, kX, kB}, 2)}}}},
         {"14", five + "1 a chord of staff 1 holds 5 notes"}},
        {"five voices on one staff",
         {{{false, {Bars({kS}, 2), Bars({kA}, 2), Bars({kT}, 2), Bars({kX}, 2), Bars({kB}, 2)}}}},
         {"14", five + "1 a fifth voice begins: voice 5 of staff 1"}},
        {"a fifth voice begins in the second system",
         {{{false, {Bars({kS}, 2), Bars({kA}, 2)}}, {true, {Bars({kT}, 2), Bars({kB}, 2)}}},
          {{false, {Bars({kS}, 2), Bars({kA}, 2)}}, {true, {Bars({kT}, 2), Bars({kB}, 2), Bars({kX}, 2)}}}},
         {"14", five + "3 a fifth voice begins: voice 3 of staff 2"}},
        {"a third staff begins in the second system",
         {{{false, {Bars({kS}, 2), Bars({kA}, 2)}}, {true, {Bars({kT}, 2), Bars({kB}, 2)}}},
          {{false, {Bars({kS}, 2), Bars({kA}, 2)}},
           {true, {Bars({kT}, 2), Bars({kB}, 2)}},
           {true, {Bars({kX}, 2)}}}},
         {"14", five + "3 a fifth voice begins: voice 1 of staff 3"}},
        {"a staff of chords begins in the second system",
         {{{false, {Bars({kS, kA}, 2)}}, {true, {Bars({kT}, 2)}}},
          {{false, {Bars({kS, kA}, 2)}}, {true, {Bars({kT}, 2)}}, {true, {Bars({kX, kB}, 2)}}}},
         {"14", five + "3 a chord of staff 3 holds 2 notes"}},
        {"a voice of rests among the first four, and five with notes",
         {{{false, {Bars({kS}, 2), Bars({}, 2), Bars({kA}, 2)}},
           {true, {Bars({kT}, 2), Bars({kB}, 2), Bars({kX}, 2)}}}},
         {"14", five + "1 a fifth voice begins: voice 3 of staff 2"}},
        {"the lower staff begins in the second system",
         {{{false, {Bars({kS}, 4), Bars({kA}, 4)}}},
          {{false, {Bars({kS}, 4), Bars({kA}, 4)}}, {true, {Bars({kT}, 4), Bars({kB}, 4)}}}},
         {"0", "fewer than three voices sound in bars 1-4; no harmony is described there"},
         {{{kS, 0, 8}, {kA, 0, 8}, {kT, 4, 4}, {kB, 4, 4}}}},
        {"the alto begins in the second system",
         {{{false, {Bars({kS}, 2)}}, {true, {Bars({kT}, 2), Bars({kB}, 2)}}},
          {{false, {Bars({kS}, 2), Bars({kA}, 2)}}, {true, {Bars({kT}, 2), Bars({kB}, 2)}}}},
         {"0", ""},
         {{{kS, 0, 4}, {kA, 2, 2}, {kT, 0, 4}, {kB, 0, 4}}}},
        {"an eleventh voice of a staff with notes, the ones before it resting",
         {{{false,
            {Bars({kS}, 2), Bars({}, 2), Bars({}, 2), Bars({}, 2), Bars({}, 2), Bars({}, 2), Bars({}, 2),
             Bars({}, 2), Bars({}, 2), Bars({}, 2), Bars({kA}, 2)}},
           {true, {Bars({kT}, 2), Bars({kB}, 2)}}}},
         {"14",
          "the score holds more voices than are read: voice 11 of staff 1 holds notes in the system "
          "beginning in bar 1; a staff is read with at most 10 voices, a system with at most 100 staves"}},
        {"a voice of rests among the first four, a fifth with notes",
         {{{false, {Bars({kS}, 2), Bars({}, 2), Bars({kA}, 2)}}, {true, {Bars({kT}, 2), Bars({kB}, 2)}}}},
         {"0", ""},
         {{{kS, 0, 2}, {kA, 0, 2}, {kT, 0, 2}, {kB, 0, 2}}}},
        {"five voices on one staff, the second of rests",
         {{{false, {Bars({kS}, 2), Bars({}, 2), Bars({kA}, 2), Bars({kT}, 2), Bars({kB}, 2)}}}},
         {"0", ""},
         {{{kS, 0, 2}, {kA, 0, 2}, {kT, 0, 2}, {kB, 0, 2}}}},
        // A voice whose only note the score cannot hold is a voice of the file all the same: it is named
        // where that note stands, and counted.
        {"a third voice of the upper staff from the second system, only a note above the highest key",
         FifthVoiceInSecondSystem("<head pitch=\"C12\"/>"),
         {"14", five + "4 a fifth voice begins: voice 3 of staff 1"}},
        {"a third voice of the upper staff from the second system, only a note without a readable pitch",
         FifthVoiceInSecondSystem("<head pitch=\"H5\"/>"),
         {"14", five + "4 a fifth voice begins: voice 3 of staff 1"}},
        {"a third voice of the upper staff from the second system, only a note of no length",
         FifthVoiceInSecondSystem("<head pitch=\"C5\"/>", " noDuration=\"true\""),
         {"14", five + "4 a fifth voice begins: voice 3 of staff 1"}},
        {"a fifth voice whose one note cannot be read, the voices before it whole",
         {{{false, {Bars({kS, kA}, 2)}},
           {true,
            {Bars({kT}, 2), Bars({kB}, 2),
             "<chord><duration base=\"1/4\"/><heads><head pitch=\"H5\"/></heads></chord><rest><duration "
             "base=\"1/4\"/></rest><rest><duration base=\"1/2\"/></rest>" +
                 Bars({}, 1)}}}},
         {"14", five + "1 a chord of staff 1 holds 2 notes"}},
        // A voice that is only followed (the mapping leaves it out) stops where a voice of the score would be
        // full: a note of two billion bars is counted as the elements a voice holds, not stepped through bar
        // by bar.
        {"a third voice of the lower staff of one note lasting two billion bars",
         {{{false, {Bars({kS}, 2), Bars({kA}, 2)}},
           {true,
            {Bars({kT}, 2), Bars({kB}, 2),
             "<chord><duration base=\"2000000000\"/><heads><head pitch=\"C3\"/></heads></chord>"}}}},
         {"14", five + "1 a fifth voice begins: voice 3 of staff 2"}},
        {"the same note as a triplet",
         {{{false, {Bars({kS}, 2), Bars({kA}, 2)}},
           {true,
            {Bars({kT}, 2), Bars({kB}, 2),
             "<chord><duration base=\"2000000000\"><tuplet count=\"3\"/></duration><heads><head "
             "pitch=\"C3\"/></heads></chord>"}}}},
         {"14", five + "1 a fifth voice begins: voice 3 of staff 2"}},
        // The chord is named with the notes it holds, not with the number of the note left out.
        {"chords of six notes over a staff of two voices",
         {{{false, {Bars({kS, kA, kX, kT, kX, kB}, 2)}}, {true, {Bars({kT}, 2), Bars({kB}, 2)}}}},
         {"14",
          "the score holds 8 voices, more than soprano, alto, tenor and bass: in bar 1 a chord of staff 1 "
          "holds 6 notes"}},
        // A voice left out is placed by the metre the others give it: in 2/4 its whole-bar rests are
        // bars of 2/4.
        {"in 2/4, a third voice of the upper staff from the second system, resting two bars",
         TwoFourFifthVoice(),
         {"14", five + "5 a fifth voice begins: voice 3 of staff 1"}},
        // The count holds every voice with notes, also those beyond the ones a staff offers.
        {"chords of twelve notes",
         {{{false, {Bars({kS, kA, kX, kT, kX, kB, kS, kA, kX, kT, kX, kB}, 2)}}}},
         {"14",
          "the score holds 12 voices, more than soprano, alto, tenor and bass: in bar 1 a chord of staff 1 "
          "holds 12 notes"}},
        {"eleven voices with notes on one staff",
         {{{false, std::vector<std::string>(11, Bars({kS}, 2))}}},
         {"14", "the score holds 11 voices, more than soprano, alto, tenor and bass: in bar 1 a fifth voice "
                "begins: "
                "voice 5 of staff 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteScoreFile(folder_ / "voices.brvx", ScoreOf(c.systems));
        const XMLNode* request =
            Answer("<analyze-score><input><brvx-file>voices.brvx</brvx-file></input></analyze-score>");
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(ReplyError(*request), c.error);
        if (c.error.code != "0") {
            EXPECT_EQ(request->FindChild("output"), nullptr);
            EXPECT_FALSE(fs::exists(folder_ / "voices_result.brvx"));
            // A refused score leaves no voices to compare.
            continue;
        }
        for (std::size_t v = 0; v < c.voices.size(); ++v) {
            const Read& read = c.voices[v];
            // Builds what the voice should sound like: 48 silent units for each bar rested, then
            // 12 units for each of the part's four keys, bar after bar.
            std::vector<int> expected(static_cast<std::size_t>(read.restBars) * 48, -1);
            for (int bar = 0; bar < read.bars; ++bar) {
                for (const int key : kPartKeys[static_cast<std::size_t>(read.part)]) {
                    expected.insert(expected.end(), 12, key);
                }
            }
            EXPECT_EQ(SoundingUnits(*processor_->GetDocument(), static_cast<int>(v)), expected)
                << "voice " << v;
        }
        fs::remove(folder_ / "voices_result.brvx");
    }
}

TEST_F(ScoreRequestsTest, AnalyseDescribesTheHarmoniesOfTheVoicesAsRead) {
    WriteCadences(folder_ / "cadences.brvx");
    std::array<std::vector<int>, 4> written;
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        written[static_cast<std::size_t>(v)] = SoundingUnits(*doc, v);
    }
    // Set to the bass beforehand, so that the 0 checked at the end shows that the request set it
    // back and not that it was 0 all along.
    app_.SetMelodyVoice(3);
    const XMLNode* request = Answer(
        "<analyze-score><input chord-representation=\"function theory\"><brvx-file>cadences.brvx</brvx-file>"
        "<analyze-options chord-scheme=\"classical style\" harmonic-analysis-distance=\"quarter\"/>"
        "</input></analyze-score>");
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(ReplyError(*request), (ErrorOf{"0", ""}));
    EXPECT_EQ(request->FindChild("output")->FindChild("brvx-file")->GetText(), "cadences_result.brvx");
    const ResultScore result = ReadResult(folder_ / "cadences_result.brvx");
    EXPECT_EQ(result.units, written) << "the analysis changes no note";
    // The key, then tonic, subdominant, dominant and tonic twice.
    EXPECT_EQ(result.symbolTexts, (std::vector<std::string>{"C:", "T", "S", "D", "T", "T", "S", "D", "T"}));
    EXPECT_EQ(app_.GetMelodyVoice(), 0);
}

TEST_F(ScoreRequestsTest, AnalyseSaysWhereItCanDescribeNoHarmony) {
    struct Case {
        const char* name;
        std::function<void()> change; // of the cadences before they are written
        ErrorOf error;
    };
    const Case cases[] = {
        {"soprano and bass",
         [this] {
             // Eight quarters from the first on are both bars of the voice. With alto and tenor
             // gone, two voices are left, one too few for a harmony, and the whole analysis is
             // refused.
             doc->DeleteNotes(1, 0, 8);
             doc->DeleteNotes(2, 0, 8);
         },
         {"15", "the score holds fewer than three voices in bars 1-2; no harmony can be described"}},
        {"soprano, alto and bass", [this] { doc->DeleteNotes(2, 0, 8); }, {"0", ""}},
        {"alto and tenor stop after the first bar",
         [this] {
             // From element 4 on, which is the second bar. The first bar can still be described,
             // so the code is 0 and the text names the bar that was left out.
             doc->DeleteNotes(1, 4, 4);
             doc->DeleteNotes(2, 4, 4);
         },
         {"0", "fewer than three voices sound in bar 2; no harmony is described there"}},
        {"the tenor rests on two beats of each bar",
         [this] {
             // The second and third beat of both bars. Three voices go on sounding there, and that
             // is enough, so the reply has no text.
             for (const int i : {1, 2, 5, 6}) {
                 doc->ChangeToRest(2, i, 12, false);
             }
         },
         {"0", ""}},
        // Four voices sounding one pitch class: no chord of the scheme.
        {"four voices in octaves",
         [this] {
             doc->OnNewDocument();
             doc->SetBusy(true);
             for (int beat = 0; beat < 8; ++beat) {
                 for (const auto& [v, line] : {std::pair{0, 17}, {1, 10}, {2, 22}, {3, 15}}) {
                     AddNote(v, 0, line, 12);
                 }
             }
             // Eight beats of 12 units are 96, so the bars end at 48 and at 96.
             doc->InsertTaktstrich(48, CTaktstrich::kPlain, false);
             doc->InsertTaktstrich(96, CTaktstrich::kFinal, false);
             doc->SetBusy(false);
             doc->RefreshAccidentalsAndTies();
         },
         {"15", "no harmony can be described in bars 1-2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->OnNewDocument();
        WriteCadences(folder_ / "cadences.brvx");
        c.change();
        // WriteCadences has already written the score as it was before the change; this replaces
        // that file with the changed score.
        ASSERT_TRUE(ExportNotationFile(*doc, folder_ / "cadences.brvx", false, false));
        const XMLNode* request =
            Answer("<analyze-score><input chord-representation=\"function theory\"><brvx-file>cadences.brvx"
                   "</brvx-file><analyze-options chord-scheme=\"classical style\"/></input></analyze-score>");
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(ReplyError(*request), c.error);
        if (c.error.code != "0") {
            EXPECT_EQ(request->FindChild("output"), nullptr);
            EXPECT_FALSE(fs::exists(folder_ / "cadences_result.brvx")) << "nothing looks like an analysis";
            continue;
        }
        const ResultScore result = ReadResult(folder_ / "cadences_result.brvx");
        // Even where some bars are left without a harmony, the others have to carry their symbols
        // in the form asked for.
        EXPECT_EQ(FormOf(result.symbolTexts), SymbolForm::kFunctionTheory)
            << ::testing::PrintToString(result.symbolTexts);
        fs::remove(folder_ / "cadences_result.brvx");
    }
}

/// A voice of a quarter pick-up and quarters in the metre given: one entry per quarter, its heads
/// separated by blanks ("" a rest, an entry beginning with "<" the note objects as written); `clef` and
/// `after` stand before and after them.
std::string PickUpVoice(const std::vector<std::string>& quarters, const std::string& clef = "",
                        const std::string& after = "", const std::string& metre = "4/4") {
    // Nine entries in 4/4 make the pick-up and two full bars. The entries "E5", "C5 E5" and ""
    // give a quarter, the bar line after the pick-up, a chord of two notes and a rest.
    std::string objects = clef + "<timeSign time=\"" + metre + "\"/>";
    for (std::size_t q = 0; q < quarters.size(); ++q) {
        if (quarters[q].starts_with("<")) {
            // Copied as it stands. Nothing checks its length, so it has to fill a quarter itself
            // if the entries after it are to stay on their beats.
            objects += quarters[q];
        } else if (quarters[q].empty()) {
            objects += "<rest><duration base=\"1/4\"/></rest>";
        } else {
            objects += "<chord><duration base=\"1/4\"/><heads>";
            // Reading from the stream splits the entry at its blanks, one head per pitch, in the
            // order given.
            std::istringstream heads(quarters[q]);
            for (std::string pitch; heads >> pitch;) {
                objects += "<head pitch=\"" + pitch + "\"/>";
            }
            objects += "</heads></chord>";
        }
        // The bar line after the first quarter is what makes it a pick-up. No other bar line is
        // written; the full bars follow from the metre.
        objects += q == 0 ? "<barline/>" : "";
    }
    return objects + after;
}

using StaffVoices = std::vector<std::vector<std::string>>;

/// A `score` of systems, each with a staff per entry, each a list of its voices' note objects.
std::string SystemsScore(const std::vector<StaffVoices>& systems) {
    // Writes the voices just as they are given. Clefs and time signatures have to be in them
    // already, as PickUpVoice puts them there, while ScoreOf adds the clefs itself.
    std::string text = "<score><systems>";
    for (const StaffVoices& staves : systems) {
        text += "<system><staves>";
        for (const std::vector<std::string>& voices : staves) {
            text += "<staff><voices>";
            for (const std::string& objects : voices) {
                text += "<voice><noteObjects>" + objects + "</noteObjects></voice>";
            }
            text += "</voices></staff>";
        }
        text += "</staves></system>";
    }
    return text + "</systems></score>";
}

TEST_F(ScoreRequestsTest, EveryErrorNamesTheBarAsTheScoreNumbersIt) {
    // A quarter pick-up and two full bars of I IV V I in four voices; the score numbers the first full
    // bar 1, as it does the pick-up.
    const std::string bass = "<clefSign clef=\"bass\"/>";
    using Quarters = std::vector<std::string>;
    // Entry 0 is the pick-up, entries 1 to 4 are the first full bar and 5 to 8 the second. The
    // cases change entry 2 or 3 for bar 1 and entry 5 or 6 for bar 2.
    const Quarters soprano = {"E5", "E5", "F5", "D5", "E5", "E5", "F5", "D5", "E5"};
    const Quarters alto = {"C5", "C5", "C5", "B4", "C5", "C5", "C5", "B4", "C5"};
    const Quarters tenor = {"G4", "G4", "A4", "G4", "G4", "G4", "A4", "G4", "G4"};
    const Quarters low = {"C4", "C4", "F3", "G3", "C4", "C4", "F3", "G3", "C4"};
    Quarters threeOnOne;
    for (std::size_t q = 0; q < soprano.size(); ++q) {
        // The heads are listed from the lowest up, so the first chord is "G4 C5 E5" with the
        // soprano last.
        threeOnOne.push_back(tenor[q] + " " + alto[q] + " " + soprano[q]);
    }
    // Takes the quarters by value and returns the changed copy, as `restingFrom` does, so the
    // voices above can serve all the cases and the calls can be nested.
    const auto with = [](Quarters quarters, std::size_t q, const std::string& heads) {
        quarters[q] = heads;
        return quarters;
    };
    const auto restingFrom = [](Quarters quarters, std::size_t from) {
        // restingFrom(alto, 5) silences the second full bar, and restingFrom(low, 0) the whole
        // voice.
        std::fill(quarters.begin() + static_cast<std::ptrdiff_t>(from), quarters.end(), "");
        return quarters;
    };
    const std::string analyse = "analyze-score";
    const std::string compose = "compose-score";
    const std::string tooMany = "the score holds 5 voices, more than soprano, alto, tenor and bass: in bar ";
    // The four voices with entry q of the soprano replaced (in the second full bar unless told), and with
    // what follows the quarters in every voice.
    const auto fourVoices = [&](const Quarters& upper, const std::string& after = "",
                                const std::string& metre = "4/4") {
        // `after` stands behind all four voices, so a change of metre there is made by the whole
        // score at once, at the start of bar 3.
        return StaffVoices{{PickUpVoice(upper, "", after, metre), PickUpVoice(alto, "", after, metre)},
                           {PickUpVoice(tenor, bass, after, metre), PickUpVoice(low, bass, after, metre)}};
    };
    // Entry 6 is the second beat of the second full bar, hence "bar 2" in these cases. An entry
    // may hold several elements: a doubly dotted eighth lasts 7/32, and the rest of 1/32 behind it
    // completes the quarter, so that the entry alone is what the score cannot hold.
    const auto sopranoWith = [&](const std::string& entry, std::size_t q = 6) {
        return fourVoices(with(soprano, q, entry));
    };
    // Eight thirty-seconds, or five sixteenths of a quintuplet, fill a quarter exactly. Two
    // triplet eighths fill two thirds of one, which is the unfinished group.
    const auto times = [](int count, const std::string& objects) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += objects;
        }
        return text;
    };
    const std::string quarterRest = "<rest><duration base=\"1/4\"/></rest>";
    // A system of one staff of eleven voices, the first and the eleventh with notes.
    const StaffVoices elevenVoices = [&] {
        std::vector<std::string> voices;
        for (int k = 0; k < 11; ++k) {
            // A staff is read with at most ten voices, so the eleventh is the first one past the
            // limit. The voices between the two with notes rest, so it is not the number of
            // sounding voices that is refused.
            voices.push_back(k == 0 || k == 10 ? Bars({kS}, 1) : Bars({}, 1));
        }
        return StaffVoices{voices};
    }();
    struct Case {
        const char* name;
        std::string operation;
        StaffVoices staves;
        ErrorOf error;
        // Systems behind the first. The first ends with bar 2, so their numbers have to go on from
        // bar 3 and not start again.
        std::vector<StaffVoices> laterSystems = {};
    };
    // The first two cases belong together: entry 0 in the pick-up and entry 2 in the first full
    // bar are both in "bar 1". Counting the pick-up as a bar of its own would name every later bar
    // one too high. The remaining cases go through the messages that name a bar and hold them to
    // the same numbering.
    const Case cases[] = {
        {"a note above the highest key in the pick-up",
         compose,
         {{PickUpVoice(with(soprano, 0, "C12"))}},
         {"12", "bar 1: a note above the highest key"}},
        {"a note above the highest key in the first full bar",
         compose,
         {{PickUpVoice(with(soprano, 2, "C12"))}},
         {"12", "bar 1: a note above the highest key"}},
        {"a note above the highest key in the second full bar",
         analyse,
         {{PickUpVoice(with(soprano, 6, "C12")), PickUpVoice(alto)},
          {PickUpVoice(tenor, bass), PickUpVoice(low)}},
         {"12", "bar 2: a note above the highest key"}},
        {"a change of metre after the second full bar",
         compose,
         {{PickUpVoice(soprano, "",
                       "<timeSign time=\"3/4\"/><chord><duration base=\"1/2\" dots=\"1\"/><heads><head "
                       "pitch=\"E5\"/></heads></chord>")}},
         {"13", "the melody changes metre in bar 3 (4/4 to 3/4); a score has one metre"}},
        {"a chord short of the alto in the first full bar",
         analyse,
         {{PickUpVoice(with(threeOnOne, 3, "G4 D5"))}, {PickUpVoice(low, bass)}},
         {"11",
          "the score's voices cannot be told apart: in bar 1 a chord holds fewer notes than the voices read "
          "from it"}},
        {"a fifth voice of rests",
         analyse,
         {{PickUpVoice(threeOnOne)}, {PickUpVoice(low, bass), PickUpVoice(restingFrom(low, 0))}},
         {"0", ""}},
        {"a fifth voice begins in the second full bar",
         analyse,
         {{PickUpVoice(threeOnOne)},
          {PickUpVoice(low, bass), PickUpVoice(with(restingFrom(low, 0), 5, "C3"))}},
         {"14", tooMany + "2 a fifth voice begins: voice 2 of staff 2"}},
        {"a doubled bass from the second full bar",
         analyse,
         {{PickUpVoice(threeOnOne)}, {PickUpVoice(with(with(low, 5, "C3 C4"), 6, "F2 F3"), bass)}},
         {"14", tooMany + "2 a chord of staff 2 holds 2 notes"}},
        {"soprano and bass alone",
         analyse,
         {{PickUpVoice(soprano)}, {PickUpVoice(low, bass)}},
         {"15", "the score holds fewer than three voices in bars 1-2; no harmony can be described"}},
        {"alto and tenor rest in the second full bar",
         analyse,
         {{PickUpVoice(soprano), PickUpVoice(restingFrom(alto, 5))},
          {PickUpVoice(restingFrom(tenor, 5), bass), PickUpVoice(low)}},
         {"0", "fewer than three voices sound in bar 2; no harmony is described there"}},
        // Every element the score cannot hold, in the second full bar.
        {"a note too low for its staff",
         analyse,
         sopranoWith("C3"),
         {"12", "bar 2: a note too low for its staff"}},
        {"a pitch that cannot be read",
         analyse,
         sopranoWith("H5"),
         {"12", "bar 2: a note without a readable pitch"}},
        {"a note without a pitch",
         analyse,
         sopranoWith("<chord><duration base=\"1/4\"/><heads><head/></heads></chord>"),
         {"12", "bar 2: a note without a readable pitch"}},
        {"a triple sharp",
         analyse,
         sopranoWith(
             "<chord><duration base=\"1/4\"/><heads><head pitch=\"E5\"><alter step=\"3\"/></head></heads>"
             "</chord>"),
         {"12", "bar 2: an accidental beyond a double flat or sharp"}},
        {"a chord without a note",
         analyse,
         sopranoWith("<chord><duration base=\"1/4\"/><heads/></chord>"),
         {"12", "bar 2: a chord without a note"}},
        {"a note without a length",
         analyse,
         sopranoWith("<chord><duration/><heads><head pitch=\"E5\"/></heads></chord>"),
         {"12", "bar 2: a note without a length cannot be held"}},
        {"a rest that takes no time",
         analyse,
         sopranoWith("<rest><duration base=\"1/4\" noDuration=\"true\"/></rest>" + quarterRest),
         {"12", "bar 2: a rest that takes no time cannot be held"}},
        {"thirty-seconds",
         analyse,
         sopranoWith(times(8, "<chord><duration base=\"1/32\"/><heads><head pitch=\"E5\"/></heads></chord>")),
         {"12", "bar 2: a note value of 1/32 cannot be held"}},
        {"a note of two dots",
         analyse,
         sopranoWith("<chord><duration base=\"1/8\" dots=\"2\"/><heads><head pitch=\"E5\"/></heads></chord>"
                     "<rest><duration base=\"1/32\"/></rest>"),
         {"12", "bar 2: a note with 2 dots cannot be held"}},
        {"a dotted sixteenth",
         analyse,
         sopranoWith("<chord><duration base=\"1/16\" dots=\"1\"/><heads><head pitch=\"E5\"/></heads></chord>"
                     "<rest><duration base=\"1/32\"/></rest><rest><duration base=\"1/8\"/></rest>"),
         {"12", "bar 2: a dotted sixteenth cannot be held"}},
        {"a quintuplet",
         analyse,
         sopranoWith(times(5, "<chord><duration base=\"1/16\"><tuplet count=\"5\"/></duration><heads><head "
                              "pitch=\"E5\"/></heads></chord>")),
         {"12", "bar 2: a tuplet of 5 cannot be held"}},
        {"an unfinished triplet group",
         analyse,
         sopranoWith(times(2, "<chord><duration base=\"1/8\"><tuplet count=\"3\"/></duration><heads><head "
                              "pitch=\"E5\"/></heads></chord>")),
         {"12", "bar 2: an unfinished triplet group cannot be held"}},
        {"a first metre the score cannot hold",
         analyse,
         fourVoices(soprano, "", "21/8"),
         {"12", "bar 1: a metre of 21/8 cannot be held"}},
        {"a time signature that is no metre",
         analyse,
         fourVoices(soprano, "", "x"),
         {"12", "bar 1: a time signature that cannot be read"}},
        // Changes of metre after the second full bar.
        {"every voice changes metre",
         analyse,
         fourVoices(soprano, "<timeSign time=\"3/4\"/>" + quarterRest + quarterRest + quarterRest),
         {"13", "the score changes metre in bar 3 (4/4 to 3/4); a score has one metre"}},
        {"every voice changes to a metre the score cannot hold",
         analyse,
         fourVoices(soprano, "<timeSign time=\"21/8\"/><rest><duration base=\"1\"/></rest>"),
         {"13", "the score changes metre in bar 3 (4/4 to 21/8); a score has one metre"}},
        {"a chord short of the alto in the second full bar",
         analyse,
         {{PickUpVoice(with(threeOnOne, 6, "G4 D5"))}, {PickUpVoice(low, bass)}},
         {"11",
          "the score's voices cannot be told apart: in bar 2 a chord holds fewer notes than the voices read "
          "from it"}},
        {"a chord of six notes in the second full bar",
         analyse,
         {{PickUpVoice(with(threeOnOne, 5, "C4 E4 G4 C5 E5 G5"))}, {PickUpVoice(low, bass)}},
         {"14",
          "the score holds 7 voices, more than soprano, alto, tenor and bass: in bar 2 a chord of staff 1 "
          "holds 6 notes"}},
        {"a fifth voice of a note the score cannot hold in the second system",
         analyse,
         fourVoices(soprano),
         {"14", tooMany + "3 a fifth voice begins: voice 3 of staff 1"},
         {{{Bars({kS}, 1), Bars({kA}, 1),
            quarterRest +
                "<chord><duration base=\"1/4\"/><heads><head pitch=\"H5\"/>"
                "</heads></chord>" +
                quarterRest + quarterRest},
           {"<clefSign clef=\"bass\"/>" + Bars({kT}, 1), "<clefSign clef=\"bass\"/>" + Bars({kB}, 1)}}}},
        {"an eleventh voice of a staff with notes in the second system",
         analyse,
         fourVoices(soprano),
         {"14",
          "the score holds more voices than are read: voice 11 of staff 1 holds notes in the system "
          "beginning in bar 3; a staff is read with at most 10 voices, a system with at most 100 staves"},
         {elevenVoices}},
        {"four voices in octaves",
         analyse,
         {{PickUpVoice(Quarters(9, "C6")), PickUpVoice(Quarters(9, "C5"))},
          {PickUpVoice(Quarters(9, "C4"), bass), PickUpVoice(Quarters(9, "C3"), bass)}},
         {"15", "no harmony can be described in bars 1-2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<StaffVoices> systems = {c.staves};
        systems.insert(systems.end(), c.laterSystems.begin(), c.laterSystems.end());
        WriteScoreFile(folder_ / "pickup.brvx", SystemsScore(systems));
        const XMLNode* request = Answer("<" + c.operation +
                                        "><input><brvx-file>pickup.brvx</brvx-file><analyze-options "
                                        "chord-scheme=\"classical style\"/></input></" +
                                        c.operation + ">");
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(ReplyError(*request), c.error);
        // An answered case leaves a result here and a refused one does not; removing a file that
        // is not there is no error.
        fs::remove(folder_ / "pickup_result.brvx");
    }
}

TEST_F(ScoreRequestsTest, OptionsIntoTheDocument) {
    struct Case {
        const char* name;
        std::string input; // children of "input" besides the file
        std::function<void(const CVarnelDoc&)> check;
    };
    // Freshly made objects stand for "left as it was" in the checks, so the defaults are not
    // repeated here. The checks hold references to both, so they have to live as long as `cases`.
    const KompPar before;
    const TonsatzAmbitus ranges;
    // The voice count is taken from the digits at the front, so "3 voices" is 3, while "9" is out
    // of range and "four" has no digits, and both leave the default. A range is taken or refused
    // as a pair.
    const Case cases[] = {
        {"every option word",
         "<compose-options harmonization-rhythm=\"half\" strategy=\"alternative solutions\" "
         "insert-cadences=\"never\" "
         "no-voices=\"3 voices\" prefer-narrow-range=\"true\"/><minor>true</minor>",
         [](const CVarnelDoc& d) {
             // The distance counts sixteenths, so "half" is 8.
             EXPECT_EQ(d.GetKompPar().distance, 8);
             EXPECT_EQ(d.GetKompPar().choice, 1);
             EXPECT_EQ(d.GetKompPar().cadence, 2);
             EXPECT_EQ(d.GetKompPar().nr_of_voices, 3);
             EXPECT_EQ(d.GetKompPar().narrow, 1);
             EXPECT_TRUE(d.IsMinor());
         }},
        {"other words",
         "<compose-options harmonization-rhythm=\"whole\" strategy=\"best\" insert-cadences=\"often\" "
         "prefer-narrow-range=\"yes\"/><minor>yes</minor>",
         [](const CVarnelDoc& d) {
             // "whole" is not in the table of note values and gives its default of 4, a quarter.
             // "often" gives cadence 1 in the same way, and "yes" is not "true", neither for the
             // narrow range nor for minor.
             EXPECT_EQ(d.GetKompPar().distance, 4);
             EXPECT_EQ(d.GetKompPar().choice, 0);
             EXPECT_EQ(d.GetKompPar().cadence, 1);
             EXPECT_EQ(d.GetKompPar().narrow, 0);
             EXPECT_FALSE(d.IsMinor());
         }},
        {"voice counts the search cannot set", "<compose-options no-voices=\"9\"/>",
         [&before](const CVarnelDoc& d) { EXPECT_EQ(d.GetKompPar().nr_of_voices, before.nr_of_voices); }},
        {"no digits", "<compose-options no-voices=\"four\"/>",
         [&before](const CVarnelDoc& d) { EXPECT_EQ(d.GetKompPar().nr_of_voices, before.nr_of_voices); }},
        {"ranges",
         "<voices-range><soprano-range lowest-note=\"50\" highest-note=\"72\"/>"
         "<alto-range lowest-note=\"62\" highest-note=\"41\"/>"  // inverted
         "<tenor-range lowest-note=\"-1\" highest-note=\"57\"/>" // below 0
         "<bass-range highest-note=\"128\"/></voices-range>",    // above 127
         [&ranges](const CVarnelDoc& d) {
             // The getter is not const, hence the cast; the ranges are read here and not changed.
             CVarnelDoc& copy = const_cast<CVarnelDoc&>(d);
             const TonsatzAmbitus& r = copy.GetTonsatzAmbitus();
             EXPECT_EQ(r.min_pitch[0], 50);
             EXPECT_EQ(r.max_pitch[0], 72);
             // The alto's range is upside down, the tenor's starts below 0 and the bass's ends
             // above 127. Neither end is taken then, not even a good one such as the tenor's 57.
             for (std::size_t v = 1; v < 4; ++v) {
                 EXPECT_EQ(r.min_pitch[v], ranges.min_pitch[v]) << "voice " << v;
                 EXPECT_EQ(r.max_pitch[v], ranges.max_pitch[v]) << "voice " << v;
             }
         }},
        {"one end of a range", "<voices-range><bass-range lowest-note=\"33\"/></voices-range>",
         [&ranges](const CVarnelDoc& d) {
             const TonsatzAmbitus& r = const_cast<CVarnelDoc&>(d).GetTonsatzAmbitus();
             // An end that is not given keeps its default, so one end of a range can be moved by
             // itself.
             EXPECT_EQ(r.min_pitch[3], 33);
             EXPECT_EQ(r.max_pitch[3], ranges.max_pitch[3]);
         }},
    };
    WriteMelody(folder_ / "melody.brvx");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const XMLNode* request = Answer("<compose-score><input><brvx-file>melody.brvx</brvx-file>" + c.input +
                                        "</input></compose-score>");
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(ReplyError(*request), (ErrorOf{"0", ""}));
        // The first case sets three voices and minor, and later ones expect the defaults or major
        // again, so options must not be carried from one request into the next.
        ASSERT_NE(processor_->GetDocument(), nullptr);
        c.check(*processor_->GetDocument());
    }
}

TEST_F(ScoreRequestsTest, InlineTreeAnsweredWithATree) {
    WriteMelody(folder_ / "melody.brvx");
    const std::string score = ScoreXmlOf(folder_ / "melody.brvx", root_);
    // Cuts off what stands in front of the root element, since an XML declaration may not appear
    // inside another document.
    const std::string tree = score.substr(score.find("<score"));
    const XMLNode* request =
        Answer("<compose-score><input><brvx-tree>" + tree + "</brvx-tree></input></compose-score>");
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(ReplyError(*request), (ErrorOf{"0", ""}));
    EXPECT_TRUE(processor_->GetResultPath().empty()) << "no file is written";
    const XMLNode* answer = request->FindChild("output")->FindChild("brvx-tree");
    ASSERT_NE(answer, nullptr);
    const XMLNode* resultScore = answer->FindChild("score");
    ASSERT_NE(resultScore, nullptr);
    // The tree in the reply is read back into a new document and compared by sound, because the
    // same notes may be written in more than one way.
    CVarnelDoc read;
    read.SetBusy(true);
    ReadNotationScore(read, *resultScore, nullptr);
    EXPECT_EQ(SoundingUnits(read, 0), MelodyUnits());
    for (int v = 1; v < CVarnelDoc::kVoiceCount; ++v) {
        EXPECT_EQ(SoundingUnits(read, v).size(), 192u) << "voice " << v;
    }
    std::vector<std::string> texts;
    // The symbols are looked for in the tree itself and have to take the same form as in a result
    // file.
    CollectSymbolTexts(*resultScore, texts);
    EXPECT_EQ(FormOf(texts), SymbolForm::kChordNames);

    // With a file and a tree, the tree is the score and the result still goes to a file.
    request = Answer("<compose-score><input><brvx-file>melody.brvx</brvx-file><brvx-tree>" + tree +
                     "</brvx-tree></input></compose-score>");
    ASSERT_NE(request, nullptr);
    EXPECT_NE(request->FindChild("output")->FindChild("brvx-file"), nullptr);
    EXPECT_EQ(processor_->GetResultPath(), folder_ / "melody_result.brvx");
}

} // namespace
